/*
 * Hands closures from any thread to one draining thread through a single mutex-guarded deque. That
 * mutex is not recursive, so jobs are swapped into a local deque and run or destroyed with it
 * released, which lets them call back into the queue.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(Job job) {
    if (!job) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(job));
}

void MainThreadQueue::PostFor(std::uint64_t epoch, Job job) {
    if (!job) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Compared under the lock that NextEpoch holds while it bumps the counter and empties the
        // deque, so a stale job cannot slip in between.
        if (epoch == m_epoch.load()) {
            m_jobs.push_back(std::move(job));
            return;
        }
    }
    // Dropped outside the lock, as Clear does.
}

void MainThreadQueue::NextEpoch() {
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_epoch;
        dropped.swap(m_jobs);
    }
}

std::size_t MainThreadQueue::Drain() {
    std::deque<Job> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_jobs);
    }
    for (Job& job : batch) {
        try {
            job();
        } catch (const std::exception& e) {
            LogException(e.what(), "MainThreadQueue job");
        } catch (...) {
            LogException("unknown exception", "MainThreadQueue job");
        }
    }
    // Counts jobs that threw as well; captures of the whole batch are destroyed on return, not
    // after each job.
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size();
}

void MainThreadQueue::Clear() {
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_jobs);
    }
    // Destroyed outside the lock: a job's captures may post again from their destructors.
}

} // namespace engine
