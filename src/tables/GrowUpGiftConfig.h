#pragma once
// The room objects that can arrive in a gift box (the dress stations, the matching machine and the thirteen
// pieces of furniture and toys): their anchor in the room and how the get-new popup shows them.
// One group, "english". Key: the room object's name ("Trampoline").
#include <string>

#include "tables/RecordTable.h"

class GrowUpGiftConfig : public RecordTable<GrowUpGiftConfig> {
public:
    std::string key;
    std::string itemRefPosition; // the anchor object in the room scene
    std::string iconAtalas;
    std::string iconName;
    float scale = 0;
    std::string describe; // in Chinese for every language

private:
    friend class RecordTable<GrowUpGiftConfig>;
    static void Build(RecordTableBuilder<GrowUpGiftConfig>& table);
};
