#pragma once
// The room's rate-us panel: it shows only when the host's reward record allows it and the player has
// not been rewarded yet; a tap opens the store page and remembers when; coming back to the foreground
// more than 5 s after that tap counts as a review and raises the reward once. The tap's time is kept in
// stored preferences, so a later visit to the room may still pay for an earlier tap. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "app_frame/BridgeEvent.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class RawImage;
}

// The host's answer to action 148.
struct RewardModel {
    bool ifButtShow = false;
    int buttCloseCountdown = 0;
    static const engine::FieldTable& Fields();
};

class FiveStarRateScript : public engine::Component {
public:
    static constexpr const char* RATE_KEY = "Is_Reviewed_Store";
    static constexpr const char* RATE_TIME_KEY = "FiveStartRewardTime";
    static constexpr int REWARD_TIME = 5;
    static constexpr int kRewardRecordAction = 148;

    engine::ComponentHandle<engine::RawImage> closeBtn;
    // Raised once, when the review counts as done; set by the room.
    std::function<void()> OnFinishRate;
    // The store page a tap opens; set by the room.
    std::string url;
    bool isChinese = false;
    std::optional<RewardModel> data;

    static const engine::FieldTable& Fields();

    // False for a rewarded player (the host is not asked), else the host's record says.
    bool IsShowRate();
    void OnWillEnterForeground();
    void OnEnterBackground() {}

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task StartTask();
    void OnRateClick();
    void OnCloseClick();
    void Unsubscribe();

    BridgeEvent<>::Token m_backgroundToken = 0, m_foregroundToken = 0;
    engine::ObjectHandle m_subscribedTo;
};
