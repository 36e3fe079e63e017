#pragma once
// The daily bonus's rules and constants: one claim a calendar day, five day gifts and then a gift box a
// day while the caller supplies box rewards. Progress is two stored preferences, "bonus_key" (the last
// claimed day, -1 to 4) and "bonus_claim_date" (the local date of the last claim as unpadded
// "{y}-{M}-{d}"). Any date other than the stored one makes a claim due, an earlier one too (a clock set
// back); missed days cost nothing. Every date comes from the engine's clock. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "panels/BonusItemScript.h"

namespace engine {
class Font;
}

namespace Quova::MODULE::DailyBonus {

// Where a reported claim came from.
enum class ClaimFrom {
    Day = 0,
    DayMore = 1,
    Box = 2,
    BoxMore = 3
};

// The box gifts' amounts: a plain list, or one amount repeated (the room offers 99,999 boxes of 30 and
// nothing is allocated for them). Out of range reads 0.
class CoinList {
public:
    CoinList() = default;
    CoinList(std::vector<int> values) : m_values(std::move(values)), m_count(m_values.size()) {}
    static CoinList Repeat(std::size_t count, int value) {
        CoinList list;
        list.m_count = count;
        list.m_repeated = value;
        return list;
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    int operator[](std::size_t i) const {
        if (i >= m_count) return 0;
        return m_values.empty() ? m_repeated : m_values[i];
    }

private:
    std::vector<int> m_values;
    std::size_t m_count = 0;
    int m_repeated = 0;
};

class C {
public:
    static constexpr const char* kDayKey = "bonus_key";
    static constexpr const char* kDateKey = "bonus_claim_date";
    static constexpr engine::Vector2 ITEM_BOUND{450, 300};
    static constexpr engine::Vector2 ITEM_BOUND_PORTRAIT{460, 454};
    static constexpr double QuarterSecond = 0.25;
    static const engine::Color BlueText, PinkText, YellowText;

    static int GotDayInx();
    static bool IsChinese();
    static bool IsShouldClaimed(const CoinList& coins);
    static ItemState GetItemState(int inx);
    static std::string GetNameOfDay(int inx);
    static engine::Color GetNameOfDayColor(int inx);
    static std::string GetDateString();
    static std::string GetClaimedDateString();
    static void SaveClaimedDate();
    static void SetItemGot();
    static std::string GetText(const std::string& key);
    // One voice of the key's list at random, as "Chinese/…" or "English/…"; empty for an unknown key.
    static std::string GetSoundName(const std::string& key);
    // Loaded once per language.
    static std::shared_ptr<engine::Font> GetFont();
    static std::string PanelTitle() { return GetText("DAILY_BONUS"); }
    static std::string BtnThanksText() { return GetText("NO_THANKS"); }
};

} // namespace Quova::MODULE::DailyBonus
