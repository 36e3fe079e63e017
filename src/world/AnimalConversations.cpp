// A pet's side of the conversations: the bump that starts one with a pet or a girl, the particles, the
// sound and the depth offsets of the start, and the per-frame advance of the conversations it keeps.
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "world/AnimalBehaviour.h"
#include "world/CharacterParts.h"
#include "world/Dialogs.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

using engine::Vector3;

namespace {

bool FreeToTalk(AnimalState s) { return s == AnimalState::Walking || s == AnimalState::Waiting; }

// The skeleton's own depth inside its character, so two rigs never draw at one depth.
void SetAnimalZ(engine::GameObject* rig, float z) {
    if (rig == nullptr) return;
    const Vector3 p = rig->transform()->localPosition();
    rig->transform()->SetLocalPosition({p.x, p.y, z});
    engine::LogError("BeginCommunication.............z值相同，改变其中一个z避免动画穿帮");
}

void ResetRigZ(engine::GameObject* rig) {
    if (rig == nullptr) return;
    const Vector3 p = rig->transform()->localPosition();
    rig->transform()->SetLocalPosition({p.x, p.y, 0.0f});
}

// Two different numbers of the four conversation particles.
std::vector<int> ShuffledParticles() {
    std::vector<int> numbers{1, 2, 3, 4};
    GameUtil::SortRandom(numbers);
    return numbers;
}

void PlayTalkSound(AnimalBehaviour* pet) { Common::PlaySoundEffect3D(pet->gameObject(), "Main:004", false, 1, 20, 1, 0, 0); }

bool WithinAngle(const AnimalBehaviour* pet, float angle) {
    return angle < pet->minCommunicateAngle || angle > pet->maxCommunicateAngle;
}

float ScaleX(engine::GameObject* rig) { return rig->transform()->localScale().x; }

} // namespace

void AnimalBehaviour::AdvanceDialogs() {
    // From copies: a conversation's end drops it from the pet.
    if (std::shared_ptr<AnimalDialog> d = dialog) d->Update();
    if (std::shared_ptr<AnimalTovraDialog> d = dialog2) d->Update();
}

void AnimalBehaviour::OnDestroy() {
    // A pet taken out of the room mid-conversation lets its partner walk on.
    if (std::shared_ptr<AnimalDialog> d = dialog) d->PartnerLeaving(this);
    if (std::shared_ptr<AnimalTovraDialog> d = dialog2) d->PartnerLeaving(this);
}

void AnimalBehaviour::playCommunicationParticles(int index) {
    CharacterParts::PlayCommunicationParticles(particles_pos.Get(), index);
}

void AnimalBehaviour::BumpedIntoCharacter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (other == nullptr || !FreeToTalk(m_state)) return;
    if (!World::ObjIsInCameraArea(gameObject()) || !World::ObjIsInCameraArea(other)) return;
    const float angle = CharacterParts::AngleFromRight(other->transform()->position() - transform()->position());
    if (other->CompareTag("Animal")) {
        auto* pet = other->GetComponent<AnimalBehaviour>();
        if (pet && pet != this && FreeToTalk(pet->state())) BeginCommunication(this, pet, angle);
    } else if (other->CompareTag("Tovra")) {
        auto* girl = other->GetComponent<TovraBehaviour>();
        if (girl && FreeToTalk(girl->state())) BeginCommunication(this, girl, angle);
    }
}

void AnimalBehaviour::BeginCommunication(AnimalBehaviour* a1, AnimalBehaviour* a2, float angle) {
    engine::GameObject* rig1 = a1->rigAnimationGO.Get();
    engine::GameObject* rig2 = a2->rigAnimationGO.Get();
    if (rig1 == nullptr || rig2 == nullptr) return;
    if ((ScaleX(rig1) > 0) == (ScaleX(rig2) > 0) || !WithinAngle(a1, angle)) return;
    const std::vector<int> numbers = ShuffledParticles();
    a1->playCommunicationParticles(numbers[0]);
    a2->playCommunicationParticles(numbers[1]);
    SetAnimalZ(rig1, 0.05f);
    SetAnimalZ(rig2, 0.0f);
    PlayTalkSound(a1);
    auto talk = std::make_shared<AnimalDialog>();
    a1->dialog = talk;
    talk->CommunicateEndAction = [h1 = engine::ComponentHandle<AnimalBehaviour>(a1), h2 = engine::ComponentHandle<AnimalBehaviour>(a2)] {
        if (AnimalBehaviour* b = h2.Get()) ResetRigZ(b->rigAnimationGO.Get());
        if (AnimalBehaviour* a = h1.Get()) {
            ResetRigZ(a->rigAnimationGO.Get());
            a->dialog.reset();
        }
    };
    talk->Init(a1, a2, angle);
}

void AnimalBehaviour::BeginCommunication(AnimalBehaviour* a1, TovraBehaviour* t, float angle) {
    engine::GameObject* rig1 = a1->rigAnimationGO.Get();
    engine::GameObject* rig2 = t->rigAnimationGO.Get();
    if (rig1 == nullptr || rig2 == nullptr || !t->CanInteract()) return;
    // A pet faces left at positive scale and a girl right, so equal signs face each other.
    if ((ScaleX(rig1) > 0) != (ScaleX(rig2) > 0) || !WithinAngle(a1, angle)) return;
    SetAnimalZ(rig1, 0.05f);
    SetAnimalZ(rig2, 0.0f);
    const std::vector<int> numbers = ShuffledParticles();
    a1->playCommunicationParticles(numbers[0]);
    t->playCommunicationParticles(numbers[1]);
    PlayTalkSound(a1);
    auto talk = std::make_shared<AnimalTovraDialog>();
    a1->dialog2 = talk;
    talk->CommunicateEndAction = [h1 = engine::ComponentHandle<AnimalBehaviour>(a1), h2 = engine::ComponentHandle<TovraBehaviour>(t)] {
        if (TovraBehaviour* b = h2.Get()) ResetRigZ(b->rigAnimationGO.Get());
        if (AnimalBehaviour* a = h1.Get()) {
            ResetRigZ(a->rigAnimationGO.Get());
            a->dialog2.reset();
        }
    };
    talk->Init(a1, t, angle);
}
