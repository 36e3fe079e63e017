// The heart wallet on the HUD made from the real template: what each operation stores, how its hearts
// fly and step the counter, when its callback runs and where the counter's canvas is meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "app_frame/RZSound2D.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/scene/Transform.h"
#include "foundation/RunaHelper.h"

namespace {

using engine::Vector3;

class Wallet : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // 80 frames a second: every time a flight names (0.05 s, 0.7875 s, 0.9875 s, 1.3875 s) is a
        // whole number of frames.
        SetFrameRate(80);
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        Step();
    }
    // Stores a count below the cap (the wallet reads 9999 until something is stored).
    void Hold(int hearts) {
        engine::Prefs::Shared().SetInt("GameHeartNumber", hearts);
        hud->SetHeartNum(hearts);
    }
    // The frame a call's tweens are first seen counts no time (as for a call inside a frame's update);
    // from then on frame k ends k / 80 s into the flight.
    void Started() { Step(); }
    // Steps to the end of frame k of the flight (k / 80 s).
    void To(int k) {
        const int frames = k - at;
        at = k;
        Step(frames);
    }
    engine::GameObject* AddHeartEffect() { return RunaHelper::FindGameObjectByNameInAllChildren(hud->gameObject(), "addheart"); }

    CommonUI* hud = nullptr;
    int at = 0;
};

TEST_F(Wallet, AGainOfTwentyFliesFifteenHeartsThatStepTheCounterAndCallsBackAt1_3875s) {
    Hold(100);
    int calls = 0;
    std::vector<int> heard;
    hud->OnHeartChange.Add([&] { heard.push_back(StoredHearts()); });
    const Vector3 from = hud->heartIcon->transform()->position() + Vector3{-300, -200, 0};
    hud->AddHeart(20, from, true, [&] { ++calls; });
    // Stored and announced before the call returns; the counter has not moved yet.
    EXPECT_EQ(StoredHearts(), 120);
    EXPECT_EQ(heard, std::vector<int>{120});
    EXPECT_EQ(Counter(hud), "100");
    EXPECT_EQ(FlyingHearts(hud), 15);
    EXPECT_EQ(CounterLayer(hud), "loading");
    EXPECT_TRUE(AddHeartEffect()->activeSelf());
    Started();

    // Heart i lands at i * 0.05 + 0.4375 s: frame 35 + 4i. The first 14 show old + 1 .. old + 14.
    To(34);
    EXPECT_EQ(Counter(hud), "100");
    for (int i = 0; i < 14; ++i) {
        To(35 + 4 * i);
        EXPECT_EQ(Counter(hud), std::to_string(101 + i)) << "heart " << i;
        if (i == 0) {
            EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Common:008"));
        }
    }
    To(90);
    EXPECT_EQ(Counter(hud), "114");
    To(91);
    EXPECT_EQ(Counter(hud), "120");
    EXPECT_EQ(FlyingHearts(hud), 0) << "each copy goes as it lands";

    To(110);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CounterLayer(hud), "loading");
    To(111);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CounterLayer(hud), "Default");
    EXPECT_FALSE(AddHeartEffect()->activeSelf());
    To(300);
    EXPECT_EQ(calls, 1);
}

TEST_F(Wallet, AGainOfThreeEndsAt0_7875sWithTheCanvasLiftedOnlyMeanwhile) {
    hud->SetHeartSorting("commonui");
    Hold(10);
    int calls = 0;
    hud->AddHeart(3, std::nullopt, true, [&] { ++calls; });
    EXPECT_EQ(FlyingHearts(hud), 3);
    // No position: the hearts start at the world origin.
    engine::GameObject* icon = hud->heartIcon.Get();
    for (std::size_t i = 0; i < icon->parent()->childCount(); ++i) {
        engine::GameObject* c = icon->parent()->GetChild(i);
        if (c != icon && c->name().rfind("heartIcon", 0) == 0) {
            EXPECT_FALSE(c->activeSelf());
            EXPECT_NEAR(c->transform()->position().x, 0, 1e-4);
            EXPECT_NEAR(c->transform()->position().y, 0, 1e-4);
        }
    }
    Started();
    To(62);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CounterLayer(hud), "loading");
    EXPECT_EQ(Counter(hud), "13");
    To(63);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CounterLayer(hud), "commonui");
}

TEST_F(Wallet, WithoutAnimationTheCounterAndTheCallbackComeBeforeTheReturn) {
    Hold(10);
    int calls = 0;
    hud->AddHeart(5, engine::Vector3{1, 2, 0}, false, [&] {
        ++calls;
        EXPECT_EQ(Counter(hud), "15");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(StoredHearts(), 15);
    EXPECT_EQ(FlyingHearts(hud), 0);
    EXPECT_EQ(CounterLayer(hud), "Default");

    hud->SubHeart(3, std::nullopt, false, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(StoredHearts(), 9999) << "a payment leaves the wallet full";
    To(200);
    EXPECT_EQ(calls, 2);
}

TEST_F(Wallet, AGainPastTheCapStores9999AndTheCounterNeverShowsMore) {
    Hold(9990);
    bool done = false;
    hud->AddHeart(20, engine::Vector3{0, 0, 0}, true, [&] { done = true; });
    EXPECT_EQ(StoredHearts(), 9999);
    Started();
    for (int k = 1; k <= 111; ++k) {
        To(k);
        ASSERT_LE(std::stoi(Counter(hud)), 9999) << "frame " << k;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(Counter(hud), "9999");
}

TEST_F(Wallet, APaymentOf666StoresTheCapFliesFifteenHeartsToTheTargetAndCallsBackAt1_3875s) {
    Hold(500);
    const Vector3 target{4, -3, 0};
    int calls = 0;
    std::vector<int> heard;
    hud->OnHeartChange.Add([&] { heard.push_back(StoredHearts()); });
    hud->SubHeart(666, target, true, [&] { ++calls; });
    EXPECT_EQ(StoredHearts(), 9999);
    EXPECT_EQ(heard, std::vector<int>{9999});
    EXPECT_EQ(FlyingHearts(hud), 15);
    EXPECT_EQ(CounterLayer(hud), "loading");
    Started();
    // The first heart's last leg: from 0.2375 s to 0.4375 s (frames 19 to 35), towards the target.
    engine::GameObject* icon = hud->heartIcon.Get();
    auto first = [&]() -> engine::GameObject* {
        for (std::size_t i = 0; i < icon->parent()->childCount(); ++i) {
            engine::GameObject* c = icon->parent()->GetChild(i);
            if (c != icon && !c->isDestroyed() && c->activeSelf() && c->name().rfind("heartIcon", 0) == 0) return c;
        }
        return nullptr;
    };
    const Vector3 start = icon->transform()->position();
    To(34);
    ASSERT_NE(first(), nullptr);
    const Vector3 p = first()->transform()->position();
    const float left = std::abs(p.x - target.x) + std::abs(p.y - target.y);
    EXPECT_LT(left, 0.02f * (std::abs(start.x - target.x) + std::abs(start.y - target.y))) << p.x << ", " << p.y;
    To(110);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Counter(hud), "500") << "the counter does not step for a payment";
    To(111);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CounterLayer(hud), "Default");
    EXPECT_FALSE(AddHeartEffect()->activeSelf()) << "no effect for a payment";
}

TEST_F(Wallet, ASecondKindGainEndsAfterItsMeasuredLastLegWithOneBounce) {
    Hold(7);
    engine::GameObject* effect = AddHeartEffect();
    auto* own = effect->GetComponent<engine::RendererComponent>();
    ASSERT_NE(own, nullptr);
    const std::string effectLayer = own->sortingLayerName();
    hud->SetHeartSorting("pop");
    engine::GameObject* heart = RunaHelper::FindGameObjectByNameInAllChildren(hud->heartCanvas->gameObject(), "heart");
    const float base = heart->transform()->localScale().x;

    // 6 world units away at 20 a second: a last leg of 0.3 s, the end step at 0.05 + 0.6375 + 0.3 s.
    const Vector3 from = hud->heartIcon->transform()->position() + Vector3{3.6f, 4.8f, 9};
    hud->AddHeart2(1, from, 20);
    EXPECT_EQ(StoredHearts(), 8);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(own->sortingLayerName(), "pop") << "the effect draws on the counter's layer";
    EXPECT_EQ(CounterLayer(hud), "pop") << "the canvas itself stays";
    Started();
    // The heart lands at 0.05 * 0 + 0.1875 + 0.05 + 0.3 = 0.5375 s (frame 43) and the counter bounces.
    To(42);
    EXPECT_EQ(Counter(hud), "7");
    EXPECT_FLOAT_EQ(heart->transform()->localScale().x, base);
    To(43);
    EXPECT_EQ(Counter(hud), "8");
    To(53);
    EXPECT_GT(heart->transform()->localScale().x, base);
    To(78);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(own->sortingLayerName(), "pop");
    To(79);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(own->sortingLayerName(), effectLayer);
    To(90);
    EXPECT_FLOAT_EQ(heart->transform()->localScale().x, base) << "one bounce of 0.57 s, then still";
}

TEST_F(Wallet, OverlappingFlightsEachCallBackOnceOnTimeAndTheCanvasReturnsAfterTheLast) {
    hud->SetHeartSorting("commonui");
    Hold(100);
    std::vector<std::pair<char, int>> calls;
    hud->AddHeart(10, engine::Vector3{-2, -2, 0}, true, [&] { calls.push_back({'a', at}); });
    Started();
    To(24); // 0.3 s in
    hud->AddHeart(3, engine::Vector3{2, -2, 0}, true, [&] { calls.push_back({'b', at}); });
    EXPECT_EQ(FlyingHearts(hud), 13) << "the second flight kills none of the first one's hearts";
    EXPECT_EQ(StoredHearts(), 113);
    // The first ends at 10 * 0.05 + 0.6375 = 1.1375 s (frame 91); the second, seen from frame 25, 0.7875 s
    // later (frame 88).
    for (int k = 25; k <= 200; ++k) {
        To(k);
        ASSERT_GE(std::stoi(Counter(hud)), 100);
        if (k < 91) {
            ASSERT_EQ(CounterLayer(hud), "loading") << "frame " << k;
        }
    }
    EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'b', 88}, {'a', 91}}));
    EXPECT_EQ(CounterLayer(hud), "commonui") << "the layer the first flight found";
    EXPECT_EQ(Counter(hud), "113");
    EXPECT_EQ(FlyingHearts(hud), 0);
    EXPECT_FALSE(AddHeartEffect()->activeSelf());
}

TEST_F(Wallet, APopupThatMovesTheCounterDuringAFlightHasItThereOnceTheFlightEnds) {
    int calls = 0;
    hud->SubHeart(20, engine::Vector3{1, 1, 0}, true, [&] { ++calls; });
    Started();
    hud->SetHeartSorting("pop");
    EXPECT_EQ(CounterLayer(hud), "loading");
    To(111);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CounterLayer(hud), "pop");
    hud->RestoreHeartSorting();
    EXPECT_EQ(CounterLayer(hud), "Default");
}

TEST_F(Wallet, AFlightGoesWithItsHudAndItsCallbackNeverRuns) {
    int calls = 0;
    hud->AddHeart(5, engine::Vector3{1, 1, 0}, true, [&] { ++calls; });
    Started();
    To(40);
    engine::GameObject::Destroy(hud->gameObject());
    Step();
    EXPECT_EQ(CommonUI::Instance(), nullptr);
    Step(200);
    EXPECT_EQ(calls, 0);
}

} // namespace
