/*
 * Takes full-screen promotions from the service's offer to their removal, on a scripted server and
 * a recording host. An offer must be fetched and its material cached before PromoteUIManager can
 * show it; showing consumes the offer, mutes the game and raises the start signal. A picture then
 * slides in and leaves by its download or close button, while a video plays, gives way to a final
 * card and leaves when the card is closed. The tests follow three traces of this: the order of the
 * bridge's signals, the addresses opened through the host, and the reports made for the service.
 */
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "app_frame/PromoteFixture.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayerComponent.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "panels/promotion/InterstitialPanels.h"
#include "panels/promotion/PromoteUIManager.h"
#include "panels/promotion/WebImage.h"

namespace {

using testsupport::ScriptedAnswer;

// The bridge's three signals are written into one list as 119 for start, 120 for stop and 121 for
// fail, so a test checks their order and number together. The manager's static state is reset both
// before and after each test.
class InterstitialTest : public PromoteFixture {
protected:
    void SetUp() override {
        PromoteFixture::SetUp();
        RegisterGameTypes();
        PromoteUIManager::ResetForTests();
        // The listener's volume is global. Starting from 1 lets a later 0 mean muted by the
        // interstitial and a later 1 mean given back.
        engine::AudioListener::SetVolume(1);
        ZAZidadi& bridge = ZAZidadi::Instance();
        // The handlers capture this fixture while the bridge is a singleton that outlives it, so
        // the tokens are kept for TearDown to unsubscribe.
        tokens = {bridge.onInterstitialStart.Subscribe([this] { callbacks.push_back(119); }),
                  bridge.onInterstitialStop.Subscribe([this] { callbacks.push_back(120); }),
                  bridge.onInterstitialFail.Subscribe([this] { callbacks.push_back(121); })};
        for (const char* path : {"/inter/pic.png", "/inter/icon.png", "/inter/bg.png"}) server().Route("GET", path, Picture(128));
    }
    void TearDown() override {
        ZAZidadi& bridge = ZAZidadi::Instance();
        bridge.onInterstitialStart.Unsubscribe(tokens[0]);
        bridge.onInterstitialStop.Unsubscribe(tokens[1]);
        bridge.onInterstitialFail.Unsubscribe(tokens[2]);
        // Some tests end with the screen still up, such as the one with a player error, so it is
        // destroyed here instead of staying in the scene for the next test.
        if (engine::GameObject* go = PromoteUIManager::instertitialObject.Get()) engine::GameObject::Destroy(go);
        PromoteUIManager::ResetForTests();
        engine::AudioListener::SetVolume(1);
        PromoteFixture::TearDown();
    }
    // A video interstitial whose pictures are served here, with a stand-in film of `lengthMs`.
    std::string Video(bool skip, int lengthMs = 12700) {
        // The film is a short text giving its length, size and colour. The default of 12700 ms is
        // not a whole number of seconds, which lets the countdown test see how the fraction is
        // treated.
        server().Route("GET", "/inter/film.mp4",
                       ScriptedAnswer::Status(200, "PGVIDEO1\n{\"lengthMs\": " + std::to_string(lengthMs) + ", \"width\": 640, \"height\": 360, \"color\": \"#3366ccff\"}"));
        // The skip delay is 4.5 s in each of these offers; `skip` decides only whether the skip
        // button may appear at all.
        return R"({"act":1,"msg":"ok","data":{"appLink":"https://games.example.com/vid","appName":"Video Game",)"
               R"("appId":"com.example.video","materialType":"vid","icon":")" +
            server().Url("/inter/icon.png") + R"(","linkType":"web","appLaunchUrl":"vid://launch","videoJumpDelay":4.5,)"
                                              R"("isVideoSkip":)" +
            (skip ? "true" : "false") + R"(,"materials":{"vid":")" + server().Url("/inter/film.mp4") +
            R"(","name":"film","pic":")" + server().Url("/inter/bg.png") + R"(","desc":"A game"}}})";
    }
    // The service offers this interstitial (once, then nothing) and the manager has it ready.
    void Offer(const std::string& answer) {
        server().Script("POST", kInterstitialPath, {Json(answer)});
        Manager();
        Pump();
        Pump();
        // An assertion in a helper leaves only the helper, so after a failure here the test body
        // still runs on.
        ASSERT_TRUE(Manager()->isInterstitialReady());
    }
    // A finger down and up on a screen's button; the action runs after the 0.2 s release animation.
    void Tap(engine::Component* button) {
        ASSERT_NE(button, nullptr);
        auto* listener = button->gameObject()->GetComponent<Quova::MODULE::EventTriggerListener>();
        ASSERT_NE(listener, nullptr) << button->gameObject()->name();
        // The button acts on a press followed by a release, so both are sent. The 0.25 s run
        // leaves a small margin over the animation, and the action has happened when Tap returns.
        listener->OnPointerDown(nullptr);
        listener->OnPointerUp(nullptr);
        Run(0.25);
    }
    std::vector<std::string> Opened() const {
        std::vector<std::string> out;
        for (const auto& c : host->calls())
            if (c.action == ZAZidadiAction::ACTION_VOID_OPENURL) out.push_back(c.param.value_or(""));
        return out;
    }
    // Every report made so far: those the work loop has sent, then those still queued.
    std::vector<engine::Json> Reports() {
        std::vector<engine::Json> out;
        for (const auto& post : Posts(kReportPath)) out.push_back(engine::Json::parse(post.body));
        for (const std::string& r : PromoteManager::mReportLog) out.push_back(engine::Json::parse(r));
        return out;
    }
    // A missing component counts as inactive, and so does one whose own object is on but sits
    // under a hidden parent.
    static bool Active(engine::Component* c) { return c != nullptr && c->gameObject()->activeInHierarchy(); }

    std::vector<int> callbacks;
    std::array<ZAZidadi::Signal::Token, 3> tokens{};
};

TEST_F(InterstitialTest, APictureShowsOnceSlidesInAndADownloadTapOpensTheGameAndSlidesOut) {
    EXPECT_FALSE(PromoteUIManager::ShowInterstitial()) << "nothing is ready yet";
    EXPECT_EQ(CountLogs(engine::LogType::Log, "INTERSTITIAL: failed to show interstitial <--- Not data or cached ready"), 1);
    EXPECT_TRUE(callbacks.empty());

    Offer(PicInterstitial());
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    engine::GameObject* go = PromoteUIManager::instertitialObject.Get();
    ASSERT_NE(go, nullptr);
    // Only the start of the name is compared, which allows for anything added after the template's
    // name. The first argument chooses video or picture and the second landscape or portrait, so
    // (false, true) stands for InterstitialPanelPic_L.
    EXPECT_EQ(go->name().find(PromoteUIManager::TemplateName(false, true)), 0u) << go->name();
    EXPECT_EQ(PromoteUIManager::TemplateName(true, false), "InterstitialPanelVid_P");
    EXPECT_FALSE(PromoteUIManager::ShowInterstitial()) << "one at a time";
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<InterstitialPicPanel>().size(), 1u);
    EXPECT_EQ(callbacks, std::vector<int>{119});
    EXPECT_EQ(engine::AudioListener::volume(), 0) << "the game is silent while it shows";
    EXPECT_EQ(Manager()->currentInterstitial(), nullptr) << "the shown one was consumed";

    auto* panel = go->GetComponent<InterstitialPicPanel>();
    EXPECT_TRUE(Active(panel->mask.Get()));
    // The container starts 1000 units below its place and the slide brings it to 0.
    EXPECT_EQ(panel->container->anchoredPosition().y, -1000);
    EXPECT_TRUE(Active(panel->button_en.Get()));
    EXPECT_FALSE(Active(panel->button_zh.Get()));
    Pump(20);
    EXPECT_EQ(panel->container->anchoredPosition().y, 0);
    EXPECT_FALSE(Active(panel->mask.Get())) << "the blocker goes when the slide ends";
    ASSERT_NE(panel->image->texture, nullptr) << "the picture comes through the promotion cache";
    EXPECT_EQ(panel->image->texture->width(), 128);

    Tap(panel->download.Get());
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://games.example.com/pic"});
    // The stop signal and the sound come back with the tap itself, while the picture is still
    // sliding out.
    EXPECT_EQ(callbacks, (std::vector<int>{119, 120}));
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    Run(0.3);
    EXPECT_EQ(PromoteUIManager::instertitialObject.Get(), nullptr) << "destroyed once slid out";

    const auto reports = Reports();
    // One report for the show and one for the click; sliding out adds none.
    ASSERT_EQ(reports.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::Json& r = reports[i];
        EXPECT_EQ(r["actionType"], i == 0 ? "show" : "click");
        EXPECT_EQ(r["promoteAppId"], "com.example.picture");
        // A picture has no name of its own in the report, so its address serves as both id and
        // name, and the video fields are sent empty.
        EXPECT_EQ(r["pictureId"], server().Url("/inter/pic.png"));
        EXPECT_EQ(r["pictureName"], server().Url("/inter/pic.png"));
        EXPECT_EQ(r["adSource"], "inner");
        EXPECT_EQ(r["adShowType"], "inter");
        EXPECT_EQ(r["adLocation"], "inner");
        EXPECT_EQ(r["entranceSource"], "");
        EXPECT_EQ(r["videoName"], "");
        EXPECT_EQ(r["videoId"], "");
    }
}

TEST_F(InterstitialTest, TheCloseButtonOnlySlidesThePictureOut) {
    Offer(PicInterstitial());
    // The screen is made taller than wide before the show, because the template is chosen at that
    // moment.
    engine::Device::SetScreen(720, 1280, 96);
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    EXPECT_EQ(PromoteUIManager::instertitialObject.Get()->name().find("InterstitialPanelPic_P"), 0u) << "a portrait screen";
    auto* panel = PromoteUIManager::instertitialObject.Get()->GetComponent<InterstitialPicPanel>();
    Run(0.3);
    Tap(panel->close.Get());
    Run(0.3);
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(callbacks, (std::vector<int>{119, 120}));
    EXPECT_EQ(PromoteUIManager::instertitialObject.Get(), nullptr);
    // Only the show is reported: closing is not a click.
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(InterstitialTest, AVideoCountsDownItsWholeSecondsThenTheCardClosesWithASecondStop) {
    Offer(Video(true));
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    engine::GameObject* go = PromoteUIManager::instertitialObject.Get();
    ASSERT_NE(go, nullptr);
    auto* root = go->GetComponent<InterstitialVideoPanel>();
    ASSERT_NE(root, nullptr);
    VideoPlayPanel* video = root->videoPanel.Get();
    FinalPanel* card = root->finalPanel.Get();
    EXPECT_FALSE(Active(card));
    Step();
    EXPECT_EQ(video->timeText->text, "30") << "until the film's length is known";
    EXPECT_EQ(video->skipText->text, "Skip");
    EXPECT_EQ(video->playText->text, "Tap to play");
    EXPECT_EQ(video->gameName->text, "Video Game");

    std::vector<std::string> shown;
    bool skipSeenEarly = false;
    // The limit of 14 s of frames lies above the film's 12.7 s, so a film that never ends fails
    // the checks below instead of hanging the test.
    for (int frame = 0; frame < 60 * 14 && Active(video); ++frame) {
        Step();
        // The text is recorded only when it changes, which turns hundreds of frames into one entry
        // for each value shown.
        if (shown.empty() || shown.back() != video->timeText->text) shown.push_back(video->timeText->text);
        if (Active(video->skipBtn.Get()) && video->t < 4.5f) skipSeenEarly = true;
        // The check waits until 5 s, half a second past the 4.5 s delay, so it does not depend on
        // the exact frame in which the button appears.
        if (video->t > 5 && video->t < 6) EXPECT_TRUE(Active(video->skipBtn.Get())) << "skip allowed after its delay";
    }
    EXPECT_FALSE(skipSeenEarly);
    std::vector<std::string> expected{"30"};
    // 12.7 s is cut to whole seconds, so the first value after the placeholder is 12, not 13. With
    // "30" and the 0 at the end, 14 texts are expected.
    for (int s = 12; s >= 0; --s) expected.push_back(std::to_string(s));
    EXPECT_EQ(shown, expected);
    EXPECT_FLOAT_EQ(video->duration, 12.7f);
    EXPECT_TRUE(Active(card)) << "the card follows the film";
    // The stop belongs to the end of the film, not to the closing of the screen, so it is already
    // there while the card shows.
    EXPECT_EQ(callbacks, (std::vector<int>{119, 120}));
    Step();
    EXPECT_EQ(card->playText->text, "Tap to play");

    Tap(card->playBtn.Get());
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://games.example.com/vid"});
    EXPECT_NE(PromoteUIManager::instertitialObject.Get(), nullptr) << "a tap on the game keeps the interstitial";
    Pump(10);
    ASSERT_NE(card->gameIcon->texture, nullptr);
    ASSERT_NE(card->bgImage->texture, nullptr);
    Tap(card->closeBtn.Get());
    // Closing the card raises the stop again, so a listener must cope with two stops for one
    // start.
    EXPECT_EQ(callbacks, (std::vector<int>{119, 120, 120}));
    Step();
    EXPECT_EQ(PromoteUIManager::instertitialObject.Get(), nullptr);
    EXPECT_EQ(engine::AudioListener::volume(), 1);

    const auto reports = Reports();
    // The end of the film and the closing of the card add no reports.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["actionType"], "show");
    EXPECT_EQ(reports[1]["actionType"], "click");
    for (const engine::Json& r : reports) {
        EXPECT_EQ(r["promoteAppId"], "com.example.video");
        EXPECT_EQ(r["videoName"], "film");
        // The id is the film's address and the name comes from the offer's materials. The picture
        // id stays empty although the offer also carries a background picture.
        EXPECT_EQ(r["videoId"], server().Url("/inter/film.mp4"));
        EXPECT_EQ(r["pictureId"], "");
        EXPECT_EQ(r["adShowType"], "inter");
    }
}

TEST_F(InterstitialTest, WithoutSkipTheFilmEndsByItsCountdownAndTheSoundSwitchMutesOnlyThePlayer) {
    Offer(Video(false, 6000));
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    auto* root = PromoteUIManager::instertitialObject.Get()->GetComponent<InterstitialVideoPanel>();
    VideoPlayPanel* video = root->videoPanel.Get();
    Step(3);
    ASSERT_NE(video->player(), nullptr);
    EXPECT_EQ(engine::AudioListener::volume(), 0);

    Tap(video->soundBtn.Get());
    // The mark on the button stands for sound off: the first tap shows it and mutes the player,
    // the second undoes both.
    EXPECT_TRUE(Active(video->soundBtnMark.Get()));
    EXPECT_TRUE(video->player()->player().isMuted());
    EXPECT_EQ(engine::AudioListener::volume(), 0) << "the switch leaves the game's volume to the bridge";
    Tap(video->soundBtn.Get());
    EXPECT_FALSE(Active(video->soundBtnMark.Get()));
    EXPECT_FALSE(video->player()->player().isMuted());

    Tap(video->blockBtn.Get());
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://games.example.com/vid"});
    EXPECT_TRUE(Active(video)) << "a tap on the game keeps the film";

    // 7 s of frames is more than the 6 s film needs, and the taps above have already used part of
    // its time.
    for (int frame = 0; frame < 60 * 7 && Active(video); ++frame) {
        Step();
        EXPECT_FALSE(Active(video->skipBtn.Get())) << "never offered";
    }
    EXPECT_TRUE(Active(root->finalPanel.Get()));
    EXPECT_EQ(callbacks, (std::vector<int>{119, 120}));
    EXPECT_EQ(engine::AudioListener::volume(), 1) << "back with the stop";
}

TEST_F(InterstitialTest, SkipAfterItsDelayGivesTheCardAtOnce) {
    Offer(Video(true));
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    auto* root = PromoteUIManager::instertitialObject.Get()->GetComponent<InterstitialVideoPanel>();
    VideoPlayPanel* video = root->videoPanel.Get();
    // The two runs lie on either side of the 4.5 s delay: at 4 s there is no button yet, at 5 s
    // there is.
    Run(4.0);
    EXPECT_FALSE(Active(video->skipBtn.Get()));
    Run(1.0);
    ASSERT_TRUE(Active(video->skipBtn.Get()));
    Tap(video->skipBtn.Get());
    EXPECT_FALSE(Active(video));
    EXPECT_TRUE(Active(root->finalPanel.Get()));
    // Skipping raises the same single stop as a film that plays to its end.
    EXPECT_EQ(callbacks, (std::vector<int>{119, 120}));
    Step();
    Tap(root->finalPanel->closeBtn.Get());
    Step();
    EXPECT_EQ(callbacks, (std::vector<int>{119, 120, 120}));
    EXPECT_EQ(PromoteUIManager::instertitialObject.Get(), nullptr);
    EXPECT_TRUE(Opened().empty()) << "skip and close open nothing";
}

TEST_F(InterstitialTest, AMissingTemplateShowsNothingAndLeavesTheSoundOn) {
    failOnErrorLogs = false;
    Offer(PicInterstitial());
    // The folder is changed only after the offer is ready, so the template is the one thing
    // lacking. The cache is cleared as well, since a template loaded by an earlier test could
    // otherwise still be found.
    engine::Folders::SetResources(dir / "no-resources");
    engine::Resources::ClearCache();
    EXPECT_FALSE(PromoteUIManager::ShowInterstitial());
    EXPECT_EQ(CountLogs(engine::LogType::Error, "PromoteUIManager: no interstitial template InterstitialPanelPic_L"), 1);
    EXPECT_TRUE(callbacks.empty()) << "no start without a screen: the game would stay silent";
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    // The offer must be consumed only once its screen exists, or a failed show would lose it.
    EXPECT_NE(Manager()->currentInterstitial(), nullptr) << "kept for the next try";
}

TEST_F(InterstitialTest, APlayerErrorFailsThenShowsTheCard) {
    failOnErrorLogs = false;
    Offer(Video(true));
    // The cached film is replaced by one the player cannot read.
    const auto model = Manager()->GetInterstitialDisplayModel();
    ASSERT_TRUE(model);
    // The file is overwritten after the download, so the offer still counts as ready and the
    // trouble appears only when the player opens it.
    engine::Files::WriteText(PromoteManager::GetVideoFullLocalPath(model->videoUrl), "not a film");
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    auto* root = PromoteUIManager::instertitialObject.Get()->GetComponent<InterstitialVideoPanel>();
    Step(5);
    // The start comes first because the screen is already up when the player fails. The fail is
    // followed by the stop, so the sound returns and the card appears as after a normal film.
    EXPECT_EQ(callbacks, (std::vector<int>{119, 121, 120}));
    EXPECT_TRUE(Active(root->finalPanel.Get()));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Video Play Error===>"), 1);
}

} // namespace
