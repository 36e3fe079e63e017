#pragma once
// One ornament on the hat: the player drags it with the pointer (press on its own outline), and once
// it lies over nothing else (neither the hat base's outline nor another ornament) it spins away and is
// gone a second later. Held by the hat page's list by handle, so an ornament that went first leaves
// only a dead handle behind. Main thread only.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class FieldTable;
class PolygonCollider2D;
} // namespace engine

class PostcardStamp : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // Dragging allowed; the hat page switches it off while the design ends.
    static inline bool canDrag = true;

    float forceZ = 0;
    engine::ComponentHandle<engine::PolygonCollider2D> myCollider;
    engine::Vector3 lastMousePosition;
    bool isMouseDown = false;
    bool isPlayMoveSound = true;
    engine::Sequence effectSeq;

    // Whether anything else's 2D outline overlaps this ornament's box.
    bool IsOnHat() const;
    void OnPointerDown();
    void OnPointerUp();
    // Pointer to world through the hat page's camera (the main camera without a page).
    static engine::Vector3 PointerWorld();
    // How many fly-away starts this ornament has had (tests).
    int flyAwayStarts() const { return m_flyAwayStarts; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task FlyOut();
    void FlyAway();
    bool PointerHitsMe() const;
    int m_flyAwayStarts = 0;
};
