#pragma once
// Turns an asset's bytes out of a bundle into the typed object game code asks for. Each type has one
// decoder and the bundle type names it accepts: "GameObject" for templates, "TextAsset" for texts and
// the bytes of binary images, "Texture2D" (and "TextAsset" for ".bytes" images) for textures decoded
// from PNG or JPEG, "Texture2D"/"Sprite" for whole-picture sprites, "AudioClip" for WAV and Ogg Vorbis
// sounds, "ScriptableObject" (and "TextAsset") JSON for the dynamic image descriptions. Decoded objects are shared: asking again for the same asset of the same bundle answers the
// same object while anyone holds it. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>
#include "engine/bundle/AssetBundle.h"

class BundleAssetDecoders {
public:
    template <class T>
    using Decoder = std::function<std::shared_ptr<T>(const engine::Bytes& bytes, const std::string& assetName)>;

    // Registers (or replaces) the decoder of a type and the bundle types it accepts.
    template <class T>
    static void Register(std::vector<std::string> bundleTypes, Decoder<T> decoder) {
        Table()[typeid(T)] = {std::move(bundleTypes), [decoder = std::move(decoder)](const engine::Bytes& b, const std::string& n) {
                                  return std::const_pointer_cast<void>(std::static_pointer_cast<const void>(decoder(b, n)));
                              }};
    }

    // The asset of type T from the bundle, or none (no decoder, not in the bundle, wrong type, bad bytes).
    template <class T>
    static std::shared_ptr<T> Load(const engine::AssetBundle& bundle, const std::string& assetName) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), bundle, assetName));
    }

    // The asset of type T from the bundle as a request done in a later frame (shared like Load).
    // A type the bundle lists the asset under that T does not accept gives a request that fails.
    template <class T>
    static engine::AssetBundleRequestPtr LoadAsync(const engine::AssetBundle& bundle, const std::string& assetName) {
        return LoadAsyncAny(typeid(T), bundle, assetName);
    }

private:
    struct Entry {
        std::vector<std::string> bundleTypes;
        std::function<std::shared_ptr<void>(const engine::Bytes&, const std::string&)> decode;
    };
    static std::map<std::type_index, Entry>& Table();
    static std::shared_ptr<void> LoadAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName);
    static engine::AssetBundleRequestPtr LoadAsyncAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName);
};
