/*
 * Reads a table by name and hands its rows back as lists of field name and text, so a caller needs
 * no separate type per table. Rows picks the source: most game tables go through GroupRows, which
 * finds the group and converts each entry with the matching RowOf, the two pen tables come from
 * plain row lists, and another name is looked up as a JSON file in m_folder. The Text overloads
 * and JsonText decide how a value reads as text. A failure throws, so a caller never gets part of
 * a table.
 */
#include "GameTables.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "painting/engine/PenRows.h"
#include "tables/DressConfig.h"
#include "tables/GrowUpGiftConfig.h"
#include "tables/ModelConfig.h"
#include "tables/PetConfig.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfig.h"
#include "tables/SoundTemplate.h"

namespace content {
namespace {

std::string Text(const std::string& v) { return v; }
// Without this overload a C string would pick the bool one, because pointer to bool is a built-in
// conversion and beats building a std::string, and the field would read "true".
std::string Text(const char* v) { return v ? v : ""; }
std::string Text(bool v) { return v ? "true" : "false"; }
std::string Text(int v) { return std::to_string(v); }
// Streamed rather than passed to std::to_string, which would pad the decimals: 0.5 reads "0.5"
// here, not "0.500000". The stream's default keeps six significant digits.
std::string Text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Each field once, by its name in the table.
#define FIELD(name) row.fields.emplace_back(#name, Text(r.name))

// FIELD relies on the names r and row, so each RowOf must use both. The fields come out in the
// order written here, under the struct's own spelling, which is the name a rule has to use.
Row RowOf(const ScrollItemsConfig& r) {
    Row row;
    FIELD(key), FIELD(ItemNameInDialog_En), FIELD(ItemNameInDialog_Zh), FIELD(isAtlas), FIELD(iconPath), FIELD(IsDiyIcon);
    FIELD(IconName), FIELD(IconDrag), FIELD(contentFile), FIELD(getType), FIELD(getTypeValue), FIELD(itemOrder), FIELD(EffectCount);
    return row;
}
Row RowOf(const ScrollCategoryConfig& r) {
    Row row;
    FIELD(key), FIELD(isAtlas), FIELD(IsDiyIcon), FIELD(remark), FIELD(itemsCount), FIELD(isCanDrag), FIELD(iconPath);
    FIELD(IconChanged), FIELD(IconName), FIELD(itemsIconDirectory), FIELD(getType), FIELD(getTypeValue);
    return row;
}
Row RowOf(const SoundTemplate& r) {
    Row row;
    FIELD(key), FIELD(Category), FIELD(Name), FIELD(PlayMode), FIELD(IsLoop), FIELD(Volume);
    return row;
}
Row RowOf(const DressConfig& r) {
    Row row;
    FIELD(key), FIELD(remark), FIELD(skinPrefix), FIELD(mutexCategory), FIELD(slotNames), FIELD(particleName);
    return row;
}
Row RowOf(const PetConfig& r) {
    Row row;
    FIELD(key), FIELD(type), FIELD(value), FIELD(game), FIELD(npc_type);
    return row;
}
Row RowOf(const GrowUpGiftConfig& r) {
    Row row;
    FIELD(key), FIELD(itemRefPosition), FIELD(iconAtalas), FIELD(iconName), FIELD(scale), FIELD(describe);
    return row;
}
Row RowOf(const ModelConfig& r) {
    Row row;
    FIELD(key), FIELD(remark), FIELD(isAnimal), FIELD(idleAnimation), FIELD(defaultAnimation), FIELD(normalAnimationNames);
    FIELD(finshAnimationNames), FIELD(clickAnimationNames), FIELD(EateffectAnimation);
    return row;
}
Row RowOf(const pen_rows::PenRow& r) {
    Row row;
    FIELD(key), FIELD(penTypeId), FIELD(penColors), FIELD(penTexturesDic), FIELD(penTexturesName), FIELD(sourceTexPath);
    FIELD(drawParticle), FIELD(brushScale), FIELD(brushMinScale), FIELD(brushMaxScale), FIELD(drawLerpDamp), FIELD(changeRate);
    return row;
}
Row RowOf(const pen_rows::PenTypeRow& r) {
    Row row;
    FIELD(key), FIELD(Name), FIELD(Icon), FIELD(PaintSoundKey), FIELD(IconParticle), FIELD(PaintParticle), FIELD(ParticleType);
    return row;
}
#undef FIELD

template <class T>
std::vector<Row> GroupRows(const std::string& table, const std::string& group) {
    // Held in a local through the loop below, since found is a pointer obtained from it.
    const auto groups = T::BuildDetached();
    const auto* found = groups.Find(group.empty() ? "english" : group);
    if (!found) throw std::runtime_error("table \"" + table + "\" has no group \"" + group + "\"");
    std::vector<Row> rows;
    for (const auto& r : *found) rows.push_back(RowOf(r));
    return rows;
}

// Strings lose their quotes and null becomes empty text; other values keep their JSON form, so 3
// reads "3" and true reads "true", the same as Text(bool) gives. A nested list or object stays as
// compact JSON.
std::string JsonText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return v.dump();
}

} // namespace

// Built-in names are tested first and with exact case, so a JSON file called Sound.json is never
// reached, while "sound" falls through to the file lookup.
std::vector<Row> GameTables::Rows(const std::string& table, const std::string& group) const {
    if (table == "ScrollItems") return GroupRows<ScrollItemsConfig>(table, group);
    if (table == "ScrollCategory") return GroupRows<ScrollCategoryConfig>(table, group);
    if (table == "Sound") return GroupRows<SoundTemplate>(table, group);
    if (table == "Dress") return GroupRows<DressConfig>(table, group);
    if (table == "Pet") return GroupRows<PetConfig>(table, group);
    if (table == "Model") return GroupRows<ModelConfig>(table, group);
    if (table == "GrowUpGift") return GroupRows<GrowUpGiftConfig>(table, group);
    if (table == "PenType") {
        // The pen rows have no groups to search, so the name is checked by hand; otherwise a rule
        // asking for group "b" would quietly get the english rows.
        if (!group.empty() && group != "english") throw std::runtime_error("table \"PenType\" has no group \"" + group + "\"");
        std::vector<Row> rows;
        for (const auto& r : pen_rows::PenTypeRows()) rows.push_back(RowOf(r));
        return rows;
    }
    if (table == "Pen") {
        // One group, "english", as the pen tables have it.
        if (!group.empty() && group != "english") throw std::runtime_error("table \"Pen\" has no group \"" + group + "\"");
        std::vector<Row> rows;
        for (const auto& r : pen_rows::PenRows()) rows.push_back(RowOf(r));
        return rows;
    }
    const auto file = m_folder / (table + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("no table \"" + table + "\" (neither a game table nor " + file.generic_string() + ")");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Parsing with exceptions off yields a discarded value on bad JSON, which the check below
    // turns into an error naming the file. contains has to come before doc["rows"], because
    // indexing a const object with an absent key is not allowed.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("rows") || !doc["rows"].is_array())
        throw std::runtime_error(file.generic_string() + " needs a \"rows\" list");
    std::vector<Row> rows;
    for (const auto& r : doc["rows"]) {
        if (!r.is_object()) throw std::runtime_error(file.generic_string() + ": a row is an object");
        Row row;
        // The JSON object keeps its keys sorted, so fields arrive alphabetically and not as typed:
        // {"key": "apple", "color": "#e03030"} gives color first, then key.
        for (auto it = r.begin(); it != r.end(); ++it) row.fields.emplace_back(it.key(), JsonText(it.value()));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace content
