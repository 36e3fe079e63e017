// The drawing page's touch handling: a single finger rests three frames before it paints, so that a
// second finger can still turn the gesture into a zoom; a stroke goes to the picture part under its first
// point or to the board and stays there; two fingers pan and scale the board, which always covers the
// drawing area. Every finished stroke pushes one undo record on the picture and the board.
#include <algorithm>
#include <cmath>

#include "economy/CommonUI.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/ObjectTemplate.h"
#include "foundation/InputTool.h"
#include "painting/P005Draw.h"
#include "painting/engine/PenTables.h"
#include "shell/Common.h"
#include "shell/FingerTips.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

namespace {

bool Touching(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

Vector3 At(engine::Vector2 p) { return {p.x, p.y, 0}; }

// An unknown key gives 0, the type whose effect follows the finger in SetParticlePos.
int ParticleTypeOf(const std::string& penTypeKey) {
    const PenTypeTemplate* row = PenTypeTemplate::Tem(penTypeKey);
    return row ? row->ParticleType : 0;
}

} // namespace

// Runs the gesture each frame: idle clock, area test, then Draw or MoveAndZoom once zdFrame passes
// 2. Counting from 0, one finger raises zdFrame to 1, 2 and 3 in its first three frames; the
// fourth sets paintDown and calls Draw at once. While painting is off or the pointer is over UI
// nothing here runs, so the idle clock stands still too.
void P005Draw::Update() {
    if (!canPaint || InputTool::CheckMouseOnUI()) return;
    IdleTimeCount();
    if (AllowZoom) {
        if (Input::touchCount() == 0) {
            if (auto* p = targetAnim.Get()) p->EndDraw();
            if (auto* b = board.Get()) b->EndDraw();
            return;
        }
        const engine::Touch first = Input::GetTouch(0);
        // Decided once, when the touch begins, and kept: a finger that came down outside the area
        // stays ignored even after it slides in.
        if (first.phase == TouchPhase::Began) onTouchArea = JudgePos(At(first.position));
        if (!onTouchArea) return;
    }
    // A zoom is looked for only outside a stroke, so a second finger laid down while painting
    // cannot take the stroke over.
    if (!isMouseDown && !m_touched) {
        ZoomAndDrawCheck();
        if (AllowZoom && zdFrame > 2 && !isMouseDown && Touching(Input::GetTouch(0).phase) && !m_touched) paintDown = true;
    }
    if (zdFrame > 2) {
        if (!m_touched || isMouseDown)
            Draw();
        else
            MoveAndZoom();
        return;
    }
    if (Input::touchCount() > 0 && Touching(Input::GetTouch(0).phase)) ++zdFrame;
}

// Tells whether a two-finger gesture is still on. It never starts one; with fewer than two
// touches, or painting off, it drops the gesture and restarts the frame count.
bool P005Draw::ZoomCheck() {
    if (canPaint && Input::touchCount() > 1) return m_touched;
    m_touched = false;
    zdFrame = 0;
    return false;
}

// Without zoom, zdFrame jumps to 3 so that Update reaches Draw in the same frame. With zoom, two
// fingers inside the area open the gesture, and their positions become the reference for
// MoveAndZoom.
void P005Draw::ZoomAndDrawCheck() {
    if (!AllowZoom) {
        zdFrame = 3;
        m_touched = false;
        return;
    }
    if (m_touched) {
        zdFrame = 3;
        return;
    }
    if (Input::touchCount() <= 1) return;
    prePos1 = At(Input::GetTouch(0).position);
    prePos2 = At(Input::GetTouch(1).position);
    // Fingers no more than 10 apart start no zoom, as their distance is the divisor of the first
    // scale factor.
    if (JudgePos(prePos1) && JudgePos(prePos2) && (prePos1 - prePos2).magnitude() > 10) {
        m_touched = true;
        zdFrame = 3;
    }
}

// Looks for the area itself among the hits, because other colliders may lie under the same point.
// Without a camera or an area the answer is false, and no stroke or zoom starts.
bool P005Draw::JudgePos(Vector3 screenPos) const {
    engine::Camera* cam = MainCamera.Get();
    const engine::BoxCollider2D* drawingArea = area.Get();
    if (cam == nullptr || drawingArea == nullptr) return false;
    const Vector3 world = cam->ScreenToWorldPoint(screenPos);
    for (engine::Collider2D* hit : engine::Physics2D::OverlapPointAll({world.x, world.y}))
        if (hit == drawingArea) return true;
    return false;
}

void P005Draw::Draw() {
    if (m_touched) return;
    Vector3 position;
    engine::Touch first;
    if (AllowZoom) {
        if (Input::touchCount() == 0) return;
        first = Input::GetTouch(0);
        if (first.fingerId > 0) return;
        position = At(first.position);
    } else {
        position = Input::mousePosition();
        position.z = 0;
    }
    SkeletonPainter::SkeletonAnimationPainter* picture = targetAnim.Get();
    SkeletonPainter::TexturePainterManager* b = board.Get();
    engine::Camera* cam = MainCamera.Get();
    const bool start = AllowZoom ? paintDown : Input::GetMouseButtonDown(0);
    if (start) {
        paintDown = false;
        // A start outside the area is dropped. With zoom on, Update sets paintDown again while the
        // finger stays down, so the stroke begins once it is inside.
        isMouseDown = JudgePos(position);
        if (!isMouseDown) return;
        if (CommonUI* hud = CommonUI::Instance()) {
            hud->ShowNextButton();
            hud->SetNextBtnSorting("commonui");
        }
        if (isShowZoomInGuide) {
            FingerTipHelper::StopFingerZoomInTip(GameView.Get());
            isShowZoomInGuide = false;
        }
        if (isShowMagicPenGuide) {
            FingerTipHelper::StopFingerMoveTip(GameView.Get());
            isShowMagicPenGuide = false;
        }
        StopIdle();
        if (picture) picture->ShowPainters();
        // A negative level, also used when there is no picture, stands for the board. Later frames
        // of the stroke branch on this value and do not test the point again.
        curLevel = picture ? picture->StartDraw(position, nullptr) : -1;
        if (curLevel < 0) {
            if (b) b->ClickDraw(position, cam), b->Drawing(position, cam, false);
        } else if (picture) {
            picture->ClickDraw(position, cam);
            picture->Drawing(position, cam, false);
        }
        time = 0;
        // An effect of type 1 outlives its stroke, so a new one is made only when none is left.
        if (preDrawParticle && !drawParticle.Get()) {
            if (engine::GameObject* go = preDrawParticle->Instantiate()) {
                drawParticle = go->GetComponent<engine::ParticleSystem>();
                SetParticlePos(position);
            }
        }
        return;
    }
    if (!isMouseDown) return;
    const bool held = AllowZoom ? (first.phase == TouchPhase::Moved || first.phase == TouchPhase::Stationary)
                                : Input::GetMouseButton(0);
    // A cancelled touch ends its stroke as a lifted one does, so the next touch starts clean.
    const bool ended = AllowZoom ? (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled)
                                 : Input::GetMouseButtonUp(0);
    if (held) {
        if (curLevel < 0) {
            if (b) b->Drawing(position, cam, false);
        } else if (picture) {
            picture->Drawing(position, cam, false);
        }
        time = 0;
        SetParticlePos(position);
    } else if (ended) {
        Common::PlaySoundEffect("p001:002");
        if (curLevel < 0) {
            if (b) b->EndDraw();
        } else if (picture) {
            picture->EndDraw();
        }
        RecordingCurDraw();
        // Clearing the handle lets the next stroke make its own effect without waiting for this
        // one to go.
        if (engine::ParticleSystem* ps = drawParticle.Get(); ps && ParticleTypeOf(penTypeKey) != 1) {
            engine::GameObject::Destroy(ps->gameObject(), 1.0f);
            drawParticle = {};
        }
        isMouseDown = false;
        curLevel = -1;
        // The next touch has to wait its three frames again; with the count left at 3 it would
        // paint at once.
        zdFrame = 0;
    }
}

void P005Draw::MoveAndZoom() {
    if (!canPaint || Input::touchCount() < 2) {
        m_touched = false;
        zdFrame = 0;
        return;
    }
    if (!m_touched) return;
    SkeletonPainter::TexturePainterManager* b = board.Get();
    engine::Camera* cam = MainCamera.Get();
    if (b == nullptr || cam == nullptr) return;
    const Vector3 p1 = At(Input::GetTouch(0).position), p2 = At(Input::GetTouch(1).position);
    engine::Transform* t = b->transform();
    const Vector3 now = cam->ScreenToWorldPoint((p1 + p2) * 0.5f);
    const Vector3 before = cam->ScreenToWorldPoint((prePos1 + prePos2) * 0.5f);
    Vector3 pos = t->position();
    pos.x += now.x - before.x;
    pos.y += now.y - before.y;
    t->SetPosition(pos);
    // Ratio of the finger distances since the last frame: 200 then 220 gives 1.1, so a scale of
    // 1.5 becomes 1.65. The floor of 1 prevents a division by zero.
    const float factor = (p1 - p2).magnitude() / std::max((prePos1 - prePos2).magnitude(), 1.0f);
    Vector3 s = t->localScale();
    s.x *= factor;
    s.y *= factor;
    t->SetLocalScale(s);
    // Has to follow both the move and the scaling, since the allowed positions depend on the
    // scale.
    CorrectBoundary();
    prePos1 = p1;
    prePos2 = p2;
    StopIdle();
    time = 0;
    if (!isBtnResetZoomEnable) {
        SetDoBtnEnable(BtnResetZoom.Get(), true, true);
        isBtnResetZoomEnable = true;
    }
}

void P005Draw::CorrectBoundary() {
    SkeletonPainter::TexturePainterManager* b = board.Get();
    const engine::BoxCollider2D* drawingArea = area.Get();
    if (b == nullptr || drawingArea == nullptr) return;
    engine::Transform* t = b->transform();
    Vector3 s = t->localScale();
    // Too small on either axis resets the scale to 1, while too large stops at the maximum.
    if (s.x < CanvasMinScale || s.y < CanvasMinScale)
        s = {1, 1, 1};
    else if (s.x > CanvasMaxScale || s.y > CanvasMaxScale)
        s = {CanvasMaxScale, CanvasMaxScale, 1};
    t->SetLocalScale(s);
    const engine::Vector2 c = b->CanvasSize() * 0.01f, A = drawingArea->size();
    const engine::Vector2 half{c.x * s.x * 0.5f, c.y * s.y * 0.5f};
    // Keeps the board's edges outside the area's, which is taken as centred on the parent's
    // origin. With area 20 and half size 15 the position may run from -5 to 5: at 8 the left edge
    // would be at -7, inside -10, so 5 is returned. This needs a board at least as large as the
    // area.
    const auto clampAxis = [](float v, float halfSize, float areaSize) {
        if (-areaSize / 2 < v - halfSize) return -areaSize / 2 + halfSize;
        if (v + halfSize < areaSize / 2) return areaSize / 2 - halfSize;
        return v;
    };
    const Vector3 local = t->localPosition();
    t->SetLocalPosition({clampAxis(local.x, half.x, A.x), clampAxis(local.y, half.y, A.y), 0});
}

// Goes back to the idle animation only if another one is set. The slots are put in setup pose
// because clearing the tracks leaves the last pose standing. The clock restarts in either case.
void P005Draw::StopIdle() {
    if (engine::SkeletonAnimation* a = anim.Get(); a && a->state() && a->animationName() != kIdleAnimation) {
        a->state()->ClearTracks();
        if (a->skeleton()) a->skeleton()->SetSlotsToSetupPose();
        a->SetAnimationName(kIdleAnimation);
    }
    time = 0;
}

// Once IdleTime has passed without a reset, hides the painters and loops the done animation.
// StartDraw's frame undoes both, through StopIdle and ShowPainters.
void P005Draw::IdleTimeCount() {
    time += engine::Time::deltaTime();
    if (time < IdleTime) return;
    time = 0;
    if (auto* p = targetAnim.Get()) p->HidePainters();
    if (engine::SkeletonAnimation* a = anim.Get(); a && a->state()) {
        if (a->skeleton()) a->skeleton()->SetSlotsToSetupPose();
        a->state()->SetAnimation(0, kDoneAnimation, true);
    }
}

void P005Draw::SetParticlePos(Vector3 screenPos) {
    engine::ParticleSystem* ps = drawParticle.Get();
    if (ps == nullptr) return;
    // Any type but 0 sits at the board's position and restarts on each call, whatever point was
    // passed. Type 0 moves to the point and is started only when not already playing.
    if (ParticleTypeOf(penTypeKey) != 0) {
        if (auto* b = board.Get()) ps->transform()->SetPosition(b->transform()->position());
        ps->Stop();
        ps->Play();
        return;
    }
    engine::Camera* cam = engine::Camera::Main();
    if (cam == nullptr) return;
    Vector3 world = cam->ScreenToWorldPoint(screenPos);
    world.z = 0;
    ps->transform()->SetPosition(world);
    if (!ps->isPlaying()) ps->Play();
}
