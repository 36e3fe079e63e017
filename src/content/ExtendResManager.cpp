/*
 * Looks up a record by id, splits its full path into folder and file, and starts the transfer once
 * the target is shown to lie under the persistent folder.
 */
#include "content/ExtendResManager.h"

#include "content/DownloadNames.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PathContainment.h"

engine::Task ExtendResManager::DownloadOne(std::string id, WebRequestDownload::NotifyCallback notify) {
    auto it = ExtendResInfoDic.find(id);
    if (it == ExtendResInfoDic.end()) co_return;
    const ExtendResInfo info = it->second;
    const auto slash = info.localPath.rfind('/');
    const std::string file = slash == std::string::npos ? info.localPath : info.localPath.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : info.localPath.substr(0, slash + 1);
    // The record's path is a full path: it is accepted only inside the persistent folder.
    const std::string persistent = engine::Folders::persistent().generic_string();
    // The prefix test comes first because the substr after it relies on that length. A path
    // without a slash has an empty folder and is refused here.
    const bool inside = folder.rfind(persistent + "/", 0) == 0 && DownloadNames::IsPlainName(file) &&
        engine::ContainedPath(persistent, folder.substr(persistent.size() + 1) + file).has_value();
    if (!inside) {
        engine::LogError("ExtendResManager: refused target " + info.localPath + " of " + id);
        co_return;
    }
    // Lives in the task's frame, so it outlasts the frame-by-frame wait below.
    WebRequestDownload download(info.url);
    download.Start(folder, file, std::move(notify));
    while (!download.isDone()) co_await engine::NextFrame{};
}
