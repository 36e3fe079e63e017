/*
 * Works through queued actions in Update and supplies coroutines that space calls out over frames
 * or seconds. The queues are plain data that Update polls, while the coroutines keep their own
 * state and touch no queue. Both paths skip empty actions, and both allow for an action that adds
 * more work while it runs.
 */
#include "app_frame/CoroutineRunner.h"

#include <utility>

#include "engine/net/HttpTypes.h"

CoroutineRunner::NamedQueue* CoroutineRunner::FindQueue(const std::string& name) const {
    for (const auto& queue : mQueuedActions)
        if (queue->name == name) return queue.get();
    return nullptr;
}

CoroutineRunner::NamedQueue& CoroutineRunner::QueueNamed(const std::string& name) {
    if (NamedQueue* found = FindQueue(name)) return *found;
    // Each queue has its own heap allocation, so the pointer and reference held in Update stay
    // valid when an action makes a new queue and the vector grows.
    mQueuedActions.push_back(std::make_unique<NamedQueue>(NamedQueue{name, {}}));
    return *mQueuedActions.back();
}

void CoroutineRunner::AddActionToQueue(const std::string& taskName, Action action) {
    QueueNamed(taskName).actions.push_back(std::move(action));
}

void CoroutineRunner::AddActionToImmediate(Action action) { AddActionToQueue(IMMEDIATE_TASK, std::move(action)); }

void CoroutineRunner::ClearQueue(const std::string& taskName) {
    if (taskName.empty()) return;
    if (NamedQueue* queue = FindQueue(taskName)) queue->actions.clear();
}

std::size_t CoroutineRunner::QueuedCount(const std::string& taskName) const {
    const NamedQueue* queue = FindQueue(taskName);
    return queue ? queue->actions.size() : 0;
}

void CoroutineRunner::Update() {
    // Actions the immediate ones append still run this frame.
    if (NamedQueue* immediate = FindQueue(IMMEDIATE_TASK)) {
        while (!immediate->actions.empty()) {
            // Taken out before the call, because the action may append to this queue or clear it.
            // An action that should repeat on a later frame belongs in another queue, since this
            // loop runs until the queue is empty.
            Action action = std::move(immediate->actions.front());
            immediate->actions.pop_front();
            if (action) action();
        }
    }
    // One action of every queue; a queue made by one of these actions waits for the next frame.
    const std::size_t count = mQueuedActions.size();
    // The immediate queue is in this list too. If it comes after queue "a" and an action of "a"
    // adds two immediate actions, one runs in this loop and the other at the start of the next
    // frame.
    for (std::size_t i = 0; i < count; ++i) {
        NamedQueue& queue = *mQueuedActions[i];
        if (queue.actions.empty()) continue;
        mInvokeAction = std::move(queue.actions.front());
        queue.actions.pop_front();
        if (mInvokeAction) mInvokeAction();
    }
}

engine::Task CoroutineRunner::ActionOneByOne(std::shared_ptr<ActionList> actions) {
    for (std::size_t i = 0; actions && i < actions->size(); ++i) {
        if (const Action& action = (*actions)[i]) {
            Action call = action; // the call may change the list
            call();
        }
        // An empty entry still uses up its frame.
        co_await engine::NextFrame{};
    }
}

engine::Task CoroutineRunner::ActionOneByOneWithDelay(std::shared_ptr<ActionList> actions, float delayTime) {
    for (std::size_t i = 0; actions && i < actions->size(); ++i) {
        if (const Action& action = (*actions)[i]) {
            Action call = action;
            call();
        }
        // With three actions and a delay of 0.5, the calls come at about 0, 0.5 and 1 second, and
        // the task ends at about 1.5.
        co_await engine::WaitForSeconds(delayTime);
    }
}

engine::Task CoroutineRunner::ActionAfterDelay(Action action, float delayTime) {
    co_await engine::WaitForSeconds(delayTime);
    if (action) action();
}

engine::Task CoroutineRunner::DelayBetweenActions(Action a, float delayTime, Action b) {
    if (a) a();
    co_await engine::WaitForSeconds(delayTime);
    if (b) b();
}

engine::Task CoroutineRunner::InfiniteDoOneAction(std::function<bool()> action, float interval) {
    bool again = true;
    while (again) {
        co_await engine::WaitForSeconds(interval);
        // An empty action counts as false, so the task ends after a single wait.
        again = action && action();
    }
}

engine::Task CoroutineRunner::EveryFrameDoOneAction(std::function<bool()> action) {
    bool again = true;
    while (again) {
        co_await engine::NextFrame{};
        again = action && action();
    }
}

// The parameters are taken by value because the coroutine goes on using them after the caller has
// returned.
engine::Task CoroutineRunner::WWWLoader(std::string path, std::function<void(const engine::HttpOperation&)> onSucceed) {
    engine::HttpRequest request;
    request.url = path;
    engine::HttpOperationPtr operation = engine::HttpClient::Shared().Send(std::move(request));
    auto finished = [operation] { return operation->isDone(); };
    co_await engine::WaitUntil(finished);
    if (onSucceed) onSucceed(*operation);
}
