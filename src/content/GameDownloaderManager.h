#pragma once
// Runs package updates for several packages: one GameDownloader per package name (on a child object
// named after it), a first-in first-out queue of requests, at most MAX_WORKER counted as downloading at
// once, the queue checked once a second, and the downloaders' events relayed. Main thread only.
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "content/GameDownloader.h"
#include "engine/scene/ObjectHandle.h"
#include "foundation/ComponentSingleton.h"

class GameDownloaderManager : public ComponentSingleton<GameDownloaderManager> {
public:
    static constexpr int MAX_WORKER = 5;

    struct TaskInfo {
        std::vector<std::string> url_group;
        std::string gamePackName;
        bool isCheckDownloadSize = false;
        engine::ComponentHandle<GameDownloader> downloader;
    };

    engine::MulticastCallback<GameDownloader*> OnUpdate;
    engine::MulticastCallback<GameDownloader*> OnDone;
    engine::MulticastCallback<GameDownloader*, emErrorCode, std::string> OnError;

    void StartDownload(const std::vector<std::string>& url_group, const std::string& pack);
    void StartDownload(const std::string& url, const std::string& pack) { StartDownload(std::vector<std::string>{url}, pack); }
    void StartCheckDownloadSize(const std::vector<std::string>& url_group, const std::string& pack);
    void StartCheckDownloadSize(const std::string& url, const std::string& pack) {
        StartCheckDownloadSize(std::vector<std::string>{url}, pack);
    }
    void CancelDownload(const std::string& pack);
    void AbortDownload(const std::string& pack);
    void Reset(const std::string& pack);
    // Owned by its object; none when the package has no downloader.
    GameDownloader* GetDownloader(const std::string& pack) const;
    int DownloadingCount() const;
    bool IsRunning() const { return isRunning; }
    std::size_t QueuedCount() const { return _taksQueue.size(); }

protected:
    void OnSingletonDestroy() override;

private:
    void AddTask(const std::vector<std::string>& url_group, const std::string& pack, bool checkSize);
    GameDownloader* Make(const std::string& pack);
    engine::Task CheckLoop();

    // Insertion order is the table's order for the removal of finished downloaders.
    std::vector<std::pair<std::string, engine::ComponentHandle<GameDownloader>>> _downloaders;
    std::deque<TaskInfo> _taksQueue;
    bool isRunning = false;
};
