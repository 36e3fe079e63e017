// The ball pit and the swimming pool on the shipped room, made from their templates: the pit's balls
// and cover, the pet wading and hopping, the scatter of a landing and the high jump a tap asks for; the
// pet's drop into the pool, the ripples, the drift between target points, the finger steering the
// ring, the jump out to the pool's edge, the position saver off in the water, a mermaid's bare tail and
// its lowered trigger, and a pool with too few target points. Fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ToyProbe.h"
#include "ToyRoomFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/Model.h"
#include "room_objects/BallPitBall.h"
#include "room_objects/Saveable.h"
#include "room_objects/ToyBallPit.h"
#include "room_objects/ToySwimmingPool.h"
#include "room_objects/WaterPoolEffect.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "world/AnimalBehaviour.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using roomtest::PartsOf;
using roomtest::Runs;

// The first mermaid pet type.
AnimalTypes Mermaid() {
    // Tries the types in ascending order from 1 and stops at the first one that World::isNpcPet
    // rejects. None comes back only if no type passes, and SetUp then relies on its null checks to
    // stop the test.
    for (int v = 1; v <= kAnimalTypeCount; ++v)
        if (!World::isNpcPet(AnimalTypes(v))) return AnimalTypes(v);
    return AnimalTypes::None;
}

// Every test starts with a land pet and a mermaid already in the running room and makes the toys
// it needs itself, so that it can change the toy's settings before a pet goes in. The helpers turn
// long waits, such as the fall into the water, into one call that a test can assert on.
class PoolToysTest : public roomtest::ToyRoomFixture {
protected:
    void SetUp() override {
        ToyRoomFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before pets are seeded into a room that may not be ready.
        if (HasFatalFailure()) return;
        // Both pets are seeded before Start, because the lookups below expect them to exist in the
        // room once it runs.
        SeedPet(AnimalTypes::pet001, 0, -9, -3);
        SeedPet(Mermaid(), 1, 9, -3);
        Start();
        pet = Pet(AnimalTypes::pet001);
        mermaid = Pet(Mermaid());
        ASSERT_NE(pet, nullptr);
        ASSERT_NE(mermaid, nullptr);
    }
    // Returns null both when the prefab can't be made and when it lacks the component. ASSERT
    // macros can't be used in a function that returns a value, so each caller has to check the
    // result before using it.
    template <class Toy>
    Toy* Place(const char* name, float x, float z) {
        GameObject* go = GameUtil::InstantiateDump(std::string("Prefab/Main_prop/") + name, World::instance()->gameParent.Get());
        if (go == nullptr) return nullptr;
        // The height is not a parameter: it is derived from z, so a toy placed through this helper
        // stands at the height the room gives that depth.
        go->transform()->SetPosition({x, World::GetYFromZ(z), z});
        return go->GetComponent<Toy>();
    }
    // The pet in the pool has reached the water.
    bool InWater(ToySwimmingPool* pool, double seconds = 5) {
        // Being equipped comes before being in the water, so the two waits run in that order: up
        // to 3 s for the state, then up to the given time for _ready. If the first wait fails, the
        // second is not started.
        return RunUntilState(pool, ToyState::Equipped, 3) && RunUntil([&] { return pool->_ready; }, seconds);
    }
    // One collider for each of the pool's balls and, last, one for the ring. Inactive children are
    // searched too, so the list can be asked for at any stage of a visit.
    static std::vector<engine::Collider*> WaterColliders(const ToySwimmingPool* pool) {
        std::vector<engine::Collider*> all;
        for (auto& b : pool->balls) all.push_back(b->GetComponentInChildren<engine::Collider>(true));
        all.push_back(pool->swimRing->GetComponentInChildren<engine::Collider>(true));
        return all;
    }
    static Vector3 Ring(const ToySwimmingPool* pool) { return pool->swimRing->transform()->position(); }

    // Borrowed pointers to objects that live in the room, set by SetUp for each test.
    AnimalBehaviour* pet = nullptr;
    AnimalBehaviour* mermaid = nullptr;
};

// ---- the ball pit ----

TEST_F(PoolToysTest, ThePitMakesItsBallsInRowsOfEightUnderTheRoomsHolderAndHidesThemForASecond) {
    ToyBallPit* pit = Place<ToyBallPit>("Oceanball", -4, -2);
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(pit->toy_type, ToyType::BallPit);
    EXPECT_EQ(pit->ballCount, 24);
    EXPECT_GT(pit->ballForce, 0);
    GameObject* cover = pit->ballCover.Get();
    ASSERT_NE(cover, nullptr);
    // Where they are made, before physics moves them (the lowest rows start inside the floor, under the
    // cover, and are pushed out).
    engine::Time::SetTimeScale(0);
    // The frame at time scale 0 gives physics no time to act, so the checks below see the starting
    // grid. The scale has to return to 1 before the timed wait for the cover further down.
    Step();
    engine::Time::SetTimeScale(1);
    ASSERT_EQ(pit->balls.size(), 24u);
    const Vector3 at = pit->transform()->position();
    for (int i = 0; i < 24; ++i) {
        BallPitBall* ball = pit->balls[std::size_t(i)].Get();
        ASSERT_NE(ball, nullptr);
        // The balls hang under the room's holder instead of under the pit, so each one needs its
        // own reference back to the pit, checked on the next line.
        EXPECT_EQ(ball->transform()->parent(), World::instance()->ball_parent->transform());
        EXPECT_EQ(ball->pit.Get(), pit->transform());
        const Vector3 p = ball->transform()->position();
        // Column is i % 8 and row is i / 8, an integer division done before the cast. Ball 13 is
        // in column 5 of row 1, so it starts at at.x - 1 + 1.5 = at.x + 0.5 and at.y + 0.3.
        EXPECT_NEAR(p.x, at.x - 1 + float(i % 8) * 0.3f, 1e-4f) << i;
        EXPECT_NEAR(p.y, at.y + float(i / 8) * 0.3f, 1e-4f) << i;
        EXPECT_NEAR(p.z, at.z + 0.6f, 1e-4f) << i;
        EXPECT_FALSE(ball->mats.empty());
    }
    EXPECT_TRUE(cover->activeSelf());
    // The two runs bracket the one-second limit: after 0.9 s the cover must still be there, and
    // after 1.05 s it must be gone.
    Run(0.9);
    EXPECT_TRUE(cover->activeSelf());
    Run(0.15);
    EXPECT_FALSE(cover->activeSelf());
}

TEST_F(PoolToysTest, ALandingPushesTheNearBallsAndAHopPushesThemWithHalfTheImpulse) {
    ToyBallPit* pit = Place<ToyBallPit>("Oceanball", -4, -2);
    ASSERT_NE(pit, nullptr);
    Run(2);
    // A ball thrown far off is left alone.
    BallPitBall* far = pit->balls.back().Get();
    far->transform()->SetPosition(pit->transform()->position() + Vector3{6, 2, 0});
    Step();
    // Measures the impulse each ball gets from one landing. Velocities are read just before and
    // just after JumpEnded with no frame between them, so gravity and collisions can't add to the
    // difference.
    auto kicks = [&](bool hop, const BallPitBall* away) {
        std::vector<Vector3> before;
        for (auto& b : pit->balls) before.push_back(b->rb->velocity());
        // The flag is set by hand and JumpEnded is called directly, so no pet is needed; the flag
        // alone decides between the full and the half impulse.
        pit->isLowJump = hop;
        pit->JumpEnded();
        std::vector<float> dv;
        for (std::size_t i = 0; i < pit->balls.size(); ++i) {
            const Vector3 d = pit->balls[i]->rb->velocity() - before[i];
            if (d.magnitude() > 1e-4f) {
                // Change in velocity times mass gives the impulse, which can be compared with
                // ballForce whatever a ball weighs. Balls with no change are left out of the list.
                dv.push_back(d.magnitude() * pit->balls[i]->rb->mass());
                EXPECT_NE(pit->balls[i].Get(), away);
                EXPECT_GT(d.y, 0) << "upwards";
                EXPECT_NEAR(d.z, 0, 1e-4f);
            }
        }
        return dv;
    };
    const std::vector<float> high = kicks(false, far);
    ASSERT_GE(high.size(), 6u) << "about every second or third near ball";
    // Of the 24 balls one was moved away, which leaves 23 near ones. Fewer than 23 kicks means
    // that at least one near ball was passed over.
    EXPECT_LT(high.size(), 23u);
    for (float j : high) EXPECT_NEAR(j, pit->ballForce, 1e-3f);
    EXPECT_TRUE(Common::IsPlayingSoundEffect3D(pit->gameObject(), 0));
    // Time for the balls to come down again before the second landing. The far ball may have
    // rolled anywhere by then, so the second call excludes none.
    Run(3);
    const std::vector<float> low = kicks(true, nullptr);
    ASSERT_FALSE(low.empty());
    for (float j : low) EXPECT_NEAR(j, pit->ballForce * 0.5f, 1e-3f);
}

TEST_F(PoolToysTest, APetWadesHopsAndATapDuringAJumpStartsTheHighJumpHalfASecondAfterTheLanding) {
    ToyBallPit* pit = Place<ToyBallPit>("Oceanball", -4, -2);
    ASSERT_NE(pit, nullptr);
    // Longer than the second for which the cover stays on, so the pet is dropped into an uncovered
    // pit.
    Run(1.2);
    DropOn(pet, pit);
    ASSERT_TRUE(RunUntilState(pit, ToyState::Equipped, 3));
    // A stay far longer than the test, so that the pet can't leave while its wading and jumps are
    // being watched.
    pit->timeInToy = 100;
    const Vector3 snap = pit->toySnapPosition->position();
    // Wading: to and fro along the line behind the snap point, a hop every 1 to 3 s.
    float lowest = 1e9f, highest = -1e9f;
    bool hopped = false;
    // 240 frames are 4 s, more than the longest gap of 3 s between hops, so at least one hop falls
    // inside the loop.
    for (int f = 0; f < 60 * 4; ++f) {
        Step();
        const Vector3 p = pet->transform()->position();
        EXPECT_NEAR(p.z, snap.z + ToyBallPit::kWadeDepth, 1e-3f);
        lowest = std::min(lowest, p.x - snap.x);
        highest = std::max(highest, p.x - snap.x);
        hopped = hopped || (pit->midair && pit->isLowJump);
    }
    EXPECT_TRUE(hopped);
    EXPECT_NEAR(highest, pit->walkDistance, 0.02f);
    // Only the right end has to be reached in these 4 s. On the left the pet must merely not go
    // past the limit, with a small allowance for rounding.
    EXPECT_GE(lowest, -pit->walkDistance - 1e-3f);

    // A tap in the air asks for the high jump, which starts half a second after the landing.
    ASSERT_TRUE(RunUntil([&] { return pit->midair; }, 4));
    TouchAt(pit, pit->transform()->position() + Vector3{0, 1, 0});
    EXPECT_TRUE(pit->triggerJump);
    EXPECT_EQ(pit->equipedTimer, 0);
    ASSERT_TRUE(RunUntil([&] { return !pit->midair; }, 2));
    int wait = 0;
    // Counts the frames from the landing to the next take-off: half a second at 60 frames a second
    // is 30. The cap of 120 ends the loop if no jump comes, and the check below then fails.
    while (!pit->midair && wait < 120) {
        Step();
        ++wait;
    }
    EXPECT_NEAR(wait, 30, 1);
    EXPECT_FALSE(pit->isLowJump);
    EXPECT_FLOAT_EQ(pit->velocity, pit->jumpVelocity);
}

TEST_F(PoolToysTest, APetLeavesThePitOnlyOnTheGroundOnceItsStaySinceTheLastTapIsOver) {
    ToyBallPit* pit = Place<ToyBallPit>("Oceanball", -4, -2);
    ASSERT_NE(pit, nullptr);
    Run(1.2);
    DropOn(pet, pit);
    ASSERT_TRUE(RunUntilState(pit, ToyState::Equipped, 3));
    Run(3);
    TouchAt(pit, pit->transform()->position() + Vector3{0, 1, 0});
    // The pet is now 7.5 s into its visit but only 4.5 s past the tap, so still being equipped
    // shows that the stay is counted from the tap.
    Run(4.5);
    EXPECT_EQ(pit->state, ToyState::Equipped) << "the tap restarted the stay";
    ASSERT_TRUE(RunUntilState(pit, ToyState::Removing, 4));
    EXPECT_FALSE(pit->midair);
    // The walk, the pending jump and its delay must be back at their starting values when removal
    // begins, so that nothing of this visit is left for the next pet.
    EXPECT_EQ(pit->walkX, 0);
    EXPECT_FALSE(pit->triggerJump);
    EXPECT_FLOAT_EQ(pit->jumpDelay, 0.5f);
    ASSERT_TRUE(RunUntil([&] { return pet->state() == AnimalState::Walking; }, 3));
    EXPECT_EQ(Events("getHeart", R"("v1":"16","v2":"1")"), 1);
}

// ---- the swimming pool ----

TEST_F(PoolToysTest, ADroppedPetFallsIntoTheRingRipplesTheWaterAndDriftsBetweenTargets) {
    ToySwimmingPool* pool = Place<ToySwimmingPool>("SwimmingPool", 4, -2);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->toy_type, ToyType::SwimmingPool);
    // The drift needs at least three targets; with two the pool only logs an error, as a later
    // test shows.
    EXPECT_GE(pool->randomPosTransList.size(), 3u);
    pool->timeInToy = 100;
    Step();
    for (engine::Collider* c : WaterColliders(pool)) EXPECT_FALSE(c->enabled()) << "still water until a pet is in";
    WaterPoolEffect* water = pool->_waterPoolEffect.Get();
    ASSERT_NE(water, nullptr);
    std::shared_ptr<engine::Material> surface = water->_material;
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetFloat("_Drop"), 0);

    DropOn(pet, pool);
    ASSERT_EQ(pet->toy.Get(), pool);
    // The pet becomes a child of the ring as soon as it is dropped, before it reaches the water,
    // so from then on it is carried wherever the ring goes.
    EXPECT_EQ(pet->transform()->parent(), pool->swimRing->transform());
    EXPECT_FALSE(pet->GetComponent<Saveable>()->IsSavePosition);
    // The touch collider is off during the fall and comes back on once the pet is in the water.
    EXPECT_FALSE(pool->toyTouchCollider->enabled());
    ASSERT_TRUE(InWater(pool));
    EXPECT_TRUE(pet->physics2D);
    // The pet is switched to its 2D body, but that body is not simulated: the ring moves the pet,
    // and a second simulated body would pull against its parent.
    EXPECT_FALSE(pet->rb2d->simulated());
    EXPECT_NEAR(pet->transform()->localPosition().z, -0.001f, 1e-5f);
    EXPECT_TRUE(pool->toyTouchCollider->enabled());
    for (engine::Collider* c : WaterColliders(pool)) EXPECT_TRUE(c->enabled());
    EXPECT_TRUE(Common::IsPlayingSoundEffect3D(pool->swimRing.Get(), 0)) << "the splash";
    Step();
    EXPECT_EQ(surface->GetFloat("_Drop"), 1);
    EXPECT_EQ(water->followGo.Get(), pool->swimRing.Get());

    // The ripple keeps its strength and follows the ring; the ring drifts from target to target, never
    // to the one it has just reached.
    const Vector3 saved = World::GetPosition("pet001");
    std::vector<const engine::Transform*> targets;
    float travelled = 0;
    Vector3 last = Ring(pool);
    for (int f = 0; f < 60 * 15; ++f) {
        Step();
        // A target is noted only when it differs from the one noted last, so the list counts
        // changes of target and not distinct points: going A, B, A gives three entries.
        if (const engine::Transform* t = pool->randomPosTrans.Get(); t && (targets.empty() || targets.back() != t))
            targets.push_back(t);
        // Adds up the length of the path and not the distance from the start, so a ring that
        // drifts away and comes back still counts as having moved.
        travelled += (Ring(pool) - last).magnitude();
        last = Ring(pool);
        ASSERT_LE(pool->swingRigidbody->velocity().magnitude(), pool->MaxSwimSpeed() + 1e-3f);
        EXPECT_NEAR(pool->swimRing->transform()->localPosition().z, 0, 1e-5f);
    }
    EXPECT_GE(targets.size(), 3u);
    EXPECT_GT(travelled, 1.0f);
    EXPECT_FLOAT_EQ(surface->GetFloat("_DropWaveIntensity"), 1);
    // The material takes the centre as twice the local position: a ring at local x 0.25 gives a
    // _CenterX of 0.5.
    EXPECT_NEAR(surface->GetFloat("_CenterX"),
                2 * water->transform()->InverseTransformPoint(Ring(pool)).x, 0.05f);
    EXPECT_EQ((World::GetPosition("pet001") - saved).magnitude(), 0) << "no saving in the water";
    EXPECT_EQ(pet->state(), AnimalState::InToy);
}

TEST_F(PoolToysTest, TheJumpOutNeverLandsLeftOfThePoolsEdgeAndThePetIsSavedAgainOnceOut) {
    ToySwimmingPool* pool = Place<ToySwimmingPool>("SwimmingPool", 4, -2);
    ASSERT_NE(pool, nullptr);
    Step();
    // A short stay, so that the pet starts to leave within the 4 s waited for below.
    pool->timeInToy = 3;
    // Dropped over the water, left of the edge: it lands on the edge.
    DropOn(pet, pool);
    ASSERT_TRUE(InWater(pool));
    ASSERT_TRUE(RunUntilState(pool, ToyState::Removing, 4));
    const float edge = pool->outPoolTrans->position().x;
    // beginPos is where the jump out lands. Its x ends up as the larger of the pet's own x and the
    // edge: a drop left of the edge is moved to it, while the pet at edge + 1.5 further down keeps
    // its place.
    EXPECT_FLOAT_EQ(pool->beginPos.x, edge);
    EXPECT_EQ(pet->rigAnimationGO->GetComponent<engine::RendererComponent>()->sortingOrder(), 10) << "over the rim";
    for (engine::Collider* c : WaterColliders(pool)) EXPECT_FALSE(c->enabled());
    ASSERT_TRUE(RunUntilState(pool, ToyState::Removed, 3));
    EXPECT_NEAR(pet->transform()->position().x, edge, 0.05f) << "landed there and walks on";
    EXPECT_EQ(pet->transform()->parent(), World::instance()->gameParent->transform());
    EXPECT_TRUE(pet->GetComponent<Saveable>()->IsSavePosition);
    EXPECT_FALSE(pet->physics2D) << "back on its 3D body";
    // Its saver kept counting while it was off, so the landing spot is saved on the next frame.
    Step();
    EXPECT_NEAR(World::GetPosition("pet001").x, edge, 0.1f);
    Run(1);
    // The ring swims back where it was.
    Run(0.5);
    EXPECT_LT((pool->swimRing->transform()->localPosition() - pool->swimRingOriginalPos).magnitude(), 1e-3f);
    // The drift works through the body's velocity, so the body must not stay kinematic after the
    // ring has been brought home.
    EXPECT_FALSE(pool->swingRigidbody->isKinematic());
    EXPECT_EQ(pool->_waterPoolEffect->followGo.Get(), nullptr);

    // A pet that bumps in from right of the edge jumps back out to where it was.
    Run(3);
    mermaid->transform()->SetPosition({edge + 1.5f, World::GetYFromZ(-2), -2});
    Step();
    Bump(mermaid, pool);
    ASSERT_EQ(mermaid->toy.Get(), pool);
    const float from = pool->beginPos.x;
    EXPECT_GT(from, edge);
    ASSERT_TRUE(InWater(pool));
    ASSERT_TRUE(RunUntilState(pool, ToyState::Removing, 4));
    EXPECT_FLOAT_EQ(pool->beginPos.x, from);
}

TEST_F(PoolToysTest, AMermaidWearsTheBareTailInTheWaterOverALowerTriggerAndGetsItsOwnBack) {
    ToySwimmingPool* pool = Place<ToySwimmingPool>("SwimmingPool", 4, -2);
    ASSERT_NE(pool, nullptr);
    Step();
    pool->timeInToy = 3;
    Model* model = mermaid->gameObject()->GetComponentInChildren<Model>(true);
    ASSERT_NE(model, nullptr);
    // Its own tail: item 3 of the category, chosen and recorded.
    model->changeDressUp("ptail", 3, false);
    // What is worn and what is recorded are read separately: the slot's file name shows the tail
    // on the model, the category index shows the choice. The pool may change only the first.
    const std::string ownTail = model->SlotFileOf("wei");
    ASSERT_NE(ownTail.find("cloth003"), std::string::npos) << ownTail;
    const std::int32_t recorded = model->getCategorySelectedIndex("ptail");
    ASSERT_EQ(recorded, 3);
    // Read before the drop, because the trigger is lowered as soon as a mermaid is taken in and
    // this is the position it must return to.
    const Vector3 trigger = pool->dropDownTrigger->transform()->localPosition();

    DropOn(mermaid, pool);
    ASSERT_EQ(mermaid->toy.Get(), pool);
    EXPECT_EQ(pool->_model.Get(), model);
    EXPECT_NEAR(pool->dropDownTrigger->transform()->localPosition().y, trigger.y - 0.2f, 1e-5f);
    ASSERT_TRUE(InWater(pool));
    EXPECT_NE(model->SlotFileOf("wei"), ownTail);
    EXPECT_NE(model->SlotFileOf("wei").find("cloth000"), std::string::npos) << model->SlotFileOf("wei");
    EXPECT_EQ(model->getCategorySelectedIndex("ptail"), recorded) << "the bare tail is not recorded";

    ASSERT_TRUE(RunUntilState(pool, ToyState::Removing, 4));
    // The tail comes back at the start of the jump out, while the trigger is checked only once the
    // pet has left.
    EXPECT_EQ(model->SlotFileOf("wei"), ownTail);
    ASSERT_TRUE(RunUntilState(pool, ToyState::Removed, 3));
    EXPECT_NEAR((pool->dropDownTrigger->transform()->localPosition() - trigger).magnitude(), 0, 1e-5f);

    // A land pet finds the trigger where it was.
    Run(3);
    DropOn(pet, pool);
    ASSERT_EQ(pet->toy.Get(), pool);
    // With no model held there is nothing to undress, and the trigger is not lowered either.
    EXPECT_EQ(pool->_model.Get(), nullptr);
    EXPECT_NEAR((pool->dropDownTrigger->transform()->localPosition() - trigger).magnitude(), 0, 1e-5f);
}

TEST_F(PoolToysTest, AFingerSteersTheRingAtMostFourUnitsASecondWithASplashEveryPointEightyFiveSeconds) {
    ToySwimmingPool* pool = Place<ToySwimmingPool>("SwimmingPool", 4, -2);
    ASSERT_NE(pool, nullptr);
    Step();
    DropOn(pet, pool);
    ASSERT_TRUE(InWater(pool));
    // A finger far to the right of the ring: the ring heads for it at the most speed.
    const Vector3 ring = Ring(pool);
    DarnTouchRef finger = TouchAt(pool, ring + Vector3{2.0f, 0.3f, 0});
    EXPECT_TRUE(pool->_isTouchMove);
    EXPECT_EQ(pool->touch, finger);
    // A move of zero with false as the last argument keeps the finger down where it is; the same
    // call with true lifts it later.
    MoveFinger(finger, {0, 0}, false);
    int splashes = 0;
    // Counts the splash objects under the ring at this moment by part of their name, inactive ones
    // included. The loop below keeps the highest count, since a splash may be gone by the end.
    auto count = [&] {
        int n = 0;
        for (engine::Transform* t = pool->swimRing->transform(); auto* child : t->gameObject()->GetComponentsInChildren<engine::Transform>(true))
            n += child->name().find("splash_s") != std::string::npos;
        return n;
    };
    int seen = 0;
    for (int f = 0; f < 60 * 2; ++f) {
        Step();
        const Vector3 v = pool->swingRigidbody->velocity();
        EXPECT_LE(v.magnitude(), pool->MaxSwimSpeed() + 1e-3f);
        // Early in the steering the ring is still far below its limit: min(4, 1) is 1, so a speed
        // from 0.7 to 1.3 to the right passes.
        if (f == 1) {
            EXPECT_GT(v.x, 0);
            EXPECT_NEAR(v.magnitude(), std::min(pool->MaxSwimSpeed(), 1.0f), 0.3f);
        }
        EXPECT_EQ(pool->equipedTimer, 0) << "steering keeps the pet in";
        splashes = std::max(splashes, count());
        seen = std::max(seen, count());
    }
    EXPECT_FLOAT_EQ(pool->MaxSwimSpeed(), 4);
    EXPECT_GE(seen, 1);
    engine::AudioSource* source = pool->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->volume(), ToySwimmingPool::kSteerVolume, 0.02f);

    // Lifting it fades the sound out over 0.8 s and lets the ring drift again.
    MoveFinger(finger, {0, 0}, true);
    Step();
    EXPECT_FALSE(pool->_isTouchMove);
    EXPECT_EQ(pool->touch, nullptr);
    // With the frame stepped above, about 0.42 s of the 0.8 s fade have passed, so the sound is
    // quieter but not silent. The next 0.45 s bring it to about 0.87 s, past the end of the fade.
    Run(0.4);
    EXPECT_GT(source->volume(), 0.05f);
    EXPECT_LT(source->volume(), 0.25f);
    Run(0.45);
    EXPECT_NEAR(source->volume(), 0, 1e-3f);
}

TEST_F(PoolToysTest, APoolWithTooFewTargetPointsSaysSoEveryTwoSecondsAndTheRingStaysPut) {
    // The errors are what this test is about, so the fixture must not fail on them.
    failOnErrorLogs = false;
    ToySwimmingPool* pool = Place<ToySwimmingPool>("SwimmingPool", 4, -2);
    ASSERT_NE(pool, nullptr);
    pool->randomPosTransList.resize(2);
    pool->timeInToy = 100;
    Step();
    DropOn(pet, pool);
    ASSERT_TRUE(InWater(pool));
    // Messages from the time before are dropped, so only the next 6.5 s count. At one every 2 s
    // that makes three, given that the first comes more than half a second after the clearing.
    ClearLogs();
    Run(2.5);
    // The position is taken after 2.5 s so that the movement from the pet's landing has died down;
    // what is left may shift the ring by less than 0.3.
    const Vector3 ring = Ring(pool);
    Run(4);
    EXPECT_EQ(CountLogs(engine::LogType::Error, ToySwimmingPool::kLog), 3);
    EXPECT_EQ(pool->randomPosTrans.Get(), nullptr);
    EXPECT_LT((Ring(pool) - ring).magnitude(), 0.3f);
}

// ---- the order of the frame's operations and the toys' own parts ----

TEST_F(PoolToysTest, ThePitsAndThePoolsOperationsRunTheirOwnPartsWhereTheyBelong) {
    ToyBallPit* pit = Place<ToyBallPit>("Oceanball", -4, -2);
    ToySwimmingPool* pool = Place<ToySwimmingPool>("SwimmingPool", 4, -2);
    ASSERT_NE(pit, nullptr);
    ASSERT_NE(pool, nullptr);
    std::vector<ToyBase::SlotCall> pitCalls, poolCalls;
    // Each toy writes its calls into a vector local to this test, so the probes are taken off
    // again before the results are checked and the vectors go away.
    pit->probe = &pitCalls;
    pool->probe = &poolCalls;
    pit->timeInToy = pool->timeInToy = 3;
    Run(1.2);
    DropOn(pet, pit);
    TouchAt(pit, pit->transform()->position() + Vector3{0, 1, 0});
    DropOn(mermaid, pool);
    // This tap comes before the pet is in the water and the one after InWater comes in it, so slot
    // 15 is recorded in both situations.
    TouchAt(pool, pool->transform()->position() + Vector3{0, 1, 0});
    ASSERT_TRUE(InWater(pool));
    MoveFinger(TouchAt(pool, Ring(pool)), {0, 0}, true);
    // An empty toy is not enough to stop at: slot 13 must also have been recorded for both,
    // because it is checked below.
    ASSERT_TRUE(RunUntil([&] { return pit->state == ToyState::Empty && pool->state == ToyState::Empty &&
                                   PartsOf(pitCalls, 13).size() && PartsOf(poolCalls, 13).size(); },
                         12));
    pit->probe = pool->probe = nullptr;

    for (int slot : {4, 5, 7, 8, 10, 11, 13}) EXPECT_TRUE(Runs(pitCalls, slot, "frame"));
    // The same slot can differ between the toys: 6 is the pit's own work, while the pool leaves it
    // to the frame.
    EXPECT_TRUE(Runs(pitCalls, 6, "own"));
    EXPECT_TRUE(Runs(pitCalls, 9, "+"));
    EXPECT_TRUE(Runs(pitCalls, 12, "own"));
    EXPECT_TRUE(Runs(pitCalls, 14, "+"));
    EXPECT_TRUE(Runs(pitCalls, 15, "+"));

    for (int slot : {4, 7, 10, 13}) EXPECT_TRUE(Runs(poolCalls, slot, "frame"));
    EXPECT_TRUE(Runs(poolCalls, 6, "frame"));
    EXPECT_TRUE(Runs(poolCalls, 5, "+"));
    EXPECT_TRUE(Runs(poolCalls, 8, "+"));
    EXPECT_TRUE(Runs(poolCalls, 9, "-"));
    EXPECT_TRUE(Runs(poolCalls, 11, "-"));
    EXPECT_TRUE(Runs(poolCalls, 12, "+"));
    EXPECT_TRUE(Runs(poolCalls, 14, "+"));
    // Before the pet is in the water the frame's tap follows the pool's own; in the water only its own.
    EXPECT_EQ(PartsOf(poolCalls, 15), (std::vector<bool>{false, true, false}));
}

} // namespace
