/*
 * Keeps the list of background tasks in task_info.json and drives them in two halves that share
 * that list. The running half takes unfinished tasks as far as ToBeCopied and leaves them there;
 * the start half picks up exactly those and runs them on to Finished. Both halves save after each
 * task's run, so a later start resumes from the stored states.
 */
#include "content/BackgroundResManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PathContainment.h"

std::string BackgroundResManager::BG_RES_ROOT() { return engine::Folders::persistent().generic_string() + "/AssetBundle/background/"; }
std::string BackgroundResManager::TASK_INFO_FILE() { return BG_RES_ROOT() + "task_info.json"; }
std::string BackgroundResManager::DEPLOY_ROOT() { return engine::Folders::persistent().generic_string() + "/AssetBundle/"; }

void BackgroundResManager::Init() {
    const std::string file = TASK_INFO_FILE();
    if (!engine::Files::IsFile(file)) return;
    auto text = engine::Files::ReadText(file);
    if (!text) return;
    // A text that does not parse leaves the list as it was, as does a missing or unreadable file
    // above.
    if (auto list = BGDTasks::FromJsonText(*text)) tasks.SetData(std::move(list->tasks));
}

void BackgroundResManager::Save() {
    engine::Files::CreateDirectories(BG_RES_ROOT());
    if (!engine::Files::AtomicWriteText(TASK_INFO_FILE(), tasks.ToJsonText())) engine::LogError("BackgroundResManager: cannot write task_info.json");
}

bool BackgroundResManager::HasTaskToRun() const {
    for (const auto& task : tasks.tasks)
        if (task->state() != TaskState::ToBeCopied) return true;
    return false;
}

void BackgroundResManager::AddTask(const std::string& url, const std::string& infoLuaCmd) {
    if (url.empty()) return;
    // The constructor splits the address, so from here task->url is only the part up to the last
    // "/".
    auto task = std::make_shared<BackgroundDownloadTask>(url);
    task->luaCmd = infoLuaCmd;
    task->_state = TaskState::ToBeDownloaded;
    if (!engine::IsSafeRelativeName(task->fileName) || task->fileName.find('/') != std::string::npos) {
        engine::LogError("BackgroundResManager: refused a task whose file name is not a plain name: " + url);
        return;
    }
    BackgroundResManager* self = Instance();
    if (self == nullptr) return;
    for (const auto& existing : self->tasks.tasks)
        if (existing->url == task->url) return;
    self->tasks.Add(std::move(task));
}

void BackgroundResManager::Run() {
    if (BackgroundResManager* self = Instance()) self->StartCoroutine(self->RunYield());
}

void BackgroundResManager::SetLuaExecutor(std::function<void(const std::string&)> executor) {
    if (BackgroundResManager* self = Instance()) self->luaExecutor = std::move(executor);
}

engine::Task BackgroundResManager::RunYield() {
    if (tasks.Count() == 0) co_return;
    while (HasTaskToRun()) {
        // A copy: a task added while this pass waits joins the next pass.
        for (auto task : tasks.ToArray()) {
            // Stops short of copying, so the installed packages are not touched while the game
            // runs.
            if (task->state() != TaskState::Finished) co_await task->Run(TaskState::ToBeCopied, false);
            Save();
        }
        co_await engine::WaitForSeconds(5);
    }
}

engine::Task BackgroundResManager::CheckTaskFinished() {
    BackgroundResManager* self = Instance();
    if (self != nullptr) {
        for (auto task : self->tasks.ToArray()) {
            if (task->state() != TaskState::ToBeCopied) continue;
            // With skipError a failed step ends this task's run, and the start goes on to the next
            // task.
            co_await task->Run(TaskState::Finished, true);
            // The singleton may have gone during the wait, so it is fetched again before it is
            // used.
            self = Instance();
            if (self == nullptr) co_return;
            self->Save();
        }
    }
    co_await engine::NextFrame{};
}
