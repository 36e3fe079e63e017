#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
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
//   <frame> focuslost / focusgained    the application loses or regains the focus
//   <frame> pause / resume             the application goes to the background and comes back
//   <frame> wait <seconds>             the script holds for that long (unscaled time); the frames
//                                      of the lines after it count again from 1, the first frame
//                                      after the wait
//   <frame> clock +<seconds>           the wall clock jumps on by that many seconds (the player away
//                                      for hours or days), without frames in between; runs on a
//                                      manual wall clock only (headless, or petgame --clock)
//   <frame> offline / online           the network goes away / comes back
// Frames count from 1 (the engine's first frame); positions are screen pixels from the bottom left.
// Lines before a wait may not come after its frame. The same events at the same frames give the same
// run, so scripts drive headless tests and demos.
class InputScript {
public:
    struct Line {
        enum class Kind {
            Input,
            FocusLost,
            FocusGained,
            Pause,
            Resume,
            Wait,
            Clock,
            Offline,
            Online
        };
        std::int64_t frame = 0;
        InputEvent event;
        Kind kind = Kind::Input;
        double seconds = 0; // of a wait or a clock jump
    };

    // Where the application lines go: the engine's focus and pause notices (and, for pause, the
    // host's background notice), the wall clock's jumps and the network's state; any may be empty.
    struct ApplicationNotices {
        std::function<void(bool focused)> focus;
        std::function<void(bool paused)> pause;
        std::function<void(double seconds)> clock;
        std::function<void(bool online)> network;
    };

    // None, with a log line naming the line number, when any line is malformed.
    static std::optional<InputScript> Parse(const std::string& text);
    static std::optional<InputScript> Load(const std::filesystem::path& file);
    // One line of the format above.
    static std::string Format(std::int64_t frame, const InputEvent& event);
    static std::string Format(const Line& line);

    void Add(std::int64_t frame, const InputEvent& event) { m_lines.push_back({frame, event}); }
    void Add(const Line& line) { m_lines.push_back(line); }
    const std::vector<Line>& lines() const { return m_lines; }
    std::string ToText() const;
    std::int64_t lastFrame() const;

    // Feeds the script into the input system frame by frame (replacing any earlier feeder); the
    // application lines go to `notices`.
    void Attach(InputSystem& input, ApplicationNotices notices = {}) const;

private:
    std::vector<Line> m_lines;
};

} // namespace engine
