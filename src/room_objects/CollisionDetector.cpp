/*
 * Passes the start of a collision on to one of two linked receivers, the toy before the bed. Both
 * links are handles looked up again on every collision, so either may be empty.
 */
#include "room_objects/CollisionDetector.h"

#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/ToyBase.h"
#include "world/AnimalAI.h"
#include "world/BedBehaviour.h"

const engine::FieldTable& CollisionDetector::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<CollisionDetector>().Add("toy", &CollisionDetector::toy).Add("bed", &CollisionDetector::bed);
    return t;
}

void CollisionDetector::OnCollisionEnter(const engine::Collision& collision) {
    // A bath or toilet toy does not return here: the collision falls through to the bed link, if
    // one is set.
    if (ToyBase* t = toy.Get(); t && t->toy_type != ToyType::Bath && t->toy_type != ToyType::Toilet) {
        t->OnCollisionEnter(collision);
        return;
    }
    BedBehaviour* b = bed.Get();
    if (b == nullptr || collision.gameObject == nullptr) return;
    // Exactly empty: a meter that is merely low sends the pet towards a bed but does not seat it.
    const AnimalAI* meters = collision.gameObject->GetComponent<AnimalAI>();
    if (meters && meters->sleepMeter == 0.0f) b->CollisionEnter(collision);
}
