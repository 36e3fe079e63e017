#include "engine/video/VideoPlayerComponent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/RawImage.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class VideoPlayerComponentTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The folder setting is shared by the whole process, which is why TearDown puts the
        // defaults back once the engine is down.
        Folders::SetPersistent(dir.Path());
        std::filesystem::create_directories(dir / "promote");
        // A quarter of a second of blue.
        std::ofstream(dir / "promote/ad.mp4") << R"(PGVIDEO1{"lengthMs": 250, "width": 320, "height": 180, "color": "#0000ff"})";
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Folders::ResetToDefaults();
    }
    // Every event the player raises, in order, by name.
    void Listen(VideoPlayerComponent& v) {
        v.prepareCompleted.AddListener([this] { events.push_back("prepared"); });
        v.started.AddListener([this] { events.push_back("started"); });
        v.loopPointReached.AddListener([this] { events.push_back("loop"); });
        v.finished.AddListener([this] { events.push_back("finished"); });
        v.errorReceived.AddListener([this](int code) { events.push_back("error " + std::to_string(code)); });
    }
    testsupport::TempDir dir;
    std::vector<std::string> events;
};

TEST_F(VideoPlayerComponentTest, ATemplateNamesThePlayerWhichPlaysItsClipOnTheFrameClockAndTintsItsPicture) {
    auto tmpl = ObjectTemplate::Parse(R"({"name": "VideoPanel", "components": [
        {"type": "RectTransform"}, {"type": "RawImage"},
        {"type": "VideoPlayer", "fields": {"url": "promote/ad.mp4", "mute": true,
                                           "targetGraphic": {"ref": "", "type": "RawImage"}}}]})");
    // Stops here on a template that did not parse, because the next line dereferences it.
    ASSERT_TRUE(tmpl);
    GameObject* panel = tmpl->Instantiate();
    auto* video = panel->GetComponent<VideoPlayerComponent>();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->player().isMuted());
    Listen(*video);
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "started"}));
    EXPECT_EQ(video->player().lengthMs(), 250u);
    EXPECT_EQ(video->player().width(), 320);
    const Color shown = panel->GetComponent<RawImage>()->color;
    // The clip is pure blue, so blue near 1 and red at 0 show that the clip's colour reached the
    // RawImage on the same panel.
    EXPECT_GT(shown.b, 0.9f);
    EXPECT_EQ(shown.r, 0.0f);

    Step(30); // half a second: past the end
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "started", "loop", "finished"})) << "ends once";
    EXPECT_FALSE(video->player().isPlaying());
    EXPECT_LT(panel->GetComponent<RawImage>()->color.b, 0.75f) << "the last picture is darker than the first";
}

TEST_F(VideoPlayerComponentTest, ALoopingClipRaisesItsLoopPointEachTimeAndAMissingOneAnError) {
    // The missing clip below is meant to fail, so an error in the log must not fail the test.
    failOnErrorLogs = false;
    GameObject* go = GameObject::Create("Loop");
    auto* video = go->AddComponent<VideoPlayerComponent>();
    video->isLooping = true;
    Listen(*video);
    video->SetUrl("promote/ad.mp4");
    Step(40); // two thirds of a second: two loop points, no end
    // 40 frames are about 667 ms; the 250 ms clip reaches its end at 250 and 500, and the third
    // time would be at 750.
    EXPECT_EQ(std::count(events.begin(), events.end(), "loop"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "finished"), 0);
    EXPECT_TRUE(video->player().isPlaying());

    events.clear();
    video->SetUrl("promote/gone.mp4");
    Step(3);
    // The url is swapped while the first clip is still looping. The old clip adds no further
    // event, and the error comes once although three frames pass.
    EXPECT_EQ(events, (std::vector<std::string>{"error " + std::to_string(VideoPlayer::kErrorUnreadable)}));
}

} // namespace
