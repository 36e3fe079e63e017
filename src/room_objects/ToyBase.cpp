#include "room_objects/ToyBase.h"

#include "engine/json/FieldReflection.h"

const engine::FieldTable& ToyBase::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<ToyBase>().Add("toy_type", &ToyBase::toy_type);
    return t;
}
