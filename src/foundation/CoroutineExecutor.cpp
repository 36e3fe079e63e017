/*
 * Waits for an operation or a routine on an object of its own, then calls back and destroys that
 * object. Create makes the object and hands over to Do, which starts one of the two wait
 * coroutines; both end in Finish.
 */
#include "foundation/CoroutineExecutor.h"

#include "engine/scene/GameObject.h"

CoroutineExecutor* CoroutineExecutor::Create(engine::AsyncOperationPtr ao, Callback callback) {
    auto* executor = engine::GameObject::Create("CoroutineExecutor")->AddComponent<CoroutineExecutor>();
    executor->Do(std::move(ao), std::move(callback));
    return executor;
}

CoroutineExecutor* CoroutineExecutor::Create(std::optional<engine::Task> routine, Callback callback) {
    auto* executor = engine::GameObject::Create("CoroutineExecutor")->AddComponent<CoroutineExecutor>();
    executor->Do(std::move(routine), std::move(callback));
    return executor;
}

void CoroutineExecutor::Do(engine::AsyncOperationPtr ao, Callback callback) {
    // Stored before the coroutine starts, because an operation already done reaches Finish inside
    // StartCoroutine. A second Do on the same executor replaces the callback of a wait still
    // running.
    DoneCallback = std::move(callback);
    StartCoroutine(WaitOperation(std::move(ao)));
}

void CoroutineExecutor::Do(std::optional<engine::Task> routine, Callback callback) {
    DoneCallback = std::move(callback);
    StartCoroutine(WaitRoutine(std::move(routine)));
}

void CoroutineExecutor::Start() { engine::GameObject::DontDestroyOnLoad(gameObject()); }

engine::Task CoroutineExecutor::WaitOperation(engine::AsyncOperationPtr ao) {
    while (ao && !ao->isDone()) co_await engine::NextFrame{};
    Finish();
}

engine::Task CoroutineExecutor::WaitRoutine(std::optional<engine::Task> routine) {
    if (routine) co_await std::move(*routine);
    Finish();
}

void CoroutineExecutor::Finish() {
    if (DoneCallback) DoneCallback();
    engine::GameObject::Destroy(gameObject());
}
