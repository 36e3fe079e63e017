#pragma once
// The launch screen on the first scene's "Canvas": the Chinese or the English panel by the channel's
// language, the health notice by the settings, the publishing lines for Chinese players when the
// settings show them, and the bar that the start sequence moves with ProgressTo, a runner riding on its
// front. The start sequence's first ProgressTo comes from the application object's creation hook,
// before this component has started: the first call picks the shown panel's controls and measures the
// bar (once; the start does not do it again), so that call already animates the bar. Main thread only.
#include <string>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class SkeletonGraphic;
class Slider;
class Text;
} // namespace engine

class LaunchSceneScript : public engine::Component {
public:
    // Set in the launch screen's content.
    engine::ObjectHandle Panel_EN, Panel_CN;
    engine::ComponentHandle<engine::Slider> ProgressBar_EN, ProgressBar_CN;
    engine::ComponentHandle<engine::SkeletonGraphic> Loading_EN, Loading_CN;
    engine::ComponentHandle<engine::Text> LoadingText_EN, LoadingText_CN;
    engine::ComponentHandle<engine::Text> HealthText, CopyRightText;

    // The shown panel's controls and what the bar needs, chosen once.
    engine::ComponentHandle<engine::Slider> ProgressBar;
    engine::ComponentHandle<engine::SkeletonGraphic> Loading;
    engine::ComponentHandle<engine::Text> LoadingText;
    engine::Vector2 sourcePos;
    float progressBarWidth = 0;
    std::string loadingStr;
    int loadingStrLength = 0;
    int updateCount = 0;
    // Where the bar is heading: the value of the last ProgressTo, -1 before the first.
    float targetProgress = -1;

    static constexpr float kProgressSeconds = 0.3f;

    // The filing and copyright-holder lines, the ISBN line, then the approval, publishing-service and
    // online-culture lines, from the settings' codes.
    static std::string GetCopyRightString();
    // Tweens the bar from where it stands to p in 0.3 s; the runner follows the bar's front.
    void ProgressTo(float p);
    // Cycles the label through zero to three trailing dots, every 0.5 s while enabled. Nothing starts it.
    engine::Task UpdateText();

    static const engine::FieldTable& Fields();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task Opening();
    void ChooseControls();
    bool m_controlsChosen = false;
};
