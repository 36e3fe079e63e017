/*
 * Sells a package for hearts and, once enough days have passed, gives the same number of hearts
 * back. Awake reads the stored purchase flag and day and sets up one of three looks: offer,
 * waiting or take-back. Buy and TakeBack store their result first and then let the HUD play the
 * heart movement, with scene touch off until it arrives. Both end in Celebrate, which hides the
 * popup after a pause. OnHideComplete tells the opener, but only if this popup made the purchase.
 */
#include "economy/zerogift.h"

#include "economy/CommonUI.h"
#include "economy/NoHeartDialogUtil.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/UnlockBroadcast.h"
#include "economy/YQGameManager.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "minigames/Model.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/PBase.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

constexpr const char* kGiftAtlas = "UI/Atlas/p001_petdressicon";
constexpr float kHideAfter = 4.0f;
constexpr float kHideDelay = 0.125f;

// The steps sent are 0 when the popup wakes, 1 for a purchase that could be paid and 2 for the
// take-back.
void Track(int step) { BrindlecapHelper::Track("freePackage", {std::int64_t(step)}); }

void SetShown(const engine::ObjectHandle& go, bool shown) {
    if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}

} // namespace

// The base popup's fields are inherited into this table, so they need no entries of their own
// here.
const engine::FieldTable& zerogift::Fields() {
    using T = zerogift;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<PopupWindowBase>()
                                            .Add("scenepetfish", &T::scenepetfish)
                                            .Add("GiftList", &T::GiftList)
                                            .Add("getBtn", &T::getBtn)
                                            .Add("heartGetBtn", &T::heartGetBtn)
                                            .Add("daysText", &T::daysText)
                                            .Add("buyBtn", &T::buyBtn)
                                            .Add("heartImg", &T::heartImg)
                                            .Add("nowImg", &T::nowImg)
                                            .Add("breathBtns", &T::breathBtns)
                                            .Add("plateCanvas", &T::plateCanvas)
                                            .Add("closeBtn", &T::closeBtn);
    return t;
}

// Counts whole days, not hours: bought on the 1st and opened on the 4th gives 3. A missing or
// unreadable day gives 0, which Awake shows as the full wait. The format must stay the one Buy
// writes.
int zerogift::DaysSincePurchase() {
    const std::string stored = engine::Prefs::Shared().GetString(kDateKey, "");
    const engine::DateTime today = engine::Clock::today();
    auto day = engine::DateTime::Parse(stored, engine::DateFormat::Date);
    if (!day) {
        engine::LogWarning("zerogift: the purchase day \"" + stored + "\" is no date; counted as today");
        return 0;
    }
    return int(engine::WholeDaysBetween(*day, today));
}

void zerogift::Awake() {
    Track(0);
    CommonUI* hud = CommonUI::Instance();
    // Lifts the HUD's heart counter to the "pop02" layer while the popup is open; OnBeginHide puts
    // it back to "default".
    if (hud) hud->SetHeartSorting("pop02");
    if (engine::GameObject* placeholder = scenepetfish.Get()) {
        // The pet is created from the placeholder, so the placeholder can go only afterwards. If
        // no model comes back, petfish stays empty and the later steps skip it.
        if (Model* model = GameUtil::CreateNpc(kPet, placeholder, true)) petfish = model;
        engine::GameObject::Destroy(placeholder);
    }
    for (std::size_t i = 0; i < giftsName.size(); ++i) {
        const std::string& name = giftsName[i];
        // Names and picture slots are matched by position. A name beyond the last slot gets no
        // picture but is still put on the pet.
        if (i < GiftList.size()) GameUtil::setDynamicSprite(GiftList[i].Get(), kGiftAtlas, "icon_" + name, true, true);
        // The last three characters of a gift name are its number and the rest is the part to
        // dress: "hat012" becomes "hat" and 12. A name therefore needs at least three characters,
        // or the second substr throws. ParsePrice serves here as a plain number reader.
        if (Model* model = petfish.Get())
            model->changeDressUp(name.substr(0, name.size() - 3), itembar::ParsePrice(name.substr(name.size() - 3), name), false);
    }
    auto& prefs = engine::Prefs::Shared();
    if (prefs.GetInt(kBoughtKey, 0) == 1) {
        SetShown(buyBtn, false);
        SetShown(nowImg, false);
        if (engine::GameObject* heart = heartImg.Get()) heart->transform()->SetLocalPosition({0, 0, 0});
        const int days = DaysSincePurchase();
        GameUtil::PlayParticleFromResource("Particals/linshi/P001_dressup/iconshow001", gameObject(),
                                           transform()->position(), 1, "pop", 60, true);
        // The comparison is strict, so the take-back opens on day kDaysBeforeTakeBack + 1 after
        // the purchase.
        if (days > kDaysBeforeTakeBack) {
            SetShown(BindCloseButton("close", {}), true);
            SetShown(heartGetBtn, false);
            SetShown(getBtn, true);
            GameUtil::playBreathAction4(getBtn.Get());
            if (engine::Text* text = daysText.Get()) text->gameObject()->SetActive(false);
            // The button's callback may run after the popup is destroyed; the handle then comes
            // back empty.
            engine::ComponentHandle<zerogift> self(this);
            BindButton(getBtn.Get(), [self] {
                if (zerogift* gift = self.Get()) gift->TakeBack();
            });
        } else {
            SetShown(heartGetBtn, true);
            GameUtil::playBreathAction(heartGetBtn.Get(), 1);
            SetShown(getBtn, false);
            // Days left, counted down to 1: on the purchase day it reads kDaysBeforeTakeBack + 1,
            // and on day kDaysBeforeTakeBack it reads 1. The next day takes the branch above.
            if (engine::Text* text = daysText.Get()) text->text = std::to_string(kDaysBeforeTakeBack + 1 - days);
            SetShown(BindCloseButton("close_nostore", {}), true);
        }
    } else {
        SetShown(getBtn, false);
        SetShown(heartGetBtn, false);
        SetShown(buyBtn, true);
        if (engine::Canvas* plate = plateCanvas.Get()) plate->SetSortingLayerName("pop");
        SetShown(BindCloseButton("close", {}), true);
        engine::ComponentHandle<zerogift> self(this);
        BindButton(buyBtn.Get(), [self] {
            if (zerogift* gift = self.Get()) gift->Buy();
        });
        for (const engine::ObjectHandle& go : breathBtns) GameUtil::playBreathAction(go.Get(), 1);
        GameUtil::playBreathAction4(buyBtn.Get());
    }
    if (engine::ParticleSystem* bg = GameUtil::PlayParticleFromResource("Particals/linshi/common/bgcommon", gameObject(),
                                                                        transform()->position(), 180, "pop", 60, true))
        bg->gameObject()->SetLayer(engine::LayerMask::NameToLayer("UI"));
}

// The pet's idle animations start only once the popup has finished opening.
void zerogift::OnShowComplete() {
    PopupWindowBase::OnShowComplete();
    if (Model* model = petfish.Get()) {
        model->setAutoAnimationNames({"aniWave", "aniHappy", "aniInLove"});
        model->setAutoAnimationEnable(true, 0, 4);
    }
}

// Everything bought is stored and saved before the hearts move on screen, so closing the popup
// during the movement loses nothing of the package.
void zerogift::Buy() {
    if (GameDataManager::GetHeartNumber() < kPrice) {
        // The heart counter leaves the popup's layer before the no-hearts dialog opens. Nothing
        // has been stored or tracked at this point.
        if (CommonUI* hud = CommonUI::Instance()) hud->SetHeartSorting("default");
        NoHeartDialogUtil::Show(kNoHeartOffer, true);
        return;
    }
    Track(1);
    auto& prefs = engine::Prefs::Shared();
    // Awake reads the day only when the bought flag is set, so the two belong together and reach
    // the same Save below.
    prefs.SetString(kDateKey, engine::Clock::today().ToText(engine::DateFormat::Date));
    GameDataManager::SetOwnPet(kPet, true);
    // Stays off until arrived runs, which keeps scene touches out during the heart movement. Each
    // path from here has to end in arrived, or touch stays blocked.
    PBase::SetSceneTouchEnable(false);
    prefs.SetInt(kBoughtKey, 1);
    std::vector<std::string> items;
    for (const ScrollItemsConfig& row : ScrollItemsConfigWrap::Dic())
        if (row.getType == 7) {
            // Keys already owned are left as they are, yet they still join items and are tracked
            // as unlocked.
            YQGameManager::setItemGetted(row.key);
            items.push_back(row.key);
        }
    prefs.Save();
    // The room takes the egg now: whatever happens to the popup meanwhile, the package is whole.
    if (OnUnlockGiftAfterWindowClose) OnUnlockGiftAfterWindowClose(kPet);
    // Read by OnHideComplete to tell a purchase from a plain close.
    success = true;
    BQUtils::TrackUseHeart(BQUtils::UseHeartType::ZeroGift, kPrice);
    engine::ComponentHandle<zerogift> self(this);
    // Holds its own copy of the keys and only a handle to the popup: touch, tracking and the
    // unlock signal must go through even if the popup is gone by then, while the steps after the
    // null check need it.
    auto arrived = [self, items] {
        PBase::SetSceneTouchEnable(true);
        for (const std::string& key : items) BQUtils::TrackItemUnlock(BQUtils::UnlockItemType::zerogift, key);
        // Raised after the items are stored, so listeners that read the owned list find the new
        // keys.
        UnlockBroadcast::NotifyUnlocksChanged();
        zerogift* gift = self.Get();
        if (gift == nullptr) return;
        gift->Celebrate();
        SetShown(gift->buyBtn, false);
        SetShown(gift->closeBtn, false);
    };
    engine::GameObject* button = buyBtn.Get();
    const engine::Vector3 at = button ? button->transform()->position() : engine::Vector3{};
    // Without a HUD nothing would call back, so arrived runs at once and touch returns.
    if (CommonUI* hud = CommonUI::Instance()) hud->SubHeart(kPrice, at, true, arrived);
    else arrived();
}

// Follows the same pattern as Buy: touch off, result saved, buttons hidden against a second tap,
// then the hearts move and arrived gives touch back. The amount returned is kPrice, the same
// constant Buy charges.
void zerogift::TakeBack() {
    Track(2);
    PBase::SetSceneTouchEnable(false);
    engine::Prefs::Shared().SetInt(kTakenBackKey, 1);
    engine::Prefs::Shared().Save();
    SetShown(getBtn, false);
    SetShown(closeBtn, false);
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::ZeroGiftPackReturn, kPrice);
    engine::ComponentHandle<zerogift> self(this);
    auto arrived = [self] {
        PBase::SetSceneTouchEnable(true);
        if (zerogift* gift = self.Get()) gift->Celebrate();
    };
    engine::GameObject* heart = heartImg.Get();
    const engine::Vector3 from = heart ? heart->transform()->position() : engine::Vector3{};
    if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(kPrice, from, true, arrived);
    else arrived();
}

// Shared ending of purchase and take-back. The particles hang on the "PopupUI" object rather than
// on this popup.
void zerogift::Celebrate() {
    engine::GameObject* popupUI = engine::GameObject::Find("PopupUI");
    GameUtil::PlayParticleFromResource("Particals/linshi/common/game_finish", popupUI,
                                       popupUI ? popupUI->transform()->position() : engine::Vector3{}, 1, "pop02", 0,
                                       true);
    Common::PlaySoundEffect("Common:022");
    engine::ComponentHandle<zerogift> self(this);
    // The popup may be closed by other means during the wait, so the delayed call checks the
    // handle before hiding it.
    GameUtil::DelayCall(kHideAfter, [self] {
        if (zerogift* gift = self.Get()) gift->Hide(kHideDelay);
    });
}

void zerogift::OnBeginHide() {
    PopupWindowBase::OnBeginHide();
    if (CommonUI* hud = CommonUI::Instance()) hud->SetHeartSorting("default");
}

// The opener is told only after the popup has fully gone; for the item bar this is the moment its
// cells refresh. Closing without buying, or only taking the hearts back, leaves success unset and
// calls nobody.
void zerogift::OnHideComplete() {
    PopupWindowBase::OnHideComplete();
    // The egg went to the room at the purchase; the opener only refreshes what it shows.
    if (success && getSuccessCallback) getSuccessCallback();
}
