#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "GraphicsTestContext.h"
#include "engine/render/Texture2D.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

int RunPetgame(const std::string& args) {
    std::string command = std::string(PETGAME_EXE) + " " + args;
    return std::system(command.c_str());
}

} // namespace

TEST(RunnerSmokeTest, HeadlessRunWritesTheLastFrameAsPng) {
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    testsupport::TempDir dir;
    auto png = dir.Path() / "shot.png";
    ASSERT_EQ(RunPetgame("--headless --frames 5 --log-level error --data " + dir.Path().string() + " --screenshot " +
                  png.string()),
              0);
    std::ifstream f(png, std::ios::binary);
    ASSERT_TRUE(f) << "no screenshot written";
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Texture2D shot(1, 1);
    ASSERT_TRUE(shot.LoadImage(bytes));
    EXPECT_GT(shot.Width(), 1);
    EXPECT_GT(shot.Height(), 1);
    // The demo draws sprites over the clear colour: the picture is not one flat colour.
    auto pixels = shot.GetPixels32();
    std::size_t differing = 0;
    for (const Color32& p : pixels)
        if (p != pixels.front()) ++differing;
    EXPECT_GT(differing, pixels.size() / 100) << "the demo's sprites are missing";
}

TEST(RunnerSmokeTest, HeadlessRunReplaysAScript) {
    testsupport::TempDir dir;
    auto script = dir.Path() / "input.txt";
    std::ofstream(script) << "# a tap and the back key\n2 down 100 100\n3 up 100 100\n4 key Escape\n";
    EXPECT_EQ(RunPetgame("--headless --frames 5 --log-level error --data " + dir.Path().string() + " --script " +
                         script.string()),
              0);
}

TEST(RunnerSmokeTest, BadOptionsExitWithUsage) {
    EXPECT_EQ(WEXITSTATUS(RunPetgame("--frames -3 2>/dev/null")), 2);
    EXPECT_EQ(WEXITSTATUS(RunPetgame("--no-such-option 2>/dev/null")), 2);
    EXPECT_EQ(WEXITSTATUS(RunPetgame("--headless --frames 1 --script /nonexistent/script.txt --log-level none")), 2)
        << "a script that cannot be read stops the run";
}
