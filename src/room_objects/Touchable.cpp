#include "room_objects/Touchable.h"

#include "engine/json/FieldReflection.h"

const engine::FieldTable& Touchable::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<Touchable>().Add("type", &Touchable::type);
    return t;
}
