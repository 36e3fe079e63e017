// The maker's cross-promotion on the shipped game, every step a real touch, beside a loopback promotion
// service with three entry icons 128 px wide and the report endpoint; the settings point at it and ask
// for the parental gate. A player whose first pet has grown, installed two days ago: the launcher's
// promotion start sends the entry request in its own frame and the icons are preloaded; once the day's
// bonus closes, "Main" places "YQMoreGameBtn" with a service icon, rounded and marked "ad", and the host
// hears 145; the icon changes at frame 600; a tap asks the gate in landscape first, and only the right
// digits open the host's page (25) with the click (146). Then a scene of the test opens the house
// interstitials: the picture's download tap opens its link and slides it out, the video is skipped after
// its delay and its final card closed; the bridge hears 119 and 120, and the report service receives the
// show and click reports signed with their bodies. After a clean quit the next morning's run shows its
// first icon from the image cache, and the stored report queue is empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app_frame/PromoteManager.h"
#include "app_frame/PromoteRequests.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/Time.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostLayer.h"
#include "engine/json/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Files.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "panels/BonusItemScript.h"
#include "panels/DailyBonusMainScript.h"
#include "panels/FiveStarRateScript.h"
#include "panels/ParentControlScript.h"
#include "panels/promotion/EmbededMoreGameScript.h"
#include "panels/promotion/InterstitialPanels.h"
#include "panels/promotion/PromoteUIManager.h"
#include "panels/promotion/RoundScript.h"
#include "panels/promotion/WebImage.h"
#include "GrownPetPlayer.h"
#include "support/GameRoad.h"
#include "support/RecordingServer.h"
#include "support/RoadDriver.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using namespace Quova::MODULE::DailyBonus;
using testsupport::GameRoad;
using testsupport::RoadDriver;

constexpr const char* kEntryPath = "/promote_app/more/icon_info/v1";
constexpr const char* kInterstitialPath = "/promote_app/cross/ad_info/v1";
constexpr const char* kReportPath = "/v2/promo";

class PromotionRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Route("POST", kEntryPath, Json(EntryAnswer()));
        // One picture and one video interstitial, then nothing more to offer.
        server.Script("POST", kInterstitialPath, {Json(PictureInterstitial()), Json(VideoInterstitial())});
        server.Route("POST", kInterstitialPath, Json(""));
        server.Route("GET", "/inter/film.mp4",
                     testsupport::ScriptedAnswer::Status(
                         200, R"(PGVIDEO1
{"lengthMs": 8000, "width": 640, "height": 360, "color": "#3366ccff"})"));
        server.Route("POST", kReportPath, Json(R"({"act":1,"msg":"ok","data":null})"));
        auto picture = testsupport::ScriptedAnswer::Status(200, Png(128));
        picture.contentType = "image/png";
        server.Route("GET", "/icons/*", picture);
        for (const char* path : {"/inter/pic.png", "/inter/icon.png", "/inter/bg.png"}) server.Route("GET", path, picture);
        // The settings' overlay: every promotion address at the service, and the gate asked for.
        const std::string base = server.Url("");
        engine::Files::WriteText(dir.Path() / "streaming/settingasset.json",
                                 R"({"PromoteBaseUrl":")" + base + R"(","PromoteReportBaseUrl":")" + base +
                                     R"(","MoreGameManageBaseUrl":")" + base + R"(","PromotionInfoHost":")" + base +
                                     R"(","IsParentControlEnable":true})");
    }
    static testsupport::ScriptedAnswer Json(std::string body) {
        auto answer = testsupport::ScriptedAnswer::Status(200, std::move(body));
        answer.contentType = "application/json";
        return answer;
    }
    static std::string Png(int width) {
        auto texture = engine::Texture2D::Create(width, width);
        texture->Fill(engine::Color(0.9f, 0.5f, 0.2f, 1.0f));
        const auto bytes = texture->EncodeToPNG();
        return std::string(bytes.begin(), bytes.end());
    }
    std::string EntryAnswer() const {
        std::string list;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            if (i) list += ",";
            list += R"({"markType":"ad","roundAngle":20,"highIconUrl":")" + server.Url("/icons/high" + n + ".png") +
                R"(","lowIconUrl":")" + server.Url("/icons/low" + n + ".png") +
                R"(","appLaunchUrl":"https://games.example.com/app)" + n + R"(","appName":"Game )" + n + R"("})";
        }
        return R"({"act":1,"msg":"ok","data":{"appInfo":[)" + list + "]}}";
    }
    // Reviewed already, so no rate-us panel lies over the button.
    std::string PictureInterstitial() const {
        return R"({"act":1,"msg":"ok","data":{"appLink":"https://games.example.com/pic","appName":"Picture Game",)"
               R"("appId":"com.example.picture","materialType":"pic","linkType":"web","appLaunchUrl":"pic://launch",)"
               R"("videoJumpDelay":3,"isVideoSkip":true,"materials":{"pic":")" +
            server.Url("/inter/pic.png") + R"("}}})";
    }
    std::string VideoInterstitial() const {
        return R"({"act":1,"msg":"ok","data":{"appLink":"https://games.example.com/vid","appName":"Video Game",)"
               R"("appId":"com.example.video","materialType":"vid","icon":")" +
            server.Url("/inter/icon.png") + R"(","linkType":"web","appLaunchUrl":"vid://launch","videoJumpDelay":3,)"
                                            R"("isVideoSkip":true,"materials":{"vid":")" +
            server.Url("/inter/film.mp4") + R"(","name":"film","pic":")" + server.Url("/inter/bg.png") +
            R"(","desc":"A game"}}})";
    }
    void Seed(const engine::DateTime& now) const {
        paneltest::SeedGrownPetPlayer(game.persistent(), now, {{FiveStarRateScript::RATE_KEY, 1}});
    }
    // The game's boot with the server told each frame's number first, and every transfer sent in a
    // frame let reach the server before the next, so requests carry the frame that sent them.
    void Start(RoadDriver& road) {
        initFrame = -1;
        road.StartStage([this](engine::Engine& e) {
            game.Boot(e);
            e.AddStageHook(engine::FrameStage::HostMessages,
                           [this] { server.SetStamp(engine::Time::frameCount(), engine::Time::realtimeSinceStartup()); });
            e.AddStageHook(engine::FrameStage::Render, [this] {
                auto* manager = GameObject::FindObjectOfType<PromoteManager>();
                if (initFrame < 0 && manager && manager->IsInitialised()) initFrame = engine::Time::frameCount();
                Settle();
            });
        });
        ASSERT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
    }
    void Settle() {
        auto& client = engine::HttpClient::Shared();
        const auto start = std::chrono::steady_clock::now();
        while (client.inFlight() > static_cast<std::size_t>(server.Active()) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The day's bonus as the room shows it, taken and put away, which brings the button.
    void CloseTheBonus(RoadDriver& road) {
        ASSERT_TRUE(road.WaitFor([] { return Panel() != nullptr; }, 600, "the daily bonus"));
        road.Step(Frames(2.0));
        DailyBonusMainScript* panel = Panel();
        BonusItemScript* due = nullptr;
        for (const auto& day : panel->days)
            if (day && day->mState == ItemState::PreGot) due = day.Get();
        ASSERT_NE(due, nullptr);
        ASSERT_TRUE(road.Tap(due->gameObject()));
        road.Step(Frames(3.5));
        ASSERT_TRUE(road.Tap(panel->thanksBtn->gameObject()));
        road.Step(Frames(3.0));
        ASSERT_EQ(Panel(), nullptr);
    }
    static DailyBonusMainScript* Panel() { return GameObject::FindObjectOfType<DailyBonusMainScript>(); }
    static EmbededMoreGameScript* Icon() {
        GameObject* button = RunaHelper::FindGameObjectByNameInAllChildren(GameObject::Find("PopupUI"), "YQMoreGameBtn");
        if (button == nullptr || !button->activeInHierarchy()) return nullptr;
        for (EmbededMoreGameScript* icon : GameObject::FindObjectsOfType<EmbededMoreGameScript>())
            if (icon->transform()->IsChildOf(button->transform())) return icon;
        return nullptr;
    }
    static engine::DesktopHost& Host() { return dynamic_cast<engine::DesktopHost&>(engine::Host()); }
    static std::vector<std::string> HostCalls(int action) {
        std::vector<std::string> out;
        for (const auto& c : Host().calls())
            if (c.action == action) out.push_back(c.param.value_or("<none>"));
        return out;
    }
    static int Frames(double seconds) { return int(seconds * RoadDriver::kFrameRate + 0.5); }
    int Logged(const RoadDriver& road, const std::string& text) const {
        return int(std::count_if(road.logs().begin(), road.logs().end(),
                                 [&](const engine::LogMessage& m) { return m.condition.find(text) != std::string::npos; }));
    }

    testsupport::TempDir dir{"petgame-promotion-road"};
    GameRoad game{dir.Path()};
    testsupport::RecordingServer server;
    std::int64_t initFrame = -1;
};

TEST_F(PromotionRoadTest, TheRoomsMoreGamesButtonShowsServiceIconsOpensBehindTheGateAndComesBackFromTheCache) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 8, 10, 18, 0, 0);
    RoadDriver road(start);
    Seed(start);
    if (HasFatalFailure()) return;

    // ---- stage 1 ----
    Start(road);
    if (HasFatalFailure()) return;
    const auto entries = server.Requests("POST", kEntryPath);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_GE(initFrame, 0);
    EXPECT_EQ(entries[0].frame, initFrame) << "the entry request leaves in the frame of the promotion start";
    road.Step(Frames(1.0));
    EXPECT_FALSE(server.Requests("GET", "/icons/high0.png").empty()) << "the first entry's icons are preloaded";
    EXPECT_FALSE(server.Requests("GET", "/icons/low0.png").empty());

    CloseTheBonus(road);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(road.WaitFor([] { return Icon() != nullptr; }, 120, "the more-games button"));
    road.Step(Frames(1.0));
    EmbededMoreGameScript* icon = Icon();
    ASSERT_NE(icon->mRawImage()->texture, nullptr);
    EXPECT_EQ(icon->mRawImage()->texture->width(), 128) << "a service icon, not the built-in one";
    EXPECT_FLOAT_EQ(icon->gameObject()->GetComponent<_RoundScript>()->radius, 20);
    ASSERT_NE(icon->mMarker(), nullptr);
    EXPECT_EQ(icon->mMarker()->texture->name(), "ad");
    // Each face's icon reports its show as it comes alive, and the room makes the button anew after
    // each popup it hid it for.
    const auto shows = HostCalls(145);
    EXPECT_FALSE(shows.empty());
    EXPECT_EQ(std::count(shows.begin(), shows.end(), "moregame_butt_main_entry"), std::ptrdiff_t(shows.size()));

    const int picks = Logged(road, "MoreGame Internal Get Random:");
    while (engine::Time::frameCount() % 600 != 599) road.Step();
    EXPECT_EQ(Logged(road, "MoreGame Internal Get Random:"), picks);
    road.Step();
    EXPECT_EQ(Logged(road, "MoreGame Internal Get Random:"), picks + 1) << "a new icon at the 600th frame";
    road.Step(Frames(0.5));

    ASSERT_TRUE(road.Tap(Icon()->gameObject()));
    road.Step(Frames(1.0));
    ParentControlScript* gate = GameObject::FindObjectOfType<ParentControlScript>();
    ASSERT_NE(gate, nullptr) << "the gate comes first";
    EXPECT_NE(gate->gameObject()->name().find(ParentControlManager::kLandscapeTemplate), std::string::npos);
    EXPECT_TRUE(HostCalls(25).empty());
    for (int digit : gate->targetNums) {
        ASSERT_TRUE(road.Tap(gate->numBtns[std::size_t(digit)]->gameObject()));
        road.Step(Frames(0.3));
    }
    road.Step(Frames(1.5));
    EXPECT_EQ(HostCalls(25).size(), 1u);
    EXPECT_EQ(HostCalls(146), std::vector<std::string>{"moregame_butt_main_entry"});

    // ---- a scene of the test's opens the two house interstitials ----
    std::vector<int> bridge;
    ZAZidadi& z = ZAZidadi::Instance();
    const std::array tokens{z.onInterstitialStart.Subscribe([&bridge] { bridge.push_back(119); }),
                            z.onInterstitialStop.Subscribe([&bridge] { bridge.push_back(120); })};
    PromoteManager* manager = GameObject::FindObjectOfType<PromoteManager>();
    ASSERT_TRUE(road.WaitFor([manager] { return manager->mInterstitialData.size() + (manager->currentInterstitial() ? 1 : 0) >= 2; },
                             Frames(40.0), "both interstitials fetched"));
    ASSERT_TRUE(road.WaitFor([manager] { return manager->isInterstitialReady(); }, Frames(20.0), "the picture ready"));
    Host().ClearCalls();
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    road.Step(Frames(0.5)); // slid in
    auto* picture = PromoteUIManager::instertitialObject.Get()->GetComponent<InterstitialPicPanel>();
    ASSERT_NE(picture, nullptr) << "the picture comes first";
    ASSERT_TRUE(road.Tap(picture->download->gameObject()));
    road.Step(Frames(0.6));
    EXPECT_EQ(HostCalls(1), std::vector<std::string>{"https://games.example.com/pic"});
    EXPECT_EQ(PromoteUIManager::instertitialObject.Get(), nullptr) << "slid out and gone";

    ASSERT_TRUE(road.WaitFor([manager] { return manager->isInterstitialReady(); }, Frames(20.0), "the video cached"));
    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    auto* video = PromoteUIManager::instertitialObject.Get()->GetComponent<InterstitialVideoPanel>();
    ASSERT_NE(video, nullptr);
    VideoPlayPanel* film = video->videoPanel.Get();
    road.Step(2); // the panel has started: skip is hidden until its delay
    ASSERT_FALSE(film->skipBtn->gameObject()->activeInHierarchy());
    ASSERT_TRUE(road.WaitFor([film] { return film->skipBtn->gameObject()->activeInHierarchy(); }, Frames(5.0), "skip offered"));
    EXPECT_GE(film->t, 3.0f) << "not before its delay";
    ASSERT_TRUE(road.Tap(film->skipBtn->gameObject()));
    road.Step(Frames(0.5));
    FinalPanel* card = video->finalPanel.Get();
    ASSERT_TRUE(card->gameObject()->activeInHierarchy()) << "the final card";
    ASSERT_TRUE(road.Tap(card->closeBtn->gameObject()));
    road.Step(Frames(0.5));
    EXPECT_EQ(PromoteUIManager::instertitialObject.Get(), nullptr);
    EXPECT_EQ(bridge, (std::vector<int>{119, 120, 119, 120, 120}));
    z.onInterstitialStart.Unsubscribe(tokens[0]);
    z.onInterstitialStop.Unsubscribe(tokens[1]);

    // The show and click reports reach the report service within its next 10-second cycles, signed
    // with the body and the package name.
    ASSERT_TRUE(road.WaitFor([this] { return server.Requests("POST", kReportPath).size() >= 3; }, Frames(25.0), "the reports sent"));
    std::vector<std::string> actions;
    for (const auto& report : server.Requests("POST", kReportPath)) {
        EXPECT_EQ(report.Header("sign"), Requests::GetSignValue(Host().settings().bundleId, report.body));
        const auto body = engine::ParseJson(report.body);
        ASSERT_TRUE(body.has_value()) << report.body;
        actions.push_back((*body)["actionType"].get<std::string>() + " " + (*body)["promoteAppId"].get<std::string>());
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"show com.example.picture", "click com.example.picture", "show com.example.video"}));

    // Long enough for every entry's icons to be fetched into the cache (5 s apart).
    road.Step(Frames(12.0));
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    const std::filesystem::path images = game.persistent() / "more_game";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(std::filesystem::exists(images / ("low" + std::to_string(i) + ".png")));
    // The files carry the play's own time: written when stage 1 ran by its clock.
    const std::int64_t playedAt = (engine::Clock::utcNow().ticks() - engine::DateTime::kUnixEpochTicks) / 10'000'000;
    const auto written = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(playedAt)));
    for (const auto& file : std::filesystem::directory_iterator(images)) std::filesystem::last_write_time(file.path(), written);

    // ---- stage 2: the next morning, after a clean quit ----
    road.Gap(15 * 3600);
    Start(road);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(PromoteManager::mReportLog.empty());
    EXPECT_EQ(engine::Prefs::Shared().GetString(PromoteManager::MORE_GAME_REPORT_EVENT), "");
    CloseTheBonus(road);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(road.WaitFor([] { return Icon() != nullptr; }, 120, "the more-games button again"));
    road.Step(2);
    icon = Icon();
    ASSERT_NE(icon->mRawImage()->texture, nullptr);
    EXPECT_EQ(icon->mRawImage()->texture->width(), 128);
    EXPECT_TRUE(icon->mRawImage()->url.empty()) << "the first icon came from the cache, the image fetched nothing";
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
}

} // namespace
