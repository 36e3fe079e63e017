/*
 * Runs HTTP and file transfers through libcurl, either on one worker thread that drives a multi
 * handle or directly on the calling thread. Send wraps a request in a transfer and hands it to the
 * worker under a mutex; the worker sets it up, lets curl feed the header and body callbacks,
 * concludes it and posts the answer to the completion queue. Downloads are ordinary sends whose
 * receivers write to a file. Shutdown must join the worker before its transfers are touched, and
 * curl handles leave the multi handle before they are freed.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/UrlText.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kTimeoutText = "Request timeout";
const char* const kAbortText = "Request aborted";

// Both the client's constructor and SendBlocking come through here, since a blocking request can
// run before a client exists. The once flag keeps two threads from initialising curl together.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Also strips the line ending, which is how OnHeaderLine sees the blank line that closes a head as
// empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Gives -1 for a missing, empty, negative or partly numeric value: "120" is 120, while "120, 120"
// and "12x" are -1. Callers read -1 as unknown length.
std::int64_t ParseLength(const std::string* text) {
    if (!text || text->empty()) {
        return -1;
    }
    char* end = nullptr;
    const long long v = std::strtoll(text->c_str(), &end, 10);
    return (end && *end == '\0' && v >= 0) ? v : -1;
}

// Shared by all clients and blocking requests. Setup takes a copy, so a change reaches transfers
// set up afterwards and leaves running ones as they were.
std::mutex g_limitsMutex;
HttpLimits g_limits;

} // namespace

// One transfer and everything curl's callbacks write into. Lives on the worker (or the blocking caller).
struct HttpTransfer {
    std::uint64_t id = 0;
    std::uint64_t epoch = 0; // the completion queue's epoch when it was sent
    HttpOperationPtr op; // none for a blocking request
    HttpRequest request;
    HttpClient::Completion onDone;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    bool isFile = false;
    bool headersDone = false;
    bool headDelivered = false;
    // Set by a refusing receiver and by the body limit alike. Conclude tells the cases apart by
    // stopReason: empty means a plain abort, text means a failure with that reason.
    bool stoppedByReceiver = false;
    bool responseTimedOut = false;
    std::string stopReason;
    Clock::time_point start = Clock::now();
    std::uint64_t maxBodyBytes = 0;

    HttpTransfer() = default;
    // Not copyable: curl holds this object's address and its error buffer, and the destructor
    // frees both curl pointers.
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        if (headerList) {
            curl_slist_free_all(headerList);
        }
    }

    // Measured from the end of Setup, so time spent waiting in the worker's list does not count.
    // Each new status line clears headersDone, but start stays where it was across redirects. Run
    // checks this for queued transfers, OnProgress for blocking ones.
    bool ResponseWaitExpired(Clock::time_point now) const {
        return request.responseTimeoutSeconds > 0 && !headersDone && !isFile &&
            std::chrono::duration<double>(now - start).count() > request.responseTimeoutSeconds;
    }

    long Status() const {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    // Hands the final response's head to the receiver once, before its first body byte.
    bool DeliverHead() {
        // Reached for each body piece and perhaps once more from Conclude. Repeat calls only
        // report whether the transfer was stopped, so onHead runs at most once.
        if (headDelivered) {
            return !stoppedByReceiver;
        }
        headDelivered = true;
        // A file: transfer has no HTTP status, so 200 stands in and receivers can treat it like a
        // full answer.
        response.status = isFile ? 200 : Status();
        const std::int64_t announced = ParseLength(response.Header("Content-Length"));
        if (op) {
            op->m_contentLength = announced;
        }
        // Refuses an oversized body by its announced length, before storing any of it. A request
        // with its own onBody is exempt because nothing piles up in memory; bodies without a
        // usable length are caught piece by piece in OnBody.
        if (!request.onBody && announced > 0 && std::uint64_t(announced) > maxBodyBytes) {
            return StopOverLimit();
        }
        if (request.onHead) {
            std::string reason;
            if (!request.onHead(response, reason)) {
                stoppedByReceiver = true;
                stopReason = std::move(reason);
                return false;
            }
        }
        return true;
    }

    // A body kept in memory may not grow past the limit; the transfer fails with the reason.
    bool StopOverLimit() {
        stoppedByReceiver = true;
        stopReason = "Response body over the limit of " + std::to_string(maxBodyBytes) + " bytes";
        return false;
    }

    static std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        const std::size_t length = size * count;
        const std::string_view line = Trim(std::string_view(data, length));
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response begins (after a redirect or a 100 Continue): only the last one counts.
            t->response.statusLine = std::string(line);
            t->response.headers.clear();
            t->headersDone = false;
        } else if (line.empty()) {
            t->headersDone = true;
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            t->response.headers.push_back(
                {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
        }
        // Anything other than the full length makes curl abort the transfer, so lines that match
        // no case are still reported as consumed.
        return length;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        const std::size_t length = size * count;
        // A body byte proves the head is over, even if no blank line was seen.
        t->headersDone = true;
        if (!t->DeliverHead()) {
            return 0; // curl stops the transfer
        }
        if (t->request.onBody) {
            std::string reason;
            if (!t->request.onBody(ByteView(reinterpret_cast<const std::uint8_t*>(data), length), reason)) {
                t->stoppedByReceiver = true;
                t->stopReason = std::move(reason);
                return 0;
            }
        } else {
            // The piece that would cross the limit is dropped whole: with a limit of 1000 and 900
            // bytes held, a piece of 200 stops the transfer and the body stays at 900.
            if (t->response.body.size() + length > t->maxBodyBytes) {
                t->StopOverLimit();
                return 0;
            }
            t->response.body.append(data, length);
        }
        t->response.bodyBytes += length;
        if (t->op) {
            t->op->m_received += length;
        }
        return length;
    }

    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<HttpTransfer*>(user);
        if (t->ResponseWaitExpired(Clock::now())) {
            t->responseTimedOut = true;
            // A nonzero return makes curl abort with a callback error; responseTimedOut is what
            // lets Conclude report it as a timeout instead.
            return 1;
        }
        return 0;
    }

    bool Setup(bool blocking) {
        easy = curl_easy_init();
        if (!easy) {
            return false;
        }
        // Must be known before the transfer starts, as the response wait and the reported status
        // both depend on it.
        isFile = request.url.rfind("file:", 0) == 0;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Keeps curl from using signals for timeouts, which do not mix with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Narrower than the list above: a URL given by the caller may be file:, but a server's
        // redirect may not lead to a local file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // Any negative count becomes -1, curl's value for unlimited redirects.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects < 0 ? -1 : request.maxRedirects));
        const HttpLimits limits = HttpClient::limits();
        // The request's own timeout wins over the shared limit, and if neither is positive no
        // whole-transfer limit is set. Seconds become milliseconds rounded to nearest: 1.2346 s
        // gives 1235.1 after adding 0.5, so 1235 ms.
        const double whole = request.timeoutSeconds > 0 ? request.timeoutSeconds : limits.transferTimeoutSeconds;
        if (whole > 0) {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(whole * 1000.0 + 0.5));
        }
        if (limits.lowSpeedBytesPerSecond > 0 && limits.lowSpeedSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
        }
        maxBodyBytes = limits.maxBodyBytes;
        // Only a blocking transfer needs the callback, because nobody else looks at the clock
        // while curl_easy_perform runs. NOPROGRESS must be switched off or curl never calls it.
        if (blocking && request.responseTimeoutSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
            curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        }
        const std::string& method = request.method;
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            if (method == "POST") {
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
            } else {
                // Replaces just the method word; the POSTFIELDS option below is what makes curl
                // send a body.
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
            }
            // curl keeps this pointer without copying the bytes, so request.body must stay
            // unchanged until the transfer ends. The explicit size lets the body contain NUL
            // bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        bool hasConnection = false;
        bool hasExpect = false;
        for (const auto& h : request.headers) {
            // curl sends a header with an empty value only when it is written "Name;".
            const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            headerList = curl_slist_append(headerList, line.c_str());
            hasConnection = hasConnection || FindHeader({h}, "Connection");
            hasExpect = hasExpect || FindHeader({h}, "Expect");
        }
        if (!hasExpect) {
            // A header name with nothing after the colon tells curl to leave out the one it would
            // add itself. A caller's own Expect header is respected.
            headerList = curl_slist_append(headerList, "Expect:"); // no 100-continue round trip
        }
        if (!request.keepAlive) {
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
            if (!hasConnection) {
                headerList = curl_slist_append(headerList, "Connection: close");
            }
        }
        // curl does not copy the list either; the destructor frees it after the easy handle.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        start = Clock::now();
        return true;
    }

    // Fills in the outcome once curl is done with the transfer.
    void Conclude(CURLcode code) {
        char* effective = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
            response.url = effective;
        }
        if (code == CURLE_OK && !headDelivered) {
            DeliverHead(); // an empty body still shows the receiver its head
        }
        response.status = (isFile && code == CURLE_OK) ? 200 : Status();
        // The order of these checks matters. A response timeout or a receiver's stop also shows up
        // as a curl error, so both are tested before the general error branch, which would hide
        // the real reason. HTTP errors come last, for transfers that curl itself finished cleanly;
        // their body is kept.
        if (responseTimedOut || code == CURLE_OPERATION_TIMEDOUT) {
            response.error = HttpErrorKind::Timeout;
            response.errorText = kTimeoutText;
        } else if (stoppedByReceiver) {
            response.error = stopReason.empty() ? HttpErrorKind::Cancelled : HttpErrorKind::Network;
            response.errorText = stopReason.empty() ? kAbortText : stopReason;
        } else if (code == CURLE_TOO_MANY_REDIRECTS) {
            response.error = HttpErrorKind::Network;
            response.errorText = "Redirect limit exceeded";
        } else if (code != CURLE_OK) {
            response.error = HttpErrorKind::Network;
            // The buffer holds curl's detailed message when there is one; otherwise the generic
            // text for the code is used.
            response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        } else if (response.status >= 400) {
            response.error = HttpErrorKind::Http;
            response.errorText = response.statusLine.empty() ? "HTTP " + std::to_string(response.status)
                                                             : response.statusLine;
        }
    }
};

// The worker thread's state. Other threads talk to it only through the command fields and the
// atomics; the multi handle is otherwise driven by Run alone, apart from the wakeup call, which
// curl allows from any thread.
struct HttpClientWorker {
    explicit HttpClientWorker(MainThreadQueue& q) : queue(q) {}

    MainThreadQueue& queue;
    CURLM* multi = nullptr;
    std::thread thread;
    // Held through a shared pointer because posted completions copy it and may run after the
    // client is gone.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    std::atomic<std::size_t> inFlight{0};
    std::atomic<std::uint64_t> nextId{1};

    std::mutex mutex; // guards the four command fields
    std::vector<std::unique_ptr<HttpTransfer>> adds;
    std::vector<std::uint64_t> cancels;
    std::optional<long> hostLimit;
    bool stopping = false;

    std::vector<std::unique_ptr<HttpTransfer>> active; // worker thread only

    // Ends the current curl_multi_poll, or the next one if none is running, so a command added
    // just before the worker goes to sleep is not left waiting.
    void Wake() { curl_multi_wakeup(multi); }

    void Enqueue(std::unique_ptr<HttpTransfer> transfer) {
        // Counted before the worker can see the transfer; otherwise a quick finish could decrement
        // first and wrap the unsigned counter.
        ++inFlight;
        {
            std::lock_guard<std::mutex> lock(mutex);
            adds.push_back(std::move(transfer));
        }
        Wake();
    }

    void RequestCancel(std::uint64_t id) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            cancels.push_back(id);
        }
        Wake();
    }

    // Takes a transfer that is no longer in the multi handle. What the completion needs is moved
    // out first, since the transfer itself is destroyed here.
    void Complete(std::unique_ptr<HttpTransfer> t) {
        HttpOperationPtr op = std::move(t->op);
        HttpClient::Completion done = std::move(t->onDone);
        HttpResponse response = std::move(t->response);
        const std::uint64_t epoch = t->epoch;
        t.reset(); // the request's receivers and the curl handle go on this thread
        queue.PostFor(epoch, [alive = alive, op, done = std::move(done), response = std::move(response)]() mutable {
            if (op->m_done) {
                return; // cancelled meanwhile
            }
            op->m_response = std::move(response);
            op->m_done = true;
            // The client was destroyed after this was queued: the operation ends as cancelled,
            // even if the answer had arrived, and the caller's completion is not run.
            if (!alive->load()) {
                op->m_response.error = HttpErrorKind::Cancelled;
                op->m_response.errorText = kAbortText;
                return;
            }
            if (done) {
                done(op->m_response);
            }
        });
        // Only once the completion is queued: a waiter that sees nothing in flight finds every answer
        // in the main queue's next drain.
        --inFlight;
    }

    void Detach(std::size_t index) {
        curl_multi_remove_handle(multi, active[index]->easy);
    }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<HttpTransfer>> newTransfers;
            std::vector<std::uint64_t> newCancels;
            std::optional<long> limit;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Leaves without taking the pending adds; the destructor ends those together with
                // the active transfers.
                if (stopping) {
                    break;
                }
                // Swapping empties the shared lists quickly, so senders never wait on the lock
                // while curl works.
                newTransfers.swap(adds);
                newCancels.swap(cancels);
                limit.swap(hostLimit);
            }
            if (limit) {
                curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, *limit);
            }
            for (auto& t : newTransfers) {
                if (!t->Setup(false) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                    t->response.error = HttpErrorKind::Network;
                    t->response.errorText = "Request could not be started";
                    Complete(std::move(t));
                    continue;
                }
                active.push_back(std::move(t));
            }
            // Handled after the new transfers, so one sent and cancelled within the same round is
            // already in active and can be found. An id that has finished matches nothing and is
            // ignored.
            for (std::uint64_t id : newCancels) {
                for (std::size_t i = 0; i < active.size(); ++i) {
                    if (active[i]->id == id) {
                        Detach(i);
                        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                        // No completion is posted for a cancelled transfer, so the count is
                        // lowered here instead of in Complete.
                        --inFlight;
                        break;
                    }
                }
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) {
                    continue;
                }
                for (std::size_t i = 0; i < active.size(); ++i) {
                    if (active[i]->easy == msg->easy_handle) {
                        // Copied before Detach, because removing the handle invalidates the
                        // message curl returned.
                        const CURLcode code = msg->data.result;
                        Detach(i);
                        auto t = std::move(active[i]);
                        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                        t->Conclude(code);
                        Complete(std::move(t));
                        break;
                    }
                }
            }

            // The response wait is ours to time: curl only knows whole-transfer limits.
            const auto now = Clock::now();
            bool waitingForResponse = false;
            // The index advances only when nothing was erased, as the next transfer moves into the
            // freed slot.
            for (std::size_t i = 0; i < active.size();) {
                if (active[i]->ResponseWaitExpired(now)) {
                    Detach(i);
                    auto t = std::move(active[i]);
                    active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                    t->responseTimedOut = true;
                    t->Conclude(CURLE_OPERATION_TIMEDOUT);
                    Complete(std::move(t));
                    continue;
                }
                waitingForResponse = waitingForResponse || active[i]->request.responseTimeoutSeconds > 0;
                ++i;
            }
            // Socket activity or Wake ends the sleep early. With a response timeout among the
            // active transfers the sleep is at most 20 ms, so an expired wait is noticed soon;
            // otherwise 500 ms is enough.
            curl_multi_poll(multi, nullptr, 0, waitingForResponse ? 20 : 500, nullptr);
        }
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
        }
    }
};

// An unknown or zero length gives 0 until the operation is done, then 1. With 50 of 200 bytes
// received the result is 0.25. A cancelled operation also reports 1.
float HttpOperation::progress() const {
    if (m_done) {
        return 1.0f;
    }
    const std::int64_t total = m_contentLength.load();
    if (total <= 0) {
        return 0.0f;
    }
    const double p = static_cast<double>(m_received.load()) / static_cast<double>(total);
    return static_cast<float>(p > 1.0 ? 1.0 : p);
}

void HttpOperation::Cancel() {
    if (m_done) {
        return;
    }
    // The outcome is set at once, without waiting for the worker. An answer already on its way
    // finds m_done set and is dropped, so the caller's completion does not run after a cancel.
    m_done = true;
    m_response.error = HttpErrorKind::Cancelled;
    m_response.errorText = kAbortText;
    if (auto worker = m_worker.lock()) {
        worker->RequestCancel(m_id);
    }
}

// curl is initialised before the multi handle is made, and that handle exists before the thread
// starts, because Run uses it straight away. The thread's raw pointer stays good since the
// destructor joins it.
HttpClient::HttpClient(MainThreadQueue& completions) : m_worker(std::make_shared<HttpClientWorker>(completions)) {
    InitCurlOnce();
    m_worker->multi = curl_multi_init();
    HttpClientWorker* worker = m_worker.get();
    m_worker->thread = std::thread([worker] { worker->Run(); });
}

HttpClient::~HttpClient() {
    // Cleared first, so completions already in the queue end as cancelled instead of calling back.
    m_worker->alive->store(false);
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->stopping = true;
    }
    m_worker->Wake();
    // From here on the lists belong to this thread and need no lock.
    m_worker->thread.join();
    // Whoever still polls an unfinished operation sees it end as cancelled.
    auto endAll = [](std::vector<std::unique_ptr<HttpTransfer>>& list) {
        for (auto& t : list) {
            if (t->op && !t->op->m_done) {
                t->op->m_done = true;
                t->op->m_response.error = HttpErrorKind::Cancelled;
                t->op->m_response.errorText = kAbortText;
            }
        }
        list.clear();
    };
    endAll(m_worker->active);
    endAll(m_worker->adds);
    // Last, once Run has removed its handles and endAll has freed the transfers.
    curl_multi_cleanup(m_worker->multi);
}

HttpClient& HttpClient::Shared() {
    static HttpClient client(MainThreadQueue::Main());
    return client;
}

HttpOperationPtr HttpClient::Send(HttpRequest request, Completion onDone) {
    auto op = std::make_shared<HttpOperation>();
    op->m_id = m_worker->nextId++;
    op->m_worker = m_worker;
    auto t = std::make_unique<HttpTransfer>();
    t->id = op->m_id;
    // Taken at send time, so the completion is posted under the epoch in which the request was
    // made.
    t->epoch = m_worker->queue.epoch();
    t->op = op;
    t->request = std::move(request);
    t->onDone = std::move(onDone);
    m_worker->Enqueue(std::move(t));
    return op;
}

// Uses the caller's thread and its own easy handle, so the receivers run here too. There is no
// operation: it cannot be cancelled through one and does not count in inFlight.
HttpResponse HttpClient::SendBlocking(HttpRequest request) {
    InitCurlOnce();
    HttpTransfer t;
    t.request = std::move(request);
    if (!t.Setup(true)) {
        t.response.error = HttpErrorKind::Network;
        t.response.errorText = "Request could not be started";
        return t.response;
    }
    const CURLcode code = curl_easy_perform(t.easy);
    t.Conclude(code);
    return std::move(t.response);
}

void HttpClient::SetLimits(const HttpLimits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_limits = limits;
}

HttpLimits HttpClient::limits() {
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_limits;
}

void HttpClient::SetMaxConnectionsPerHost(int limit) {
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        // Zero means no limit to curl, and negative values are treated the same. The worker
        // applies it in its next round; of several calls before that, the last one counts.
        m_worker->hostLimit = limit < 0 ? 0 : limit;
    }
    m_worker->Wake();
}

std::size_t HttpClient::inFlight() const { return m_worker->inFlight.load(); }

namespace {

// The file side of one download; shared by the receivers on the worker and the completion.
struct DownloadSink {
    HttpDownloadRequest request;
    std::FILE* file = nullptr;
    // Means the file was opened for this answer, which holds for an empty body too.
    bool wrote = false;
    std::int64_t total = -1;

    // Covers a cancelled download, whose completion never runs: the file closes when the last
    // holder lets go.
    ~DownloadSink() { Close(); }
    void Close() {
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
    }

    // "bytes 100-199/200" (total may be "*"): the first byte and the total (-1 unknown).
    static bool ParseContentRange(const std::string& text, std::uint64_t& first, std::int64_t& total) {
        unsigned long long a = 0;
        unsigned long long b = 0;
        char rest[32] = {};
        if (std::sscanf(text.c_str(), "bytes %llu-%llu/%31s", &a, &b, rest) != 3 || b < a) {
            return false;
        }
        first = a;
        total = rest[0] == '*' ? -1 : std::strtoll(rest, nullptr, 10);
        return true;
    }

    bool OnHead(const HttpResponse& head, std::string& reason) {
        std::error_code ec;
        const auto& path = request.path;
        if (head.status == 200) {
            std::filesystem::create_directories(path.parent_path(), ec);
            // A 200 carries the whole file even if a resume was asked for, so the old content is
            // emptied.
            file = std::fopen(path.c_str(), "wb");
            total = ParseLength(head.Header("Content-Length"));
        } else if (head.status == 206) {
            const std::string* range = head.Header("Content-Range");
            std::uint64_t first = 0;
            // A range starting elsewhere would put the bytes at the wrong offset.
            if (!range || !ParseContentRange(*range, first, total) || first != request.resumeFrom) {
                reason = "Content-Range does not match the resume point " + std::to_string(request.resumeFrom);
                return false;
            }
            const auto size = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
            if (ec || size < request.resumeFrom) {
                reason = "partial file shorter than the resume point: " + path.string();
                return false;
            }
            // Cuts off anything past the resume point: a 150-byte file resumed at 100 shrinks to
            // 100, and writing continues there. Mode "r+b" keeps those first bytes, which "wb"
            // would erase.
            std::filesystem::resize_file(path, request.resumeFrom, ec);
            file = ec ? nullptr : std::fopen(path.c_str(), "r+b");
            if (file && fseeko(file, static_cast<off_t>(request.resumeFrom), SEEK_SET) != 0) {
                Close();
            }
            if (total < 0) {
                // The Content-Length of a partial answer covers only the rest: resuming at 100
                // with 50 announced makes a total of 150.
                const std::int64_t rest = ParseLength(head.Header("Content-Length"));
                total = rest < 0 ? -1 : static_cast<std::int64_t>(request.resumeFrom) + rest;
            }
        } else {
            return true; // 304, 416, errors: the body is not file data
        }
        if (!file) {
            reason = "cannot write " + path.string();
            return false;
        }
        wrote = true;
        return true;
    }

    bool OnBody(ByteView piece, std::string& reason) {
        if (!file) {
            // Error pages and the like are swallowed, so the transfer ends normally and the caller
            // sees its status.
            return true;
        }
        // Flushed piece by piece, so an interrupted transfer keeps everything it received.
        if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size() || std::fflush(file) != 0) {
            reason = "cannot write " + request.path.string();
            return false;
        }
        return true;
    }
};

} // namespace

HttpOperationPtr HttpClient::Download(HttpDownloadRequest download, DownloadCompletion onDone) {
    // Shared by both receivers and the completion, so it outlives the transfer that the worker
    // destroys first.
    auto sink = std::make_shared<DownloadSink>();
    sink->request = std::move(download);
    const HttpDownloadRequest& d = sink->request;
    HttpRequest request;
    request.url = d.url;
    request.headers = d.headers;
    // A compressed body would make byte offsets and sizes disagree with the file on disk.
    request.headers.push_back({"Accept-Encoding", "identity"});
    if (d.resumeFrom > 0) {
        request.headers.push_back({"Range", "bytes=" + std::to_string(d.resumeFrom) + "-"});
    }
    if (d.ifModifiedSince) {
        request.headers.push_back({"If-Modified-Since", FormatHttpDate(*d.ifModifiedSince)});
    }
    request.timeoutSeconds = d.timeoutSeconds;
    request.responseTimeoutSeconds = d.responseTimeoutSeconds;
    request.maxRedirects = d.maxRedirects;
    request.keepAlive = d.keepAlive;
    request.onHead = [sink](const HttpResponse& head, std::string& reason) { return sink->OnHead(head, reason); };
    request.onBody = [sink](ByteView piece, std::string& reason) { return sink->OnBody(piece, reason); };
    return Send(std::move(request), [sink, onDone = std::move(onDone)](const HttpResponse& response) {
        // Closed before the size is read and before the caller is told, so the file can be
        // reopened or moved in onDone.
        sink->Close();
        HttpDownloadResult result;
        result.response = response;
        result.wroteFile = sink->wrote;
        result.totalSize = sink->total;
        std::error_code ec;
        // The size on disk, including bytes from before a resume; after a 304 it is that of the
        // file already there, and 0 if it cannot be read.
        const auto size = std::filesystem::file_size(sink->request.path, ec);
        result.fileSize = ec ? 0 : size;
        if (onDone) {
            onDone(result);
        }
    });
}

} // namespace engine
