#pragma once
// Lets the player pick up a sprite with the finger (or the mouse), drag it with a soft follow, tells
// drop targets underneath by message, and on release leaves it there or sends it back (snap, tween
// or destroy). A press counts on the sprite's own 2D collider (the topmost one unless `dragIgnoreTop`
// is clear); the drag begins on the first held frame after the press, without a movement threshold.
// Frames with two or more fingers down are ignored. Main thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Ease.h"

namespace engine {
class FieldTable;
class Camera;
class Collider2D;
class Transform;
}

class SpriteDrag : public engine::Component {
public:
    enum class TriggerType {
        Point = 0,
        Circle = 1,
        Range = 2
    };
    enum class DragBackEffect {
        None = 0,
        Immediately = 1,
        TweenPosition = 2,
        TweenScale = 3,
        ScaleDestroy = 4,
        FadeOutDestroy = 5,
        Destroy = 6
    };
    using DragValidCheck = std::function<bool()>;
    // The drop targets a hover or drop message hands the dragged sprite's own object.
    using DropTargets = std::vector<engine::ComponentHandle<engine::Collider2D>>;
    using Action = engine::MulticastCallback<SpriteDrag*>;

    engine::ComponentHandle<engine::Transform> dragTarget; // none: its own transform
    engine::ComponentHandle<engine::Camera> rayCastCamera; // none: the main camera
    int dragRayCastMask = ~0;
    int dropRayCastMask = ~0;
    bool dragCheckWgui = true;
    bool dragIgnoreTop = true;
    bool dropIgnoreBottom = true;
    bool isDragOriginPoint = false;
    engine::Vector2 dragOffset;
    float dragOffsetZ = 0;
    float dragChangeScale = 1;
    float dragChangeRotate = 0;
    std::string dragSortLayerName; // empty: the sprite's own sorting layer
    int dragChangeOrder = 0;
    engine::ComponentHandle<engine::Transform> triggerPos; // none: dragTarget
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius = 0.5f;
    engine::Vector2 triggerRange{0.5f, 0.5f};
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;

    Action OnPrevBeginDragAction;
    Action OnBeginDragAction;
    Action OnDragAction;
    Action OnEndDragAction;
    Action OnTweenStartAction;
    Action OnTweenBackAction;
    // Asked before a drag begins; with several, the last one's answer counts.
    std::vector<DragValidCheck> DragValidCheckEvent;
    // The fields object templates set (see FoundationTypes).
    static const engine::FieldTable& Fields();

    float mouseDownTime() const { return m_downTime; }
    engine::Vector3 mousePressPosition() const { return m_mousePressPosition; }
    bool isDragging() const { return m_isDragging && m_isDown; }
    bool canDrag() const { return m_canDrag; }
    // False also drops the press and the drag.
    void SetCanDrag(bool value);
    engine::Vector3 orginToTriggerOffset() const;

    // Put the start-time world position, local Euler angles or local scale back on the target.
    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();
    // Returns the sprite as `backEffect` says.
    void BackPosition();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    engine::Transform* Target() const;
    engine::Camera* RayCamera() const;
    engine::Vector3 PointerWorld(engine::Vector3 screen, float depth) const;
    void TryPress();
    void DragStep();
    void BeginStep();
    void ReleaseStep();
    std::vector<engine::Collider2D*> FindDropTargets() const;
    void SendToTargets(const std::string& method, const std::vector<engine::Collider2D*>& targets);
    void RestoreSorting();
    void KillTargetTweens();

    float m_dragMoveDamp = 0;
    engine::Vector3 m_cachePosition, m_cacheScale, m_cacheRotation;
    engine::Vector3 m_defaultPosition, m_defaultScale, m_defaultRotation;
    engine::Vector3 m_dragOffset;
    engine::Vector3 m_screenPosition;
    engine::Vector3 m_currentPosition;
    engine::Vector3 m_mousePressPosition;
    float m_downTime = 0;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_canDrag = true;
    std::string m_sortLayerName;
};
