#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

// Shared by the tests that draw: one headless context per test program, target readback, and golden
// images. Run with PETGAME_UPDATE_GOLDEN=1 to write the goldens from the current output (then look at
// them before committing).
namespace rendertest {

// The test program's headless context, made on first use (at the size first asked for) and kept
// until the program ends; null when this machine cannot make one, so a test can skip.
engine::GraphicsContext* TryContext(int width = 64, int height = 64);
// The same for tests that cannot run without it: no context ends the program.
engine::GraphicsContext& Context();

// The whole target (null: the screen) in a new readable RGBA32 texture.
std::shared_ptr<engine::Texture2D> ReadBack(const std::shared_ptr<engine::RenderTexture>& target);

// Compares with golden/<name>.png: a pixel is off when any channel differs by more than
// tolerance; the test fails when more than maxOffPixels are off. Mismatches are written to
// golden-out/<name>.png in the working folder.
void ExpectGolden(const engine::Texture2D& actual, const std::string& name, int tolerance = 12, int maxOffPixels = 8);
// The same against any golden file of the source tree (a module's own golden/ folder).
void ExpectGoldenFile(const engine::Texture2D& actual, const std::filesystem::path& goldenFile, int tolerance = 12,
                      int maxOffPixels = 8);

} // namespace rendertest
