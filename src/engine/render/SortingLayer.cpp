/*
 * Turns layer names into draw-order indices and back, over one list shared by the whole process.
 * Lookups read the list as it stands at the call, so an index has meaning only against the current
 * list. Index 0 is the fallback in both directions, which is why a replacement list has to start
 * with "Default".
 */
#include "engine/render/SortingLayer.h"

#include <cctype>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<std::string>& List() {
    static std::vector<std::string> names = {"Default", "commonui", "pop", "pop02", "loading"};
    return names;
}
} // namespace

const std::vector<std::string>& SortingLayer::names() { return List(); }

void SortingLayer::SetNames(std::vector<std::string> names) {
    // A list that breaks the rule is dropped without a log line and the old one stays, so names[0]
    // exists for NameOf.
    if (names.empty() || names.front() != "Default") return;
    List() = std::move(names);
}

void SortingLayer::ResetNames() { List() = {"Default", "commonui", "pop", "pop02", "loading"}; }

namespace {
// Renderers resolve names often (whole subtrees at once); one warning per odd name is enough.
bool FirstTime(std::string_view name) {
    static std::set<std::string, std::less<>> seen;
    // The set outlives SetNames and ResetNames: a name warned about once stays quiet even under a
    // new list.
    return seen.insert(std::string(name)).second;
}
} // namespace

int SortingLayer::IndexOf(std::string_view name) {
    const auto& names = SortingLayer::names();
    // The exact pass covers the whole list first, so if "Pop" and "pop" are both layers, each
    // finds its own index.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    auto lower = [](std::string_view s) {
        std::string r(s);
        // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        for (auto& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
        return r;
    };
    std::string want = lower(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (lower(names[i]) == want) {
            if (FirstTime(name)) LogWarning("SortingLayer: \"" + std::string(name) + "\" taken as \"" + names[i] + "\" (case differs)");
            return int(i);
        }
    if (FirstTime(name)) LogWarning("SortingLayer: unknown sorting layer \"" + std::string(name) + "\"; using \"Default\"");
    return 0;
}

const std::string& SortingLayer::NameOf(int index) {
    const auto& names = SortingLayer::names();
    return index >= 0 && std::size_t(index) < names.size() ? names[index] : names[0];
}

} // namespace engine
