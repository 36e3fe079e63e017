/*
 * Turns animation curves and colour gradients into JSON and back, building on the codecs for
 * floats, ints and colours. Writing puts out each part, while reading accepts documents with parts
 * left out. Both readers collect everything in locals and assign the target as their last step, so
 * a document that does not fit returns false and leaves the target as it was.
 */
#include "engine/templates/CurveFields.h"

#include <cmath>
#include <limits>

namespace engine {

namespace detail {

void WriteTangent(float v, Json& out) {
    if (std::isinf(v)) out = v > 0 ? "Infinity" : "-Infinity";
    else FieldCodec<float>::Write(v, out);
}

bool ReadTangent(const Json& in, float& v) {
    // Text is accepted for exactly these two spellings. Other text, even "1.5", does not fit and
    // leaves v alone.
    if (in.is_string()) {
        const std::string text = in.get<std::string>();
        if (text == "Infinity") v = std::numeric_limits<float>::infinity();
        else if (text == "-Infinity") v = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return FieldCodec<float>::Read(in, v);
}

} // namespace detail

void FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, Json& out) {
    out = Json::object();
    Json keys = Json::array();
    for (const Keyframe& k : v.keys()) {
        Json key = Json::object();
        FieldCodec<float>::Write(k.time, key["time"]);
        FieldCodec<float>::Write(k.value, key["value"]);
        detail::WriteTangent(k.inTangent, key["inTangent"]);
        detail::WriteTangent(k.outTangent, key["outTangent"]);
        keys.push_back(std::move(key));
    }
    out["keys"] = std::move(keys);
    out["preWrapMode"] = int(v.preWrapMode);
    out["postWrapMode"] = int(v.postWrapMode);
}

bool FieldCodec<AnimationCurve>::Read(const Json& in, AnimationCurve& v) {
    if (!in.is_object()) return false;
    // Starts empty rather than from v's keys: a document without "keys" gives a curve with no
    // keys, unlike the wrap modes below, which keep their present values when absent.
    std::vector<Keyframe> keys;
    if (auto it = in.find("keys"); it != in.end()) {
        if (!it->is_array()) return false;
        for (const Json& k : *it) {
            if (!k.is_object()) return false;
            Keyframe key;
            // A missing member counts as success and leaves the Keyframe default in place; only a
            // member that is present and unreadable fails the curve. The flag picks the reader
            // that also takes the infinity texts.
            auto member = [&](const char* name, float& target, bool tangent) {
                auto m = k.find(name);
                if (m == k.end()) return true;
                return tangent ? detail::ReadTangent(*m, target) : FieldCodec<float>::Read(*m, target);
            };
            if (!member("time", key.time, false) || !member("value", key.value, false) ||
                !member("inTangent", key.inTangent, true) || !member("outTangent", key.outTangent, true))
                return false;
            keys.push_back(key);
        }
    }
    // Taken from v before it is replaced below, so a document that names only one mode keeps the
    // other. The range check comes before the cast to WrapMode: 2 passes, 3 and -1 are refused.
    int pre = int(v.preWrapMode), post = int(v.postWrapMode);
    if (auto it = in.find("preWrapMode"); it != in.end() && (!FieldCodec<int>::Read(*it, pre) || pre < 0 || pre > 2))
        return false;
    if (auto it = in.find("postWrapMode"); it != in.end() && (!FieldCodec<int>::Read(*it, post) || post < 0 || post > 2))
        return false;
    // Assigning the new curve replaces the whole object, wrap modes included, so the modes have to
    // be set after it.
    v = AnimationCurve(std::move(keys));
    v.preWrapMode = WrapMode(pre);
    v.postWrapMode = WrapMode(post);
    return true;
}

void FieldCodec<Gradient>::Write(const Gradient& v, Json& out) {
    out = Json::object();
    Json colors = Json::array();
    for (const auto& k : v.colorKeys()) {
        Json key = Json::object();
        FieldCodec<Color>::Write(k.color, key["color"]);
        FieldCodec<float>::Write(k.time, key["time"]);
        colors.push_back(std::move(key));
    }
    Json alphas = Json::array();
    for (const auto& k : v.alphaKeys()) {
        Json key = Json::object();
        FieldCodec<float>::Write(k.alpha, key["alpha"]);
        FieldCodec<float>::Write(k.time, key["time"]);
        alphas.push_back(std::move(key));
    }
    out["colorKeys"] = std::move(colors);
    out["alphaKeys"] = std::move(alphas);
    out["mode"] = int(v.mode());
}

bool FieldCodec<Gradient>::Read(const Json& in, Gradient& v) {
    if (!in.is_object()) return false;
    // The gradient's present keys and mode are the starting point. A document with only
    // "alphaKeys" changes the alphas and keeps colours and mode.
    std::vector<GradientColorKey> colors = v.colorKeys();
    std::vector<GradientAlphaKey> alphas = v.alphaKeys();
    int mode = int(v.mode());
    if (auto it = in.find("colorKeys"); it != in.end()) {
        if (!it->is_array()) return false;
        // A list that is present replaces the old one entirely; keys are not merged by time, and
        // an empty list leaves no colour keys to pass on.
        colors.clear();
        for (const Json& k : *it) {
            GradientColorKey key;
            if (!k.is_object()) return false;
            if (auto c = k.find("color"); c != k.end() && !FieldCodec<Color>::Read(*c, key.color)) return false;
            if (auto t = k.find("time"); t != k.end() && !FieldCodec<float>::Read(*t, key.time)) return false;
            colors.push_back(key);
        }
    }
    if (auto it = in.find("alphaKeys"); it != in.end()) {
        if (!it->is_array()) return false;
        alphas.clear();
        for (const Json& k : *it) {
            GradientAlphaKey key;
            if (!k.is_object()) return false;
            if (auto a = k.find("alpha"); a != k.end() && !FieldCodec<float>::Read(*a, key.alpha)) return false;
            if (auto t = k.find("time"); t != k.end() && !FieldCodec<float>::Read(*t, key.time)) return false;
            alphas.push_back(key);
        }
    }
    // Checked before the cast below, so only 0 and 1 can become a GradientMode.
    if (auto it = in.find("mode"); it != in.end() && (!FieldCodec<int>::Read(*it, mode) || mode < 0 || mode > 1))
        return false;
    v = Gradient(std::move(colors), std::move(alphas), GradientMode(mode));
    return true;
}

} // namespace engine
