/*
 * Runs the dress-up page from its creation to the photo and the stars. SuperAwake finds the scene
 * objects, makes the character, wires the buttons and builds the item bar; FinishLoadingStep then
 * shows the bar and starts the character's animations. Clicks, drops and the random button end in
 * calls to the Model, which holds the outfit, while the page keeps the bar's marks, the tracking
 * and the stars in step. The next button works twice: first it saves and starts the final show and
 * photo, then, once curStage is 1, it opens the stars.
 */
#include "minigames/P001Scene.h"

#include <algorithm>
#include <cctype>

#include "app_frame/QVCaptureHelper.h"
#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/RunaHelper.h"
#include "minigames/GoHatdiyTip.h"
#include "minigames/Stars.h"
#include "painting/takephoto.h"
#include "shell/AbTest.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/FingerTips.h"
#include "shell/GameUtil.h"
#include "shell/PopupWindowFactory.h"
#include "tables/DressConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

// Written as 0 when the page starts and as 1 when the next button is pressed after the photo.
constexpr const char* kSuccessKey = "IsDressSuccess";
// Reads as 1 until the first item has been put on, then stays 0, so the finger on the next button
// belongs to the first visit.
constexpr const char* kFirstEnterKey = "isFirstEnterDress";
constexpr const char* kChosenKey = "ChoosedNpcName";

engine::Prefs& Prefs() { return engine::Prefs::Shared(); }

// rfind from position 0 can match only at the very beginning, so the rest of the text is not
// searched.
bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

std::string Lower(std::string s) {
    // tolower is undefined for negative values, so the character is passed as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The item number of a catalogue key: the last three characters of its icon name; 0 without a row.
int ItemNumber(const std::string& category, int usertag) {
    // The number on the bar is not the art number: item 3 may have the icon "hair012", which gives
    // 12. A tag of 0 or below takes an item off and needs no lookup.
    if (usertag <= 0) return 0;
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(category + "_" + std::to_string(usertag));
    if (row == nullptr || row->IconName.size() < 3) return 0;
    // stoi throws when the tail has no leading digits; the page then carries on with 0, the
    // default look.
    try {
        return std::stoi(row->IconName.substr(row->IconName.size() - 3));
    } catch (const std::exception&) {
        engine::LogWarning("P001Scene: the icon " + row->IconName + " ends in no item number");
        return 0;
    }
}

// The old key of the category is cleared first, so the tracked list holds one item per category
// and not a history of clicks.
void ReplaceTrackedItem(const std::string& category, const std::string& key) {
    BQUtils::ClearItemKeyByCategory(category);
    BQUtils::AddSelectedItemsToList(key);
}

} // namespace

const engine::FieldTable& P001Scene::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<P001Scene>()
                                            .Add("GameUI", &P001Scene::GameUI)
                                            .Add("GameView", &P001Scene::GameView)
                                            .Add("PopupUI", &P001Scene::PopupUI)
                                            .Add("scenePet", &P001Scene::scenePet)
                                            .Add("sceneTovra", &P001Scene::sceneTovra)
                                            .Add("bg", &P001Scene::bg)
                                            .Add("bg_pet", &P001Scene::bg_pet)
                                            .Add("bgZoomIn", &P001Scene::bgZoomIn);
    return t;
}

// The message name must match the one SuperAwake passes to Invoke, which is how FinishLoadingStep
// gets called.
void P001Scene::DeclareMessages(engine::MessageTable<P001Scene>& t) { t.On("OnFinishLoading", &P001Scene::FinishLoadingStep); }

// The order here is the order handed to the bar. "dress" has no entry of its own in the outfit
// record: changeDressUp turns it into bottoms and cloth.
std::vector<std::string> P001Scene::CategoriesOf(ModelState state) {
    switch (state) {
    case ModelState::Human:
        return {"hair", "face", "cloth", "bottoms", "dress", "hat", "neck", "shoes"};
    case ModelState::Pet:
        return {"phair", "poutfit", "peyes", "phat", "pshoes"};
    case ModelState::PetFish:
        return {"phair", "pcloth", "ptail", "peyes", "phat"};
    default:
        return {};
    }
}

// A pet gets 1 star for up to one changed category, 2 for two or three and 3 from four on. Others
// get 1 for up to two, 2 for three or four and 3 from five, so a PetFish must change all five of
// its categories.
int P001Scene::StarsFor(ModelState state, int changedCount) {
    if (state == ModelState::Pet) return changedCount <= 1 ? 1 : changedCount <= 3 ? 2
                                                                                   : 3;
    return changedCount <= 2 ? 1 : changedCount <= 4 ? 2
                                                     : 3;
}

// Without a character this answers None, for which CategoriesOf gives an empty list, so callers
// need no null test of their own.
ModelState P001Scene::state() const {
    const Model* model = m_curModel.Get();
    return model ? model->curState : ModelState::None;
}

engine::GameObject* P001Scene::NextButton() const {
    CommonUI* hud = CommonUI::Instance();
    return hud ? hud->nextButton.Get() : nullptr;
}

engine::GameObject* P001Scene::FindUnderGameView(const std::string& name) const {
    engine::GameObject* view = GameView.Get();
    return view ? RunaHelper::FindGameObjectByNameInAllChildren(view, name) : nullptr;
}

// If the object is not found the sound is left out too. The object is activated before Play
// because an inactive one would not show its particles.
void P001Scene::PlayViewParticle(const std::string& name, const std::string& sound) {
    engine::GameObject* go = FindUnderGameView(name);
    if (go == nullptr) return;
    go->SetActive(true);
    if (auto* particles = go->GetComponent<engine::ParticleSystem>()) particles->Play();
    if (!sound.empty()) Common::PlaySoundEffect(sound);
}

// The result tells how the page was left: 0 by the home button, 1 by finishing, 2 by going on from
// the hat tip. Without BQUtils the time is reported as 0.
void P001Scene::TrackEnd(int result) {
    BQUtils* bq = BQUtils::Instance();
    double seconds = 0;
    if (bq) {
        bq->EndMiniGame(GetPageName(PageNumber::P001));
        seconds = bq->playminigametime();
    }
    BrindlecapHelper::Track("dressupEnd", {GetPageName(PageNumber::P001), npcName, seconds, std::int64_t(result), std::int64_t(randomBtnUseTimes)});
}

// ---- creation ----

void P001Scene::FindSceneObjects() {
    // The page sits on a root of its own; the other roots and their parts are found by name.
    auto root = [](engine::ObjectHandle& h, const char* name) {
        // A handle that already points to an object is kept; the search by name only fills empty
        // ones.
        if (!h.Get())
            if (engine::GameObject* go = engine::GameObject::Find(name)) h = go->handle();
    };
    root(GameUI, "GameUI");
    root(GameView, "GameView");
    root(PopupUI, "PopupUI");
    // These parts are searched under GameView, so that root must have been looked up before.
    for (auto [h, name] : {std::pair{&scenePet, "scenePet"}, {&sceneTovra, "sceneTovra"}, {&bg, "bg"}, {&bg_pet, "bg_pet"}, {&bgZoomIn, "bgZoomIn"}})
        if (!h->Get())
            if (engine::GameObject* go = FindUnderGameView(name)) *h = go->handle();
}

// The order matters: initModel sets npcName, which the start event reports, and makes the
// character, whose state gives initScrollMenu its categories.
void P001Scene::SuperAwake() {
    FindSceneObjects();
    BQUtils::ClearAllRecordSelectedItemsKey();
    if (BQUtils* bq = BQUtils::Instance()) bq->StartMiniGame(GetPageName(PageNumber::P001));
    initModel();
    BrindlecapHelper::Track("dressupStart", {GetPageName(PageNumber::P001), npcName});
    Invoke("OnFinishLoading", kFinishLoadingAfter);
    initScrollMenu();

    Prefs().SetInt(kSuccessKey, 0);
    // The photo frame is made now but kept inactive; TakePhoto fills it and the next press after
    // that destroys it.
    if (engine::GameObject* snapshot = GameUtil::InstantiateDump(takephoto::kPrefabPath, PopupUI.Get())) {
        snapshot->SetName("Snapshot");
        snapshot->SetActive(false);
        mSnapShot = snapshot->GetComponent<takephoto>();
    }

    CommonUI* hud = CommonUI::Instance();
    if (hud == nullptr) return;
    // The callbacks below are held by objects outside the page, so they keep a handle and do
    // nothing once it no longer finds the page.
    engine::ComponentHandle<P001Scene> self(this);
    hud->SetNextClickCallback([self] {
        if (P001Scene* page = self.Get()) page->OnNextClick();
    });
    // A pet gets the pet look of the random button; the other look stays hidden.
    if (engine::GameObject* root = hud->randomBtn.Get()) {
        const bool pet = Lower(Prefs().GetString(kChosenKey, "Atovra_a")).find("pet") != std::string::npos;
        engine::GameObject* look = RunaHelper::FindGameObjectByName(root, pet ? "randombtn02" : "randombtn01");
        if (engine::GameObject* other = RunaHelper::FindGameObjectByName(root, pet ? "randombtn01" : "randombtn02")) other->SetActive(false);
        root->SetActive(true);
        // The root is kept separately because hud->randomBtn is about to point to the look inside
        // it; OnNextClick has to hide both.
        m_randomRoot = root->handle();
        if (look) {
            hud->randomBtn = look->handle();
            // The button object has just been exchanged, so its click must be bound to the new
            // one.
            hud->ReBindButton(look);
            look->SetActive(true);
        }
        // The video marker says that group C's random dress costs a video.
        if (engine::GameObject* ad = RunaHelper::FindGameObjectByName(root, "ad")) ad->SetActive(AbTest::IsCGroup());
    }
    hud->SetHomeClickCallback([self] {
        if (P001Scene* page = self.Get()) page->TrackEnd(0);
    });
    // Only group C pays for the random dress with a video, so only there is the closing event
    // needed. The token is given back in SuperDestroy.
    if (AbTest::IsCGroup())
        m_videoToken = ZAZidadi::Instance().OnGetFreeRewardVideoClose.Subscribe([self](const std::string& key, int rewarded) {
            if (P001Scene* page = self.Get()) page->OnGetFreeVideoCallback(key, rewarded);
        });
}

// The "pet" prefix decides both the parent of the character and which of the two backgrounds is
// shown. If no character can be made, the page stays up and state() answers None.
void P001Scene::initModel() {
    npcName = Prefs().GetString(kChosenKey, "Atovra_a");
    const bool pet = StartsWith(npcName, "pet");
    engine::GameObject* place = pet ? scenePet.Get() : sceneTovra.Get();
    if (engine::GameObject* go = bg.Get()) go->SetActive(!pet);
    if (engine::GameObject* go = bg_pet.Get()) go->SetActive(pet);
    m_curModel = GameUtil::CreateNpc(npcName, place, false);
    if (!m_curModel) engine::LogError("P001Scene: no character " + npcName + " to dress");
}

void P001Scene::initScrollMenu() {
    engine::GameObject* go = GameUtil::InstantiateDump(kSideBarPath, GameUI.Get());
    ScrollBaseLayer* bar = go ? go->GetComponent<ScrollBaseLayer>() : nullptr;
    if (bar == nullptr) {
        engine::LogError("P001Scene: the item bar cannot be made");
        return;
    }
    m_scroll = bar;
    categoryValues = CategoriesOf(state());
    bar->init(2, false);
    bar->InitCategoryIcons(int(categoryValues.size()), 0, 0, categoryValues, 0, 0);
    // Without a character there are no categories, so the item callbacks are not connected.
    if (state() == ModelState::None) return;
    bar->updataCloseBtn();
    bar->m_isDressItems = true;
    engine::ComponentHandle<P001Scene> self(this);
    // Wraps a page method as a bar callback: the handle is resolved at each call, so the three
    // cell events share one guard instead of repeating it.
    auto cell = [self](void (P001Scene::*f)(ScrollItemUtil*)) {
        return [self, f](ScrollItemUtil* c) {
            if (P001Scene* page = self.Get()) (page->*f)(c);
        };
    };
    bar->OnItemCustomClick = cell(&P001Scene::OnItemCustomClick);
    bar->OnItemCustomEnd = cell(&P001Scene::OnItemCustomEnd);
    bar->OnItemCategoryCallback = cell(&P001Scene::OnCategoryClick);
    // Once the player starts dragging, the hint that shows how to drag is no longer needed.
    bar->OnItemCustomBegin = [self](ScrollItemUtil*) {
        if (P001Scene* page = self.Get()) FingerTipHelper::StopFingerMoveTip(page->GameUI.Get());
    };
    bar->m_clickBackCallback = [self] {
        if (P001Scene* page = self.Get()) FingerTipHelper::HideFingerTipPanel(page->GameUI.Get());
    };
    bar->m_clickUpCallback = [self] {
        if (P001Scene* page = self.Get()) FingerTipHelper::ShowFingerTipPnl(page->GameUI.Get());
    };
}

void P001Scene::SuperStart() {
    PBase::SuperStart();
    CommonUI* hud = CommonUI::Instance();
    // Only a button that is visible at this point gets the breathing effect.
    if (engine::GameObject* random = hud ? hud->randomBtn.Get() : nullptr; random && random->activeInHierarchy())
        GameUtil::playBreathAction(random, 1);
}

void P001Scene::FinishLoadingStep() {
    ++m_finishLoadingRuns;
    const bool person = state() == ModelState::Human;
    if (ScrollBaseLayer* bar = m_scroll.Get()) {
        // show and the demo scroll each return how long they take. Their sum delays the first
        // category and the finger hint, so neither cuts into the bar's own movement.
        const float shown = bar->show(true, 0, true);
        engine::ComponentHandle<P001Scene> self(this);
        const float demo = bar->PlayCategoryScrollRectDemoAction(shown, "bottoms", 1);
        GameUtil::DelayCall(shown + demo, [self, person] {
            P001Scene* page = self.Get();
            if (page == nullptr) return;
            // "phair" is in the lists of both pet kinds, so this one key serves Pet and PetFish.
            if (ScrollBaseLayer* b = page->m_scroll.Get()) b->ClickedCategoryByKey(person ? "hair" : "phair");
            page->playMoveFinger();
        });
    }
    if (Model* model = m_curModel.Get()) {
        // Setting the names also attaches the listener that starts random animations. The delay of
        // 0 turns them on at once, while the tap switch waits for the next tween update.
        model->setAutoAnimationFromConfig();
        model->setAutoAnimationEnable(true, 0, 13);
        model->setClickAnimationFromConfig();
        model->setClickAnimationEnable(true, 0);
        // Both sounds get the same key: one for a person, another for the pets.
        model->m_autoSound = model->m_clickSound = person ? "P001:002" : "Main:003";
        model->m_autoSoundEnable = model->m_clickSoundEnable = true;
    }
    CommonUI* hud = CommonUI::Instance();
    if (hud) hud->ShowStarSideBar(0, true);
    PlayViewParticle(person ? "npc_show" : "pet_show", "Common:018");
    if (hud) {
        engine::ComponentHandle<P001Scene> self(this);
        // The random button gets its action only here, after loading, whereas next and home are
        // connected in SuperAwake.
        hud->SetRandomBtnClickCallback([self] {
            if (P001Scene* page = self.Get()) page->OnRandomClick();
        });
    }
}

// Outside group C the clothes change at once. In group C this only starts the video, and the
// change follows in OnGetFreeVideoCallback.
void P001Scene::OnRandomClick() {
    engine::LogInfo("random change!");
    if (!AbTest::IsCGroup()) {
        RandomChangeDress();
        return;
    }
    // If the check fails, neither the source is noted nor the video started.
    if (!GameUtil::NetworkAdsCheck(kRandomVideoKey)) return;
    BQUtils::SetBQGetFreeAdsSource(int(BQUtils::BQGetFreeAdsSource::RandomChangeDress));
    ZAZidadi::Instance().PlayGetFreeRewardVideo(kRandomVideoKey, true);
}

void P001Scene::OnGetFreeVideoCallback(const std::string& key, int rewarded) {
    engine::LogError("OnNotifyGetFree=" + key + "," + std::to_string(rewarded));
    // The event is shared by other videos, so foreign keys are ignored. The unlocked flag decides;
    // the rewarded value is only logged.
    if (key != kRandomVideoKey || !ZAZidadi::Instance().IsGetFreeUnlocked(key)) return;
    // The unlock is used up before dressing, so one video pays for one random change.
    ZAZidadi::Instance().SetGetFreeUnlocked(key, false);
    RandomChangeDress();
}

// ---- the bar ----

void P001Scene::OnCategoryClick(ScrollItemUtil* cell) {
    if (cell == nullptr) return;
    m_curCategory = cell->m_category;
    // Only a person is zoomed: in for the small parts face, hat and neck, back out for any other
    // category.
    if (state() != ModelState::Human) return;
    ZoomIn(m_curCategory == "face" || m_curCategory == "hat" || m_curCategory == "neck");
}

void P001Scene::ZoomIn(bool IsZoom) {
    engine::GameObject* back = bg.Get();
    if (back == nullptr) return;
    engine::Transform& t = *back->transform();
    // The unzoomed pose is scale 1 at the origin. The zoomed one is copied from bgZoomIn, so it
    // can be adjusted by moving that object.
    engine::Vector3 scale{1, 1, 1}, position{0, 0, 0};
    if (IsZoom) {
        engine::GameObject* target = bgZoomIn.Get();
        if (target == nullptr) return;
        scale = target->transform()->localScale();
        position = target->transform()->localPosition();
    }
    // Quick switching between categories would otherwise leave two tweens pulling the same
    // transform to different places.
    engine::Tweens().KillTarget(engine::TweenKeyOf(t));
    engine::TweenLocalScale(engine::Tweens(), t, scale, 0.2);
    engine::TweenLocalPosition(engine::Tweens(), t, position, 0.2);
}

void P001Scene::OnItemCustomClick(ScrollItemUtil* cell) {
    if (cell == nullptr) return;
    FingerTipHelper::StopFingerMoveTip(GameUI.Get());
    // Index -1 is the cell that opens the hat tip and not an item; going on from the tip reports
    // the end of the page with result 2.
    if (cell->m_index == -1) {
        GoHatdiyTip* tip = PopupWindowFactory::Create<GoHatdiyTip>();
        if (tip == nullptr) return;
        engine::ComponentHandle<P001Scene> self(this);
        tip->setGotoCallBack([self] {
            if (P001Scene* page = self.Get()) page->TrackEnd(2);
        });
        tip->Show();
        return;
    }
    // A click toggles the cell: when it ends up unselected, 0 is passed and the item comes off.
    changeDressUp(cell->m_category, cell->m_isSelected ? cell->m_index : 0);
}

engine::Vector2 P001Scene::CharacterPoint(const engine::GameObject& copy) {
    const engine::Vector3 at = copy.transform()->position();
    // A copy on the UI canvas lies where the finger holds it on the screen (an overlay canvas's world is
    // the screen's pixels), which the character's camera sees at this point of the character's world.
    const engine::Canvas* canvas = copy.GetComponentInParent<engine::Canvas>();
    engine::Canvas* root = canvas ? const_cast<engine::Canvas*>(canvas)->rootCanvas() : nullptr;
    engine::Camera* main = engine::Camera::Main();
    // Without a canvas above it the copy already lies in the world, so its own position is used;
    // the same happens when there is no main camera to convert with.
    if (root == nullptr || main == nullptr) return {at.x, at.y};
    // An overlay canvas is projected without a camera, so none is passed for it; other modes use
    // the canvas's own camera.
    const std::optional<engine::RenderCamera> uiCamera =
        root->renderMode == engine::RenderMode::ScreenSpaceOverlay ? std::nullopt : root->worldCamera();
    const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(uiCamera ? &*uiCamera : nullptr, at);
    const engine::Vector3 world = main->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {world.x, world.y};
}

void P001Scene::OnItemCustomEnd(ScrollItemUtil* cell) {
    // Index 0 carries no item, and an item already selected is being worn, so a drop of either
    // changes nothing.
    if (cell == nullptr || cell->m_index == 0 || cell->m_isSelected) return;
    engine::GameObject* copy = cell->m_cloneNode.Get();
    Model* model = m_curModel.Get();
    if (copy == nullptr || model == nullptr) return;
    auto* box = model->gameObject()->GetComponent<engine::BoxCollider2D>();
    // The item counts as dropped only inside the character's box collider; anywhere else the drag
    // has no effect.
    if (box == nullptr || !box->OverlapPoint(CharacterPoint(*copy))) return;
    // A drop, unlike a click, arrives with the cell unselected, so the mark is set here before
    // dressing.
    if (ScrollBaseLayer* bar = m_scroll.Get()) bar->SetItemIsSelected(cell->m_category, cell->m_index, true);
    changeDressUp(cell->m_category, cell->m_index);
}

// ---- dressing ----

void P001Scene::changeDressUp(const std::string& category, int usertag) {
    Model* model = m_curModel.Get();
    if (model == nullptr) return;
    // The drag hint starts again after each change, except during a first visit that has already
    // moved on to the next button.
    playMoveFinger();
    ReplaceTrackedItem(category, category + "_" + std::to_string(usertag));

    const std::string current = model->getCurCategory();
    const std::int32_t* recorded = model->getData().Find(category);
    const int n = ItemNumber(category, usertag);
    // Skips work when this number is already worn and its category is the current one. A dress is
    // not caught here, as it is recorded under bottoms and cloth.
    if (recorded && *recorded == n && current == category) return;

    ScrollBaseLayer* bar = m_scroll.Get();
    const bool person = state() == ModelState::Human;
    // Evaluated before anything is dressed, since the pointer leads into the record and a newly
    // added category may move its entries. A cloth number above kOnePieceAbove means a one-piece
    // dress is worn.
    const std::int32_t* cloth = model->getData().Find(ModelBase::CLOTH);
    const bool onePiece = cloth && *cloth > kOnePieceAbove;
    const bool top = category == ModelBase::CLOTH || category == ModelBase::BOTTOMS;
    // The other half of an outfit, reset below when only one half of a one-piece dress is replaced
    // or taken off.
    const std::string other = category == ModelBase::CLOTH ? ModelBase::BOTTOMS : ModelBase::CLOTH;
    if (usertag != 0) {
        playParticle(category, usertag);
        if (!person) {
            model->changeDressUp(category, n, false);
        } else if (category == ModelBase::DRESS) {
            // The dress goes on as two halves with one number, so the separate marks for top and
            // bottoms are cleared on the bar.
            model->changeDressUp(ModelBase::BOTTOMS, n, false);
            model->changeDressUp(ModelBase::CLOTH, n, false);
            if (bar) {
                bar->SetItemIsSelected(ModelBase::CLOTH, 0, false);
                bar->SetItemIsSelected(ModelBase::BOTTOMS, 0, false);
            }
            // The model's last call left "cloth" as the current category; this puts back the
            // category the player actually chose.
            model->setCurCategory(ModelBase::DRESS);
        } else if (top) {
            // Going from a one-piece dress to a new top, the bottoms still show the dress's lower
            // half and must return to the default first. With separate clothes on, the other half
            // is kept.
            if (onePiece) model->resetCloth(other);
            model->changeDressUp(category, n, false);
            if (bar) bar->SetItemIsSelected(ModelBase::DRESS, 0, false);
        } else {
            model->changeDressUp(category, n, false);
        }
    } else if (person && category == ModelBase::DRESS) {
        model->resetCloth(ModelBase::BOTTOMS);
        model->resetCloth(ModelBase::CLOTH);
        model->setCurCategory(ModelBase::DRESS);
    } else {
        // Taking off one half of a one-piece dress takes off the other as well, or half a dress
        // would remain.
        if (person && top && onePiece) model->resetCloth(other);
        model->resetCloth(category);
    }

    // Taking something off does not bring up the next button; putting on a first item does.
    if (usertag <= 0) return;
    CommonUI* hud = CommonUI::Instance();
    if (hud) hud->ShowNextButton();
    // -1 means the preference has not been read yet, so this runs once per page. The member then
    // stays 1 for a first visit even though the stored value is already 0, and later steps rely on
    // that.
    if (isFirstEnter != -1) return;
    isFirstEnter = Prefs().GetInt(kFirstEnterKey, 1);
    if (isFirstEnter == 1) {
        Prefs().SetInt(kFirstEnterKey, 0);
        ShowNextFinger();
        // The drag hint was started at the top of this same call; it gives way to the finger on
        // the next button.
        FingerTipHelper::StopFingerMoveTip(GameUI.Get());
    }
}

// Used after the first item and again after the photo. The negative x scale mirrors the finger
// picture.
void P001Scene::ShowNextFinger() {
    engine::GameObject* next = NextButton();
    if (next == nullptr) return;
    // The hint's position is local to its panel, which lies over the button: the origin taps its middle.
    if (engine::GameObject* finger = FingerTipHelper::PlayFingerClickTip(next, {0, 0, 0}, 1.5f, 6))
        finger->transform()->SetLocalScale({-1.5f, 1.5f, 0});
}

// The sound plays in any case, but a category without a dress row stops before the particles and
// the star count.
void P001Scene::playParticle(const std::string& category, int index) {
    Common::PlaySoundEffect("P001:007");
    std::string name;
    // "dress" takes a fixed particle name here instead of one from the dress table.
    if (category == ModelBase::DRESS) {
        name = "person_clothe";
    } else {
        const DressConfig* row = DressConfig::Tem(category);
        if (row == nullptr) return;
        name = row->particleName;
    }
    PlayViewParticle(name, "");
    LightStar(category, index);
}

void P001Scene::LightStar(const std::string& category, int userTag) {
    // Stars count different categories, not clicks: for a person hair and face make 2 and give 1
    // star, cloth makes 3 and gives 2, and another cloth changes nothing. Taking an item off does
    // not lower the count.
    int count = int(m_changedCates.size());
    if (userTag > 0 && std::find(m_changedCates.begin(), m_changedCates.end(), category) == m_changedCates.end()) {
        m_changedCates.push_back(category);
        ++count;
    }
    addStar = StarsFor(state(), count);
    if (CommonUI* hud = CommonUI::Instance()) hud->LightStar(addStar, true);
}

void P001Scene::playMoveFinger() {
    if (isFirstEnter == 1) return;
    engine::GameObject* parent = GameUI.Get();
    ScrollBaseLayer* bar = m_scroll.Get();
    Model* model = m_curModel.Get();
    if (parent == nullptr || bar == nullptr || model == nullptr) return;
    // The running hint is stopped first, so repeated calls do not stack fingers.
    FingerTipHelper::StopFingerMoveTip(parent);
    const engine::Vector3 from = bar->transform()->position();
    // The finger travels from the bar to the character's x at height 0, whatever height the
    // character stands at.
    const engine::Vector3 to{model->transform()->position().x, 0, 0};
    engine::GameObject* hint = FingerTipHelper::PlayFingerMoveTip(parent, from, to, 6, 2, 6);
    if (hint == nullptr) return;
    if (hint->childCount() > 0) GameUtil::SetRendererLayer(hint->GetChild(0), "pop", true);
    hint->transform()->SetLocalScale(hint->transform()->localScale() * 2.0f);
}

void P001Scene::RandomChangeDress() {
    Model* model = m_curModel.Get();
    ScrollBaseLayer* bar = m_scroll.Get();
    if (model == nullptr) return;
    ++randomBtnUseTimes;
    std::vector<std::string> categories = categoryValues;
    // Takes a category out of the draw and clears its mark on the bar, so the mark does not
    // contradict the new outfit.
    auto drop = [&](const std::string& c) {
        categories.erase(std::remove(categories.begin(), categories.end(), c), categories.end());
        if (bar) bar->SetItemIsSelected(c, 0, false);
    };
    // The items below go straight to the model, so this single call supplies sound, particles and
    // star progress for the whole set, and the set counts as one changed category.
    if (state() == ModelState::Pet) {
        playParticle(ModelBase::POUTFIT, 1);
    } else {
        playParticle(ModelBase::DRESS, 1);
        // Half the time a one-piece dress, else top and bottoms apart.
        if (engine::Random::Shared().Range(0, 2) == 0) {
            // For a PetFish these names are not in the list, so dropping them does not narrow its
            // draw.
            drop(ModelBase::BOTTOMS);
            drop(ModelBase::CLOTH);
        } else {
            drop(ModelBase::DRESS);
        }
    }
    // Only items the bar reports as usable are drawn. Without a bar the list is empty and no
    // clothes change, though the next button still appears.
    const std::vector<std::string> usable = bar ? bar->GetCanUsedItems(categories) : std::vector<std::string>{};
    for (const std::string& category : categories) {
        std::vector<std::string> keys;
        for (const std::string& key : usable)
            if (StartsWith(key, category)) keys.push_back(key);
        // A category with no usable item keeps what the character is wearing.
        if (keys.empty()) continue;
        const std::string key = keys[std::size_t(engine::Random::Shared().Range(0, int(keys.size())))];
        const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
        if (row == nullptr) continue;
        // The category is passed explicitly so that "dress" reaches the model as such and is split
        // into bottoms and cloth there.
        model->changeDressUpWithIconName(row->IconName, category);
        ReplaceTrackedItem(category, key);
        const auto under = key.find('_');
        if (bar && under != std::string::npos) {
            try {
                // The bar wants the number from the key, 12 in "hair_12", while the model took the
                // art number from the icon name.
                bar->SetItemIsSelected(category, std::stoi(key.substr(under + 1)), true);
            } catch (const std::exception&) {
                engine::LogWarning("P001Scene: the item key " + key + " has no number");
            }
        }
    }
    if (CommonUI* hud = CommonUI::Instance()) hud->ShowNextButton();
}

// ---- finishing ----

void P001Scene::OnNextClick() {
    CommonUI* hud = CommonUI::Instance();
    // TakePhoto sets the stage to 1, so this branch is the second use of the button: the photo
    // goes away and the stars open.
    if (curStage == 1) {
        BQUtils::TrackUseItem();
        if (takephoto* photo = mSnapShot.Get()) engine::GameObject::Destroy(photo->gameObject());
        Prefs().SetInt(kSuccessKey, 1);
        if (Stars* stars = Stars::Create(state() == ModelState::Human)) {
            stars->Show();
            // Group B is shown ten times the number, so 3 stars appear as 30.
            stars->ShowStar(AbTest::IsBGroup() ? addStar * 10 : addStar);
        }
        if (hud) hud->HideNextButton();
        return;
    }
    FingerTipHelper::StopFingerMoveTip(GameUI.Get());
    if (isFirstEnter == 1) FingerTipHelper::StopFingerClickTip(NextButton());
    if (state() == ModelState::Human)
        if (engine::GameObject* back = bg.Get()) {
            engine::Transform& t = *back->transform();
            // A zoom from the last category may still be running and would fight the return to the
            // full view.
            engine::Tweens().KillTarget(engine::TweenKeyOf(t));
            engine::TweenLocalScale(engine::Tweens(), t, 1.0f, 0.5);
            engine::TweenLocalPosition(engine::Tweens(), t, {0, 0, 0}, 0.5);
        }
    if (ScrollBaseLayer* bar = m_scroll.Get()) bar->hide(true, true, 0, true);
    if (hud) {
        hud->HideNextButton();
        // The random button and its root are hidden one by one because the hud may point to the
        // look inside the root.
        for (engine::GameObject* go : {hud->homeButton.Get(), hud->randomBtn.Get(), m_randomRoot.Get()})
            if (go) go->SetActive(false);
        if (engine::Canvas* hearts = hud->heartCanvas.Get()) hearts->gameObject()->SetActive(false);
        hud->HideStarSideBar(true);
    }
    Model* model = m_curModel.Get();
    if (model) {
        // Saved before the show starts, so leaving during the show or the photo keeps the outfit.
        model->saveDataToFile();
        // Only a Pet may get a second animation: if its first lasts less than 4.5 seconds, another
        // follows. A person or PetFish plays one.
        model->playFinalShowAnimation(4.5f, state() == ModelState::Pet);
    }
    PlayViewParticle(state() == ModelState::Human ? "p001_finish" : "p001_finish (1)", "Common:022");
    // The finish is reported here, at the first press, not when the stars open.
    TrackEnd(1);

    engine::ComponentHandle<P001Scene> self(this);
    // One handle serves both waiting steps. The second delay is stored in it from inside the
    // first, so SuperDestroy can stop whichever is pending.
    m_photo.Kill();
    m_photo = GameUtil::DelayCall(kPhotoAfter, [self] {
        P001Scene* page = self.Get();
        if (page == nullptr) return;
        GameUtil::PlayParticleFromResource("Particals/linshi/common/takepic", page->GameUI.Get(), {0, 0, 0}, 1, "Default", 0, true);
        Common::PlaySoundEffect("Main:026");
        // Keeps a random animation from starting its sound around the photo.
        if (Model* m = page->m_curModel.Get()) m->m_autoSoundEnable = false;
        page->m_photo = GameUtil::DelayCall(kCaptureAfter, [self] {
            if (P001Scene* p = self.Get()) p->TakePhoto();
        });
    });
}

void P001Scene::TakePhoto() {
    // The character and the backgrounds only: the UI is not in the photo.
    auto shot = QVCaptureHelper::CaptureScreen(false, engine::LayerMask::GetMask({"Default"}));
    if (takephoto* photo = mSnapShot.Get()) photo->ShowSnapshot(shot);
    // From here on a press of the next button leads to the stars; without a hud the method ends
    // after this.
    curStage = 1;
    CommonUI* hud = CommonUI::Instance();
    if (hud == nullptr) return;
    hud->ShowNextButton();
    hud->SetNextBtnSorting("pop02");
    // On a first visit the finger is shown once more, and its picture is moved to "pop02", the
    // layer the button has just been given.
    if (isFirstEnter == 1) {
        ShowNextFinger();
        if (engine::GameObject* next = NextButton())
            if (engine::GameObject* finger = RunaHelper::FindGameObjectByName(next, "FingerClickTip"); finger && finger->childCount() > 0)
                GameUtil::SetRendererLayer(finger->GetChild(0), "pop02", true);
    }
}

void P001Scene::SuperDestroy() {
    PBase::SuperDestroy();
    m_photo.Kill();
    // A token of 0 means no subscription was made, as outside group C. It is reset afterwards so a
    // second call does not unsubscribe again.
    if (m_videoToken != 0) ZAZidadi::Instance().OnGetFreeRewardVideoClose.Unsubscribe(m_videoToken);
    m_videoToken = 0;
}
