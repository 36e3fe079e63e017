/*
 * Bodies wait in jsonList until Update hands them from the front to Resend, and the preferences
 * hold a copy that Awake restores, so entries outlive a run. The list and the callback are static,
 * but Awake replaces the list with the stored entries, so Init belongs before the first AddNewLog.
 */
#include "shell/BQBrokenNetworkLog.h"

#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"

void BQBrokenNetworkLog::Init(engine::Transform* parent, std::function<void(const std::string&)> resend) {
    if (Inst() != nullptr) return;
    // Set before the component exists, so its first Update already finds the callback.
    Resend = std::move(resend);
    auto* object = engine::GameObject::Create("BQBrokenNetworkLog");
    if (parent != nullptr) object->transform()->SetParent(parent);
    object->AddComponent<BQBrokenNetworkLog>();
}

// "a+++b+++" gives "a" and "b"; the empty piece after the last mark is dropped.
std::deque<std::string> BQBrokenNetworkLog::Parse(const std::string& stored) {
    std::deque<std::string> out;
    std::size_t at = 0;
    while (at <= stored.size()) {
        const std::size_t next = stored.find("+++", at);
        const std::string piece = stored.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (!piece.empty()) out.push_back(piece);
        if (next == std::string::npos) break;
        at = next + 3;
    }
    return out;
}

void BQBrokenNetworkLog::Awake() {
    s_inst = engine::ComponentHandle<BQBrokenNetworkLog>(this);
    jsonList = Parse(engine::Prefs::Shared().GetString(BQKeyName, ""));
}

void BQBrokenNetworkLog::AddNewLog(const std::string& json) {
    if (static_cast<int>(jsonList.size()) >= SaveMaxNum) jsonList.pop_front();
    jsonList.push_back(json);
    if (Inst() != nullptr) Save();
}

void BQBrokenNetworkLog::AddNewLog(const std::string& error, const std::string& json) {
    if (error == "400 Bad Request") return;
    if (Resend) Resend(json);
}

void BQBrokenNetworkLog::Save() {
    std::string stored;
    for (const auto& entry : jsonList) stored += entry + "+++";
    engine::Prefs::Shared().SetString(BQKeyName, stored);
    engine::Prefs::Shared().Save();
}

void BQBrokenNetworkLog::Update() {
    if (jsonList.empty()) return;
    // Without network or callback the entries simply stay queued.
    if (engine::Device::reachability() == engine::NetworkReachability::NotReachable || !Resend) return;
    for (int i = 0; i < SendNumPer && !jsonList.empty(); ++i) {
        // Moved out and popped before the call, so a callback that adds a new log can change the
        // queue without disturbing this entry. Twelve waiting entries leave in three frames: 5, 5
        // and 2.
        std::string entry = std::move(jsonList.front());
        jsonList.pop_front();
        if (!entry.empty()) Resend(entry);
    }
    Save();
}

void BQBrokenNetworkLog::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void BQBrokenNetworkLog::OnDestroy() {
    // Only the registered instance may clear the shared state.
    if (Inst() != this) return;
    // Saving has to come before the clear, or an empty list would replace the stored entries.
    Save();
    s_inst = {};
    jsonList.clear();
    Resend = nullptr;
}
