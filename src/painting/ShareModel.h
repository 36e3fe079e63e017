#pragma once
// The share button's daily reward: a tap on share that really takes the player out of the game for at
// least 4 s pays once per local calendar day. The host says nothing back about shares, so only the
// application's focus changes decide. The day of the last paid share is stored as "yyyyMMdd" under
// gameName + "_IsShareFinished". Main thread only.
#include <functional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

class ShareModel : public engine::Component {
public:
    static constexpr double kMinSecondsAway = 4.0;
    static constexpr float kLeaveWindow = 2.0f;

    std::string gameName;
    engine::ObjectHandle ShareTipUI;
    std::function<void()> OnFinishShare;
    bool m_isClickShare = false;
    bool m_isGameInBackGround = false;
    engine::DateTime mEnterBackground;

    static const engine::FieldTable& Fields();

    std::string PrefKey() const { return gameName + "_IsShareFinished"; }
    // True while today's share has not been paid.
    bool IsNewDay() const;

protected:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    void OnClickShare();
    void DestroyTip();

    // Real time of the last share tap, for the window in which the player must leave.
    double m_clickTime = -1;
};
