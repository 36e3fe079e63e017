// The room's operations over its grown characters: the lookups by type and id, the forced placement, the
// set-up of a loaded grown pet and the dressed character's return. They read the characters' own
// components, so they stand apart from the room's geometry; the pets and the Tovra characters fill them
// as their components join the room, and until then the room holds no grown character to find.
#include "world/World.h"

#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/ItemMilkBottle.h"
#include "room_objects/Saveable.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "world/AnimalBehaviour.h"
#include "world/TovraBehaviour.h"

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float kClothDelay = 0.5f;
} // namespace

AnimalBehaviour* World::GetAnimalBehaviour(AnimalTypes type) const {
    for (const auto& handle : animals)
        if (AnimalBehaviour* pet = handle.Get(); pet && pet->animalData.type == type) return pet;
    return nullptr;
}

TovraBehaviour* World::GetTovraBehaviour(TovraTypes type) const {
    for (const auto& handle : tovras)
        if (TovraBehaviour* girl = handle.Get(); girl && girl->animalData.type == type) return girl;
    return nullptr;
}

AnimalBehaviour* World::FindAnimalByID(int id) const {
    for (const auto& handle : animals)
        if (AnimalBehaviour* pet = handle.Get(); pet && pet->animalData.id == id) return pet;
    return nullptr;
}

bool World::AnimalExists(AnimalTypes type) const { return GetAnimalBehaviour(type) != nullptr; }

namespace {

// Waiting, then moved with the body's gravity off and back on, so it lands kinematic where it was put.
template <class Character>
void PlaceWaiting(Character* c, Vector3 pos) {
    if (c == nullptr) return;
    c->SetState(AnimalState::Waiting, false);
    engine::Rigidbody* body = c->rb.Get();
    if (body) {
        body->SetUseGravity(false);
        body->SetIsKinematic(false);
        body->SetVelocity({});
    }
    c->transform()->SetPosition(pos);
    if (body) {
        body->SetUseGravity(true);
        body->SetIsKinematic(true);
    }
}

} // namespace

void World::ForceSetPostion(AnimalBehaviour* pet, Vector3 pos) { PlaceWaiting(pet, pos); }

void World::ForceSetPostion(TovraBehaviour* tovra, Vector3 pos) { PlaceWaiting(tovra, pos); }

void World::AddNewAnimal(engine::ComponentHandle<AnimalBehaviour> pet) {
    animals.push_back(pet);
    if (CameraMovement* mover = camMovement.Get()) mover->isMoveCamera = true;
}

void World::AddNewTovra(engine::ComponentHandle<TovraBehaviour> tovra) { tovras.push_back(tovra); }

void World::ActivateMilkBottleUI() {
    GameObject* obj = uiMilkBottle.Get();
    ItemMilkBottle* bottle = obj ? obj->GetComponent<ItemMilkBottle>() : nullptr;
    if (bottle == nullptr) return;
    if (!newbornsHatched.empty() || !newbornsTovarHatched.empty()) bottle->Show();
    else bottle->Hide();
}

GameObject* World::CreateGrownPet(AnimalTypes type, AnimalLifeTypes life, Vector3 pos) {
    const std::string name = AnimalTypeName(type);
    GameObject* pet = GameUtil::InstantiateDump(getAdultPetPrefabPath(type), gameParent.Get());
    if (pet == nullptr) {
        engine::LogError("World: no grown pet template for " + name);
        return nullptr;
    }
    pet->transform()->SetPosition(pos);
    pet->AddComponent<Saveable>()->key = name;
    pet->SetName("Animal_" + name);
    if (auto* behaviour = pet->GetComponent<AnimalBehaviour>()) {
        behaviour->forceInit = true;
        behaviour->initAs = type;
        behaviour->lifeType = life;
        behaviour->InitStart(false);
        AddNewAnimal(engine::ComponentHandle<AnimalBehaviour>(behaviour));
    }
    return pet;
}

void World::PlaceDressedCharacter(AnimalTypes type, TovraTypes tovra, GameObject* anchor) {
    if (anchor == nullptr) return;
    const Vector3 a = anchor->transform()->position();
    const Vector3 at{a.x, a.y, GetZFromY(a.y)};
    GameObject* placed = nullptr;
    const char* cloth = kPetClothParticles;
    Vector3 clothAt{0.0f, 0.8f, 0.0f};
    if (tovra != TovraTypes::None) {
        TovraBehaviour* girl = GetTovraBehaviour(tovra);
        if (girl == nullptr) return;
        ForceSetPostion(girl, at);
        placed = girl->gameObject();
        cloth = kPersonClothParticles;
        clothAt = {0.0f, 2.5f, 0.0f};
    } else {
        AnimalBehaviour* pet = GetAnimalBehaviour(type);
        if (pet == nullptr) return;
        ForceSetPostion(pet, at);
        placed = pet->gameObject();
    }
    Common::PlaySoundEffect("Common:038");
    engine::ObjectHandle handle(placed);
    engine::ComponentHandle<World> self(this);
    GameUtil::DelayCall(kClothDelay, [handle, self, cloth, clothAt] {
        if (GameObject* c = handle.Get(); c && self.Get()) self->playClothParticles(cloth, c, clothAt);
    });
}
