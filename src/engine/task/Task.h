#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/task/AsyncOperation.h"

namespace engine {

class TaskScheduler;
struct TaskTag;
using TaskId = Handle<TaskTag>;

// What `co_await` on another task answers: it ran to its end, or it was stopped (by StopCoroutine,
// its owner's death or deactivation, or an exception).
enum class TaskResult {
    Completed,
    Cancelled
};

// A running task as its starter sees it. Never owns the task; an empty handle means "not started".
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(TaskId id) : m_id(id) {}
    bool isNone() const { return m_id.isNone(); }
    // True until the task ends or is stopped.
    bool isRunning() const;
    TaskId id() const { return m_id; }
    friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.m_id == b.m_id; }

private:
    TaskId m_id;
};

// Waits a task may `co_await`. Each resumes in the tasks stage of a later frame unless noted.
struct NextFrame {};
// Seconds of scaled game time, counted from the await (0 resumes next frame). A wait object may be
// shared and reused: each await is timed from its own start.
struct WaitForSeconds {
    float seconds = 0;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
// Seconds of real time, unaffected by the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
// Checked once a frame from the next frame on; resumes the first time the predicate holds.
namespace detail {
// GCC 12 destroys a lambda that is made inside a co_await expression twice, so a predicate capturing
// owning values (a shared_ptr, a string, a function) would free them twice. Such a predicate must be
// named first; plain captures (this, pointers, numbers, references) are safe inline.
template <class F>
constexpr bool kSafeInlinePredicate = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>;
} // namespace detail

struct WaitUntil {
    std::function<bool()> predicate;
    template <class F>
    explicit WaitUntil(F&& p) : predicate(std::forward<F>(p)) {
        static_assert(detail::kSafeInlinePredicate<F>,
                      "a WaitUntil predicate that captures owning values must be named first: "
                      "auto ready = [op] { return op->isDone(); }; co_await WaitUntil(ready);");
    }
};
struct WaitWhile {
    std::function<bool()> predicate;
    template <class F>
    explicit WaitWhile(F&& p) : predicate(std::forward<F>(p)) {
        static_assert(detail::kSafeInlinePredicate<F>,
                      "a WaitWhile predicate that captures owning values must be named first: "
                      "auto busy = [op] { return !op->isDone(); }; co_await WaitWhile(busy);");
    }
};
// Resumes right after the fixed updates of the next fixed step.
struct WaitForFixedUpdate {};
// Resumes after late update, before rendering, in this frame (or the next, if awaited later than that).
struct WaitForEndOfFrame {};

namespace detail {
struct WaitSpec {
    enum class Kind {
        Frame,
        GameTime,
        RealTime,
        Until,
        While,
        Operation,
        OtherTask,
        FixedStep,
        EndOfFrame
    };
    Kind kind = Kind::Frame;
    std::int64_t seconds_us = 0; // duration for the timed waits; the scheduler turns it into a deadline
    std::function<bool()> predicate;
    AsyncOperationPtr operation;
    TaskId other;
};
} // namespace detail

// The return type of every task coroutine: `Task Pet::Walk(Vector3 to) { co_await WaitForSeconds(1); }`.
// A Task does nothing until handed to Component::StartCoroutine, which runs its first step at once and
// takes ownership. Take parameters by value; lambdas with captures must not be coroutines.
class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        TaskScheduler* scheduler = nullptr;
        TaskId id;
        TaskResult resumeResult = TaskResult::Completed;
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            promise_type* promise;
            detail::WaitSpec spec;
            bool ready = false;
            TaskResult readyResult = TaskResult::Completed;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(Handle) noexcept;
            TaskResult await_resume() const noexcept { return ready ? readyResult : promise->resumeResult; }
        };

        Awaiter await_transform(NextFrame) { return Make(detail::WaitSpec::Kind::Frame); }
        Awaiter await_transform(const WaitForSeconds& w) { return Timed(detail::WaitSpec::Kind::GameTime, w.seconds); }
        Awaiter await_transform(const WaitForSecondsRealtime& w) { return Timed(detail::WaitSpec::Kind::RealTime, w.seconds); }
        Awaiter await_transform(const WaitUntil& w) {
            Awaiter a = Make(detail::WaitSpec::Kind::Until);
            a.spec.predicate = w.predicate;
            return a;
        }
        Awaiter await_transform(const WaitWhile& w) {
            Awaiter a = Make(detail::WaitSpec::Kind::While);
            a.spec.predicate = w.predicate;
            return a;
        }
        Awaiter await_transform(WaitForFixedUpdate) { return Make(detail::WaitSpec::Kind::FixedStep); }
        Awaiter await_transform(WaitForEndOfFrame) { return Make(detail::WaitSpec::Kind::EndOfFrame); }
        // An operation already done continues at once.
        template <class Op>
        requires std::is_base_of_v<AsyncOperation, Op>
            Awaiter await_transform(const std::shared_ptr<Op>& op) {
            Awaiter a = Make(detail::WaitSpec::Kind::Operation);
            a.spec.operation = op;
            if (!op || op->isDone()) a.ready = true;
            return a;
        }
        // Another task: resumes the moment it ends (Completed) or once it is stopped (Cancelled).
        Awaiter await_transform(TaskHandle other);
        // A nested task, started on the same owner and awaited.
        Awaiter await_transform(Task&& nested);

    private:
        Awaiter Make(detail::WaitSpec::Kind kind) {
            Awaiter a{this, {}};
            a.spec.kind = kind;
            return a;
        }
        Awaiter Timed(detail::WaitSpec::Kind kind, float seconds) {
            Awaiter a = Make(kind);
            double us = double(seconds) * 1e6;
            a.spec.seconds_us = us > 0 ? std::int64_t(us + 0.5) : 0;
            return a;
        }
    };

    Task() = default;
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool isEmpty() const { return !m_handle; }
    // For the scheduler: takes the coroutine over.
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Task(Handle h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

} // namespace engine
