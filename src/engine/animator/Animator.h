#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animator/AnimatorClip.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

struct AnimatorState {
    std::string name;
    AnimatorClip clip;
    float speed = 1;
    std::string next; // entered when a clip that does not loop reaches its end ("" holds the last pose)
    static const FieldTable& Fields();
};

enum class AnimatorConditionMode {
    Equals = 0,
    NotEqual = 1,
    Greater = 2,
    Less = 3
};

// Leaves `from` ("" = any other state) for `to` when the int parameter meets the condition and,
// with hasExitTime, once the clip has played `exitTime` (normalised: 1 = its end).
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter; // "" = no condition
    AnimatorConditionMode mode = AnimatorConditionMode::Equals;
    int threshold = 0;
    bool hasExitTime = false;
    float exitTime = 1;
    static const FieldTable& Fields();
};

struct AnimatorParameter {
    std::string name;
    int defaultInt = 0;
    static const FieldTable& Fields();
};

// A small keyframe player: named states each playing a clip of keyed transform and renderer
// values, int parameters that pick the next state through transitions, and clip events that call
// named handlers on its object (SendMessage, with the event's int). Advances in Update by scaled
// time x speed; a disabled animator holds its pose. Main thread; every operation is safe inside
// updates and inside its own event handlers (which may Play, Stop, disable or destroy).
class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState; // entered when enabled with no state playing
    float speed = 1;

    static const FieldTable& Fields();

    // Enters a state by name from its start (also when it is the current one); unknown names log a
    // warning and change nothing.
    void Play(std::string_view stateName);
    // No state plays afterwards; the pose stays as it is.
    void Stop();
    // Unknown names log a warning; reads of unknown names answer 0.
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    bool isPlaying() const { return m_current >= 0; }
    // The current state's and clip's names ("" when none plays).
    const std::string& currentStateName() const;
    const std::string& currentClipName() const;
    // Seconds into the current state, and as a fraction of its clip (past 1 for loops).
    float stateTime() const { return float(m_time); }
    float normalizedTime() const;

    // Advances by `seconds` (before speed) now, as a frame would.
    void Advance(float seconds);

    // A property curves may name: how to write a value onto an object. Registering a name again
    // replaces it. Main thread, at start-up.
    using PropertySetter = std::function<void(GameObject&, float)>;
    static void RegisterProperty(std::string name, PropertySetter setter);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Enter(int index);
    int FindState(std::string_view name) const;
    void ApplyPose(const AnimatorClip& clip, float time);
    // False when a handler changed the state (or ended this animator) so the pass must stop.
    bool FireEvents(const AnimatorClip& clip, double from, double to, bool includeFrom);
    bool CheckTransitions();

    std::map<std::string, int, std::less<>> m_values; // set values; the others read their defaults
    int m_current = -1;
    double m_time = 0;
    bool m_fresh = false; // the state was just entered: events at its very start still fire
    std::uint64_t m_entered = 0; // counts Enter/Stop so a pass notices a handler's change
};

} // namespace engine
