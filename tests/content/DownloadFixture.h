#pragma once
// An engine on the headless frame clock, a temporary persistent/cache/streaming folder set and a
// loopback file server. Frames are stepped until a condition holds; the HTTP completions reach the
// main thread through the frame's queue drain, so a short real-time pause goes with each frame.
#include <chrono>
#include <functional>
#include <thread>
#include "DownloadServer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "foundation/SettingReader.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

class DownloadFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Folders::SetPersistent(dir / "persistent");
        engine::Folders::SetStreamingAssets(dir / "streaming");
        // The build settings are read through the settings reader, which overlays this file at
        // every access; fresh defaults for each test.
        engine::Files::WriteText(dir / "streaming/settingasset.json", "{}");
        SettingReader::SetResourceLoader([](std::string_view) { return std::make_unique<SettingAsset>(); });
        engine::Folders::SetTemporaryCache(dir / "cache");
        engine::Prefs::SetShared(engine::Prefs::InMemory());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        SettingReader::SetResourceLoader({});
        engine::Folders::ResetToDefaults();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
    }

    std::string Read(const std::filesystem::path& path) const { return engine::Files::ReadText(path).value_or("<missing>"); }
    std::string Root() const { return (dir / "root").generic_string(); }

    testsupport::TempDir dir;
    contenttest::DownloadServer server;
};
