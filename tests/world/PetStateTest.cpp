// The adult pet's state machine over whole runs in a small room on the shipped content: the templates,
// the first appearance, the arrival choices, the refused walks, the looping animations, the fall guard
// and the order of a state change.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "PetRoomFixture.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "room_objects/Touchable.h"
#include "shell/CoolDownTimer.h"
#include "shell/EffectWidgets.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Each test builds its pets with MakePet, which finishes their set-up before it returns, and then
// drives them through SetState, a touch or Step and reads the result. What a new pet does first
// depends on the saved store: with no first-appearance key it starts in ShowAffection, with the
// key at 1 it starts in Waiting. A test that needs a free pet therefore writes that key before
// MakePet. The fixture resets the store around each test, so the tests do not depend on their
// order.
class PetStateTest : public pettest::PetRoomFixture {};

TEST_F(PetStateTest, BothTemplatesCarryEveryPartOfAPet) {
    for (AnimalTypes type : {AnimalTypes::pet001, AnimalTypes::pet002}) {
        SCOPED_TRACE(AnimalTypeName(type));
        // MakePet chooses the template path from the type, which is why two types are run. It
        // answers null when the template cannot be instantiated, so the check must stop the test
        // before the pet is used.
        AnimalBehaviour* pet = MakePet(type, 0, -4);
        ASSERT_NE(pet, nullptr);
        engine::GameObject* obj = pet->gameObject();
        EXPECT_EQ(obj->tag(), "Animal");
        EXPECT_FALSE(pet->isAnimationBaked);
        EXPECT_LT(pet->trashTimeMin, pet->trashTimeMax);
        EXPECT_NE(pet->coolDownTimer.Get(), nullptr);
        EXPECT_NE(pet->rb.Get(), nullptr);
        EXPECT_NE(pet->myCollider.Get(), nullptr);
        EXPECT_NE(pet->shadow.Get(), nullptr);
        EXPECT_NE(pet->particles_pos.Get(), nullptr);
        EXPECT_NE(pet->receiveHatFX.Get(), nullptr);
        EXPECT_TRUE(pet->matPostcard);
        ASSERT_NE(pet->hat.Get(), nullptr);
        EXPECT_NE(pet->hat.Get()->GetComponent<engine::MeshRenderer>(), nullptr);
        // No hat picture is written in this test, so the hat object exists but stays inactive.
        EXPECT_FALSE(pet->hat.Get()->activeSelf());
        // The touch target: a 2D circle with its Animal kind.
        engine::CircleCollider2D* touchCircle = pet->touchableCollider.Get();
        ASSERT_NE(touchCircle, nullptr);
        ASSERT_NE(touchCircle->GetComponent<Touchable>(), nullptr);
        EXPECT_EQ(touchCircle->GetComponent<Touchable>()->type, TouchableTypes::Animal);
        EXPECT_EQ(touchCircle->GetComponent<Touchable>()->animalBehaviour.Get(), pet);
        // The dressed model took the placeholder's place in the visual first child, and every one of
        // its animations resolved on the pet's rig.
        engine::GameObject* rig = pet->rigAnimationGO.Get();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->name(), "rig");
        EXPECT_EQ(rig->parent(), obj->GetChild(0));
        EXPECT_EQ(obj->GetChild(0)->childCount(), 4u);
        EXPECT_FALSE(rig->GetComponent<engine::BoxCollider2D>()->enabled());
        ASSERT_TRUE(pet->animController);
        EXPECT_EQ(pet->animController->tracks.size(), 3u);
        EXPECT_TRUE(pet->animList.Get()->WalkLeft.refAni);
        EXPECT_TRUE(pet->animList.Get()->PlayLeft.refAni);
        EXPECT_EQ(pet->animList.Get()->actionCommunicationEmotions.size(), 8u);
        for (const RigAni* ani : {&pet->animList.Get()->Chew, &pet->animList.Get()->TongueEyes, &pet->animList.Get()->InLove})
            EXPECT_TRUE(ani->refAni) << ani->refAniName;
    }
    // Counted after the loop, so a warning from the set-up of either pet is caught.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "AnimalBehaviour"), 0);
}

TEST_F(PetStateTest, ATouchHandedToThePetsTargetStartsADragOnlyInTheDraggableStates) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 0, -5);
    Touchable* target = pet->touchableCollider.Get()->GetComponent<Touchable>();
    // One finger serves both touches: it is a shared pointer, and the later comparison needs the
    // same object.
    DarnTouchRef finger = Finger(ScreenOf(Pos(pet)));
    // Showing affection (and eating, in a toy, in bed) the pet is not picked up.
    target->Touch(finger);
    EXPECT_EQ(pet->state(), AnimalState::ShowAffection);
    EXPECT_FALSE(room->isDraggingObject);
    // The state is set directly and no frame runs between the touch and the checks, so the drag
    // has to begin inside Touch itself.
    pet->SetState(AnimalState::Waiting);
    target->Touch(finger);
    EXPECT_EQ(pet->state(), AnimalState::Dragging);
    // Compares pointers: the pet holds the finger itself, so later moves written into it reach the
    // pet.
    EXPECT_EQ(pet->touch, finger);
    EXPECT_EQ(room->draggingObject.Get(), pet->gameObject());
}

TEST_F(PetStateTest, TheHatPagesPictureShowsOnThePetAndAnUnreadableOneShowsNoHat) {
    // The odd size of 6 x 4 marks the picture: a width of 6 on the hat's texture shows that this
    // file was loaded.
    auto picture = engine::Texture2D::Create(6, 4);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y) picture->SetPixel(x, y, {1, 0, 0, 1});
    const auto png = picture->EncodeToPNG();
    // Both files must be in place before the pets are made, because the picture is read during
    // set-up and the checks follow with no step between.
    ASSERT_TRUE(engine::Files::WriteBytes(AnimalBehaviour::HatPicturePath(AnimalTypes::pet001), png));
    const std::string junk = "not a picture";
    ASSERT_TRUE(engine::Files::WriteText(AnimalBehaviour::HatPicturePath(AnimalTypes::pet002), junk));

    AnimalBehaviour* hatted = MakePet(AnimalTypes::pet001, -3, -5);
    ASSERT_TRUE(hatted->hatMaterial);
    ASSERT_TRUE(hatted->hatMaterial->mainTexture());
    EXPECT_EQ(hatted->hatMaterial->mainTexture()->width(), 6);
    EXPECT_NE(hatted->hatMaterial, hatted->matPostcard);
    EXPECT_TRUE(hatted->hat.Get()->activeSelf());
    EXPECT_EQ(hatted->hat.Get()->GetComponent<engine::MeshRenderer>()->sharedMaterial(), hatted->hatMaterial);

    // The picture reader reports the bad bytes; the pet names the file and goes without a hat.
    failOnErrorLogs = false;
    // The broken picture is decoded inside this call, so the error log has to be tolerated before
    // it, not after.
    AnimalBehaviour* bare = MakePet(AnimalTypes::pet002, 3, -5);
    EXPECT_FALSE(bare->hatMaterial);
    EXPECT_FALSE(bare->hat.Get()->activeSelf());
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Hatpet002.png cannot be read"), 1);
    // No text filter here: the decoder's report must be the sole error logged in the test.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 1);
}

TEST_F(PetStateTest, FirstAppearanceShowsAffectionThenWaitsThenWalksAndTheNextLoadWaits) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 2, -5);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->state(), AnimalState::ShowAffection);
    // The fallback is 0, so reading 1 proves that the set-up wrote the key.
    EXPECT_EQ(SavedData::GetInt("animalId 0_first_time_appear", 0), 1);
    EXPECT_EQ(GameDataManager::GetPetGrowCount(), 1);
    EXPECT_TRUE(GameDataManager::IsPetGrowUp("pet001"));
    EXPECT_EQ(pet->animController->PlayingAniName, "aniInLove");
    // Affection plays once through, unlike the animations started with PlayAnimation, which are
    // made to loop.
    EXPECT_FALSE(pet->animController->GetTrack(1).track.loop());
    EXPECT_TRUE(pet->rb.Get()->isKinematic());

    // Together with the run below, this places the end of the affection between about 1.95 and
    // 2.15 seconds.
    Advance(1.95);
    EXPECT_EQ(pet->state(), AnimalState::ShowAffection);
    ASSERT_TRUE(RunUntil([&] { return pet->state() != AnimalState::ShowAffection; }, 0.2f));
    EXPECT_EQ(pet->state(), AnimalState::Waiting);
    EXPECT_GE(pet->waitTime, 1.0f);
    EXPECT_LE(pet->waitTime, 3.0f);
    // Copied before running on, so that a new draw of waitTime cannot shift the bounds checked
    // below.
    const float wait = pet->waitTime;
    int frames = 0;
    // RunUntil calls the check before each step, once more to leave the loop and again for its
    // answer, so a change after N steps gives N + 2. With a wait of 1.5 s and a change at step 90,
    // frames is 92, inside the allowed 90 to 93. The limit of 3.2 s is just above the longest wait
    // of 3 s.
    ASSERT_TRUE(RunUntil(
        [&] {
            ++frames;
            return pet->state() != AnimalState::Waiting;
        },
        3.2f));
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    // Counted from the frame the wait began (the check before the first step counts too).
    EXPECT_GE(frames / 60.0f, wait);
    EXPECT_LE(frames / 60.0f, wait + 3.0f / 60);

    // The same pet loaded again (its id seen before) waits at once; the grown count stays.
    engine::GameObject::Destroy(pet->gameObject());
    Step();
    AnimalBehaviour* again = MakePet(AnimalTypes::pet001, 2, -5);
    EXPECT_EQ(again->state(), AnimalState::Waiting);
    EXPECT_EQ(GameDataManager::GetPetGrowCount(), 1);
}

TEST_F(PetStateTest, ArrivalsChooseWalkingOrWaitingAndAWalkDrawsANewTargetAtOnce) {
    SavedData::SetInt("animalId 0_first_time_appear", 1);
    // A narrow room keeps the walks short.
    room->roomWidthLeft = 4;
    // With 4 on each side and a margin of 2 from each edge, targets fall between x = -2 and x = 2.
    room->roomWidthRight = 4;
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 0, -5);
    ASSERT_EQ(pet->state(), AnimalState::Waiting);
    int walkAgain = 0, waitAfter = 0;
    AnimalState last = pet->state();
    Vector2 target = pet->destination;
    // Ends at ten arrivals, or after 3600 steps if they do not come.
    for (int frame = 0; frame < 60 * 60 && walkAgain + waitAfter < 10; ++frame) {
        Step();
        const Vector3 p = Pos(pet);
        // Measured against the target held before the step, because an arrival may already have
        // replaced the pet's destination. Both points are x and depth: a pet at (1.2, -5.3) with
        // target (1.5, -5) is 0.42 away and counts as arrived.
        const bool near = Vector2::Distance({p.x, p.z}, target) <= 0.5f;
        if (last == AnimalState::Walking && near && pet->state() == AnimalState::Waiting) ++waitAfter;
        // Walking on leaves the state unchanged, so the new destination is what reveals this kind
        // of arrival.
        if (last == AnimalState::Walking && near && pet->state() == AnimalState::Walking && pet->destination != target)
            ++walkAgain;
        if (pet->state() == AnimalState::Walking) {
            EXPECT_GE(pet->destination.x, 2 - room->roomWidthLeft);
            EXPECT_LE(pet->destination.x, room->roomWidthRight - 2);
            // The destination's y is a depth, not a height.
            EXPECT_GE(pet->destination.y, -10);
            EXPECT_LE(pet->destination.y, -2);
        }
        last = pet->state();
        target = pet->destination;
    }
    EXPECT_EQ(walkAgain + waitAfter, 10);
    // The split between the two choices is not fixed, so just two of each among ten are required.
    EXPECT_GE(walkAgain, 2);
    EXPECT_GE(waitAfter, 2);
}

TEST_F(PetStateTest, SetDestinationIsRefusedInAToyWhileEatingAndInThePod) {
    SavedData::SetInt("animalId 0_first_time_appear", 1);
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 0, -5);
    for (AnimalState busy : {AnimalState::InToy, AnimalState::Eating, AnimalState::InPod}) {
        pet->SetState(busy);
        // Read after SetState, so that a change made on entering the state is not blamed on
        // SetDestination.
        const Vector2 before = pet->destination;
        pet->SetDestination(9, pettest::FloorY(-3), -3);
        EXPECT_EQ(pet->state(), busy) << int(busy);
        EXPECT_EQ(pet->destination, before) << int(busy);
    }
    for (AnimalState free : {AnimalState::Waiting, AnimalState::GetBackUp, AnimalState::Talking}) {
        // Set anew on each pass, since the accepted walk before it left the pet in Walking.
        pet->SetState(free);
        pet->SetDestination(9, pettest::FloorY(-3), -3);
        EXPECT_EQ(pet->state(), AnimalState::Walking) << int(free);
        // The destination keeps x and depth; the height passed in is not part of it.
        EXPECT_EQ(pet->destination, (Vector2{9, -3})) << int(free);
    }
}

TEST_F(PetStateTest, AnimationsLoopWhateverTheCallerAsks) {
    SavedData::SetInt("animalId 0_first_time_appear", 1);
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet002, 0, -5);
    AnimalAnimationsList* list = pet->animList.Get();
    pet->PlayAnimation(list->Happy, false);
    EXPECT_EQ(pet->animController->PlayingAniName, "aniHappy");
    EXPECT_TRUE(list->TrackEmotion->track.loop());
    // This group plays on the movement track, so both tracks are covered.
    pet->PlayRandomAnimation(list->directionLeftAnim, false);
    EXPECT_TRUE(list->TrackMovement->track.loop());
    // A baked pet plays nothing of its own.
    pet->isAnimationBaked = true;
    // Sad differs from the Happy played above, so a start would show in the playing name.
    pet->PlayAnimation(list->Sad, false);
    EXPECT_NE(pet->animController->PlayingAniName, "aniSad");
}

TEST_F(PetStateTest, APetFallenOutOfTheRoomComesBackAtDepthOne) {
    SavedData::SetInt("animalId 0_first_time_appear", 1);
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 5, -5);
    // Moves the body far below the floor and also sideways beyond the right wall, so the return
    // has to correct x as well as height.
    pet->rb.Get()->SetPosition({30, -100.5f, -5});
    Step();
    const Vector3 p = Pos(pet);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.z, 1);
    EXPECT_NEAR(p.y, pettest::FloorY(1), 1e-4);
}

// A pet that records the state it sees in the hooks a state change calls.
class ProbePet : public AnimalBehaviour {
public:
    std::vector<AnimalState> seenEntering, seenLeaving;
    std::vector<int> trashFeedAtTrash;
    int forcedTrash = 0;
    // Notes the state first and then runs the real entry action, so the pet still eats as usual.
    void EnterEating() override {
        seenEntering.push_back(state());
        AnimalBehaviour::EnterEating();
    }
    // Replaces the base action altogether; the meal count checked below must therefore not depend
    // on it.
    void ExitEatingMeals() override { seenLeaving.push_back(state()); }
    // Places no trash and ignores unforced calls, so the timed kind cannot disturb the count.
    void CreateTrash(bool forcePoop) override {
        if (!forcePoop) return;
        ++forcedTrash;
        trashFeedAtTrash.push_back(trashFeedTimes);
    }
};

TEST_F(PetStateTest, EntryActionsSeeTheOldStateAndTheThirdMealLeavesTrashInTheSameCall) {
    // Built by hand because the probe class must stand where a template would carry a plain
    // AnimalBehaviour. The body and collider are added before the pet, and InitStart is called
    // directly.
    auto* obj = engine::GameObject::Create("probe", view);
    obj->transform()->SetPosition({0, 0, -5});
    obj->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    obj->AddComponent<engine::SphereCollider>();
    auto* pet = obj->AddComponent<ProbePet>();
    pet->InitStart(false);
    EXPECT_EQ(pet->state(), AnimalState::ShowAffection);
    // No animations bound (no dressed model): the state machine runs all the same.
    EXPECT_FALSE(pet->animController);
    // The meal count runs 1, 2, 0 and the forced trash 0, 0, 1, both checked right after leaving
    // Eating with no step between.
    for (int meal = 1; meal <= 3; ++meal) {
        pet->SetState(AnimalState::Eating);
        EXPECT_TRUE(pet->rb.Get()->isKinematic());
        pet->SetState(AnimalState::Waiting);
        EXPECT_EQ(pet->trashFeedTimes, meal % 3) << meal;
        EXPECT_EQ(pet->forcedTrash, meal / 3) << meal;
    }
    // The first meal interrupts the affection and the next two begin from Waiting; seeing Eating
    // here would mean the new state was stored before the entry action.
    EXPECT_EQ(pet->seenEntering,
              (std::vector<AnimalState>{AnimalState::ShowAffection, AnimalState::Waiting, AnimalState::Waiting}));
    EXPECT_EQ(pet->seenLeaving, (std::vector<AnimalState>(3, AnimalState::Eating)));
    // The forced trash comes after the state is stored, with the count already reset.
    EXPECT_EQ(pet->trashFeedAtTrash, (std::vector<int>{0}));
}

} // namespace
