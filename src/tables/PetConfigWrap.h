#pragma once
// The pet table as every reader sees it: the A/B row group named by CurGroup, or the table's own language
// lookups while CurGroup is empty (then every language reads "english"). The page base sets CurGroup to "b" for A/B group B.
#include <string>

#include "tables/PetConfig.h"

class PetConfigWrap : public PetConfig {
public:
    // "b" or empty; set together with ScrollItemsConfigWrap::CurGroup. Main thread.
    static inline std::string CurGroup;

    // The group CurGroup (its rows in build order), or PetConfig::Dic() when CurGroup is empty.
    // A group the table does not build gives an empty group and a log line.
    static const Group& Dic();

    // One row of group CurGroup, or nullptr; PetConfig::Tem(keys...) when CurGroup is empty.
    template <typename... Keys>
    static const PetConfig* Tem(const Keys&... keys) {
        if (CurGroupIsEmpty()) return PetConfig::Tem(keys...);
        return TemOfGroup(CurGroup, keys...);
    }

private:
    static bool CurGroupIsEmpty();
};
