/*
 * Writes one valid and one broken PNG into a temporary resource folder and loads both by path
 * without extension, expecting a cached texture for the first and null with one logged error for
 * the second.
 */
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Texture2D.h"
#include "engine/render/RenderTypes.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using PicturesByPathTest = testsupport::EngineFixture;

TEST_F(PicturesByPathTest, BuiltInPicturesLoadByPathAndBrokenOnesAnswerNone) {
    testsupport::TempDir dir;
    engine::Folders::SetResources(dir.Path());
    auto picture = engine::Texture2D::Create(2, 3);
    // A single red pixel in the top corner of a 2 x 3 image exposes a flip or swapped sides.
    picture->SetPixel(1, 2, engine::Color::red());
    ASSERT_TRUE(engine::Files::WriteBytes(dir / "Textures/pic.png", picture->EncodeToPNG()));
    ASSERT_TRUE(engine::Files::WriteText(dir / "Textures/bad.png", "not a picture"));
    engine::RegisterRenderTypes();

    auto loaded = engine::Resources::Load<engine::Texture2D>("Textures/pic");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 2);
    EXPECT_EQ(loaded->height(), 3);
    EXPECT_EQ(loaded->name(), "pic");
    EXPECT_EQ(loaded->GetPixel(1, 2), engine::Color::red());
    EXPECT_EQ(engine::Resources::Load<engine::Texture2D>("Textures/pic"), loaded) << "shared through the cache";

    // The broken picture logs an error, which the fixture would otherwise count as a failure.
    failOnErrorLogs = false;
    EXPECT_EQ(engine::Resources::Load<engine::Texture2D>("Textures/bad"), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Textures/bad is not a readable picture"), 1);
    // The resource folder is global and still points into the temporary directory.
    engine::Folders::ResetToDefaults();
}

} // namespace
