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
#include "world/World.h"

void AnimalBehaviour::Init(const AnimalData& data, bool IsDefault) {
    animalData = data;
    const std::string name = AnimalTypeName(data.type);
    if (!GameDataManager::IsPetGrowUp(name)) {
        GameDataManager::AddPetGrowCount();
        GameDataManager::SetPetGrowUp(name);
    }
    Model* model = GameUtil::CreateNpc(name, rigAnimationGO.Get(), IsDefault);
    if (model == nullptr) {
        engine::LogWarning("AnimalBehaviour: no model for " + name + ", the pet stays undressed");
        return;
    }
    engine::GameObject* dressed = model->gameObject();
    if (engine::GameObject* placeholder = rigAnimationGO.Get()) {
        dressed->SetName(placeholder->name());
        engine::GameObject::DestroyImmediate(placeholder);
    }
    rigAnimationGO = dressed->handle();
    if (auto* box = dressed->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    InitAnimations(model->getSkeletonAnimation());
}

std::string AnimalBehaviour::HatPicturePath(AnimalTypes type) {
    return (engine::Folders::persistent() / ("Hat" + AnimalTypeName(type) + ".png")).string();
}

void AnimalBehaviour::LoadHatPicture() {
    const std::string path = HatPicturePath(animalData.type);
    if (!engine::Files::IsFile(path)) return;
    const auto bytes = engine::Files::ReadBytes(path);
    auto texture = engine::Texture2D::Create(2, 2);
    if (!bytes || !texture->LoadImage(*bytes)) {
        engine::LogWarning("AnimalBehaviour: the hat picture " + path + " cannot be read; the pet shows no hat");
        return;
    }
    if (!matPostcard) return;
    hatMaterial = engine::Material::Copy(*matPostcard);
    hatMaterial->SetMainTexture(texture);
    ShowHat();
}

void AnimalBehaviour::ShowHat() {
    engine::GameObject* holder = hat.Get();
    if (holder == nullptr) return;
    if (auto* renderer = holder->GetComponentInChildren<engine::MeshRenderer>(true)) renderer->SetSharedMaterial(hatMaterial);
    holder->SetActive(true);
}

void AnimalBehaviour::OnTouch(const DarnTouchRef& finger) {
    if (TapGrowUp()) return;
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
    bed->CompleteSleepTime(this);
}

void AnimalBehaviour::ReleasedInRoom() { World::OnAnimalRelease(this, touch); }
