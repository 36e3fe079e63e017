#pragma once
// The component that runs the task runner's work: named queues of actions, each advanced by at most
// one action a frame (the queue "immediate" is drained completely each frame), and ready-made
// step-wise tasks for a runner to run. Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"

class CoroutineRunner : public engine::Component {
public:
    using Action = std::function<void()>;
    using ActionList = std::vector<Action>;

    static constexpr const char* IMMEDIATE_TASK = "immediate";

    // The queue of that name is made on first use; an empty action is queued and later skipped.
    void AddActionToQueue(const std::string& taskName, Action action);
    void AddActionToImmediate(Action action);
    // Empties a named queue; an empty name or an unknown queue is left alone.
    void ClearQueue(const std::string& taskName);
    // The actions waiting in a queue (0 for an unknown one).
    std::size_t QueuedCount(const std::string& taskName) const;

    // The action taken from a queue last.
    Action mInvokeAction;

    // Step-wise tasks; each runs once a runner starts it. Lists are shared with the caller, so
    // actions appended while the task runs are taken too.
    // One action a frame, in list order (the list's length is read again before each call).
    static engine::Task ActionOneByOne(std::shared_ptr<ActionList> actions);
    // Each action, then `delayTime` seconds; ends after the wait that follows the last one.
    static engine::Task ActionOneByOneWithDelay(std::shared_ptr<ActionList> actions, float delayTime);
    static engine::Task ActionAfterDelay(Action action, float delayTime);
    template <class T>
    static engine::Task ActionAfterDelay(std::function<void(T)> action, float delayTime, T para);
    static engine::Task DelayBetweenActions(Action a, float delayTime, Action b);
    // Waits `interval` seconds, calls, and repeats while the action answers true.
    static engine::Task InfiniteDoOneAction(std::function<bool()> action, float interval);
    // Waits a frame, calls, and repeats while the action answers true.
    static engine::Task EveryFrameDoOneAction(std::function<bool()> action);
    // A GET of `path`; `onSucceed` gets the finished request, failed or not.
    static engine::Task WWWLoader(std::string path, std::function<void(const engine::HttpOperation&)> onSucceed);

protected:
    void Update() override;

private:
    struct NamedQueue {
        std::string name;
        std::deque<Action> actions;
    };
    NamedQueue& QueueNamed(const std::string& name);
    NamedQueue* FindQueue(const std::string& name) const;

    // In the order the queues were made; each queue keeps its place when more are added.
    std::vector<std::unique_ptr<NamedQueue>> mQueuedActions;
};

template <class T>
engine::Task CoroutineRunner::ActionAfterDelay(std::function<void(T)> action, float delayTime, T para) {
    co_await engine::WaitForSeconds(delayTime);
    if (action) action(para);
}
