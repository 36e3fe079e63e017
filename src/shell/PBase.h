#pragma once
// The page base of every scene: each scene holds one page component, and every page class derives from
// PBase. When a page is made it fills the page map, makes sure the application object and its save
// driver exist, sets up the HUD and applies the A/B group; on its first frame it stores the running
// page, plays the page's music and keeps the scene's touch input off until the loading overlay has gone;
// every frame it hands the back key to the host; at teardown it kills every tween. Pages put their own
// parts into the hooks, which the base calls in a fixed order.
//
// It also holds the lock buttons of the catalogue cells that a page lays out itself (hat templates, line
// pictures): the page registers its cells in m_scrollItemList, each carrying its catalogue key as the
// per-scene user data "item_key", and the base shows or hides their "AdBtn", "BuyBtn" (with its "Text")
// and "tip" children by lock kind and buys heart cells through the HUD. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "shell/PageNumber.h"

// How a catalogue cell was unlocked, as the page's item callback hears it (there is no 1).
enum class UnlockType : std::int32_t {
    _getfree = 0,
    _heart = 2
};

class PBase : public engine::Component {
public:
    using ClickItemCallback = std::function<void(UnlockType, engine::GameObject*)>;

    // Scene name of each page; cleared and filled again by every page creation.
    static inline std::map<PageNumber, std::string> gamename;
    // The running page's start number (the drawing page runs under the picture chooser's number).
    static inline PageNumber s_curRunGameNumber = PageNumber::P000;
    // The start number of the page torn down last (the room asks whether it came back from dress-up).
    static inline PageNumber s_lastGameNumber = PageNumber::P000;
    // The running page's handler of an unlocked cell; pages assign it directly.
    static inline ClickItemCallback m_clickItemCallback;
    // The cells the running page registered for lock handling; each page creation starts a new list.
    static inline std::vector<engine::ObjectHandle> m_scrollItemList;
    static constexpr int LOCK_TYPE_UNLOCK = 0;
    static constexpr int LOCK_TYPE_FREELOCK = 1;
    // The scene's UI event system object, found by name when a page is made; none: touch switching does
    // nothing on that page.
    static inline engine::ObjectHandle EventSystem;

    static constexpr const char* kApplicationObject = "_QVLibraryRuna_";
    static constexpr const char* kEventSystemObject = "EventSystem";
    static constexpr float kLoadingCheckInterval = 0.1f;

    // Clears the map and fills it with the seven pages.
    static void FillPageNames();
    // gamename[pageNumber]; "" while the map does not hold it.
    static std::string GetPageName(PageNumber pageNumber);
    // The music of a page's start number; "" for none.
    static std::string MusicKeyOf(PageNumber startNumber);

    // Turns the page's UI input on or off through its event system object.
    static void SetSceneTouchEnable(bool isEnable);
    // refreshItems; pages call it right after registering their cells.
    static void checkVideoIsReady() { refreshItems(); }
    // Every registered cell's lock children by its lock kind.
    static void refreshItems();
    // Only the heart-price buttons.
    static void refreshInitScroll();
    // A tap on a registered cell: true when the lock consumed it (a heart cell bought, or the no-heart
    // dialog opened); false lets the page use the item.
    static bool showStoreOrVideo(engine::GameObject* item);
    // Completes an unlock: a heart unlock spends the price through the HUD with touch off meanwhile, then
    // calls the page back.
    static void clickItemCallback(UnlockType unlocktype, engine::GameObject* item);
    // LOCK_TYPE_FREELOCK while the cell's direct child "AdBtn" is active in the hierarchy.
    static int getLockType(engine::GameObject* item);
    static void SetClickItemCallback(ClickItemCallback callback) { m_clickItemCallback = std::move(callback); }

    // Each page answers its number.
    virtual PageNumber GetPageNum() const = 0;
    // The number the page counts as for music and bookkeeping; the drawing page answers P005.
    virtual PageNumber getStartGameNumber() const { return GetPageNum(); }
    // "P005_2" and the like.
    std::string QueryCurrentPage() const;
    // The bridge's reward-video-closed event: the video locks may have changed.
    void OnNotifyGetFree(const std::string& key, int value);

    // Whether OnFinishLoading ran (tests, and pages that wait for it).
    bool finishedLoading() const { return m_finishedLoading; }

protected:
    // The page's creation hook.
    virtual void SuperAwake() {}
    // The common start; pages override it and call the base.
    virtual void SuperStart();
    // Once, after the loading overlay has gone.
    virtual void OnFinishLoading() {}
    // The common teardown; pages override it and call the base.
    virtual void SuperDestroy();
    virtual void startGame();
    virtual void OnNotityGetFree(const std::string& getFreeLockKey, int rewarded) {
        (void)getFreeLockKey;
        (void)rewarded;
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void InitCommonUI();
    engine::Task CheckLoading();

    std::size_t m_rewardCloseToken = 0;
    bool m_finishedLoading = false;
    bool m_tornDown = false;
};
