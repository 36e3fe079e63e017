#pragma once
// Drives a road: a play-through in stages, each a whole run of the game on a fresh engine over the same
// persistent folder, fed with touches the way a player makes them and recorded as a frame-stamped touch
// script per stage. A stage starts the engine (frame 1 is its first frame, 1/60 s a frame, the shared
// random generator on a fixed seed), the caller's boot loads the game, steps touch, carry, pan and wait
// for conditions; at its end the game quits through the engine's quit notice, the engine shuts down and
// the caller's teardown resets what the game keeps in statics, so only the folder (the save file and the
// stored preferences) crosses to the next stage. Between stages the injected wall clock moves by the
// stage's gap. A replay runs the recorded scripts again instead of the steps.
//
// Positions are screen pixels from the bottom left. Finger 0 makes taps, carries and pans; finger 1
// joins it for two-finger pans and pinches. Main thread; one driver at a time (it owns the process's
// engine and clock source while it lives).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Engine.h"

namespace engine {
class GameObject;
}

namespace testsupport {

class RoadDriver {
public:
    static constexpr std::uint32_t kRandomSeed = 12345;
    static constexpr int kFrameRate = 60;

    // The wall clock starts at `start` (local time) and is the process's clock source until the driver
    // goes.
    explicit RoadDriver(engine::DateTime start);
    ~RoadDriver();
    RoadDriver(const RoadDriver&) = delete;
    RoadDriver& operator=(const RoadDriver&) = delete;

    // ---- stages ----
    // A fresh engine; `boot` registers types and loads the first scene. With a script, the stage is a
    // replay: the script feeds its frames and the step operations below must not be used.
    void StartStage(const std::function<void(engine::Engine&)>& boot, const engine::InputScript* replay = nullptr);
    // Quit notice, shutdown (every object goes, which the engine's live counts confirm), then `teardown`.
    // Keeps the stage's recorded script. Answers false (with a failure) when something stayed alive.
    bool EndStage(const std::function<void()>& teardown);
    // Moves the wall clock (between stages: the time the player was away).
    void Gap(double seconds);
    // On: the wall clock also moves on by each frame's time while frames run, in the stages and in their
    // replays, as a player's clock runs while the game plays (countdowns of beds and eggs end in play).
    // Off, the default: it moves only in the gaps.
    void SetWallClockRunsWithFrames(bool on) { m_clockRunsWithFrames = on; }
    bool inStage() const { return m_engine != nullptr; }
    engine::Engine& engine() { return *m_engine; }
    engine::ManualClock& wallClock() { return *m_wallClock; }
    // The touch scripts of the ended stages, in order, and how many frames each ran.
    const std::vector<engine::InputScript>& scripts() const { return m_scripts; }
    const std::vector<std::int64_t>& stageFrames() const { return m_stageFrames; }
    // The recorded stage `index` again: its boot, its script, as many frames as it ran. Then EndStage.
    void ReplayStage(std::size_t index, const std::function<void(engine::Engine&)>& boot);
    std::int64_t frame() const { return m_frame; }
    // The lines logged during the stages so far.
    const std::vector<engine::LogMessage>& logs() const { return m_logs; }
    // The ended stage `index`'s script as text, each press followed by a comment naming what it aimed
    // at, so a road that misses after a change says what it meant (support/RoadRecorder.h writes it).
    std::string AimedScript(std::size_t index) const;

    // ---- frames ----
    void Step(int frames = 1);
    // Steps until `done` holds, at most `frameLimit` frames; a failure naming `what` when it never does.
    bool WaitFor(const std::function<bool()>& done, int frameLimit, const std::string& what);

    // ---- touches (each step queues the event for the next frame and runs that frame) ----
    void Down(engine::Vector2 at);
    void Move(engine::Vector2 at);
    void Up(engine::Vector2 at);
    // The application loses or regains the focus (a player switching to the store and back), recorded as
    // the script's focus line and replayed as one.
    void Focus(bool focused);
    // The application goes to the background or comes back, as petgame's pause lines do it: the
    // engine's pause notice and the host's background message.
    void Pause(bool paused);
    // The network goes away or comes back, recorded as the script's offline or online line.
    void Network(bool online);
    // Down and up on the named object's present screen point, `holdFrames` apart.
    bool Tap(const std::string& name, int holdFrames = 2);
    bool Tap(const engine::GameObject* object, int holdFrames = 2);
    // A press on the named object (no lift).
    bool Press(const std::string& name);
    bool Press(const engine::GameObject* object);
    // The finger (already down) moves to `to` in `frames` even steps.
    void MoveTo(engine::Vector2 to, int frames);
    // The finger (already down) follows the named object's present screen point for `frames` frames,
    // plus `offset`: it carries what it holds along with that object.
    bool Follow(const std::string& name, int frames, engine::Vector2 offset = {});
    // A finger pan from `from` by `dx` pixels in `frames` steps, lifted at its end.
    void Pan(engine::Vector2 from, float dx, int frames);
    // Finger pans on `floor` (a screen point over empty floor) until the named object stands within
    // `margin` pixels of the screen's middle or `maxPans` pans were made; a failure when it never does.
    bool PanIntoView(const std::string& name, engine::Vector2 floor, float margin = 300, int maxPans = 20);
    bool PanIntoView(const engine::GameObject* object, engine::Vector2 floor, float margin = 300, int maxPans = 20);
    engine::Vector2 finger() const { return m_finger; }

    // ---- two fingers (finger 1 beside finger 0, moving in the same frames) ----
    // Both fingers come down in one frame.
    void DownBoth(engine::Vector2 first, engine::Vector2 second);
    // Both fingers (already down) move to `first` and `second` in `frames` even steps, together.
    void MoveBothTo(engine::Vector2 first, engine::Vector2 second, int frames);
    // Finger 1 lifts where it is; finger 0 stays down.
    void UpSecond();
    // Two fingers on a level line through `centre`, `fromGap` pixels apart, spread (or closed) to
    // `toGap` in `frames` steps; then finger 1 lifts and a frame later finger 0.
    void Pinch(engine::Vector2 centre, float fromGap, float toGap, int frames);
    // Two fingers `gap` pixels apart about `centre` move together by `by` in `frames` steps; then
    // finger 1 lifts and a frame later finger 0.
    void TwoFingerPan(engine::Vector2 centre, float gap, engine::Vector2 by, int frames);
    engine::Vector2 secondFinger() const { return m_second; }

    // ---- looking ----
    // The object's point on the screen: through its canvas for UI; otherwise through the main camera, the
    // middle of its first enabled 2D collider (its own or a child's, where a touch takes it) or else its
    // position. None when no such active object (or no camera) exists.
    static std::optional<engine::Vector2> ScreenPointOf(const std::string& name);
    static std::optional<engine::Vector2> ScreenPointOf(const engine::GameObject* object);
    static int ScreenWidth();

private:
    // Records the script's notice line of that kind for the next frame, sends it and runs that frame.
    void Notice(engine::InputScript::Line::Kind kind, const std::function<void()>& send);
    void Feed(engine::InputEvent::Kind kind, engine::Vector2 at);
    // Records and queues one finger's event for the next frame without running it.
    void Queue(engine::InputEvent::Kind kind, int finger, engine::Vector2 at);

    std::shared_ptr<engine::ManualClock> m_wallClock;
    engine::ManualFrameClock m_frameClock;
    std::unique_ptr<engine::Engine> m_engine;
    engine::Log::ListenerId m_listener = 0;
    std::vector<engine::LogMessage> m_logs;
    std::int64_t m_frame = 0;
    engine::InputScript m_recording;
    std::vector<engine::InputScript> m_scripts;
    std::vector<std::int64_t> m_stageFrames;
    // The objects the presses of this stage (and of each ended one) aimed at, by the press's frame.
    std::map<std::int64_t, std::string> m_aims;
    std::vector<std::map<std::int64_t, std::string>> m_stageAims;
    // The script a replayed stage feeds (the input system's feeder reads it while the stage runs).
    engine::InputScript m_replay;
    bool m_replaying = false;
    engine::Vector2 m_finger;
    bool m_down = false;
    bool m_clockRunsWithFrames = false;
    engine::Vector2 m_second;
    bool m_secondDown = false;
};

} // namespace testsupport
