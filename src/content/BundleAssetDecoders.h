#pragma once
// Turns an asset's bytes out of a bundle into the typed object game code asks for. Each type has one
// decoder and the bundle type name it accepts ("GameObject" for templates, "TextAsset" for texts and
// binary images). Decoded objects are shared: asking again for the same asset of the same bundle
// answers the same object while anyone holds it. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include "engine/bundle/AssetBundle.h"

class BundleAssetDecoders {
public:
    template <class T>
    using Decoder = std::function<std::shared_ptr<T>(const engine::Bytes& bytes, const std::string& assetName)>;

    template <class T>
    static void Register(std::string bundleType, Decoder<T> decoder) {
        Table()[typeid(T)] = {std::move(bundleType), [decoder = std::move(decoder)](const engine::Bytes& b, const std::string& n) {
                                  return std::shared_ptr<void>(decoder(b, n));
                              }};
    }

    // The asset of type T from the bundle, or none (no decoder, not in the bundle, wrong type, bad bytes).
    template <class T>
    static std::shared_ptr<T> Load(const engine::AssetBundle& bundle, const std::string& assetName) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), bundle, assetName));
    }

private:
    struct Entry {
        std::string bundleType;
        std::function<std::shared_ptr<void>(const engine::Bytes&, const std::string&)> decode;
    };
    static std::map<std::type_index, Entry>& Table();
    static std::shared_ptr<void> LoadAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName);
};
