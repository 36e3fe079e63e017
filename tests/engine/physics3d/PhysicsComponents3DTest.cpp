/*
 * Steps whole scenes of game objects and checks that collider and rigidbody components move them,
 * answer rays and tell receivers what they touched. The fixture's Step takes a number of steps and
 * Advance takes seconds of game time. Recorder components write the callbacks they get into a log,
 * and the tests compare that log entry by entry, so the order in which the two sides are told is
 * checked as well. Steady contact is counted rather than logged, because the number of resting
 * steps is not something a test should pin down.
 */
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Writes what it hears as "<who>:<event>:<other>".
class Recorder : public Component, public ICollisionReceiver {
public:
    // The log is borrowed, not owned, so it has to outlive the callbacks this recorder gets.
    explicit Recorder(std::vector<std::string>* log) : m_log(log) {}
    std::function<void(const Collision&)> onEnter;
    void OnCollisionEnter(const Collision& c) override {
        // Noted before the handler runs, so the entry is there even if the handler destroys an
        // object, and lines the handler adds itself come after it.
        Note("enter", c.gameObject);
        if (onEnter) onEnter(c);
    }
    void OnCollisionExit(const Collision& c) override { Note("exit", c.gameObject); }
    // The collider can be null here, and Note then writes "gone" as the other side's name.
    void OnTriggerEnter(Collider* o) override { Note("trigger-enter", o ? o->gameObject() : nullptr); }
    void OnTriggerExit(Collider* o) override { Note("trigger-exit", o ? o->gameObject() : nullptr); }
    void OnCollisionStay(const Collision&) override {
        ++stays;
        if (staysOut) ++*staysOut;
    }
    int stays = 0;
    // Must point at something that outlives the component. The plain counter above cannot be read
    // once the component is destroyed.
    int* staysOut = nullptr; // counts on after the recorder is gone

private:
    void Note(const char* what, GameObject* other) {
        m_log->push_back(gameObject()->name() + ":" + what + ":" + (other ? other->name() : std::string("gone")));
    }
    std::vector<std::string>* m_log;
};

struct Physics3DComponents : testsupport::EngineFixture {
    std::vector<std::string> log;

    GameObject* Floor() {
        auto* floor = GameObject::Create("floor");
        // The box is 1 thick and centred at -0.5, so its top lies at y = 0 and a ball of radius
        // 0.25 rests with its centre at 0.25.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        floor->AddComponent<Recorder>(&log);
        return floor;
    }
    GameObject* Ball(Vector3 at) {
        auto* ball = GameObject::Create("ball");
        ball->transform()->SetPosition(at);
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        ball->AddComponent<Recorder>(&log);
        return ball;
    }
};

TEST_F(Physics3DComponents, ABallFallsOntoTheFloorAndBothSidesHearIt) {
    Floor();
    auto* ball = Ball({0, 2, 0});
    Advance(2.0);
    EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.03f);
    // The exact match also proves that the ball did not bounce clear of the floor: that would add
    // exit lines and a second pair of enters.
    EXPECT_EQ(log, (std::vector<std::string>{"ball:enter:floor", "floor:enter:ball"}));
    EXPECT_GT(ball->GetComponent<Recorder>()->stays, 10);
}

// The receivers of an object touching every step are remembered between steps: one added while it
// rests hears every step from then on, one taken off hears no more, and neither changes what the
// others hear.
TEST_F(Physics3DComponents, AReceiverAddedOrTakenOffWhileResting) {
    Floor();
    auto* ball = Ball({0, 1, 0});
    Advance(1.5);
    Recorder* first = ball->GetComponent<Recorder>();
    // Starts at zero just before the second recorder is added, so both count the same steps. The
    // first one's own count already holds the steps it rested before.
    int firstStays = 0;
    first->staysOut = &firstStays;
    std::vector<std::string> laterLog;
    auto* later = ball->AddComponent<Recorder>(&laterLog);
    Step(6);
    EXPECT_GT(later->stays, 0);
    EXPECT_EQ(later->stays, firstStays) << "heard every step since it was added";
    GameObject::Destroy(first);
    // Taken after the Destroy call and before the next steps, so a single further stay heard by
    // the first recorder would show.
    const int firstHeard = firstStays, laterHeard = later->stays;
    Step(6);
    EXPECT_EQ(firstStays, firstHeard) << "taken off, it hears no more";
    EXPECT_GT(later->stays, laterHeard);
    // The ball leaves: only the receiver still on it hears the exit.
    log.clear();
    // Lifts the ball out of contact by its transform. Three steps are far too few for it to fall
    // back and log a new enter.
    ball->transform()->SetPosition({0, 5, 0});
    Step(3);
    EXPECT_EQ(laterLog, (std::vector<std::string>{"ball:exit:floor"}));
    // The ball's first recorder wrote to this log as well. It is gone, so the floor's line stands
    // alone.
    EXPECT_EQ(log, (std::vector<std::string>{"floor:exit:ball"}));
}

TEST_F(Physics3DComponents, ABodyMadeKinematicMovesOnceItIsDynamicAgain) {
    auto* ball = Ball({0, 2, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Step();
    body->SetIsKinematic(false);
    // At speed 1 for 0.2 seconds the ball gets to about x = 0.2, so 0.15 leaves a margin. The drop
    // below 1.9 shows that gravity acts on it again too.
    body->SetVelocity({1, 0, 0});
    Advance(0.2);
    EXPECT_GT(ball->transform()->position().x, 0.15f);
    EXPECT_LT(ball->transform()->position().y, 1.9f);
}

TEST_F(Physics3DComponents, ASideHearsTheExitOfAPartnerThatDiesOnlyIfItHeardTheEnter) {
    Floor();
    auto* ball = Ball({0, 1, 0});
    // Dies in its own enter handler, before the floor is told: the floor hears nothing of it.
    ball->GetComponent<Recorder>()->onEnter = [ball](const Collision&) { GameObject::Destroy(ball); };
    Advance(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"ball:enter:floor"}));

    // The second half starts from an empty log with a ball that lives through its enter, so this
    // time the floor has heard of it and is owed the exit.
    log.clear();
    auto* resting = Ball({2, 1, 0});
    Advance(1.5);
    ASSERT_EQ(log, (std::vector<std::string>{"ball:enter:floor", "floor:enter:ball"}));
    GameObject::Destroy(resting);
    Step(2);
    EXPECT_EQ(log.back(), "floor:exit:gone");
    // Two enters and the floor's exit make three. The destroyed ball's own recorder adds nothing.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Physics3DComponents, MovingAKinematicTriggerThroughAStaticZone) {
    auto* zone = GameObject::Create("zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    // Spans -1 to 1 on each axis, so the mover of radius 0.3 is well clear of it at x = -5 and x =
    // 5 and fully inside at 0.
    box->SetSize({2, 2, 2});
    auto* mover = GameObject::Create("mover");
    mover->transform()->SetPosition({-5, 0, 0});
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    mover->AddComponent<SphereCollider>()->SetRadius(0.3f);
    mover->AddComponent<Recorder>(&log);
    Step(3);
    // The mover stops inside the zone for some steps so that the overlap is seen. It carries the
    // one recorder in the scene, so the log shows its side alone.
    mover->transform()->SetPosition({0, 0, 0});
    Step(3);
    mover->transform()->SetPosition({5, 0, 0});
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"mover:trigger-enter:zone", "mover:trigger-exit:zone"}));
}

TEST_F(Physics3DComponents, RaysFindColliderComponentsByLayerAndLoseDisabledOnes) {
    auto* target = GameObject::Create("target");
    target->transform()->SetPosition({0, 0, 5});
    auto* sphere = target->AddComponent<SphereCollider>();
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
    // The default mask of Raycast leaves this layer out, while a cast that asks for AllLayers
    // still finds the sphere.
    target->SetLayer(2); // "Ignore Raycast"
    Step();
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, Physics::Infinity, Physics::AllLayers));
    // No step follows: a disabled collider has to be missing from the very next ray.
    sphere->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, Physics::Infinity, Physics::AllLayers));
    // Enabled again, so the empty overlap below cannot be put down to the disabled component.
    sphere->SetEnabled(true);
    target->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1).empty());
}

TEST_F(Physics3DComponents, ABodyAddedLaterTakesTheCollidersAndAChildRidesIt) {
    Floor();
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* child = GameObject::Create("foot", ball);
    child->transform()->SetLocalPosition({1, 0, 0});
    auto* footCollider = child->AddComponent<SphereCollider>();
    footCollider->SetRadius(0.25f);
    Step(10);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 2.0f) << "static without a body";
    auto* body = ball->AddComponent<Rigidbody>();
    // Checked before any step: adding a body to the parent claims the child's collider at once.
    EXPECT_EQ(footCollider->attachedRigidbody(), body);
    Advance(2.0);
    EXPECT_LT(ball->transform()->position().y, 1.0f);
    RaycastHit hit;
    Vector3 foot = child->transform()->position();
    // Cast straight down over the foot's present x and z. The foot lies above the floor, so it is
    // met first.
    ASSERT_TRUE(Physics::Raycast(Ray{{foot.x, 5, foot.z}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, footCollider) << "the child's collider moved with the body";
    GameObject::Destroy(body);
    Step(2);
    EXPECT_EQ(footCollider->attachedRigidbody(), nullptr);
    // Read after the body is gone, so the 20 steps that follow compare a static object with
    // itself.
    float y = ball->transform()->position().y;
    Step(20);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, y) << "static again once the body is gone";
}

} // namespace

namespace {

TEST_F(Physics3DComponents, AReceiverDestroyingTheOtherSideAtOnceLeavesTheBatchReadable) {
    // Built by hand because Floor() would add a recorder of its own and with it more lines in the
    // log.
    auto* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    // The first receiver frees the ball at once, the second still reads the collision's object.
    floor->AddComponent<Recorder>(&log)->onEnter = [](const Collision& c) { GameObject::DestroyImmediate(c.gameObject); };
    floor->AddComponent<Recorder>(&log)->onEnter = [&](const Collision& c) {
        log.push_back("read:" + c.collider->gameObject()->name() + ":" + c.transform->gameObject()->name());
    };
    // A handle instead of a raw pointer, because the ball is freed during the test and the last
    // check asks whether it still exists.
    ObjectHandle ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 1, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Advance(2.0);
    // Both receivers heard the enter, so both hear the exit of the side that is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"floor:enter:ball", "floor:enter:ball", "read:ball:ball", "floor:exit:gone", "floor:exit:gone"}));
    EXPECT_FALSE(ball);
}

} // namespace
