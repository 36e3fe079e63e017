#pragma once
#include <cstdint>

#include "engine/json/FieldReflection.h"

namespace engine {

// A layer mask as a template field: written as its number, read from a number (-1 is every layer),
// one layer name ("UI") or a list of names (["Default", "Ground"]). A name the project does not know
// makes the field not fit (logged by the template), so a typo never silently hides a layer.
struct LayerBits {
    std::uint32_t bits = 0xFFFFFFFFu;
};

template <>
struct FieldCodec<LayerBits> {
    static void Write(const LayerBits& v, Json& out);
    static bool Read(const Json& in, LayerBits& v);
};

} // namespace engine
