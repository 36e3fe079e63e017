#include "content/BundleAssetDecoders.h"

#include <algorithm>
#include <span>
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAssetData.h"

namespace {

using Key = std::tuple<std::string, std::string, std::type_index>;

std::map<Key, std::weak_ptr<void>>& Shared() {
    static std::map<Key, std::weak_ptr<void>> shared;
    return shared;
}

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

template <class T>
std::shared_ptr<void> Erase(std::shared_ptr<T> object) {
    return std::const_pointer_cast<void>(std::static_pointer_cast<const void>(std::move(object)));
}

} // namespace

std::map<std::type_index, BundleAssetDecoders::Entry>& BundleAssetDecoders::Table() {
    static std::map<std::type_index, Entry> table = [] {
        std::map<std::type_index, Entry> t;
        t[typeid(engine::TextAsset)] = {{"TextAsset"}, [](const engine::Bytes& b, const std::string& n) {
                                            return Erase(std::make_shared<engine::TextAsset>(
                                                engine::TextAsset{BaseName(n), std::string(b.begin(), b.end())}));
                                        }};
        t[typeid(engine::ObjectTemplate)] = {{"GameObject"}, [](const engine::Bytes& b, const std::string& n) {
                                                 auto parsed = engine::ObjectTemplate::Parse(
                                                     std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), BaseName(n));
                                                 return parsed ? Erase(std::make_shared<engine::ObjectTemplate>(std::move(*parsed)))
                                                               : std::shared_ptr<void>();
                                             }};
        t[typeid(engine::Texture2D)] = {{"Texture2D", "TextAsset"},
                                        [](const engine::Bytes& b, const std::string& n) { return Erase(DecodeTexture(b, n)); }};
        t[typeid(engine::Sprite)] = {{"Sprite", "Texture2D"}, [](const engine::Bytes& b, const std::string& n) {
                                         auto texture = DecodeTexture(b, n);
                                         if (!texture) return std::shared_ptr<void>();
                                         auto sprite = engine::Sprite::Create(
                                             texture, {0, 0, float(texture->Width()), float(texture->Height())}, {0.5f, 0.5f});
                                         if (sprite) sprite->SetName(BaseName(n));
                                         return Erase(sprite);
                                     }};
        t[typeid(DynamicAssetData)] = {{"ScriptableObject", "TextAsset"}, [](const engine::Bytes& b, const std::string& n) {
                                           auto json = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
                                           auto data = json ? DynamicAssetData::FromJson(*json, n) : std::nullopt;
                                           if (!json) engine::LogError("The image description " + n + " is not JSON");
                                           return data ? Erase(std::make_shared<DynamicAssetData>(std::move(*data))) : std::shared_ptr<void>();
                                       }};
        t[typeid(engine::AudioClip)] = {{"AudioClip"}, [](const engine::Bytes& b, const std::string& n) {
                                            return Erase(engine::AudioClip::LoadFromBytes(BaseName(n), std::span<const std::uint8_t>(b.data(), b.size())));
                                        }};
        return t;
    }();
    return table;
}

std::shared_ptr<void> BundleAssetDecoders::LoadAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName) {
    auto it = Table().find(type);
    if (it == Table().end()) {
        engine::LogError(std::string("No bundle decoder for the asset type of ") + assetName);
        return nullptr;
    }
    const auto listed = bundle.TypeOf(assetName);
    const auto& accepted = it->second.bundleTypes;
    if (!listed || std::find(accepted.begin(), accepted.end(), *listed) == accepted.end()) return nullptr;
    Key key{bundle.Id(), assetName, type};
    if (auto held = Shared()[key].lock()) return held;
    auto bytes = bundle.LoadAssetBytes(assetName);
    if (!bytes) return nullptr;
    auto object = it->second.decode(*bytes, assetName);
    if (object) Shared()[key] = object;
    return object;
}

engine::AssetBundleRequestPtr BundleAssetDecoders::LoadAsyncAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName) {
    auto it = Table().find(type);
    if (it == Table().end()) {
        engine::LogError(std::string("No bundle decoder for the asset type of ") + assetName);
        // A type no asset has: the request completes without an asset.
        return bundle.LoadAssetAsync(assetName, "\n");
    }
    const auto listed = bundle.TypeOf(assetName);
    const auto& accepted = it->second.bundleTypes;
    const bool fits = listed && std::find(accepted.begin(), accepted.end(), *listed) != accepted.end();
    Key key{bundle.Id(), assetName, type};
    auto decode = it->second.decode;
    return bundle.LoadAssetAsync(assetName, fits ? *listed : "\n", [key, decode](const engine::Bytes& bytes, const std::string& name) {
        if (auto held = Shared()[key].lock()) return held;
        auto object = decode(bytes, name);
        if (object) Shared()[key] = object;
        return object;
    });
}
