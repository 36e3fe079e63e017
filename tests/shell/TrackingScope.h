#pragma once
// The tracking client as most game tests want it: installed, on a network, batching to a loopback
// address where nothing listens; and a journal of every event the client makes, which is what a test
// counts. The batch in memory is no count: the timed send takes it away 2 s after its first event, and
// an event made while that send waits for the network's answer goes to the second queue instead, for as
// many frames as the answer takes in real time (under load, several).
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "shell/BrindlecapHelper.h"

namespace shelltest {

// The client writes one line for each event it makes, batched or sent at once, with the event's JSON at
// its end; the journal keeps those JSON texts. Listening on the log, it hears the line from whatever
// thread writes, so it keeps its own lock.
class TrackedJournal {
public:
    static TrackedJournal& Shared() {
        // Never destroyed: the log may still call its listener while the process ends.
        static auto* journal = new TrackedJournal;
        return *journal;
    }
    // Forgets what it kept and listens from here on (again, if the log's listeners were reset since).
    void Start() {
        engine::Log::RemoveListener(m_listener);
        Forget();
        m_listener = engine::Log::AddListener([this](const engine::LogMessage& m) { Hear(m.condition); });
    }
    void Forget() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    void Hear(std::string_view line) {
        // The resend of an offline event writes another line that ends in the same text: not a new event.
        static constexpr std::string_view kMade = "<color=#00FF00>TRACK-BQ-EVENT:</color>";
        if (line.substr(0, kMade.size()) != kMade) return;
        const std::size_t json = line.find("{\"$action\":");
        if (json == std::string_view::npos) return;
        std::lock_guard lock(m_mutex);
        m_events.emplace_back(line.substr(json));
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    engine::Log::ListenerId m_listener = 0;
};

// Events from here on only (a test that counts again after a step of its own).
inline void ForgetTrackedEvents() { TrackedJournal::Shared().Forget(); }

inline void StartTrackingToNowhere(const std::string& appId) {
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    BrindlecapHelper::ResetForTests();
    TrackedJournal::Shared().Start();
    engine::Prefs::Shared().SetInt("_BQ_INSTALL", 2);
    BrindlecapHelper::Init("http://127.0.0.1:9/", appId, "0123456789abcdef");
}

// Events of that name the client made since the journal started or forgot, sent or not; with params,
// those whose own text holds them.
inline int TrackedEvents(const std::string& name, const std::string& params = {}) {
    // A log switched off hears nothing, and a count of nothing would pass every test that expects none.
    EXPECT_TRUE(engine::Log::isEnabled()) << "tracked events are counted from the log, which is off";
    int n = 0;
    const std::string what = "{\"$action\":\"" + name + "\"";
    for (const std::string& event : TrackedJournal::Shared().Events())
        if (event.rfind(what, 0) == 0 && (params.empty() || event.find(params) != std::string::npos)) ++n;
    return n;
}

} // namespace shelltest
