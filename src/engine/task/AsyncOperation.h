#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Something that finishes later (a scene load, an asset request, a web request). Tasks await it
// with `co_await op`; callers poll isDone/progress. Shared by the issuer and its waiters
// (std::shared_ptr); main thread only unless a subclass says otherwise.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    virtual bool isDone() const { return m_done; }
    // 0..1; 1 once done.
    virtual float progress() const { return m_done ? 1.0f : m_progress; }
    // Set when the operation ended without doing its work (an unknown scene name, ...).
    bool failed() const { return m_failed; }

    // Scene loads hold at 0.9 while this is false and finish once it is set again.
    bool allowSceneActivation = true;
    int priority = 0;

    // Raised once, when the operation completes (also for failures). A callback added after
    // completion is not raised.
    void OnCompleted(std::function<void(AsyncOperation&)> callback) { m_completed.push_back(std::move(callback)); }

    // For issuers: report progress, then finish exactly once.
    void SetProgress(float p) { m_progress = p; }
    void Finish(bool failed = false) {
        if (m_done) return;
        m_done = true;
        m_failed = failed;
        m_progress = 1.0f;
        auto callbacks = std::move(m_completed);
        m_completed.clear();
        for (auto& c : callbacks) c(*this);
    }

private:
    bool m_done = false;
    bool m_failed = false;
    float m_progress = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> m_completed;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

} // namespace engine
