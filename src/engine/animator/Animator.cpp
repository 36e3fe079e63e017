/*
 * Plays keyed clips on an object and its children. Each frame Advance moves the state's clock,
 * writes the curve values through a shared table of named property setters, fires the events the
 * step crossed, then tries the transitions and last the state's own follow-up. A state becomes
 * current through Enter, which bumps a counter that Stop bumps too; the event pass compares that
 * counter to notice a handler's change and drops the rest of the frame.
 */
#include "engine/animator/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// One table serves all animators. It is built on the first call, so a registration that comes
// early still finds the built-in entries in place and can replace them.
std::map<std::string, Animator::PropertySetter, std::less<>>& Properties() {
    static std::map<std::string, Animator::PropertySetter, std::less<>> table = [] {
        std::map<std::string, Animator::PropertySetter, std::less<>> t;
        using Get = Vector3 (Transform::*)() const;
        using Set = void (Transform::*)(Vector3);
        // Makes one setter per axis. Each reads the whole vector, changes its axis and writes it
        // back, so separate curves for x and y keep each other's values: 5 on axis 1 turns (1, 2,
        // 3) into (1, 5, 3).
        auto component = [&t](const std::string& prefix, Get get, Set set) {
            const char* axes[3] = {".x", ".y", ".z"};
            for (int axis = 0; axis < 3; ++axis) {
                t[prefix + axes[axis]] = [get, set, axis](GameObject& go, float value) {
                    Transform* tr = go.transform();
                    Vector3 v = (tr->*get)();
                    (axis == 0 ? v.x : axis == 1 ? v.y
                                                 : v.z) = value;
                    (tr->*set)(v);
                };
            }
        };
        component("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
        component("localScale", &Transform::localScale, &Transform::SetLocalScale);
        component("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
        // Curves carry floats, so a switch flips at one half: 0.49 is off, 0.5 is on. With linear
        // keys from 0 to 1 the change comes midway between them.
        t["active"] = [](GameObject& go, float value) { go.SetActive(value >= 0.5f); };
        // The sprite renderer on the target object: its tint and its switch.
        float Color::*channels[4] = {&Color::r, &Color::g, &Color::b, &Color::a};
        const char* names[4] = {"color.r", "color.g", "color.b", "color.a"};
        for (int i = 0; i < 4; ++i) {
            // An object without a sprite renderer is passed over without a warning.
            t[names[i]] = [channel = channels[i]](GameObject& go, float value) {
                if (auto* sprite = go.GetComponent<SpriteRenderer>()) sprite->color.*channel = value;
            };
        }
        t["enabled"] = [](GameObject& go, float value) {
            if (auto* sprite = go.GetComponent<SpriteRenderer>()) sprite->SetEnabled(value >= 0.5f);
        };
        return t;
    }();
    return table;
}

// The name getters return references, so their empty answer needs a string that outlives the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// A mode outside the four named values falls out of the switch and counts as not met.
bool Meets(AnimatorConditionMode mode, int value, int threshold) {
    switch (mode) {
    case AnimatorConditionMode::Equals: return value == threshold;
    case AnimatorConditionMode::NotEqual: return value != threshold;
    case AnimatorConditionMode::Greater: return value > threshold;
    case AnimatorConditionMode::Less: return value < threshold;
    }
    return false;
}

} // namespace

// ApplyPose searches this same table on each pass, so a new setter reaches animators that are
// already playing.
void Animator::RegisterProperty(std::string name, PropertySetter setter) { Properties()[std::move(name)] = std::move(setter); }

// The quoted names are the keys templates write. A member can be renamed freely, but changing its
// string cuts off the templates that use it.
const FieldTable& AnimatorState::Fields() {
    static const FieldTable t = FieldTable::Of<AnimatorState>()
                                    .Add("name", &AnimatorState::name)
                                    .Add("clip", &AnimatorState::clip)
                                    .Add("speed", &AnimatorState::speed)
                                    .Add("next", &AnimatorState::next);
    return t;
}

const FieldTable& AnimatorTransition::Fields() {
    using T = AnimatorTransition;
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("from", &T::from)
                                    .Add("to", &T::to)
                                    .Add("parameter", &T::parameter)
                                    .Add("mode", &T::mode)
                                    .Add("threshold", &T::threshold)
                                    .Add("hasExitTime", &T::hasExitTime)
                                    .Add("exitTime", &T::exitTime);
    return t;
}

const FieldTable& AnimatorParameter::Fields() {
    static const FieldTable t = FieldTable::Of<AnimatorParameter>()
                                    .Add("name", &AnimatorParameter::name)
                                    .Add("defaultInt", &AnimatorParameter::defaultInt);
    return t;
}

const FieldTable& Animator::Fields() {
    static const FieldTable t = FieldTable::Of<Animator>()
                                    .Add("parameters", &Animator::parameters)
                                    .Add("states", &Animator::states)
                                    .Add("transitions", &Animator::transitions)
                                    .Add("defaultState", &Animator::defaultState)
                                    .Add("speed", &Animator::speed);
    return t;
}

void Animator::Play(std::string_view stateName) {
    const int index = FindState(stateName);
    if (index < 0) {
        LogWarning("Animator on '" + gameObject()->path() + "': no state named " + std::string(stateName));
        return;
    }
    Enter(index);
}

// The counter moves here too, so a Stop from an event handler ends the running pass before it
// looks at transitions. With no current state, the next OnEnable starts the default state again.
void Animator::Stop() {
    m_current = -1;
    m_time = 0;
    ++m_entered;
}

// The value is kept apart from the declared default and switches nothing by itself; transitions
// read it during the next Advance.
void Animator::SetInteger(std::string_view name, int value) {
    const bool known = std::any_of(parameters.begin(), parameters.end(), [&](const AnimatorParameter& p) { return p.name == name; });
    if (!known) {
        LogWarning("Animator on '" + gameObject()->path() + "': parameter '" + std::string(name) + "' does not exist");
        return;
    }
    m_values.insert_or_assign(std::string(name), value);
}

int Animator::GetInteger(std::string_view name) const {
    if (auto it = m_values.find(name); it != m_values.end()) return it->second;
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return p.defaultInt;
    return 0;
}

// The index is checked against the list as well, because `states` is public and may have shrunk
// since the state was entered.
const std::string& Animator::currentStateName() const {
    return m_current >= 0 && m_current < int(states.size()) ? states[std::size_t(m_current)].name : Empty();
}

const std::string& Animator::currentClipName() const {
    return m_current >= 0 && m_current < int(states.size()) ? states[std::size_t(m_current)].clip.name : Empty();
}

// A clip without length counts as finished (1), which avoids a division by zero and meets an exit
// time of 1 at once. In a loop of 2 seconds, 2.5 seconds read as 1.25.
float Animator::normalizedTime() const {
    if (m_current < 0 || m_current >= int(states.size())) return 0;
    const float length = states[std::size_t(m_current)].clip.length;
    return length > 0 ? float(m_time / length) : 1.0f;
}

// A state that was already current is kept, so disabling and enabling again resumes it at its old
// time, and a Play made before enabling is not overridden.
void Animator::OnEnable() {
    if (m_current < 0 && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() { Advance(Time::deltaTime()); }

// Restarts the clock even when the state is already current. The new pose is not written here; it
// appears with the next Advance, and time left over from the old state is dropped.
void Animator::Enter(int index) {
    m_current = index;
    m_time = 0;
    m_fresh = true;
    ++m_entered;
}

// With duplicate names the first state in the list wins.
int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

// The order matters: handlers run after the pose is written and so see the new values, and a
// transition is tried before `next`, so it takes precedence when both are due at the clip's end.
void Animator::Advance(float seconds) {
    if (m_current < 0 || m_current >= int(states.size())) return;
    // Copied: a handler may change the states list or play another state.
    const AnimatorState state = states[std::size_t(m_current)];
    const AnimatorClip& clip = state.clip;
    const double length = std::max(0.0f, clip.length);
    const double from = m_time;
    // The step is clamped at zero, so a negative speed holds the clip instead of playing it
    // backwards. A frame of 0.1 s with speed 2 and state speed 0.5 moves the clock by 0.1.
    double to = from + double(std::max(0.0f, seconds * speed * state.speed));
    // Read and cleared before any handler runs, so a Play inside a handler can set the flag again
    // for its own first pass.
    const bool fresh = m_fresh;
    m_fresh = false;
    // A clip that does not loop stops its clock exactly at the end, so end events fire once and
    // not on later frames. A looping clock keeps growing, which lets FireEvents count the cycles.
    if (!clip.loop && to > length) to = length;
    m_time = to;

    // Only the pose uses wrapped time: at 2.5 seconds a loop of length 2 is sampled at 0.5.
    ApplyPose(clip, clip.loop && length > 0 ? float(std::fmod(to, length)) : float(to));
    // False means a handler or transition has moved on, and the animator may even be destroyed, so
    // nothing after it may touch members.
    if (!FireEvents(clip, from, to, fresh)) return;
    if (!CheckTransitions()) return;
    if (!clip.loop && to >= length && !state.next.empty()) Play(state.next);
}

// A curve whose property or child object is not found is skipped quietly and the rest still apply.
// Paths are resolved on each pass, so a child added later is picked up.
void Animator::ApplyPose(const AnimatorClip& clip, float time) {
    auto& properties = Properties();
    for (const AnimatorCurve& curve : clip.curves) {
        auto it = properties.find(curve.property);
        if (it == properties.end()) continue;
        Transform* target = curve.path.empty() ? transform() : transform()->Find(curve.path);
        if (!target) continue;
        it->second(*target->gameObject(), curve.Evaluate(time));
    }
}

// An event is due when it lies after `from` and up to `to`, so one exactly on a frame boundary
// fires once, not in both frames. `includeFrom` closes the start for a state's first pass;
// otherwise an event at time 0 would be missed.
bool Animator::FireEvents(const AnimatorClip& clip, double from, double to, bool includeFrom) {
    if (clip.events.empty()) return true;
    const double length = clip.length;
    struct Due {
        double at;
        std::size_t index;
    };
    std::vector<Due> due;
    const bool looping = clip.loop && length > 0;
    const long firstCycle = looping ? long(std::floor(from / length)) : 0;
    const long lastCycle = looping ? long(std::floor(to / length)) : 0;
    for (long cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        for (std::size_t i = 0; i < clip.events.size(); ++i) {
            // Event times are unrolled over the cycles the step touches. In a loop of length 1
            // with an event at 0.5, a step from 0.4 to 2.6 covers cycles 0 to 2 and fires at 0.5,
            // 1.5 and 2.5.
            const double at = double(cycle) * (looping ? length : 0) + clip.events[i].time;
            if ((at > from || (includeFrom && at >= from)) && at <= to) due.push_back({at, i});
        }
    }
    // Handlers are called in time order whatever the list order; events at the same moment keep
    // the order in which they were gathered.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    const std::uint64_t entered = m_entered;
    for (const Due& d : due) {
        const AnimatorEvent& e = clip.events[d.index];
        if (!e.functionName.empty()) gameObject()->SendMessage(e.functionName, MessageArg(e.intParameter));
        // Checked after each call, since any handler may destroy, disable or redirect the
        // animator. Even replaying the same state changes the counter and drops the events still
        // waiting.
        if (isDestroyed() || !isActiveAndEnabled() || m_entered != entered) return false;
    }
    return true;
}

// The first matching transition in list order wins, and at most one is taken per pass.
bool Animator::CheckTransitions() {
    const std::string& current = currentStateName();
    const float normalized = normalizedTime();
    for (const AnimatorTransition& t : transitions) {
        // A transition from any state is skipped while its target is current; otherwise it would
        // restart that state on each pass. One that names its `from` may lead back to the same
        // state.
        if (!t.from.empty() ? t.from != current : t.to == current) continue;
        if (!t.parameter.empty() && !Meets(t.mode, GetInteger(t.parameter), t.threshold)) continue;
        // Loops run past 1, so an exit time of 2.5 waits two and a half cycles. A clip that does
        // not loop stops at 1 and never meets an exit time above that.
        if (t.hasExitTime && normalized < t.exitTime) continue;
        const int index = FindState(t.to);
        // An unknown target does not end the search; later transitions still get their turn.
        if (index < 0) continue;
        Enter(index);
        return false;
    }
    return true;
}

} // namespace engine
