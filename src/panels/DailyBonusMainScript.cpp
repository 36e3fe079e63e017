/*
 * Runs the bonus panel as a chain of coroutines that pass control through tile, button and video
 * callbacks. StartTask picks the day row, the box or an immediate close from the stored progress,
 * and a tap then leads to ClaimDay or OnBoxTap. A granted video comes back through
 * OnFreeRewardVideoClose, which starts ReClaimDay or another OpenBox. The close buttons, the last
 * day gift and an empty box list end in ClosePanel, which hands mTheGift to the loot hook and
 * destroys the object. Update works alongside, keeping the one-more button in step with video
 * readiness and running the mask's time limit.
 */
#include "panels/DailyBonusMainScript.h"

#include "app_frame/I18N.h"
#include "app_frame/ZAZidadi.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "foundation/SortLayerHelperScript.h"
#include "foundation/VessmarkMainExtensions.h"
#include "panels/BonusItemScript.h"
#include "panels/ClaimCoinScript.h"
#include "panels/FingerHintScript.h"
#include "panels/PanelTweens.h"

namespace Quova::MODULE::DailyBonus {

namespace {

using engine::Ease;
using engine::LoopType;

// This and the small helpers after it accept null, so a handle that resolves to nothing skips its
// step instead of stopping the whole sequence.
void SetShown(engine::Component* c, bool on) {
    if (c != nullptr) c->gameObject()->SetActive(on);
}

void SetScale(engine::Component* c, float s) {
    if (c != nullptr) c->transform()->SetLocalScale({s, s, s});
}

void SetAlpha(engine::Graphic* g, float a) {
    if (g != nullptr) g->color.a = a;
}

void Label(engine::Text* text, const std::string& words, std::shared_ptr<engine::Font> font) {
    if (text == nullptr) return;
    text->text = words;
    text->font = std::move(font);
}

// Alpha is a separate argument so a recolour can keep the fade level the text has reached; the
// alpha inside rgb is ignored.
void Colour(engine::Text* text, engine::Color rgb, float alpha) {
    if (text != nullptr) text->color = {rgb.r, rgb.g, rgb.b, alpha};
}

// Clearing before adding leaves one click action on the object, so wiring the same button twice
// cannot run two actions for one tap.
void ReplaceClick(engine::GameObject* go, std::function<void()> action) {
    if (go == nullptr) return;
    auto* listener = Quova::MODULE::EventTriggerListener::Get(go);
    listener->OnRunaClick.Clear();
    listener->OnRunaClick.Add(std::move(action));
}

// Ends the tweens keyed to the component's transform, such as scale pulses. Tweens keyed to the
// graphic itself are a separate target, which HideButtonsAndClose kills on its own.
void KillTweens(engine::Component* c) {
    if (c != nullptr) engine::Tweens().KillTarget(engine::TweenKeyOf(*c->transform()));
}

// The one-more button's endless pulse; it outlives its own completion so the look can pause and resume it.
engine::Tween ButtonPulse(engine::Image& button) {
    // A pulse stopped halfway leaves the button at some scale between 1 and 1.2. Resetting to 1
    // after the kill gives the new pulse its proper base: 1 to 1.2 in 0.3 s and back in another
    // 0.3 s, without end.
    KillTweens(&button);
    button.transform()->SetLocalScale({1, 1, 1});
    return engine::TweenLocalScale(engine::Tweens(), *button.transform(), 1.2f, 0.3)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetAutoKill(false);
}

// Suspends until the tween is no longer active, whether it finished or was killed. Do not pass it
// a ButtonPulse tween: that one loops for ever, so the wait would last until something killed it.
// The local copy lives in the coroutine's frame and does not depend on the caller's reference.
engine::Task Wait(const engine::Tween& tween) {
    const engine::Tween t = tween;
    auto running = [t] { return t.isActive(); };
    co_await engine::WaitWhile(running);
}

engine::Vector2 GiftBounds(bool landscape) { return landscape ? C::ITEM_BOUND : C::ITEM_BOUND_PORTRAIT; }

// Sizes the picture to fit 450 by 300 in landscape or 460 by 454 in portrait. A missing texture,
// or one that is not a Texture2D, leaves the current size alone.
void FitGift(engine::RawImage& picture, bool landscape) {
    auto* tex = dynamic_cast<engine::Texture2D*>(picture.texture.get());
    if (tex == nullptr) return;
    const engine::Vector2 bounds = GiftBounds(landscape);
    const engine::Rect fit = VessmarkMain::Extensions::BestFit(*tex, bounds.x, bounds.y, 1.0f, false);
    picture.rectTransform()->SetSizeDelta({fit.width, fit.height});
}

} // namespace

// Ties field names to the members they fill. The hooks, the icon lists, coinNums and isLandscape
// are absent because code sets them, not the field data. A renamed member can keep its string,
// which is the name looked up.
const engine::FieldTable& DailyBonusMainScript::Fields() {
    using T = DailyBonusMainScript;
    // A function-local static, so the table is built on the first call and shared by all panels.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("dayPanel", &T::dayPanel)
                                            .Add("days", &T::days)
                                            .Add("panelTitle", &T::panelTitle)
                                            .Add("thanksBtn", &T::thanksBtn)
                                            .Add("closeBtn", &T::closeBtn)
                                            .Add("getMoreBtn", &T::getMoreBtn)
                                            .Add("videoIcon", &T::videoIcon)
                                            .Add("btnText", &T::btnText)
                                            .Add("btnText1", &T::btnText1)
                                            .Add("btnText2", &T::btnText2)
                                            .Add("giftPanel", &T::giftPanel)
                                            .Add("giftRoot", &T::giftRoot)
                                            .Add("blockBg", &T::blockBg)
                                            .Add("itemBg", &T::itemBg)
                                            .Add("boxPanel", &T::boxPanel)
                                            .Add("boxAnim", &T::boxAnim)
                                            .Add("boxPanelTitle", &T::boxPanelTitle)
                                            .Add("boxThanksBtn", &T::boxThanksBtn)
                                            .Add("boxCloseBtn", &T::boxCloseBtn)
                                            .Add("boxGetMoreBtn", &T::boxGetMoreBtn)
                                            .Add("boxVideoIcon", &T::boxVideoIcon)
                                            .Add("boxBtnText", &T::boxBtnText)
                                            .Add("boxBtnText1", &T::boxBtnText1)
                                            .Add("boxBtnText2", &T::boxBtnText2)
                                            .Add("boxGiftRoot", &T::boxGiftRoot)
                                            .Add("giftItem", &T::giftItem)
                                            .Add("boxCoinText", &T::boxCoinText)
                                            .Add("charRoot", &T::charRoot)
                                            .Add("panelMask", &T::panelMask)
                                            .Add("fingerHint", &T::fingerHint)
                                            .Add("successParticle", &T::successParticle);
    return t;
}

void DailyBonusMainScript::SetLayerName(const std::string& name) {
    m_layerName = name;
    // The false argument leaves inactive canvases out, which is why ShowDayRow sets the name again
    // on the row it has just switched on.
    for (engine::Canvas* canvas : gameObject()->GetComponentsInChildren<engine::Canvas>(false))
        canvas->SetSortingLayerName(name);
}

void DailyBonusMainScript::SetCamera(engine::Camera* camera) {
    if (camera == nullptr) return;
    // Only a canvas on the panel's own object is considered. The render mode changes along with
    // the camera because a canvas uses its camera in the camera-space modes.
    if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) {
        canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
        canvas->SetWorldCameraComponent(camera);
    }
}

int DailyBonusMainScript::BoxOpenIndex() const {
    if (boxGiftIcons.empty()) return 0;
    // Wraps the running box number onto the icon list: with 3 icons, box 7 shows icon 1. The early
    // return keeps an empty list from causing a modulo by zero.
    return mToOpenIndex % int(boxGiftIcons.size());
}

void DailyBonusMainScript::PlaySound(const std::string& clip) {
    auto* source = gameObject()->GetOrAddComponent<engine::AudioSource>();
    if (source->isPlaying()) return;
    auto loaded = engine::Resources::Load<engine::AudioClip>("Sounds/" + clip);
    if (!loaded) return;
    // The member keeps a reference to the clip after this call returns, while the source is still
    // playing it. A clip that fails to load leaves the previous one in place.
    m_clip = std::move(loaded);
    source->SetClip(m_clip);
    source->SetLoop(false);
    source->Play();
}

void DailyBonusMainScript::Start() { StartCoroutine(StartTask()); }

void DailyBonusMainScript::Update() { UpdateState(false); }

// The pulses loop endlessly and do not kill themselves, so they have to be stopped here or they
// would go on targeting the buttons' transforms. Token 0 stands for no subscription, the same test
// StartTask uses.
void DailyBonusMainScript::OnDestroy() {
    if (m_closeToken != 0) ZAZidadi::Instance().OnGetFreeRewardVideoClose.Unsubscribe(m_closeToken);
    m_closeToken = 0;
    for (engine::Tween* pulse : {&getBtnAnim, &boxGetBtnAnim})
        if (pulse->isActive()) pulse->Kill();
}

engine::Task DailyBonusMainScript::StartTask() {
    // The one-more button stays at scale 0 until GiftArrival starts its pulse, which puts it back
    // to 1.
    SetScale(getMoreBtn.Get(), 0);
    ShowMask(true);
    PlaySound(C::GetSoundName("AUDIO_COME_TOMORROW"));
    // The index is the last claimed day, counted from 0. From -1 to 3 at least one day tile is
    // left, for example 3 leaves the fifth; at 4 the row is used up and the box takes over if
    // there are amounts to give.
    if (C::GotDayInx() <= 3)
        co_await ShowDayRow();
    else if (!coinNums.empty())
        co_await ShowBoxPanel();
    else
        co_await ClosePanel();
    ShowMask(false);
    co_await engine::NextFrame{};
    if (m_closeToken == 0) {
        // The callback carries a handle, not this, so a video that closes after the panel is gone
        // finds null and does nothing.
        engine::ComponentHandle<DailyBonusMainScript> self(this);
        m_closeToken = ZAZidadi::Instance().OnGetFreeRewardVideoClose.Subscribe(
            [self](const std::string& key, int rewarded) {
                if (DailyBonusMainScript* panel = self.Get()) panel->OnFreeRewardVideoClose(key, rewarded);
            });
    }
    if (OnPanelOpen) OnPanelOpen();
}

// ---- the day row ----

engine::Task DailyBonusMainScript::ShowDayRow() {
    if (engine::CanvasGroup* group = dayPanel.Get()) {
        SetShown(group, true);
        // The row's canvas may have been inactive when SetLayerName ran, so its first child gets
        // the layer name here, once the row is active.
        engine::Transform* row = group->transform();
        if (row->childCount() > 0)
            if (auto* canvas = row->GetChild(0)->gameObject()->GetComponent<engine::Canvas>())
                canvas->SetSortingLayerName(m_layerName);
    }
    Label(panelTitle.Get(), C::PanelTitle(), C::GetFont());
    Label(thanksBtn.Get(), C::BtnThanksText(), C::GetFont());
    SetPanelBtnActions(closeBtn.Get(), thanksBtn.Get(), getMoreBtn.Get(), true);
    if (engine::GameObject* gift = giftPanel.Get()) gift->SetActive(false);
    // The three buttons are wired above but stay hidden until GiftArrival shows them, so closing
    // or asking for more is not offered before a gift has been claimed.
    SetShown(closeBtn.Get(), false);
    SetShown(thanksBtn.Get(), false);
    SetShown(getMoreBtn.Get(), false);

    engine::ComponentHandle<DailyBonusMainScript> self(this);
    // At most five tiles are shown however many are assigned, and an empty slot is skipped without
    // its delay. An icon list that is too short gives a null icon instead of an out-of-range read.
    for (int i = 0; i < int(days.size()) && i < 5; ++i) {
        BonusItemScript* tile = days[i].Get();
        if (tile == nullptr) continue;
        const ItemState state = C::GetItemState(i);
        if (state == ItemState::PreGot) theDay = tile;
        auto icon = i < int(itemIcons.size()) ? itemIcons[i] : nullptr;
        // Show runs as a coroutine on the tile and is not awaited, so the tiles' animations
        // overlap. Both callbacks resolve the panel through a handle, and the second returns an
        // empty task when the panel no longer exists.
        tile->StartCoroutine(tile->Show(
            m_layerName, I18N::Font(true), C::GetNameOfDay(i), icon, state, blockBg, itemBg, C::GetNameOfDayColor(i),
            giftRoot.Get(),
            [self] {
                if (DailyBonusMainScript* panel = self.Get()) panel->ClaimDay();
            },
            [self]() -> engine::Task {
                DailyBonusMainScript* panel = self.Get();
                return panel ? panel->GiftArrival() : engine::Task();
            },
            nullptr));
        // Staggers the tiles: five of them start at 0, 0.25, 0.5, 0.75 and 1 s, and the loop ends
        // at 1.25 s.
        co_await engine::WaitForSeconds(float(C::QuarterSecond));
    }
    // theDay is set only if a tile was in the PreGot state. Its picture is remembered as the gift
    // that ClosePanel will pass to DoGiftToLoot, and the finger points at it.
    if (BonusItemScript* day = theDay.Get()) {
        mTheGift = day->item.Get();
        if (engine::RawImage* picture = day->item.Get()) PointFinger(picture->transform(), {0.3f, -0.4f, 0}, false);
    }
    co_await engine::NextFrame{};
}

void DailyBonusMainScript::RefreshTiles() {
    for (int i = 0; i < int(days.size()); ++i)
        if (BonusItemScript* tile = days[i].Get()) tile->SetState(C::GetItemState(i));
}

// The mask goes up first so nothing else can be tapped during the claim. SetItemGot has to come
// before the report and RefreshTiles, since both read the stored progress and would otherwise show
// the day before.
void DailyBonusMainScript::ClaimDay() {
    ShowMask(true);
    C::SetItemGot();
    if (OnSaveGiftClaimed) OnSaveGiftClaimed(C::GotDayInx(), int(ClaimFrom::Day));
    RefreshTiles();
    if (engine::GameObject* gift = giftPanel.Get()) gift->SetActive(true);
    PlaySound("bling1");
    HideFinger();
}

engine::Task DailyBonusMainScript::GiftArrival() {
    PlaySound(C::GetSoundName("AUDIO_CHEERS_GIFT"));
    // Index 4 is the fifth and last day gift, so there is no next tile to offer for a video. The
    // buttons are hidden and the panel closes by itself.
    if (C::GotDayInx() >= 4) {
        SetShown(closeBtn.Get(), false);
        SetShown(thanksBtn.Get(), false);
        SetShown(getMoreBtn.Get(), false);
        co_await ClosePanel();
        co_return;
    }
    SetShown(closeBtn.Get(), true);
    SetShown(thanksBtn.Get(), true);
    SetShown(getMoreBtn.Get(), true);
    // The order matters: the button must be active or UpdateState passes over it, and the pulse
    // must exist by then so that a button still waiting for a video gets its pulse paused.
    if (engine::Image* more = getMoreBtn.Get()) getBtnAnim = ButtonPulse(*more);
    SetScale(closeBtn.Get(), 0);
    UpdateState(true);
    // The decline text stays transparent for 2 s while the one-more offer stands alone; then it
    // appears at once and the close button grows from 0 to full size in 0.5 s.
    SetAlpha(thanksBtn.Get(), 0);
    if (engine::Image* more = getMoreBtn.Get()) more->color = engine::Color::white();
    if (engine::Image* more = getMoreBtn.Get())
        PointFinger(more->transform(), {isLandscape ? 2.4f : 1.0f, -0.2f, 0}, true);
    co_await engine::WaitForSeconds(2.0f);
    SetAlpha(thanksBtn.Get(), 1);
    if (engine::Graphic* close = closeBtn.Get())
        engine::TweenLocalScale(engine::Tweens(), *close->transform(), 1.0f, 0.5).SetEase(Ease::OutBack);
    co_await engine::NextFrame{};
    ShowMask(false);
}

// Claims the next day after a granted video. The gift on the stage goes back into its own tile
// first, then the following tile plays its claim effect. With day 1 claimed, days[1] gets its
// picture back and days[2] is the new gift.
engine::Task DailyBonusMainScript::ReClaimDay() {
    SetScale(getMoreBtn.Get(), 0);
    if (engine::Text* thanks = thanksBtn.Get()) co_await Wait(panels::FadeAlpha(*thanks, 0, 0.2));
    co_await engine::NextFrame{};

    // Read before SetItemGot moves the progress on, because both the old and the next tile are
    // worked out from it. The report further down reads the index again to get the new day.
    const int claimed = C::GotDayInx();
    BonusItemScript* tile = claimed >= 0 && claimed < int(days.size()) ? days[claimed].Get() : nullptr;
    engine::RawImage* picture = tile ? tile->item.Get() : nullptr;
    if (picture != nullptr && tile->itemBg.Get() != nullptr) {
        engine::RectTransform* rt = picture->rectTransform();
        // Parented without keeping the world position and then zeroed, the picture sits centred in
        // its tile. Dropping the sorting override lets it draw in the tile's own order again.
        rt->SetParent(tile->itemBg->transform(), false);
        rt->SetLocalPosition({0, 0, 0});
        rt->SetAnchoredPosition({0, 0});
        FitGift(*picture, isLandscape);
        if (auto* canvas = picture->gameObject()->GetComponent<engine::Canvas>()) canvas->overrideSorting = false;
    }
    BonusItemScript* next = claimed + 1 < int(days.size()) ? days[claimed + 1].Get() : nullptr;
    // Nothing has been stored or reported yet at this point, so leaving here does not use up a
    // day. The mask has to be lifted on this path too.
    if (picture == nullptr || !picture->texture || next == nullptr) {
        ShowMask(false);
        co_return;
    }
    C::SetItemGot();
    if (OnSaveGiftClaimed) OnSaveGiftClaimed(C::GotDayInx(), int(ClaimFrom::DayMore));
    // The tile could be destroyed while its effect runs, so the pointer is fetched again through
    // the handle after the await.
    engine::ComponentHandle<BonusItemScript> nextHandle(next);
    co_await next->DoGotEffect();
    if ((next = nextHandle.Get()) != nullptr) mTheGift = next->item.Get();
    RefreshTiles();
    ShowMask(false);
}

// ---- the box ----

engine::Task DailyBonusMainScript::ShowBoxPanel() {
    Label(boxPanelTitle.Get(), C::PanelTitle(), C::GetFont());
    Label(boxThanksBtn.Get(), C::BtnThanksText(), C::GetFont());
    HideFinger();
    SetShown(boxGiftRoot.Get(), false);
    if (engine::GameObject* box = boxPanel.Get()) box->SetActive(true);
    SetShown(boxAnim.Get(), true);
    SetShown(boxCloseBtn.Get(), false);
    SetShown(boxThanksBtn.Get(), false);
    SetShown(boxGetMoreBtn.Get(), false);
    engine::SkeletonGraphic* box = boxAnim.Get();
    if (box != nullptr) {
        SetScale(box, 0);
        co_await Wait(engine::TweenLocalScale(engine::Tweens(), *box->transform(), 0.8f, 0.3).SetEase(Ease::OutBack));
    }
    // Fetched again because the object may have gone during the scale tween. The tap is wired only
    // after the box has grown to 0.8, and the finger then points at it.
    if ((box = boxAnim.Get()) != nullptr) {
        engine::ComponentHandle<DailyBonusMainScript> self(this);
        ReplaceClick(box->gameObject(), [self] {
            if (DailyBonusMainScript* panel = self.Get()) panel->OnBoxTap();
        });
        if (engine::AnimationState* state = box->state()) state->SetAnimation(1, "aniIdle", true);
        PointFinger(box->transform(), {0, 0, 0}, false);
    }
    // StartTask's mask is still up during this wait, about 2.3 s of its 5 s with the box's
    // entrance, so the buttons have their actions before a tap on the box can show them.
    co_await engine::WaitForSeconds(2.0f);
    SetPanelBtnActions(boxCloseBtn.Get(), boxThanksBtn.Get(), boxGetMoreBtn.Get(), false);
}

void DailyBonusMainScript::OnBoxTap() {
    // The box pays once a tap cycle: its listener goes with the first tap, so taps while it opens cannot
    // report the same box again.
    if (engine::SkeletonGraphic* box = boxAnim.Get()) {
        if (auto* listener = box->gameObject()->GetComponent<Quova::MODULE::EventTriggerListener>())
            listener->OnRunaClick.Clear();
    }
    if (OnSaveGiftClaimed) OnSaveGiftClaimed(mToOpenIndex, int(ClaimFrom::Box));
    PlaySound("Common_021");
    // The date is stored at the tap, not after the animation, so leaving during the opening still
    // counts as today's claim.
    C::SaveClaimedDate();
    // Box 0 opens without a pause; any other starting index lets the idle animation run for 1.3 s
    // first.
    StartCoroutine(OpenBox(mToOpenIndex != 0 ? 1.3 : 0.0));
}

// Plays one opening, for the tapped box and for each one won by video. It prepares the buttons and
// the gift out of sight, opens the box, grows the gift, drops the box away and then fades the
// close options in.
engine::Task DailyBonusMainScript::OpenBox(double wait) {
    // The close options are made active but fully transparent, both taking the decline text's
    // colour, so the fades at the end have only alpha to change.
    engine::Color hidden = boxThanksBtn.Get() ? boxThanksBtn->color : engine::Color::white();
    hidden.a = 0;
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(boxThanksBtn.Get()), boxCloseBtn.Get()}) {
        SetShown(g, true);
        if (g != nullptr) g->color = hidden;
    }
    SetShown(boxGetMoreBtn.Get(), true);
    UpdateState(true);
    if (engine::Image* more = boxGetMoreBtn.Get()) boxGetBtnAnim = ButtonPulse(*more);
    SetScale(boxGiftRoot.Get(), 0);
    HideFinger();
    PlaySound("bling1");

    if (engine::RawImage* gift = giftItem.Get()) {
        SetShown(gift, true);
        const int at = BoxOpenIndex();
        if (at < int(boxGiftIcons.size())) gift->texture = boxGiftIcons[at];
        // The native size is the fallback: FitGift replaces it for a Texture2D and leaves it for
        // other kinds of texture.
        gift->SetNativeSize();
        gift->color = engine::Color::white();
        FitGift(*gift, isLandscape);
    }
    const int amount = coinNums[std::size_t(BoxOpenIndex())];
    // CoinList reads 0 outside its range, so a missing amount hides the label just as a zero does.
    // An amount of 30 is shown as "+ 30".
    if (amount < 1)
        SetShown(boxCoinText.Get(), false);
    else {
        SetShown(boxCoinText.Get(), true);
        Label(boxCoinText.Get(), "+ " + std::to_string(amount), C::GetFont());
    }

    SetShown(boxGiftRoot.Get(), true);
    if (engine::SkeletonGraphic* box = boxAnim.Get()) {
        KillTweens(box);
        // An earlier opening ended with the box 2000 units down, so it has to be brought back
        // before it can open again.
        box->rectTransform()->SetAnchoredPosition({0, 0});
        if (wait != 0) {
            if (engine::AnimationState* state = box->state()) state->SetAnimation(1, "aniIdle", false);
            co_await engine::WaitForSeconds(float(wait));
        }
    }
    if (engine::SkeletonGraphic* box = boxAnim.Get())
        if (engine::AnimationState* state = box->state()) state->SetAnimation(1, "aniOpen", false);
    if (engine::RectTransform* root = boxGiftRoot.Get())
        co_await Wait(engine::TweenLocalScale(engine::Tweens(), *root, 1.0f, 0.83).SetEase(Ease::OutBack));

    // Touches return once the gift is fully shown; the box's fall and the fades that follow run
    // without the mask.
    ShowMask(false);
    if (engine::RawImage* gift = giftItem.Get()) {
        // From here on ClosePanel hands over this gift. The old pulse is killed and the scale
        // reset to 1, so repeated openings do not stack pulses or start from a shrunken size.
        mTheGift = gift;
        KillTweens(gift);
        gift->transform()->SetLocalScale({1, 1, 1});
        panels::PulseScale(*gift->transform(), 0.93f);
    }
    if (engine::SkeletonGraphic* box = boxAnim.Get()) {
        engine::RectTransform* rt = box->rectTransform();
        // Takes 0.7 s in all, a 0.2 s delay and a 0.5 s fall. Only y changes, since the current x
        // is reused.
        co_await Wait(panels::TweenAnchoredPosition(*rt, {rt->anchoredPosition().x, -2000}, 0.5)
                          .SetEase(Ease::InBack)
                          .SetDelay(0.2));
    }

    PlaySound(C::GetSoundName("AUDIO_CHEERS_BOX"));
    if (engine::Image* more = boxGetMoreBtn.Get()) {
        more->transform()->SetLocalScale({1, 1, 1});
        more->color = engine::Color::white();
    }
    // The close button's fade is started but not awaited. It has the same timing as the decline
    // text's, 0.4 s of delay and 0.5 s of fade, so both finish together.
    if (engine::Graphic* close = boxCloseBtn.Get()) panels::FadeAlpha(*close, 1, 0.5).SetDelay(0.4);
    if (engine::Text* thanks = boxThanksBtn.Get()) co_await Wait(panels::FadeAlpha(*thanks, 1, 0.5).SetDelay(0.4));
    if (engine::Image* more = boxGetMoreBtn.Get())
        PointFinger(more->transform(), {isLandscape ? 2.4f : 1.0f, -0.2f, 0}, true);
}

// ---- buttons, videos and the close ----

void DailyBonusMainScript::SetPanelBtnActions(engine::Graphic* close, engine::Graphic* thanks, engine::Image* more,
                                              bool dayPanelButtons) {
    engine::ComponentHandle<DailyBonusMainScript> self(this);
    for (engine::Graphic* button : {close, thanks}) {
        if (button == nullptr) continue;
        engine::ComponentHandle<engine::Graphic> handle(button);
        ReplaceClick(button->gameObject(), [self, handle, dayPanelButtons] {
            engine::Graphic* g = handle.Get();
            if (g == nullptr || self.Get() == nullptr) return;
            // The listener goes with the first tap, so more taps during the 0.2 s shake cannot
            // start a second close. The close itself begins when the shake completes.
            Quova::MODULE::EventTriggerListener::Remove(g);
            engine::ShakeScale(engine::Tweens(), *g->transform(), {0.3f, 0.3f, 0.3f}, 0.2, 50, 90.0f, true)
                .OnComplete([self, dayPanelButtons] {
                    if (DailyBonusMainScript* panel = self.Get())
                        panel->StartCoroutine(panel->HideButtonsAndClose(dayPanelButtons));
                });
        });
    }
    if (more != nullptr)
        ReplaceClick(more->gameObject(), [self, dayPanelButtons] {
            if (DailyBonusMainScript* panel = self.Get()) panel->OnMoreTap(dayPanelButtons);
        });
}

void DailyBonusMainScript::OnMoreTap(bool dayPanelButtons) {
    HideFinger();
    // Without a ready video the tap does nothing more than hide the finger. Clearing the flag
    // turns away a second tap and makes UpdateState ask the bridge again.
    if (!isGetFreeRewardVideoReady) return;
    isGetFreeRewardVideoReady = false;
    ShowMask(true);
    if (OnStartPlayGetFreeRewardVideo) OnStartPlayGetFreeRewardVideo(dayPanelButtons ? 0 : 1);
    ZAZidadi::Instance().PlayGetFreeRewardVideo(dayPanelButtons ? mDayGetFreeKey : mBoxGetFreeKey, true);
}

// The reward count is ignored; the grant is decided by asking the bridge about the key. Both video
// hooks run before any progress changes, so they get the index of the gift already claimed: after
// box 0 the callback gets 0 and the later claim report gets 1.
void DailyBonusMainScript::OnFreeRewardVideoClose(const std::string& key, int) {
    const bool granted = ZAZidadi::Instance().IsGetFreeUnlocked(key);
    if (OnVideoPlayed) OnVideoPlayed(granted ? 1 : 0);
    if (OnVideoPlayedCallback) {
        if (key == mDayGetFreeKey)
            OnVideoPlayedCallback(ClaimFrom::DayMore, C::GotDayInx(), granted);
        else
            OnVideoPlayedCallback(ClaimFrom::BoxMore, mToOpenIndex, granted);
    }
    // A refused video lifts the mask OnMoreTap raised, leaving the panel as it was so the player
    // can try again or close.
    if (!granted) {
        ShowMask(false);
        return;
    }
    ShowMask(true);
    HideFinger();
    if (key == mDayGetFreeKey) {
        StartCoroutine(ReClaimDay());
    } else if (key == mBoxGetFreeKey) {
        // Incremented before the report and OpenBox, since both use the new box number. The claim
        // date was already stored by the tap on the box.
        ++mToOpenIndex;
        if (OnSaveGiftClaimed) OnSaveGiftClaimed(mToOpenIndex, int(ClaimFrom::BoxMore));
        StartCoroutine(OpenBox(0.6));
    }
}

void DailyBonusMainScript::UpdateState(bool force) {
    // Once true, readiness is not asked for again until OnMoreTap clears it, so the bridge is
    // polled only while the button is waiting.
    if (!isGetFreeRewardVideoReady) isGetFreeRewardVideoReady = ZAZidadi::Instance().IsGetFreeRewardVideoReady(false, "");
    if (engine::Image* more = getMoreBtn.Get(); more && more->gameObject()->activeInHierarchy())
        UpdateButtonLook(more, videoIcon.Get(), btnText.Get(), btnText1.Get(), btnText2.Get(), getBtnAnim, force);
    if (engine::Image* more = boxGetMoreBtn.Get(); more && more->gameObject()->activeInHierarchy())
        UpdateButtonLook(more, boxVideoIcon.Get(), boxBtnText.Get(), boxBtnText1.Get(), boxBtnText2.Get(), boxGetBtnAnim,
                         force);
    engine::RectTransform* mask = panelMask.Get();
    if (mask != nullptr && mask->gameObject()->activeSelf()) {
        // Hiding the mask elsewhere does not refill the countdown: a mask shown for 2 s leaves 3 s
        // for the next showing. It returns to 5 s when it runs out.
        if (maskDuration <= 0) maskDuration = kMaskSeconds;
        maskDuration -= engine::Time::deltaTime();
        if (maskDuration <= 0) {
            maskDuration = kMaskSeconds;
            ShowMask(false);
        }
    }
}

void DailyBonusMainScript::UpdateButtonLook(engine::Image* button, engine::RawImage* icon, engine::Text* text,
                                            engine::Text* text1, engine::Text* text2, engine::Tween& pulse,
                                            bool force) {
    const bool ready = isGetFreeRewardVideoReady;
    // Update comes here every frame while a button is visible. The icon's texture serves as the
    // record of the look last applied, so the fonts, texts and sprite are set again only when
    // readiness changes or the caller forces it.
    if (!force && ClaimCoinScript::VideoMarkFits(icon, ready)) return;
    if (icon != nullptr) icon->texture = ClaimCoinScript::VideoMark(ready);
    const auto bold = I18N::Font(true);
    Label(text, ready ? std::string() : I18N::Get("CONNECTING"), bold);
    Label(text1, I18N::Get("GET_FREE1"), bold);
    Label(text2, ready ? I18N::Get("GET_FREE2") : std::string(), bold);
    if (ready) {
        // The present alpha is carried over so that a change of readiness during
        // HideButtonsAndClose's fade does not make the texts opaque again.
        const float alpha = text1 ? text1->color.a : 1.0f;
        Colour(text1, ClaimCoinScript::kReadyColour, alpha);
        Colour(text2, ClaimCoinScript::kReadyColour, alpha);
    } else {
        const float alpha = text ? text->color.a : 1.0f;
        Colour(text, ClaimCoinScript::kWaitingColour, alpha);
        Colour(text1, ClaimCoinScript::kWaitingColour, alpha);
    }
    // Only a ready button pulses. Pausing keeps the tween alive, so it can carry on when a video
    // becomes available.
    if (pulse.isActive()) {
        if (ready)
            pulse.Play();
        else
            pulse.Pause();
    }
    button->sprite = engine::Resources::Load<engine::Sprite>(ready ? ClaimCoinScript::kReadySprite : ClaimCoinScript::kWaitingSprite);
}

engine::Task DailyBonusMainScript::HideButtonsAndClose(bool dayPanelButtons) {
    HideFinger();
    std::vector<engine::Graphic*> fade;
    engine::RectTransform* stage = nullptr;
    if (dayPanelButtons) {
        fade = {closeBtn.Get(), thanksBtn.Get(), getMoreBtn.Get(), videoIcon.Get(), btnText.Get(), btnText1.Get(), btnText2.Get()};
        stage = giftRoot.Get();
    } else {
        fade = {boxCloseBtn.Get(), boxThanksBtn.Get(), boxGetMoreBtn.Get(), boxVideoIcon.Get(), boxBtnText.Get(),
                boxBtnText1.Get(), boxBtnText2.Get(), boxPanelTitle.Get()};
        stage = boxGiftRoot.Get();
    }
    // Relies on both lists above starting with close, decline and one-more. Keep those three
    // first, or taps will still reach a button while it fades.
    for (std::size_t i = 0; i < 3; ++i) Quova::MODULE::EventTriggerListener::Remove(fade[i]);
    if (stage != nullptr)
        if (auto* glow = stage->gameObject()->GetComponent<engine::Graphic>()) {
            // Ends a tween already running on the stage's graphic, which would otherwise work
            // against the fade to 0.
            engine::Tweens().KillTarget(engine::TweenKeyOf(*glow));
            fade.push_back(glow);
        }
    for (engine::Graphic* g : fade)
        if (g != nullptr) panels::FadeAlpha(*g, 0, 0.5);
    co_await ClosePanel();
}

engine::Task DailyBonusMainScript::ClosePanel() {
    // Several paths can ask for the close. The flag lets the first one through, so the hooks run
    // once and the gift is handed over once.
    if (m_closing) co_return;
    m_closing = true;
    PlaySound("bling2");
    if (SortLayerHelperScript* particles = successParticle.Get()) {
        SetShown(particles, true);
        particles->SetLayerName(m_layerName);
        particles->SetLayerValue(200);
    }
    if (OnHideCharacter) OnHideCharacter();
    if (engine::CanvasGroup* group = dayPanel.Get()) {
        engine::ComponentHandle<engine::CanvasGroup> h(group);
        // Fades the whole day group in 0.5 s. The getter and setter go through a handle because
        // the tween may still tick after the group is destroyed.
        co_await Wait(engine::Tweens()
                          .To([h] { return h.Get() ? h->alpha : 0.0f; },
                              [h](float a) {
                                  if (engine::CanvasGroup* g = h.Get()) g->alpha = a;
                              },
                              0.0f, 0.5)
                          .SetTarget(engine::TweenTargetOf(*group)));
    }
    // Leaves time for the particles: with a day group present, the gift is handed over about 2.7 s
    // after the close began.
    co_await engine::WaitForSeconds(2.2f);
    SetShown(dayPanel.Get(), false);
    // Must come before Destroy, as the gift's graphic belongs to the panel. The hook gets null if
    // no gift was ever set.
    if (DoGiftToLoot) DoGiftToLoot(mTheGift.Get());
    HideFinger();
    auto onClose = OnDailyPanelClose; // the hook may replace itself
    engine::GameObject::Destroy(gameObject());
    if (onClose) onClose();
}

void DailyBonusMainScript::ShowMask(bool on) {
    if (engine::RectTransform* mask = panelMask.Get()) mask->gameObject()->SetActive(on);
}

void DailyBonusMainScript::HideFinger() {
    if (FingerHintScript* finger = fingerHint.Get()) finger->HideFinger();
}

// With onlyWhileReady the finger is given a check that reads the readiness flag and turns false
// once the panel is gone; otherwise the check is empty. A null finger makes the call do nothing.
void DailyBonusMainScript::PointFinger(engine::Transform* target, engine::Vector3 offset, bool onlyWhileReady) {
    FingerHintScript* finger = fingerHint.Get();
    if (finger == nullptr) return;
    std::function<bool()> checker;
    if (onlyWhileReady) {
        engine::ComponentHandle<DailyBonusMainScript> self(this);
        checker = [self] {
            DailyBonusMainScript* panel = self.Get();
            return panel != nullptr && panel->isGetFreeRewardVideoReady;
        };
    }
    finger->SetFingerClickTarget(target, offset, nullptr, std::move(checker));
}

} // namespace Quova::MODULE::DailyBonus
