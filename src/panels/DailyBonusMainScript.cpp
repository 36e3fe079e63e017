#include "panels/DailyBonusMainScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/SortLayerHelperScript.h"
#include "panels/BonusItemScript.h"
#include "panels/FingerHintScript.h"

namespace Quova::MODULE::DailyBonus {

const engine::FieldTable& DailyBonusMainScript::Fields() {
    using T = DailyBonusMainScript;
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
    for (engine::Canvas* canvas : gameObject()->GetComponentsInChildren<engine::Canvas>(false))
        canvas->SetSortingLayerName(name);
}

void DailyBonusMainScript::SetCamera(engine::Camera* camera) {
    if (camera == nullptr) return;
    if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) {
        canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
        canvas->SetWorldCameraComponent(camera);
    }
}

int DailyBonusMainScript::BoxOpenIndex() const {
    if (boxGiftIcons.empty()) return 0;
    return mToOpenIndex % int(boxGiftIcons.size());
}

void DailyBonusMainScript::PlaySound(const std::string& clip) {
    auto* source = gameObject()->GetOrAddComponent<engine::AudioSource>();
    if (source->isPlaying()) return;
    auto loaded = engine::Resources::Load<engine::AudioClip>("Sounds/" + clip);
    if (!loaded) return;
    m_clip = std::move(loaded);
    source->SetClip(m_clip);
    source->SetLoop(false);
    source->Play();
}

} // namespace Quova::MODULE::DailyBonus
