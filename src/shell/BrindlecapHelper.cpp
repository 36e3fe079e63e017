/*
 * Builds tracking events as JSON text and posts them either singly or in batches, with one batch
 * in flight at a time during normal frame updates. Track and TrackJust both pass through Report,
 * which hands the text to DoSend, to one of two static batch strings, or to the offline queue.
 * While SEND_JSON is being sent, new events gather in WAIT_JSON, and ResetSend moves them over
 * when the request ends. The same client derives log-ins and sessions from pause, resume and
 * midnight. Init has to come first, because Report drops events while no client exists.
 */
#include "shell/BrindlecapHelper.h"

#include <algorithm>
#include <cstdio>

#include "app_frame/ZAZidadi.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/crypto/Md5.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "shell/AbTest.h"
#include "shell/BQBrokenNetworkLog.h"
#include "shell/GameDataManager.h"
#include "shell/JsonText.h"
#include "shell/TextReplace.h"
#include "shell/TrackingSettings.h"
#include "tables/TableLanguage.h"

namespace {

engine::Prefs& P() { return engine::Prefs::Shared(); }

// Tries the variant's alternatives in turn and ends with std::string, the last of the three.
// ToJson puts the result in quotes, so a number 5 arrives in the event as the text "5".
std::string ParamText(const TrackParam& p) {
    if (auto* i = std::get_if<std::int64_t>(&p)) return engine::NumberText::Int(*i);
    if (auto* d = std::get_if<double>(&p)) return engine::NumberText::General15(*d);
    return std::get<std::string>(p);
}

void LogLine(const std::string& text) { engine::Log::Write(engine::LogType::Log, text); }

// The query is signed as built, but a space or another character that may not stand in a URL (an OS
// name such as "Desktop Linux") would make the request unsendable; those go percent-encoded, as a
// browser would send them, and the service reads the same text back.
std::string UrlSafe(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // The unsigned copy matters for bytes from 0x80 up: a signed char could be negative and
        // give a wrong index into hex. A space, 0x20, becomes "%20", and multi-byte UTF-8 text is
        // escaped byte by byte.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || std::string_view("\"#<>\\^`{|}").find(ch) != std::string_view::npos) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

// The text "OnTickBySecond" has to match the one Awake gives to InvokeRepeating, since the
// repeating call names its method by text.
void BrindlecapHelper::DeclareMessages(engine::MessageTable<BrindlecapHelper>& t) { t.On("OnTickBySecond", &BrindlecapHelper::OnTickBySecond); }

// Clears the static state only. The client handle, a living client's own IsSendIng and CostTime,
// and the keys stored in Prefs stay as they are.
void BrindlecapHelper::ResetForTests() {
    DOMESTIC_ACTIVE_URL.clear();
    BQ_URL.clear();
    AppID.clear();
    s_appKey.clear();
    SEND_JSON.clear();
    WAIT_JSON.clear();
    gamestate = playAdsGameState = GameState::OutTheGame;
    gameTime = backTime = VideoTime = TimeRecord{};
    levelStartNum = 0;
    s_firstPauseTimeSet = false;
    TIME_OUT = 40.0;
}

void BrindlecapHelper::Init(const std::string& endpoint, const std::string& appId, const std::string& appKey) {
    if (Instance() != nullptr) return;
    // The start time is taken once per process, even if a client is destroyed and Init runs again.
    // HandleResume measures its five seconds from here.
    if (!s_firstPauseTimeSet) {
        FirstOnApplicationPauseTime = engine::Clock::now();
        s_firstPauseTimeSet = true;
    }
    // The addresses, id and key are set before AddComponent because Awake may send the install
    // event at once, and that needs all of them.
    DOMESTIC_ACTIVE_URL = endpoint + "installs.do/brindle/";
    BQ_URL = endpoint + "v1/track/" + appId;
    AppID = appId;
    s_appKey = appKey;
    engine::GameObject::Create("__Brindle__cap__Helper__")->AddComponent<BrindlecapHelper>();
}

void BrindlecapHelper::InitFromSettings() {
    const TrackingSettings s = TrackingSettings::Load();
    Init(s.url, s.appId, s.appKey);
}

void BrindlecapHelper::Awake() {
    // The handle comes first: InstallReport below tracks an event, and Report drops events while
    // Instance() is null.
    s_instance = engine::ComponentHandle<BrindlecapHelper>(this);
    sessionStartTime = engine::Clock::now();
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // The offline queue is set up before InstallReport, whose event goes into it when there is no
    // network. The callback looks the client up again on each call instead of holding this, so it
    // does nothing once the client is gone.
    BQBrokenNetworkLog::Init(transform(), [](const std::string& json) {
        if (BrindlecapHelper* client = Instance()) client->ResendTrackBQEvent(json);
    });
    InstallReport();
    AbTest::LoginInit();
    InvokeRepeating("OnTickBySecond", 1.0f, 1.0f);
}

void BrindlecapHelper::OnDestroy() {
    // Only the registered client clears the handle, so destroying another instance leaves the
    // current one in place.
    if (Instance() == this) s_instance = {};
}

// Takes the same path as a return from the background, so it can also send a log-in and advance
// the session index.
void BrindlecapHelper::TriggerAppStartEvent() {
    if (BrindlecapHelper* client = Instance()) client->HandleResume();
}

bool BrindlecapHelper::Reachable() { return engine::Device::reachability() != engine::NetworkReachability::NotReachable; }

std::string BrindlecapHelper::Sign(const std::string& text) { return engine::Md5Lower(text + s_appKey); }

// --- events ----------------------------------------------------------------------------------------

int BrindlecapHelper::GetSeq() {
    int seq = P().GetInt("BrindlecapSeq", 1);
    if (seq >= 1000001) seq = 1;
    P().SetInt("BrindlecapSeq", seq + 1);
    P().Save();
    return seq;
}

std::string BrindlecapHelper::GetConfVersion() {
    if (AbTest::IsOpenABTest) return AbTest::GetConfVersion();
    return AbTest::VersionDigits(engine::Application::version());
}

// Each call uses up a sequence number, so call it once per event and keep the text. The parts end
// with a comma because the fixed "level" field closes the object; a new field belongs before that
// one.
std::string BrindlecapHelper::ToJson(const std::string& action, const std::vector<TrackParam>& param) {
    using JsonText::Quoted;
    std::string json = "{\"$action\":" + Quoted(action) + ",";
    json += "\"$time\":" + engine::NumberText::Int(engine::Clock::utcNow().unixSecondsRounded()) + ",";
    json += "\"$seq\":" + engine::NumberText::Int(GetSeq()) + ",";
    const bool wifi = engine::Device::reachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    json += "\"$network_type\":" + Quoted(wifi ? "WIFI" : "4G") + ",";
    json += "\"$app_version\":" + Quoted(engine::Application::version()) + ",";
    json += "\"$conf_version\":" + Quoted(GetConfVersion()) + ",";
    // Parameters are numbered from 1 by position, so {7, "x"} becomes "v1":"7","v2":"x".
    // Reordering a caller's list changes what each field holds.
    for (std::size_t i = 0; i < param.size(); ++i) json += "\"v" + std::to_string(i + 1) + "\":" + Quoted(ParamText(param[i])) + ",";
    if (action == BQ_EVENT_INSTALL) {
        const engine::Device::Graphics g = engine::Device::graphicsInfo();
        json += "\"$props\":{";
        json += "\"$os\":" + Quoted(engine::Device::operatingSystem()) + ",";
        json += "\"$device_name\":" + Quoted(engine::Device::name()) + ",";
        json += "\"$device_model\":" + Quoted(engine::Device::model()) + ",";
        json += "\"$cpu_type\":" + Quoted(engine::Device::processorType()) + ",";
        json += "\"$memory\":" + std::to_string(engine::Device::systemMemoryMB()) + ",";
        json += "\"$gpu_name\":" + Quoted(g.deviceName) + ",";
        json += "\"$gpu_memory\":" + std::to_string(g.memoryMB) + ",";
        json += "\"$gpu_type\":" + Quoted(g.deviceType) + ",";
        json += "\"$gpu_version\":" + Quoted(g.deviceVersion) + ",";
        json += "\"$language\":" + Quoted(table_lookup::CurrentLanguageGroupName()) + ",";
        json += "\"$screen_width\":" + std::to_string(engine::Device::screenWidth()) + ",";
        // The last field inside "$props" carries no comma, as the brace follows directly.
        json += "\"$screen_height\":" + std::to_string(engine::Device::screenHeight());
        json += "},";
    }
    json += "\"level\":1}";
    LogLine("<color=#00FF00>TRACK-BQ-EVENT:</color> <color=#F020F0>" + action + "</color>\nUID:" + ZAZidadi::Instance().GetDeviceUID() + "," + json);
    return json;
}

// Returns false only when the event is dropped: no client, or more than eight parameters. Both
// checks come before ToJson, so a dropped event uses no sequence number. True means sent, batched
// or queued offline, not delivered.
bool BrindlecapHelper::Report(const std::string& eventName, const std::vector<TrackParam>& param, bool just) {
    BrindlecapHelper* client = Instance();
    if (client == nullptr) {
        engine::LogWarning("未正确初始化[BrindlecapHelper],请在游戏启动调用BrindlecapHelper.Init!此次操作将不做统计!");
        return false;
    }
    if (param.size() > 8) {
        engine::LogWarning("Brindlecap 统计参数不能超过8个!此次操作将不做统计!");
        return false;
    }
    if (just) {
        const std::string json = ToJson(eventName, param); // takes a sequence number even when queued
        if (Reachable()) {
            client->DoSend(json, false);
        } else {
            BQBrokenNetworkLog::AddNewLog(json);
            LogLine("<color=#00FF00>网络异常,暂缓发送:" + eventName + "</color>");
        }
        return true;
    }
    if (Reachable()) {
        // During a batch request SEND_JSON must stay untouched, because ResetSend overwrites it
        // when the request ends; an event added there would be lost. Such events go to WAIT_JSON
        // instead.
        std::string& batch = client->IsSendIng ? WAIT_JSON : SEND_JSON;
        const std::string json = ToJson(eventName, param);
        // The batch is a bare comma-separated list without brackets; DoSend adds the array around
        // it.
        if (!batch.empty()) batch += ",";
        batch += json;
    } else {
        BQBrokenNetworkLog::AddNewLog(ToJson(eventName, param));
        LogLine("<color=#00FF00>网络异常,暂缓发送:" + eventName + "</color>");
    }
    return true;
}

void BrindlecapHelper::Track(const std::string& eventName, const std::vector<TrackParam>& param) { Report(eventName, param, false); }
void BrindlecapHelper::TrackJust(const std::string& eventName, const std::vector<TrackParam>& param) { Report(eventName, param, true); }

// --- sending ---------------------------------------------------------------------------------------

std::string BrindlecapHelper::TimeZoneText(int offsetMinutes) {
    // The sign is the hour part's: a whole offset of -0:30 has hour part 0 and is written "+".
    const int hours = offsetMinutes / 60;
    // Division and remainder both truncate toward zero, so -210 gives -3 and -30, and the absolute
    // values yield GMT-03:30. An offset of 330 yields GMT+05:30.
    const int minutes = offsetMinutes % 60;
    const int absHours = hours < 0 ? -hours : hours;
    const int absMinutes = minutes < 0 ? -minutes : minutes;
    return std::string("GMT") + (hours < 0 ? "-" : "+") + engine::NumberText::Padded(absHours, 2) + ":" + engine::NumberText::Padded(absMinutes, 2);
}

std::string BrindlecapHelper::GetLocalTimeZone() { return TimeZoneText(engine::Clock::offset().totalMinutes); }

// json may be one event or a comma-joined batch, since both fit between the array brackets. It is
// also passed on without the envelope, so that events going back to the offline queue can be
// wrapped afresh later. needServerCallBack is true only for the batch, whose end must release
// IsSendIng.
void BrindlecapHelper::DoSend(const std::string& json, bool needServerCallBack) {
    using JsonText::Quoted;
    const std::string envelope = "{\"$uid\":" + Quoted(ZAZidadi::Instance().GetDeviceUID()) + ",\"$client\":\"Android\",\"$timezone\":" +
        Quoted(GetLocalTimeZone()) + ",\"$events\":[" + json + "]}";
    StartCoroutine(Post(BQ_URL, envelope, json, needServerCallBack, 0));
}

// The texts are taken by value because the task outlives the call that started it, and ResetSend
// may change SEND_JSON meanwhile. Every path that ends a batch calls ResetSend, directly or
// through CheckResend; a path without it would leave IsSendIng set and stop Update from sending.
engine::Task BrindlecapHelper::Post(std::string url, std::string body, std::string events, bool needServerCallBack, int sendNum) {
    LogLine(std::string("POST网络状态:") + engine::NetworkReachabilityName(engine::Device::reachability()));
    if (!Reachable()) {
        BQBrokenNetworkLog::AddNewLog(events);
        if (needServerCallBack) ResetSend();
        LogLine("<color=#00FF00>网络异常,暂缓发送:" + body + "</color>");
        co_return;
    }
    LogLine(body);
    engine::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = body;
    // The signature covers the exact body text, so body must not change between here and the send.
    request.headers = {{"Content-Type", "application/json"}, {"sign", Sign(body)}};
    request.timeoutSeconds = TIME_OUT;
    const engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
    auto answered = [operation] { return operation->isDone(); };
    co_await engine::WaitUntil(answered);
    const engine::HttpResponse& r = operation->response();
    // Status 0 stands for a request that ended without an HTTP answer. Only a time-out is tried
    // again; other errors release the batch, and its events do not return to the offline queue.
    if (r.status == 0) {
        if (r.error == engine::HttpErrorKind::Timeout) {
            CheckResend(url, body, events, needServerCallBack, sendNum);
        } else if (needServerCallBack) {
            ResetSend();
        }
        LogLine("BQ error is :" + r.errorText);
        co_return;
    }
    if (r.status == 200) {
        if (needServerCallBack) ResetSend();
        // A 200 answer counts as success only with an empty body. Text in the body is logged as an
        // error, yet the batch is released either way.
        if (r.body.empty()) LogLine("<color=#00FF00>BQ request successed:</color>" + body);
        else LogLine("BQ Server response error is:" + r.body);
        co_return;
    }
    const std::string status = std::to_string(r.status);
    // Tests the first digit of the status as text, so 500 and 503 both lead to a resend, while 404
    // falls through to the final branch.
    if (status[0] == '5') {
        CheckResend(url, body, events, needServerCallBack, sendNum);
        LogLine("BQ Server error1 is :" + status + "," + r.body);
        co_return;
    }
    if (needServerCallBack) ResetSend();
    LogLine("BQ Server error2 is :" + status + "," + r.body);
}

// With RESEND_NUM at 2, the first failure has sendNum 0, and 0 + 1 is below 2, so Post runs again
// with 1. A second failure gives 1 + 1 = 2 and stops. IsSendIng stays set between the attempts, so
// new events keep collecting in WAIT_JSON.
void BrindlecapHelper::CheckResend(const std::string& url, const std::string& body, const std::string& events, bool needServerCallBack, int sendNum) {
    if (sendNum + 1 >= RESEND_NUM) {
        if (needServerCallBack) ResetSend();
        LogLine("Stop BQ Resend");
        return;
    }
    StartCoroutine(Post(url, body, events, needServerCallBack, sendNum + 1));
    LogLine("BQ Resend");
}

// The events keep the time and sequence number they were built with; only the envelope is new. The
// false flag matters: true would make the end of this request discard an unrelated batch.
void BrindlecapHelper::ResendTrackBQEvent(const std::string& json) {
    LogLine("<color=#00FF00>RESEND-TRACK-BQ-EVENT:</color>\n" + json);
    DoSend(json, false);
}

void BrindlecapHelper::Update() {
    if (IsSendIng || SEND_JSON.empty()) return;
    // Time counts only while a batch is waiting and none is in flight. Unscaled time keeps the gap
    // the same when game time is slowed or stopped.
    CostTime += engine::Time::unscaledDeltaTime();
    if (CostTime >= SEND_GAP_TIME) TimeSend();
}

void BrindlecapHelper::TimeSend() {
    if (SEND_JSON.empty()) return;
    CostTime = 0;
    // Set before DoSend, so that a Post ending without network clears a flag that is already up.
    // Set afterwards, it could stay up with no request left to clear it.
    IsSendIng = true;
    DoSend(SEND_JSON, true);
}

// Drops the finished batch and promotes the waiting one: with SEND_JSON "A,B" and WAIT_JSON "C",
// SEND_JSON becomes "C" and WAIT_JSON is empty. Update then sends "C" after the usual gap.
void BrindlecapHelper::ResetSend() {
    if (BrindlecapHelper* client = Instance()) client->IsSendIng = false;
    SEND_JSON = WAIT_JSON;
    WAIT_JSON.clear();
}

// --- install, sessions -----------------------------------------------------------------------------

void BrindlecapHelper::InstallReport() {
    const int installed = P().GetInt("_BQ_INSTALL", 0);
    if (installed == 0) {
        P().SetInt("_BQ_INSTALL", 2);
        LogLine("first install new user");
        P().Save();
    } else if (installed == 1 && P().GetInt("BQ_first_install", 0) == 0) {
        LogLine("first install old user");
        P().SetInt("BQ_first_install", 1);
        P().Save();
    } else {
        return;
    }
    AbTest::InstallInit();
    AbTest::LoginInit();
    ZAZidadi& bridge = ZAZidadi::Instance();
    TrackJust(BQ_EVENT_INSTALL, {bridge.GetDuzazovIZStyleDeviceType(), bridge.GetDeviceOSFullname(), std::int64_t{0}, engine::Clock::standardTimeZoneName()});
    SendInstallRequest();
}

void BrindlecapHelper::SendInstallRequest() {
    ZAZidadi& bridge = ZAZidadi::Instance();
    // deviceName is already percent-encoded here, and UrlSafe leaves "%" alone, so it is not
    // encoded twice. An OS name "Android 13" is sent as "13".
    const std::string query = AppID + "?id=" + bridge.GetDeviceUID() + "&network=" + bridge.GetChannelName() + "&country=CN" +
        "&deviceName=" + engine::NumberText::PercentEncode(bridge.GetDuzazovIZStyleDeviceType()) + "&osName=android" +
        "&osVersion=" + ReplaceAll(bridge.GetDeviceOSFullname(), "Android ", "");
    LogLine("Domestic Install Request URL : " + DOMESTIC_ACTIVE_URL + query);
    engine::HttpRequest request;
    request.url = DOMESTIC_ACTIVE_URL + UrlSafe(query);
    // The signature is made over the id and parameters before UrlSafe, without the base address in
    // front.
    request.headers = {{"sign", Sign(query)}};
    request.timeoutSeconds = TIME_OUT;
    engine::HttpClient::Shared().Send(std::move(request), [](const engine::HttpResponse& r) {
        if (r.succeeded()) LogLine("BQ Get Method succeeds.");
        else LogLine("BQ Get Method Error is " + r.errorText);
    });
}

void BrindlecapHelper::OnTickBySecond() { TickAt(engine::Clock::now()); }

// Splits a session at midnight. The tick at 23:59:59 reports the time since sessionStartTime under
// the current index, and the tick at 00:00:00 logs in again, restarts the clock and raises the
// index, so the old day's events keep the old number.
void BrindlecapHelper::TickAt(engine::DateTime localNow) {
    const int h = localNow.hour(), m = localNow.minute(), s = localNow.second();
    if (h == 23 && m == 59 && s == 59) {
        const double seconds = (localNow - sessionStartTime).totalSeconds();
        TrackJust(BQ_EVENT_BACKGROUND, {seconds, std::int64_t{GameDataManager::GetPetGrowCount()}});
        levelStartNum = 0;
        TrackJust(BQ_EVENT_SESSION, {static_cast<std::int64_t>(seconds), std::int64_t{P().GetInt(SESSION_INDEX_KEY, 0)}});
    } else if (h == 0 && m == 0 && s == 0) {
        TrackJust(BQ_EVENT_LOGIN, {});
        sessionStartTime = localNow;
        P().SetInt(SESSION_INDEX_KEY, P().GetInt(SESSION_INDEX_KEY, 0) + 1);
        P().Save();
    }
}

void BrindlecapHelper::OnApplicationPause(bool paused) {
    if (paused) HandlePause();
    else HandleResume();
}

void BrindlecapHelper::HandlePause() {
    TimeSend();
    const engine::DateTime now = engine::Clock::now();
    const double seconds = (now - sessionStartTime).totalSeconds();
    TrackJust(BQ_EVENT_BACKGROUND, {seconds, std::int64_t{GameDataManager::GetPetGrowCount()}});
    levelStartNum = 0;
    backTime.StartRecord();
    // Stored as whole Unix seconds in text form; HandleResume reads it back to decide whether the
    // session goes on.
    P().SetString(SESSION_OVER_KEY, std::to_string(ConvertToUnixTimestamp(now)));
    // Truncated, so a stay of 0.7 seconds gives 0 and sends no session event, though the
    // background event above has gone out with the fraction.
    const auto whole = static_cast<std::int64_t>(seconds);
    if (whole > 0) TrackJust(BQ_EVENT_SESSION, {whole, std::int64_t{P().GetInt(SESSION_INDEX_KEY, 0)}});
}

void BrindlecapHelper::HandleResume() {
    const engine::DateTime now = engine::Clock::now();
    // Within the first five seconds after Init's start time no log-in is sent from here, which
    // keeps a resume during start-up from adding one.
    if ((now - FirstOnApplicationPauseTime).totalSeconds() > 5) TrackJust(BQ_EVENT_LOGIN, {});
    sessionStartTime = now;
    if (backTime.time != engine::DateTime::minValue()) backTime.RecordTime();
    const std::int64_t over = engine::NumberText::ParseInt64(P().GetString(SESSION_OVER_KEY, "0")).value_or(0);
    const std::int64_t start = ConvertToUnixTimestamp(sessionStartTime);
    // An absence of up to 60 seconds continues the session: left at 1000 and back at 1060 keeps
    // the index, back at 1061 raises it. A clock set back, with start below over, also begins a
    // new session, as does a missing or unreadable stored time, which counts as 0.
    if (start < over || start - over > static_cast<std::int64_t>(SESSION_INTERUPTION_THRESHOLD)) {
        P().SetInt(SESSION_INDEX_KEY, P().GetInt(SESSION_INDEX_KEY, 0) + 1);
        P().Save();
    }
}

std::int64_t BrindlecapHelper::ConvertToUnixTimestamp(engine::DateTime time) { return time.unixSecondsFloor(); }
engine::DateTime BrindlecapHelper::ConvertFromUnixTimestamp(double seconds) { return engine::DateTime::FromUnixSeconds(seconds); }
bool BrindlecapHelper::CheckDateChange(engine::DateTime a, engine::DateTime b) {
    return a.year() != b.year() || a.month() != b.month() || a.day() != b.day();
}

// --- level events (offered to level-based games) ----------------------------------------------------

void BrindlecapHelper::LevelStart(int type) {
    gameTime.StartRecord();
    backTime.ResetRecordTime();
    VideoTime.ResetRecordTime();
    TrackJust(BQ_EVENT_LEVELSTART, {std::int64_t{type}});
    ++levelStartNum;
}

void BrindlecapHelper::LevelEnd(int type) {
    // Play time without interruptions: 300 in total, less 40 in backTime and 30 in VideoTime,
    // reports 230.
    TrackJust(BQ_EVENT_LEVELEND, {gameTime.GetTime() - backTime.GetRecordTime() - VideoTime.GetRecordTime(), std::int64_t{type}});
}

std::string BrindlecapHelper::TextureFormatRuns(std::vector<int> formats) {
    // std::unique removes only neighbouring duplicates, so the sort has to come first; the run
    // search below relies on both steps.
    std::sort(formats.begin(), formats.end());
    formats.erase(std::unique(formats.begin(), formats.end()), formats.end());
    const auto hex = [](int n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(n));
        return std::string(buf);
    };
    std::string text;
    for (std::size_t i = 0; i < formats.size();) {
        // end moves one past the last consecutive number. {12, 3, 4, 4, 5, 10, 11} sorts to 3, 4,
        // 5, 10, 11, 12 and gives "3-3|A-3". The length is hexadecimal too, so 1 to 16 is "1-10".
        // An empty list gives an empty text.
        std::size_t end = i + 1;
        while (end < formats.size() && formats[end] == formats[end - 1] + 1) ++end;
        if (!text.empty()) text += "|";
        text += hex(formats[i]);
        if (end - i > 1) text += "-" + hex(static_cast<int>(end - i));
        i = end;
    }
    return text;
}

void BrindlecapHelper::TrackDeviceInfo() {
    const engine::Device::Graphics g = engine::Device::graphicsInfo();
    // These are exactly eight parameters, the most Report accepts, which is why the last one packs
    // three values with "|". A ninth would make Report drop the whole event.
    TrackJust(BQ_EVENT_DEVICEINFO, {engine::Device::model(), engine::Device::operatingSystem(), std::int64_t{engine::Device::systemMemoryMB()}, g.deviceName, std::int64_t{g.memoryMB}, g.deviceType, TextureFormatRuns(g.textureFormats), std::to_string(g.maxTextureSize) + "|" + std::to_string(g.shaderLevel) + "|" + engine::Device::processorType()});
}

void BrindlecapHelper::TrackADS(const std::string& eventName, int actionID, int originID, ADS_FAILED failed) {
    // Indexed by the numeric value of ADS_FAILED, 0 to 5, so the order must follow the enum and a
    // new enum value needs an entry here. None maps to an empty text.
    static const char* names[] = {"", "NetworkNotReachable", "NotReady", "UserCancel", "Timeout", "Cooldown"};
    const auto reach = engine::Device::reachability();
    const char* network = reach == engine::NetworkReachability::ReachableViaLocalAreaNetwork ? "ReachableViaLocalAreaNetwork"
        : reach == engine::NetworkReachability::NotReachable                                 ? "NotReachable"
                                                                                             : "ReachableViaCarrierDataNetwork";
    Track(eventName, {std::int64_t{actionID}, std::int64_t{originID}, std::string(names[static_cast<int>(failed)]), std::string(network)});
}
