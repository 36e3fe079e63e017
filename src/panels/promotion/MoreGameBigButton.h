#pragma once
// The big more-games button's frame: its Chinese or English face, and the bridge's more-games events
// while it lives. Main thread.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Camera;
class FieldTable;
class GameObject;
} // namespace engine

class MoreGameBigButton : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ObjectHandle zh;
    engine::ObjectHandle en;

    static bool isChinese();
    // Live big buttons wholly inside the camera's view (the main camera when none).
    static std::vector<MoreGameBigButton*> GetAllVisibleBigMoreGame(engine::Camera* camera = nullptr);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
