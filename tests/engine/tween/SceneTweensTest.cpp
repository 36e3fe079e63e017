/*
 * Runs tweens on live scene objects inside the engine's frame loop, where objects can be
 * destroyed, setters can throw and the engine can shut down while tweens are active. Frames are
 * stepped by hand at 1/60 s, so durations turn into exact frame counts. Counters set by completion
 * and kill actions show how a tween ended, and the manager's active count shows that nothing is
 * left behind.
 */
#include "support/EngineFixture.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::Ease;
using engine::Vector3;

// Scales itself back on its first update the way a released button does, and clicks on completion.
class PressedButton : public engine::Component {
public:
    // Frame numbers, with -1 for "not yet"; releasedAt also serves as the guard that starts the
    // tween once.
    std::int64_t releasedAt = -1, clickedAt = -1;

protected:
    void Update() override {
        if (releasedAt >= 0) return;
        releasedAt = engine::Time::frameCount();
        // A delay of 0.1 s and a duration of 0.1 s make 0.2 s, or 12 frames. The stage in the
        // frame that creates the tween counts no time, so the click comes exactly 12 frames after
        // the release.
        engine::TweenLocalScale(engine::Tweens(), *transform(), 1.0f, 0.1)
            .SetDelay(0.1)
            .SetEase(Ease::OutBack)
            .SetId("common_button_rotate")
            .OnComplete([this] { clickedAt = engine::Time::frameCount(); });
    }
};

using SceneTweens = testsupport::EngineFixture;

TEST_F(SceneTweens, AClickFiresTwelveFramesAfterTheReleaseFrame) {
    auto* go = engine::GameObject::Create("button");
    go->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
    auto* button = go->AddComponent<PressedButton>();
    Step(20);
    ASSERT_GE(button->releasedAt, 0);
    EXPECT_EQ(button->clickedAt - button->releasedAt, 12);
    // OutBack runs past 1 on its way, so the exact end value has to be set when the tween
    // finishes.
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(SceneTweens, DestroyedObjectsEndTheirTweensSilently) {
    auto* go = engine::GameObject::Create("pet");
    engine::Transform& t = *go->transform();
    int kills = 0, completes = 0;
    engine::TweenLocalPosition(engine::Tweens(), t, {5, 0, 0}, 1.0)
        .OnKill([&, h = go->handle()] {
            ++kills;
            if (auto* alive = h.Get()) alive->transform()->SetLocalPosition({});
        })
        .OnComplete([&] { ++completes; });
    auto seq = engine::Tweens().NewSequence();
    // Endless, so nothing but the destruction of its target can end this sequence within the test.
    seq.Append(engine::PunchRotation(engine::Tweens(), t, {0, 0, 30}, 0.5, 10, 1.0f)).SetLoops(-1);
    Step(10);
    engine::GameObject::Destroy(go);
    Step(2);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
    // The sequence has to end too, although it is the tween inside it that belongs to the
    // destroyed object.
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(engine::Tweens().activeCount(), 0u);
}

TEST_F(SceneTweens, AThrowingSetterEndsOnlyItsOwnTween) {
    float a = 0, b = 0, c = 0;
    int calls = 0, completes = 0, kills = 0;
    auto to = [&](float& v) {
        // Capturing v by reference binds to the caller's float, not to the parameter, so the tween
        // can go on using it after this lambda has returned.
        return engine::Tweens().To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5).OnComplete([&] { ++completes; });
    };
    to(a);
    engine::Tweens()
        .To([&b] { return b; },
            [&](float x) {
                // Throws on the third write, before b is changed. Healthy tweens are created
                // before and after this one, so an aborted update would show on either side.
                if (++calls == 3) throw std::runtime_error("bad hat");
                b = x;
            },
            1.0f, 0.5)
        .SetId("faulty")
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    to(c);
    // Half a second takes 30 frames; 40 leave room for both healthy tweens to finish.
    Step(40);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(completes, 2);
    // A tween ended by an exception still runs its kill action, but not its completion.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(calls, 3); // no writes after the throw
    EXPECT_LT(b, 1.0f);
    EXPECT_EQ(CountLogs(engine::LogType::Exception), 1);
    // The same single entry again, this time by its text: the id tells which tween failed.
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "a tween setter (id 'faulty')"), 1);
    EXPECT_FALSE(engine::Tweens().IsTweening("faulty"));
    EXPECT_EQ(engine::Tweens().activeCount(), 0u);
    // The logged exception is expected here and must not fail the test.
    failOnErrorLogs = false;
}

TEST_F(SceneTweens, ACompletionDestroyingItsTargetAtOnceFreesNothingUnderTheStage) {
    auto* go = engine::GameObject::Create("balloon");
    engine::Transform* t = go->transform();
    engine::ObjectHandle h = go;
    bool laterCompleted = false;
    // Destroys the target from inside the tween stage. Both tweens last 0.5 s, so the second one
    // still has its last write to do in that same stage.
    engine::TweenLocalScale(engine::Tweens(), *t, 2.0f, 0.5).OnComplete([go] { engine::GameObject::DestroyImmediate(go); });
    // A tween made later in the same stage whose setter still holds the transform raw.
    engine::Tweens()
        .To([t] { return t->localPosition().x; }, [t](float x) { t->SetLocalPosition({x, 0, 0}); }, 3.0f, 0.5)
        .OnComplete([&] { laterCompleted = true; });
    Step(40);
    // The handle reads as empty after the destruction, while the memory behind t has to last until
    // the stage is over.
    EXPECT_FALSE(h);
    EXPECT_TRUE(laterCompleted);
    EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(SceneTweens, KillByTransformKeyRotationsAndShutdown) {
    auto* go = engine::GameObject::Create("hat");
    engine::Transform& t = *go->transform();
    t.SetLocalEulerAngles({0, 0, 30});
    // Relative, so the turn goes from 30 to 750 degrees. After a quarter of the time it is at 30 +
    // 180 = 210, and the end, 750, reads as 30 again.
    engine::TweenLocalRotation(engine::Tweens(), t, {0, 0, 720}, 0.4, engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear);
    Step(7); // the first frame counts no time: 0.1 s in
    EXPECT_NEAR(t.localEulerAngles().z, 210.0f, 0.01f);
    Step(20);
    EXPECT_NEAR(t.localEulerAngles().z, 30.0f, 0.01f);

    auto* other = engine::GameObject::Create("other");
    engine::TweenLocalScale(engine::Tweens(), t, 2.0f, 1.0);
    engine::PunchScale(engine::Tweens(), t, {0.2f, 0.2f, 0}, 1.0);
    engine::TweenLocalScale(engine::Tweens(), *other->transform(), 2.0f, 1.0);
    // An object and its transform are separate keys, so tweens have to be killed by the one they
    // were made for.
    EXPECT_NE(engine::TweenKeyOf(*go), engine::TweenKeyOf(t));
    // The scale tween and the punch go; the tween on the other object stays.
    EXPECT_EQ(engine::Tweens().KillTarget(engine::TweenKeyOf(t)), 2);
    EXPECT_EQ(engine::Tweens().activeCount(), 1u);

    // Shutdown empties the manager, running kill actions while the objects still exist.
    bool sawObject = false;
    // Five seconds long, so it is still running when Shutdown is called and its kill action has to
    // come from there.
    engine::ShakeLocalPosition(engine::Tweens(), *other->transform(), {1, 1, 0}, 5.0)
        .OnKill([&, h = other->handle()] { sawObject = h.Get() != nullptr; });
    engine().Shutdown();
    EXPECT_TRUE(sawObject);
}

} // namespace
