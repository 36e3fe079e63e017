#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputTypes.h"

namespace engine {

class InputSystem;

// A replayable script of frame-stamped input, one event per line ("#" starts a comment):
//   <frame> down <x> <y> [button]     mouse button down (button 0 when left out)
//   <frame> up <x> <y> [button]
//   <frame> move <x> <y>
//   <frame> leave                     the mouse left the window (nothing hovers)
//   <frame> touch <finger> <x> <y>    a finger comes down
//   <frame> drag <finger> <x> <y>
//   <frame> lift <finger> <x> <y>
//   <frame> cancel <finger> <x> <y>
//   <frame> key <Name> / keyup <Name>  (Escape, Menu, Space, Return, ...)
//   <frame> scroll <dx> <dy>
//   <frame> text <typed characters>    (the rest of the line; no "#")
// Frames count from 1 (the engine's first frame); positions are screen pixels from the bottom left.
// The same events at the same frames give the same run, so scripts drive headless tests and demos.
class InputScript {
public:
    struct Line {
        std::int64_t frame = 0;
        InputEvent event;
    };

    // None, with a log line naming the line number, when any line is malformed.
    static std::optional<InputScript> Parse(const std::string& text);
    static std::optional<InputScript> Load(const std::filesystem::path& file);
    // One line of the format above.
    static std::string Format(std::int64_t frame, const InputEvent& event);

    void Add(std::int64_t frame, const InputEvent& event) { m_lines.push_back({frame, event}); }
    const std::vector<Line>& Lines() const { return m_lines; }
    std::string ToText() const;
    std::int64_t LastFrame() const;

    // Feeds the script into the input system frame by frame (replacing any earlier feeder).
    void Attach(InputSystem& input) const;

private:
    std::vector<Line> m_lines;
};

} // namespace engine
