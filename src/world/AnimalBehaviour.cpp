// The pet's state machine: its set-up, the one state change with each state's entry and exit actions,
// the per-frame step in its fixed order, and the small questions and actions the room parts call.
#include "world/AnimalBehaviour.h"
#include "world/CharacterRules.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/ToyBase.h"
#include "shell/CoolDownTimer.h"
#include "shell/EffectWidgets.h"
#include "shell/SavedData.h"
#include "world/AnimalAI.h"
#include "world/MindBubble.h"
#include "world/World.h"

using engine::Vector3;

const engine::FieldTable& AnimalBehaviour::Fields() {
    using T = AnimalBehaviour;
    static const engine::FieldTable t = [] {
        // One builder passes through the shared rules, which add the field groups, while this
        // class adds its own fields in between; the table is made from it once, at the first call.
        engine::FieldTable::Builder<T> b = engine::FieldTable::Of<T>();
        CharacterRules::IdentityFields(b);
        CharacterRules::LookFields(b)
            .Add("mindBubble", &T::mindBubble)
            .Add("affectionTime", &T::affectionTime)
            .Add("ignoreCollisionTime", &T::ignoreCollisionTime)
            .Add("trashTimeMin", &T::trashTimeMin)
            .Add("trashTimeMax", &T::trashTimeMax);
        CharacterRules::MotionFields(b)
            .Add("pMat2D", &T::pMat2D)
            .Add("pMat2DSlide", &T::pMat2DSlide)
            .Add("pMatRagdoll", &T::pMatRagdoll);
        return engine::FieldTable(b);
    }();
    return t;
}

// ---- lifecycle ----

void AnimalBehaviour::InitStart(bool IsDefault) {
    // The shared set-up gets the pet's name, two key strings and a callback that draws the first
    // trash delay between the two limits. The space at the end of "animalId " is part of the
    // string, so removing it would change what is looked up.
    CharacterRules::InitStart(*this, IsDefault, AnimalTypeName(initAs), "animalId ", "babyFeedCounter",
                              [this] { trashTimer = engine::Random::Shared().Range(trashTimeMin, trashTimeMax); });
    LoadHatPicture();
    HideShadow();
    animalAI = engine::ComponentHandle<AnimalAI>(GetComponent<AnimalAI>());
}

void AnimalBehaviour::InitAnimations(engine::SkeletonAnimation* skeleton) {
    AnimalAnimationsList* list = animList.Get();
    if (list == nullptr) return;
    // The list needs its skeleton before Init builds the controller from it. Without a list the
    // controller is not set here, which is why its users check it for null.
    list->skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
    animController = list->Init();
}

void AnimalBehaviour::Start() { MakeTailParticles(); }

// ---- the state change ----

void AnimalBehaviour::SetState(AnimalState newState, bool customWalkDestination) {
    // The old state is left before the new one is entered, and m_state changes only afterwards, so
    // code run by the entry actions still sees the old state. Setting the current state again runs
    // both its exit and its entry.
    ExitActions(m_state);
    EntryActions(newState, customWalkDestination);
    m_state = newState;
    // Leaving Eating adds one to the counter, so the third meal forces a trash and the count
    // starts again from 0. This comes after m_state is set, so the trash is made with the pet
    // already in its new state.
    if (trashFeedTimes >= 3) {
        trashFeedTimes = 0;
        CreateTrash(true);
    }
}

void AnimalBehaviour::EntryActions(AnimalState next, bool customWalkDestination) {
    // Gives the movement track normal speed again, whatever the last state left, before the new
    // state picks its animation.
    if (RigTrack* movement = Track(0)) movement->setTimeScale(1);
    AnimalAnimationsList* list = animList.Get();
    switch (next) {
    case AnimalState::Walking:
        StartWalking(customWalkDestination);
        break;
    case AnimalState::Waiting:
        CharacterRules::EnterWaiting(*this, [this] { SetKinematic(true); });
        break;
    case AnimalState::Dragging:
        if (list) {
            PlayAnimation(list->Surprise);
            if (animController) animController->AddToPlaySequence(list->Neutral, false, 0, 1);
        }
        // Ends any remaining collision grace at once, unlike Talking, which starts a new one on
        // entry and on exit.
        ignoreCollisionTimer = 0;
        if (list) PlayAnimation(list->InTheAir);
        SetGravity(false);
        SetKinematic(false);
        break;
    case AnimalState::Talking:
        SetKinematic(true);
        ignoreCollisionTimer = ignoreCollisionTime;
        break;
    case AnimalState::Eating:
        EnterEating();
        break;
    case AnimalState::InPod:
        ResetTrack(Track(0));
        ResetTrack(Track(1));
        if (list) {
            if (animController) animController->AddToPlaySequence(list->Neutral, true, 0, 1);
            PlayAnimation(list->Idle);
        }
        break;
    case AnimalState::ShowAffection:
        // Once: the only animation a character plays without a loop.
        if (list && animController) animController->PlayAni(list->InLove, false);
        SetKinematic(true);
        break;
    case AnimalState::StopForFood:
        // StateWork counts this up to waitTime, so each stop gets its full wait.
        timer = 0;
        if (list) {
            PlayAnimation(list->Idle);
            PlayAnimation(list->Neutral);
        }
        SetKinematic(true);
        break;
    default:
        break;
    }
}

void AnimalBehaviour::ExitActions(AnimalState left) {
    switch (left) {
    case AnimalState::Talking:
        SetKinematic(false);
        ignoreCollisionTimer = ignoreCollisionTime;
        break;
    case AnimalState::Eating:
        SetKinematic(false);
        ExitEatingMeals();
        ++trashFeedTimes;
        break;
    case AnimalState::InPod:
        // Undoes the trigger PutInside sets; without this the pet would leave the pod with a
        // collider that blocks nothing.
        if (engine::SphereCollider* c = myCollider.Get()) c->SetIsTrigger(false);
        break;
    case AnimalState::InBed:
        ExitBedMeters();
        break;
    default:
        break;
    }
}

void AnimalBehaviour::SetDestination(float x, float, float z) {
    // A pet in a toy, at a meal or in a pod keeps its state, and the request is dropped, not
    // remembered.
    if (m_state == AnimalState::InToy || m_state == AnimalState::Eating || m_state == AnimalState::InPod) return;
    // Set before the state change, because StartWalking runs inside it; the true tells it that the
    // destination was chosen by the caller. The height is ignored, as walking uses x and z only.
    destination = {x, z};
    SetState(AnimalState::Walking, true);
}

// ---- the per-frame step ----

void AnimalBehaviour::Update() {
    const float dt = engine::Time::deltaTime();
    AdvanceDialogs();
    FollowTailParticles();
    if (m_state == AnimalState::Dragging) CameraPanAtEdges(dt);
    if (m_state == AnimalState::InToy) ToySwipeRule();
    CharacterRules::CatchFall(*this);
    if (animalData.lifeType == AnimalLifeTypes::Baby) BabyGrowthStep();
    CheckPhysicsSet();
    // Runs down in every state, but only a waiting pet acts on it in StateWork, so a delay that
    // ends during play or a meal takes effect at a later wait.
    if (trashTimer > 0) trashTimer -= dt;
    CharacterRules::WalkStep(*this, dt);
    StateWork(dt);
}

void AnimalBehaviour::StateWork(float dt) {
    // Noted beforehand, since the shared work may move the pet to another state before the check
    // below.
    const bool waiting = m_state == AnimalState::Waiting;
    if (CharacterRules::SharedStateWork(*this, dt, [this] { Release(); })) {
        // A waiting pet leaves its trash when the time has come, whether or not it walks on now.
        if (waiting && trashTimer <= 0) CreateTrash(false);
        return;
    }
    switch (m_state) {
    case AnimalState::Eating:
        // A meal ends when its tracked animation has played out. The entry is then emptied, so
        // that a finished one is not taken for the end of the next meal. Pets with baked animation
        // do not end their meal here.
        if (!isAnimationBaked && animController && animController->trackableEntry.isValid() &&
            animController->trackableEntry.isComplete()) {
            ResetTrack(Track(2));
            animController->trackableEntry = {};
            SetState(AnimalState::Walking);
        }
        break;
    case AnimalState::StopForFood:
        timer += dt;
        if (timer >= waitTime) {
            timer = 0;
            SetState(AnimalState::Walking);
        }
        break;
    default:
        break;
    }
}

// ---- questions ----

bool AnimalBehaviour::CanUseObject(engine::GameObject* obj) {
    CoolDownTimer* cooldown = coolDownTimer.Get();
    // A pet without a cooldown timer may use any object at any time.
    return cooldown == nullptr || cooldown->IsCoolDownCompleteForObject(obj);
}

bool AnimalBehaviour::AbleToEat() const {
    return m_state == AnimalState::Walking || m_state == AnimalState::Waiting || m_state == AnimalState::WaitingForFood ||
        m_state == AnimalState::StopForFood;
}

// ---- actions ----

void AnimalBehaviour::UseToy(ToyBase* usedToy) {
    toy = engine::ComponentHandle<ToyBase>(usedToy);
    // Turned upright and stopped before the state change, so the toy takes over a body that
    // carries no tilt, fall or speed of its own.
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetRotation(engine::Quaternion::identity());
        body->SetUseGravity(false);
        body->SetVelocity({});
    }
    SetState(AnimalState::InToy);
}

void AnimalBehaviour::PutInside(float x, float y, float z) {
    if (engine::Rigidbody* body = rb.Get()) body->SetVelocity({});
    transform()->SetPosition({x, y, z});
    Vector3 angles = transform()->eulerAngles();
    transform()->SetEulerAngles({angles.x, angles.y, 0});
    SetState(AnimalState::InPod);
    // The physics are set after SetState because leaving Talking or Eating turns kinematic off
    // again; set earlier, that would be undone. The trigger stays on until the pet leaves InPod.
    SetKinematic(true);
    SetGravity(false);
    if (engine::SphereCollider* c = myCollider.Get()) c->SetIsTrigger(true);
}

void AnimalBehaviour::Sleep() {
    // Only settles the body: the ragdoll goes off, physics stop moving it and its roll is cleared.
    // The state is left alone, so the caller has to set it.
    DisableRagdoll();
    SetKinematic(true);
    Vector3 angles = transform()->eulerAngles();
    transform()->SetEulerAngles({angles.x, angles.y, 0});
}

void AnimalBehaviour::HideShadow() {
    if (Shadow* s = shadow.Get()) s->HideShadow();
}

void AnimalBehaviour::ShowShadow() {
    if (Shadow* s = shadow.Get()) s->ShowShadow();
}

void AnimalBehaviour::ScaleBy(float percent) {
    // Relative to full size, not to the current scale: 20 gives 1.2, 0 gives 1 and -50 gives 0.5,
    // so repeated calls do not add up.
    const float s = 1.0f + percent / 100.0f;
    transform()->SetLocalScale({s, s, s});
}

// The bool is ignored here and in PlayRandomAnimation, as both play in a loop; an animation meant
// to run once has to go through the controller, as ShowAffection does.
void AnimalBehaviour::PlayAnimation(const RigAni& ani, bool) { CharacterRules::PlayLooping(*this, ani); }

void AnimalBehaviour::PlayRandomAnimation(const std::vector<RigAni>& list, bool) { CharacterRules::PlayRandomLooping(*this, list); }

void AnimalBehaviour::ResetTrack(RigTrack* track) { CharacterRules::ResetTrack(*this, track); }

RigTrack* AnimalBehaviour::Track(int index) const { return CharacterRules::Track(*this, index); }

void AnimalBehaviour::CreateTrash(bool forcePoop) {
    // Without a room the request is dropped; SetState has by then already reset its meal count.
    if (World* room = World::instance()) room->LeaveTrash(*this, forcePoop);
}
