// How an adult pet moves on the tilted floor of a small room on the shipped content: walking to a
// target, resting on the slope, the finger follow, the throw and getting back up, the contact and zone
// rules, the swap of its 3D and 2D bodies, and the walking speed by body type.
#include <gtest/gtest.h>

#include <vector>

#include "PetRoomFixture.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collision.h"
#include "shell/SavedData.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using pettest::MoveFinger;

class PetPhysicsTest : public pettest::PetRoomFixture {
protected:
    void SetUp() override {
        PetRoomFixture::SetUp();
        // Seen before: every pet starts waiting.
        for (int id = 0; id < 4; ++id) SavedData::SetInt("animalId " + std::to_string(id) + "_first_time_appear", 1);
    }

    // The pet's contact handler as the engine calls it, with `other` as the other side.
    static void Bump(AnimalBehaviour* pet, engine::GameObject* other, bool stay) {
        engine::Collision c;
        c.gameObject = other;
        c.transform = other->transform();
        engine::ICollisionReceiver& receiver = *pet;
        if (stay) receiver.OnCollisionStay(c);
        else receiver.OnCollisionEnter(c);
    }
};

TEST_F(PetPhysicsTest, AWalkReachesATargetTenUnitsAwayAcrossTheSlope) {
    struct Case {
        float x, z, toX, toZ;
    };
    for (const Case& c : {Case{-5, -6, 5, -6}, Case{5, -6, -5, -6}, Case{0, -2, 8, -8}, Case{0, -9, -6, -1}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " to " << c.toX << "," << c.toZ);
        AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, c.x, c.z);
        Step(30);
        pet->SetDestination(c.toX, pettest::FloorY(c.toZ), c.toZ);
        bool arrived = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                const Vector3 p = Pos(pet);
                arrived = Vector2::Distance({p.x, p.z}, {c.toX, c.toZ}) <= 0.3f;
                return arrived || pet->state() != AnimalState::Walking || pet->destination != Vector2{c.toX, c.toZ};
            },
            12.0f));
        EXPECT_TRUE(arrived) << "stopped at " << Pos(pet).x << "," << Pos(pet).z << " in state " << int(pet->state());
        // On the floor all along.
        EXPECT_NEAR(Pos(pet).y, pettest::FloorY(Pos(pet).z), 0.25f);
        engine::GameObject::Destroy(pet->gameObject());
        Step();
    }
}

TEST_F(PetPhysicsTest, ABodyAtRestOnTheSlopeDoesNotSlideDown) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet002, 3, -6);
    pet->SetState(AnimalState::None);
    pet->rb.Get()->SetIsKinematic(false);
    Step(60);
    const Vector3 settled = Pos(pet);
    Step(180);
    EXPECT_NEAR(Pos(pet).z, settled.z, 0.02f);
    EXPECT_NEAR(Pos(pet).x, settled.x, 0.02f);
    EXPECT_LT(Speed(pet), 0.01f);
}

TEST_F(PetPhysicsTest, ADraggedPetFollowsTheFingerAndAFlickIsCappedAt12) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 0, -5);
    const Vector3 start = Pos(pet);
    DarnTouchRef finger = Finger(ScreenOf(start + Vector3{0, 1, 0}));
    pet->OnTouch(finger);
    EXPECT_EQ(pet->state(), AnimalState::Dragging);
    EXPECT_TRUE(room->isDraggingObject);
    EXPECT_EQ(room->draggingObject.Get(), pet->gameObject());
    EXPECT_FALSE(pet->rb.Get()->useGravity());
    EXPECT_FLOAT_EQ(pet->ignoreCollisionTimer, 0);

    // The body follows the finger's room point, half a unit below it, at its own depth.
    const Vector3 aim = start + Vector3{3, 2.5f, 0};
    MoveFinger(finger, ScreenOf(aim));
    Step(60);
    EXPECT_NEAR(Pos(pet).x, aim.x, 0.05f);
    EXPECT_NEAR(Pos(pet).y, aim.y - 0.5f, 0.05f);
    EXPECT_NEAR(Pos(pet).z, start.z, 0.01f);

    // A flick far to the left: the last follow speed is far above 12 and the throw keeps its direction.
    MoveFinger(finger, ScreenOf(aim + Vector3{-7, 0.5f, 0}));
    Step(1);
    const Vector3 follow = pet->rb.Get()->velocity();
    ASSERT_GT(follow.magnitude(), 12);
    LiftFinger(finger);
    Step(1);
    EXPECT_EQ(pet->state(), AnimalState::GetBackUp);
    EXPECT_EQ(pet->interact_type, InteractionTypes::Drop);
    EXPECT_FALSE(room->isDraggingObject);
    EXPECT_EQ(room->draggingObject.Get(), nullptr);
    EXPECT_FALSE(pet->touch);
    EXPECT_TRUE(pet->rb.Get()->useGravity());
    // Gravity has had at most one step since the throw.
    const Vector3 thrown = pet->rb.Get()->velocity();
    EXPECT_NEAR(thrown.magnitude(), 12, 0.25f);
    EXPECT_GT(Vector3::Dot(thrown.normalized(), follow.normalized()), 0.95f);

    // It falls, lands and walks on.
    ASSERT_TRUE(RunUntil([&] { return pet->state() != AnimalState::GetBackUp; }, 5));
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_NEAR(Pos(pet).y, pettest::FloorY(Pos(pet).z), 0.3f);
}

TEST_F(PetPhysicsTest, AStillReleaseFallsUnderGravityAndGetsBackUpOnTheFloor) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet002, 0, -5);
    const Vector3 start = Pos(pet);
    DarnTouchRef finger = Finger(ScreenOf(start + Vector3{0, 3.5f, 0}));
    pet->OnTouch(finger);
    Step(90);
    const float held = Pos(pet).y;
    EXPECT_NEAR(held, start.y + 3, 0.05f);
    LiftFinger(finger);
    Step(1);
    EXPECT_EQ(pet->state(), AnimalState::GetBackUp);
    EXPECT_LT(Speed(pet), 1);
    // In the air it stays in GetBackUp; it walks once it touches the floor.
    Step(10);
    EXPECT_EQ(pet->state(), AnimalState::GetBackUp);
    EXPECT_LT(Pos(pet).y, held);
    ASSERT_TRUE(RunUntil([&] { return pet->state() != AnimalState::GetBackUp; }, 3));
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_NEAR(Pos(pet).y, pettest::FloorY(Pos(pet).z), 0.2f);
}

TEST_F(PetPhysicsTest, ADraggedPetPansTheCameraOnlyNearTheScreenEdges) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 0, -5);
    DarnTouchRef finger = Finger(ScreenOf(Pos(pet)));
    pet->OnTouch(finger);
    struct Case {
        float screenX, unitsPerSecond;
    };
    float x = camera->transform()->position().x;
    for (const Case& c : {Case{960, 0}, Case{1920 - 64, 8}, Case{1920, 16}, Case{0, -16}, Case{64, -8}, Case{128, 0}}) {
        MoveFinger(finger, {c.screenX, 540});
        Step(30);
        const float now = camera->transform()->position().x;
        EXPECT_NEAR(now - x, c.unitsPerSecond * 0.5f, 0.05f) << c.screenX;
        x = now;
    }
}

TEST_F(PetPhysicsTest, AWalkingPetTurnsAtAWallOnceItsBumpTimerHasRunOut) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 0, -5);
    engine::GameObject* wall = engine::GameObject::Find("rightWall");
    pet->SetDestination(50, pettest::FloorY(-5), -5);
    pet->ignoreCollisionTimer = 3;
    Bump(pet, wall, false);
    EXPECT_EQ(pet->destination, (Vector2{50, -5}));
    pet->ignoreCollisionTimer = 0;
    Bump(pet, wall, false);
    EXPECT_NE(pet->destination, (Vector2{50, -5}));
    EXPECT_EQ(pet->state(), AnimalState::Walking);

    // In a whole run: a pet sent beyond the wall never passes it and walks elsewhere.
    pet->SetDestination(50, pettest::FloorY(-5), -5);
    pet->ignoreCollisionTimer = 0;
    ASSERT_TRUE(RunUntil([&] { return pet->destination != Vector2{50, -5}; }, 15));
    EXPECT_LT(Pos(pet).x, room->roomWidthRight - 2 + 0.5f);
    EXPECT_LE(pet->destination.x, room->roomWidthRight - 2);
}

TEST_F(PetPhysicsTest, AStuckWalkerReplansAndThePersonDressStationSendsItToDepthSevenAndAHalf) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 4, -5);
    auto* station = engine::GameObject::Create("TovraDress_pos");
    station->SetTag("TovraDress");
    auto* crate = engine::GameObject::Create("crate");
    pet->SetDestination(-10, pettest::FloorY(-3), -3);
    pet->rb.Get()->SetVelocity({0.5f, 0, 0});
    Bump(pet, crate, true);
    // Slower than 0.2 only re-plans.
    EXPECT_EQ(pet->destination, (Vector2{-10, -3}));
    pet->rb.Get()->SetVelocity({0.1f, 0, 0});
    Bump(pet, crate, true);
    EXPECT_NE(pet->destination, (Vector2{-10, -3}));

    failOnErrorLogs = false;
    pet->rb.Get()->SetVelocity({0.9f, 0, 0});
    Bump(pet, station, true);
    EXPECT_EQ(pet->state(), AnimalState::Walking);
    EXPECT_EQ(pet->destination, (Vector2{Pos(pet).x, -7.5f}));
    EXPECT_FALSE(pet->checkForObjectsInPath);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "animal collision touch TovraDress"), 1);
}

TEST_F(PetPhysicsTest, AWaitingPetInANoStandingZoneWalksOffAndIgnoresBumpsForAWhile) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, -3, -5);
    ASSERT_EQ(pet->state(), AnimalState::Waiting);
    auto* zone = engine::GameObject::Create("NoStanding");
    zone->SetTag("NoStanding");
    zone->transform()->SetPosition(Pos(pet) + Vector3{0, 1, 0});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({3, 3, 3});
    box->SetIsTrigger(true);
    // A waiting pet is kinematic, and kinematic bodies meet triggers too.
    ASSERT_TRUE(RunUntil([&] { return pet->state() == AnimalState::Walking; }, 1));
    EXPECT_NEAR(pet->ignoreCollisionTimer, pet->ignoreCollisionTime * 0.5f, 0.05f);
    // Leaving the zone ends the grace.
    zone->transform()->SetPosition({40, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return pet->ignoreCollisionTimer <= 0; }, 1));
}

// Counts the contact messages the pet's object hears, and in which frame.
class ContactCounter : public engine::Component, public engine::ICollisionReceiver {
public:
    std::vector<std::int64_t> frames;
    void OnCollisionEnter(const engine::Collision&) override { frames.push_back(engine::Time::frameCount()); }
    void OnCollisionStay(const engine::Collision&) override { frames.push_back(engine::Time::frameCount()); }
};

TEST_F(PetPhysicsTest, BodiesSwapBothWaysInOneFrameAndTheRemovedSetHearsNothingMore) {
    AnimalBehaviour* pet = MakePet(AnimalTypes::pet001, 0, -5);
    pet->SetState(AnimalState::GetBackUp);
    pet->SetState(AnimalState::None);
    pet->rb.Get()->SetIsKinematic(false);
    auto* counter = pet->gameObject()->AddComponent<ContactCounter>();
    Step(30);
    ASSERT_FALSE(counter->frames.empty());
    // A handle, not the address: a new body may be given the old one's memory.
    const engine::ComponentHandle<engine::Rigidbody> old3d(pet->rb.Get());

    pet->Toggle2DPhysics(true, true);
    EXPECT_TRUE(pet->physics2D);
    EXPECT_EQ(pet->rb.Get(), nullptr);
    ASSERT_NE(pet->rb2d.Get(), nullptr);
    EXPECT_FLOAT_EQ(pet->myCollider2D.Get()->sharedMaterial().friction, pet->pMat2DSlide.friction);
    EXPECT_FLOAT_EQ(pet->myCollider2D.Get()->radius(), room->AnimalCollider2DRadius);
    pet->Toggle2DPhysics(false, false);
    EXPECT_FALSE(pet->physics2D);
    EXPECT_EQ(pet->rb2d.Get(), nullptr);
    ASSERT_NE(pet->rb.Get(), nullptr);
    EXPECT_EQ(old3d.Get(), nullptr) << "the old body went at once";
    EXPECT_TRUE(pet->rb.Get()->isKinematic());
    EXPECT_TRUE(pet->rb.Get()->freezeRotation());
    EXPECT_EQ(pet->myCollider.Get()->center(), (Vector3{0, room->AnimalCollider2DOffset, 0}));

    const std::int64_t swapFrame = engine::Time::frameCount();
    counter->frames.clear();
    Step(1);
    for (std::int64_t f : counter->frames) EXPECT_GT(f, swapFrame);
    EXPECT_EQ(pet->gameObject()->GetComponents<engine::Rigidbody>().size(), 1u);
    EXPECT_EQ(pet->gameObject()->GetComponents<engine::SphereCollider>().size(), 1u);
    EXPECT_EQ(pet->gameObject()->GetComponents<engine::Rigidbody2D>().size(), 0u);
    // The new body takes over: walking again, the pet stands on the floor and moves.
    pet->SetDestination(4, pettest::FloorY(-5), -5);
    Step(60);
    EXPECT_GT(Pos(pet).x, 1);
    EXPECT_NEAR(Pos(pet).y, pettest::FloorY(Pos(pet).z), 0.25f);
}

TEST_F(PetPhysicsTest, OnlyLandPetsWalkFasterAndFasterAnimated) {
    AnimalBehaviour* land = MakePet(AnimalTypes::pet001, -5, -5);
    AnimalBehaviour* mermaid = MakePet(AnimalTypes::pet002, 5, -5);
    float lowest = 10, highest = 0;
    for (int walk = 0; walk < 20; ++walk) {
        land->SetState(AnimalState::Walking);
        mermaid->SetState(AnimalState::Walking);
        const float r = land->runForce / land->moveForce;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        EXPECT_FLOAT_EQ(land->animList.Get()->TrackMovement->timeScale, r * 1.5f);
        EXPECT_FLOAT_EQ(mermaid->runForce, mermaid->moveForce);
        EXPECT_FLOAT_EQ(mermaid->animList.Get()->TrackMovement->timeScale, 1);
    }
    EXPECT_GE(lowest, 1);
    EXPECT_LE(highest, 2);
    EXPECT_GT(highest - lowest, 0.3f);
    // Every other state starts at speed 1 again.
    land->SetState(AnimalState::Waiting);
    EXPECT_FLOAT_EQ(land->animList.Get()->TrackMovement->timeScale, 1);
}

} // namespace
