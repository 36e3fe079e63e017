/*
 * Converts a layer mask to a number and reads it back from a number, a layer name or a list of
 * names. A value that does not fit returns false and leaves the mask unchanged.
 */
#include "engine/templates/LayerFields.h"

#include "engine/scene/LayerMask.h"

namespace engine {

void FieldCodec<LayerBits>::Write(const LayerBits& v, Json& out) { out = std::uint64_t(v.bits); }

bool FieldCodec<LayerBits>::Read(const Json& in, LayerBits& v) {
    // Of the negative numbers only -1 is taken; -2 falls through to the final refusal.
    if (in.is_number_integer() && !in.is_number_unsigned() && in.get<std::int64_t>() == -1) {
        v.bits = 0xFFFFFFFFu;
        return true;
    }
    if (in.is_number_unsigned()) {
        if (in.get<std::uint64_t>() > 0xFFFFFFFFu) return false;
        v.bits = std::uint32_t(in.get<std::uint64_t>());
        return true;
    }
    auto bitOf = [](const Json& name, std::uint32_t& bits) {
        if (!name.is_string()) return false;
        const int layer = LayerMask::NameToLayer(name.get<std::string>());
        if (layer < 0) return false;
        bits |= 1u << unsigned(layer);
        return true;
    };
    // Names add up by bit: layers 0 and 5 give 1 | 32 = 33. An empty list gives 0, no layer at
    // all.
    std::uint32_t bits = 0;
    if (in.is_string()) {
        if (!bitOf(in, bits)) return false;
    } else if (in.is_array()) {
        for (const Json& name : in)
            if (!bitOf(name, bits)) return false;
    } else {
        return false;
    }
    v.bits = bits;
    return true;
}

} // namespace engine
