/*
 * Builds the egg shop's cells from the pet table and carries a tap through to the unlock. Awake
 * loads the atlas and has InitItems clone the cells; the cell buttons respond only once
 * OnShowComplete raises _itemCanClick. OnItemClick stores the tapped place in _current and
 * branches on the cell's state. A heart purchase and the zero gift both end in GetSuccess, which
 * hides the window and uses _current to find the cell to celebrate. Callbacks that may outlive the
 * window hold a handle to it and a cell's index instead of raw pointers.
 */
#include "economy/EggShop.h"

#include <array>

#include "economy/CommonUI.h"
#include "economy/NoHeartDialogUtil.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/zerogift.h"
#include "content/ResourcesManager.h"
#include "foundation/DynamicAssetData.h"
#include "engine/prefs/Prefs.h"
#include "shell/PopupWindowFactory.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "economy/DragScrollRect.h"
#include "foundation/DynamicAsset.h"
#include "foundation/RunaHelper.h"
#include "room_objects/SynthesizerToyTip.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/DataManager.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "tables/PetConfigWrap.h"

namespace {

using engine::GameObject;
using ItemState = EggShopItem::ItemState;

const engine::Vector3 kGrownTovraPlace{-3, -1, 0};
// By the number after "tovra": the grown-up picture and the egg (gift box) picture.
const std::array<const char*, 4> kTovraPictures = {"", "white", "white002", "yellow"};
// Shares its index with kTovraPictures, and TovraIndex checks the range against that array only,
// so the two must keep the same length.
const std::array<const char*, 4> kTovraEggs = {"", "gift-box", "gift-box01", "gift-box02"};

// The number formed by the key's characters after the first `skip`; 0 for none or bad text.
int NumberAfter(const std::string& key, std::size_t skip) {
    if (key.size() <= skip) return 0;
    return itembar::ParsePrice(key.substr(skip), key);
}

std::size_t TovraIndex(const std::string& key) {
    // The 5 skips "tovra": "tovra2" gives 2, hence "white002" and "gift-box01". A number outside
    // the arrays, such as 4, falls back to entry 0 instead of reading past the end.
    const int n = NumberAfter(key, 5);
    return n >= 0 && n < int(kTovraPictures.size()) ? std::size_t(n) : 0;
}

void SetShown(const engine::ObjectHandle& go, bool shown) {
    if (GameObject* g = go.Get()) g->SetActive(shown);
}

void ShowPicture(const engine::ObjectHandle& go, const std::string& name) {
    GameObject* g = go.Get();
    if (g == nullptr) return;
    if (auto* asset = g->GetComponent<DynamicAsset>()) {
        asset->isAutoNativeSize = true;
        asset->SetSpriteName(name);
    }
}

std::string EggName(std::string key) {
    // Only the first "pet" is replaced, so "pet9" becomes "egg9"; a key without it comes back
    // unchanged.
    if (auto at = key.find("pet"); at != std::string::npos) key.replace(at, 3, "egg");
    return key;
}

void EnableOwnButton(GameObject* go) {
    if (go == nullptr) return;
    auto* button = go->GetComponent<engine::Button>();
    if (button == nullptr) button = go->AddComponent<engine::Button>();
    button->SetEnabled(true);
}

} // namespace

// ---- a cell ----------------------------------------------------------------------------------------

void EggShopItem::RefreshState() {
    // Everything is hidden first, so a badge from the previous state, such as the heart board
    // after a purchase, doesn't stay on the cell.
    for (const engine::ObjectHandle* go : {&petIcon, &eggIcon, &heartBoard, &zeroGiftIcon, &compoundIcon})
        SetShown(*go, false);
    switch (state) {
    case ItemState::NeedHeart:
        SetShown(eggIcon, true);
        SetShown(heartBoard, true);
        if (engine::Text* text = heartText.Get()) text->text = std::to_string(heartCount);
        break;
    case ItemState::Free: SetShown(eggIcon, true); break;
    case ItemState::Compound:
        SetShown(eggIcon, true);
        SetShown(compoundIcon, true);
        // Both the egg and the desk get an enabled button of their own here, added if the object
        // has none.
        EnableOwnButton(eggIcon.Get());
        EnableOwnButton(desk.Get());
        break;
    case ItemState::ZeroGift:
        SetShown(eggIcon, true);
        SetShown(zeroGiftIcon, true);
        break;
    }
    // Runs after the switch and overrides its choice of egg or grown picture, but leaves the
    // badges as the switch set them. The two pictures exclude each other: growing up hides the egg
    // the switch has just shown.
    if (GameDataManager::IsPetGrowUp(key)) {
        SetShown(petIcon, true);
        SetShown(eggIcon, false);
        if (isTovra()) {
            ShowPicture(petIcon, kTovraPictures[TovraIndex(key)]);
            if (GameObject* egg = eggIcon.Get()) egg->transform()->SetLocalPosition(kGrownTovraPlace);
        } else {
            ShowPicture(petIcon, key);
        }
    } else {
        SetShown(eggIcon, true);
        ShowPicture(eggIcon, isTovra() ? std::string(kTovraEggs[TovraIndex(key)]) : EggName(key));
    }
}

// ---- the shop ---------------------------------------------------------------------------------------

const engine::FieldTable& EggShop::Fields() {
    using T = EggShop;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<PopupWindowBase>()
                                            .Add("scrollRect", &T::scrollRect)
                                            .Add("breathAnimPower", &T::breathAnimPower);
    return t;
}

bool EggShop::CanBuyEgg() {
    const int hearts = GameDataManager::GetHeartNumber();
    // Uses the same type number and price parsing as InitItems, so the answer agrees with the
    // cells without needing an open shop. The comparison includes equality: a price of 30 counts
    // with exactly 30 hearts, which matches the test in OnHeartClick.
    for (const PetConfig& row : PetConfigWrap::Dic())
        if (row.type == 2 && !GameDataManager::IsOwnPet(row.key) && itembar::ParsePrice(row.value, row.key) <= hearts)
            return true;
    return false;
}

EggShopItem* EggShop::Item(const std::string& key) {
    for (EggShopItem& item : _shopItems)
        if (item.key == key) return &item;
    return nullptr;
}

void EggShop::GiveAtlas(GameObject* root) {
    if (!m_atlas || root == nullptr) return;
    // Pictures that already have asset data keep it, so calling this again on the same tree
    // changes only the ones still without.
    for (DynamicAsset* asset : root->GetComponentsInChildren<DynamicAsset>(true))
        if (!asset->dynamicAssetData()) asset->StoreAssetData(m_atlas);
}

EggShopItem* EggShop::Current() {
    // Covers both the initial -1 and a cell whose object is gone, so a caller that gets an item
    // may use its gameObject without another test.
    if (_current < 0 || _current >= int(_shopItems.size())) return nullptr;
    EggShopItem& item = _shopItems[std::size_t(_current)];
    return item.gameObject.Get() ? &item : nullptr;
}

void EggShop::Awake() {
    BindCloseButton("close", {});
    if (GameObject* content = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), "Content")) {
        _scrollContent = content;
        // Whatever the template already holds under Content is switched off before InitItems adds
        // the real cells.
        for (std::size_t i = 0; i < content->childCount(); ++i) content->GetChild(i)->SetActive(false);
    }
    baseItem = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), "BaseItem");
    // Scrolling stays off during the opening and is switched on in OnShowComplete.
    if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->SetEnabled(false);
    // Every picture of the shop, the cells' and the bubble's, draws from the eggs atlas.
    m_atlas = ResourcesManager::LoadByRelativePath<DynamicAssetData>(std::string(kAtlas) + ".png.asset");
    // A missing atlas is only logged. The window still opens, and GiveAtlas then returns without
    // touching any picture.
    if (!m_atlas) engine::LogError(std::string("EggShop: no atlas ") + kAtlas);
    GiveAtlas(gameObject());
    // Must follow the atlas load, because each new cell receives m_atlas before its first
    // RefreshState picks a picture.
    InitItems();
    if (GameObject* frame = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), "frame"))
        if (auto* rect = frame->GetComponent<engine::RectTransform>()) {
            // Insets both sides by the same amount: an offset of 40 gives a left edge of 40 and a
            // right edge of -40, while the vertical offsets stay as they were.
            const float o = GameUtil::GetNotchScreenOffset();
            rect->SetOffsetMin({o, rect->offsetMin().y});
            rect->SetOffsetMax({-o, rect->offsetMax().y});
        }
    // Paired with the Remove in CleanOnDestroy; without that, the HUD would keep calling a window
    // that no longer exists.
    if (CommonUI* hud = CommonUI::Instance()) hud->OnHeartChange.Add(this, &EggShop::OnHeartNumberChange);
    _tip = gameObject()->GetComponentInChildren<SynthesizerToyTip>(true);
}

void EggShop::InitItems() {
    _itemCanClick = false;
    GameObject* base = baseItem.Get();
    if (base == nullptr) {
        engine::LogError("EggShop: the template has no \"BaseItem\"");
        return;
    }
    engine::ComponentHandle<EggShop> self(this);
    for (const PetConfig& row : PetConfigWrap::Dic()) {
        // Type 2 is bought with hearts, 3 is a compound and 4 a zero gift; a row of another type
        // stays Free with price 0.
        ItemState kind = ItemState::Free;
        int price = 0;
        if (row.type == 2) {
            kind = ItemState::NeedHeart;
            price = itembar::ParsePrice(row.value, row.key);
        } else if (row.type == 3) {
            kind = ItemState::Compound;
        } else if (row.type == 4) {
            kind = ItemState::ZeroGift;
        }
        GameObject* cell = GameUtil::Clone(base, nullptr, true);
        cell->transform()->SetLocalScale(base->transform()->localScale());
        cell->transform()->SetParent(base->transform()->parent(), true);
        cell->SetName(row.key);
        // A clone doesn't carry the atlas over, so it is given here, ahead of the RefreshState
        // below.
        GiveAtlas(cell);
        auto child = [cell](const char* name) -> GameObject* {
            engine::Transform* t = cell->transform()->Find(name);
            return t ? t->gameObject() : nullptr;
        };
        GameObject* number = RunaHelper::FindGameObjectByNameInAllChildren(cell, "number");
        GameObject* table = RunaHelper::FindGameObjectByNameInAllChildren(cell, "table");
        GameUtil::DisableChildRaycastTarget(cell, false);

        EggShopItem item;
        item.gameObject = cell;
        item.button = cell;
        item.desk = table;
        item.key = row.key;
        item.configType = kind;
        // An owned row starts as Free while configType keeps how it was to be unlocked.
        // RefreshHeartLabelAnimState and ZeroGiftPackSuccess rely on that difference.
        item.state = GameDataManager::IsOwnPet(row.key) ? ItemState::Free : kind;
        item.heartCount = price;
        item.compoundIcon = child("unlock");
        GameObject* pet = child("pet");
        GameObject* egg = child("egg");
        GameObject* tovraIcon = child("tovraIcon");
        // A Tovra cell uses "tovraIcon" as its egg picture and drops the table and the plain egg;
        // other cells do the reverse. eggIcon therefore points at whichever object RefreshState is
        // to show or hide.
        if (item.isTovra()) {
            item.eggIcon = tovraIcon;
            if (table) table->SetActive(false);
            if (egg) egg->SetActive(false);
            if (pet) pet->transform()->SetLocalScale({1, 1, 1});
        } else {
            if (tovraIcon) tovraIcon->SetActive(false);
            item.eggIcon = egg;
        }
        item.petIcon = pet;
        item.heartBoard = child("heartboard");
        item.heartText = number ? number->GetComponent<engine::Text>() : nullptr;
        item.zeroGiftIcon = child("zeroGift");
        // Has to come before the egg test further down, since it decides whether the egg is
        // visible at all.
        item.RefreshState();

        // Taken before the push, so it is this cell's place in _shopItems. The listeners capture
        // the number because a later push_back may move the items and leave a pointer dangling.
        const int index = int(_shopItems.size());
        _shopItems.push_back(std::move(item));
        if (auto* button = cell->GetComponent<engine::Button>())
            button->onClick.AddListener([self, index] {
                if (EggShop* shop = self.Get(); shop && shop->_itemCanClick) shop->OnItemClick(index);
            });
        const ItemState state = _shopItems.back().state;
        // Tovra cells fail this test because their plain egg was switched off above, and grown
        // pets fail it because RefreshState hid the egg. Such cells respond through the cell's
        // button only.
        if (egg && egg->activeInHierarchy() && (state == ItemState::Free || state == ItemState::Compound)) {
            // Placed after DisableChildRaycastTarget, so that call can't switch the egg off again.
            if (auto* graphic = egg->GetComponent<engine::Graphic>()) graphic->raycastTarget = true;
            // The egg now takes pointer events itself, so drags starting on it have to be
            // forwarded for the list to scroll. The dispatcher looks for its scroll view among the
            // parents, which is why the cell was parented earlier.
            if (egg->GetComponent<ScrollRectEventDispatcher>() == nullptr) egg->AddComponent<ScrollRectEventDispatcher>();
            GameUtil::AddClickEvent(
                egg,
                [self, index](GameObject* go, engine::PointerEventData*) {
                    Common::PlaySoundEffect("Common:010");
                    GameUtil::PlayButtonClickEffect(go);
                    // The state is read at the time of the tap, not captured: a Free egg only
                    // plays the sound and the effect, a Compound one also opens the recipe bubble.
                    EggShop* shop = self.Get();
                    if (shop && shop->_shopItems[std::size_t(index)].state == ItemState::Compound)
                        shop->OnCompoundClick(index);
                },
                true);
        }
    }
}

void EggShop::OnBeginShow() {
    PopupWindowBase::OnBeginShow();
    // The heart display is lifted to the "pop" layer for as long as the window is up;
    // OnHideComplete puts it back.
    if (CommonUI* hud = CommonUI::Instance()) hud->SetHeartSorting("pop");
    RefreshHeartLabelAnimState();
    StartCoroutine(MoveGrownTovraPictures());
}

engine::Task EggShop::MoveGrownTovraPictures() {
    // Grown Tovra pictures are moved once the frame has ended, so this position replaces whatever
    // was set earlier in the opening frame.
    co_await engine::WaitForEndOfFrame{};
    for (EggShopItem& item : _shopItems)
        if (item.isTovra() && GameDataManager::IsPetGrowUp(item.key))
            if (GameObject* pet = item.petIcon.Get()) pet->transform()->SetLocalPosition(kGrownTovraPlace);
}

void EggShop::OnShowComplete() {
    PopupWindowBase::OnShowComplete();
    engine::ScrollRect* scroll = scrollRect.Get();
    if (scroll) scroll->SetEnabled(true);
    _itemCanClick = true;
    DataManager* data = DataManager::GetInstance();
    if (data->ContainsGlobleData(kPreviewKey)) return;
    // Marked before the scroll view is checked, so the preview counts as done even when there is
    // no view to move.
    data->SaveGlobleData(kPreviewKey, true);
    if (scroll == nullptr) return;
    // The first opening in a run shows that the list scrolls: to the end and back.
    scroll->SetHorizontalNormalizedPosition(0);
    engine::ComponentHandle<engine::ScrollRect> handle(scroll);
    auto get = [handle] { return handle.Get() ? handle->horizontalNormalizedPosition() : 0.0f; };
    auto set = [handle](float v) {
        if (engine::ScrollRect* s = handle.Get()) s->SetHorizontalNormalizedPosition(v);
    };
    // Goes from 0 to 1 in half a second and back in another half. The accessors work through a
    // handle, so a view destroyed midway reads as 0 and is not written to.
    engine::Tweens()
        .NewSequence()
        .Append(engine::Tweens().To(get, set, 1.0f, 0.5))
        .Append(engine::Tweens().To(get, set, 0.0f, 0.5))
        .SetTarget(engine::TweenTargetOf(*this));
}

void EggShop::RefreshHeartLabelAnimState() {
    const int hearts = GameDataManager::GetHeartNumber();
    for (EggShopItem& item : _shopItems) {
        // A bought cell has state Free and is skipped, so its animation must be stopped by whoever
        // changes the state, as OnHeartClick does.
        if (item.configType != ItemState::NeedHeart || item.state != ItemState::NeedHeart) continue;
        // A heart board pulses only while its price can be paid: at a price of 30, 29 hearts stop
        // it and 30 start it.
        if (hearts < item.heartCount) GameUtil::stopBreathAction(item.heartBoard.Get());
        else GameUtil::playBreathAction(item.heartBoard.Get(), breathAnimPower);
    }
}

void EggShop::OnItemClick(int index) {
    if (index < 0 || index >= int(_shopItems.size())) return;
    // Set before the branch because GetSuccess later asks Current for the unlocked cell, possibly
    // long after this call has returned.
    _current = index;
    EggShopItem& item = _shopItems[std::size_t(index)];
    switch (item.state) {
    case ItemState::NeedHeart: OnHeartClick(index); break;
    case ItemState::Free:
        Common::PlaySoundEffect("Common:010");
        // The effect plays on the picture in use: an ungrown Tovra shows "tovraIcon", the other
        // cases use petIcon.
        if (!item.isTovra() || GameDataManager::IsPetGrowUp(item.key)) {
            GameUtil::PlayButtonClickEffect(item.petIcon.Get());
        } else if (GameObject* cell = item.gameObject.Get()) {
            GameUtil::PlayButtonClickEffect(RunaHelper::FindGameObjectByNameInAllChildren(cell, "tovraIcon"));
        }
        break;
    case ItemState::Compound: OnCompoundClick(index); break;
    case ItemState::ZeroGift: OpenZeroGift(); break;
    }
}

void EggShop::OnHeartClick(int index) {
    EggShopItem& item = _shopItems[std::size_t(index)];
    // Too few hearts leads to the offer and leaves ownership, state and wallet untouched.
    if (GameDataManager::GetHeartNumber() < item.heartCount) {
        NoHeartDialogUtil::Show(kNoHeartOffer, true);
        return;
    }
    // Ownership and state change before any hearts are taken, so a heart change reported during
    // SubHeart already finds this cell Free and doesn't start its pulse again.
    GameDataManager::SetOwnPet(item.key, true);
    item.state = ItemState::Free;
    item.RefreshState();
    GameUtil::stopBreathAction(item.heartBoard.Get());
    // The room takes the egg at the purchase, so a shop that goes before the hearts land loses nothing.
    if (OnUnlockPetAfterWindowClose) OnUnlockPetAfterWindowClose(item.key);
    DisableCollectedEventListener();
    // Blocks the cell buttons while the hearts are still flying, so a second purchase can't begin
    // or move _current before GetSuccess reads it.
    _itemCanClick = false;
    BQUtils::TrackUseHeart(BQUtils::UseHeartType::BuyEgg, item.heartCount);
    engine::ComponentHandle<EggShop> self(this);
    auto done = [self] {
        if (EggShop* shop = self.Get()) shop->GetSuccess(UnlockType::Heart);
    };
    GameObject* cell = item.gameObject.Get();
    const engine::Vector3 at = cell ? cell->transform()->position() : engine::Vector3{};
    // The HUD gets GetSuccess as its completion callback; with no HUD it runs at once, so the
    // window hides either way.
    if (CommonUI* hud = CommonUI::Instance()) hud->SubHeart(item.heartCount, at, true, done);
    else done();
}

void EggShop::OnCompoundClick(int index) {
    SynthesizerToyTip* tip = _tip.Get();
    EggShopItem& item = _shopItems[std::size_t(index)];
    if (tip == nullptr) return;
    // The 3 skips "pet", so "pet9" gives 9. For 9 and 21 the bubble sits to the left, at -56
    // instead of 56, and its border direction is flipped to match.
    const int n = NumberAfter(item.key, 3);
    const bool mirrored = n == 9 || n == 21;
    tipOffset = {mirrored ? -56.0f : 56.0f, 210, 0};
    tip->gameObject()->SetActive(true);
    followTrans = item.gameObject;
    tip->transform()->SetLocalScale({0, 0, 0});
    tip->SetBorderDirection(mirrored);
    std::string left, right;
    if (const PetConfig* row = PetConfigWrap::Tem(item.key)) {
        // The row's value holds the two ingredients around a '#': "a#b" gives left "a" and right
        // "b". Without a '#', the whole value becomes left and right stays empty.
        const std::size_t hash = row->value.find('#');
        left = row->value.substr(0, hash);
        if (hash != std::string::npos) right = row->value.substr(hash + 1);
    }
    tip->ShowTipOnce(left, right, item.key);
    // Places the bubble over the new cell immediately instead of leaving it where the last tap put
    // it until the next update.
    LateUpdate();
}

void EggShop::LateUpdate() {
    PopupWindowBase::LateUpdate();
    SynthesizerToyTip* tip = _tip.Get();
    GameObject* follow = followTrans.Get();
    if (tip == nullptr || follow == nullptr) return;
    // The cell's world position is copied anew each time before the local offset is added, so the
    // bubble follows a scrolling cell and the offset never accumulates.
    tip->transform()->SetPosition(follow->transform()->position());
    tip->transform()->SetLocalPosition(tip->transform()->localPosition() + tipOffset);
}

void EggShop::OpenZeroGift() {
    zerogift* gift = PopupWindowFactory::Create<zerogift>();
    if (gift == nullptr) return;
    engine::ComponentHandle<EggShop> self(this);
    gift->getSuccessCallback = [self] {
        // The gift window may report success after the shop is gone; the handle then reads as none
        // and the report is ignored.
        if (EggShop* shop = self.Get()) shop->ZeroGiftPackSuccess();
    };
    gift->Show();
}

void EggShop::ZeroGiftPackSuccess() {
    for (EggShopItem& item : _shopItems) {
        // Selects by configType, not by state, so the one gift opens all cells of this kind, not
        // just the tapped one. Preferences are saved once, after the last of them is marked.
        if (item.configType != ItemState::ZeroGift) continue;
        GameDataManager::SetOwnPet(item.key, false);
        item.state = ItemState::Free;
        item.RefreshState();
    }
    engine::Prefs::Shared().Save();
    GetSuccess(UnlockType::ZeroGift);
}

void EggShop::GetSuccess(UnlockType unlockType) {
    // Hiding comes first, so the window closes even when the check below finds no current cell and
    // skips the tracking, particles and sound.
    Hide(1);
    EggShopItem* item = Current();
    if (item == nullptr) {
        engine::LogError("PetShop Exception!");
        return;
    }
    BrindlecapHelper::Track("unlockItem", {std::int64_t(unlockType), GameUtil::GetPageName(PageNumber::P000), item->key, std::string(item->isTovra() ? "tovra" : "petegg"), item->key});
    GameObject* cell = item->gameObject.Get();
    const engine::Vector3 at = cell->transform()->position();
    // The room took the key at the purchase; nothing is handed over again here.
    if (engine::ParticleSystem* particle =
            GameUtil::PlayParticleFromResource2("Particals/linshi/common/unlock.prefab", cell, &at, true))
        GameUtil::AutoSetPrefabSorting(particle->gameObject(), "pop", sortingOrder() + 1);
    Common::PlaySoundEffect("Common:016");
}

void EggShop::OnHideComplete() {
    if (CommonUI* hud = CommonUI::Instance()) hud->RestoreHeartSorting();
    PopupWindowBase::OnHideComplete();
}

void EggShop::CleanOnDestroy() {
    PopupWindowBase::CleanOnDestroy();
    if (CommonUI* hud = CommonUI::Instance()) hud->OnHeartChange.Remove(this, &EggShop::OnHeartNumberChange);
}
