#pragma once
// One headless engine for the whole fuzz run, on a frame clock that only moves when told, with every
// engine, foundation and application type registered as the runner registers them.
#include <memory>

#include "app_frame/AppFrameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/Clock.h"
#include "engine/scene/Engine.h"
#include "foundation/FoundationTypes.h"

namespace fuzz {

class LiveEngine {
public:
    // Never destroyed: at exit the engine would shut down after the main-thread queue it drains.
    static LiveEngine& Get() {
        static LiveEngine* live = new LiveEngine;
        return *live;
    }
    engine::Engine& engine() { return *m_engine; }
    // Runs a few frames, so deferred destruction, starts and tasks all happen.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) {
            m_micros += 1000000 / 60;
            m_clock.Set(m_micros);
            m_engine->Frame();
        }
    }

private:
    LiveEngine() {
        engine::Clock::UseManual();
        m_engine = std::make_unique<engine::Engine>(m_clock);
        engine::RegisterEngineTypes();
        RegisterFoundationTypes();
        RegisterAppFrameTypes();
    }
    engine::ManualFrameClock m_clock;
    std::int64_t m_micros = 0;
    std::unique_ptr<engine::Engine> m_engine;
};

} // namespace fuzz
