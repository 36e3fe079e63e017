#pragma once
// A queue of HTTP requests sent one at a time: game code posts a send package with a success and a
// failure callback; the manager sends the oldest request (POST to HTTP_HOST_IP + its MessageAPI, body
// and headers from the application's data convertor), fills the response package and calls back.
// Every request carries a time-out (RequestTimeoutSeconds), so one hung server cannot stall the queue:
// the time-out reaches the failure callback like any transport error. Main thread: the queue steps in
// the manager's update and each request is a task polling the engine's HTTP client.
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "foundation/HttpPackages.h"

enum class HttpResponseResult : int {
    BREAK = 0,
    CONTINUE = 1
};

class HttpSession {
public:
    enum class SessionState : int {
        Wait = 0,
        Processing = 1,
        Completed = 2
    };
    using EventResponseSuccessed = std::function<void(HttpRevPackage*)>;
    using EventResponseFailed = std::function<void(const std::string& error)>;

    HttpSession(std::shared_ptr<HttpSendPackage> package, EventResponseSuccessed onSuccess, EventResponseFailed onFailure)
        : OnResponseSuccessed(std::move(onSuccess)), OnResponseFailed(std::move(onFailure)),
          SendPackage(std::move(package)) {}

    EventResponseSuccessed OnResponseSuccessed;
    EventResponseFailed OnResponseFailed;
    std::shared_ptr<HttpSendPackage> SendPackage;
    bool IsKilled = false;
    SessionState State = SessionState::Wait;
};

// Supplied by the application: packages to bytes and answers into packages.
class IHttpDataConvertor {
public:
    virtual ~IHttpDataConvertor() = default;
    // The request body; may add request headers to `httpHeader`.
    virtual std::string ConvertSendNetDataToBytes(HttpSendPackage& package, std::map<std::string, std::string>& httpHeader) = 0;
    // Fills the response package from the answer's text and headers; answers the filled package.
    virtual HttpRevPackage* FillRevNetData(HttpRevPackage* relevantRevPackage, const std::string& revNetPackageJson,
                                           const std::map<std::string, std::string>& httpHeader) = 0;
};

// An optional hook that sees every request and answer; BREAK stops what would follow.
class IHttpResponser {
public:
    virtual ~IHttpResponser() = default;
    virtual HttpResponseResult OnNotifyBeforePost(HttpSendPackage& package) = 0;
    virtual HttpResponseResult OnNotifyResponseSucceed(HttpSession& session) = 0;
    virtual HttpResponseResult OnNotifyResponseFailed(const std::string& e, HttpSendPackage& package) = 0;
};

class HttpManager : public engine::Component {
public:
    static inline std::map<std::string, std::string> HTTPHeader;
    static inline std::string HTTP_HOST_IP = "http://127.0.0.1/";
    static inline std::shared_ptr<IHttpDataConvertor> DataConvertor;
    static inline std::shared_ptr<IHttpResponser> HttpResponser;
    static inline engine::ComponentHandle<HttpManager> HttpManagerInstance;
    static inline std::list<std::shared_ptr<HttpSession>> HttpSessions;
    // The whole request, connection to last byte.
    static inline double RequestTimeoutSeconds = 30.0;

    // Makes the manager object on first use (kept across scenes), then queues the request unless the
    // hook answers BREAK. The queue shares the package.
    static void POST(std::shared_ptr<HttpSendPackage> package, HttpSession::EventResponseSuccessed onSuccess,
                     HttpSession::EventResponseFailed onFailure);
    // Marks killed every queued session whose package's MessageAPI is `netMsg`.
    static void KillSession(const std::string& netMsg);
    static void KillAllSession();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task RequestTask(std::shared_ptr<HttpSession> session);
};
