#pragma once
// Everything the egg shop offers: the three person characters ("tovra001" to "tovra003") and the 21 pets
// ("pet001" to "pet021"), with how each is obtained. Groups "b" and "english", which differ only in heart
// prices. Readers go through PetConfigWrap.
#include <string>

#include "tables/RecordTable.h"

class PetConfig : public RecordTable<PetConfig> {
public:
    std::string key;
    // 1 free, 2 hearts (value: the price), 3 bred (value: the two parents joined by "#"),
    // 4 zero-price gift (value "zerogift"), 5 open to every player from the first start.
    int type = 0;
    std::string value;
    // Person rows: the dressable model's name. Pet rows: the page scene that growing up unlocks, or empty.
    std::string game;
    // "false": the mermaid body; empty: the ordinary body.
    std::string npc_type;

private:
    friend class RecordTable<PetConfig>;
    static void Build(RecordTableBuilder<PetConfig>& table);
};
