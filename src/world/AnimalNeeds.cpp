// What a grown pet does besides moving: its meals from the food box, the Baby's hunger and growth, the
// tail particles of some kinds, the taps on its grow-up bubble or in a toy, and the swipe out of a toy.
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/ToyBase.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "world/AnimalAI.h"
#include "world/AnimalBehaviour.h"
#include "world/CharacterParts.h"
#include "world/CharacterRules.h"
#include "world/MindBubble.h"
#include "world/World.h"

namespace {

const char* const kEatSound = "Main:007";
const char* const kTapInToyParticle = "Particals/linshi/main/click_pet.prefab";

// The tail particle of a pet kind; none for most.
const char* TailParticle(AnimalTypes type) {
    switch (type) {
    case AnimalTypes::pet013:
    case AnimalTypes::pet019:
        return "Particals/linshi/main/pet_tail002";
    case AnimalTypes::pet010:
    case AnimalTypes::pet020:
        return "Particals/linshi/main/pet_tail003";
    case AnimalTypes::pet016:
    case AnimalTypes::pet021:
        return "Particals/linshi/main/pet_tail001";
    default:
        return nullptr;
    }
}

void PlaceUnder(engine::Transform* t, engine::Vector3 local) {
    t->SetLocalPosition(local);
    for (std::size_t i = 0; i < t->childCount(); ++i) PlaceUnder(t->GetChild(i), local);
}

} // namespace

// ---- meals ----

void AnimalBehaviour::TryEat() {
    SetState(AnimalState::Eating);
    if (AnimalAI* meters = animalAI.Get()) meters->IncreaseMeter(AIInteractionType::Food);
    ShowBubble(MindBubbleState::Happy);
}

void AnimalBehaviour::EnterEating() {
    if (animalData.lifeType == AnimalLifeTypes::Baby) {
        babyHungerTimer = 0;
        ++babyFeedCounter;
        SavedData::SetInt("babyFeedCounter" + std::to_string(animalData.id), babyFeedCounter);
    }
    Common::PlaySoundEffect3D(gameObject(), kEatSound, false, 1, 20, 1, 1, 0);
    ShowBubble(MindBubbleState::Happy);
    ResetTrack(Track(1));
    ResetTrack(Track(0));
    if (AnimalAnimationsList* list = animList.Get()) {
        PlayAnimation(list->EatStart);
        PlayAnimation(list->Chew);
        if (!isAnimationBaked && animController) {
            animController->AddToPlaySequence(list->Eat, false, 0, 1);
            animController->TrackEntry(animController->AddToPlaySequence(list->EatEnd, false, 0, 1));
        }
    }
    SetKinematic(true);
}

void AnimalBehaviour::ExitEatingMeals() {
    if (animalData.lifeType != AnimalLifeTypes::Baby) {
        if (AnimalAI* meters = animalAI.Get()) meters->IncreaseMeter(AIInteractionType::Food);
    } else if (babyFeedCounter >= babyFeedCount) {
        ShowBubble(MindBubbleState::Growup);
    }
}

void AnimalBehaviour::ExitBedMeters() {
    if (AnimalAI* meters = animalAI.Get()) meters->IncreaseMeter(AIInteractionType::Sleep);
}

void AnimalBehaviour::ShowBubble(MindBubbleState kind) {
    if (MindBubble* bubble = mindBubble.Get()) bubble->Show(kind, 0, false, -1);
}

// ---- growth ----

bool AnimalBehaviour::CanGrowUp() const { return CharacterParts::BubbleAsksToGrow(mindBubble.Get()); }

bool AnimalBehaviour::TapGrowUp() {
    if (!CanGrowUp()) return false;
    canGrow = true;
    if (MindBubble* bubble = mindBubble.Get()) bubble->Hide();
    return true;
}

void AnimalBehaviour::BabyGrowthStep() {
    CharacterRules::BabyGrowthStep(*this, engine::Time::deltaTime(), AnimalTypeName(animalData.type));
}

// ---- taps ----

void AnimalBehaviour::TapInToy(const DarnTouchRef& finger) {
    engine::GameObject* parent = transform()->parent() ? transform()->parent()->gameObject() : nullptr;
    if (engine::ParticleSystem* fx = GameUtil::PlayParticleFromResource(kTapInToyParticle, parent, {}, 1, "Default", 0))
        fx->transform()->SetLocalPosition(transform()->localPosition());
    touch = finger;
    if (ToyBase* t = toy.Get()) t->OnTouch(touch);
}

// A finger that tapped the pet in its toy and then moved on takes it out at once, without the take-off
// squat. The toilet keeps the finger for its own play and the bath only lets it go.
void AnimalBehaviour::ToySwipeRule() {
    if (!touch || touch->gesture != TouchGesture::Swipe) return;
    ToyBase* t = toy.Get();
    if (t != nullptr && t->toy_type == ToyType::Toilet) return;
    if (t != nullptr && t->toy_type != ToyType::Bath) {
        t->jump = false;
        t->BeginRemove();
    }
    touch.reset();
}

// ---- tail particles ----

void AnimalBehaviour::MakeTailParticles() {
    const char* path = TailParticle(animalData.type);
    if (path == nullptr) return;
    engine::GameObject* fx = GameUtil::InstantiateDump(path, gameObject());
    if (fx == nullptr) return;
    fx->SetActive(false);
    fx->transform()->SetLocalPosition({});
    fx->SetActive(true);
    AnimalFollowParticle = fx->handle();
}

void AnimalBehaviour::FollowTailParticles() {
    if (engine::GameObject* fx = AnimalFollowParticle.Get())
        PlaceUnder(fx->transform(), {0, 0, transform()->localPosition().z - 0.001f});
}
