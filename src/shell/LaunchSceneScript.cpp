/*
 * Chooses one language's set of launch controls, fills its texts and drives its progress bar.
 * ProgressTo and the Opening coroutine both go through ChooseControls before they touch the chosen
 * handles, and whichever runs first does the choosing and measuring. ProgressTo then hands the
 * work to a tween that writes the slider and places the runner from the measured start and width.
 * OnDestroy kills that tween through the bar it was tied to.
 */
#include "shell/LaunchSceneScript.h"

#include <cstddef>

#include "app_frame/I18N.h"
#include "engine/scene/GameObject.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/SettingReader.h"

namespace {

// Characters, not bytes: the Chinese loading text is three characters of three bytes each.
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the top bits 10, so counting the bytes without them counts
    // characters.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Cuts just before the lead byte of the first character too many, so a multi-byte character is not
// split. With three characters of three bytes and a count of 2, it stops at byte 6 and returns six
// bytes. A count of 0 gives an empty string, and a count at or above the length gives the whole
// text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

engine::RectTransform* RectOf(engine::Component* c) { return c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr; }

} // namespace

const engine::FieldTable& LaunchSceneScript::Fields() {
    using T = LaunchSceneScript;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("Panel_EN", &T::Panel_EN)
                                            .Add("Panel_CN", &T::Panel_CN)
                                            .Add("ProgressBar_EN", &T::ProgressBar_EN)
                                            .Add("ProgressBar_CN", &T::ProgressBar_CN)
                                            .Add("Loading_EN", &T::Loading_EN)
                                            .Add("Loading_CN", &T::Loading_CN)
                                            .Add("LoadingText_EN", &T::LoadingText_EN)
                                            .Add("LoadingText_CN", &T::LoadingText_CN)
                                            .Add("HealthText", &T::HealthText)
                                            .Add("CopyRightText", &T::CopyRightText);
    return t;
}

std::string LaunchSceneScript::GetCopyRightString() {
    const SettingAsset* s = SettingReader::ScriptableObject();
    if (s == nullptr) return {};
    return s->code6 + " " + s->code3 + " \n" + s->code2 + "\n" + s->code1 + " " + s->code4 + " " + s->code5;
}

void LaunchSceneScript::Start() { StartCoroutine(Opening()); }

engine::Task LaunchSceneScript::Opening() {
    const SettingAsset* settings = SettingReader::ScriptableObject();
    if (engine::Text* health = HealthText.Get()) health->gameObject()->SetActive(settings != nullptr && settings->showHealthNotice);
    ChooseControls();
    loadingStr = I18N::Get("LOADING");
    // UpdateText works out its cut from this length, so it must be taken again whenever loadingStr
    // changes.
    loadingStrLength = int(CharacterCount(loadingStr));
    if (engine::Text* label = LoadingText.Get()) label->font = I18N::Font(true);
    // The text is written in both cases, so lines left in the scene's content are cleared when
    // they are not to show.
    if (engine::Text* lines = CopyRightText.Get())
        lines->text = I18N::isChinese() && settings != nullptr && settings->showQuovaGameCode ? GetCopyRightString() : std::string();
    // This is the only await in the body, and it is what makes the function a coroutine.
    co_await engine::NextFrame{};
}

void LaunchSceneScript::ChooseControls() {
    if (m_controlsChosen) return;
    m_controlsChosen = true;
    const bool isChinese = I18N::isChinese();
    ProgressBar = isChinese ? ProgressBar_CN : ProgressBar_EN;
    Loading = isChinese ? Loading_CN : Loading_EN;
    LoadingText = isChinese ? LoadingText_CN : LoadingText_EN;
    if (engine::GameObject* panel = Panel_CN.Get()) panel->SetActive(isChinese);
    if (engine::GameObject* panel = Panel_EN.Get()) panel->SetActive(!isChinese);
    // The rest position must be read before a tween moves the runner, because later positions are
    // offsets from it; the once-only flag above protects that. A missing bar leaves the width at
    // 0, and the runner then stays at its start.
    if (engine::RectTransform* runner = RectOf(Loading.Get())) sourcePos = runner->anchoredPosition();
    if (engine::RectTransform* bar = RectOf(ProgressBar.Get())) progressBarWidth = bar->rect().width;
}

void LaunchSceneScript::ProgressTo(float p) {
    ChooseControls();
    targetProgress = p;
    engine::Slider* bar = ProgressBar.Get();
    if (bar == nullptr) return;
    // The tween outlives this call, so its callbacks hold handles instead of raw pointers and do
    // nothing once the bar or this component is gone.
    const engine::ComponentHandle<engine::Slider> barHandle(bar);
    const engine::ComponentHandle<LaunchSceneScript> self(this);
    engine::Tweens()
        .To([barHandle] { return barHandle ? barHandle->value() : 0.0f; },
            [barHandle, self](float v) {
                engine::Slider* slider = barHandle.Get();
                LaunchSceneScript* script = self.Get();
                if (slider == nullptr || script == nullptr) return;
                slider->SetValue(v);
                // Uses the slider's value as read back after SetValue. With a start x of -200, a
                // width of 400 and a value of 0.5, the runner stands at x = 0.
                if (engine::RectTransform* runner = RectOf(script->Loading.Get()))
                    runner->SetAnchoredPosition({script->sourcePos.x + slider->value() * script->progressBarWidth, script->sourcePos.y});
            },
            p, kProgressSeconds)
        .SetTarget(engine::TweenTargetOf(*bar));
}

void LaunchSceneScript::OnDestroy() {
    if (engine::Slider* bar = ProgressBar.Get()) engine::Tweens().KillTarget(engine::TweenKeyOf(*bar));
}

engine::Task LaunchSceneScript::UpdateText() {
    while (isActiveAndEnabled()) {
        if (engine::Text* label = LoadingText.Get()) {
            // A text of ten characters shows 7, 8, 9, 10 and then 7 again; one of three shows 0 to
            // 3. Shorter texts make the number negative, which is cut to 0 below before the
            // unsigned conversion.
            const int shown = loadingStrLength - 3 + updateCount % 4;
            label->text = FirstCharacters(loadingStr, shown > 0 ? std::size_t(shown) : 0);
        }
        ++updateCount;
        co_await engine::WaitForSeconds(0.5f);
    }
}
