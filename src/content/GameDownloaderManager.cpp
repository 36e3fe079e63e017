/*
 * Queues update and size-check requests and starts them from one polling task, about once a
 * second, within a limit on parallel downloads. Each package has its own downloader on a child
 * object, whose events are passed on through the manager's. AddTask prepares the downloader and
 * queues it, CheckLoop starts it and later destroys it once IsDone is set, and the loop ends when
 * it finds nothing left to do.
 */
#include "content/GameDownloaderManager.h"

#include "engine/scene/GameObject.h"

// Null for an unknown package and also for one whose downloader has been destroyed, since the
// handle then gives nothing.
GameDownloader* GameDownloaderManager::GetDownloader(const std::string& pack) const {
    for (const auto& [name, handle] : _downloaders)
        if (name == pack) return handle.Get();
    return nullptr;
}

int GameDownloaderManager::DownloadingCount() const {
    int count = 0;
    // Size checks have IsDownload false and so take no place in the limit.
    for (const auto& [name, handle] : _downloaders)
        if (GameDownloader* d = handle.Get(); d && d->IsDownload) ++count;
    return count;
}

GameDownloader* GameDownloaderManager::Make(const std::string& pack) {
    engine::GameObject* object = engine::GameObject::Create(pack, gameObject());
    GameDownloader* d = object->AddComponent<GameDownloader>();
    d->OnUpdate.Add([this](GameDownloader* g) { OnUpdate.Raise(g); });
    d->OnDone.Add([this](GameDownloader* g) { OnDone.Raise(g); });
    d->OnError.Add([this](GameDownloader* g, emErrorCode c, std::string m) { OnError.Raise(g, c, m); });
    _downloaders.emplace_back(pack, engine::ComponentHandle<GameDownloader>(d));
    return d;
}

void GameDownloaderManager::AddTask(const std::vector<std::string>& url_group, const std::string& pack, bool checkSize) {
    if (!isRunning) {
        isRunning = true;
        StartCoroutine(CheckLoop());
    }
    GameDownloader* d = GetDownloader(pack);
    // A repeated request stops the package's earlier run, which raises OnDone for it. The reset
    // then clears IsDone; left set, CheckLoop would skip the new task and destroy the downloader.
    if (d != nullptr) {
        d->CancelDownload();
        d->ResetValues();
    } else {
        d = Make(pack);
    }
    _taksQueue.push_back({url_group, pack, checkSize, engine::ComponentHandle<GameDownloader>(d)});
}

void GameDownloaderManager::StartDownload(const std::vector<std::string>& url_group, const std::string& pack) {
    AddTask(url_group, pack, false);
}

void GameDownloaderManager::StartCheckDownloadSize(const std::vector<std::string>& url_group, const std::string& pack) {
    AddTask(url_group, pack, true);
}

void GameDownloaderManager::CancelDownload(const std::string& pack) {
    // A package without a downloader gets one here, so listeners receive OnDone in that case too.
    GameDownloader* d = GetDownloader(pack);
    (d ? d : Make(pack))->CancelDownload();
}

void GameDownloaderManager::AbortDownload(const std::string& pack) {
    GameDownloader* d = GetDownloader(pack);
    (d ? d : Make(pack))->AbortDownload();
}

void GameDownloaderManager::Reset(const std::string& pack) {
    GameDownloader* d = GetDownloader(pack);
    (d ? d : Make(pack))->ResetValues();
}

engine::Task GameDownloaderManager::CheckLoop() {
    while (isRunning) {
        const int count = DownloadingCount();
        int started = 0;
        // The count was taken before this loop, so started adds the tasks launched in this pass.
        while (count + started < MAX_WORKER && !_taksQueue.empty()) {
            TaskInfo task = std::move(_taksQueue.front());
            _taksQueue.pop_front();
            GameDownloader* d = task.downloader.Get();
            if (d == nullptr || d->IsDone) continue; // cancelled or aborted after it was queued
            d->ResetValues();
            if (task.isCheckDownloadSize) {
                d->StartCheckDownloadSize(task.url_group, task.gamePackName);
            } else {
                d->StartDownload(task.url_group, task.gamePackName);
            }
            ++started;
        }
        co_await engine::WaitForSeconds(1);
        for (auto it = _downloaders.begin(); it != _downloaders.end(); ++it) {
            GameDownloader* d = it->second.Get();
            if (d == nullptr || d->IsDone) {
                if (d) engine::GameObject::Destroy(d->gameObject());
                _downloaders.erase(it);
                // Erasing invalidates the iterator, so the sweep stops after one entry and leaves
                // further finished ones to later passes.
                break;
            }
        }
        if (count == 0 && _taksQueue.empty()) isRunning = false;
    }
    co_await engine::NextFrame{};
    isRunning = false;
}

// Stops running transfers before the manager goes away.
void GameDownloaderManager::OnSingletonDestroy() {
    for (auto& [name, handle] : _downloaders)
        if (GameDownloader* d = handle.Get()) d->CancelDownload();
}
