#pragma once
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"

// What an animator plays, as templates write it:
//
//     {"name": "skate_begin", "length": 0.5, "loop": false,
//      "curves": [{"path": "Board", "property": "localPosition.y", "keys": [{"time": 0, "value": 0}, ...]}],
//      "events": [{"time": 0.5, "functionName": "ChangeWheelDirection", "intParameter": 1}]}
//
// Properties: "localPosition.x|y|z", "localScale.x|y|z", "localEulerAngles.x|y|z", "active", and any
// registered with Animator::RegisterProperty (the sprite renderer's "color.r|g|b|a" and "enabled").
namespace engine {

struct AnimatorKey {
    float time = 0;
    float value = 0;
    static const FieldTable& Fields();
};

// One animated value on the object at `path` below the animator ("" is the animator's own object).
struct AnimatorCurve {
    std::string path;
    std::string property;
    std::vector<AnimatorKey> keys; // by time; linear between keys, held before the first and after the last
    bool stepped = false; // hold each key's value until the next key
    // Pure; no keys answer 0.
    float Evaluate(float time) const;
    static const FieldTable& Fields();
};

// A call at a keyed time: the named handler on the animator's object, with intParameter as argument.
struct AnimatorEvent {
    float time = 0;
    std::string functionName;
    int intParameter = 0;
    static const FieldTable& Fields();
};

struct AnimatorClip {
    std::string name;
    float length = 1; // seconds
    bool loop = false;
    std::vector<AnimatorCurve> curves;
    std::vector<AnimatorEvent> events;
    static const FieldTable& Fields();
};

} // namespace engine
