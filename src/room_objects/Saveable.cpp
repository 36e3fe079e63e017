/*
 * Adds up frame time and passes the object's world position to World about once a second.
 */
#include "room_objects/Saveable.h"

#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Transform.h"
#include "world/World.h"

const engine::FieldTable& Saveable::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<Saveable>()
                                            .Add("key", &Saveable::key)
                                            .Add("IsSavePosition", &Saveable::IsSavePosition);
    return t;
}

void Saveable::Update() {
    timer += engine::Time::deltaTime();
    if (timer < 1.0f || !IsSavePosition) return;
    // Time beyond the second is dropped, not carried over: with frames of 0.3 s the saves come 1.2
    // s apart.
    timer = 0.0f;
    World::SavePosition(key, transform()->position());
}
