/*
 * Holds no behaviour, only a field table, built on the first call, that lists the two links.
 */
#include "room_objects/Collideable.h"

#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/ToyBase.h"
#include "world/BedBehaviour.h"

const engine::FieldTable& Collideable::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<Collideable>().Add("toy", &Collideable::toy).Add("bed", &Collideable::bed);
    return t;
}
