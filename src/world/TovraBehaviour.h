#pragma once
// A grown girl of the room: one object made from a person template ("Prefab/tovra_a" to "_c"). She is
// built like the adult pet (the same one state change, per-frame step and physics step) but lives by a
// narrower rule set: she walks, waits, is dragged and thrown, talks and shows affection, and nothing hands
// her to a toy, a bed, the machine or the food box. Where she differs from the pet:
//   - she walks slower (her walk plays at 0.5 to 1 times speed) and pushes with 0.7 of the pet's force;
//   - a drag keeps the grabbed point under the finger, 0.5 lower, instead of pulling her to the finger;
//   - let go, she is made kinematic before getting back up, so she is not thrown like a pet;
//   - her skeleton faces right at positive x scale (the pet's faces left);
//   - two girls that bump talk without a sound; a pet starts a pet-and-girl conversation from its side.
// Main thread only.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"
#include "world/AnimalState.h"
#include "world/AnimationLists.h"
#include "world/CharacterCommon.h"
#include "world/WorldTypes.h"

namespace engine {
class FieldTable;
class Material;
class Rigidbody;
class CircleCollider2D;
class SkeletonAnimation;
} // namespace engine
class AnimalBehaviour;
class AnimalTovraDialog;
class CoolDownTimer;
class MindBubble;
class Shadow;
class TovraAI;
class TovraDialog;

// The girl's states carry the pet's names and numbers: the conversations and the room test them alike.
using TovraState = AnimalState;
using TovraInteractionTypes = InteractionTypes;

class TovraBehaviour : public engine::Component,
                       public engine::ICollisionReceiver,
                       public CharacterCommon<TovraData, TovraTypes, TovraLifeTypes, TovraAnimationsList, TovraAI, TovraDialog> {
public:
    static const engine::FieldTable& Fields();

    // The walking push is this times runForce (the pet's is 1.5).
    static constexpr float kWalkPush = 0.7f;
    // The walk animation plays at runForce's draw (1 to 2) times this.
    static constexpr float kWalkAnimationSpeed = 0.5f;
    // The depth a girl walks to when she stands against the person dress station.
    static constexpr float kStationStayDepth = -8.0f;

    TovraBehaviour();
    ~TovraBehaviour() override;

    // ---- what only a girl has ----
    TovraState state() const { return m_state; }
    // From the finger's room point to the girl, taken when a drag starts.
    Vector3 touchOffset;

    // ---- lifecycle ----
    // Set-up by the loader and after growth: on the floor at her depth, the record (forceInit), scaled by
    // life stage, the first appearance or waiting, the hat picture.
    void InitStart(bool IsDefault);
    // Binds the record, marks her grown and dresses the person model of her type.
    void Init(const TovraData& data, bool IsDefault);

    // ---- state ----
    void SetState(TovraState newState, bool customWalkDestination = false);
    void SetWalkstate(bool customDir) { SetState(TovraState::Walking, customDir); }

    // ---- questions and actions ----
    bool CanInteract() const { return true; }
    bool CanGrowUp() const;
    void interactWithOtherAnimal(AnimalBehaviour* pet);
    // Plays "Particals/linshi/main/main_" + index under particles_pos.
    void playCommunicationParticles(int index);
    void updateAnimalDirection(bool isLeft);
    void ScaleBy(float percent);
    // Character animations always loop, whatever the caller asks.
    void PlayAnimation(const RigAni& ani, bool loop = true);
    void PlayRandomAnimation(const std::vector<RigAni>& list, bool loop = true);
    void ResetTrack(RigTrack* track);
    void ShowHat();
    void HideShadow();
    void ShowShadow();
    void EnableRagdoll();
    void OnTouch(const DarnTouchRef& finger);

    static std::string HatPicturePath(TovraTypes type);
    // The person model of a type: "Atovra_a" for tovra001 to "Atovra_c" for tovra003; "" for any other.
    static std::string ModelName(TovraTypes type);

    // Two girls that bumped into each other: t1 (the starter) keeps the conversation.
    static void BeginCommunication(TovraBehaviour* t1, TovraBehaviour* t2, float angle);

protected:
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // A Baby only: her hunger bubble and, once a tap let her grow, her growth to full size.
    void BabyGrowthStep();

    // ---- steps that later parts of the room fill; each runs at its place ----
    // After a drop: the room looks for a drop target under her (only the person dress station takes her).
    virtual void ReleasedInRoom();

private:
    void EntryActions(TovraState next, bool customWalkDestination);
    void ExitActions(TovraState left);
    void StartWalking(bool customWalkDestination);
    void StartDragging(const DarnTouchRef& finger);
    void Release();
    void FingerFollow();
    void GroundTest();
    void SetKinematic(bool kinematic);
    void SetGravity(bool on);
    void LoadHatPicture();
    RigTrack* Track(int index) const;

    TovraState m_state = TovraState::None;
};
