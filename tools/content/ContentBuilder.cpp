/*
 * Turns a folder of asset sources into loose content files and asset bundles, redoing as little as
 * it can. Build collects jobs from the two plain trees, then the packages, then the rules, which
 * must come after the packages because their targets are checked against m_packages. RunJobs makes
 * the outputs on several threads or takes them from a cache named by fingerprint. Once the threads
 * have joined, a single thread writes loose files, packs bundles, removes outputs that dropped out
 * since the last build and saves the new index. Problems are gathered in m_errors with a phase
 * number and sorted by it at the end.
 */
#include "ContentBuilder.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "ContentHash.h"
#include "Effects.h"
#include "GameTables.h"
#include "ImageSynth.h"
#include "RigSynth.h"
#include "Rules.h"
#include "SoundSynth.h"
#include "SpriteAtlas.h"
#include "Variants.h"
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/crypto/Crc32.h"
#include "engine/crypto/Md5.h"

namespace fs = std::filesystem;

namespace content {
namespace {

// The end of a source's file name chooses its generator. The whole suffix is cut off to name the
// outputs, so "Rig/Pet.rig.json" has the base "Rig/Pet" and makes "Rig/Pet.json" and
// "Rig/Pet.atlas.json".
constexpr const char* kImageSuffix = ".image.json";
constexpr const char* kSoundSuffix = ".sound.json";
constexpr const char* kRigSuffix = ".rig.json";
constexpr const char* kSpritesSuffix = ".sprites.json";
constexpr const char* kEffectsSuffix = ".effects.txt";
// Sits in the output root beside "resources" and "streaming", so wiping those two leaves it alone.
// It holds one ".out" file per cached job and the index of the last build.
constexpr const char* kCacheFolder = ".content-cache";

// The length test comes first because the sizes are unsigned: a string shorter than the tail would
// wrap around in the subtraction.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Cuts by length without looking at the text, so the caller must know that s ends with the suffix.
std::string Stem(const std::string& s, const char* suffix) { return s.substr(0, s.size() - std::string(suffix).size()); }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Opening at the end makes tellg() the file's size. An empty file gives an empty vector, and the
// second test catches a read that came up short.
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + p.generic_string());
    std::vector<std::uint8_t> bytes(std::size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + p.generic_string());
    return bytes;
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.generic_string());
}

// Parsing runs with exceptions off, so a syntax error surfaces as one message that names the
// source rather than as the parser's own exception.
nlohmann::json ParseJson(const std::vector<std::uint8_t>& bytes, const std::string& where) {
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(where + " is not valid JSON");
    return j;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The engine type an asset path names when its description does not say.
std::string TypeFromPath(const std::string& lowerPath) {
    // The tests are case-sensitive and expect a lowered path: "Icon.PNG" passed as it stands would
    // end up as a TextAsset.
    if (EndsWith(lowerPath, ".prefab")) return "GameObject";
    if (EndsWith(lowerPath, ".png") || EndsWith(lowerPath, ".jpg")) return "Texture2D";
    if (EndsWith(lowerPath, ".wav") || EndsWith(lowerPath, ".ogg") || EndsWith(lowerPath, ".mp3")) return "AudioClip";
    if (EndsWith(lowerPath, ".mat")) return "Material";
    if (EndsWith(lowerPath, ".atlas.json")) return "Atlas";
    if (EndsWith(lowerPath, ".asset")) return "ScriptableObject";
    if (EndsWith(lowerPath, ".ttf") || EndsWith(lowerPath, ".otf")) return "Font";
    return "TextAsset"; // .bytes, .json, .txt and the rest
}

// A bundle name is folders of plain names joined by "/", so it can never leave the package folder.
bool IsSafeBundleName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // The bound includes size() so that the last name is checked too. For "pet/main" the turns
    // take [0, 3) and [4, 8), then start becomes 9 and the loop ends. "a//b" fails on its empty
    // middle name.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        start = end + 1;
    }
    return true;
}

// A path inside the content may not climb out of it.
bool IsSafeRelative(const std::string& path) {
    // Backslashes are refused outright because they separate folders on Windows and not elsewhere.
    // The ".." test compares whole parts, so "a..b/c" passes and "a/../b" does not.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    const fs::path p(path);
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// The folder part of a path with its "/", or "".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The files a generated source stands for, named from `stem` (a path without the source suffix).
// `inPackage` chooses the bundle types; `picturePathOf` gives the asset path a sprite atlas names.
std::vector<Produced> MakeFromSource(const std::string& fileName, const std::vector<std::uint8_t>& bytes, const std::string& base,
                                     const RowSource& rows, const std::string& atlasPicturePrefix) {
    if (EndsWith(fileName, kImageSuffix)) {
        auto png = EncodeImagePng(SynthesizeImage(ParseJson(bytes, fileName)));
        // The encoder reports failure by an empty result, which would otherwise go on as a picture
        // of no bytes.
        if (png.empty()) throw std::runtime_error("PNG encoding failed");
        return {{base + ".png", "Texture2D", std::move(png)}};
    }
    if (EndsWith(fileName, kSoundSuffix)) {
        int rate = 0;
        auto samples = SynthesizeSound(ParseJson(bytes, fileName), rate);
        return {{base + ".wav", "AudioClip", EncodeWav(samples, rate)}};
    }
    if (EndsWith(fileName, kRigSuffix)) {
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole base
        // becomes the name.
        const std::string name = base.substr(base.find_last_of('/') + 1);
        RigFiles rig = SynthesizeRig(ParseJson(bytes, fileName), name, rows);
        std::vector<Produced> out{{base + ".json", "SkeletonDataAsset", Bytes(rig.skeletonJson)},
                                  {base + ".atlas.json", "Atlas", Bytes(rig.atlasJson)}};
        // Page names come from the rig itself and get just the folder of the base, which puts the
        // pages beside the skeleton and atlas files.
        for (auto& [page, png] : rig.pages) out.push_back({FolderOf(base) + page, "Texture2D", std::move(png)});
        return out;
    }
    if (EndsWith(fileName, kSpritesSuffix)) {
        const std::string name = base.substr(base.find_last_of('/') + 1);
        // The description has to name its page by asset path. With the resources prefix and the
        // base "UI/Icons" that is "Assets/Resources/UI/Icons.png.bytes"; for the other callers the
        // prefix is empty.
        auto atlas = SynthesizeSpriteAtlas(ParseJson(bytes, fileName), name, atlasPicturePrefix + base + ".png.bytes");
        return {{base + ".png.asset", "ScriptableObject", Bytes(atlas.descriptionJson)},
                {base + ".png.bytes", "TextAsset", std::move(atlas.pagePng)}};
    }
    // One text makes a prefab per effect. The effects name the files, so only the folder of the
    // base is used.
    if (EndsWith(fileName, kEffectsSuffix)) {
        std::vector<Produced> out;
        for (auto& [effect, json] : SynthesizeEffects(std::string(bytes.begin(), bytes.end())))
            out.push_back({FolderOf(base) + effect + ".prefab", "GameObject", Bytes(json)});
        return out;
    }
    // An unknown suffix gives no files and no error, so callers check the suffix before they come
    // here.
    return {};
}

// The same five suffixes stand here, in SuffixOf and in the branches of MakeFromSource. A new kind
// needs all three: listed here without a branch there, it would quietly make nothing.
bool IsGenerated(const std::string& fileName) {
    for (const char* s : {kImageSuffix, kSoundSuffix, kRigSuffix, kSpritesSuffix, kEffectsSuffix})
        if (EndsWith(fileName, s)) return true;
    return false;
}

const char* SuffixOf(const std::string& fileName) {
    for (const char* s : {kImageSuffix, kSoundSuffix, kRigSuffix, kSpritesSuffix, kEffectsSuffix})
        if (EndsWith(fileName, s)) return s;
    return "";
}

// The tables a rig's "fromTable" skins read, for its fingerprint.
void TablesNamed(const nlohmann::json& v, std::set<std::pair<std::string, std::string>>& out) {
    // Walks the whole document, since a "fromTable" may sit at any depth. The set drops repeats
    // and gives a fixed order, so the same tables enter the fingerprint the same way in each
    // build. A missing group counts as "english".
    if (v.is_object()) {
        if (auto it = v.find("fromTable"); it != v.end() && it->is_object() && it->contains("table") && (*it)["table"].is_string())
            out.insert({(*it)["table"].get<std::string>(), it->value("group", "english")});
        for (const auto& child : v) TablesNamed(child, out);
    } else if (v.is_array()) {
        for (const auto& child : v) TablesNamed(child, out);
    }
}

// Cached outputs of one job: count, then per file name, type and bytes with their lengths.
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    // Lowest byte first, whatever the machine's own order: 258 is written as 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i) out.push_back(std::uint8_t(v >> (i * 8)));
}
// A file named "a" of type "b" with 3 bytes takes 8 for the count, 9 for the name, 9 for the type
// and 11 for the content, 37 bytes in all. Deserialize reads the same order, so the two change
// together.
std::vector<std::uint8_t> Serialize(const std::vector<Produced>& files) {
    std::vector<std::uint8_t> out;
    PutU64(out, files.size());
    for (const auto& f : files) {
        for (const std::string* s : {&f.name, &f.type}) {
            PutU64(out, s->size());
            out.insert(out.end(), s->begin(), s->end());
        }
        PutU64(out, f.bytes.size());
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    return out;
}
// Returns false when the data does not have the expected form, and may then leave `files` partly
// filled. RunJobs copes with that, as it replaces or clears the result when it makes the job
// again.
bool Deserialize(const std::vector<std::uint8_t>& in, std::vector<Produced>& files) {
    std::size_t at = 0;
    auto u64 = [&](std::uint64_t& v) {
        if (at + 8 > in.size()) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(in[at + i]) << (i * 8);
        at += 8;
        return true;
    };
    std::uint64_t count;
    // The cap keeps a damaged count from driving a very long loop.
    if (!u64(count) || count > 100000) return false;
    files.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        Produced p;
        std::uint64_t n;
        for (std::string* s : {&p.name, &p.type}) {
            if (!u64(n) || at + n > in.size()) return false;
            s->assign(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
            at += n;
        }
        if (!u64(n) || at + n > in.size()) return false;
        p.bytes.assign(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + n));
        at += n;
        files.push_back(std::move(p));
    }
    // Leftover bytes also count as damage, so an entry is used only when its lengths add up
    // exactly.
    return at == in.size();
}

} // namespace

ContentBuilder::ContentBuilder(fs::path assetsRoot, fs::path outRoot) : m_assets(std::move(assetsRoot)), m_out(std::move(outRoot)) {}

// Tags the message with the phase now running, which suits the collecting and writing steps.
// Worker threads must not call it, since m_errors has no lock; RunJobs adds their messages after
// the join.
void ContentBuilder::Error(const std::string& message) { m_errors.push_back({m_phase, message}); }

void ContentBuilder::CollectTree(const std::string& folder, std::vector<BuildJob>& jobs) {
    const fs::path from = m_assets / folder;
    // A content tree may be left out; that is not an error.
    if (!fs::is_directory(from)) return;
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(from))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified. Sorting fixes the job order, which decides both the order of
    // messages and which of two sources keeps a name they both make.
    std::sort(files.begin(), files.end());
    const GameTables tables(m_assets / "rules" / "tables");
    for (const auto& file : files) {
        const std::string rel = fs::relative(file, from).generic_string();
        const std::string fileName = file.filename().string();
        std::vector<std::uint8_t> bytes;
        try {
            bytes = ReadFile(file);
        } catch (const std::exception& e) {
            Error(e.what());
            continue;
        }
        BuildJob job;
        job.key = folder + "/" + rel;
        job.to.folder = folder;
        ContentHash hash;
        // With the stamp in the hash, a new stamp makes everything here again. The key is there
        // because outputs carry their names: two files with equal bytes at different paths need
        // separate cache entries.
        hash.Add(m_stamp).Add(job.key).Add(bytes);
        if (EndsWith(fileName, kRigSuffix)) {
            // A rig with skins per table row is made again when those rows change.
            std::set<std::pair<std::string, std::string>> named;
            auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            // A document that does not parse is passed over here without a message. The job's own
            // make parses it again and reports it with the source path.
            if (!doc.is_discarded()) TablesNamed(doc, named);
            for (const auto& [table, group] : named) {
                try {
                    for (const auto& row : tables.Rows(table, group)) hash.Add(row.Fingerprint());
                } catch (const std::exception&) {
                    // The rig's own build names the missing table.
                }
            }
        }
        job.fingerprint = hash.Hex();
        const std::string source = (from / rel).generic_string();
        // Matches the paths that sprite atlas descriptions carry for their page pictures;
        // streaming sources get the bare relative path.
        const std::string atlasPrefix = folder == "resources" ? "Assets/Resources/" : "";
        if (IsGenerated(fileName)) {
            const std::string base = Stem(rel, SuffixOf(fileName));
            const fs::path tableFolder = m_assets / "rules" / "tables";
            // Everything is captured by value because the job runs after this loop, perhaps on
            // another thread. Each run opens its own GameTables, so jobs share no table object.
            job.make = [fileName, bytes, base, tableFolder, source, atlasPrefix]() {
                try {
                    const GameTables t(tableFolder);
                    return MakeFromSource(
                        fileName, bytes, base, [&t](const std::string& table, const std::string& group) {
                            return t.Rows(table, group);
                        },
                        atlasPrefix);
                } catch (const std::exception& e) {
                    throw std::runtime_error(source + ": " + e.what());
                }
            };
        } else {
            // Any other file is copied under its own relative path. The type stays empty, as types
            // are used for bundles, with the effect that Count does not take a copied ".prefab"
            // for a template.
            job.make = [rel, bytes]() { return std::vector<Produced>{{rel, "", bytes}}; };
        }
        jobs.push_back(std::move(job));
    }
}

void ContentBuilder::CollectPackage(const fs::path& dir, std::vector<BuildJob>& jobs) {
    // The lowered folder name is the key in m_packages, the name of the output folder and the text
    // its bundle names have to contain.
    const std::string package = Lower(dir.filename().string());
    const std::string specPath = (dir / "package.json").generic_string();
    nlohmann::json spec;
    try {
        spec = ParseJson(ReadFile(dir / "package.json"), specPath);
    } catch (const std::exception& e) {
        Error(e.what());
        return;
    }
    if (!spec.is_object() || !spec.contains("bundles") || !spec["bundles"].is_array()) {
        Error(specPath + ": needs a \"bundles\" list");
        return;
    }
    // Entered only once the description has a bundle list, so a rule aimed at a package that
    // failed above is reported too. Bundles refused below do not take the package itself out.
    PackageSpec& pkg = m_packages[package];
    pkg.spec = spec;
    const fs::path tableFolder = m_assets / "rules" / "tables";
    for (const auto& b : spec["bundles"]) {
        const std::string name = b.is_object() ? b.value("name", "") : "";
        if (!IsSafeBundleName(name)) {
            Error(package + ": bundle name \"" + name + "\" must be plain names joined by \"/\"");
            continue;
        }
        // The package's loaders only take bundles whose name contains the package's name.
        if (Lower(name).find(package) == std::string::npos) {
            Error(package + ": bundle \"" + name + "\" must contain the package name");
            continue;
        }
        if (pkg.bundleInfo.count(name)) {
            Error(package + ": bundle \"" + name + "\" is listed twice");
            continue;
        }
        // The list keeps the order in which bundles are written; the map finds a bundle's settings
        // by name.
        pkg.bundles.push_back(name);
        pkg.bundleInfo[name] = b;
        // Used only within this turn of the loop, so it may capture by reference. The make
        // function it builds lives longer and copies what it needs.
        auto addJob = [&](const nlohmann::json& entry, bool scene) {
            const std::string path = entry.value("path", ""), source = entry.value("source", "");
            if (path.empty() || source.empty() || (scene && entry.value("level", "").empty())) {
                Error(package + "/" + name + (scene ? ": a scene needs \"level\", \"path\" and \"source\"" : ": an asset needs \"path\" and \"source\""));
                return;
            }
            if (!IsSafeRelative(source)) {
                Error(package + "/" + name + ": source \"" + source + "\" must stay inside the package folder");
                return;
            }
            const fs::path file = dir / source;
            std::vector<std::uint8_t> bytes;
            try {
                bytes = ReadFile(file);
            } catch (const std::exception& e) {
                Error(package + "/" + name + ": " + e.what());
                return;
            }
            BuildJob job;
            // The key names the path and not the bundle, so moving an asset to another bundle of
            // the package leaves its fingerprint, and with it the cached output, as it was.
            job.key = "package " + package + ": " + path;
            job.to.package = package;
            job.to.bundle = name;
            const std::string type = entry.value("type", "");
            const nlohmann::json variant = entry.contains("variant") ? entry["variant"] : nlohmann::json();
            // Type, variant and the scene mark are hashed beside the bytes because one source can
            // serve several entries: the same prefab in two variants must give two results.
            job.fingerprint = ContentHash().Add(m_stamp).Add(job.key).Add(type).Add(variant.dump()).Add(scene ? "scene" : "").Add(bytes).Hex();
            const std::string fileName = file.filename().string(), where = file.generic_string();
            job.make = [=]() {
                try {
                    // Scenes are handled first, so a "variant" on a scene entry changes its
                    // fingerprint but not its output. "@scene" is the mark by which WritePackages
                    // tells scenes from assets.
                    if (scene) {
                        const std::string text(bytes.begin(), bytes.end());
                        return std::vector<Produced>{{path, "@scene", HasEffects(text) ? Bytes(ExpandEffects(text)) : bytes}};
                    }
                    // Must come before the general variant case, which would treat the rig
                    // description as a finished prefab. The entry's path serves as the base here:
                    // "Rig/Red" makes "Rig/Red.json", "Rig/Red.atlas.json" and the pages in
                    // "Rig/".
                    if (!variant.is_null() && EndsWith(fileName, kRigSuffix)) {
                        // A recoloured rig: the same description in other colours, then built as any rig.
                        nlohmann::json d = ParseJson(bytes, fileName);
                        Recolour(d, variant);
                        const GameTables t(tableFolder);
                        return MakeFromSource(
                            fileName, Bytes(d.dump()), path, [&t](const std::string& table, const std::string& group) {
                                return t.Rows(table, group);
                            },
                            "");
                    }
                    if (!variant.is_null()) {
                        // The part before the first dot: "Pet.old.prefab" gives "Pet".
                        const std::string base = fileName.substr(0, fileName.find('.'));
                        return std::vector<Produced>{{path, type.empty() ? "GameObject" : type,
                                                      Bytes(MakeVariant(std::string(bytes.begin(), bytes.end()), variant, base))}};
                    }
                    if (IsGenerated(fileName)) {
                        const GameTables t(tableFolder);
                        auto made = MakeFromSource(
                            fileName, bytes, path, [&t](const std::string& table, const std::string& group) {
                                return t.Rows(table, group);
                            },
                            "");
                        // A picture or a sound is one file: the entry's path is its own.
                        if (EndsWith(fileName, kImageSuffix) || EndsWith(fileName, kSoundSuffix))
                            return std::vector<Produced>{{path, type.empty() ? TypeFromPath(Lower(path)) : type, std::move(made.front().bytes)}};
                        // Rigs, sprite atlases and effects make several files, so they keep the
                        // names built from the entry's path, and the entry's own "type" is not
                        // used.
                        return made;
                    }
                    const std::string text(bytes.begin(), bytes.end());
                    // Only prefabs are searched for effects to expand. Another text that happens
                    // to hold the same marks is packed byte for byte.
                    if (EndsWith(Lower(fileName), ".prefab") && HasEffects(text))
                        return std::vector<Produced>{{path, type.empty() ? TypeFromPath(Lower(path)) : type, Bytes(ExpandEffects(text))}};
                    return std::vector<Produced>{{path, type.empty() ? TypeFromPath(Lower(path)) : type, bytes}};
                } catch (const std::exception& e) {
                    throw std::runtime_error(where + ": " + e.what());
                }
            };
            jobs.push_back(std::move(job));
        };
        // Assets become jobs before scenes, and the files of a bundle keep this order. An absent
        // list counts as an empty one.
        for (const auto& a : b.value("assets", nlohmann::json::array())) addJob(a, false);
        for (const auto& s : b.value("scenes", nlohmann::json::array())) addJob(s, true);
    }
}

void ContentBuilder::CollectRules(std::vector<BuildJob>& jobs) {
    const fs::path folder = m_assets / "rules";
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> files;
    // Looks at this folder alone and does not go down, so the files in "tables" are not taken for
    // rules.
    for (auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const GameTables tables(folder / "tables");
    RuleSet rules(tables, m_stamp);
    rules.SetAssets(m_assets);
    for (const auto& file : files) {
        try {
            // If a rule file throws, none of its jobs are added, but the remaining files are still
            // read.
            auto made = rules.Jobs(ParseJson(ReadFile(file), file.generic_string()), file.generic_string());
            for (auto& job : made) {
                // A rule can add a bundle to a package but cannot create the package. The names in
                // m_packages are lowered, so a rule has to give the package in lower case.
                if (!job.to.package.empty() && !m_packages.count(job.to.package)) {
                    Error(file.generic_string() + ": " + job.key + " goes into a package \"" + job.to.package + "\" there is none of");
                    continue;
                }
                if (!job.to.package.empty() && !IsSafeBundleName(job.to.bundle)) {
                    Error(file.generic_string() + ": bundle name \"" + job.to.bundle + "\" must be plain names joined by \"/\"");
                    continue;
                }
                jobs.push_back(std::move(job));
            }
        } catch (const std::exception& e) {
            Error(e.what());
        }
    }
}

// All the per-job vectors get their full size before a thread starts, and a worker touches only
// the elements of the job it took. That is why no lock is needed; growing one of these vectors
// while workers run would break it.
void ContentBuilder::RunJobs(std::vector<BuildJob>& jobs, std::vector<std::vector<Produced>>& results, std::vector<char>& ok) {
    results.assign(jobs.size(), {});
    ok.assign(jobs.size(), false);
    // Tells jobs that were really made from those read out of the cache; both set ok.
    std::vector<char> made(jobs.size(), false);
    std::vector<std::string> errors(jobs.size());
    const fs::path cache = m_out / kCacheFolder;
    std::error_code ec;
    fs::create_directories(cache, ec);
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        // The atomic counter hands each index to one worker. A quick worker simply takes the next
        // job, so long jobs do not hold up a fixed share.
        for (std::size_t i; (i = next++) < jobs.size();) {
            const fs::path cached = cache / (jobs[i].fingerprint + ".out");
            std::error_code e;
            if (fs::exists(cached, e)) {
                try {
                    if (Deserialize(ReadFile(cached), results[i])) {
                        ok[i] = true;
                        continue;
                    }
                } catch (const std::exception&) {
                    // An unreadable cache entry is made again.
                }
            }
            try {
                results[i] = jobs[i].make();
                // Set only after make has returned, so a job that throws stays marked as failed
                // and its outputs are left out of the content.
                ok[i] = made[i] = true;
            } catch (const std::exception& ex) {
                errors[i] = ex.what();
                results[i].clear();
                continue;
            }
            try {
                WriteBytes(cached, Serialize(results[i]));
            } catch (const std::exception&) {
                // The cache only saves time: the output stands, the next build makes it again.
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown, which the clamp turns into 1.
    // A count set in m_threads is taken as it is, beyond 8 too.
    int threads = m_threads > 0 ? m_threads : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well: four threads mean three new ones, and
    // one means none.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Results in job order, whatever thread made them.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Takes the phase kept in the job, since m_phase has moved on by now and would sort the
        // message to the end.
        if (!errors[i].empty()) m_errors.push_back({jobs[i].phase, errors[i]});
        if (made[i]) m_work.made.push_back(jobs[i].key);
    }
    // Entries no job of this build asked for are from sources changed or gone.
    std::set<std::string> used;
    for (const auto& j : jobs) used.insert(j.fingerprint + ".out");
    // This also removes "index.json", which Build has read by now and writes anew as its last
    // file. A build cut short in between therefore leaves no index, and the next one starts clean.
    for (auto& entry : fs::directory_iterator(cache, ec))
        if (!used.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
}

void ContentBuilder::WriteFile(const std::string& rel, const std::vector<std::uint8_t>& bytes, const std::string& fingerprint) {
    // Recorded even when the write is skipped, because Build deletes the files of the last index
    // that the new one lacks.
    m_newIndex[rel] = fingerprint;
    const fs::path target = m_out / rel;
    std::error_code ec;
    auto old = m_oldIndex.find(rel);
    // Compares with the index and not with the file's content; on disk only its existence is
    // checked. That spares reading every output again.
    if (old != m_oldIndex.end() && old->second == fingerprint && fs::exists(target, ec)) return;
    WriteBytes(target, bytes);
    ++m_work.filesWritten;
}

// One output can raise two totals. A sprite atlas adds an image through its ".png.bytes" and its
// sprites through the ".png.asset"; a rig's pages add images while its skeleton adds a rig and its
// skins.
void ContentBuilder::Count(const Produced& p) {
    if (EndsWith(p.name, ".png") || EndsWith(p.name, ".png.bytes")) ++m_count.images;
    else if (EndsWith(p.name, ".wav")) ++m_count.sounds;
    else if (EndsWith(p.name, ".prefab") && p.type == "GameObject") ++m_count.templates;
    if (p.type == "SkeletonDataAsset") {
        ++m_count.rigs;
        auto doc = nlohmann::json::parse(p.bytes.begin(), p.bytes.end(), nullptr, false);
        if (doc.is_object() && doc.contains("skins") && doc["skins"].is_array()) m_count.skins += int(doc["skins"].size());
    }
    if (p.type == "ScriptableObject" && EndsWith(p.name, ".png.asset")) {
        auto doc = nlohmann::json::parse(p.bytes.begin(), p.bytes.end(), nullptr, false);
        if (doc.is_object() && doc.contains("sprites") && doc["sprites"].is_array()) m_count.sprites += int(doc["sprites"].size());
    }
}

void ContentBuilder::WritePackages(const std::vector<BuildJob>& jobs, const std::vector<std::vector<Produced>>& results,
                                   const std::vector<char>& ok) {
    // Bundles filled only by rules are added after the listed ones, in the order rules name them.
    std::map<std::string, std::map<std::string, std::vector<const Produced*>>> contents; // package -> bundle -> files
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const auto& to = jobs[i].to;
        if (to.package.empty() || !ok[i]) continue;
        auto& pkg = m_packages[to.package];
        // Listed bundles had their names checked in CollectPackage. One that only a rule names
        // arrives here first and has to pass the same test before it gets default settings, with
        // load order 1.
        if (!pkg.bundleInfo.count(to.bundle)) {
            if (Lower(to.bundle).find(to.package) == std::string::npos) {
                Error(to.package + ": bundle \"" + to.bundle + "\" must contain the package name");
                continue;
            }
            pkg.bundles.push_back(to.bundle);
            pkg.bundleInfo[to.bundle] = {{"name", to.bundle}, {"loadOrder", 1}, {"embedded", false}, {"dependencies", nlohmann::json::array()}};
        }
        // These are pointers into `results`, which must stay unchanged until the packages are
        // written.
        for (const auto& p : results[i]) contents[to.package][to.bundle].push_back(&p);
    }
    // Goes by m_packages and not by the jobs, so a package or a listed bundle without any files is
    // still written, empty.
    for (auto& [package, pkg] : m_packages) {
        const std::string folder = "streaming/AssetBundle/" + package + "/";
        engine::AssetBundleManifest manifest;
        nlohmann::ordered_json bundlesOut = nlohmann::ordered_json::object();
        nlohmann::ordered_json scenesOut = nlohmann::ordered_json::object();
        // Levels stand in the scene entries of the description and do not travel with the jobs, so
        // they are looked up again by path.
        std::map<std::string, std::string> sceneLevels; // path -> level
        for (const auto& name : pkg.bundles)
            for (const auto& s : pkg.bundleInfo[name].value("scenes", nlohmann::json::array()))
                if (s.is_object()) sceneLevels[s.value("path", "")] = s.value("level", "");
        for (const auto& name : pkg.bundles) {
            const auto& info = pkg.bundleInfo[name];
            engine::AssetBundleBuilder builder;
            std::vector<std::string> assetPaths, scenePaths;
            // Assets are stored under lowered paths, so "UI/A.png" and "ui/a.png" collide. The
            // first one in job order stays.
            std::set<std::string> seen;
            ContentHash bundleHash;
            for (const Produced* p : contents[package][name]) {
                if (p->type == "@scene") {
                    builder.AddScene(p->name, p->bytes);
                    scenePaths.push_back(p->name);
                    const std::string& level = sceneLevels[p->name];
                    scenesOut[level] = {{"SceneLevelName", level}, {"ScenePath", p->name}, {"SceneConfigPath", p->name + "Config.txt"}};
                    bundleHash.Add("scene").Add(p->name).Add(p->bytes);
                    continue;
                }
                const std::string path = Lower(p->name);
                if (!seen.insert(path).second) {
                    Error(package + "/" + name + ": two assets at " + path);
                    continue;
                }
                builder.AddAsset(path, p->type, p->bytes);
                assetPaths.push_back(path);
                bundleHash.Add(path).Add(p->type).Add(p->bytes);
                Count(*p);
            }
            const std::string rel = folder + name;
            const fs::path file = m_out / rel;
            // The hash covers the paths, types and bytes in the order they are packed, so a change
            // of order alone writes the bundle again.
            m_newIndex[rel] = bundleHash.Hex();
            std::error_code ec;
            auto old = m_oldIndex.find(rel);
            if (old == m_oldIndex.end() || old->second != bundleHash.Hex() || !fs::exists(file, ec)) {
                fs::create_directories(file.parent_path(), ec);
                if (!builder.Write(file)) {
                    Error(package + ": cannot write bundle " + file.generic_string());
                    // Taking the entry back makes the next build try again. If the last build
                    // listed this bundle, Build's cleanup then removes the old file.
                    m_newIndex.erase(rel);
                    continue;
                }
                ++m_work.filesWritten;
            }
            // Read from the file on disk, after any write, so the manifests describe the finished
            // bundle even when writing it was skipped.
            auto crc = engine::Crc32OfFile(file);
            auto md5 = engine::Md5UpperOfFile(file);
            std::vector<std::string> deps;
            for (const auto& d : info.value("dependencies", nlohmann::json::array()))
                if (d.is_string()) deps.push_back(d.get<std::string>());
            // Dependencies go into the manifest, while load order and the embedded flag go into
            // the resource list. If the MD5 cannot be read, the hash stays empty.
            manifest.AddBundle(name, engine::Hash128{md5 ? Lower(*md5) : std::string()}, deps);
            bundlesOut[name] = {{"AssetBundleName", name},
                                {"Assets", assetPaths},
                                {"Scenes", scenePaths},
                                {"Size", std::int64_t(fs::file_size(file, ec))},
                                {"LoadOrder", info.value("loadOrder", 255)},
                                {"IsEmbeded", info.value("embedded", false)},
                                {"CompressSize", 0},
                                {"IsCompress", false},
                                {"Crc", crc.value_or(0)}};
            ++m_count.bundles;
        }
        // The bundle manifest travels as a bundle of its own, named "AssetBundle".
        const std::string manifestJson = manifest.ToJson();
        const std::string manifestRel = folder + "AssetBundle";
        const std::string manifestHash = HashHex(manifestJson);
        m_newIndex[manifestRel] = manifestHash;
        std::error_code ec;
        auto old = m_oldIndex.find(manifestRel);
        if (old == m_oldIndex.end() || old->second != manifestHash || !fs::exists(m_out / manifestRel, ec)) {
            engine::AssetBundleBuilder manifestBundle;
            manifestBundle.AddAsset(engine::AssetBundleManifest::kAssetName, "AssetBundleManifest", Bytes(manifestJson));
            fs::create_directories((m_out / manifestRel).parent_path(), ec);
            if (!manifestBundle.Write(m_out / manifestRel)) Error(package + ": cannot write the bundle manifest");
            else ++m_work.filesWritten;
        }
        nlohmann::ordered_json resources = {{"Version", pkg.spec.value("version", 1u)}, {"AssetBundles", bundlesOut}, {"Scenes", scenesOut}};
        const std::string text = resources.dump(1, '\t');
        try {
            // Like the loose files, this one is rewritten only when the hash of its text changes.
            WriteFile(folder + "ResourcesManifest.cfg", Bytes(text), HashHex(text));
            if (pkg.spec.contains("packages") && pkg.spec["packages"].is_object()) {
                nlohmann::ordered_json packages = nlohmann::ordered_json::object();
                for (auto& [pname, list] : pkg.spec["packages"].items()) {
                    std::vector<std::string> assets;
                    // Lowered to match the paths under which the bundles store their assets.
                    // Entries that are not strings are dropped without a message.
                    for (const auto& a : list)
                        if (a.is_string()) assets.push_back(Lower(a.get<std::string>()));
                    packages[pname] = {{"Name", pname}, {"AssetList", assets}};
                }
                const std::string ptext = nlohmann::ordered_json{{"Packages", packages}}.dump(1, '\t');
                WriteFile(folder + "ResourcesPackage.cfg", Bytes(ptext), HashHex(ptext));
            }
        } catch (const std::exception& e) {
            Error(e.what());
        }
    }
}

bool ContentBuilder::Build() {
    // Everything a build gathers is reset first, so the same object can build again.
    m_errors.clear();
    m_phase = 0;
    m_phaseStart = 0;
    m_count = {};
    m_work = {};
    m_packages.clear();
    m_oldIndex.clear();
    m_newIndex.clear();
    std::error_code ec;
    const fs::path indexFile = m_out / kCacheFolder / "index.json";
    bool haveIndex = false;
    if (fs::exists(indexFile, ec)) {
        auto doc = nlohmann::json::parse(std::ifstream(indexFile), nullptr, false);
        if (doc.is_object())
            for (auto it = doc["files"].begin(); doc.contains("files") && doc["files"].is_object() && it != doc["files"].end(); ++it)
                if (it->is_string()) m_oldIndex[it.key()] = it->get<std::string>();
        haveIndex = doc.is_object();
    }
    // Without a record of the last build, start clean, so nothing stale lingers in the content.
    if (!haveIndex) {
        fs::remove_all(m_out / "resources", ec);
        fs::remove_all(m_out / "streaming", ec);
    }
    fs::create_directories(m_out / "resources", ec);
    fs::create_directories(m_out / "streaming", ec);

    std::vector<BuildJob> jobs;
    // Closes the running phase before opening the next: jobs added since m_phaseStart get the old
    // number. With 10 resource jobs, phase(1) marks jobs 0 to 9 as phase 0 and starts the
    // streaming jobs at 10.
    auto phase = [&](int n) {
        for (std::size_t i = m_phaseStart; i < jobs.size(); ++i) jobs[i].phase = m_phase;
        m_phase = n;
        m_phaseStart = jobs.size();
    };
    phase(0);
    CollectTree("resources", jobs);
    phase(1);
    CollectTree("streaming", jobs);
    phase(2);
    const fs::path packages = m_assets / "packages";
    if (fs::is_directory(packages)) {
        std::vector<fs::path> dirs;
        // A folder without "package.json" is skipped without a message.
        for (auto& entry : fs::directory_iterator(packages))
            if (entry.is_directory() && fs::exists(entry.path() / "package.json")) dirs.push_back(entry.path());
        std::sort(dirs.begin(), dirs.end());
        for (const auto& d : dirs) CollectPackage(d, jobs);
    }
    phase(3);
    CollectRules(jobs);
    // No jobs belong to phase 4. The call gives the rule jobs their number 3 and makes problems
    // found while writing sort last.
    phase(4);
    m_work.jobs = int(jobs.size());

    std::vector<std::vector<Produced>> results;
    std::vector<char> ok; // not vector<bool>: threads set neighbouring entries
    RunJobs(jobs, results, ok);

    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Jobs for packages have an empty folder and are left to WritePackages.
        if (!ok[i] || jobs[i].to.folder.empty()) continue;
        for (const auto& p : results[i]) {
            // Names can come from inside a description, such as a rig's pages or an effect, so
            // they are checked again before they become a path.
            if (!IsSafeRelative(p.name)) {
                Error(jobs[i].key + ": output \"" + p.name + "\" must stay inside the content");
                continue;
            }
            const std::string rel = jobs[i].to.folder + "/" + p.name;
            // At this point the new index holds just the loose files written so far, so a hit
            // means two sources make the same name. The first in job order wins.
            if (m_newIndex.count(rel)) {
                Error(jobs[i].key + ": a second source makes " + rel);
                continue;
            }
            try {
                // Hashes the output and not the job. A source that was edited but gives the same
                // bytes is made again, yet its file is not rewritten.
                WriteFile(rel, p.bytes, ContentHash().Add(p.bytes).Hex());
                Count(p);
            } catch (const std::exception& e) {
                Error(e.what());
            }
        }
    }
    WritePackages(jobs, results, ok);

    // Must follow WritePackages, or the bundles would not be in the new index yet and would be
    // deleted. Outputs of a job that failed this time are removed as well.
    for (const auto& [rel, hash] : m_oldIndex)
        if (!m_newIndex.count(rel) && fs::remove(m_out / rel, ec)) ++m_work.filesRemoved;
    nlohmann::json index = {{"stamp", m_stamp}, {"files", m_newIndex}};
    try {
        WriteBytes(indexFile, Bytes(index.dump(1)));
    } catch (const std::exception& e) {
        Error(e.what());
    }
    // Problems in source order (resources, streaming, packages, rules), whenever they were found.
    std::stable_sort(m_errors.begin(), m_errors.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_messages.clear();
    for (const auto& [order, message] : m_errors) m_messages.push_back(message);
    // False means at least one problem was reported; whatever could be made has been written all
    // the same.
    return m_messages.empty();
}

} // namespace content
