#pragma once
// The tracking client as most game tests want it: installed, on a network, batching to a loopback
// address where nothing listens, so the batch text in memory is what a test reads.
#include <string>

#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "shell/BrindlecapHelper.h"

namespace shelltest {

inline void StartTrackingToNowhere(const std::string& appId) {
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    BrindlecapHelper::ResetForTests();
    engine::Prefs::Shared().SetInt("_BQ_INSTALL", 2);
    BrindlecapHelper::Init("http://127.0.0.1:9/", appId, "0123456789abcdef");
}

// Tracked events of that name in the client's batch so far; with params, those whose own text holds them.
inline int TrackedEvents(const std::string& name, const std::string& params = {}) {
    int n = 0;
    const std::string what = "{\"$action\":\"" + name + "\"";
    const std::string& batch = BrindlecapHelper::SEND_JSON;
    for (auto at = batch.find(what); at != std::string::npos; at = batch.find(what, at + 1)) {
        const std::string event = batch.substr(at, batch.find("{\"$action\":", at + 1) - at);
        if (params.empty() || event.find(params) != std::string::npos) ++n;
    }
    return n;
}

} // namespace shelltest
