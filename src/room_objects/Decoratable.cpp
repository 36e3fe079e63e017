/*
 * Sets a decoration's height from its depth and enters it in the room's list. Both happen once, in
 * Start, so a later move is not corrected here.
 */
#include "room_objects/Decoratable.h"

#include "engine/json/FieldReflection.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/Touchable.h"
#include "world/World.h"

const engine::FieldTable& Decoratable::Fields() {
    using T = Decoratable;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("toyType", &T::toyType)
                                            .Add("bedType", &T::bedType)
                                            .Add("touchable", &T::touchable)
                                            .Add("setPosition", &T::setPosition);
    return t;
}

void Decoratable::Start() {
    if (setPosition) {
        engine::Vector3 p = transform()->position();
        // Just y is replaced: the scene's x and depth stay, and its height is dropped.
        p.y = World::GetYFromZ(p.z);
        transform()->SetPosition(p);
    }
    if (World* room = World::instance()) room->decoratables.push_back(engine::ComponentHandle<Decoratable>(this));
}
