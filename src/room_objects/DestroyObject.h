#pragma once
// Removes its object a given time after it is asked to: a step-wise task of the component waits, then
// destroys the object at once. Main thread.
#include "engine/scene/Component.h"
#include "engine/task/Task.h"

class DestroyObject : public engine::Component {
public:
    void DestroyAfter(float _time);

private:
    engine::Task WaitAndDestroy(float seconds);
};
