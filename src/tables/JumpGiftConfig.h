#pragma once
// The thirteen pieces the jumper game gives away, one per gift won, keyed "1" to "13" in the order won.
// One group, "english".
#include <string>

#include "tables/RecordTable.h"

class JumpGiftConfig : public RecordTable<JumpGiftConfig> {
public:
    std::string key;
    std::string type; // the piece's room object name, a GrowUpGiftConfig key
    std::string itemRefPosition;

private:
    friend class RecordTable<JumpGiftConfig>;
    static void Build(RecordTableBuilder<JumpGiftConfig>& table);
};
