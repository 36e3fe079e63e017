/*
 * Turns one touch into a call on the component that the target's type stands for. The type picks a
 * single handle, which is looked up at the moment of the touch, so links may be filled or emptied
 * while the object lives. Start prepares the target by type before touches matter. Trash has no
 * receiver of its own and is paid out and put away by CollectTrash.
 */
#include "room_objects/Touchable.h"

#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "economy/CommonUI.h"
#include "minigames/DressStations.h"
#include "room_objects/Giftbox.h"
#include "room_objects/ItemBehaviour.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/DecorateObject.h"
#include "room_objects/ToyBase.h"
#include "room_objects/ToySeesaw.h"
#include "shell/BQUtils.h"
#include "shell/Common.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/TovraBabyBehaviour.h"
#include "world/MindBubble.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

// The table is built on the first call and reused afterwards. trashData and timer are not in it,
// so they have to be set from code.
const engine::FieldTable& Touchable::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<Touchable>()
                                            .Add("type", &Touchable::type)
                                            .Add("animalBehaviour", &Touchable::animalBehaviour)
                                            .Add("animalBabyBehaviour", &Touchable::animalBabyBehaviour)
                                            .Add("tovraBabyBehaviour", &Touchable::tovraBabyBehaviour)
                                            .Add("tovraBehaviour", &Touchable::tovraBehaviour)
                                            .Add("toy", &Touchable::toy)
                                            .Add("bed", &Touchable::bed)
                                            .Add("itemBehaviour", &Touchable::itemBehaviour)
                                            .Add("giftBox", &Touchable::giftBox)
                                            .Add("mindBubble", &Touchable::mindBubble)
                                            .Add("synthesizerToy", &Touchable::synthesizerToy)
                                            .Add("decorateObject", &Touchable::decorateObject)
                                            .Add("tovradress", &Touchable::tovradress)
                                            .Add("petdress", &Touchable::petdress)
                                            .Add("seesaw", &Touchable::seesaw)
                                            .Add("myCollider", &Touchable::myCollider);
    return t;
}

void Touchable::Start() {
    if (type == TouchableTypes::None) {
        // Destroys this component, not gameObject(), so whatever else sits on the object keeps
        // working.
        engine::GameObject::Destroy(this);
        return;
    }
    // For the other kinds the collider keeps the state it already has.
    if (type == TouchableTypes::DecorateObject)
        if (engine::Collider2D* c = myCollider.Get()) c->SetEnabled(true);
}

// Only the handle named by type is consulted; other links that happen to be set are ignored. A new
// kind needs its own case here, or it falls to the default and its touches are dropped.
void Touchable::Touch(const DarnTouchRef& touch) {
    switch (type) {
    case TouchableTypes::Animal:
        if (AnimalBehaviour* pet = animalBehaviour.Get()) pet->OnTouch(touch);
        break;
    case TouchableTypes::AnimalBaby:
        if (AnimalBabyBehaviour* baby = animalBabyBehaviour.Get()) baby->OnTouch(touch);
        break;
    case TouchableTypes::TovraBaby:
        if (TovraBabyBehaviour* baby = tovraBabyBehaviour.Get()) baby->OnTouch(touch);
        break;
    case TouchableTypes::Tovra:
        if (TovraBehaviour* girl = tovraBehaviour.Get()) girl->OnTouch(touch);
        break;
    case TouchableTypes::Toy:
        if (ToyBase* t = toy.Get()) t->OnTouch(touch);
        break;
    case TouchableTypes::Seesaw:
        if (ToySeesaw* s = seesaw.Get()) s->OnTouch(touch);
        break;
    case TouchableTypes::Bed:
        if (BedBehaviour* b = bed.Get()) b->OnTouch(touch);
        break;
    case TouchableTypes::Item:
        if (ItemBehaviour* item = itemBehaviour.Get()) item->OnTouch(touch);
        break;
    case TouchableTypes::Trash:
        CollectTrash();
        break;
    // Gets a plain call without the touch, as the matching machine does, so neither learns which
    // finger or position it was.
    case TouchableTypes::GiftBox:
        if (Giftbox* gift = giftBox.Get()) gift->Touched();
        break;
    case TouchableTypes::MindBubble:
        if (MindBubble* b = mindBubble.Get()) b->OnTouch(touch);
        break;
    case TouchableTypes::MatchingMachine:
        if (SynthesizerToy* machine = synthesizerToy.Get()) machine->OnClickStart();
        break;
    case TouchableTypes::DecorateObject:
        if (DecorateObject* d = decorateObject.Get()) d->OnTouch(touch);
        break;
    // The bed comes from the pet's own bedBehaviour link, not from this target's bed field. A pet
    // without a bed makes the tap do nothing.
    case TouchableTypes::Timer:
        // An egg's countdown takes no taps, so a countdown that names a pet is a bed seat's: it wakes it.
        if (AnimalBehaviour* pet = animalBehaviour.Get())
            if (BedBehaviour* b = pet->bedBehaviour.Get()) b->CompleteSleepTime(pet);
        break;
    // The sound comes before the handle check, so a tap is heard even when no station is linked.
    // PetDress follows the same order.
    case TouchableTypes::TovraDress:
        Common::PlaySoundEffect("Common:010");
        if (TovraDressBehaviour* station = tovradress.Get()) station->OnTouch(touch, StationTap{});
        break;
    case TouchableTypes::PetDress:
        Common::PlaySoundEffect("Common:010");
        if (PetDressBehaviour* station = petdress.Get()) station->OnTouch(touch, StationTap{});
        break;
    default:
        break;
    }
}

// Pays first, then takes the object out of the room. Without a HUD no hearts are added, yet the
// trash is still removed.
void Touchable::CollectTrash() {
    Common::PlaySoundEffect("Common:010");
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::MainSceneCleanGarbage, 1);
    World* room = World::instance();
    // Takes the camera's scroll out of the x position so the hearts start where the trash appears:
    // at x 12.5 with the camera at 10, the start is 2.5. Without a room the shift is 0; y and z
    // stay as they are.
    const engine::Vector3 from = transform()->position() - engine::Vector3{room ? room->cameraX() : 0.0f, 0.0f, 0.0f};
    if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(trashData.coinAmount, from, true);
    // The method keeps no record of having run, so each call pays. Leaving the list and
    // deactivating the object are what take the target out of play.
    if (room != nullptr) room->RemoveTrash(gameObject());
    gameObject()->SetActive(false);
}
