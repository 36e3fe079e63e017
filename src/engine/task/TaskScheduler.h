#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MutableList.h"
#include "engine/task/Task.h"

namespace engine {

// Runs the engine's tasks. Owned by the Engine; game code reaches it through Component::StartCoroutine.
// Each task belongs to an owner key (a packed component id) that the scheduler checks before every
// step: a task never resumes once its owner is gone. Main thread only.
class TaskScheduler {
public:
    // The frame's clocks as the engine keeps them (microseconds and frame number).
    struct Clock {
        const std::int64_t* gameTimeUs = nullptr;
        const std::int64_t* realTimeUs = nullptr;
        const std::int64_t* frame = nullptr;
    };
    using OwnerAlive = std::function<bool(std::uint64_t owner)>;

    TaskScheduler(Clock clock, OwnerAlive ownerAlive);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Takes the task over and runs its first step before returning. `origin` names where it was
    // started (for exception logs); `name` is the registered name, if started by name. The handle
    // may already be stale when the task ended in its first step. Safe inside updates and tasks.
    // `created` learns the id before the first step runs (so that step may already stop it by id).
    TaskHandle Start(std::uint64_t owner, Task task, std::string origin, std::string name = {},
                     const std::function<void(TaskId)>& created = {});
    // Stops a task; its awaiters resume with TaskResult::Cancelled in the next tasks stage. A task
    // may stop itself: it ends when it next suspends. False when it was not running.
    bool Stop(TaskId id);
    void StopAll();

    bool IsRunning(TaskId id) const;
    bool HasName(TaskId id, std::string_view name) const;
    std::size_t count() const { return m_states.size(); }
    // True while a task of this owner is in the middle of a step (its code is on the stack).
    bool IsStepping(std::uint64_t owner) const;

    // The frame's resume points, called by the engine in frame order.
    void RunFrameWaits();
    void RunFixedWaits();
    void RunEndOfFrameWaits();

    // Used by the awaiters of Task's promise. A nested task belongs to its parent: it is stopped
    // whenever the parent ends or is stopped.
    void Suspend(TaskId id, detail::WaitSpec spec);
    TaskHandle StartNested(TaskId parent, Task task);

private:
    struct State;
    struct Entry {
        TaskId id;
        std::uint32_t serial;
    };

    State* Get(TaskId id) const;
    void Resume(TaskId id, TaskResult result);
    void AfterStep(TaskId id);
    void Finish(TaskId id, TaskResult result);
    bool Ready(State& s, TaskResult& result) const;
    void RunList(MutableList<Entry>& list, bool poll);

    Clock m_clock;
    OwnerAlive m_ownerAlive;
    SlotMap<TaskTag, std::unique_ptr<State>> m_states;
    MutableList<Entry> m_polled;
    MutableList<Entry> m_fixed;
    MutableList<Entry> m_endOfFrame;
    std::vector<std::uint64_t> m_stepping;
};

} // namespace engine
