// The photo popup from its shipped template over the real HUD and the host stand-in: where the watermark
// lands and which of its pixels are stamped, that one channel shows and sends the picture without it while
// every other channel's screen, shared file, album copy and mail attachment carry it, the exact texts the
// host receives, the daily share reward decided by the focus changes alone, and the close debounce.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../economy/HudFixture.h"
#include "app_frame/QVCaptureHelper.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/DateTime.h"
#include "engine/graphics/Camera.h"
#include "engine/host/DesktopHost.h"
#include "engine/platform/Files.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "foundation/QVRunaHelper.h"
#include "painting/ShareModel.h"
#include "painting/takephoto.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"
#include "tables/CommonTemplate.h"

namespace {

using engine::Color32;
using engine::GameObject;
using engine::Texture2D;

std::shared_ptr<Texture2D> Filled(int w, int h, Color32 c) {
    auto t = Texture2D::Create(w, h, engine::TextureFormat::RGBA32);
    t->SetPixels32(std::vector<Color32>(std::size_t(w) * h, c));
    return t;
}

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(Watermark, LowerRightCornerFiftyPixelsInAndOnlyPixelsAboveHalfAlpha) {
    const Color32 bg{0, 0, 255, 255}, solid{0, 255, 0, 255}, faint{255, 0, 0, 100};
    // The watermark's left half is solid, its right half below half alpha.
    auto mark = Filled(40, 20, faint);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) mark->SetPixel(x, y, engine::Color(0, 1, 0, 1));
    auto picture = Filled(300, 200, bg);
    EXPECT_EQ(takephoto::AddWatermark(picture, mark), picture);
    // x0 = 300 - 40 - 50 = 210, y0 = 50 (rows from the bottom).
    struct Case {
        int x, y;
        Color32 want;
    };
    for (const Case& c : std::vector<Case>{{210, 50, solid}, {229, 69, solid}, {230, 50, bg}, {249, 69, bg}, {209, 50, bg}, {210, 49, bg}, {210, 70, bg}, {250, 60, bg}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_TRUE(Same(picture->GetPixel32(c.x, c.y), c.want));
    }
}

TEST(Watermark, APictureSmallerThanTheMarkIsStampedOnlyWhereBothOverlap) {
    const Color32 bg{0, 0, 255, 255};
    auto mark = Filled(240, 80, Color32{255, 255, 255, 255});
    // x0 = 120 - 240 - 50 = -170: columns 0..69 of the picture are covered, rows 50..59.
    auto picture = Filled(120, 60, bg);
    takephoto::AddWatermark(picture, mark);
    int stamped = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inside = x < 70 && y >= 50;
            stamped += inside;
            EXPECT_EQ(Same(picture->GetPixel32(x, y), bg), !inside) << x << "," << y;
        }
    EXPECT_EQ(stamped, 700);
    // Too small to reach at all: untouched, and nothing written anywhere else.
    auto tiny = Filled(30, 30, bg);
    takephoto::AddWatermark(tiny, mark);
    for (const Color32& p : tiny->GetPixels32()) EXPECT_TRUE(Same(p, bg));
}

class PhotoPopupTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        GameUtil::qvPopupCount = 0;
        QVRunaHelper::ResetClicks();
        engine::DesktopHostSettings settings;
        settings.albumRoot = album.Path();
        auto stand = std::make_unique<engine::DesktopHost>(settings);
        host = stand.get();
        engine::SetHost(std::move(stand));
        now = *engine::DateTime::FromParts(2024, 3, 7, 23, 59, 40, 0, engine::DateTimeKind::Local);
        wallClock().SetLocalNow(now);
        Step();
    }
    void TearDown() override {
        QVCaptureHelper::ReleaseLastScreenshot();
        QVCaptureHelper::SetCaptureScreenParm(true, {0, 0});
        GameUtil::qvPopupCount = 0;
        HudFixture::TearDown();
    }

    void UseChannel(const std::string& channel) { host->settings().channel = channel; }
    takephoto* Make() {
        GameObject* go = GameUtil::InstantiateDump(takephoto::kPrefabPath, GameObject::Find("PopupUI"));
        if (go == nullptr) return nullptr;
        go->SetName("Snapshot");
        go->SetActive(false);
        return go->GetComponent<takephoto>();
    }
    // A red capture of the main camera at a fixed size; none without a headless context.
    std::shared_ptr<Texture2D> Capture() {
        if (!rendertest::TryContext(64, 64)) return nullptr;
        QVCaptureHelper::SetCaptureScreenParm(false, {500, 300});
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->backgroundColor = engine::Color(1, 0, 0, 1);
        camera->cullingMask = 0;
        return QVCaptureHelper::CaptureScreen(false, 0);
    }
    static void Tap(const engine::ObjectHandle& button) {
        ASSERT_NE(button.Get(), nullptr);
        button->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
    }
    std::vector<engine::HostCall> Calls(int action) const {
        std::vector<engine::HostCall> out;
        for (const auto& c : host->calls())
            if (c.action == action) out.push_back(c);
        return out;
    }
    void At(double seconds) { wallClock().SetLocalNow(now.AddSeconds(seconds)); }
    // A share tap, then the player away for `away` seconds of the wall clock.
    void ShareTrip(takephoto* popup, double from, double away) {
        At(from);
        Tap(popup->shareBtn);
        Step();
        engine().SendApplicationFocus(false);
        At(from + away);
        engine().SendApplicationFocus(true);
        Step();
    }
    // Whether the watermark's white plate covers a picture of the capture's size.
    static bool Marked(const Texture2D& t) {
        // The plate's pixel 10 from its left and 40 from its bottom, at x0 = w - 240 - 50, y0 = 50.
        const Color32 p = t.GetPixel32(t.width() - 290 + 10, 50 + 40);
        return p.g > 150 && p.b > 150;
    }
    // The popup's texts a player sees that announce the share reward.
    static int RewardTextsShown(const takephoto* popup) {
        int n = 0;
        for (const engine::Text* text : popup->gameObject()->GetComponentsInChildren<engine::Text>())
            n += text->gameObject()->activeInHierarchy() && text->text.find("+10") != std::string::npos;
        return n;
    }
    static std::shared_ptr<Texture2D> Decode(const std::string& path) {
        auto bytes = engine::Files::ReadBytes(path);
        auto t = Texture2D::Create(1, 1);
        if (!bytes || !t->LoadImage(*bytes)) return nullptr;
        return t;
    }

    testsupport::TempDir album{"petgame-album"};
    engine::DesktopHost* host = nullptr;
    CommonUI* hud = nullptr;
    engine::DateTime now;
};

TEST_F(PhotoPopupTest, TheWatermarkIsOnScreenAndInEveryCopyOutsideTheOneChannel) {
    for (const std::string channel : {"GOOGLE_PLAY", "HUAWEI_GAME"}) {
        SCOPED_TRACE(channel);
        UseChannel(channel);
        host->ClearCalls();
        takephoto* popup = Make();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->hideWatermark, channel == "HUAWEI_GAME");
        auto shot = Capture();
        if (!shot) GTEST_SKIP() << "no headless GL context";
        popup->ShowSnapshot(shot);
        Step();
        const bool want = channel != "HUAWEI_GAME";
        ASSERT_NE(popup->m_PhotoImage->sprite, nullptr);
        auto shown = std::dynamic_pointer_cast<Texture2D>(popup->m_PhotoImage->sprite->texture());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Marked(*shown), want) << "screen";

        const CommonTemplate* row = CommonTemplate::OfChannel(channel);
        ASSERT_NE(row, nullptr);
        Tap(popup->shareBtn);
        Tap(popup->photosBtn);
        Tap(popup->emailBtn);
        const std::string file = QVCaptureHelper::SaveLastScreenshot(false).value_or("(none)");
        // Share: action 8 with the app id, the file and an empty description.
        ASSERT_EQ(Calls(8).size(), 1u);
        EXPECT_EQ(Calls(8)[0].param, row->FACEBOOK_APPID + "|" + file + "|");
        // Mail: action 2 with the channel's text, the file as its fourth field.
        ASSERT_EQ(Calls(2).size(), 1u);
        EXPECT_EQ(Calls(2)[0].param, row->EMAIL_SHARE + file);
        auto shared = Decode(file);
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(Marked(*shared), want) << "shared and mailed file";
        // Album: the folder asked for by name, the picture written there, the media scan and the save.
        std::vector<int> albumActions;
        for (const auto& c : host->calls())
            if (c.action == 5 || c.action == 17 || c.action == 34) albumActions.push_back(c.action);
        EXPECT_EQ(albumActions, (std::vector<int>{5, 17, 34}));
        ASSERT_EQ(Calls(5).size(), 1u);
        EXPECT_EQ(Calls(5)[0].param, row->SAVETO_ALBUM_FOLDER);
        ASSERT_EQ(Calls(17).size(), 1u);
        auto saved = Decode(Calls(17)[0].param.value_or(""));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(Marked(*saved), want) << "album";
        GameObject::DestroyImmediate(popup->gameObject());
        GameObject::DestroyImmediate(GameObject::Find("Main Camera"));
        QVCaptureHelper::ReleaseLastScreenshot();
    }
}

TEST_F(PhotoPopupTest, AShareTripOfFourSecondsOrMorePaysTenHeartsOncePerLocalDay) {
    takephoto* popup = Make();
    ASSERT_NE(popup, nullptr);
    popup->ShowSnapshot(Texture2D::Create(64, 48));
    Step();
    auto* share = popup->shareBtn->GetComponent<ShareModel>();
    ASSERT_NE(share, nullptr);
    engine::ObjectHandle tip = share->ShareTipUI;
    ASSERT_NE(tip.Get(), nullptr);
    EXPECT_EQ(RewardTextsShown(popup), 1) << "the tip announces the reward, and only the tip";
    const int hearts = 100;
    engine::Prefs::Shared().SetInt("GameHeartNumber", hearts);

    // Under 4 s away: nothing, and the next trip needs a new tap.
    ShareTrip(popup, 0, 3.9);
    EXPECT_EQ(StoredHearts(), hearts);
    EXPECT_FALSE(share->m_isClickShare);
    EXPECT_NE(tip.Get(), nullptr);
    // A tap that never took the player away is forgotten after 2 s.
    Tap(popup->shareBtn);
    Advance(2.1);
    EXPECT_FALSE(share->m_isClickShare);

    ShareTrip(popup, 5, 5);
    EXPECT_EQ(StoredHearts(), hearts + 10);
    EXPECT_EQ(engine::Prefs::Shared().GetString("petgame_IsShareFinished"), "20240307");
    Step();
    EXPECT_EQ(tip.Get(), nullptr);
    EXPECT_EQ(RewardTextsShown(popup), 0) << "a paid share announces nothing more today";
    Advance(3);
    EXPECT_FALSE(hud->heartCanvas->gameObject()->activeSelf()) << "the counter hides again after the flight";

    ShareTrip(popup, 12, 6);
    EXPECT_EQ(StoredHearts(), hearts + 10) << "once a day";
    // A popup made later the same day drops its tip at once.
    takephoto* later = Make();
    later->ShowSnapshot(Texture2D::Create(64, 48));
    engine::ObjectHandle laterTip = later->shareBtn->GetComponent<ShareModel>()->ShareTipUI;
    Step(2);
    EXPECT_EQ(laterTip.Get(), nullptr);
    EXPECT_EQ(RewardTextsShown(later), 0);

    // After midnight the share pays again.
    ShareTrip(popup, 30, 5);
    EXPECT_EQ(StoredHearts(), hearts + 20);
    EXPECT_EQ(engine::Prefs::Shared().GetString("petgame_IsShareFinished"), "20240308");
}

TEST_F(PhotoPopupTest, TwoCloseTapsWithinHalfASecondCloseOnce) {
    takephoto* popup = Make();
    ASSERT_NE(popup, nullptr);
    int closed = 0;
    popup->setClickClosedCallback([&] { ++closed; });
    popup->ShowSnapshot(Texture2D::Create(64, 48));
    Advance(1);
    EXPECT_EQ(GameUtil::qvPopupCount, 1);
    Tap(popup->closeBtn);
    Advance(0.3);
    Tap(popup->closeBtn);
    Advance(1.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GameUtil::qvPopupCount, 0);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // Shown again later, it closes again.
    popup->ShowSnapshot(Texture2D::Create(64, 48));
    Advance(1);
    Tap(popup->closeBtn);
    Advance(1);
    EXPECT_EQ(closed, 2);
}

} // namespace
