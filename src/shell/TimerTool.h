#pragma once
// Delayed and repeating calls by numeric id, for the whole process, run by one component on the kept-alive
// object "Timer" (made on first use). Each entry runs on scaled game time or on real time since start-up.
// Ids start at 1 and are never reused in a process, also when the object was destroyed and made again;
// 0 means "nothing scheduled" and Delete and ForceEnd ignore it like any unknown id. Callbacks may add,
// delete and force-end entries, their own included. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

class TimerTool : public engine::Component {
public:
    static constexpr const char* kObjectName = "Timer";

    struct Info {
        std::uint32_t id = 0;
        float loop = 0; // seconds between calls; 0 or less: once
        float next = 0; // seconds on its clock
        bool bUseRealtime = false;
        std::function<void()> proc;
        bool removed = false; // left the schedule (a walk in progress skips it)
    };

    // One call after delay seconds; 0 (nothing scheduled) without a callback.
    static std::uint32_t Add(float delay, std::function<void()> proc, bool bUseRealtime = false);
    // The first call after delay seconds, then every loop seconds, keeping the phase (a late frame makes
    // one call, not several).
    static std::uint32_t Add(float delay, float loop, std::function<void()> proc, bool bUseRealtime = false);
    // Cancels without calling.
    static void Delete(std::uint32_t id);
    // Ends now, calling first when bComplete.
    static void ForceEnd(std::uint32_t id, bool bComplete);

    // The running scheduler, made when there is none.
    static TimerTool& instance();
    // Entries in the order added (tests, benchmarks).
    std::size_t count() const { return lstTimers.size(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Remove(std::uint32_t id);

    std::vector<std::shared_ptr<Info>> lstTimers;
    std::unordered_map<std::uint32_t, std::shared_ptr<Info>> allTimers;
    std::vector<std::shared_ptr<Info>> m_walk;

    static inline std::uint32_t allocId = 1;
    static inline engine::ComponentHandle<TimerTool> s_instance;
};
