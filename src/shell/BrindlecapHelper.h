#pragma once
// The tracking client. Named events with up to eight parameters become small JSON texts, collected into a
// batch sent 2 seconds after its first event (or sent at once with TrackJust), wrapped in an envelope and
// signed with the lower-case MD5 of body + application key in the "sign" header. A time-out or a 5xx
// answer gets one resend; anything else ends the request, and a finished batch is discarded whatever its
// outcome. Installs, log-ins, sessions and trips to the background are reported by the client itself.
// Without network, events go to the offline queue (BQBrokenNetworkLog). Every text in an event or the
// envelope is JSON-escaped; the key never appears in a log line. Main thread.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"
#include "shell/TimeRecord.h"

using TrackParam = std::variant<std::int64_t, double, std::string>;

class BrindlecapHelper : public engine::Component {
public:
    enum class GameState {
        InTheGame = 0,
        OutTheGame = 1
    };
    enum class ADS_FAILED {
        None = 0,
        NetworkNotReachable = 1,
        NotReady = 2,
        UserCancel = 3,
        Timeout = 4,
        Cooldown = 5
    };

    static constexpr double SEND_GAP_TIME = 2.0;
    static constexpr int RESEND_NUM = 2;
    // Seconds; tests lower it so a stalled server times out quickly.
    static inline double TIME_OUT = 40.0;
    static constexpr double SESSION_INTERUPTION_THRESHOLD = 60.0;
    static constexpr const char* BQ_EVENT_INSTALL = "$install";
    static constexpr const char* BQ_EVENT_LOGIN = "$login";
    static constexpr const char* BQ_EVENT_SESSION = "$session";
    static constexpr const char* BQ_EVENT_BACKGROUND = "background";
    static constexpr const char* BQ_EVENT_LEVELSTART = "levelStart";
    static constexpr const char* BQ_EVENT_LEVELEND = "levelEnd";
    static constexpr const char* BQ_EVENT_DEVICEINFO = "deviceinfo";
    static constexpr const char* SESSION_INDEX_KEY = "SessionIndex";
    static constexpr const char* SESSION_OVER_KEY = "SessionOver";

    static inline std::string DOMESTIC_ACTIVE_URL;
    static inline std::string BQ_URL;
    static inline std::string AppID;
    static inline std::string SEND_JSON;
    static inline std::string WAIT_JSON;
    static inline GameState gamestate = GameState::OutTheGame;
    static inline GameState playAdsGameState = GameState::OutTheGame;
    static inline TimeRecord gameTime, backTime, VideoTime;
    static inline int levelStartNum = 0;
    static inline engine::DateTime FirstOnApplicationPauseTime;

    static BrindlecapHelper* Instance() { return s_instance.Get(); }

    // Nothing when a client exists; else sets the endpoint paths under `endpoint` (which ends with "/"),
    // makes "__Brindle__cap__Helper__" with the client and runs its creation at once.
    static void Init(const std::string& endpoint, const std::string& appId, const std::string& appKey);
    // The same with the start-up settings (environment or the persistent folder's settings file).
    static void InitFromSettings();
    static void TriggerAppStartEvent();

    static void Track(const std::string& eventName, const std::vector<TrackParam>& param = {});
    static void TrackJust(const std::string& eventName, const std::vector<TrackParam>& param = {});
    static std::string ToJson(const std::string& action, const std::vector<TrackParam>& param);
    static int GetSeq();
    static std::string GetConfVersion();
    // "GMT+08:00": sign from the hour part of the offset, so UTC-0:30 is written GMT+00:30.
    static std::string TimeZoneText(int offsetMinutes);
    static std::string Sign(const std::string& text);

    static std::int64_t ConvertToUnixTimestamp(engine::DateTime time);
    static engine::DateTime ConvertFromUnixTimestamp(double seconds);
    static bool CheckDateChange(engine::DateTime a, engine::DateTime b);

    static void LevelStart(int type);
    static void LevelEnd(int type);
    static void LevelOpen() { gamestate = GameState::InTheGame; }
    static void LevelClose() { gamestate = GameState::OutTheGame; }
    static void SetAdsGameState() { playAdsGameState = gamestate; }
    static void TrackADS(const std::string& eventName, int actionID, int originID, ADS_FAILED failed);
    // "deviceinfo" at once: model, system, memory, graphics device, its memory and API, the supported
    // texture formats as runs, and "max texture size|shader level|processor".
    static void TrackDeviceInfo();
    // Ascending runs of format numbers in upper-case hex, a run of more than one as start "-" length:
    // {1, 2, 3, 4, 7} is "1-4|7".
    static std::string TextureFormatRuns(std::vector<int> formats);
    static int BrindlecapHelperLevel(const std::string&) { return 1; }
    static bool IsBrindlecapEnabled() { return true; }

    void DoSend(const std::string& json, bool needServerCallBack);
    // One request as a task of the client: sent in its first step, answered in the frame the response
    // arrives. `events` is what goes back into the offline queue when there is no network. Ends with the
    // client (a request still in flight then reports nowhere).
    engine::Task Post(std::string url, std::string body, std::string events, bool needServerCallBack, int sendNum = 0);
    virtual std::string GetLocalTimeZone();
    void ResendTrackBQEvent(const std::string& json);
    void TimeSend();
    static void ResetSend();
    void OnTickBySecond();
    // The session edges of the one-second tick, for a given local time of day.
    void TickAt(engine::DateTime localNow);

    bool IsSendIng = false;
    float CostTime = 0;
    engine::DateTime sessionStartTime;

    static void DeclareMessages(engine::MessageTable<BrindlecapHelper>& t);
    // Forgets the static state, as a fresh process would start (tests).
    static void ResetForTests();

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void InstallReport();
    void SendInstallRequest();
    void HandlePause();
    void HandleResume();
    void CheckResend(const std::string& url, const std::string& body, const std::string& events, bool needServerCallBack, int sendNum);
    static bool Reachable();
    static bool Report(const std::string& eventName, const std::vector<TrackParam>& param, bool just);

    static inline engine::ComponentHandle<BrindlecapHelper> s_instance;
    static inline std::string s_appKey;
    static inline bool s_firstPauseTimeSet = false;
};
