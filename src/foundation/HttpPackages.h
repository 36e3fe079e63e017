#pragma once
// The message packages of the HTTP request layer. The application supplies the concrete classes
// and the conversion to and from bytes (IHttpDataConvertor in HttpManager.h).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/json/Json.h"

class INetPackage {
public:
    virtual ~INetPackage() = default;
    // None in the base.
    virtual std::optional<std::string> ToJson() const { return std::nullopt; }
    virtual void SerializeFromJson(const engine::Json& json) { (void)json; }
    // Parses the text and hands it to the tree form; text that is not JSON is ignored (false).
    bool SerializeFromJson(const std::string& json);
};

// Text-to-value conversions for packages filled from texts; none when the text does not parse.
class StringConvertPackege : public INetPackage {
public:
    static std::string To_string(const std::string& text) { return text; }
    static std::optional<double> To_double(const std::string& text);
    static std::optional<float> To_float(const std::string& text);
    static std::optional<bool> To_bool(const std::string& text); // "true"/"false", any case
    static std::optional<std::uint8_t> To_byte(const std::string& text);
    static std::optional<std::int64_t> To_long(const std::string& text);
    static std::optional<std::int32_t> To_int(const std::string& text);
};

class HttpPackage : public StringConvertPackege {
public:
    // The request path put after the host prefix.
    virtual std::string MessageAPI() const { return "Unknown"; }
};

class HttpRevPackage : public HttpPackage {};

class HttpSendPackage : public HttpPackage {
public:
    // The response package to fill; none in the base. Owned by the send package.
    virtual HttpRevPackage* RelevantRevPackage() { return nullptr; }
};

class HttpPublicPackage : public StringConvertPackege {};
class SocketPackage : public INetPackage {};
