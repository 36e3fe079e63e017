/*
 * Keeps one process-wide table of layer names, indexed by layer number, and answers name, number
 * and mask lookups from it by linear search or direct index.
 */
#include "engine/scene/LayerMask.h"

#include <array>

namespace engine {
namespace {

constexpr int kFirstUserLayer = 8;

std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match layer 3,
    // the first unnamed slot.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[std::size_t(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        // {"Default", "UI"} gives 1 | 32 = 33. The shift is unsigned because layer 31 uses the top
        // bit.
        if (layer >= 0) mask |= 1u << unsigned(layer);
    }
    return int(mask);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < kFirstUserLayer || layer >= kLayerCount) return false;
    Names()[std::size_t(layer)] = std::move(name);
    return true;
}

void LayerMask::ResetNames() {
    for (int i = kFirstUserLayer; i < kLayerCount; ++i) Names()[std::size_t(i)].clear();
}

} // namespace engine
