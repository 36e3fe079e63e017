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

namespace {

std::string FirstAppearanceKey(int id) { return "animalId " + std::to_string(id) + "_first_time_appear"; }

} // namespace

const engine::FieldTable& AnimalBehaviour::Fields() {
    using T = AnimalBehaviour;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("forceInit", &T::forceInit)
                                            .Add("initAs", &T::initAs)
                                            .Add("lifeType", &T::lifeType)
                                            .Add("shadow", &T::shadow)
                                            .Add("coolDownTimer", &T::coolDownTimer)
                                            .Add("touchableCollider", &T::touchableCollider)
                                            .Add("rigAnimationGO", &T::rigAnimationGO)
                                            .Add("animList", &T::animList)
                                            .Add("isAnimationBaked", &T::isAnimationBaked)
                                            .Add("particles_pos", &T::particles_pos)
                                            .Add("hat", &T::hat)
                                            .Add("matPostcard", &T::matPostcard)
                                            .Add("receiveHatFX", &T::receiveHatFX)
                                            .Add("mindBubble", &T::mindBubble)
                                            .Add("affectionTime", &T::affectionTime)
                                            .Add("ignoreCollisionTime", &T::ignoreCollisionTime)
                                            .Add("trashTimeMin", &T::trashTimeMin)
                                            .Add("trashTimeMax", &T::trashTimeMax)
                                            .Add("moveForce", &T::moveForce)
                                            .Add("moveDrag", &T::moveDrag)
                                            .Add("maxThrowVelocity", &T::maxThrowVelocity)
                                            .Add("minCommunicateAngle", &T::minCommunicateAngle)
                                            .Add("maxCommunicateAngle", &T::maxCommunicateAngle)
                                            .Add("minBabyEatTime", &T::minBabyEatTime)
                                            .Add("maxBabyEatTime", &T::maxBabyEatTime)
                                            .Add("babyFeedCount", &T::babyFeedCount)
                                            .Add("myCollider", &T::myCollider)
                                            .Add("pMat", &T::pMat)
                                            .Add("pMat2D", &T::pMat2D)
                                            .Add("pMat2DSlide", &T::pMat2DSlide)
                                            .Add("pMatRagdoll", &T::pMatRagdoll);
    return t;
}

// ---- lifecycle ----

void AnimalBehaviour::InitStart(bool IsDefault) {
    interact_type = InteractionTypes::None;
    rb = engine::ComponentHandle<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!myCollider.Get()) myCollider = engine::ComponentHandle<engine::SphereCollider>(GetComponent<engine::SphereCollider>());

    Vector3 p = transform()->position();
    p.y = World::GetYFromZ(p.z);
    transform()->SetPosition(p);

    trashTimer = engine::Random::Shared().Range(trashTimeMin, trashTimeMax);
    if (engine::Rigidbody* body = rb.Get()) {
        defaultMass = body->mass();
        defaultDrag = body->drag();
    }

    if (forceInit) {
        AnimalData record;
        record.Init(initAs, lifeType);
        record.id = SavedData::GetInt(AnimalTypeName(initAs) + "Number", 0);
        Init(record, IsDefault);
    }

    if (animalData.lifeType == AnimalLifeTypes::Baby) {
        babyScale = -20;
        ScaleBy(babyScale);
    } else {
        babyScale = 0;
        ScaleBy(0);
    }

    const std::string firstKey = FirstAppearanceKey(animalData.id);
    if (SavedData::GetInt(firstKey, 0) != 0) {
        SetState(AnimalState::Waiting);
    } else {
        SetState(AnimalState::ShowAffection);
        SavedData::SetInt(firstKey, 1);
    }

    if (animalData.lifeType == AnimalLifeTypes::Baby) {
        babyFeedCounter = SavedData::GetInt("babyFeedCounter" + std::to_string(animalData.id), 0);
        babyHungerTime = engine::Random::Shared().Range(minBabyEatTime, maxBabyEatTime);
    }

    LoadHatPicture();
    HideShadow();
    animalAI = engine::ComponentHandle<AnimalAI>(GetComponent<AnimalAI>());
}

void AnimalBehaviour::InitAnimations(engine::SkeletonAnimation* skeleton) {
    AnimalAnimationsList* list = animList.Get();
    if (list == nullptr) return;
    list->skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
    animController = list->Init();
}

void AnimalBehaviour::Start() { MakeTailParticles(); }

// ---- the state change ----

void AnimalBehaviour::SetState(AnimalState newState, bool customWalkDestination) {
    ExitActions(m_state);
    EntryActions(newState, customWalkDestination);
    m_state = newState;
    if (trashFeedTimes >= 3) {
        trashFeedTimes = 0;
        CreateTrash(true);
    }
}

void AnimalBehaviour::EntryActions(AnimalState next, bool customWalkDestination) {
    if (RigTrack* movement = Track(0)) movement->setTimeScale(1);
    AnimalAnimationsList* list = animList.Get();
    switch (next) {
    case AnimalState::Walking:
        StartWalking(customWalkDestination);
        break;
    case AnimalState::Waiting:
        SetKinematic(true);
        timer = 0;
        waitTime = engine::Random::Shared().Range(1.0f, 3.0f);
        ResetTrack(Track(0));
        if (list) PlayRandomAnimation(list->actionCommunicationEmotions);
        ignoreCollisionTimer = ignoreCollisionTime / 3;
        break;
    case AnimalState::Dragging:
        if (list) {
            PlayAnimation(list->Surprise);
            if (animController) animController->AddToPlaySequence(list->Neutral, false, 0, 1);
        }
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
    if (m_state == AnimalState::InToy || m_state == AnimalState::Eating || m_state == AnimalState::InPod) return;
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
    if (transform()->position().y < kFallLimit) transform()->SetPosition({0.0f, World::GetYFromZ(1.0f), 1.0f});
    if (animalData.lifeType == AnimalLifeTypes::Baby) BabyGrowthStep();
    CheckPhysicsSet();
    if (trashTimer > 0) trashTimer -= dt;
    if (m_state == AnimalState::Walking) {
        if (ignoreCollisionTimer >= 0) ignoreCollisionTimer -= dt;
        const Vector3 p = transform()->position();
        if (Vector2::Distance({p.x, p.z}, destination) <= kArrivalDistance)
            SetState(engine::Random::Shared().Range(0, 2) == 0 ? AnimalState::Walking : AnimalState::Waiting, false);
    }
    StateWork(dt);
}

void AnimalBehaviour::StateWork(float dt) {
    switch (m_state) {
    case AnimalState::Waiting:
        timer += dt;
        if (timer >= waitTime) SetState(AnimalState::Walking);
        if (trashTimer <= 0) CreateTrash(false);
        break;
    case AnimalState::Dragging:
        if (!touch || touch->IsEnded()) Release();
        break;
    case AnimalState::GetBackUp:
        if (engine::Rigidbody* body = rb.Get(); body && body->velocity() == Vector3{}) SetState(AnimalState::Walking);
        break;
    case AnimalState::Eating:
        if (!isAnimationBaked && animController && animController->trackableEntry.isValid() &&
            animController->trackableEntry.isComplete()) {
            ResetTrack(Track(2));
            animController->trackableEntry = {};
            SetState(AnimalState::Walking);
        }
        break;
    case AnimalState::ShowAffection:
        affectionTimer += dt;
        if (affectionTimer >= affectionTime) SetState(AnimalState::Waiting);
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
    return cooldown == nullptr || cooldown->IsCoolDownCompleteForObject(obj);
}

bool AnimalBehaviour::AbleToEat() const {
    return m_state == AnimalState::Walking || m_state == AnimalState::Waiting || m_state == AnimalState::WaitingForFood ||
        m_state == AnimalState::StopForFood;
}

// ---- actions ----

void AnimalBehaviour::UseToy(ToyBase* usedToy) {
    toy = engine::ComponentHandle<ToyBase>(usedToy);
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
    SetKinematic(true);
    SetGravity(false);
    if (engine::SphereCollider* c = myCollider.Get()) c->SetIsTrigger(true);
}

void AnimalBehaviour::Sleep() {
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
    const float s = 1.0f + percent / 100.0f;
    transform()->SetLocalScale({s, s, s});
}

void AnimalBehaviour::PlayAnimation(const RigAni& ani, bool) { CharacterRules::PlayLooping(*this, ani); }

void AnimalBehaviour::PlayRandomAnimation(const std::vector<RigAni>& list, bool) { CharacterRules::PlayRandomLooping(*this, list); }

void AnimalBehaviour::ResetTrack(RigTrack* track) { CharacterRules::ResetTrack(*this, track); }

RigTrack* AnimalBehaviour::Track(int index) const { return CharacterRules::Track(*this, index); }

void AnimalBehaviour::CreateTrash(bool forcePoop) {
    if (World* room = World::instance()) room->LeaveTrash(*this, forcePoop);
}
