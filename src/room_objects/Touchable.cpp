#include "room_objects/Touchable.h"

#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "room_objects/ToyBase.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"

const engine::FieldTable& Touchable::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<Touchable>()
                                            .Add("type", &Touchable::type)
                                            .Add("animalBehaviour", &Touchable::animalBehaviour)
                                            .Add("toy", &Touchable::toy)
                                            .Add("bed", &Touchable::bed)
                                            .Add("myCollider", &Touchable::myCollider);
    return t;
}

void Touchable::Start() {
    if (type == TouchableTypes::None) {
        engine::GameObject::Destroy(this);
        return;
    }
    if (type == TouchableTypes::DecorateObject)
        if (engine::Collider2D* c = myCollider.Get()) c->SetEnabled(true);
}

void Touchable::Touch(const DarnTouchRef& touch) {
    switch (type) {
    case TouchableTypes::Animal:
        if (AnimalBehaviour* pet = animalBehaviour.Get()) pet->OnTouch(touch);
        break;
    case TouchableTypes::Toy:
        if (ToyBase* t = toy.Get()) t->OnTouch(touch);
        break;
    case TouchableTypes::Bed:
        if (BedBehaviour* b = bed.Get()) b->OnTouch(touch);
        break;
    default:
        break;
    }
}
