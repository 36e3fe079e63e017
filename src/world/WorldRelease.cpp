// What a dragged character lands in when the player lets go: the machine's pots, a toy, a free bed seat
// or a dress station, found from the 2D colliders under it. A character sent to the dress-up page leaves
// the room's touches off until the scene changes.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/Collideable.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/Touchable.h"
#include "room_objects/ToyBase.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Looked up with the Tovra type minus one, so it needs an entry for each type up to
// kTovraTypeCount.
constexpr const char* kPersonModels[] = {"Atovra_a", "Atovra_b", "Atovra_c"};
constexpr float kSwitchDelay = 1.0f;

engine::Prefs& Prefs() { return engine::Prefs::Shared(); }

// The common part of sending a character to the dress-up page: the cloth particles and sound on it, the
// room's touches off, the body held still, and the scene switch a second later.
void SendToDressUp(GameObject* character, const char* particles, Vector3 localPos, const std::function<void()>& stop) {
    if (World* room = World::instance()) room->playClothParticles(particles, character, localPos);
    Common::PlaySoundEffect("Common:038");
    PBase::SetSceneTouchEnable(false);
    // Set together with the touch switch, and nothing here clears either one again.
    if (World* room = World::instance()) room->popupActive = true;
    if (auto* body = character->GetComponent<engine::Rigidbody>()) {
        // Without gravity and with its velocity cleared, the body hangs where it was dropped until
        // the scene changes.
        body->SetUseGravity(false);
        body->SetIsKinematic(false);
        body->SetVelocity({});
    }
    // Runs at once, not after the delay, so the character is already idle while the particles
    // play.
    if (stop) stop();
    // Captures nothing, so the switch happens even if the character is gone by then.
    GameUtil::DelayCall(kSwitchDelay, [] { LoadingScene::GotoScene(PBase::GetPageName(PageNumber::P001), "loading", 1); });
}

// A null toy matches no type, which lets callers pass an empty handle's result.
bool ToyIs(const ToyBase* toy, ToyType type) { return toy != nullptr && toy->toy_type == type; }

} // namespace

// Only x and y count. The first argument is unused: the callers keep the dragged character out of
// the answer by switching its own collider off first.
GameObject* World::GetCollisionObject(GameObject*, Vector3 pos) {
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint({pos.x, pos.y});
    return hit ? hit->gameObject() : nullptr;
}

// Clearing first keeps hits of an earlier release from staying behind shorter results. Hits beyond
// the array's size are dropped.
void World::GetAllCollision(Vector3 pos) {
    colliderOnRelease.fill(nullptr);
    const std::vector<engine::Collider2D*> hits = engine::Physics2D::OverlapPointAll({pos.x, pos.y});
    std::copy_n(hits.begin(), std::min(hits.size(), colliderOnRelease.size()), colliderOnRelease.begin());
}

// Returns 1 for the left pot, 2 for the right and 0 for neither; the first match in hit order
// wins. The array holds plain pointers, so call this straight after GetAllCollision.
int World::PotUnderRelease() {
    for (engine::Collider2D* c : colliderOnRelease) {
        if (c == nullptr) continue;
        const std::string& name = c->gameObject()->name();
        if (name == "pod1_snap") return 1;
        if (name == "pod2_snap") return 2;
    }
    return 0;
}

void World::OnAnimalRelease(AnimalBehaviour* pet, const DarnTouchRef&) {
    if (pet == nullptr || !pet->CanInteract()) return;
    engine::CircleCollider2D* own = pet->touchableCollider.Get();
    // Both queries would otherwise find the pet itself under its own position. The collider comes
    // back on before the first return that follows.
    if (own) own->SetEnabled(false);
    const Vector3 pos = pet->transform()->position();
    GameObject* obj = GetCollisionObject(pet->gameObject(), pos);
    GetAllCollision(pos);
    if (own) own->SetEnabled(true);

    if (obj == nullptr) {
        engine::LogInfo("coll null");
        return;
    }
    const GameObject* parent = obj->parent();
    engine::LogInfo("coll.name:" + obj->name() + " parent:" + (parent ? parent->name() : std::string()));

    World* room = instance();
    SynthesizerToy* machine = room ? room->machine.Get() : nullptr;
    // Only an adult over a machine that is active in the scene can go into a pot; other pets go on
    // to the toys and beds.
    if (machine && machine->gameObject()->activeInHierarchy() && pet->animalData.lifeType == AnimalLifeTypes::Adult) {
        // Looks through the whole list, since the single hit in obj may be another collider lying
        // over the pot.
        switch (PotUnderRelease()) {
        case 1:
            machine->PutInLeftAnim(pet);
            return;
        case 2:
            machine->PutInRightAnim(pet);
            return;
        default:
            break;
        }
    }
    // The Touchable route is tried only when the Collideable one took nothing.
    if (!TryEquipItemNew(obj->GetComponent<Collideable>(), pet)) TryEquipItemOld(obj->GetComponent<Touchable>(), pet);
}

bool World::SeatInBed(BedBehaviour* bed, AnimalBehaviour* pet, bool hatchRule) {
    if (bed == nullptr || pet == nullptr) return false;
    const bool hatchBed = bed->gameObject()->name().rfind("Hatch_bed", 0) == 0;
    // Under the rule a "Hatch_bed" takes only pets that isNpcPet accepts. The Touchable route
    // passes false and skips this test.
    if (hatchRule && hatchBed && !isNpcPet(pet->animalData.type)) return false;
    // Takes the lowest free seat: with seat 0 taken and 1 free, the pet gets 1. A full bed gives
    // false.
    for (int s = 0; s < int(bed->timers.size()); ++s) {
        if (!bed->IsSeatEmpty(s)) continue;
        // The seat is set on the pet before BeginEquip, which is not told the number itself.
        pet->InitBedSeatData(s, true, false);
        bed->BeginEquip(pet, false, false);
        return true;
    }
    return false;
}

// A toy goes before a bed: when the target has one, its bed is not looked at. True means the pet
// was passed on, so the caller stops there.
bool World::TryEquipItemNew(Collideable* target, AnimalBehaviour* pet) {
    if (target == nullptr || pet == nullptr) return false;
    if (ToyBase* toy = target->toy.Get()) {
        if (ToyIs(toy, ToyType::TovraDress)) return false;
        if (!ToyIs(toy, ToyType::PetDress)) {
            toy->EquipToy(pet, false);
            return true;
        }
        // The choice has to be stored before the scene changes, as the room's objects do not carry
        // it across.
        Prefs().SetString("ChoosedNpcName", AnimalTypeName(pet->animalData.type));
        Prefs().SetInt("GameInP001PetType", int(pet->animalData.type));
        // The room's return reads the person first: one left from a dress-up that was not finished
        // would take this pet's place.
        Prefs().SetInt("GameInP001TovraType", 0);
        engine::ComponentHandle<AnimalBehaviour> handle(pet);
        // The callback holds a handle and checks it, so a pet that is already gone is left alone.
        // Emotion and movement tracks are reset before the idle animation starts.
        SendToDressUp(pet->gameObject(), kPetClothParticles, {0.0f, 0.8f, 0.0f}, [handle] {
            AnimalBehaviour* p = handle.Get();
            if (p == nullptr) return;
            if (AnimalAnimationsList* list = p->animList.Get()) {
                p->ResetTrack(list->TrackEmotion);
                p->ResetTrack(list->TrackMovement);
            }
            p->SetState(AnimalState::None, false);
            if (AnimalAnimationsList* list = p->animList.Get()) p->PlayAnimation(list->Idle);
        });
        return true;
    }
    return SeatInBed(target->bed.Get(), pet, true);
}

// Tries the toy and the bed separately and reports nothing back; a missing one is skipped.
void World::TryEquipItemOld(Touchable* touchTarget, AnimalBehaviour* pet) {
    if (touchTarget == nullptr || pet == nullptr) return;
    if (ToyBase* toy = touchTarget->toy.Get()) toy->EquipToy(pet, false);
    SeatInBed(touchTarget->bed.Get(), pet, false);
}

bool World::TryEquipTovraNew(Collideable* target, GameObject* tovra, TovraTypes type, const std::function<void()>& stop) {
    if (target == nullptr || tovra == nullptr || !ToyIs(target->toy.Get(), ToyType::TovraDress)) return false;
    const int t = int(type);
    // Guards the table index below: type 2 gives "Atovra_b", while 0 or a value above the count is
    // refused and nothing is stored.
    if (t < 1 || t > kTovraTypeCount) {
        engine::LogWarning("World: a Tovra of type " + std::to_string(t) + " has no person model; not sent to dress up");
        return false;
    }
    Prefs().SetString("ChoosedNpcName", kPersonModels[t - 1]);
    // A value above 0 here marks a person; the pet's branch writes 0 to the same key.
    Prefs().SetInt("GameInP001TovraType", t);
    SendToDressUp(tovra, kPersonClothParticles, {0.0f, 2.5f, 0.0f}, stop);
    return true;
}

// Needs only the single hit, as the machine's pots take pets and the one target for a Tovra is her
// dress station. Released anywhere else, she is left as she is.
void World::OnTovraRelease(TovraBehaviour* tovra, const DarnTouchRef&) {
    if (tovra == nullptr || !tovra->CanInteract()) return;
    engine::CircleCollider2D* own = tovra->touchableCollider.Get();
    if (own) own->SetEnabled(false);
    GameObject* obj = GetCollisionObject(tovra->gameObject(), tovra->transform()->position());
    if (own) own->SetEnabled(true);
    if (obj != nullptr) TryEquipItemNew(obj->GetComponent<Collideable>(), tovra);
}

bool World::TryEquipItemNew(Collideable* target, TovraBehaviour* tovra) {
    if (tovra == nullptr) return false;
    engine::ComponentHandle<TovraBehaviour> handle(tovra);
    // The callback runs only once the station has accepted her. A null target is refused inside
    // TryEquipTovraNew.
    return TryEquipTovraNew(target, tovra->gameObject(), tovra->animalData.type, [handle] {
        TovraBehaviour* girl = handle.Get();
        if (girl == nullptr) return;
        TovraAnimationsList* list = girl->animList.Get();
        if (list) {
            girl->ResetTrack(list->TrackEmotion);
            girl->ResetTrack(list->TrackMovement);
        }
        girl->SetState(TovraState::None);
        if (list) girl->PlayAnimation(list->Idle);
    });
}
