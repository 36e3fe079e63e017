/*
 * Carries the milk bottle to newborns and feeds them on release or after a short hold. Show makes
 * the bottle visible and touchable; OnTouch then takes the finger and resets the hold timer. Each
 * frame of the carry, Update passes the colliders from Carry to FindNewborns, which leaves its
 * result in animalBaby and tovraBaby, and decides from these, the finger and the timer whether to
 * feed, wait or go back. The slide's end calls ClearState, which restores the resting picture and
 * starts the wobble again.
 */
#include "room_objects/ItemMilkBottle.h"

#include "content/ResourcesManager.h"
#include "engine/animator/Animator.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Image.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/Touchable.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/FingerTips.h"
#include "shell/GameUtil.h"
#include "shell/YQDataMangager.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/MindBubble.h"
#include "world/TovraBabyBehaviour.h"
#include "world/World.h"

using engine::GameObject;

const engine::FieldTable& ItemMilkBottle::Fields() {
    using T = ItemMilkBottle;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("img", &T::img)
                                            .Add("image", &T::image)
                                            .Add("animator", &T::animator)
                                            .Add("TagFilter", &T::TagFilter);
    return t;
}

void ItemMilkBottle::Awake() {
    parentObject = gameObject()->parent();
    Init();
    // A picture assigned through the fields wins; otherwise the bottle's own Image is used, since
    // visibility and touches depend on it.
    if (!image.Get()) image = engine::ComponentHandle<engine::Image>(gameObject()->GetComponent<engine::Image>());
    // The bottle's picture is one of the atlas's sprites; the scene cannot name the atlas itself.
    if (auto* picture = gameObject()->GetComponent<DynamicAsset>(); picture && !picture->dynamicAssetData())
        if (auto data = ResourcesManager::LoadByRelativePath<DynamicAssetData>(std::string(kAtlas) + ".png.asset"))
            picture->StoreAssetData(std::move(data));
    StopAnimator();
}

void ItemMilkBottle::Start() {
    // The bottle starts hidden and ignores touches until Show enables the picture.
    if (engine::Image* picture = image.Get()) picture->SetEnabled(false);
    StopAnimator();
}

void ItemMilkBottle::StopAnimator() {
    if (engine::Animator* a = animator.Get()) {
        a->Stop();
        a->SetEnabled(false);
    }
}

// All three conditions are needed: Hide disables the picture and leaves the object active, while
// an inactive parent hides the bottle without changing the picture.
bool ItemMilkBottle::IsShown() const {
    const engine::Image* picture = image.Get();
    return picture != nullptr && picture->enabled() && gameObject()->activeInHierarchy();
}

void ItemMilkBottle::ShowPicture(const char* name) { GameUtil::setDynamicSprite(gameObject(), std::string(), name, true, true); }

void ItemMilkBottle::Show() {
    playEffectAni();
    if (engine::Image* picture = image.Get()) picture->SetEnabled(true);
    gameObject()->SetActive(true);
    // A call in the middle of a carry shows the resting picture just until the next Update, which
    // sets the carried one again.
    ShowPicture(kRestPicture);
}

void ItemMilkBottle::Hide() {
    if (engine::Image* picture = image.Get()) picture->SetEnabled(false);
}

void ItemMilkBottle::playEffectAni() {
    // This runs from Show and again after each completed slide back, so the old wobble is stopped
    // before a new one starts.
    GameUtil::StopShakeRotateEffect(gameObject());
    GameUtil::PlayShakeRotateEffect(gameObject(), 1.5f, 5, 12, 6);
    if (YQDataMangager::IsNewBornParticlesTip()) {
        YQDataMangager::SetNewBornParticlesTip();
        GameUtil::InstantiateDump("Particals/linshi/main/show_eat", gameObject());
    }
    // The tip is tested but not marked as done here, so the hint can come again on a later call
    // while the tip is pending; OnTouch takes it down.
    if (YQDataMangager::IsNewBornTip()) {
        BrindlecapHelper::Track("newGuide", {std::int64_t(2), std::int64_t(0)});
        engine::Camera* cam = engine::Camera::Main();
        World* room = World::instance();
        // The hint points at the room's own bottle object if there is one, otherwise at this
        // object.
        if (GameObject* hint = FingerTipHelper::PlayFingerMoveTip(GameObject::Find("GameUI"), room ? room->uiMilkBottle.Get() : gameObject(),
                                                                  cam ? cam->gameObject() : nullptr, 2, 3, 6))
            hint->transform()->SetLocalScale({200, 200, 200});
    }
}

void ItemMilkBottle::OnTouch(const DarnTouchRef& finger) {
    if (!IsShown()) return;
    // A pick-up during the slide back takes the bottle as it is; the slide's end would drop it.
    StopReturn();
    MoveUnder(GameObject::Find("PopupUI"));
    const engine::Camera* roomCam = RoomCamera();
    initCameraPosition = roomCam ? roomCam->transform()->position() : Vector3{};
    FingerTipHelper::StopFingerMoveTip(GameObject::Find("GameUI"));
    GameUtil::StopShakeRotateEffect(gameObject());
    StopAnimator();
    // FingerPoint reads the stored finger, so this comes before the offset; the other way round
    // the offset would be zero and the bottle would jump to the finger.
    touch = finger;
    touchOffset = transform()->position() - FingerPoint();
    Common::PlaySoundEffect("Common:009");
    // Hold time left from an earlier carry would otherwise feed the first newborn too soon.
    holdTimer = 0;
    state = ItemState::Dragging;
}

// Each tagged collider overwrites both results, so without a hungry newborn or a bubble the last
// tagged one remains. For a full pet, a hungry girl and another pet in that order, the pet is
// stored, the girl replaces it and ends the search, and the last pet is not looked at.
void ItemMilkBottle::FindNewborns(const std::vector<engine::Collider2D*>& under) {
    animalBaby = {};
    tovraBaby = {};
    // Reads the members rather than arguments, so it judges whatever the loop stored last.
    const auto hungry = [this] {
        const AnimalBabyBehaviour* pet = animalBaby.Get();
        const TovraBabyBehaviour* girl = tovraBaby.Get();
        return (pet && pet->status == AnimalBabyStatus::Hungry) || (girl && girl->status == AnimalBabyStatus::Hungry);
    };
    for (engine::Collider2D* collider : under) {
        GameObject* obj = collider->gameObject();
        if (obj->CompareTag(TagFilter)) {
            const Touchable* target = obj->GetComponent<Touchable>();
            AnimalBabyBehaviour* pet = obj->GetComponent<AnimalBabyBehaviour>();
            // A component on the collider's own object goes first; the Touchable's link is the
            // fallback for a collider that sits on a separate object.
            if (pet == nullptr && target != nullptr) pet = target->animalBabyBehaviour.Get();
            TovraBabyBehaviour* girl = obj->GetComponent<TovraBabyBehaviour>();
            if (girl == nullptr && target != nullptr) girl = target->tovraBabyBehaviour.Get();
            animalBaby = engine::ComponentHandle<AnimalBabyBehaviour>(pet);
            tovraBaby = engine::ComponentHandle<TovraBabyBehaviour>(girl);
            if (hungry()) return;
        } else if (obj->CompareTag("MindBubble")) {
            const MindBubble* bubble = obj->GetComponent<MindBubble>();
            if (bubble == nullptr) continue;
            // A bubble ends the search for its newborn without a look at the status; Update checks
            // for Hungry before it feeds. The other member may still hold a newborn from an
            // earlier collider.
            if (AnimalBabyBehaviour* pet = bubble->animalBaby.Get()) {
                animalBaby = engine::ComponentHandle<AnimalBabyBehaviour>(pet);
                return;
            }
            if (TovraBabyBehaviour* girl = bubble->tovraBaby.Get()) {
                tovraBaby = engine::ComponentHandle<TovraBabyBehaviour>(girl);
                return;
            }
        }
    }
}

void ItemMilkBottle::Update() {
    if (state != ItemState::Dragging) return;
    ShowPicture(kCarriedPicture);
    FindNewborns(Carry(touchOffset, initCameraPosition));
    AnimalBabyBehaviour* pet = animalBaby.Get();
    TovraBabyBehaviour* girl = tovraBaby.Get();
    // A frame with nobody underneath restarts the hold. Sliding straight from one newborn to
    // another keeps the time already gathered.
    if (pet == nullptr && girl == nullptr) holdTimer = 0;
    const bool released = !touch || touch->IsEnded();
    // The timer is tested before this frame's time is added. With frames of 0.25 s over a newborn
    // it reads 0, 0.25 and then 0.5, so the third frame feeds.
    if (released || holdTimer >= kHoldSeconds) {
        bool fed = false;
        if (pet != nullptr && pet->status == AnimalBabyStatus::Hungry) {
            pet->ChangeStatus(AnimalBabyStatus::Eat);
            fed = true;
        }
        // Checked apart from the pet, so when both handles hold a hungry newborn, both are fed.
        if (girl != nullptr && girl->status == AnimalBabyStatus::Hungry) {
            girl->ChangeStatus(AnimalBabyStatus::Eat);
            fed = true;
        }
        // The hold is complete but nobody was hungry, so the carry goes on. The timer stays full,
        // and a hungry newborn reached without an empty frame between is fed at once.
        if (!fed && !released) return;
        MoveUnder(parentObject.Get());
        // After a feed by holding, the finger may still be down. The slide back drops it and
        // leaves Dragging, so the rest of that touch no longer moves the bottle.
        ReturnToOriginalPos(initialPos);
        return;
    }
    // Time counts over a newborn that is not hungry too.
    if (pet != nullptr || girl != nullptr) holdTimer += engine::Time::deltaTime();
}

void ItemMilkBottle::ClearState() {
    ItemBehaviour::ClearState();
    ShowPicture(kRestPicture);
    playEffectAni();
}
