/*
 * Checks where the tracking settings come from: each field is taken from its environment variable
 * if set, else from the JSON file in the test's directory, else from a built-in default. One test
 * walks through these layers in order, calling Load() again after each change.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ShellFixture.h"
#include "engine/platform/Files.h"
#include "shell/TrackingSettings.h"

namespace {

class TrackingSettingsTest : public shelltest::ShellFixture {
protected:
    // Environment variables belong to the whole process, so they are removed here even if the test
    // stopped early.
    void TearDown() override {
        for (const char* name : {"PETGAME_TRACKING_URL", "PETGAME_TRACKING_APP_ID", "PETGAME_TRACKING_APP_KEY"}) unsetenv(name);
        shelltest::ShellFixture::TearDown();
    }
};

TEST_F(TrackingSettingsTest, EnvironmentOverFileOverLoopbackDefaults) {
    // The machine running the test may have these set, which would hide the defaults.
    for (const char* name : {"PETGAME_TRACKING_URL", "PETGAME_TRACKING_APP_ID", "PETGAME_TRACKING_APP_KEY"}) unsetenv(name);
    TrackingSettings s = TrackingSettings::Load();
    EXPECT_EQ(s.url, "http://127.0.0.1:9/");
    EXPECT_EQ(s.appId, "petgame-dev");
    EXPECT_EQ(s.appKey, "0000000000000000");

    ASSERT_TRUE(engine::Files::WriteText(dir / "tracking_settings.json",
                                         R"({"url":"https://track.example/api","appId":"file-id","appKey":"file-key"})"));
    s = TrackingSettings::Load();
    EXPECT_EQ(s.url, "https://track.example/api/"); // the paths are appended after a "/"
    EXPECT_EQ(s.appId, "file-id");
    EXPECT_EQ(s.appKey, "file-key");

    setenv("PETGAME_TRACKING_APP_ID", "env-id", 1);
    setenv("PETGAME_TRACKING_APP_KEY", "env-key", 1);
    s = TrackingSettings::Load();
    // No URL variable was set, so the file's address stays: the layers are merged field by field,
    // not chosen as a whole.
    EXPECT_EQ(s.url, "https://track.example/api/");
    EXPECT_EQ(s.appId, "env-id");
    EXPECT_EQ(s.appKey, "env-key");

    // A broken file keeps the defaults with a warning that names the file and not the key.
    unsetenv("PETGAME_TRACKING_APP_ID");
    // Left set, this variable would win over the file and hide what the broken file does.
    unsetenv("PETGAME_TRACKING_APP_KEY");
    // The closing brace is missing, so parsing fails although a key is readable in the text.
    ASSERT_TRUE(engine::Files::WriteText(dir / "tracking_settings.json", R"({"appKey":"secret")"));
    s = TrackingSettings::Load();
    EXPECT_EQ(s.appKey, "0000000000000000");
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "tracking_settings.json"), 1);
    for (const auto& m : logs()) EXPECT_EQ(m.condition.find("secret"), std::string::npos);
}

} // namespace
