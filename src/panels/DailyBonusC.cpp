/*
 * Tracks a five-day login bonus and supplies its texts, colours, sounds and font by language.
 * Progress is just two stored values, the index of the last claimed day and the date of the last
 * claim; whether a claim is due and how each day looks are worked out from them and today's date
 * on every call. SetItemGot moves both forward, after which the queries give the new answers.
 */
#include "panels/DailyBonusC.h"

#include <map>

#include "app_frame/I18N.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Font.h"
#include "foundation/VessmarkMainExtensions.h"

namespace Quova::MODULE::DailyBonus {

namespace {

// Turns 0-255 channels into 0-1: 113 becomes about 0.443. Alpha is always 1.
engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

struct Words {
    const char* english;
    const char* chinese;
};

const std::map<std::string, Words>& TextFields() {
    static const std::map<std::string, Words> table = {
        {"DAILY_BONUS", {"Daily Bonus", "每日登录奖励"}},
        {"NO_THANKS", {"Lose it", "放弃福利"}},
        {"ONE_MORE", {"One More", "免费再领一次"}},
        {"LOG_IN_EVERYDAY", {"Please log in every day to get bonus! ", "每天登录游戏，可以获得更丰富的奖励哦！"}},
        {"ONLY_GET_IN_DAILY", {"You can only get this in daily bonus!", "选只有领取每日登录奖励才能获得它哦！"}},
    };
    return table;
}

const std::map<std::string, std::vector<std::string>>& AUDIO_NAMES() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"AUDIO_COME_TOMORROW", {"Pirra_001"}},
        {"AUDIO_CHEERS_GIFT", {"Pirra_004", "Pirra_005"}},
        {"AUDIO_CHEERS_BOX", {"Pirra_010", "Pirra_011", "Pirra_012"}},
    };
    return table;
}

} // namespace

const engine::Color C::BlueText = Rgb(4, 113, 196);
const engine::Color C::PinkText = Rgb(120, 36, 73);
const engine::Color C::YellowText = Rgb(141, 81, 17);

// -1 means no day claimed yet; 0 to 4 are the first to the fifth day.
int C::GotDayInx() { return engine::Prefs::Shared().GetInt(kDayKey, -1); }

bool C::IsChinese() { return I18N::isChinese(); }

// Stored and later compared as text, for equality only. With another format here, a claim already
// made today would no longer match and would look due again.
std::string C::GetDateString() { return engine::Clock::now().ToText(engine::DateFormat::UnpaddedDate); }

std::string C::GetClaimedDateString() { return engine::Prefs::Shared().GetString(kDateKey, ""); }

// At most one claim per date. While the index is below 4 a day is still open; from 4 on, a claim
// is due only if there are coins to give.
bool C::IsShouldClaimed(const CoinList& coins) {
    if (GetClaimedDateString() == GetDateString()) return false;
    if (GotDayInx() < 4) return true;
    return !coins.empty();
}

// With got at 1 and nothing claimed today, days 0 and 1 are Got, 2 is PreGot, 3 and 4 are Normal.
// Once today's date is saved, the next day is Normal until the date changes.
ItemState C::GetItemState(int inx) {
    const int got = GotDayInx();
    if (got >= inx) return ItemState::Got;
    if (inx == got + 1 && GetClaimedDateString() != GetDateString()) return ItemState::PreGot;
    return ItemState::Normal;
}

std::string C::GetNameOfDay(int inx) {
    static const char* const kChinese[] = {"第一天", "第二天", "第三天", "第四天", "第五天"};
    if (inx < 0 || inx > 4) return "";
    return IsChinese() ? kChinese[inx] : "Day " + std::to_string(inx + 1);
}

// Looks at the index only, not the date: with day 1 claimed, day 2 is yellow even on the same
// date.
engine::Color C::GetNameOfDayColor(int inx) {
    // The fifth day keeps its pink label even when it is the one to claim.
    return inx < 4 && inx == GotDayInx() + 1 ? YellowText : PinkText;
}

// Marks today as claimed without moving the day index.
void C::SaveClaimedDate() { engine::Prefs::Shared().SetString(kDateKey, GetDateString()); }

// Call once per claim: each call moves the index on by one, and nothing here stops it at 4.
void C::SetItemGot() {
    SaveClaimedDate();
    engine::Prefs::Shared().SetInt(kDayKey, GotDayInx() + 1);
}

std::string C::GetText(const std::string& key) {
    const auto& table = TextFields();
    auto it = table.find(key);
    if (it == table.end()) return "";
    return IsChinese() ? it->second.chinese : it->second.english;
}

// "AUDIO_CHEERS_GIFT" in English gives "English/Pirra_004" or "English/Pirra_005". An unknown key
// gives an empty name.
std::string C::GetSoundName(const std::string& key) {
    auto it = AUDIO_NAMES().find(key);
    if (it == AUDIO_NAMES().end()) return "";
    return (IsChinese() ? "Chinese/" : "English/") + VessmarkMain::Extensions::GetRandom(it->second);
}

// Keeps one font and loads again only when the language differs from the one it was loaded for; -1
// matches neither. A load that gave null is tried again on the next call.
std::shared_ptr<engine::Font> C::GetFont() {
    static std::shared_ptr<engine::Font> font;
    static int loadedFor = -1;
    const int language = IsChinese() ? 1 : 0;
    if (!font || loadedFor != language) {
        font = engine::Font::Load(language ? "Font/simhei" : "Font/Berlin X-Bold");
        loadedFor = language;
    }
    return font;
}

} // namespace Quova::MODULE::DailyBonus
