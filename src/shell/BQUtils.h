/*
 * Splits into static state that works without an instance (the ad sources and the chosen item
 * keys) and per-instance clocks. Each clock is a start mark plus a sum of seconds, and the sum is
 * only current right after a settle. The enumerations fix the numbers that go out in events or are
 * exchanged as plain integers.
 */
#pragma once
// The game's front end to the tracking client: typed events for hearts earned and spent, item unlocks
// and the items chosen in a mini game, the two ad-source values the ad reporting reads, the network
// state, and play-time clocks that leave out the background and videos. A single instance under "Boot"
// for the clocks; the static operations need none. Main thread.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "foundation/ComponentSingleton.h"

class BQUtils : public ComponentSingleton<BQUtils> {
public:
    // The numbers themselves are sent with "getHeart", so renumbering would change what reports
    // mean. 8 is not assigned.
    enum class GetHeartType {
        PetDressGameEnd = 1,
        TovraDressGameEnd = 2,
        JumpGame = 3,
        BasketballGame = 4,
        MainSceneCleanGarbage = 5,
        MainSceneWatchAds = 6,
        NoHeartPopup = 7,
        StoreBuyHeartPack = 9,
        StoreBuyFullPack = 10,
        UnlockNewHandPack = 11,
        DailyBonus = 12,
        UnlockFirstPet = 13,
        GetNewProp = 14,
        ZeroGiftPackReturn = 15,
        PlayMainToy = 16,
        PlayPaint = 17,
        PlayHatDiy = 18
    };
    // Sent as numbers with "useHeart"; new entries need new numbers.
    enum class UseHeartType {
        PetDress = 1,
        TovraDress = 2,
        PaintGame = 3,
        HatGame = 4,
        ZeroGift = 5,
        BuyEgg = 6
    };
    // The first value of "unlockItem" and "saveItem". UnlockTypeOf does not yield the last three,
    // so they reach a report only when a caller passes them to TrackItemUnlock.
    enum class UnlockItemType {
        free = 0,
        Heart = 1,
        getfree = 2,
        iap = 3,
        DailtBonus = 4,
        newhandGift = 5,
        zerogift = 6,
        firstbuyGift = 7,
        PetEggSynthesis = 8,
        HatchingPet = 9,
        gameGet = 10
    };
    // Exchanged as plain integers through the setter and getter below, so existing numbers have to
    // stay as they are.
    enum class BQInterstitialAdsSource {
        None = 0,
        LoadingMiniGameIn = 1,
        LoadingMiniGameOut = 2,
        LoadingMiniGameBettween = 3,
        TakePhotoClose = 4,
        WillEnterForeground = 5,
        MiniGameWindowClose = 6,
        PetWindowClose = 7,
        P001DressGameCategoryChange = 8,
        P003HatGameCompleteNext = 9
    };
    // Kept apart from the interstitial source, so setting one leaves the other alone.
    enum class BQGetFreeAdsSource {
        None = 0,
        UnlockCategory = 1,
        UnlockItems = 2,
        AgainDailyDay = 3,
        DoubleHeartDialyDay = 4,
        GameEnd4Reward = 5,
        NostarGetHeart = 6,
        MainSceneWatchAdsGetHeart = 7,
        NewGift = 8,
        HatchingSkip = 9,
        MiniGameOnceAgain = 10,
        WakeUp = 11,
        GetNew = 12,
        UnlockPainting = 13,
        UnlockTovra = 14,
        UnlockFirstBuyGift = 15,
        RandomChangeDress = 16,
        GameEndGetItem = 17
    };

    // Both sources keep their last value until the next set; reading does not reset them to None.
    static inline BQInterstitialAdsSource s_BQInterstitialSource = BQInterstitialAdsSource::None;
    static inline BQGetFreeAdsSource s_BQGetFreeSource = BQGetFreeAdsSource::None;
    // Free of empty and repeated keys as long as additions go through AddSelectedItemsToList.
    static inline std::vector<std::string> m_recordMiniGameSelectedAllItems;

    // The number is not checked: one outside the enumeration is kept and comes back unchanged from
    // the getter.
    static void SetBQInterstitialAdsSource(int source) { s_BQInterstitialSource = static_cast<BQInterstitialAdsSource>(source); }
    static int GetBQInterstitialAdsSource() { return static_cast<int>(s_BQInterstitialSource); }
    static void SetBQGetFreeAdsSource(int source) { s_BQGetFreeSource = static_cast<BQGetFreeAdsSource>(source); }
    static int GetBQGetFreeAdsSource() { return static_cast<int>(s_BQGetFreeSource); }
    static std::string GetBQAdsNetState();
    // 1 for Wi-Fi, 2 for another connection, 3 for none.
    static int GetCurrentNetworkStyle();

    static void TrackAddHeart(GetHeartType type, int number);
    static void TrackUseHeart(UseHeartType type, int number);
    static void TrackItemUnlock(UnlockItemType type, const std::string& itemKey);
    static void AddSelectedItemsToList(const std::string& itemKey);
    static void removeItemsFromList(const std::string& itemKey);
    static void ClearItemKeyByCategory(const std::string& category);
    static void ClearAllRecordSelectedItemsKey() { m_recordMiniGameSelectedAllItems = {}; }
    static const std::vector<std::string>& GetAllRecordSelectedItemsKey();
    static void TrackUseItem();
    // The unlock type reported for an item row's lock kind.
    static UnlockItemType UnlockTypeOf(int getType);

    // Whole seconds since 1970 UTC (cut).
    static int GetServerTimeNow();
    static engine::DateTime GetServerDateTimeNow();

    // Seconds up to the last settle. Call SettlePlayTime first when the running stretch should be
    // included.
    double playtime() const { return m_Playtime; }
    double playminigametime() const { return m_PlayMiniGametime; }
    // Unset until the first StartGame, and an empty text after EndGame.
    const std::optional<std::string>& gameName() const { return m_GameName; }
    const std::optional<std::string>& minigameName() const { return m_miniGameName; }
    void setStartGameSource(int source) { m_startGameSource = source; }
    int getStartGameSource() const { return m_startGameSource; }

    void StartGame(const std::string& gameName);
    void EndGame(const std::string& gameName);
    void StartMiniGame(const std::string& minigameName);
    void EndMiniGame(const std::string& gameName);
    // The second argument is the page whose time is booked; the first only becomes the current
    // page.
    void EnterPage(const std::string& pageNumber, const std::string& lastPageNumber);
    std::string GetPagePlayTimeDictString() const;
    void SettlePlayTime();
    // The accounting around pauses and videos.
    void PauseAccounting();
    // Belongs after a PauseAccounting: called alone, it drops the stretch since the last mark.
    void ResumeAccounting();

    // Grows with the same spans as the game's total, but only while the game is named "MainApp".
    // StartGame does not reset it.
    double mainappPlaytime = 0;

protected:
    void Init() override;
    void OnSingletonDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Lets the accounting run before a game was ever named and while one is running. It blocks on
    // an empty name, which EndGame leaves behind.
    bool GatePasses() const { return !m_GameName || !m_GameName->empty(); }

    double m_Playtime = 0;
    double m_PlayMiniGametime = 0;
    // The moments from which time is not yet counted, for the game, the mini game and the open
    // page.
    engine::DateTime m_SessionStartTime, m_SessionMiniGameStartTime, m_PageSessionStartTime;
    std::optional<std::string> m_GameName, m_miniGameName, m_CurrentPage;
    // Seconds per page of the current game; a page visited again adds to its entry.
    std::map<std::string, double> m_PagePlayTimeDict;
    // Seconds of the open page from before a pause, not yet in the map.
    double m_TempPagePlayTime = 0;
    int m_startGameSource = 1;
    // The four bridge subscriptions in the order Init makes them.
    std::vector<std::size_t> m_tokens;
};
