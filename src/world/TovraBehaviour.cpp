// The girl's state machine: her set-up and dressing, the one state change with the entry and exit actions
// of the states she can be in, the per-frame step, and her touch.
#include "world/TovraBehaviour.h"
#include "world/CharacterRules.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "minigames/Model.h"
#include "shell/CoolDownTimer.h"
#include "shell/EffectWidgets.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "world/AnimalBehaviour.h"
#include "world/CharacterParts.h"
#include "world/Dialogs.h"
#include "world/TovraAI.h"
#include "world/MindBubble.h"
#include "world/World.h"

using engine::Vector3;

const engine::FieldTable& TovraBehaviour::Fields() {
    using T = TovraBehaviour;
    // Built once, on the first call, from the shared field groups with the girl's own fields added
    // between them.
    static const engine::FieldTable t = [] {
        engine::FieldTable::Builder<T> b = engine::FieldTable::Of<T>();
        CharacterRules::IdentityFields(b).Add("animalAI", &T::animalAI).Add("mindBubble", &T::mindBubble);
        CharacterRules::LookFields(b).Add("affectionTime", &T::affectionTime).Add("ignoreCollisionTime", &T::ignoreCollisionTime);
        CharacterRules::MotionFields(b).Add("pMatRagdoll", &T::pMatRagdoll);
        return engine::FieldTable(b);
    }();
    return t;
}

TovraBehaviour::TovraBehaviour() = default;
TovraBehaviour::~TovraBehaviour() = default;

// ---- lifecycle ----

void TovraBehaviour::InitStart(bool IsDefault) {
    // The hat picture is loaded after this shared set-up because its path is made from
    // animalData.type. The shadow is hidden last; FixedUpdate shows it again while she walks.
    CharacterRules::InitStart(*this, IsDefault, TovraTypeName(initAs), "tovraId ", "tovrababyFeedCounter", [] {});
    LoadHatPicture();
    HideShadow();
}

std::string TovraBehaviour::ModelName(TovraTypes type) {
    switch (type) {
    case TovraTypes::tovra001:
        return "Atovra_a";
    case TovraTypes::tovra002:
        return "Atovra_b";
    case TovraTypes::tovra003:
        return "Atovra_c";
    default:
        return "";
    }
}

void TovraBehaviour::Init(const TovraData& data, bool IsDefault) {
    animalData = data;
    const std::string name = TovraTypeName(data.type);
    // A girl counts as grown for the dress-up page, but not towards the grown pets.
    if (!GameDataManager::IsPetGrowUp(name)) GameDataManager::SetPetGrowUp(name);
    const std::string model = ModelName(data.type);
    engine::SkeletonAnimation* skeleton = CharacterParts::DressRig(model, rigAnimationGO, IsDefault, "TovraBehaviour");
    // Without a skeleton the record stays bound and she stays marked as grown, but no animation
    // controller is set, so users of animController test it first.
    if (skeleton == nullptr) return;
    if (TovraAnimationsList* list = animList.Get()) {
        // The list must hold its skeleton before its Init makes the controller.
        list->skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(skeleton);
        animController = list->Init();
    }
}

void TovraBehaviour::OnDestroy() {
    // A girl taken out of the room mid-conversation lets her partner walk on.
    if (std::shared_ptr<TovraDialog> d = dialog) d->PartnerLeaving(this);
}

// ---- the state change ----

void TovraBehaviour::SetState(TovraState newState, bool customWalkDestination) {
    ExitActions(m_state);
    EntryActions(newState, customWalkDestination);
    m_state = newState;
}

void TovraBehaviour::EntryActions(TovraState next, bool customWalkDestination) {
    // A walk leaves track 0 at 0.5 to 1 times speed, so normal speed is restored for the other
    // states. It must come before the switch, where StartWalking sets its own speed.
    if (RigTrack* movement = Track(0)) movement->setTimeScale(1);
    TovraAnimationsList* list = animList.Get();
    switch (next) {
    case TovraState::Walking:
        StartWalking(customWalkDestination);
        break;
    case TovraState::Waiting:
        CharacterRules::EnterWaiting(*this, [this] { SetKinematic(true); });
        break;
    case TovraState::Dragging:
        if (list) {
            PlayAnimation(list->Click);
            if (animController && !isAnimationBaked) animController->AddToPlaySequence(list->Heart, false, 0, 1);
        }
        // Ends any collision pause left over from a conversation.
        ignoreCollisionTimer = 0;
        if (list) PlayAnimation(list->InTheAir);
        // FingerFollow moves her by setting the body's velocity: gravity would pull against it,
        // and a kinematic body would not follow it.
        SetGravity(false);
        SetKinematic(false);
        break;
    case TovraState::Talking:
        // A kinematic body is not pushed about during the talk; ExitActions makes it dynamic
        // again.
        SetKinematic(true);
        ignoreCollisionTimer = ignoreCollisionTime;
        break;
    case TovraState::ShowAffection:
        // Once: the one animation a character plays without a loop.
        if (list && animController && !isAnimationBaked) animController->PlayAni(list->Smile, false);
        // ExitActions does not undo this one. The body becomes dynamic again when she next walks
        // or is dragged.
        SetKinematic(true);
        break;
    default:
        break;
    }
}

void TovraBehaviour::ExitActions(TovraState left) {
    if (left == TovraState::Talking) {
        SetKinematic(false);
        // Started on leaving as well as on entering, so two girls still touching after a talk do
        // not begin another at once.
        ignoreCollisionTimer = ignoreCollisionTime;
    }
}

// ---- the per-frame step ----

void TovraBehaviour::Update() {
    const float dt = engine::Time::deltaTime();
    // The conversations run from a copy: their end drops them from the girl.
    if (std::shared_ptr<TovraDialog> d = dialog) d->Update();
    if (std::shared_ptr<AnimalTovraDialog> d = dialog2) d->Update();
    if (m_state == TovraState::Dragging) CharacterParts::EdgePan(touch, dt);
    CharacterRules::CatchFall(*this);
    if (animalData.lifeType == TovraLifeTypes::Baby) BabyGrowthStep();
    CharacterRules::WalkStep(*this, dt);
    // Release is handed over as a callback: the shared work decides when the drag is over, and
    // this is the only place the girl's drop starts from.
    CharacterRules::SharedStateWork(*this, dt, [this] { Release(); });
}

// ---- questions and actions ----

bool TovraBehaviour::CanGrowUp() const { return CharacterParts::BubbleAsksToGrow(mindBubble.Get()); }

void TovraBehaviour::BabyGrowthStep() {
    CharacterRules::BabyGrowthStep(*this, engine::Time::deltaTime(), TovraTypeName(animalData.type));
}

void TovraBehaviour::interactWithOtherAnimal(AnimalBehaviour* pet) {
    // Only the pet's state is changed here; the girl's own is left as it is.
    if (pet) pet->SetState(AnimalState::Talking, false);
}

void TovraBehaviour::playCommunicationParticles(int index) {
    CharacterParts::PlayCommunicationParticles(particles_pos.Get(), index);
}

void TovraBehaviour::updateAnimalDirection(bool isLeft) {
    // The person skeleton faces right at positive scale.
    CharacterParts::Face(rigAnimationGO.Get(), !isLeft);
}

void TovraBehaviour::ScaleBy(float percent) {
    // The percentage is added to full size, so 20 gives 1.2 and -50 gives 0.5. The scale is
    // replaced, not multiplied, so repeated calls do not add up.
    const float s = 1.0f + percent / 100.0f;
    transform()->SetLocalScale({s, s, s});
}

void TovraBehaviour::PlayAnimation(const RigAni& ani, bool) { CharacterRules::PlayLooping(*this, ani); }

void TovraBehaviour::PlayRandomAnimation(const std::vector<RigAni>& list, bool) { CharacterRules::PlayRandomLooping(*this, list); }

void TovraBehaviour::ResetTrack(RigTrack* track) { CharacterRules::ResetTrack(*this, track); }

RigTrack* TovraBehaviour::Track(int index) const { return CharacterRules::Track(*this, index); }

void TovraBehaviour::HideShadow() {
    if (Shadow* s = shadow.Get()) s->HideShadow();
}

void TovraBehaviour::ShowShadow() {
    if (Shadow* s = shadow.Get()) s->ShowShadow();
}

std::string TovraBehaviour::HatPicturePath(TovraTypes type) {
    // For the name "tovra001" the file is "Hattovra001.png" in the persistent folder.
    return (engine::Folders::persistent() / ("Hat" + TovraTypeName(type) + ".png")).string();
}

void TovraBehaviour::LoadHatPicture() {
    hatMaterial = CharacterParts::HatMaterial(HatPicturePath(animalData.type), matPostcard, "TovraBehaviour");
    // Without a material the hat is left as the rig has it.
    if (hatMaterial) ShowHat();
}

void TovraBehaviour::ShowHat() { CharacterParts::ShowHat(hat.Get(), hatMaterial); }

// ---- touch ----

void TovraBehaviour::OnTouch(const DarnTouchRef& finger) {
    // A tap on a girl asking to grow only gives permission and hides the bubble; it never starts a
    // drag. The growth itself is left to BabyGrowthStep, run from Update for a Baby.
    if (CanGrowUp()) {
        canGrow = true;
        if (MindBubble* bubble = mindBubble.Get()) bubble->Hide();
        return;
    }
    switch (m_state) {
    case TovraState::Walking:
    case TovraState::Waiting:
    case TovraState::GetBackUp:
    case TovraState::Talking:
    case TovraState::InPod:
    case TovraState::MidAir:
    case TovraState::WaitingForFood:
        StartDragging(finger);
        return;
    // States not listed, such as Dragging and ShowAffection, ignore the tap, so a second finger
    // cannot take over a drag.
    default:
        return;
    }
}

void TovraBehaviour::StartDragging(const DarnTouchRef& finger) {
    if (const engine::Camera* cam = engine::Camera::Main(); cam && finger) {
        const Vector3 grabbed = cam->ScreenToWorldPoint({finger->touch.position.x, finger->touch.position.y, 0.0f});
        // FingerFollow adds this back to the finger's point. With the girl at x 3 and the finger
        // at x 2.5 the offset is 0.5, so she does not jump to the finger. Without a camera or
        // finger the former offset stays.
        touchOffset = transform()->position() - grabbed;
    }
    if (CoolDownTimer* cooldown = coolDownTimer.Get()) cooldown->Reset();
    // Set before the state change, so the Dragging state has its finger from the first step.
    touch = finger;
    interact_type = TovraInteractionTypes::None;
    SetState(TovraState::Dragging);
    if (World* room = World::instance()) {
        // Release clears both of these; the room holds a handle, not a pointer, to the dragged
        // girl.
        room->isDraggingObject = true;
        room->draggingObject = gameObject()->handle();
    }
}
