#pragma once
// The task runner that lives across scenes, for games built on the framework: lists of actions run
// one by one (a frame or a delay apart), named queues of actions advanced one action per queue per
// frame, and any step-wise task. Its runner is the component "CoroutineRunner" on an object of the
// same name kept across scene loads; work started after Dispose, or after the runner's object went,
// is dropped with a log line. Main thread only.
#include <string>
#include <vector>

#include "app_frame/CoroutineRunner.h"
#include "engine/scene/ObjectHandle.h"
#include "foundation/Singleton.h"

class CoroutineManager : public Singleton<CoroutineManager> {
public:
    static constexpr int MaxRunningCoroutinesCount = 5;

    // Makes the runner's object; Singleton::Instance calls it once, right after construction.
    void Init() override;
    // Destroys the runner component (its object stays); its tasks stop with it.
    void Dispose() override;

    engine::TaskHandle DoAction(CoroutineRunner::ActionList actionList);
    engine::TaskHandle DoActionWithDelay(CoroutineRunner::ActionList actionList, float delay);
    engine::TaskHandle DoAction(engine::Task task);
    void QueueAction(const std::string& taskName, CoroutineRunner::Action action);
    void ImmediateAction(CoroutineRunner::Action action);
    void ClearQueue(const std::string& taskName);

    // The runner, or none after Dispose. Owned by its object.
    CoroutineRunner* Hoster() const { return m_Hoster.Get(); }

private:
    CoroutineRunner* LiveHoster(const char* what) const;
    engine::ComponentHandle<CoroutineRunner> m_Hoster;
};
