#pragma once
// The two package managers as the application frame waits for them. Asking makes a manager on first
// use (the main one starts its launch then); none once they are gone at quitting. Main thread only.
#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"

namespace package_managers {

inline AssetBundleManager* Main() { return AssetBundleManager::Instance(); }
inline AssetBundleSubGameManager* SubGame() { return AssetBundleSubGameManager::Instance(); }

// True once the manager's launch has ended, ready or failed; a manager that is gone cannot launch
// any more, so its wait is over too.
template <class T>
bool LaunchEnded(T* manager) { return manager == nullptr || manager->WaitForLaunch(); }

} // namespace package_managers
