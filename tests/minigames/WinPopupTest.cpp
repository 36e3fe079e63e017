// The mini games' result popups on the shipped templates and the real HUD: the jumper and basketball
// layouts with their numbers, prize and cheering pet, each text fitting its box so that it shows; every
// way back to the room (prize, background, the endless timer) loading "Main" once however often it is
// asked; the lost-run popup lifting the home button above itself while open.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../economy/HudFixture.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/render/DrawList.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "foundation/RunaHelper.h"
#include "minigames/GameLose.h"
#include "minigames/GameWin.h"
#include "minigames/Model.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PopupWindowFactory.h"

namespace {

using engine::GameObject;

// Fixture for the result popups: it builds the HUD, registers the loading scene and counts the
// loads of "Main" through the scene manager's callback. A test gets its popup from Open, acts on
// it with Click, and lets a started scene switch finish with RunSwitch. Tests that show both
// layouts destroy the first popup and reset the popups' shared state before opening the second.
class WinPopup : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // checked here before the HUD is built.
        if (HasFatalFailure()) return;
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        // IsLoading is static and outlives a test; a leftover true would upset the checks that no
        // switch has begun.
        LoadingScene::IsLoading = false;
        LoadingScene::Register();
        // The callback captures this fixture by pointer, so its id is kept and TearDown has to
        // remove it before the fixture is gone.
        m_loaded = engine::SceneManager::sceneLoaded().Add([this](engine::Scene& scene, engine::LoadSceneMode) {
            if (scene.name() == "Main") ++mainLoads;
        });
        Step();
    }
    void TearDown() override {
        engine::SceneManager::sceneLoaded().Remove(m_loaded);
        LoadingScene::IsLoading = false;
        HudFixture::TearDown();
    }
    // Creates, fills and shows a win popup with fixed values: score 12, best 30, 50 coins and the
    // pet "pet001". It returns null if the factory makes none, so callers assert on the result.
    // The popup counts as shown at 0.5 s, which leaves it about 0.1 s past that point on return;
    // the timing tests build on this.
    GameWin* Open(bool basketball, bool endless = false) {
        GameWin* win = PopupWindowFactory::Create<GameWin>();
        if (win == nullptr) return nullptr;
        // Both flags are set before InitData and Show, so that either call already finds the
        // chosen layout.
        win->isBasketball = basketball;
        win->isNoGiftIcon = endless;
        win->InitData(12, 30, 50, "pet001");
        win->Show();
        Advance(0.6); // shown
        return win;
    }
    static GameObject* Child(GameObject* root, const char* name) {
        return RunaHelper::FindGameObjectByNameInAllChildren(root, name);
    }
    static GameObject* Child(GameWin* win, const char* name) { return Child(win->gameObject(), name); }
    // Reads the text of the "num" object below the given holder. The search starts at the holder
    // because both the score and the best score have a child of that name. A missing "num" gives
    // "(none)", which fails the comparison with a readable value.
    static std::string Num(GameWin* win, const char* holder) {
        GameObject* num = RunaHelper::FindGameObjectByNameInAllChildren(Child(win, holder), "num");
        return num ? num->GetComponent<engine::Text>()->text : "(none)";
    }
    // Calls the object's listener directly with null event data, so no hit test takes part and a
    // covered object would still react. A failed assertion leaves only this helper; the calling
    // test runs on.
    static void Click(GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto* listener = go->GetComponent<Custom::EventTriggerListener>();
        ASSERT_NE(listener, nullptr) << go->name();
        listener->OnPointerClick(nullptr);
    }
    // Steps until the switch ends, for at most 600 steps. Reaching the limit is not reported here,
    // so callers check mainLoads afterwards.
    void RunSwitch() {
        for (int i = 0; i < 600 && LoadingScene::IsLoading; ++i) Step();
    }

    CommonUI* hud = nullptr;
    // Counts finished loads rather than requests, so a return that ran twice shows as 2.
    int mainLoads = 0;

private:
    engine::MulticastCallback<engine::Scene&, engine::LoadSceneMode>::Id m_loaded{};
};

TEST_F(WinPopup, EachGameShowsItsOwnLayoutNumbersPrizeAndCheeringPet) {
    for (bool basketball : {false, true}) {
        SCOPED_TRACE(basketball ? "basketball" : "jumper");
        GameWin* win = Open(basketball);
        ASSERT_NE(win, nullptr);
        // Both layouts' objects can be found in the same popup and differ by the "_ball" suffix.
        // The test therefore checks that its own pair is on and also that the other pair is off.
        const char* score = basketball ? "ThisScore_ball" : "ThisScore";
        const char* best = basketball ? "scoreAndHighscore_ball" : "scoreAndHighscore";
        const char* otherScore = basketball ? "ThisScore" : "ThisScore_ball";
        const char* otherBest = basketball ? "scoreAndHighscore" : "scoreAndHighscore_ball";
        EXPECT_TRUE(Child(win, score)->activeSelf());
        EXPECT_TRUE(Child(win, best)->activeSelf());
        EXPECT_FALSE(Child(win, otherScore)->activeSelf());
        EXPECT_FALSE(Child(win, otherBest)->activeSelf());
        EXPECT_EQ(Num(win, score), "12");
        EXPECT_EQ(Num(win, best), "30");
        ASSERT_NE(win->coinText.Get(), nullptr);
        EXPECT_EQ(win->coinText->text, "50");
        // The popup's score field has to point at the text of the layout in use, not at the hidden
        // layout's text.
        EXPECT_EQ(win->currentScoreText.Get(), Child(Child(win, score), "num")->GetComponent<engine::Text>());

        GameObject* prize = basketball ? win->giftIcon.Get() : win->boxIcon.Get();
        GameObject* other = basketball ? win->boxIcon.Get() : win->giftIcon.Get();
        EXPECT_TRUE(prize->activeSelf());
        EXPECT_FALSE(other->activeSelf());
        // The prize's breathing tween must be found both by its effect id and by its target
        // object.
        EXPECT_TRUE(engine::Tweens().IsTweening(GameUtil::EffectId(prize, "playBreathAction")));
        EXPECT_TRUE(engine::Tweens().IsTweeningTarget(engine::TweenKeyOf(*prize)));
        // The banner over the prize names it: the jumper's furniture, basketball's trophy.
        GameObject* banner = Child(win, "win_giftp002");
        GameObject* shownWords = Child(banner, basketball ? "label_ball" : "label");
        GameObject* otherWords = Child(banner, basketball ? "label" : "label_ball");
        ASSERT_NE(shownWords, nullptr);
        ASSERT_NE(otherWords, nullptr);
        EXPECT_TRUE(shownWords->activeInHierarchy());
        EXPECT_FALSE(otherWords->activeInHierarchy());
        const std::string words = shownWords->GetComponent<engine::Text>()->text;
        EXPECT_EQ(words.find(basketball ? "furniture" : "trophy"), std::string::npos) << words;
        EXPECT_NE(words.find(basketball ? "trophy" : "furniture"), std::string::npos) << words;

        Model* pet = win->model.Get();
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(pet->gameObject()->name(), "pet001");
        EXPECT_EQ(pet->getSkeletonAnimation()->state()->CurrentAnimationName(0), "aniHappy");
        EXPECT_FALSE(win->baseNpc->activeSelf());
        // The prize display stays in a won run with a gift.
        EXPECT_TRUE(Child(win, "iconshow")->activeSelf());
        // An endless run would have left by now: 0.5 s to show, 3 s of timer and half a second of
        // delay make 4 s, while 5.6 s have passed since Show.
        Advance(5);
        EXPECT_EQ(mainLoads, 0) << "only the endless run leaves by itself";
        EXPECT_FALSE(LoadingScene::IsLoading);
        // The popup goes at once, and the static popup state is reset apart from it, so the second
        // layout starts without traces of the first.
        GameObject::DestroyImmediate(win->gameObject());
        PopupWindowBase::ResetForTests();
    }
}

// The popups' canvas draws over every camera in screen pixels, so no camera can draw the cheering pet:
// the canvas draws it among its widgets, standing on the popup's floor between the scores and the prize.
TEST_F(WinPopup, TheCheeringPetIsDrawnByThePopupsCanvasBesideTheScoresAndThePrize) {
    GameObject* popups = GameObject::Find("PopupUI");
    ASSERT_NE(popups, nullptr);
    popups->AddComponent<engine::Canvas>()->SetSortingLayerName("pop"); // as the game pages have it
    auto* scaler = popups->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1334, 750};
    // At 1 the scale follows the height alone, so it is the screen's height divided by 750,
    // whatever the width.
    scaler->matchWidthOrHeight = 1;
    struct Box {
        float x0, y0, x1, y1;
    };
    // Corners 0 and 2 are the bottom left and the top right, which is enough to describe a box
    // that is not rotated.
    auto boxOf = [](GameObject* go) {
        engine::Vector3 c[4];
        go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return Box{c[0].x, c[0].y, c[2].x, c[2].y};
    };
    for (bool basketball : {false, true}) {
        SCOPED_TRACE(basketball ? "basketball" : "jumper");
        GameWin* win = Open(basketball);
        ASSERT_NE(win, nullptr);
        Step();
        Model* pet = win->model.Get();
        ASSERT_NE(pet, nullptr);
        EXPECT_TRUE(pet->gameObject()->activeInHierarchy());
        engine::TrackEntry cheer = pet->getSkeletonAnimation()->state()->GetCurrent(0);
        ASSERT_TRUE(cheer);
        EXPECT_EQ(pet->getSkeletonAnimation()->state()->CurrentAnimationName(0), "aniHappy");
        EXPECT_TRUE(cheer.loop());
        auto* renderer = pet->GetComponent<engine::SkeletonRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->isActiveAndEnabled());

        // Every item the skeleton makes is in the canvas's list, and none in the cameras'.
        engine::DrawList alone;
        // The pet is first drawn into a list of its own, which tells how many items it makes and
        // which materials they use.
        renderer->AddToDrawList(alone);
        ASSERT_FALSE(alone.items().empty());
        std::set<const engine::Material*> materials;
        for (const auto& item : alone.items()) materials.insert(item.settings.material);
        // Recognises the pet's items by material. If another widget shared one of them, the
        // overlay's count would exceed the pet's own and the comparison below would fail.
        auto itemsOfThePet = [&](const engine::DrawList& list) {
            return std::count_if(list.items().begin(), list.items().end(),
                                 [&](const engine::DrawList::Item& it) { return materials.count(it.settings.material) > 0; });
        };
        engine::DrawList overlay;
        engine::UISystem::Current()->AddOverlayCanvases(overlay);
        EXPECT_EQ(itemsOfThePet(overlay), std::ptrdiff_t(alone.items().size()));
        auto& scene = engine().Module<engine::SceneRendering>();
        // The cameras' list has to be collected afresh before counting; a pet item in it would
        // mean the pet is drawn there as well as by the canvas.
        scene.Collect();
        EXPECT_EQ(itemsOfThePet(scene.list()), 0);

        // Sized and placed in screen pixels (the overlay canvas's units): inside the popup's frame, about
        // half its height, clear of the score boxes on its left and the prize on its right.
        const engine::Bounds b = renderer->bounds();
        const Box frame = boxOf(Child(win, "frame"));
        EXPECT_GE(b.min().x, frame.x0);
        EXPECT_LE(b.max().x, frame.x1);
        EXPECT_GE(b.min().y, frame.y0);
        EXPECT_LE(b.max().y, frame.y1);
        // The pet's height as a part of the frame's: in a frame 500 pixels high it has to be
        // between 150 and 350.
        const float share = (b.max().y - b.min().y) / (frame.y1 - frame.y0);
        EXPECT_GT(share, 0.3f);
        EXPECT_LT(share, 0.7f);
        GameObject* prize = basketball ? win->giftIcon.Get() : win->boxIcon.Get();
        for (GameObject* beside : {Child(win, basketball ? "ThisScore_ball" : "ThisScore"),
                                   Child(win, basketball ? "scoreAndHighscore_ball" : "scoreAndHighscore"), Child(win, "coin"), prize}) {
            const Box other = boxOf(beside);
            // Only the horizontal extents are compared: the pet must lie wholly to one side of the
            // neighbour, and touching edges pass.
            EXPECT_TRUE(b.max().x <= other.x0 || b.min().x >= other.x1) << beside->name();
        }
        GameObject::DestroyImmediate(win->gameObject());
        PopupWindowBase::ResetForTests();
    }
}

// A text that does not fit its box's height is cut line by line, so a line taller than its box never
// shows: every text either layout shows fits its box.
TEST_F(WinPopup, EveryShownTextFitsItsBox) {
    for (bool basketball : {false, true}) {
        SCOPED_TRACE(basketball ? "basketball" : "jumper");
        GameWin* win = Open(basketball);
        ASSERT_NE(win, nullptr);
        int texts = 0;
        for (engine::Text* text : win->gameObject()->GetComponentsInChildren<engine::Text>()) {
            // Hidden and empty texts show nothing, and a text that does not truncate is not cut by
            // its box's height, so none of these is measured.
            if (!text->gameObject()->activeInHierarchy() || text->text.empty() || text->verticalOverflow != engine::VerticalWrapMode::Truncate)
                continue;
            ++texts;
            const float height = text->gameObject()->GetComponent<engine::RectTransform>()->rect().height;
            // Half a unit is allowed for rounding: in a box 40 high, a text of 40.5 passes and one
            // of 40.6 fails.
            EXPECT_LE(text->preferredHeight(), height + 0.5f) << text->gameObject()->name() << " \"" << text->text << "\" in "
                                                              << text->transform()->parent()->gameObject()->name();
        }
        // Guards against an empty pass: if the filter above skipped all the texts, the loop would
        // check nothing.
        EXPECT_GE(texts, 5);
        GameObject::DestroyImmediate(win->gameObject());
        PopupWindowBase::ResetForTests();
    }
}

// Three requests arrive before the first return is due: prize, background and prize again. They
// have to end in a single load.
TEST_F(WinPopup, EveryTapAsksForTheRoomAndTheRoomLoadsOnce) {
    GameWin* win = Open(false);
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->mask(), nullptr);
    Click(win->boxIcon.Get());
    Click(win->mask()->gameObject());
    Click(win->boxIcon.Get());
    Advance(0.4);
    EXPECT_FALSE(LoadingScene::IsLoading) << "the return waits half a second";
    // This brings the time since the taps to 0.6 s, past the half second.
    Advance(0.2);
    EXPECT_TRUE(LoadingScene::IsLoading);
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
    RunSwitch();
    // The extra second gives a return left over from the later taps time to load "Main" again,
    // which the count would show.
    Advance(1);
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "Main");
}

// Uses the basketball layout and leaves the prize untouched, so the load can only come from the
// background.
TEST_F(WinPopup, TheBackgroundAloneReturnsToTheRoom) {
    GameWin* win = Open(true);
    ASSERT_NE(win, nullptr);
    Click(win->mask()->gameObject());
    Advance(0.6);
    EXPECT_TRUE(LoadingScene::IsLoading);
    RunSwitch();
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(WinPopup, AnEndlessRunHidesThePrizeCentresThePetAndLeavesThreeSecondsAfterShowing) {
    GameWin* win = Open(true, true);
    ASSERT_NE(win, nullptr);
    for (const char* name : {"iconshow", "win_gift", "win_giftp002"}) EXPECT_FALSE(Child(win, name)->activeSelf()) << name;
    ASSERT_NE(win->model.Get(), nullptr);
    // With the prize hidden, the pet stands at x 0 of its parent.
    EXPECT_FLOAT_EQ(win->model->transform()->localPosition().x, 0);
    // Shown at 0.5 s; the timer asks at 3 s after that, the return half a second later.
    Advance(2.8);
    // Open ended about 0.1 s after showing, so the timer is now at about 2.9 s, just short of its
    // 3 s.
    EXPECT_FALSE(LoadingScene::IsLoading);
    Click(win->giftIcon.Get()); // a tap meanwhile changes nothing
    Advance(0.6);
    EXPECT_TRUE(LoadingScene::IsLoading);
    RunSwitch();
    // Longer than the timer and the delay together (3.5 s), so a second request from the timer or
    // the tap would show up in mainLoads.
    Advance(4);
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(WinPopup, TheLosePopupLiftsTheHomeButtonWhileOpen) {
    engine::Canvas* topLeft = hud->topLeftCanvas.Get();
    ASSERT_NE(topLeft, nullptr);
    // The layer and order are copied before the popup exists, since Show changes them on the
    // canvas itself.
    const std::string layer = topLeft->sortingLayerName();
    const int order = topLeft->sortingOrder();
    GameLose* lose = PopupWindowFactory::Create<GameLose>();
    ASSERT_NE(lose, nullptr);
    lose->Show();
    // Checked without a step in between: the lift has to happen within Show, not once the popup
    // has finished appearing.
    EXPECT_EQ(topLeft->sortingLayerName(), "pop");
    EXPECT_EQ(topLeft->sortingOrder(), GameLose::kHomeOrder);
    Advance(0.6);
    Click(RunaHelper::FindGameObjectByNameInAllChildren(lose->gameObject(), "close"));
    Advance(0.6);
    EXPECT_EQ(topLeft->sortingLayerName(), layer);
    EXPECT_EQ(topLeft->sortingOrder(), order);
    // The closed popup must also have left the count of open windows.
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 0);
}

} // namespace
