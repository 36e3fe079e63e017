#pragma once
// The tracking client's offline queue: request bodies (event JSON texts) that could not be sent, kept in
// the stored preferences under "BQJsonName" as entries each followed by "+++", at most 3000 (the oldest go
// first). While the network is reachable it hands up to 5 entries a frame to the resend callback; taken
// entries leave the queue at once. Main thread.
#include <deque>
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Transform;
}

class BQBrokenNetworkLog : public engine::Component {
public:
    static constexpr const char* BQKeyName = "BQJsonName";
    static constexpr int SaveMaxNum = 3000;
    static constexpr int SendNumPer = 5;

    static BQBrokenNetworkLog* Inst() { return s_inst.Get(); }
    static inline std::deque<std::string> jsonList;
    static inline std::function<void(const std::string&)> Resend;

    // Nothing when a queue exists (the callback is not replaced); else a child object of `parent`.
    static void Init(engine::Transform* parent, std::function<void(const std::string&)> resend);
    static void AddNewLog(const std::string& json);
    // Nothing for "400 Bad Request"; else hands `json` to the resend at once.
    static void AddNewLog(const std::string& error, const std::string& json);
    static void Save();
    // The stored form split back into entries (empty pieces dropped).
    static std::deque<std::string> Parse(const std::string& stored);

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    static inline engine::ComponentHandle<BQBrokenNetworkLog> s_inst;
};
