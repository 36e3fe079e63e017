#pragma once
// The headless engine with what the shell stands on: a temporary persistent folder, stored preferences in
// memory behind a backend that counts checkpoints, the desktop host behind the bridge, the shell's types
// registered and its static stores reset.
#include <memory>
#include <string>

#include "GameTypes.h"
#include "app_frame/ZAZidadi.h"
#include "engine/host/DesktopHost.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "shell/AbTest.h"
#include "shell/PBase.h"
#include "shell/SavedData.h"
#include "support/EngineFixture.h"
#include "support/LoopbackFixture.h"
#include "support/TempDir.h"

namespace shelltest {

// An in-memory store that counts Save calls (the checkpoints the setters ask for).
class CountingPrefsBackend : public engine::PrefsBackend {
public:
    explicit CountingPrefsBackend(int* saves) : m_inner(engine::MakeMemoryPrefsBackend()), m_saves(saves) {}
    std::optional<engine::PrefValue> Get(std::string_view key) override { return m_inner->Get(key); }
    void Set(std::string_view key, const engine::PrefValue& value) override { m_inner->Set(key, value); }
    void Delete(std::string_view key) override { m_inner->Delete(key); }
    void DeleteAll() override { m_inner->DeleteAll(); }
    void Save() override { ++*m_saves; }

private:
    std::unique_ptr<engine::PrefsBackend> m_inner;
    int* m_saves;
};

template <class Base>
class ShellFixtureOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        engine::Folders::SetPersistent(dir.Path());
        engine::Prefs::SetShared(std::make_unique<engine::Prefs>(std::make_unique<CountingPrefsBackend>(&prefSaves)));
        auto h = std::make_unique<engine::DesktopHost>();
        host = h.get();
        engine::SetHost(std::move(h));
        engine::Device::ResetForTests();
        ZAZidadi_Android::ResetStoreNameForTests();
        RegisterGameTypes();
        SavedData::ResetForTests();
        AbTest::isForceGroup = true;
        AbTest::forceGroup = AbTest::ABTestGroup::DGroup;
        AbTest::curGroup = AbTest::ABTestGroup::None;
        PBase::gamename.clear();
    }
    void TearDown() override {
        Base::TearDown();
        SavedData::ResetForTests();
        AbTest::curGroup = AbTest::ABTestGroup::None;
        PBase::gamename.clear();
        engine::SetHost(nullptr);
        engine::Prefs::SetShared(nullptr);
        engine::Folders::SetPersistent({});
        engine::Device::ResetForTests();
    }
    // A process restart as far as the save store is concerned: memory forgotten, files kept.
    void Relaunch() {
        SavedData::ResetForTests();
        SavedData::Init();
    }
    engine::Prefs& prefs() { return engine::Prefs::Shared(); }

    testsupport::TempDir dir{"petgame-shell"};
    int prefSaves = 0;
    engine::DesktopHost* host = nullptr;
};

using ShellFixture = ShellFixtureOf<testsupport::EngineFixture>;
using ShellLoopbackFixture = ShellFixtureOf<testsupport::LoopbackFixture>;

} // namespace shelltest
