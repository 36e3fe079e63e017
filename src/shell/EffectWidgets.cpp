/*
 * Animates and places scene objects in two ways: some components work out a value in each Update,
 * others hand tweens or delayed calls to the shared tween manager. The callbacks given to that
 * manager capture handles, not pointers, and look them up when they fire, so an object destroyed
 * meanwhile is skipped. Components that start endless loops keep the tween in order to kill it
 * themselves.
 */
#include "shell/EffectWidgets.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Device.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "foundation/SafeAreaWgui.h"
#include "world/World.h"

using engine::GameObject;
using engine::Vector3;

namespace {

engine::TweenManager& T() { return engine::Tweens(); }

// The root counts as under itself; a null child gives false.
bool IsUnder(const GameObject* child, const GameObject* root) {
    for (const GameObject* o = child; o != nullptr; o = o->parent())
        if (o == root) return true;
    return false;
}

// Gives a multiple of step within half a span of 0, on either side. With span 10, step 2 and r =
// 0.75 the quotient is 1.25, cut to 1, so the answer is 2. The step must not be 0; Spawn checks
// that before drawing.
float Stepped(float span, float step) {
    const float r = engine::Random::Shared().Range(0.0f, 1.0f);
    return step * std::trunc((r - 0.5f) * span / step);
}

} // namespace

// ---- RandomInstance ----

void RandomInstance::Start() {
    // A template outside this object's own subtree is logged and dropped, which leaves the
    // component idle.
    if (GameObject* t = templet.Get(); t && !IsUnder(t, gameObject())) {
        engine::LogError("RandomInstance: 模板必须是当前场景物体的子节点 (" + gameObject()->name() + ")");
        templet = {};
    }
    if (!templet) return;
    if (RandomTime > 0 && (PosQuater > 0 || RotQuater > 0)) Schedule();
}

void RandomInstance::OnDestroy() {
    if (m_next.isActive()) m_next.Kill();
}

// Arms a single call; Spawn arms the next one. The chain therefore stops by itself when the count
// is reached or the template is gone, and m_next is the one pending call OnDestroy has to kill.
void RandomInstance::Schedule() {
    engine::ComponentHandle<RandomInstance> self(this);
    m_next = T().DelayedCall(RandomTime, [self] {
        if (RandomInstance* r = self.Get()) r->Spawn();
    });
    m_next.SetTarget(engine::TweenTargetOf(*this));
}

Vector3 RandomInstance::Draw(Vector3 a, Vector3 b, float step, Vector3 last) {
    float out[3];
    const float spans[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
    const float lasts[3] = {last.x, last.y, last.z};
    for (int c = 0; c < 3; ++c) {
        float v = Stepped(spans[c], step);
        // A span of less than two steps allows only 0: accept it rather than draw for ever.
        const bool choice = std::fabs(spans[c]) >= 2 * step;
        // Exact comparison works here because equal step counts give equal products. Each axis is
        // redrawn on its own, so a new place differs from the last on every axis that has a
        // choice, unless the redraws run out.
        for (int tries = 0; choice && v == lasts[c] && tries < kMaxRedraws; ++tries) v = Stepped(spans[c], step);
        out[c] = v;
    }
    return {out[0], out[1], out[2]};
}

void RandomInstance::Spawn() {
    GameObject* t = templet.Get();
    if (t == nullptr) return;
    GameObject* copy = engine::ObjectTemplate::Clone(*t, t->transform()->parent(), false);
    if (copy == nullptr) return;
    if (PosQuater > 0) {
        // Remembered so that the next Draw can avoid repeating it; a step of 0 leaves the copy's
        // position as cloned.
        lastPos = Draw(RandomPos1, RandomPos2, PosQuater, lastPos);
        copy->transform()->SetLocalPosition(lastPos);
    }
    if (RotQuater > 0) {
        lastRot = Draw(RandomRot1, RandomRot2, RotQuater, lastRot);
        copy->transform()->SetLocalEulerAngles(lastRot);
    }
    ++timeNow;
    // With Num at 3, the first and second spawn schedule another and the third does not.
    if (timeNow < Num || Num <= 0) Schedule();
}

// ---- SM_TransRimShaderInOut ----

void SM_TransRimShaderInOut::Awake() {
    // Keeps the starting settings in the order in which reset reads them back.
    values[0] = Str;
    values[1] = FadeIn;
    values[2] = Stay;
    values[3] = FadeOut;
}

void SM_TransRimShaderInOut::Apply() {
    auto* renderer = gameObject()->GetComponent<engine::RendererComponent>();
    if (renderer == nullptr) return;
    if (auto material = renderer->material()) material->SetFloat("_AllPower", mCurrStr);
}

void SM_TransRimShaderInOut::doEffect() { Apply(); }

void SM_TransRimShaderInOut::Update() {
    mTimeGoes += engine::Time::deltaTime();
    const float t = mTimeGoes;
    if (t < FadeIn) mCurrStr = t * Str / FadeIn;
    else if (t > FadeIn && t < FadeIn + Stay) mCurrStr = Str;
    else if (t > FadeIn + Stay) mCurrStr = Str - (t - FadeIn - Stay) / FadeOut;
    Apply();
}

void SM_TransRimShaderInOut::reset() {
    mCurrStr = values[0];
    FadeIn = values[1];
    Stay = values[2];
    FadeOut = values[3];
    mTimeGoes = 0;
}

// ---- ScaleByZ ----

void ScaleByZ::Apply() { transform()->SetLocalScale(Vector3{1, 1, 1} * scaleMultiplier); }

// The counter is shared by all instances, so each one that starts is pushed a little further along
// z than the one before: the third moves by 0.0002. This keeps objects placed at the same z from
// sharing a depth.
void ScaleByZ::Start() {
    if (!incrementOffset) return;
    transform()->SetLocalPosition(transform()->localPosition() + Vector3{0, 0, float(offs) * 0.0001f});
    ++offs;
}

// ---- GlobalMessage ----

void GlobalMessage::Awake() {
    // Registered before hiding, since the static Show reaches the inactive object through this
    // handle. Until this has run, Show and Hide do nothing.
    s_instance = engine::ComponentHandle<GlobalMessage>(this);
    gameObject()->SetActive(false);
}

void GlobalMessage::Show(const std::string&) {
    GlobalMessage* m = instance();
    if (m == nullptr) return;
    m->gameObject()->SetActive(true);
    // Showing again while visible restarts the full visibleTime.
    m->visibleTimer = 0;
}

void GlobalMessage::Hide() {
    GlobalMessage* m = instance();
    if (m == nullptr) return;
    m->gameObject()->SetActive(false);
    m->visibleTimer = 0;
}

void GlobalMessage::HideOnClick() {
    gameObject()->SetActive(false);
    visibleTimer = 0;
}

bool GlobalMessage::IsActive() {
    GlobalMessage* m = instance();
    return m != nullptr && m->gameObject()->activeSelf();
}

void GlobalMessage::Update() {
    visibleTimer += engine::Time::deltaTime();
    if (visibleTimer >= visibleTime) Hide();
}

// ---- WguiAnchor ----

void WguiAnchor::SetSide(Side value) {
    side = value;
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    // Indexed by the number of the Side, so the rows must stay in the enum's order: TopRight is 4
    // and picks {1, 1}. Using one point for both anchors pins the element without stretching it.
    static const engine::Vector2 points[] = {{0, 0}, {0, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0}, {0.5f, 0}, {0.5f, 0.5f}};
    const int i = int(value);
    if (i >= 0 && i < 9) {
        rect->SetAnchorMin(points[i]);
        rect->SetAnchorMax(points[i]);
    }
    // Also drops any shift that Fit added, so Fit has to run after this.
    rect->SetAnchoredPosition({0, 0});
}

void WguiAnchorFitNotchScreen::Fit() {
    if (!SafeAreaWgui::IsIphoneXSeries()) return;
    const float w = float(engine::Device::screenWidth()), h = float(engine::Device::screenHeight());
    const float longSide = std::max(w, h), shortSide = std::min(w, h);
    const float r = longSide / shortSide;
    if (r <= maxSafeAreaRatio) return;
    // Half of the length beyond the allowed ratio, for one end of the screen. At 2400 by 1000 with
    // a ratio of 2, the allowed length is 2000, the excess 400 and d is 200.
    const float d = (1 - maxSafeAreaRatio / r) * longSide * 0.5f;
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    auto* anchor = gameObject()->GetComponent<WguiAnchor>();
    if (rect == nullptr || anchor == nullptr) return;
    using S = WguiAnchor::Side;
    const S side = anchor->side;
    engine::Vector2 p = rect->anchoredPosition();
    // Only sides touching the ends of the long axis move, always inwards: top and bottom in
    // portrait, left and right in landscape. Corners count as ends in both.
    if (w < h) {
        if (side == S::TopLeft || side == S::Top || side == S::TopRight) p.y -= d;
        else if (side == S::BottomLeft || side == S::BottomRight || side == S::Bottom) p.y += d;
    } else {
        if (side == S::TopRight || side == S::Right || side == S::BottomRight) p.x -= d;
        else if (side == S::BottomLeft || side == S::Left || side == S::TopLeft) p.x += d;
    }
    // The shift adds to the present position, so a second Fit without a SetSide between would move
    // the element twice.
    rect->SetAnchoredPosition(p);
}

// ---- UIAnimatedButton ----

void UIAnimatedButton::ClickEvent() {
    clicked = true;
    if (animationStarted) return;
    // Holds back the spring until the squeeze has finished. If the finger lifts 0.1 seconds into
    // the 0.2 second squeeze, ReleaseEvent only clears clicked, and MarkAsDone calls it again at
    // the end to start the spring.
    animationDone = false;
    engine::ComponentHandle<UIAnimatedButton> self(this);
    engine::TweenLocalScale(T(), *transform(), clickScale, 0.2).OnComplete([self] {
        if (UIAnimatedButton* b = self.Get()) b->MarkAsDone();
    });
}

void UIAnimatedButton::MarkAsDone() {
    animationDone = true;
    // While still pressed the button stays squeezed, and the later ReleaseEvent springs it back.
    if (!clicked) ReleaseEvent();
}

void UIAnimatedButton::ReleaseEvent() {
    clicked = false;
    if (animationDone) engine::TweenLocalScale(T(), *transform(), startScale, 0.5).SetEase(engine::Ease::OutElastic);
}

engine::GameObject* UIAnimatedButtonEventTrigger::Parent() const { return gameObject()->parent(); }

void UIAnimatedButtonEventTrigger::OnPointerDown(engine::PointerEventData* eventData) {
    EventTrigger::OnPointerDown(eventData);
    if (engine::GameObject* parent = Parent())
        if (auto* button = parent->GetComponent<UIAnimatedButton>()) button->ClickEvent();
}

void UIAnimatedButtonEventTrigger::OnPointerUp(engine::PointerEventData* eventData) {
    EventTrigger::OnPointerUp(eventData);
    if (engine::GameObject* parent = Parent())
        if (auto* button = parent->GetComponent<UIAnimatedButton>()) button->ReleaseEvent();
}

void UIAnimatedButtonEventTrigger::OnPointerClick(engine::PointerEventData* eventData) {
    EventTrigger::OnPointerClick(eventData);
    engine::GameObject* parent = Parent();
    if (parent == nullptr) return;
    if (auto* button = parent->GetComponent<engine::Button>()) button->onClick.Invoke();
    if (auto* toggle = parent->GetComponent<engine::Toggle>()) toggle->SetIsOn(!toggle->isOn());
}

// ---- scales and order ----

void UIPulsate::Update() {
    // Swings between 1 - amplitude and 1 + amplitude, replacing any scale set before. The phase
    // comes from global time, so instances of equal frequency pulse together.
    transform()->SetLocalScale(Vector3{1, 1, 1} * (1 + amplitude * std::sin(frequency * engine::Time::time())));
}

void LoopScale::Start() {
    // The target is relative to the scale at start: 2 with a targetScale of 0.6 swings between 2
    // and 1.2.
    loopTween = engine::TweenLocalScale(T(), *transform(), transform()->localScale() * targetScale, 0.8)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetAutoKill(false);
}

void LoopScale::OnDestroy() {
    // The loop has no end of its own, so it must be killed with its component.
    if (loopTween.isActive()) loopTween.Kill();
}

void TextTween::Awake() {
    textTween = engine::TweenLocalScale(T(), *transform(), transform()->localScale() * scale, duration)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetAutoKill(false);
}

void TextTween::OnDisable() {
    // Only Awake creates this tween, so enabling the component again does not restart it.
    if (textTween.isActive()) textTween.Kill();
}

void MeshRenderedLayer::Start() {
    if (auto* mesh = gameObject()->GetComponent<engine::MeshRenderer>()) mesh->SetSortingOrder(orderInLayer);
}

// ---- BaseEffectMono ----

void BaseEffectMono::Start() {
    if (SpawnDelay > 0) {
        gameObject()->SetActive(false);
        // The reactivation must not depend on this (now inactive) component's own updates.
        engine::ObjectHandle me = gameObject()->handle();
        engine::ComponentHandle<BaseEffectMono> self(this);
        T().DelayedCall(SpawnDelay, [me, self] {
            if (GameObject* o = me.Get()) o->SetActive(true);
            // The removal delay counts from the reappearance: SpawnDelay 2 and RecycleDelay 1
            // remove the object after about 3 seconds.
            if (BaseEffectMono* b = self.Get()) b->Recycle();
        });
        return;
    }
    Recycle();
}

void BaseEffectMono::Recycle() {
    // Only exactly -1 keeps the object; 0 asks for removal without a delay.
    if (RecycleDelay != -1) GameObject::Destroy(gameObject(), RecycleDelay);
}

// ---- ParticleController ----

void ParticleController::PlayParticlesAtOnce() {
    for (const auto& h : particles)
        if (auto* ps = h.Get()) ps->Play();
}

void ParticleController::PlayParticlesWithDelay() {
    for (std::size_t i = 0; i < particles.size(); ++i) {
        auto handle = particles[i];
        // The wait grows with the index: at 0.3 the systems start after 0, 0.3 and 0.6 seconds. A
        // system that is gone leaves its slot empty and does not move the others up.
        T().DelayedCall(double(i) * delayBetweenActivation, [handle] {
               if (auto* ps = handle.Get()) ps->Play();
           })
            .SetTarget(engine::TweenTargetOf(*this));
    }
}

// ---- Shadow ----

void Shadow::Awake() {
    // Must happen before Start, which may move the shadow under the holder; after that the parent
    // is no longer the character.
    if (!target.Get())
        if (GameObject* parent = gameObject()->parent()) target = engine::ComponentHandle<engine::Transform>(parent->transform());
    auto* renderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    sprite = engine::ComponentHandle<engine::SpriteRenderer>(renderer);
    spriteExists = renderer != nullptr;
}

void Shadow::Start() {
    World* world = World::instance();
    GameObject* holder = world ? world->shadowParent.Get() : nullptr;
    if (holder) transform()->SetParent(holder->transform(), true);
}

void Shadow::Update() {
    engine::Transform* t = target.Get();
    auto* renderer = sprite.Get();
    if (t == nullptr) {
        if (renderer) renderer->SetEnabled(false);
        else GameObject::Destroy(gameObject());
        return;
    }
    // Once under the holder the shadow no longer follows the target's active state by itself, so
    // it is copied here, and set only on a change.
    if (renderer && renderer->enabled() != t->gameObject()->activeInHierarchy())
        renderer->SetEnabled(t->gameObject()->activeInHierarchy());
    const Vector3 p = t->position();
    // The height is derived from the target's z, not its y, so a change in y alone does not move
    // the shadow. The small z offset keeps the two at different depths.
    transform()->SetPosition({p.x, World::GetYFromZ(p.z) + offset, p.z + 0.01f});
}

void Shadow::ShowShadow() { gameObject()->SetActive(true); }
void Shadow::HideShadow() { gameObject()->SetActive(false); }
