// The pet's looks and its touch: the dressed skeleton that replaces the template's placeholder, the hat
// picture the hat-design page left, and what a new touch on the pet does.
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/Model.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/Timer.h"
#include "world/AnimalBehaviour.h"
#include "world/CharacterParts.h"
#include "world/World.h"

// The record is stored first because the name behind both the grown mark and the skeleton comes
// from its type. The grow count rises once per type: the mark set with it makes later calls skip
// the block.
void AnimalBehaviour::Init(const AnimalData& data, bool IsDefault) {
    animalData = data;
    const std::string name = AnimalTypeName(data.type);
    if (!GameDataManager::IsPetGrowUp(name)) {
        GameDataManager::AddPetGrowCount();
        GameDataManager::SetPetGrowUp(name);
    }
    if (engine::SkeletonAnimation* skeleton = CharacterParts::DressRig(name, rigAnimationGO, IsDefault, "AnimalBehaviour"))
        InitAnimations(skeleton);
}

std::string AnimalBehaviour::HatPicturePath(AnimalTypes type) {
    return (engine::Folders::persistent() / ("Hat" + AnimalTypeName(type) + ".png")).string();
}

void AnimalBehaviour::LoadHatPicture() {
    // The result replaces the old material even when it is null, and a null one leaves the hat
    // untouched.
    hatMaterial = CharacterParts::HatMaterial(HatPicturePath(animalData.type), matPostcard, "AnimalBehaviour");
    if (hatMaterial) ShowHat();
}

void AnimalBehaviour::ShowHat() { CharacterParts::ShowHat(hat.Get(), hatMaterial); }

void AnimalBehaviour::OnTouch(const DarnTouchRef& finger) {
    if (TapGrowUp()) return;
    // The switch below reads the state afresh, so if TapInToy moves the pet to Walking, say, the
    // same touch goes on to start a drag.
    if (m_state == AnimalState::InToy) TapInToy(finger);
    switch (m_state) {
    case AnimalState::Walking:
    case AnimalState::Waiting:
    case AnimalState::GetBackUp:
    case AnimalState::Talking:
    case AnimalState::InPod:
    case AnimalState::MidAir:
    case AnimalState::WaitingForFood:
        StartDragging(finger);
        return;
    case AnimalState::InBed:
        TapInBed();
        return;
    // Dragging lands here too, so a second finger cannot take over a pet already held.
    default:
        return;
    }
}

void AnimalBehaviour::TapInBed() {
    BedBehaviour* bed = bedBehaviour.Get();
    if (!isOpenWakeUpPopUp || bed == nullptr) return;
    Timer* countdown = bed->getTimer(this);
    // A countdown that has run out wakes the pet by itself.
    if (countdown && countdown->IsDone()) return;
    // Also reached when the bed has no timer for this pet; only a finished countdown stops the
    // tap.
    bed->CompleteSleepTime(this);
}

// Needs the touch that Release clears only after this call.
void AnimalBehaviour::ReleasedInRoom() { World::OnAnimalRelease(this, touch); }
