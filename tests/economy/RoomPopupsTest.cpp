// The room's popup pieces on objects built in code: the standalone scale-in popup and its close button,
// the reward fly-in overlay's timings, and the egg and gift hints taking turns under one manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/Hint.h"
#include "economy/PopupBase.h"
#include "economy/PopupItemGetNew.h"
#include "engine/animator/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/ShellFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class RoomPopups : public shelltest::ShellFixture {
protected:
    double Now() { return double(clock().nowMicros()) / 1e6; }
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        manager = GameObject::Create("HintManager")->AddComponent<HintManager>();
        Step();
    }

    // A box at x with a hint child of that kind; the hint's animator plays a state named like the kind.
    Hint* Box(float x, HintType type, HintState state = HintState::Enable) {
        GameObject* box = GameObject::Create("box");
        box->transform()->SetPosition({x, 0, 0});
        GameObject* child = GameObject::Create("Hint", box, true);
        auto* animator = child->AddComponent<engine::Animator>();
        const std::string name = type == HintType::HintTapGift ? "HintTapGift" : "HintTapEgg";
        engine::AnimatorState s;
        s.name = name;
        s.clip.name = name;
        s.clip.length = 0.5f;
        animator->states.push_back(s);
        Hint* hint = child->AddComponent<Hint>();
        hint->animator = engine::ComponentHandle<engine::Animator>(animator);
        hint->animationClip = name;
        hint->type = type;
        hint->state = state;
        return hint;
    }
    static bool Played(Hint* hint) { return hint->animator.Get()->isPlaying(); }
    // Frames until one of the hints plays; the seconds it took, or -1 after `limit` seconds.
    double UntilPlayed(const std::vector<Hint*>& hints, double limit) {
        const double start = Now();
        while (Now() - start < limit) {
            Step();
            for (Hint* h : hints)
                if (Played(h)) return Now() - start;
        }
        return -1;
    }

    engine::Camera* camera = nullptr;
    HintManager* manager = nullptr;
};

// ---- the standalone popup ----

TEST_F(RoomPopups, AScaleInSettlesOnExactlyOneAndTheCloseButtonHidesThePopup) {
    GameObject* go = GameObject::Create("popup");
    auto* popup = go->AddComponent<PopupBase>();
    popup->defaultState = PopupState::BeginShow;
    GameObject* button = GameObject::Create("close", go, true);
    auto* close = button->AddComponent<UIButtonClosePopupOnClick>();
    close->popup = engine::ComponentHandle<PopupBase>(popup);
    Step();
    EXPECT_EQ(popup->state, PopupState::BeginShow);
    EXPECT_GT(popup->scale, 0.0f);
    EXPECT_LT(popup->scale, 1.0f);
    // Damping alone would creep towards 1 for ever; the popup must arrive.
    Advance(1.0);
    EXPECT_EQ(popup->state, PopupState::Active);
    EXPECT_EQ(popup->scale, 1.0f);
    EXPECT_EQ(go->transform()->localScale().x, 1.0f);

    // The button's own click reaches the popup.
    Custom::EventTriggerListener::Get(button)->OnPointerClick(nullptr);
    EXPECT_EQ(popup->state, PopupState::BeginHide);
    Step();
    EXPECT_EQ(popup->state, PopupState::Inactive);
    EXPECT_FALSE(go->activeSelf());

    // Shown again, it grows from nothing.
    popup->Show();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_LT(popup->scale, 0.5f);
}

TEST_F(RoomPopups, APopupHiddenByDefaultIsOffAfterItsFirstFrame) {
    GameObject* go = GameObject::Create("popup");
    auto* popup = go->AddComponent<PopupBase>();
    Step(2);
    EXPECT_EQ(popup->state, PopupState::Inactive);
    EXPECT_FALSE(go->activeSelf());
}

// ---- the fly-in overlay ----

class FlyIn : public RoomPopups {
protected:
    void SetUp() override {
        RoomPopups::SetUp();
        failOnErrorLogs = false; // the picture is missing on purpose
        GameObject* root = GameObject::Create("itemgetnew");
        overlay = root->AddComponent<PopupItemGetNew>();
        mask = GameObject::Create("mask", root, true);
        light = GameObject::Create("light", root, true);
        GameObject* icon = GameObject::Create("showIcon", root, false);
        icon->AddComponent<engine::Image>();
        GameObject* icon2 = GameObject::Create("showIcon2", root, false);
        icon2->AddComponent<engine::Image>();
        overlay->mask = mask->handle();
        overlay->light = light->handle();
        overlay->showIcon = icon->handle();
        overlay->showIcon2 = icon2->handle();
    }
    PopupItemGetNew* overlay = nullptr;
    GameObject* mask = nullptr;
    GameObject* light = nullptr;
};

TEST_F(FlyIn, TheIconWaitsFliesSpinsAndShrinksAndTheEndComesAfterTwoPointSixSeconds) {
    // A picture that is not there: the empty icon flies all the same.
    overlay->RefreshIcon(dir.Path().string() + "/nothing.png");
    GameObject* icon = overlay->FlyObject.Get();
    ASSERT_EQ(icon, overlay->showIcon.Get());
    EXPECT_TRUE(icon->activeSelf());
    icon->transform()->SetLocalScale({2, 2, 2});
    int ends = 0;
    const double start = Now();
    double endedAt = -1;
    const Vector3 target{3, 1, 0};
    overlay->FlyIconToObject(target, 0.3f, 0.2f, 2.0f, [&] {
        ++ends;
        endedAt = Now() - start;
    });

    Advance(1.95);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_TRUE(light->activeSelf());
    EXPECT_NEAR(icon->transform()->position().x, 0.0f, 1e-4);
    Advance(0.1); // 2.05 s: flying
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_FALSE(light->activeSelf());
    EXPECT_GT(icon->transform()->position().x, 0.0f);
    EXPECT_LT(icon->transform()->position().x, target.x);
    Advance(0.25); // 2.3 s: arrived 0.1 s ago (a frame's start-up aside), a quarter turn in, shrinking
    EXPECT_NEAR(icon->transform()->position().x, target.x, 1e-3);
    const float z = icon->transform()->localEulerAngles().z;
    EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), 90.0f, 16.0f);
    EXPECT_LT(icon->transform()->localScale().x, 2.0f);
    EXPECT_GT(icon->transform()->localScale().x, 0.6f);
    Advance(0.12); // 2.42 s: the shrink (0.2 s) is done, the spin (0.4 s) goes on
    EXPECT_NEAR(icon->transform()->localScale().x, 0.6f, 1e-3);
    EXPECT_EQ(ends, 0);
    Advance(0.3);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(endedAt, 2.6, 1.0 / 60 + 1e-6);
    Advance(1.0);
    EXPECT_EQ(ends, 1);
}

TEST_F(FlyIn, OnlyAnIconActiveItselfTakesTheLocalPosition) {
    overlay->RefreshIcon("", "none", 5.0f, false);
    EXPECT_EQ(overlay->FlyObject.Get(), overlay->showIcon2.Get());
    EXPECT_EQ(overlay->showIcon2.Get()->transform()->localScale().x, 5.0f);
    overlay->updateIconLocalPosition({-30, 100, 0});
    EXPECT_EQ(overlay->showIcon2.Get()->transform()->localPosition().x, -30.0f);
    EXPECT_EQ(overlay->showIcon2.Get()->transform()->localPosition().y, 100.0f);
    EXPECT_EQ(overlay->showIcon.Get()->transform()->localPosition().x, 0.0f);
}

// ---- hints ----

TEST_F(RoomPopups, TwoEggHintsWaitFiveSecondsThenOnePlaysAndTheOtherStartsOver) {
    Hint* a = Box(0, HintType::HintTapEgg);
    Hint* b = Box(1, HintType::HintTapEgg);
    Step();
    ASSERT_EQ(manager->eggHints.size(), 2u);
    for (Hint* h : {a, b}) {
        EXPECT_GE(h->finalRepeatInterval, 8.0f);
        EXPECT_LE(h->finalRepeatInterval, 11.0f);
    }
    const float first = std::min(a->finalRepeatInterval, b->finalRepeatInterval);
    const double took = UntilPlayed({a, b}, 20);
    ASSERT_GT(took, 0);
    Hint* played = Played(a) ? a : b;
    Hint* other = played == a ? b : a;
    EXPECT_FALSE(Played(other));
    // The wait (5 s) once, then the shorter of the two intervals drawn at the start.
    EXPECT_NEAR(took, 5.0 + first, 2.0 / 60);
    EXPECT_EQ(manager->state, HintManState::Show);
    // Both intervals began again at that moment (the other may have counted the rest of that frame).
    EXPECT_EQ(played->repeatIntervalTimer, 0.0f);
    EXPECT_LE(other->repeatIntervalTimer, 1.0f / 60 + 1e-5f);
}

TEST_F(RoomPopups, AHintOffScreenDoesNotPlayAndWaitsAWholeNewInterval) {
    Hint* far = Box(100, HintType::HintTapGift);
    far->waitTime = 0;
    far->repeatInterval = 3;
    Step();
    far->finalRepeatInterval = 2;
    EXPECT_LT(UntilPlayed({far}, 2.1), 0);
    EXPECT_EQ(manager->state, HintManState::None);
    EXPECT_LT(far->repeatIntervalTimer, 0.2f); // it tried, and started a new interval
    // Back on screen just after its try: it still waits the whole new interval (1 to 4 s).
    far->transform()->parent()->SetPosition({0, 0, 0});
    const float interval = far->finalRepeatInterval;
    const float counted = far->repeatIntervalTimer;
    EXPECT_GE(interval, 1.0f);
    const double took = UntilPlayed({far}, 10);
    EXPECT_NEAR(took, interval - counted, 2.0 / 60);
}

TEST_F(RoomPopups, WhileOneHintPlaysNoOtherKindPlaysAndOtherHintsNeverRegister) {
    Hint* egg = Box(0, HintType::HintTapEgg);
    Hint* gift = Box(1, HintType::HintTapGift);
    Hint* other = Box(2, HintType::HintOther);
    egg->waitTime = gift->waitTime = other->waitTime = 0;
    Step();
    EXPECT_EQ(manager->eggHints.size(), 1u);
    EXPECT_EQ(manager->giftHints.size(), 1u);
    egg->finalRepeatInterval = 1;
    gift->finalRepeatInterval = 3;
    other->finalRepeatInterval = 0.5f;
    ASSERT_GT(UntilPlayed({egg, gift, other}, 2), 0);
    ASSERT_TRUE(Played(egg));
    // The gift's try 2 s later falls inside the egg's 4 s: refused, and a new interval begins.
    Advance(2.1);
    EXPECT_FALSE(Played(gift));
    EXPECT_LT(gift->repeatIntervalTimer, 0.2f);
    EXPECT_EQ(manager->state, HintManState::Show);
    // Once the show is over the gift gets its turn at its new interval (the egg kept out of the way).
    egg->Disable();
    EXPECT_GT(UntilPlayed({gift}, 12), 0);
    EXPECT_FALSE(Played(other));
    EXPECT_EQ(other->animator.Get()->currentStateName(), "");
}

TEST_F(RoomPopups, EnablingARegisteredHintRegistersItTwiceAndADestroyedOneIsPruned) {
    Hint* a = Box(0, HintType::HintTapEgg);
    Hint* b = Box(1, HintType::HintTapEgg);
    Step();
    a->Enable();
    EXPECT_EQ(manager->eggHints.size(), 3u);
    // The box goes with its hint: the next reset skips and drops it without touching freed memory.
    GameObject::Destroy(b->transform()->parent()->gameObject());
    Step();
    a->repeatIntervalTimer = 4;
    HintManager::ResetEggHintTimers();
    EXPECT_EQ(manager->eggHints.size(), 2u);
    EXPECT_EQ(a->repeatIntervalTimer, 0.0f);
    // DestroyHint leaves the manager and removes the component, keeping the object.
    GameObject* holder = a->gameObject();
    a->DestroyHint();
    EXPECT_EQ(manager->eggHints.size(), 1u);
    Step();
    EXPECT_EQ(holder->GetComponent<Hint>(), nullptr);
    HintManager::ResetEggHintTimers(); // the second entry of the removed hint is gone with it
    EXPECT_TRUE(manager->eggHints.empty());
}

TEST_F(RoomPopups, InitSetsKindIntervalAndWaitAndTheFirstTryFollowsTheWait) {
    Hint* h = Box(0, HintType::HintOther, HintState::Disable);
    Step();
    h->Init(int(HintType::HintTapGift), 20, 1);
    EXPECT_EQ(h->type, HintType::HintTapGift);
    EXPECT_GE(h->finalRepeatInterval, 18.0f);
    EXPECT_LE(h->finalRepeatInterval, 21.0f);
    EXPECT_EQ(h->repeatInterval, 10.0f); // the member stays
    EXPECT_EQ(h->waitTime, 1.0f);
    EXPECT_EQ(h->repeatIntervalTimer, 10.0f);
    h->Enable();
    EXPECT_EQ(manager->giftHints.size(), 1u);
    // 10 of its 18..21 s are already counted once the 1 s wait is over.
    const float interval = h->finalRepeatInterval;
    const double took = UntilPlayed({h}, 15);
    EXPECT_NEAR(took, 1.0 + interval - 10.0, 2.0 / 60);
    // The manager shows for 4 s, then takes another hint.
    Advance(3.9);
    EXPECT_EQ(manager->state, HintManState::Show);
    Advance(0.2);
    EXPECT_EQ(manager->state, HintManState::None);
}

} // namespace
