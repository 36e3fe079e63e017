#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Work that other threads hand to the main thread: HTTP completions, finished unpack jobs.
// Any thread may Post; only the main thread drains, once a frame at the frame's start (tests drain by
// hand), so game code never runs on a worker.
class MainThreadQueue {
public:
    using Job = std::function<void()>;

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // The queue the frame loop drains. Lives for the whole run.
    static MainThreadQueue& Main();

    // Thread-safe. The queue owns the job until it has run. Safe anywhere, also inside a drained job.
    void Post(Job job);

    // Runs of the engine: work started during one run (a transfer) takes epoch() along and posts
    // its result with PostFor; once the run has ended (NextEpoch) such a post is dropped, so a late
    // worker result never reaches the next engine's objects. Thread-safe.
    std::uint64_t epoch() const { return m_epoch.load(); }
    void PostFor(std::uint64_t epoch, Job job);
    // Drops every waiting job and starts a new epoch (engine shutdown).
    void NextEpoch();

    // Main thread only. Runs the jobs posted before this call, in posting order; jobs posted while it
    // runs wait for the next drain, so a job that re-posts itself cannot stall the frame. A job that
    // throws is logged and the rest still run. Returns how many ran.
    std::size_t Drain();

    // Thread-safe. Jobs waiting for the next drain.
    std::size_t pending() const;

    // Drops every waiting job without running it (shutdown, test teardown).
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::deque<Job> m_jobs;
    std::atomic<std::uint64_t> m_epoch{1};
};

} // namespace engine
