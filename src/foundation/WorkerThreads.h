#pragma once
// Real threads for the few jobs that leave the main thread (digests and LZMA files). A job hands its
// result back through the main-thread queue, so callbacks run on the main thread in a later frame.
// Threads are joined when they are reaped, by Wait, and at the end of the run.
#include <cstddef>
#include <functional>

class WorkerThreads {
public:
    // Starts `work` on a new thread. Thread-safe.
    static void Start(std::function<void()> work);
    // Blocks until every started job has ended (tests, shutdown). Main thread.
    static void Wait();
    // Jobs started and not yet ended.
    static std::size_t Running();
};
