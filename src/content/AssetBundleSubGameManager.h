#pragma once
// The manager of the current game's own package, named after the game in lower case. It launches
// only when asked to, and a launch of another game first unloads the bundles of the previous one.
#include "content/AssetBundleBaseGameManager.h"

class AssetBundleSubGameManager : public AssetBundleBaseGameManager<AssetBundleSubGameManager> {
public:
    static constexpr const char* kObjectName = "AssetBundleSubGameManager";
    void Launch(const std::string& gamePackName, bool isSkipAssetBundle);
    bool Relaunch(const std::string& gamePackName, bool isSkipAssetBundle);
    BundlePtr LoadAssetBundle(const std::string& assetBundleName) override;
    using AssetBundleBaseGameManager::LoadAssetBundle;
};
