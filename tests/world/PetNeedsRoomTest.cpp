// The pets' needs in the shipped scene "Main": the room's one meter manager, a saved grown pet whose
// food meter is empty showing its bubble once its meters load, the ticks writing both meters, and the
// manager's value at quit.
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "foundation/DynamicAsset.h"
#include "world/AIManager.h"
#include "world/AnimalAI.h"
#include "world/AnimalBehaviour.h"
#include "world/MindBubble.h"

namespace {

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

} // namespace
