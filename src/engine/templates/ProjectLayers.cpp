/*
 * Turns a JSON settings document into object layer names and a sorting layer list. Loading reads
 * the text resource, parses it and hands it to Apply, which checks the root and passes each
 * section that is present to its own helper. The helpers judge differently: object layers are
 * checked entry by entry, so one bad entry costs only itself, while the sorting list is taken
 * whole or not at all. No state is kept here; accepted names go straight to LayerMask and
 * SortingLayer.
 */
#include "engine/templates/ProjectLayers.h"

#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/LayerMask.h"
#include "engine/templates/Resources.h"

namespace engine {

namespace {

constexpr int kFirstUserLayer = 8;

void ApplyLayers(const Json& layers, const std::string& source) {
    if (!layers.is_object()) {
        LogWarning(source + ": \"layers\" must be an object of layer numbers and names");
        return;
    }
    std::set<std::string> named;
    for (const auto& [key, value] : layers.items()) {
        int layer = -1;
        try {
            std::size_t used = 0;
            layer = std::stoi(key, &used);
            // stoi stops at the first character it cannot use, so "8x" gives 8 with one of two
            // characters used; the length check turns that into -1. Text without a number, or one
            // too big for an int, throws and ends as -1 too.
            if (used != key.size()) layer = -1;
        } catch (const std::exception&) {
            layer = -1;
        }
        if (layer < 0 || layer >= LayerMask::kLayerCount || !value.is_string() || value.get<std::string>().empty()) {
            LogWarning(source + ": layer \"" + key + "\" left out (a number 0 to 31 and a name)");
            continue;
        }
        const std::string name = value.get<std::string>();
        // The name is claimed before the engine layer check below, so a name given to layers 0 to
        // 7 counts as used even when that entry is then refused. The first entry met in iteration
        // order wins.
        if (!named.insert(name).second) {
            LogWarning(source + ": the layer name \"" + name + "\" is used twice; layer " + key + " left out");
            continue;
        }
        if (layer < kFirstUserLayer) {
            // The engine's own layers keep their names, so code and content agree on them.
            if (LayerMask::LayerToName(layer) != name)
                LogWarning(source + ": layer " + key + " is the engine's \"" + LayerMask::LayerToName(layer) + "\", not \"" + name + "\"");
            continue;
        }
        LayerMask::SetLayerName(layer, name);
    }
}

void ApplySortingLayers(const Json& list, const std::string& source) {
    std::vector<std::string> names;
    bool fits = list.is_array() && !list.empty();
    for (std::size_t i = 0; fits && i < list.size(); ++i) {
        fits = list[i].is_string() && !list[i].get<std::string>().empty();
        if (fits) names.push_back(list[i].get<std::string>());
    }
    // front() needs a non-empty list, which `fits` still being true guarantees.
    if (fits && names.front() != "Default") fits = false;
    if (fits && std::set<std::string>(names.begin(), names.end()).size() != names.size()) fits = false;
    if (!fits) {
        LogWarning(source + ": \"sortingLayers\" must list distinct names bottom to top, \"Default\" first; the sorting layers stay as they are");
        return;
    }
    SortingLayer::SetNames(std::move(names));
}

} // namespace

bool ProjectLayers::Apply(const Json& document, const std::string& source) {
    if (!document.is_object()) {
        LogError(source + ": not a JSON object; the layers stay as they are");
        return false;
    }
    if (auto layers = document.find("layers"); layers != document.end()) ApplyLayers(*layers, source);
    if (auto sorting = document.find("sortingLayers"); sorting != document.end()) ApplySortingLayers(*sorting, source);
    // True means only that the root was an object; sections that are absent or were refused do not
    // change the answer.
    return true;
}

bool ProjectLayers::LoadFromResources() {
    auto file = Resources::Load<TextAsset>(kResourcePath);
    if (!file) return false; // the resources said it is missing
    auto document = ParseJson(file->text());
    if (!document) {
        LogError(std::string(kResourcePath) + ".json is not JSON; the layers stay as they are");
        return false;
    }
    return Apply(*document, std::string(kResourcePath) + ".json");
}

} // namespace engine
