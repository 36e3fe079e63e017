/*
 * Drives the picture and video interstitials and the reports, link opening and cached picture
 * loading they share. Each panel wires its buttons in Awake or Start and gets its content and
 * handlers through SetData; the button actions look the handlers up at tap time, so wiring may
 * come before the data. InterstitialVideoPanel passes handlers to the video screen and the final
 * card, so that the end of the video, a skip, a player error and a tap on the game all come back
 * to it. Actions that can outlive a panel hold handles and test them before use.
 */
#include "panels/promotion/InterstitialPanels.h"

#include <cmath>
#include <limits>

#include "app_frame/I18N.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/ZAZidadi.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/platform/Files.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayerComponent.h"
#include "foundation/VessmarkMainExtensions.h"
#include "panels/PanelTweens.h"
#include "panels/promotion/PromoteUIManager.h"
#include "panels/promotion/WebImage.h"

namespace promotion {

// Without video the video name and id go out as empty strings, while the picture id and name are
// sent either way. With no manager the event is dropped.
void ReportInterstitial(const DisplayInterstitialModel& model, const char* actionType, bool withVideo) {
    PromoteManager* manager = PromoteManager::Instance();
    if (manager == nullptr) return;
    manager->ReportAd(model.packageName, actionType, model.pictureId, G::AD_SOURCE_INNER, G::AD_SHOW_TYPE_INTER,
                      G::AD_SOURCE_INNER, "", withVideo ? model.videoName : "", withVideo ? model.videoId : "",
                      model.pictureName);
}

void OpenInterstitialLink(const DisplayInterstitialModel& model) {
    PromoteManager::LogLine("OpenURL:<color=blue>" + model.appLink + "</color>");
    ZAZidadi::Instance().OpenURL(model.appLink, false);
}

void FetchThroughCache(WebImage* image, const std::string& url) {
    if (image == nullptr) return;
    // Both handlers look the manager up when they run instead of capturing it, so once it is gone
    // a fetch yields null and a fetched texture is not passed on.
    image->fetchImageAction = [](const std::string& address) -> std::shared_ptr<engine::Texture2D> {
        PromoteManager* manager = PromoteManager::Instance();
        return manager ? manager->GetTexture(address) : nullptr;
    };
    image->cacheImageAction = [](std::shared_ptr<engine::Texture2D> texture, const std::string& address, bool dispose) {
        if (PromoteManager* manager = PromoteManager::Instance()) manager->OnTextureFetched(std::move(texture), address, dispose);
    };
    image->url = url;
}

} // namespace promotion

namespace {

using Handler = std::function<void()>;

// A button of these screens: the action runs after the release animation; `feedback` shrinks it while pressed.
void Wire(engine::Component* button, Handler action, bool feedback) {
    // A missing button is left unwired, so a screen whose template lacks one still sets up the
    // rest.
    if (button == nullptr) return;
    VessmarkMain::Extensions::OnUpClick(
        button->gameObject(), [action = std::move(action)](engine::GameObject*, engine::PointerEventData*) { action(); },
        feedback);
}

void Show(engine::Component* c, bool shown) {
    if (c != nullptr) c->gameObject()->SetActive(shown);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}

void SendCallback(int action) { PromoteUIManager::SendSyntheticCallback(action); }

} // namespace

// --- Picture ---------------------------------------------------------------------------------------------------------

const engine::FieldTable& InterstitialPicPanel::Fields() {
    using T = InterstitialPicPanel;
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Add("close", &T::close)
                                                .Add("download", &T::download)
                                                .Add("image", &T::image)
                                                .Add("button_en", &T::button_en)
                                                .Add("button_zh", &T::button_zh)
                                                .Add("container", &T::container)
                                                .Add("mask", &T::mask);
    return table;
}

void InterstitialPicPanel::Awake() {
    // The actions capture a handle, not this: a tap delivered after the panel is destroyed then
    // finds null and does nothing.
    engine::ComponentHandle<InterstitialPicPanel> self(this);
    Wire(
        close.Get(), [self] {
            if (auto* p = self.Get()) p->Close();
        },
        true);
    // The link is opened before Close starts the slide-out, because the end of that slide destroys
    // the panel and its handlers with it.
    const Handler playAndClose = [self] {
        auto* p = self.Get();
        if (p == nullptr) return;
        if (p->onClickPlay) p->onClickPlay();
        p->Close();
    };
    Wire(image.Get(), playAndClose, true);
    Wire(download.Get(), playAndClose, true);
}

void InterstitialPicPanel::SetData(const DisplayInterstitialModel& model) {
    // The model is captured by value, since the parameter is a reference and the tap comes long
    // after SetData has returned.
    onClickPlay = [model] {
        promotion::ReportInterstitial(model, G::AD_ACTION_CLICK, false);
        promotion::OpenInterstitialLink(model);
    };
    engine::ObjectHandle self(gameObject());
    // Closing calls this once the slide-out has ended, so destroying the object here does not cut
    // the animation short.
    onClickClose = [self] {
        if (engine::GameObject* go = self.Get()) engine::GameObject::Destroy(go);
    };
    // The mask stays active during the slide-in and is hidden by the tween's OnComplete 0.2
    // seconds later.
    Show(mask.Get(), true);
    promotion::FetchThroughCache(image.Get(), model.pictureId);
    const bool chinese = I18N::isChinese();
    Show(button_zh.Get(), chinese);
    Show(button_en.Get(), !chinese);
    if (engine::RectTransform* body = container.Get()) {
        body->SetLocalScale({1, 1, 1});
        body->SetLocalPosition({0, 0, 0});
        // The body starts 1000 units below its resting place at {0, 0}; Closing sends it back to
        // the same depth.
        body->SetAnchoredPosition({0, -1000});
        engine::ComponentHandle<engine::RectTransform> blocker = mask;
        panels::TweenAnchoredPosition(*body, {0, 0}, 0.2)
            .SetEase(engine::Ease::OutCubic)
            .SetId("common_move")
            .OnComplete([blocker] { Show(blocker.Get(), false); });
    }
    promotion::ReportInterstitial(model, G::AD_ACTION_SHOW, false);
}

void InterstitialPicPanel::Close() { StartCoroutine(Closing()); }

engine::Task InterstitialPicPanel::Closing() {
    // The stop callback goes out before the slide, so its receiver does not wait for the
    // animation.
    SendCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
    // The current x is kept, so the body moves straight down. Without a container there is nothing
    // to await and onClickClose follows at once.
    if (engine::RectTransform* body = container.Get())
        co_await panels::WaitFor(panels::TweenAnchoredPosition(*body, {body->anchoredPosition().x, -1000}, 0.2)
                                     .SetEase(engine::Ease::InCubic)
                                     .SetId("common_move"));
    if (onClickClose) onClickClose();
}

// --- The promoted game's card -------------------------------------------------------------------------------------

void InterstitialGameCard::ShowGame(const DisplayInterstitialModel& m) {
    SetText(gameName.Get(), m.gameName);
    SetText(gameDesc.Get(), m.gameDesc);
    promotion::FetchThroughCache(gameIcon.Get(), m.gameIconUrl);
}

// The click is reported here, ahead of the handler, so handlers given to SetData need only open
// the link and must not report it again.
void InterstitialGameCard::OnTapGame() {
    promotion::ReportInterstitial(model, G::AD_ACTION_CLICK, true);
    if (onClickPlay) onClickPlay();
}

// Returns the builder it was given, so a screen can add fields before and after the shared ones,
// as FinalPanel does with bgImage and closeBtn.
template <class Builder>
Builder& InterstitialGameCard::CardFields(Builder& b) {
    return b.Add("gameIcon", &InterstitialGameCard::gameIcon)
        .Add("gameName", &InterstitialGameCard::gameName)
        .Add("gameDesc", &InterstitialGameCard::gameDesc)
        .Add("playBtn", &InterstitialGameCard::playBtn)
        .Add("playText", &InterstitialGameCard::playText);
}

// --- Video ---------------------------------------------------------------------------------------------------------

const engine::FieldTable& VideoPlayPanel::Fields() {
    using T = VideoPlayPanel;
    static const engine::FieldTable table = CardFields(engine::FieldTable::Of<T>()
                                                           .Add("video", &T::video)
                                                           .Add("timeBtn", &T::timeBtn)
                                                           .Add("timeText", &T::timeText)
                                                           .Add("soundBtn", &T::soundBtn)
                                                           .Add("soundBtnMark", &T::soundBtnMark)
                                                           .Add("skipBtn", &T::skipBtn)
                                                           .Add("skipText", &T::skipText)
                                                           .Add("blockBtn", &T::blockBtn));
    return table;
}

// Looked up afresh on each call; null when the picture link is empty or its object has no player,
// so callers test the result.
engine::VideoPlayerComponent* VideoPlayPanel::player() const {
    engine::RawImage* picture = video.Get();
    return picture != nullptr ? picture->gameObject()->GetComponent<engine::VideoPlayerComponent>() : nullptr;
}

void VideoPlayPanel::SetData(const DisplayInterstitialModel& m, Handler finished, Handler skip, Handler play) {
    model = m;
    videoUrl = m.videoUrl;
    if (engine::VideoPlayerComponent* p = player()) {
        engine::ComponentHandle<VideoPlayPanel> self(this);
        // Code 0 is ignored. Any other code sends the fail callback and then takes the skip path,
        // which InterstitialVideoPanel has set to ToFinalCard, so a broken video still leads to
        // the card. The skip handler is read from the panel when the error arrives.
        p->errorReceived.AddListener(this, [self](int code) {
            if (code == 0) return;
            VideoPlayPanel* panel = self.Get();
            if (panel == nullptr) return;
            SendCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL);
            if (panel->onClickSkip) panel->onClickSkip();
            engine::LogError("Video Play Error===>" + std::to_string(code));
        });
        // The existence test uses the full path while the player is given the short one. If the
        // file is not there, no address is set.
        if (engine::Files::Exists(PromoteManager::GetVideoFullLocalPath(videoUrl)))
            p->SetUrl(PromoteManager::GetVideoShortLocalPath(videoUrl));
    }
    ShowGame(m);
    onVideoFinished = std::move(finished);
    onClickSkip = std::move(skip);
    onClickPlay = std::move(play);
    promotion::ReportInterstitial(model, G::AD_ACTION_SHOW, true);
    videoSkipDelay = m.videoSkipDelay;
    // Set last: Update leaves the countdown and the skip button alone until the handlers, the
    // model and the skip delay are in place.
    isInited = true;
}

void VideoPlayPanel::Start() {
    // Elapsed time counts from here, not from the moment the video's length becomes known. If a 15
    // second video reports its length after 1 second, the countdown opens at about 14.
    startTime = engine::Time::unscaledTime();
    // A placeholder until Update knows the length and writes the real remaining seconds.
    SetText(timeText.Get(), "30");
    SetText(skipText.Get(), I18N::Get("SKIP"));
    SetText(playText.Get(), I18N::Get("TAP_TO_PLAY"));
    Show(soundBtnMark.Get(), false);
    Show(skipBtn.Get(), false);
    engine::ComponentHandle<VideoPlayPanel> self(this);
    const Handler tap = [self] {
        if (auto* p = self.Get()) p->OnTapGame();
    };
    Wire(blockBtn.Get(), tap, false);
    Wire(video.Get(), tap, false);
    Wire(
        skipBtn.Get(), [self] {
            if (auto* p = self.Get(); p && p->onClickSkip) p->onClickSkip();
        },
        true);
    Wire(
        soundBtn.Get(), [self] {
            VideoPlayPanel* p = self.Get();
            engine::Image* mark = p ? p->soundBtnMark.Get() : nullptr;
            if (mark == nullptr) return;
            // The mark's active state is the mute state itself; no separate flag exists. Start
            // hides the mark, so the first tap gives muted = true, shows it and silences the
            // player, and the second undoes both.
            const bool muted = !mark->gameObject()->activeSelf();
            mark->gameObject()->SetActive(muted);
            if (engine::VideoPlayerComponent* player = p->player()) player->SetMute(muted);
        },
        true);
}

void VideoPlayPanel::Update() {
    // min() is the smallest positive normal float, so this asks whether duration is still zero.
    // The player is polled each frame until it gives a length, for example 30500 ms becoming 30.5,
    // and the countdown begins on the following frame.
    if (duration < std::numeric_limits<float>::min()) {
        if (engine::VideoPlayerComponent* p = player()) duration = float(p->player().lengthMs()) / 1000.0f;
        return;
    }
    if (!isInited) return;
    t = engine::Time::unscaledTime() - startTime;
    if (t <= duration) {
        // The cast drops the fraction: with duration 30.5 and t 10.2 the remaining 20.3 shows as
        // 20, and the whole last second shows as 0.
        SetText(timeText.Get(), std::to_string(int(duration - t)));
    } else {
        // No flag records the end, so this call repeats for as long as Update runs past the
        // duration; ToFinalCard answers it by hiding this panel.
        if (onVideoFinished) onVideoFinished();
        SetText(timeText.Get(), "0");
    }
    // Both conditions are needed: with a delay of 5 the button appears at the first update where t
    // reaches 5, and a model that forbids skipping leaves it hidden as Start left it.
    if (model.isShowSkip && t >= videoSkipDelay) Show(skipBtn.Get(), true);
}

// --- Final card ------------------------------------------------------------------------------------------------------

const engine::FieldTable& FinalPanel::Fields() {
    using T = FinalPanel;
    static const engine::FieldTable table = CardFields(engine::FieldTable::Of<T>().Add("bgImage", &T::bgImage)).Add("closeBtn", &T::closeBtn);
    return table;
}

// Called together with the video screen's SetData while the card is still hidden, so its texts and
// picture addresses are set before ToFinalCard shows it.
void FinalPanel::SetData(const DisplayInterstitialModel& m, Handler close, Handler play) {
    model = m;
    onClickClose = std::move(close);
    onClickPlay = std::move(play);
    ShowGame(m);
    promotion::FetchThroughCache(bgImage.Get(), m.bgUrl);
}

void FinalPanel::Start() {
    SetText(playText.Get(), I18N::Get("TAP_TO_PLAY"));
    engine::ComponentHandle<FinalPanel> self(this);
    Wire(
        closeBtn.Get(), [self] {
            if (auto* p = self.Get(); p && p->onClickClose) p->onClickClose();
        },
        true);
    const Handler tap = [self] {
        if (auto* p = self.Get()) p->OnTapGame();
    };
    Wire(playBtn.Get(), tap, false);
    Wire(bgImage.Get(), tap, false);
}

// --- Video interstitial ----------------------------------------------------------------------------------------------

const engine::FieldTable& InterstitialVideoPanel::Fields() {
    using T = InterstitialVideoPanel;
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Add("videoPanel", &T::videoPanel)
                                                .Add("finalPanel", &T::finalPanel)
                                                .Add("bgImage", &T::bgImage);
    return table;
}

void InterstitialVideoPanel::Awake() {
    Show(videoPanel.Get(), true);
    Show(finalPanel.Get(), false);
}

// Shared exit of the video screen, reached when the video ends, is skipped or fails. The final
// card was filled in SetData, so swapping the two objects is enough.
void InterstitialVideoPanel::ToFinalCard() {
    SendCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
    Show(videoPanel.Get(), false);
    Show(finalPanel.Get(), true);
}

void InterstitialVideoPanel::SetData(const DisplayInterstitialModel& m) {
    model = m;
    engine::ComponentHandle<InterstitialVideoPanel> self(this);
    const Handler toCard = [self] {
        if (auto* p = self.Get()) p->ToFinalCard();
    };
    const Handler play = [self] {
        if (auto* p = self.Get()) p->OnClickPlay();
    };
    if (VideoPlayPanel* video = videoPanel.Get()) video->SetData(m, toCard, toCard, play);
    // The handle refers to the object of the whole interstitial, so the card's close button
    // destroys both screens and not just the card.
    engine::ObjectHandle root(gameObject());
    if (FinalPanel* card = finalPanel.Get())
        card->SetData(
            m, [root] {
                SendCallback(ZAZidadiAction::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
                if (engine::GameObject* go = root.Get()) engine::GameObject::Destroy(go);
            },
            play);
}

// Opens the link without a report, because OnTapGame has already sent the click before calling
// this handler.
void InterstitialVideoPanel::OnClickPlay() { promotion::OpenInterstitialLink(model); }
