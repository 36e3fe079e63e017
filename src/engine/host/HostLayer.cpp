/*
 * Queues what the host has to tell the game and keeps the one process-wide host. Posting appends
 * to the outbox and TakeMessages empties it, both under the same mutex, so a post may come from
 * another thread. Callbacks and background notices share that queue, which keeps them in the order
 * they were posted.
 */
#include "engine/host/HostLayer.h"

#include "engine/host/DesktopHost.h"

namespace engine {

const char* HostMessage::methodName() const {
    switch (kind) {
    case Kind::NativeCallback: return "Native_Callback";
    case Kind::DidEnterBackground: return "ApplicationDidEnterBackground";
    case Kind::WillEnterForeground: return "ApplicationWillEnterForeground";
    }
    return "Native_Callback";
}

void HostLayer::NotifyBackground(bool inBackground) {
    PostMessage({inBackground ? HostMessage::Kind::DidEnterBackground : HostMessage::Kind::WillEnterForeground, {}});
}

std::vector<HostMessage> HostLayer::TakeMessages() {
    std::lock_guard lock(m_mutex);
    std::vector<HostMessage> out;
    out.swap(m_outbox);
    return out;
}

void HostLayer::PostMessage(HostMessage message) {
    std::lock_guard lock(m_mutex);
    m_outbox.push_back(std::move(message));
}

void HostLayer::PostCallback(int tag, const std::string& value, int action) {
    // Tag 7, value "ok" and action 51 travel as "7#$#ok#$#51".
    PostMessage({HostMessage::Kind::NativeCallback, std::to_string(tag) + "#$#" + value + "#$#" + std::to_string(action)});
}

namespace {
std::unique_ptr<HostLayer>& Slot() {
    static std::unique_ptr<HostLayer> host;
    return host;
}
} // namespace

HostLayer& Host() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<DesktopHost>();
    return *slot;
}

void SetHost(std::unique_ptr<HostLayer> host) { Slot() = std::move(host); }

} // namespace engine
