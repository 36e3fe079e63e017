/*
 * Turns JSON rule descriptions plus table rows into build jobs, each with a key, a fingerprint, a
 * destination and a function that makes its output. RuleSet::Jobs walks the rules and calls
 * RuleJobs, which selects rows, expands path patterns and either lists the jobs here or hands the
 * rule to the dress, penimage and linepicture builders. Listing and making are separate steps: the
 * closures built here carry copies of what they need, and pictures, sounds and prefabs are made
 * when a job's function is called. A fingerprint must therefore cover each input its closure uses,
 * or a change to that input would go unseen.
 */
#include "Rules.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "ArtStyle.h"
#include "ContentHash.h"
#include "DressArt.h"
#include "Effects.h"
#include "LinePictures.h"
#include "PenImages.h"
#include "ImageSynth.h"
#include "RigSynth.h"
#include "SoundSynth.h"
#include "SpriteAtlas.h"
#include "Variants.h"

namespace content {
namespace {

// The fallback stands in for an absent key alone. A key that is present with "" gives "", and one
// holding a number, list or null throws, so a mistyped rule fails instead of quietly taking the
// default.
std::string Str(const nlohmann::json& rule, const char* key, const std::string& fallback = {}) {
    if (!rule.contains(key)) return fallback;
    if (!rule[key].is_string()) throw std::runtime_error(std::string("\"") + key + "\" is a text");
    return rule[key].get<std::string>();
}

// Built on Str with an empty fallback, so an absent key and an empty text are refused alike.
// Callers rely on the result being non-empty, as the splitting loop in JoinAndSpread does for its
// separator.
std::string Need(const nlohmann::json& rule, const char* key) {
    std::string v = Str(rule, key);
    if (v.empty()) throw std::runtime_error(std::string("needs \"") + key + "\"");
    return v;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Where a rule's outputs go. Either `to.folder` is set and `root` stays empty, or `to.package` and
// `to.bundle` are set and `folder` stays empty; later code tells the two apart by testing
// `folder`.
struct Target {
    Destination to;
    std::string root; // put before every package path
};

Target ReadInto(const nlohmann::json& rule) {
    Target t;
    // No "into" means the same as "resources". Another text falls through to the object check
    // below and is refused.
    if (!rule.contains("into") || (rule["into"].is_string() && rule["into"] == "resources")) {
        t.to.folder = "resources";
        return t;
    }
    const auto& into = rule["into"];
    if (!into.is_object()) throw std::runtime_error("\"into\" is \"resources\" or {\"package\", \"bundle\", \"root\"}");
    t.to.package = Need(into, "package");
    t.to.bundle = Need(into, "bundle");
    t.root = Str(into, "root");
    return t;
}

// The picture a rule draws for one row.
Image RowPicture(const nlohmann::json& rule, const Row& row) {
    // Without "size" or "labelScale" the StyleSpec keeps its own defaults. Color, label and
    // shapeKey are patterns over the row, and by default all three come from its {key}, so rows
    // with different keys get different pictures without further settings.
    StyleSpec spec;
    spec.style = Str(rule, "style", "icon");
    if (rule.contains("size")) {
        const auto& s = rule["size"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer())
            throw std::runtime_error("\"size\" is [width, height]");
        // The type test above admits whole numbers only, so 64.0 is refused, but no range is
        // checked here.
        spec.width = s[0].get<int>();
        spec.height = s[1].get<int>();
    }
    spec.color = Expand(Str(rule, "color", "{key|hue}"), row);
    spec.label = Expand(Str(rule, "label", "{key}"), row);
    spec.shapeKey = Expand(Str(rule, "shapeKey", "{key}"), row);
    if (rule.contains("labelScale")) {
        if (!rule["labelScale"].is_number_integer() || rule["labelScale"].get<int>() < 1)
            throw std::runtime_error("\"labelScale\" is a whole number from 1");
        spec.labelScale = rule["labelScale"].get<int>();
    }
    return SynthesizeImage(StyledPicture(spec));
}

// An empty result from the encoder counts as failure, so a job throws instead of producing an
// empty file.
std::vector<std::uint8_t> Png(const Image& image) {
    auto png = EncodeImagePng(image);
    if (png.empty()) throw std::runtime_error("PNG encoding failed");
    return png;
}

// A clip of its own for slot s of 780: 60 pitches a semitone apart times 13 lengths.
nlohmann::json ClipDescription(int slot, const std::string& clip, const std::string& category, bool loop) {
    // The slot packs two numbers: the remainder by 60 picks the pitch and the quotient the length,
    // 0 to 12 for slots 0 to 779. Slot 72 gives pitch step 12 and length step 1, so a base of 360
    // Hz (an octave above 180) and, for an ordinary effect, 0.1 + 0.035 = 0.135 seconds.
    const int pitchStep = slot % 60, lengthStep = slot / 60;
    const float base = 180.0f * std::pow(2.0f, float(pitchStep) / 12.0f);
    static const char* waves[] = {"sine", "triangle", "square", "saw"};
    // The "#wave" and "#dir" endings give each choice its own hash input, apart from the bare name
    // that picks the slot. The bound of 4 must match the number of entries in `waves`.
    const std::string wave = waves[HashPick(clip + "#wave", 4)];
    nlohmann::json notes = nlohmann::json::array();
    float duration;
    if (category == "BGM") {
        // A short tune: four notes stepping from the clip's pitch, looped when the row loops.
        duration = 2.0f + 0.25f * float(lengthStep);
        // The step is a quarter of the clip. The slot also turns the order of the intervals: slot
        // 72 plays 0, 4, 7, 12 semitones above the base, slot 73 plays 4, 7, 12, 0.
        const float step = duration / 4;
        const int intervals[] = {0, 4, 7, 12};
        for (int i = 0; i < 4; ++i)
            notes.push_back({{"wave", "triangle"}, {"freq", base * std::pow(2.0f, float(intervals[(i + slot) % 4]) / 12.0f)}, {"start", step * float(i)}, {"length", step * 0.9f}, {"volume", 0.6}, {"release", 0.08}});
    } else if (category == "VO") {
        duration = 0.5f + 0.06f * float(lengthStep);
        // Two glides with a short gap: the first rises from the base to 1.3 times it over 45% of
        // the clip, the second starts at the halfway point and falls from 1.2 to 0.8 times the
        // base.
        notes.push_back({{"wave", "saw"}, {"freq", base}, {"freqEnd", base * 1.3f}, {"length", duration * 0.45f}, {"volume", 0.5}});
        notes.push_back({{"wave", "saw"}, {"freq", base * 1.2f}, {"freqEnd", base * 0.8f}, {"start", duration * 0.5f}, {"length", duration * 0.45f}, {"volume", 0.5}});
    } else {
        duration = 0.1f + 0.035f * float(lengthStep);
        notes.push_back({{"wave", wave}, {"freq", base}, {"freqEnd", base * (HashPick(clip + "#dir", 2) ? 1.5f : 0.66f)}, {"volume", 0.8}});
    }
    (void)loop; // every note ends inside the clip with its release, so a looping clip restarts cleanly
    return {{"sampleRate", 22050}, {"duration", duration}, {"volume", 0.5}, {"notes", notes}};
}

// Names joined by ":" ("rateus:follow"), empty parts left out.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    // The bound is <= so that the last name is handled by the same path: a missing ":" sets `end`
    // to the size, and the next start lies past it. "a::b" gives "a" and "b", and an empty list
    // gives no names.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Removes every object below `object` whose name is one of `names`; answers how many went.
int DropObjects(nlohmann::json& object, const std::set<std::string>& names) {
    // Works depth first and keeps the order of the remaining children. The root object itself is
    // not tested against the names.
    int dropped = 0;
    auto kids = object.find("children");
    if (kids == object.end() || !kids->is_array()) return 0;
    nlohmann::json kept = nlohmann::json::array();
    for (auto& child : *kids) {
        // A matching object goes with its whole subtree and counts once; names inside that subtree
        // are not counted. The template job compares this count with the number of names.
        if (child.is_object() && names.count(child.value("name", ""))) {
            ++dropped;
            continue;
        }
        // The child is searched before it is moved into `kept`, since a moved-from value has
        // nothing left to search.
        dropped += DropObjects(child, names);
        kept.push_back(std::move(child));
    }
    *kids = std::move(kept);
    return dropped;
}

// A text that is wholly a number becomes that number, so a row's text can fill a numeric field.
nlohmann::json Typed(nlohmann::json value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // The character test keeps words such as "true" or "1e5" as text, and the parse then
        // decides. "12" and "-0.5" become numbers, while "007", ".5" and "1.2.3" are not valid
        // JSON numbers and stay as they were.
        if (!text.empty() && text.find_first_not_of("-.0123456789") == std::string::npos) {
            auto number = nlohmann::json::parse(text, nullptr, false);
            if (!number.is_discarded() && number.is_number()) return number;
        }
        return value;
    }
    if (value.is_array() || value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) *it = Typed(*it);
    return value;
}

// Sets a row's field values on components of a template: each entry names an object by its path of
// child names below the root ("" the root itself), a component type on it and the fields to set.
void SetRowFields(nlohmann::json& doc, const nlohmann::json& entries, const std::string& source) {
    for (const auto& entry : entries) {
        nlohmann::json* object = &doc;
        const std::string path = entry.value("object", "");
        // Walks down one path part at a time: "body/hat" finds "body" below the root, then "hat"
        // below that. An empty path skips the loop and leaves the root. When siblings share a name
        // the last one is taken, as the search does not stop at a match.
        for (std::size_t start = 0; start < path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            nlohmann::json* next = nullptr;
            if (auto kids = object->find("children"); kids != object->end() && kids->is_array())
                for (auto& child : *kids)
                    if (child.is_object() && child.value("name", "") == name) next = &child;
            if (next == nullptr) throw std::runtime_error("rules/" + source + " has no object \"" + path + "\" to set fields on");
            object = next;
            start = end + 1;
        }
        const std::string type = entry.value("component", "");
        // As with the children, the last component of the given type wins when an object has
        // several.
        nlohmann::json* component = nullptr;
        if (auto list = object->find("components"); list != object->end() && list->is_array())
            for (auto& c : *list)
                if (c.is_object() && c.value("type", "") == type) component = &c;
        if (component == nullptr)
            throw std::runtime_error("rules/" + source + " has no " + type + " on \"" + path + "\" to set fields on");
        // Indexing creates "fields" or a field in it when the component has none, so a mistyped
        // field name is added without an error. Values pass through Typed because pattern
        // expansion leaves texts.
        for (auto it = entry["set"].begin(); it != entry["set"].end(); ++it) (*component)["fields"][it.key()] = Typed(*it);
    }
}

} // namespace

// Filters run after the join and the spread, so "where" and "unless" can test joined fields
// ("<table>.<field>") and the parts made by "each". A row must match the first, if given, and must
// not match the second.
std::vector<Row> SelectRows(const nlohmann::json& rule, const GameTables& tables) {
    std::vector<Row> rows;
    for (Row& row : JoinAndSpread(rule, tables.Rows(Need(rule, "table"), Str(rule, "group", "english")), tables))
        if ((!rule.contains("where") || RowMatches(row, rule["where"])) && (!rule.contains("unless") || !RowMatches(row, rule["unless"])))
            rows.push_back(std::move(row));
    return rows;
}

// The join runs before the spread, so "each" may split a field that the join brought in. Without
// either key the rows come back unchanged.
std::vector<Row> JoinAndSpread(const nlohmann::json& rule, std::vector<Row> rows, const GameTables& tables) {
    if (rule.contains("join")) {
        // Each row takes the fields of the other table's row whose key field equals its "on" field.
        const auto& join = rule["join"];
        if (!join.is_object()) throw std::runtime_error("\"join\" is {\"table\", \"on\", \"key\"}");
        const std::string table = Need(join, "table"), on = Need(join, "on"), key = Str(join, "key", "key");
        // Points into `other`, which must stay alive and unchanged while the map is in use. When
        // several rows share a key, emplace keeps the first.
        std::map<std::string, const Row*> byKey;
        const std::vector<Row> other = tables.Rows(table, Str(join, "group", "english"));
        for (const Row& r : other)
            if (const std::string* k = r.Find(key)) byKey.emplace(*k, &r);
        std::vector<Row> joined;
        for (Row& row : rows) {
            // A row lacking the "on" field is an error in the rule and throws, whereas a value
            // with no partner in the other table just drops the row.
            const std::string* value = row.Find(on);
            if (!value) throw std::runtime_error("\"join\" names a field \"" + on + "\" the table does not have");
            auto it = byKey.find(*value);
            if (it == byKey.end()) continue;
            // The other table's name is put before each field, so joined fields do not clash with
            // the row's own: field "name" of table "Pet" is read as {Pet.name}.
            for (const auto& [field, text] : it->second->fields) row.fields.emplace_back(table + "." + field, text);
            joined.push_back(std::move(row));
        }
        rows = std::move(joined);
    }
    if (rule.contains("each")) {
        // One row per part of a joined-up field: {as}, {asIndex} from 0 and {asCount}.
        const auto& each = rule["each"];
        if (!each.is_object()) throw std::runtime_error("\"each\" is {\"field\", \"by\", \"as\"}");
        const std::string field = Need(each, "field"), by = Need(each, "by"), as = Need(each, "as");
        std::vector<Row> spread;
        for (const Row& row : rows) {
            const std::string* value = row.Find(field);
            if (!value) throw std::runtime_error("\"each\" names a field \"" + field + "\" the table does not have");
            std::vector<std::string> parts;
            // Cuts as SplitNames does, but on a separator of any length. `by` is non-empty because
            // Need refused "", which is what makes `start` advance each time round.
            for (std::size_t start = 0; start <= value->size();) {
                std::size_t end = value->find(by, start);
                if (end == std::string::npos) end = value->size();
                if (end > start) parts.push_back(value->substr(start, end - start));
                start = end + by.size();
            }
            // With "as" set to "part", the text "a,b" cut by "," gives two rows: part "a",
            // partIndex "0", partCount "2", then "b", "1", "2". Index and count leave out empty
            // parts but are fixed before SelectRows filters, so a filter can leave gaps. A row
            // with no parts yields nothing.
            for (std::size_t i = 0; i < parts.size(); ++i) {
                Row one = row;
                one.fields.emplace_back(as, parts[i]);
                one.fields.emplace_back(as + "Index", std::to_string(i));
                one.fields.emplace_back(as + "Count", std::to_string(parts.size()));
                spread.push_back(std::move(one));
            }
        }
        rows = std::move(spread);
    }
    return rows;
}

// One failing rule stops the whole file: the error is thrown on with the file and rule name in
// front, and the jobs gathered so far are discarded.
std::vector<BuildJob> RuleSet::Jobs(const nlohmann::json& file, const std::string& fileName) const {
    if (!file.is_object() || !file.contains("rules") || !file["rules"].is_array())
        throw std::runtime_error(fileName + ": a rule file is {\"rules\": [...]}");
    std::vector<BuildJob> jobs;
    for (const auto& rule : file["rules"]) {
        const std::string name = rule.is_object() ? Str(rule, "name", "?") : "?";
        try {
            auto made = RuleJobs(rule);
            for (auto& j : made) jobs.push_back(std::move(j));
        } catch (const std::exception& e) {
            throw std::runtime_error(fileName + ": rule \"" + name + "\": " + e.what());
        }
    }
    return jobs;
}

// Lists the jobs of one rule. Jobs come out in row order for pictures and templates, by first
// appearance for atlases and in name order for sounds.
std::vector<BuildJob> RuleSet::RuleJobs(const nlohmann::json& rule) const {
    if (!rule.is_object()) throw std::runtime_error("a rule is an object");
    const std::string name = Need(rule, "name");
    const std::string make = Need(rule, "make");
    const Target target = ReadInto(rule);
    // Checked while listing, so that a style problem is reported against the rule before its
    // pictures are drawn.
    if (rule.contains("style")) CheckStyle(Str(rule, "style"));
    // These three kinds return before the shared code below, so they get neither its fingerprints
    // nor the error wrapper at the end. The dress builder receives the tables themselves, the
    // other two the selected rows.
    if (make == "dress") return DressArtJobs(rule, m_tables, m_assets, m_stamp, target.to, target.to.folder.empty() ? target.root : "");
    if (make == "penimage") return PenImageJobs(rule, SelectRows(rule, m_tables), m_stamp, target.to, target.to.folder.empty() ? target.root : "");
    if (make == "linepicture")
        return LinePictureJobs(rule, SelectRows(rule, m_tables), m_assets, m_stamp, target.to, target.to.folder.empty() ? target.root : "");
    const std::vector<Row> rows = SelectRows(rule, m_tables);
    // The whole rule goes into each fingerprint, so editing any setting changes all of the rule's
    // jobs. Object keys are kept sorted by the JSON library, so merely reordering them in the file
    // changes nothing.
    const std::string ruleText = rule.dump();
    // This helper and packagePath capture by reference and are valid only during this call. A
    // job's closure must not use them; it captures the finished path instead.
    auto fingerprint = [&](const std::string& what) { return ContentHash().Add(m_stamp).Add(ruleText).Add(what).Hex(); };
    // The root is joined as it stands, without a separator: root "art/" and path "hat" give
    // "art/hat", while root "art" would give "arthat".
    auto packagePath = [&](const std::string& path) { return target.to.folder.empty() ? target.root + path : path; };
    // What a dynamic image's description names its picture by: the game's full asset path.
    const std::string picturePrefix = target.to.folder == "resources" ? "Assets/Resources/" : "";
    std::vector<BuildJob> jobs;
    // Outputs already claimed within this rule. The first row to reach a path wins and later ones
    // are skipped; two separate rules are not compared.
    std::set<std::string> made;

    if (make == "picture") {
        const std::string pattern = Need(rule, "path");
        const bool dynamic = rule.value("dynamic", false);
        for (const Row& row : rows) {
            const std::string path = packagePath(Expand(pattern, row));
            // A path equal to the root means the pattern expanded to nothing for this row, so the
            // row has no picture. These tests come before the insert so that such paths are not
            // recorded.
            if (path.empty() || path == target.root || !made.insert(path).second) continue;
            BuildJob job;
            job.key = "rule " + name + ": " + path;
            job.fingerprint = fingerprint(row.Fingerprint());
            job.to = target.to;
            // Captured by value because the job runs after this function has returned, when the
            // row and possibly the rule are gone.
            job.make = [rule, row, path, dynamic, picturePrefix]() {
                Image image = RowPicture(rule, row);
                if (!dynamic) return std::vector<Produced>{{path + ".png", "Texture2D", Png(image)}};
                SpriteSource sprite;
                // Takes the part after the last "/". With no "/" the search gives npos, and adding
                // 1 wraps to 0, so the whole path is the name.
                sprite.name = path.substr(path.find_last_of('/') + 1) + ".png";
                sprite.image = std::move(image);
                auto files = BuildSpriteAtlas(sprite.name, picturePrefix + path + ".png.bytes", {sprite});
                return std::vector<Produced>{{path + ".png.asset", "ScriptableObject", Bytes(files.descriptionJson)},
                                             {path + ".png.bytes", "TextAsset", std::move(files.pagePng)}};
            };
            jobs.push_back(std::move(job));
        }
    } else if (make == "sprite") {
        // "merge" lists further sources of sprites for the same atlases (another table, filter, sprite
        // name and look; the atlas pattern may be left to the rule's own), so one atlas page can hold the
        // rows of several tables: two rules writing one atlas would overwrite each other.
        struct Member {
            std::string sprite;
            Row row;
            std::size_t source; // 0 the rule itself, i the (i-1)th merge entry
        };
        // Entry 0 is the rule itself and each merge entry follows in order, so Member::source can
        // index this list directly.
        std::vector<nlohmann::json> sources{rule};
        if (rule.contains("merge")) {
            if (!rule["merge"].is_array()) throw std::runtime_error("\"merge\" is a list of sources");
            for (const auto& extra : rule["merge"]) {
                if (!extra.is_object()) throw std::runtime_error("a \"merge\" source is an object");
                // A merge source starts as a copy of the rule and overrides it key by key. "where"
                // is removed first so the rule's filter does not apply to another table's rows;
                // "unless", "join" and "each" are still inherited unless the entry replaces them.
                nlohmann::json merged = rule;
                merged.erase("merge");
                merged.erase("where");
                for (auto it = extra.begin(); it != extra.end(); ++it) merged[it.key()] = it.value();
                if (merged.contains("style")) CheckStyle(Str(merged, "style"));
                sources.push_back(std::move(merged));
            }
        }
        std::map<std::string, std::vector<Member>> atlases;
        // Remembers the atlases in the order they first appear, as the map beside it sorts them by
        // name.
        std::vector<std::string> order;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const nlohmann::json& source = sources[i];
            const std::string atlasPattern = Need(source, "atlas"), spritePattern = Need(source, "sprite");
            for (const Row& row : i == 0 ? rows : SelectRows(source, m_tables)) {
                const std::string atlas = Expand(atlasPattern, row), sprite = Expand(spritePattern, row);
                // The line break between the names keeps different pairs apart: without it, atlas
                // "a" with sprite "bc" and atlas "ab" with sprite "c" would look the same. A
                // sprite name repeated in one atlas keeps its first row.
                if (atlas.empty() || sprite.empty() || !made.insert(atlas + "\n" + sprite).second) continue;
                if (!atlases.count(atlas)) order.push_back(atlas);
                atlases[atlas].push_back({sprite, row, i});
            }
        }
        for (const auto& atlas : order) {
            const auto& members = atlases[atlas];
            // Gathers each member's sprite name and row, so adding, removing, reordering or
            // changing one sprite changes the fingerprint of the whole atlas.
            std::string read;
            for (const Member& m : members) read += m.sprite + '\x1d' + m.row.Fingerprint();
            const std::string path = packagePath(atlas);
            BuildJob job;
            job.key = "rule " + name + ": " + path;
            job.fingerprint = fingerprint(read);
            job.to = target.to;
            job.make = [sources, members, path, picturePrefix, rule]() {
                std::vector<SpriteSource> sprites;
                for (const Member& m : members) {
                    // Pivot, border and look come from the member's own source, so merged sprites
                    // may be styled differently on one page.
                    const nlohmann::json& source = sources[m.source];
                    const Row& row = m.row;
                    nlohmann::json one = {{"name", m.sprite}};
                    for (const char* key : {"pivot", "border"})
                        if (source.contains(key)) one[key] = ExpandJson(source[key], row);
                    SpriteSource s = ReadSprite(one);
                    s.image = RowPicture(source, row);
                    // A button without a stated border gets one computed from the size of its
                    // drawn picture, the same on each side. This has to follow the drawing, since
                    // the size is not known before.
                    if (Str(source, "style") == "button" && !source.contains("border"))
                        for (float& side : s.border) side = float(ButtonBorder(s.image.width, s.image.height));
                    sprites.push_back(std::move(s));
                }
                const std::string base = path.substr(path.find_last_of('/') + 1);
                // The page size is read from the rule itself, so a "pageSize" in a merge entry has
                // no effect.
                auto files = BuildSpriteAtlas(base, picturePrefix + path + ".png.bytes", sprites, rule.value("pageSize", 2048));
                return std::vector<Produced>{{path + ".png.asset", "ScriptableObject", Bytes(files.descriptionJson)},
                                             {path + ".png.bytes", "TextAsset", std::move(files.pagePng)}};
            };
            jobs.push_back(std::move(job));
        }
    } else if (make == "sound") {
        const std::string clipsPattern = Need(rule, "clips"), pathPattern = Need(rule, "path");
        struct Clip {
            std::string name, category;
            bool loop;
        };
        std::map<std::string, Clip> clips; // sorted, so slots are handed out in a fixed order
        // A clip may be named by many rows, and the first row to name it fixes its category and
        // loop flag. Without a "Category" field it is an ordinary effect.
        for (const Row& row : rows) {
            const std::string list = Expand(clipsPattern, row);
            const std::string* category = row.Find("Category");
            const std::string* loop = row.Find("IsLoop");
            for (const std::string& clip : SplitNames(list))
                clips.emplace(clip, Clip{clip, category ? *category : "SFX", loop && *loop == "true"});
        }
        std::set<int> taken;
        for (const auto& [clipName, clip] : clips) {
            // Each clip's own place among 780 pitch and length pairs, from its name; a taken one moves on.
            int slot = int(HashPick(clipName, 780));
            while (taken.count(slot)) slot = (slot + 1) % 780;
            if (taken.size() >= 780) throw std::runtime_error("more than 780 clips in one rule");
            taken.insert(slot);
            Row clipRow;
            // The path pattern sees only {clip}. The table row's fields are not available here,
            // since several rows can share one clip.
            clipRow.fields = {{"clip", clipName}};
            const std::string path = packagePath(Expand(pathPattern, clipRow));
            if (path.empty() || !made.insert(path).second) continue;
            BuildJob job;
            job.key = "rule " + name + ": " + path;
            const auto description = ClipDescription(slot, clipName, clip.category, clip.loop);
            // Hashing the finished description covers the slot as well. A newly added clip can
            // take a slot that a later name used to get; the later clip then moves on, sounds
            // different and gets a new fingerprint.
            job.fingerprint = fingerprint(description.dump());
            job.to = target.to;
            job.make = [description, path]() {
                int rate = 0;
                auto samples = SynthesizeSound(description, rate);
                return std::vector<Produced>{{path + ".wav", "AudioClip", EncodeWav(samples, rate)}};
            };
            jobs.push_back(std::move(job));
        }
    } else if (make == "template") {
        // One layout, many templates: each row names the objects its form leaves out and may fill
        // component fields ("fields": object path, component type and the values to set), and a "variant"
        // (Variants.h) may turn every form to the portrait. Objects with an "effect" (Effects.h) get
        // their particles.
        const std::string source = Need(rule, "source"), pathPattern = Need(rule, "path"), dropPattern = Str(rule, "drop");
        // The layout is read once, while listing, and each job carries the text. A missing source
        // thus fails the rule before any of its templates is made.
        std::ifstream in(m_assets / "rules" / source, std::ios::binary);
        if (!in) throw std::runtime_error("no template source rules/" + source);
        const std::string layout((std::istreambuf_iterator<char>(in)), {});
        const nlohmann::json variant = rule.contains("variant") ? rule["variant"] : nlohmann::json();
        for (const Row& row : rows) {
            const std::string path = packagePath(Expand(pathPattern, row));
            if (path.empty() || path == target.root || !made.insert(path).second) continue;
            const std::vector<std::string> drop = SplitNames(Expand(dropPattern, row));
            const nlohmann::json fields = rule.contains("fields") ? ExpandJson(rule["fields"], row) : nlohmann::json::array();
            BuildJob job;
            job.key = "rule " + name + ": " + path;
            // The layout text is part of the fingerprint, so editing the source file changes every
            // template made from it. The variant needs no mention, being part of the rule text.
            job.fingerprint = fingerprint(row.Fingerprint() + '\x1d' + layout + '\x1d' + fields.dump());
            job.to = target.to;
            // Each job parses its own copy, as the steps below change the document. Fields are set
            // after the drop, so a row that sets fields on an object it also leaves out fails in
            // SetRowFields.
            job.make = [layout, drop, variant, path, source, fields]() {
                auto doc = nlohmann::json::parse(layout, nullptr, false);
                if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("rules/" + source + " is not a template object");
                const std::set<std::string> names(drop.begin(), drop.end());
                // Guards against names missing from the layout: dropping "a:b" where only "a"
                // exists counts 1 of 2 and throws. The same happens when "b" lies inside "a", so a
                // row should name just the outermost object.
                if (DropObjects(doc, names) < int(names.size()))
                    throw std::runtime_error("rules/" + source + " lacks an object the row leaves out");
                SetRowFields(doc, fields, source);
                const std::string base = path.substr(path.find_last_of('/') + 1);
                // The root takes the output's file name. This comes after SetRowFields and before
                // the text is written out, so effects and variants work on the named document.
                doc["name"] = base;
                std::string json = doc.dump(1);
                // Objects naming an "effect" get their particle system, as in a copied template.
                if (HasEffects(json)) json = ExpandEffects(json);
                if (!variant.is_null()) {
                    // The copy is needed because the captured variant is const inside the closure.
                    // Its "name" is replaced by this template's, so one variant setting serves all
                    // rows.
                    nlohmann::json spec = variant;
                    if (spec.is_object()) spec["name"] = base;
                    json = MakeVariant(json, spec, base);
                }
                return std::vector<Produced>{{path + ".prefab", "GameObject", Bytes(json)}};
            };
            jobs.push_back(std::move(job));
        }
    } else {
        throw std::runtime_error("unknown \"make\" \"" + make + "\" (picture, sprite, sound, template, dress, linepicture or penimage)");
    }
    // A failing output names its rule and path.
    for (auto& job : jobs)
        job.make = [make = std::move(job.make), key = job.key]() {
            // The wrapper owns the moved-in function and a copy of the key, so it stays valid when
            // the job itself is moved into another list.
            try {
                return make();
            } catch (const std::exception& e) {
                throw std::runtime_error(key + ": " + e.what());
            }
        };
    return jobs;
}

} // namespace content
