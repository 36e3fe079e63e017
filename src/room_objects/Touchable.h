#pragma once
// A touch target of the room: what kind of object it is and which behaviour hears its new touches.
// Touch hands a touch the router admitted to the receiver its kind names; an empty receiver, or a kind
// that nothing receives, makes the touch do nothing. A trash target is collected here: it pays its hearts
// and leaves the room's list. The receivers of the kinds whose objects come later (the Tovra characters)
// join with their objects. A dress station hears its own tap hook, after the sound every touch on a
// station makes.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"
#include "room_objects/RoomLists.h"
#include "room_objects/TouchableTypes.h"

namespace engine {
class FieldTable;
class Collider2D;
} // namespace engine
class AnimalBabyBehaviour;
class AnimalBehaviour;
class TovraBehaviour;
class Timer;
class TovraBabyBehaviour;
class ToyBase;
class BedBehaviour;
class Giftbox;
class ItemBehaviour;
class MindBubble;
class SynthesizerToy;
class DecorateObject;
class TovraDressBehaviour;
class PetDressBehaviour;
class ToySeesaw;

class Touchable : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    TouchableTypes type = TouchableTypes::Animal;
    // An adult pet; on a bed seat's timer, the pet sleeping in that seat.
    engine::ComponentHandle<AnimalBehaviour> animalBehaviour;
    // An egg or a pet newborn; on an egg's countdown widget, that egg.
    engine::ComponentHandle<AnimalBabyBehaviour> animalBabyBehaviour;
    engine::ComponentHandle<TovraBabyBehaviour> tovraBabyBehaviour;
    // A grown girl.
    engine::ComponentHandle<TovraBehaviour> tovraBehaviour;
    engine::ComponentHandle<ToyBase> toy;
    engine::ComponentHandle<BedBehaviour> bed;
    engine::ComponentHandle<ItemBehaviour> itemBehaviour;
    engine::ComponentHandle<Giftbox> giftBox;
    engine::ComponentHandle<MindBubble> mindBubble;
    engine::ComponentHandle<SynthesizerToy> synthesizerToy;
    engine::ComponentHandle<DecorateObject> decorateObject;
    engine::ComponentHandle<TovraDressBehaviour> tovradress;
    engine::ComponentHandle<PetDressBehaviour> petdress;
    engine::ComponentHandle<ToySeesaw> seesaw;
    // A trash object's record, set by whoever made the object; its object link is this target's object.
    TrashData trashData;
    // Set by the countdown widget that made this target.
    engine::ComponentHandle<Timer> timer;
    // The object's 2D collider; other code switches it to make the object (un)touchable.
    engine::ComponentHandle<engine::Collider2D> myCollider;

    void Touch(const DarnTouchRef& touch);

private:
    void CollectTrash();

protected:
    // A None target leaves its object; a decoration's collider starts enabled.
    void Start() override;
};
