/*
 * Verifies built content without running the game, by looking up what the uses list, the templates
 * and the source code ask for and returning problem lines, none when nothing is missing. The
 * constructor indexes the built-in files and the bundles once, so it must run after the build, and
 * the checks search that index. Uses go through CheckOne and template links through WalkTemplate;
 * both rest on FindInResources and FindInPackages, which try the same name variants as the
 * loaders. ReadPackageAsset supplies bytes from bundles that stay open, shared by the checks,
 * until the destructor.
 */
#include "ContentCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "DressArt.h"
#include "GameTables.h"
#include "Patterns.h"
#include "RigSynth.h"
#include "Rules.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/templates/ComponentTypes.h"

namespace fs = std::filesystem;

namespace content {
namespace {

// Package assets are indexed and searched by lower-case path, so both sides must pass through
// here. The unsigned char parameter matters: std::tolower is undefined for the negative values a
// plain char can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The size test comes first because the subtraction would wrap around for a string shorter than
// its tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the callers' JSON parsing then rejects, so no separate error path is needed.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file extensions a resource loader of that kind tries (Resources::RegisterLoader of each type).
const std::vector<std::string>& ExtensionsOf(const std::string& kind) {
    // The order is the order of the search: the first extension that matches a file wins. An empty
    // extension means the path is tried exactly as given.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"Texture2D", {".png", ".jpg", ".jpeg"}},
        {"AudioClip", {".wav", ".ogg"}},
        {"TextAsset", {".txt", ".json", ".bytes", ".csv", ".xml", ".html", ".md", ""}},
        {"GameObject", {".prefab"}},
        {"SkeletonDataAsset", {".json"}},
        {"Atlas", {".atlas.json"}},
        {"DynamicImage", {""}},
        {"Any", {"", ".png", ".jpg", ".wav", ".ogg", ".prefab", ".json", ".atlas.json", ".txt", ".bytes", ".png.bytes", ".asset", ".mat"}}};
    auto it = table.find(kind);
    // Thrown rather than returned so that a mistyped kind in the uses list ends up as an "unusable
    // use" problem in CheckUses instead of passing as a kind with no files.
    if (it == table.end()) throw std::runtime_error("unknown kind \"" + kind + "\"");
    return it->second;
}

// Bundle types that serve a kind (BundleAssetDecoders).
bool TypeServes(const std::string& type, const std::string& kind) {
    if (kind == "Any") return true;
    if (kind == "Texture2D") return type == "Texture2D" || type == "TextAsset" || type == "Sprite";
    if (kind == "DynamicImage") return type == "ScriptableObject" || type == "TextAsset";
    if (kind == "SkeletonDataAsset" || kind == "Atlas") return type == kind || type == "TextAsset";
    return type == kind;
}

// The paths a line loads by a literal: "Load<T>(\"path\")" after one of the loading calls.
std::vector<std::string> LiteralLoads(const std::string& code) {
    std::vector<std::string> paths;
    for (const char* call : {"Resources::Load<", "LoadMainAppResource<", "LoadByRelativePath<"}) {
        for (std::size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
            const std::size_t open = code.find(">(\"", at);
            if (open == std::string::npos) break;
            // The marker >(" is three characters long, so the literal begins at open + 3. In
            // Resources::Load<Texture2D>("ui/bg") the slice up to the next quote is ui/bg, and the
            // closing parenthesis right after that quote lets it through.
            const std::size_t start = open + 3, close = code.find('"', start);
            // Only a whole literal argument: "Scenes/" + name is not a path of its own.
            if (close == std::string::npos || close + 1 >= code.size() || code[close + 1] != ')') continue;
            paths.push_back(code.substr(start, close - start));
        }
    }
    return paths;
}

// An entry without a caller adds nothing to the message, so the result can be appended
// unconditionally.
std::string Where(const std::string& caller) { return caller.empty() ? "" : " (asked for by " + caller + ")"; }

} // namespace

// Builds the indexes that the rest of the class reads. Built-in files keep their case and are
// stored relative to the resources folder with forward slashes; package assets are stored under
// their lower-case path. The error_code overloads make a missing folder an empty index instead of
// an exception.
ContentCheck::ContentCheck(fs::path contentRoot, fs::path tableFolder) : m_content(std::move(contentRoot)), m_tables(std::move(tableFolder)) {
    std::error_code ec;
    const fs::path resources = m_content / "resources";
    if (fs::is_directory(resources, ec))
        for (auto& entry : fs::recursive_directory_iterator(resources, ec))
            if (entry.is_regular_file()) m_resources.insert(fs::relative(entry.path(), resources).generic_string());
    const fs::path packages = m_content / "streaming" / "AssetBundle";
    if (!fs::is_directory(packages, ec)) return;
    for (auto& pkg : fs::directory_iterator(packages, ec)) {
        // With exceptions switched off, a missing or malformed manifest yields a value that is not
        // an object, and the folder is skipped as not being a package.
        const auto manifest = nlohmann::json::parse(ReadText(pkg.path() / "ResourcesManifest.cfg"), nullptr, false);
        if (!manifest.is_object() || !manifest.contains("AssetBundles")) continue;
        const std::string package = pkg.path().filename().string();
        for (auto& [name, info] : manifest["AssetBundles"].items()) {
            const fs::path file = pkg.path() / name;
            // The key joins package and bundle name because two packages may use the same bundle
            // name. It is recorded before the bundle is opened; a bundle that fails to open adds
            // no assets, so whatever should come from it is later reported as missing.
            m_bundleFiles[package + "/" + name] = file.string();
            auto bundle = engine::AssetBundle::LoadFromFile(file);
            if (!bundle) continue;
            for (const auto& asset : bundle->allAssetNames())
                m_packageAssets[Lower(asset)] = {package, name, bundle->TypeOf(asset).value_or(""), asset};
            for (const auto& scene : bundle->allScenePaths()) m_packageAssets[Lower(scene)] = {package, name, "@scene", scene};
            // Only the names and types were needed here. ReadPackageAsset opens a bundle again
            // when its bytes are first asked for.
            bundle->Unload(true);
        }
    }
}

// Entries whose bundle could not be opened stay null in the cache and are passed over.
ContentCheck::~ContentCheck() {
    for (auto& [file, bundle] : m_openBundles)
        if (bundle) bundle->Unload(true);
}

// Expects a key of m_packageAssets, that is a path already in lower case. Every failure (unknown
// asset, unknown bundle file, bundle that does not open, no bytes) gives an empty string, which
// callers that parse the text see as invalid JSON.
std::string ContentCheck::ReadPackageAsset(const std::string& lowerPath) const {
    auto it = m_packageAssets.find(lowerPath);
    if (it == m_packageAssets.end()) return {};
    auto file = m_bundleFiles.find(it->second.package + "/" + it->second.bundle);
    if (file == m_bundleFiles.end()) return {};
    // Each bundle is opened once for the whole check; thousands of images are read from a few bundles.
    auto& bundle = m_openBundles[file->second];
    if (!bundle) bundle = engine::AssetBundle::LoadFromFile(file->second);
    if (!bundle) return {};
    // Scenes are read through a different call than assets, and the "@scene" type set by the
    // constructor tells the two apart.
    std::optional<engine::Bytes> bytes = it->second.type == "@scene" ? bundle->LoadSceneBytes(it->second.name) : bundle->LoadAssetBytes(it->second.name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Strips a known extension from the path and then tries the extensions of the kind in order.
// "ui/bg.png" as Texture2D becomes "ui/bg" and is looked for as "ui/bg.png", "ui/bg.jpg" and
// "ui/bg.jpeg", so a file of a sibling format also satisfies it. The comparison is case-sensitive,
// unlike the one for packages. The file parameter is set only on success.
bool ContentCheck::FindInResources(const std::string& path, const std::string& kind, std::string& file) const {
    std::string stem = path;
    for (const auto& ext : ExtensionsOf(kind))
        if (!ext.empty() && EndsWith(stem, ext)) stem.resize(stem.size() - ext.size()); // a path may carry its extension
    for (const auto& ext : ExtensionsOf(kind)) {
        if (m_resources.count(stem + ext)) {
            file = stem + ext;
            return kind != "SkeletonDataAsset" || m_resources.count(stem + ".atlas.json") || true;
        }
    }
    // Accepts a file named in full whose extension is not among those of the kind.
    if (m_resources.count(path)) {
        file = path;
        return true;
    }
    return false;
}

// Tries the path and its extended forms in order, taking an entry only if its type serves the
// kind. With an empty preferPackage the first match wins. Otherwise a match in that package wins
// even when it comes later in the list, and the first match elsewhere is kept as a fallback, so
// the result is still true when only another package has the asset. On failure, found and where
// are left untouched.
bool ContentCheck::FindInPackages(const std::string& fullPath, const std::string& kind, const std::string& preferPackage,
                                  std::string& found, PackageAsset& where) const {
    const std::string lower = Lower(fullPath);
    // The names the package managers try for a path (ResourcesManifest::GetAllAssetBundleName).
    std::vector<std::string> candidates{lower};
    // Puts the bytes form ahead of the general extensions: "Assets/UI/Bg.png" is tried as
    // "assets/ui/bg.png", then "assets/ui/bg.png.bytes".
    if (EndsWith(lower, ".png")) candidates.push_back(lower + ".bytes");
    for (const char* ext : {".png", ".prefab", ".bytes", ".png.bytes", ".jpg", ".wav", ".ogg", ".json", ".atlas.json", ".asset", ".mat"})
        candidates.push_back(lower + ext);
    const PackageAsset* any = nullptr;
    for (const auto& c : candidates) {
        auto it = m_packageAssets.find(c);
        if (it == m_packageAssets.end() || !TypeServes(it->second.type, kind)) continue;
        if (it->second.package == preferPackage || preferPackage.empty()) {
            found = c;
            where = it->second;
            return true;
        }
        // Remembers the first match outside the preferred package and goes on, since a later
        // candidate may still be inside it.
        if (!any) {
            any = &it->second;
            found = c;
        }
    }
    if (any) where = *any;
    return any != nullptr;
}

// Returns an empty string when the resource is there, otherwise the one problem that stopped the
// check. The caller and row are left out of the message; CheckUses appends them. The gameFolder
// matters for "game" and sprite for a dynamic image; in other cases they are ignored.
std::string ContentCheck::CheckOne(const std::string& path, const std::string& kind, const std::string& from,
                                   const std::string& gameFolder, const std::string& sprite) const {
    std::string text, found;
    if (from == "resources") {
        if (!FindInResources(path, kind, found)) return "no " + kind + " \"" + path + "\" among the built-in resources";
        if (kind == "SkeletonDataAsset") {
            // Drops the five characters of ".json", so "rigs/Pet.json" leads to
            // "rigs/Pet.atlas.json".
            const std::string stem = found.substr(0, found.size() - 5);
            if (!m_resources.count(stem + ".atlas.json")) return "skeleton \"" + path + "\" has no atlas beside it";
        }
        if (kind == "DynamicImage") text = ReadText(m_content / "resources" / found);
    } else if (from == "main" || from == "game") {
        const std::string full = (from == "main" ? "Assets/MainApp/" : "Assets/Game/" + gameFolder + "/") + path;
        PackageAsset where;
        if (!FindInPackages(full, kind, "", found, where)) {
            // Relative loads of the game fall back to the main package.
            const std::string fallback = "Assets/MainApp/" + path;
            // A "main" lookup has already tried this folder, so the second search is made for
            // "game" alone. The message names the first path, the one the game asked for.
            if (from != "game" || !FindInPackages(fallback, kind, "", found, where))
                return "no " + kind + " \"" + Lower(full) + "\" in any package";
        }
        if (kind == "DynamicImage") text = ReadPackageAsset(found);
    } else {
        return "unknown \"from\" \"" + from + "\" for \"" + path + "\"";
    }
    // For the other kinds being found is enough; a dynamic image is a description that points at
    // further content, so its text is examined below.
    if (kind != "DynamicImage") return {};
    // A dynamic image: its description parses, its picture resolves and the sprite is there.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("path") || !doc["path"].is_string())
        return "dynamic image \"" + path + "\" is not an image description";
    const std::string picture = doc["path"].get<std::string>();
    std::string ignored;
    PackageAsset where;
    // Built-in files are indexed relative to the resources folder, so the 17 characters of
    // "Assets/Resources/" are cut: "Assets/Resources/ui/bg.png" becomes "ui/bg.png". Here the file
    // name must match exactly, without extension guessing.
    const std::string resourcesPath = picture.rfind("Assets/Resources/", 0) == 0 ? picture.substr(17) : picture;
    if (!FindInPackages(picture, "Texture2D", "", ignored, where) && !m_resources.count(resourcesPath))
        return "dynamic image \"" + path + "\" names a picture \"" + picture + "\" that is not there";
    // An empty sprite name means the use asks for the image as a whole.
    if (!sprite.empty()) {
        bool has = false;
        for (const auto& s : doc.value("sprites", nlohmann::json::array()))
            has = has || (s.is_object() && s.value("name", "") == sprite);
        if (!has) return "dynamic image \"" + path + "\" has no sprite \"" + sprite + "\"";
    }
    return {};
}

// Turns each use into one or more CheckOne calls: a use without "table" is a single fixed path,
// while one with "table" is a pattern expanded for each selected row. Exceptions from the checks
// of an entry become a problem line for it, and the loop goes on with the next.
std::vector<std::string> ContentCheck::CheckUses(const nlohmann::json& file) const {
    std::vector<std::string> problems;
    if (!file.is_object() || !file.contains("uses") || !file["uses"].is_array()) return {"the uses list is {\"uses\": [...]}"};
    const std::string gameFolder = file.value("gameFolder", "");
    const GameTables tables(m_tables);
    for (const auto& use : file["uses"]) {
        const std::string caller = use.value("caller", "");
        try {
            const std::string kind = use.value("kind", "Any"), from = use.value("from", "resources");
            // Called for its exception alone. Package lookups never consult the extension table,
            // and a selection without rows looks nothing up, so an unknown kind could otherwise go
            // unnoticed.
            ExtensionsOf(kind);
            if (!use.contains("table")) {
                const std::string problem = CheckOne(use.value("path", ""), kind, from, gameFolder, use.value("sprite", ""));
                if (!problem.empty()) problems.push_back(problem + Where(caller));
                continue;
            }
            // Many rows often lead to the same missing file. The set holds the message without its
            // row, so within one use a problem is listed once, with the first row that hit it.
            std::set<std::string> reported;
            for (const Row& row : SelectRows(use, tables)) {
                // Normally the row itself is the single element. With "clips" it is replaced by
                // one copy per name in the list, and a row whose list is empty then contributes
                // nothing.
                std::vector<Row> each{row};
                if (use.contains("clips")) {
                    each.clear();
                    const std::string list = Expand(use["clips"].get<std::string>(), row);
                    // Splits at colons and skips empty parts: "a::b" gives "a" and "b". The end is
                    // capped at the length of the list, so after the last part start becomes size
                    // + 1 and the loop stops.
                    for (std::size_t start = 0; start <= list.size();) {
                        std::size_t end = std::min(list.find(':', start), list.size());
                        if (end > start) {
                            Row clip = row;
                            // The extra field makes the single name available to the path and
                            // sprite patterns, beside the row's own columns.
                            clip.fields.emplace_back("clip", list.substr(start, end - start));
                            each.push_back(std::move(clip));
                        }
                        start = end + 1;
                    }
                }
                for (const Row& r : each) {
                    const std::string path = Expand(use.value("path", ""), r);
                    const std::string sprite = use.contains("sprite") ? Expand(use["sprite"].get<std::string>(), r) : "";
                    // A pattern that expands to nothing means the row asks for no resource, which
                    // is not a problem.
                    if (path.empty() || (use.contains("sprite") && sprite.empty())) continue;
                    const std::string problem = CheckOne(path, kind, from, gameFolder, sprite);
                    if (!problem.empty() && reported.insert(problem).second)
                        problems.push_back(problem + " for row \"" + (row.Find("key") ? *row.Find("key") : "?") + "\"" + Where(caller));
                }
            }
        } catch (const std::exception& e) {
            problems.push_back(std::string("unusable use ") + use.dump() + ": " + e.what());
        }
    }
    return problems;
}

// Checks the components of one object and then recurses into the objects below it, adding to the
// shared problem list. An empty package marks a built-in template; name appears in messages only.
void ContentCheck::WalkTemplate(const nlohmann::json& object, const std::string& package, const std::string& name,
                                std::vector<std::string>& problems) const {
    if (!object.is_object()) return;
    auto resolve = [&](const std::string& path, const std::string& component, const std::string& field) {
        std::string found;
        PackageAsset where;
        // A packaged template may link into its own package, another package or the built-in
        // resources, while a built-in template is held to the built-in resources. "Any" is used
        // because the field does not say here which type it expects, so only existence is tested.
        if (!package.empty() && FindInPackages(path, "Any", package, found, where)) return;
        if (FindInResources(path, "Any", found)) return;
        problems.push_back("link \"" + path + "\" of " + component + "." + field + " in " + name + " resolves nowhere");
    };
    if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
        for (const auto& c : *comps) {
            if (!c.is_object()) continue;
            const std::string type = c.value("type", "");
            if (type == "ParticleSystemRenderer") {
                // Without a picture (or a material of its own) every particle is a plain square.
                const nlohmann::json fields = c.value("fields", nlohmann::json::object());
                const bool pictured = (fields.contains("texture") && fields["texture"].is_string() && !fields["texture"].get<std::string>().empty()) ||
                    (fields.contains("materials") && fields["materials"].is_array() && !fields["materials"].empty());
                if (!pictured)
                    problems.push_back("particles of \"" + object.value("name", "") + "\" in " + name + " have no texture: they draw as plain squares");
            }
            const engine::ComponentType* registered = engine::ComponentTypes::Find(type);
            if (!registered) {
                // "Transform" may appear in a template without being registered, so it is let
                // through. An unregistered type has no field information, hence its links cannot
                // be examined.
                if (type != "Transform") problems.push_back("component type \"" + type + "\" in " + name + " is not one templates know");
                continue;
            }
            if (!registered->fields || !c.contains("fields") || !c["fields"].is_object()) continue;
            for (auto& [field, value] : c["fields"].items()) {
                const engine::FieldInfo* info = registered->fields->Find(field);
                // The registered field information decides what is a link; ordinary text fields
                // must not be mistaken for paths.
                if (!info || !info->isLink) continue;
                const std::string lowerField = Lower(field);
                // Materials, fonts and shaders are named, not files.
                const bool named = lowerField.find("material") != std::string::npos || lowerField.find("font") != std::string::npos ||
                    lowerField.find("shader") != std::string::npos;
                // Single values and arrays are brought to one form so the loop below handles both.
                // The pointers refer into the parsed document, which outlives this call.
                std::vector<const nlohmann::json*> values{&value};
                if (value.is_array()) {
                    values.clear();
                    for (const auto& v : value) values.push_back(&v);
                }
                for (const nlohmann::json* v : values) {
                    if (v->is_string()) {
                        // Plain strings in material, font and shader fields are names and are left
                        // alone, as are empty strings, which stand for no link.
                        if (!named && !v->get<std::string>().empty()) resolve(v->get<std::string>(), type, field);
                    } else if (v->is_object()) {
                        // An object value is examined even in a material field, because its
                        // "asset", "texture" and string properties are treated as paths. A bad
                        // property is reported with its name, as in "material._MainTex".
                        for (const char* key : {"asset", "texture"})
                            if (v->contains(key) && (*v)[key].is_string()) resolve((*v)[key].get<std::string>(), type, field);
                        if (v->contains("properties") && (*v)["properties"].is_object())
                            for (auto& [prop, pv] : (*v)["properties"].items())
                                if (pv.is_string()) resolve(pv.get<std::string>(), type, field + "." + prop);
                    }
                }
            }
        }
    // Both lists are followed alike, so the same walk serves a single object tree and a document
    // that holds several roots.
    for (const char* list : {"children", "roots"})
        if (auto kids = object.find(list); kids != object.end() && kids->is_array())
            for (const auto& child : *kids) WalkTemplate(child, package, name, problems);
}

// Parses each template of the built-in resources and of the packages and passes it to
// WalkTemplate. Built-in ones are recognised by file extension, packaged ones by the type recorded
// in the index.
std::vector<std::string> ContentCheck::CheckLinks() const {
    std::vector<std::string> problems;
    for (const auto& file : m_resources)
        if (EndsWith(file, ".prefab") || EndsWith(file, ".scene")) {
            const auto doc = nlohmann::json::parse(ReadText(m_content / "resources" / file), nullptr, false);
            if (doc.is_discarded()) problems.push_back("template " + file + " is not JSON");
            else WalkTemplate(doc, "", "resources/" + file, problems);
        }
    for (const auto& [path, where] : m_packageAssets)
        if (where.type == "GameObject" || where.type == "@scene") {
            // Bytes that cannot be read arrive as empty text, which does not parse, so such a
            // template is reported as not being JSON.
            const auto doc = nlohmann::json::parse(ReadPackageAsset(path), nullptr, false);
            if (doc.is_discarded()) problems.push_back("template " + path + " in package " + where.package + " is not JSON");
            else WalkTemplate(doc, where.package, path + " (package " + where.package + ")", problems);
        }
    return problems;
}

// The reverse of CheckUses: it looks for loads in the code that the list forgot. It needs no
// content, only the source tree and the list.
std::vector<std::string> ContentCheck::CheckListCoversCode(const fs::path& sourceRoot, const nlohmann::json& file) const {
    std::set<std::string> listed;
    // Entries with a table hold patterns rather than finished paths, so comparing them with a
    // literal would mean nothing.
    for (const auto& use : file.value("uses", nlohmann::json::array()))
        if (use.is_object() && !use.contains("table")) listed.insert(use.value("path", ""));
    std::vector<std::string> problems;
    std::error_code ec;
    for (auto& entry : fs::recursive_directory_iterator(sourceRoot, ec)) {
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")) continue;
        // Taken relative to the parent so that the root's own name stays in front. The engine test
        // below relies on this and expects the source root to be called "src".
        const std::string rel = fs::relative(entry.path(), sourceRoot.parent_path()).generic_string();
        // The engine is not the game: its own loads are examples in comments and tests' business.
        if (rel.rfind("src/engine/", 0) == 0) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const auto comment = line.find("//");
            const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
            for (const std::string& path : LiteralLoads(code))
                if (!listed.count(path))
                    problems.push_back("code loads \"" + path + "\" (" + rel + ":" + std::to_string(number) +
                                       ") but the uses list does not name it");
        }
    }
    return problems;
}

} // namespace content

namespace content {

// Compares each listed skeleton in the packages with what the game will ask of it: slots,
// default-skin attachments, bones, skins and animations. A file without a "rigs" entry gives no
// problems, since the section is optional.
std::vector<std::string> ContentCheck::CheckRigs(const nlohmann::json& usesFile) const {
    std::vector<std::string> problems;
    if (!usesFile.is_object() || !usesFile.contains("rigs")) return problems;
    const GameTables tables(m_tables);
    // Maps a dress category to its slot names, still joined with '#' as the table stores them.
    // Rows lacking either column are left out.
    std::map<std::string, std::string> slotsOf;
    for (const Row& row : tables.Rows("Dress", "english"))
        if (const std::string* key = row.Find("key"))
            if (const std::string* slots = row.Find("slotNames")) slotsOf[*key] = *slots;
    for (const auto& use : usesFile["rigs"]) {
        // One unusable entry is one problem line; the other rigs are still checked.
        if (!use.is_object()) {
            problems.push_back("a rig use is not an object: " + use.dump());
            continue;
        }
        // Declared outside the try block so that the handler can still say which rig and caller
        // failed.
        std::string path, caller;
        try {
            path = use.value("path", "");
            caller = use.value("caller", "");
            auto it = m_packageAssets.find(Lower(path));
            // An unknown path leaves the text empty; it then fails to parse and is reported below
            // as a missing skeleton, the same as one that is unreadable.
            const std::string text = it == m_packageAssets.end() ? std::string() : ReadPackageAsset(Lower(path));
            const auto doc = nlohmann::json::parse(text, nullptr, false);
            if (!doc.is_object()) {
                problems.push_back("no skeleton \"" + path + "\" in any package" + Where(caller));
                continue;
            }
            std::set<std::string> slots, bones, skins, animations, defaults;
            for (const auto& s : doc.value("slots", nlohmann::json::array())) slots.insert(s.value("name", ""));
            for (const auto& b : doc.value("bones", nlohmann::json::array())) bones.insert(b.value("name", ""));
            for (const auto& a : doc.value("animations", nlohmann::json::array())) animations.insert(a.value("name", ""));
            for (const auto& s : doc.value("skins", nlohmann::json::array())) {
                skins.insert(s.value("name", ""));
                // Attachments are collected by slot and from the default skin alone, because the
                // dressed slots are tested against that skin.
                if (s.value("name", "") == "default")
                    for (const auto& a : s.value("attachments", nlohmann::json::array())) defaults.insert(a.value("slot", ""));
            }
            // Reports a name that is absent from the given set. It refers to the path and caller
            // of the current entry, so it is made anew for each rig.
            auto need = [&](const std::set<std::string>& have, const std::string& name, const std::string& what) {
                if (!have.count(name)) problems.push_back("skeleton \"" + path + "\" has no " + what + " \"" + name + "\"" + Where(caller));
            };
            // Every dressed slot with an attachment of the default skin, which unsharing copies.
            std::vector<std::string> dressed;
            for (const auto& category : use.value("wears", nlohmann::json::array())) {
                const std::string c = category.get<std::string>();
                if (!slotsOf.count(c)) problems.push_back("the dress table has no category \"" + c + "\"" + Where(caller));
                // A category can cover several slots: "hat#brim" adds both "hat" and "brim" to the
                // list to be checked.
                for (const auto& s : SplitNames(slotsOf[c], '#')) dressed.push_back(s);
            }
            for (const auto& s : use.value("slots", nlohmann::json::array())) dressed.push_back(s.get<std::string>());
            for (const auto& s : dressed) {
                need(slots, s, "slot");
                // Asked only of a slot that exists, so a missing slot gives one message and not
                // two.
                if (slots.count(s)) need(defaults, s, "default-skin attachment in slot");
            }
            for (const auto& b : use.value("bones", nlohmann::json::array())) need(bones, b.get<std::string>(), "bone");
            for (const auto& a : ExpandNames(use.value("animations", nlohmann::json::array()))) need(animations, a, "animation");
            if (use.contains("skins")) {
                // An object selects table rows and builds a skin name from each, by default the
                // row's key; otherwise the value is a list of names.
                if (use["skins"].is_object())
                    for (const Row& row : SelectRows(use["skins"], tables)) need(skins, Expand(use["skins"].value("name", "{key}"), row), "skin");
                else
                    for (const auto& s : ExpandNames(use["skins"])) need(skins, s, "skin");
            }
            // The table's animation names of every model of the rig.
            if (use.contains("models")) {
                const auto& m = use["models"];
                // "fields" lists columns whose cells hold animation names joined with '#'. A row
                // without such a column is passed over.
                for (const Row& row : SelectRows(m, tables))
                    for (const auto& field : m.value("fields", nlohmann::json::array()))
                        if (const std::string* list = row.Find(field.get<std::string>()))
                            for (const auto& a : SplitNames(*list, '#')) need(animations, a, "animation");
            }
        } catch (const std::exception& e) {
            problems.push_back("rig use \"" + path + "\": " + e.what() + Where(caller));
        }
    }
    return problems;
}

} // namespace content
