// The food box in the shipped room "Main" with a grown pet: hidden while no adult exists, carried under a
// finger (the room camera pans near the screen edges), a walking pet under it stops for food, the release
// feeds the pet and the box slides back in 0.25 s; a pick-up during the slide keeps the box in the hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/ItemFoodBox.h"
#include "shell/Common.h"
#include "shell/SavedData.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/AnimalBehaviour.h"
#include "world/RoomFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using State = ItemBehaviour::ItemState;

class FoodBox : public roomtest::RoomFixture {
protected:
    // The room with pet001 grown, walking at x 2 on the floor's front.
    void LoadWithPet() {
        SavedData::SetInt("pet001", 3);
        SavedData::SetInt("animalId 0_first_time_appear", 1);
        World::SavePosition("pet001", {2.0f, -1.0f, -2.7475f});
        // The room reads the store from its file when the scene comes.
        SavedData::Save();
        room = LoadMain();
        ASSERT_NE(room, nullptr);
        Step(30);
        ASSERT_EQ(room->animals.size(), 1u);
        pet = room->animals[0].Get();
        box = room->uiFoodBox->GetComponent<ItemFoodBox>();
        ASSERT_NE(box, nullptr);
    }
    float CameraX() const { return room->gameCamera->transform()->position().x; }
    // The finger on the box, picked up.
    void PickUp() {
        const Vector3 screen = room->_uiCam->WorldToScreenPoint(box->transform()->position());
        finger = std::make_shared<DarnTouch>(engine::Touch{0, {screen.x, screen.y}}, room->gameCamera.Get());
        box->OnTouch(finger);
    }
    void FingerAt(float x, float y) { finger->touch.position = {x, y}; }
    // The finger where the box's drop square centres on a room point.
    void FingerOver(Vector3 room) {
        const Vector3 ui{room.x - CameraX() - box->touchOffset.x, room.y - box->touchOffset.y, 0.0f};
        const Vector3 screen = this->room->_uiCam->WorldToScreenPoint(ui);
        FingerAt(screen.x, screen.y);
    }
    void Lift() { finger->touch.phase = engine::TouchPhase::Ended; }
    std::string Picture() const { return box->GetComponent<DynamicAsset>()->spriteName(); }

    World* room = nullptr;
    AnimalBehaviour* pet = nullptr;
    ItemFoodBox* box = nullptr;
    DarnTouchRef finger;
};

TEST_F(FoodBox, IsHiddenWhileNoAdultPetExists) {
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    Step(30);
    EXPECT_FALSE(room->uiFoodBox->activeSelf());
}

TEST_F(FoodBox, AWalkingPetUnderTheBoxStopsForFoodAndTheReleaseFeedsItAndTheBoxSlidesBack) {
    LoadWithPet();
    EXPECT_TRUE(room->uiFoodBox->activeSelf());
    EXPECT_EQ(Picture(), "food_s");
    GameObject* place = room->uiFoodBox->parent();
    const Vector3 rest = box->transform()->localPosition();

    PickUp();
    EXPECT_EQ(box->state, State::Dragging);
    EXPECT_EQ(room->uiFoodBox->parent(), GameObject::Find("PopupUI"));
    Step();
    EXPECT_EQ(Picture(), "food");

    pet->SetState(AnimalState::Walking);
    const Vector3 body = pet->touchableCollider->transform()->position();
    FingerOver(body);
    Step();
    EXPECT_EQ(pet->state(), AnimalState::StopForFood);

    Lift();
    Step();
    EXPECT_EQ(pet->state(), AnimalState::Eating);
    EXPECT_EQ(box->state, State::Returning);
    EXPECT_EQ(room->uiFoodBox->parent(), place);
    EXPECT_FALSE(box->touch);
    Advance(0.15);
    EXPECT_EQ(box->state, State::Returning);
    Advance(0.15);
    EXPECT_EQ(box->state, State::None);
    EXPECT_LT(Vector3::Distance(box->transform()->localPosition(), rest), 1e-3f);
    EXPECT_EQ(Picture(), "food_s");
}

TEST_F(FoodBox, TheDropSquareIsTheBoxsRoomPointAfterTheCameraMovedAndANearMissFeedsNobody) {
    LoadWithPet();
    Vector3 cam = room->gameCamera->transform()->position();
    cam.x = 1.5f;
    room->gameCamera->transform()->SetPosition(cam);
    PickUp();
    Step();
    // The pet's body is a circle of radius 1 at its touch point: a square reaching 0.5 beyond it misses.
    const Vector3 body = pet->touchableCollider->transform()->position();
    FingerOver({body.x + 2.1f, body.y, 0});
    Step();
    Lift();
    Step();
    EXPECT_NE(pet->state(), AnimalState::Eating);
    EXPECT_EQ(box->state, State::Returning);

    Advance(0.4);
    PickUp();
    Step();
    const Vector3 now = pet->touchableCollider->transform()->position();
    FingerOver({now.x + 1.2f, now.y, 0});
    Step();
    Lift();
    Step();
    EXPECT_EQ(pet->state(), AnimalState::Eating);
}

// While the box is carried a newborn takes no touch: its body goes off at the pick-up and comes back
// when the box is let go, however it is let go.
TEST_F(FoodBox, NewbornsTakeNoTouchWhileTheBoxIsCarried) {
    LoadWithPet();
    GameObject* baby = Common::InstantiatePrefab(room->getPetPrefabPath(AnimalTypes::pet002), {-3, 0, -4.5f}, room->babyParent.Get());
    ASSERT_NE(baby, nullptr);
    AnimalData record(AnimalTypes::pet002, AnimalLifeTypes::Newborn);
    record.id = 0;
    room->GiveBabyRecord(baby, record);
    Step(5);
    ASSERT_EQ(room->babyAnimals.size(), 1u);
    auto* body = baby->GetComponentInChildren<engine::CircleCollider2D>(true);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->enabled());

    PickUp();
    Step();
    EXPECT_FALSE(body->enabled());
    FingerOver({-3, 0, 0});
    Step(3);
    EXPECT_FALSE(body->enabled());
    Lift();
    Step();
    EXPECT_TRUE(body->enabled());

    // Picked up again during the slide back, then the room cancels the carry.
    Advance(0.1);
    PickUp();
    Step();
    EXPECT_FALSE(body->enabled());
    box->CancelInteraction();
    EXPECT_TRUE(body->enabled());
}

TEST_F(FoodBox, TheCameraPansNearTheScreenEdgesAtUpTo16UnitsASecond) {
    LoadWithPet();
    PickUp();
    const float w = float(engine::Device::screenWidth());
    FingerAt(w / 2, 300);
    Step();
    const float start = CameraX();
    Step(30);
    EXPECT_NEAR(CameraX(), start, 1e-4f) << "between the margins the camera stays";
    FingerAt(128, 300);
    Step(30);
    EXPECT_NEAR(CameraX(), start, 1e-4f) << "128 pixels from the edge is still the middle";

    // 64 pixels from the right edge: 8 units a second.
    FingerAt(w - 64, 300);
    Step(60);
    EXPECT_NEAR(CameraX() - start, 8.0f, 0.2f);
    const float right = CameraX();
    FingerAt(32, 300);
    Step(30);
    EXPECT_NEAR(CameraX() - right, -6.0f, 0.2f);
}

TEST_F(FoodBox, APickUpDuringTheSlideBackKeepsTheBoxInTheHand) {
    LoadWithPet();
    PickUp();
    Step();
    Lift();
    Step();
    ASSERT_EQ(box->state, State::Returning);
    Advance(0.1);
    PickUp();
    EXPECT_EQ(box->state, State::Dragging);
    Advance(0.5);
    EXPECT_EQ(box->state, State::Dragging) << "the slide's end would have dropped it";
    EXPECT_FALSE(box->isReturning());
    EXPECT_EQ(Picture(), "food");
    const float w = float(engine::Device::screenWidth());
    FingerAt(w / 2, 540);
    Step();
    const Vector3 under = room->_uiCam->ScreenToWorldPoint({w / 2, 540, 0});
    // It follows the finger, and stays over its room spot while the camera pans (the pick-up point is
    // near the left edge).
    EXPECT_GT(box->initCameraPosition.x - CameraX(), 1.0f);
    EXPECT_NEAR(box->transform()->position().x, under.x + box->touchOffset.x + box->initCameraPosition.x - CameraX(),
                1e-3f);
}

} // namespace
