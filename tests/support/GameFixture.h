#pragma once
// The headless fixture for the game library's tests: the engine fixture, then every type the runner
// registers for templates (foundation, application frame, game), in the runner's order. Header only:
// tests that use it link `game`.

#include "GameTypes.h"
#include "app_frame/AppFrameTypes.h"
#include "foundation/FoundationTypes.h"
#include "support/EngineFixture.h"

namespace testsupport {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterFoundationTypes();
        RegisterAppFrameTypes();
        RegisterGameTypes();
    }
};

} // namespace testsupport
