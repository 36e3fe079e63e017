/*
 * Ties a popup's life to the shared gates: Start raises the room's popupActive and the popup
 * count, Close lowers both and then destroys the object, and OnDestroy brings the more-games
 * button back. Close is thus the way out to use, since destruction by itself restores just the
 * button.
 */
#include "economy/PopupController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "shell/AdUtil.h"
#include "shell/Common.h"
#include "shell/EffectWidgets.h"
#include "shell/GameUtil.h"
#include "world/World.h"

const engine::FieldTable& PopupController::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<PopupController>();
    return t;
}

void PopupController::Start() {
    Common::PlaySoundEffect("Common:popup");
    GameUtil::hideMiniGameMoreGame();
    BannerUtil::HideBannarAd(false);
    if (World* room = World::instance()) room->popupActive = true;
    GameUtil::OnQVPopupOpen();
}

void PopupController::OnEnable() {
    if (GlobalMessage::IsActive()) GlobalMessage::Hide();
}

void PopupController::Close() {
    Common::PlaySoundEffect("Common:close");
    if (World* room = World::instance()) room->popupActive = false;
    GameUtil::OnQVPopupClose(false);
    engine::GameObject::Destroy(gameObject());
}

void PopupController::OnDestroy() { GameUtil::showMiniGameMoreGame(); }

// The light of both reward overlays turns a full circle every 4 s, for as long as it lives.
engine::Sequence TurnLightForever(engine::GameObject* light) {
    engine::TweenManager& tweens = engine::Tweens();
    engine::Sequence seq = tweens.NewSequence();
    // Without a light the caller still gets a sequence, an empty one, and can keep and kill it
    // without a check.
    if (light == nullptr) return seq;
    // A relative turn beyond 360 is needed because an absolute 360 is the same orientation as 0.
    // The steady 90 degrees per second and the restart at an equal angle hide the seam between
    // loops.
    seq.Append(engine::TweenLocalRotation(tweens, *light->transform(), {0, 0, 360}, 4.0, engine::RotateMode::FastBeyond360)
                   .SetRelative()
                   .SetEase(engine::Ease::Linear))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(engine::TweenTargetOf(*light));
    return seq;
}
