/*
 * Runs a sub-game's start as a coroutine, so StartGame returns while the package may still be
 * launching.
 */
#include "app_frame/GameManager.h"

#include "app_frame/PackageManagers.h"
#include "content/ResourcesManager.h"

void GameManager::StartGame(const std::string& gameName) { StartCoroutine(StartGameAsync(gameName)); }

// The name is taken by value: the coroutine outlives StartGame's reference, and its frame must own
// the text.
engine::Task GameManager::StartGameAsync(std::string gameName) {
    ResourcesManager::SetGameFolderName(gameName);
    if (AssetBundleSubGameManager* sub = package_managers::SubGame()) sub->Relaunch(gameName, false);
    if (!m_subGameLaunched) m_subGameLaunched = [] { return package_managers::LaunchEnded(package_managers::SubGame()); };
    co_await engine::WaitUntil(m_subGameLaunched);
    co_await engine::NextFrame{};
    if (OnStartGameCallback) OnStartGameCallback();
}
