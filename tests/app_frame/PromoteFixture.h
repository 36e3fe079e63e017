/*
 * Prepares process-wide engine state for one test and puts it back afterwards. The manager is
 * reset during set-up and first obtained inside the test body, so a test can still change routes,
 * preferences, network state or settings before it starts. The answer builders produce the
 * service's JSON with addresses on the loopback server, and the recorded requests and host calls
 * are read back as results. Time moves in two ways: Run passes game time without waiting for the
 * network, while Pump waits for requests before each frame.
 */
#pragma once
// The cross-promotion beside a loopback promotion service: a headless engine with a recording server,
// a temporary persistent folder, in-memory preferences, the recording desktop host behind the bridge, the
// built content's resources, and settings whose promotion and report addresses point at the server.
// Pictures are made here as PNG bytes of a given width.
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "app_frame/I18N.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/ZAZidadi.h"
#include "engine/host/DesktopHost.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/Resources.h"
#include "foundation/SettingReader.h"
#include "support/LoopbackFixture.h"
#include "support/TempDir.h"

class PromoteFixture : public testsupport::LoopbackFixture {
protected:
    // Paths without a host: the settings below carry the server's base address, and the same paths
    // serve as keys for routes and recorded requests.
    static constexpr const char* kEntryPath = "/promote_app/more/icon_info/v1";
    static constexpr const char* kInterstitialPath = "/promote_app/cross/ad_info/v1";
    static constexpr const char* kReportPath = "/v2/promo";
    static constexpr const char* kPackage = "com.example.pethouse";

    void SetUp() override {
        // Comes first, because the lines below already use the server it provides.
        LoopbackFixture::SetUp();
        engine::Folders::SetPersistent(dir / "persistent");
        engine::Folders::SetStreamingAssets(dir / "streaming");
        engine::Files::WriteText(dir / "streaming" / "settingasset.json", "{}");
        engine::Folders::SetResources(testsupport::ContentPath("resources"));
        engine::Resources::ClearCache();
        // A fresh store for each test: the session number, the picture index and the report queue
        // are kept in the preferences and would otherwise carry over.
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        auto h = std::make_unique<engine::DesktopHost>();
        // The pointer is taken before ownership moves to the engine. It is borrowed, so it must
        // not be used once TearDown has replaced the host.
        host = h.get();
        engine::SetHost(std::move(h));
        engine::Device::ResetForTests();
        engine::Device::SetScreen(1280, 720, 96);
        ZAZidadi_Android::ResetStoreNameForTests();
        I18N::ResetForTests();
        // The report queue and its save flag are static members, so they outlive any single
        // manager and need a reset between tests.
        PromoteManager::ResetForTests();
        PromoteManager::isPromoteLogEnabled = true;
        const std::string base = server().Url("");
        // The loader reads promoteGames and parentControl when it runs, not here, so a test may
        // set them in its body before the settings are first loaded. It holds the fixture's
        // address through this, which is why TearDown has to remove it.
        SettingReader::SetResourceLoader([base, this](std::string_view name) -> std::unique_ptr<SettingAsset> {
            // Only the one settings name is served; a request for any other gets null.
            if (name != "SettingAsset") return nullptr;
            auto settings = std::make_unique<SettingAsset>();
            settings->PromoteBaseUrl = base;
            settings->PromoteReportBaseUrl = base;
            settings->MoreGameManageBaseUrl = base;
            settings->PromoteGames = promoteGames;
            settings->IsParentControlEnable = parentControl;
            return settings;
        });
        // Until a test scripts them the service answers nothing useful: no entry icons yet (an act it
        // ignores) and an empty interstitial answer.
        server().Route("POST", kEntryPath, Json(R"({"act":2,"msg":"later"})"));
        server().Route("POST", kInterstitialPath, Json(""));
        // Reports succeed by default, so a test scripts this path only when it wants a failure.
        server().Route("POST", kReportPath, Json(R"({"act":1,"msg":"ok","data":null})"));
    }
    void TearDown() override {
        LoopbackFixture::TearDown();
        PromoteManager::ResetForTests();
        // The installed loader points at this fixture, which is destroyed right after TearDown.
        SettingReader::SetResourceLoader({});
        I18N::ResetForTests();
        engine::SetHost(nullptr);
        // Replaced by an empty store, so keys written by this test are not seen by later code in
        // the same process.
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
        engine::Device::ResetForTests();
    }

    // The body is sent as given and not checked, so tests can also pass an empty or incomplete
    // answer.
    static testsupport::ScriptedAnswer Json(std::string body) {
        auto answer = testsupport::ScriptedAnswer::Status(200, std::move(body));
        answer.contentType = "application/json";
        return answer;
    }
    // A PNG picture `width` pixels wide (and 8 high).
    static std::string Png(int width) {
        auto texture = engine::Texture2D::Create(width, 8);
        texture->Fill(engine::Color(0.2f, 0.6f, 0.9f, 1.0f));
        const auto bytes = texture->EncodeToPNG();
        // Built from a range, so the zero bytes inside a PNG do not cut the text short.
        return std::string(bytes.begin(), bytes.end());
    }
    // The width matters to the manager's own downloads: it drops a picture 64 wide and keeps one
    // 128 wide.
    static testsupport::ScriptedAnswer Picture(int width) {
        auto answer = testsupport::ScriptedAnswer::Status(200, Png(width));
        answer.contentType = "image/png";
        return answer;
    }
    // An entry answer with `count` icons at "/icons/<i>.png".
    std::string EntryAnswer(int count, const std::string& markType = "ad", int roundAngle = 20) const {
        // For count 2 the first icon gets /icons/high0.png, /icons/0.png, app0 and "Game 0", the
        // second the same with 1. Nothing routes these pictures, so a test that needs them must do
        // so. The values are spliced in without escaping, so markType must not contain quotes or
        // backslashes.
        std::string list;
        for (int i = 0; i < count; ++i) {
            // The comma goes before every item but the first, so a count of 0 still gives a valid
            // empty list.
            if (i) list += ",";
            const std::string n = std::to_string(i);
            // This method is const but server() is not; the cast is used only to build addresses.
            list += R"({"markType":")" + markType + R"(","roundAngle":)" + std::to_string(roundAngle) + R"(,"highIconUrl":")" +
                const_cast<PromoteFixture*>(this)->server().Url("/icons/high" + n + ".png") + R"(","lowIconUrl":")" +
                const_cast<PromoteFixture*>(this)->server().Url("/icons/" + n + ".png") +
                R"(","appLaunchUrl":"https://games.example.com/app)" + n + R"(","appName":"Game )" + n + R"("})";
        }
        return R"({"act":1,"msg":"ok","data":{"appInfo":[)" + list + "]}}";
    }
    // Takes a path, which becomes a full address on the loopback server. The link stays on an
    // example host and is never served here.
    std::string PicInterstitial(const std::string& pic = "/inter/pic.png") {
        return R"({"act":1,"msg":"ok","data":{"appLink":"https://games.example.com/pic","appName":"Picture Game",)"
               R"("appId":"com.example.picture","materialType":"pic","linkType":"web","appLaunchUrl":"pic://launch",)"
               R"("videoJumpDelay":3,"isVideoSkip":true,"materials":{"pic":")" +
            server().Url(pic) + R"("}}})";
    }
    // Only the film is on the loopback server, and it has no default route, so a test chooses
    // whether it arrives or fails. The icon and background addresses are compared as text. The
    // delay of 4.5 has a fraction, unlike the whole 3 of the picture answer.
    std::string VidInterstitial(const std::string& vid = "/inter/film.mp4") {
        return R"({"act":1,"msg":"ok","data":{"appLink":"https://games.example.com/vid","appName":"Video Game",)"
               R"("appId":"com.example.video","materialType":"vid","icon":"https://games.example.com/icon.png",)"
               R"("linkType":"web","appLaunchUrl":"vid://launch","videoJumpDelay":4.5,"isVideoSkip":true,)"
               R"("materials":{"vid":")" +
            server().Url(vid) + R"(","name":"film","pic":"https://games.example.com/bg.png","desc":"A game"}}})";
    }

    // The first call in a test starts the manager, so anything it reads at its start must be set
    // before.
    PromoteManager* Manager() { return PromoteManager::Instance(); }
    // The host's calls of one action, their parameters in order.
    std::vector<std::string> Calls(int action) const {
        std::vector<std::string> out;
        for (const auto& c : host->calls())
            if (c.action == action) out.push_back(c.param.value_or("<none>"));
        return out;
    }
    std::vector<testsupport::RecordedRequest> Posts(const char* path) { return server().Requests("POST", path); }
    // Frames until `seconds` of game time have passed.
    void Run(double seconds) { Advance(seconds); }
    // `frames` frames, each after every request in flight has reached the server or ended, so answers
    // are handled at fixed frames.
    void Pump(int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            // A limit of ten real seconds per frame: a request that never ends delays the test but
            // cannot hang it, and the frame is stepped anyway. The steady clock is independent of
            // the wall clock that tests move.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (engine::HttpClient::Shared().inFlight() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // A request started in this frame is waited for before the next one, so a chain of
            // requests, such as an answer and then its film, needs several frames.
            Step();
        }
    }

    testsupport::TempDir dir{"petgame-promote"};
    engine::DesktopHost* host = nullptr;
    std::vector<keyValuePair> promoteGames;
    bool parentControl = false;
};
