/*
 * Turns a text script into input events and application notices, and replays them frame by frame.
 * Load reads the file and hands it to Parse, which yields a complete script or nothing; Format and
 * ToText write lines back in the syntax Parse reads. Attach installs a feeder on the InputSystem
 * that fires the lines due on the current frame. A wait line splits the script into blocks, and
 * frame numbers start from 1 again in each block, which both Parse and the replay have to respect.
 */
#include "engine/input/InputScript.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {

// The first bad line is logged with its number and rejects the whole script, so a replay never
// runs on half of one.
std::optional<InputScript> InputScript::Parse(const std::string& text) {
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    std::int64_t lastInBlock = 0; // the latest frame since the last wait
    while (std::getline(in, raw)) {
        ++number;
        auto hash = raw.find('#');
        // The cut comes before the verb is known, so # ends typed text as well: "5 text a#b" types
        // "a".
        std::string lineText = hash == std::string::npos ? raw : raw.substr(0, hash);
        std::istringstream line(lineText);
        std::int64_t frame;
        std::string verb;
        if (!(line >> frame)) {
            std::string rest;
            // No frame number was read: a leftover word means a malformed line, and no word at all
            // means a blank one.
            if (std::istringstream(lineText) >> rest) {
                LogError("input script: line " + std::to_string(number) + " must start with a frame number");
                return std::nullopt;
            }
            continue; // blank or comment
        }
        auto bad = [&](const std::string& why) {
            LogError("input script: line " + std::to_string(number) + ": " + why);
            return std::nullopt;
        };
        if (frame < 1) return bad("frames count from 1");
        if (!(line >> verb)) return bad("no event");
        InputEvent e;
        float x = 0, y = 0;
        using Kind = Line::Kind;
        // Verbs that are not notices, waits or clock jumps come out as Input, including misspelt
        // ones; the last else of the event chain below rejects those.
        const Kind app = verb == "focuslost" ? Kind::FocusLost : verb == "focusgained" ? Kind::FocusGained
            : verb == "pause"                                                          ? Kind::Pause
            : verb == "resume"                                                         ? Kind::Resume
            : verb == "wait"                                                           ? Kind::Wait
            : verb == "clock"                                                          ? Kind::Clock
            : verb == "offline"                                                        ? Kind::Offline
            : verb == "online"                                                         ? Kind::Online
                                                                                       : Kind::Input;
        if (app == Kind::Wait) {
            double seconds = 0;
            if (!(line >> seconds) || !(seconds >= 0)) return bad("needs the seconds to wait (0 or more)");
            // The replay moves to the next block as soon as it meets the wait's frame. With "10
            // down 5 5" before "5 wait 1", the wait would start on frame 5 and the press on frame
            // 10 would never fire. The same frame is allowed, since earlier lines fire first.
            if (frame < lastInBlock) return bad("a wait comes after the lines before it (frame " + std::to_string(lastInBlock) + ")");
            script.Add(Line{frame, {}, Kind::Wait, seconds});
            // The next block counts from 1, so its frames must not be held against this block's.
            lastInBlock = 0;
            continue;
        }
        // Lines inside a block may stand out of order, so the latest frame is a maximum and not
        // just the last one read.
        lastInBlock = std::max(lastInBlock, frame);
        if (app == Kind::Clock) {
            // Only forward: a clock set back would make "the time away" negative, which no player meets.
            std::string jump;
            double seconds = 0;
            // The plus sign is required, and the character check keeps out forms the number reader
            // would accept: "+90.5" passes, while "+1e3" and "+-5" are refused.
            if (!(line >> jump) || jump.size() < 2 || jump[0] != '+' ||
                !(std::istringstream(jump.substr(1)) >> seconds) || !(seconds >= 0) ||
                jump.find_first_not_of("0123456789.", 1) != std::string::npos)
                return bad("needs the seconds the clock jumps on, as +<seconds>");
            script.Add(Line{frame, {}, Kind::Clock, seconds});
            continue;
        }
        if (app != Kind::Input) {
            script.Add(Line{frame, {}, app, 0});
            continue;
        }
        if (verb == "down" || verb == "up" || verb == "move") {
            if (!(line >> x >> y)) return bad("needs x and y");
            e.kind = verb == "down" ? InputEvent::Kind::MouseDown : verb == "up" ? InputEvent::Kind::MouseUp
                                                                                 : InputEvent::Kind::MouseMove;
            e.position = {x, y};
            int button = 0;
            // The button is optional: "3 down 10 20" leaves it 0, "3 down 10 20 2" makes it 2, and
            // 3 is refused. A move doesn't read one.
            if (verb != "move" && (line >> button) && (button < 0 || button > 2)) return bad("button must be 0, 1 or 2");
            e.button = button;
        } else if (verb == "touch" || verb == "drag" || verb == "lift" || verb == "cancel") {
            int finger;
            if (!(line >> finger >> x >> y)) return bad("needs finger, x and y");
            e.kind = verb == "touch" ? InputEvent::Kind::TouchDown
                : verb == "drag"     ? InputEvent::Kind::TouchMove
                : verb == "lift"     ? InputEvent::Kind::TouchUp
                                     : InputEvent::Kind::TouchCancel;
            e.fingerId = finger;
            e.position = {x, y};
        } else if (verb == "key" || verb == "keyup") {
            std::string name;
            if (!(line >> name)) return bad("needs a key name");
            e.kind = verb == "key" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.key = KeyCodeFromName(name);
            // None doubles as the answer for an unknown name, so the names "None" and "Any" are
            // refused here as well.
            if (e.key == KeyCode::None) return bad("unknown key \"" + name + "\"");
        } else if (verb == "leave") {
            e.kind = InputEvent::Kind::MouseLeave;
        } else if (verb == "text") {
            // The rest of the line after one space, as typed.
            std::string rest;
            std::getline(line, rest);
            // The remainder still begins with the separating space. Only that one is removed, so a
            // second space is typed, and a line with nothing after the separator is refused.
            if (rest.size() < 2 || rest[0] != ' ') return bad("needs the typed text");
            e.kind = InputEvent::Kind::Text;
            e.text = rest.substr(1);
        } else if (verb == "scroll") {
            if (!(line >> x >> y)) return bad("needs dx and dy");
            e.kind = InputEvent::Kind::Scroll;
            // A scroll carries its dx and dy in position; it is an amount, not a place on the
            // screen.
            e.position = {x, y};
        } else {
            return bad("unknown event \"" + verb + "\"");
        }
        script.Add(frame, e);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file) {
    // A folder opens as a stream on Linux and throws on the first read, so only a file is read.
    std::error_code ec;
    // The error_code form reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        LogError("input script: cannot read " + file.string() + " (not a file)");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogError("input script: cannot read " + file.string());
        return std::nullopt;
    }
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), {});
    } catch (const std::ios_base::failure& e) {
        LogError("input script: cannot read " + file.string() + ": " + e.what());
        return std::nullopt;
    }
    return Parse(text);
}

// Writes one event in the syntax Parse reads; a press of button 0 at 40, 80 on frame 12 gives "12
// down 40 80 0". The stream keeps its default six significant digits, so 1234.567 is written as
// 1234.57.
std::string InputScript::Format(std::int64_t frame, const InputEvent& e) {
    std::ostringstream out;
    out << frame << ' ';
    auto xy = [&] { out << e.position.x << ' ' << e.position.y; };
    switch (e.kind) {
    case InputEvent::Kind::MouseDown:
        out << "down ";
        xy();
        out << ' ' << e.button;
        break;
    case InputEvent::Kind::MouseUp:
        out << "up ";
        xy();
        out << ' ' << e.button;
        break;
    case InputEvent::Kind::MouseMove:
        out << "move ";
        xy();
        break;
    case InputEvent::Kind::TouchDown:
        out << "touch " << e.fingerId << ' ';
        xy();
        break;
    case InputEvent::Kind::TouchMove:
        out << "drag " << e.fingerId << ' ';
        xy();
        break;
    case InputEvent::Kind::TouchUp:
        out << "lift " << e.fingerId << ' ';
        xy();
        break;
    case InputEvent::Kind::TouchCancel:
        out << "cancel " << e.fingerId << ' ';
        xy();
        break;
    case InputEvent::Kind::KeyDown: out << "key " << KeyCodeName(e.key); break;
    case InputEvent::Kind::KeyUp: out << "keyup " << KeyCodeName(e.key); break;
    case InputEvent::Kind::Scroll:
        out << "scroll ";
        xy();
        break;
    case InputEvent::Kind::Text: out << "text " << e.text; break;
    case InputEvent::Kind::MouseLeave: out << "leave"; break;
    }
    return out.str();
}

std::string InputScript::Format(const Line& line) {
    switch (line.kind) {
    case Line::Kind::Input: return Format(line.frame, line.event);
    case Line::Kind::FocusLost: return std::to_string(line.frame) + " focuslost";
    case Line::Kind::FocusGained: return std::to_string(line.frame) + " focusgained";
    case Line::Kind::Pause: return std::to_string(line.frame) + " pause";
    case Line::Kind::Resume: return std::to_string(line.frame) + " resume";
    case Line::Kind::Offline: return std::to_string(line.frame) + " offline";
    case Line::Kind::Online: return std::to_string(line.frame) + " online";
    case Line::Kind::Wait: {
        std::ostringstream out;
        out << line.frame << " wait " << line.seconds;
        return out.str();
    }
    case Line::Kind::Clock: {
        std::ostringstream out;
        // With the default precision 1234567.5 would become 1.23457e+06, and Parse refuses the "e"
        // in a clock jump. Fifteen digits write it out in full.
        out.precision(15);
        out << line.frame << " clock +" << line.seconds;
        return out.str();
    }
    }
    return {};
}

std::string InputScript::ToText() const {
    std::string text;
    for (const auto& l : m_lines) text += Format(l) + "\n";
    return text;
}

// The highest frame number written in the script, or 0 when it is empty. Numbers restart after a
// wait, so this is not the length of the replay: "20 wait 2" followed by "5 leave" gives 20.
std::int64_t InputScript::lastFrame() const {
    std::int64_t last = 0;
    for (const auto& l : m_lines) last = std::max(last, l.frame);
    return last;
}

// The feeder holds its own copies of the lines and notices, so the script may be destroyed after
// attaching. A line fires only when its frame equals the current one, so the feeder must run once
// on each frame: a skipped frame loses its lines, and a second run repeats them.
void InputScript::Attach(InputSystem& input, ApplicationNotices notices) const {
    // Where the replay stands: the first line of the running block, the frame its frames count from,
    // and the end of a wait under way.
    struct Replay {
        std::size_t blockStart = 0;
        std::int64_t blockOrigin = 0;
        bool waiting = false;
        double waitEnds = 0;
    };
    auto lines = m_lines;
    // The position is shared through a pointer because the lambda's own captures are const, and a
    // copy of the feeder then continues from the same place.
    auto replay = std::make_shared<Replay>();
    input.SetFeeder([lines, replay, notices](InputSystem& system) {
        Replay& r = *replay;
        const std::int64_t now = Time::frameCount();
        if (r.waiting) {
            // A hair of slack: the frame clock is kept in floats.
            if (double(Time::unscaledTime()) + 1e-4 < r.waitEnds) return;
            r.waiting = false;
            r.blockOrigin = now - 1; // the first frame after the wait is frame 1 again
        }
        // The first block has origin 0 and so uses the engine's own frame count. If a wait ends
        // when that count is 250, the origin becomes 249 and this frame is 1.
        const std::int64_t frame = now - r.blockOrigin;
        // Scans on past lines of other frames, since a block need not be sorted; the next wait
        // line bounds the search.
        for (std::size_t i = r.blockStart; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == Line::Kind::Wait) {
                // A wait not yet due closes the block. Going past it would fire lines of later
                // blocks that happen to carry the same frame number.
                if (l.frame != frame) break;
                r.waiting = true;
                r.waitEnds = double(Time::unscaledTime()) + l.seconds;
                // The next block starts after the wait, but not in this call: even "wait 0" leaves
                // its frame 1 to the feeder's next run.
                r.blockStart = i + 1;
                break;
            }
            if (l.frame != frame) continue;
            switch (l.kind) {
            case Line::Kind::Input: system.Queue(l.event); break;
            case Line::Kind::FocusLost:
                // Each notice is optional; a line whose callback is empty passes without effect.
                if (notices.focus) notices.focus(false);
                break;
            case Line::Kind::FocusGained:
                if (notices.focus) notices.focus(true);
                break;
            case Line::Kind::Pause:
                if (notices.pause) notices.pause(true);
                break;
            case Line::Kind::Resume:
                if (notices.pause) notices.pause(false);
                break;
            case Line::Kind::Clock:
                if (notices.clock) notices.clock(l.seconds);
                break;
            case Line::Kind::Offline:
            case Line::Kind::Online:
                if (notices.network) notices.network(l.kind == Line::Kind::Online);
                break;
            // Waits were dealt with before the switch.
            case Line::Kind::Wait: break;
            }
        }
    });
}

} // namespace engine
