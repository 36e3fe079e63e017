// The daily bonus panel on its shipped templates, through the manager the room calls: when it opens at
// all, the day row's claim and one-more cycle, the box phase, the buttons' looks and the mask's
// countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "panels/DailyBonusManager.h"

namespace {

using namespace Quova::MODULE::DailyBonus;

class DailyBonusPanelTest : public paneltest::PanelFixture {
protected:
    void Today(int y, int m, int d) {
        wallClock().SetLocalNow(*engine::DateTime::FromParts(y, m, d, 10, 0, 0, 0, engine::DateTimeKind::Local));
    }
    void Stored(int day, const std::string& date) {
        engine::Prefs::Shared().SetInt(C::kDayKey, day);
        engine::Prefs::Shared().SetString(C::kDateKey, date);
    }
    DailyBonusMainScript* Show(CoinList coins = CoinList::Repeat(99999, 30), bool landscape = true) {
        return DailyBonusManager::Show({}, {}, std::move(coins), "loading", nullptr, nullptr, landscape, nullptr, nullptr);
    }
};

TEST_F(DailyBonusPanelTest, NoPanelWhenNoClaimIsDue) {
    Today(2024, 3, 7);
    Stored(1, "2024-3-7");
    EXPECT_EQ(Show(), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "daily gift NOT ready for claim !"), 1);
    Stored(4, "2024-3-6"); // the five days taken and no box offered
    EXPECT_EQ(Show(CoinList()), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "daily gift NOT ready for claim !"), 2);
}

} // namespace
