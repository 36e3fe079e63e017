#pragma once
// Turns an asset's bytes out of a bundle into the typed object game code asks for. Each type has one
// decoder, the bundle type names it accepts and the extensions a link may leave out:
//   ObjectTemplate     "GameObject" (templates, particle effects among them), ".prefab"
//   TextAsset          "TextAsset" (texts and the bytes of binary images)
//   Texture2D, Texture "Texture2D" (and "TextAsset" for ".bytes" images), PNG or JPEG, ".bytes" ".png" ".jpg"
//   Sprite             "Sprite"/"Texture2D" (and "TextAsset" for ".bytes" images), the whole picture
//   AudioClip          "AudioClip", WAV or Ogg Vorbis, ".wav" ".ogg"
//   DynamicAssetData   "ScriptableObject" (and "TextAsset"), the dynamic image descriptions (atlases
//                      of named sprites)
//   Material           "Material", the material file of the built-in resources (ReadMaterial), ".mat"
//   Atlas              "Atlas" (and "TextAsset"), a skeleton atlas JSON, ".atlas.json"
//   SkeletonDataAsset  "SkeletonDataAsset" (and "TextAsset"), a skeleton JSON whose atlas is the one
//                      beside it with the same stem, ".json"
// The file formats are the built-in resources' own. Everything a decoded asset links to (a
// template's sprites and materials, a material's textures, a skeleton's atlas and pages) resolves in
// the bundle's package first (PackageAssetSource). Decoded objects are shared: asking again for the
// same asset of the same bundle answers the same object while anyone holds it, and they are named
// under their path (Resources::Name) so copies of live objects keep them. Main thread only.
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

    // Registers (or replaces) the decoder of a type, the bundle types it accepts and the extensions
    // a link to it may leave out.
    template <class T>
    static void Register(std::vector<std::string> bundleTypes, Decoder<T> decoder, std::vector<std::string> extensions = {}) {
        Table()[typeid(T)] = {std::move(bundleTypes), std::move(extensions),
                              [decoder = std::move(decoder)](const engine::Bytes& b, const std::string& n) {
                                  return std::const_pointer_cast<void>(std::static_pointer_cast<const void>(decoder(b, n)));
                              }};
    }

    // The asset of type T from the bundle, or none (no decoder, not in the bundle, wrong type, bad bytes).
    template <class T>
    static std::shared_ptr<T> Load(const engine::AssetBundle& bundle, const std::string& assetName) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), bundle, assetName));
    }
    static std::shared_ptr<void> LoadAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName);
    // The same for a link: the name as given, then with each extension of the type; none, quietly,
    // when the bundle holds none of them under a type T accepts.
    static std::shared_ptr<void> FindLinked(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName);

    // The same with the type given at run time; the object is of that type, or none.
    static std::shared_ptr<void> Load(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName) {
        return LoadAny(type, bundle, assetName);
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
        std::vector<std::string> extensions;
        std::function<std::shared_ptr<void>(const engine::Bytes&, const std::string&)> decode;
    };
    static std::map<std::type_index, Entry>& Table();
    static bool Accepts(const Entry& entry, const engine::AssetBundle& bundle, const std::string& assetName);
    static std::shared_ptr<void> Decode(std::type_index type, const Entry& entry, const engine::AssetBundle& bundle,
                                        const engine::Bytes& bytes, const std::string& assetName);
    static engine::AssetBundleRequestPtr LoadAsyncAny(std::type_index type, const engine::AssetBundle& bundle, const std::string& assetName);
};
