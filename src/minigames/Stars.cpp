/*
 * Pays out the end-of-visit reward in steps: ShowStar stores the amount and hides everything,
 * OnShowComplete schedules the hearts and then the buttons, and either button leads to
 * PayAndLeave. ShowStar has to run before the popup finishes showing, because the timeline is
 * built from starNum. Delayed callbacks and click handlers hold a component handle rather than
 * this, so one that fires late does not touch a destroyed popup.
 */
#include "minigames/Stars.h"

#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "shell/AbTest.h"
#include "shell/BQUtils.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PopupWindowFactory.h"

const engine::FieldTable& Stars::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<Stars>()
                                            .Inherit<PopupWindowBase>()
                                            .Add("ad", &Stars::ad)
                                            .Add("cliam", &Stars::cliam)
                                            .Add("num1", &Stars::num1)
                                            .Add("num2", &Stars::num2)
                                            .Add("heartList", &Stars::heartList)
                                            .Add("heartMissList", &Stars::heartMissList);
    return t;
}

// isHuman is static and set before the popup exists, so it keeps its new value even when creation
// fails.
Stars* Stars::Create(bool human) {
    isHuman = human;
    return PopupWindowFactory::Create<Stars>(kPrefabPath);
}

void Stars::ShowStar(int num) {
    zaZidadi = &GameUtil::GetZAZidadi();
    // A zero token means not subscribed yet, so a repeated ShowStar does not add a second
    // listener.
    if (m_closeToken == 0) {
        engine::ComponentHandle<Stars> self(this);
        m_closeToken = ZAZidadi::Instance().OnGetFreeRewardVideoClose.Subscribe([self](const std::string& key, int value) {
            if (Stars* stars = self.Get()) stars->OnNotifyGetFree(key, value);
        });
    }
    starNum = heartNum = num;
    if (engine::Text* text = num2.Get()) text->text = std::to_string(num);
    if (engine::Text* text = num1.Get()) text->text = std::to_string(num * kVideoTimes);
    SetButtons(false, false);
    for (auto& heart : heartList)
        if (heart.Get()) heart->gameObject()->SetActive(false);
    for (auto& miss : heartMissList)
        if (miss.Get()) miss->SetActive(false);
    engine::ComponentHandle<Stars> self(this);
    GameUtil::AddClickEvent(cliam.Get(), [self](engine::GameObject*, engine::PointerEventData*) {
        if (Stars* stars = self.Get()) stars->Claim();
    });
}

void Stars::OnBeginShow() {
    PopupWindowBase::OnBeginShow();
    Common::PlaySoundEffect("Common:013");
}

void Stars::OnShowComplete() {
    PopupWindowBase::OnShowComplete();
    // Group B counts ten per heart, so 20 lights two hearts; the integer division drops a
    // remainder.
    const int lit = AbTest::IsBGroup() ? starNum / 10 : starNum;
    float t = kFirstHeart;
    m_show.Kill();
    m_show = engine::Tweens().NewSequence();
    engine::ComponentHandle<Stars> self(this);
    // With two of three hearts lit, they pop at 0.5 and 0.7 seconds and t ends at 0.9; the miss
    // mark follows at 1.4 and the buttons at 1.7. Lit indices come first, so the miss marks all
    // use the final t and appear together.
    for (std::size_t i = 0; i < heartList.size(); ++i) {
        if (int(i) < lit) {
            m_show.InsertCallback(t, [self, i] {
                if (Stars* stars = self.Get()) stars->PopHeart(i);
            });
            t += kHeartStep;
        } else {
            m_show.InsertCallback(t + kMissAfter, [self, i] {
                // The miss list may be shorter than the heart list, so the index is checked
                // against its own size.
                if (Stars* stars = self.Get())
                    if (engine::GameObject* miss = (i < stars->heartMissList.size() ? stars->heartMissList[i].Get() : nullptr)) miss->SetActive(true);
            });
        }
    }
    m_show.InsertCallback(t + kButtonsAfter, [self] {
        if (Stars* stars = self.Get()) stars->ShowVideoButton();
    });
    m_show.SetTarget(engine::TweenTargetOf(*this));
}

void Stars::PopHeart(std::size_t i) {
    engine::SkeletonGraphic* heart = heartList[i].Get();
    if (heart == nullptr) return;
    Common::PlaySoundEffect("Common:012");
    heart->gameObject()->SetActive(true);
    heart->Initialize();
    if (engine::AnimationState* state = heart->state()) {
        state->SetAnimation(0, "aniEnter", false);
        state->AddAnimation(0, "aniIdle", true, kIdleAfter);
    }
}

void Stars::ShowVideoButton() {
    engine::GameObject* video = ad.Get();
    if (video) {
        video->SetActive(true);
        GameUtil::playBreathAction4(video);
        // Bound once, so showing the button again does not stack a second click handler.
        if (!m_videoBound) {
            m_videoBound = true;
            engine::ComponentHandle<Stars> self(this);
            GameUtil::AddClickEvent(video, [self](engine::GameObject*, engine::PointerEventData*) {
                Common::PlaySoundEffect("Common:button");
                if (Stars* stars = self.Get()) stars->PlayAds();
            });
        }
    }
    // A video result that arrived earlier has already decided the buttons, so the claim button is
    // then left as it is.
    if (!isClicked)
        if (engine::GameObject* claim = cliam.Get()) claim->SetActive(true);
}

void Stars::SetButtons(bool claim, bool video) {
    if (engine::GameObject* go = cliam.Get()) go->SetActive(claim);
    if (engine::GameObject* go = ad.Get()) go->SetActive(video);
}

static BQUtils::GetHeartType DressHeartType() {
    const std::string npc = engine::Prefs::Shared().GetString("ChoosedNpcName", "Atovra_a");
    // A prefix test: rfind from position 0 matches a name that starts with "pet", not one that
    // contains it later.
    return npc.rfind("pet", 0) == 0 ? BQUtils::GetHeartType::PetDressGameEnd : BQUtils::GetHeartType::TovraDressGameEnd;
}

void Stars::Claim() {
    Common::PlaySoundEffect("Common:button");
    // Both buttons go off before paying, so a second tap finds nothing to press.
    SetButtons(false, false);
    BQUtils::TrackAddHeart(DressHeartType(), heartNum);
    PayAndLeave(heartNum, cliam.Get());
}

void Stars::PayAndLeave(int hearts, engine::GameObject* from) {
    const engine::Vector3 at = from ? from->transform()->position() : engine::Vector3{};
    auto leave = [] { LoadingScene::GotoScene("Main", "loading", 1); };
    CommonUI* hud = CommonUI::Instance();
    // Without a CommonUI there is nothing to add the hearts to and the scene changes at once;
    // otherwise AddHeart receives the scene change as its last argument.
    if (hud == nullptr) {
        leave();
        return;
    }
    if (engine::Canvas* canvas = hud->heartCanvas.Get()) canvas->gameObject()->SetActive(true);
    hud->AddHeart(hearts, at, true, leave);
}

void Stars::PlayAds() {
    if (!GameUtil::NetworkAdsCheck(adsKey)) return;
    BQUtils::SetBQGetFreeAdsSource(int(BQUtils::BQGetFreeAdsSource::GameEnd4Reward));
    // The result comes back through the subscription made in ShowStar, not from this call.
    ZAZidadi::Instance().PlayGetFreeRewardVideo(adsKey, true);
}

void Stars::OnNotifyGetFree(const std::string& key, int value) {
    engine::LogError("OnNotifyGetFree=" + key + "," + std::to_string(value));
    isClicked = true;
    // A closed video alone does not pay: the key must match and the reward must be unlocked. A
    // heartNum of 3 then pays 12. Otherwise both buttons come back for another choice.
    if (key == adsKey && ZAZidadi::Instance().IsGetFreeUnlocked(adsKey)) {
        SetButtons(false, false);
        PayAndLeave(heartNum * kVideoTimes, ad.Get());
        BQUtils::TrackAddHeart(DressHeartType(), heartNum * kVideoTimes);
        return;
    }
    SetButtons(true, true);
}

void Stars::CleanOnDestroy() {
    PopupWindowBase::CleanOnDestroy();
    m_show.Kill();
    if (m_closeToken != 0) ZAZidadi::Instance().OnGetFreeRewardVideoClose.Unsubscribe(m_closeToken);
    // With the token back at zero, a second cleanup does not unsubscribe again.
    m_closeToken = 0;
}
