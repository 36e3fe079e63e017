#pragma once
// The HUD on the real content: the shipped packages installed (once for the suite), the sound
// manager with the built-in clips, a page scene with "GameUI" and "PopupUI", the tracking client writing
// its batch to memory, and the HUD made from "Prefab/UI/commonui" as the page base makes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "economy/CommonUI.h"
#include "economy/UnlockBroadcast.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameDataManager.h"
#include "shell/PBase.h"
#include "shell/PopupWindowBase.h"
#include "shell/SoundManagerScope.h"
#include "shell/TrackingScope.h"
#include "support/ClickDebounce.h"
#include "support/ShippedContentFixture.h"
#include "support/TempDir.h"

namespace hudtest {

class HudFixture : public testsupport::ShippedContentSuiteFixture {
protected:
    void SetUp() override {
        ShippedContentSuiteFixture::SetUp();
        if (HasFatalFailure()) return;
        shelltest::StartSoundManager();
        shelltest::StartTrackingToNowhere("app7");
        PBase::FillPageNames();
        PopupWindowBase::ResetForTests();

        gameUI = engine::GameObject::Create("GameUI");
        gameUI->AddComponent<engine::Canvas>();
        gameUI->AddComponent<engine::GraphicRaycaster>();
        engine::GameObject::Create("PopupUI");
    }

    void TearDown() override {
        PopupWindowBase::ResetForTests();
        UnlockBroadcast::OnUnlocksChanged.Clear();
        testsupport::ForgetClickDebounces();
        ShippedContentSuiteFixture::TearDown();
        shelltest::StopSoundManager();
        BrindlecapHelper::ResetForTests();
        PBase::gamename.clear();
    }

    // One finger event through the real event system, then a frame (screen pixels from the bottom left).
    void Finger(engine::InputEvent::Kind kind, engine::Vector2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        engine::InputSystem::Current()->Queue(e);
        Step();
    }

    CommonUI* MakeHud() {
        CommonUI* hud = CommonUI::Create();
        EXPECT_NE(hud, nullptr);
        return hud;
    }

    static std::string Counter(CommonUI* hud) { return hud->heartText ? hud->heartText->text : std::string("(none)"); }
    static std::string CounterLayer(CommonUI* hud) { return hud->heartCanvas->sortingLayerName(); }
    static int StoredHearts() { return GameDataManager::GetHeartNumber(); }

    static int Events(const std::string& name, const std::string& params = {}) { return shelltest::TrackedEvents(name, params); }

    // Sound effects playing now on the sound manager's channels.
    static int PlayingEffects() {
        int n = 0;
        if (RZSound2D* sound = RZSound2D::Instance())
            for (auto* source : sound->gameObject()->GetComponentsInChildren<engine::AudioSource>(true))
                if (source != sound->BackgroundSource() && source->isPlaying()) ++n;
        return n;
    }

    // The flying copies of the heart icon now in the scene.
    static int FlyingHearts(CommonUI* hud) {
        engine::GameObject* icon = hud->heartIcon.Get();
        int n = 0;
        for (std::size_t i = 0; icon && i < icon->parent()->childCount(); ++i) {
            engine::GameObject* c = icon->parent()->GetChild(i);
            if (c != icon && !c->isDestroyed() && c->name().rfind("heartIcon", 0) == 0) ++n;
        }
        return n;
    }

    engine::GameObject* gameUI = nullptr;
};

} // namespace hudtest
