#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/HttpTypes.h"

namespace engine {

class HttpClient;
struct HttpClientWorker;
struct HttpTransfer;

// One request in flight. Shared by the client and whoever waits; polling and Cancel are main-thread
// only, except the progress counters, which any thread may read.
class HttpOperation {
public:
    // True once the completion reached the main thread (or the request was cancelled).
    bool isDone() const { return m_done.load(); }
    // The response; complete once isDone(). Owned by the operation.
    const HttpResponse& response() const { return m_response; }

    // Body bytes received so far, and the final response's Content-Length (-1 unknown).
    std::uint64_t bytesReceived() const { return m_received.load(); }
    std::int64_t contentLength() const { return m_contentLength.load(); }
    // BytesReceived / ContentLength in 0..1; 0 while the length is unknown, 1 once done.
    float progress() const;

    // Stops the transfer. The operation is done at once with error Cancelled ("Request aborted") and its
    // completion callback never runs. Nothing happens once done. Safe inside a callback.
    void Cancel();

private:
    friend class HttpClient;
    friend struct HttpClientWorker;
    friend struct HttpTransfer;
    std::uint64_t m_id = 0;
    std::weak_ptr<HttpClientWorker> m_worker;
    std::atomic<bool> m_done{false}; // Progress reads it from any thread
    std::atomic<std::uint64_t> m_received{0};
    std::atomic<std::int64_t> m_contentLength{-1};
    HttpResponse m_response;
};
using HttpOperationPtr = std::shared_ptr<HttpOperation>;

// Asynchronous HTTP over libcurl: several transfers at once on one worker thread; completions run
// on the main thread through the MainThreadQueue the client was made with, and only within the
// queue's epoch the request was sent in (a transfer still running when its engine shuts down posts
// nothing into the next engine's queue). Certificates are checked;
// file:// is read too; redirects follow only to http and https.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using DownloadCompletion = std::function<void(const HttpDownloadResult&)>;

    explicit HttpClient(MainThreadQueue& completions = MainThreadQueue::Main());
    // Stops every transfer; completions not yet run are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client game code shares, made on first use, on the main queue. Lives for the run.
    static HttpClient& Shared();

    // Starts a request. `onDone` (may be empty) runs on the main thread during a queue drain, never
    // inside Send. The caller and the client share the returned operation. Main thread; callback-safe.
    HttpOperationPtr Send(HttpRequest request, Completion onDone = {});

    // Starts a download into a file (see HttpDownloadRequest). Same threading as Send.
    HttpOperationPtr Download(HttpDownloadRequest request, DownloadCompletion onDone = {});

    // Runs one request on the calling thread and waits for it (for the rare caller that must block).
    // Receivers in `request` run on the calling thread.
    static HttpResponse SendBlocking(HttpRequest request);

    // The limits transfers started from now on run under (any client; thread-safe).
    static void SetLimits(const HttpLimits& limits);
    static HttpLimits limits();

    // Most connections at once to one host (0 = no limit); later requests wait their turn.
    void SetMaxConnectionsPerHost(int limit);

    // Transfers started whose completion is not yet in the main queue.
    std::size_t inFlight() const;

private:
    std::shared_ptr<HttpClientWorker> m_worker;
};

} // namespace engine
