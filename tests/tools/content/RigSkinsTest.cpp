// Rigs with named skins, meshes and bounding boxes, built by the tool and read back by the skeleton
// runtime exactly as the game reads them (by path from the built-in resources).
#include "ContentBuilder.h"

#include <gtest/gtest.h>

#include "BuiltResources.h"
#include "ContentFiles.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/EngineTypes.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Folders.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

using contenttest::Write;

// Two skins from a table of coats, each a coloured square with a white mesh patch on it and a second
// attachment on the same slot; the default skin holds a bounding box; an event and a draw-order key.
const char* kCoats = R"({"rows": [{"key": "red", "color": "#ff0000"}, {"key": "blue", "color": "#0000ff"}]})";
// "fromTable" makes one skin per table row and fills {key} and {color} from it. The coats give no
// path, so their regions are named after the skin, as in "red/coat". The badge names the path
// "patch" itself, so both skins point at one region.
const char* kCoat = R"({
  "bones": [ { "name": "root" }, { "name": "body", "parent": "root" }, { "name": "top", "parent": "body", "y": 10 } ],
  "slots": [ { "name": "body", "bone": "body", "attachment": "coat" },
             { "name": "badge", "bone": "body", "attachment": "patch" },
             { "name": "hitbox", "bone": "root", "attachment": "hit" } ],
  "events": [ { "name": "wave", "int": 3 } ],
  "skins": [
    { "name": "default", "attachments": [ { "slot": "hitbox", "name": "hit", "type": "boundingbox", "width": 30, "height": 20 } ] },
    { "fromTable": { "table": "Coats", "name": "{key}" }, "attachments": [
      { "slot": "body", "name": "coat", "width": 20, "height": 20, "shapes": [ { "type": "rect", "color": "{color}" } ] },
      { "slot": "body", "name": "coat_open", "width": 20, "height": 10, "shapes": [ { "type": "rect", "color": "{color}" } ] },
      { "slot": "badge", "name": "patch", "type": "mesh", "grid": [2, 2], "width": 8, "height": 8, "path": "patch",
        "weights": ["body", "top"], "shapes": [ { "type": "rect", "color": "#ffffff" } ] } ] } ],
  "animations": [ { "name": "wave", "duration": 1, "events": [ { "time": 0.5, "name": "wave" } ],
                    "drawOrder": [ { "time": 0.25, "order": ["badge", "body", "hitbox"] } ] } ] })";

class RigSkins : public contenttest::BuiltResources {
protected:
    // Builds the coat rig and loads it. Failures are recorded with EXPECT and do not stop the
    // test, so the result may be null and the callers must check it before use.
    std::shared_ptr<SkeletonDataAsset> BuildCoat() {
        Write(assets / "rules/tables/Coats.json", kCoats);
        Write(assets / "resources/Rig/Coat.rig.json", kCoat);
        content::ContentBuilder builder(assets, out);
        EXPECT_TRUE(BuildAndUse(builder)) << (builder.Errors().empty() ? "" : builder.Errors()[0]);
        // The default skin counts as well: default, red and blue make three.
        EXPECT_EQ(builder.GeneratedSkins(), 3);
        return Resources::Load<SkeletonDataAsset>("Rig/Coat");
    }
};

TEST_F(RigSkins, EachSkinWearsItsOwnAttachmentsAndTheDefaultSkinKeepsTheBox) {
    auto asset = BuildCoat();
    ASSERT_NE(asset, nullptr);
    auto data = asset->GetSkeletonData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->FindSkin("red"), nullptr);
    ASSERT_NE(data->FindSkin("blue"), nullptr);
    ASSERT_NE(data->FindEvent("wave"), nullptr);
    EXPECT_EQ(data->FindEvent("wave")->intValue, 3);

    Skeleton skeleton(data);
    const auto atlas = asset->atlasAssets().at(0);
    for (const char* skin : {"red", "blue"}) {
        SCOPED_TRACE(skin);
        ASSERT_TRUE(skeleton.SetSkin(skin));
        // The slots take their setup attachments by name through the worn skin. Without this call
        // after SetSkin, the checks below would not be sure to see the new skin's coat and patch.
        skeleton.SetSlotsToSetupPose();
        auto* coat = dynamic_cast<RegionAttachment*>(skeleton.FindSlot("body")->attachment().get());
        ASSERT_NE(coat, nullptr) << "the setup attachment comes from the worn skin";
        EXPECT_EQ(coat->path, std::string(skin) + "/coat");
        EXPECT_NE(atlas->FindRegion(coat->path), nullptr);
        // A second attachment on the same slot, by a name that is not the slot's.
        EXPECT_NE(skeleton.GetAttachment("body", "coat_open"), nullptr);
        auto* patch = dynamic_cast<MeshAttachment*>(skeleton.FindSlot("badge")->attachment().get());
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->path, "patch") << "both skins share one picture";
        // The bent mesh sits in the setup pose where its picture says: 8 x 8 around the body bone.
        skeleton.UpdateWorldTransform();
        // A grid of 2 by 2 cells has 3 by 3 corners, so there are nine vertices with an x and a y
        // each. The vertices are weighted to the bones body and top, whose world transforms must
        // be up to date before they are computed.
        std::vector<float> world(9 * 2);
        patch->ComputeWorldVertices(skeleton, *skeleton.FindSlot("badge"), world.data());
        // Half of 8 pixels at 0.01 units a pixel is 0.04. The first vertex is the lower left
        // corner, and the ninth, at indices 16 and 17, is the upper right one.
        EXPECT_NEAR(world[0], -0.04f, 1e-4f);
        EXPECT_NEAR(world[1], -0.04f, 1e-4f);
        EXPECT_NEAR(world[16], 0.04f, 1e-4f);
        EXPECT_NEAR(world[17], 0.04f, 1e-4f);
        auto* box = dynamic_cast<BoundingBoxAttachment*>(skeleton.FindSlot("hitbox")->attachment().get());
        ASSERT_NE(box, nullptr) << "the box is in the default skin, under every skin";
        // Four corners with an x and a y each. The third, at indices 4 and 5, is the upper right
        // one: half of 30 by 20 pixels is 0.15 by 0.10 units.
        std::vector<float> corners(8);
        box->ComputeWorldVertices(skeleton, *skeleton.FindSlot("hitbox"), corners.data());
        EXPECT_NEAR(corners[4], 0.15f, 1e-4f);
        EXPECT_NEAR(corners[5], 0.10f, 1e-4f);
    }
    // Two coats, two open coats and the patch make five. The bounding box has no picture and so
    // takes no region.
    EXPECT_EQ(atlas->regions().size(), 5u) << "red and blue coats, open coats and one shared patch";
}

TEST_F(RigSkins, TwoSkinsDrawTheirOwnColoursGolden) {
    // Drawing needs a GL context, so the test is skipped, not failed, on a machine without one.
    // The 64 by 32 pixels set here are what the positions below are worked out from.
    if (!rendertest::TryContext(64, 32)) GTEST_SKIP() << "no headless GL context on this machine";
    auto asset = BuildCoat();
    ASSERT_NE(asset, nullptr);
    auto* camObject = GameObject::Create("Main Camera");
    camObject->transform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    // The orthographic size is half the view's height, so 0.32 units fill the 32 rows and 0.64
    // units the 64 columns.
    cam->orthographicSize = 0.16f; // 100 pixels a unit
    cam->backgroundColor = Color(0, 0, 0, 1);
    // At 100 pixels a unit, an x of -0.16 lies 16 pixels left of the middle column 32. The red rig
    // is therefore centred on column 16 and the blue one on column 48.
    for (auto [skin, x] : {std::pair{"red", -0.16f}, std::pair{"blue", 0.16f}}) {
        auto* go = GameObject::Create(skin);
        go->transform()->SetPosition({x, 0, 0});
        auto* sa = go->AddComponent<SkeletonAnimation>();
        // The asset and the skin name are set before Initialize, which builds the skeleton from
        // them.
        sa->skeletonDataAsset = asset;
        sa->initialSkinName = skin;
        sa->Initialize();
        go->AddComponent<SkeletonRenderer>();
    }
    Step(2);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    // Around a centre at 16 the patch covers columns 12 to 20 and the coat 6 to 26. Column 16 is
    // therefore white and column 24 shows the coat; the blue rig repeats this 32 columns further
    // on.
    EXPECT_EQ(shot->GetPixel32(16, 16), Color32(255, 255, 255, 255)) << "the mesh patch over the red coat";
    EXPECT_EQ(shot->GetPixel32(24, 16), Color32(255, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel32(48, 16), Color32(255, 255, 255, 255));
    EXPECT_EQ(shot->GetPixel32(56, 16), Color32(0, 0, 255, 255));
    // A corner outside both coats still shows the camera's background.
    EXPECT_EQ(shot->GetPixel32(2, 2), Color32(0, 0, 0, 255));
    rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/tools/content/golden/two_skins.png"), 12, 8);
}

TEST_F(RigSkins, PicturesSpreadOverPagesAndTallOnesAreStoredTurned) {
    // Two squares of 20 need 40 pixels side by side, so they cannot share a page of 32. The pole
    // is 6 wide and 24 high with 4 blue rows at its top, so a turn can be seen in the pixels.
    Write(assets / "resources/Rig/Tall.rig.json", R"({
      "pageSize": 32, "rotateTall": true,
      "bones": [ { "name": "root" } ],
      "slots": [ { "name": "a", "bone": "root", "width": 20, "height": 20, "shapes": [ { "type": "rect", "color": "#ff0000" } ] },
                 { "name": "b", "bone": "root", "width": 20, "height": 20, "shapes": [ { "type": "rect", "color": "#00ff00" } ] },
                 { "name": "pole", "bone": "root", "width": 6, "height": 24,
                   "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 6, "h": 4, "color": "#0000ff" },
                               { "type": "rect", "x": 0, "y": 4, "w": 6, "h": 20, "color": "#ffff00" } ] } ] })");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(BuildAndUse(builder)) << builder.Errors()[0];
    EXPECT_TRUE(fs::exists(out / "resources/Rig/Tall_2.png"));
    auto asset = Resources::Load<SkeletonDataAsset>("Rig/Tall");
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->GetSkeletonData(), nullptr);
    const auto& atlas = *asset->atlasAssets().at(0);
    ASSERT_GE(atlas.pages().size(), 2u);
    auto pole = atlas.FindRegion("pole");
    ASSERT_NE(pole, nullptr);
    EXPECT_TRUE(pole->rotate);
    // The region keeps the size of the upright picture, 6 by 24, although its block on the page is
    // 24 by 6.
    EXPECT_EQ(pole->width, 6);
    EXPECT_EQ(pole->height, 24);
    EXPECT_NE(atlas.FindRegion("a")->page, atlas.FindRegion("b")->page);
    // The picture's top (blue) runs up the block's left side: the block's bottom-left pixel is blue.
    image::DecodedImage page;
    // The page is opened by the name the region's page gives, because the packer may have put the
    // pole on either one.
    std::ifstream in(out / "resources/Rig" / pole->page->name, std::ios::binary);
    const std::vector<std::uint8_t> png(std::istreambuf_iterator<char>(in), {});
    ASSERT_TRUE(image::Decode(png.data(), png.size(), page));
    // The reader asks for the page's pixels through this callback. It is handed a pointer into
    // page, which therefore has to stay alive and unchanged until the call returns.
    auto image = ReadRegionPixels(*pole, [&](const AtlasPage&, AtlasPagePixels& px) {
        px = {page.width, page.height, page.pixels.data()};
        return true;
    });
    // The pixels come back as stored on the page, not turned upright, hence 24 wide and 6 high.
    ASSERT_EQ(image.width, 24);
    ASSERT_EQ(image.height, 6);
    EXPECT_EQ(image.pixels[0], Color32(0, 0, 255, 255));
    // Index 23 is the right end of the first row. The 4 blue rows have become the 4 left columns,
    // and the other 20 columns are yellow.
    EXPECT_EQ(image.pixels[23], Color32(255, 255, 0, 255));
}

} // namespace
