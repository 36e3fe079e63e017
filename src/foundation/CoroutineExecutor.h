#pragma once
// A throw-away object that waits for an engine operation or a step-wise routine, calls back, and
// removes itself. It keeps itself across scene loads once it starts, so a wait survives the scene change
// it is often waiting for. The first check runs inside Create: an operation already done calls back
// before Create returns. Main thread.
#include <functional>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/task/AsyncOperation.h"
#include "engine/task/Task.h"

class CoroutineExecutor : public engine::Component {
public:
    using Callback = std::function<void()>;

    Callback DoneCallback;

    // None (or an operation already done) counts as done. The scene owns the executor's object.
    static CoroutineExecutor* Create(engine::AsyncOperationPtr ao, Callback callback);
    // Runs the routine (when present) to its end on the executor, then calls back.
    static CoroutineExecutor* Create(std::optional<engine::Task> routine, Callback callback);
    // The same waits on an existing executor.
    void Do(engine::AsyncOperationPtr ao, Callback callback);
    void Do(std::optional<engine::Task> routine, Callback callback);

protected:
    void Start() override;

private:
    engine::Task WaitOperation(engine::AsyncOperationPtr ao);
    engine::Task WaitRoutine(std::optional<engine::Task> routine);
    void Finish();
};
