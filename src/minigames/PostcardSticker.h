#pragma once
// A sticker button that follows the finger it was handed until that finger lifts; a vertical swipe
// over an open sticker (more than 40 pixels up or down while less than 40 sideways) lets it go early,
// so the sticker list can scroll. A locked sticker (its lock shown) keeps the finger to the end. While
// any sticker holds a finger the hat page does not open its save dialog. Main thread only.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class Button;
class FieldTable;
class Image;
} // namespace engine

class PostcardSticker : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    int index = 0;
    engine::ComponentHandle<engine::Image> img;
    engine::ComponentHandle<engine::Button> btn;
    engine::ObjectHandle adLock;
    DarnTouchRef touch;
    float clickTime = 0.2f;
    float maxDiff = 40;
    float diffX = 0;
    float diffY = 0;

    void OnTouch(DarnTouchRef newTouch);
    bool holdsTouch() const { return touch != nullptr; }

protected:
    void Awake() override;
    void Update() override;
};
