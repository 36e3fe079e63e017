/*
 * Sends queued POST requests one after another. POST appends a session to the static queue; Update
 * clears finished ones and starts RequestTask for the front session; the task converts, sends,
 * waits and reports, then marks the session Completed, which lets a later Update go on to the
 * next. DataConvertor has to be set before a request's turn comes.
 */
#include "foundation/HttpManager.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/GameObject.h"
#include "engine/task/Task.h"

void HttpManager::POST(std::shared_ptr<HttpSendPackage> package, HttpSession::EventResponseSuccessed onSuccess,
                       HttpSession::EventResponseFailed onFailure) {
    if (HttpManagerInstance.Get() == nullptr) {
        engine::GameObject* object = engine::GameObject::Create("HttpManager");
        HttpManagerInstance = object->AddComponent<HttpManager>();
    }
    if (!package) return;
    // BREAK drops the request before it is queued, so neither of its callbacks is called.
    if (HttpResponser && HttpResponser->OnNotifyBeforePost(*package) == HttpResponseResult::BREAK) return;
    HttpSessions.push_back(std::make_shared<HttpSession>(std::move(package), std::move(onSuccess), std::move(onFailure)));
}

// Killing only sets a flag. A waiting session is removed by the next Update; one already being
// sent stays at the front until its operation ends, and its callbacks are then skipped.
void HttpManager::KillSession(const std::string& netMsg) {
    for (auto& session : HttpSessions)
        if (session->SendPackage && session->SendPackage->MessageAPI() == netMsg) session->IsKilled = true;
}

void HttpManager::KillAllSession() {
    for (auto& session : HttpSessions) session->IsKilled = true;
}

void HttpManager::Awake() {
    gameObject()->SetName("_quova_http_request");
    engine::GameObject::DontDestroyOnLoad(gameObject());
    SendMessage("OnNotifyInitialize", {}, engine::SendMessageOptions::DontRequireReceiver);
}

// If another manager has become the current instance, the queue is left for that one to serve.
void HttpManager::OnDestroy() {
    // The queue belongs to the run the manager served.
    if (HttpManagerInstance.Get() == nullptr || HttpManagerInstance.Get() == this) HttpSessions.clear();
}

void HttpManager::Update() {
    HttpSessions.remove_if([](const std::shared_ptr<HttpSession>& s) {
        // A killed session in Processing has to stay: without it at the front, Update would start
        // the next request while this one is still under way.
        return s->IsKilled && s->State != HttpSession::SessionState::Processing;
    });
    // Completed sessions go too; only the oldest is ever sent, so requests go out in posting order.
    HttpSessions.remove_if(
        [](const std::shared_ptr<HttpSession>& s) { return s->State == HttpSession::SessionState::Completed; });
    if (HttpSessions.empty()) return;
    const std::shared_ptr<HttpSession>& first = HttpSessions.front();
    if (first->State != HttpSession::SessionState::Wait) return;
    // Set before the coroutine starts, so the next Update does not send the same session again.
    first->State = HttpSession::SessionState::Processing;
    StartCoroutine(RequestTask(first));
}

// Takes the shared pointer by value: the task keeps the session and its package alive even when
// OnDestroy clears the queue.
engine::Task HttpManager::RequestTask(std::shared_ptr<HttpSession> session) {
    co_await engine::WaitForFixedUpdate{};
    if (!DataConvertor) {
        engine::LogError("请在HttpManager中配置一个数据转化器");
        // Every way out of this task has to set Completed; a session left in Processing would
        // block the queue behind it.
        session->State = HttpSession::SessionState::Completed;
        co_return;
    }
    // Catches a kill that arrived during the wait for the fixed update, before anything is sent.
    if (session->IsKilled) {
        session->State = HttpSession::SessionState::Completed;
        co_return;
    }
    HttpSendPackage& package = *session->SendPackage;
    // A copy, so headers the convertor adds go out with this request only and do not pile up in
    // the shared HTTPHeader.
    std::map<std::string, std::string> headers = HTTPHeader;
    engine::HttpRequest request;
    request.method = "POST";
    request.url = HTTP_HOST_IP + package.MessageAPI();
    request.body = DataConvertor->ConvertSendNetDataToBytes(package, headers);
    for (const auto& [name, value] : headers) request.headers.push_back({name, value});
    request.timeoutSeconds = RequestTimeoutSeconds;
    const engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
    while (!operation->isDone()) co_await engine::NextFrame{};

    if (!session->IsKilled) {
        const engine::HttpResponse& response = operation->response();
        if (!response.succeeded()) {
            const std::string error = response.errorText.empty() ? std::string("Request failed") : response.errorText;
            if (!(HttpResponser && HttpResponser->OnNotifyResponseFailed(error, package) == HttpResponseResult::BREAK))
                if (session->OnResponseFailed) session->OnResponseFailed(error);
        } else {
            std::map<std::string, std::string> responseHeaders;
            // emplace keeps the first value when a header name occurs more than once.
            for (const auto& h : response.headers) responseHeaders.emplace(h.name, h.value);
            HttpRevPackage* filled = DataConvertor->FillRevNetData(package.RelevantRevPackage(), response.body, responseHeaders);
            (void)filled;
            // The response package is filled before the hook runs, so the hook can inspect it;
            // BREAK then holds back only the session's own callback.
            if (!(HttpResponser && HttpResponser->OnNotifyResponseSucceed(*session) == HttpResponseResult::BREAK))
                if (session->OnResponseSuccessed) session->OnResponseSuccessed(package.RelevantRevPackage());
        }
        session->IsKilled = true;
    }
    session->State = HttpSession::SessionState::Completed;
}
