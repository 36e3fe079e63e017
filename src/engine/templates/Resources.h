#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/json/JsonMapper.h"
#include "engine/platform/Files.h"

namespace engine {

// A text or byte file among the built-in resources ("words", ".png.bytes", ...). `data` is the file as
// it is; `text()` the same bytes read as UTF-8.
struct TextAsset {
    std::string name;
    std::string data;
    const std::string& text() const { return data; }
};

// Where the links of content that came from elsewhere (a package) find their assets first: a source
// answers the asset of a type at a link's path, or none when it lacks it (quietly: the built-in
// resources are asked next and say what is missing). Shared by the templates and scenes made from
// that content; main thread.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual std::shared_ptr<void> Find(std::type_index type, const std::string& path) const = 0;
};

// The built-in resources: files under Folders::resources(), asked for by a path without extension
// ("Prefabs/_QVLibraryRuna_", "UI/Cloth/none") and a type. Each type has a loader with the file
// extensions it tries in order (a path that already ends in one, such as "x.prefab", is taken without
// it). Loaded assets are shared: the cache keeps one per path and type until Unload or until no one
// else holds it at UnloadUnusedAssets. A missing or unreadable path answers none, is logged once and is
// not retried until Unload of that path. Main thread.
class Resources {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file, const std::string& path)>;

    // Registers (or replaces) the loader of a type. Texts, bytes and object templates are registered
    // by the engine itself; the render, audio and text modules add theirs.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
        AddLoader(typeid(T), std::move(extensions),
                  [loader = std::move(loader)](const std::filesystem::path& file, const std::string& path) {
                      return std::shared_ptr<void>(loader(file, path));
                  });
    }
    // A record with declared fields stored as a JSON file (settings assets): ".asset", then ".json".
    template <Reflected T>
    static void RegisterRecordAsset() {
        RegisterLoader<T>({".asset", ".json"}, [](const std::filesystem::path& file, const std::string&) {
            auto text = Files::ReadText(file);
            if (!text) return std::shared_ptr<T>();
            auto record = JsonMapper::FromText<T>(*text);
            return record ? std::make_shared<T>(std::move(*record)) : std::shared_ptr<T>();
        });
    }

    // The shared asset, or none (the cache shares ownership with the caller).
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), path));
    }
    // The same with the type given at run time; the object is of that type, or none.
    static std::shared_ptr<void> Load(std::type_index type, std::string_view path) { return LoadAny(type, path); }
    // True when a file for the path exists for that type's loader (nothing is loaded).
    template <class T>
    static bool Exists(std::string_view path) {
        return ExistsAny(typeid(T), path);
    }
    // The path an asset was loaded under (or named under, see Name), or "" for assets not known here.
    static std::string PathOf(const void* asset);

    // Links in content (LinkFields.h) load through these: the source of the current scope first, then
    // the assets named from elsewhere while anyone holds them, then the built-in resources (which log a
    // miss). The caller shares the answer. Main thread; safe inside hooks.
    template <class T>
    static std::shared_ptr<T> LoadLink(std::string_view path) {
        return std::static_pointer_cast<T>(LoadLinkAny(typeid(T), path));
    }
    // The same search, quiet: whether a link to that path finds something (for the built-in
    // resources: whether a file is there, readable or not).
    template <class T>
    static bool LinkExists(std::string_view path) {
        return LinkExistsAny(typeid(T), path);
    }
    // Lists an asset made elsewhere (taken out of a package) under its path, so that a link written
    // from a live object names it and reads back the same asset while anyone holds it. Kept weakly.
    static void Name(std::type_index type, const std::string& path, const std::shared_ptr<void>& asset);

    // While one lives, links load from `source` first (nested scopes stack; the innermost wins). A
    // null source opens a scope of the built-in resources alone.
    class SourceScope {
    public:
        explicit SourceScope(std::shared_ptr<const AssetSource> source);
        ~SourceScope();
        SourceScope(const SourceScope&) = delete;
        SourceScope& operator=(const SourceScope&) = delete;

    private:
        std::shared_ptr<const AssetSource> m_source;
        const SourceScope* m_outer;
    };
    // The source of the innermost scope, or none.
    static std::shared_ptr<const AssetSource> currentSource();

    // Drops the cached assets of a path (every type); holders keep theirs alive.
    static void Unload(std::string_view path);
    // Drops every cached asset nobody else holds; answers how many went.
    static std::size_t UnloadUnusedAssets();
    static std::size_t cachedCount();
    // Empties the cache and forgets the "logged once" list (tests).
    static void ClearCache();

private:
    using AnyLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&, const std::string&)>;
    static void AddLoader(std::type_index type, std::vector<std::string> extensions, AnyLoader loader);
    static std::shared_ptr<void> LoadAny(std::type_index type, std::string_view path);
    static bool ExistsAny(std::type_index type, std::string_view path);
    static std::shared_ptr<void> LoadLinkAny(std::type_index type, std::string_view path);
    static bool LinkExistsAny(std::type_index type, std::string_view path);
};

} // namespace engine
