/*
 * Renders a camera that clears to red into a small capture target and checks the pixels, sizes and
 * files that come out of QVCaptureHelper. The helper keeps its last picture and its capture size
 * in static state, so the fixture sets 16 x 12 before a test and gives both up afterwards. Saving
 * acts on the picture the helper took or loaded last, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "BridgeFixture.h"
#include "app_frame/QVCaptureHelper.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/net/HttpServer.h"
#include "engine/platform/Files.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

namespace {

engine::GraphicsContext* Context() { return rendertest::TryContext(32, 32); }

class CaptureTest : public BridgeFixture {
protected:
    // The skip comes before the camera is made, so camera stays null there. GoogleTest then leaves
    // the test body out but still runs TearDown, which therefore must not touch camera.
    void SetUp() override {
        BridgeFixture::SetUp();
        if (!Context()) GTEST_SKIP() << "no headless GL context";
        QVCaptureHelper::SetCaptureScreenParm(false, {16, 12});
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<engine::Camera>();
        camera->backgroundColor = engine::Color(1, 0, 0, 1);
    }
    void TearDown() override {
        // The picture and the size are static and would otherwise reach the next test, where one
        // case counts on there being no capture yet.
        QVCaptureHelper::ReleaseLastScreenshot();
        QVCaptureHelper::SetCaptureScreenParm(true, {0, 0});
        BridgeFixture::TearDown();
    }
    static std::shared_ptr<engine::Texture2D> Decode(const std::string& path) {
        auto bytes = engine::Files::ReadBytes(path);
        auto t = engine::Texture2D::Create(1, 1);
        // The test on bytes comes first, so a missing file fails the expectation without being
        // dereferenced, and the caller gets the 1 x 1 placeholder.
        EXPECT_TRUE(bytes && t->LoadImage(*bytes));
        return t;
    }
    engine::Camera* camera = nullptr;
};

TEST_F(CaptureTest, CapturePngWithAndWithoutWatermark) {
    testsupport::TempDir dir;
    auto shot = QVCaptureHelper::CaptureScreen(false, -1);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 16);
    EXPECT_EQ(shot->height(), 12);
    EXPECT_EQ(QVCaptureHelper::CaptureScreen(*camera, true, -1), shot) << "same size: the texture is reused";
    // The -1 passed as mask has all 32 bits set and equals this value, so only the capture with
    // mask 1 in the next test can show a mask that was not put back.
    EXPECT_EQ(camera->cullingMask, 0xFFFFFFFFu);

    const std::string plain = (dir / "plain.png").string();
    ASSERT_TRUE(QVCaptureHelper::SaveLastScreenshot(plain, false));
    auto decoded = Decode(plain);
    EXPECT_EQ(decoded->width(), 16);
    EXPECT_EQ(decoded->GetPixel32(8, 6).r, 255);
    EXPECT_EQ(decoded->GetPixel32(8, 6).g, 0);

    // A green watermark over the whole view, shown only for the pass.
    auto tex = engine::Texture2D::Create(8, 8);
    tex->Fill(engine::Color(0, 1, 0, 1));
    tex->Apply();
    auto* mark = engine::GameObject::Create("Watermark");
    auto* renderer = mark->AddComponent<engine::SpriteRenderer>();
    // 8 pixels at 0.5 pixels per unit make a sprite 16 units wide, centred on the camera's axis by
    // the middle pivot.
    renderer->sprite = engine::Sprite::Create(tex, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f}, 0.5f);
    // Starting inactive lets the checks below see the helper switch the object on for the pass and
    // off again after it.
    mark->SetActive(false);
    std::shared_ptr<engine::Texture2D> result;
    QVCaptureHelper::AppendWatermarkTemplate(
        mark, [&](const auto& t) { result = t; }, 0.05f, 3);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_FLOAT_EQ(camera->depth, 3.0f);
    // Ten calls of 1/60 add up to about 0.167, well past the 0.05 given above, and the cap ends
    // the loop if the callback never comes.
    for (int i = 0; i < 10 && !result; ++i) QVCaptureHelper::LateUpdateAppendWatermark(1.0f / 60);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_FLOAT_EQ(camera->depth, 0.0f);
    const std::string marked = (dir / "marked.png").string();
    // The finished pass has become the last screenshot, so this saves the marked picture and not
    // the plain one taken earlier.
    ASSERT_TRUE(QVCaptureHelper::SaveLastScreenshot(marked, false));
    auto withMark = Decode(marked);
    EXPECT_EQ(withMark->GetPixel32(8, 6).g, 255);
    EXPECT_EQ(withMark->GetPixel32(8, 6).r, 0);
}

TEST_F(CaptureTest, ClipsAreClampedAndSizesFollowTheCapture) {
    failOnErrorLogs = false;
    EXPECT_EQ(QVCaptureHelper::ClipCaptureScreenTexture(0, 0, 4, 4, true), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Please use CaptureScreen before call me!"), 1);

    QVCaptureHelper::CaptureScreen(false, 1);
    EXPECT_EQ(camera->cullingMask, 0xFFFFFFFFu) << "the mask is given back";
    // The target is 16 x 12, so only 4 x 4 of the 10 x 10 clip overlaps it. The clip keeps the
    // size asked for: its (0, 0) is the target's (12, 8), while its (9, 9) would be (21, 17).
    auto clip = QVCaptureHelper::ClipCaptureScreenTexture(12, 8, 10, 10, true); // runs past the target
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->width(), 10);
    EXPECT_EQ(clip->GetPixel32(0, 0).r, 255);
    EXPECT_EQ(clip->GetPixel32(9, 9).a, 0) << "outside the target stays empty";

    // A capture after the clip makes a full-size texture; a new capture size makes a new target.
    EXPECT_EQ(QVCaptureHelper::CaptureScreen(false, -1)->width(), 16);
    QVCaptureHelper::SetCaptureScreenParm(false, {20, 10});
    auto bigger = QVCaptureHelper::CaptureScreen(false, -1);
    EXPECT_EQ(bigger->width(), 20);
    EXPECT_EQ(QVCaptureHelper::CaptureTarget()->width(), 20);
    EXPECT_EQ(bigger->GetPixel32(19, 9).r, 255);
}

TEST_F(CaptureTest, FromFileIsCopiedByteForByteAndAlbumSaves) {
    testsupport::TempDir dir;
    QVCaptureHelper::CaptureScreen(false, -1);
    const std::string source = (dir / "source.png").string();
    ASSERT_TRUE(QVCaptureHelper::SaveLastScreenshot(source, false));
    std::vector<std::uint8_t> original = *engine::Files::ReadBytes(source);
    original.push_back(0); // a trailing byte a re-encoding would drop
    ASSERT_TRUE(engine::Files::WriteBytes(source, original));
    ASSERT_NE(QVCaptureHelper::CaptureScreenFromFile(source), nullptr);
    const std::string copy = (dir / "copy.png").string();
    ASSERT_TRUE(QVCaptureHelper::SaveLastScreenshot(copy, false));
    EXPECT_EQ(*engine::Files::ReadBytes(copy), original);

    host->settings().albumRoot = dir.Path();
    host->ClearCalls();
    ASSERT_TRUE(bridge.SaveLastScreenshotToSystemAlbum("Shots"));
    // Counted from the clear above: a save makes three calls to the host, and the second one's
    // param is the path of a file holding the picture's bytes.
    ASSERT_EQ(host->calls().size(), 3u);
    EXPECT_EQ(host->calls()[1].action, 17);
    EXPECT_EQ(*engine::Files::ReadBytes(*host->calls()[1].param), original);

    QVCaptureHelper::ReleaseLastScreenshot();
    host->ClearCalls();
    EXPECT_FALSE(bridge.SaveLastScreenshotToSystemAlbum("Shots")) << "nothing to save: no album action";
    EXPECT_EQ(host->calls().size(), 1u);
}

TEST_F(CaptureTest, FromAnAddressAsFromAFile) {
    testsupport::TempDir dir;
    QVCaptureHelper::CaptureScreen(false, -1);
    const std::string source = (dir / "source.png").string();
    ASSERT_TRUE(QVCaptureHelper::SaveLastScreenshot(source, false));
    const std::vector<std::uint8_t> png = *engine::Files::ReadBytes(source);
    engine::HttpServer server;
    server.Get("/shot.png", [png](const engine::HttpServerRequest&) {
        return engine::HttpServerResponse{200, "image/png", std::string(png.begin(), png.end()), {}};
    });
    // Port 0 lets the system pick a free port, so the number can be read only once the server has
    // started.
    ASSERT_TRUE(server.Start(0));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());

    auto picture = QVCaptureHelper::CaptureScreenFromFile(base + "/shot.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 16);
    EXPECT_EQ(picture->GetPixel32(3, 3).r, 255);
    const std::string copy = (dir / "copy.png").string();
    ASSERT_TRUE(QVCaptureHelper::SaveLastScreenshot(copy, false)) << "an address is saved from what it sent";
    EXPECT_EQ(*engine::Files::ReadBytes(copy), png);

    failOnErrorLogs = false;
    EXPECT_EQ(QVCaptureHelper::CaptureScreenFromFile(base + "/missing.png"), nullptr);
    EXPECT_EQ(QVCaptureHelper::CaptureScreenFromFile((dir / "missing.png").string()), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "cannot read the picture"), 2);
    // The picture from the server was loaded earlier, yet saving fails: a failed load leaves no
    // older picture behind to be saved by mistake.
    EXPECT_FALSE(QVCaptureHelper::SaveLastScreenshot((dir / "none.png").string(), false));
    server.Stop();
}

TEST_F(CaptureTest, TheWatermarkPictureIsTheFirstChildShowingAnImage) {
    EXPECT_EQ(QVCaptureHelper::GetWatermarkTemplateTexture(nullptr), nullptr);
    engine::GameObject* mark = engine::GameObject::Create("Mark");
    engine::GameObject::Create("Label", mark);
    EXPECT_EQ(QVCaptureHelper::GetWatermarkTemplateTexture(mark), nullptr);
    engine::GameObject* holder = engine::GameObject::Create("Holder", mark);
    engine::GameObject::Create("Deep", holder)->AddComponent<engine::Image>(); // not a direct child
    EXPECT_EQ(QVCaptureHelper::GetWatermarkTemplateTexture(mark), nullptr);
    // Created before the Image child, so it comes first among the direct children that show a
    // picture; a RawImage counts as much as an Image.
    engine::GameObject* raw = engine::GameObject::Create("Raw", mark);
    raw->AddComponent<engine::RawImage>();
    engine::GameObject::Create("Image", mark)->AddComponent<engine::Image>();
    EXPECT_EQ(QVCaptureHelper::GetWatermarkTemplateTexture(mark), raw);
}

} // namespace
