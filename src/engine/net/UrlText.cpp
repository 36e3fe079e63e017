/*
 * Text helpers for web requests: percent-encoding, file addresses, and HTTP dates written by hand
 * but parsed by curl.
 */
#include "engine/net/UrlText.h"

#include <curl/curl.h>

#include <cstdio>
#include <ctime>

namespace engine {

std::string EscapeDataString(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned matters: the byte 0xC3 stays 195 and indexes hex at 12 and 3, giving %C3, where a
    // signed char could index below zero.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string WithFileUrlPrefix(std::string_view path) {
    if (path.find("///") != std::string_view::npos) {
        return std::string(path);
    }
    return "file:///" + std::string(path);
}

std::string FormatHttpDate(std::int64_t unixSeconds) {
    // Fixed English names, since strftime would follow the process locale.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // Fails when the year does not fit the tm field; the caller then gets an empty string.
    if (!gmtime_r(&t, &tm)) {
        return {};
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    // curl_getdate needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    const std::time_t t = curl_getdate(copy.c_str(), nullptr);
    if (t == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(t);
}

} // namespace engine
