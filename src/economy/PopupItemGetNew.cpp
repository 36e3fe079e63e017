/*
 * Shows a new item's icon and flies it to its place in one tween sequence that ends with the
 * caller's callback. Either RefreshIcon fills one of the two icon objects and records it in
 * FlyObject, which FlyIconToObject then moves, so the icon should be refreshed before the flight
 * is asked for. The turning light, the flight and the delayed hiding of the banner each run as a
 * tween of their own, and OnDestroy kills all three so that none outlives the overlay.
 */
#include "economy/PopupItemGetNew.h"

#include "economy/PopupController.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "painting/Texture2DIO.h"
#include "shell/AdUtil.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/PopupWindowBase.h"

using engine::GameObject;
using engine::ObjectHandle;
using engine::Vector3;

const engine::FieldTable& PopupItemGetNew::Fields() {
    using T = PopupItemGetNew;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("mask", &T::mask)
                                            .Add("light", &T::light)
                                            .Add("FlyObject", &T::FlyObject)
                                            .Add("showIcon", &T::showIcon)
                                            .Add("showIcon2", &T::showIcon2);
    return t;
}

void PopupItemGetNew::Awake() {
    engine::TweenManager& tweens = engine::Tweens();
    // The id is shared by all overlays of this class, so a new one replaces a hiding still pending
    // from an earlier one.
    tweens.Kill(kDelayHideBanner);
    tweens.NewSequence()
        .SetId(kDelayHideBanner)
        .AppendInterval(0.13)
        .AppendCallback([] {
            GameUtil::hideMiniGameMoreGame();
            BannerUtil::HideBannarAd(false);
        });
    m_light = TurnLightForever(light.Get());
    Common::PlaySoundEffect("Common:022");
}

void PopupItemGetNew::OnDestroy() {
    m_light.Kill();
    m_fly.Kill();
    // The pending hiding must go before the button may come back. For an overlay destroyed within
    // its first 0.13 s it would otherwise fire later and hide the button again.
    engine::Tweens().Kill(kDelayHideBanner);
    if (GameUtil::qvPopupCount == 0 && PopupWindowBase::GetOpenedWindCount() == 0) GameUtil::showMiniGameMoreGame();
}

void PopupItemGetNew::RefreshIcon(const std::string& iconPath) {
    GameObject* icon = showIcon.Get();
    if (icon == nullptr) return;
    icon->SetActive(true);
    if (std::shared_ptr<engine::Texture2D> texture = Texture2DIO::LoadTexture2DByIO(iconPath)) {
        if (auto* image = icon->GetComponent<engine::Image>()) {
            // The sprite covers the whole picture with its pivot in the centre, so the later
            // scaling and spinning happen around the middle.
            image->sprite = engine::Sprite::Create(texture, {0.0f, 0.0f, float(texture->width()), float(texture->height())},
                                                   {0.5f, 0.5f});
            image->SetNativeSize();
        }
        icon->transform()->SetLocalScale({0.7f, 0.7f, 0.7f});
    }
    // Set even when the picture did not load, so the flight still has an object to move.
    FlyObject = showIcon;
}

// The atlas variant works on the second image and makes that one the flyer. Breathing started here
// goes on until FlyIconToObject stops it on arrival.
void PopupItemGetNew::RefreshIcon(const std::string& atlas, const std::string& spriteName, float scale, bool breath) {
    GameObject* icon = showIcon2.Get();
    if (icon == nullptr) return;
    icon->SetActive(true);
    GameUtil::setDynamicSprite(icon, atlas, spriteName, true, true);
    icon->transform()->SetLocalScale({scale, scale, scale});
    FlyObject = showIcon2;
    if (breath) GameUtil::playBreathAction(icon, 1);
}

// The test looks at the icon's own switch, not its parents', so an icon no RefreshIcon has turned
// on keeps its template position if it starts switched off.
void PopupItemGetNew::updateIconLocalPosition(Vector3 localPos) {
    for (const ObjectHandle& h : {showIcon, showIcon2})
        if (GameObject* icon = h.Get(); icon != nullptr && icon->activeSelf()) icon->transform()->SetLocalPosition(localPos);
}

// With delayTime 1 and flyTime 0.5 the backdrop goes at 1 s, the icon lands at 1.5 s, has shrunk
// by 2 s, and stops spinning at 2.5 s, when endCallback runs.
void PopupItemGetNew::FlyIconToObject(Vector3 worldPos, float scale, float flyTime, float delayTime,
                                      std::function<void()> endCallback) {
    engine::TweenManager& tweens = engine::Tweens();
    // A second call replaces the flight under way, so two sequences never pull at one icon; the
    // earlier callback, if still waiting, is dropped with it.
    m_fly.Kill();
    m_fly = tweens.NewSequence();
    // Copies the two handles instead of capturing this, so the step touches no member and skips an
    // object that is gone.
    m_fly.AppendInterval(delayTime).AppendCallback([m = mask, l = light] {
        if (GameObject* o = m.Get()) o->SetActive(false);
        if (GameObject* o = l.Get()) o->SetActive(false);
    });
    if (GameObject* icon = FlyObject.Get()) {
        engine::Transform& t = *icon->transform();
        // Read when the call is made, not on landing. An icon at 0.7 with a scale argument of 0.5
        // shrinks to 0.35.
        const Vector3 s = t.localScale();
        // Breathing stops between landing and shrinking. The shrink is joined to the spin and
        // starts with it; the spin lasts twice as long and so sets when the sequence ends.
        m_fly.Append(engine::TweenPosition(tweens, t, worldPos, flyTime))
            .AppendCallback([breathing = showIcon2] {
                if (GameObject* o = breathing.Get()) GameUtil::stopBreathAction(o);
            })
            .Append(engine::TweenLocalRotation(tweens, t, {0, 0, 360}, 2.0 * flyTime, engine::RotateMode::FastBeyond360)
                        .SetRelative()
                        .SetEase(engine::Ease::Linear))
            .Join(engine::TweenLocalScale(tweens, t, s * scale, flyTime));
    } else {
        // Nothing to fly: the reward still comes at the same moment.
        m_fly.AppendInterval(3.0 * flyTime);
    }
    // Added last, after either branch. An empty function is left out, since calling it would
    // throw.
    if (endCallback) m_fly.AppendCallback(std::move(endCallback));
}
