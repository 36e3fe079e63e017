/*
 * Sends typed events and keeps the play-time sums behind them. Item keys collect in a static list
 * while the player chooses, and TrackUseItem reports and empties it. The clocks run from StartGame
 * or StartMiniGame; each settle adds the stretch since a start mark and moves the mark to now.
 * Pauses and videos settle first and set the marks again on return, so the time between is not
 * counted. EnterPage books page time under the page being left, and OnApplicationQuit closes the
 * open page and sends the total.
 */
#include "shell/BQUtils.h"

#include "app_frame/ZAZidadi.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameDataManager.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

// Widens enumeration numbers and counts to 64 bits, the integer type the events carry.
std::int64_t N(int v) { return v; }

void LogList(const std::vector<std::string>& list) {
    std::string text = "AddSelectedItemsToList:";
    for (const auto& k : list) text += k + ",";
    engine::Log::Write(engine::LogType::Log, text);
}

// True for "hat_0" but false for "hat_10", because the underscore is part of the comparison.
bool EndsWithZero(const std::string& key) { return key.size() >= 2 && key.compare(key.size() - 2, 2, "_0") == 0; }
// "hat_12" gives "hat"; a key without an underscore comes back whole.
std::string Prefix(const std::string& key) { return key.substr(0, key.find('_')); }

} // namespace

std::string BQUtils::GetBQAdsNetState() {
    ZAZidadi& bridge = ZAZidadi::Instance();
    // Wi-Fi is asked first, so the second answer means a connection without Wi-Fi.
    if (bridge.IsWifiNetworkAvailable()) return "ReachableViaLocalAreaNetwork";
    if (bridge.IsNetworkAvailable()) return "ReachableViaCarrierDataNetwork";
    return "NotReachable";
}

int BQUtils::GetCurrentNetworkStyle() {
    ZAZidadi& bridge = ZAZidadi::Instance();
    if (bridge.IsWifiNetworkAvailable()) return 1;
    return bridge.IsNetworkAvailable() ? 2 : 3;
}

void BQUtils::TrackAddHeart(GetHeartType type, int number) { BrindlecapHelper::Track("getHeart", {N(static_cast<int>(type)), N(number)}); }
void BQUtils::TrackUseHeart(UseHeartType type, int number) { BrindlecapHelper::Track("useHeart", {N(static_cast<int>(type)), N(number)}); }

void BQUtils::TrackItemUnlock(UnlockItemType type, const std::string& itemKey) {
    // Keys ending in "_0" are not reported, here or in TrackUseItem.
    if (itemKey.empty() || EndsWithZero(itemKey)) return;
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(itemKey);
    BrindlecapHelper::Track("unlockItem", {N(static_cast<int>(type)), GameDataManager::getRunPageName(), itemKey, Prefix(itemKey), row != nullptr ? row->IconName : std::string()});
}

void BQUtils::AddSelectedItemsToList(const std::string& itemKey) {
    auto& list = m_recordMiniGameSelectedAllItems;
    // Keeps keys unique and in the order they were chosen, so an item picked twice is reported
    // once.
    if (itemKey.empty() || std::find(list.begin(), list.end(), itemKey) != list.end()) return;
    list.push_back(itemKey);
    LogList(list);
}

void BQUtils::removeItemsFromList(const std::string& itemKey) {
    if (itemKey.empty()) return;
    auto& list = m_recordMiniGameSelectedAllItems;
    // One erase is enough because the list holds no duplicates. The list is logged even when the
    // key was not in it.
    if (auto it = std::find(list.begin(), list.end(), itemKey); it != list.end()) list.erase(it);
    LogList(list);
}

void BQUtils::ClearItemKeyByCategory(const std::string& category) {
    if (category.empty()) return;
    auto& list = m_recordMiniGameSelectedAllItems;
    // Tests whether the key starts with the category text, without looking for the underscore:
    // "hat" removes "hat_1" and "hatbox_2" alike.
    std::erase_if(list, [&](const std::string& k) { return k.rfind(category, 0) == 0; });
    LogList(list);
}

// Returns the live list, not a copy: later additions and removals show through the reference and
// can invalidate iterators held on it.
const std::vector<std::string>& BQUtils::GetAllRecordSelectedItemsKey() {
    LogList(m_recordMiniGameSelectedAllItems);
    return m_recordMiniGameSelectedAllItems;
}

// Lock kinds and report numbers are separate numberings: kind 1 is reported as 2, kind 2 as 3 and
// kind 3 as 1. An unknown kind is reported as free.
BQUtils::UnlockItemType BQUtils::UnlockTypeOf(int getType) {
    switch (getType) {
    case 1: return UnlockItemType::getfree; // a report label for video items, not a lock
    case 2: return UnlockItemType::iap;
    case 3: return UnlockItemType::Heart;
    case 4: return UnlockItemType::DailtBonus;
    case 5: return UnlockItemType::firstbuyGift;
    case 6: return UnlockItemType::newhandGift;
    case 7: return UnlockItemType::zerogift;
    default: return UnlockItemType::free;
    }
}

void BQUtils::TrackUseItem() {
    for (const std::string& key : m_recordMiniGameSelectedAllItems) {
        if (key.empty() || EndsWithZero(key)) continue;
        const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
        const UnlockItemType type = row != nullptr ? UnlockTypeOf(row->getType) : UnlockItemType::free;
        // A key without a row is still reported, as free and with the key itself in place of the
        // icon name, where TrackItemUnlock sends an empty text.
        BrindlecapHelper::Track("saveItem", {N(static_cast<int>(type)), GameDataManager::getRunPageName(), key, Prefix(key), row != nullptr ? row->IconName : key});
    }
    // Emptied after the loop, so a second call reports nothing until new items are chosen.
    ClearAllRecordSelectedItemsKey();
}

int BQUtils::GetServerTimeNow() { return static_cast<int>(engine::Clock::utcNow().unixSecondsFloor()); }
// Built from the whole seconds above, so the spans between two such times are whole seconds too.
engine::DateTime BQUtils::GetServerDateTimeNow() { return engine::DateTime::FromUnixSeconds(GetServerTimeNow()); }

void BQUtils::Init() {
    const engine::DateTime now = GetServerDateTimeNow();
    m_SessionStartTime = m_SessionMiniGameStartTime = m_PageSessionStartTime = now;
    ZAZidadi& bridge = ZAZidadi::Instance();
    // The order of the tokens is fixed: OnSingletonDestroy releases them by index. The callbacks
    // look the instance up when they fire instead of capturing `this`, so a late event finds null
    // and does nothing.
    m_tokens = {bridge.onInterstitialStart.Subscribe([] { if (auto* u = Instance()) u->PauseAccounting(); }),
                bridge.OnGetFreeRewardVideoStart.Subscribe([](const std::string&, int) { if (auto* u = Instance()) u->PauseAccounting(); }),
                bridge.onInterstitialStop.Subscribe([] { if (auto* u = Instance()) u->ResumeAccounting(); }),
                bridge.OnGetFreeRewardVideoClose.Subscribe([](const std::string&, int) { if (auto* u = Instance()) u->ResumeAccounting(); })};
}

void BQUtils::OnSingletonDestroy() {
    // Any other count means the subscriptions were not made or are already released.
    if (m_tokens.size() != 4) return;
    ZAZidadi& bridge = ZAZidadi::Instance();
    bridge.onInterstitialStart.Unsubscribe(m_tokens[0]);
    bridge.OnGetFreeRewardVideoStart.Unsubscribe(m_tokens[1]);
    bridge.onInterstitialStop.Unsubscribe(m_tokens[2]);
    bridge.OnGetFreeRewardVideoClose.Unsubscribe(m_tokens[3]);
    m_tokens.clear();
}

// Clears the game's total and its page times; the mini-game clock and mainappPlaytime keep their
// values.
void BQUtils::StartGame(const std::string& gameName) {
    m_Playtime = 0;
    m_SessionStartTime = GetServerDateTimeNow();
    m_GameName = gameName;
    m_PagePlayTimeDict.clear();
    m_TempPagePlayTime = 0;
    m_PageSessionStartTime = m_SessionStartTime;
}

void BQUtils::EndGame(const std::string&) {
    // Has to run while the name is still set, since the settle compares it with "MainApp". The
    // empty name stored afterwards makes pauses and resumes do nothing until a new game starts.
    SettlePlayTime();
    m_GameName = std::string();
}

void BQUtils::StartMiniGame(const std::string& minigameName) {
    m_SessionMiniGameStartTime = GetServerDateTimeNow();
    m_PlayMiniGametime = 0;
    m_miniGameName = minigameName;
}

void BQUtils::EndMiniGame(const std::string&) {
    // Settles the game's clock as well; that loses nothing, because its mark moves on with the
    // sum.
    SettlePlayTime();
    m_miniGameName = std::string();
}

// Page A is opened at second 0, paused at 10, resumed at 25 and left for B at 30: the pause has
// put 10 aside, this call adds 5, and A is booked with 15. An empty lastPageNumber books nothing,
// and the time set aside is dropped.
void BQUtils::EnterPage(const std::string& pageNumber, const std::string& lastPageNumber) {
    m_CurrentPage = pageNumber;
    if (!lastPageNumber.empty()) {
        const engine::DateTime now = GetServerDateTimeNow();
        const double span = (now - m_PageSessionStartTime).totalSeconds();
        if (span > 0) m_TempPagePlayTime += span;
        m_PageSessionStartTime = now;
        m_PagePlayTimeDict[lastPageNumber] += m_TempPagePlayTime;
    }
    m_TempPagePlayTime = 0;
}

std::string BQUtils::GetPagePlayTimeDictString() const {
    std::string text = "{";
    // Seconds are cut to whole numbers and each entry ends with a comma, as in "{A:15,B:7,}", with
    // pages in key order.
    for (const auto& [page, seconds] : m_PagePlayTimeDict) text += page + ":" + std::to_string(static_cast<long long>(seconds)) + ",";
    return text + "}";
}

// Moving both marks to now makes repeated calls harmless: a stretch is counted once. If the clock
// was set back the span is negative and is left out, but the mark still moves, so counting goes on
// from the new time.
void BQUtils::SettlePlayTime() {
    const engine::DateTime now = GetServerDateTimeNow();
    const double span = (now - m_SessionStartTime).totalSeconds();
    if (span > 0) m_Playtime += span;
    m_SessionStartTime = now;
    const double span2 = (now - m_SessionMiniGameStartTime).totalSeconds();
    if (span2 > 0) {
        engine::LogError("curTime = " + now.ToText(engine::DateFormat::DateTimeSeconds) + ",lastTime = " + m_SessionMiniGameStartTime.ToText(engine::DateFormat::DateTimeSeconds) + "," + std::to_string(span2));
        m_PlayMiniGametime += span2;
    }
    m_SessionMiniGameStartTime = now;
    if (m_GameName && *m_GameName == "MainApp" && span > 0) mainappPlaytime += span;
}

void BQUtils::PauseAccounting() {
    if (!GatePasses()) return;
    SettlePlayTime();
    const engine::DateTime now = GetServerDateTimeNow();
    const double span = (now - m_PageSessionStartTime).totalSeconds();
    // The page is still open, so its seconds are set aside here until EnterPage books them.
    if (span > 0) m_TempPagePlayTime += span;
    m_PageSessionStartTime = now;
}

void BQUtils::ResumeAccounting() {
    if (!GatePasses()) return;
    const engine::DateTime now = GetServerDateTimeNow();
    // Moves the marks without adding anything, which is what leaves the break out. Start at 100,
    // pause at 160, resume at 400 and end at 430 make 60 + 30 = 90 seconds.
    m_SessionStartTime = m_SessionMiniGameStartTime = m_PageSessionStartTime = now;
}

void BQUtils::OnApplicationPause(bool paused) {
    if (paused) PauseAccounting();
    else ResumeAccounting();
}

void BQUtils::OnApplicationQuit() {
    // A game that has ended and "MainApp" send no "gameEnd"; a name that was never set passes and
    // is sent as an empty text.
    if (m_GameName && (m_GameName->empty() || *m_GameName == "MainApp")) return;
    // The empty new page closes the current one. value_or hands over a copy, so EnterPage can
    // overwrite m_CurrentPage without changing its own argument.
    EnterPage(std::string(), m_CurrentPage.value_or(std::string()));
    const double span = (GetServerDateTimeNow() - m_SessionStartTime).totalSeconds();
    if (span > 0) m_Playtime += span;
    BrindlecapHelper::Track("gameEnd", {m_Playtime, m_GameName.value_or(std::string()), std::int64_t{1}});
}
