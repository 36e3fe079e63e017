// The room's small effects: the dissolve that drives its shader value down until the object is gone,
// the tint that follows a colour gradient, and the riders' 2D floor that ends a sliding pet's ride where
// it comes down. Values are read back from the materials, not from pixels.
#include <gtest/gtest.h>

#include "PetRoomFixture.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "room_objects/ToyBase.h"
#include "support/GameFixture.h"
#include "world/DissolveEffect.h"
#include "world/FgtMaterialGradient.h"
#include "world/Ground2D.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// A sprite whose own material is on the effect's shader, with the effect added (not yet started).
template <class Effect>
Effect* MakeEffect(const char* shader) {
    GameObject* go = GameObject::Create("effect");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->SetSharedMaterial(engine::Material::Create(shader));
    return go->AddComponent<Effect>();
}

float Power(const DissolveEffect* e) {
    return e->gameObject()->GetComponent<engine::SpriteRenderer>()->material()->GetFloat("_DissolvePower");
}
Color Tint(const engine::Component* e) {
    return e->gameObject()->GetComponent<engine::SpriteRenderer>()->material()->GetColor("_TintColor");
}

using RoomEffectsTest = testsupport::GameFixture;

TEST_F(RoomEffectsTest, DissolveWaitsItsDelayThenFallsUntilTheThreshold) {
    struct Case {
        float delay, speed, seconds; // seconds of falling until it stops
    };
    for (const Case c : {Case{0, 0.2f, 0.5745f / 0.2f}, Case{0, 0.4f, 0.5745f / 0.4f}, Case{1.5f, 0.2f, 0.5745f / 0.2f}}) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", speed " << c.speed);
        auto* e = MakeEffect<DissolveEffect>("QVShader/Dissolve");
        e->DissolveDelay = c.delay;
        e->DissolveSpeed = c.speed;
        const float untouched = Power(e);
        Step(); // its first frame: a dissolve without delay takes its first step now
        if (c.delay > 0) {
            Advance(c.delay - 0.05);
            EXPECT_FLOAT_EQ(Power(e), untouched) << "kept for the delay";
            EXPECT_FALSE(e->mDissolving);
            Advance(0.1);
        }
        EXPECT_TRUE(e->mDissolving);
        EXPECT_LT(Power(e), 0.65f);
        EXPECT_GT(Power(e), 0.6f);
        Advance(c.seconds - 0.2);
        EXPECT_TRUE(e->mDissolving) << "still above the threshold";
        Advance(0.3);
        EXPECT_FALSE(e->mDissolving);
        const float last = Power(e);
        EXPECT_LT(last, 0.2f);
        EXPECT_GT(last, 0.18f);
        Advance(0.5);
        EXPECT_FLOAT_EQ(Power(e), last) << "stays dissolved";
        EXPECT_FLOAT_EQ(e->mSliceAmount * 0.7833269f + 0.65f, last);
        GameObject::Destroy(e->gameObject());
        Step();
    }
}

TEST_F(RoomEffectsTest, DissolveOfAnObjectWithoutMaterialStopsAndOneDestroyedMidwayStops) {
    auto* bare = GameObject::Create("bare")->AddComponent<DissolveEffect>();
    Step();
    EXPECT_FALSE(bare->mDissolving);

    auto* e = MakeEffect<DissolveEffect>("QVShader/Dissolve");
    Step(30);
    ASSERT_TRUE(e->mDissolving);
    GameObject::Destroy(e->gameObject());
    Step(30); // the task went with its object: nothing touches the freed component
}

TEST_F(RoomEffectsTest, GradientStartsTransparentFollowsItsTimeAndKeepsTheEndColour) {
    const engine::Gradient redToBlue({{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}}, {{1, 0}, {0.5f, 1}});
    struct Probe : FgtMaterialGradient {
        float* timeAtReset = nullptr;
        void reset() override {
            FgtMaterialGradient::reset();
            if (timeAtReset) *timeAtReset = time;
        }
    };
    GameObject* go = GameObject::Create("sparkle");
    go->AddComponent<engine::SpriteRenderer>()->SetSharedMaterial(engine::Material::Create("QVShader/GradientTint"));
    auto* g = go->AddComponent<Probe>();
    g->Gradient = redToBlue;
    g->timeMultiplier = 2;
    g->doEffect();
    EXPECT_EQ(Tint(g), Color(0, 0, 0, 0));

    Advance(0.25);
    EXPECT_NEAR(g->time, 0.5f, 0.02f);
    EXPECT_NEAR(Tint(g).r, 0.5f, 0.03f);
    EXPECT_NEAR(Tint(g).b, 0.5f, 0.03f);
    Advance(0.25);
    EXPECT_NEAR(Tint(g).b, 1.0f, 0.001f);
    EXPECT_NEAR(Tint(g).a, 0.5f, 0.001f);
    Advance(1.0);
    EXPECT_EQ(Tint(g), redToBlue.Evaluate(1)) << "keeps the end colour";
    EXPECT_EQ(g->curColor, redToBlue.Evaluate(1));

    float timeAtReset = -1;
    g->timeAtReset = &timeAtReset;
    GameObject::Destroy(go);
    Step();
    EXPECT_FLOAT_EQ(timeAtReset, 0.0f);
}

// A toy that notes where and when it was told to let its pet go.
class RecordingToy : public ToyBase {
public:
    int removes = 0;
    Vector3 petAtRemove;
    engine::ComponentHandle<AnimalBehaviour> rider;
    void BeginRemove() override {
        ++removes;
        if (AnimalBehaviour* p = rider.Get()) petAtRemove = p->transform()->position();
    }
};

using RiderFloorTest = pettest::PetRoomFixture;

TEST_F(RiderFloorTest, ARidingPetThatLandsLeavesItsToyFromAQuarterToTheRightOnTheFloor) {
    GameObject* ground = GameObject::Create("RiderFloor");
    ground->transform()->SetPosition({0, -3.2f, 0});
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({100, 0.4f});
    ground->AddComponent<Ground2D>();

    auto* toy = GameObject::Create("slide")->AddComponent<RecordingToy>();
    AnimalBehaviour* rider = MakePet(AnimalTypes::pet001, 3, -5);
    AnimalBehaviour* walker = MakePet(AnimalTypes::pet002, -4, -6);
    Step();
    toy->rider = rider;
    rider->UseToy(toy);
    rider->activeToy = toy;
    // The slide lets both pets go in 2D above the floor; only the rider has a toy.
    for (AnimalBehaviour* pet : {rider, walker}) {
        pet->transform()->SetPosition(pet->transform()->position() + Vector3{0, 1.5f, 0});
        pet->Toggle2DPhysics(true, true);
    }
    auto* stone = GameObject::Create("stone");
    stone->transform()->SetPosition({8, 0, 0});
    stone->AddComponent<engine::Rigidbody2D>();
    stone->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);

    ASSERT_TRUE(RunUntil([&] { return toy->removes > 0; }, 4));
    Step(60);
    EXPECT_EQ(toy->removes, 1) << "one landing, one leave";
    EXPECT_NEAR(toy->petAtRemove.x, 3, 0.05f);
    EXPECT_FLOAT_EQ(toy->beginPos.x, toy->petAtRemove.x + 0.25f);
    EXPECT_FLOAT_EQ(toy->beginPos.z, -5);
    EXPECT_FLOAT_EQ(toy->beginPos.y, World::GetYFromZ(-5));
    // The circle's foot (1.1 up, radius 1) rests on the floor's top at -3.
    EXPECT_NEAR(toy->petAtRemove.y, -3.1f, 0.1f) << "left from where it came down";
    EXPECT_NEAR(walker->transform()->position().y, -3.1f, 0.1f) << "the walker landed too, with nothing to leave";
    EXPECT_EQ(walker->activeToy.Get(), nullptr);
}

} // namespace
