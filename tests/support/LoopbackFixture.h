#pragma once
#include <chrono>

#include "EngineFixture.h"
#include "RecordingServer.h"

namespace testsupport {

// The headless engine with a recording server beside it. Before every frame the fixture publishes the
// coming frame's number and clock time to the server; after it, it waits (real time, bounded) until
// every request the shared HTTP client has in flight has reached the server or finished. So a request
// is stamped with the frame that sent it (one sent between frames with the frame before) and answers
// arrive at a fixed frame.
class LoopbackFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    void BeforeFrame() override;
    void AfterFrame() override;

    RecordingServer& server() { return *m_server; }
    // Steps frames until `done` holds; false after `realSeconds` of real time or `maxFrames` frames. The
    // real-time bound is the one that matters on a loaded machine, where a peer thread may wait long
    // for its turn while frames run by the thousand.
    template <class Pred>
    bool StepUntil(Pred done, double realSeconds = 10, long maxFrames = 100000000) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > realSeconds) return false;
            Step();
        }
        return done();
    }
    // Lets every in-flight request reach the server or finish (bounded by `realSeconds`).
    void Settle(double realSeconds = 5);

private:
    std::unique_ptr<RecordingServer> m_server;
};

} // namespace testsupport
