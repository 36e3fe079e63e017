#pragma once
// For tests that build content and then load it the way the game does: a temporary assets folder, the
// built output, and the built-in resources pointed at it (restored at teardown).
#include <filesystem>

#include "ContentBuilder.h"
#include "engine/EngineTypes.h"
#include "engine/platform/Folders.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace contenttest {

class BuiltResources : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
    }
    // Builds `assets` and points the built-in resources at the result.
    bool BuildAndUse(content::ContentBuilder& builder) {
        const bool ok = builder.Build();
        engine::Folders::SetResources(out / "resources");
        engine::Resources::ClearCache();
        engine::RegisterEngineTypes();
        return ok;
    }
    testsupport::TempDir dir;
    std::filesystem::path assets = dir / "assets";
    std::filesystem::path out = dir / "out";
};

} // namespace contenttest
