/*
 * Sends the promotion's JSON and picture requests and hands the parsed answers or decoded textures
 * to callbacks. The coroutines share one path: check the network, start an operation, yield frame
 * by frame until it is done, then call back only if the answer is usable. Requests adds the
 * signature on top of CommonRequests, and Report fills a record, turns it into text and sends that
 * through Requests with an empty callback. What a parser or callback throws is caught and logged
 * in the function that made the request.
 */
#include "app_frame/PromoteRequests.h"

#include <exception>

#include "app_frame/PromoteManager.h"
#include "engine/core/Clock.h"
#include "engine/crypto/Md5.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/render/Texture2D.h"

namespace {

bool Reachable() { return engine::Device::reachability() != engine::NetworkReachability::NotReachable; }

// url, status and error as the promotion log shows a failed request.
std::string FailureLine(const std::string& url, const engine::HttpResponse& response) {
    // A 404 for an address gives that address, then on a second line "< 404  <- MOREGAME: "
    // followed by the error text and the answer's body.
    return url + "  \n< " + std::to_string(response.status) + "  <- MOREGAME: " + response.errorText + " " + response.body;
}

// Starts a request without waiting. The caller keeps the returned operation and polls it once per
// frame, so every request sent through here shares the same time-out.
engine::HttpOperationPtr Send(std::string method, std::string url, std::string body, engine::HttpHeaders headers,
                              int maxRedirects) {
    engine::HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.timeoutSeconds = CommonRequests::kTimeoutSeconds;
    request.maxRedirects = maxRedirects;
    return engine::HttpClient::Shared().Send(std::move(request));
}

} // namespace

// The arguments are taken by value because the coroutine goes on after the caller's statement has
// ended; references could dangle from the first suspension onward.
engine::Task CommonRequests::RequestInfo(std::string url, std::string data, std::string signKey, std::string signKeyValue,
                                         JsonCallback callback) {
    if (!Reachable()) {
        PromoteManager::LogRequestError("Internet not reachable!");
        co_return;
    }
    engine::HttpHeaders headers{{"Content-Type", "application/json;charset=utf-8"}};
    // An empty value is how an unsigned request comes through here; signKey is then ignored.
    if (!signKeyValue.empty()) headers.push_back({signKey, signKeyValue});
    const engine::HttpOperationPtr operation = Send("POST", url, data, std::move(headers), kMaxRedirects);
    while (!operation->isDone()) co_await engine::NextFrame{};
    const engine::HttpResponse& response = operation->response();
    if (!response.succeeded()) {
        PromoteManager::LogRequestError(FailureLine(url, response));
        co_return;
    }
    // Success with an empty body ends quietly: no callback and no log line, whereas the GET and
    // the blocking POST log that case.
    if (response.body.empty()) co_return;
    try {
        std::string error;
        auto json = engine::ParseJson(response.body, &error);
        if (!json) throw std::invalid_argument("unreadable JSON: " + error);
        // The callback runs inside the try on purpose. One made by Typed throws when the answer is
        // not an object, and the catch below logs that together with the body.
        if (callback) callback(response, *json);
    } catch (const std::exception& e) {
        PromoteManager::LogRequestError(url + "\n-> " + e.what() + "\n\n\n" + response.body);
    }
}

engine::Task CommonRequests::RequestInfo(std::string url, std::function<void(const engine::Json&)> callback) {
    if (!Reachable()) {
        PromoteManager::LogRequestError("Internet not reachable!");
        co_return;
    }
    const engine::HttpOperationPtr operation = Send("GET", url, {}, {}, -1);
    while (!operation->isDone()) co_await engine::NextFrame{};
    const engine::HttpResponse& response = operation->response();
    if (!response.succeeded()) {
        // Failed GETs, here and in RequestImage, are logged as warnings, while failed POSTs are
        // logged as errors.
        PromoteManager::LogRequestWarning(FailureLine(url, response));
        co_return;
    }
    if (response.body.empty()) {
        PromoteManager::LogRequestError(url + "  <- MOREGAME: response->" + response.body);
        co_return;
    }
    try {
        std::string error;
        auto json = engine::ParseJson(response.body, &error);
        if (!json) throw std::invalid_argument("unreadable JSON: " + error);
        if (callback) callback(*json);
    } catch (const std::exception& e) {
        PromoteManager::LogRequestError(e.what());
    }
}

// Does not return before the callback has run, so plain references are enough here, unlike in the
// coroutines. It holds up the calling thread for as long as the exchange takes.
void CommonRequests::SyncRequestInfo(const std::string& url, const std::string& data,
                                     const std::function<void(const engine::Json&)>& callback) {
    if (!Reachable()) {
        PromoteManager::LogRequestError("Internet not reachable!");
        return;
    }
    engine::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = data;
    request.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    request.timeoutSeconds = kTimeoutSeconds;
    const engine::HttpResponse response = engine::HttpClient::SendBlocking(std::move(request));
    if (!response.succeeded()) {
        PromoteManager::LogRequestError(FailureLine(url, response));
        return;
    }
    if (response.body.empty()) {
        PromoteManager::LogRequestError(url + "  <- MOREGAME: response->" + response.body);
        return;
    }
    try {
        std::string error;
        auto json = engine::ParseJson(response.body, &error);
        if (!json) throw std::invalid_argument("unreadable JSON: " + error);
        // Logged after parsing but before the callback, so the exchange is on record even if the
        // callback then throws.
        PromoteManager::LogLine(url + "  \n" + data + "\n->\n" + response.body);
        if (callback) callback(*json);
    } catch (const std::exception& e) {
        PromoteManager::LogRequestError(e.what());
    }
}

engine::Task CommonRequests::RequestImage(std::string url, ImageCallback callback) {
    if (!Reachable()) {
        PromoteManager::LogRequestError("Internet not reachable!");
        co_return;
    }
    // Tested before sending, so an item without a picture costs no request.
    if (url.empty()) {
        PromoteManager::LogRequestWarning("You are request a null/empty url of image!");
        co_return;
    }
    const engine::HttpOperationPtr operation = Send("GET", url, {}, {}, kMaxRedirects);
    while (!operation->isDone()) co_await engine::NextFrame{};
    const engine::HttpResponse& response = operation->response();
    if (!response.succeeded()) {
        PromoteManager::LogRequestWarning(FailureLine(url, response));
        co_return;
    }
    try {
        // Only a picture that decodes is used: anything else the service sends is dropped here.
        auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::ARGB32);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
        if (!texture->LoadImage(bytes, response.body.size())) co_return;
        // The width is tested only after loading, because the texture starts out 2 pixels wide. A
        // picture 64 pixels wide is dropped and one of 65 is passed on; the height is not tested.
        if (texture->width() > kMinImageWidth && callback) callback(texture, url);
    } catch (const std::exception& e) {
        PromoteManager::LogRequestError(url + "\n-> " + e.what());
    }
}

std::string Requests::GetSignValue(const std::string& appKey, const std::string& body) {
    return engine::Md5Lower(body + appKey);
}

engine::Task Requests::RequestInfo(std::string url, std::string data, CommonRequests::JsonCallback callback,
                                   std::string appKey) {
    std::string sign;
    if (!appKey.empty()) {
        // The same string is hashed and sent, so the signature matches the body byte for byte.
        // This and the log line must come before the move of data below.
        sign = GetSignValue(appKey, data);
        PromoteManager::Log("KEY: " + sign + "  <-  " + data);
    }
    // Awaiting the inner task means this one ends only after the answer has been handled or the
    // request has failed.
    engine::Task request = CommonRequests::RequestInfo(std::move(url), std::move(data), "sign", std::move(sign), std::move(callback));
    co_await std::move(request);
}

// The list is a copy held by the coroutine, because the loop keeps pointers into its items while
// it waits for each picture.
engine::Task Requests::RequestAppImages(std::vector<MoreGameBaseItem> items, CommonRequests::ImageCallback callback) {
    if (engine::Device::reachability() == engine::NetworkReachability::NotReachable) {
        PromoteManager::LogError("Internet not reachable!");
        co_return;
    }
    for (const MoreGameBaseItem& item : items) {
        for (const std::string* url : {&item.icon, &item.banPic}) {
            if (url->empty()) continue;
            engine::Task request = CommonRequests::RequestImage(*url, callback);
            // One picture at a time: three items with both addresses make six requests in a row. A
            // failed picture does not stop the loop, since RequestImage logs the failure and
            // simply ends.
            co_await std::move(request);
        }
    }
}

// The text goes out unchanged, so a report sent again keeps the local time it was stamped with
// when it was built.
engine::Task Report::Resend(std::string appKey, std::string data) {
    engine::Task request = Requests::RequestInfo(G::REPORT_URL_AD(), std::move(data), CommonRequests::JsonCallback(), std::move(appKey));
    co_await std::move(request);
}

// Fields without a parameter here, such as entranceSource, pictureName and the video fields, stay
// empty in the report.
engine::Task Report::ReportAd(std::string appKey, std::string udid, std::string appId, std::string promoteAppId,
                              std::string deviceType, std::string channel, std::string version, std::string actionType,
                              std::string adSource, std::string adShowType, std::string pictureId,
                              std::string adLocation) {
    ReportRequestModel report;
    report.udid = std::move(udid);
    report.appId = std::move(appId);
    report.promoteAppId = std::move(promoteAppId);
    report.deviceType = std::move(deviceType);
    report.channel = std::move(channel);
    report.version = std::move(version);
    report.actionType = std::move(actionType);
    report.adSource = std::move(adSource);
    report.adShowType = std::move(adShowType);
    report.pictureId = std::move(pictureId);
    report.adLocation = std::move(adLocation);
    // Time and zone are set before the record becomes text, so the signature made later covers
    // them too.
    report.localTime = LocalTimeText();
    report.localTimeZone = LocalZoneText();
    engine::Task send = Resend(std::move(appKey), engine::JsonMapper::ToText(report));
    co_await std::move(send);
}

std::string Report::LocalTimeText() { return engine::Clock::now().ToText(engine::DateFormat::DateTimeSeconds); }
std::string Report::LocalZoneText() { return G::ZoneText(engine::Clock::offset().totalMinutes); }
