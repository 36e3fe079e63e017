// The milk bottle over newborns in a small room on the shipped content: held still over a hungry newborn
// it feeds after half a second without a release; over a sleeping one it feeds nothing and goes back
// when released; held over a hungry newborn's thought bubble it feeds that newborn; picked up again while
// it slides back it stays in the hand; it shows while hatched newborns exist.
#include <gtest/gtest.h>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/ui/Image.h"
#include "room_objects/ItemMilkBottle.h"
#include "shell/Common.h"
#include "shell/SavedData.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/MindBubble.h"
#include "world/PetRoomFixture.h"

namespace {

using engine::Vector3;

class MilkBottleTest : public pettest::PetRoomFixture {
protected:
    void SetUp() override {
        PetRoomFixture::SetUp();
        room->newbornInfo.assign(30, NewbornData{3, 15});
        SavedData::SetInt("tutorialMode", 1);
        auto* obj = engine::GameObject::Create("MilkBottle");
        obj->transform()->SetPosition({6, 3, 0});
        obj->AddComponent<engine::Image>();
        bottle = obj->AddComponent<ItemMilkBottle>();
        bottle->TagFilter = "AnimalBaby";
        room->uiMilkBottle = obj;
    }

    // A hatched newborn at depth -4.5 in the saved status.
    AnimalBabyBehaviour* MakeNewborn(AnimalBabyStatus status) {
        SavedData::SetString("babyType0", "Newborn");
        SavedData::SetInt("babyStatus0", int(status));
        engine::GameObject* obj = Common::InstantiatePrefab("Prefab/AnimalBaby", {0, 0, -4.5f}, view);
        AnimalData record(AnimalTypes::pet001, AnimalLifeTypes::Newborn);
        room->GiveBabyRecord(obj, record);
        return obj->GetComponent<AnimalBabyBehaviour>();
    }

    // Picks the bottle up with a finger on the newborn's body, the bottle under the finger.
    DarnTouchRef PickUpOver(const AnimalBabyBehaviour* baby) {
        const Vector3 body = baby->transform()->position() + Vector3{0, 0.9f, 0};
        bottle->transform()->SetPosition(body);
        DarnTouchRef finger = Finger(ScreenOf(body));
        bottle->OnTouch(finger);
        return finger;
    }

    ItemMilkBottle* bottle = nullptr;
};

TEST_F(MilkBottleTest, HeldStillOverAHungryNewbornItFeedsAfterHalfASecondWithoutARelease) {
    AnimalBabyBehaviour* baby = MakeNewborn(AnimalBabyStatus::Hungry);
    Step(2);
    ASSERT_TRUE(bottle->IsShown());
    ASSERT_EQ(baby->status, AnimalBabyStatus::Hungry);
    PickUpOver(baby);
    ASSERT_EQ(bottle->state, ItemBehaviour::ItemState::Dragging);
    Advance(0.4);
    EXPECT_EQ(baby->status, AnimalBabyStatus::Hungry);
    EXPECT_EQ(bottle->state, ItemBehaviour::ItemState::Dragging);
    Advance(0.2);
    EXPECT_EQ(baby->status, AnimalBabyStatus::Eat);
    EXPECT_EQ(bottle->state, ItemBehaviour::ItemState::Returning);
    Advance(0.3);
    EXPECT_EQ(bottle->state, ItemBehaviour::ItemState::None);
}

TEST_F(MilkBottleTest, HeldOverAHungryNewbornsBubbleAloneItFeedsThatNewborn) {
    AnimalBabyBehaviour* baby = MakeNewborn(AnimalBabyStatus::Hungry);
    // The bubble grown to its size.
    Advance(1);
    MindBubble* bubble = baby->mindBubble.Get();
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(bubble->IsShowing());
    EXPECT_EQ(bubble->animalBaby.Get(), baby) << "the template links the bubble to its newborn";
    // As where the bubble stands clear of the body in the room: the body's own colliders off, so the
    // bottle meets only the bubble.
    for (engine::Collider2D* c : baby->gameObject()->GetComponentsInChildren<engine::Collider2D>())
        if (c->gameObject()->CompareTag("AnimalBaby")) c->SetEnabled(false);
    const Vector3 at = bubble->transform()->position();
    for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll({at.x, at.y}, {1, 1}, 0))
        ASSERT_FALSE(c->gameObject()->CompareTag("AnimalBaby"));
    bottle->transform()->SetPosition(at);
    bottle->OnTouch(Finger(ScreenOf(at)));
    Advance(0.6);
    EXPECT_EQ(baby->status, AnimalBabyStatus::Eat);
}

TEST_F(MilkBottleTest, OverASleepingNewbornItFeedsNothingAndReturnsWhenReleased) {
    AnimalBabyBehaviour* baby = MakeNewborn(AnimalBabyStatus::Sleep);
    Step(2);
    ASSERT_EQ(baby->status, AnimalBabyStatus::Sleep);
    DarnTouchRef finger = PickUpOver(baby);
    Advance(1);
    EXPECT_GE(bottle->holdTimer, 0.5f);
    EXPECT_EQ(bottle->state, ItemBehaviour::ItemState::Dragging);
    EXPECT_EQ(baby->status, AnimalBabyStatus::Sleep);
    LiftFinger(finger);
    Step();
    EXPECT_EQ(bottle->state, ItemBehaviour::ItemState::Returning);
    EXPECT_EQ(baby->status, AnimalBabyStatus::Sleep);
    EXPECT_EQ(SavedData::GetInt("feedToGrowCounter0", 0), 0);
}

TEST_F(MilkBottleTest, APickUpDuringTheSlideBackStaysInTheHand) {
    AnimalBabyBehaviour* baby = MakeNewborn(AnimalBabyStatus::Sleep);
    Step(2);
    DarnTouchRef finger = PickUpOver(baby);
    LiftFinger(finger);
    Step();
    ASSERT_TRUE(bottle->isReturning());
    PickUpOver(baby);
    EXPECT_FALSE(bottle->isReturning());
    Advance(0.5);
    EXPECT_EQ(bottle->state, ItemBehaviour::ItemState::Dragging);
}

TEST_F(MilkBottleTest, TheBottleShowsWhileAHatchedNewbornExistsAndHidesWhenItIsGone) {
    Step();
    EXPECT_FALSE(bottle->IsShown());
    AnimalBabyBehaviour* baby = MakeNewborn(AnimalBabyStatus::Hungry);
    Step();
    EXPECT_TRUE(bottle->IsShown());
    // A hidden bottle ignores touches.
    engine::GameObject::Destroy(baby->gameObject());
    Step();
    room->ActivateMilkBottleUI();
    EXPECT_FALSE(bottle->IsShown());
    bottle->OnTouch(Finger({100, 100}));
    EXPECT_EQ(bottle->state, ItemBehaviour::ItemState::None);
}

} // namespace
