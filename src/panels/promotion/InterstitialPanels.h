#pragma once
// The house interstitial's screens. The picture kind slides its body in, and any tap on the picture or
// its download button opens the game's link and slides it out; the close button only slides it out. The
// video kind plays the cached video with a countdown of whole seconds, a sound switch (the player's own
// sound only) and a skip button once allowed; at the end, at skip or at a player error the final card
// (icon, name, description, play) replaces it until its close button. Every tap on the game is reported
// as a "click" and opens its link; each screen reports one "show". Main thread.
#include <functional>
#include <optional>
#include <string>

#include "app_frame/PromoteModels.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class FieldTable;
class Graphic;
class Image;
class RawImage;
class RectTransform;
class Text;
class VideoPlayerComponent;
} // namespace engine
class WebImage;

namespace promotion {
// The report of one interstitial event with the fields every interstitial report shares.
void ReportInterstitial(const DisplayInterstitialModel& model, const char* actionType, bool withVideo);
// Logs the link and asks the host to open it outside the app.
void OpenInterstitialLink(const DisplayInterstitialModel& model);
// The image fetches through the promotion manager's cache, then shows `url`.
void FetchThroughCache(WebImage* image, const std::string& url);
} // namespace promotion

class InterstitialPicPanel : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::Graphic> close;
    engine::ComponentHandle<engine::Graphic> download;
    engine::ComponentHandle<WebImage> image;
    engine::ComponentHandle<engine::RawImage> button_en;
    engine::ComponentHandle<engine::RawImage> button_zh;
    engine::ComponentHandle<engine::RectTransform> container;
    engine::ComponentHandle<engine::RectTransform> mask;
    std::function<std::optional<DisplayInterstitialModel>()> getInterstitial;
    std::function<void()> onClickPlay;
    std::function<void()> onClickClose;

    void SetData(const DisplayInterstitialModel& model);
    // Starts the slide-out; the panel is destroyed at its end.
    void Close();

protected:
    void Awake() override;

private:
    engine::Task Closing();
};

// What the video screen and the final card both show of the promoted game, and a tap on it: reported as
// a "click", then the play handler.
struct InterstitialGameCard {
    engine::ComponentHandle<WebImage> gameIcon;
    engine::ComponentHandle<engine::Text> gameName;
    engine::ComponentHandle<engine::Text> gameDesc;
    engine::ComponentHandle<engine::Image> playBtn;
    engine::ComponentHandle<engine::Text> playText;
    DisplayInterstitialModel model;
    std::function<void()> onClickPlay;

    // The game's name, description and icon.
    void ShowGame(const DisplayInterstitialModel& m);
    void OnTapGame();
    // The card's links, in the order both screens list them.
    template <class Builder>
    static Builder& CardFields(Builder& b);
};

class VideoPlayPanel : public engine::Component, public InterstitialGameCard {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::RawImage> video;
    engine::ComponentHandle<engine::Image> timeBtn;
    engine::ComponentHandle<engine::Text> timeText;
    engine::ComponentHandle<engine::Image> soundBtn;
    engine::ComponentHandle<engine::Image> soundBtnMark;
    engine::ComponentHandle<engine::Image> skipBtn;
    engine::ComponentHandle<engine::Text> skipText;
    engine::ComponentHandle<engine::Graphic> blockBtn;
    float duration = 0;
    float startTime = 0;
    float t = 0;
    std::string videoUrl;
    float videoSkipDelay = 0;
    bool isInited = false;
    std::function<void()> onVideoFinished;
    std::function<void()> onClickSkip;

    void SetData(const DisplayInterstitialModel& model, std::function<void()> onVideoFinished,
                 std::function<void()> onClickSkip, std::function<void()> onClickPlay);
    // The player on the video picture's object.
    engine::VideoPlayerComponent* player() const;

protected:
    void Start() override;
    void Update() override;
};

class FinalPanel : public engine::Component, public InterstitialGameCard {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<WebImage> bgImage;
    engine::ComponentHandle<engine::Image> closeBtn;
    std::function<void()> onClickClose;

    void SetData(const DisplayInterstitialModel& model, std::function<void()> onClickClose, std::function<void()> onClickPlay);

protected:
    void Start() override;
};

class InterstitialVideoPanel : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<VideoPlayPanel> videoPanel;
    engine::ComponentHandle<FinalPanel> finalPanel;
    engine::ComponentHandle<WebImage> bgImage;
    DisplayInterstitialModel model;

    void SetData(const DisplayInterstitialModel& model);
    void OnClickPlay();

protected:
    void Awake() override;

private:
    void ToFinalCard();
};
