// The HUD object from the real template: one per scene, its buttons' sounds and default actions, the
// marks, the star side bar, the breathing buttons and the sorting layers of its canvases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HudFixture.h"
#include "app_frame/RZSound2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/SceneTweens.h"
#include "foundation/RunaHelper.h"
#include "minigames/ChooseGame.h"
#include "economy/EggShop.h"
#include "shell/CustomEventTriggerListener.h"
#include "panels/GameSettingPanelScript.h"
#include "shell/GameSettingUtil.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"

namespace {

using engine::GameObject;

// Checks the HUD made from its template by pressing its buttons, calling its setters and stepping
// time. Each test gets a new HUD that has already run one frame. Presses go straight to a button's
// click listener, and results are read from tracked events, sound effects, running tweens and
// object state. Animations are checked just before and after their known times, so a change of
// timing in the HUD needs matching numbers here.
class Hud : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The flag is static and outlives a scene, so it is cleared before and after each test.
        // The home button tests read it as the sign that a load was asked for.
        LoadingScene::IsLoading = false;
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        Step();
    }
    void TearDown() override {
        LoadingScene::IsLoading = false;
        GameSettingUtil::ResetForTests();
        HudFixture::TearDown();
    }
    // Calls the listener with no event data, so neither the button's place on the screen nor
    // anything lying over it matters. A failed assertion here leaves only this helper, and the
    // calling test goes on.
    static void Click(GameObject* button) {
        ASSERT_NE(button, nullptr);
        auto* listener = button->GetComponent<Custom::EventTriggerListener>();
        ASSERT_NE(listener, nullptr) << button->name();
        listener->OnPointerClick(nullptr);
    }
    GameObject* Mark(GameObject* button) { return RunaHelper::FindGameObjectByNameInAllChildren(button, "new"); }
    // Looks the tween up by the id built from the object and the effect's name, so it tells
    // whether the effect is running, not what scale it has reached.
    static bool Breathing(GameObject* go) { return engine::Tweens().IsTweening(GameUtil::EffectId(go, "playBreathAction")); }

    CommonUI* hud = nullptr;
};

TEST_F(Hud, CreateGivesTheOneHudOfTheSceneAndANewOneAfterASceneChange) {
    // SetUp has already made the HUD, so a second Create must hand back that same object.
    EXPECT_EQ(CommonUI::Create(), hud);
    EXPECT_EQ(CommonUI::Instance(), hud);
    EXPECT_EQ(hud->transform()->parent(), gameUI->transform());
    EXPECT_EQ(hud->maxHeartAnimCount, 15);
    EXPECT_EQ(Counter(hud), "9999") << "the stored count, full from the first start";

    // The second scene has only a canvas under the name "GameUI", which is enough for Create to
    // find its parent. The test does not use the old HUD pointer after the load.
    engine::SceneManager::RegisterScene("PageB", [](engine::Scene&) {
        GameObject* ui = GameObject::Create("GameUI");
        ui->AddComponent<engine::Canvas>();
    });
    engine::SceneManager::LoadScene("PageB");
    Step();
    EXPECT_EQ(CommonUI::Instance(), nullptr);
    CommonUI* fresh = CommonUI::Create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->gameObject()->handle(), engine::ObjectHandle());
    EXPECT_EQ(fresh->transform()->parent()->name(), "GameUI");
    EXPECT_EQ(CommonUI::Create(), fresh);
}

TEST_F(Hud, OnlyTheNextAndRandomButtonsPlayTheClickSound) {
    struct Case {
        const char* name;
        GameObject* button;
        bool sound;
    };
    int ran = 0;
    // All six actions raise the same counter, so a rise of exactly one after a click shows that
    // one action ran, and ran once. Setting them also replaces the default actions, so no window
    // opens here.
    hud->SetNextClickCallback([&] { ++ran; });
    hud->SetRandomBtnClickCallback([&] { ++ran; });
    hud->SetFreeShopClickCallback([&] { ++ran; });
    hud->SetSettingClickCallback([&] { ++ran; });
    hud->SetAnimClickCallback([&] { ++ran; });
    hud->SetGameClickCallback([&] { ++ran; });
    for (const Case& c : {Case{"next", hud->nextButton.Get(), true}, Case{"random", hud->randomBtn.Get(), true},
                          Case{"egg shop", hud->animButton.Get(), false}, Case{"game", hud->gameButton.Get(), false},
                          Case{"settings", hud->settingButton.Get(), false},
                          Case{"zero-price gift", hud->freeShopButton.Get(), false}}) {
        SCOPED_TRACE(c.name);
        // Effects from the previous case are stopped first, or a click sound still playing would
        // be taken for this button's.
        RZSound2D::StopAllEffect(true);
        Step();
        const int before = ran;
        Click(c.button);
        EXPECT_EQ(ran, before + 1) << "the action set for it ran";
        EXPECT_EQ(RZSound2D::IsPlaySoundEffect("Common:button"), c.sound);
        EXPECT_TRUE(engine::Tweens().IsTweening(GameUtil::EffectId(c.button, "PlayButtonClickEffect")));
    }
}

TEST_F(Hud, TheEggShopChooserAndSettingsButtonsReportTheirClickAndOpenTheirWindows) {
    failOnErrorLogs = false; // the settings panel logs the channel it opens for as an error line
    Click(hud->animButton.Get());
    EXPECT_EQ(Events("clickButton", "\"v1\":\"4\""), 1);
    Click(hud->gameButton.Get());
    EXPECT_EQ(Events("clickButton", "\"v1\":\"3\""), 1);
    // The total without a parameter filter shows that the two clicks reported nothing beyond the
    // two events already matched.
    EXPECT_EQ(Events("clickButton"), 2);
    // The egg shop opens, then the game chooser.
    ASSERT_EQ(PopupWindowBase::GetOpenedWindCount(), 2);
    EXPECT_NE(PopupWindowBase::OpenedWindowList()[0]->gameObject()->GetComponent<EggShop>(), nullptr);
    EXPECT_NE(PopupWindowBase::OpenedWindowList()[1]->gameObject()->GetComponent<ChooseGame>(), nullptr);
    PopupWindowBase::ClearOnLoading();

    // The settings button opens the settings panel, which reports its own click.
    Click(hud->settingButton.Get());
    EXPECT_EQ(Events("clickButton", "\"v1\":\"1\""), 1);
    EXPECT_NE(GameSettingUtil::_script.Get(), nullptr);
}

TEST_F(Hud, ASetterForAButtonNeverBoundLogsAndChangesNothing) {
    GameObject* stranger = GameObject::Create("stranger", hud->gameObject());
    // The handle now points to an object that has no click binding, so the setter has nothing to
    // attach the action to and must only warn.
    hud->randomBtn = engine::ObjectHandle(stranger);
    hud->SetRandomBtnClickCallback([] {});
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "stranger was never bound"), 1);
    // Bound again (as the dress-up page does with its own button), it takes its action and the sound.
    int ran = 0;
    hud->ReBindButton(stranger);
    hud->SetRandomBtnClickCallback([&] { ++ran; });
    Click(stranger);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Common:button"));
}

TEST_F(Hud, TheHomeButtonRunsThePagesActionThenAsksForMainHalfASecondLater) {
    LoadingScene::Register();
    int ran = 0;
    hud->SetHomeClickCallback([&] { ++ran; });
    Click(hud->homeButton.Get());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Common:button"));
    EXPECT_FALSE(LoadingScene::IsLoading);
    // The two advances straddle the half second: nothing is asked for at 0.45 s, and the load has
    // been asked for by 0.55 s.
    Advance(0.45);
    EXPECT_FALSE(LoadingScene::IsLoading);
    Advance(0.1);
    EXPECT_TRUE(LoadingScene::IsLoading);
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
    // The limit of 600 frames turns a load that never ends into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 600 && LoadingScene::IsLoading; ++i) Step();
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "Main");
    EXPECT_NE(GameObject::Find("MainPage"), nullptr) << "the package's page";
}

TEST_F(Hud, TheDefaultHomeActionLeavesAtOnce) {
    LoadingScene::Register();
    // No page action is set, so the load must be under way as soon as the click returns, with no
    // frame stepped in between.
    Click(hud->homeButton.Get());
    EXPECT_TRUE(LoadingScene::IsLoading);
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
    EXPECT_FLOAT_EQ(LoadingScene::sLoadingWait, 1);
}

TEST_F(Hud, TheZeroPriceGiftHidesAfterEveryHeartChangeOnceTakenAndItsMarkWobblesMeanwhile) {
    GameObject* gift = hud->freeShopButton.Get();
    GameObject* mark = Mark(gift);
    ASSERT_NE(mark, nullptr);
    // The wobble's tween id ends in the mark's own hash text, so the check is for this mark and
    // not for another one.
    const std::string wobble = "new_dot_rotate" + mark->hashCodeText();
    EXPECT_TRUE(gift->activeSelf());
    EXPECT_TRUE(engine::Tweens().IsTweening(wobble));
    for (GameObject* hidden : {hud->heartButton.Get(), hud->newHandButton.Get(), hud->firstGiftButton.Get()})
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();

    engine::Prefs::Shared().SetInt("IsGetZeroGift", 1);
    // The gift is shown by hand before each call, so its being hidden afterwards can only come
    // from that call. Setting the preference does not hide it by itself.
    gift->SetActive(true);
    hud->AddHeart(1, std::nullopt, false);
    EXPECT_FALSE(gift->activeSelf());
    gift->SetActive(true);
    hud->SubHeart(1, std::nullopt, true);
    EXPECT_FALSE(gift->activeSelf());
    gift->SetActive(true);
    hud->AddHeart2(1, std::nullopt, 20);
    EXPECT_FALSE(gift->activeSelf());
    // The unlock broadcast refreshes the gift buttons as well.
    gift->SetActive(true);
    // The heart button starts hidden, so it is shown here to prove that the broadcast refreshes it
    // too.
    hud->heartButton->SetActive(true);
    UnlockBroadcast::NotifyUnlocksChanged();
    EXPECT_FALSE(gift->activeSelf());
    EXPECT_FALSE(hud->heartButton->activeSelf());
}

TEST_F(Hud, TheGameMarkShowsWhileAChooserGameIsNewAndPopsInAFixedCycle) {
    GameObject* mark = Mark(hud->gameButton.Get());
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());
    GameDataManager::SetGetNewGame(GameUtil::GetPageName(ChooseGame::games[2]), true);
    hud->RefreshNewGameDot();
    EXPECT_TRUE(mark->activeSelf());
    // In over 0.5 s, breathing until 6.5 s, out in 0.25 s, away until 16.5 s, then in again. At 80 frames a
    // second, frame k of the cycle ends k / 80 s in.
    SetFrameRate(80);
    Step(); // the frame the cycle is first seen
    int at = 0;
    // Takes a frame number counted from the start of the cycle and steps only the difference, so
    // the numbers must rise from call to call.
    auto to = [&](int k) {
        Step(k - at);
        at = k;
    };
    EXPECT_FLOAT_EQ(mark->transform()->localScale().x, 0);
    to(40);
    EXPECT_NEAR(mark->transform()->localScale().x, 0.97f, 1e-4);
    to(80);
    EXPECT_TRUE(Breathing(mark));
    // Breathing ends at 6.5 s, which is frame 520, so 519 is the last frame before it. The mark is
    // gone by 6.75 s, frame 540, and 545 leaves a few frames to spare.
    to(519);
    EXPECT_TRUE(Breathing(mark));
    to(545);
    EXPECT_FALSE(Breathing(mark));
    EXPECT_NEAR(mark->transform()->localScale().x, 0, 1e-4);
    // The second cycle starts at 16.5 s, frame 1320. Frame 1319 is still in the pause, and 1360 is
    // 40 frames into the new cycle, matching the check at frame 40.
    to(1319);
    EXPECT_NEAR(mark->transform()->localScale().x, 0, 1e-4);
    to(1360);
    EXPECT_NEAR(mark->transform()->localScale().x, 0.97f, 1e-4) << "0.5 s into the second cycle";

    // Clearing the flag has to stop the cycle's tween as well as hide the mark, or the tween would
    // go on running on a hidden object.
    GameDataManager::SetGetNewGame(GameUtil::GetPageName(ChooseGame::games[2]), false);
    hud->RefreshNewGameDot();
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_FALSE(engine::Tweens().IsTweening(GameUtil::EffectId(mark, "PlayNewDotAnim2")));
}

TEST_F(Hud, ButtonsOtherThanSettingsRandomHomeAndTheCounterBreathe) {
    for (GameObject* go : {hud->animButton.Get(), hud->gameButton.Get(), hud->nextButton.Get(), hud->freeShopButton.Get()})
        EXPECT_TRUE(Breathing(go)) << go->name();
    for (GameObject* go : {hud->settingButton.Get(), hud->randomBtn.Get(), hud->homeButton.Get(), hud->heartCanvas->gameObject()})
        EXPECT_FALSE(Breathing(go)) << go->name();
}

TEST_F(Hud, TheStarBarLightsStarsInTurnWithTheirSoundsAtOnceAndNeverBack) {
    engine::Transform* bar = hud->sideHearBarTrans.Get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(hud->sideBarHeartList.size(), 3u);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    const float baseX = hud->sideBarBaseX;
    auto star = [&](int i) { return hud->sideBarHeartList[std::size_t(i)].Get(); };

    // Opening with no stars and with animation starts the bar at x = -80, from where it slides to
    // its resting place within 0.55 s.
    hud->ShowStarSideBar(0, true);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->localPosition().x, -80);
    Advance(0.55);
    EXPECT_NEAR(bar->localPosition().x, baseX, 1e-3);
    EXPECT_EQ(hud->sideBarHeartCount, 0);

    RZSound2D::StopAllEffect(true);
    Step();
    // The count is taken after the effects are stopped and a frame has passed, so the two new
    // sounds stand out against it.
    const int before = PlayingEffects();
    // The count takes its new value and both sounds start at once; only the stars' appearance is
    // staggered.
    hud->LightStar(2, true);
    EXPECT_EQ(PlayingEffects(), before + 2) << "both stars' sounds at once";
    EXPECT_EQ(hud->sideBarHeartCount, 2);
    Step(2);
    EXPECT_TRUE(star(0)->activeSelf());
    EXPECT_FALSE(star(1)->activeSelf()) << "the second pops in 0.33 s later";
    Advance(0.35);
    EXPECT_TRUE(star(1)->activeSelf());
    EXPECT_FALSE(star(2)->activeSelf());

    // With two stars lit, 1 and 0 would go back and 4 is more than the bar's three stars, so each
    // must leave the count at 2.
    for (int count : {1, 0, 4}) {
        hud->LightStar(count, true);
        EXPECT_EQ(hud->sideBarHeartCount, 2) << count;
    }
    hud->LightStar(3, true);
    Step(2);
    EXPECT_TRUE(star(2)->activeSelf()) << "only star 3, at once";
    EXPECT_EQ(hud->sideBarHeartCount, 3);

    // The animated hide only slides the bar out and leaves its object active, while the hide
    // without animation switches the object off. Neither resets the count.
    hud->HideStarSideBar(true);
    Advance(0.55);
    EXPECT_NEAR(bar->localPosition().x, -80, 1e-3);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    hud->HideStarSideBar(false);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(hud->sideBarHeartCount, 3) << "the lit stars stay";
}

TEST_F(Hud, TheHomeSortingIsKeptAndRestoredAndTheCanvasesTakeTheirLayers) {
    engine::Canvas* topLeft = hud->topLeftCanvas.Get();
    // Restoring before anything was kept must leave the canvas as it is.
    hud->RestoreHomeSorting();
    EXPECT_EQ(topLeft->sortingLayerName(), "Default") << "nothing kept yet";
    // An order of 4 is set first so that the restore can be seen to bring back the number as well
    // as the layer name.
    topLeft->SetSortingOrder(4);
    hud->SetHomeSorting("pop", 900);
    EXPECT_EQ(topLeft->sortingLayerName(), "pop");
    EXPECT_EQ(topLeft->sortingOrder(), 900);
    hud->RestoreHomeSorting();
    EXPECT_EQ(topLeft->sortingLayerName(), "Default");
    EXPECT_EQ(topLeft->sortingOrder(), 4);

    hud->SetTopLeftSorting("commonui");
    EXPECT_EQ(topLeft->sortingLayerName(), "commonui");
    hud->SetNextBtnSorting("pop02");
    EXPECT_EQ(hud->nextBtnCanvas->sortingLayerName(), "pop02");
    hud->SetHeartSorting("pop02");
    EXPECT_EQ(CounterLayer(hud), "pop02");
    hud->RestoreHeartSorting();
    EXPECT_EQ(CounterLayer(hud), "Default");

    hud->HideNextButton();
    EXPECT_FALSE(hud->nextButton->activeSelf());
    hud->ShowNextButton();
    EXPECT_TRUE(hud->nextButton->activeSelf());
    // Scaling to 0 makes the HUD vanish while its object stays active, unlike switching it off.
    hud->Scale0();
    EXPECT_FLOAT_EQ(hud->transform()->localScale().x, 0);
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    hud->Scale1();
    EXPECT_FLOAT_EQ(hud->transform()->localScale().x, 1);
}

// The pages put their item bar into the same canvas after the HUD, on the right where the Next button
// sits: the button draws and takes the finger above it.
TEST_F(Hud, TheNextButtonLiesAboveAPagesItemBar) {
    // The destructor puts the screen back even when a failed assertion leaves the test early.
    struct ScreenBack {
        ~ScreenBack() { engine::Device::ResetForTests(); }
    } screenBack;
    engine::Device::SetScreen(1280, 720, 96);
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    gameUI->GetComponent<engine::Canvas>()->SetSortingLayerName("commonui");
    GameObject* bar = GameObject::Create("ItemBar");
    // Joining the canvas after the HUD makes the bar a later sibling, which would normally draw
    // over the button and take its touches.
    bar->transform()->SetParent(gameUI->transform(), false);
    auto* rect = bar->AddComponent<engine::RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the bar over the whole canvas, so it covers
    // the button wherever that lies.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    bar->AddComponent<engine::Image>()->raycastTarget = true;
    hud->ShowNextButton();
    Step();
    const engine::Vector3 at = hud->nextButton->transform()->position();
    const std::vector<engine::RaycastResult> hits = engine::EventSystem::Current()->RaycastAll(engine::Vector2{at.x, at.y});
    // Both the button and the bar must be hit; with a single hit, being first would prove nothing
    // about their order.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits.front().gameObject(), hud->nextButton.Get());
    // And the Next and random buttons stay out of the right-hand column where the bars slide in.
    const float column = 880; // the dress-up bar's left edge on this screen
    for (GameObject* button : {hud->nextButton.Get(), hud->randomBtn.Get()}) {
        engine::Vector3 corners[4];
        button->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        // Corners 2 and 3 are the right-hand ones, and the larger x of the two is the button's
        // right edge.
        EXPECT_LT(std::max(corners[2].x, corners[3].x), column) << button->name();
    }
}

} // namespace
