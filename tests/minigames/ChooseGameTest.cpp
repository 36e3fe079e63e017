// The game chooser on the real content: the HUD's game button opens it, locked panels only play their
// tip, an open panel asks for its scene once, the open state is read when the window is made, and the
// content is scaled to the screen's width.
#include <gtest/gtest.h>

#include "economy/HudFixture.h"
#include "engine/platform/Device.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/RunaHelper.h"
#include "minigames/ChooseGame.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"

namespace {

using engine::GameObject;

// Builds a HUD on a 1920 x 1080 screen for each test, opens the chooser by a click on the HUD's
// game button and looks at the window's panels. Tests that want an open panel unlock its game
// before calling Open, because the window does not look again afterwards. Advance then carries the
// window's animations and delays, and the loading scene's static fields tell whether a game was
// asked for. Those fields outlive a test, so they are reset around each one.
class Chooser : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        engine::Device::SetScreen(1920, 1080, 160);
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        Step();
    }
    // A test that opens a game ends with the loading flag still on; it is cleared before the
    // fixture takes the rest down.
    void TearDown() override {
        LoadingScene::IsLoading = false;
        HudFixture::TearDown();
    }
    // A tap as the event system delivers it: only to a listener that is on.
    static void Tap(GameObject* go) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(go, nullptr);
        auto* listener = go->GetComponent<Custom::EventTriggerListener>();
        ASSERT_NE(listener, nullptr) << go->name();
        // A listener that is off swallows the tap without a failure, which the test of the ignored
        // second tap relies on.
        if (listener->isActiveAndEnabled()) listener->OnPointerClick(nullptr);
    }
    // Until the 0.6 seconds have passed the panels' listeners may still be off, and a tap would do
    // nothing.
    ChooseGame* Open() {
        Tap(hud->gameButton.Get());
        auto* window = GameObject::FindObjectOfType<ChooseGame>(true);
        EXPECT_NE(window, nullptr);
        Advance(0.6); // shown, its listeners on
        return window;
    }
    // Searches below the panel's own root, since the panels use the same part names.
    static GameObject* Part(const ChooseGame::GamePage& page, const char* name) {
        return RunaHelper::FindGameObjectByName(page.rootPanel.Get(), name);
    }
    // The reference points into the window's own list, so it is good only while the window lives.
    static const ChooseGame::GamePage& PageOf(ChooseGame* window, PageNumber number) {
        for (const auto& page : window->pages())
            if (page.pageNumber == number) return page;
        // Something has to be returned after the failure is reported; being static, this empty
        // page stays valid for the caller.
        static const ChooseGame::GamePage none;
        ADD_FAILURE() << "no panel for " << int(number);
        return none;
    }

    CommonUI* hud = nullptr;
};

// Unlocks two of the four games and checks both looks in one window, so a panel that ignored its
// own state would be caught.
TEST_F(Chooser, OwnedGamesShowOpenPanelsAndTheOthersTheirLockedLook) {
    GameDataManager::UnlockGame("p003_hatdiy");
    GameDataManager::UnlockGame("p002_jump");
    ChooseGame* window = Open();
    ASSERT_EQ(window->pages().size(), 4u);
    // Panels follow this order whatever the order of unlocking: P003 is unlocked first here but
    // stays second.
    const PageNumber expected[] = {PageNumber::P002, PageNumber::P003, PageNumber::P004, PageNumber::P005};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& page = window->pages()[i];
        EXPECT_EQ(page.pageNumber, expected[i]);
        const bool open = i < 2;
        EXPECT_EQ(page.open, open) << i;
        EXPECT_EQ(Part(page, "hudiejie")->activeSelf(), !open) << i;
        EXPECT_EQ(Part(page, "biao")->activeSelf(), open) << i;
        EXPECT_EQ(page.touch1->GetComponent<engine::Button>()->interactable, open) << i;
        EXPECT_EQ(page.touch2->GetComponent<engine::Button>()->interactable, open) << i;
        // For an open panel the listener is missing altogether, not just switched off.
        EXPECT_EQ(page.egg->GetComponent<Custom::EventTriggerListener>() != nullptr, !open) << "the egg answers only when locked";
    }
}

// Follows the tip from the tap: scale 0 at once, full at 0.55 s, still full at 1.55 s and back to
// 0 at 2.35 s.
TEST_F(Chooser, ALockedPanelPlaysItsTipAndLoadsNothing) {
    ChooseGame* window = Open();
    GameObject* tip = window->unlockGameTip.Get();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->activeSelf());
    const auto& basketball = PageOf(window, PageNumber::P004);
    Tap(basketball.egg.Get());
    EXPECT_TRUE(tip->activeSelf());
    // One tip serves the whole window and is moved to the panel that was tapped.
    EXPECT_EQ(tip->transform()->position(), basketball.touch1->transform()->position());
    EXPECT_EQ(tip->transform()->localScale().x, 0);
    Advance(0.55);
    EXPECT_NEAR(tip->transform()->localScale().x, 1, 1e-4);
    Advance(1.0);
    EXPECT_NEAR(tip->transform()->localScale().x, 1, 1e-4) << "it stays for 1.25 s";
    Advance(0.8);
    EXPECT_NEAR(tip->transform()->localScale().x, 0, 1e-4);
    Tap(basketball.touch2.Get());
    // Twice as long as an open panel waits before loading, so a late load would show here.
    Advance(1);
    EXPECT_FALSE(LoadingScene::IsLoading);
}

TEST_F(Chooser, AnOpenPanelLoadsItsSceneHalfASecondLaterAndASecondTapIsIgnored) {
    // Needed here because this test goes as far as the loading scene really starting.
    LoadingScene::Register();
    GameDataManager::UnlockGame("p003_hatdiy");
    GameDataManager::UnlockGame("p002_jump");
    ChooseGame* window = Open();
    const auto& hat = PageOf(window, PageNumber::P003);
    Tap(hat.touch1.Get());
    // The mark of a new game goes at the tap itself, before the scene is asked for.
    EXPECT_FALSE(GameDataManager::IsNewGame("p003_hatdiy"));
    EXPECT_EQ(Events("clickButton", "6"), 1);
    Tap(PageOf(window, PageNumber::P002).touch2.Get()); // the listeners are off now
    // The two checks, at 0.45 s and 0.55 s, enclose the half second from both sides.
    Advance(0.45);
    EXPECT_FALSE(LoadingScene::IsLoading);
    // The second tap went to an open panel, so it was ignored because a choice had been made, not
    // because the panel was locked.
    EXPECT_TRUE(GameDataManager::IsNewGame("p002_jump")) << "the second game was not chosen";
    Advance(0.1);
    EXPECT_TRUE(LoadingScene::IsLoading);
    EXPECT_EQ(LoadingScene::sNextScene, "p003_hatdiy");
}

// Unlocks after Open, so the stored flag and the window disagree, and the tap must still follow
// the window: the tip shows and no scene is asked for.
TEST_F(Chooser, AGameOwnedWhileTheWindowIsOpenStaysLockedUntilItOpensAgain) {
    ChooseGame* window = Open();
    GameDataManager::UnlockGame("p004_basketball");
    const auto& basketball = PageOf(window, PageNumber::P004);
    Tap(basketball.touch1.Get());
    Advance(1);
    EXPECT_FALSE(LoadingScene::IsLoading);
    EXPECT_TRUE(window->unlockGameTip->activeSelf());
}

// Works on one window while the screen changes under it, calling AdjustScale by hand after each
// change.
TEST_F(Chooser, TheContentFollowsTheScreensWidth) {
    ChooseGame* window = Open();
    engine::RectTransform* content = window->contentRt.Get();
    ASSERT_NE(content, nullptr);
    // Positions at 1920 x 1080, where the scale is 1, as the base that later shifts are measured
    // from.
    std::vector<float> templateX;
    for (const auto& page : window->pages()) templateX.push_back(page.rootPanel->transform()->localPosition().x);

    struct Case {
        int width, height;
        float scale;
    };
    // w = width / 1920 / (height / 1080); no notch on these screens.
    for (const Case& c : {Case{1920, 1080, 1.0f}, Case{1440, 1080, 0.75f}}) {
        engine::Device::SetScreen(c.width, c.height, 160);
        window->AdjustScale();
        EXPECT_FLOAT_EQ(content->localScale().x, c.scale) << c.width;
        EXPECT_FLOAT_EQ(content->localScale().y, c.scale) << c.width;
        // Without a notch only the scale changes; the panels keep their places.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(window->pages()[i].rootPanel->transform()->localPosition().x, templateX[i]);
    }
    // So wide a screen counts as notched: the inset is (1 - 2 / ratio) x width / 2 = 144 pixels, and
    // w = (2448 - 144) / 1920 = 1.2.
    engine::Device::SetScreen(2448, 1080, 160);
    ASSERT_FLOAT_EQ(GameUtil::GetNotchScreenOffset(), 144);
    window->AdjustScale();
    // The scale s is 0.9 of w here: 1.2 x 0.9 = 1.08, which leaves the 0.12 used below.
    EXPECT_NEAR(content->localScale().x, 1.08f, 1e-5);
    const float a = (144 + 50) * 0.12f; // (notch + 50) / scale unit 1 x (w - s)
    // Each panel's share of `a`, which is 194 x 0.12 = 23.28: the four move by -46.56, -11.64,
    // 23.28 and 46.56, so they spread outwards.
    const float shift[] = {-2, -0.5f, 1, 2};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(window->pages()[i].rootPanel->transform()->localPosition().x, templateX[i] + shift[i] * a, 1e-3) << i;
}

} // namespace
