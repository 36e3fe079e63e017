/*
 * Offers coins for a rewarded video and reports the outcome. ClaimCoinManager creates the panel
 * from a template and calls its Show, which fills it in and starts the opening; StartTask wires
 * the buttons and listens for the bridge's video-close event. Update redraws the button each frame
 * through RefreshLook, driven by isGetFreeRewardVideoReady: the bridge's answer sets it and a tap
 * that plays a video clears it. When a video closes, OnVideoClosed passes 1 or 0 to the caller,
 * and OnDestroy drops the subscription and the pulse.
 */
#include "panels/ClaimCoinScript.h"

#include "app_frame/I18N.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/QuovaEventTriggerListener.h"

namespace {

void Label(engine::Text* text, const std::string& words) {
    if (text == nullptr) return;
    text->text = words;
    text->font = I18N::Font(true);
}

void Colour(engine::Text* text, engine::Color colour) {
    if (text) text->color = colour;
}

// Drops the handlers already on the object's click event, so the given action is the only one
// left.
void ReplaceClick(engine::GameObject* go, std::function<void()> action) {
    if (go == nullptr) return;
    auto* listener = Quova::MODULE::EventTriggerListener::Get(go);
    listener->OnRunaClick.Clear();
    listener->OnRunaClick.Add(std::move(action));
}

} // namespace

const engine::FieldTable& ClaimCoinScript::Fields() {
    using T = ClaimCoinScript;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<BasePanel>()
                                            .Add("getBtn", &T::getBtn)
                                            .Add("videoIcon", &T::videoIcon)
                                            .Add("btnText", &T::btnText)
                                            .Add("btnText1", &T::btnText1)
                                            .Add("btnText2", &T::btnText2)
                                            .Add("coinText", &T::coinText)
                                            .Add("coinIcon", &T::coinIcon)
                                            .Add("countText", &T::countText)
                                            .Add("closeTextBtn", &T::closeTextBtn);
    return t;
}

void ClaimCoinScript::Show(engine::ObjectHandle origin, std::shared_ptr<engine::Texture> coinTex, int coinCount,
                           std::function<void(int)> onVideoPlayed) {
    // Kept for Close() without arguments, which sends the panel back to where it opened from.
    mOrigin = origin;
    // Done before opening, so the panel does not appear with the template's own texts until the
    // first Update.
    RefreshLook();
    if (engine::RawImage* icon = coinIcon.Get()) {
        icon->texture = std::move(coinTex);
        // Has to follow the texture's assignment, since the size is taken from it.
        icon->SetNativeSize();
    }
    OnVideoPlayed = std::move(onVideoPlayed);
    Label(coinText.Get(), I18N::Get("WANT_MORE_COINS"));
    // An amount of 50 reads "+50".
    if (engine::Text* count = countText.Get()) count->text = "+" + std::to_string(coinCount);
    StartCoroutine(Open(origin));
}

engine::Task ClaimCoinScript::StartTask() {
    // Hidden until OnOpenReady shows it at the end of the opening; its click and pulse are still
    // set up below.
    if (engine::Image* button = getBtn.Get()) button->gameObject()->SetActive(false);
    engine::ComponentHandle<ClaimCoinScript> self(this);
    if (engine::Text* decline = closeTextBtn.Get()) {
        ReplaceClick(decline->gameObject(), [self] {
            if (ClaimCoinScript* panel = self.Get()) panel->OnDeclineTap();
        });
        Label(decline, I18N::Get("NO_THANKS"));
        decline->transform()->SetLocalScale({0, 0, 0});
        engine::TweenLocalScale(engine::Tweens(), *decline->transform(), 1.0f, 0.0).SetEase(engine::Ease::OutBack);
    }
    if (engine::Image* button = getBtn.Get()) {
        ReplaceClick(button->gameObject(), [self] {
            if (ClaimCoinScript* panel = self.Get()) panel->OnVideoTap();
        });
        // Grows to 1.2 and back in 0.6 s without end. The tween is kept in a member because
        // RefreshLook pauses and resumes it and OnDestroy kills it.
        getBtnAnim = engine::TweenLocalScale(engine::Tweens(), *button->transform(), 1.2f, 0.3)
                         .SetEase(engine::Ease::Linear)
                         .SetLoops(-1, engine::LoopType::Yoyo)
                         .SetAutoKill(false);
    }
    // A token of 0 means not subscribed, so the panel never listens twice and one video close
    // gives one report.
    if (m_closeToken == 0) {
        m_closeToken = ZAZidadi::Instance().OnGetFreeRewardVideoClose.Subscribe(
            [self](const std::string& key, int rewarded) {
                if (ClaimCoinScript* panel = self.Get()) panel->OnVideoClosed(key, rewarded);
            });
    }
    co_await BasePanel::StartTask();
}

void ClaimCoinScript::OnOpenReady() {
    if (engine::Image* button = getBtn.Get()) button->gameObject()->SetActive(true);
}

void ClaimCoinScript::Update() { RefreshLook(); }

void ClaimCoinScript::OnDestroy() {
    // The bridge is a shared instance that does not belong to the panel, so the subscription has
    // to be removed by hand.
    if (m_closeToken != 0) ZAZidadi::Instance().OnGetFreeRewardVideoClose.Unsubscribe(m_closeToken);
    m_closeToken = 0;
    if (getBtnAnim.isActive()) getBtnAnim.Kill();
}

// Safe to repeat every frame: the texts and colours are simply set again, while textures and
// sprites are loaded only when the wanted one differs from the one in place.
void ClaimCoinScript::RefreshLook() {
    // Once true, the bridge is not asked again until OnVideoTap clears the flag, so the ready look
    // does not flicker if the answer changes in between.
    if (!isGetFreeRewardVideoReady) isGetFreeRewardVideoReady = ZAZidadi::Instance().IsGetFreeRewardVideoReady(false, "");
    const bool ready = isGetFreeRewardVideoReady;
    // btnText gets words only while waiting and btnText2 only when ready; btnText1 has them in
    // both looks. That is why each branch below colours just two labels.
    Label(btnText.Get(), ready ? std::string() : I18N::Get("CONNECTING"));
    Label(btnText1.Get(), I18N::Get("GET_FREE1"));
    Label(btnText2.Get(), ready ? I18N::Get("GET_FREE2") : std::string());
    if (ready) {
        Colour(btnText1.Get(), kReadyColour);
        Colour(btnText2.Get(), kReadyColour);
    } else {
        Colour(btnText.Get(), kWaitingColour);
        Colour(btnText1.Get(), kWaitingColour);
    }
    if (engine::RawImage* mark = videoIcon.Get(); mark && !VideoMarkFits(mark, ready)) mark->texture = VideoMark(ready);
    // Not active before StartTask creates the pulse, so the first refresh from Show passes over
    // this.
    if (getBtnAnim.isActive()) {
        if (ready && !getBtnAnim.isPlaying()) getBtnAnim.Play();
        if (!ready && getBtnAnim.isPlaying()) getBtnAnim.Pause();
    }
    const char* sprite = ready ? kReadySprite : kWaitingSprite;
    // Compares the path's text with the last one loaded, so the sprite is loaded once per change
    // of look.
    if (engine::Image* button = getBtn.Get(); button && m_spriteName != sprite) {
        button->sprite = engine::Resources::Load<engine::Sprite>(sprite);
        m_spriteName = sprite;
    }
}

void ClaimCoinScript::OnVideoTap() {
    if (isGetFreeRewardVideoReady) {
        // Cleared before the video starts, so a quick second tap takes the not-ready path unless
        // the bridge has reported another video in the meantime.
        isGetFreeRewardVideoReady = false;
        if (OnStartPlayGetFreeRewardVideo) OnStartPlayGetFreeRewardVideo();
        ZAZidadi::Instance().PlayGetFreeRewardVideo(mClaimCoin, true);
    } else if (OnRewardVideoNotReadyClick) {
        OnRewardVideoNotReadyClick();
    }
}

void ClaimCoinScript::OnDeclineTap() {
    if (engine::Text* decline = closeTextBtn.Get()) {
        engine::Transform& t = *decline->transform();
        // Ends the label's entrance tween first, since the shake works on the same scale. The
        // shake is not awaited and plays while the panel closes.
        engine::Tweens().KillTarget(engine::TweenKeyOf(t));
        engine::ShakeScale(engine::Tweens(), t, {1.1f, 1.1f, 1.1f}, 0.3, 2, 0.0f, true);
    }
    Close();
}

// Ignores both arguments and asks the bridge whether mClaimCoin is unlocked. The panel is not
// closed here.
void ClaimCoinScript::OnVideoClosed(const std::string&, int) {
    if (OnVideoPlayed) OnVideoPlayed(ZAZidadi::Instance().IsGetFreeUnlocked(mClaimCoin) ? 1 : 0);
}

// Waiting in Chinese gives "ClaimCoin/ads_s_cn"; ready in another language gives "ClaimCoin/ads".
std::shared_ptr<engine::Texture2D> ClaimCoinScript::VideoMark(bool ready) {
    return engine::Resources::Load<engine::Texture2D>(std::string("ClaimCoin/ads") + (ready ? "" : "_s") +
                                                      (I18N::isChinese() ? "_cn" : ""));
}

// Judges by the texture's name: "ads_s" fits while waiting outside Chinese and stops fitting once
// a video is ready. The parts are searched for anywhere in the name, so a mark must not contain
// "_s" or "_cn" for another reason. A missing texture never fits, which makes RefreshLook load
// one.
bool ClaimCoinScript::VideoMarkFits(const engine::RawImage* mark, bool ready) {
    if (mark == nullptr || !mark->texture) return false;
    const std::string name = mark->texture->name();
    return (name.find("_s") != std::string::npos) == !ready &&
        (name.find("_cn") != std::string::npos) == I18N::isChinese();
}

std::string ClaimCoinScript::videoIconName() const {
    engine::RawImage* mark = videoIcon.Get();
    return mark && mark->texture ? mark->texture->name() : std::string();
}

// The path last asked for by RefreshLook, not the name of the sprite object.
std::string ClaimCoinScript::buttonSpriteName() const { return m_spriteName; }

// Sets only onVideoPlayed; a caller that wants the start or not-ready callbacks can set them on
// the returned panel, after checking it for null.
ClaimCoinScript* ClaimCoinManager::Show(bool isLandscape, std::shared_ptr<engine::Texture> coinTex, int coinCount,
                                        std::function<void(int)> onVideoPlayed, engine::Canvas* renderCanvas,
                                        engine::GameObject* origin) {
    if (renderCanvas == nullptr) renderCanvas = engine::GameObject::FindObjectOfType<engine::Canvas>();
    const char* name = isLandscape ? kLandscape : kPortrait;
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(name);
    if (!prefab) {
        engine::LogError(std::string("ClaimCoinManager: no claim-coin template ") + name);
        return nullptr;
    }
    // With no canvas given and none in the scene, the panel is created without a parent.
    engine::GameObject* go = prefab->Instantiate(renderCanvas ? renderCanvas->transform() : nullptr);
    if (go == nullptr) return nullptr;
    auto* panel = go->GetComponent<ClaimCoinScript>();
    if (panel == nullptr) {
        engine::LogError(std::string("ClaimCoinManager: the template ") + name + " has no claim-coin panel");
        // Removes the useless copy, which would otherwise stay in the scene.
        engine::GameObject::Destroy(go);
        return nullptr;
    }
    go->transform()->SetLocalScale({1, 1, 1});
    // The same place the open sequence glides the root to, so a panel without an origin already
    // stands there.
    go->transform()->SetLocalPosition({0, 20, 0});
    panel->Show(engine::ObjectHandle(origin), std::move(coinTex), coinCount, std::move(onVideoPlayed));
    return panel;
}
