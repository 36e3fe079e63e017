/*
 * Runs the game frame by frame from test code and records what it feeds in, so that a stage can be
 * run again. Single touches go through Feed, paired ones through Queue, and application or network
 * changes through Notice; each is recorded for frame m_frame + 1, handed over, and then met by the
 * frame that Step runs. They need the engine that StartStage makes. EndStage files the script,
 * frame count and aims under one index, which AimedScript and ReplayStage read later. During a
 * replay the attached script supplies the input instead.
 */
#include "RoadDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/HostLayer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/templates/SceneDump.h"

namespace testsupport {

namespace {
// Shared by Pause and the replay feeder, so a recorded pause and its replay send the same two
// notices in the same order.
void Background(engine::Engine& e, bool paused) {
    e.SendApplicationPause(paused);
    engine::Host().NotifyBackground(paused);
}
void SetOnline(bool online) {
    engine::Device::SetReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                           : engine::NetworkReachability::NotReachable);
}
} // namespace

RoadDriver::RoadDriver(engine::DateTime start) {
    m_wallClock = engine::Clock::UseManual();
    m_wallClock->SetLocalNow(start);
    // The listener holds this object's address, so the destructor has to remove it.
    m_listener = engine::Log::AddListener([this](const engine::LogMessage& m) { m_logs.push_back(m); });
}

RoadDriver::~RoadDriver() {
    // Ends an open stage while the log listener and the manual clock are still in place. The empty
    // teardown means that the game's own statics are not reset here.
    if (m_engine) EndStage({});
    engine::Log::RemoveListener(m_listener);
    engine::Clock::SetSource(nullptr);
}

void RoadDriver::StartStage(const std::function<void(engine::Engine&)>& boot, const engine::InputScript* replay) {
    if (m_engine) EndStage({});
    engine::LayerMask::ResetNames();
    // Seed, frame count and frame clock go back to their start before the engine exists, so each
    // stage begins from the same state. The wall clock is left alone, since it carries the gaps
    // between stages.
    engine::Random::SeedShared(kRandomSeed);
    m_frame = 0;
    m_frameClock.Set(0);
    m_recording = {};
    m_aims.clear();
    m_replaying = replay != nullptr;
    m_replay = replay ? *replay : engine::InputScript();
    m_down = false;
    m_secondDown = false;
    m_engine = std::make_unique<engine::Engine>(m_frameClock);
    engine::RegisterEngineTypes();
    if (replay) {
        engine::Engine* e = m_engine.get();
        // Attached before boot and before the first frame. The callbacks take the script's focus,
        // pause, clock and network changes, and use the same calls as Focus, Pause, Gap and
        // Network.
        m_replay.Attach(m_engine->Module<engine::InputSystem>(),
                        {[e](bool focused) { e->SendApplicationFocus(focused); }, [e](bool paused) { Background(*e, paused); },
                         [clock = m_wallClock](double seconds) { clock->Advance(engine::TimeSpan::FromSeconds(seconds)); },
                         SetOnline});
    }
    if (boot) boot(*m_engine);
}

bool RoadDriver::EndStage(const std::function<void()>& teardown) {
    if (!m_engine) return false;
    // A finger left down at the end is lifted first, as a player's would be when the game closes.
    if (m_secondDown && !m_replaying) UpSecond();
    if (m_down && !m_replaying) Up(m_finger);
    m_engine->SendApplicationQuit();
    m_engine->Shutdown();
    bool clean = true;
    // Counted after Shutdown, when nothing should be alive, and before the engine that holds the
    // counts is destroyed.
    for (auto& [what, count] : m_engine->liveCounts()) {
        EXPECT_EQ(count, 0u) << what << " left alive after the stage";
        clean = clean && count == 0;
    }
    m_engine.reset();
    if (teardown) teardown();
    // The three lists grow together so that one index fits them all. A replay adds nothing, which
    // keeps the indices of recorded stages unchanged.
    if (!m_replaying) {
        m_scripts.push_back(m_recording);
        m_stageFrames.push_back(m_frame);
        m_stageAims.push_back(m_aims);
    }
    m_replaying = false;
    return clean;
}

std::string RoadDriver::AimedScript(std::size_t index) const {
    if (index >= m_scripts.size()) return {};
    const auto& aims = m_stageAims[index];
    std::string text;
    std::istringstream events(m_scripts[index].ToText());
    for (std::string line; std::getline(events, line);) {
        const std::size_t space = line.find(' ');
        // Each script line begins with its frame number, and strtoll stops at the space behind it.
        // Press stores its aim under the same number: a press made when m_frame is 41 is recorded
        // for 42, and Step has raised m_frame to 42 by the time the aim is stored.
        const auto aim = aims.find(std::strtoll(line.c_str(), nullptr, 10));
        if (aim != aims.end() && line.compare(space + 1, 7, "touch 0") == 0) line += "  # " + aim->second;
        text += line + "\n";
    }
    return text;
}

void RoadDriver::Gap(double seconds) { m_wallClock->Advance(engine::TimeSpan::FromSeconds(seconds)); }

void RoadDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Times are derived from the frame count rather than summed, so rounding does not build
        // up: frames 1, 2 and 3 fall at 16666, 33333 and 50000 microseconds, and frame 60 at
        // exactly 1000000.
        const std::int64_t before = m_frame * 1000000 / kFrameRate;
        ++m_frame;
        const std::int64_t now = m_frame * 1000000 / kFrameRate;
        m_frameClock.Set(now);
        // A microsecond is 10 ticks, so the first frame moves the wall clock by 166660 ticks. Both
        // clocks move before Frame, which therefore sees the new time.
        if (m_clockRunsWithFrames) m_wallClock->Advance(engine::TimeSpan::FromTicks((now - before) * 10));
        m_engine->Frame();
    }
}

bool RoadDriver::WaitFor(const std::function<bool()>& done, int frameLimit, const std::string& what) {
    // The condition is tested before each step, so one that already holds runs no frame. It is
    // asked once more after the loop, so it must be free to call repeatedly without changing
    // anything.
    for (int i = 0; i < frameLimit && !done(); ++i) Step();
    if (done()) return true;
    ADD_FAILURE() << "the road waited " << frameLimit << " frames for " << what;
    return false;
}

void RoadDriver::ReplayStage(std::size_t index, const std::function<void(engine::Engine&)>& boot) {
    ASSERT_LT(index, m_scripts.size());
    StartStage(boot, &m_scripts[index]);
    // Frames that boot itself ran are taken off: with 300 recorded and 2 run by boot, 298 remain.
    // The stage stays open afterwards so that the test can look at its end state.
    Step(int(m_stageFrames[index] - m_frame));
}

void RoadDriver::Queue(engine::InputEvent::Kind kind, int finger, engine::Vector2 at) {
    EXPECT_FALSE(m_replaying) << "a replayed stage takes no new touches";
    engine::InputEvent e;
    e.kind = kind;
    e.fingerId = finger;
    // Whole pixels, so the recorded script replays exactly what was fed.
    e.position = {std::round(at.x), std::round(at.y)};
    // Step raises m_frame before it runs the frame, so an event queued now belongs to m_frame + 1.
    m_recording.Add(m_frame + 1, e);
    m_engine->Module<engine::InputSystem>().Queue(e);
    (finger == 0 ? m_finger : m_second) = e.position;
}

void RoadDriver::Feed(engine::InputEvent::Kind kind, engine::Vector2 at) {
    Queue(kind, 0, at);
    Step();
}

void RoadDriver::Down(engine::Vector2 at) {
    Feed(engine::InputEvent::Kind::TouchDown, at);
    m_down = true;
}
void RoadDriver::Move(engine::Vector2 at) { Feed(engine::InputEvent::Kind::TouchMove, at); }
void RoadDriver::Up(engine::Vector2 at) {
    Feed(engine::InputEvent::Kind::TouchUp, at);
    m_down = false;
}

void RoadDriver::Notice(engine::InputScript::Line::Kind kind, const std::function<void()>& send) {
    EXPECT_FALSE(m_replaying) << "a replayed stage takes no new notices";
    engine::InputScript::Line line;
    line.frame = m_frame + 1;
    line.kind = kind;
    m_recording.Add(line);
    // Sent between two frames, ahead of the frame its line is stamped with.
    send();
    Step();
}

void RoadDriver::Focus(bool focused) {
    using Kind = engine::InputScript::Line::Kind;
    Notice(focused ? Kind::FocusGained : Kind::FocusLost, [&] { m_engine->SendApplicationFocus(focused); });
}

void RoadDriver::Pause(bool paused) {
    using Kind = engine::InputScript::Line::Kind;
    Notice(paused ? Kind::Pause : Kind::Resume, [&] { Background(*m_engine, paused); });
}

void RoadDriver::Network(bool online) {
    using Kind = engine::InputScript::Line::Kind;
    Notice(online ? Kind::Online : Kind::Offline, [&] { SetOnline(online); });
}

bool RoadDriver::Press(const std::string& name) {
    if (engine::GameObject* object = engine::GameObject::Find(name)) return Press(object);
    ADD_FAILURE() << "the road found no " << name << " to touch";
    return false;
}

bool RoadDriver::Press(const engine::GameObject* object) {
    const auto at = ScreenPointOf(object);
    if (!at) {
        ADD_FAILURE() << "the road cannot touch " << (object ? object->name() : std::string("nothing"));
        return false;
    }
    // Named before the touch lands: a tap may take its target away in that frame.
    const std::string aim = object->name();
    Down(*at);
    // Down has already run the frame, so m_frame is now the number the touch was recorded under.
    m_aims[m_frame] = aim;
    return true;
}

bool RoadDriver::Tap(const std::string& name, int holdFrames) {
    return Tap(engine::GameObject::Find(name), holdFrames);
}

bool RoadDriver::Tap(const engine::GameObject* object, int holdFrames) {
    if (!Press(object)) return false;
    // The frame run by Down counts as the first held one. With holdFrames 2, one more frame runs
    // and the lift lands two frames after the press; 1 or less lifts in the very next frame.
    if (holdFrames > 1) Step(holdFrames - 1);
    // Lifts where the finger came down, even if the object has moved since.
    Up(m_finger);
    return true;
}

void RoadDriver::MoveTo(engine::Vector2 to, int frames) {
    // Copied because each Move overwrites m_finger. From x 100 to 200 in 4 frames the finger
    // visits 125, 150, 175 and 200; with no frames it stays put.
    const engine::Vector2 from = m_finger;
    for (int i = 1; i <= frames; ++i) Move(from + (to - from) * (float(i) / float(frames)));
}

bool RoadDriver::Follow(const std::string& name, int frames, engine::Vector2 offset) {
    for (int i = 0; i < frames; ++i) {
        // Looked up again for each frame, as the object may move or disappear while the frames
        // run.
        const auto at = ScreenPointOf(name);
        if (!at) {
            ADD_FAILURE() << "the road lost " << name << " while following it";
            return false;
        }
        Move(*at + offset);
    }
    return true;
}

void RoadDriver::Pan(engine::Vector2 from, float dx, int frames) {
    Down(from);
    MoveTo(from + engine::Vector2{dx, 0}, frames);
    Up(m_finger);
    // One frame beyond the lift, so a pan of 10 steps takes 13 frames: press, moves, lift and this
    // one.
    Step();
}

void RoadDriver::DownBoth(engine::Vector2 first, engine::Vector2 second) {
    // Both events are queued before the single Step, so they carry the same frame number and
    // arrive together.
    Queue(engine::InputEvent::Kind::TouchDown, 0, first);
    Queue(engine::InputEvent::Kind::TouchDown, 1, second);
    m_down = m_secondDown = true;
    Step();
}

void RoadDriver::MoveBothTo(engine::Vector2 first, engine::Vector2 second, int frames) {
    // Both starts are copied first because Queue overwrites the stored finger positions at every
    // step.
    const engine::Vector2 from0 = m_finger, from1 = m_second;
    for (int i = 1; i <= frames; ++i) {
        const float t = float(i) / float(frames);
        Queue(engine::InputEvent::Kind::TouchMove, 0, from0 + (first - from0) * t);
        Queue(engine::InputEvent::Kind::TouchMove, 1, from1 + (second - from1) * t);
        Step();
    }
}

void RoadDriver::UpSecond() {
    Queue(engine::InputEvent::Kind::TouchUp, 1, m_second);
    m_secondDown = false;
    Step();
}

void RoadDriver::Pinch(engine::Vector2 centre, float fromGap, float toGap, int frames) {
    // Half the gap goes to each side: about x 500, a gap of 200 puts the fingers at 400 and 600,
    // and closing to 100 ends at 450 and 550.
    const engine::Vector2 half{fromGap / 2, 0}, endHalf{toGap / 2, 0};
    DownBoth(centre - half, centre + half);
    MoveBothTo(centre - endHalf, centre + endHalf, frames);
    UpSecond();
    Up(m_finger);
}

void RoadDriver::TwoFingerPan(engine::Vector2 centre, float gap, engine::Vector2 by, int frames) {
    const engine::Vector2 half{gap / 2, 0};
    DownBoth(centre - half, centre + half);
    // Both ends are shifted by the same amount, so the gap stays constant and only the pair's
    // middle moves.
    MoveBothTo(centre - half + by, centre + half + by, frames);
    UpSecond();
    Up(m_finger);
}

bool RoadDriver::PanIntoView(const std::string& name, engine::Vector2 floor, float margin, int maxPans) {
    return PanIntoView(engine::GameObject::Find(name), floor, margin, maxPans);
}

// The same pointer is used again after every pan, so the object must outlive the frames those pans
// run.
bool RoadDriver::PanIntoView(const engine::GameObject* object, engine::Vector2 floor, float margin, int maxPans) {
    const std::string name = object ? object->name() : std::string("nothing");
    const float middle = ScreenWidth() / 2.0f;
    // One pass more than maxPans, so that the result of the last pan is still measured before
    // giving up.
    for (int i = 0; i <= maxPans; ++i) {
        const auto at = ScreenPointOf(object);
        if (!at) {
            ADD_FAILURE() << "the road found no " << name << " to bring into view";
            return false;
        }
        const float off = at->x - middle;
        if (std::abs(off) <= margin) return true;
        if (i == maxPans) break;
        // The room follows the finger: a finger moving left brings what stands to the right closer.
        const float dx = std::clamp(-off, -middle * 0.8f, middle * 0.8f);
        Pan({floor.x - dx / 2, floor.y}, dx, 10);
    }
    ADD_FAILURE() << "the road could not pan " << name << " into view";
    return false;
}

int RoadDriver::ScreenWidth() { return engine::Device::screenWidth(); }

std::optional<engine::Vector2> RoadDriver::ScreenPointOf(const std::string& name) {
    return ScreenPointOf(engine::GameObject::Find(name));
}

std::optional<engine::Vector2> RoadDriver::ScreenPointOf(const engine::GameObject* object) {
    // Accepting null lets the callers that search by name pass on the result of Find directly.
    if (object == nullptr) return std::nullopt;
    return engine::ScreenPointOf(*object);
}

} // namespace testsupport
