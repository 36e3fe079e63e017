#include "content/BundleAssetDecoders.h"

#include "engine/core/Log.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"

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

} // namespace

std::map<std::type_index, BundleAssetDecoders::Entry>& BundleAssetDecoders::Table() {
    static std::map<std::type_index, Entry> table = [] {
        std::map<std::type_index, Entry> t;
        t[typeid(engine::TextAsset)] = {"TextAsset", [](const engine::Bytes& b, const std::string& n) {
                                             return std::shared_ptr<void>(std::make_shared<engine::TextAsset>(
                                                 engine::TextAsset{BaseName(n), std::string(b.begin(), b.end())}));
                                         }};
        t[typeid(engine::ObjectTemplate)] = {"GameObject", [](const engine::Bytes& b, const std::string& n) {
                                                  auto parsed = engine::ObjectTemplate::Parse(
                                                      std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), BaseName(n));
                                                  return parsed ? std::shared_ptr<void>(std::make_shared<engine::ObjectTemplate>(std::move(*parsed)))
                                                                : std::shared_ptr<void>();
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
    Key key{bundle.Id(), assetName, type};
    if (auto held = Shared()[key].lock()) return held;
    auto bytes = bundle.LoadAssetBytes(assetName, it->second.bundleType);
    if (!bytes) return nullptr;
    auto object = it->second.decode(*bytes, assetName);
    if (object) Shared()[key] = object;
    return object;
}
