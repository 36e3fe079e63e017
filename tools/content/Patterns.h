#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

// One row of a table as texts by field name, in the table's field order.
struct Row {
    std::vector<std::pair<std::string, std::string>> fields;
    // The field's text, or nullptr when the row has no such field.
    const std::string* Find(const std::string& name) const;
    // Every field, for fingerprints.
    std::string Fingerprint() const;
};

// Fills "{field}" places in a pattern from a row. A place may carry filters after "|":
//   {IconName|upper}  {key|lower}  {key|hue} (a colour for the value, ArtStyle.h)
//   {IconName|last3}  (the last three characters)  {key|after_} (the text after the first "_")
//   {key|before_} (the text before the first "_")  {n|03} (a number padded to 3 digits)
// "{{" writes "{". Throws naming the field when the row has none of that name.
std::string Expand(const std::string& pattern, const Row& row);
// The same over every text inside a JSON value (keys stay).
nlohmann::json ExpandJson(const nlohmann::json& value, const Row& row);

// A list of names written as a list of texts, or as one text with a number range:
// "face{00..16}" gives face00 .. face16 (the width of the first bound pads), "a{1..3}b" a1b a2b a3b.
std::vector<std::string> ExpandNames(const nlohmann::json& spec);

} // namespace content
