/*
 * Checks the splash picture shown in front of the view: which file is chosen for the screen's
 * shape, how the quad is sized, and how showing and hiding behave when called out of turn. One
 * test reads the picture from a folder, the other from a local HTTP server. At most one splash is
 * live at a time, and Hide gives up the live one at once while its object stays until the fade has
 * run. Both tests change the global folders and screen and put them back at the end.
 */
#include <gtest/gtest.h>

#include "app_frame/StaticSplash.h"
#include "engine/net/HttpServer.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using StaticSplashTest = testsupport::EngineFixture;

TEST_F(StaticSplashTest, PictureByOrientationCoversTheViewAndFades) {
    testsupport::TempDir dir;
    engine::Folders::SetStreamingAssets(dir.Path());
    // A square screen counts as portrait, so the landscape picture needs a width greater than the
    // height.
    engine::Device::SetScreen(800, 800, 96);
    EXPECT_NE(StaticSplash::PicturePath("Splash").find("Splash/Default-Portrait.png"), std::string::npos);
    engine::Device::SetScreen(800, 600, 96);
    EXPECT_NE(StaticSplash::PicturePath("Splash").find("Splash/Default-Landscape.png"), std::string::npos);

    auto picture = engine::Texture2D::Create(400, 100); // far wider than the 4:3 screen
    ASSERT_TRUE(engine::Files::WriteBytes(dir / "Splash/Default-Landscape.png", picture->EncodeToPNG()));

    StaticSplash::Show("Splash");
    StaticSplash* splash = StaticSplash::Live();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->picture, nullptr);
    auto* quad = splash->mSplashQuad.Get();
    ASSERT_NE(quad, nullptr);
    const auto scale = quad->transform()->localScale();
    EXPECT_NEAR(scale.x / scale.y, 4.0f, 1e-3f) << "the picture keeps its aspect";
    // The view at distance 1 of a 60-degree camera is about 1.155 high and 1.54 wide: covered, cropped in x.
    EXPECT_GE(scale.y, 1.15f);
    // With the aspect of 4 kept, a height of about 1.155 gives a width of about 4.62, three times
    // the 1.54 that is visible.
    EXPECT_GT(scale.x, 1.54f);

    // The second Show and the last Hide are both expected to log an error, so error logs must stop
    // failing the test here.
    failOnErrorLogs = false;
    StaticSplash::Show("Splash");
    EXPECT_EQ(CountLogs(engine::LogType::Error, "仅能存在一个静态Splash!"), 1);
    StaticSplash::Hide();
    EXPECT_EQ(StaticSplash::Live(), nullptr);
    // The half second lets the fade finish, after which the object itself must be gone.
    Advance(0.5);
    EXPECT_EQ(engine::GameObject::Find("__StaticSplash__"), nullptr);
    StaticSplash::Hide();
    EXPECT_EQ(CountLogs(engine::LogType::Error, "需要先调用StaticSplash.Show"), 1);
    engine::Folders::ResetToDefaults();
    engine::Device::ResetForTests();
}

TEST_F(StaticSplashTest, StreamingAssetsAtAnAddressAreFetched) {
    const std::vector<std::uint8_t> png = engine::Texture2D::Create(300, 100)->EncodeToPNG();
    engine::HttpServer server;
    // The handler captures the bytes by value and so answers each request from its own copy.
    server.Get("/sa/Splash/Default-Landscape.png", [png](const engine::HttpServerRequest&) {
        return engine::HttpServerResponse{200, "image/png", std::string(png.begin(), png.end()), {}};
    });
    // Port 0 lets the system pick a free port, so the address can be built only after the start
    // has succeeded.
    ASSERT_TRUE(server.Start(0));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/sa";
    engine::Folders::SetStreamingAssets(base);
    engine::Device::SetScreen(800, 600, 96);
    StaticSplash::Show("Splash");
    ASSERT_NE(StaticSplash::Live(), nullptr);
    // No frame passes between Show and this check, so the picture must have been fetched by the
    // time Show returns.
    ASSERT_NE(StaticSplash::Live()->picture, nullptr);
    EXPECT_EQ(StaticSplash::Live()->picture->width(), 300);
    StaticSplash::Hide();
    Advance(0.5);

    // Nothing at the address: a warning, and the quad covers the view without a picture.
    engine::Device::SetScreen(600, 800, 96);
    // The taller screen asks for the portrait picture, which the server does not offer. The splash
    // must still go live.
    StaticSplash::Show("Splash");
    ASSERT_NE(StaticSplash::Live(), nullptr);
    EXPECT_EQ(StaticSplash::Live()->picture, nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "StaticSplash: no picture from"), 1);
    StaticSplash::Hide();
    Advance(0.5);
    server.Stop();
    engine::Folders::ResetToDefaults();
    engine::Device::ResetForTests();
}

} // namespace
