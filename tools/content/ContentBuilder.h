#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace content {

// Turns the readable sources under assets/ into the content the game loads:
//
//   assets/resources/**   -> <out>/resources/**   the built-in resources, loaded by path
//   assets/streaming/**   -> <out>/streaming/**   the streaming-assets folder (read-only on a device)
//   assets/packages/<P>/package.json + files
//                         -> <out>/streaming/AssetBundle/<P>/  bundles, "AssetBundle" (the bundle
//                            manifest), "ResourcesManifest.cfg" and, when listed, "ResourcesPackage.cfg"
//
// On the way, "<name>.image.json" becomes "<name>.png" (placeholder art drawn from the description)
// "<name>.sound.json" becomes "<name>.wav" (a synthesised placeholder sound) and, among the built-in
// resources and streaming files, "<name>.rig.json" becomes a placeholder skeleton character:
// "<name>.json", "<name>.atlas.json" and "<name>.png" (RigSynth.h); everything else is copied as it is. A package.json looks like:
//   {"version": 3,
//    "bundles": [{"name": "mainapp/launch_ab", "loadOrder": 0, "embedded": true, "dependencies": [],
//                 "assets": [{"path": "Assets/MainApp/Prefabs/GameLaunch.prefab", "source": "launch.prefab",
//                             "type": "GameObject"}],
//                 "scenes": [{"level": "Main", "path": "Assets/Game/Pet/Scenes/Main.unity", "source": "main.scene"}]}],
//    "packages": {"room": ["assets/game/pet/prefabs/room.prefab"]}}
// Asset paths are stored in lower case; a ".png" image shipped as bytes is named "<path>.png.bytes".
class ContentBuilder {
public:
    ContentBuilder(std::filesystem::path assetsRoot, std::filesystem::path outRoot);

    // Rebuilds everything; false when any source was unusable (each problem is in Errors()).
    bool Build();
    const std::vector<std::string>& Errors() const { return m_errors; }
    int GeneratedImages() const { return m_images; }
    int GeneratedSounds() const { return m_sounds; }
    int GeneratedRigs() const { return m_rigs; }
    int Bundles() const { return m_bundles; }

private:
    void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);
    // The bytes a source file stands for, with generation applied; the output name through `outName`.
    bool Produce(const std::filesystem::path& source, std::vector<std::uint8_t>& bytes, std::string& outName);
    struct Output {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    // The files a rig description stands for (skeleton, atlas, page picture).
    bool ProduceRig(const std::filesystem::path& source, std::vector<Output>& outputs);
    void BuildPackage(const std::filesystem::path& packageDir);
    void Error(const std::string& message);

    std::filesystem::path m_assets;
    std::filesystem::path m_out;
    std::vector<std::string> m_errors;
    int m_images = 0;
    int m_sounds = 0;
    int m_rigs = 0;
    int m_bundles = 0;
};

} // namespace content
