#pragma once
#include "engine/json/FieldReflection.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Gradient.h"

// Field codecs for animation curves and colour gradients set by object templates. Include this where a
// component declares such fields.
//
//     curve     {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": "Infinity"}],
//                "preWrapMode": 0, "postWrapMode": 0}     (wrap modes: Clamp 0, Loop 1, PingPong 2)
//     gradient  {"colorKeys": [{"color": {"r": 1, "g": 0, "b": 0}, "time": 0}],
//                "alphaKeys": [{"alpha": 1, "time": 0}], "mode": 0}   (Blend 0, Fixed 1)
//
// JSON has no infinity: a stepped tangent is the text "Infinity" (or "-Infinity").
namespace engine {

namespace detail {
void WriteTangent(float v, Json& out);
bool ReadTangent(const Json& in, float& v);
} // namespace detail

template <>
struct FieldCodec<AnimationCurve> {
    static void Write(const AnimationCurve& v, Json& out);
    static bool Read(const Json& in, AnimationCurve& v);
};

template <>
struct FieldCodec<Gradient> {
    static void Write(const Gradient& v, Json& out);
    static bool Read(const Json& in, Gradient& v);
};

} // namespace engine
