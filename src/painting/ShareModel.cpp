/*
 * Rewards a share once a day, judging it by how long the player was away after pressing the
 * button. The click opens a short window in which the game must lose focus; on return, the time
 * away decides. The stored date of the last reward links the parts: it stops both the click
 * binding and a second reward on the same day.
 */
#include "painting/ShareModel.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "foundation/QVRunaHelper.h"
#include "shell/GameUtil.h"

const engine::FieldTable& ShareModel::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<ShareModel>().Add("gameName", &ShareModel::gameName).Add("ShareTipUI", &ShareModel::ShareTipUI);
    return t;
}

bool ShareModel::IsNewDay() const {
    return engine::Prefs::Shared().GetString(PrefKey()) != QVRunaHelper::GetSystemYMD();
}

// If today's reward is already taken, the tip goes and no click is bound, so shares are not
// tracked.
void ShareModel::Start() {
    if (!IsNewDay()) {
        DestroyTip();
        return;
    }
    // After the popup's own share action, which it bound when it was made.
    engine::ComponentHandle<ShareModel> self(this);
    GameUtil::AddClickEvent(gameObject(), [self](engine::GameObject*, engine::PointerEventData*) {
        if (ShareModel* share = self.Get()) share->OnClickShare();
    });
}

void ShareModel::OnClickShare() {
    engine::LogInfo("Click share button");
    m_isClickShare = true;
    m_clickTime = engine::Time::realtimeSinceStartupAsDouble();
}

void ShareModel::Update() {
    // The share sheet did not take the player away within the window: nothing to reward.
    if (m_clickTime < 0 || engine::Time::realtimeSinceStartupAsDouble() - m_clickTime < kLeaveWindow) return;
    // A negative time means no window is open. A click that did not lead out of the game is
    // forgotten here, so a later absence does not count as a share.
    m_clickTime = -1;
    if (!m_isGameInBackGround) m_isClickShare = false;
}

void ShareModel::OnApplicationFocus(bool focused) {
    if (!focused) {
        engine::LogInfo("后台");
        m_isGameInBackGround = true;
        mEnterBackground = engine::Clock::now();
        return;
    }
    engine::LogInfo("前台");
    if (!m_isClickShare || !IsNewDay()) return;
    if ((engine::Clock::now() - mEnterBackground).totalSeconds() >= kMinSecondsAway) {
        engine::LogInfo("QuovaShare - Success.");
        DestroyTip();
        // The date is stored before the callback runs, so IsNewDay is already false inside it.
        engine::Prefs::Shared().SetString(PrefKey(), QVRunaHelper::GetSystemYMD());
        if (OnFinishShare) OnFinishShare();
    }
    // Too short an absence uses up the click as well; the player has to press share again.
    m_isClickShare = false;
    m_isGameInBackGround = false;
}

void ShareModel::OnDestroy() { m_isClickShare = false; }

void ShareModel::DestroyTip() {
    if (engine::GameObject* tip = ShareTipUI.Get()) engine::GameObject::Destroy(tip);
    ShareTipUI = {};
}
