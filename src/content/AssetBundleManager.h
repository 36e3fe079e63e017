#pragma once
// The manager of the main application package "mainapp". It launches itself when first asked for.
#include "content/AssetBundleBaseGameManager.h"

class AssetBundleManager : public AssetBundleBaseGameManager<AssetBundleManager> {
public:
    static constexpr const char* kObjectName = "AssetBundleManager";
    void Launch();
    // False while a launch is under way.
    bool Relaunch();
    // Once per application version, when the settings ask: drops the installed packages and the
    // cached files of every known game.
    void ClearErrorCache();
    BundlePtr LoadAssetBundle(const std::string& assetBundleName) override;
    using AssetBundleBaseGameManager::LoadAssetBundle;

protected:
    void Init() override { Launch(); }
};
