/*
 * Plays a repeating hint animation on eggs and gifts, with at most one hint showing at a time.
 * Each Hint runs its own timers in Update and, when they are due, asks HintManager for the single
 * show slot. A granted request restarts the timers of all registered hints of that kind, so they
 * don't follow each other closely. The manager frees the slot after showTime.
 */
#include "economy/Hint.h"

#include <algorithm>

#include "engine/animator/Animator.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "world/World.h"

const engine::FieldTable& Hint::Fields() {
    using T = Hint;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("repeatInterval", &T::repeatInterval)
                                            .Add("finalRepeatInterval", &T::finalRepeatInterval)
                                            .Add("repeatIntervalTimer", &T::repeatIntervalTimer)
                                            .Add("waitTime", &T::waitTime)
                                            .Add("waitTimer", &T::waitTimer)
                                            .Add("animator", &T::animator)
                                            .Add("animationClip", &T::animationClip)
                                            .Add("state", &T::state)
                                            .Add("type", &T::type);
    return t;
}

// Scatters the repeats so hints don't fall into step: a repeatInterval of 10 gives a wait between
// 8 and 12.
float Hint::DrawInterval() const { return repeatInterval + float(engine::Random::Shared().Range(-2, 2)); }

void Hint::Enable() {
    HintManager::ManageHint(this);
    state = HintState::Enable;
}

// The hint stays in the manager's list; the state alone keeps Update from running its timers.
void Hint::Disable() { state = HintState::Disable; }

void Hint::ResetRepeatTimer() {
    repeatIntervalTimer = 0;
    finalRepeatInterval = DrawInterval();
}

void Hint::DestroyHint() {
    state = HintState::Destroy;
    // Done before Destroy, since the search in RemoveHint needs a handle that still resolves to
    // this hint.
    HintManager::RemoveHint(this);
    engine::GameObject::Destroy(this);
}

void Hint::Init(int newType, float interval, float wait) {
    // Zero for interval or wait means keep the present value.
    if (interval != 0) finalRepeatInterval = interval + float(engine::Random::Shared().Range(-2, 2));
    if (wait != 0) waitTime = wait;
    type = HintType(newType);
    // Starts the timer nearly full, so the first hint comes soon after the wait: at 10 against a
    // finalRepeatInterval of 12, only 2 more seconds pass.
    repeatIntervalTimer = repeatInterval;
}

void Hint::Start() {
    finalRepeatInterval = DrawInterval();
    if (state == HintState::Enable) HintManager::ManageHint(this);
}

void Hint::Update() {
    if (state != HintState::Enable || (type != HintType::HintTapEgg && type != HintType::HintTapGift)) return;
    const float dt = engine::Time::deltaTime();
    waitTimer += dt;
    // The initial wait applies once; ResetRepeatTimer leaves waitTimer alone, so later rounds
    // depend on the repeat timer only.
    if (waitTimer < waitTime) return;
    repeatIntervalTimer += dt;
    if (repeatIntervalTimer < finalRepeatInterval) return;
    // A yes also takes the slot, so ask only when ready to play. After a refusal the hint still
    // waits a full new interval, because the reset below runs either way.
    if (HintManager::CanShowHint(this)) {
        if (engine::Animator* a = animator.Get()) a->Play(animationClip);
        if (type == HintType::HintTapEgg) HintManager::ResetEggHintTimers();
        else HintManager::ResetGiftHintTimers();
    }
    ResetRepeatTimer();
}

// ---- the manager ----

const engine::FieldTable& HintManager::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<HintManager>().Add("showTime", &HintManager::showTime);
    return t;
}

void HintManager::Awake() {
    s_instance = engine::ComponentHandle<HintManager>(this);
    eggHints.clear();
    giftHints.clear();
    state = HintManState::None;
}

void HintManager::OnDestroy() {
    // A newer manager may already have taken over in its Awake; its registration is left alone.
    if (s_instance.Get() == this) s_instance = {};
}

void HintManager::Update() {
    if (state != HintManState::Show) return;
    showTimer += engine::Time::deltaTime();
    if (showTimer >= showTime) {
        showTimer = 0;
        state = HintManState::None;
    }
}

std::vector<engine::ComponentHandle<Hint>>* HintManager::ListOf(const Hint* hint) {
    HintManager* m = instance();
    if (m == nullptr || hint == nullptr) return nullptr;
    // The list is chosen by the type at the time of the call, so a hint whose type changes after
    // registering would be searched for in the wrong list.
    if (hint->type == HintType::HintTapEgg) return &m->eggHints;
    if (hint->type == HintType::HintTapGift) return &m->giftHints;
    return nullptr;
}

void HintManager::ManageHint(Hint* hint) {
    if (auto* list = ListOf(hint)) list->emplace_back(hint);
}

void HintManager::RemoveHint(Hint* hint) {
    auto* list = ListOf(hint);
    if (list == nullptr) return;
    auto it = std::find_if(list->begin(), list->end(), [hint](const auto& h) { return h.Get() == hint; });
    if (it != list->end()) list->erase(it);
}

bool HintManager::CanShowHint(Hint* hint) {
    HintManager* m = instance();
    if (m == nullptr || hint == nullptr || m->state == HintManState::Show) return false;
    engine::Transform* parent = hint->transform()->parent();
    // Checks the parent's visibility before taking the slot, so a hint off screen doesn't block
    // one the player can see.
    if (parent == nullptr || !World::ObjIsInCameraArea(parent->gameObject())) return false;
    m->state = HintManState::Show;
    return true;
}

void HintManager::ResetTimers(std::vector<engine::ComponentHandle<Hint>>& list) {
    // A hint gone with its box is dropped here rather than reset.
    std::erase_if(list, [](const auto& h) { return h.Get() == nullptr; });
    for (auto& h : list) {
        Hint* hint = h.Get();
        // No null test is needed here, as the erase above has removed the handles that no longer
        // resolve.
        hint->repeatIntervalTimer = 0;
        hint->finalRepeatInterval = hint->DrawInterval();
    }
}

void HintManager::ResetEggHintTimers() {
    if (HintManager* m = instance()) ResetTimers(m->eggHints);
}

void HintManager::ResetGiftHintTimers() {
    if (HintManager* m = instance()) ResetTimers(m->giftHints);
}
