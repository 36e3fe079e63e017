#pragma once
// Where the links of content taken out of a package find their assets: a template, scene, material
// or skeleton from bundle B of package P names other assets by their full path ("Assets/Game/pet/
// Rig/pet.json") and finds them, in this order, in B itself, in the other bundles of P that the
// resources manifest lists for the path, in the bundles B depends on, and, for the game's own
// package, in the main package; what none of them holds the built-in resources answer
// (Resources::LoadLink). Paths are matched in lower case (PackageAssetPath). Main thread.
#include <memory>
#include <string>
#include "engine/bundle/AssetBundle.h"
#include "engine/templates/Resources.h"

// The form package asset paths are listed and looked up in: lower case. Every lookup through the
// package managers and the link source goes through here, once.
std::string PackageAssetPath(std::string path);

class PackageAssetSource : public engine::AssetSource {
public:
    // The source for assets out of `bundle`. The package is the manager that loaded the bundle; a
    // bundle no manager holds (loaded by hand) searches only itself. Shared; it keeps the bundle
    // weakly, so an unloaded bundle simply finds nothing more.
    static std::shared_ptr<const PackageAssetSource> For(const engine::AssetBundle& bundle);

    std::shared_ptr<void> Find(std::type_index type, const std::string& path) const override;

private:
    enum class Package {
        None,
        Main,
        Game
    };
    std::weak_ptr<const engine::AssetBundle> m_bundle;
    std::string m_bundleName;
    Package m_package = Package::None;
};
