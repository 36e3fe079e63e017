// The popup framework and the popup bookkeeping, on window templates written to a temporary resources
// folder: stacking orders, the mask/frame rule, the close tap, blocked buttons, nested orders, the scene
// switch's clearing, the room facade's pause, the more-games button and the checks beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "SoundManagerScope.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "content/LoadPattern.h"
#include "content/ResourcesManager.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/DateTime.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/Json.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/Canvas.h"
#include "shell/BrindlecapHelper.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"
#include "shell/NetworkTip.h"
#include "shell/PopupWindowFactory.h"
#include "world/World.h"
#include "shell/TrackingScope.h"

namespace {

using engine::GameObject;
using engine::Json;
using engine::Vector3;

// A window of the registered type "GameWin" with a close button.
class TestWindow : public PopupWindowBase {
public:
    // The factory looks up the template path by this type name, not by the C++ class name. Here it
    // leads to the PopUpWin template written in SetUp.
    static constexpr const char* kWindowType = "GameWin";
    int closes = 0;
    int cleanups = 0;

protected:
    // The name must match the child that Window() puts inside the frame. The callback is the
    // onClose step of a close tap, so closes counts accepted taps, not hides made from code.
    void Awake() override {
        BindCloseButton("close", [this] { ++closes; });
    }
    void CleanOnDestroy() override { ++cleanups; }
};

// Builds a template document. With a mask the children are mask then frame, so the frame is child
// 1; without one it is child 0. Tests that call GetChild(1) rely on that order.
Json Window(const char* name, bool withMask, const char* type = "TestWindow") {
    Json close = {{"name", "close"}};
    Json frame = {{"name", "frame"}, {"children", Json::array({close})}};
    Json children = withMask ? Json::array({{{"name", "mask"}}, frame}) : Json::array({frame});
    return {{"name", name}, {"components", Json::array({{{"type", type}}})}, {"children", children}};
}

// Gives every popup test its own resources folder, a popup root and a room whose popupActive flag
// shows whether popups pause it.
class Popups : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        std::filesystem::create_directories(resources.Path() / "Audio");
        engine::ComponentTypes::Register<TestWindow>("TestWindow");
        shelltest::StartSoundManager();
        // The window sounds come along from the built content.
        for (const char* clip : {"close.wav", "popup.wav", "button.wav"})
            std::filesystem::copy_file(engine::Folders::resources() / "Audio" / clip, resources.Path() / "Audio" / clip,
                                       std::filesystem::copy_options::overwrite_existing);
        // The switch has to come after the copying above, which reads the clips from the folder
        // that was current until now.
        engine::Folders::SetResources(resources.Path());
        // The load pattern and game folder are set before the first Template call, because
        // Template asks ResourcesManager where a file belongs.
        ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
        ResourcesManager::SetGameFolderName("PetHouse");
        // Templates cached by an earlier test came from another folder, so they are dropped before
        // this one's are loaded.
        engine::Resources::ClearCache();
        Template("Prefab/UI/PopUpWin", Window("PopUpWin", true));
        Template("Prefab/UI/NoNet", Window("NoNet", false, "NetworkTip"));
        Template("Prefab/UI/AdsNotReady", Window("AdsNotReady", false, "NetworkTip"));
        // The en and zh branches both hold a child called icon, so the tracking test has to
        // address its icon by path.
        Json big = {{"name", "BigMoreGame"},
                    {"children", Json::array({{{"name", "MoreGameBigButton"}}, {{"name", "en"}, {"children", Json::array({{{"name", "icon"}}})}}, {{"name", "zh"}, {"children", Json::array({{{"name", "icon"}}})}}})}};
        Template("Prefab/DiyMoreGame",
                 {{"name", "DiyMoreGame"}, {"children", Json::array({big, {{"name", "SmallMoreGame"}}})}});
        popupUI = GameObject::Create("PopupUI");
        world = GameObject::Create("Room")->AddComponent<World>();
        // Window order, the open list and the panel count are static; a value left by an earlier
        // test would shift the orders expected here, which start at 50.
        PopupWindowBase::ResetForTests();
        GameUtil::qvPopupCount = 0;
        failOnErrorLogs = false; // the sound clips of a temporary folder are missing
        Step();
    }
    // Puts back the static state that SetUp changed. The cache is cleared again after the scene
    // has gone, so no template from the temporary folder outlives it.
    void TearDown() override {
        PromoteManager::Instance()->SetEntryDataForTests(std::nullopt);
        PopupWindowBase::ResetForTests();
        GameUtil::qvPopupCount = 0;
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("");
        shelltest::StopSoundManager();
        shelltest::ShellFixture::TearDown();
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
    }
    void Template(const std::string& relative, const Json& doc) {
        const auto at = resources.Path() /
            ResourcesManager::ResourcesPathOf(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + relative);
        // A failed assertion leaves this helper but not SetUp, which goes on to its next line.
        ASSERT_TRUE(engine::Files::WriteText(at.string() + ".prefab", doc.dump()));
    }
    // Returns with the scale-in still running. A test that wants to hide the window must first let
    // about 0.6 s pass, since a hide during the scale-in is ignored.
    TestWindow* Open() {
        TestWindow* w = PopupWindowFactory::Create<TestWindow>();
        EXPECT_NE(w, nullptr);
        if (w) w->Show();
        return w;
    }
    // Shown, hidden at once, and gone.
    void Close(TestWindow* w) {
        // Expects a window that has finished showing. The 0.3 s cover the 0.2 s scale-out, and the
        // extra frame lets the destroy and the list update take effect.
        w->Hide(0);
        Advance(0.3);
        Step();
    }
    testsupport::TempDir resources;
    GameObject* popupUI = nullptr;
    World* world = nullptr;
};

TEST_F(Popups, WindowsStackFiftyApartAndTheNextOrderFollowsTheHighestOpen) {
    TestWindow* a = Open();
    TestWindow* b = Open();
    TestWindow* c = Open();
    EXPECT_EQ(a->sortingOrder(), 50);
    EXPECT_EQ(b->sortingOrder(), 100);
    EXPECT_EQ(c->sortingOrder(), 150);
    // The template names no canvas, so the window gets its canvas and the "pop" layer at run time.
    EXPECT_EQ(a->gameObject()->GetComponent<engine::Canvas>()->sortingLayerName(), "pop");
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 3);
    Advance(0.6);
    Close(c);
    // curMaxSortingOrder is the order the next window will get, not the highest one in use: with
    // 50 and 100 still open it is 100 + 50 = 150.
    EXPECT_EQ(PopupWindowBase::curMaxSortingOrder, 150);
    TestWindow* d = Open();
    EXPECT_EQ(d->sortingOrder(), 150);
    Advance(0.6);
    Close(b);
    // Closing a window in the middle frees nothing for reuse. Windows at 50 and 150 remain, so the
    // next order is 150 + 50 = 200, and the gap at 100 stays.
    EXPECT_EQ(PopupWindowBase::curMaxSortingOrder, 200);
    EXPECT_EQ(Open()->sortingOrder(), 200);
    Advance(0.6);
    PopupWindowBase::ClearOnLoading();
    Step();
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 0);
    // With no window left the next order falls back to the starting value of 50.
    EXPECT_EQ(PopupWindowBase::curMaxSortingOrder, 50);
}

TEST_F(Popups, OnlyTheFrameScalesAndACloseTapHidesThenDestroys) {
    TestWindow* w = Open();
    GameObject* frame = w->gameObject()->GetChild(1);
    EXPECT_EQ(w->transform()->localScale(), (Vector3{1, 1, 1})); // the mask stands at full size at once
    EXPECT_EQ(frame->transform()->localScale(), (Vector3{0, 0, 0}));
    EXPECT_NE(w->mask(), nullptr);
    EXPECT_TRUE(world->popupActive);

    // Buttons are blocked during the scale-in, and a hide then is ignored.
    auto* close = w->CloseButton->GetComponent<Custom::EventTriggerListener>();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->enabled());
    // Were this hide accepted, the state would leave StartShow and the scale-in would not reach
    // ShowComplete below.
    w->Hide(0);
    EXPECT_EQ(w->state(), PopupWindowBase::WindowState::StartShow);
    Advance(0.6);
    EXPECT_EQ(w->state(), PopupWindowBase::WindowState::ShowComplete);
    EXPECT_NEAR(frame->transform()->localScale().x, 1, 1e-4);
    EXPECT_TRUE(close->enabled());

    // The tap: onClose, "Common:close", the button hidden; 0.125 s later the frame scales out in 0.2 s.
    engine::ObjectHandle handle = w->gameObject()->handle();
    close->OnPointerClick(nullptr);
    EXPECT_EQ(w->closes, 1);
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Common:close"));
    EXPECT_FALSE(RZSound2D::IsPlaySoundEffect("Common:button")); // not without playCloseBtnSound
    EXPECT_FALSE(w->CloseButton->activeSelf());
    // 0.1 s is still inside the 0.125 s wait, so the frame has not begun to shrink.
    Advance(0.1);
    EXPECT_NEAR(frame->transform()->localScale().x, 1, 1e-4);
    // Now 0.35 s have passed since the tap, more than the 0.125 + 0.2 = 0.325 s that the wait and
    // the scale-out need.
    Advance(0.25);
    EXPECT_EQ(w->state(), PopupWindowBase::WindowState::HideComplete);
    EXPECT_TRUE(world->popupActive); // still listed until the next frame
    Step(2);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(world->popupActive);
    // Hid and then destroyed: the list work ran once, the destroy clean-up once more without it.
    EXPECT_EQ(CountLogs(engine::LogType::Log, "CleanState :False PopUpWin(Clone) opened window count:1"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "CleanState :True PopUpWin(Clone) opened window count:0"), 1);
}

TEST_F(Popups, NestedCanvasesAndRenderersRiseByTheWindowOrderAtTheEndOfTheFrame) {
    // This first window takes order 50, so the one under test gets 100 and a wrong base would show
    // in the sums below.
    Open();
    // Create and Show are called separately here so that the nested canvas and sprite exist before
    // the window is shown.
    TestWindow* w = PopupWindowFactory::Create<TestWindow>();
    GameObject* inner = GameObject::Create("Inner", w->gameObject()->GetChild(1));
    inner->AddComponent<engine::Canvas>()->SetSortingOrder(3);
    GameObject* sprite = GameObject::Create("Sprite", inner);
    sprite->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(7);
    w->Show();
    // Showing alone does not touch nested orders yet; the shift comes later in the frame, so code
    // that reads an order right after Show sees the old value.
    EXPECT_EQ(sprite->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 7);
    Step();
    EXPECT_TRUE(w->gameObject()->GetComponent<engine::Canvas>()->overrideSorting);
    // Nested orders are offsets on top of the window's own: 100 + 3 for the canvas and 100 + 7 for
    // the sprite. The larger sum is what GetCurrentPopMaxOrder reports.
    EXPECT_EQ(inner->GetComponent<engine::Canvas>()->sortingOrder(), 103);
    EXPECT_EQ(sprite->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 107);
    EXPECT_EQ(w->GetCurrentPopMaxOrder(), 107);
    EXPECT_EQ(sprite->layer(), 5);
    // The layer change reaches the nested objects but leaves the window's root object on its own
    // layer.
    EXPECT_NE(w->gameObject()->layer(), 5);
}

TEST_F(Popups, ClearingOnLoadingEmptiesTheListWithoutTheMoreGamesButton) {
    // One entry is enough to make cross-promotion available, so the missing button at the end is
    // due to the clearing and not to a lack of entries.
    PromoteManager::Instance()->SetEntryDataForTests(std::vector<MoreGameEntryData>(1));
    TestWindow* a = Open();
    TestWindow* b = Open();
    PopupWindowBase::ClearOnLoading();
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 0);
    // The list is already empty, but the objects last until the next frame, so their handles can
    // still be taken here.
    engine::ObjectHandle ha = a->gameObject()->handle(), hb = b->gameObject()->handle();
    Step();
    EXPECT_EQ(ha.Get(), nullptr);
    EXPECT_EQ(hb.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("YQMoreGameBtn"), nullptr);
    EXPECT_FALSE(world->popupActive);
}

// A window type whose name has no row in the factory's table.
struct Unlisted : PopupWindowBase {
    static constexpr const char* kWindowType = "NotAWindow";
};

TEST_F(Popups, TheFactoryAnswersNoneForAMissingRowOrTemplate) {
    EXPECT_EQ(PopupWindowFactory::Create<Unlisted>(), nullptr);
    // The path given here takes the place of the table's, so a known window type still yields null
    // when its template file does not exist.
    EXPECT_EQ(PopupWindowFactory::Create<TestWindow>("Prefab/UI/Missing"), nullptr);
    // Adding or removing a row in the factory's table means changing this number.
    EXPECT_EQ(PopupWindowFactory::Instance().prefabMap().size(), 8u);
    EXPECT_EQ(PopupWindowFactory::Instance().PathOf("GoHatdiyTip"), "Prefab/UI/go_hatdiy");
    EXPECT_EQ(CountLogs(engine::LogType::Error, "PopupWindowFactory: no template registered for NotAWindow"), 1);
}

TEST_F(Popups, CommonPanelsAndWindowsTogetherPauseTheRoom) {
    // Common panels are only counted: two opens and one close leave 1, which still pauses the
    // room.
    GameUtil::OnQVPopupOpen();
    GameUtil::OnQVPopupOpen();
    GameUtil::OnQVPopupClose(false);
    EXPECT_TRUE(world->popupActive);
    TestWindow* w = Open();
    // The panel count is back at 0 here, so it is the open window alone that keeps the room
    // paused.
    GameUtil::OnQVPopupClose(false);
    EXPECT_TRUE(world->popupActive); // a framework window is still open
    // Without this wait the hide in Close would fall into the scale-in and be ignored, and the
    // room would stay paused.
    Advance(0.6);
    Close(w);
    EXPECT_FALSE(world->popupActive);
    GameUtil::OnQVPopupClose(false);
    EXPECT_EQ(GameUtil::qvPopupCount, 0); // never below 0
    GameUtil::OnQVPopupOpen();
    GameUtil::OnQVPopupOpen();
    // Passing true drops the whole count at once, from 2 to 0, where false takes off one.
    GameUtil::OnQVPopupClose(true);
    EXPECT_EQ(GameUtil::qvPopupCount, 0);
    EXPECT_FALSE(world->popupActive);
}

TEST_F(Popups, TheMoreGamesButtonIsMadeOnceShakenTrackedAndRemovedByAPopup) {
    GameUtil::showMiniGameMoreGame();
    EXPECT_EQ(GameObject::Find("YQMoreGameBtn"), nullptr); // off until cross-promotion has entries
    PromoteManager::Instance()->SetEntryDataForTests(std::vector<MoreGameEntryData>(1));
    shelltest::StartTrackingToNowhere("app7");
    GameUtil::showMiniGameMoreGame();
    // The second call finds the button already there; the child count of 1 below proves that no
    // second copy was added.
    GameUtil::showMiniGameMoreGame();
    GameObject* button = GameObject::Find("YQMoreGameBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), popupUI);
    EXPECT_EQ(popupUI->childCount(), 1u);
    Step();
    // The template does contain SmallMoreGame, but one frame after the button is made it can no
    // longer be found.
    EXPECT_EQ(GameObject::Find("SmallMoreGame"), nullptr);
    GameObject* shaking = GameObject::Find("MoreGameBigButton");
    // The tween id ends in the object's own hash text, so shakes on different objects do not share
    // an id.
    EXPECT_TRUE(engine::Tweens().IsTweening("ShakeRotateEffect" + shaking->hashCodeText()));
    // Emptied so that the text searched below can come only from the click.
    BrindlecapHelper::SEND_JSON.clear();
    GameObject* icon = GameObject::Find("BigMoreGame/en/icon");
    ASSERT_NE(icon, nullptr);
    icon->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find("\"$action\":\"clickButton\""), std::string::npos);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find("\"v1\":\"2\""), std::string::npos);
    Open();
    // No frame runs between Open and this check: showing a window takes the button away at once.
    EXPECT_EQ(GameObject::Find("YQMoreGameBtn"), nullptr);
    BrindlecapHelper::ResetForTests();
}

TEST_F(Popups, NetworkCheckPicksTheNoticeByConnection) {
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    // Both refusals return false; what differs is the notice. Without a connection it is NoNet,
    // and with one but no ad to show it is AdsNotReady.
    EXPECT_FALSE(GameUtil::NetworkAdsCheck("k"));
    EXPECT_NE(GameObject::Find("NoNet(Clone)"), nullptr);
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(GameUtil::NetworkAdsCheck("k"));
    EXPECT_NE(GameObject::Find("AdsNotReady(Clone)"), nullptr);
    // The notices are framework windows themselves, so both count as open.
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 2);
}

using Checks = shelltest::ShellFixture;

TEST_F(Checks, ThrottlesStampsInsetsAndShuffles) {
    Advance(10.0);
    const float start = engine::Time::realtimeSinceStartup();
    EXPECT_TRUE(GameUtil::CanClick("k", 1));
    // The clock is read back and the remainder worked out, so the second try falls at about 10.5
    // whatever the first advance really reached.
    Advance(10.5 - start);
    EXPECT_FALSE(GameUtil::CanClick("k", 1));
    // The refused try at 10.5 must not restart the interval: 11.1 is 1.1 s after the accepted tap
    // but only 0.6 s after the refused one.
    Advance(11.1 - engine::Time::realtimeSinceStartup());
    EXPECT_TRUE(GameUtil::CanClick("k", 1)); // measured from the accepted tap at 10.0

    // Local seconds since a local 1970; a half second goes to the even neighbour.
    wallClock().SetLocalNow(engine::DateTime(engine::DateTime::kUnixEpochTicks + 86400LL * 10'000'000 + 5'000'000));
    // A tick is 100 ns, so 5,000,000 of them are half a second: 86400.5 goes down to the even
    // 86400, while 86401.5 below goes up to 86402.
    EXPECT_EQ(GameUtil::GetTimeStampL(), 86400);
    wallClock().SetLocalNow(engine::DateTime(engine::DateTime::kUnixEpochTicks + 86401LL * 10'000'000 + 5'000'000));
    EXPECT_EQ(GameUtil::GetTimeStamp(), "86402");

    engine::Device::SetScreen(2400, 1080, 320);
    // The values fit half of the width beyond 2:1: 2400 - 2 x 1080 = 240, and half of that is 120.
    // A 2160 by 1080 screen is exactly 2:1 and gets 0.
    EXPECT_NEAR(GameUtil::GetNotchScreenOffset(), 120, 0.01);
    engine::Device::SetScreen(2160, 1080, 320);
    EXPECT_EQ(GameUtil::GetNotchScreenOffset(), 0);

    std::vector<int> list{1, 2, 3, 4, 5, 6, 7};
    const std::vector<int> before = list;
    GameUtil::SortRandom(list);
    // Stricter than a plain shuffle: no element may keep its place. The values are all different,
    // so comparing values is the same as comparing places.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_NE(list[i], before[i]) << i;
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, before);
    std::vector<int> one{9};
    // A single element has nowhere else to go, so the call must return with the list unchanged.
    GameUtil::SortRandom(one);
    EXPECT_EQ(one, std::vector<int>{9});

    EXPECT_TRUE(GameUtil::CompareAbs(2, 1));
    // Compared with their signs, -0.5 would be the larger; by size 0.5 is less than 1, so the
    // answer is false.
    EXPECT_FALSE(GameUtil::CompareAbs(-0.5f, -1));
    EXPECT_TRUE(GameUtil::CompareAbs(5, 0));
}

} // namespace
