/*
 * Works out from the tables and rigs which clothing pictures are needed, then wraps each one in a
 * build job that draws it. DressPictures reads the rigs and the slots of each category first, then
 * gathers the art numbers from the catalogue, and its later passes send every picture through one
 * shared step where the first picture for a path wins. The art numbers have to be complete before
 * the pictures are listed, since the side art reuses them. DressArtJobs draws nothing itself: it
 * fingerprints each picture's fields and leaves the drawing to the job. A missing rig, slot or art
 * number throws before any job exists.
 */
#include "DressArt.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "ArtStyle.h"
#include "ContentHash.h"
#include "ImageSynth.h"
#include "SpriteAtlas.h"

namespace content {

std::vector<std::string> SplitNames(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound is inclusive so that a separator at the very end still finishes normally: the last
    // search starts at the text's end, finds an empty part and drops it. "a##b#" gives a and b.
    while (start <= text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

namespace {

// A column the row lacks reads the same as an empty one, so callers need no null check.
std::string Field(const Row& row, const char* name) {
    const std::string* v = row.Find(name);
    return v ? *v : std::string();
}

// A slot without "_" is its own base, because substr then takes the whole text: "hatx_H" gives
// "hatx" and "hatx" stays as it is.
std::string Base(const std::string& slot) { return slot.substr(0, slot.find('_')); }

// Pads to at least three digits to match the art numbers in icon names: 7 becomes "007", while
// 1234 is left at four.
std::string Padded(int n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s = "0" + s;
    return s;
}

// The art number of an icon name: its last three characters, digits only.
int ArtNumber(const std::string& iconName) {
    if (iconName.size() < 3) throw std::runtime_error("icon name \"" + iconName + "\" has no art number");
    const std::string tail = iconName.substr(iconName.size() - 3);
    // The digits are checked first because stoi alone would accept a tail such as "1a2" as 1.
    // "icon_062" gives 62.
    for (char c : tail)
        if (c < '0' || c > '9') throw std::runtime_error("icon name \"" + iconName + "\" has no art number");
    return std::stoi(tail);
}

using SlotSizes = std::map<std::string, std::pair<int, int>>;

SlotSizes ReadRig(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the rig " + file.generic_string());
    std::stringstream text;
    text << in.rdbuf();
    // Parsing is told not to throw, so that broken JSON is reported with the file's name by the
    // check below.
    auto d = nlohmann::json::parse(text.str(), nullptr, false);
    if (d.is_discarded() || !d.is_object()) throw std::runtime_error(file.generic_string() + " is not a rig description");
    SlotSizes sizes;
    // Slots without a name or a full size are skipped here; they surface as an error only when a
    // picture asks sizeOf for them.
    for (const auto& s : d.value("slots", nlohmann::json::array()))
        if (s.is_object() && s.contains("name") && s.contains("width") && s.contains("height"))
            sizes[s["name"].get<std::string>()] = {s["width"].get<int>(), s["height"].get<int>()};
    return sizes;
}

// Lets a rule give either one name or a list of them. Any other kind of value, null included,
// gives no names.
std::vector<std::string> Names(const nlohmann::json& j) {
    std::vector<std::string> out;
    if (j.is_string()) out.push_back(j.get<std::string>());
    else if (j.is_array())
        for (const auto& v : j) out.push_back(v.get<std::string>());
    return out;
}

} // namespace

std::vector<DressPicture> DressPictures(const nlohmann::json& rule, const GameTables& tables, const std::filesystem::path& assets) {
    const std::string root = rule.value("root", "");
    std::map<std::string, SlotSizes> rigs;
    const auto rigFiles = rule.value("rigs", nlohmann::json::object());
    // Every listed rig is read up front, so one unreadable file stops the rule even if no category
    // uses that rig.
    for (const auto& [name, file] : rigFiles.items()) rigs[name] = ReadRig(assets / file.get<std::string>());
    const auto owners = rule.value("owners", nlohmann::json::object());

    std::map<std::string, std::vector<std::string>> slotsOf; // category -> slots
    for (const Row& row : tables.Rows("Dress", "english")) slotsOf[Field(row, "key")] = SplitNames(Field(row, "slotNames"), '#');

    std::vector<DressPicture> out;
    std::set<std::string> made; // lower-cased: package paths are looked up in lower case
    // The rigs are tried in the order "owners" lists them and the first one that has the slot sets
    // the size. Callers evaluate this before add runs, so an unknown slot throws even when its
    // picture would have been dropped as a duplicate.
    auto sizeOf = [&](const std::string& category, const std::string& slot) {
        if (!owners.contains(category)) throw std::runtime_error("category \"" + category + "\" has no owner rig");
        for (const auto& rig : Names(owners[category])) {
            if (!rigs.count(rig)) throw std::runtime_error("owner rig \"" + rig + "\" is not among \"rigs\"");
            auto it = rigs[rig].find(slot);
            if (it != rigs[rig].end()) return it->second;
        }
        throw std::runtime_error("slot \"" + slot + "\" of \"" + category + "\" is in none of its rigs");
    };
    // Twin slots share a base and so reach the same path; the second is dropped here and the
    // picture keeps the first twin's size. The order of the passes below therefore decides which
    // colour and label a shared path gets.
    auto add = [&](const std::string& path, std::pair<int, int> size, std::string color, std::string label) {
        std::string lower = path;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!made.insert(lower).second) return;
        out.push_back({root + path, size.first, size.second, std::move(color), std::move(label)});
    };
    auto folder = [&](const std::string& category) { return slotsOf[category].size() > 1 ? category + "/" : std::string(); };
    auto hue = [](const std::string& key) { return ColorForKey(key); };

    // The art numbers each category's catalogue rows use.
    std::map<std::string, std::set<int>> numbers;
    const auto dresses = rule.value("dresses", nlohmann::json::object());
    const auto dressFrom = rule.value("dressFrom", nlohmann::json::object());
    for (const Row& row : tables.Rows("ScrollItems", "english")) {
        const std::string key = Field(row, "key");
        // Cuts the key at its last "_", so "phat_12" belongs to "phat".
        const std::string category = key.substr(0, key.rfind('_'));
        std::vector<std::string> wears;
        // A category named in "dresses" counts for the categories listed there instead of for
        // itself. Others count only if a rig wears them and they have slots; the rest are skipped
        // before their icon name is read, so it need not end in digits.
        if (dresses.contains(category)) wears = Names(dresses[category]);
        else if (owners.contains(category) && slotsOf.count(category) && !slotsOf[category].empty()) wears = {category};
        if (wears.empty()) continue;
        const int n = ArtNumber(Field(row, "IconName"));
        for (const auto& c : wears) numbers[c].insert(n);
        // A one-piece dress in the cloth list is drawn on the bottoms too.
        if (dressFrom.contains(category) && n >= dressFrom[category].get<int>())
            for (const auto& [other, list] : dresses.items())
                for (const auto& c : Names(list)) numbers[c].insert(n);
    }
    for (const auto& [category, set] : numbers)
        for (int n : set)
            for (const auto& slot : slotsOf[category]) {
                const std::string b = Base(slot);
                // The colour comes from category and number, without the slot, so all the parts of
                // one item match. For item 5, slots "arm_L" and "arm_R" would both ask for
                // "arm/cloth005_arm", below the category's folder if it has several slots.
                add(folder(category) + b + "/cloth" + Padded(n) + "_" + b, sizeOf(category, slot), hue(category + Padded(n)), Padded(n));
            }
    // The empty art of every folder.
    for (const auto& [category, list] : owners.items()) {
        (void)list;
        for (const auto& slot : slotsOf[category]) add(folder(category) + Base(slot) + "/cloth000_" + Base(slot), sizeOf(category, slot), "", "");
    }
    if (rule.contains("sides")) {
        const auto& s = rule["sides"];
        const std::string category = s.value("category", "");
        // Side pictures keep the whole slot name in folder and file, so "hatx_H" and "hatx_Q" stay
        // apart where the catalogue pass merges them under "hatx". The side is part of the colour
        // key too.
        for (const auto& side : Names(s["slots"])) {
            add(folder(category) + Base(side) + "/cloth000_" + Base(side), sizeOf(category, side), "", "");
            for (int n : numbers[category])
                add(folder(category) + side + "/cloth" + Padded(n) + "_" + side, sizeOf(category, side), hue(side + Padded(n)), Padded(n));
        }
    }
    if (rule.contains("defaults")) {
        const auto& d = rule["defaults"];
        for (const auto& model : Names(d["models"]))
            for (const auto& category : Names(d["categories"]))
                for (const auto& slot : slotsOf[category]) {
                    const std::string b = Base(slot);
                    add(folder(category) + b + "/cloth_" + model + "_" + b, sizeOf(category, slot), hue("default" + model + category), model);
                }
    }
    if (rule.contains("pupils")) {
        const auto& p = rule["pupils"];
        const std::string category = p.value("category", ""), slot = p.value("slot", "");
        std::string any;
        // The rule names the slot by its base, but the rigs know it by its full name, so the full
        // name is looked up for sizeOf. If several slots share the base, the last one is used.
        for (const auto& s : slotsOf[category])
            if (Base(s) == slot) any = s;
        if (any.empty()) throw std::runtime_error("category \"" + category + "\" has no slot \"" + slot + "\"");
        for (const Row& row : tables.Rows(p.value("table", "Pet"), "english")) {
            const std::string pet = Field(row, "key");
            add(folder(category) + slot + "/cloth_" + pet + "_" + slot, sizeOf(category, any), hue(pet + "eye"), "");
        }
    }
    return out;
}

std::vector<BuildJob> DressArtJobs(const nlohmann::json& rule, const GameTables& tables, const std::filesystem::path& assets,
                                   const std::string& stamp, const Destination& to, const std::string& packageRoot) {
    std::vector<BuildJob> jobs;
    const std::string ruleText = rule.dump();
    const std::string name = rule.value("name", "dress");
    for (const DressPicture& p : DressPictures(rule, tables, assets)) {
        BuildJob job;
        const std::string path = packageRoot + p.path;
        job.key = "rule " + name + ": " + path;
        // Holds all that the drawing below reads from the picture, so a table or rig change that
        // alters a size, colour or label changes the fingerprint. The rule's text is in it as
        // well, so any edit to the rule changes the fingerprint of all its jobs.
        job.fingerprint = ContentHash().Add(stamp).Add(ruleText).Add(path).Add(std::to_string(p.width) + "x" + std::to_string(p.height)).Add(p.color).Add(p.label).Hex();
        job.to = to;
        // Captures copies, because the job outlives both the loop's picture and this function.
        job.make = [p, path]() {
            nlohmann::json d = {{"width", p.width}, {"height", p.height}, {"shapes", nlohmann::json::array()}};
            if (!p.color.empty()) {
                // The rectangle sits one pixel in from each edge: a 40x30 picture gets 38x28 at
                // (1, 1). The "e0" is an alpha appended to the colour, so p.color has to come
                // without one.
                d["shapes"].push_back({{"type", "rect"}, {"x", 1}, {"y", 1}, {"w", p.width - 2}, {"h", p.height - 2}, {"radius", 3}, {"color", p.color + "e0"}, {"outline", "#202020ff"}, {"outlineWidth", 1}});
                // Small pictures go without the label: one 19 pixels wide gets only the rectangle.
                if (!p.label.empty() && p.width >= 20 && p.height >= 10)
                    d["shapes"].push_back({{"type", "text"}, {"x", p.width / 2}, {"y", p.height / 2}, {"scale", 1}, {"text", p.label}, {"color", "#ffffffff"}});
            }
            SpriteSource sprite;
            sprite.name = path.substr(path.find_last_of('/') + 1) + ".png";
            sprite.image = SynthesizeImage(d);
            // The page name given here must match the path of the second file returned below,
            // since the description is built with it.
            auto files = BuildSpriteAtlas(sprite.name, path + ".png.bytes", {sprite});
            const std::string desc = files.descriptionJson;
            return std::vector<Produced>{{path + ".png.asset", "ScriptableObject", {desc.begin(), desc.end()}},
                                         {path + ".png.bytes", "TextAsset", std::move(files.pagePng)}};
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

} // namespace content
