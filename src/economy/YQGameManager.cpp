#include "economy/YQGameManager.h"

#include <algorithm>

#include "engine/prefs/Prefs.h"

namespace {

constexpr const char* kGettedItems = "getted_items";
constexpr const char* kWaitGetItems = "waitget_items";
constexpr const char* kPlayedParticlesItems = "played_particles_items";

engine::Prefs& P() { return engine::Prefs::Shared(); }

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t hash; (hash = text.find('#', start)) != std::string::npos; start = hash + 1)
        pieces.push_back(text.substr(start, hash - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

// The lists' stored form: the pieces in order without the empty ones, each followed by "#" but the last
// piece of the list, which stands alone; an added key follows as "#" + key. So the first key ever added
// reads "#key" and every later one appends "#key" to "a#b".
std::string Join(const std::vector<std::string>& pieces, const std::string& added) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].empty()) continue;
        text += pieces[i];
        if (i + 1 < pieces.size()) text += '#';
    }
    if (!added.empty()) text += "#" + added;
    return text;
}

bool Contains(const std::string& list, const std::string& key) {
    if (key.empty()) return false;
    const auto pieces = Split(P().GetString(list, ""));
    return std::find(pieces.begin(), pieces.end(), key) != pieces.end();
}

} // namespace

std::vector<std::string> YQGameManager::GetAllGettedItems() { return Split(P().GetString(kGettedItems, "")); }

bool YQGameManager::isItemGetted(const std::string& itemKey) { return Contains(kGettedItems, itemKey); }

void YQGameManager::setItemGetted(const std::string& itemKey) {
    if (itemKey.empty() || isItemGetted(itemKey)) return;
    P().SetString(kGettedItems, Join(GetAllGettedItems(), itemKey));
    // The waiting list loses the key as if it had never been in it.
    std::vector<std::string> waiting = Split(P().GetString(kWaitGetItems, ""));
    std::erase(waiting, itemKey);
    P().SetString(kWaitGetItems, Join(waiting, {}));
}

void YQGameManager::setClickItem(const std::string& itemKey) {
    if (itemKey.empty()) return;
    P().SetInt(itemKey + "_ClickItem", 1);
}

bool YQGameManager::isClickItem(const std::string& itemKey) {
    return itemKey.empty() || P().GetInt(itemKey + "_ClickItem", 0) == 1;
}

bool YQGameManager::isPlayedParticlesItem(const std::string& itemKey) { return Contains(kPlayedParticlesItems, itemKey); }
