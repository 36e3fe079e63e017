#pragma once
// The shipped scene "Main" on the built packages: one persistent folder for the suite (the first test
// installs the packages), fresh preferences and save store per test, the wall clock at a fixed local time,
// the tracking client batching to a loopback address where nothing listens, a host stand-in that keeps
// the native actions it was sent, and the sound manager. Header only.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/core/DateTime.h"
#include "engine/host/DesktopHost.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/scene/Transform.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameUtil.h"
#include "shell/PBase.h"
#include "shell/PopupWindowBase.h"
#include "shell/SavedData.h"
#include "shell/SoundManagerScope.h"
#include "shell/TrackingScope.h"
#include "support/ShippedContentFixture.h"
#include "support/TempDir.h"
#include "world/P000Main.h"
#include "world/World.h"

namespace roomtest {

class RecordingHost : public engine::DesktopHost {
public:
    std::vector<int> actions;
    void android_callaction_void(int action, const std::optional<std::string>& param) override {
        actions.push_back(action);
        engine::DesktopHost::android_callaction_void(action, param);
    }
};

class RoomFixture : public testsupport::ShippedContentSuiteFixture {
protected:
    void BeforeLaunch() override {
        ShippedContentSuiteFixture::BeforeLaunch();
        engine::ProjectLayers::LoadFromResources();
        auto h = std::make_unique<RecordingHost>();
        host = h.get();
        engine::SetHost(std::move(h));
        // Each test starts from an empty save store of its own.
        for (const char* file : {SavedData::SAVED_DATA_FILE, SavedData::SAVED_DATA_FILE_TEMP, SavedData::SAVED_DATA_FILE_BACKUP})
            engine::Files::DeleteFile(engine::Folders::persistent() / file);
        SavedData::ResetForTests();
        PBase::s_lastGameNumber = PageNumber::P000;
        GameUtil::qvPopupCount = 0;
        BQUtils::s_BQGetFreeSource = BQUtils::BQGetFreeAdsSource::None;
        wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 3, 14, 9, 30, 0));
    }

    void SetUp() override {
        ShippedContentSuiteFixture::SetUp();
        if (HasFatalFailure()) return;
        shelltest::StartSoundManager();
        shelltest::StartTrackingToNowhere("room");
        PopupWindowBase::ResetForTests();
        engine().RegisterScene("Elsewhere", [](engine::Scene&) {});
    }

    void TearDown() override {
        PopupWindowBase::ResetForTests();
        ShippedContentSuiteFixture::TearDown();
        shelltest::StopSoundManager();
        BrindlecapHelper::ResetForTests();
        engine::SetHost(nullptr);
        SavedData::ResetForTests();
        PBase::s_lastGameNumber = PageNumber::P000;
        GameUtil::qvPopupCount = 0;
        engine::LayerMask::ResetNames();
    }

    // The shipped scene, up to its page's first frame; the room on it.
    World* LoadMain() {
        EXPECT_TRUE(SceneResourcesManager::LoadSceneAsync("Main", engine::LoadSceneMode::Single));
        for (int i = 0; i < 30 && !MainIsActive(); ++i) Step();
        Step();
        engine::GameObject* holder = engine::GameObject::Find("MainPage");
        page = holder ? holder->GetComponent<P000Main>() : nullptr;
        return World::instance();
    }
    static bool MainIsActive() {
        engine::Scene* active = engine::SceneManager::activeScene();
        return active != nullptr && active->name() == "Main";
    }
    // Until the page has seen its loading screen go.
    bool FinishLoading() {
        return StepUntil([&] { return page && page->finishedLoading(); }, 10);
    }
    void Leave() {
        engine().LoadScene("Elsewhere", engine::LoadSceneMode::Single);
        Step(2);
    }

    static std::string SavedFile() {
        return engine::Files::ReadText(engine::Folders::persistent() / SavedData::SAVED_DATA_FILE).value_or("");
    }
    static int Events(const std::string& name, const std::string& params = {}) { return shelltest::TrackedEvents(name, params); }
    static engine::GameObject* UnderGameUI(const std::string& name) {
        engine::Transform* t = engine::GameObject::Find("GameUI")->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }

    RecordingHost* host = nullptr;
    engine::ComponentHandle<P000Main> page;
};

} // namespace roomtest
