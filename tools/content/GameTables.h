#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "Patterns.h"

namespace content {

// The tables rules read: the game's own data tables (linked from the tables library, so content and
// code always agree) by the names
//   "ScrollItems" (the item catalogue), "ScrollCategory", "Sound", "Dress", "Pet", "Model", "GrowUpGift" (the
//   room objects a gift box brings) and "Pen" (the colouring pens, from the painting engine's pen rows)
// and small tables of our own written as JSON under <assets>/rules/tables/<Name>.json:
//   {"rows": [{"key": "apple", "color": "#e03030"}, ...]}   (numbers and flags are read as texts)
// A game table's group is "english" unless the rule names another ("b").
class GameTables {
public:
    explicit GameTables(std::filesystem::path tableFolder) : m_folder(std::move(tableFolder)) {}
    // Throws naming the table or group when there is none of that name.
    std::vector<Row> Rows(const std::string& table, const std::string& group) const;

private:
    std::filesystem::path m_folder;
};

} // namespace content
