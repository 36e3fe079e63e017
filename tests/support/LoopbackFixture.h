#pragma once
#include <chrono>

#include "EngineFixture.h"
#include "RecordingServer.h"

namespace testsupport {

// The headless engine with a recording server beside it. After every frame the fixture publishes the
// frame and clock time to the server and waits (real time, bounded) until every request the shared
// HTTP client has in flight has reached the server or finished, so a request is stamped with the
// frame that sent it and answers arrive at a fixed frame.
class LoopbackFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    void AfterFrame() override;

    RecordingServer& server() { return *m_server; }
    // Steps frames until `done` holds; false after `realSeconds` of real time or `maxFrames` frames.
    template <class Pred>
    bool StepUntil(Pred done, double realSeconds = 10, int maxFrames = 100000) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < maxFrames; ++i) {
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
