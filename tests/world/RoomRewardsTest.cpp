// The room's popups and reward fly-ins in the shipped "Main": the grow-up gift popup (its row's icon and
// words, the room's touches held while it is open, take, a missing row, the rewarded video through the
// desktop host) and the hat and painting rewards flying in on the real overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "app_frame/PromoteManager.h"
#include "app_frame/ZAZidadi.h"
#include "economy/Hint.h"
#include "economy/PopupGetNew.h"
#include "economy/PopupItemGetNew.h"
#include "engine/animator/Animator.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/host/HostLayer.h"
#include "engine/platform/Files.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/Text.h"
#include "foundation/DynamicAsset.h"
#include "foundation/RunaHelper.h"
#include "minigames/HatsController.h"
#include "room_objects/Giftbox.h"
#include "room_objects/SynthesizerToy.h"
#include "shell/AbTest.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameDataManager.h"
#include "shell/NetworkTip.h"
#include "shell/UpdateGetfreeRewardStatu.h"
#include "shell/YQDataMangager.h"
#include "support/RenderTestSupport.h"
#include "tables/GrowUpGiftConfig.h"

namespace {

using engine::GameObject;

class RoomRewards : public roomtest::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        UpdateGetfreeRewardStatu::s_isGetfreeRewardReady = true;
        HatsController::isCurrentSave = false;
        // As the game's application object: the host's clock runs and its answers reach the bridge.
        engine().AddStageHook(engine::FrameStage::HostMessages, [] {
            engine::HostLayer& h = engine::Host();
            h.Update(engine::Time::unscaledDeltaTime());
            for (const engine::HostMessage& m : h.TakeMessages())
                if (m.kind == engine::HostMessage::Kind::NativeCallback) ZAZidadi::Instance().Native_Callback(m.text);
        });
    }
    void TearDown() override {
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        UpdateGetfreeRewardStatu::s_isGetfreeRewardReady = false;
        HatsController::isCurrentSave = false;
        AbTest::curGroup = AbTest::ABTestGroup::None;
        // The persistent folder is the suite's: the pictures written here go with the test.
        std::filesystem::remove(engine::Folders::persistent() / "Hat2.png");
        std::filesystem::remove_all(engine::Folders::persistent() / "213Drawing");
        PromoteManager::Instance()->SetEntryDataForTests(std::nullopt);
        RoomFixture::TearDown();
    }

    World* Room() {
        World* room = LoadMain();
        EXPECT_NE(room, nullptr);
        EXPECT_TRUE(FinishLoading());
        return room;
    }
    // The grow-up popup the room opened for a gift name, once its 0.2 s have passed.
    PopupGetNew* OpenGrowUp(World* room, const std::string& gift) {
        room->OpenGetNewPopUp(gift, [this] { ++takes; });
        Step();
        EXPECT_EQ(GameObject::FindObjectOfType<PopupGetNew>(), nullptr);
        Advance(0.25);
        return GameObject::FindObjectOfType<PopupGetNew>();
    }
    static void Tap(engine::ObjectHandle button) {
        ASSERT_NE(button.Get(), nullptr);
        Custom::EventTriggerListener::Get(button.Get())->OnPointerClick(nullptr);
    }
    // Hearts reported from a source, by the tracking client's log of each event (its batch is sent, and
    // emptied, while a test runs).
    int Hearts(int source, int count) const {
        const std::string what = "\"v1\":\"" + std::to_string(source) + "\",\"v2\":\"" + std::to_string(count) + "\"";
        int n = 0;
        for (const engine::LogMessage& m : logs())
            if (m.condition.find("TRACK-BQ-EVENT:</color> <color=#F020F0>getHeart") != std::string::npos &&
                m.condition.find(what) != std::string::npos) ++n;
        return n;
    }
    static void WritePicture(const std::filesystem::path& path, int w, int h) {
        std::filesystem::create_directories(path.parent_path());
        std::vector<std::uint8_t> pixels(std::size_t(w * h * 4), 200);
        ASSERT_TRUE(engine::image::WritePngFile(path, pixels.data(), w, h, 4));
    }

    int takes = 0;
};

TEST_F(RoomRewards, TheGrowUpPopupShowsItsRowHoldsTheRoomAndTakingGivesOnce) {
    World* room = Room();
    ASSERT_NE(room, nullptr);
    PopupGetNew* popup = OpenGrowUp(room, "Compound");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform()->parent()->gameObject(), GameObject::Find("PopupUI"));
    EXPECT_TRUE(room->popupActive);
    EXPECT_EQ(GameUtil::qvPopupCount, 1);
    const GrowUpGiftConfig* row = GrowUpGiftConfig::Tem("Compound");
    ASSERT_NE(row, nullptr);
    auto* icon = popup->showIcon.Get()->GetComponent<DynamicAsset>();
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->spriteName().find(row->iconName.substr(0, row->iconName.find(".png"))), std::string::npos);
    EXPECT_FLOAT_EQ(popup->showIcon.Get()->transform()->localScale().x, row->scale);
    EXPECT_EQ(popup->text_describe.Get()->GetComponent<engine::Text>()->text, row->describe);
    EXPECT_TRUE(popup->GetButton.Get()->activeSelf());
    // The banner is hidden through the host (action 13) by the popup itself.
    EXPECT_NE(std::count(host->actions.begin(), host->actions.end(), 13), 0);

    Tap(popup->GetButton);
    popup->OnClickGetBtn(); // a second take before the popup has gone gives nothing more
    EXPECT_EQ(takes, 1);
    EXPECT_FALSE(room->popupActive);
    Step();
    EXPECT_EQ(GameObject::FindObjectOfType<PopupGetNew>(), nullptr);
    EXPECT_EQ(GameUtil::qvPopupCount, 0);
    EXPECT_EQ(Hearts(14, 30), 0);
}

// The popup as a player sees it over the room: the darkened room, the gift's icon and the two buttons
// below it. With PETGAME_GROWUP_PNG set, the frame is written there to look at.
TEST_F(RoomRewards, TheGrowUpPopupDrawsOverTheDarkenedRoom) {
    constexpr int kW = 960, kH = 540;
    if (!rendertest::TryContext(kW, kH)) GTEST_SKIP() << "no headless GL context";
    engine::Device::SetScreen(kW, kH, 96);
    World* room = Room();
    ASSERT_NE(room, nullptr);
    auto before = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_NE(OpenGrowUp(room, "Compound"), nullptr);
    Advance(0.5);
    auto frame = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(before, nullptr);
    if (const char* out = std::getenv("PETGAME_GROWUP_PNG")) engine::Files::WriteBytes(out, frame->EncodeToPNG());
    // A corner of the room is darker under the backdrop.
    const engine::Color32 was = before->GetPixel32(20, kH - 20), now = frame->GetPixel32(20, kH - 20);
    EXPECT_LT(now.r + now.g + now.b, (was.r + was.g + was.b) * 3 / 4);
    // The take button (green) left of the middle and the video button (orange) right of it, near the
    // bottom; screen rows count from the bottom.
    auto count = [&](int x0, int x1, auto is) {
        int n = 0;
        for (int y = kH / 8; y < kH / 3; ++y)
            for (int x = x0; x < x1; ++x) n += is(frame->GetPixel32(x, y));
        return n;
    };
    EXPECT_GT(count(kW / 4, kW / 2, [](engine::Color32 p) { return p.g > 150 && p.r < 120 && p.b < 120; }), 300);
    EXPECT_GT(count(kW / 2, kW * 3 / 4, [](engine::Color32 p) { return p.r > 200 && p.g > 110 && p.g < 190 && p.b < 90; }),
              300);
}

// The matching machine's box: its tap opens the popup with the machine's row, the room takes no touches
// until "take", and taking places the machine.
TEST_F(RoomRewards, TheMachinesGiftBoxOpensThePopupAndTakingPlacesTheMachine) {
    World* room = Room();
    ASSERT_NE(room, nullptr);
    GameObject* made = room->CreateGift(GiftboxType::MatchingMachine, false, {}, false, true);
    ASSERT_NE(made, nullptr);
    Step();
    made->GetComponent<Giftbox>()->Touched();
    EXPECT_TRUE(room->popupActive);
    Advance(0.3);
    auto* popup = GameObject::FindObjectOfType<PopupGetNew>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text_describe.Get()->GetComponent<engine::Text>()->text, GrowUpGiftConfig::Tem("Compound")->describe);
    EXPECT_FALSE(YQDataMangager::IsGetMatchingMachine());
    Tap(popup->GetButton);
    EXPECT_TRUE(YQDataMangager::IsGetMatchingMachine());
    EXPECT_NE(room->machine.Get(), nullptr);
    EXPECT_FALSE(room->popupActive);
}

TEST_F(RoomRewards, AGiftWithoutAGrowUpRowLogsAndIsStillGiven) {
    failOnErrorLogs = false;
    World* room = Room();
    ASSERT_NE(room, nullptr);
    PopupGetNew* popup = OpenGrowUp(room, "NoSuchGift");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "GrowUpGiftConfigElement is error key = NoSuchGift"), 1);
    // The room takes touches again when the popup closes, even under a window still open.
    NetworkTip::Show(NetworkTip::NotworkState::NoNet);
    ASSERT_EQ(PopupWindowBase::GetOpenedWindCount(), 1);
    Tap(popup->GetButton);
    EXPECT_EQ(takes, 1);
    EXPECT_FALSE(room->popupActive);
}

// The video button through the desktop host's stand-in video: only a granted video of the popup's own key
// pays and gives.
TEST_F(RoomRewards, AGrantedVideoAddsThirtyAndGivesOnceARefusedOneLeavesThePopupOpen) {
    failOnErrorLogs = false; // the close of every video is an error line by design
    struct Case {
        bool earned;
        bool paid;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.earned);
        takes = 0;
        World* room = Room();
        ASSERT_NE(room, nullptr);
        host->settings().rewardVideoEarned = c.earned;
        PopupGetNew* popup = OpenGrowUp(room, "Compound");
        ASSERT_NE(popup, nullptr);
        engine::ComponentHandle<PopupGetNew> alive(popup);
        const int before = Hearts(14, 30);
        Tap(popup->PlayGetFreeButton);
        EXPECT_EQ(BQUtils::s_BQGetFreeSource, BQUtils::BQGetFreeAdsSource::GetNew);
        Advance(1.5);
        EXPECT_EQ(CountLogs(engine::LogType::Error, "UpdateGetfreeRewardStatu=getfree_PopupGetNew,"), 1);
        EXPECT_EQ(Hearts(14, 30) - before, c.paid ? 1 : 0);
        EXPECT_EQ(takes, c.paid ? 1 : 0);
        EXPECT_EQ(alive.Get() == nullptr, c.paid);
        EXPECT_EQ(room->popupActive, !c.paid);
        // Another placement's granted close changes nothing.
        ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise("getfree_other", 1);
        EXPECT_EQ(takes, c.paid ? 1 : 0);
        Leave();
        ClearLogs();
    }
}

// With a saved hat its picture flies to the pet dress station first; without one the hearts come at
// once. Both pay 10 in the B group and 5 elsewhere.
TEST_F(RoomRewards, TheHatRewardFliesASavedHatAndPaysByGroup) {
    struct Case {
        bool savedHat;
        bool bGroup;
        int hearts;
    };
    for (const Case c : {Case{true, true, 10}, Case{false, true, 10}, Case{false, false, 5}}) {
        SCOPED_TRACE(std::to_string(c.savedHat) + " " + std::to_string(c.bGroup));
        AbTest::curGroup = c.bGroup ? AbTest::ABTestGroup::BGroup : AbTest::ABTestGroup::AGroup;
        engine::Prefs::Shared().SetString("AddHeart_005", "true");
        HatsController::isCurrentSave = c.savedHat;
        if (c.savedHat) {
            engine::Prefs::Shared().SetInt("Hatnum", 2);
            WritePicture(engine::Folders::persistent() / "Hat2.png", 64, 48);
        }
        const int before = Hearts(18, c.hearts);
        World* room = LoadMain();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(engine::Prefs::Shared().GetString("AddHeart_005", ""), "false");
        EXPECT_FALSE(HatsController::isCurrentSave);
        auto* overlay = GameObject::FindObjectOfType<PopupItemGetNew>();
        EXPECT_EQ(overlay != nullptr, c.savedHat);
        if (overlay != nullptr) {
            EXPECT_TRUE(room->popupActive);
            EXPECT_EQ(overlay->FlyObject.Get(), overlay->showIcon.Get());
            EXPECT_NE(overlay->showIcon.Get()->GetComponent<engine::Image>()->sprite, nullptr);
            EXPECT_EQ(Hearts(18, c.hearts) - before, 0);
            Advance(2.7);
            EXPECT_EQ(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        }
        EXPECT_FALSE(room->popupActive);
        EXPECT_EQ(Hearts(18, c.hearts) - before, 1);
        Leave();
    }
}

TEST_F(RoomRewards, ANewDrawingFliesIntoTheFrameAndPays) {
    WritePicture(engine::Folders::persistent() / "213Drawing" / "SavedDraw.png", 40, 80);
    engine::Prefs::Shared().SetInt("IsDrawed", 1);
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(engine::Prefs::Shared().GetInt("IsDrawed", -1), 0);
    ASSERT_NE(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
    engine::Transform* painting = room->Painting_frame.Get()->transform()->Find("Painting");
    ASSERT_NE(painting, nullptr);
    EXPECT_EQ(painting->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite, nullptr);
    Advance(2.7);
    EXPECT_NE(painting->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite, nullptr);
    EXPECT_FLOAT_EQ(painting->localScale().y, 165.0f / 80.0f);
    EXPECT_EQ(Hearts(17, 5), 1);
    EXPECT_FALSE(room->popupActive);
}

// A dress-up item flies its atlas sprite, breathing, to the pet dress station and pays nothing; an item
// flag without a path or a name plays nothing at all.
TEST_F(RoomRewards, ADressUpItemFliesItsSpriteToTheStationAndAnEmptyOneDoesNothing) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        GameDataManager::SetGetNewItemFromDressGameEnd(true);
        GameDataManager::SetNewItemPath(named ? "UI/Atlas/prop01" : "");
        GameDataManager::SetNewItemName("Pet_dress");
        World* room = LoadMain();
        ASSERT_NE(room, nullptr);
        EXPECT_FALSE(GameDataManager::IsGetNewItemFromDressGameEnd());
        auto* overlay = GameObject::FindObjectOfType<PopupItemGetNew>();
        ASSERT_EQ(overlay != nullptr, named);
        if (overlay != nullptr) {
            GameObject* icon = overlay->showIcon2.Get();
            EXPECT_EQ(overlay->FlyObject.Get(), icon);
            EXPECT_TRUE(icon->activeSelf());
            EXPECT_FALSE(overlay->showIcon.Get()->activeSelf());
            EXPECT_NE(icon->GetComponent<DynamicAsset>()->spriteName().find("Pet_dress"), std::string::npos);
            EXPECT_NEAR(icon->transform()->localScale().x, 5.0f, 0.25f);
            EXPECT_TRUE(room->popupActive);
            // 0.13 s after the overlay came the banner is hidden through the host (action 13).
            host->actions.clear();
            Advance(0.2);
            EXPECT_NE(std::count(host->actions.begin(), host->actions.end(), 13), 0);
            Advance(2.5);
            EXPECT_EQ(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        }
        EXPECT_FALSE(room->popupActive);
        EXPECT_EQ(Hearts(17, 5) + Hearts(18, 5), 0);
        Leave();
    }
}

// The overlay brings the more-games button back when it goes, unless a popup window is still open.
TEST_F(RoomRewards, TheMoreGamesButtonStaysHiddenWhileAWindowIsOpenAtTheFlyInsEnd) {
    failOnErrorLogs = false; // the missing picture
    PromoteManager::Instance()->SetEntryDataForTests(std::vector<MoreGameEntryData>(1));
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window);
        engine::Prefs::Shared().SetString("AddHeart_005", "true");
        HatsController::isCurrentSave = true; // with no picture file: an empty icon flies and still pays
        const int before = Hearts(18, 5);
        World* room = LoadMain();
        ASSERT_NE(room, nullptr);
        ASSERT_NE(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        if (window) NetworkTip::Show(NetworkTip::NotworkState::NoNet);
        Advance(2.7);
        ASSERT_EQ(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        GameObject* more = RunaHelper::FindGameObjectByNameInAllChildren(GameObject::Find("PopupUI"), "YQMoreGameBtn");
        EXPECT_EQ(more != nullptr && more->activeSelf(), !window);
        EXPECT_EQ(Hearts(18, 5) - before, 1);
        Leave();
    }
}

// A gift box's tap hint in the room: it waits 5 s, then plays within its first interval while the box is
// in view, and is listed with the scene's manager until the box goes.
TEST_F(RoomRewards, AGiftBoxInViewPlaysItsTapHintAfterTheWait) {
    World* room = Room();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(HintManager::instance(), nullptr);
    // The manager plays one hint at a time and the fresh room's first egg would play its own first.
    for (auto& eggHint : HintManager::instance()->eggHints)
        if (Hint* h = eggHint.Get()) GameObject::Destroy(h->gameObject());
    Step();
    GameObject* box = room->CreateGift(GiftboxType::Bed, false, {}, false, true);
    ASSERT_NE(box, nullptr);
    box->transform()->SetPosition({room->cameraX(), box->transform()->position().y, box->transform()->position().z});
    Step();
    Hint* hint = box->GetComponentInChildren<Hint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(HintManager::instance()->giftHints.size(), 1u);
    auto* animator = hint->animator.Get();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(hint->transform()->localScale().x, 0.0f) << "hidden until it plays";
    Advance(4.9);
    EXPECT_FALSE(animator->isPlaying());
    double waited = 4.9;
    while (!animator->isPlaying() && waited < 5 + 11 + 0.1) {
        Step();
        waited += 1.0 / 60;
    }
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_EQ(animator->currentStateName(), "HintTapGift");
    EXPECT_GE(waited, 5 + 8 - 0.05);
    Advance(0.3);
    EXPECT_GT(hint->transform()->localScale().x, 0.5f) << "shown while it plays";
    EXPECT_EQ(HintManager::instance()->state, HintManState::Show);
    GameObject::Destroy(box);
    Step();
    HintManager::ResetGiftHintTimers();
    EXPECT_TRUE(HintManager::instance()->giftHints.empty());
}

} // namespace
