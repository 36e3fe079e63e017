/*
 * Runs each job on its own thread and keeps that thread in one locked list until it is joined.
 * Start joins finished threads before adding a new one, so the list does not pile up past jobs.
 * Wait and the pool's destructor join what is left.
 */
#include "foundation/WorkerThreads.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace {

struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

struct Pool {
    std::mutex mutex;
    std::list<Worker> workers;

    // Joins the threads that have ended; the caller holds the lock.
    void Reap() {
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->ended->load()) {
                // The flag is set as the thread's last step, so this join is brief although the
                // lock is held.
                it->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    ~Pool() {
        std::lock_guard lock(mutex);
        for (auto& w : workers)
            if (w.thread.joinable()) w.thread.join();
    }
};

Pool& GetPool() {
    static Pool pool;
    return pool;
}

} // namespace

void WorkerThreads::Start(std::function<void()> work) {
    Pool& pool = GetPool();
    std::lock_guard lock(pool.mutex);
    pool.Reap();
    Worker& w = pool.workers.emplace_back();
    w.thread = std::thread([work = std::move(work), ended = w.ended] {
        // An exception leaving a thread's function would call std::terminate and end the process.
        try {
            work();
        } catch (const std::exception& e) {
            engine::LogException(e.what(), "worker thread");
        } catch (...) {
            engine::LogException("unknown exception", "worker thread");
        }
        ended->store(true);
    });
}

void WorkerThreads::Wait() {
    Pool& pool = GetPool();
    std::list<Worker> taken;
    {
        std::lock_guard lock(pool.mutex);
        taken.swap(pool.workers);
    }
    // Joined outside the lock, so a job that itself calls Start or Running can still take it and
    // finish.
    for (auto& w : taken) w.thread.join();
}

std::size_t WorkerThreads::Running() {
    Pool& pool = GetPool();
    std::lock_guard lock(pool.mutex);
    std::size_t n = 0;
    for (const auto& w : pool.workers) n += !w.ended->load();
    return n;
}
