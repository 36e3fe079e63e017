/*
 * Drains a queue of picture downloads. Enqueue and GetAll append tasks, Update starts a Dequeue
 * coroutine while a slot is free, and Dequeue takes the front task, awaits the answer and hands on
 * the texture or the error. mCurrentCount ties the two together: it rises before the wait and
 * falls after the callbacks.
 */
#include "panels/promotion/ImageDownloader.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "panels/promotion/ScreenParts.h"

void ImageDownloader::Enqueue(const std::string& url, TextureCallback callback) {
    mQueue.push_back({url, std::move(callback)});
}

void ImageDownloader::GetAll(const std::vector<std::string>& urls, const std::vector<TextureCallback>& callbacks) {
    for (std::size_t i = 0; i < urls.size(); ++i) Enqueue(urls[i], i < callbacks.size() ? callbacks[i] : nullptr);
}

void ImageDownloader::Update() {
    // One start a frame keeps a long queue from opening all its connections in one go.
    if (mCurrentCount < MAX_REQUEST) StartCoroutine(Dequeue());
}

engine::Task ImageDownloader::Dequeue() {
    // Update starts this on idle frames too, so an empty queue is normal; returning before the
    // count rises leaves the slot free.
    if (mQueue.empty()) co_return;
    DownloadTask task = std::move(mQueue.front());
    mQueue.pop_front();
    engine::LogInfo("Start: " + task.url);
    ++mCurrentCount;
    engine::HttpOperationPtr request = promotion::Get(task.url);
    co_await promotion::Done(request);
    const engine::HttpResponse& response = promotion::Response(request);
    if (!response.succeeded()) {
        engine::LogWarning(response.errorText);
        if (OnError) OnError(request, response.errorText);
    } else {
        std::shared_ptr<engine::Texture2D> texture = promotion::DecodePicture(response);
        if (task.callback) task.callback(texture);
        if (OnDone) OnDone(request, texture);
    }
    --mCurrentCount;
}
