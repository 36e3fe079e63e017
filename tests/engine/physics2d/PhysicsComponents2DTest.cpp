#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsModule2D.h"
#include "engine/physics2d/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Listener2D : public Component, public ICollisionReceiver2D {
public:
    explicit Listener2D(std::vector<std::string>* log) : m_log(log) {}
    void OnCollisionEnter2D(const Collision2D& c) override { Note("enter", c.gameObject); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("exit", c.gameObject); }
    void OnTriggerEnter2D(Collider2D* o) override { Note("trigger-enter", o ? o->gameObject() : nullptr); }
    void OnTriggerExit2D(Collider2D* o) override { Note("trigger-exit", o ? o->gameObject() : nullptr); }

private:
    void Note(const char* what, GameObject* other) {
        m_log->push_back(gameObject()->name() + ":" + what + ":" + (other ? other->name() : std::string("gone")));
    }
    std::vector<std::string>* m_log;
};

// On enter: the first destroys the other side at once, the second reads the collision's object
// afterwards, the third throws.
class Destroyer2D : public Component, public ICollisionReceiver2D {
public:
    explicit Destroyer2D(std::vector<std::string>* log) : m_log(log) {}
    void OnCollisionEnter2D(const Collision2D& c) override {
        m_log->push_back("destroy:" + c.gameObject->name());
        GameObject::DestroyImmediate(c.gameObject);
    }

private:
    std::vector<std::string>* m_log;
};
class Reader2D : public Component, public ICollisionReceiver2D {
public:
    explicit Reader2D(std::vector<std::string>* log) : m_log(log) {}
    void OnCollisionEnter2D(const Collision2D& c) override {
        m_log->push_back("read:" + c.gameObject->name() + ":" + c.collider->gameObject()->name());
    }

private:
    std::vector<std::string>* m_log;
};
class Thrower2D : public Component, public ICollisionReceiver2D {
public:
    void OnCollisionEnter2D(const Collision2D&) override { throw std::runtime_error("bad bounce"); }
};

struct Physics2DComponents : testsupport::EngineFixture {
    std::vector<std::string> log;
    GameObject* Ground() {
        auto* g = GameObject::Create("ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider2D>()->SetSize({20, 1});
        g->AddComponent<Listener2D>(&log);
        return g;
    }
};

TEST_F(Physics2DComponents, ABoxFallsLandsAndKeepsItsDepth) {
    Ground();
    auto* box = GameObject::Create("box");
    box->transform()->SetPosition({0, 2, 3.5f});
    box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    box->AddComponent<Listener2D>(&log);
    Advance(2.0);
    EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(box->transform()->position().z, 3.5f) << "2D physics leaves z alone";
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"box:enter:ground", "ground:enter:box"}));
    GameObject::Destroy(box);
    Step(2);
    EXPECT_EQ(log.back(), "ground:exit:gone");
}

TEST_F(Physics2DComponents, QueriesAnswerCollidersByDepthAndScaleFollowsTheTransform) {
    auto make = [&](const char* name, float z) {
        auto* o = GameObject::Create(name);
        o->transform()->SetPosition({0, 0, z});
        return o->AddComponent<CircleCollider2D>();
    };
    auto* back = make("back", 2);
    auto* front = make("front", -1);
    Step();
    EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0.2f}), (std::vector<Collider2D*>{front, back}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f}, Physics2D::DefaultRaycastLayers, 0, 5), back);
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), nullptr);
    back->transform()->SetLocalScale({2, 2, 1});
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), back) << "radius grew with the scale";
    auto hit = Physics2D::Raycast({-5, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, back);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3);
}

TEST_F(Physics2DComponents, AConcaveOutlineIsOneColliderOfSeveralPieces) {
    auto* o = GameObject::Create("ell");
    auto* poly = o->AddComponent<PolygonCollider2D>();
    // An L: the notch at the top right is empty.
    poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    Step();
    EXPECT_GT(poly->worldHandles().size(), 1u);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr) << "the notch";
    EXPECT_EQ(Physics2D::OverlapAreaAll({-1, -1}, {3, 3}), (std::vector<Collider2D*>{poly})) << "listed once";
    Rect b = poly->bounds();
    EXPECT_NEAR(b.width, 2.0f, 1e-3);
    EXPECT_EQ(TriangulateOutline({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}).size(), 12u);
}

TEST_F(Physics2DComponents, AnAnyOverlapBoxLeavesOneColliderOutAndTestsTheShapesNotTheirBoxes) {
    auto* ell = GameObject::Create("ell");
    auto* own = ell->AddComponent<PolygonCollider2D>();
    own->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // A triangle in the L's notch whose bounding box reaches into the query below but whose shape does not.
    auto* corner = GameObject::Create("corner")->AddComponent<PolygonCollider2D>();
    corner->SetPoints({{1.3f, 1.9f}, {1.9f, 1.9f}, {1.9f, 1.3f}});
    Step();
    ASSERT_GT(own->worldHandles().size(), 1u);

    const Vector2 inArm{0.5f, 1.5f}, small{0.4f, 0.4f};
    EXPECT_EQ(Physics2D::OverlapBoxAny(inArm, small, 0), own);
    EXPECT_EQ(Physics2D::OverlapBoxAny(inArm, small, 0, own), nullptr) << "every piece of the left-out outline";
    EXPECT_EQ(Physics2D::OverlapBoxAny({1.35f, 1.35f}, small, 0), nullptr) << "only the triangle's box is met";
    EXPECT_EQ(Physics2D::OverlapBoxAny({1.7f, 1.7f}, small, 0, own), corner);

    auto* coin = GameObject::Create("coin");
    coin->SetLayer(8);
    coin->transform()->SetPosition({0.5f, 1.5f, 0});
    auto* other = coin->AddComponent<CircleCollider2D>();
    other->SetRadius(0.3f);
    Step();
    EXPECT_EQ(Physics2D::OverlapBoxAny(inArm, small, 0, own), other);
    EXPECT_EQ(Physics2D::OverlapBoxAny(inArm, small, 0, own, ~(1 << 8)), nullptr) << "its layer is masked";
    EXPECT_EQ(Physics2D::OverlapBoxAny(inArm, small, 0, own, Physics2D::DefaultRaycastLayers, 1, 5), nullptr)
        << "its depth is outside the range";
    // The all-hit query still answers the left-out collider: only the new query skips it.
    EXPECT_EQ(Physics2D::OverlapBoxAll(inArm, small, 0), (std::vector<Collider2D*>{own, other}));
}

TEST_F(Physics2DComponents, AKinematicBodyDraggedOverATriggerEntersAndLeaves) {
    auto* zone = GameObject::Create("zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    auto* hand = GameObject::Create("hand");
    hand->transform()->SetPosition({-5, 0, 0});
    hand->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    hand->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    hand->AddComponent<Listener2D>(&log);
    // Kinematic against static makes no contact in Box2D; the trigger needs a dynamic side, so the
    // zone gets a body too (what the game's touch targets do).
    zone->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    Step(2);
    hand->transform()->SetPosition({0, 0, 0});
    Step(3);
    hand->transform()->SetPosition({5, 0, 0});
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"hand:trigger-enter:zone", "hand:trigger-exit:zone"}));
}

// A walking character's collider changes depth every step: that orders and filters the queries, but
// the shape is the same, so its contacts go on; what does change the shape makes it anew.
TEST_F(Physics2DComponents, ADepthChangeKeepsTheShapesAndTheirContactsWhileSizeOffsetAndScaleMakeThemAnew) {
    auto* zone = GameObject::Create("zone");
    zone->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    zone->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    zone->AddComponent<Listener2D>(&log);
    auto* walker = GameObject::Create("walker");
    walker->transform()->SetPosition({0.1f, 0, 1});
    auto* box = walker->AddComponent<BoxCollider2D>();
    box->SetSize({0.4f, 0.4f});
    Step(2);
    ASSERT_EQ(log, (std::vector<std::string>{"zone:trigger-enter:walker"}));
    const std::vector<Collider2DHandle> shapes = box->worldHandles();

    for (float z : {1.5f, 2.0f, 2.5f, 3.0f}) {
        walker->transform()->SetPosition({0.1f, 0, z});
        Step(2); // a fixed step or two
    }
    EXPECT_EQ(box->worldHandles(), shapes) << "the same shapes";
    EXPECT_EQ(log, (std::vector<std::string>{"zone:trigger-enter:walker"})) << "no exit and enter again";
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0}, Physics2D::DefaultRaycastLayers, 2.9f, 3.1f), box) << "queries see the new depth";
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0}, Physics2D::DefaultRaycastLayers, 0.9f, 1.1f), nullptr);
    walker->transform()->SetPosition({0.3f, 0.1f, 3.5f}); // moved and deeper at once
    Step(2);
    EXPECT_EQ(box->worldHandles(), shapes);
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, 0.25f}, Physics2D::DefaultRaycastLayers, 3.4f, 3.6f), box) << "and the new place";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"size", [&] { box->SetSize({0.5f, 0.5f}); }},
        {"offset", [&] { box->SetOffset({0.05f, 0}); }},
        {"scale", [&] { walker->transform()->SetLocalScale({1.2f, 1.2f, 1}); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::vector<Collider2DHandle> before = box->worldHandles();
        log.clear();
        c.apply();
        Step(2);
        EXPECT_NE(box->worldHandles(), before) << "made anew";
        EXPECT_EQ(log, (std::vector<std::string>{"zone:trigger-exit:walker", "zone:trigger-enter:walker"}));
        EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.1f}, Physics2D::DefaultRaycastLayers, 3.4f, 3.6f), box) << "at its depth";
    }
}

} // namespace

namespace {

TEST_F(Physics2DComponents, AReceiverDestroyingTheOtherSideAtOnceLeavesTheBatchReadable) {
    auto* ground = GameObject::Create("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({20, 1});
    ground->AddComponent<Thrower2D>();
    ground->AddComponent<Destroyer2D>(&log);
    ground->AddComponent<Reader2D>(&log);
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 1, 0});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    ObjectHandle h = ball;
    Advance(2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"destroy:ball", "read:ball:ball"}));
    EXPECT_FALSE(h);
    EXPECT_EQ(CountLogs(LogType::Exception, "OnCollisionEnter2D of (anonymous namespace)::Thrower2D on 'ground'"), 1);
    failOnErrorLogs = false;
}

} // namespace

namespace {

// Switches the collider of its object's first child off in its Awake, as a page's tap area is kept off
// until the page wants taps.
class ChildColliderOff2D : public Component {
protected:
    void Awake() override {
        if (auto* area = gameObject()->GetComponentInChildren<Collider2D>(true)) area->SetEnabled(false);
    }
};

// A tree built the way a scene is: fields set while the creation batch holds the hooks back. A
// collider switched off or destroyed before its hooks ran takes its shapes along when it goes, so
// nothing of it is left in the world once its scene closes or the game quits.
TEST_F(Physics2DComponents, AColliderSwitchedOffOrGoneBeforeItsCreationHooksLeavesNothingBehind) {
    auto& world = PhysicsModule2D::Current()->world();
    enum class Then {
        OffByParent,
        Destroyed
    };
    for (Then then : {Then::OffByParent, Then::Destroyed}) {
        const char* what = then == Then::OffByParent ? "off in the parent's Awake" : "destroyed in the batch";
        engine().BeginCreationBatch();
        auto* cannon = GameObject::Create("cannon");
        if (then == Then::OffByParent) cannon->AddComponent<ChildColliderOff2D>();
        auto* area = GameObject::Create("tapArea", cannon);
        area->transform()->SetLocalPosition({3, 4, 0});
        auto* box = area->AddComponent<BoxCollider2D>();
        box->SetSize({2, 1}); // what a template's field does before any hook
        if (then == Then::Destroyed) GameObject::Destroy(cannon);
        engine().EndCreationBatch();
        Step();
        if (then == Then::OffByParent) {
            EXPECT_FALSE(box->enabled());
            GameObject::Destroy(cannon);
            Step();
        }
        EXPECT_EQ(world.colliderCount(), 0u) << what;
    }
    // Switched off before its hooks and never switched on: the game quits with it in the scene, and the
    // fixture's shutdown finds no collider left.
    engine().BeginCreationBatch();
    auto* cannon = GameObject::Create("cannon");
    cannon->AddComponent<ChildColliderOff2D>();
    GameObject::Create("tapArea", cannon)->AddComponent<BoxCollider2D>()->SetSize({2, 1});
    engine().EndCreationBatch();
    Step();
}

} // namespace
