#pragma once
// Writes a road's recorded stage as a script for the real runner (tests/roads/*.road) when the
// PETGAME_RECORD_ROADS variable names a folder: what the road does as comment lines, then "# frames N"
// (the frames the stage ran, which the runner plays), "# clock TIME" (the wall clock's local time as the
// stage started, the runner's --clock) and one "# at F NAME" line for each moment the road
// marked (the frame F after which the stage shows NAME: a page, a popup), so the runner's checks take
// their pictures where the recorded play put them. Without the variable nothing is written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "support/RoadDriver.h"

namespace testsupport {

struct RoadMark {
    std::int64_t frame = 0;
    std::string name;
};

// The folder PETGAME_RECORD_ROADS names, or empty.
std::string RoadRecordingFolder();

// The wall clock's local time as --clock takes it, to the tenth of a microsecond.
std::string RunnerClockText(engine::DateTime local);

// Writes the ended stage `stage` of `road` into the recording folder as `file`; `about` holds the
// comment, its lines split at '\n'; the "# clock" line when the stage started at a known local time
// `start` (the roads whose runner test gives --clock itself leave it out). Answers whether it wrote (a
// failure when the folder is set but the write fails).
bool RecordRoad(const RoadDriver& road, std::size_t stage, const std::string& file, const std::string& about,
                std::optional<engine::DateTime> start = std::nullopt, const std::vector<RoadMark>& marks = {});

} // namespace testsupport
