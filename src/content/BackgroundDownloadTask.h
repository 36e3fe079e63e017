#pragma once
// One background resource task: a zip fetched from an address, checked by MD5, unpacked, moved over
// the installed packages, then its command handed to the executor hook. Its steps are step-wise tasks
// run on the BackgroundResManager's component. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/json/FieldReflection.h"
#include "engine/task/Task.h"

enum class TaskState : int {
    ToBeDownloaded = 0,
    ToBeUncompressed = 1,
    ToBeCopied = 2,
    ToBeExecuted = 3,
    Finished = 4
};
std::string TaskStateName(TaskState state);

class BackgroundDownloadTask {
public:
    std::string url; // the address up to and including its last "/"
    std::string md5; // of the downloaded zip, 32 upper-case hex digits
    std::string luaCmd; // handed to the executor at the end; may be empty
    std::string fileName; // the address's last segment; the zip's name under the background folder
    std::string downloadedTime;
    std::string deployedTime;
    TaskState _state = TaskState::ToBeDownloaded;
    bool isErrorExist = false; // a step failed since the game started; not stored
    // The task can never be fetched (an address that is not https, a name that leaves the folder):
    // its runs end at once instead of asking again. Not stored.
    bool isRefused = false;

    // Hot-fix archives are code and content for the installed packages, so they come over https
    // only; plain http is let through to this machine's own loopback address alone.
    static bool IsAllowedAddress(const std::string& address);

    BackgroundDownloadTask() = default;
    // Splits the address after its last "/".
    explicit BackgroundDownloadTask(const std::string& fullUrl);

    TaskState state() const { return _state; }
    // Logs "<old> -> <new>".
    void setState(TaskState next);

    // The zip's path, or "" when the stored name is not one plain path segment.
    std::string FileFullName() const;

    // Steps until the state is `stopAt`, the task has finished, it is refused, or (with skipError) a
    // step failed.
    engine::Task Run(TaskState stopAt, bool skipError);
    engine::Task Download();
    engine::Task Uncompress();
    engine::Task CopyToDest();
    engine::Task ExecuteCommand();
    // The zip is there with its recorded MD5; otherwise back to ToBeDownloaded with the zip deleted.
    bool CheckFileStateRight();

    static const engine::FieldTable& Fields();
};

// The ordered task list, stored as {"tasks": [...]}.
class BGDTasks {
public:
    std::vector<std::shared_ptr<BackgroundDownloadTask>> tasks;
    bool IsReadOnly = false;

    int Count() const { return static_cast<int>(tasks.size()); }
    std::shared_ptr<BackgroundDownloadTask>& operator[](int index) { return tasks.at(static_cast<std::size_t>(index)); }
    void Add(std::shared_ptr<BackgroundDownloadTask> item) { tasks.push_back(std::move(item)); }
    void Insert(int index, std::shared_ptr<BackgroundDownloadTask> item) {
        tasks.insert(tasks.begin() + index, std::move(item));
    }
    int IndexOf(const std::shared_ptr<BackgroundDownloadTask>& item) const;
    bool Contains(const std::shared_ptr<BackgroundDownloadTask>& item) const { return IndexOf(item) >= 0; }
    bool Remove(const std::shared_ptr<BackgroundDownloadTask>& item);
    void RemoveAt(int index) { tasks.erase(tasks.begin() + index); }
    void Clear() { tasks.clear(); }
    std::vector<std::shared_ptr<BackgroundDownloadTask>> ToArray() const { return tasks; }
    auto begin() { return tasks.begin(); }
    auto end() { return tasks.end(); }
    void SetData(std::vector<std::shared_ptr<BackgroundDownloadTask>> list) { tasks = std::move(list); }

    std::string ToJsonText() const;
    // None (logged) for text that is not such a list.
    static std::optional<BGDTasks> FromJsonText(const std::string& text);
};
