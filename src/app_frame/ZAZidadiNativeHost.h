#pragma once
// What the static entry points of a non-Android host reach. On this platform there is no such host,
// so nothing stands behind them; tests put a recording stand-in here to see what the bridge asks.
#include <optional>
#include <string>

class ZAZidadiNativeHost {
public:
    virtual ~ZAZidadiNativeHost() = default;
    virtual void CallVoid(int actiontype, const std::optional<std::string>& param) = 0;
    virtual void CallVoidCallback(int actiontype, int callbackTag, const std::optional<std::string>& param) = 0;
    // None when the host gives no answer.
    virtual std::optional<std::string> CallRetstr(int actiontype, const std::optional<std::string>& param) = 0;
};
