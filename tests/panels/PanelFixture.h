#pragma once
// The common panels' fixture: the shell's headless engine with the built content's resources, a 1280 x 720
// screen, the sound manager, a "PopupUI" canvas, and a host stand-in that tells the test each action as
// it arrives (so a test can see what had happened by then).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../shell/ShellFixture.h"
#include "../shell/SoundManagerScope.h"
#include "app_frame/I18N.h"
#include "engine/audio/AudioListener.h"
#include "engine/host/DesktopHost.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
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
