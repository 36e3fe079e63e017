#pragma once
// The item catalogue as every reader sees it: the A/B row group named by CurGroup, or the catalogue's own
// language lookups while CurGroup is empty. The page base sets CurGroup to "b" for A/B group B.
#include <string>

#include "tables/ScrollItemsConfig.h"

class ScrollItemsConfigWrap : public ScrollItemsConfig {
public:
    // "b" or empty; set together with PetConfigWrap::CurGroup. Main thread.
    static inline std::string CurGroup;

    // The group CurGroup (its rows in build order), or ScrollItemsConfig::Dic() when CurGroup is empty.
    // A group the catalogue does not build gives an empty group and a log line.
    static const Group& Dic();

    // One row of group CurGroup, or nullptr; ScrollItemsConfig::Tem(keys...) when CurGroup is empty.
    template <typename... Keys>
    static const ScrollItemsConfig* Tem(const Keys&... keys) {
        if (CurGroupIsEmpty()) return ScrollItemsConfig::Tem(keys...);
        return TemOfGroup(CurGroup, keys...);
    }

private:
    static bool CurGroupIsEmpty();
};
