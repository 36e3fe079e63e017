#pragma once
// The store of owned catalogue items and of the items already tapped, in the stored preferences (written
// at once, never checkpointed here). The owned list "getted_items" is "#"-joined keys and only grows; the
// tapped flags (key + "_ClickItem") are only ever set. Pieces compare whole and case-sensitive; empty
// pieces match nothing a caller asks for. Static only; main thread.
#include <string>
#include <vector>

class YQGameManager {
public:
    // The pieces of "getted_items" split on "#", empty pieces included ("" gives one empty piece).
    static std::vector<std::string> GetAllGettedItems();
    static bool isItemGetted(const std::string& itemKey);
    // Adds the key unless already owned, then drops it from "waitget_items".
    static void setItemGetted(const std::string& itemKey);
    // An empty key is ignored.
    static void setClickItem(const std::string& itemKey);
    // True for an empty key (nothing to mark new), else whether the item was tapped.
    static bool isClickItem(const std::string& itemKey);
    // Keys that open at once wherever a bar shows them; nothing here writes the list.
    static bool isPlayedParticlesItem(const std::string& itemKey);
};
