/*
 * Takes the room page from creation to teardown through page hooks that each call PBase first.
 * SuperAwake settles the buttons and the HUD, SuperStart starts the world, and OnFinishLoading
 * works out the first-day flag before using it to decide on the daily bonus. ShowDailyBonus gives
 * the panel callbacks that run after it has returned, so they share their state through shared
 * pointers and do not capture the page. What opening the panel hides or counts, closing it
 * restores.
 */
#include "world/P000Main.h"

#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "economy/YQGameManager.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "foundation/RunaHelper.h"
#include "minigames/Model.h"
#include "panels/DailyBonusManager.h"
#include "shell/AdUtil.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/YQDataMangager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "world/World.h"

using engine::GameObject;

namespace {

constexpr const char* kInstallTimeKey = "_install_time_";

GameObject* UnderGameUI(const char* name) {
    GameObject* ui = GameObject::Find("GameUI");
    return ui ? RunaHelper::FindGameObjectByNameInAllChildren(ui, name) : nullptr;
}


// The daily bonus days' rewards by day index; day 2 pays hearts.
constexpr const char* kDayItems[] = {"neck_2", "hair_3", "", "hat_3", "dress_3"};
constexpr int kDailyHearts = 30;

void PayHearts(int hearts) {
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::DailyBonus, hearts);
    if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(hearts, engine::Vector3{0, 0, 0});
}

} // namespace

const engine::FieldTable& P000Main::Fields() {
    using T = P000Main;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("itemIcons", &T::itemIcons)
                                            .Add("boxGiftIcons", &T::boxGiftIcons)
                                            .Add("moreBtn", &T::moreBtn);
    return t;
}

void P000Main::SuperAwake() {
    PBase::SuperAwake();
    m_world = World::instance();
    const bool oppo = ZAZidadi::Instance().GetChannelName() == "OPPO";
    // The scene is searched only when the template left the button unset.
    if (!moreBtn) moreBtn = UnderGameUI("MoreBtn");
    if (GameObject* more = moreBtn.Get()) {
        more->SetActive(oppo);
        if (oppo)
            GameUtil::AddClickEvent(more, [](GameObject*, engine::PointerEventData*) {
                ZAZidadi::Instance().CallAction_Void(7000, "");
            });
    }
    GameObject* rate = UnderGameUI("5StarRate");
    CommonUI* hud = CommonUI::Instance();
    // Until the first pet has grown this overrides the channel's choice above: on OPPO the button
    // is switched on and then off again here, yet keeps its click handler for when it is shown
    // later.
    if (GameDataManager::IsFirstPetGrow()) {
        if (GameObject* more = moreBtn.Get(); more && oppo) more->SetActive(true);
        if (rate) rate->SetActive(true);
        if (hud) hud->Scale1();
    } else {
        if (rate) rate->SetActive(false);
        if (GameObject* more = moreBtn.Get()) more->SetActive(false);
        if (hud) hud->Scale0();
    }
}

void P000Main::SuperStart() {
    PBase::SuperStart();
    // Falls back to the current world when there was none at creation or the handle's one has
    // gone.
    if (World* world = m_world.Get() ? m_world.Get() : World::instance()) world->initWorldStart();
}

// Despite its name the key holds the end of the first day: a first run on Monday at 10:00 stores
// Tuesday 10:00. Writing and parsing must use the same format.
bool P000Main::CheckFirstDay() {
    engine::Prefs& prefs = engine::Prefs::Shared();
    const engine::DateTime now = engine::Clock::now();
    const std::string stored = prefs.GetString(kInstallTimeKey, "");
    if (stored.empty()) {
        prefs.SetString(kInstallTimeKey, now.AddDays(1).ToText(engine::DateFormat::DateTimeSeconds));
        return true;
    }
    const auto installDay = engine::DateTime::Parse(stored, engine::DateFormat::DateTimeSeconds);
    if (!installDay) {
        engine::LogWarning("P000Main: unreadable install time \"" + stored + "\"; counted as the first day");
        return true;
    }
    // On Monday at 16:00 the difference is -18 hours, so it is still the first day; on Tuesday at
    // 11:00 it is +1 hour and no longer is. The exact moment still counts as the first day.
    return (now - *installDay).totalSeconds() <= 0.0;
}

void P000Main::OnFinishLoading() {
    PBase::OnFinishLoading();
    m_firstDay = CheckFirstDay();
    BrindlecapHelper::Track("enterMap");
    World* world = World::instance();
    // On the first day a due bonus shows only if s_lastGameNumber is P001; after that it shows
    // whenever the world says it is due.
    if (world && world->IsShowDialyBounds() && (!m_firstDay || s_lastGameNumber == PageNumber::P001)) ShowDailyBonus();
}


void P000Main::ShowDailyBonus() {
    using namespace Quova::MODULE::DailyBonus;
    World* world = World::instance();
    // The panel's person, dressed like the day rewards; kept so a claim can hide it.
    auto character = std::make_shared<engine::ObjectHandle>();
    auto charCallback = [character](engine::RectTransform* slot) {
        // The day rewards have indexes 0 to 4, so from five signed days on no person is made and
        // the shared handle stays empty.
        if (YQDataMangager::GetSignDays() > 4 || slot == nullptr) return;
        Model* model = GameUtil::CreateNpc("Atovra_a", slot->gameObject(), false);
        if (model == nullptr) return;
        GameObject* go = model->gameObject();
        *character = go;
        go->transform()->SetLocalPosition({380, -235, 0});
        go->transform()->SetLocalScale({55, 55, 0});
        model->setAutoAnimationEnable(true, 0, 3);
        model->setAutoAnimationFromConfig();
        GameUtil::SetRendererLayer(go, "loading", true);
        go->SetLayer(5);
        // These are the item rewards of kDayItems; a changed reward has to be changed here too.
        for (const char* key : {"neck_2", "hair_3", "hat_3", "dress_3"}) model->changeDressupWithKey(key);
    };
    DailyBonusMainScript* panel =
        DailyBonusManager::Show(itemIcons, boxGiftIcons, CoinList::Repeat(99999, kDailyHearts), "loading", charCallback,
                                {}, true, {}, world ? world->_uiCam.Get() : nullptr);
    // Leaves before the banner, the popup flag and the count are touched, because without a panel
    // no close callback would put them back.
    if (panel == nullptr) return;
    BrindlecapHelper::Track("dailyReward", {std::int64_t(0)});
    BannerUtil::HideBannarAd(false);
    if (world) world->popupActive = true;
    GameUtil::hideMiniGameMoreGame();
    ++GameUtil::qvPopupCount;
    // Whether the panel's one-more offer was taken, for the close report.
    auto extraTaken = std::make_shared<bool>(false);
    // Values other than 0 and 1 leave the source as it was, but the event is still sent.
    panel->OnStartPlayGetFreeRewardVideo = [](int which) {
        if (which == 1) BQUtils::s_BQGetFreeSource = BQUtils::BQGetFreeAdsSource::DoubleHeartDialyDay;
        else if (which == 0) BQUtils::s_BQGetFreeSource = BQUtils::BQGetFreeAdsSource::AgainDailyDay;
        BrindlecapHelper::Track("dailyReward", {std::int64_t(3)});
    };
    panel->OnSaveGiftClaimed = [extraTaken, character](int index, int from) {
        YQDataMangager::AddSignDays();
        // The handle is empty when no person was made, hence the test.
        if (GameObject* model = character->Get()) model->SetActive(false);
        engine::LogError("---------daily---" + std::to_string(index) + "," + std::to_string(from));
        const auto claim = ClaimFrom(from);
        if (claim == ClaimFrom::Day || claim == ClaimFrom::DayMore) {
            // The event carries 1 for a plain claim or 4 for the one-more offer, then the day
            // counted from 1. Index 3 with DayMore sends 4 and 4, sets extraTaken and unlocks
            // "hat_3".
            BrindlecapHelper::Track("dailyReward", {std::int64_t(claim == ClaimFrom::Day ? 1 : 4), std::int64_t(index + 1)});
            if (claim == ClaimFrom::DayMore) *extraTaken = true;
            // Caught before the range test, which index 2 would also pass, because that day pays
            // hearts and not an item.
            if (index == 2) {
                PayHearts(kDailyHearts);
            } else if (index >= 0 && index < 5) {
                BQUtils::TrackItemUnlock(BQUtils::UnlockItemType::DailtBonus, kDayItems[index]);
                YQGameManager::setItemGetted(kDayItems[index]);
            } else {
                engine::LogWarning("P000Main: the daily bonus claimed an unknown day " + std::to_string(index));
            }
        } else if (claim == ClaimFrom::Box || claim == ClaimFrom::BoxMore) {
            // The box reports as 6, following the five days.
            BrindlecapHelper::Track("dailyReward", {std::int64_t(claim == ClaimFrom::Box ? 1 : 4), std::int64_t(6)});
            if (claim == ClaimFrom::BoxMore) *extraTaken = true;
            PayHearts(kDailyHearts);
        }
    };
    // Undoes the opening steps and reports 5 if the one-more offer was taken, else 2. The count is
    // kept from going below zero, and the world is looked up afresh since the room may have gone
    // while the panel was open.
    panel->OnDailyPanelClose = [extraTaken] {
        BrindlecapHelper::Track("dailyReward", {std::int64_t(*extraTaken ? 5 : 2)});
        if (GameUtil::qvPopupCount > 0) --GameUtil::qvPopupCount;
        if (World* room = World::instance()) room->popupActive = false;
        GameUtil::showMiniGameMoreGame();
        BannerUtil::ShowBannarAd(BannerAdsPosition::Bottom);
    };
}

void P000Main::SuperDestroy() {
    PBase::SuperDestroy();
    // Looked up afresh and tested, as the world may already be gone at teardown.
    if (World* world = World::instance()) world->GameStopped();
}
