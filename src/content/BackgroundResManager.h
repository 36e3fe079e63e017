#pragma once
// The persistent list of background resource tasks ("task_info.json" under
// persistent/AssetBundle/background/). The background half (Run) downloads and unpacks pending tasks
// while the game runs, re-checking every 5 seconds; the start half (CheckTaskFinished) deploys what an
// earlier run left unpacked, before any package content is loaded. No command executor is installed
// by the game: a task with a command stays at ToBeExecuted until one is set. Main thread only.
#include <functional>
#include <string>
#include "content/BackgroundDownloadTask.h"
#include "foundation/ComponentSingleton.h"

class BackgroundResManager : public ComponentSingleton<BackgroundResManager> {
public:
    BGDTasks tasks;
    // Set only through SetLuaExecutor; none unless a caller installs one.
    std::function<void(const std::string&)> luaExecutor;

    static std::string BG_RES_ROOT(); // persistent folder + "/AssetBundle/background/"
    static std::string TASK_INFO_FILE(); // BG_RES_ROOT + "task_info.json"
    static std::string DEPLOY_ROOT(); // persistent folder + "/AssetBundle/"

    // The start half; start it on a component and wait for it.
    static engine::Task CheckTaskFinished();
    // Adds a task for `url` unless a task with the same base address exists; an address whose last
    // segment is not a plain file name is refused (logged). Not saved here.
    static void AddTask(const std::string& url, const std::string& infoLuaCmd);
    // Starts the background half on the singleton.
    static void Run();
    static void SetLuaExecutor(std::function<void(const std::string&)> executor);

    // Some task is in a state other than ToBeCopied.
    bool HasTaskToRun() const;
    void Save();

protected:
    void Init() override;

private:
    engine::Task RunYield();
};
