/*
 * Lets a test open the daily bonus panel on a chosen day with chosen progress and then read back
 * what the panel reported. SetUp fixes the date and loads the pictures; a test may then change the
 * date or the stored progress before it calls Show, which hands the panel callbacks that write
 * into the fixture's fields. Each frame also moves the host's video clock, so videos run on while
 * a test steps. Grants are kept in a singleton and are cleared on both sides of a test.
 */
#pragma once
// The daily bonus panel's fixture: a fixed wall clock, stored progress, the five day pictures, the
// manager's show with every report recorded, and the host's video clock running with the frames.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PanelFixture.h"
#include "app_frame/ZAZidadi.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/Resources.h"
#include "engine/ui/RectTransform.h"
#include "panels/DailyBonusManager.h"

namespace dailybonustest {

using namespace Quova::MODULE::DailyBonus;
using Claim = std::pair<int, int>;

inline std::shared_ptr<engine::Texture2D> Picture(const std::string& name) {
    return engine::Resources::Load<engine::Texture2D>("DailyBonus/" + name);
}

class DailyBonusFixture : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        Today(2024, 3, 7);
        for (const char* name : {"gift_neck_2", "gift_hair_3", "gift_hearts", "gift_hat_3", "gift_dress_3"})
            dayIcons.push_back(Picture(name));
    }
    void TearDown() override {
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        PanelFixture::TearDown();
    }
    // The host's video clock runs with the frames, as the game's frame loop runs it.
    void BeforeFrame() override { host->Update(1.0 / kDefaultFrameRate); }
    // Sets ten in the morning, local time, away from either midnight. The result of FromParts is
    // used unchecked, so the parts must form a real date.
    void Today(int y, int m, int d) {
        wallClock().SetLocalNow(*engine::DateTime::FromParts(y, m, d, 10, 0, 0, 0, engine::DateTimeKind::Local));
    }
    // Writes straight to the shared prefs. The date is stored as given, so it has to be in the
    // form the panel reads.
    void Stored(int day, const std::string& date) {
        engine::Prefs::Shared().SetInt(C::kDayKey, day);
        engine::Prefs::Shared().SetString(C::kDateKey, date);
    }
    // Claims, closes and the character slot are recorded from the start, but video starts and
    // results only after the manager has returned. Null is passed on when no panel was made.
    DailyBonusMainScript* Show(CoinList coins = CoinList::Repeat(99999, 30), bool landscape = true) {
        DailyBonusMainScript* panel = DailyBonusManager::Show(
            dayIcons, boxIcons, std::move(coins), "loading", [this](engine::RectTransform* slot) { charSlot = slot; },
            [this](int index, int from) { claims.push_back({index, from}); }, landscape, [this] { ++closed; },
            camera);
        if (panel != nullptr) {
            panel->OnStartPlayGetFreeRewardVideo = [this](int which) { started.push_back(which); };
            panel->OnVideoPlayed = [this](int granted) { played.push_back(granted); };
        }
        return panel;
    }
    static bool Shown(engine::Component* c) { return c != nullptr && c->gameObject()->activeInHierarchy(); }
    static bool MaskShown(DailyBonusMainScript* p) { return Shown(p->panelMask.Get()); }
    // Counts only the plays asked for under exactly this key, so tests can tell the panel's videos
    // apart.
    int Videos(const std::string& key) const {
        int n = 0;
        for (const auto& call : host->calls())
            n += call.action == ZAZidadiAction::ACTION_VOID_REWARDEDVIDEO_PLAY && call.param == key;
        return n;
    }

    std::vector<std::shared_ptr<engine::Texture2D>> dayIcons, boxIcons;
    engine::Camera* camera = nullptr; // none: the main camera
    engine::RectTransform* charSlot = nullptr;
    std::vector<Claim> claims;
    std::vector<int> started, played;
    int closed = 0;
};

// The callbacks deliver the source of a claim as a plain int. With these a test can write an
// expected claim as a pair, such as {0, kDay}, without casting the enum.
inline constexpr int kDay = int(ClaimFrom::Day), kDayMore = int(ClaimFrom::DayMore), kBox = int(ClaimFrom::Box),
                     kBoxMore = int(ClaimFrom::BoxMore);

} // namespace dailybonustest
