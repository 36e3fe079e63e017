/*
 * Checks the promotion requests against a scripted server: the JSON bodies and headers sent, the
 * dropping of failed, late, redirected or malformed answers, and the report queue's stored text.
 * Some tests make the manager, let it send on its own schedule and read what the server recorded;
 * others run one request task on a scene component and step until it ends. Server, clock, host
 * settings and the manager's static queue and log switch are shared state, so a test sets them
 * before the step that reads them.
 */
#include <gtest/gtest.h>

#include "PromoteFixture.h"
#include "app_frame/PromoteRequests.h"
#include "engine/crypto/Md5.h"
#include "engine/scene/GameObject.h"

namespace {

using testsupport::ScriptedAnswer;

// Something to run the request tasks on.
class TaskOwner : public engine::Component {};

class PromoteRequests : public PromoteFixture {
protected:
    // Made on first use, because a request task needs a component to run on. Tests that go only
    // through the manager do without it.
    TaskOwner* Owner() {
        if (!m_owner) m_owner = engine::GameObject::Create("requests")->AddComponent<TaskOwner>();
        return m_owner;
    }
    // Starts a POST of `body` to `path` and steps until it has ended; answers how often it called back.
    int PostAndWait(const std::string& path, const std::string& body = "{}") {
        // The callback writes into this local by reference, so the method waits for the task to
        // end before it returns the count.
        int calls = 0;
        const engine::TaskHandle task = Owner()->StartCoroutine(CommonRequests::RequestInfo(
            server().Url(path), body, {}, {}, [&calls](const engine::HttpResponse&, const engine::Json&) { ++calls; }));
        // The wait watches the task, not the callback: a failed request calls nothing back, and
        // waiting for a call would then use up the whole limit.
        EXPECT_TRUE(StepUntil([&] { return !task.isRunning(); }, 20));
        return calls;
    }
    int ErrorLinesWith(const std::string& text) const { return CountLogs(engine::LogType::Error, text); }

    TaskOwner* m_owner = nullptr;
};

TEST_F(PromoteRequests, TheEntryBodyOfAChineseChannelKeepsItsKeyOrderAndCarriesNoSign) {
    // The settings must be in place before the manager is made, since the entry request leaves in
    // that same frame and reads them.
    host->settings().language = "chinese";
    host->settings().channel = "HUAWEI";
    Manager();
    Settle();
    const auto posts = Posts(kEntryPath);
    ASSERT_EQ(posts.size(), 1u) << "the entry request leaves in the frame the manager is made";
    // Compared as text, so a moved or added key fails too. The language "chinese" goes out as
    // "CN".
    EXPECT_EQ(posts[0].body, R"({"channel":"HUAWEI","appId":"com.example.pethouse","language":"CN"})");
    EXPECT_EQ(posts[0].Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(posts[0].Header("sign"), "");
}

TEST_F(PromoteRequests, TheInterstitialBodyOfAPortraitScreen) {
    // Higher than wide, 720 by 1280, is what the body reports as "PORT".
    engine::Device::SetScreen(720, 1280, 96);
    host->settings().deviceId = "dev-42";
    // The wall clock is pinned so that the launch time can be worked out: now, less the two
    // seconds of running time added next.
    wallClock().SetUtcNow(*engine::DateTime::FromParts(2024, 3, 1, 10, 0, 0, 0, engine::DateTimeKind::Utc));
    Advance(2.0);
    Manager();
    Pump();
    const auto posts = Posts(kInterstitialPath);
    ASSERT_EQ(posts.size(), 1u);
    auto body = engine::ParseJson(posts[0].body);
    ASSERT_TRUE(body);
    // Started two seconds before "now" on the wall clock, in milliseconds since 1970.
    const double launch = std::stod((*body)["launchTime"].get<std::string>());
    // 1709287200000 is 10:00:00 UTC on 1 March 2024, so about 1709287198000 is expected. The 20 ms
    // allow for small differences in the running time.
    EXPECT_NEAR(launch, 1709287200000.0 - 2000.0, 20.0);
    (*body)["launchTime"] = "";
    // With the launch time blanked, the rest can be compared as exact text. Parsing and dumping
    // keep the key order, so the order sent is checked as well.
    EXPECT_EQ(engine::DumpJson(*body), R"({"appId":"com.example.pethouse","channel":"GOOGLE_PLAY","deviceType":"IOS",)"
                                       R"("landOrPort":"PORT","language":"EN","udid":"dev-42","launchTime":"","installList":[]})");
    EXPECT_EQ(posts[0].Header("sign"), "");
}

TEST_F(PromoteRequests, AReportIsSignedWithTheMd5OfItsExactBodyAndThePackageName) {
    // The offset of 480 minutes and the local time set next come back in the body as "+08:00" and
    // "2024-03-01 18:05:09"; the local time is written as it is, not shifted again.
    wallClock().SetOffsetMinutes(8 * 60);
    wallClock().SetLocalNow(*engine::DateTime::FromParts(2024, 3, 1, 18, 5, 9));
    Manager()->ReportAd("com.example.other", "show", "pic.png", "inner", "inter", "inner", "", "film", "vid.mp4", "pic.png");
    Run(10.0);
    Pump();
    const auto posts = Posts(kReportPath);
    ASSERT_EQ(posts.size(), 1u);
    const std::string body =
        R"({"udid":"desktop-0000","appId":"com.example.pethouse","promoteAppId":"com.example.other","deviceType":"IOS",)"
        R"("channel":"GOOGLE_PLAY","version":"0.1.0","actionType":"show","adSource":"inner","adShowType":"inter",)"
        R"("entranceSource":"","pictureId":"pic.png","videoName":"film","videoId":"vid.mp4","pictureName":"pic.png",)"
        R"("adLocation":"inner","localTime":"2024-03-01 18:05:09","localTimeZone":"+08:00"})";
    EXPECT_EQ(posts[0].body, body);
    // The hash covers the body's exact bytes followed directly by the package name. Signing a text
    // that differs from the one sent, even in key order, would give another value.
    EXPECT_EQ(posts[0].Header("sign"), engine::Md5Lower(body + kPackage));
    EXPECT_EQ(Requests::GetSignValue(kPackage, body), posts[0].Header("sign"));
    std::string changed = body;
    // Index 10 is the "e" of "desktop" in the udid, so a single changed byte inside a value must
    // already change the sign.
    changed[10] = 'X';
    EXPECT_NE(Requests::GetSignValue(kPackage, changed), posts[0].Header("sign"));
}

TEST_F(PromoteRequests, TheZoneKeepsOnlyWholeHoursWithTheirSign) {
    // Minutes are cut towards zero, not rounded down: -570 is nine and a half hours behind and
    // gives "-09:00", not "-10:00", and 765 gives "+12:00". Zero takes the plus sign.
    const struct {
        int minutes;
        const char* text;
    } cases[] = {{330, "+05:00"}, {-300, "-05:00"}, {480, "+08:00"}, {0, "+00:00"}, {-570, "-09:00"}, {765, "+12:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(G::ZoneText(c.minutes), c.text) << c.minutes;
        wallClock().SetOffsetMinutes(c.minutes);
        // Both ways to the text are held to the same table, the plain conversion and the one that
        // reads the clock's offset.
        EXPECT_EQ(Report::LocalZoneText(), c.text) << c.minutes;
    }
}

TEST_F(PromoteRequests, AFailedAnswerLogsOneLineAndCallsNothingBack) {
    failOnErrorLogs = false;
    server().Route("POST", "/fails", ScriptedAnswer::Status(500, "boom"));
    EXPECT_EQ(PostAndWait("/fails"), 0);
    // The loose match shows that there is just one such line; the next check ties it to this
    // address and status.
    EXPECT_EQ(ErrorLinesWith("  <- MOREGAME: "), 1);
    EXPECT_EQ(ErrorLinesWith(server().Url("/fails") + "  \n< 500  <- MOREGAME: "), 1);

    // Unreadable and empty answers call nothing back either; only the unreadable one is logged.
    ClearLogs();
    server().Route("POST", "/garbled", Json("{not json"));
    server().Route("POST", "/empty", Json(""));
    EXPECT_EQ(PostAndWait("/garbled"), 0);
    EXPECT_EQ(PostAndWait("/empty"), 0);
    EXPECT_EQ(ErrorLinesWith(server().Url("/garbled") + "\n-> "), 1);
    // The total over both requests is one, which is what shows that the empty answer logged no
    // error.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 1);

    // Without network nothing is sent.
    ClearLogs();
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    // Counted after the earlier requests, so an unchanged number shows that the request stopped
    // before it reached the server.
    const std::size_t before = server().Count();
    EXPECT_EQ(PostAndWait("/fails"), 0);
    EXPECT_EQ(ErrorLinesWith("Internet not reachable!"), 1);
    EXPECT_EQ(server().Count(), before);

    // The request layer's lines belong to the promotion log: silent while it is off.
    ClearLogs();
    // The network has to be back, so that the request goes out and meets the 500 again. Otherwise
    // the silence would only be shown for the unreachable case.
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    PromoteManager::isPromoteLogEnabled = false;
    EXPECT_EQ(PostAndWait("/fails"), 0);
    EXPECT_EQ(ErrorLinesWith("MOREGAME"), 0);
}

TEST_F(PromoteRequests, AnAnswerLaterThanFiveSecondsIsATimeOut) {
    failOnErrorLogs = false;
    // The late answer has a well-formed body, so only its lateness can be the reason it is
    // dropped.
    server().Route("POST", "/slow", [] {
        auto a = ScriptedAnswer::StallAnswer(8);
        a.body = R"({"act":1})";
        return a;
    }());
    // Real time is measured here, since the time-out runs against a real connection. The bounds of
    // 4.5 and 7.5 leave slack around five seconds and still end before the stall of 8 would.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PostAndWait("/slow"), 0);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 4.5);
    EXPECT_LT(waited, 7.5);
    EXPECT_EQ(ErrorLinesWith("  <- MOREGAME: Request timeout"), 1);
}

TEST_F(PromoteRequests, OneRedirectIsFollowedASecondIsRefused) {
    failOnErrorLogs = false;
    server().Route("POST", "/final", Json(R"({"act":1})"));
    server().Route("POST", "/once", ScriptedAnswer::Redirect(server().Url("/final"), 307));
    // The chain is /twice to /once to /final, so starting at /twice needs two hops and starting at
    // /once needs one. Status 307 keeps the method, so each hop is again a POST.
    server().Route("POST", "/twice", ScriptedAnswer::Redirect(server().Url("/once"), 307));
    EXPECT_EQ(PostAndWait("/once"), 1);
    EXPECT_EQ(PostAndWait("/twice"), 0);
    // The line names the address first asked for, not the hop that was refused.
    EXPECT_EQ(ErrorLinesWith(server().Url("/twice") + "  \n< "), 1);
    EXPECT_EQ(server().Requests("POST", "/final").size(), 1u) << "the refused second hop never reaches the answer";
}

TEST_F(PromoteRequests, OnlyPicturesWiderThanSixtyFourPixelsReachTheCallback) {
    failOnErrorLogs = false;
    // The limit itself is excluded: 64 pixels are dropped, 65 are delivered.
    const struct {
        const char* path;
        int width;
        bool delivered;
    } cases[] = {{"/p64.png", 64, false}, {"/p65.png", 65, true}, {"/p128.png", 128, true}};
    for (const auto& c : cases) {
        server().Route("GET", c.path, Picture(c.width));
        std::shared_ptr<engine::Texture2D> got;
        std::string from;
        const engine::TaskHandle task = Owner()->StartCoroutine(CommonRequests::RequestImage(
            server().Url(c.path), [&](std::shared_ptr<engine::Texture2D> t, const std::string& url) {
                got = t;
                from = url;
            }));
        ASSERT_TRUE(StepUntil([&] { return !task.isRunning(); }));
        // The pointer is fresh for each case, so it stays null unless this very request called
        // back.
        EXPECT_EQ(got != nullptr, c.delivered) << c.path;
        if (got) {
            EXPECT_EQ(got->width(), c.width);
            EXPECT_EQ(from, server().Url(c.path));
        }
    }
    // A 404 and a body that is no picture are dropped with a line.
    server().Route("GET", "/text.png", ScriptedAnswer::Status(200, "not a picture"));
    for (const char* path : {"/missing.png", "/text.png"}) {
        bool called = false;
        const engine::TaskHandle task = Owner()->StartCoroutine(
            CommonRequests::RequestImage(server().Url(path), [&](std::shared_ptr<engine::Texture2D>, const std::string&) { called = true; }));
        ASSERT_TRUE(StepUntil([&] { return !task.isRunning(); }));
        EXPECT_FALSE(called) << path;
    }
    // A failed picture is logged as a warning, where a failed POST is logged as an error.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, server().Url("/missing.png") + "  \n< 404"), 1);
}

TEST_F(PromoteRequests, AnInterstitialAnswerMissingARequiredKeyIsRejectedWhole) {
    const std::string good = PicInterstitial();
    // Gives a copy of the good answer with one piece cut out or swapped. A piece that is not found
    // fails the test, so a changed sample answer cannot turn a case into one that checks nothing.
    auto without = [&](const std::string& piece, const std::string& replacement = "") {
        std::string text = good;
        const std::size_t at = text.find(piece);
        EXPECT_NE(at, std::string::npos) << piece;
        return text.replace(at, piece.size(), replacement);
    };
    // Each text has exactly one defect, a missing key or a value of the wrong type, and is still
    // valid JSON. What rejects it is the reading of its fields, not the parser.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"no appName", without(R"("appName":"Picture Game",)")},
        {"no act", without(R"("act":1,)")},
        {"delay as text", without(R"("videoJumpDelay":3)", R"("videoJumpDelay":"3")")},
        {"skip as number", without(R"("isVideoSkip":true)", R"("isVideoSkip":1)")},
        {"no picture", without(R"("pic":")", R"("image":")")},
    };
    for (const auto& [what, text] : bad) {
        auto json = engine::ParseJson(text);
        ASSERT_TRUE(json) << what;
        // The reading order is "act" first, then "data": a missing "act" throws at the lookup, the
        // other defects while the model is filled.
        EXPECT_ANY_THROW({
            if (json->at("act").get<int>() != 0) InterstitialDataModel::FromAnswerData(json->at("data"));
        }) << what;
    }
    // Through the manager: nothing is queued, and one line tells why.
    failOnErrorLogs = false;
    server().Route("POST", kInterstitialPath, Json(bad[0].second));
    Manager();
    Pump();
    EXPECT_TRUE(Manager()->mInterstitialData.empty());
    EXPECT_EQ(ErrorLinesWith(server().Url(kInterstitialPath) + "\n-> "), 1);
    EXPECT_FALSE(Manager()->isInterstitialReady());

    // The icon is optional; a good answer is queued.
    server().Route("POST", kInterstitialPath, Json(good));
    // The test asks for nothing itself. Running on for 10.5 seconds lets the manager send its next
    // request, which now meets the good answer.
    Run(10.5);
    Pump();
    ASSERT_EQ(Manager()->mInterstitialData.size(), 1u);
    EXPECT_EQ(Manager()->mInterstitialData.front()->icon, "");
    EXPECT_FLOAT_EQ(Manager()->mInterstitialData.front()->videoJumpDelay, 3.0f);
}

TEST_F(PromoteRequests, TheStoredQueueIsEachReportFollowedByItsSeparator) {
    PromoteManager::mReportLog = {R"({"a":1})", R"({"b":2})"};
    PromoteManager::SaveReportLog();
    // The separator also follows the last report, so splitting the text leaves an empty last piece
    // that the reload has to drop.
    EXPECT_EQ(engine::Prefs::Shared().GetString(PromoteManager::MORE_GAME_REPORT_EVENT), R"({"a":1}+++{"b":2}+++)");
    // Emptied first, so that what is compared next can only come from the stored text.
    PromoteManager::mReportLog.clear();
    PromoteManager::InitReportLog();
    EXPECT_EQ(PromoteManager::mReportLog, (std::deque<std::string>{R"({"a":1})", R"({"b":2})"}));

    // Empty pieces are dropped; an empty text reloads nothing.
    PromoteManager::mReportLog.clear();
    // Splits into empty, "x", empty and "y". The last piece counts although no separator closes
    // it.
    engine::Prefs::Shared().SetString(PromoteManager::MORE_GAME_REPORT_EVENT, "+++x++++++y");
    PromoteManager::InitReportLog();
    EXPECT_EQ(PromoteManager::mReportLog, (std::deque<std::string>{"x", "y"}));
    PromoteManager::mReportLog.clear();
    engine::Prefs::Shared().SetString(PromoteManager::MORE_GAME_REPORT_EVENT, "");
    PromoteManager::InitReportLog();
    EXPECT_TRUE(PromoteManager::mReportLog.empty());
}

} // namespace
