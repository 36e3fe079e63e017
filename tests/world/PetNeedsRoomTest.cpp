// The pets' needs in the shipped scene "Main": the room's one meter manager, a saved grown pet whose
// food meter is empty showing its bubble once its meters load, the ticks writing both meters, and the
// manager's value at quit; three meals from the food box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RoomFixture.h"
#include "engine/graphics/Camera.h"
#include "room_objects/ItemFoodBox.h"
#include "foundation/DynamicAsset.h"
#include "world/AIManager.h"
#include "world/AnimalAI.h"
#include "world/AnimalBehaviour.h"
#include "world/MindBubble.h"

namespace {

using engine::Vector3;
using PetNeedsRoomTest = roomtest::RoomFixture;

TEST_F(PetNeedsRoomTest, ASavedHungryPetShowsItsFoodBubbleAndItsMetersTickInTheRoom) {
    SavedData::SetInt("pet001", 3);
    World::SavePosition("pet001", {2, World::GetYFromZ(-4), -4});
    SavedData::SetInt("pet001Number", 0);
    SavedData::SetInt("animalId 0_first_time_appear", 1);
    SavedData::SetDouble("pet001HungerValue", 0);
    SavedData::SetDouble("pet001SleepValue", 0.5);
    SavedData::SetInt("pet001OfflineLoadHappened", 1);
    // The room reads the store from its file when the scene comes.
    SavedData::Save();
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(FinishLoading());
    ASSERT_NE(AIManager::instance(), nullptr);
    AnimalBehaviour* pet = room->GetAnimalBehaviour(AnimalTypes::pet001);
    ASSERT_NE(pet, nullptr);
    Step(10);
    AnimalAI* meters = pet->animalAI.Get();
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(AIManager::instance()->LiveAIs().size(), 1u);
    EXPECT_EQ(meters->foodMeter, 0.0f);
    EXPECT_FLOAT_EQ(meters->sleepMeter, 0.5f);
    MindBubble* bubble = pet->mindBubble.Get();
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(bubble->IsShowing());
    EXPECT_EQ(bubble->bubleType, MindBubbleType::AdultFeed);
    auto* icon = bubble->iconPlaceholder.Get()->gameObject()->GetComponent<DynamicAsset>();
    EXPECT_EQ(icon->spriteName(), "food");

    // Five seconds after the pet's start the first tick writes both meters.
    const double sleepBefore = SavedData::GetDouble("pet001SleepValue", 0);
    Step(5 * 60);
    EXPECT_EQ(SavedData::GetDouble("pet001HungerValue", -1), 0.0);
    EXPECT_LT(SavedData::GetDouble("pet001SleepValue", 1), sleepBefore);

    engine().SendApplicationQuit();
    EXPECT_NE(SavedFile().find("ToiletTimeout"), std::string::npos);
}

TEST_F(PetNeedsRoomTest, ThreeMealsFromTheFoodBoxRaiseTheMeterTwiceEachAndLeaveTrashAtThePetsSpot) {
    SavedData::SetInt("pet001", 3);
    SavedData::SetInt("animalId 0_first_time_appear", 1);
    World::SavePosition("pet001", {2.0f, -1.0f, -2.7475f});
    SavedData::SetDouble("pet001HungerValue", 0);
    SavedData::SetInt("pet001OfflineLoadHappened", 1);
    SavedData::Save();
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    Step(30);
    ASSERT_EQ(room->animals.size(), 1u);
    AnimalBehaviour* pet = room->animals[0].Get();
    auto* box = room->uiFoodBox->GetComponent<ItemFoodBox>();
    ASSERT_NE(box, nullptr);
    AnimalAI* meters = pet->animalAI.Get();
    ASSERT_NE(meters, nullptr);
    ASSERT_EQ(meters->foodMeter, 0.0f);

    // The box is carried over the pet and let go there.
    auto feed = [&] {
        const float camX = room->gameCamera->transform()->position().x;
        const Vector3 at = room->_uiCam->WorldToScreenPoint(box->transform()->position());
        auto finger = std::make_shared<DarnTouch>(engine::Touch{0, {at.x, at.y}}, room->gameCamera.Get());
        box->OnTouch(finger);
        Step();
        pet->SetState(AnimalState::Waiting);
        pet->waitTime = 1000;
        const Vector3 body = pet->touchableCollider->transform()->position();
        const Vector3 over = room->_uiCam->WorldToScreenPoint(
            {body.x - camX - box->touchOffset.x, body.y - box->touchOffset.y, 0.0f});
        finger->touch.position = {over.x, over.y};
        Step();
        finger->touch.phase = engine::TouchPhase::Ended;
        Step();
    };
    const float expected[] = {0.8f, 1.0f, 1.0f};
    for (int meal = 0; meal < 3; ++meal) {
        SCOPED_TRACE(meal);
        const float before = meters->foodMeter;
        feed();
        ASSERT_EQ(pet->state(), AnimalState::Eating);
        EXPECT_FLOAT_EQ(meters->foodMeter, std::min(1.0f, before + 0.4f));
        const Vector3 spot = pet->transform()->position();
        ASSERT_TRUE(StepUntil([&] { return pet->state() != AnimalState::Eating; }, 30));
        EXPECT_FLOAT_EQ(meters->foodMeter, expected[meal]);
        if (meal < 2) {
            EXPECT_TRUE(room->listTrash.list.empty());
            continue;
        }
        // The third meal's end leaves one trash of the first kind where the pet ate, saved at once.
        ASSERT_EQ(room->listTrash.list.size(), 1u);
        EXPECT_EQ(room->listTrash.list[0].type, 0);
        EXPECT_NEAR(room->listTrash.list[0].x, spot.x, 0.05f);
        EXPECT_NE(SavedData::GetJSON("TrashList", "").value_or("").find("addStartTime"), std::string::npos);
    }
}

} // namespace
