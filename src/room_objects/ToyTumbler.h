#pragma once
// The tumbler: a pendulum toy with a sound at its right side only. Main thread.
#include "engine/json/FieldReflection.h"
#include "room_objects/ToyPendulum.h"

class ToyTumbler : public ToyPendulum {
public:
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable t = engine::FieldTable::Of<ToyTumbler>().Inherit<ToyPendulum>();
        return t;
    }

protected:
    const char* LeftSound() const override { return ""; }
    const char* RightSound() const override { return "Main:032"; }
};
