/*
 * Takes a background archive through download, unpacking, moving into the deploy folder and
 * running a command. Run picks the step from _state; a step that succeeds moves the state on, and
 * one that fails leaves it or sets it back. The state is among the stored fields, so a task read
 * back by BGDTasks continues at the step it had reached. The tasks share one "unzipped/" folder,
 * so one task's unpacking and moving must not overlap with another's.
 */
#include "content/BackgroundDownloadTask.h"

#include <algorithm>
#include <cctype>
#include "content/BackgroundResManager.h"
#include "content/WebRequestDownload.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/json/JsonMapper.h"
#include "engine/platform/Files.h"
#include "engine/platform/PathContainment.h"
#include "foundation/CryptUtils.h"
#include "foundation/VessmarkMainExtensions.h"
#include "foundation/ZipHelper.h"

std::string TaskStateName(TaskState state) {
    switch (state) {
    case TaskState::ToBeDownloaded: return "ToBeDownloaded";
    case TaskState::ToBeUncompressed: return "ToBeUncompressed";
    case TaskState::ToBeCopied: return "ToBeCopied";
    case TaskState::ToBeExecuted: return "ToBeExecuted";
    case TaskState::Finished: return "Finished";
    }
    // A stored state is read from JSON and may lie outside the enum, so its number is given as
    // text.
    return std::to_string(static_cast<int>(state));
}

// Splits after the last slash: "a/b/pack.zip" gives url "a/b/" and fileName "pack.zip". Without a
// slash url stays empty, which IsAllowedAddress refuses.
BackgroundDownloadTask::BackgroundDownloadTask(const std::string& fullUrl) {
    const auto slash = fullUrl.rfind('/');
    url = slash == std::string::npos ? std::string() : fullUrl.substr(0, slash + 1);
    fileName = slash == std::string::npos ? fullUrl : fullUrl.substr(slash + 1);
}

// These strings are the keys of the stored task list, so renaming one cuts off values already
// saved under it. isErrorExist and isRefused are not listed and so are not carried over to the
// next start.
const engine::FieldTable& BackgroundDownloadTask::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<BackgroundDownloadTask>()
                                                .Add("url", &BackgroundDownloadTask::url)
                                                .Add("md5", &BackgroundDownloadTask::md5)
                                                .Add("luaCmd", &BackgroundDownloadTask::luaCmd)
                                                .Add("fileName", &BackgroundDownloadTask::fileName)
                                                .Add("downloadedTime", &BackgroundDownloadTask::downloadedTime)
                                                .Add("deployedTime", &BackgroundDownloadTask::deployedTime)
                                                .Add("_state", &BackgroundDownloadTask::_state);
    return table;
}

void BackgroundDownloadTask::setState(TaskState next) {
    engine::LogInfo(TaskStateName(_state) + " -> " + TaskStateName(next));
    _state = next;
}

// An empty result means the name was refused, and callers test for it before they touch the disk.
// A slash is ruled out first, so "sub/a.zip" is refused even though it would stay inside the root.
std::string BackgroundDownloadTask::FileFullName() const {
    if (fileName.find('/') != std::string::npos) return {};
    auto path = engine::ContainedPath(BackgroundResManager::BG_RES_ROOT(), fileName);
    return path ? path->generic_string() : std::string();
}

// Stops before doing the step named by stopAt: with ToBeUncompressed a new task is downloaded but
// not unpacked.
engine::Task BackgroundDownloadTask::Run(TaskState stopAt, bool skipError) {
    while (true) {
        if (_state == stopAt) {
            co_await engine::NextFrame{};
            co_return;
        }
        // A refusal ends the run whatever skipError says, because the same name or address would
        // be refused on every pass. Other errors end it only with skipError; without it the loop
        // repeats the step that the state names.
        if (isRefused || (isErrorExist && skipError)) co_return;
        switch (_state) {
        case TaskState::ToBeDownloaded: co_await Download(); break;
        case TaskState::ToBeUncompressed: co_await Uncompress(); break;
        case TaskState::ToBeCopied: co_await CopyToDest(); break;
        case TaskState::ToBeExecuted: co_await ExecuteCommand(); break;
        case TaskState::Finished: co_return;
        }
    }
}

bool BackgroundDownloadTask::IsAllowedAddress(const std::string& address) {
    auto lower = address;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Cuts at the first "/", "?" or "#", so the rest "files/a/" gives "files". When none of them
    // occurs, find_first_of returns npos and the whole rest is the host.
    auto hostAfter = [&](std::size_t schemeLength) {
        const std::string rest = lower.substr(schemeLength);
        const std::size_t end = rest.find_first_of("/?#");
        return rest.substr(0, end);
    };
    // An address with nothing between the scheme and the path has no host and is refused.
    if (lower.rfind("https://", 0) == 0) return !hostAfter(8).empty();
    if (lower.rfind("http://", 0) == 0) {
        std::string host = hostAfter(7);
        if (const auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
            host.resize(colon); // the port
        else if (host.rfind("[::1]", 0) == 0)
            host = "[::1]";
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }
    return false;
}

engine::Task BackgroundDownloadTask::Download() {
    if (FileFullName().empty()) {
        // A stored name that would leave the background folder: nothing is fetched or written.
        engine::LogError("BackgroundDownloadTask: refused file name \"" + fileName + "\"");
        isErrorExist = true;
        isRefused = true;
        co_await engine::NextFrame{};
        co_return;
    }
    if (!IsAllowedAddress(url)) {
        engine::LogError("BackgroundDownloadTask: refused the address " + url + fileName +
                         ": hot-fix archives are fetched over https only");
        isErrorExist = true;
        isRefused = true;
        co_await engine::NextFrame{};
        co_return;
    }
    auto download = std::make_unique<WebRequestDownload>(url);
    download->Start(BackgroundResManager::BG_RES_ROOT(), fileName);
    while (!download->isDone()) co_await engine::NextFrame{};
    // The state is still ToBeDownloaded after a failed transfer, so the next pass of Run comes
    // back to this step.
    if (download->errorCode() != ErrorCodeEnum::None) co_return;
    // Records the hash of the file as it arrived. CheckFileStateRight later compares against it to
    // see whether the archive on disk has changed since.
    md5 = CryptUtils::Md5FromFile(FileFullName()).value_or("");
    downloadedTime = VessmarkMain::Extensions::GetQuovaDateString(engine::Clock::now());
    setState(TaskState::ToBeUncompressed);
}

engine::Task BackgroundDownloadTask::Uncompress() {
    const std::string zip = FileFullName();
    if (!zip.empty() && ZipHelper::UnzipFile(zip, BackgroundResManager::BG_RES_ROOT() + "unzipped/")) {
        setState(TaskState::ToBeCopied);
    } else {
        // Called for its effect on the state: an archive that still matches its hash leaves the
        // task at ToBeUncompressed, while a missing or changed one sends it back to the download.
        CheckFileStateRight();
        isErrorExist = true;
    }
    co_await engine::NextFrame{};
}

bool BackgroundDownloadTask::CheckFileStateRight() {
    const std::string zip = FileFullName();
    if (!zip.empty() && engine::Files::IsFile(zip) && CryptUtils::Md5FromFile(zip).value_or("") == md5) return true;
    setState(TaskState::ToBeDownloaded);
    // The rejected archive is removed so that it is no longer there when the download runs again.
    if (!zip.empty() && engine::Files::Exists(zip)) engine::Files::DeleteFile(zip);
    return false;
}

// Moves the whole shared "unzipped/" folder, not a list of this task's files, so it must follow
// this task's own Uncompress. If the folder is gone, the state steps back to unpacking.
engine::Task BackgroundDownloadTask::CopyToDest() {
    const std::string unzipped = BackgroundResManager::BG_RES_ROOT() + "unzipped/";
    if (engine::Files::IsDirectory(unzipped)) {
        // Both without the closing "/": the move maps folder names by their text.
        const std::string target = BackgroundResManager::DEPLOY_ROOT();
        engine::Files::CreateDirectories(target);
        if (VessmarkMain::Extensions::MoveDirectory(unzipped.substr(0, unzipped.size() - 1), target.substr(0, target.size() - 1))) {
            setState(TaskState::ToBeExecuted);
            deployedTime = VessmarkMain::Extensions::GetQuovaDateString(engine::Clock::now());
        } else {
            engine::LogError("BackgroundDownloadTask: moving the unpacked files of " + fileName + " failed");
            isErrorExist = true;
        }
    } else {
        setState(TaskState::ToBeUncompressed);
        isErrorExist = true;
    }
    const std::string zip = FileFullName();
    // The archive is deleted whatever the outcome. A repeated move needs only the unpacked folder;
    // after a step back to ToBeUncompressed, unpacking finds no archive and CheckFileStateRight
    // turns that into a new download.
    if (!zip.empty() && engine::Files::Exists(zip)) engine::Files::DeleteFile(zip);
    co_await engine::NextFrame{};
}

// A task without a command finishes at once. If the command cannot run or throws, the state stays
// ToBeExecuted, so a later run executes it again from its beginning.
engine::Task BackgroundDownloadTask::ExecuteCommand() {
    bool ran = true;
    if (!luaCmd.empty()) {
        BackgroundResManager* manager = BackgroundResManager::Instance();
        if (manager == nullptr || !manager->luaExecutor) {
            engine::LogWarning("BackgroundDownloadTask: no command executor is installed; the command of " + fileName +
                               " is not run and waits for the next start");
            ran = false;
        } else {
            // Only exceptions derived from std::exception are turned into a failed step; others
            // leave through the task.
            try {
                manager->luaExecutor(luaCmd);
            } catch (const std::exception& e) {
                engine::LogError(std::string("BackgroundDownloadTask: the command of ") + fileName + " failed: " + e.what());
                ran = false;
            }
        }
    }
    if (ran) {
        setState(TaskState::Finished);
    } else {
        isErrorExist = true;
    }
    co_await engine::NextFrame{};
}

// Compares pointers, so it finds this very task object and not another one with equal fields.
int BGDTasks::IndexOf(const std::shared_ptr<BackgroundDownloadTask>& item) const {
    auto it = std::find(tasks.begin(), tasks.end(), item);
    return it == tasks.end() ? -1 : static_cast<int>(it - tasks.begin());
}

bool BGDTasks::Remove(const std::shared_ptr<BackgroundDownloadTask>& item) {
    const int at = IndexOf(item);
    if (at < 0) return false;
    RemoveAt(at);
    return true;
}

std::string BGDTasks::ToJsonText() const {
    engine::Json list = engine::Json::array();
    for (const auto& task : tasks) list.push_back(engine::JsonMapper::ToJson(*task));
    return engine::DumpJson(engine::Json{{"tasks", list}});
}

// An empty result and no result differ: a missing or null "tasks" gives an empty list, while text
// that is not a JSON object, or "tasks" of another type, gives nothing.
std::optional<BGDTasks> BGDTasks::FromJsonText(const std::string& text) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json || !json->is_object()) {
        engine::LogError("task_info.json is not a task list: " + error);
        return std::nullopt;
    }
    BGDTasks result;
    auto list = json->find("tasks");
    if (list == json->end() || list->is_null()) return result;
    if (!list->is_array()) {
        engine::LogError("task_info.json: \"tasks\" is not a list");
        return std::nullopt;
    }
    for (const auto& item : *list) {
        auto task = std::make_shared<BackgroundDownloadTask>();
        // Each item is laid over a freshly made task. One that is not an object is dropped alone,
        // and the tasks around it are kept in their order.
        if (!engine::JsonMapper::Overlay(*task, item)) {
            engine::LogError("task_info.json: a task is not a JSON object; skipped");
            continue;
        }
        result.Add(std::move(task));
    }
    return result;
}
