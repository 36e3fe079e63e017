#pragma once
// A queued picture downloader kept alive under "Boot": addresses wait first in, first out, and each
// frame one more download starts while fewer than ten run. Each finished download gives its texture to
// its own callback and to OnDone; a failed one goes to OnError (with no request for an address that is
// not http or https, which is never asked for). Main thread.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/task/Task.h"
#include "foundation/ComponentSingleton.h"

namespace engine {
class Texture2D;
}

class ImageDownloader : public ComponentSingleton<ImageDownloader> {
public:
    static constexpr int MAX_REQUEST = 10;
    using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

    struct DownloadTask {
        std::string url;
        TextureCallback callback;
    };

    std::function<void(const engine::HttpOperationPtr& request, const std::string& error)> OnError;
    std::function<void(const engine::HttpOperationPtr& request, std::shared_ptr<engine::Texture2D> texture)> OnDone;
    std::deque<DownloadTask> mQueue;
    int mCurrentCount = 0;

    void GetOne(const std::string& url, TextureCallback callback) { Enqueue(url, std::move(callback)); }
    void Enqueue(const std::string& url, TextureCallback callback);
    // One task per address in order, each with the callback of the same index when there is one.
    void GetAll(const std::vector<std::string>& urls, const std::vector<TextureCallback>& callbacks);

protected:
    void Update() override;

private:
    engine::Task Dequeue();
};
