#pragma once
// The shake chair: a pendulum toy with a sound at its right side only. Main thread.
#include "engine/json/FieldReflection.h"
#include "room_objects/ToyPendulum.h"

class ToyShakeChair : public ToyPendulum {
public:
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable t = engine::FieldTable::Of<ToyShakeChair>().Inherit<ToyPendulum>();
        return t;
    }

protected:
    const char* LeftSound() const override { return ""; }
    const char* RightSound() const override { return "Main:019"; }
};
