// The three conversations: their start, the turns and listens of pets and girls, the Long and Short
// steps and the end. What a pet and a girl do differently in a turn is in the overloads at the top; the
// two-of-a-kind step is one template for pets and girls.
#include "world/Dialogs.h"

#include <string>
#include <type_traits>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "shell/BrindlecapHelper.h"
#include "world/AnimalBehaviour.h"
#include "world/TovraBehaviour.h"

namespace {

// What closes a turn, and what a character stands in while it talks or listens toward its partner.
const RigAni& EndOfTurn(const AnimalAnimationsList& list) { return list.Neutral; }
const RigAni& EndOfTurn(const TovraAnimationsList& list) { return list.Smile; }
const RigAni& StandFacing(const AnimalAnimationsList& list, bool onLeft) { return onLeft ? list.IdleRight : list.IdleLeft; }
const RigAni& StandFacing(const TovraAnimationsList& list, bool) { return list.Idle; }

std::string TypeName(const AnimalBehaviour* pet) { return AnimalTypeName(pet->animalData.type); }
std::string TypeName(const TovraBehaviour* girl) { return TovraTypeName(girl->animalData.type); }

// The partner on the left looks right, the one on the right looks left.
Direction Toward(bool onLeft) { return onLeft ? Direction::Right : Direction::Left; }

template <class C>
bool IsTalking(const C* c) {
    return c != nullptr && c->state() == AnimalState::Talking;
}

// A partner still talking walks on; one the player has picked up keeps its drag.
template <class C>
void WalkOn(C* c) {
    if (IsTalking(c)) c->SetState(AnimalState::Walking, false);
}

template <class C>
void Queue(C* c, const RigAni& ani) {
    if (!c->isAnimationBaked && c->animController) c->animController->AddToPlaySequence(ani, true, 0, 1);
}

// One turn: the kind drawn (a Long conversation always takes the emoji form), the turn's length, then
// the look toward the partner and the emotion, or in a Long one the talk.
template <class C>
void Turn(C* c, bool onLeft, DialogType type, float& timer, const DialogCommon& d) {
    engine::Random& random = engine::Random::Shared();
    const bool emoji = random.Range(0, 2) == int(DialogAction::Emoji) || type == DialogType::Long;
    timer = random.Range(d.communicateMin, d.communicateMax);
    const auto* list = c->animList.Get();
    if (list == nullptr) return;
    if (type == DialogType::Long) {
        c->PlayAnimation(list->Talk, false);
        c->PlayAnimation(StandFacing(*list, onLeft), false);
        return;
    }
    if (const RigAni* look = list->GetAnimByDirection(Toward(onLeft))) c->PlayAnimation(*look, false);
    if (emoji) {
        if (!c->isAnimationBaked && c->animController) c->animController->PlayRandomAni(list->actionCommunicationEmotions, false);
    } else {
        Queue(c, list->Idle);
        c->PlayRandomAnimation(list->actionCommunicationEmotions, false);
    }
    Queue(c, EndOfTurn(*list));
}

template <class C>
void Listen(C* c, bool onLeft) {
    const auto* list = c->animList.Get();
    if (list == nullptr) return;
    c->PlayAnimation(StandFacing(*list, onLeft), false);
    if (const RigAni* response = list->GetResponseAnimByDirection(Toward(onLeft))) c->PlayAnimation(*response, false);
    c->PlayRandomAnimation(list->actionCommunicationEmotions, false);
}

template <class C>
RigTrack* TrackOf(const C* c, bool emotion) {
    const auto* list = c->animList.Get();
    if (list == nullptr) return nullptr;
    return emotion ? list->TrackEmotion : list->TrackMovement;
}

// The character takes a turn, timed on its side's timer.
template <class C>
void TurnOnSide(C* c, bool onLeft, DialogCommon& d) {
    Turn(c, onLeft, d.dialogType, onLeft ? d.animalLeftTimer : d.animalRightTimer, d);
}

// The character listens, and its side waits for the other's turn: one more turn of the conversation.
template <class C>
void WaitOnSide(C* c, bool onLeft, DialogCommon& d) {
    Listen(c, onLeft);
    d.waitingSide = onLeft ? WaitingSide::Left : WaitingSide::Right;
    ++d.iterationCount;
}

// One frame of the alternating turns between the partners on the left and on the right (of either kind):
// one that stopped talking ends it and the other walks on; else the acting side's turn runs down, and
// once it is over the listener takes the next turn or, after the last, both walk on.
template <class D, class L, class R>
void StepTurns(D& d, L* left, R* right, float dt) {
    if (!IsTalking(right)) {
        WalkOn(left);
        d.EndDialog();
        return;
    }
    if (!IsTalking(left)) {
        WalkOn(right);
        d.EndDialog();
        return;
    }
    const bool leftActs = d.waitingSide == WaitingSide::Right;
    float& acting = leftActs ? d.animalLeftTimer : d.animalRightTimer;
    acting -= dt;
    if (acting > 0) return;
    if (d.iterationCount < d.iterations) {
        // The listener takes the turn and the one that acted listens.
        if (leftActs) {
            d.InitNewDialogAction(right);
            d.WaitForResponse(left);
        } else {
            d.InitNewDialogAction(left);
            d.WaitForResponse(right);
        }
        return;
    }
    WalkOn(left);
    WalkOn(right);
    d.EndDialog();
}

// A side that held a partner whose component is gone.
template <class H>
bool Gone(const H& side) {
    return !side.isNone() && side.Get() == nullptr;
}

} // namespace

// ---- what all three share ----

void DialogCommon::DrawTimersAndKind() {
    engine::Random& random = engine::Random::Shared();
    animalLeftTimer = random.Range(communicateMin, communicateMax);
    animalRightTimer = random.Range(communicateMin, communicateMax);
    dialogType = random.Range(0, 2) == 0 ? DialogType::Short : DialogType::Long;
    iterations = random.Range(minIterations, maxIterations);
}

void DialogCommon::Complete() {
    state = AnimalDialogState::Completed;
    // The end action may drop the conversation that runs it, so it runs from a copy.
    const std::function<void()> action = CommunicateEndAction;
    if (action) action();
}

// ---- two of a kind ----

template <class Character>
void PairDialog<Character>::Init(Character* animal1, Character* animal2, float angle) {
    BrindlecapHelper::Track("npcInteractive", {TypeName(animal1)});
    BrindlecapHelper::Track("npcInteractive", {TypeName(animal2)});
    DrawTimersAndKind();
    animal1->ResetTrack(TrackOf(animal1, false));
    animal2->ResetTrack(TrackOf(animal2, false));
    if constexpr (std::is_same_v<Character, AnimalBehaviour>) {
        animal1->ResetTrack(TrackOf(animal1, true));
        animal2->ResetTrack(TrackOf(animal2, true));
    }
    if (angle < minCommunicateAngle) {
        animalLeft = engine::ComponentHandle<Character>(animal1);
        animalRight = engine::ComponentHandle<Character>(animal2);
    } else if (angle > maxCommunicateAngle) {
        animalLeft = engine::ComponentHandle<Character>(animal2);
        animalRight = engine::ComponentHandle<Character>(animal1);
    }
    if (Character* left = animalLeft.Get()) InitNewDialogAction(left);
    if (Character* right = animalRight.Get()) {
        if (dialogType == DialogType::Long) WaitForResponse(right);
        else InitNewDialogAction(right);
    }
    animal1->SetState(AnimalState::Talking, false);
    animal2->SetState(AnimalState::Talking, false);
    StartDialog();
}

template <class Character>
void PairDialog<Character>::InitNewDialogAction(Character* character) {
    TurnOnSide(character, IsLeft(character), *this);
}

template <class Character>
void PairDialog<Character>::WaitForResponse(Character* character) {
    WaitOnSide(character, IsLeft(character), *this);
}

template <class Character>
void PairDialog<Character>::Update() {
    Step(engine::Time::deltaTime());
}

template <class Character>
void PairDialog<Character>::Step(float dt) {
    if (state != AnimalDialogState::InProgress) return;
    if (Gone(animalLeft) || Gone(animalRight)) {
        WalkOn(animalLeft.Get());
        WalkOn(animalRight.Get());
        EndDialog();
        return;
    }
    if (dialogType == DialogType::Long) StepLong(dt);
    else StepShort(dt);
}

template <class Character>
void PairDialog<Character>::StepLong(float dt) {
    Character* left = animalLeft.Get();
    Character* right = animalRight.Get();
    if (left == nullptr || right == nullptr) return;
    StepTurns(*this, left, right, dt);
}

template <class Character>
void PairDialog<Character>::StepShort(float dt) {
    for (auto* side : {&animalLeft, &animalRight}) {
        Character* c = side->Get();
        if (c == nullptr) continue;
        float& timer = side == &animalLeft ? animalLeftTimer : animalRightTimer;
        timer -= dt;
        if (timer <= 0) {
            WalkOn(c);
            *side = {};
            return;
        }
        if (!IsTalking(c)) *side = {};
    }
    if (animalLeft.isNone() && animalRight.isNone()) EndDialog();
}

template <class Character>
void PairDialog<Character>::EndDialog() {
    animalLeft = {};
    animalRight = {};
    Complete();
}

template <class Character>
void PairDialog<Character>::PartnerLeaving(const Character* leaving) {
    if (state != AnimalDialogState::InProgress) return;
    for (Character* c : {animalLeft.Get(), animalRight.Get()})
        if (c != leaving) WalkOn(c);
    EndDialog();
}

template class PairDialog<AnimalBehaviour>;
template class PairDialog<TovraBehaviour>;

// ---- a pet and a girl ----

AnimalBehaviour* AnimalTovraDialog::Pet() const { return PetOnLeft() ? animalLeft.Get() : animalRight.Get(); }
TovraBehaviour* AnimalTovraDialog::Girl() const { return PetOnLeft() ? tovraRight.Get() : tovraLeft.Get(); }

void AnimalTovraDialog::Init(AnimalBehaviour* animal1, TovraBehaviour* animal2, float angle) {
    BrindlecapHelper::Track("npcInteractive", {TypeName(animal1)});
    BrindlecapHelper::Track("npcInteractive", {TypeName(animal2)});
    DrawTimersAndKind();
    animal1->ResetTrack(TrackOf(animal1, false));
    animal2->ResetTrack(TrackOf(animal2, false));
    animal1->ResetTrack(TrackOf(animal1, true));
    animal2->ResetTrack(TrackOf(animal2, true));
    if (dialogType == DialogType::Short) iterations = 1;
    if (angle < minCommunicateAngle) {
        animalLeft = engine::ComponentHandle<AnimalBehaviour>(animal1);
        tovraRight = engine::ComponentHandle<TovraBehaviour>(animal2);
        InitNewDialogAction(animal1);
        if (dialogType == DialogType::Long) WaitForResponse(animal2);
        else InitNewDialogAction(animal2);
    } else if (angle > maxCommunicateAngle) {
        tovraLeft = engine::ComponentHandle<TovraBehaviour>(animal2);
        animalRight = engine::ComponentHandle<AnimalBehaviour>(animal1);
        InitNewDialogAction(animal2);
        if (dialogType == DialogType::Long) WaitForResponse(animal1);
        else InitNewDialogAction(animal1);
    }
    animal2->SetState(AnimalState::Talking, false);
    animal1->SetState(AnimalState::Talking, false);
    StartDialog();
}

void AnimalTovraDialog::InitNewDialogAction(AnimalBehaviour* pet) { TurnOnSide(pet, PetOnLeft(), *this); }

void AnimalTovraDialog::InitNewDialogAction(TovraBehaviour* girl) { TurnOnSide(girl, !PetOnLeft(), *this); }

void AnimalTovraDialog::WaitForResponse(AnimalBehaviour* pet) { WaitOnSide(pet, PetOnLeft(), *this); }

void AnimalTovraDialog::WaitForResponse(TovraBehaviour* girl) { WaitOnSide(girl, !PetOnLeft(), *this); }

void AnimalTovraDialog::Update() { Step(engine::Time::deltaTime()); }

void AnimalTovraDialog::Step(float dt) {
    if (state != AnimalDialogState::InProgress) return;
    AnimalBehaviour* pet = Pet();
    TovraBehaviour* girl = Girl();
    if (Gone(animalLeft) || Gone(animalRight) || Gone(tovraLeft) || Gone(tovraRight)) {
        WalkOn(pet);
        WalkOn(girl);
        EndDialog();
        return;
    }
    if (pet == nullptr || girl == nullptr) return;
    // Whatever the kinds, the turns go as between two of a kind, from the left.
    if (PetOnLeft()) StepTurns(*this, pet, girl, dt);
    else StepTurns(*this, girl, pet, dt);
}

void AnimalTovraDialog::EndDialog() {
    animalLeft = {};
    animalRight = {};
    tovraLeft = {};
    tovraRight = {};
    Complete();
}

void AnimalTovraDialog::PartnerLeaving(const AnimalBehaviour* leaving) {
    if (state != AnimalDialogState::InProgress) return;
    if (AnimalBehaviour* pet = Pet(); pet != leaving) WalkOn(pet);
    WalkOn(Girl());
    EndDialog();
}
