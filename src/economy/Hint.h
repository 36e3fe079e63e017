#pragma once
// The small tap hints on eggs and gift boxes. Each hint waits once, then tries to play its animation at a
// slightly random interval; the scene's one manager lets a single hint play at a time (for showTime
// seconds) and only for an object the main camera sees. When a hint of one kind plays, every hint of that
// kind starts its interval over, so two eggs never take turns back to back. The manager's lists hold
// handles: a hint destroyed with its box reads as absent, is skipped and pruned. Main thread only.
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Animator;
}

enum class HintType {
    HintTapEgg = 0,
    HintTapGift = 1,
    HintOther = 2
};

enum class HintState {
    Disable = 0,
    Enable = 1,
    Destroy = 2
};

enum class HintManState {
    None = 0,
    Show = 1
};

// Sits on a child of the object it points at.
class Hint : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // every member is content

    float repeatInterval = 10;
    float finalRepeatInterval = 10;
    float repeatIntervalTimer = 0;
    float waitTime = 5;
    float waitTimer = 0;
    engine::ComponentHandle<engine::Animator> animator;
    // The animator state played, by name.
    std::string animationClip;
    HintState state = HintState::Disable;
    HintType type = HintType::HintTapEgg;

    // Registers with the manager (again, when already registered) and works from now on.
    void Enable();
    // Stops working; stays registered.
    void Disable();
    void ResetWaitTimer() { waitTimer = 0; }
    void ResetRepeatTimer();
    // Leaves the manager and removes this component; the object stays.
    void DestroyHint();
    // A non-zero interval or wait replaces the drawn interval or the wait; the repeat timer starts at
    // the member repeatInterval, so the first try comes right after the wait.
    void Init(int type, float repeatInterval, float waitTime);
    // repeatInterval plus a whole number from -2 to 1, from the shared generator.
    float DrawInterval() const;

protected:
    void Start() override;
    void Update() override;
};

class HintManager : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static HintManager* instance() { return s_instance.Get(); }

    std::vector<engine::ComponentHandle<Hint>> eggHints;
    std::vector<engine::ComponentHandle<Hint>> giftHints;
    HintManState state = HintManState::None;
    float showTime = 4;
    float showTimer = 0;

    // Egg and gift hints join their kind's list; other kinds are not kept. Nothing without a manager.
    static void ManageHint(Hint* hint);
    static void RemoveHint(Hint* hint);
    // False while a hint plays or when the hint's parent is outside the camera's view; otherwise the
    // manager starts showing and answers true.
    static bool CanShowHint(Hint* hint);
    static void ResetEggHintTimers();
    static void ResetGiftHintTimers();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static std::vector<engine::ComponentHandle<Hint>>* ListOf(const Hint* hint);
    static void ResetTimers(std::vector<engine::ComponentHandle<Hint>>& list);

    static inline engine::ComponentHandle<HintManager> s_instance;
};
