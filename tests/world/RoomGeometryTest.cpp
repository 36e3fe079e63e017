/*
 * Checks the arithmetic a room uses to place things: its widths and walls, the camera's limits,
 * the jump arc, the depth rule, egg spots, beds and walking targets. Each test gets a fresh room
 * from SetUp, then writes the room's public fields and lists directly and calls the method under
 * test. Results are read from return values, the two widths and the wall transforms. Within one
 * test the state carries over, so the order of the checks matters: a newborn or bed added early
 * still counts in later calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/Timer.h"
#include "support/GameFixture.h"
#include "world/BedBehaviour.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A room made in code: the camera of the room scene (size 5.4), the walls, the egg spots 1.5 apart from
// x -15, and the room itself, linked before it wakes.
class RoomGeometryTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameObject* cam = GameObject::Create("RoomCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 5.4f;
        // Created inactive so that adding World does not wake it while its camera, walls and egg
        // parent are still unset.
        GameObject* holder = GameObject::Create("World", nullptr, false);
        room = holder->AddComponent<World>();
        room->gameCamera = camera;
        room->leftWall = GameObject::Create("leftWall", holder);
        room->rightWall = GameObject::Create("rightWall", holder);
        room->gameParent = GameObject::Create("gameParent", holder);
        GameObject* eggs = GameObject::Create("babyParent", holder);
        for (int n = 1; n <= World::kEggSpotCount; ++n) {
            // Pads the number to three digits: 1 gives egg001_pos and 10 gives egg010_pos.
            GameObject* spot = GameObject::Create("egg" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + "_pos", eggs);
            // The last of the 21 spots lands at -15 + 1.5 * 20 = 15. Height and depth obey the
            // room's depth rule, z = y * 2.7475.
            spot->transform()->SetPosition({-15.0f + 1.5f * float(n - 1), -1.0f, -2.7475f});
        }
        room->babyParent = eggs;
        // Must stay the last step: EggSpots finds eggPositions filled without making any further
        // call.
        holder->SetActive(true);
    }

    float WallX(const engine::ObjectHandle& wall) const { return wall->transform()->localPosition().x; }

    // A stand-in for a newborn at x: the room reads only the listed component's object.
    template <class Baby = AnimalBabyBehaviour>
    engine::ComponentHandle<Baby> NewbornAt(float x) {
        // The object carries no baby component; the handle is built from its transform's id. Use
        // it only where the object or its position is read, not for members of Baby.
        GameObject* go = GameObject::Create("newborn");
        go->transform()->SetPosition({x, 0.0f, 0.0f});
        return engine::ComponentHandle<Baby>::FromId(go->transform()->id());
    }

    // Adds one child timer per entry, where true marks a taken seat. The bed joins the room's list
    // even when inactive, so a test can show that the search passes it over.
    BedBehaviour* BedAt(Vector3 pos, std::initializer_list<bool> seatsShowing, bool active = true) {
        GameObject* go = GameObject::Create("bed");
        go->transform()->SetPosition(pos);
        auto* bed = go->AddComponent<BedBehaviour>();
        for (bool showing : seatsShowing) {
            auto* timer = GameObject::Create("seat", go)->AddComponent<Timer>();
            timer->showing = showing;
            bed->timers.push_back(timer);
        }
        go->SetActive(active);
        room->bedBehaviours.push_back(bed);
        return bed;
    }

    engine::Camera* camera = nullptr;
    World* room = nullptr;
};

TEST_F(RoomGeometryTest, WidthWallsAndTheirLimits) {
    struct Case {
        const char* what;
        World::MinMax furniture, trophies, gifts;
        bool pool;
        float left, right;
    };
    // A gift or trophy needs 8 beyond itself: -30 gives 38, -16 gives 24 and 17 gives 25. The
    // minimums are 22 and 23, so a trophy at 12 asks for only 20 and changes nothing. The pool
    // sets the left side to 47, above the gift's 38.
    const Case cases[] = {
        {"empty room", {0, 0}, {0, 0}, {0, 0}, false, 22, 23},
        {"gift at -30", {0, 0}, {0, 0}, {-30, 0}, false, 38, 23},
        {"pool won, whatever the gifts", {0, 0}, {0, 0}, {-30, 0}, true, 47, 23},
        {"furniture at 40 is capped", {-3, 40}, {0, 0}, {0, 0}, false, 22, 44.5f},
        {"trophies between the minimums", {-10, 0}, {0, 12}, {0, 0}, false, 22, 23},
        {"trophies beyond them", {0, 0}, {-16, 17}, {0, 0}, false, 24, 25},
    };
    for (const Case& c : cases) {
        room->ApplyRoomWidth(World::DeriveRoomWidth(c.furniture, c.trophies, c.gifts), c.pool);
        EXPECT_FLOAT_EQ(room->roomWidthLeft, c.left) << c.what;
        EXPECT_FLOAT_EQ(room->roomWidthRight, c.right) << c.what;
        // Each wall stands 1 inside its edge, so a left width of 22 puts the left wall at -21.
        EXPECT_FLOAT_EQ(WallX(room->leftWall), 1 - c.left) << c.what;
        EXPECT_FLOAT_EQ(WallX(room->rightWall), c.right - 1) << c.what;
        EXPECT_FLOAT_EQ(room->rightWall->transform()->localPosition().y, 2.1f);
        EXPECT_FLOAT_EQ(room->rightWall->transform()->localPosition().z, 5.0f);
    }

    // The saved gifts reach the width through ExtendRoom.
    room->listGifts.list.push_back(GiftData(-30, 0, 0, GiftboxType::Coins, 10, ""));
    room->ExtendRoom();
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 38);
    // With this gift still listed, the derived left width would stay at 38 and the closing check
    // for 22 would fail.
    room->listGifts.list.clear();

    // A trophy shown at 40 widens the room beyond ExtendRoom's cap, and the next ExtendRoom derives anew.
    room->ExtendRoomWidth(40);
    // Here the margin is 5, not the 8 used for saved trophies: 40 + 5 = 45.
    EXPECT_FLOAT_EQ(room->roomWidthRight, 45);
    EXPECT_FLOAT_EQ(WallX(room->rightWall), 44);
    room->ExtendRoomWidth(-30);
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 35);
    EXPECT_FLOAT_EQ(WallX(room->leftWall), -34);
    EXPECT_FLOAT_EQ(room->roomWidthRight, 23);
    room->ExtendRoomWidth(0);
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 22);
}

TEST_F(RoomGeometryTest, CameraClampAndView) {
    const float w = room->getScreenWidth() / 2;
    EXPECT_FLOAT_EQ(w, 5.4f * camera->aspect());
    room->roomWidthLeft = 22;
    room->roomWidthRight = 23;
    EXPECT_FLOAT_EQ(room->getScreenMinx(0), 0);
    // The view's edge, not its centre, stops at the room's edge, so half the view width w is taken
    // off each side.
    EXPECT_FLOAT_EQ(room->getScreenMinx(-100), w - 22);
    EXPECT_FLOAT_EQ(room->getScreenMinx(100), 23 - w);
    // Narrower than the view: the lower end wins below it, the upper end everywhere else.
    room->roomWidthLeft = room->roomWidthRight = 2;
    // With w at 9.6, for example, the ends cross: lower 7.6, upper -7.6. An x of 7.1 is below the
    // lower end and gives 7.6, while 7.6 itself is not below it and drops to -7.6.
    EXPECT_FLOAT_EQ(room->getScreenMinx(w - 2 - 0.5f), w - 2);
    EXPECT_FLOAT_EQ(room->getScreenMinx(w - 2), 2 - w);
    EXPECT_FLOAT_EQ(room->getScreenMinx(0), w - 2);

    GameObject* thing = GameObject::Create("thing");
    camera->transform()->SetPosition({10, 0, -10});
    // ObjIsInCameraArea is static and is given no camera, so the tag makes this one the main
    // camera.
    camera->gameObject()->SetTag("MainCamera");
    thing->transform()->SetPosition({10 + w, 0, 0});
    // Both edges count as inside; 0.01 further is out.
    EXPECT_TRUE(World::ObjIsInCameraArea(thing));
    thing->transform()->SetPosition({10 + w + 0.01f, 0, 0});
    EXPECT_FALSE(World::ObjIsInCameraArea(thing));
    thing->transform()->SetPosition({10 - w, 0, 0});
    EXPECT_TRUE(World::ObjIsInCameraArea(thing));
}

TEST_F(RoomGeometryTest, JumpArc) {
    const Vector3 start{0, 1, 0}, end{4, 1, 8};
    // The bump is 4 * height * t * (1 - t): 2 at the halfway point, added to the line's y of 1.
    const Vector3 mid = World::Parabola(start, end, 2, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 2);
    EXPECT_FLOAT_EQ(mid.y, 3);
    EXPECT_FLOAT_EQ(mid.z, 4);
    // Past the end the line stays at the end while the bump goes on below it: -3 x height.
    const Vector3 past = World::Parabola(start, end, 2, 1.5f);
    EXPECT_FLOAT_EQ(past.x, 4);
    EXPECT_FLOAT_EQ(past.y, 1 - 6);
    EXPECT_FLOAT_EQ(past.z, 8);
    EXPECT_EQ(World::Parabola(start, end, 2, 0), start);
    EXPECT_EQ(World::Parabola({0, 0, 0}, {0, 3, 0}, 1, 1), (Vector3{0, 3, 0}));
    // The depth rule divides z by 2.7475, and GetZFromY undoes it.
    EXPECT_FLOAT_EQ(World::GetYFromZ(-4.5f), -1.6378527f);
    EXPECT_FLOAT_EQ(World::GetZFromY(World::GetYFromZ(2)), 2);
}

TEST_F(RoomGeometryTest, EggSpots) {
    ASSERT_EQ(room->eggPositions.size(), 21u);
    EXPECT_FLOAT_EQ(room->GetEggXPos(0).x, -15);
    EXPECT_FLOAT_EQ(room->GetEggXPos(20).x, 15);
    // The search starts at the second spot, skips spots with a newborn less than 1 away, and never picks
    // the first.
    EXPECT_FLOAT_EQ(room->GetEggXPos(-1).x, -13.5f);
    // This newborn at -12.51 is 0.99 from the second spot and 0.51 from the third, so it blocks
    // both. The next, at -12.5, is exactly 1 from the second and blocks only the third. The
    // fourth, at -10.5, is the first one free.
    room->newborns.push_back(NewbornAt(-13.5f + 0.99f));
    room->newbornsTovar.push_back(NewbornAt<TovraBabyBehaviour>(-12.0f - 0.5f));
    EXPECT_FLOAT_EQ(room->GetEggXPos(-1).x, -10.5f);
    for (int i = 1; i < 21; ++i) room->newborns.push_back(NewbornAt(room->eggPositions[std::size_t(i)].x));
    // The first spot is still free, with its nearest newborn 1.5 away, yet a failed search returns
    // the origin instead.
    EXPECT_EQ(room->GetEggXPos(-1), (Vector3{0, 0, 0}));
}

TEST_F(RoomGeometryTest, ClosestEmptyBedTiesGoToTheLaterBed) {
    EXPECT_EQ(room->ClosestEmptyBed({0, 0, 0}), nullptr);
    BedAt({4, 0, 0}, {false});
    BedBehaviour* full = BedAt({1, 0, 0}, {true, true});
    BedBehaviour* later = BedAt({-4, 0, 0}, {true, false});
    BedAt({0.5f, 0, 0}, {false}, false);
    // The full bed at distance 1 and the inactive one at 0.5 are passed over. The beds at 4 and -4
    // tie, and one free seat is enough for the later one to win.
    EXPECT_EQ(room->ClosestEmptyBed({0, 0, 0}), later);
    (void)full;
    BedBehaviour* near = BedAt({2, 0, 0}, {false, false});
    EXPECT_EQ(room->ClosestEmptyBed({0, 0, 0}), near);
}

TEST_F(RoomGeometryTest, WalkingTargetsStayInsideTheRoom) {
    room->roomWidthLeft = 22;
    room->roomWidthRight = 23;
    // Repeated because a single target inside the limits would prove little. Both methods keep x 2
    // away from the room's edges, -22 + 2 and 23 - 2, but the clear-path one may use a wider range
    // of depths.
    for (int i = 0; i < 200; ++i) {
        const auto [x, z] = room->newDestinationForAnimal();
        ASSERT_GE(x, -20);
        ASSERT_LE(x, 21);
        ASSERT_GE(z, -10);
        ASSERT_LE(z, -2);
        const auto [tx, tz] = room->newDestinationWithClearPath();
        ASSERT_GE(tx, -20);
        ASSERT_LE(tx, 21);
        ASSERT_GE(tz, -11);
        ASSERT_LE(tz, 0);
    }
}

} // namespace
