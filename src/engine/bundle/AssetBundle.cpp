/*
 * Opens content bundles from a zip file or from bytes in memory and serves the assets and scenes
 * their index lists. Both loaders look the id up in one process-wide registry first, check the CRC
 * if one was given, then hand a ZipReader to Open, which turns the index into maps from name to
 * zip position. The registry's strong list keeps a bundle alive until Unload takes it out. Asset
 * data stays in the archive and is read anew on each request, so reads need both m_loaded and
 * m_zip. The registry has no lock, so calls must stay on one thread.
 */
#include "engine/bundle/AssetBundle.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/archive/ZipReader.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/crypto/Crc32.h"

namespace engine {
namespace {

constexpr const char* kIndexEntry = "bundle.json";
// Upper limits handed to ReadEntry: 16 * 2^20 = 16,777,216 bytes for the index, and 512 MiB for
// one asset or scene.
constexpr std::uint64_t kMaxIndexBytes = 16ull << 20;
constexpr std::uint64_t kMaxAssetBytes = 512ull << 20;

struct Registry {
    // Weak, so the map finds a bundle by id without owning it; an entry whose bundle is gone fails
    // to lock and counts as not loaded.
    std::map<std::string, std::weak_ptr<AssetBundle>> byId;
    // The owning list, in load order: it keeps a bundle alive after callers drop theirs, until
    // Unload erases it.
    std::vector<std::shared_ptr<AssetBundle>> loaded;
    AssetBundle::UnloadHook hook;
};

Registry& Reg() {
    static Registry r;
    return r;
}

// Gives different spellings of one existing file, such as "./b.zip" and "b.zip", the same registry
// key. weakly_canonical also accepts a path that does not exist; on an error the path is used as
// given.
std::string CanonicalId(const std::filesystem::path& file) {
    std::error_code ec;
    auto canon = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file : canon).generic_string();
}

} // namespace

// Defined here because unique_ptr needs the complete ZipReader to destroy it, and the header only
// declares that class.
AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::Open(std::unique_ptr<ZipReader> reader, const std::string& id, const std::string& name) {
    const auto& entries = reader->entries();
    std::optional<std::size_t> indexAt;
    std::map<std::string, std::size_t> byEntry;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != ZipEntryInfo::Kind::File) continue;
        // When an entry name occurs twice in the archive, the later one wins, here and for
        // indexAt.
        byEntry[entries[i].name] = i;
        if (entries[i].name == kIndexEntry) indexAt = i;
    }
    if (!indexAt) {
        LogError("bundle: " + name + " has no \"bundle.json\"; it is not a bundle");
        return nullptr;
    }
    auto indexBytes = reader->ReadEntry(*indexAt, kMaxIndexBytes);
    if (!indexBytes) {
        LogError("bundle: cannot read the index of " + name);
        return nullptr;
    }
    auto index = ParsePlainJson(std::string_view(reinterpret_cast<const char*>(indexBytes->data()), indexBytes->size()));
    if (index.is_discarded() || !index.is_object()) {
        LogError("bundle: the index of " + name + " is not JSON");
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->m_id = id;
    bundle->m_name = name;
    // Reads one list of the index. A missing list counts as empty, while a list that is no array,
    // or an item without a string name and entry, returns false and fails the whole bundle.
    auto readList = [&](const char* key, bool withType) {
        if (!index.contains(key)) return true;
        if (!index[key].is_array()) return false;
        for (const auto& item : index[key]) {
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("entry") ||
                !item["entry"].is_string())
                return false;
            std::string assetName = item["name"].get<std::string>();
            auto found = byEntry.find(item["entry"].get<std::string>());
            if (found == byEntry.end()) {
                LogWarning("bundle: " + name + " lists " + assetName + " without its data; it is left out");
                continue;
            }
            if (withType) {
                std::string type = item.contains("type") && item["type"].is_string() ? item["type"].get<std::string>() : "";
                // Must run before the map insert below: a name joins the order list only at its
                // first sighting, so a duplicate keeps its first place while its data comes from
                // the last item.
                if (!bundle->m_assets.count(assetName)) bundle->m_assetOrder.push_back(assetName);
                bundle->m_assets[assetName] = Entry{type, found->second};
            } else {
                if (!bundle->m_scenes.count(assetName)) bundle->m_sceneOrder.push_back(assetName);
                bundle->m_scenes[assetName] = found->second;
            }
        }
        return true;
    };
    if (!readList("assets", true) || !readList("scenes", false)) {
        LogError("bundle: the index of " + name + " is malformed");
        return nullptr;
    }
    // The zip positions kept in the maps stay valid, because this hands over the same reader
    // object they were taken from.
    bundle->m_zip = std::move(reader);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file, std::uint32_t crc) {
    auto& reg = Reg();
    std::string id = CanonicalId(file);
    // A loaded bundle is answered before the file itself is checked or read. An expired pointer or
    // an unloaded bundle falls through to a fresh load, which replaces the map entry.
    if (auto it = reg.byId.find(id); it != reg.byId.end()) {
        if (auto live = it->second.lock(); live && live->m_loaded) {
            LogWarning("bundle: " + file.generic_string() + " is already loaded; answering the loaded one");
            return live;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        LogError("bundle: no file " + file.generic_string());
        return nullptr;
    }
    if (crc != 0) {
        auto actual = Crc32OfFile(file);
        if (!actual || *actual != crc) {
            LogError("bundle: CRC mismatch for " + file.generic_string());
            return nullptr;
        }
    }
    auto reader = std::make_unique<ZipReader>();
    if (!reader->Open(file)) return nullptr;
    auto bundle = Open(std::move(reader), id, file.filename().generic_string());
    if (!bundle) return nullptr;
    reg.byId[id] = bundle;
    reg.loaded.push_back(bundle);
    return bundle;
}

// Follows the steps of LoadFromFile, but the id is compared exactly as given, without path
// clean-up, and doubles as the bundle's name. The CRC has to be computed before the bytes are
// moved into the reader.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(Bytes bytes, const std::string& id, std::uint32_t crc) {
    auto& reg = Reg();
    if (auto it = reg.byId.find(id); it != reg.byId.end()) {
        if (auto live = it->second.lock(); live && live->m_loaded) {
            LogWarning("bundle: " + id + " is already loaded; answering the loaded one");
            return live;
        }
    }
    if (crc != 0 && Crc32(bytes) != crc) {
        LogError("bundle: CRC mismatch for " + id);
        return nullptr;
    }
    auto reader = std::make_unique<ZipReader>();
    if (!reader->OpenFromMemory(std::move(bytes))) return nullptr;
    auto bundle = Open(std::move(reader), id, id);
    if (!bundle) return nullptr;
    reg.byId[id] = bundle;
    reg.loaded.push_back(bundle);
    return bundle;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::allLoaded() { return Reg().loaded; }

void AssetBundle::UnloadAll(bool unloadAllLoadedObjects) {
    // A copy, because each Unload erases from the registry's list and would invalidate a loop over
    // it.
    auto loaded = Reg().loaded;
    for (auto& b : loaded) b->Unload(unloadAllLoadedObjects);
}

void AssetBundle::SetUnloadHook(UnloadHook hook) { Reg().hook = std::move(hook); }

std::vector<std::string> AssetBundle::allAssetNames() const { return m_loaded ? m_assetOrder : std::vector<std::string>{}; }
std::vector<std::string> AssetBundle::allScenePaths() const { return m_loaded ? m_sceneOrder : std::vector<std::string>{}; }

bool AssetBundle::Contains(const std::string& assetName) const { return m_loaded && m_assets.count(assetName); }

std::optional<std::string> AssetBundle::TypeOf(const std::string& assetName) const {
    auto it = m_assets.find(assetName);
    // The maps survive Unload, so a name can still be found here; the m_loaded test is what makes
    // an unloaded bundle answer none.
    if (!m_loaded || it == m_assets.end()) return std::nullopt;
    return it->second.type;
}

std::optional<Bytes> AssetBundle::LoadAssetBytes(const std::string& assetName, const std::string& type) const {
    if (!m_loaded) {
        LogError("bundle: " + m_name + " is unloaded; cannot load " + assetName);
        return std::nullopt;
    }
    auto it = m_assets.find(assetName);
    if (it == m_assets.end()) return std::nullopt;
    if (!type.empty() && it->second.type != type) return std::nullopt;
    return m_zip->ReadEntry(it->second.zipIndex, kMaxAssetBytes);
}

std::optional<Bytes> AssetBundle::LoadSceneBytes(const std::string& scenePath) const {
    auto it = m_scenes.find(scenePath);
    if (!m_loaded || it == m_scenes.end()) return std::nullopt;
    return m_zip->ReadEntry(it->second, kMaxAssetBytes);
}

AssetBundleRequestPtr AssetBundle::LoadAssetAsync(const std::string& assetName, const std::string& type,
                                                  AssetBundleRequest::Decoder decode) const {
    auto request = std::make_shared<AssetBundleRequest>();
    request->m_name = assetName;
    // The queued job holds both the request and the bundle, so they outlive a caller that drops
    // them. shared_from_this relies on Open having put the bundle in a shared_ptr.
    std::shared_ptr<const AssetBundle> self = shared_from_this();
    // Read when the request completes, so an unload in between is seen and the caller's frame is
    // never blocked by the read.
    MainThreadQueue::Main().Post([request, self, type, decode = std::move(decode)] {
        request->m_bytes = self->LoadAssetBytes(request->m_name, type);
        if (request->m_bytes && decode) request->m_asset = decode(*request->m_bytes, request->m_name);
        // The argument means failure: no bytes, or a decoder that gave null. Without a decoder,
        // bytes alone are a success.
        request->Finish(!request->m_bytes || (decode && !request->m_asset));
    });
    return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!m_loaded) return;
    // Cleared first, so a second Unload from inside the hook returns at once and reads made there
    // find the bundle unloaded.
    m_loaded = false;
    auto& reg = Reg();
    reg.byId.erase(m_id);
    // Keep ourselves alive while the hook and the erase run: the registry may hold the last owner.
    std::shared_ptr<AssetBundle> self;
    for (auto& b : reg.loaded)
        if (b.get() == this) self = b;
    std::erase_if(reg.loaded, [this](const std::shared_ptr<AssetBundle>& b) { return b.get() == this; });
    // By now allLoaded no longer lists this bundle, but its id and name can still be read by the
    // hook.
    if (reg.hook) reg.hook(*this, unloadAllLoadedObjects);
    m_zip.reset();
}

} // namespace engine
