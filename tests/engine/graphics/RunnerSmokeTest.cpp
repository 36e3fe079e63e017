// The runner end to end: petgame started as a player or a script starts it, always on a temporary
// data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "GraphicsTestContext.h"
#include "engine/render/Texture2D.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// What one finished run left behind. The exit code stays -1 unless the process ended normally, a
// value no test here expects.
struct PetgameRun {
    int exitCode = -1;
    std::string output; // standard output and standard error
};

// Runs petgame with `args` on the data folder `data`.
PetgameRun RunPetgame(const testsupport::TempDir& dir, const std::string& args, const std::string& data = "data") {
    // The file is overwritten by the next run in the same folder, so the output has to be read
    // before then, as is done below.
    const auto out = dir / "output.txt";
    // The shell splits this string at spaces, which lets one args string carry several options.
    // The order of the redirections matters: standard output goes to the file first, then standard
    // error follows it there.
    const std::string command = std::string(PETGAME_EXE) + " --data " + (dir / data).string() + " " + args + " >" +
        out.string() + " 2>&1";
    PetgameRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself. WEXITSTATUS has a meaning only
    // when WIFEXITED holds, so other endings become -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(out);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    return run;
}

} // namespace

TEST(RunnerSmokeTest, HeadlessRunWritesTheLastFrameAsPng) {
    // The context made here is only a probe for the machine: petgame runs as its own process and
    // has to make its own.
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    testsupport::TempDir dir;
    auto png = dir.Path() / "shot.png";
    ASSERT_EQ(RunPetgame(dir, "--demo --headless --frames 5 --log-level error --screenshot " + png.string()).exitCode, 0);
    std::ifstream f(png, std::ios::binary);
    ASSERT_TRUE(f) << "no screenshot written";
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Starts at 1 x 1, so the size checks below show that loading replaced both dimensions with
    // those of the picture.
    Texture2D shot(1, 1);
    ASSERT_TRUE(shot.LoadImage(bytes));
    EXPECT_GT(shot.width(), 1);
    EXPECT_GT(shot.height(), 1);
    // The demo draws sprites over the clear colour: the picture is not one flat colour.
    auto pixels = shot.GetPixels32();
    std::size_t differing = 0;
    for (const Color32& p : pixels)
        if (p != pixels.front()) ++differing;
    // More than one pixel in a hundred must differ from the first one: a 100 x 100 picture would
    // need at least 101 such pixels. A few stray pixels are not enough.
    EXPECT_GT(differing, pixels.size() / 100) << "the demo's sprites are missing";
}

// Frames written on the way: a frame named twice is written alike, a later one shows the demo moved on,
// and a frame the run never reaches fails the run with a line naming it.
TEST(RunnerSmokeTest, HeadlessRunWritesTheNamedFramesOnTheWay) {
    if (!graphicstest::Context()) GTEST_SKIP() << "no headless GL context on this machine";
    testsupport::TempDir dir;
    // Reads a file as raw bytes for comparison. A file that cannot be opened reads as an empty
    // string, so early is checked for content before it is compared.
    auto bytes = [](const std::filesystem::path& file) {
        std::ifstream f(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const auto early = dir / "early.png", late = dir / "late.png", last = dir / "last.png";
    const PetgameRun run = RunPetgame(dir, "--demo --headless --frames 30 --log-level error --screenshot-at 2:" + early.string() + " --screenshot-at 30:" + late.string() + " --screenshot " + last.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(bytes(early).empty());
    EXPECT_EQ(bytes(late), bytes(last)) << "frame 30 is the last frame";
    EXPECT_NE(bytes(early), bytes(late)) << "the demo's sprites turn between frames 2 and 30";

    // Without --frames the length of the run is not given on the command line, so frame 500 is
    // found to be out of reach only when the run ends. That gives exit code 1, whereas a frame
    // beyond an explicit --frames is refused at the start with 2.
    const PetgameRun shortRun = RunPetgame(dir, "--demo --headless --log-level error --screenshot-at 500:" + (dir / "never.png").string());
    EXPECT_EQ(shortRun.exitCode, 1) << shortRun.output;
    EXPECT_NE(shortRun.output.find("petgame: the run ended at frame 61, before --screenshot-at 500"), std::string::npos) << shortRun.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
}

TEST(RunnerSmokeTest, HeadlessRunReplaysAScript) {
    testsupport::TempDir dir;
    auto script = dir.Path() / "input.txt";
    // A line starts with the frame it belongs to, and the last event falls on frame 4, inside the
    // five frames of the run. The temporary stream is closed at the end of this statement, so the
    // script is fully written before petgame reads it.
    std::ofstream(script) << "# a tap and the back key\n2 down 100 100\n3 up 100 100\n4 key Escape\n";
    EXPECT_EQ(RunPetgame(dir, "--demo --headless --frames 5 --log-level error --script " + script.string()).exitCode, 0);
}

TEST(RunnerSmokeTest, HeadlessRunWritesTheHostRecordOnRequest) {
    testsupport::TempDir dir;
    const auto record = dir / "calls.json";
    // The clock value separates date and time with a T and carries a two-digit fraction; both
    // forms must be accepted for the run to exit with 0.
    const PetgameRun run = RunPetgame(dir, "--demo --headless --frames 3 --log-level error --clock 2026-06-02T17:00:00.25 "
                                           "--host-record " +
                                          record.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the record begins with a bracket. An empty record fails too.
    EXPECT_EQ(text.rfind("[", 0), 0u) << text;
}

TEST(RunnerSmokeTest, HeadlessWithoutFramesRunsOneSecondPastTheFirstPage) {
    testsupport::TempDir dir;
    // The demo's page loads in the first frame; sixty more follow.
    const PetgameRun demo = RunPetgame(dir, "--demo --headless");
    EXPECT_EQ(demo.exitCode, 0) << demo.output;
    // The line break is part of the text looked for; without it, frame 10 or 17 would match as
    // well.
    EXPECT_NE(demo.output.find("petgame: scene Demo loaded at frame 1\n"), std::string::npos) << demo.output;
    EXPECT_NE(demo.output.find("petgame: ran 61 frames"), std::string::npos) << demo.output;
    // The game as the editor starts it, with every option that takes no file.
    const PetgameRun game = RunPetgame(dir, "--headless --editor --log-level warning");
    // This run has no --demo and uses the data folder that the demo run has already used.
    EXPECT_EQ(game.exitCode, 0) << game.output;
}

TEST(RunnerSmokeTest, BadOptionsFailAtOnceWithExitTwoAndAReason) {
    testsupport::TempDir dir;
    // The fixtures for the bad paths: a plain file where a folder is wanted, a folder where a file
    // is wanted, and a host file naming a folder that was never made.
    std::ofstream(dir / "a-file") << "not a folder";
    std::filesystem::create_directories(dir / "a-folder");
    const std::string file = (dir / "a-file").string(), folder = (dir / "a-folder").string();
    std::ofstream(dir / "host.json") << R"({"streamingAssets": ")" + folder + R"(/missing"})";
    const std::string host = (dir / "host.json").string();
    // A set of options that must be refused, with a piece of the message expected. Where an option
    // has several cases, the first usually holds the full wording and later ones only the part
    // that quotes the value.
    struct Case {
        std::string args;
        std::string reason;
        bool oneLine; // the reason alone, without the usage text
    };
    // Numbers are tried just past their limits, such as 10000001 frames and seed 4294967296, which
    // is one more than 32 bits hold. The twenty-digit frame count does not fit 64 bits either, so
    // it must not wrap into range. February 30 is well formed but no real day, and the eight-digit
    // fraction is one digit longer than the format allows.
    const Case cases[] = {
        {"--frames -3", "--frames wants a whole number of frames from 0 to 10000000, not '-3'", true},
        {"--frames 99999999999999999999", "not '99999999999999999999'", true},
        {"--frames 10000001", "not '10000001'", true},
        {"--frames 12x", "not '12x'", true},
        {"--no-such-option", "unknown option '--no-such-option'", false},
        {"--log-level loud", "unknown log level 'loud'", false},
        {"--frames 1 --script /nonexistent/script.txt", "--script '/nonexistent/script.txt' cannot be read", true},
        {"--script " + folder, "--script '" + folder + "' is a folder, not an input script", true},
        {"--screenshot " + folder + "/missing/shot.png", "the folder '" + folder + "/missing' does not exist", true},
        {"--screenshot " + file + "/shot.png", "'" + file + "' is not a folder", true},
        {"--screenshot " + folder, "--screenshot '" + folder + "' is a folder; name a PNG file", true},
        {"--headless --frames 0 --screenshot " + folder + "/shot.png", "needs at least one frame; --frames 0 draws none", true},
        {"--clock 2026-02-30T10:00:00", "--clock wants a local time as \"yyyy-MM-dd HH:mm:ss[.fffffff]\", not '2026-02-30T10:00:00'", true},
        {"--clock 2026-02-03T10:00:00.12345678", "not '2026-02-03T10:00:00.12345678'", true},
        {"--clock yesterday", "not 'yesterday'", true},
        {"--seed -1", "--seed wants a whole number from 0 to 4294967295, not '-1'", true},
        {"--seed 4294967296", "not '4294967296'", true},
        {"--host-record " + folder, "--host-record '" + folder + "' is a folder; name a JSON file", true},
        {"--host-record " + folder + "/missing/calls.json", "the folder '" + folder + "/missing' does not exist", true},
        {"--screenshot-at shot.png", "--screenshot-at wants FRAME:FILE with a frame from 1 to 10000000, not 'shot.png'", true},
        {"--screenshot-at 0:shot.png", "not '0:shot.png'", true},
        {"--screenshot-at 5:", "not '5:'", true},
        {"--frames 10 --screenshot-at 11:" + folder + "/shot.png", "--screenshot-at '11:" + folder + "/shot.png' is past the run's last frame 10", true},
        {"--screenshot-at 3:" + folder + "/missing/shot.png", "the folder '" + folder + "/missing' does not exist", true},
        {"--data " + file, "--data '" + file + "' cannot be the data folder: it is a file, not a folder", true},
        {"--data " + file + "/sub", "--data '" + file + "/sub' cannot be the data folder: it cannot be made", true},
        {"--host " + host, "the host's streaming assets '" + folder + "/missing' are no folder", true},
    };
    for (const Case& c : cases) {
        // The --data the helper passes comes first, so a --data in the case is the one that counts.
        const PetgameRun run = RunPetgame(dir, "--headless " + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n"
                                   << run.output;
        // The message must open the output, so nothing may be printed before the refusal.
        EXPECT_EQ(run.output.rfind("petgame: ", 0), 0u) << c.args << "\n"
                                                        << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.args << "\n"
                                                                << run.output;
        // One line break in the whole output means the reason stands alone. Unknown options and
        // log levels are exempt because the usage text follows them.
        if (c.oneLine) {
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.args << "\n"
                                                                                 << run.output;
        }
    }
    // Two cases name this writable path, one with --frames 0 and one asking for frame 11 of 10.
    // Neither may leave a file.
    EXPECT_FALSE(std::filesystem::exists(folder + "/shot.png"));
}

TEST(RunnerSmokeTest, AStartThatFailsEndsWithExitThreeAndOneLineNamingTheDataFolder) {
    testsupport::TempDir dir;
    // The packages cannot be installed: their folder's name is taken by a file.
    std::filesystem::create_directories(dir / "data");
    // This is the folder that the helper passes as --data by default, prepared before petgame
    // first sees it.
    std::ofstream(dir / "data" / "AssetBundle") << "in the way";
    // Logging is off because both output streams land in one file, and the comparison below is
    // with the whole of it.
    const PetgameRun run = RunPetgame(dir, "--headless --log-level none");
    // A start that fails gives 3, apart from 2 for bad options and 1 for a run that ended before a
    // named frame.
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_EQ(run.output, "petgame: start-up failed: the main package failed to load (LoadMainManifestFailed); "
                          "data folder: " +
                  (dir / "data").string() + " (to reset it, delete that folder: the next start installs the shipped packages again; "
                                            "or start with --data DIR)\n");
}
