/*
 * Turns bundle bytes into shared typed objects through one table of decoders keyed by type. A load
 * checks that the bundle lists the asset under an accepted type, looks for a living object in the
 * shared map, and only then reads the bytes and decodes them. The synchronous and asynchronous
 * paths meet in Decode, which sets the package for links, stores the result and names it. The map
 * holds weak references, so callers own the objects and a dropped one is decoded anew on the next
 * request.
 */
#include "content/BundleAssetDecoders.h"

#include <algorithm>
#include <span>
#include "content/PackageAssetSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonResources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAssetData.h"

namespace {

using Key = std::tuple<std::string, std::string, std::type_index>;

// The key is bundle id, asset name and requested type, so one picture asked for as Texture2D and
// as Sprite gives two separate entries. An entry whose object has died stays in the map and locks
// to null, which reads as not loaded.
std::map<Key, std::weak_ptr<void>>& Shared() {
    static std::map<Key, std::weak_ptr<void>> shared;
    return shared;
}

// Cuts at the first dot after the last slash, so compound extensions go whole: "ui/pet.atlas.json"
// gives "pet", and "ui/pet.v2.png" gives "pet" too.
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::shared_ptr<engine::Texture2D> DecodeTexture(const engine::Bytes& bytes, const std::string& assetName) {
    auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA32, false);
    if (!texture->LoadImage(bytes.data(), bytes.size(), false)) {
        engine::LogError("Cannot decode the picture " + assetName);
        return nullptr;
    }
    texture->SetName(BaseName(assetName));
    return texture;
}

// A view into the bytes, not a copy: it is valid only while they live, so a decoder must not keep
// it.
std::string_view Text(const engine::Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// "x/pet.json" -> "x/pet.atlas.json": the atlas a skeleton is drawn from sits beside it.
std::string AtlasBeside(const std::string& skeletonPath) {
    const std::string suffix = ".json";
    // The size test comes first so that the subtraction cannot wrap on a name shorter than the
    // suffix. A name without ".json" just gets the ending added: "x/pet" gives "x/pet.atlas.json".
    const bool ends = skeletonPath.size() > suffix.size() && skeletonPath.compare(skeletonPath.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (ends ? skeletonPath.substr(0, skeletonPath.size() - suffix.size()) : skeletonPath) + ".atlas.json";
}

// Going through const void lets T be const or not with the same code. The result shares ownership
// with the original, and a null pointer stays null, which is how a failed decode reaches Decode.
template <class T>
std::shared_ptr<void> Erase(std::shared_ptr<T> object) {
    return std::const_pointer_cast<void>(std::static_pointer_cast<const void>(std::move(object)));
}

} // namespace

std::map<std::type_index, BundleAssetDecoders::Entry>& BundleAssetDecoders::Table() {
    // Built once, on first use. Register writes into this same map, so a later registration for a
    // type replaces the entry made here.
    static std::map<std::type_index, Entry> table = [] {
        std::map<std::type_index, Entry> t;
        // A picture shipped as bytes is listed under its own name with ".bytes" after it.
        const std::vector<std::string> pictures{".bytes", ".png", ".jpg", ".jpeg", ".png.bytes", ".jpg.bytes"};
        t[typeid(engine::TextAsset)] = {{"TextAsset"}, {".txt", ".json", ".bytes"}, [](const engine::Bytes& b, const std::string& n) {
                                            return Erase(std::make_shared<engine::TextAsset>(
                                                engine::TextAsset{BaseName(n), std::string(b.begin(), b.end())}));
                                        }};
        t[typeid(engine::ObjectTemplate)] = {{"GameObject"}, {".prefab"}, [](const engine::Bytes& b, const std::string& n) {
                                                 auto parsed = engine::ObjectTemplate::Parse(Text(b), BaseName(n));
                                                 if (!parsed) return std::shared_ptr<void>();
                                                 // Its links look in the package it came from.
                                                 parsed->SetAssetSource(engine::Resources::currentSource());
                                                 return Erase(std::make_shared<engine::ObjectTemplate>(std::move(*parsed)));
                                             }};
        t[typeid(engine::Texture2D)] = {{"Texture2D", "TextAsset"}, pictures, [](const engine::Bytes& b, const std::string& n) { return Erase(DecodeTexture(b, n)); }};
        t[typeid(engine::Texture)] = {{"Texture2D", "TextAsset"}, pictures, [](const engine::Bytes& b, const std::string& n) { return Erase(DecodeTexture(b, n)); }};
        t[typeid(engine::Sprite)] = {{"Sprite", "Texture2D", "TextAsset"}, pictures, [](const engine::Bytes& b, const std::string& n) {
                                         auto texture = DecodeTexture(b, n);
                                         if (!texture) return std::shared_ptr<void>();
                                         // The rectangle is the whole picture and the pivot its
                                         // middle: a 64 by 32 picture gives {0, 0, 64, 32} with
                                         // {0.5, 0.5}. The texture is decoded for this sprite and
                                         // is not the object a Texture2D request shares.
                                         auto sprite = engine::Sprite::Create(
                                             texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f});
                                         if (sprite) sprite->SetName(BaseName(n));
                                         return Erase(sprite);
                                     }};
        t[typeid(DynamicAssetData)] = {{"ScriptableObject", "TextAsset"}, {".asset", ".json"}, [](const engine::Bytes& b, const std::string& n) {
                                           auto json = engine::ParseJson(Text(b));
                                           auto data = json ? DynamicAssetData::FromJson(*json, n) : std::nullopt;
                                           if (!json) engine::LogError("The image description " + n + " is not JSON");
                                           // Text that is not JSON and JSON that FromJson turns
                                           // down both end as null; only the first is logged here.
                                           return data ? Erase(std::make_shared<DynamicAssetData>(std::move(*data))) : std::shared_ptr<void>();
                                       }};
        t[typeid(engine::AudioClip)] = {{"AudioClip"}, {".wav", ".ogg"}, [](const engine::Bytes& b, const std::string& n) {
                                            return Erase(engine::AudioClip::LoadFromBytes(BaseName(n), std::span<const std::uint8_t>(b.data(), b.size())));
                                        }};
        t[typeid(engine::Material)] = {{"Material"}, {".mat"}, [](const engine::Bytes& b, const std::string& n) {
                                           return Erase(engine::ReadMaterial(Text(b), n));
                                       }};
        t[typeid(engine::Atlas)] = {{"Atlas", "TextAsset"}, {".atlas.json"}, [](const engine::Bytes& b, const std::string& n) {
                                        return Erase(engine::ReadAtlasText(Text(b), n));
                                    }};
        t[typeid(engine::SkeletonDataAsset)] = {{"SkeletonDataAsset", "TextAsset"}, {".json"}, [](const engine::Bytes& b, const std::string& n) {
                                                    // The atlas is passed as a path beside the skeleton,
                                                    // not as a loaded object.
                                                    return Erase(engine::ReadSkeletonText(std::string(Text(b)), n, AtlasBeside(n)));
                                                }};
        return t;
    }();
    return table;
}

// An asset the bundle does not list has no type and is turned down like one of the wrong type. The
// match is on the exact type name.
bool BundleAssetDecoders::Accepts(const Entry& entry, const engine::AssetBundle& bundle, const std::string& assetName) {
    const auto listed = bundle.TypeOf(assetName);
    return listed && std::find(entry.bundleTypes.begin(), entry.bundleTypes.end(), *listed) != entry.bundleTypes.end();
}

std::shared_ptr<void> BundleAssetDecoders::Decode(std::type_index type, const Entry& entry, const engine::AssetBundle& bundle,
                                                  const engine::Bytes& bytes, const std::string& assetName) {
    Key key{bundle.id(), assetName, type};
    // Looked up again although LoadAny has done so: two asynchronous requests for one asset can
    // both start before either is decoded, and the second must answer the first one's object.
    if (auto held = Shared()[key].lock()) return held;
    // What the asset links to resolves in its own package first.
    engine::Resources::SourceScope scope(PackageAssetSource::For(bundle));
    auto object = entry.decode(bytes, assetName);
    if (!object) return nullptr;
    // Only a successful decode is stored, so a failed one is tried again on the next request.
    Shared()[key] = object;
    engine::Resources::Name(type, assetName, object);
    return object;
}

std::shared_ptr<void> BundleAssetDecoders::LoadAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName) {
    auto it = Table().find(type);
    if (it == Table().end()) {
        engine::LogError(std::string("No bundle decoder for the asset type of ") + assetName);
        return nullptr;
    }
    if (!Accepts(it->second, bundle, assetName)) return nullptr;
    Key key{bundle.id(), assetName, type};
    // A living object is answered before the bytes are read from the bundle.
    if (auto held = Shared()[key].lock()) return held;
    auto bytes = bundle.LoadAssetBytes(assetName);
    if (!bytes) return nullptr;
    return Decode(type, it->second, bundle, *bytes, assetName);
}

std::shared_ptr<void> BundleAssetDecoders::FindLinked(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName) {
    auto it = Table().find(type);
    if (it == Table().end() || assetName.empty()) return nullptr;
    // The exact name is tried first, then the extensions in table order: a Sprite link "ui/icon"
    // tries "ui/icon", "ui/icon.bytes", "ui/icon.png" and so on. The first listed name of an
    // accepted type decides the result, even when its decoding then fails.
    std::vector<std::string> candidates{assetName};
    for (const auto& extension : it->second.extensions) candidates.push_back(assetName + extension);
    for (const auto& candidate : candidates)
        if (bundle.Contains(candidate) && Accepts(it->second, bundle, candidate)) return LoadAny(type, bundle, candidate);
    return nullptr;
}

engine::AssetBundleRequestPtr BundleAssetDecoders::LoadAsyncAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName) {
    auto it = Table().find(type);
    if (it == Table().end()) {
        engine::LogError(std::string("No bundle decoder for the asset type of ") + assetName);
        // A type no asset has: the request completes without an asset.
        return bundle.LoadAssetAsync(assetName, "\n");
    }
    const bool fits = Accepts(it->second, bundle, assetName);
    const auto listed = bundle.TypeOf(assetName);
    // The request holds the bundle weakly, so waiting does not keep it alive; if it is gone by the
    // time the bytes arrive, the result is null. The bundle has to be owned by a shared_ptr for
    // this to lock at all.
    std::weak_ptr<const engine::AssetBundle> from = bundle.weak_from_this();
    // The listed type is read only when it fits, which implies that it exists. A misfit passes
    // "\n" instead, so the request finds no asset.
    return bundle.LoadAssetAsync(assetName, fits ? *listed : "\n", [type, from](const engine::Bytes& bytes, const std::string& name) {
        auto held = from.lock();
        // The entry is looked up again on completion, so a decoder registered during the wait is
        // the one used.
        auto entry = Table().find(type);
        if (!held || entry == Table().end()) return std::shared_ptr<void>();
        return Decode(type, entry->second, *held, bytes, name);
    });
}
