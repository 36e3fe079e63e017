#pragma once
// The common panels' fixture: the shell's headless engine with the built content's resources, a 1280 x 720
// screen, the sound manager, a "PopupUI" canvas, and a host stand-in that tells the test each action as
// it arrives (so a test can see what had happened by then).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cmath>

#include "../shell/ShellFixture.h"
#include "../shell/SoundManagerScope.h"
#include "app_frame/I18N.h"
#include "engine/audio/AudioListener.h"
#include "engine/host/DesktopHost.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "support/GameFixture.h"

namespace paneltest {

class ProbeHost : public engine::DesktopHost {
public:
    std::function<void(int action)> onAction;
    void android_callaction_void(int action, const std::optional<std::string>& param) override {
        if (onAction) onAction(action);
        engine::DesktopHost::android_callaction_void(action, param);
    }
};

// True when no two of the labels that show text share a line: the texts of one button's look stand
// one above the other (each line as high as its font), not over each other.
inline bool ShownLabelsApart(const std::vector<const engine::Text*>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const engine::Text* a = labels[i];
            const engine::Text* b = labels[j];
            if (a->text.empty() || b->text.empty()) continue;
            const float ya = a->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition().y;
            const float yb = b->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition().y;
            if (std::abs(ya - yb) < 0.5f * float(a->fontSize + b->fontSize)) return false;
        }
    return true;
}

class PanelFixture : public shelltest::ShellFixtureOf<testsupport::GameFixture> {
protected:
    void SetUp() override {
        ShellFixtureOf::SetUp();
        auto probe = std::make_unique<ProbeHost>();
        host = probe.get();
        probeHost = probe.get();
        engine::SetHost(std::move(probe));
        engine::Device::SetScreen(1280, 720, 160);
        I18N::ResetForTests();
        shelltest::StartSoundManager();
        engine::AudioListener::SetVolume(1);
        popupUI = engine::GameObject::Create("PopupUI");
        popupUI->AddComponent<engine::Canvas>();
        Step();
    }
    void TearDown() override {
        engine::AudioListener::SetVolume(1);
        shelltest::StopSoundManager();
        I18N::ResetForTests();
        ShellFixtureOf::TearDown();
    }
    // A finger down and up on a press-feedback button; its action runs 0.2 s later.
    void Press(engine::GameObject* button) {
        auto* listener = button->GetComponent<Quova::MODULE::EventTriggerListener>();
        ASSERT_NE(listener, nullptr) << button->name();
        listener->OnPointerDown(nullptr);
        listener->OnPointerUp(nullptr);
    }
    // The full tap the event system sends: down, up and click.
    void Tap(engine::GameObject* button) {
        Press(button);
        button->GetComponent<Quova::MODULE::EventTriggerListener>()->OnPointerClick(nullptr);
    }

    ProbeHost* probeHost = nullptr;
    engine::GameObject* popupUI = nullptr;
};

} // namespace paneltest
