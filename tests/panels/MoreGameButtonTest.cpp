/*
 * Checks the more-games icon that sits in the room: what a tap on it asks of the host, and how its
 * picture and corner mark are chosen. The promotion manager loads a list of entries from the
 * scripted server, and the icon takes its picture, radius and mark from one of them, changing it
 * at fixed frame counts. Without entries the icon falls back to a built-in picture and still opens
 * the host's page. Tests that need entries must load them before they make the icon. Taps are sent
 * straight to its pointer handlers, and the recorded host calls show the result.
 */
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "app_frame/PromoteFixture.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "panels/ParentControlScript.h"
#include "panels/promotion/EmbededMoreGameScript.h"
#include "panels/promotion/WebImage.h"

namespace {

class MoreGameButtonTest : public PromoteFixture {
protected:
    void SetUp() override {
        PromoteFixture::SetUp();
        RegisterGameTypes();
        canvas = engine::GameObject::Create("PopupUI")->AddComponent<engine::Canvas>();
    }
    // The icon as the room's more-games template makes it.
    EmbededMoreGameScript* MakeIcon(bool mark = true) {
        auto* go = engine::GameObject::Create("icon", canvas->gameObject());
        go->AddComponent<engine::RectTransform>()->SetSizeDelta({128, 128});
        go->AddComponent<WebImage>();
        // Its fields are set before it comes alive, as a template's are.
        go->SetActive(false);
        auto* icon = go->AddComponent<EmbededMoreGameScript>();
        icon->moreGameType = MoreGameType::moregame_butt_main_entry;
        icon->IsShowAdCornerMark = mark;
        go->SetActive(true);
        return icon;
    }
    // The service answers with three entries that share this mark type. The assertion makes sure
    // the manager has taken them in before an icon asks for one.
    void Entries(const std::string& markType = "ad") {
        server().Route("POST", kEntryPath, Json(EntryAnswer(3, markType)));
        Manager();
        Pump(5);
        ASSERT_TRUE(Manager()->isMoreGameEnabled());
    }
    engine::Canvas* canvas = nullptr;
};

constexpr int kShow = ZAZidadiAction::_ACTION_VOID_MOREGAME_BUTTON_SHOW;
constexpr int kClick = ZAZidadiAction::_ACTION_VOID_MOREGAME_BUTTON_CLICK;
constexpr int kDialog = ZAZidadiAction::_ACTION_VOID_MOREGAME_SHOW_DIALOG;

TEST_F(MoreGameButtonTest, ATapOpensTheHostsPageOnceAWindowAndADragOpensNothing) {
    failOnErrorLogs = false; // the icons the service names are not served
    Entries();
    EmbededMoreGameScript* icon = MakeIcon();
    Step();
    // The icon reports itself as shown once, under the name of its type.
    EXPECT_EQ(Calls(kShow), std::vector<std::string>{"moregame_butt_main_entry"});
    // The host receives plain numbers, so these checks fail if a constant is renumbered on this
    // side alone.
    EXPECT_EQ(kShow, 145);
    EXPECT_EQ(kClick, 146);
    EXPECT_EQ(kDialog, 25);

    icon->OnBeginDrag(nullptr, nullptr);
    icon->OnPointerUp(nullptr, nullptr);
    EXPECT_TRUE(Calls(kDialog).empty()) << "a release that ends a drag is no tap";

    // The drag was used up by the release before, so the first of these counts as a tap. The
    // second falls into the same window and is ignored, which leaves one page and one click
    // report.
    icon->OnPointerUp(nullptr, nullptr);
    icon->OnPointerUp(nullptr, nullptr);
    EXPECT_EQ(Calls(kDialog), std::vector<std::string>{","});
    EXPECT_EQ(Calls(kClick), std::vector<std::string>{"moregame_butt_main_entry"});
    // The next 60-frame window takes a tap again.
    while (engine::Time::frameCount() % 60 != 0) Step();
    // The loop stops at a multiple of 60, such as 120, and this step carries the icon past that
    // frame before the next tap.
    Step();
    icon->OnPointerUp(nullptr, nullptr);
    EXPECT_EQ(Calls(kDialog).size(), 2u);
}

TEST_F(MoreGameButtonTest, WithoutEntryIconsATapOpensThePageWithoutAClickReport) {
    EmbededMoreGameScript* icon = MakeIcon(false);
    Step();
    icon->OnPointerUp(nullptr, nullptr);
    EXPECT_EQ(Calls(kDialog).size(), 1u);
    // A click report needs an entry, and here the service has given none.
    EXPECT_TRUE(Calls(kClick).empty());
    // The built-in default icon stands in.
    ASSERT_NE(icon->mRawImage()->texture, nullptr);
    EXPECT_EQ(icon->mRawImage()->texture->width(), 128);
}

TEST_F(MoreGameButtonTest, TheParentalGateComesFirstLandscapeOnAWideScreen) {
    failOnErrorLogs = false;
    parentControl = true;
    SettingReader::SetResourceLoader({}); // the loader reads parentControl at load
    const std::string base = server().Url("");
    // The new loader turns the gate on and points both service addresses at the test server. It
    // holds the base address by value, so it does not depend on this test's locals.
    SettingReader::SetResourceLoader([base](std::string_view name) -> std::unique_ptr<SettingAsset> {
        if (name != "SettingAsset") return nullptr;
        auto settings = std::make_unique<SettingAsset>();
        settings->PromoteBaseUrl = settings->PromoteReportBaseUrl = base;
        settings->IsParentControlEnable = true;
        return settings;
    });
    Entries();
    EmbededMoreGameScript* icon = MakeIcon();
    Step();
    icon->OnPointerUp(nullptr, nullptr);
    Step();
    auto gates = engine::GameObject::FindObjectsOfType<ParentControlScript>();
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_NE(gates[0]->gameObject()->name().find(ParentControlManager::kLandscapeTemplate), std::string::npos);
    EXPECT_TRUE(Calls(kDialog).empty()) << "nothing opens before the gate is passed";
    // The gate's result is handed over directly instead of working its controls. The page and the
    // click report follow within this call, without another frame.
    gates[0]->OnValidated(true);
    EXPECT_EQ(Calls(kDialog).size(), 1u);
    EXPECT_EQ(Calls(kClick), std::vector<std::string>{"moregame_butt_main_entry"});
}

TEST_F(MoreGameButtonTest, TheIconChangesEverySixHundredFramesWithItsMarkAndRadius) {
    failOnErrorLogs = false;
    Entries();
    EmbededMoreGameScript* icon = MakeIcon();
    Step();
    // The icon has already picked an entry when it came alive, so the later checks compare with
    // this count and not with zero.
    const int before = CountLogs(engine::LogType::Log, "MoreGame Internal Get Random:");
    while (engine::Time::frameCount() % 600 != 599) Step();
    EXPECT_EQ(CountLogs(engine::LogType::Log, "MoreGame Internal Get Random:"), before);
    // The loop left the counter at 599 within its 600-frame round. This one step reaches the
    // multiple of 600, where exactly one new pick is logged.
    Step();
    EXPECT_EQ(CountLogs(engine::LogType::Log, "MoreGame Internal Get Random:"), before + 1);
    EXPECT_EQ(icon->mRawImage()->Radius, 20) << "the entry's radius";
    EXPECT_NE(icon->mRawImage()->url.find("/icons/"), std::string::npos) << "an icon not cached yet is fetched by the image";
    ASSERT_NE(icon->mMarker(), nullptr);
    EXPECT_EQ(icon->mMarker()->texture->name(), "ad");
    // The mark is a third of the icon wide, at its bottom-left corner, rounded there only.
    EXPECT_NEAR(icon->mMarker()->rectTransform()->sizeDelta().x, 128 * 0.3f, 1e-3f);
    // The position counts from the icon's centre: half of 128 to the left and half down is the
    // bottom-left corner. The mark itself is 128 * 0.3 = 38.4 wide.
    EXPECT_EQ(icon->mMarker()->rectTransform()->anchoredPosition(), engine::Vector2(-64, -64));
    EXPECT_FLOAT_EQ(icon->mMarker()->RadiusUsed(engine::RoundCornerRawImage::BottomLeft, 100, 100), 15);
    EXPECT_FLOAT_EQ(icon->mMarker()->RadiusUsed(engine::RoundCornerRawImage::TopRight, 100, 100), 0);
}

TEST_F(MoreGameButtonTest, TheMarkIsChineseInChineseAndStaysForAModelWithoutIt) {
    failOnErrorLogs = false;
    host->settings().language = "chinese";
    // The entries ask for no "ad" mark, so the mark seen below can only come from the icon's own
    // switch.
    Entries("none");
    EmbededMoreGameScript* icon = MakeIcon();
    Step();
    ASSERT_NE(icon->mMarker(), nullptr) << "the icon's own switch asks for the mark";
    EXPECT_EQ(icon->mMarker()->texture->name(), "adcn");
    // Choosing again directly saves waiting for the 600-frame change.
    icon->SetGameIcon();
    EXPECT_EQ(icon->mMarker()->texture->name(), "adcn") << "a model that is not \"ad\" leaves the mark in place";
}

} // namespace
