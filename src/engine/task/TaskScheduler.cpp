/*
 * Drives task coroutines from their first step to the destruction of their frame. Start stores the
 * coroutine in a slot map and steps it through Resume; each co_await that really waits reaches
 * Suspend, which files an entry in one of three lists, and the Run...Waits calls resume the
 * entries that are due. After a step, AfterStep decides whether the task goes on or is handed to
 * Finish. Entries carry the serial of their wait and Resume raises it, so an entry left from an
 * earlier wait is recognised and skipped.
 */
#include "engine/task/TaskScheduler.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct TaskScheduler::State {
    Task::Handle handle;
    std::uint64_t owner = 0;
    std::string origin;
    std::string name;
    detail::WaitSpec wait;
    std::int64_t deadline = 0;
    std::int64_t waitFrame = 0;
    std::uint32_t serial = 0;
    // While this is set the coroutine's code is on the stack and its frame must not be destroyed;
    // Stop then sets `cancelled` and leaves the ending to AfterStep.
    bool running = false;
    bool cancelled = false;
    std::vector<TaskId> awaiters;
    std::vector<TaskId> nested; // tasks it started with co_await: they end with it
};

void Task::promise_type::Awaiter::await_suspend(Handle) noexcept {
    // The spec is moved out, so the awaiter no longer holds it after this; the answer of the wait
    // comes back through the promise's resumeResult.
    promise->scheduler->Suspend(promise->id, std::move(spec));
}

Task::promise_type::Awaiter Task::promise_type::await_transform(TaskHandle other) {
    Awaiter a = Make(detail::WaitSpec::Kind::OtherTask);
    a.spec.other = other.id();
    if (other.isNone()) {
        a.ready = true;
        a.readyResult = TaskResult::Cancelled;
    } else if (!scheduler->IsRunning(other.id())) {
        a.ready = true;
    }
    return a;
}

Task::promise_type::Awaiter Task::promise_type::await_transform(Task&& nested) {
    // The nested task takes its first step inside this call, before the parent suspends. If it
    // ends in that step, the parent goes on without waiting.
    return await_transform(scheduler->StartNested(id, std::move(nested)));
}

TaskScheduler::TaskScheduler(Clock clock, OwnerAlive ownerAlive) : m_clock(clock), m_ownerAlive(std::move(ownerAlive)) {}

TaskScheduler::~TaskScheduler() { StopAll(); }

TaskScheduler::State* TaskScheduler::Get(TaskId id) const {
    auto* p = m_states.Get(id);
    return p ? p->get() : nullptr;
}

bool TaskScheduler::IsRunning(TaskId id) const { return Get(id) != nullptr; }

bool TaskScheduler::IsStepping(std::uint64_t owner) const {
    for (std::uint64_t o : m_stepping)
        if (o == owner) return true;
    return false;
}

bool TaskScheduler::HasName(TaskId id, std::string_view name) const {
    State* s = Get(id);
    return s && s->name == name;
}

TaskHandle TaskScheduler::Start(std::uint64_t owner, Task task, std::string origin, std::string name,
                                const std::function<void(TaskId)>& created) {
    Task::Handle h = task.Release();
    if (!h) return {};
    auto state = std::make_unique<State>();
    state->handle = h;
    state->owner = owner;
    state->origin = std::move(origin);
    state->name = std::move(name);
    TaskId id = m_states.Insert(std::move(state));
    // The awaiters reach the scheduler through these two promise fields, so both must be set
    // before the first step.
    h.promise().scheduler = this;
    h.promise().id = id;
    if (created) created(id);
    Resume(id, TaskResult::Completed);
    return TaskHandle(id);
}

TaskHandle TaskScheduler::StartNested(TaskId parent, Task task) {
    State* p = Get(parent);
    if (!p) return {};
    // Registered with its parent before its first step, so whatever stops the parent (its owner
    // deactivated, StopCoroutine, StopAllCoroutines) stops it too, even during that step.
    return Start(p->owner, std::move(task), p->origin + " (nested)", {}, [this, parent](TaskId id) {
        if (State* outer = Get(parent)) {
            // Ended children are dropped on each new start, so a parent that awaits nested tasks
            // in an endless loop does not gather dead ids.
            std::erase_if(outer->nested, [this](TaskId n) { return !IsRunning(n); });
            outer->nested.push_back(id);
        }
    });
}

bool TaskScheduler::Stop(TaskId id) {
    State* s = Get(id);
    if (!s) return false;
    // Destroying a coroutine that is executing is undefined behaviour, so a running task is only
    // marked here and ends once its step returns to Resume.
    if (s->running) {
        s->cancelled = true;
        return true;
    }
    Finish(id, TaskResult::Cancelled);
    return true;
}

void TaskScheduler::StopAll() {
    // The ids are collected first because Stop erases from m_states, and ending one task may end
    // others. An id that is gone by its turn is simply refused by Stop.
    std::vector<TaskId> ids;
    m_states.ForEach([&](TaskId id, std::unique_ptr<State>&) { ids.push_back(id); });
    for (TaskId id : ids) Stop(id);
}

void TaskScheduler::Resume(TaskId id, TaskResult result) {
    State* s = Get(id);
    if (!s) return;
    if (m_ownerAlive && !m_ownerAlive(s->owner)) {
        Finish(id, TaskResult::Cancelled);
        return;
    }
    ++s->serial; // any list entry for the previous wait is stale from here on
    s->handle.promise().resumeResult = result;
    s->running = true;
    // Steps can nest, since a task may start another or finish one that is awaited, so the owners
    // form a stack and one owner may appear in it several times.
    m_stepping.push_back(s->owner);
    s->handle.resume();
    m_stepping.pop_back();
    // The state cannot have been erased meanwhile: Stop on a running task only flags it.
    s->running = false;
    AfterStep(id);
}

void TaskScheduler::AfterStep(TaskId id) {
    State* s = Get(id);
    if (!s) return;
    auto& promise = s->handle.promise();
    // The order of the checks decides the result: an exception comes first, then a stop request,
    // then the normal end. A task that stops itself and still runs to its last line therefore ends
    // as Cancelled.
    if (promise.error) {
        std::string what = "unknown exception";
        try {
            // Rethrowing is the way to get at the message, as an exception_ptr cannot be inspected
            // directly.
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        promise.error = nullptr;
        LogException(what, s->origin);
        Finish(id, TaskResult::Cancelled);
        return;
    }
    if (s->cancelled) {
        Finish(id, TaskResult::Cancelled);
        return;
    }
    if (s->handle.done()) Finish(id, TaskResult::Completed);
}

void TaskScheduler::Finish(TaskId id, TaskResult result) {
    auto* slot = m_states.Get(id);
    if (!slot) return;
    // The state is moved out so that the frame and the two id lists outlive the slot, which is
    // erased next.
    std::unique_ptr<State> state = std::move(*slot);
    m_states.Erase(id);
    // Erased before the frame goes: destructors of the task's locals may call back into the scheduler.
    state->handle.destroy();
    // Children are stopped whatever the result, so a nested task never outlives a parent that
    // completed.
    for (TaskId child : state->nested) Stop(child);
    for (TaskId awaiter : state->awaiters) {
        State* a = Get(awaiter);
        // An id stays in `awaiters` even if that task has ended or moved on to another wait, so
        // its current wait must be checked before it is resumed.
        if (!a || a->wait.kind != detail::WaitSpec::Kind::OtherTask || !(a->wait.other == id)) continue;
        // A finished task hands over at once, as if the awaiter had never paused; a stopped one
        // releases its awaiters from the tasks stage (the poll sees the task gone).
        if (result == TaskResult::Completed && !a->running) Resume(awaiter, TaskResult::Completed);
    }
}

void TaskScheduler::Suspend(TaskId id, detail::WaitSpec spec) {
    State* s = Get(id);
    if (!s) return;
    using K = detail::WaitSpec::Kind;
    s->waitFrame = *m_clock.frame;
    // The duration becomes a point on the clock: with game time at 2,000,000 and a wait of
    // 500,000, the deadline is 2,500,000.
    if (spec.kind == K::GameTime) s->deadline = *m_clock.gameTimeUs + spec.seconds_us;
    if (spec.kind == K::RealTime) s->deadline = *m_clock.realTimeUs + spec.seconds_us;
    if (spec.kind == K::OtherTask) {
        // The waiting task is also put in the polled list below: completion is handed over
        // directly by Finish, while a stop is noticed by the poll.
        if (State* other = Get(spec.other)) other->awaiters.push_back(id);
    }
    s->wait = std::move(spec);
    // Resume raised the serial before this step, so the entry matches until the task is next
    // resumed.
    Entry e{id, s->serial};
    switch (s->wait.kind) {
    case K::FixedStep: m_fixed.Add(e); break;
    case K::EndOfFrame: m_endOfFrame.Add(e); break;
    default: m_polled.Add(e); break;
    }
}

bool TaskScheduler::Ready(State& s, TaskResult& result) const {
    using K = detail::WaitSpec::Kind;
    const std::int64_t frame = *m_clock.frame;
    result = TaskResult::Completed;
    switch (s.wait.kind) {
    // The frame test keeps a wait from ending in the frame it began; without it a wait of 0
    // seconds could be due at once.
    case K::Frame: return frame > s.waitFrame;
    case K::GameTime: return frame > s.waitFrame && *m_clock.gameTimeUs >= s.deadline;
    case K::RealTime: return frame > s.waitFrame && *m_clock.realTimeUs >= s.deadline;
    case K::Until: return frame > s.waitFrame && (!s.wait.predicate || s.wait.predicate());
    case K::While: return frame > s.waitFrame && (!s.wait.predicate || !s.wait.predicate());
    // There is no frame test here, so an operation that has finished can resume its task within
    // the same frame.
    case K::Operation: return !s.wait.operation || s.wait.operation->isDone();
    case K::OtherTask:
        // Completion normally resumes the awaiter from Finish, which makes its entry stale, so a
        // target found gone by the poll is reported as stopped.
        result = TaskResult::Cancelled;
        return !IsRunning(s.wait.other);
    case K::FixedStep:
    case K::EndOfFrame: return true;
    }
    return true;
}

void TaskScheduler::RunList(MutableList<Entry>& list, bool poll) {
    bool changed = false;
    list.ForEach([&](Entry& e) {
        State* s = Get(e.id);
        if (!s || s->serial != e.serial) {
            changed = true;
            return;
        }
        TaskResult result = TaskResult::Completed;
        if (poll) {
            bool ready = false;
            try {
                ready = Ready(*s, result);
            } catch (const std::exception& ex) {
                // A throwing predicate ends its task like an exception inside it would.
                LogException(ex.what(), s->origin + " (wait predicate)");
                changed = true;
                // Stop can free the state, so the origin is read for the log before this and `s`
                // is not used after it.
                Stop(e.id);
                return;
            } catch (...) {
                LogException("unknown exception", s->origin + " (wait predicate)");
                changed = true;
                Stop(e.id);
                return;
            }
            if (!ready) return;
        }
        changed = true;
        Resume(e.id, result);
    });
    if (changed && !list.walking()) {
        // Resumed entries now carry an old serial and go, while those filed by Suspend during the
        // walk carry the current one and stay. If a walk is still under way the removal is
        // skipped, and the serial test passes over the stale entries until a later run.
        list.RemoveIf([this](const Entry& e) {
            State* s = Get(e.id);
            return !s || s->serial != e.serial;
        });
    }
}

void TaskScheduler::RunFrameWaits() { RunList(m_polled, true); }
// Being in this list or the next is the whole condition, so their entries are resumed without
// asking Ready.
void TaskScheduler::RunFixedWaits() { RunList(m_fixed, false); }
void TaskScheduler::RunEndOfFrameWaits() { RunList(m_endOfFrame, false); }

} // namespace engine
