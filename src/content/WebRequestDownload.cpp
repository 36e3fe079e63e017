/*
 * Downloads one file at a time into a temporary file and gives it its final name once its length
 * matches. Start opens the temporary file and sends a request; OnHead and OnBody run on the HTTP
 * worker, write the bytes and note a decision in `pending`, and OnComplete carries that decision
 * out on the main thread. A dated partial file is continued in two requests: one asks whether the
 * server's file has changed, the next asks for the rest. One lock covers the shared state, and a
 * serial number makes callbacks of dropped requests harmless.
 */
#include "content/WebRequestDownload.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlText.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/PathContainment.h"

namespace {

// Decimal digits only, range-checked: a number past the 64-bit range is no number.
std::optional<std::int64_t> ParseLength(const std::string* text) {
    if (text == nullptr || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    // from_chars would take a leading minus sign, so the first character is checked by hand.
    if (text->front() < '0' || text->front() > '9') return std::nullopt;
    const auto [at, ec] = std::from_chars(text->data(), end, value);
    // The whole text must be digits: "12a" is refused. Leading zeros are fine, which the
    // zero-padded date trailer relies on.
    if (ec != std::errc() || at != end) return std::nullopt;
    return value;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

} // namespace

std::string ErrorCodeEnumName(ErrorCodeEnum code) {
    switch (code) {
    case ErrorCodeEnum::None: return "None";
    case ErrorCodeEnum::Cancel: return "Cancel";
    case ErrorCodeEnum::NoResponse: return "NoResponse";
    case ErrorCodeEnum::DownloadError: return "DownloadError";
    case ErrorCodeEnum::TimeOut: return "TimeOut";
    case ErrorCodeEnum::Abort: return "Abort";
    case ErrorCodeEnum::NotFound: return "NotFound";
    case ErrorCodeEnum::Forbidden: return "Forbidden";
    case ErrorCodeEnum::SpaceNotEnough: return "SpaceNotEnough";
    case ErrorCodeEnum::UnmatchedLength: return "UnmatchedLength";
    }
    // Reached only for a value outside the enum, which is then shown as its number.
    return std::to_string(static_cast<int>(code));
}

// Everything a transfer shares with the HTTP worker. The receivers hold it by shared pointer, so a
// late block after the owner is gone finds `owner` null and stops.
struct WebRequestDownload::Impl : std::enable_shared_from_this<Impl> {
    // What the worker decided for the main thread to carry out when the request completes.
    enum class Pending {
        Nothing,
        RetryWithRange,
        Fail
    };

    // Recursive because locked methods call each other (Start calls Abort) and callbacks run with
    // the lock held, where a receiver may call accessors such as progress() that lock again.
    mutable std::recursive_mutex lock;
    // Cleared by the destructor; callbacks are made only while it is set.
    WebRequestDownload* owner = nullptr;
    engine::HttpClient* client = nullptr;
    std::string url;
    std::string localName, rootPath;
    std::int64_t speedLimit = 0;
    NotifyCallback notify;
    ErrorCallback error;
    // True before the first Start, so an idle object does not look busy.
    bool isDone = true;
    ErrorCodeEnum errorCode = ErrorCodeEnum::None;
    // Counts only the bytes received by this transfer; data kept from an earlier one is in
    // lastTimeCompletedLength.
    std::int64_t completedSize = 0;
    // Size of the whole file, kept part included, known once a 200 or 206 arrives.
    std::int64_t totalSize = 0;
    double beginTime = 0;
    int timeoutMs = TIMEOUT_TIME;

    // The open temporary file of the running transfer.
    struct Content {
        std::string fileFullName, tempFileFullName;
        engine::Files::Stream fs;
        ContentStateEnum state = ContentStateEnum::Downloading;
        std::int64_t lastModified = 0; // ticks of the partial data; 0 = none
        std::int64_t lastTimeCompletedLength = 0; // resume point
        // Decides in CloseContent whether an unfinished file is worth keeping.
        std::optional<std::int64_t> responseLastModified; // of a 200/206 being read
        // Lets OnComplete tell a transfer broken off midway from one that never got a usable
        // answer.
        bool responseSeen = false;
    };
    std::optional<Content> content;
    engine::HttpOperationPtr request;
    // Raised by Download and DropRequest; a callback carrying an older number is ignored.
    std::uint64_t requestSerial = 0;
    // Start of the requested range, 0 for the first request. It decides what a 304 means.
    std::int64_t requestRange = 0;
    // Written by the worker and read in OnComplete, so that files are finished and new requests
    // sent on the main thread.
    Pending pending = Pending::Nothing;
    ErrorCodeEnum pendingCode = ErrorCodeEnum::None;

    std::string FullName() const {
        if (rootPath.empty() || localName.empty()) return {};
        return (std::filesystem::path(rootPath) / localName).generic_string();
    }

    // Opens the temporary file and finds the resume point. A kept file is its data followed by a
    // fixed-width date trailer: with a 32-byte trailer, a file of 1032 bytes holds 1000 bytes of
    // data and resumes at 1000. A missing or unusable trailer starts the file again from nothing.
    bool OpenContentFile(bool secondTry = false) {
        Content c;
        c.fileFullName = FullName();
        c.tempFileFullName = c.fileFullName + TEMP_EXTENSION_NAME;
        engine::Files::CreateDirectories(std::filesystem::path(c.fileFullName).parent_path());
        bool opened = false;
        if (secondTry || !engine::Files::IsFile(c.tempFileFullName)) {
            engine::LogInfo("WebRequestDownload - OpenFile - create new file\n" + c.tempFileFullName);
            opened = c.fs.Open(c.tempFileFullName, engine::Files::Stream::Mode::Truncate);
        } else {
            engine::LogInfo("WebRequestDownload - OpenFile - read old file\n" + c.tempFileFullName);
            opened = c.fs.Open(c.tempFileFullName, engine::Files::Stream::Mode::ReadWrite);
            if (opened) {
                const std::int64_t len = c.fs.length();
                std::optional<std::int64_t> ticks;
                // Strictly greater, since a file no longer than the trailer holds no data to
                // continue.
                if (len > FILE_LAST_MODIFIED_SIZE) {
                    std::string digits(FILE_LAST_MODIFIED_SIZE, '\0');
                    c.fs.Seek(len - FILE_LAST_MODIFIED_SIZE);
                    if (c.fs.Read(reinterpret_cast<std::uint8_t*>(digits.data()), digits.size()) == FILE_LAST_MODIFIED_SIZE) {
                        ticks = ParseLength(&digits);
                        if (!ticks) engine::LogWarning("WebRequestDownload - ReadLastModified: not a date trailer\n" + c.tempFileFullName);
                    }
                }
                // Zero is reserved for "no partial data", and the upper bound keeps the value
                // within what DateTime can hold when Download converts it.
                if (ticks && *ticks > 0 && *ticks <= engine::DateTime::kMaxTicks) {
                    c.lastModified = *ticks;
                    c.lastTimeCompletedLength = len - FILE_LAST_MODIFIED_SIZE;
                    // New bytes are written from here, over the old trailer, which must not end up
                    // inside the finished file.
                    opened = c.fs.Seek(c.lastTimeCompletedLength);
                } else {
                    // Nothing to resume from: start the file again.
                    c.fs.Close();
                    opened = c.fs.Open(c.tempFileFullName, engine::Files::Stream::Mode::Truncate);
                }
            }
        }
        if (!opened) {
            engine::LogError("WebRequestDownload - OpenFile:cannot open\n" + c.tempFileFullName);
            c.fs.Close();
            engine::Files::DeleteFile(c.tempFileFullName);
            // One more attempt with a new file; secondTry ends the recursion there.
            if (!secondTry) return OpenContentFile(true);
            return false;
        }
        content = std::move(c);
        return true;
    }

    void Start(const std::string& root, const std::string& name, NotifyCallback n, ErrorCallback e, std::int64_t limit) {
        std::lock_guard guard(lock);
        // A transfer goes on while the game is in the background (and stays allowed afterwards).
        engine::Application::SetRunInBackground(true);
        // Done before the fields below are replaced, so the earlier transfer's error callback
        // still sees its own name and is the one called.
        Abort();
        localName = name;
        rootPath = root;
        speedLimit = limit;
        notify = std::move(n);
        error = std::move(e);
        // Reset after Abort, which may have set isDone and an error code for the earlier transfer.
        isDone = false;
        errorCode = ErrorCodeEnum::None;
        completedSize = 0;
        totalSize = 0;
        // Checked before OpenContentFile, which creates directories and may truncate a file at the
        // resulting path.
        if (root.empty() || !engine::ContainedPath(root, name)) {
            engine::LogError("WebRequestDownload - " + Quoted(name) + " download failed!\nMessage:refused file name under " + root);
            Fail(ErrorCodeEnum::NoResponse);
            return;
        }
        if (!OpenContentFile()) {
            Fail(ErrorCodeEnum::DownloadError);
            return;
        }
        // Always begins without a range, even with partial data, because the server must first
        // confirm that its file is unchanged.
        Download(0);
    }

    // Sends one request of a transfer. Take 1000 bytes kept with a date: the first call asks with
    // If-Modified-Since. A 200 brings a changed file from the start; a 304 leads to a second call
    // with "bytes=1000-", and a 206 announcing 500 bytes then makes totalSize 1500.
    void Download(std::int64_t range) {
        beginTime = engine::Clock::monotonicSeconds();
        requestRange = range;
        pending = Pending::Nothing;
        content->responseSeen = false;
        content->responseLastModified.reset();
        engine::HttpRequest req;
        req.url = url + localName;
        req.responseTimeoutSeconds = timeoutMs / 1000.0;
        req.keepAlive = false;
        // Asks for the plain bytes, since Content-Length, the resume offset and the final length
        // check all count bytes of the file as stored.
        req.headers.push_back({"Accept-Encoding", "identity"});
        if (range > 0) {
            req.headers.push_back({"Range", "bytes=" + std::to_string(range) + "-"});
        } else {
            // The trailer keeps local ticks while HTTP dates are in UTC; OnHead makes the opposite
            // conversion.
            const engine::DateTime utc = engine::Clock::ToUtc(engine::DateTime(content->lastModified, engine::DateTimeKind::Local));
            const std::int64_t seconds = (utc.ticks() - engine::DateTime::kUnixEpochTicks) / engine::TimeSpan::kTicksPerSecond;
            req.headers.push_back({"If-Modified-Since", engine::FormatHttpDate(seconds)});
        }
        const std::uint64_t serial = ++requestSerial;
        // The callbacks hold a weak pointer, so an outstanding request does not keep this object
        // alive; lock() holds it only for the length of each call.
        std::weak_ptr<Impl> weak = weak_from_this();
        req.onHead = [weak, serial](const engine::HttpResponse& head, std::string& reason) {
            auto self = weak.lock();
            return self && self->OnHead(serial, head, reason);
        };
        req.onBody = [weak, serial](engine::ByteView piece, std::string& reason) {
            auto self = weak.lock();
            return self && self->OnBody(serial, piece, reason);
        };
        request = client->Send(std::move(req), [weak, serial](const engine::HttpResponse& response) {
            if (auto self = weak.lock()) self->OnComplete(serial, response);
        });
    }

    // Records the outcome without acting on it. The caller returns false to stop the transfer, and
    // OnComplete then reads the decision.
    void Decide(Pending what, ErrorCodeEnum code, std::string& reason) {
        pending = what;
        pendingCode = code;
        reason = what == Pending::RetryWithRange ? "not modified" : "failed: " + ErrorCodeEnumName(code);
    }

    // Worker thread: the final response's status and headers.
    bool OnHead(std::uint64_t serial, const engine::HttpResponse& head, std::string& reason) {
        std::lock_guard guard(lock);
        if (serial != requestSerial || !content || owner == nullptr) {
            reason = "stale request";
            return false;
        }
        // Cancel only sets the state; this is the first place where the worker notices it.
        if (content->state == ContentStateEnum::Canceling) {
            Decide(Pending::Fail, ErrorCodeEnum::Cancel, reason);
            return false;
        }
        const std::string* lengthHeader = head.Header("Content-Length");
        const std::optional<std::int64_t> announced = ParseLength(lengthHeader);
        // A length that is present but unreadable ends the transfer for 200 and 206; for other
        // statuses the length is not used. A missing header counts as 0, so a body that then
        // arrives fails the length check in Finish.
        if (lengthHeader && !announced && (head.status == 200 || head.status == 206)) {
            engine::LogError("WebRequestDownload - " + Quoted(localName) + " download failed!\nMessage:Content-Length out of range: " +
                             lengthHeader->substr(0, 40));
            Decide(Pending::Fail, ErrorCodeEnum::DownloadError, reason);
            return false;
        }
        const std::int64_t bodyLength = announced.value_or(0);
        auto takeDate = [&] {
            content->responseSeen = true;
            if (const std::string* lm = head.Header("Last-Modified")) {
                if (auto seconds = engine::ParseHttpDate(*lm)) {
                    const engine::DateTime utc(engine::DateTime::kUnixEpochTicks + *seconds * engine::TimeSpan::kTicksPerSecond,
                                               engine::DateTimeKind::Utc);
                    // Turned into local ticks, the form the trailer is stored in.
                    content->responseLastModified = engine::Clock::ToLocal(utc).ticks();
                }
            }
        };
        switch (head.status) {
        case 200:
            totalSize = bodyLength;
            // The server sends the whole file: whatever was kept before is dropped.
            content->fs.Close();
            // Must go to 0 together with the truncation, or Progress would still count the dropped
            // bytes.
            content->lastTimeCompletedLength = 0;
            if (!content->fs.Open(content->tempFileFullName, engine::Files::Stream::Mode::Truncate)) {
                Decide(Pending::Fail, ErrorCodeEnum::DownloadError, reason);
                return false;
            }
            // Taken after the reopening: without a response date, CloseContent removes the
            // temporary file when that step fails.
            takeDate();
            return true;
        case 206:
            // Compared by subtraction because adding first could itself overflow.
            if (bodyLength > std::numeric_limits<std::int64_t>::max() - content->lastTimeCompletedLength) {
                Decide(Pending::Fail, ErrorCodeEnum::DownloadError, reason);
                return false;
            }
            // Content-Length of a 206 covers only the requested part, so the kept part is added to
            // get the full size.
            totalSize = content->lastTimeCompletedLength + bodyLength;
            takeDate();
            return true;
        case 304:
            // For the first request a 304 confirms the kept data, and the rest can be asked for. A
            // ranged request carries no date condition, so a 304 to it is a failure. The Abort
            // code is used only in that second case.
            Decide(requestRange == 0 ? Pending::RetryWithRange : Pending::Fail, ErrorCodeEnum::Abort, reason);
            return false;
        case 404: Decide(Pending::Fail, ErrorCodeEnum::NotFound, reason); return false;
        case 403: Decide(Pending::Fail, ErrorCodeEnum::Forbidden, reason); return false;
        default: Decide(Pending::Fail, ErrorCodeEnum::NoResponse, reason); return false;
        }
    }

    // Worker thread: body bytes, written and reported in blocks of BUFFER_SIZE.
    bool OnBody(std::uint64_t serial, engine::ByteView piece, std::string& reason) {
        std::lock_guard guard(lock);
        if (serial != requestSerial || !content || owner == nullptr) {
            reason = "stale request";
            return false;
        }
        // Working in blocks gives cancelling, the speed limit and the progress report a turn even
        // when one piece is large.
        for (std::size_t at = 0; at < piece.size(); at += BUFFER_SIZE) {
            if (content->state == ContentStateEnum::Canceling) {
                Decide(Pending::Fail, ErrorCodeEnum::Cancel, reason);
                return false;
            }
            const std::size_t n = std::min<std::size_t>(BUFFER_SIZE, piece.size() - at);
            if (!content->fs.isOpen() || !content->fs.Write(piece.subspan(at, n)) || !content->fs.Flush()) {
                engine::LogError("WebRequestDownload - " + Quoted(localName) + " download failed!\nMessage:cannot write " +
                                 content->tempFileFullName);
                Decide(Pending::Fail, ErrorCodeEnum::DownloadError, reason);
                return false;
            }
            completedSize += static_cast<std::int64_t>(n);
            // At least a millisecond, which avoids dividing by zero on the first block.
            const double seconds = std::max(engine::Clock::monotonicSeconds() - beginTime, 1e-3);
            // The average in KiB per second since this request began, not the momentary rate: 2048
            // bytes after 0.5 seconds give 4.
            const float speed = static_cast<float>(completedSize / 1024.0 / seconds);
            // A limit below 1 means none. Each block that finds the average above the limit adds a
            // pause of 100 ms, which lets the average sink again.
            if (speedLimit >= 1 && speed > speedLimit) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Runs on the worker thread with the lock held, unlike the closing notification from
            // Finish.
            if (notify && owner) notify(*owner, static_cast<std::int64_t>(n), speed, Progress());
        }
        return true;
    }

    // Main thread: the request ended.
    void OnComplete(std::uint64_t serial, const engine::HttpResponse& response) {
        std::lock_guard guard(lock);
        if (serial != requestSerial || !content || owner == nullptr) return;
        // Released before Download, which stores the next request in the same field.
        request.reset();
        if (pending == Pending::RetryWithRange) {
            Download(content->lastTimeCompletedLength);
            return;
        }
        // Looked at before response.error because the worker's decision carries the exact code,
        // such as NotFound or Cancel.
        if (pending == Pending::Fail) {
            Fail(pendingCode);
            return;
        }
        switch (response.error) {
        case engine::HttpErrorKind::None:
            Finish();
            return;
        case engine::HttpErrorKind::Timeout:
            Fail(ErrorCodeEnum::TimeOut);
            return;
        case engine::HttpErrorKind::Cancelled:
            return;
        default:
            engine::LogError("WebRequestDownload - " + Quoted(localName) + " download failed!\nMessage:" + response.errorText);
            // responseSeen is set by an accepted 200 or 206, so a break after that is a
            // DownloadError and anything earlier is NoResponse.
            Fail(content->responseSeen ? ErrorCodeEnum::DownloadError : ErrorCodeEnum::NoResponse);
            return;
        }
    }

    // Kept and new bytes over the full size: 1000 kept and 250 received of 1500 give about 0.83.
    // Without open content it is 0, so after the end of a transfer too; Finish therefore passes 1
    // itself.
    float Progress() const {
        if (!content || totalSize <= 0) return 0.f;
        return static_cast<float>(double(content->lastTimeCompletedLength + completedSize) / double(totalSize));
    }

    void DropRequest() {
        // Raised before Cancel, so even a callback made from within Cancel finds its number
        // outdated.
        ++requestSerial; // whatever the old request still delivers is stale now
        if (request) request->Cancel();
        request.reset();
    }

    // Settles the temporary file by state. Completed data takes the final name; unfinished data
    // with a response date stays for a later resume, and without one it is deleted, since nothing
    // could prove it still matches the server's file.
    void CloseContent() {
        if (!content) return;
        Content& c = *content;
        if (c.state == ContentStateEnum::Failed && c.responseLastModified && c.fs.isOpen()) {
            char digits[FILE_LAST_MODIFIED_SIZE + 1];
            // Padded to a fixed width so OpenContentFile can find the trailer by counting back
            // from the end. The array has one extra place for the terminating zero, which is not
            // written to the file.
            std::snprintf(digits, sizeof digits, "%032lld", static_cast<long long>(*c.responseLastModified));
            c.fs.Write(engine::AsBytes(std::string_view(digits, FILE_LAST_MODIFIED_SIZE)));
        }
        c.fs.Close();
        if (engine::Files::IsFile(c.tempFileFullName)) {
            if (c.state == ContentStateEnum::Completed) {
                // An older file under the final name makes room before the move.
                engine::Files::DeleteFile(c.fileFullName);
                engine::Files::Move(c.tempFileFullName, c.fileFullName);
            } else if (!c.responseLastModified) {
                engine::Files::DeleteFile(c.tempFileFullName);
            }
        }
        content.reset();
    }

    void Finish() {
        // The length is checked while the data is still the temporary file: a body that does not match
        // never takes the final name (nor replaces a good file there), and its bytes do not stay on disk.
        if (!content->fs.isOpen() || content->fs.length() != totalSize) {
            // A received size of -1 in the log means that the stream was not open.
            const std::int64_t got = content->fs.isOpen() ? content->fs.length() : -1;
            content->fs.Close();
            engine::Files::DeleteFile(content->tempFileFullName);
            content.reset();
            DropRequest();
            isDone = true;
            errorCode = ErrorCodeEnum::UnmatchedLength;
            engine::LogError(url + localName + " received " + std::to_string(got) + " bytes of " + std::to_string(totalSize) +
                             "\n==>ERROR_CODE:" + ErrorCodeEnumName(errorCode));
            if (error && owner) error(*owner);
            if (notify && owner) notify(*owner, 0, 0.f, 1.f);
            return;
        }
        content->state = ContentStateEnum::Completed;
        // Copied because CloseContent destroys the content that holds it.
        const std::string finalName = content->fileFullName;
        CloseContent();
        DropRequest();
        isDone = true;
        // The move is judged by its effect: if no file is under the final name, the transfer
        // counts as failed.
        if (!engine::Files::IsFile(finalName)) {
            errorCode = ErrorCodeEnum::DownloadError;
            engine::LogError(url + localName + " could not take its final name\n==>ERROR_CODE:" + ErrorCodeEnumName(errorCode));
            if (error && owner) error(*owner);
        }
        // Also sent after an error, so progress 1 with 0 bytes means the end of the transfer and
        // not success; errorCode() tells which.
        if (notify && owner) notify(*owner, 0, 0.f, 1.f);
    }

    // The state is set first because CloseContent adds the trailer only to failed content. The
    // error callback comes last, when isDone, the code and the files are settled. No closing
    // notification follows, unlike in Finish.
    void Fail(ErrorCodeEnum code) {
        engine::LogError("OnFailed: " + ErrorCodeEnumName(code));
        if (content) content->state = ContentStateEnum::Failed;
        CloseContent();
        DropRequest();
        errorCode = code;
        isDone = true;
        engine::LogError(url + localName + "\n==>ERROR_CODE:" + ErrorCodeEnumName(code));
        if (error && owner) error(*owner);
    }

    void Abort() {
        std::lock_guard guard(lock);
        // Ends the transfer at once, with the error callback made inside this call. Does nothing
        // when no transfer is running or one is already being cancelled.
        if (content && content->state == ContentStateEnum::Downloading) Fail(ErrorCodeEnum::Abort);
    }

    void Cancel() {
        std::lock_guard guard(lock);
        if (content && content->state == ContentStateEnum::Downloading) {
            // Only asks: the worker sees this state at the next header or block, and OnComplete
            // then fails the transfer with Cancel. isDone stays false until then.
            content->state = ContentStateEnum::Canceling;
        } else {
            isDone = true;
        }
    }
};

WebRequestDownload::WebRequestDownload(std::string url, engine::HttpClient* client)
    : m_url(std::move(url)), m_impl(std::make_shared<Impl>()) {
    m_impl->owner = this;
    m_impl->url = m_url;
    // Without a client of its own the object uses the shared one.
    m_impl->client = client ? client : &engine::HttpClient::Shared();
}

WebRequestDownload::~WebRequestDownload() {
    std::lock_guard guard(m_impl->lock);
    // Cleared before the rest, so no callback is made with a half-destroyed object. The content is
    // then closed as failed, which keeps dated partial data for a later run.
    m_impl->owner = nullptr;
    if (m_impl->content) {
        m_impl->content->state = ContentStateEnum::Failed;
        m_impl->CloseContent();
    }
    m_impl->DropRequest();
}

void WebRequestDownload::Start(const std::string& root, const std::string& localFileName, NotifyCallback notify,
                               ErrorCallback error, std::int64_t speedLimit) {
    m_impl->Start(root, localFileName, std::move(notify), std::move(error), speedLimit);
}

// The arguments are values because the coroutine goes on after the caller's own objects may be
// gone. It returns on failure as well, so errorCode() must be checked afterwards.
engine::Task WebRequestDownload::StartYield(std::string root, std::string localFileName, NotifyCallback notify,
                                            ErrorCallback error, std::int64_t speedLimit) {
    Start(root, localFileName, std::move(notify), std::move(error), speedLimit);
    while (!isDone()) co_await engine::NextFrame{};
}

void WebRequestDownload::Abort() { m_impl->Abort(); }
void WebRequestDownload::Cancel() { m_impl->Cancel(); }

// Locked like the other accessors, because the worker changes the same fields during a transfer.
bool WebRequestDownload::isDone() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->isDone;
}
ErrorCodeEnum WebRequestDownload::errorCode() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->errorCode;
}
std::int64_t WebRequestDownload::completedSize() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->completedSize;
}
std::int64_t WebRequestDownload::totalSize() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->totalSize;
}
float WebRequestDownload::progress() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->Progress();
}
std::string WebRequestDownload::fullName() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->FullName();
}
std::string WebRequestDownload::localName() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->localName;
}
std::string WebRequestDownload::rootPath() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->rootPath;
}
void WebRequestDownload::SetTimeoutMs(int ms) {
    std::lock_guard guard(m_impl->lock);
    // Read when a request is built, so a change affects the next request, including the ranged
    // second one, and not the one under way.
    m_impl->timeoutMs = ms;
}
