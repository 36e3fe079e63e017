/*
 * Checks how long debug lines live and that they cover sprites. Lines are queued through static
 * calls, gathered into the scene's draw list, and dropped as stepped frames use up their time. The
 * lifetime test reads counts only, while the drawing test reads pixels back and skips without a GL
 * context.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/DebugLines.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

using DebugLinesTest = testsupport::EngineFixture;

TEST_F(DebugLinesTest, ALineShowsForItsDurationThenGoes) {
    auto& rendering = engine().Module<SceneRendering>();
    DebugLines::DrawLine({0, 0, 0}, {1, 0, 0}); // the next frame only
    DebugLines::DrawLine({0, 0, 0}, {0, 1, 0}, Color::red(), 0.5f); // half a second
    // Collecting builds the list without advancing the frame, so neither line has aged yet.
    rendering.Collect();
    EXPECT_EQ(rendering.list().items().size(), 2u);
    Step(1); // the frame's render shows both, then the one-frame line goes
    EXPECT_EQ(engine().Module<DebugLines>().count(), 1u);
    Step(29); // 0.5 s have passed with the 30th frame
    EXPECT_EQ(engine().Module<DebugLines>().count(), 0u);
    rendering.Collect();
    EXPECT_TRUE(rendering.list().items().empty());
}

TEST_F(DebugLinesTest, DrawnOverTheSpritesItMarks) {
    if (!rendertest::TryContext(32, 32)) GTEST_SKIP() << "no headless GL context on this machine";
    auto* camObject = GameObject::Create("Main Camera");
    camObject->transform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    // Half the height is 0.16 units, so the 32 pixels span 0.32 units, or 100 pixels a unit.
    cam->orthographicSize = 0.16f;
    cam->backgroundColor = Color(0, 0, 0, 1);
    auto texture = Texture2D::Create(32, 32);
    texture->Fill(Color::blue());
    texture->Apply();
    auto* sprite = GameObject::Create("Block")->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(texture, Rect(0, 0, 32, 32), {0.5f, 0.5f});
    // A high layer and order, so the line cannot win merely by sorting after a default sprite.
    sprite->SetSortingLayerName("pop");
    sprite->SetSortingOrder(100);
    // A horizontal line across the middle, four pixels wide at 100 pixels a unit.
    engine().Module<DebugLines>().width = 0.04f;
    DebugLines::DrawLine({-0.2f, 0, 0}, {0.2f, 0, 0}, Color::green());
    Step(1);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    // The line covers rows 14 to 17, so row 16 is inside it and row 4 is well clear.
    EXPECT_EQ(shot->GetPixel32(16, 16), Color32(0, 255, 0, 255)) << "the line is on top";
    EXPECT_EQ(shot->GetPixel32(16, 4), Color32(0, 0, 255, 255)) << "the sprite beside it";
}

} // namespace
