#pragma once
// The 14 dress categories of the dressable model: a skin switch ("face") or the skeleton slots an item
// covers (joined by "#", in dressing order), and the particle effect played when an item is chosen.
// One group, "english". Key: the category name ("bottoms").
#include <string>

#include "tables/RecordTable.h"

class DressConfig : public RecordTable<DressConfig> {
public:
    std::string key;
    std::string remark;
    std::string skinPrefix; // three or more characters: the category switches the skin
    std::string mutexCategory;
    std::string slotNames;
    std::string particleName;

private:
    friend class RecordTable<DressConfig>;
    static void Build(RecordTableBuilder<DressConfig>& table);
};
