#pragma once
// The swing: a pendulum toy with a sound at each side. Main thread.
#include "engine/json/FieldReflection.h"
#include "room_objects/ToyPendulum.h"

class ToySwing : public ToyPendulum {
public:
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable t = engine::FieldTable::Of<ToySwing>().Inherit<ToyPendulum>();
        return t;
    }

protected:
    const char* LeftSound() const override { return "Main:033"; }
    const char* RightSound() const override { return "Main:034"; }
};
