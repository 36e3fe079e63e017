#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BuildJob.h"

namespace content {

// Turns the readable sources under assets/ into the content the game loads:
//
//   assets/resources/**   -> <out>/resources/**   the built-in resources, loaded by path
//   assets/streaming/**   -> <out>/streaming/**   the streaming-assets folder (read-only on a device)
//   assets/packages/<P>/package.json + files
//                         -> <out>/streaming/AssetBundle/<P>/  bundles, "AssetBundle" (the bundle
//                            manifest), "ResourcesManifest.cfg" and, when listed, "ResourcesPackage.cfg"
//   assets/rules/*.json   -> pictures, atlas sprites and sound clips per table row (Rules.h), into the
//                            built-in resources or a package bundle
//
// Sources that stand for generated content, in the trees and as package assets:
//   "<name>.image.json"   -> "<name>.png"            placeholder art (ImageSynth.h)
//   "<name>.sound.json"   -> "<name>.wav"            a synthesised placeholder sound (SoundSynth.h)
//   "<name>.rig.json"     -> "<name>.json", "<name>.atlas.json", "<name>.png" (+ "_2.png", ...)
//                            a skeleton character (RigSynth.h)
//   "<name>.sprites.json" -> "<name>.png.asset", "<name>.png.bytes"  a sprite atlas (SpriteAtlas.h)
//   "<name>.effects.txt"  -> "<effect>.prefab" per line, particle effects (Effects.h)
// everything else is copied as it is. A package.json looks like:
//   {"version": 3,
//    "bundles": [{"name": "mainapp/launch_ab", "loadOrder": 0, "embedded": true, "dependencies": [],
//                 "assets": [{"path": "Assets/MainApp/Prefabs/GameLaunch.prefab", "source": "launch.prefab",
//                             "type": "GameObject"},
//                            {"path": "Assets/MainApp/Rig/Pet", "source": "rigs/Pet.rig.json"},
//                            {"path": "Assets/MainApp/Prefabs/Launch_portrait.prefab", "source": "launch.prefab",
//                             "variant": {"rule": "portrait"}}],
//                 "scenes": [{"level": "Main", "path": "Assets/Game/Pet/Scenes/Main.unity", "source": "main.scene"}]}],
//    "packages": {"room": ["assets/game/pet/prefabs/room.prefab"]}}
// A generated picture or sound in a package is the one file at its entry's "path" (typed by that path).
// Any other generated package asset's "path" is its stem (a rig's or atlas's) or folder (effects); the files it
// stands for sit there under the names above, typed as the bundle decoders read them ("SkeletonDataAsset",
// "Atlas", "Texture2D", "ScriptableObject", "TextAsset", "GameObject"). Asset paths are stored in lower
// case; a picture shipped as bytes is named "<path>.png.bytes". Rules may add bundles to a package.
//
// Builds are incremental: every output belongs to a job with a fingerprint of what it reads (its source,
// rule, the table rows it draws from, the tool's stamp). A job whose fingerprint is in the build cache
// (<out>/.content-cache) is not made again, and a file whose bytes did not change is not written again;
// files whose job went away are removed. Jobs run on several threads.
class ContentBuilder {
public:
    ContentBuilder(std::filesystem::path assetsRoot, std::filesystem::path outRoot);

    // What stands for the tool itself in every fingerprint (the runner passes a hash of its own program).
    void SetToolStamp(std::string stamp) { m_stamp = std::move(stamp); }
    void SetThreads(int threads) { m_threads = threads; }

    // Builds what changed; false when any source was unusable (each problem is in Errors()).
    bool Build();
    const std::vector<std::string>& Errors() const { return m_messages; }

    // What the content holds after the build (made or taken from the cache alike).
    int GeneratedImages() const { return m_count.images; }
    int GeneratedSprites() const { return m_count.sprites; }
    int GeneratedSounds() const { return m_count.sounds; }
    int GeneratedRigs() const { return m_count.rigs; }
    int GeneratedSkins() const { return m_count.skins; }
    int GeneratedTemplates() const { return m_count.templates; }
    int Bundles() const { return m_count.bundles; }

    // What the last build did.
    struct Work {
        int jobs = 0;
        std::vector<std::string> made; // keys of the jobs made afresh, in job order
        int filesWritten = 0;
        int filesRemoved = 0;
    };
    const Work& LastWork() const { return m_work; }

private:
    void CollectTree(const std::string& folder, std::vector<BuildJob>& jobs);
    void CollectPackage(const std::filesystem::path& dir, std::vector<BuildJob>& jobs);
    void CollectRules(std::vector<BuildJob>& jobs);
    void RunJobs(std::vector<BuildJob>& jobs, std::vector<std::vector<Produced>>& results, std::vector<char>& ok);
    void WriteFile(const std::string& rel, const std::vector<std::uint8_t>& bytes, const std::string& fingerprint);
    void WritePackages(const std::vector<BuildJob>& jobs, const std::vector<std::vector<Produced>>& results, const std::vector<char>& ok);
    void Count(const Produced& p);
    void Error(const std::string& message);

    std::filesystem::path m_assets;
    std::filesystem::path m_out;
    std::string m_stamp = "dev";
    int m_threads = 0;
    std::vector<std::pair<int, std::string>> m_errors; // source phase, message
    std::vector<std::string> m_messages;
    int m_phase = 0;
    std::size_t m_phaseStart = 0;
    struct Counts {
        int images = 0, sprites = 0, sounds = 0, rigs = 0, skins = 0, templates = 0, bundles = 0;
    } m_count;
    Work m_work;
    std::map<std::string, std::string> m_oldIndex, m_newIndex; // file below <out> -> fingerprint
    // A package as its package.json describes it; bundles that only rules fill are added on the way.
    struct PackageSpec {
        nlohmann::json spec;
        std::vector<std::string> bundles; // in order
        std::map<std::string, nlohmann::json> bundleInfo; // name -> its package.json entry
    };
    std::map<std::string, PackageSpec> m_packages;
};

} // namespace content
