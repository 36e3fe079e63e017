/*
 * Passes work on to one long-lived runner component. Init makes that runner, so it has to come
 * before the calls that hand over work. Those calls look the runner up anew through a handle, so
 * once it is destroyed they drop their work with a warning instead of using a dead pointer. Action
 * lists and tasks become coroutines on the runner; named and immediate actions go into its queues.
 */
#include "app_frame/CoroutineManager.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void CoroutineManager::Init() {
    engine::GameObject* object = engine::GameObject::Create("CoroutineRunner");
    m_Hoster = engine::ComponentHandle<CoroutineRunner>(object->AddComponent<CoroutineRunner>());
    engine::GameObject::DontDestroyOnLoad(object);
}

// Does nothing when the runner is already gone.
void CoroutineManager::Dispose() {
    if (CoroutineRunner* runner = m_Hoster.Get()) engine::GameObject::Destroy(runner);
}

// `what` names the refused call in the warning. On null, the calls that return a task handle
// answer an empty one.
CoroutineRunner* CoroutineManager::LiveHoster(const char* what) const {
    CoroutineRunner* runner = m_Hoster.Get();
    if (runner == nullptr) engine::LogWarning(std::string("CoroutineManager: the runner is gone; ") + what + " dropped");
    return runner;
}

engine::TaskHandle CoroutineManager::DoAction(CoroutineRunner::ActionList actionList) {
    CoroutineRunner* runner = LiveHoster("DoAction");
    if (runner == nullptr) return {};
    // The coroutine outlives this call, so it shares ownership of the list. The list was taken by
    // value, so later changes to the caller's own list are not seen.
    return runner->StartCoroutine(CoroutineRunner::ActionOneByOne(std::make_shared<CoroutineRunner::ActionList>(std::move(actionList))));
}

engine::TaskHandle CoroutineManager::DoActionWithDelay(CoroutineRunner::ActionList actionList, float delay) {
    CoroutineRunner* runner = LiveHoster("DoActionWithDelay");
    if (runner == nullptr) return {};
    return runner->StartCoroutine(
        CoroutineRunner::ActionOneByOneWithDelay(std::make_shared<CoroutineRunner::ActionList>(std::move(actionList)), delay));
}

engine::TaskHandle CoroutineManager::DoAction(engine::Task task) {
    CoroutineRunner* runner = LiveHoster("DoAction");
    if (runner == nullptr) return {};
    return runner->StartCoroutine(std::move(task));
}

void CoroutineManager::QueueAction(const std::string& taskName, CoroutineRunner::Action action) {
    if (CoroutineRunner* runner = LiveHoster("QueueAction")) runner->AddActionToQueue(taskName, std::move(action));
}

void CoroutineManager::ImmediateAction(CoroutineRunner::Action action) {
    if (CoroutineRunner* runner = LiveHoster("ImmediateAction")) runner->AddActionToImmediate(std::move(action));
}

void CoroutineManager::ClearQueue(const std::string& taskName) {
    if (CoroutineRunner* runner = LiveHoster("ClearQueue")) runner->ClearQueue(taskName);
}
