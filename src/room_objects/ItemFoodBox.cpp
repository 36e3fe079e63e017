/*
 * Carries the food box over the room's pets and feeds one on release. OnTouch lifts the box to the
 * popup layer, notes the grip offset and camera position, and switches the newborns' colliders
 * off. Update then runs the base's Carry each frame, halts a walking pet under the box and, once
 * the finger has ended, feeds and sends the box back. Release and CancelInteraction both switch
 * those colliders on again, and the slide's end restores the resting picture through ClearState.
 */
#include "room_objects/ItemFoodBox.h"

#include "content/ResourcesManager.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Image.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/Touchable.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/YQDataMangager.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

namespace {

// Null covers both a collider without a Touchable and a Touchable that holds no pet, so callers
// test the result.
AnimalBehaviour* PetOf(engine::Collider2D* collider) {
    auto* target = collider->gameObject()->GetComponent<Touchable>();
    return target ? target->animalBehaviour.Get() : nullptr;
}

} // namespace

const engine::FieldTable& ItemFoodBox::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<ItemFoodBox>()
                                            .Add("img", &ItemFoodBox::img)
                                            .Add("TagFilter", &ItemFoodBox::TagFilter);
    return t;
}

void ItemFoodBox::Awake() {
    // OnTouch moves the box under another parent, so the original one is kept here; the position
    // Init records is local to it.
    parentObject = gameObject()->parent();
    Init();
    // The box's picture is one of the atlas's sprites; the scene cannot name the atlas itself.
    if (auto* image = gameObject()->GetComponent<DynamicAsset>(); image && !image->dynamicAssetData())
        if (auto data = ResourcesManager::LoadByRelativePath<DynamicAssetData>(std::string(kAtlas) + ".png.asset"))
            image->StoreAssetData(std::move(data));
    World* room = World::instance();
    gameObject()->SetActive(room != nullptr && !room->animals.empty());
}

void ItemFoodBox::Start() {
    ShowPicture(kRestPicture);
    if (YQDataMangager::IsNewFoodTip()) {
        YQDataMangager::SetNewFoodTip();
        GameUtil::InstantiateDump("Particals/linshi/main/show_eat", gameObject());
    }
}

void ItemFoodBox::ShowPicture(const char* name) { GameUtil::setDynamicSprite(gameObject(), std::string(), name, true, true); }

void ItemFoodBox::OnTouch(const DarnTouchRef& finger) {
    engine::Image* picture = img.Get();
    if (picture == nullptr || !picture->enabled()) return;
    // A pick-up during the slide back takes the box as it is; the slide's end would drop it.
    StopReturn();
    MoveUnder(engine::GameObject::Find("PopupUI"));
    const engine::Camera* roomCam = RoomCamera();
    initCameraPosition = roomCam ? roomCam->transform()->position() : Vector3{};
    // The finger is stored before the offset is taken because FingerPoint reads it. A box at x 3.0
    // gripped at 2.8 gets the offset 0.2 and does not jump to centre itself on the finger.
    touch = finger;
    touchOffset = transform()->position() - FingerPoint();
    state = ItemState::Dragging;
    World::SetBabyCollidersActive(false);
    Common::PlaySoundEffect("Common:009");
}

void ItemFoodBox::Update() {
    if (state != ItemState::Dragging) return;
    ShowPicture(kCarriedPicture);
    const std::vector<engine::Collider2D*> under = Carry(touchOffset, initCameraPosition);

    // The first collider with the tag settles this pass, even if its pet cannot eat; a second pet
    // behind it is not halted, though the release loop below may still feed it.
    for (engine::Collider2D* collider : under) {
        if (!collider->gameObject()->CompareTag(TagFilter)) continue;
        if (collider->gameObject()->GetComponent<Touchable>() != nullptr) {
            AnimalBehaviour* pet = PetOf(collider);
            animal = engine::ComponentHandle<AnimalBehaviour>(pet);
            if (pet != nullptr && pet->AbleToEat() && pet->state() == AnimalState::Walking)
                pet->SetState(AnimalState::StopForFood, false);
        }
        break;
    }

    // A missing finger counts as a release, so the box cannot stay stuck in the carry.
    if (touch && !touch->IsEnded()) return;
    // Unlike the pass above, this one goes on past pets that cannot eat and stops after feeding
    // one.
    for (engine::Collider2D* collider : under) {
        if (!collider->gameObject()->CompareTag(TagFilter)) continue;
        AnimalBehaviour* pet = PetOf(collider);
        if (pet == nullptr || !pet->AbleToEat()) continue;
        pet->TryEat();
        break;
    }
    // The old parent comes back before the slide, since initialPos is a local position under it.
    MoveUnder(parentObject.Get());
    ReturnToOriginalPos(initialPos);
    touch.reset();
    World::SetBabyCollidersActive(true);
}

void ItemFoodBox::CancelInteraction() {
    // A resting box has no carry to undo. Otherwise the colliders are switched on here, because
    // Update's release branch does not run once the state has left Dragging.
    if (state == ItemState::None) return;
    ReturnToOriginalPos(initialPos);
    World::SetBabyCollidersActive(true);
}

void ItemFoodBox::ClearState() {
    ItemBehaviour::ClearState();
    ShowPicture(kRestPicture);
}
