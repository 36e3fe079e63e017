/*
 * Runs the shared life of a page and the lock handling of its catalogue cells. Creation resets the
 * static page state and the HUD before the page's own hook runs; the start then plays music,
 * subscribes to the reward-video event and begins the polling that ends in OnFinishLoading. Cell
 * code goes from an object to its "item_key", from there to a config row, and branches on the
 * row's getType. A tap enters at showStoreOrVideo, and a heart purchase continues in
 * clickItemCallback. The cell list and callback are static, so they serve whichever page set them
 * last.
 */
#include "shell/PBase.h"

#include <any>
#include <charconv>

#include "app_frame/RZApplication.h"
#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "economy/NoHeartDialogUtil.h"
#include "economy/YQGameManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/task/Task.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "shell/AbTest.h"
#include "shell/BQUtils.h"
#include "shell/CheatSystem.h"
#include "shell/Common.h"
#include "shell/Darnquill.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/Extensions.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "tables/PetConfigWrap.h"
#include "tables/ScrollItemsConfigWrap.h"

using engine::GameObject;

const char* PageNumberName(PageNumber page) {
    switch (page) {
    case PageNumber::P000: return "P000";
    case PageNumber::P001: return "P001";
    case PageNumber::P002: return "P002";
    case PageNumber::P003: return "P003";
    case PageNumber::P004: return "P004";
    case PageNumber::P005: return "P005";
    case PageNumber::P005_2: return "P005_2";
    }
    // The switch has no default, so a value outside the enum ends here with an empty name.
    return "";
}

void PBase::FillPageNames() {
    gamename.clear();
    gamename[PageNumber::P000] = "Main";
    gamename[PageNumber::P001] = "p001_dress";
    gamename[PageNumber::P002] = "p002_jump";
    gamename[PageNumber::P003] = "p003_hatdiy";
    gamename[PageNumber::P004] = "p004_basketball";
    gamename[PageNumber::P005] = "p005_choosepic";
    gamename[PageNumber::P005_2] = "p005_draw";
}

std::string PBase::GetPageName(PageNumber pageNumber) {
    // A lookup before the first page exists must not put an empty entry into the map.
    auto it = gamename.find(pageNumber);
    return it == gamename.end() ? std::string() : it->second;
}

std::string PBase::MusicKeyOf(PageNumber startNumber) {
    switch (startNumber) {
    case PageNumber::P000: return "BGM:001";
    case PageNumber::P002: return "BGM:003";
    case PageNumber::P004: return "BGM:004";
    case PageNumber::P001:
    case PageNumber::P003:
    case PageNumber::P005: return "BGM:002";
    // P005_2 lands here and has no key of its own; the drawing page gets "BGM:002" because
    // SuperStart asks with the start number, P005.
    default: return {};
    }
}

std::string PBase::QueryCurrentPage() const { return PageNumberName(GetPageNum()); }

// ---- life ----

void PBase::Awake() {
    s_curRunGameNumber = getStartGameNumber();
    FillPageNames();
    EventSystem = GameObject::Find(kEventSystemObject);

    GameObject* app = GameObject::Find(kApplicationObject);
    if (app == nullptr) {
        // A page scene run without the start road (the editor, tests): the framework object comes here.
        app = GameObject::Create(kApplicationObject);
        app->AddComponent<RZApplication>();
    }
    // Set in both directions, so a page after the main one turns the listener on again when the
    // application object is the same.
    if (auto* listener = app->GetComponent<engine::AudioListener>()) listener->SetEnabled(GetPageNum() != PageNumber::P000);
    // Added only when absent, so several pages meeting the same application object do not stack up
    // copies.
    if (app->GetComponent<Darnquill>() == nullptr) app->AddComponent<Darnquill>();

    InitCommonUI();
    // Emptied before SuperAwake, so cells that a page registers in that hook stay in the list.
    m_scrollItemList.clear();
    // The group is chosen before SuperAwake, so rows a page looks up there already follow it.
    if (AbTest::IsBGroup()) {
        PetConfigWrap::CurGroup = "b";
        ScrollItemsConfigWrap::CurGroup = "b";
    }
    SuperAwake();
}

void PBase::InitCommonUI() {
    CommonUI* ui = CommonUI::Create();
    if (ui == nullptr) return;
    ui->HideNextButton();
    if (GameObject* home = ui->homeButton.Get()) home->SetActive(false);
    Ex::Extensions::HideGracefully(ui->randomBtn.Get());
    // The hidden debug popup: the button stays hidden on every page.
    ui->SetRandomBtnClickCallback([] { CheatSystem::Open(); });
    if (GameObject* setting = ui->settingButton.Get()) setting->SetActive(true);
    // The main page stops here with settings shown and home hidden; all other pages go on to
    // reverse both and hide the remaining buttons.
    if (GetPageNum() == PageNumber::P000) return;
    Ex::Extensions::HideGracefully(ui->settingButton.Get());
    Ex::Extensions::HideGracefully(ui->randomBtn.Get());
    Ex::Extensions::HideGracefully(ui->gameButton.Get());
    Ex::Extensions::HideGracefully(ui->animButton.Get());
    Ex::Extensions::HideGracefully(ui->heartButton.Get());
    Ex::Extensions::ShowGracefully(ui->homeButton.Get());
    if (GameObject* anim = ui->animButton.Get()) Ex::Extensions::HideGracefully(anim->parent());
    if (GameObject* game = ui->gameButton.Get()) Ex::Extensions::HideGracefully(game->parent());
}

void PBase::Start() {
    SuperStart();
    // Started after SuperStart, so a page's own start work is done before OnFinishLoading can run.
    StartCoroutine(CheckLoading());
}

void PBase::SuperStart() {
    // The name comes from the page number but the music from the start number: drawing and picture
    // choosing share music, yet clickItemCallback can still read "p005_draw" apart from
    // "p005_choosepic".
    GameDataManager::setRunPageName(GetPageName(GetPageNum()));
    if (const std::string music = MusicKeyOf(getStartGameNumber()); !music.empty()) Common::PlayBackground(music);
    // The subscription sits on a singleton, so it holds a handle and looks the page up at each
    // event instead of keeping a raw pointer.
    engine::ComponentHandle<PBase> self(this);
    m_rewardCloseToken = ZAZidadi::Instance().OnGetFreeRewardVideoClose.Subscribe([self](const std::string& key, int value) {
        if (PBase* page = self.Get()) page->OnNotifyGetFree(key, value);
    });
    GameUtil::showMiniGameMoreGame();
}

engine::Task PBase::CheckLoading() {
    // Polled on scaled game time, as often as the overlay could notice; the first look is one interval in.
    while (true) {
        // With checks at about 0.1, 0.2 and 0.3 seconds, an overlay that goes at 0.25 is noticed
        // at 0.3.
        co_await engine::WaitForSeconds(kLoadingCheckInterval);
        if (LoadingScene::IsLoading) continue;
        // Touch and the flag are set before the hook, so a page may switch touch off again there
        // and already finds finishedLoading true.
        SetSceneTouchEnable(true);
        m_finishedLoading = true;
        OnFinishLoading();
        co_return;
    }
}

void PBase::LateUpdate() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyUp(engine::KeyCode::Menu))
        ZAZidadi::Instance().CallAction_Void(16, "");
}

void PBase::OnDestroy() {
    // A second run would kill the tweens of a page that has started since and overwrite
    // s_lastGameNumber.
    if (m_tornDown) return;
    m_tornDown = true;
    SuperDestroy();
}

void PBase::SuperDestroy() {
    engine::Tweens().KillAll(false);
    s_lastGameNumber = getStartGameNumber();
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Unsubscribe(m_rewardCloseToken);
    m_rewardCloseToken = 0;
    GameUtil::hideMiniGameMoreGame();
}

void PBase::startGame() { engine::LogInfo("--->startGame"); }

void PBase::OnNotifyGetFree(const std::string& key, int value) {
    (void)key;
    (void)value;
    // Neither key nor value narrows the work: every registered cell is refreshed from its stored
    // state.
    refreshItems();
}

// ---- touch ----

void PBase::SetSceneTouchEnable(bool isEnable) {
    if (GameObject* eventSystem = EventSystem.Get()) eventSystem->SetActive(isEnable);
}

// ---- catalogue cells ----

namespace {

std::string ItemKeyOf(GameObject* item) {
    std::any value = DataManagerShortcuts::GetUserData(item, "item_key");
    // The pointer form of any_cast gives null for a missing value or another type instead of
    // throwing, so such a cell simply has an empty key.
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return {};
}

const ScrollItemsConfig* RowOf(const std::string& key) { return key.empty() ? nullptr : ScrollItemsConfigWrap::Tem(key); }

// The heart price as decimal text; an empty or unreadable value is 0.
int PriceOf(const ScrollItemsConfig& row) {
    int price = 0;
    const std::string& text = row.getTypeValue;
    // Parsing stops at the first character that is not part of the number: "30" and "30x" both
    // give 30, while " 30" or a number too large for int leaves 0.
    std::from_chars(text.data(), text.data() + text.size(), price);
    return price;
}

void SetActiveIf(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// A heart cell's price button: gone once owned, else showing the price.
void RefreshBuyButton(GameObject* buyBtn, const std::string& key, const ScrollItemsConfig& row) {
    if (buyBtn == nullptr) return;
    // Ownership is tested first, so a bought cell loses its button whatever its price text says.
    if (YQGameManager::isItemGetted(key)) {
        buyBtn->SetActive(false);
        return;
    }
    buyBtn->SetActive(true);
    if (GameObject* textObject = RunaHelper::FindGameObjectByName(buyBtn, "Text"))
        if (auto* text = textObject->GetComponent<engine::Text>()) text->text = std::to_string(PriceOf(row));
}

} // namespace

void PBase::refreshItems() {
    for (const engine::ObjectHandle& handle : m_scrollItemList) {
        GameObject* item = handle.Get();
        // Cells destroyed since registration stay in the list as dead handles and are passed over.
        if (item == nullptr) continue;
        GameObject* adBtn = RunaHelper::FindGameObjectByName(item, "AdBtn");
        GameObject* buyBtn = RunaHelper::FindGameObjectByName(item, "BuyBtn");
        GameObject* tip = RunaHelper::FindGameObjectByName(item, "tip");
        const std::string key = ItemKeyOf(item);
        const ScrollItemsConfig* row = RowOf(key);
        // Without a key or a row the lock kind is unknown, and the children stay as the page laid
        // them out.
        if (row == nullptr) continue;
        switch (row->getType) {
        case 0:
            SetActiveIf(adBtn, false);
            SetActiveIf(buyBtn, false);
            break;
        case 1:
            // Every video item is open; only its new-item dot is left, breathing until the first tap.
            if (adBtn) {
                adBtn->SetActive(false);
                // showStoreOrVideo records the tap that this reads, so the dot does not return on
                // a later refresh.
                const bool isNew = !YQGameManager::isClickItem(key);
                SetActiveIf(tip, isNew);
                if (tip && isNew) GameUtil::playBreathAction(tip, 1.1f);
            }
            SetActiveIf(buyBtn, false);
            break;
        case 3:
            SetActiveIf(adBtn, false);
            RefreshBuyButton(buyBtn, key, *row);
            break;
        default: break;
        }
    }
}

void PBase::refreshInitScroll() {
    for (const engine::ObjectHandle& handle : m_scrollItemList) {
        GameObject* item = handle.Get();
        if (item == nullptr) continue;
        const std::string key = ItemKeyOf(item);
        const ScrollItemsConfig* row = RowOf(key);
        // Buying changes heart cells alone, so the other kinds are skipped and their breathing
        // dots are not started again.
        if (row == nullptr || row->getType != 3) continue;
        RefreshBuyButton(RunaHelper::FindGameObjectByName(item, "BuyBtn"), key, *row);
    }
}

bool PBase::showStoreOrVideo(GameObject* item) {
    if (item == nullptr) return false;
    const std::string key = ItemKeyOf(item);
    if (key.empty()) return false;
    // Recorded before any lock check, so a tap on a cell the player cannot afford still counts and
    // removes its dot.
    YQGameManager::setClickItem(key);
    SetActiveIf(RunaHelper::FindGameObjectByName(item, "tip"), false);
    const ScrollItemsConfig* row = RowOf(key);
    if (row == nullptr || row->getType != 3) return false;
    // A heart cell without a price button, or one already owned, goes back to the page as free to
    // use.
    if (RunaHelper::FindGameObjectByName(item, "BuyBtn") == nullptr || YQGameManager::isItemGetted(key)) return false;
    // A balance equal to the price is enough: at price 50, 50 hearts buy the cell and 49 open the
    // dialog.
    if (GameDataManager::GetHeartNumber() < PriceOf(*row)) {
        NoHeartDialogUtil::Show(30, true);
    } else {
        // Ownership must be stored before the refresh, because RefreshBuyButton hides the button
        // only for an owned key.
        YQGameManager::setItemGetted(key);
        refreshInitScroll();
        clickItemCallback(UnlockType::_heart, item);
    }
    return true;
}

void PBase::clickItemCallback(UnlockType unlocktype, GameObject* item) {
    if (item == nullptr) return;
    // Other unlock kinds go straight to the page, with no hearts spent and touch left alone.
    if (unlocktype != UnlockType::_heart) {
        if (m_clickItemCallback) m_clickItemCallback(unlocktype, item);
        return;
    }
    const std::string key = ItemKeyOf(item);
    const ScrollItemsConfig* row = RowOf(key);
    const int price = row ? PriceOf(*row) : 0;
    SetSceneTouchEnable(false);
    const std::string page = GameDataManager::getRunPageName();
    engine::LogInfo("--------the pageNameis---------" + page);
    // The name stored by SuperStart selects the game to report; both p005 pages count as the paint
    // game, and other pages report no heart use.
    if (page == "p003_hatdiy") BQUtils::TrackUseHeart(BQUtils::UseHeartType::HatGame, price);
    else if (page == "p005_choosepic" || page == "p005_draw") BQUtils::TrackUseHeart(BQUtils::UseHeartType::PaintGame, price);
    // The cell may be gone by the time the HUD calls back, so the continuation keeps a handle and
    // looks it up again.
    engine::ObjectHandle cell(item);
    auto then = [unlocktype, cell] {
        if (m_clickItemCallback)
            if (GameObject* go = cell.Get()) m_clickItemCallback(unlocktype, go);
        // Outside the callback test, so touch comes back even when the page set no handler or the
        // cell has vanished.
        SetSceneTouchEnable(true);
    };
    if (CommonUI* ui = CommonUI::Instance()) {
        // The continuation travels with the spend, leaving it to the HUD to finish the unlock and
        // turn touch back on.
        ui->SubHeart(price, item->transform()->position(), true, then);
    } else {
        // No HUD in the scene: nothing to fly, the purchase still completes.
        then();
    }
    BQUtils::TrackItemUnlock(BQUtils::UnlockItemType::Heart, key);
}

int PBase::getLockType(GameObject* item) {
    if (item == nullptr) return LOCK_TYPE_UNLOCK;
    GameObject* adBtn = RunaHelper::FindGameObjectByName(item, "AdBtn");
    // Activity in the hierarchy counts, so an AdBtn under a hidden parent reads as unlocked; so do
    // cells of kinds 0, 1 and 3 after refreshItems has switched theirs off.
    return adBtn && adBtn->activeInHierarchy() ? LOCK_TYPE_FREELOCK : LOCK_TYPE_UNLOCK;
}
