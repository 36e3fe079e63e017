/*
 * Drives the game's tracking client against a loopback server and checks what arrives: the exact
 * JSON, its signature, the timing of batches, the single resend and the queue kept while offline.
 * A test launches the client, feeds it events, steps the engine and then reads the recorded
 * requests, the stored preferences and the log. The client keeps state in statics and in
 * preferences, so the fixture resets the statics around a test, while Quit plays a restart that
 * leaves the preferences. Batching is measured on the engine's clock, sessions on a settable wall
 * clock, and time-outs are waited out in real time.
 */
#include <gtest/gtest.h>

#include "JsonCheck.h"
#include "ShellFixture.h"
#include "engine/crypto/Md5.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "shell/BQBrokenNetworkLog.h"
#include "shell/BrindlecapHelper.h"
#include "shell/JsonText.h"

namespace {

using testsupport::ScriptedAnswer;
// Appended to a text before it is hashed with MD5 to form the "sign" header; TearDown checks that
// it appears in no log line.
constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kTrackPath = "/v1/track/app7";

// Fixes the version, date, zone, device id and network, so that whole request bodies can be
// compared as text.
class TrackingTest : public shelltest::ShellLoopbackFixture {
protected:
    void SetUp() override {
        // The base goes first because the server, the clocks and the host used below come from it.
        shelltest::ShellLoopbackFixture::SetUp();
        // The version is global to the process, so the old one is kept here and put back in
        // TearDown.
        m_version = engine::Application::version();
        engine::Application::SetVersion("1.2.3");
        wallClock().SetOffsetMinutes(480);
        // 10:00 UTC on this day is 1709287200 in Unix seconds, the $time the first test expects.
        // The 480 minutes of offset show up as GMT+08:00 in $timezone and do not shift $time.
        wallClock().SetUtcNow(*engine::DateTime::FromParts(2024, 3, 1, 10, 0, 0, 0, engine::DateTimeKind::Utc));
        engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        host->settings().deviceId = "dev-000123";
        BrindlecapHelper::ResetForTests();
        BrindlecapHelper::TIME_OUT = 5;
        server().Route("POST", kTrackPath, ScriptedAnswer::Status(200));
        server().Route("GET", "/installs.do/brindle/*", ScriptedAnswer::Status(200));
    }
    void TearDown() override {
        shelltest::ShellLoopbackFixture::TearDown();
        BrindlecapHelper::ResetForTests();
        engine::Application::SetVersion(m_version);
        // Run after each test, failed ones too, so a log line holding the key is caught whichever
        // path wrote it.
        for (const auto& m : logs()) EXPECT_EQ(m.condition.find(kKey), std::string::npos) << "the key was logged: " << m.condition;
    }
    // A launch of the client; `installed` skips the first-run report.
    void Launch(bool installed = true) {
        // The value 2 marks the install as already reported. A value that is there stays, so a
        // relaunch meets what the last run left.
        if (installed && !prefs().HasKey("_BQ_INSTALL")) prefs().SetInt("_BQ_INSTALL", 2);
        BrindlecapHelper::Init(server().Url("/"), "app7", kKey);
        BrindlecapHelper::TriggerAppStartEvent();
    }
    // The client's object goes as at the end of a run; its preferences stay.
    void Quit() {
        // The frame stepped after Destroy lets the engine finish the removal before the statics
        // are reset. The time-out is then set again, so that a relaunch starts with the same five
        // seconds as SetUp gives.
        engine::GameObject::Destroy(engine::GameObject::Find("__Brindle__cap__Helper__"));
        Step();
        BrindlecapHelper::ResetForTests();
        BrindlecapHelper::TIME_OUT = 5;
    }
    std::vector<testsupport::RecordedRequest> Posts() { return server().Requests("POST", kTrackPath); }
    // The search moves on by one character, so overlapping finds count too: "++++++" holds "+++"
    // four times.
    static int CountOf(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Engine time in seconds, the scale a recorded request's time is compared on. The cast lets a
    // const method call the fixture's clock().
    double Now() const { return const_cast<TrackingTest*>(this)->clock().nowMicros() / 1e6; }
    std::string m_version;
};

TEST_F(TrackingTest, OneEventAndItsEnvelopeAreExactAndSigned) {
    Launch();
    // The event takes the stored number and leaves the next one: $seq is 41 and 42 is stored
    // afterwards.
    prefs().SetInt("BrindlecapSeq", 41);
    BrindlecapHelper::TrackJust("getHeart", {std::int64_t{5}, std::string("Main"), 2.5});
    Step();
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    // Parameters of each type arrive as quoted strings, the integer 5 as "5" and the double 2.5 as
    // "2.5", while $time, $seq and level stay bare numbers. The order of the fields matters,
    // because the text is compared whole and is also what gets signed.
    const std::string event =
        R"({"$action":"getHeart","$time":1709287200,"$seq":41,"$network_type":"WIFI","$app_version":"1.2.3","$conf_version":"1233",)"
        R"("v1":"5","v2":"Main","v3":"2.5","level":1})";
    const std::string envelope = R"({"$uid":"dev-000123","$client":"Android","$timezone":"GMT+08:00","$events":[)" + event + "]}";
    EXPECT_EQ(posts[0].body, envelope);
    // The signature covers the exact bytes of the body followed by the key, so any change of
    // spacing or field order changes it.
    EXPECT_EQ(posts[0].Header("sign"), engine::Md5Lower(envelope + kKey));
    EXPECT_EQ(posts[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(prefs().GetInt("BrindlecapSeq", 0), 42);
    // Carrier data is "4G"; the sequence wraps after a million.
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    // 1000000 is still used as a number; the call after it starts again at 1, not 0.
    prefs().SetInt("BrindlecapSeq", 1000000);
    EXPECT_NE(BrindlecapHelper::ToJson("a", {}).find(R"("$seq":1000000,"$network_type":"4G")"), std::string::npos);
    EXPECT_NE(BrindlecapHelper::ToJson("a", {}).find(R"("$seq":1,)"), std::string::npos);
}

TEST_F(TrackingTest, FirstLaunchReportsTheInstallOnceAndAnOldInstallOnceMore) {
    // The quotes and spaces in the name have to be escaped in two ways: as \" in the JSON body and
    // as %22 and %20 in the query.
    host->settings().deviceStyle = "Pixel \"7\" Pro";
    host->settings().deviceOsFullname = "Android 14";
    Launch(false);
    Step();
    // An install makes two requests, a POST with the event and a GET to the installs address, so
    // the test waits for both before it looks at either.
    ASSERT_TRUE(StepUntil([&] { return server().Count() >= 2; }));
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].body.find(R"("$action":"$install")"), std::string::npos);
    EXPECT_NE(posts[0].body.find(R"("v1":"Pixel \"7\" Pro","v2":"Android 14","v3":"0","v4":"UTC","$props":{"$os":)"), std::string::npos);
    using JsonText::Quoted;
    const engine::Device::Graphics g = engine::Device::graphicsInfo();
    // Built from the device's own answers, so that the test holds on any machine; the graphics
    // values, the language and the level are fixed text.
    const std::string props = R"("$props":{"$os":)" + Quoted(engine::Device::operatingSystem()) + R"(,"$device_name":)" +
        Quoted(engine::Device::name()) + R"(,"$device_model":)" + Quoted(engine::Device::model()) +
        R"(,"$cpu_type":)" + Quoted(engine::Device::processorType()) + R"(,"$memory":)" +
        std::to_string(engine::Device::systemMemoryMB()) + R"(,"$gpu_name":"Null Device","$gpu_memory":0,)" +
        R"("$gpu_type":"OpenGLCore","$gpu_version":"OpenGL 3.3","$language":"english",)" +
        R"("$screen_width":)" + std::to_string(engine::Device::screenWidth()) + R"(,"$screen_height":)" +
        std::to_string(engine::Device::screenHeight()) + R"(},"level":1}]})";
    EXPECT_NE(posts[0].body.find(props), std::string::npos) << posts[0].body;
    EXPECT_TRUE(shelltest::JsonCheck::Valid(posts[0].body)) << posts[0].body;
    auto gets = server().Requests("GET", "/installs.do/brindle/*");
    ASSERT_EQ(gets.size(), 1u);
    // The signed text begins with "app7?", the last part of the path, and leaves out the
    // "/installs.do/brindle/" before it.
    const std::string query = "app7?id=dev-000123&network=GOOGLE_PLAY&country=CN&deviceName=Pixel%20%227%22%20Pro&osName=android&osVersion=14";
    EXPECT_EQ(gets[0].path, "/installs.do/brindle/app7");
    EXPECT_EQ("app7?" + gets[0].rawQuery, query);
    EXPECT_EQ(gets[0].Header("sign"), engine::Md5Lower(query + kKey));
    EXPECT_EQ(prefs().GetInt("_BQ_INSTALL", 0), 2);
    EXPECT_EQ(prefs().GetInt("AB_TEST1.0.0", 0), 1);

    Quit();
    server().ClearRequests();
    // The first run left 2 in _BQ_INSTALL, so a relaunch must stay silent on both addresses; the
    // count covers the whole server.
    Launch(false);
    Step(5);
    EXPECT_EQ(server().Count(), 0u);

    // The preference is put back to 1 before both launches, yet the report goes out in the first
    // alone. So the client cannot decide by _BQ_INSTALL by itself: some other mark has to outlast
    // Quit.
    for (int launch = 0; launch < 2; ++launch) {
        Quit();
        prefs().SetInt("_BQ_INSTALL", 1);
        server().ClearRequests();
        Launch(false);
        Step();
        // The result is not asserted, because in the second round no request comes and the wait
        // runs to its limit.
        StepUntil([&] { return server().Count() >= 2; }, 2);
        EXPECT_EQ(server().Requests("GET", "/installs.do/brindle/*").size(), launch == 0 ? 1u : 0u);
        EXPECT_EQ(Posts().size(), launch == 0 ? 1u : 0u);
    }
}

// The batch leaves two seconds after its first event; the second event, half a second later, joins
// it without starting the wait anew. At a time scale of zero the same must hold, so the wait may
// not run on scaled time.
TEST_F(TrackingTest, EventsWithinTwoSecondsGoOutTogetherAlsoWithTheTimeScaleAtZero) {
    Launch();
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        engine().SetTimeScale(scale);
        server().ClearRequests();
        const double first = Now();
        BrindlecapHelper::Track("a", {std::int64_t{1}});
        Advance(0.5);
        BrindlecapHelper::Track("b", {});
        ASSERT_TRUE(StepUntil([&] { return !Posts().empty(); }));
        auto posts = Posts();
        ASSERT_EQ(posts.size(), 1u);
        // The tolerance is one and a half frames at 60 a second, 0.025 s, since a send can start
        // only on a frame.
        EXPECT_NEAR(posts[0].time - first, 2.0, 1.5 / 60);
        EXPECT_EQ(CountOf(posts[0].body, "\"$action\""), 2);
        EXPECT_LT(posts[0].body.find("\"$action\":\"a\""), posts[0].body.find("\"$action\":\"b\""));
        // Lets the send finish before the next round, whose first event would otherwise have to
        // wait for it.
        Advance(0.2);
    }
    engine().SetTimeScale(1.0f);
}

// The answer is held back for a quarter of a second, so the second event arrives while IsSendIng
// is set. It must not slip into the request under way, and its two seconds count from the end of
// that send.
TEST_F(TrackingTest, AnEventDuringASendWaitsForTheNextBatch) {
    Launch();
    server().Script("POST", kTrackPath, {ScriptedAnswer::StallAnswer(0.25)});
    BrindlecapHelper::Track("first", {});
    ASSERT_TRUE(StepUntil([&] { return Posts().size() == 1; }));
    BrindlecapHelper::Track("second", {});
    ASSERT_TRUE(StepUntil([&] { return !BrindlecapHelper::Instance()->IsSendIng; }));
    const double ended = Now();
    ASSERT_TRUE(StepUntil([&] { return Posts().size() == 2; }));
    auto posts = Posts();
    EXPECT_EQ(CountOf(posts[0].body, "\"$action\":\"second\""), 0);
    EXPECT_EQ(CountOf(posts[1].body, "\"$action\":\"second\""), 1);
    // Both ends of this interval are seen on frame edges, hence the wider tolerance of two and a
    // half frames, about 0.042 s.
    EXPECT_NEAR(posts[1].time - ended, 2.0, 2.5 / 60);
}

TEST_F(TrackingTest, OnlyATimeoutOrAServerErrorIsSentOnceMore) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        // Posts expected in all, the first attempt included: 2 means one resend.
        std::size_t requests;
    };
    const Case cases[] = {{"503", ScriptedAnswer::Status(503, "busy"), 2u},
                          {"stall", ScriptedAnswer::StallAnswer(), 2u},
                          {"404", ScriptedAnswer::Status(404), 1u},
                          {"200 with a body", ScriptedAnswer::Status(200, "odd"), 1u}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool stall = c.answer.kind == ScriptedAnswer::Kind::Stall;
        // The stalled case waits out two time-outs, so they are cut to half a second: the resend
        // starts at about 0.5 s and ends at about 1 s, and a wrong third attempt would still fall
        // within the 2.5 s watched below.
        BrindlecapHelper::TIME_OUT = stall ? 0.5 : 5;
        server().ClearRequests();
        server().Route("POST", kTrackPath, c.answer);
        BrindlecapHelper::Track("x", {});
        ASSERT_TRUE(StepUntil([&] { return !Posts().empty(); }));
        // Long enough for a time-out, its resend's time-out, and any further attempt.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(stall ? 2500 : 600);
        StepUntil([&] { return std::chrono::steady_clock::now() > until; });
        // Stalled requests are let go before the next case changes the route.
        server().ReleaseStalls();
        EXPECT_EQ(Posts().size(), c.requests);
        // Whether the event was delivered or given up, the client must end idle with an empty
        // batch, or later events would stay blocked or be sent along with old ones.
        EXPECT_FALSE(BrindlecapHelper::Instance()->IsSendIng);
        EXPECT_TRUE(BrindlecapHelper::SEND_JSON.empty());
    }
    // At least two, because two of the cases use up their resend.
    EXPECT_GE(CountLogs(engine::LogType::Log, "Stop BQ Resend"), 2);
}

TEST_F(TrackingTest, OfflineEventsAreQueuedSurviveARestartAndGoOutInOrderFiveAFrame) {
    Launch();
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    for (int i = 1; i <= 6; ++i) BrindlecapHelper::Track("t" + std::to_string(i), {});
    BrindlecapHelper::TrackJust("j7", {});
    const std::string stored = prefs().GetString("BQJsonName", "");
    // Each entry is followed by the separator, the last one too, so seven events give seven
    // separators. Track and TrackJust share the one queue.
    EXPECT_EQ(CountOf(stored, "+++"), 7);
    EXPECT_EQ(stored.substr(stored.size() - 3), "+++");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "网络异常,暂缓发送:t1"), 1);
    Step(3);
    EXPECT_EQ(server().Count(), 0u);

    Quit();
    Launch();
    // Quit has reset the statics, so these seven entries can only have been read back from the
    // preferences.
    ASSERT_EQ(BQBrokenNetworkLog::jsonList.size(), 7u);
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(StepUntil([&] { return Posts().size() == 7; }, 10, 20));
    auto posts = Posts();
    // Requests of one frame reach the server in any order; the hand-over order is the client's log.
    std::vector<std::string> handed;
    // The text searched for, "$action":" with its quotes, is 11 characters long, so the two
    // characters after it are the event's name, such as t1.
    for (const auto& m : logs())
        if (m.condition.rfind("<color=#00FF00>RESEND-TRACK-BQ-EVENT:</color>", 0) == 0)
            handed.push_back(m.condition.substr(m.condition.find("\"$action\":\"") + 11, 2));
    EXPECT_EQ(handed, (std::vector<std::string>{"t1", "t2", "t3", "t4", "t5", "t6", "j7"}));
    // Arrival order is open, so the first frame is the smallest one recorded and not that of
    // posts[0]. Of the seven events five belong to that frame and two to the next.
    std::int64_t first = posts[0].frame;
    for (const auto& p : posts) first = std::min(first, p.frame);
    int inFirst = 0, inSecond = 0;
    for (const auto& p : posts) {
        EXPECT_EQ(p.body.rfind(R"({"$uid":"dev-000123")", 0), 0u); // a fresh envelope each
        EXPECT_EQ(CountOf(p.body, "\"$action\""), 1);
        inFirst += p.frame == first;
        inSecond += p.frame == first + 1;
    }
    EXPECT_EQ(inFirst, 5);
    EXPECT_EQ(inSecond, 2);
    EXPECT_EQ(prefs().GetString("BQJsonName", "?"), "");
}

TEST_F(TrackingTest, TheQueueKeepsTheNewest3000) {
    Launch();
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    // One more than the limit: e0 is pushed out at the front, and e1 to e3000 remain.
    for (int i = 0; i < 3001; ++i) BQBrokenNetworkLog::AddNewLog("e" + std::to_string(i));
    ASSERT_EQ(BQBrokenNetworkLog::jsonList.size(), 3000u);
    EXPECT_EQ(BQBrokenNetworkLog::jsonList.front(), "e1");
    EXPECT_EQ(BQBrokenNetworkLog::jsonList.back(), "e3000");
    // The doubled separator encloses an empty entry, which is skipped, and the last entry counts
    // even without a separator behind it.
    EXPECT_EQ(BQBrokenNetworkLog::Parse("a+++b++++++c"), (std::deque<std::string>{"a", "b", "c"}));
}

TEST_F(TrackingTest, ReportsBeforeInitAndWithNineParametersAreDropped) {
    // No client exists yet, so the event is dropped with a warning and is not kept for a later
    // Init.
    BrindlecapHelper::Track("early", {});
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "请在游戏启动调用BrindlecapHelper.Init"), 1);
    Launch();
    std::vector<TrackParam> nine(9, std::int64_t{1});
    BrindlecapHelper::Track("many", nine);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Brindlecap 统计参数不能超过8个"), 1);
    EXPECT_TRUE(BrindlecapHelper::SEND_JSON.empty());
    // Eight parameters are the most an event can carry. The batch is read without stepping the
    // engine, while the event still waits in it.
    nine.pop_back();
    BrindlecapHelper::Track("eight", nine);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find(R"("v8":"1","level":1})"), std::string::npos);
}

TEST_F(TrackingTest, TimeZoneTextsTakeTheSignFromTheHourPart) {
    // -210 minutes are minus 3 hours and 30 minutes, 345 are 5 hours and 45; both parts are padded
    // to two digits.
    const std::pair<int, const char*> cases[] = {{-210, "GMT-03:30"}, {345, "GMT+05:45"}, {0, "GMT+00:00"}, {480, "GMT+08:00"}, {-30, "GMT+00:30"}};
    for (auto [minutes, text] : cases) EXPECT_EQ(BrindlecapHelper::TimeZoneText(minutes), text) << minutes;
}

TEST_F(TrackingTest, APauseSendsTheBatchAndSessionsCountAfterAMinuteAway) {
    Launch();
    const int index = prefs().GetInt("SessionIndex", 0);
    // These ten seconds are the session's length, which $session reports as "v1":"10" further
    // down.
    wallClock().Advance(engine::TimeSpan::FromTicks(10 * engine::TimeSpan::kTicksPerSecond));
    BrindlecapHelper::Track("waiting", {});
    engine().SendApplicationPause(true);
    // A single frame is far less than the two-second batch wait, so what arrives now was sent
    // because of the pause.
    Step();
    // The batch, "background" and "$session" leave at once (and reach the server in any order).
    std::string all;
    for (const auto& p : Posts()) all += p.body + "\n";
    EXPECT_EQ(Posts().size(), 3u);
    EXPECT_EQ(CountOf(all, "\"$action\":\"waiting\""), 1);
    EXPECT_EQ(CountOf(all, R"("$action":"background")"), 1);
    EXPECT_EQ(CountOf(all, R"("$action":"$session")"), 1);
    EXPECT_NE(all.find(R"("v1":"10","v2":)"), std::string::npos);

    // Exactly 60 seconds away still belongs to the same session; the 61 seconds of the next pause
    // begin a new one.
    wallClock().Advance(engine::TimeSpan::FromTicks(60 * engine::TimeSpan::kTicksPerSecond));
    engine().SendApplicationPause(false);
    EXPECT_EQ(prefs().GetInt("SessionIndex", 0), index);
    engine().SendApplicationPause(true);
    wallClock().Advance(engine::TimeSpan::FromTicks(61 * engine::TimeSpan::kTicksPerSecond));
    engine().SendApplicationPause(false);
    EXPECT_EQ(prefs().GetInt("SessionIndex", 0), index + 1);
    Step(2);
}

TEST_F(TrackingTest, SessionEdgesFireOnlyAtMidnight) {
    Launch();
    BrindlecapHelper* client = BrindlecapHelper::Instance();
    const int index = prefs().GetInt("SessionIndex", 0);
    // The time is handed straight to the client, so the test can pick the seconds around midnight:
    // nothing at 23:59:58, the session's end at 23:59:59, and a login with a new session index at
    // 00:00:00.
    client->TickAt(*engine::DateTime::FromParts(2024, 3, 1, 23, 59, 58));
    Step();
    EXPECT_EQ(Posts().size(), 0u);
    client->TickAt(*engine::DateTime::FromParts(2024, 3, 1, 23, 59, 59));
    Step();
    EXPECT_EQ(Posts().size(), 2u); // background and $session
    client->TickAt(*engine::DateTime::FromParts(2024, 3, 2, 0, 0, 0));
    Step();
    ASSERT_EQ(Posts().size(), 3u);
    // Index 2 is certain to be the login, because the two earlier requests had been counted before
    // it was sent.
    EXPECT_NE(Posts()[2].body.find(R"("$action":"$login")"), std::string::npos);
    EXPECT_EQ(prefs().GetInt("SessionIndex", 0), index + 1);
}

} // namespace

TEST(TextureFormatRunsTest, ConsecutiveNumbersFoldIntoHexRuns) {
    // A run is written as its first number, a dash and how many numbers it has, both in
    // hexadecimal: 0 to 4 gives "0-5", and 12 to 29 are 18 numbers, so "C-12". Input is sorted and
    // repeats are dropped first, and a number standing alone has no dash.
    const std::pair<std::vector<int>, const char*> cases[] = {
        {{1, 2, 3, 4, 7}, "1-4|7"}, {{7, 4, 3, 2, 1, 2}, "1-4|7"}, {{0, 1, 2, 3, 4}, "0-5"}, {{}, ""}, {{10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, "A|C-12"}, {{255}, "FF"}};
    for (const auto& [formats, text] : cases) EXPECT_EQ(BrindlecapHelper::TextureFormatRuns(formats), text);
}

TEST_F(TrackingTest, DeviceInfoSendsTheGraphicsFactsAndTextureFormatRunsAtOnce) {
    Launch();
    engine::Device::Graphics g;
    g.deviceName = "Mesa \"llvmpipe\"";
    g.memoryMB = 512;
    g.deviceType = "OpenGLCore";
    g.maxTextureSize = 8192;
    g.shaderLevel = 45;
    // Given out of order on purpose: the event must carry "1-4|7", four numbers from 1 and then 7.
    g.textureFormats = {7, 1, 2, 3, 4};
    engine::Device::SetGraphicsInfo(g);
    BrindlecapHelper::TrackDeviceInfo();
    // One frame is enough, as this event does not wait for a batch.
    Step();
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(shelltest::JsonCheck::Valid(posts[0].body)) << posts[0].body;
    const std::string expected = "\"$action\":\"deviceinfo\"";
    EXPECT_NE(posts[0].body.find(expected), std::string::npos) << posts[0].body;
    // With all eight parameters taken, the last one packs three facts: the largest texture size,
    // the shader level and the processor, joined by bars.
    const std::string params = "\"v1\":" + JsonText::Quoted(engine::Device::model()) + ",\"v2\":" + JsonText::Quoted(engine::Device::operatingSystem()) +
        ",\"v3\":\"" + std::to_string(engine::Device::systemMemoryMB()) + "\",\"v4\":\"Mesa \\\"llvmpipe\\\"\",\"v5\":\"512\"" +
        ",\"v6\":\"OpenGLCore\",\"v7\":\"1-4|7\",\"v8\":" + JsonText::Quoted("8192|45|" + engine::Device::processorType()) + ",\"level\":1}";
    EXPECT_NE(posts[0].body.find(params), std::string::npos) << posts[0].body;
    EXPECT_EQ(posts[0].body.find("$props"), std::string::npos);
}

TEST_F(TrackingTest, ARequestIsATaskOfTheClientAndEndsWithIt) {
    Launch();
    server().Route("POST", kTrackPath, ScriptedAnswer::StallAnswer());
    BrindlecapHelper::TIME_OUT = 0.5;
    BrindlecapHelper::TrackJust("x", {});
    ASSERT_TRUE(StepUntil([&] { return !Posts().empty(); }));
    // Gone while its request waits: the time-out that follows starts no resend and reports nothing.
    Quit();
    // The 0.5 s time-out falls well inside these 1.2 s, so a resend by the destroyed client would
    // be seen as a second post.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    StepUntil([&] { return std::chrono::steady_clock::now() > until; });
    server().ReleaseStalls();
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "BQ error is :"), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "BQ Resend"), 0);
}
