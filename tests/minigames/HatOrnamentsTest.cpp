// The hat ornaments on their own: the throw's speed rule and its lifetime in physics steps, the on-hat
// test, the fly-away of an ornament over nothing, the drag, and the two hat picture fixes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/HatPictureFixes.h"
#include "minigames/PaoWuLine.h"
#include "minigames/PostcardStamp.h"
#include "minigames/PostcardSticker.h"
#include "room_objects/DarnTouch.h"
#include "support/GameFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class HatOrnaments : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PostcardStamp::canDrag = true;
        engine().AddStageHook(engine::FrameStage::FixedUpdate, [this] { ++fixedSteps; });
    }

    // An outline of w x h units centred at (x, y).
    GameObject* Box(const char* name, float x, float y, float w = 1, float h = 1) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({x, y, 0});
        auto* c = go->AddComponent<engine::PolygonCollider2D>();
        c->SetPoints({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
        return go;
    }
    PostcardStamp* Ornament(float x, float y) {
        GameObject* go = Box("ornament", x, y);
        go->transform()->SetPosition({x, y, -0.5f}); // in front of the hat, as the page places them
        GameObject::Create("effect", go, false);
        auto* stamp = go->AddComponent<PostcardStamp>();
        stamp->myCollider = engine::ComponentHandle<engine::PolygonCollider2D>(go->GetComponent<engine::PolygonCollider2D>());
        return stamp;
    }
    void Pointer(engine::InputEvent::Kind kind, engine::Vector2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        engine::InputSystem::Current()->Queue(e);
        Step();
    }

    int fixedSteps = 0;
};

TEST_F(HatOrnaments, TheThrowSettlesItsSpeedIntoTheBandOfItsRate) {
    struct Case {
        Vector3 v;
        float rate;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0.05f, 3, 0}, 2, {0, 800, 0}}, // along y only: held at lo
        {{3, 0.05f, 7}, 2, {800, 0, 7}}, // along x only, z kept
        {{-5, 0, 0}, 2, {800, 0, 0}}, // a negative single component becomes lo
        {{0, 5000, 0}, 1, {0, 800, 0}}, // held at hi
        {{2000, 1000, 0}, 2, {1600, 800, 0}}, // too fast: the larger becomes hi
        {{-100, 50, 0}, 2, {-800, 400, 0}}, // too slow: the larger becomes lo
        {{1000, 900, 0}, 2, {1000, 900, 0}}, // inside the band: kept
    };
    for (const Case& c : cases) {
        const Vector3 v = PaoWuLine::SettleSpeed(c.v, c.rate);
        EXPECT_NEAR(v.x, c.expected.x, 1e-3) << c.v.x << "," << c.v.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-3) << c.v.x << "," << c.v.y;
        EXPECT_EQ(v.z, c.expected.z);
    }
    // Standing still: a random throw, each component between 300 and 300 + 400 x rate in size.
    bool negativeX = false, positiveX = false;
    for (int i = 0; i < 200; ++i) {
        const Vector3 v = PaoWuLine::SettleSpeed({0, 0, 2}, 2);
        for (float c : {v.x, v.y}) {
            EXPECT_GE(std::fabs(c), 300.0f);
            EXPECT_LE(std::fabs(c), 1100.0f);
        }
        EXPECT_EQ(v.z, 2);
        (v.x < 0 ? negativeX : positiveX) = true;
    }
    EXPECT_TRUE(negativeX && positiveX);
}

TEST_F(HatOrnaments, AThrowMovesInAStraightLineAndEndsOnThe31stPhysicsStep) {
    GameObject* go = GameObject::Create("thrown");
    go->transform()->SetPosition({1, 2, 0});
    auto* line = go->AddComponent<PaoWuLine>();
    line->moveScale = 0.008f;
    line->setPoint(1, {1, 2, 0}, 2);
    const engine::ObjectHandle h = go->handle();
    const float s = 0.008f / 30;
    const Vector3 v = line->m_startSpeed;
    const int start = fixedSteps;
    while (h.Get() != nullptr && fixedSteps - start < 40) Step();
    ASSERT_EQ(h.Get(), nullptr);
    EXPECT_EQ(fixedSteps - start, 31);

    // The same throw again, looked at after three steps: three equal displacements.
    GameObject* again = GameObject::Create("again");
    auto* line2 = again->AddComponent<PaoWuLine>();
    line2->moveScale = 0.008f;
    line2->setPoint(1, {1, 2, 0}, 2);
    const int from = fixedSteps;
    while (fixedSteps - from < 3) Step();
    const int n = fixedSteps - from;
    const Vector3 p = again->transform()->localPosition();
    EXPECT_NEAR(p.x, n * v.x * s, 1e-5);
    EXPECT_NEAR(p.y, n * (v.y * s - 0.5f * 490 * s * s), 1e-5);
}

TEST_F(HatOrnaments, AnOrnamentOverAnotherOneOffTheHatCountsAsOnTheHat) {
    Box("hat", 0, 0, 2, 2);
    PostcardStamp* onHat = Ornament(0.5f, 0.5f);
    PostcardStamp* far = Ornament(10, 0);
    PostcardStamp* partly = Ornament(10.8f, 0.3f);
    PostcardStamp* alone = Ornament(-10, 0);
    EXPECT_TRUE(onHat->IsOnHat());
    EXPECT_TRUE(far->IsOnHat());
    EXPECT_TRUE(partly->IsOnHat());
    EXPECT_FALSE(alone->IsOnHat());
}

TEST_F(HatOrnaments, AnOrnamentOverNothingFliesAwayAndIsGoneOnceAfterOneSecond) {
    Box("hat", 0, 0, 2, 2);
    PostcardStamp* kept = Ornament(0, 0);
    PostcardStamp* lost = Ornament(-10, 0);
    const engine::ObjectHandle lostObject = lost->gameObject()->handle();
    Step();
    EXPECT_EQ(kept->flyAwayStarts(), 0);
    EXPECT_FALSE(kept->isPlayMoveSound);
    ASSERT_GE(lost->flyAwayStarts(), 1);
    EXPECT_GE(CountLogs(engine::LogType::Log, "is not on hat"), 1);
    GameObject* effect = lostObject->GetChild(0);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(effect->transform()->localScale(), Vector3(3, 3, 3));

    Advance(0.9);
    ASSERT_NE(lostObject.Get(), nullptr);
    EXPECT_GT(lost->flyAwayStarts(), 10); // started again on every frame it was still off the hat
    Advance(0.2);
    EXPECT_EQ(lostObject.Get(), nullptr);
    Advance(1.5); // the later fly-outs find nothing left to destroy
    EXPECT_NE(kept->gameObject(), nullptr);
    EXPECT_FALSE(kept->isDestroyed());
}

TEST_F(HatOrnaments, ThePointerDragsTheOrnamentItPressedInFrontOfTheOthers) {
    engine::Device::SetScreen(800, 600, 160);
    GameObject* camObject = GameObject::Create("cam");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographicSize = 3; // 100 pixels a unit
    Box("hat", 0, 0, 4, 4);
    PostcardStamp* stamp = Ornament(0, 0);
    PostcardStamp* other = Ornament(1.5f, 0);
    Step(3); // the physics world takes the new depths at its next step

    // (A pointer at the world origin would count as no earlier position, as a zero vector means none.)
    Pointer(engine::InputEvent::Kind::TouchDown, {410, 310});
    EXPECT_TRUE(stamp->isMouseDown);
    EXPECT_FALSE(other->isMouseDown);
    Pointer(engine::InputEvent::Kind::TouchMove, {460, 330});
    Pointer(engine::InputEvent::Kind::TouchMove, {510, 350});
    const Vector3 p = stamp->transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3);
    EXPECT_NEAR(p.y, 0.4f, 1e-3);
    EXPECT_LT(p.z, 0); // in front while held
    EXPECT_EQ(other->transform()->position().x, 1.5f);

    Pointer(engine::InputEvent::Kind::TouchUp, {510, 350});
    Step();
    EXPECT_FALSE(stamp->isMouseDown);
    EXPECT_EQ(stamp->lastMousePosition, Vector3::zero());

    // With dragging off the press still registers but moves nothing.
    PostcardStamp::canDrag = false;
    Step(3);
    Pointer(engine::InputEvent::Kind::TouchDown, {470, 340}); // clear of the other ornament
    EXPECT_TRUE(stamp->isMouseDown);
    Pointer(engine::InputEvent::Kind::TouchMove, {520, 340});
    EXPECT_NEAR(stamp->transform()->position().x, 1.0f, 1e-3);
    Pointer(engine::InputEvent::Kind::TouchUp, {520, 340});
}

TEST_F(HatOrnaments, TheFlipFixUndoesOnlyAnExactMirrorAndTheScaleFixSizesTheQuadToItsPicture) {
    GameObject* mirrored = GameObject::Create("mirrored");
    mirrored->transform()->SetLocalScale({-1, 2, 3});
    mirrored->AddComponent<HatFlipFix>();
    GameObject* half = GameObject::Create("half");
    half->transform()->SetLocalScale({-0.5f, 1, 1});
    half->AddComponent<HatFlipFix>();
    Step();
    EXPECT_EQ(mirrored->transform()->localScale(), Vector3(1, 2, 3));
    EXPECT_EQ(half->transform()->localScale(), Vector3(-0.5f, 1, 1));

    GameObject* quad = GameObject::Create("quad", nullptr, false);
    auto* rend = quad->AddComponent<engine::MeshRenderer>();
    auto material = engine::Material::Create("Sprites/Default");
    material->SetMainTexture(engine::Texture2D::Create(700, 175));
    rend->SetSharedMaterial(material);
    quad->AddComponent<HatScaleFix>()->mRend = engine::ComponentHandle<engine::MeshRenderer>(rend);
    quad->SetActive(true);
    EXPECT_EQ(quad->transform()->localScale(), Vector3(2, 0.5f, 0));
}

TEST_F(HatOrnaments, AStickerLetsItsFingerGoAtTheEndOrOnAVerticalSwipeUnlessLocked) {
    struct Case {
        const char* name;
        bool locked;
        engine::Vector2 step; // finger movement per frame
        int frames;
        bool heldAfter;
    };
    const Case cases[] = {
        {"still", false, {0, 0}, 5, true},
        {"a vertical swipe", false, {2, 12}, 4, false}, // 48 up, 8 sideways
        {"a diagonal drag", false, {12, 12}, 4, true}, // 48 both ways
        {"a locked sticker swiped", true, {2, 12}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("sticker");
        GameObject* lock = GameObject::Create("adLock", go, c.locked);
        auto* sticker = go->AddComponent<PostcardSticker>();
        sticker->adLock = lock->handle();
        EXPECT_NE(go->GetComponent<engine::BoxCollider2D>(), nullptr);
        auto touch = std::make_shared<DarnTouch>(engine::Vector2{100, 100}, nullptr);
        sticker->OnTouch(touch);
        touch->touch.phase = engine::TouchPhase::Moved;
        touch->touch.deltaPosition = c.step;
        Step(c.frames);
        EXPECT_EQ(sticker->holdsTouch(), c.heldAfter);
        touch->touch.phase = engine::TouchPhase::Ended;
        Step();
        EXPECT_FALSE(sticker->holdsTouch()) << "every sticker lets go at the end";
        GameObject::Destroy(go);
    }
}

} // namespace
