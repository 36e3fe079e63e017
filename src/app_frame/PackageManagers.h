#pragma once
// The two package managers as the application frame reaches them: made on first use (the main one
// starts its launch then), none once they are gone at quitting. Main thread only.
#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"

namespace package_managers {

// The managers' Instance answers a reference or a pointer depending on their single-instance base;
// callers here only ever see a pointer that may be none.
template <class T>
T* ToPointer(T& instance) { return &instance; }
template <class T>
T* ToPointer(T* instance) { return instance; }

inline AssetBundleManager* Main() { return ToPointer(AssetBundleManager::Instance()); }
inline AssetBundleSubGameManager* SubGame() { return ToPointer(AssetBundleSubGameManager::Instance()); }

// True once the manager's launch has ended, ready or failed; a manager that is gone cannot launch
// any more, so its wait is over too.
template <class T>
bool LaunchEnded(T* manager) { return manager == nullptr || manager->WaitForLaunch(); }

} // namespace package_managers
