/*
 * Turns an ended stage of a RoadDriver into a commented script file, with header lines first and
 * the aimed script after them. RecordRoad does nothing unless RoadRecordingFolder finds a folder
 * in the environment, so roads can call it on every run.
 */
#include "RoadRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/platform/Files.h"

namespace testsupport {

std::string RoadRecordingFolder() {
    const char* folder = std::getenv("PETGAME_RECORD_ROADS");
    return folder ? std::string(folder) : std::string();
}

std::string RunnerClockText(engine::DateTime local) {
    // The part below a second, padded to seven digits: 25 ticks become ".0000025". Without the
    // zeros it would read as a larger fraction.
    const std::int64_t fraction = local.ticks() % engine::TimeSpan::kTicksPerSecond;
    char digits[16];
    std::snprintf(digits, sizeof digits, ".%07lld", static_cast<long long>(fraction));
    return local.ToText(engine::DateFormat::DateTimeSeconds) + digits;
}

bool RecordRoad(const RoadDriver& road, std::size_t stage, const std::string& file, const std::string& about,
                std::optional<engine::DateTime> start, const std::vector<RoadMark>& marks) {
    const std::string folder = RoadRecordingFolder();
    // Tested before the stage index, so an ordinary run without a folder reports no failure.
    if (folder.empty()) return false;
    if (stage >= road.scripts().size()) {
        ADD_FAILURE() << "no recorded stage " << stage << " for " << file;
        return false;
    }
    std::ostringstream text;
    std::istringstream lines(about);
    // An empty line becomes a bare "#", which keeps it a comment.
    for (std::string line; std::getline(lines, line);) text << (line.empty() ? "#" : "# " + line) << '\n';
    text << "# frames " << road.stageFrames()[stage] << '\n';
    if (start) text << "# clock " << RunnerClockText(*start) << '\n';
    for (const RoadMark& mark : marks) text << "# at " << mark.frame << ' ' << mark.name << '\n';
    text << road.AimedScript(stage);
    const bool written = engine::Files::WriteText(std::filesystem::path(folder) / file, text.str());
    EXPECT_TRUE(written) << "could not write " << file << " into " << folder;
    return written;
}

} // namespace testsupport
