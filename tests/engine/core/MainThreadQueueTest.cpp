/*
 * Checks that jobs posted from several threads wait in the queue until Drain runs them on the
 * calling thread. The second test covers jobs that post further jobs or throw while a drain is
 * under way.
 */
#include "engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

TEST(MainThreadQueue, WorkersPostAndOneDrainRunsThemInOrderOnTheDrainingThread) {
    engine::MainThreadQueue queue;
    std::vector<int> seen;
    const auto mainId = std::this_thread::get_id();
    // This flag and seen need no lock: the jobs touch them inside Drain, on one thread, after the
    // workers have been joined.
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i) {
                queue.Post([&, w, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                    // Packs worker and sequence into one number: job 37 of worker 2 gives 2037,
                    // which splits back into 2037 / 1000 = 2 and 2037 % 1000 = 37.
                    seen.push_back(w * 1000 + i);
                });
            }
        });
    }
    for (auto& t : workers) {
        t.join();
    }
    EXPECT_EQ(queue.pending(), 400u);
    EXPECT_EQ(queue.Drain(), 400u);
    EXPECT_TRUE(allOnMain);
    ASSERT_EQ(seen.size(), 400u);
    // Each worker's own posts keep their order.
    std::vector<int> last(4, -1);
    for (int v : seen) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
}

TEST(MainThreadQueue, JobsPostedDuringADrainWaitForTheNextAndAThrowingJobDoesNotStopTheRest) {
    engine::Log::SetStderrEnabled(false);
    engine::MainThreadQueue queue;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // The job posts itself on every run, so a drain that also took new jobs would not end.
        queue.Post(again);
    };
    queue.Post(again);
    queue.Post([] { throw std::runtime_error("boom"); });
    bool after = false;
    queue.Post([&] { after = true; });
    std::vector<std::string> errors;
    auto id = engine::Log::AddListener([&](const engine::LogMessage& m) { errors.push_back(m.condition); });

    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(after);
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    engine::Log::RemoveListener(id);
    // The second drain left one more copy of the job pending; Clear drops it, so the next drain
    // finds nothing.
    queue.Clear();
    EXPECT_EQ(queue.Drain(), 0u);
    engine::Log::Reset();
}

} // namespace
