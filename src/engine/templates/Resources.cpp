/*
 * Finds, loads and caches assets by type and path, with one process-wide state behind the static
 * methods. A load strips a known extension, looks in the cache, then in the list of failed paths,
 * and only then tries the files and runs the type's loader. Links take a longer way: the current
 * scope's source first, then the weakly held named assets, then that same load. Assets travel as
 * void pointers paired with their type index, and the typed templates in the header cast them
 * back.
 */
#include "engine/templates/Resources.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PathContainment.h"
#include "engine/templates/ObjectTemplate.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The loader's result is cast back without a check, so `load` must return an object of exactly
// `type`.
struct LoaderEntry {
    std::type_index type;
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const fs::path&, const std::string&)> load;
};

struct CacheEntry {
    std::type_index type;
    std::string path;
    std::shared_ptr<void> asset;
};

// An asset from elsewhere, known by path while someone holds it.
struct NamedEntry {
    std::weak_ptr<void> asset;
    // Lets PathOf compare addresses without locking. The address may be reused once the asset is
    // gone, so it counts only while `asset` has not expired.
    const void* raw;
};
using NamedKey = std::pair<std::type_index, std::string>;

struct State {
    std::vector<LoaderEntry> loaders;
    std::vector<CacheEntry> cache;
    // Looked up once per link, so by key; a package may name thousands of pictures.
    std::map<NamedKey, NamedEntry> named;
    std::size_t namedPruneAt = 256;
    std::set<std::pair<std::type_index, std::string>> reportedMissing;
    bool defaultsAdded = false;
};

void AddDefaults(State& s);

// The defaults go in on first use, before the caller sees the state, so a later registration for
// the same type replaces them instead of being overwritten. AddDefaults gets the state by
// reference and must not call back into this function while the static is in use there.
State& GetState() {
    static State state;
    if (!state.defaultsAdded) {
        state.defaultsAdded = true;
        AddDefaults(state);
    }
    return state;
}

// The pointer leads into the vector, so it holds only until another loader is added.
const LoaderEntry* FindLoader(State& s, std::type_index type) {
    for (auto& l : s.loaders)
        if (l.type == type) return &l;
    return nullptr;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The strict size comparison keeps a path that is nothing but an extension, such as ".txt",
    // from being stripped to an empty one.
    return !suffix.empty() && text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The resource path without a trailing extension the loader knows ("Prefab/x.prefab" -> "Prefab/x").
std::string Normalise(const LoaderEntry& loader, std::string_view path) {
    std::string p(path);
    // At most one extension goes: for a text asset "words.png.bytes" becomes "words.png", and
    // Locate later finds the file by adding ".bytes" again.
    for (const auto& ext : loader.extensions) {
        if (EndsWith(p, ext)) {
            p.resize(p.size() - ext.size());
            break;
        }
    }
    return p;
}

std::optional<fs::path> Locate(const LoaderEntry& loader, const std::string& path) {
    const fs::path root = Folders::resources();
    // The order of the list decides when several files share a path: with "a.txt" and "a.json"
    // present, the text loader takes "a.txt". Its empty last extension lets a complete file name
    // match as it stands.
    for (const auto& ext : loader.extensions) {
        auto file = ContainedPath(root, path + ext);
        if (!file) return std::nullopt; // an outside name: no extension makes it safe
        if (Files::IsFile(*file)) return file;
    }
    return std::nullopt;
}

void AddDefaults(State& s) {
    s.loaders.push_back(LoaderEntry{
        typeid(TextAsset),
        {".txt", ".json", ".bytes", ".csv", ".xml", ".html", ".md", ""},
        [](const fs::path& file, const std::string& path) -> std::shared_ptr<void> {
            auto bytes = Files::ReadBytes(file);
            if (!bytes) return nullptr;
            auto asset = std::make_shared<TextAsset>();
            asset->name = fs::path(path).filename().string();
            asset->data.assign(bytes->begin(), bytes->end());
            return asset;
        }});
    s.loaders.push_back(LoaderEntry{
        typeid(ObjectTemplate),
        {".prefab"},
        [](const fs::path& file, const std::string& path) -> std::shared_ptr<void> {
            auto text = Files::ReadText(file);
            if (!text) return nullptr;
            auto parsed = ObjectTemplate::Parse(*text, path);
            return parsed ? std::make_shared<ObjectTemplate>(std::move(*parsed)) : nullptr;
        }});
}

} // namespace

void Resources::AddLoader(std::type_index type, std::vector<std::string> extensions, AnyLoader loader) {
    State& s = GetState();
    // Replacing a loader affects later loads only; assets already cached stay as the old loader
    // made them.
    for (auto& l : s.loaders) {
        if (l.type == type) {
            l.extensions = std::move(extensions);
            l.load = std::move(loader);
            return;
        }
    }
    s.loaders.push_back(LoaderEntry{type, std::move(extensions), std::move(loader)});
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view requested) {
    State& s = GetState();
    const LoaderEntry* loader = FindLoader(s, type);
    if (!loader) {
        LogError(std::string("Resources: no loader for the type ") + type.name() + " (asked for " +
                 std::string(requested) + ")");
        return nullptr;
    }
    const std::string path = Normalise(*loader, requested);
    // Cached and failed paths are both stored in normalised form, so "x" and "x.prefab" share one
    // entry for a template.
    for (auto& e : s.cache)
        if (e.type == type && e.path == path) return e.asset;
    // Built-in resources do not change during a run: a path that failed fails again, quietly.
    if (s.reportedMissing.count({type, path})) return nullptr;

    std::shared_ptr<void> asset;
    if (auto file = Locate(*loader, path)) asset = loader->load(*file, path);
    if (!asset) {
        // A failing path is asked for again and again by some callers: say it once.
        s.reportedMissing.insert({type, path});
        LogWarning("Resources: cannot load \"" + path + "\" from " + Folders::resources().string());
        return nullptr;
    }
    // Stored only after the loader has succeeded, so a failure leaves no empty entry in the cache.
    s.cache.push_back(CacheEntry{type, path, asset});
    return asset;
}

bool Resources::ExistsAny(std::type_index type, std::string_view requested) {
    State& s = GetState();
    const LoaderEntry* loader = FindLoader(s, type);
    if (!loader) return false;
    const std::string path = Normalise(*loader, requested);
    for (auto& e : s.cache)
        if (e.type == type && e.path == path) return true;
    // The failed list is not consulted: a file that is present but could not be loaded still
    // answers true.
    return Locate(*loader, path).has_value();
}

std::string Resources::PathOf(const void* asset) {
    if (!asset) return {};
    // Compares the address against every entry, the cache first, so an asset known in both places
    // answers with the path it was loaded under.
    for (auto& e : GetState().cache)
        if (e.asset.get() == asset) return e.path;
    for (auto& [key, e] : GetState().named)
        if (e.raw == asset && !e.asset.expired()) return key.second;
    return {};
}

namespace {
thread_local const Resources::SourceScope* t_sourceScope = nullptr;
thread_local std::shared_ptr<const AssetSource> t_source;
} // namespace

Resources::SourceScope::SourceScope(std::shared_ptr<const AssetSource> source) : m_source(t_source), m_outer(t_sourceScope) {
    // m_source keeps the outer scope's source to put back; the new one becomes current.
    t_source = std::move(source);
    t_sourceScope = this;
}

// Puts back what the constructor saved, so scopes must end in the reverse order of their creation,
// as locals do. Both variables are per thread: a scope has no effect on other threads.
Resources::SourceScope::~SourceScope() {
    t_source = std::move(m_source);
    t_sourceScope = m_outer;
}

std::shared_ptr<const AssetSource> Resources::currentSource() { return t_source; }

void Resources::Name(std::type_index type, const std::string& path, const std::shared_ptr<void>& asset) {
    if (!asset || path.empty()) return;
    State& s = GetState();
    // A second asset under the same type and path takes the place of the first.
    s.named[NamedKey{type, path}] = NamedEntry{asset, asset.get()};
    // Forget what nobody holds any more, now and then rather than on every call.
    if (s.named.size() >= s.namedPruneAt) {
        std::erase_if(s.named, [](const auto& entry) { return entry.second.asset.expired(); });
        // The limit follows the survivors, so a large live set is not swept on every call: 200
        // left give a limit of 400, 100 left give 256.
        s.namedPruneAt = std::max<std::size_t>(256, 2 * s.named.size());
    }
}

namespace {
// The content's own source, then what was named from elsewhere; none when neither has the path.
std::shared_ptr<void> FindOutside(std::type_index type, const std::string& path) {
    if (t_source)
        if (auto found = t_source->Find(type, path)) return found;
    auto& named = GetState().named;
    // lock() answers none when the last holder has let go, and the caller then goes on to the
    // built-in resources.
    if (auto it = named.find(NamedKey{type, path}); it != named.end()) return it->second.asset.lock();
    return nullptr;
}
} // namespace

std::shared_ptr<void> Resources::LoadLinkAny(std::type_index type, std::string_view path) {
    if (path.empty()) return nullptr;
    // The outside search gets the path exactly as written; only LoadAny strips an extension. A
    // named asset is therefore found only under the same spelling it was named with.
    if (auto found = FindOutside(type, std::string(path))) return found;
    return LoadAny(type, path);
}

bool Resources::LinkExistsAny(std::type_index type, std::string_view path) {
    if (path.empty()) return false;
    return FindOutside(type, std::string(path)) || ExistsAny(type, path);
}

void Resources::Unload(std::string_view path) {
    State& s = GetState();
    // Entries hold normalised paths and are compared exactly, so pass the path without its
    // extension. Named assets are not touched.
    std::erase_if(s.cache, [&](const CacheEntry& e) { return e.path == path; });
    std::erase_if(s.reportedMissing, [&](const auto& missing) { return missing.second == path; });
}

std::size_t Resources::UnloadUnusedAssets() {
    auto& cache = GetState().cache;
    // A count of one means the cache is the only owner. This is a single pass, so an asset held by
    // another one being dropped may stay until the next call.
    return std::erase_if(cache, [](const CacheEntry& e) { return e.asset.use_count() == 1; });
}

std::size_t Resources::cachedCount() { return GetState().cache.size(); }

void Resources::ClearCache() {
    State& s = GetState();
    // The loaders stay registered, so loading works again at once.
    s.cache.clear();
    s.named.clear();
    s.reportedMissing.clear();
}

} // namespace engine
