/*
 * Builds and animates one bonus tile from hidden to claimed. Awake shrinks the tile's parts to
 * nothing, Show fills them in, saves the callbacks and both sets of sprites, pops the tile in and
 * settles the look for its state. Later changes come through SetState, and taps reach OnClick,
 * which branches on mState and, for the claimable day, starts the picture's flight in DoGotEffect.
 * Show has to run first, since SetState, ShowGiftDay and the flight use the sprites, layer name
 * and stage it stores.
 */
#include "panels/BonusItemScript.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "foundation/SortLayerHelperScript.h"
#include "foundation/VessmarkMainExtensions.h"
#include "panels/PanelTweens.h"

namespace {

using engine::Ease;
using engine::LoopType;

// Accepts null, so a part the template leaves unlinked is simply skipped.
void SetShown(engine::Component* c, bool on) {
    if (c != nullptr) c->gameObject()->SetActive(on);
}

} // namespace

const engine::FieldTable& BonusItemScript::Fields() {
    using T = BonusItemScript;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("blockBg", &T::blockBg)
                                            .Add("blockBgGlow", &T::blockBgGlow)
                                            .Add("itemBg", &T::itemBg)
                                            .Add("item", &T::item)
                                            .Add("lightBg", &T::lightBg)
                                            .Add("mask", &T::mask)
                                            .Add("rightMark", &T::rightMark)
                                            .Add("nameOfDay", &T::nameOfDay)
                                            .Add("giftFly", &T::giftFly)
                                            .Add("giftDay", &T::giftDay);
    return t;
}

void BonusItemScript::Awake() {
    // Scale zero hides the tile while its object stays active, and is the starting size for the
    // growth to 1 in Show.
    transform()->SetLocalScale({0, 0, 0});
    // The tick is hidden by scale as well, because SetGotState bounces it from 0 to 1.
    if (engine::Image* tick = rightMark.Get()) tick->transform()->SetLocalScale({0, 0, 0});
    SetShown(lightBg.Get(), false);
    SetShown(mask.Get(), false);
    if (engine::RawImage* picture = item.Get()) {
        SetShown(picture, true);
        picture->transform()->SetLocalScale({0, 0, 0});
    }
    SetShown(blockBgGlow.Get(), false);
}

// Reads layerName, so Show must have stored it before this runs.
void BonusItemScript::ShowGiftDay() {
    if (SortLayerHelperScript* effect = giftDay.Get()) {
        SetShown(effect, true);
        effect->SetLayerName(layerName);
        effect->SetLayerValue(50);
    }
}

// Runs as a coroutine. layer and dayName are references, both read before the first co_await, so
// they must be alive until the body gets there; the other arguments live in the coroutine itself.
engine::Task BonusItemScript::Show(const std::string& layer, std::shared_ptr<engine::Font> font,
                                   const std::string& dayName, std::shared_ptr<engine::Texture2D> itemIcon,
                                   ItemState state, std::shared_ptr<engine::Sprite> highlightFrame,
                                   std::shared_ptr<engine::Sprite> highlightBackground, engine::Color nameOfDayColor,
                                   engine::RectTransform* giftRoot, std::function<void()> clickCallback,
                                   std::function<engine::Task()> onGiftFinishMove,
                                   std::function<void()> onShowFinished) {
    layerName = layer;
    if (engine::Text* label = nameOfDay.Get()) {
        label->font = std::move(font);
        label->text = dayName;
        label->color = nameOfDayColor;
    }
    engine::RawImage* picture = item.Get();
    if (picture != nullptr) {
        picture->texture = itemIcon;
        if (itemIcon && itemBg.Get()) {
            const engine::Rect box = itemBg->rectTransform()->rect();
            const engine::Rect fit = VessmarkMain::Extensions::BestFit(*itemIcon, box.width, box.height, 0.95f, false);
            picture->rectTransform()->SetSizeDelta({fit.width, fit.height});
        }
    }
    mTargetRoot = giftRoot;
    mState = state;
    mOnClickRightGift = std::move(clickCallback);
    mOnGiftFinishMove = std::move(onGiftFinishMove);
    auto* listener = Quova::MODULE::EventTriggerListener::Get(gameObject());
    // Clearing first keeps a single handler when Show is called again on the same tile; otherwise
    // one tap would run OnClick twice.
    listener->OnRunaClick.Clear();
    // The handler holds a handle instead of this, so a tap delivered after the tile is gone finds
    // null and does nothing.
    engine::ComponentHandle<BonusItemScript> self(this);
    listener->OnRunaClick.Add([self] {
        if (BonusItemScript* tile = self.Get()) tile->OnClick();
    });
    // The plain sprites must be saved before the PreGot branch below puts the highlights on, or
    // SetGotState would later restore the highlighted look.
    blockBgSprite = blockBg.Get() ? blockBg->sprite : nullptr;
    itemBgSprite = itemBg.Get() ? itemBg->sprite : nullptr;
    hBlockBgSprite = std::move(highlightFrame);
    hItemBgSpriteSprite = std::move(highlightBackground);
    if (state == ItemState::PreGot) {
        SetShown(blockBgGlow.Get(), true);
        if (blockBg.Get()) blockBg->sprite = hBlockBgSprite;
        if (itemBg.Get()) itemBg->sprite = hItemBgSpriteSprite;
        ShowGiftDay();
    }
    // The tile's own growth is not awaited. It takes 0.35 s against 0.25 s for the picture, so the
    // steps after the wait begin about 0.1 s before the tile settles.
    engine::TweenLocalScale(engine::Tweens(), *transform(), 1.0f, 0.35).SetEase(Ease::OutBack);
    if (picture != nullptr) {
        engine::Tween grow = engine::TweenLocalScale(engine::Tweens(), *picture->transform(), 1.0f, 0.25).SetEase(Ease::OutCubic);
        co_await engine::WaitWhile([&grow] { return grow.isActive(); });
    }

    // The picture may have been destroyed during the wait, so it is fetched again instead of
    // reusing the old pointer.
    if ((picture = item.Get()) != nullptr) panels::PulseScale(*picture->transform(), 0.93f);
    if (state == ItemState::PreGot) {
        if (engine::RawImage* light = lightBg.Get()) {
            SetShown(light, true);
            engine::ComponentHandle<engine::RawImage> lightHandle(light);
            const engine::Vector3 start = light->transform()->localEulerAngles();
            // Turns the light one full circle every 2 s by lowering z: from a start of 30, half a
            // second in a is 90 and z is -60. At 360 the light is back at its start angle, so the
            // restart shows no jump. SetTarget ties the endless tween to the light's transform,
            // which is how OnClick finds it to stop it.
            engine::Tweens()
                .To([] { return 0.0f; },
                    [lightHandle, start](float a) {
                        if (engine::RawImage* l = lightHandle.Get())
                            l->transform()->SetLocalEulerAngles({start.x, start.y, start.z - a});
                    },
                    360.0f, 2.0)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Restart)
                .SetTarget(engine::TweenTargetOf(*light->transform()));
        }
    } else if (state == ItemState::Got) {
        // Awaited, so onShowFinished is called only after the tick has finished bouncing.
        co_await SetGotState();
    }
    if (onShowFinished) onShowFinished();
}

// Got and PreGot also change the look, using the sprites Show saved; Normal only records the
// state, which changes how OnClick answers.
void BonusItemScript::SetState(ItemState state) {
    switch (state) {
    case ItemState::Got:
        mState = state;
        SetShown(giftDay.Get(), false);
        // Started as a coroutine, so SetState does not wait for the tick's bounce.
        StartCoroutine(SetGotState());
        return;
    case ItemState::PreGot:
        mState = state;
        if (itemBg.Get()) itemBg->sprite = hItemBgSpriteSprite;
        if (blockBg.Get()) blockBg->sprite = hBlockBgSprite;
        // Takes back the overlay and tick that SetGotState puts on.
        SetShown(mask.Get(), false);
        if (engine::Image* tick = rightMark.Get()) tick->transform()->SetLocalScale({0, 0, 0});
        ShowGiftDay();
        return;
    case ItemState::Normal:
        mState = state;
        return;
    }
    // A bad value from a caller must not take the game down; the tile keeps what it shows.
    engine::LogError("BonusItemScript::SetState: state " + std::to_string(static_cast<int>(state)) +
                     " is none of Got, PreGot and Normal");
}

// Puts the plain sprites and the overlay on before any wait; only the tick's bounce takes time.
// With no tick the task ends without waiting.
engine::Task BonusItemScript::SetGotState() {
    if (blockBg.Get()) blockBg->sprite = blockBgSprite;
    if (itemBg.Get()) itemBg->sprite = itemBgSprite;
    SetShown(mask.Get(), true);
    if (engine::Image* tick = rightMark.Get()) {
        engine::Tween bounce = engine::TweenLocalScale(engine::Tweens(), *tick->transform(), 1.0f, 0.25).SetEase(Ease::OutBounce);
        co_await engine::WaitWhile([&bounce] { return bounce.isActive(); });
    }
}

void BonusItemScript::OnClick() {
    switch (mState) {
    case ItemState::Normal: {
        if (m_shaking) return;
        engine::RawImage* picture = item.Get();
        if (picture == nullptr) return;
        // Set only once the picture is known to exist, because the shake's completion is what
        // clears it; set before the null check, it would leave a tile without a picture deaf to
        // taps.
        m_shaking = true;
        engine::ComponentHandle<BonusItemScript> self(this);
        engine::ShakeScale(engine::Tweens(), *picture->transform(), {0.3f, 0.3f, 0.3f}, 0.3, 50, 0.0f, true)
            .SetEase(Ease::InOutBack)
            .OnComplete([self] {
                if (BonusItemScript* tile = self.Get()) tile->m_shaking = false;
            });
        return;
    }
    case ItemState::PreGot:
        // Runs before the flight starts. mState has already been read by the switch, so a
        // SetState(Got) made inside the callback does not stop the flight.
        if (mOnClickRightGift) mOnClickRightGift();
        if (engine::RawImage* light = lightBg.Get()) {
            // The light's turn loops without end, so it is killed here; hiding the object alone
            // would not end the tween.
            engine::Tweens().KillTarget(engine::TweenKeyOf(*light->transform()));
            SetShown(light, false);
        }
        StartCoroutine(DoGotEffect());
        SetShown(giftDay.Get(), false);
        return;
    case ItemState::Got:
        SetShown(giftDay.Get(), false);
        return;
    }
}

engine::Task BonusItemScript::DoGotEffect() {
    engine::RectTransform* stage = mTargetRoot.Get();
    engine::RawImage* picture = item.Get();
    // Without a stage or a picture nothing flies, and mOnGiftFinishMove is not called.
    if (stage == nullptr || picture == nullptr) co_return;
    engine::ComponentHandle<engine::Graphic> glow(stage->gameObject()->GetComponent<engine::Graphic>());
    // Fully transparent white, so the fade after the landing starts from nothing.
    if (engine::Graphic* g = glow.Get()) g->color = {1, 1, 1, 0};
    engine::RectTransform* rt = picture->rectTransform();
    // Ends the tweens keyed to the picture's transform before the flight adds its own scale tween;
    // two of them would write the same scale each frame.
    engine::Tweens().KillTarget(engine::TweenKeyOf(*picture->transform()));
    rt->SetParent(stage, true);
    // The picture gets a canvas of its own, reused if it already has one, so that it sorts by its
    // own layer and order instead of the parent canvas's. The trail below gets 4, one less than
    // the picture's 5.
    auto* canvas = picture->gameObject()->GetOrAddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->SetSortingLayerName(layerName);
    canvas->SetSortingOrder(5);
    if (SortLayerHelperScript* trail = giftFly.Get()) {
        SetShown(trail, true);
        trail->SetLayerName(canvas->sortingLayerName());
        trail->SetLayerValue(4);
    }
    // Stays the target size when the texture is missing or is not a Texture2D, which BestFit
    // needs.
    engine::Vector2 size = rt->sizeDelta();
    if (auto* tex = dynamic_cast<engine::Texture2D*>(picture->texture.get())) {
        const engine::Rect fit = VessmarkMain::Extensions::BestFit(*tex, kStageWidth, kStageHeight, 1.0f, false);
        size = {fit.width, fit.height};
    }
    engine::ComponentHandle<engine::RectTransform> h(rt);
    panels::TweenSizeDelta(*rt, size, 0.7).SetEase(Ease::Linear);
    engine::TweenLocalScale(engine::Tweens(), *rt, 1.0f, 0.7).SetEase(Ease::Linear);
    // The size, scale and position tweens all last 0.7 s, so waiting for this one covers the
    // three.
    engine::Tween move = panels::TweenAnchoredPosition(*rt, kStagePlace, 0.7).SetEase(Ease::OutExpo);
    co_await engine::WaitWhile([&move] { return move.isActive(); });
    // The picture can be destroyed in flight; the handle taken before the wait tells.
    if ((rt = h.Get()) == nullptr) co_return;

    // Pins the scale to exactly 1, so the pulse starts from there.
    rt->SetLocalScale({1, 1, 1});
    panels::PulseScale(*rt, 0.93f);
    SetShown(giftFly.Get(), false);
    if (engine::Graphic* g = glow.Get()) {
        engine::Tween light = panels::FadeColour(*g, engine::Color::white(), 0.3);
        co_await engine::WaitWhile([&light] { return light.isActive(); });
    }
    if (engine::Graphic* g = glow.Get()) {
        // Starts the endless glow from exact white; it then swings to 0.7 in colour and alpha and
        // back, one second each way.
        g->color = engine::Color::white();
        panels::FadeColour(*g, {0.7f, 0.7f, 0.7f, 0.7f}, 1.0).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    if (mOnGiftFinishMove) co_await mOnGiftFinishMove();
}
