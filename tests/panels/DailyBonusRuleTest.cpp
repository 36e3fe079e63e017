// The daily bonus's day rule on the engine's wall clock: when a claim is due, the tiles' states, the
// stored date's unpadded form, and the claimable label's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "engine/templates/Resources.h"
#include "panels/DailyBonusC.h"

namespace {

using Quova::MODULE::DailyBonus::C;
using Quova::MODULE::DailyBonus::CoinList;

// Checks the claim rules in C directly, with no panel on screen. Each test puts a day index and a
// date into Prefs, sets the engine's local clock, and then reads the answers from C's static
// functions. The index is zero-based and names the last day taken: -1 means none, and 4 means all
// five, after which a claim also depends on boxes being offered. Both Prefs and the clock keep
// their values between the steps of a test, so each step must set whatever it relies on.
class DailyBonusRuleTest : public paneltest::PanelFixture {
protected:
    // The parts must form a real date, because the result is dereferenced unchecked. The hour
    // should not affect any answer, since the stored date has no time in it.
    void Today(int y, int m, int d, int hour = 10) {
        wallClock().SetLocalNow(*engine::DateTime::FromParts(y, m, d, hour, 0, 0, 0, engine::DateTimeKind::Local));
    }
    // The value -2 is this helper's own marker and is not written: it removes both keys, so C
    // answers from its defaults, and the date argument is ignored.
    void Stored(int day, const std::string& date) {
        if (day == -2) {
            engine::Prefs::Shared().DeleteKey(C::kDayKey);
            engine::Prefs::Shared().DeleteKey(C::kDateKey);
            return;
        }
        engine::Prefs::Shared().SetInt(C::kDayKey, day);
        engine::Prefs::Shared().SetString(C::kDateKey, date);
    }
    std::vector<ItemState> States() {
        std::vector<ItemState> out;
        for (int i = 0; i < 5; ++i) out.push_back(C::GetItemState(i));
        return out;
    }
};

TEST_F(DailyBonusRuleTest, AClaimIsDueOnAnyOtherDateWhileDaysOrBoxesRemain) {
    const std::vector<int> coins(3, 30), none;
    struct Case {
        const char* what;
        int storedDay; // -2: nothing stored at all
        const char* storedDate;
        int y, m, d;
        bool dueWithCoins, dueWithout;
    };
    const std::vector<Case> cases = {
        {"first start ever", -2, "", 2024, 3, 7, true, true},
        {"the same day", 0, "2024-3-7", 2024, 3, 7, false, false},
        {"the same day late at night", 2, "2024-3-7", 2024, 3, 7, false, false},
        {"the next day", 0, "2024-3-7", 2024, 3, 8, true, true},
        {"a week away", 1, "2024-3-7", 2024, 3, 14, true, true},
        {"the clock set back a day", 1, "2024-3-7", 2024, 3, 6, true, true},
        {"box phase with boxes", 4, "2024-3-7", 2024, 3, 8, true, false},
        {"box phase the same day", 4, "2024-3-8", 2024, 3, 8, false, false},
        // Unpadded: 2024-1-11 and 2024-11-1 are different days.
        {"11 January against 1 November", 2, "2024-1-11", 2024, 11, 1, true, true},
        {"1 November against 11 January", 2, "2024-11-1", 2024, 1, 11, true, true},
    };
    for (const Case& c : cases) {
        Stored(c.storedDay, c.storedDate);
        // The hour comes from the row's wording: "late" in the description gives 23, so rewording
        // a row can change what it tests.
        Today(c.y, c.m, c.d, std::string(c.what).find("late") != std::string::npos ? 23 : 10);
        EXPECT_EQ(C::IsShouldClaimed(coins), c.dueWithCoins) << c.what;
        // A repeated list of 99999 must answer like the three-element vector: what counts is that
        // boxes remain, not how many. A repeat count of 0 must likewise match the empty list.
        EXPECT_EQ(C::IsShouldClaimed(CoinList::Repeat(99999, 30)), c.dueWithCoins) << c.what;
        EXPECT_EQ(C::IsShouldClaimed(none), c.dueWithout) << c.what;
        EXPECT_EQ(C::IsShouldClaimed(CoinList::Repeat(0, 30)), c.dueWithout) << c.what;
    }
}

TEST_F(DailyBonusRuleTest, AClaimStoresTheDayAndTheUnpaddedDate) {
    // The separators matter as well: without them, 11 January and 1 November would both read
    // 2024111.
    for (auto [y, m, d, text] : std::vector<std::tuple<int, int, int, std::string>>{
             {2024, 3, 7, "2024-3-7"}, {2024, 1, 11, "2024-1-11"}, {2024, 11, 1, "2024-11-1"}}) {
        Today(y, m, d);
        EXPECT_EQ(C::GetDateString(), text);
    }
    Stored(-2, "");
    Today(2024, 3, 7);
    EXPECT_EQ(C::GotDayInx(), -1);
    EXPECT_EQ(C::GetClaimedDateString(), "");
    EXPECT_EQ(States(), (std::vector<ItemState>{ItemState::PreGot, ItemState::Normal, ItemState::Normal, ItemState::Normal, ItemState::Normal}));
    // Moves the index from -1 to 0 and stores the clock's date, so the clock has to be set first.
    C::SetItemGot();
    EXPECT_EQ(C::GotDayInx(), 0);
    EXPECT_EQ(C::GetClaimedDateString(), "2024-3-7");
    // The index is only 0 here, so the refusal comes from the matching date and not from the empty
    // box list.
    EXPECT_FALSE(C::IsShouldClaimed({}));
    // Claimed today: the next tile waits for tomorrow.
    EXPECT_EQ(States(), (std::vector<ItemState>{ItemState::Got, ItemState::Normal, ItemState::Normal, ItemState::Normal, ItemState::Normal}));
    // Eight days pass but only tile 1 opens: the claimable tile is the stored index plus one,
    // however long the gap.
    Today(2024, 3, 15); // a week away loses nothing
    EXPECT_EQ(States(), (std::vector<ItemState>{ItemState::Got, ItemState::PreGot, ItemState::Normal, ItemState::Normal, ItemState::Normal}));
    // The box phase writes the date only; the day stays at 4.
    Stored(4, "2024-3-15");
    Today(2024, 3, 16);
    C::SaveClaimedDate();
    EXPECT_EQ(C::GotDayInx(), 4);
    EXPECT_EQ(C::GetClaimedDateString(), "2024-3-16");
}

TEST_F(DailyBonusRuleTest, TheClaimableLabelIsYellowForDaysOneToFourAndDayFiveStaysPink) {
    Today(2024, 3, 7);
    for (int got = -1; got <= 3; ++got) {
        Stored(got, "2024-3-6");
        for (int i = 0; i < 5; ++i) {
            // With 3 stored, tile 4 is the claimable one, yet it must stay pink; that is why the
            // check below also asks for i < 4.
            const bool claimable = i == got + 1;
            EXPECT_EQ(C::GetNameOfDayColor(i), claimable && i < 4 ? C::YellowText : C::PinkText)
                << "claimed " << got << ", day " << i + 1;
        }
    }
    EXPECT_EQ(C::YellowText, (engine::Color{141 / 255.0f, 81 / 255.0f, 17 / 255.0f, 1}));
    EXPECT_EQ(C::GetNameOfDay(0), "Day 1");
    EXPECT_EQ(C::GetNameOfDay(4), "Day 5");
    EXPECT_EQ(C::PanelTitle(), "Daily Bonus");
    EXPECT_EQ(C::BtnThanksText(), "Lose it");
    // This key can give any of three recordings, so the test accepts each of them.
    const std::string voice = C::GetSoundName("AUDIO_CHEERS_BOX");
    EXPECT_TRUE(voice == "English/Pirra_010" || voice == "English/Pirra_011" || voice == "English/Pirra_012") << voice;
    EXPECT_EQ(C::GetSoundName("AUDIO_COME_TOMORROW"), "English/Pirra_001");
}

TEST_F(DailyBonusRuleTest, EveryVoiceOfBothLanguagesAndThePanelsEffectsAreBuiltIn) {
    std::vector<std::string> names = {"bling1", "bling2", "Common_021"};
    for (const char* language : {"english", "chinese"}) {
        host->settings().language = language;
        // Comes after the language change, so that the names drawn next follow the new setting.
        I18N::ResetForTests();
        for (const char* key : {"AUDIO_COME_TOMORROW", "AUDIO_CHEERS_GIFT", "AUDIO_CHEERS_BOX"})
            for (int draw = 0; draw < 12; ++draw) names.push_back(C::GetSoundName(key));
    }
    // There are 75 names, 3 + 2 x 3 x 12; repeats are kept and simply loaded again.
    for (const std::string& name : names)
        EXPECT_TRUE(engine::Resources::Load<engine::AudioClip>("Sounds/" + name)) << name;
    // Had the language stayed English, every load above would still pass; a Chinese name in the
    // list proves the switch took effect.
    EXPECT_TRUE(std::find(names.begin(), names.end(), "Chinese/Pirra_012") != names.end());
}

} // namespace
