/*
 * Joins bundle paths as plain text and tests for a file there; an empty application name leaves a
 * double slash, as in "/AssetBundle//name".
 */
#include "app_frame/GameResourceManager.h"

#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

std::string GameResourceManager::RES_ROOT() { return engine::Folders::persistent().generic_string() + "/AssetBundle/"; }

std::string GameResourceManager::GetAssetBundlePath(const std::string& assetBundleName, const std::string& appName) {
    return RES_ROOT() + appName + "/" + assetBundleName;
}

bool GameResourceManager::CheckAssetBundleIsReady(const std::string& assetBundleName) {
    return engine::Files::IsFile(GetAssetBundlePath(assetBundleName, ""));
}
