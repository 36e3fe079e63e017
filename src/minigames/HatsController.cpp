/*
 * Runs the hat-design page from the choice of a base hat to the saved picture. A tap on a base
 * goes through OnBaseClick, NextGame and SelectHat to GameplayStart. The HUD's next button then
 * moves from the accessory bar to the ornament bar and, pressed again, ends the design and opens
 * the save popup; hatsStat holds which step it is. Both answers of the popup set goBack, and
 * Update fades out and loads the room. activeStickers lists the ornaments with the newest or last
 * sorted at the end, and peijianStrickers holds the accessory.
 */
#include "minigames/HatsController.h"

#include <algorithm>
#include <cmath>

#include "economy/CommonUI.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DynamicAsset.h"
#include "foundation/RunaHelper.h"
#include "minigames/HatSave.h"
#include "minigames/PaoWuLine.h"
#include "minigames/PostcardStamp.h"
#include "minigames/PostcardSticker.h"
#include "minigames/SpriteOutline.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/Extensions.h"
#include "shell/GameUtil.h"
#include "shell/LerpComponents.h"
#include "shell/LoadingScene.h"
#include "shell/TimerTool.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

using engine::GameObject;
using engine::Vector3;
using Ex::Extensions;

namespace {

constexpr const char* kScene = "p003_hatdiy";
constexpr const char* kHatShow = "Particals/linshi/P003_diyhat/hat_show";
// The accessories' pictures, one sprite per "part" row's contentFile.
constexpr const char* kStickers = "UI/P003_diyhat/stickers";

engine::Prefs& P() { return engine::Prefs::Shared(); }

void SetShown(const engine::ObjectHandle& h, bool shown) {
    if (GameObject* go = h.Get()) go->SetActive(shown);
}

// A null parent gives null, so the result of one lookup can be handed to the next without a check.
GameObject* Child(GameObject* parent, const std::string& path) {
    if (parent == nullptr) return nullptr;
    engine::Transform* t = parent->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Gives an empty key when the item carries no string under "item_key".
std::string ItemKeyOf(GameObject* item) {
    std::any value = DataManagerShortcuts::GetUserData(item, "item_key");
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return {};
}

// The number before "+" of a category's item count.
int CategoryCount(const std::string& category) {
    const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(category);
    // An unknown category counts as 0, so the search loop in setDecoBq does not run for it.
    return row ? itembar::ParseItemsCount(row->itemsCount).count : 0;
}

} // namespace

const engine::FieldTable& HatsController::Fields() {
    using T = HatsController;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("hatIndex", &T::hatIndex)
                                            .Add("decorationSortingOrder", &T::decorationSortingOrder)
                                            .Add("displayHat", &T::displayHat)
                                            .Add("hatDis", &T::hatDis)
                                            .Add("stickersHolder", &T::stickersHolder)
                                            .Add("gameCam", &T::gameCam)
                                            .Add("drawCam", &T::drawCam)
                                            .Add("save", &T::save)
                                            .Add("hatSelectObj", &T::hatSelectObj)
                                            .Add("gamePlayObj", &T::gamePlayObj)
                                            .Add("parentHats", &T::parentHats)
                                            .Add("crowdedUI", &T::crowdedUI)
                                            .Add("popParentTrans", &T::popParentTrans)
                                            .Add("xiaoShipinEffect", &T::xiaoShipinEffect)
                                            .Add("dico01Effect", &T::dico01Effect)
                                            .Add("imgFade", &T::imgFade)
                                            .Add("stickerButtons", &T::stickerButtons);
    return t;
}

// ---- life ----

void HatsController::SuperAwake() {
    if (CommonUI* hud = CommonUI::Instance()) {
        // The HUD callbacks find the page through instance, not through a captured pointer, so
        // they do nothing once SuperDestroy has cleared it.
        hud->SetHomeClickCallback([] {
            if (HatsController* page = instance.Get()) page->Track("dressupEnd", 0, 0);
        });
        for (const engine::ObjectHandle* h : {&hud->animButton, &hud->gameButton, &hud->heartButton, &hud->settingButton,
                                              &hud->heartIcon, &hud->newHandButton, &hud->freeShopButton, &hud->firstGiftButton})
            Extensions::HideGracefully(h->Get());
        hud->HideNextButton();
        hud->SetNextClickCallback([] {
            if (HatsController* page = instance.Get()) page->OnNext();
        });
    }
    BQUtils::ClearAllRecordSelectedItemsKey();
    if (auto* hat = displayHat.Get()) hat->gameObject()->SetActive(false);
    instance = engine::ComponentHandle<HatsController>(this);
    // The slot the next saved picture goes to, counted from 1 and kept between visits.
    hatIndex = P().GetInt(kHatIndexKey, 1);
    activeStickers.clear();
    peijianStrickers.clear();

    GameObject* ui = GameObject::Find("GameUI");
    // The scene's UI stands in roots of its own, so the page finds its parts there.
    const auto find = [](engine::ObjectHandle& field, GameObject* parent, const char* path) {
        // A field that is already linked is kept; only an empty one is looked up by path.
        if (!field) field = engine::ObjectHandle(Child(parent, path));
    };
    find(hatSelectObj, ui, "GameDis/HatSelect");
    find(gamePlayObj, ui, "GameDis/GamePlay");
    find(parentHats, ui, "GameDis/HatSelect/parentHats");
    find(popParentTrans, GameObject::Find("PopupUI"), "popParent");
    if (!imgFade)
        if (GameObject* fadeImage = Child(ui, "imgFade")) imgFade = engine::ComponentHandle<engine::Image>(fadeImage->GetComponent<engine::Image>());
    if (GameObject* scroll = Child(ui, "GameDis/GamePlay/Scroll View")) {
        scrollViewTrans = scroll->handle();
        exitObj = engine::ObjectHandle(Child(scroll, "Exit"));
        enterObj = engine::ObjectHandle(Child(scroll, "Enter"));
    }
    if (GameObject* send = Child(ui, "GameDis/GamePlay/BtnSend")) send->SetActive(false);
    if (GameObject* limit = Child(ui, "GameDis/decolimit")) crowdedUI = limit->handle();
    GameObject* crowdedClose = Child(crowdedUI.Get(), "frame/close");
    homeBtn = engine::ObjectHandle(Child(ui, "GameDis/HomeBtn"));
    GameObject* view = GameObject::Find("GameView");
    backGround = engine::ObjectHandle(Child(view, "BackGround"));
    SetShown(backGround, false);
    hatsSelectBg = engine::ObjectHandle(Child(view, "bg"));

    // The save popup is made now but stays hidden until Send. Its "frame" child is the part that
    // the opening animation scales, so the popup object itself can be switched on and off
    // separately.
    if (GameObject* pop = GameUtil::InstantiateDump("Prefab/UI/save_hatdiy", popParentTrans.Get())) {
        pop->transform()->SetLocalPosition({0, 0, 0});
        pop->SetActive(false);
        pop->transform()->SetAsLastSibling();
        popObj = pop->handle();
        animPnl = engine::ObjectHandle(Child(pop, "frame"));
    }

    // Registers the page as the listener's owner and remembers the button in m_btns; SuperDestroy
    // walks that list to take the listeners off again. A missing object or button is skipped, so
    // an absent part of the scene only loses its action.
    const auto bind = [this](GameObject* go, void (HatsController::*action)()) {
        auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) return;
        engine::ComponentHandle<HatsController> self(this);
        button->onClick.AddListener(this, [self, action] {
            if (HatsController* page = self.Get()) (page->*action)();
        });
        m_btns.push_back(go->handle());
    };
    bind(exitObj.Get(), &HatsController::OnClickOut);
    bind(enterObj.Get(), &HatsController::OnClickEnter);
    bind(crowdedClose, &HatsController::OnClickCrowded);
    bind(homeBtn.Get(), &HatsController::Back);
    bind(Child(popObj.Get(), "frame/button_no"), &HatsController::OnSavePopClose);
    bind(Child(popObj.Get(), "frame/button_yes"), &HatsController::OnSavePopSure);

    for (int i = 0; i < kBases; ++i) {
        GameObject* base = GameUtil::InstantiateDump("Prefab/Hats/HatsPrefab", parentHats.Get());
        if (base == nullptr) continue;
        // The bases appear one after another: base 0 at once, base 3 after 0.3 seconds.
        if (auto* lerp = base->GetComponent<LerpScale>()) lerp->delayTime = 0.1f * float(i);
        // The number in the name is data: OnBaseClick finds the base by it and NextGame reads it
        // back as the index into hatDis. Object names count from 0 and item keys from 1, so
        // "Hats2" carries "hatDIY_3".
        base->SetName("Hats" + std::to_string(i));
        const std::string key = "hatDIY_" + std::to_string(i + 1);
        if (GameObject* picture = base->GetChild(1)) {
            picture->SetName("hat" + std::to_string(i));
            if (const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key))
                GameUtil::changeDynamicSprite(picture, row->iconPath, row->IconName, true, true);
        }
        // Called only to enter the base in m_btns. The listener it adds holds a null action and
        // must be removed before any click reaches it; the one added below replaces it and carries
        // the base's index.
        bind(base, nullptr);
        if (auto* button = base->GetComponent<engine::Button>()) {
            button->onClick.RemoveListener(this);
            engine::ComponentHandle<HatsController> self(this);
            button->onClick.AddListener(this, [self, i] {
                if (HatsController* page = self.Get()) page->OnBaseClick(i);
            });
        }
        // NextGame reads this key back through ItemKeyOf to record which base was chosen.
        DataManagerShortcuts::SaveUserData(base, "item_key", key);
        m_scrollItemList.push_back(base->handle());
    }
    engine::ComponentHandle<HatsController> self(this);
    // A second way into NextGame beside the timer of OnBaseClick; both pass the base object, whose
    // name gives the index.
    SetClickItemCallback([self](UnlockType kind, GameObject* item) {
        if (HatsController* page = self.Get()) page->NextGame(kind, item);
    });
    checkVideoIsReady();

    // Builds one item bar; the two bars differ in sibling index, category and callbacks. It gives
    // null when the prefab or its ScrollBaseLayer is missing, and the bar's handle then stays
    // empty, which the methods below check before each use.
    const auto makeBar = [&](int sibling, const char* category, ScrollBaseLayer::CellCallback click,
                             ScrollBaseLayer::CellCallback end) -> ScrollBaseLayer* {
        GameObject* go = GameUtil::InstantiateDump("Prefab/SideBar/SideBar", ui);
        if (go == nullptr) return nullptr;
        go->transform()->SetSiblingIndex(sibling);
        auto* bar = go->GetComponent<ScrollBaseLayer>();
        if (bar == nullptr) return nullptr;
        bar->init(1, false);
        bar->m_itemCategory = category;
        bar->updataCloseBtn();
        bar->OnItemCustomClick = std::move(click);
        bar->OnItemCustomEnd = std::move(end);
        return bar;
    };
    // Turns a member function into a cell callback that looks the page up first, so a bar that
    // outlives the page calls nothing.
    const auto call = [self](void (HatsController::*f)(ScrollItemUtil*)) {
        return [self, f](ScrollItemUtil* cell) {
            if (HatsController* page = self.Get()) (page->*f)(cell);
        };
    };
    if (ScrollBaseLayer* bar = makeBar(0, "part", call(&HatsController::OnItemCustomClick), call(&HatsController::OnItemCustomEnd))) {
        m_scroll = engine::ComponentHandle<ScrollBaseLayer>(bar);
        peiJianObj = bar->gameObject()->handle();
    }
    if (ScrollBaseLayer* bar = makeBar(1, "deco", call(&HatsController::OnItemCustomClickShiPin),
                                       call(&HatsController::OnItemCustomEndShiPin))) {
        m_scroll1 = engine::ComponentHandle<ScrollBaseLayer>(bar);
        xiaoShiPin = bar->gameObject()->handle();
    }
}

void HatsController::OnEnable() {
    engine::ComponentHandle<HatsController> self(this);
    // The old timer goes first, so enabling the page again does not leave two timers bouncing the
    // bases.
    TimerTool::Delete(timerQtan);
    timerQtan = TimerTool::Add(5, 5, [self] {
        if (HatsController* page = self.Get()) page->Bounce();
    });
}

void HatsController::Bounce() {
    engine::LogInfo("执行Q弹动画");
    GameObject* holder = parentHats.Get();
    if (holder == nullptr || holder->childCount() == 0) return;
    // Capped at kBases, so further children of the holder are not picked; with fewer children the
    // range shrinks to those that exist.
    const int n = int(std::min<std::size_t>(holder->childCount(), kBases));
    GameUtil::playQAction(holder->GetChild(std::size_t(engine::Random::Shared().Range(0, n))));
}

void HatsController::SuperStart() {
    PBase::SuperStart();
    if (BQUtils* bq = BQUtils::Instance()) bq->StartMiniGame(kScene);
    BrindlecapHelper::Track("dressupStart", {std::string(kScene)});
    ClearTarget();
    HatSelectionStart();
}

void HatsController::SuperDestroy() {
    PBase::SuperDestroy();
    // Buttons may be gone before the page, so each handle is checked; only the listeners owned by
    // this page are removed.
    for (const engine::ObjectHandle& h : m_btns)
        if (GameObject* go = h.Get())
            if (auto* button = go->GetComponent<engine::Button>()) button->onClick.RemoveListener(this);
    m_btns.clear();
    m_scrollItemList.clear();
    // The sequence is built with auto-kill off and would stay alive after finishing, so it has to
    // be killed here.
    m_AnimSeq.Kill();
    TimerTool::Delete(effectTimer);
    TimerTool::Delete(winTimer);
    TimerTool::Delete(timerQtan);
    // Cleared only while it still points here: a following page may already have put itself in
    // during its own SuperAwake.
    if (instance.Get() == this) instance = {};
}

// Reports the end of a design. result is 1 when the save popup was answered and 0 when the player
// left by the home button; saved is 1 only for the yes button. The time stays 0 without a BQUtils
// instance, and the running mini-game is ended before its time is read.
void HatsController::Track(const char* event, int result, int saved) {
    double seconds = 0;
    if (BQUtils* bq = BQUtils::Instance()) {
        bq->EndMiniGame(kScene);
        seconds = bq->playminigametime();
    }
    BrindlecapHelper::Track(event, {std::string(kScene), "hatDIY_" + std::to_string(selectIndex), seconds, std::int64_t(result), std::string(), std::int64_t(saved)});
}

// ---- selection ----

void HatsController::ClearTarget() {
    if (postcardRT == nullptr) return;
    // The current render target is shared state, so it is put back after the clear; otherwise
    // later drawing would land in postcardRT. The clear colour has alpha 0, which leaves the
    // target transparent.
    const auto previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(postcardRT);
    engine::Graphics::Clear(true, true, engine::Color{0, 0, 0, 0});
    engine::Graphics::SetRenderTarget(previous);
}

// Puts the page back to the choice of a base: the earlier ornaments are removed, the base list
// shows and the design view with its hat is hidden.
void HatsController::HatSelectionStart() {
    Clear();
    SetShown(hatSelectObj, true);
    SetShown(gamePlayObj, false);
    if (auto* hat = displayHat.Get()) hat->gameObject()->SetActive(false);
    if (CommonUI* hud = CommonUI::Instance()) Extensions::ShowGracefully(hud->heartButton.Get());
}

void HatsController::Clear() {
    ClearTarget();
    activeStickers.clear();
    // Goes from the last child to the first, so the indexes still to be visited stay valid even if
    // a child leaves the holder at once.
    if (GameObject* holder = stickersHolder.Get())
        for (std::size_t i = holder->childCount(); i > 0; --i) GameObject::Destroy(holder->GetChild(i - 1));
}

void HatsController::OnBaseClick(int i) {
    engine::LogInfo("Click");
    Common::PlaySoundEffect("Common:button");
    Common::PlaySoundEffect("Common:039");
    GameObject* base = parentHats.Get() ? RunaHelper::FindGameObjectByName(parentHats.Get(), "Hats" + std::to_string(i)) : nullptr;
    if (base == nullptr) return;
    if (GameObject* picture = base->GetChild(1))
        GameUtil::PlayParticleFromResource("Particals/linshi/main/click_game", picture, picture->transform()->position(), 1,
                                           "Default", 0);
    // Counted from 1 to match the item keys: base 2 becomes 3, which Track reports as "hatDIY_3".
    selectIndex = i + 1;
    BQUtils::SetBQGetFreeAdsSource(2);
    // A true result ends the tap here, without the timed step to NextGame.
    if (showStoreOrVideo(base)) return;
    engine::ComponentHandle<HatsController> self(this);
    // A second tap within 0.6 seconds replaces the waiting one, so only the base tapped last is
    // opened. The timer keeps a handle, and a base destroyed meanwhile arrives in NextGame as null
    // and is ignored.
    TimerTool::Delete(effectTimer);
    effectTimer = TimerTool::Add(0.6f, [self, h = base->handle()] {
        if (HatsController* page = self.Get()) page->NextGame(UnlockType::_getfree, h.Get());
    });
}

void HatsController::NextGame(UnlockType, GameObject* base) {
    if (base == nullptr) return;
    const std::string& name = base->name();
    // Cuts off the four letters of "Hats", so "Hats3" gives 3. The min keeps substr from throwing
    // on a shorter name, which then reads as 0.
    const int idx = std::atoi(name.substr(std::min<std::size_t>(4, name.size())).c_str());
    BQUtils::AddSelectedItemsToList(ItemKeyOf(base));
    SelectHat(idx);
    engine::LogInfo("game obj name " + name);
}

void HatsController::SelectHat(int idx) {
    Common::PlaySoundEffect("Common:023");
    if (auto* hat = displayHat.Get()) {
        // An index outside hatDis leaves the hat's present sprite in place, and the design goes on
        // with that one.
        if (idx >= 0 && std::size_t(idx) < hatDis.size()) hat->sprite = hatDis[std::size_t(idx)];
        GameObject* go = hat->gameObject();
        // The collider is fitted to the sprite's shape, so it is rebuilt after the sprite changes.
        // The old one is destroyed immediately, before the new one is added, so the hat does not
        // carry two at once.
        if (auto* old = go->GetComponent<engine::PolygonCollider2D>()) GameObject::DestroyImmediate(old);
        AddFittedCollider(go, hat->sprite.get());
    }
    GameplayStart();
}

void HatsController::GameplayStart() {
    GameUtil::PlayParticleFromResource(kHatShow, popParentTrans.Get(), {0, 0, 0}, 1, "pop02", 0);
    // The timer bounces bases that are hidden from here on. Setting the id to 0 keeps a later
    // Delete from naming a timer that has ended.
    TimerTool::Delete(timerQtan);
    timerQtan = 0;
    SetShown(hatSelectObj, false);
    SetShown(gamePlayObj, true);
    if (auto* hat = displayHat.Get()) hat->gameObject()->SetActive(true);
    if (ScrollBaseLayer* bar = m_scroll.Get()) bar->show(true, 0, true);
    SetShown(hatsSelectBg, false);
    SetShown(backGround, true);
}

// ---- accessories ----

void HatsController::OnItemCustomClick(ScrollItemUtil* cell) {
    if (cell == nullptr) return;
    // A tag other than 0 places the cell's accessory; tag 0 is the cancel cell, which takes the
    // present accessory off.
    if (cell->getUserTag() != 0) {
        CreatePeijian(cell);
        return;
    }
    engine::LogInfo("配件取消");
    GameObject* holder = stickersHolder.Get();
    if (holder == nullptr || holder->childCount() == 0 || peijianStrickers.empty()) return;
    Common::PlaySoundEffect("Common:015");
    GameObject::Destroy(peijianStrickers.front().Get());
    peijianStrickers.erase(peijianStrickers.begin());
}

void HatsController::OnItemCustomEnd(ScrollItemUtil* cell) {
    if (cell == nullptr) return;
    // This path marks the cell as selected itself before it places the accessory; the click path
    // above goes straight to CreatePeijian.
    if (ScrollBaseLayer* bar = m_scroll.Get()) bar->SetItemIsSelected(cell->getCategory(), cell->getUserTag(), true);
    CreatePeijian(cell);
}

void HatsController::CreatePeijian(ScrollItemUtil* cell) {
    // The category's earlier key is dropped before the new one is added, so the record names only
    // the accessory that is on the hat.
    BQUtils::ClearItemKeyByCategory(cell->getCategory());
    BQUtils::AddSelectedItemsToList(cell->getItemKey());
    Common::PlaySoundEffect("Common:025");
    CreateFirstStamp(cell);
}

// Places the accessory at the middle of the sticker holder and makes it the only one. Without the
// prefab nothing changes and the previous accessory stays.
void HatsController::CreateFirstStamp(ScrollItemUtil* cell) {
    GameObject* holder = stickersHolder.Get();
    GameObject* stamp = GameUtil::InstantiateDump("Prefab/Hats/StickerStamp", holder);
    if (stamp == nullptr) return;
    const Vector3 at = holder ? holder->transform()->position() : Vector3{};
    stamp->transform()->SetPosition({at.x, at.y, 10});
    GameUtil::playQAction(stamp);
    if (const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(cell->getItemKey()))
        GameUtil::setDynamicSprite(stamp, kStickers, row->contentFile, true, false);
    if (auto* rend = stamp->GetComponent<engine::SpriteRenderer>()) rend->SetSortingOrder(decorationSortingOrder);
    peijianStrickers.push_back(stamp->handle());
    if (CommonUI* hud = CommonUI::Instance()) hud->ShowNextButton();
    // The new accessory is already at the back, so the front one is the old one. Removing it after
    // the push keeps the list at one entry, which is why the cancel cell can simply take the
    // front.
    if (peijianStrickers.size() > 1) {
        GameObject::Destroy(peijianStrickers.front().Get());
        peijianStrickers.erase(peijianStrickers.begin());
    }
    GameUtil::PlayParticleFromResource2("Particals/linshi/P003_diyhat/deco01_show", dico01Effect.Get());
}

// ---- steps ----

void HatsController::OnNext() {
    // The first press changes from accessories to ornaments, the second one finishes the design.
    // Both popup answers set the step back to FirstStep.
    if (hatsStat == HatStat::FirstStep) OnClickNext();
    else EndDesign();
}

void HatsController::OnClickNext() {
    engine::LogInfo("insert");
    Common::PlaySoundEffect("Common:018");
    GameUtil::PlayParticleFromResource(kHatShow, popParentTrans.Get(), {0, 0, 0}, 1, "pop02", 0);
    hatsStat = HatStat::SecondStep;
    // Starts a black flash: Update lowers the value by 2 per second, so the screen is clear again
    // after half a second.
    fade = 1;
    // The button returns when MakeStamp places an ornament, so this step cannot be finished
    // through it before one has been placed.
    if (CommonUI* hud = CommonUI::Instance()) hud->HideNextButton();
    if (ScrollBaseLayer* bar = m_scroll.Get()) bar->hide(true, true, 0, true);
    if (ScrollBaseLayer* bar = m_scroll1.Get()) bar->show(true, 0, true);
}

void HatsController::EndDesign() {
    HideBtn();
    // A static flag shared by the ornaments: they stay where they are while the popup is coming,
    // and both of its answers switch dragging on again.
    PostcardStamp::canDrag = false;
    engine::ComponentHandle<HatsController> self(this);
    // Another call starts the wait of 3.3 seconds afresh, so the popup is asked for once.
    TimerTool::Delete(winTimer);
    winTimer = TimerTool::Add(3.3f, [self] {
        if (HatsController* page = self.Get()) page->Send();
    });
}

void HatsController::HideBtn() {
    // Where the popups stand: the origin of the world is a corner of a screen canvas.
    engine::GameObject* popups = popParentTrans.Get();
    GameUtil::PlayParticleFromResource("Particals/linshi/common/game_finish", popups,
                                       popups ? popups->transform()->position() : engine::Vector3{}, 1, "pop02", 0);
    Common::PlaySoundEffect("Common:022");
    SetShown(homeBtn, false);
    if (CommonUI* hud = CommonUI::Instance()) {
        hud->HideNextButton();
        Extensions::HideGracefully(hud->heartButton.Get());
    }
    if (ScrollBaseLayer* bar = m_scroll1.Get()) bar->hide(true, true, 0, true);
}

// False as long as one of the sticker buttons still holds a touch; entries that are gone or carry
// no PostcardSticker do not count.
bool HatsController::CanSend() const {
    for (const engine::ObjectHandle& h : stickerButtons) {
        GameObject* go = h.Get();
        auto* sticker = go ? go->GetComponent<PostcardSticker>() : nullptr;
        if (sticker != nullptr && sticker->holdsTouch()) {
            engine::LogInfo("_sticker " + go->name() + " has touch _canSend = false");
            return false;
        }
    }
    return true;
}

void HatsController::Send() {
    if (!CanSend()) return;
    Common::PlaySoundEffect("Common:popup");
    SetShown(popObj, true);
    OnPlayOpeningAnim();
}

void HatsController::OnPlayOpeningAnim() {
    GameObject* frame = animPnl.Get();
    if (frame == nullptr) return;
    // Built on the first opening and reused. With auto-kill off it stays alive after it has
    // played, so the popup's answers can run it backwards; back at its start it fires OnRewind,
    // which hides the popup.
    if (!m_AnimSeq.isActive()) {
        frame->transform()->SetLocalScale({0, 0, 0});
        engine::ComponentHandle<HatsController> self(this);
        m_AnimSeq = engine::Tweens().NewSequence().SetAutoKill(false);
        m_AnimSeq.Append(engine::TweenLocalScale(engine::Tweens(), *frame->transform(), 1.0f, 0.3).SetEase(engine::Ease::OutExpo))
            .OnRewind([self] {
                if (HatsController* page = self.Get()) page->OnRewind();
            });
        // Paused after building, so that Restart starts it in the same way on the first and on
        // later openings.
        m_AnimSeq.Pause();
    }
    m_AnimSeq.Restart();
}

void HatsController::OnRewind() { SetShown(popObj, false); }

void HatsController::PlayBackAnim() { m_AnimSeq.PlayBackwards(); }

// The no button leaves the page as the yes button does, through goBack, and sets the heart key as
// well. It writes no picture and does not move the slot on.
void HatsController::OnSavePopClose() {
    Track("dressupEnd", 1, 0);
    Common::PlaySoundEffect("Common:close");
    hatsStat = HatStat::FirstStep;
    goBack = true;
    P().SetString(kAddHeartKey, "true");
    m_AnimSeq.PlayBackwards();
    PostcardStamp::canDrag = true;
}

void HatsController::OnSavePopSure() {
    Track("dressupEnd", 1, 1);
    Common::PlaySoundEffect("Common:button");
    // Must run before the slot number is stored, because SendTo may set hatIndex back to 1. With
    // hatIndex 3 the picture goes to slot 3 and 4 is stored; with a stored number above kSlots the
    // picture goes to slot 1 and 2 is stored.
    SendTo();
    engine::LogInfo("Sendto");
    P().SetInt(kHatIndexKey, hatIndex + 1);
    P().SetString(kAddHeartKey, "true");
    isCurrentSave = true;
    hatsStat = HatStat::FirstStep;
    m_AnimSeq.PlayBackwards();
    PostcardStamp::canDrag = true;
}

void HatsController::SendTo() {
    if (P().GetInt(kHatIndexKey, hatIndex) > kSlots) {
        hatIndex = 1;
        P().SetInt(kHatIndexKey, 1);
    }
    // Set before Done raises the request, because HatSave builds the file name from animalID when
    // it renders.
    if (HatSave* writer = save.Get()) writer->animalID = std::to_string(hatIndex);
    Done();
}

void HatsController::Done() {
    // This only asks for the picture. HatSave writes it before its camera's next draw, while the
    // fade that goBack starts still takes about a second, so the scene is there to be drawn.
    if (HatSave* writer = save.Get()) writer->shouldRender = true;
    // Names the slot of this picture, while kHatIndexKey moves on to the next one; the room finds
    // the latest hat by this key.
    P().SetInt(kHatNumKey, hatIndex);
    hatsStat = HatStat::FirstStep;
    goBack = true;
}

// Only raises the flag; Update does the fade and the scene change.
void HatsController::Back() { goBack = true; }

void HatsController::BackButtonClick() { HatSelectionStart(); }

void HatsController::DrawHat() {
    if (engine::Camera* cam = drawCam.Get()) cam->Render();
}

// ---- ornaments ----

void HatsController::OnItemCustomClickShiPin(ScrollItemUtil* cell) {
    if (cell == nullptr) return;
    if (cell->getUserTag() != 0) {
        Common::PlaySoundEffect("Common:025");
        // A tapped ornament appears at the middle of the screen: 1080 by 1920 pixels gives 540,
        // 960.
        const Vector3 centre{float(engine::Device::screenWidth() / 2), float(engine::Device::screenHeight() / 2), -6};
        CreateStamp(centre, Child(cell->gameObject(), "frame/Sprite"));
        return;
    }
    engine::LogInfo("小饰品取消");
    GameObject* holder = stickersHolder.Get();
    if (holder == nullptr || holder->childCount() == 0) return;
    // The newest ornament still alive flies away.
    while (!activeStickers.empty()) {
        PostcardStamp* last = activeStickers.back().Get();
        // Taken off the list before it flies, so an ornament on its way out no longer counts as
        // crowding and is not recorded by setDecoBq. Handles of destroyed ornaments are dropped on
        // the way, and the loop goes on to the next older one.
        activeStickers.pop_back();
        if (last == nullptr) continue;
        CancelDeleteAnimation(last->gameObject());
        return;
    }
}

void HatsController::OnItemCustomEndShiPin(ScrollItemUtil* cell) {
    if (cell == nullptr) return;
    engine::LogInfo("OnItemCustomEndShiPin " + cell->getItemKey());
    Common::PlaySoundEffect("Common:025");
    if (ScrollBaseLayer* bar = m_scroll1.Get()) bar->SetItemIsSelected(cell->getCategory(), cell->getUserTag(), true);
    Vector3 world;
    // The ornament lands where the dragged copy was let go, or at the pointer when there is no
    // copy. Without a camera the copy's own position is used unchanged.
    if (GameObject* copy = cell->getCloneNode()) {
        // The bar's canvas draws over the screen: the copy stands at its screen point.
        const Vector3 p = copy->transform()->position();
        engine::Camera* cam = gameCam.Get();
        world = cam ? cam->ScreenToWorldPoint({p.x, p.y, 0}) : p;
    } else if (engine::Camera* cam = gameCam.Get()) {
        const Vector3 pointer = engine::Input::mousePosition();
        world = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    }
    CreateTouchStamp(world, Child(cell->gameObject(), "frame/Sprite"));
}

// Makes an ornament with its effects, sprite, order and collider and adds it to activeStickers.
// Returns null, with nothing added, when the prefab cannot be made. Depth by age is not set here
// but in SortStamps.
PostcardStamp* HatsController::MakeStamp(Vector3 at, GameObject* image) {
    GameObject* go = GameUtil::InstantiateDump("Prefab/Hats/SecondStamp", stickersHolder.Get());
    if (go == nullptr) return nullptr;
    go->transform()->SetPosition({at.x, at.y, -6});
    GameUtil::PlayTipEx(go, 1, 1, 0, false, 2);
    GameUtil::playQAction(go);
    if (GameObject* effect = xiaoShipinEffect.Get()) {
        GameObject* copy = engine::ObjectTemplate::FromObject(*effect).Instantiate();
        if (copy != nullptr) {
            copy->transform()->SetPosition(go->transform()->localPosition());
            copy->transform()->SetLocalScale({5, 5, 5});
            copy->SetActive(true);
        }
    }
    auto* rend = go->GetComponent<engine::SpriteRenderer>();
    if (rend != nullptr) {
        // The sprite has to be set before AddFittedCollider below, which takes its shape from it.
        // An image without an Image component leaves the prefab's sprite in place.
        if (auto* picture = image ? image->GetComponent<engine::Image>() : nullptr) rend->sprite = picture->sprite;
        rend->SetSortingOrder(decorationSortingOrder);
    }
    auto* stamp = go->GetComponent<PostcardStamp>();
    // Added when the prefab does not carry one, so the rest of the page can rely on each listed
    // ornament being a PostcardStamp.
    if (stamp == nullptr) stamp = go->AddComponent<PostcardStamp>();
    stamp->myCollider = engine::ComponentHandle<engine::PolygonCollider2D>(AddFittedCollider(go, rend ? rend->sprite.get() : nullptr));
    activeStickers.push_back(engine::ComponentHandle<PostcardStamp>(stamp));
    if (CommonUI* hud = CommonUI::Instance()) hud->ShowNextButton();
    return stamp;
}

PostcardStamp* HatsController::CreateStamp(Vector3 screenPos, GameObject* image) {
    Vector3 world = screenPos;
    if (engine::Camera* cam = gameCam.Get()) world = cam->ScreenToWorldPoint(screenPos);
    PostcardStamp* stamp = MakeStamp(world, image);
    // Gives the new ornament its depth among the others; the z of -6 from MakeStamp is replaced
    // here.
    if (stamp != nullptr) SortStamps(stamp);
    return stamp;
}

// Takes a point already in world space and does not sort, so the ornament keeps the z of -6 until
// SortStamps is next called.
PostcardStamp* HatsController::CreateTouchStamp(Vector3 worldPos, GameObject* image) { return MakeStamp(worldPos, image); }

void HatsController::SortStamps(PostcardStamp* stamp) {
    if (stamp == nullptr) return;
    // Removing the ornament and adding it at the end makes it the last in the order, and also
    // drops handles of destroyed ornaments, so the numbering below has no gaps.
    ForgetStamp(stamp);
    activeStickers.push_back(engine::ComponentHandle<PostcardStamp>(stamp));
    stamp->transform()->SetAsLastSibling();
    int k = 0;
    for (const auto& h : activeStickers) {
        ++k;
        PostcardStamp* s = h.Get();
        if (s == nullptr) continue;
        // Each later ornament lies 0.01 further down the z axis: the first gets -0.01 and the
        // third -0.03. The value is kept in forceZ as well as in the position, so the two agree.
        s->forceZ = -0.01f * float(k);
        Vector3 p = s->transform()->position();
        p.z = s->forceZ;
        s->transform()->SetPosition(p);
    }
}

// Also drops the handles of ornaments already destroyed; with a null stamp only those go.
void HatsController::ForgetStamp(const PostcardStamp* stamp) {
    std::erase_if(activeStickers, [stamp](const engine::ComponentHandle<PostcardStamp>& h) {
        PostcardStamp* s = h.Get();
        return s == nullptr || s == stamp;
    });
}

// Gives the living ornaments in list order. The pointers are plain ones, for use at once and not
// to be kept over a frame.
std::vector<PostcardStamp*> HatsController::stamps() const {
    std::vector<PostcardStamp*> out;
    for (const auto& h : activeStickers)
        if (PostcardStamp* s = h.Get()) out.push_back(s);
    return out;
}

// Stops the tweens that target the object and then the two effects that run under ids of their
// own, which are killed by those ids.
void HatsController::StopAnimation(GameObject* go) {
    if (go == nullptr) return;
    auto& tweens = engine::Tweens();
    tweens.KillTarget(engine::TweenKeyOf(*go));
    tweens.Kill(GameUtil::EffectId(go, "PlayTipEx"));
    tweens.Kill(GameUtil::EffectId(go, "playQAction"));
}

namespace {
void Throw(GameObject* go, float moveScale, float duration, float speedRate) {
    if (go == nullptr) return;
    // Must come before the flight starts, or a tween still running on the ornament would change it
    // along the way.
    HatsController::StopAnimation(go);
    auto* line = go->GetOrAddComponent<PaoWuLine>();
    line->moveScale = moveScale;
    line->setPoint(duration, go->transform()->position(), speedRate);
}
} // namespace

// Duration 1 at rate 2 with a move scale of 0.008, against 2, 1 and 0.001 in
// PlayDecoDeleteAnimation.
void HatsController::CancelDeleteAnimation(GameObject* go) { Throw(go, 0.008f, 1, 2); }

void HatsController::PlayDecoDeleteAnimation(GameObject* go) { Throw(go, 0.001f, 2, 1); }

void HatsController::OnClickCrowded() {
    GameObject* holder = stickersHolder.Get();
    if (holder != nullptr && holder->childCount() > 0 && !activeStickers.empty()) {
        // The newest ornament goes at once, without a flight. Its entry is popped even when the
        // ornament is already gone. If more than kCrowdedAbove remain, Update shows the notice
        // again in a following frame.
        if (PostcardStamp* last = activeStickers.back().Get()) GameObject::Destroy(last->gameObject());
        activeStickers.pop_back();
    }
    SetShown(crowdedUI, false);
}

// ---- the slide panel ----

namespace {
// Moves the panel in half a second. Reading and writing go through a handle, so a panel destroyed
// during the slide is left alone.
engine::Tween SlideTo(engine::RectTransform& rect, engine::Vector2 to) {
    engine::ComponentHandle<engine::RectTransform> h(&rect);
    return engine::Tweens()
        .To([h] { return h.Get() ? h->anchoredPosition() : engine::Vector2{}; },
            [h](engine::Vector2 v) {
                if (auto* r = h.Get()) r->SetAnchoredPosition(v);
            },
            to, 0.5)
        .SetTarget(engine::TweenTargetOf(rect))
        .SetEase(engine::Ease::InOutCubic);
}
} // namespace

void HatsController::OnClickOut() {
    auto* rect = scrollViewTrans.Get() ? scrollViewTrans->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) return;
    engine::ComponentHandle<HatsController> self(this);
    // Stops a slide still under way, so that two do not pull at the same panel. Its closing
    // callback goes with it, and the buttons follow only the slide started last.
    pnlTween.Kill();
    pnlTween = engine::Tweens().NewSequence();
    pnlTween.Append(SlideTo(*rect, {70, 0}))
        .AppendCallback([self] {
            if (HatsController* page = self.Get()) page->SetBtnState(false);
        });
}

void HatsController::OnClickEnter() {
    auto* rect = scrollViewTrans.Get() ? scrollViewTrans->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) return;
    engine::ComponentHandle<HatsController> self(this);
    pnlTween.Kill();
    pnlTween = engine::Tweens().NewSequence();
    // The panel stands at x = -70 when open and at 70 when out; the button change waits for the
    // end of the slide.
    pnlTween.Append(SlideTo(*rect, {-70, 0}))
        .AppendCallback([self] {
            if (HatsController* page = self.Get()) page->SetBtnState(true);
        });
}

void HatsController::SetBtnState(bool isActive) {
    SetShown(exitObj, isActive);
    // Taken from the exit button's real state, so the two are opposites; when there is no exit
    // button, the enter button stays visible.
    SetShown(enterObj, !(exitObj.Get() && exitObj->activeSelf()));
}

// ---- leaving ----

void HatsController::Update() {
    const float dt = engine::Time::deltaTime();
    // The page has two states here: while it is in use the black cover fades away, and once goBack
    // is set it only darkens until the room can be loaded.
    if (!goBack) {
        if (activeStickers.size() > kCrowdedAbove) SetShown(crowdedUI, true);
        if (fade > 0) fade -= 2 * dt;
        // fade may run below 0, so the alpha is held at 0 or more.
        if (auto* img = imgFade.Get()) img->color = {0, 0, 0, std::max(0.0f, fade)};
        return;
    }
    if (!FadeOut()) return;
    // Reads the sprites of the living ornaments, so it has to come before the scene change that
    // removes them.
    setDecoBq();
    LoadingScene::GotoScene("Main", "loading", 1);
    // Cleared so that the following frames do not ask for the scene again.
    goBack = false;
}

// Each call moves the cover on by one frame's time, so it may run only once a frame. From 0 it
// takes one second to full black, twice as long as the fade-in, and it returns true from then on.
bool HatsController::FadeOut() {
    fade += engine::Time::deltaTime();
    if (auto* img = imgFade.Get()) img->color = {0, 0, 0, std::min(1.0f, fade)};
    return fade >= 1;
}

// Finds out which ornaments are on the hat by comparing sprite names with the IconDrag column,
// because a stamp does not keep its item key. Rows are numbered from 1, so a count of 3 tries
// "deco_1" to "deco_3".
void HatsController::setDecoBq() {
    const int count = CategoryCount("deco");
    for (PostcardStamp* stamp : stamps()) {
        auto* rend = stamp->GetComponent<engine::SpriteRenderer>();
        const std::string sprite = rend && rend->sprite ? rend->sprite->name() : std::string();
        for (int i = 1; i <= count; ++i) {
            const std::string key = "deco_" + std::to_string(i);
            const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
            if (row != nullptr && row->IconDrag == sprite) {
                BQUtils::AddSelectedItemsToList(key);
                // The first matching row wins, so each ornament adds at most one key.
                break;
            }
        }
    }
    // Sent once, after the keys of all ornaments have been added.
    BQUtils::TrackUseItem();
}
