#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class AssetBundle;
}

namespace content {

// Checks built content against what the code loads. The list of uses is one file
// (tools/content/asset_uses.json):
//   {"gameFolder": "Pet",
//    "uses": [{"path": "Textures/none_texture", "kind": "Texture2D", "from": "resources",
//              "caller": "QVDrawingboard (src/app_frame/QVDrawingboard.cpp)"},
//             {"table": "ScrollItems", "where": {"isAtlas": "true"}, "path": "{iconPath}.png.asset",
//              "sprite": "{IconName}", "kind": "DynamicImage", "from": "game", "caller": "..."},
//             {"table": "Sound", "clips": "{Name}", "path": "Audio/{clip}", "kind": "AudioClip", ...}]}
// A use with "table" is a pattern over every row it selects, read as rules read them ("where",
// "unless", "join", "each": Rules.h; patterns: Patterns.h); "clips" splits a ":"-joined field into {clip}. "from" says where the code looks: "resources" (the built-in resources, by path without
// extension as Resources::Load takes it), "main" ("Assets/MainApp/" + path in the packages) or "game"
// ("Assets/Game/<gameFolder>/" + path in the packages, the main package too, as relative loads fall
// back to it). Kinds: Texture2D, AudioClip, TextAsset, GameObject, SkeletonDataAsset, Atlas and
// DynamicImage (a description whose picture resolves and, with "sprite", names that sprite).
// The links check walks every template and scene (in the resources and in every bundle) and resolves
// every asset link of a registered component: in the package the template came from, then in the other
// packages, then among the built-in resources. Link fields holding a shader or font name (fields named
// "...material..." or "...font..." with a text value) are names, not files, and are left alone. A particle
// renderer with neither a texture nor a material of its own is a problem too: its particles are squares.
// Every problem is one line naming the path and who asks for it.
class ContentCheck {
public:
    ContentCheck(std::filesystem::path contentRoot, std::filesystem::path tableFolder);
    ~ContentCheck(); // lets go of the bundles it opened

    std::vector<std::string> CheckUses(const nlohmann::json& usesFile) const;
    std::vector<std::string> CheckLinks() const;
    // The characters' rigs against the tables (the uses file's "rigs"):
    //   {"path": "Assets/Game/Pet/Rig/Adultpet.json", "wears": ["phair", ...] (every slot of those dress
    //    categories, each with an attachment in the default skin), "slots": [...] (more such slots),
    //    "bones": ["hat"], "animations": [...] or a range text, "skins": "face{00..16}" or rows
    //    {"table": "Pet", "name": "{key}"}, "models": {"table": "Model", "where": {...}, "fields": [...]}
    //    (every '#'-separated animation name of those fields), "caller": "..."}
    std::vector<std::string> CheckRigs(const nlohmann::json& usesFile) const;
    // Literal loads in the code ("Resources::Load<T>(\"...\")", "LoadMainAppResource<T>(\"...\")",
    // "LoadByRelativePath<T>(\"...\")") that the uses list does not name.
    std::vector<std::string> CheckListCoversCode(const std::filesystem::path& sourceRoot, const nlohmann::json& usesFile) const;

private:
    struct PackageAsset {
        std::string package, bundle, type;
        std::string name; // as the bundle spells it
    };
    bool FindInResources(const std::string& path, const std::string& kind, std::string& file) const;
    bool FindInPackages(const std::string& fullPath, const std::string& kind, const std::string& preferPackage,
                        std::string& found, PackageAsset& where) const;
    std::string CheckOne(const std::string& path, const std::string& kind, const std::string& from, const std::string& gameFolder,
                         const std::string& sprite) const;
    void WalkTemplate(const nlohmann::json& doc, const std::string& package, const std::string& name, std::vector<std::string>& problems) const;
    std::string ReadPackageAsset(const std::string& lowerPath) const;

    std::filesystem::path m_content;
    std::filesystem::path m_tables;
    std::set<std::string> m_resources; // files below resources/, generic paths
    std::map<std::string, PackageAsset> m_packageAssets; // lower-case asset path -> where
    std::map<std::string, std::string> m_bundleFiles; // package + "/" + bundle -> file
    mutable std::map<std::string, std::shared_ptr<engine::AssetBundle>> m_openBundles;
};

} // namespace content
