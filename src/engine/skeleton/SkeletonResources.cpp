/*
 * Loads atlases and skeletons as shared resources. The two file loaders only fetch the text and
 * hand it to the public text readers, which do the real work. Loading a skeleton first loads its
 * atlas, and that in turn loads a material or texture for each page, so the regions are at hand
 * when the skeleton data is made.
 */
#include "engine/skeleton/SkeletonResources.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/Resources.h"

namespace engine {

namespace {

// "Rig/Pet" + "Pet.png" -> "Rig/Pet.png": the page picture as a resource path beside the atlas.
std::string Beside(const std::string& path, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // generic_string joins with forward slashes on every platform. A path without a folder gives
    // just the name.
    return (dir / name).generic_string();
}

} // namespace

std::shared_ptr<Atlas> ReadAtlasText(std::string_view text, const std::string& path) {
    auto atlas = Atlas::LoadJson(text, path);
    if (!atlas) {
        LogError("Resources: " + path + " is not a readable atlas");
        return nullptr;
    }
    for (const auto& page : atlas->pages()) {
        // A page may bring a material of its own ("<page>.mat" beside the atlas), as the painted
        // pictures' pages do; every other page draws with the skeleton page material.
        const std::string material = Beside(path, page->name.substr(0, page->name.find_last_of('.')) + ".mat");
        if (Resources::LinkExists<Material>(material)) {
            // A material that exists but does not load falls through to the page's picture below.
            if (auto own = Resources::LoadLink<Material>(material)) {
                page->rendererObject = own;
                continue;
            }
        }
        auto texture = Resources::LoadLink<Texture2D>(Beside(path, page->name));
        if (!texture) {
            LogWarning("Resources: atlas " + path + " has no picture for page " + page->name);
            // A missing picture costs only this page its material; the atlas is still returned
            // with all its pages.
            continue;
        }
        page->rendererObject = MakeSkeletonPageMaterial(texture);
    }
    return atlas;
}

std::shared_ptr<SkeletonDataAsset> ReadSkeletonText(std::string json, const std::string& path, const std::string& atlasPath) {
    std::vector<std::shared_ptr<Atlas>> atlases;
    // A missing atlas is allowed and leaves the list empty, but one that exists and does not load
    // fails the whole skeleton.
    if (Resources::LinkExists<Atlas>(atlasPath)) {
        auto atlas = Resources::LoadLink<Atlas>(atlasPath);
        if (!atlas) return nullptr; // the atlas has said why
        atlases.push_back(std::move(atlas));
    }
    auto asset = SkeletonDataAsset::FromJson(std::move(json), std::move(atlases), SkeletonJson::kDefaultScale,
                                             std::filesystem::path(path).filename().string());
    // The data is asked for here so that a bad skeleton fails the load itself, not its first user.
    if (!asset || !asset->GetSkeletonData()) {
        LogError("Resources: " + path + " is not a readable skeleton");
        return nullptr;
    }
    return asset;
}

namespace {

std::shared_ptr<Atlas> ReadAtlas(const std::filesystem::path& file, const std::string& path) {
    auto text = Files::ReadText(file);
    if (!text) {
        LogError("Resources: " + path + " is not a readable atlas");
        return nullptr;
    }
    return ReadAtlasText(*text, path);
}

std::shared_ptr<SkeletonDataAsset> ReadSkeleton(const std::filesystem::path& file, const std::string& path) {
    auto text = Files::ReadText(file);
    if (!text) {
        LogError("Resources: " + path + " is not a readable skeleton");
        return nullptr;
    }
    // The path is passed twice because a skeleton and its atlas share one resource path and differ
    // only in type and file ending.
    return ReadSkeletonText(std::move(*text), path, path);
}

} // namespace

void RegisterSkeletonResources() {
    // The endings keep the two apart: "Rig/Pet" is "Rig/Pet.atlas.json" as an Atlas and
    // "Rig/Pet.json" as a SkeletonDataAsset.
    Resources::RegisterLoader<Atlas>({".atlas.json"}, &ReadAtlas);
    Resources::RegisterLoader<SkeletonDataAsset>({".json"}, &ReadSkeleton);
}

} // namespace engine
