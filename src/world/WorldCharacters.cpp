// The room's operations over its grown characters: the lookups by type and id, the forced placement, the
// set-up of a loaded grown pet and the dressed character's return. They read the characters' own
// components, so they stand apart from the room's geometry; the pets and the Tovra characters fill them
// as their components join the room, and until then the room holds no grown character to find.
#include "world/World.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/Saveable.h"
#include "shell/GameUtil.h"

using engine::GameObject;
using engine::Vector3;

AnimalBehaviour* World::GetAnimalBehaviour(AnimalTypes) const { return nullptr; }

TovraBehaviour* World::GetTovraBehaviour(TovraTypes) const { return nullptr; }

AnimalBehaviour* World::FindAnimalByID(int) const { return nullptr; }

bool World::AnimalExists(AnimalTypes) const { return false; }

void World::ForceSetPostion(AnimalBehaviour*, Vector3) {}

void World::ForceSetPostion(TovraBehaviour*, Vector3) {}

void World::AddNewAnimal(engine::ComponentHandle<AnimalBehaviour> pet) {
    animals.push_back(pet);
    if (CameraMovement* mover = camMovement.Get()) mover->isMoveCamera = true;
}

void World::AddNewTovra(engine::ComponentHandle<TovraBehaviour> tovra) { tovras.push_back(tovra); }

void World::ActivateMilkBottleUI() {
    GameObject* bottle = uiMilkBottle.Get();
    if (bottle == nullptr) return;
    bottle->SetActive(!newbornsHatched.empty() || !newbornsTovarHatched.empty());
}

GameObject* World::CreateGrownPet(AnimalTypes type, AnimalLifeTypes life, Vector3 pos) {
    (void)life;
    const std::string name = AnimalTypeName(type);
    GameObject* pet = GameUtil::InstantiateDump(getAdultPetPrefabPath(type), gameParent.Get());
    if (pet == nullptr) {
        engine::LogError("World: no grown pet template for " + name);
        return nullptr;
    }
    pet->transform()->SetPosition(pos);
    pet->AddComponent<Saveable>()->key = name;
    pet->SetName("Animal_" + name);
    return pet;
}

void World::PlaceDressedCharacter(AnimalTypes, TovraTypes, GameObject*) {}
