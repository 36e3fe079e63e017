#pragma once
// An adult pet in the room: one object made from the adult pet template. It holds the pet's record, its
// state and what the other room parts use to move it, feed it, seat it or make it talk.
//
// The state changes only through SetState: the old state's exit actions, then the new one's entry
// actions (the old value still current), then the new value, then the forced trash after a third meal.
// Each pet runs its own per-frame step (Update, the ten steps in their fixed order) and its own physics
// step (FixedUpdate); the engine calls its contact handlers after each fixed step.
//
// The pet walks by pushing its body towards a point on the tilted floor, is dragged by a finger (its
// body follows the finger's room point), is thrown when the finger lifts (at most maxThrowVelocity) and
// walks again once it has stopped or touches the floor. Toys may switch it to a 2D body and back.
//
// What the pet's later parts add (meals and trash, conversations, the tail particles, toys' swipes, the
// Baby's growth, the drop targets, the meters) comes in through the hooks below, each called at its place
// in the fixed orders. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/skeleton/TrackEntry.h"
#include "room_objects/DarnTouch.h"
#include "world/AnimalState.h"
#include "world/AnimationLists.h"
#include "world/BedBehaviour.h"
#include "world/CharacterCommon.h"
#include "world/WorldTypes.h"

namespace engine {
class FieldTable;
class Material;
class Rigidbody;
class Rigidbody2D;
class SkeletonAnimation;
} // namespace engine
class AnimalAI;
class AnimalDialog;
class AnimalTovraDialog;
class BedBehaviour;
class MindBubble;
enum class MindBubbleState : int;
class CoolDownTimer;
class Shadow;
class ToyBase;
class TovraBehaviour;

class AnimalBehaviour : public engine::Component,
                        public engine::ICollisionReceiver,
                        public CharacterCommon<AnimalData, AnimalTypes, AnimalLifeTypes, AnimalAnimationsList, AnimalAI, AnimalDialog> {
public:
    static const engine::FieldTable& Fields();

    // ---- what only a pet has ----
    engine::ObjectHandle AnimalFollowParticle;
    AnimalState state() const { return m_state; }
    float trashTimer = 0;
    float trashTimeMin = 20;
    float trashTimeMax = 60;
    int trashFeedTimes = 0;
    // Toys may switch the pet to a 2D body (sliding on its own material) and back.
    engine::ComponentHandle<engine::Rigidbody2D> rb2d;
    engine::ComponentHandle<engine::CircleCollider2D> myCollider2D;
    engine::ComponentHandle<engine::BoxCollider2D> boxCollider2D;
    bool physics2D = false;
    bool slide = false;
    engine::PhysicsMaterial2D pMat2D;
    engine::PhysicsMaterial2D pMat2DSlide;
    bool delayFrame = false;
    float rotVal = 0;

    // ---- written by toys and beds ----
    engine::ComponentHandle<ToyBase> toy;
    engine::ComponentHandle<ToyBase> activeToy;
    BedSeatData bedData;
    int bedSeat = 0;
    engine::ComponentHandle<BedBehaviour> bedBehaviour;
    bool isOpenWakeUpPopUp = false;
    bool selfSleep = false;
    AnimalJumpState jumpState = AnimalJumpState::Neutral;
    float jumpTime = 0;
    Vector3 beginPos;
    engine::TrackEntry trackEntry;
    AnimalBedState animalBedState = AnimalBedState::Empty;

    // ---- lifecycle ----
    // The pet's set-up, called by the loader and after growth: placed on the floor at its depth, its
    // record built (forceInit), scaled by life stage, first appearance or waiting, its hat picture.
    void InitStart(bool IsDefault);
    // Binds the record, marks the pet grown and dresses the skeleton from the pet's saved outfit.
    void Init(const AnimalData& data, bool IsDefault);
    void InitAnimations(engine::SkeletonAnimation* skeleton);

    // ---- state ----
    void SetState(AnimalState newState, bool customWalkDestination = false);
    // A walk to (x, z), kept as given; refused in a toy, while eating and in the machine.
    void SetDestination(float x, float y, float z);

    // ---- questions ----
    bool CanInteract() const { return true; }
    bool CanUseObject(engine::GameObject* obj);
    bool AbleToEat() const;
    bool CanGrowUp() const;

    // ---- actions ----
    void UseToy(ToyBase* usedToy);
    // The seat record a bed reads when it takes the pet.
    void InitBedSeatData(int seat, bool showTimer, bool enterOnCollision) { bedData = {seat, showTimer, enterOnCollision}; }
    void PutInside(float x, float y, float z);
    void Sleep();
    void HideShadow();
    void ShowShadow();
    void Toggle2DPhysics(bool enable, bool slideMaterial);
    void EnableRotation();
    void DisableRotation();
    void EnableRagdoll();
    void DisableRagdoll();
    // The pet's skeleton faces left at positive x scale.
    void updateAnimalDirection(bool isLeft);
    void ScaleBy(float percent);
    // Character animations always loop, whatever the caller asks.
    void PlayAnimation(const RigAni& ani, bool loop = true);
    void PlayRandomAnimation(const std::vector<RigAni>& list, bool loop = true);
    void ResetTrack(RigTrack* track);
    void ShowHat();
    // Plays "Particals/linshi/main/main_" + index under particles_pos.
    void playCommunicationParticles(int index);
    // This pet (a1) and the pet or girl it bumped into start a conversation that a1 keeps, when they face
    // each other within the angle limits of the room's x axis.
    static void BeginCommunication(AnimalBehaviour* a1, AnimalBehaviour* a2, float angle);
    static void BeginCommunication(AnimalBehaviour* a1, TovraBehaviour* t, float angle);
    // A new touch on the pet from the touch router.
    void OnTouch(const DarnTouchRef& finger);
    // The food box was released over the pet: it eats.
    void TryEat();
    // One trash object at the pet's spot (forcePoop: the kind after three meals), made by the room.
    virtual void CreateTrash(bool forcePoop);

    // The hat picture of a pet type in the persistent folder (written by the hat-design page).
    static std::string HatPicturePath(AnimalTypes type);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnDestroy() override;

    // ---- steps of the fixed orders that later parts of the pet fill; each runs at its place ----
    // Per-frame step 1: the conversations this pet started.
    virtual void AdvanceDialogs();
    // Step 2: the tail particles follow the pet.
    virtual void FollowTailParticles();
    // Step 4, in a toy: a swipe takes the pet out.
    virtual void ToySwipeRule();
    // Step 6, a Baby only: its hunger bubble and its growth.
    virtual void BabyGrowthStep();
    // Entering Eating (sound, bubble, the meal's animations); leaving it (an adult's food meter).
    virtual void EnterEating();
    virtual void ExitEatingMeals();
    // Leaving InBed: the sleep meter.
    virtual void ExitBedMeters();
    // Collision begin with another character that may start a conversation.
    virtual void BumpedIntoCharacter(const engine::Collision& collision);
    // After a drop: the room looks for a drop target under the pet.
    virtual void ReleasedInRoom();
    // Taps other than the drag: the grow-up bubble, a tap in a toy, a tap in bed. True when handled.
    virtual bool TapGrowUp();
    virtual void TapInToy(const DarnTouchRef& finger);
    // Wakes the pet while its countdown runs.
    virtual void TapInBed();
    // Once before the first frame: the tail particle of the pet's kind.
    virtual void MakeTailParticles();

private:
    void EntryActions(AnimalState next, bool customWalkDestination);
    void ExitActions(AnimalState left);
    void StateWork(float dt);
    void StartWalking(bool customWalkDestination);
    void StartDragging(const DarnTouchRef& finger);
    void Release();
    void CameraPanAtEdges(float dt);
    void GroundTest();
    void FingerFollow();
    // True when the step ends here (the delay frame).
    bool Settle();
    void CheckPhysicsSet();
    void Build2DSet();
    void Build3DSet();
    void SetKinematic(bool kinematic);
    void SetGravity(bool on);
    void LoadHatPicture();
    // The bubble of a meal or of growth, for its own display time at the icon's own scale.
    void ShowBubble(MindBubbleState kind);
    RigTrack* Track(int index) const;

    AnimalState m_state = AnimalState::None;
};
