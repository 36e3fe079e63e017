#include "LoopbackFixture.h"

#include <chrono>
#include <thread>

#include "engine/net/HttpClient.h"

namespace testsupport {

void LoopbackFixture::SetUp() {
    EngineFixture::SetUp();
    m_server = std::make_unique<RecordingServer>();
    m_server->SetStamp(engine().frameCount(), clock().nowMicros() / 1e6);
}

void LoopbackFixture::TearDown() {
    // Stalls end first so no request outlives the server's routes; the engine goes after.
    m_server->ReleaseStalls();
    m_server.reset();
    EngineFixture::TearDown();
}

void LoopbackFixture::BeforeFrame() { m_server->SetStamp(engine().frameCount() + 1, clock().nowMicros() / 1e6); }

void LoopbackFixture::AfterFrame() { Settle(); }

void LoopbackFixture::Settle(double realSeconds) {
    // A transfer still in flight that the server does not hold is on its way there, or its answer is on
    // its way back; either ends soon. Transfers the server holds (stalls, endless bodies) stay.
    auto& client = engine::HttpClient::Shared();
    const auto start = std::chrono::steady_clock::now();
    while (client.inFlight() > static_cast<std::size_t>(m_server->Active())) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > realSeconds) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace testsupport
