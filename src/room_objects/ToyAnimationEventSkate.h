#pragma once
// The relay on the skate's rig that the skate clips' events call by name: it counts idle cycles, marks
// the end clip's completion and the sound's stop, and turns the rider. Main thread.
#include "engine/scene/Component.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
}
class ToySkate;

// The base of the toys' animation-event relays.
class ToyAnimationEventBase : public engine::Component {};

class ToyAnimationEventSkate : public ToyAnimationEventBase {
public:
    static const engine::FieldTable& Fields();
    static void DeclareMessages(engine::MessageTable<ToyAnimationEventSkate>& t);

    int wheelRotateDirection = 0;
    int cyclesCompleted = 0;
    bool isCycleCompleted = false;
    engine::ComponentHandle<ToySkate> skate;
    bool isStopSoundEffect = false;

    void ChangeWheelDirection(int _direction);
    void ResetTrickNumber();
    void StopEffectSound();
    void EndAnimationCompleted();
    void BeginInAirAnim();
    void EndInAirAnim();
    void IdleCycleCompleted();
    void Reset();

protected:
    void Start() override;
};
