#pragma once
// The sleep marks over a sleeping pet or newborn: while shown they build up one by one every half second
// and vanish together (with three marks: Z, ZZ, ZZZ, nothing, Z, ...). Main thread.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
}

class ZZZ : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static constexpr float kStep = 0.5f;

    std::vector<engine::ObjectHandle> zObjectList;

    void Show();
    void Hide();
    // The marks' sequence is known by this id.
    std::string LoopId() const;

protected:
    void Awake() override;

private:
    void HideMarks();
    void ShowStep(int k);
    int m_step = 0;
};
