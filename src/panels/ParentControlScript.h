#pragma once
// The parental gate: three random digits written out as words and a keypad of ten digit buttons; the
// caller's action goes ahead only when the same three digits are pressed in order. A wrong triple shakes
// the body and clears the entries but keeps the words, so a parent can simply try again; the close
// button abandons the gate without ever reporting success. Main thread only.
#include <array>
#include <functional>
#include <vector>

#include "engine/scene/ObjectHandle.h"
#include "panels/BasePanel.h"

namespace engine {
class Canvas;
class GameObject;
class Text;
class Transform;
} // namespace engine

class ParentControlScript : public BasePanel {
public:
    // Raised with true after a correct answer, once the panel has closed; never with false.
    std::function<void(bool)> OnValidated;
    engine::ComponentHandle<engine::Text> title1, title2;
    // The entry slots, left to right.
    std::vector<engine::ComponentHandle<engine::Text>> displayText;
    // The keypad; each button's object is named after its digit.
    std::vector<engine::ComponentHandle<engine::Graphic>> numBtns;
    engine::ComponentHandle<engine::Text> targetTexts;
    std::array<int, 3> targetNums{0, 0, 0};
    // -1 marks an empty slot.
    std::array<int, 3> displayNums{-1, -1, -1};
    // Presses since the last check, 0 to 2.
    int clickCount = 0;

    static const engine::FieldTable& Fields();

    // Opens an already made gate again from tran.
    void Show(bool isChinese, engine::Transform* tran);

protected:
    engine::Task StartTask() override;

private:
    void OnDigit(engine::GameObject* button);
    void ClearEntries();
};

class ParentControlManager {
public:
    static constexpr const char* kLandscapeTemplate = "ParentControlL";
    static constexpr const char* kPortraitTemplate = "ParentControlP";

    // Makes a new gate under renderCanvas (none: the first canvas of the scene) and opens it from tran
    // (none: in place). None, logged, when the template is missing or holds no gate.
    static ParentControlScript* Show(bool isLandscape, std::function<void(bool)> onValidated,
                                     engine::Canvas* renderCanvas, engine::Transform* tran);
};
