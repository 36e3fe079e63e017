#pragma once
// Path questions about the installed asset packages, for games built on the framework. The scene
// questions answer no: scenes come through the scene manager. Main thread only.
#include <string>
#include <vector>

class GameResourceManager {
public:
    // persistent folder + "/AssetBundle/" (the folder is fixed for a run).
    static std::string RES_ROOT();

    // RES_ROOT + appName + "/" + assetBundleName.
    static std::string GetAssetBundlePath(const std::string& assetBundleName, const std::string& appName);
    // A file at the path with no application folder (RES_ROOT + "/" + name): a bundle installed in
    // an application's own folder is not found by it.
    static bool CheckAssetBundleIsReady(const std::string& assetBundleName);

    static bool LoadScene(const std::string&) { return false; }
    static bool CheckIsSceneReady(const std::string&) { return false; }
    static std::vector<std::vector<std::string>> GetSceneAssetBundles(const std::string&) { return {}; }
};
