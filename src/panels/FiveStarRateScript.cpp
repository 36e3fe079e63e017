/*
 * Runs a rating panel from its first appearance to its reward. The start coroutine asks the host
 * whether the panel may show, then subscribes to the app's background and foreground events, grows
 * the panel and attaches the taps, the close button last. A tap stores its time in the preferences
 * and opens the page; the foreground handler compares that time with the clock and raises the
 * reward. The same permission check guards the start, the tap and the reward, and the stored
 * reward flag makes it fail from then on.
 */
#include "panels/FiveStarRateScript.h"

#include "app_frame/I18N.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZChannelUtils.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RawImage.h"
#include "foundation/QuovaEventTriggerListener.h"

const engine::FieldTable& RewardModel::Fields() {
    using T = RewardModel;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("ifButtShow", &T::ifButtShow).Add("buttCloseCountdown", &T::buttCloseCountdown);
    return t;
}

const engine::FieldTable& FiveStarRateScript::Fields() {
    using T = FiveStarRateScript;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("closeBtn", &T::closeBtn);
    return t;
}

// Asks the host afresh on each call and replaces data as a side effect. data is emptied before the
// question, so after a missing, empty or unreadable answer no older record is left behind.
bool FiveStarRateScript::IsShowRate() {
    if (engine::Prefs::Shared().GetInt(RATE_KEY, 0) == 1) return false;
    data.reset();
    const std::optional<std::string> answer = ZAZidadi::Instance().CallAction_Retstr(kRewardRecordAction, std::string());
    if (!answer || answer->empty()) return false;
    std::string error;
    const std::optional<engine::Json> json = engine::ParseJson(*answer, &error);
    if (!json || !json->is_object()) {
        // An answer such as [1] parses but is no object, so there is no parser message and the log
        // says "another value" instead.
        engine::LogWarning("FiveStarRateScript: the host's reward record is not a JSON object (" +
                           (error.empty() ? std::string("another value") : error) + "); the panel stays hidden");
        return false;
    }
    RewardModel record;
    RewardModel::Fields().Overlay(&record, *json);
    data = record;
    return record.ifButtShow;
}

void FiveStarRateScript::Start() { StartCoroutine(StartTask()); }

engine::Task FiveStarRateScript::StartTask() {
    isChinese = RZChannelUtils::GetLanguageByChannel() == engine::SystemLanguage::Chinese;
    // Scaled to zero before the host is asked, so the panel is not seen at full size if it is then
    // refused and destroyed.
    transform()->SetLocalScale({0, 0, 0});
    if (engine::RawImage* close = closeBtn.Get()) close->transform()->SetLocalScale({0, 0, 0});
    if (!IsShowRate()) {
        engine::GameObject::Destroy(gameObject());
        co_return;
    }
    if (RZApplication* app = RZApplication::AppInstance()) {
        // Subscribed once however often the panel starts.
        Unsubscribe();
        // The app object can outlive this panel, so the callbacks hold a handle and do nothing
        // once it no longer resolves, where a captured this would dangle.
        engine::ComponentHandle<FiveStarRateScript> self(this);
        m_backgroundToken = app->onApplicationDidEnterBackground.Subscribe([self] {
            if (FiveStarRateScript* panel = self.Get()) panel->OnEnterBackground();
        });
        m_foregroundToken = app->onApplicationWillEnterForeground.Subscribe([self] {
            if (FiveStarRateScript* panel = self.Get()) panel->OnWillEnterForeground();
        });
        m_subscribedTo = app->gameObject();
    }
    engine::Tween grow = engine::TweenLocalScale(engine::Tweens(), *transform(), 1.0f, 0.3);
    co_await engine::WaitWhile([&grow] { return grow.isActive(); });

    engine::ComponentHandle<FiveStarRateScript> self(this);
    // Attached only after the 0.3 s growth, so a tap on the still growing panel does not open the
    // page.
    Quova::MODULE::EventTriggerListener::Get(gameObject())->OnRunaClick.Add([self] {
        if (FiveStarRateScript* panel = self.Get()) panel->OnRateClick();
    });
    // The host sets how long the close button stays away: with a countdown of 3 it starts growing
    // 3 s after the panel reached full size and is full 0.5 s later. data can be empty here
    // although the start check passed, because a return to the foreground during the growth asks
    // the host again; the wait is then 5 s.
    co_await engine::WaitForSeconds(float(data ? data->buttCloseCountdown : REWARD_TIME));

    if (engine::RawImage* close = closeBtn.Get()) {
        Quova::MODULE::EventTriggerListener::Get(close->gameObject())->OnRunaClick.Add([self] {
            if (FiveStarRateScript* panel = self.Get()) panel->OnCloseClick();
        });
        engine::TweenLocalScale(engine::Tweens(), *close->transform(), 1.0f, 0.5);
    }
}

void FiveStarRateScript::OnRateClick() {
    ZAZidadi& bridge = ZAZidadi::Instance();
    if (!bridge.IsNetworkAvailable()) {
        bridge.ShowMessageBox(I18N::Get("CHECK_NETWORK"));
        return;
    }
    if (!IsShowRate()) return;
    // One fixed form for every stored time, so no locale setting can make it unreadable later.
    engine::Prefs::Shared().SetString(RATE_TIME_KEY, engine::Clock::now().ToText(engine::DateFormat::DateTimeSeconds));
    // The tap's time must be stored before this call, since opening the page can send the app to
    // the background and the foreground handler needs the time on return.
    bridge.OpenURL(url, false);
}

void FiveStarRateScript::OnCloseClick() {
    // Ends tweens still running on the panel's scale, so that they do not pull against the shrink.
    // The object is destroyed only when the shrink completes, and closing raises no reward.
    engine::Tweens().KillTarget(engine::TweenKeyOf(*transform()));
    engine::ObjectHandle self(gameObject());
    engine::TweenLocalScale(engine::Tweens(), *transform(), 0.0f, 0.3).OnComplete([self] {
        if (engine::GameObject* go = self.Get()) engine::GameObject::Destroy(go);
    });
}

void FiveStarRateScript::OnWillEnterForeground() {
    if (!IsShowRate()) return;
    const std::string stored = engine::Prefs::Shared().GetString(RATE_TIME_KEY, "");
    const std::optional<engine::DateTime> tapped = engine::DateTime::Parse(stored, engine::DateFormat::DateTimeSeconds);
    if (!tapped) {
        if (!stored.empty())
            engine::LogWarning(std::string("FiveStarRateScript: the stored ") + RATE_TIME_KEY + " \"" + stored +
                               "\" is not a date and time; no reward");
        return;
    }
    const double seconds = (engine::Clock::now() - *tapped).totalSeconds();
    // Exactly 5 s is not enough, while 5.1 s is. A clock set back since the tap gives a negative
    // span and also ends here.
    if (seconds <= REWARD_TIME) return;
    // Stored before the hook runs, so a foreground event raised during or after the hook fails the
    // permission check and cannot pay twice.
    engine::Prefs::Shared().SetInt(RATE_KEY, 1);
    if (OnFinishRate) {
        auto reward = OnFinishRate; // the hook may hide this panel
        reward();
    }
    engine::LogInfo("===> Reward 5 star rate");
}

// Reaches the app through a handle, so it also works when the app object has gone first. Clearing
// the handle and tokens makes a second call do nothing, which the start coroutine and OnDestroy
// rely on.
void FiveStarRateScript::Unsubscribe() {
    if (engine::GameObject* go = m_subscribedTo.Get()) {
        if (auto* app = go->GetComponent<RZApplication>()) {
            app->onApplicationDidEnterBackground.Unsubscribe(m_backgroundToken);
            app->onApplicationWillEnterForeground.Unsubscribe(m_foregroundToken);
        }
    }
    m_subscribedTo = {};
    m_backgroundToken = m_foregroundToken = 0;
}

void FiveStarRateScript::OnDestroy() { Unsubscribe(); }
