#pragma once
// The cross-promotion's wire: JSON POSTs and GETs to the promotion and report services, image GETs, the
// "sign" header and the reports. Every operation is a step-wise task the caller starts on its own
// component (or awaits inside its own task); a failure ends the task without calling back, with one line
// marked "  <- MOREGAME: " in the promotion log, and the caller tries again on its own rhythm.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app_frame/PromoteModels.h"
#include "engine/json/JsonMapper.h"
#include "engine/net/HttpTypes.h"
#include "engine/task/Task.h"

namespace engine {
class Texture2D;
}

class CommonRequests {
public:
    using JsonCallback = std::function<void(const engine::HttpResponse&, const engine::Json&)>;
    using ImageCallback = std::function<void(std::shared_ptr<engine::Texture2D>, const std::string&)>;

    // The POSTs carry a 5 s time-out and follow at most one redirect.
    static constexpr double kTimeoutSeconds = 5.0;
    static constexpr int kMaxRedirects = 1;
    // Only pictures wider than this reach an image callback.
    static constexpr int kMinImageWidth = 64;

    // POST of a JSON body; the answer is parsed as a JSON tree. A header `signKey` = `signKeyValue`
    // goes along when the value is not empty. The callback may be empty.
    static engine::Task RequestInfo(std::string url, std::string data, std::string signKey, std::string signKeyValue,
                                    JsonCallback callback);
    // GET of a JSON answer.
    static engine::Task RequestInfo(std::string url, std::function<void(const engine::Json&)> callback);
    // The POST without sign, blocking the calling thread until it completes or times out.
    static void SyncRequestInfo(const std::string& url, const std::string& data,
                                const std::function<void(const engine::Json&)>& callback);
    // GET of a picture; the callback gets the texture and the address it came from.
    static engine::Task RequestImage(std::string url, ImageCallback callback);

    // A JSON callback that maps the answer onto a record by field names (missing keys keep defaults);
    // an answer that is not an object throws, which the request layer logs.
    template <class T>
    static JsonCallback Typed(std::function<void(const engine::HttpResponse&, const T&)> callback) {
        return [callback](const engine::HttpResponse& response, const engine::Json& json) {
            auto record = engine::JsonMapper::FromJson<T>(json);
            if (!record) throw std::invalid_argument("the answer is not a JSON object");
            if (callback) callback(response, *record);
        };
    }
};

class Requests {
public:
    // Lower-case hexadecimal MD5 of the body followed directly by the key.
    static std::string GetSignValue(const std::string& appKey, const std::string& body);
    // The POST with a "sign" header when appKey is not empty (logged in the promotion log).
    static engine::Task RequestInfo(std::string url, std::string data, CommonRequests::JsonCallback callback,
                                    std::string appKey);
    // Icon then banner of every item, one after another; nothing without network.
    static engine::Task RequestAppImages(std::vector<MoreGameBaseItem> items, CommonRequests::ImageCallback callback);
};

class Report {
public:
    // POST of one stored report text to the report service, signed with appKey; the answer is ignored.
    static engine::Task Resend(std::string appKey, std::string data);
    // Builds a report stamped with the local time and zone and sends it at once.
    static engine::Task ReportAd(std::string appKey, std::string udid, std::string appId, std::string promoteAppId,
                                 std::string deviceType, std::string channel, std::string version, std::string actionType,
                                 std::string adSource, std::string adShowType, std::string pictureId,
                                 std::string adLocation);
    // "yyyy-MM-dd HH:mm:ss" and the zone text of the wall clock now.
    static std::string LocalTimeText();
    static std::string LocalZoneText();
};
