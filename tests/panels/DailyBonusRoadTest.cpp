// The daily bonus road on the real content, headless: the start into "Main", the panel shown as the room
// shows it (landscape, layer "loading", 99,999 boxes of 30), every step a real touch through the input
// script and the event system: day 1, One More granted for day 2, "Lose it" and the close 2.7 s later;
// the same day offers nothing, the next day the third gift; then the parental gate answered wrong and
// right.
#include <string>
#include <vector>

#include "../app_frame/LaunchFixture.h"
#include "../shell/ShellFixture.h"
#include "app_frame/I18N.h"
#include "app_frame/LaunchScene.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/DateTime.h"
#include "engine/graphics/Camera.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "foundation/FoundationTypes.h"
#include "panels/BonusItemScript.h"
#include "panels/DailyBonusManager.h"
#include "panels/FingerHintScript.h"
#include "panels/ParentControlScript.h"
#include "shell/BrindlecapHelper.h"
#include "shell/UpdateGetfreeRewardStatu.h"

namespace {

using namespace Quova::MODULE::DailyBonus;
using Claim = std::pair<int, int>;

class DailyBonusRoadTest : public LaunchFixtureOf<shelltest::ShellLoopbackFixture> {
protected:
    void SetUp() override {
        LaunchFixtureOf::SetUp();
        RegisterGameTypes();
        RegisterFoundationTypes();
        BrindlecapHelper::ResetForTests();
        UpdateGetfreeRewardStatu::ResetForTests();
        I18N::ResetForTests();
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        failOnErrorLogs = false; // the launcher's settings line is an error-level line by design
        Today(7);
    }
    void TearDown() override {
        LaunchFixtureOf::TearDown();
        BrindlecapHelper::ResetForTests();
        UpdateGetfreeRewardStatu::ResetForTests();
        I18N::ResetForTests();
        ZAZidadi::Instance().ClearGetFreeUnlocked();
    }
    // The host's video clock runs with the frames, as the game's frame loop runs it.
    void BeforeFrame() override { host->Update(1.0 / kDefaultFrameRate); }
    void Today(int day) {
        wallClock().SetLocalNow(*engine::DateTime::FromParts(2024, 3, day, 10, 0, 0, 0, engine::DateTimeKind::Local));
    }
    void StartIntoMain() {
        LaunchScene::Register();
        ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(LaunchScene::kSceneName, engine::LoadSceneMode::Single));
        for (int frame = 0; frame < 900 && !MainIsActive(); ++frame) Step();
        ASSERT_TRUE(MainIsActive());
        Advance(1.0);
    }
    static bool MainIsActive() {
        engine::Scene* active = engine::SceneManager::activeScene();
        return active != nullptr && active->name() == "Main";
    }
    DailyBonusMainScript* ShowAsTheRoomDoes() {
        std::vector<std::shared_ptr<engine::Texture2D>> days, boxes;
        for (const char* name : {"gift_neck_2", "gift_hair_3", "gift_hearts", "gift_hat_3", "gift_dress_3"})
            days.push_back(engine::Resources::Load<engine::Texture2D>(std::string("DailyBonus/") + name));
        boxes.push_back(days[2]);
        DailyBonusMainScript* panel = DailyBonusManager::Show(
            days, boxes, CoinList::Repeat(99999, 30), "loading", nullptr, nullptr, true, nullptr, nullptr);
        if (panel != nullptr) {
            panel->OnSaveGiftClaimed = [this](int index, int from) { claims.push_back({index, from}); };
            panel->OnDailyPanelClose = [this] { ++closed; };
        }
        return panel;
    }
    // A finger down on the thing and up two frames later, then a second for what follows.
    void Touch(const engine::Transform* target) {
        engine::Canvas* canvas = target->gameObject()->GetComponentInParent<engine::Canvas>();
        std::optional<engine::RenderCamera> cam = canvas ? canvas->eventCamera() : std::nullopt;
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(cam ? &*cam : nullptr, target->position());
        const std::string x = std::to_string(int(at.x)), y = std::to_string(int(at.y));
        const std::int64_t next = engine::Time::frameCount() + 1;
        auto script = engine::InputScript::Parse(std::to_string(next) + " down " + x + " " + y + "\n" +
                                                 std::to_string(next + 2) + " up " + x + " " + y + "\n");
        ASSERT_TRUE(script);
        script->Attach(*engine::InputSystem::Current());
        Step(3);
    }

    std::vector<Claim> claims;
    int closed = 0;
};

TEST_F(DailyBonusRoadTest, DayOneThenOneMoreThenLoseItTheNextDayAndTheGate) {
    StartIntoMain();
    DailyBonusMainScript* panel = ShowAsTheRoomDoes();
    ASSERT_NE(panel, nullptr);
    Advance(2.0);
    BonusItemScript* day1 = panel->days[0].Get();
    ASSERT_EQ(day1->mState, ItemState::PreGot);
    EXPECT_TRUE(panel->fingerHint->isShowFinger);

    Touch(panel->days[1]->transform()); // not yet due: it only shakes
    EXPECT_TRUE(claims.empty());
    Advance(0.5);
    Touch(day1->transform());
    EXPECT_EQ(claims, (std::vector<Claim>{{0, int(ClaimFrom::Day)}}));
    Advance(1.0);
    EXPECT_EQ(day1->item->transform()->parent(), panel->giftRoot.Get());
    Advance(2.5);

    Touch(panel->getMoreBtn->transform());
    Advance(1.5); // the video plays and is granted; "Lose it" fades
    EXPECT_EQ(claims, (std::vector<Claim>{{0, int(ClaimFrom::Day)}, {1, int(ClaimFrom::DayMore)}}));
    Advance(3.5);
    EXPECT_EQ(panel->days[1]->mState, ItemState::Got);

    Touch(panel->thanksBtn->transform());
    Advance(2.6);
    EXPECT_EQ(closed, 0);
    Advance(0.4);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(engine::GameObject::Find("DailyBonusPanel(Clone)"), nullptr);
    EXPECT_EQ(engine::Prefs::Shared().GetInt(C::kDayKey, -1), 1);

    // The same day shows nothing; the next offers the third gift.
    EXPECT_EQ(ShowAsTheRoomDoes(), nullptr);
    Today(8);
    panel = ShowAsTheRoomDoes();
    ASSERT_NE(panel, nullptr);
    Advance(2.0);
    Touch(panel->days[2]->transform());
    EXPECT_EQ(claims.back(), (Claim{2, int(ClaimFrom::Day)}));
    engine::GameObject::Destroy(panel->gameObject());
    Step();

    // The parental gate over the room: a wrong triple clears the entries, the right one passes after the close.
    std::vector<bool> passed;
    ParentControlScript* gate =
        ParentControlManager::Show(
            true, [&](bool ok) { passed.push_back(ok); }, nullptr, nullptr);
    ASSERT_NE(gate, nullptr);
    Advance(1.0);
    const std::array<int, 3> target = gate->targetNums;
    auto press = [&](int digit) {
        Touch(gate->numBtns[std::size_t(digit)]->transform());
        Advance(0.3);
    };
    for (int i = 0; i < 3; ++i) press((target[std::size_t(i)] + 1) % 10);
    Advance(1.0);
    EXPECT_EQ(gate->displayNums, (std::array<int, 3>{-1, -1, -1}));
    EXPECT_TRUE(passed.empty());
    for (int digit : target) press(digit);
    Advance(1.0);
    EXPECT_EQ(passed, (std::vector<bool>{true}));
}

} // namespace
