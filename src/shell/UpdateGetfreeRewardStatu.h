#pragma once
// Keeps whether a rewarded video is ready, asking the bridge every frame until it is, and reports every
// ad event of the bridge to tracking. The bridge handlers are subscribed once per process however many
// scenes start one of these, so each ad event is tracked once. Main thread only.
#include <functional>
#include <string>

#include "engine/scene/Component.h"

class UpdateGetfreeRewardStatu : public engine::Component {
public:
    static inline bool s_isGetfreeRewardReady = false;

    // True inside the editor, else the polled flag; the arguments play no part.
    static bool IsGetFreeRewardVideoReady(bool flag, const std::string& getFreeLockKey);

    void Start() override;
    void Update() override;

    // Tests: takes the handlers off the bridge, so the next start subscribes them afresh.
    static void ResetForTests();

private:
    static void SubscribeOnce();
    // Unsubscribes what SubscribeOnce added; empty until then.
    static inline std::function<void()> s_unsubscribe;
};
