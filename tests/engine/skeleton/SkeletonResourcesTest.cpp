/*
 * Checks that a skeleton, its atlas and the atlas's picture load from a resources folder by one
 * shared path, that broken files give null plus a log line, and that an object template can link
 * the skeleton by path and play it. The fixture writes a small rig into a temporary folder and
 * points the resource loader there, and the tests then go through Resources::Load or
 * ObjectTemplate. Folder setting and cache are reached through static calls and outlive a test
 * object, so both are reset around the test body.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The region starts at column 4 of 16, so its left edge is not zero and its texture coordinates
// can be told apart from those of the whole page.
const char* kAtlas = R"({ "pages": [ { "name": "Egg.png", "width": 16, "height": 8,
  "regions": [ { "name": "shell", "x": 4, "y": 0, "width": 12, "height": 8 } ] } ] })";

// The body turns from 0 to 90 degrees in one second, so during the first pass its angle is the
// track time times 90: 0.5 s gives 45 degrees.
const char* kSkeleton = R"({ "skeleton": { "name": "egg" },
  "bones": [ { "name": "root" }, { "name": "body", "parent": "root", "length": 50 } ],
  "slots": [ { "name": "shell", "bone": "body", "attachment": "shell" } ],
  "skins": [ { "name": "default", "attachments": [
    { "slot": "shell", "name": "shell", "width": 12, "height": 8 } ] } ],
  "animations": [ { "name": "idle", "bones": [ { "bone": "body",
    "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } ] } ] })";

class SkeletonResourcesTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Folders::SetResources(dir.Path());
        // Assets are cached by path and these tests reuse "Rig/Egg", so a stale entry would hide
        // the files written below.
        Resources::ClearCache();
        RegisterEngineTypes();
        auto picture = Texture2D::Create(16, 8);
        picture->Fill(Color::red());
        // A failed ASSERT here makes gtest skip the test body, so no test runs against a
        // half-written rig.
        ASSERT_TRUE(Files::WriteBytes(dir / "Rig/Egg.png", picture->EncodeToPNG()));
        ASSERT_TRUE(Files::WriteText(dir / "Rig/Egg.atlas.json", kAtlas));
        ASSERT_TRUE(Files::WriteText(dir / "Rig/Egg.json", kSkeleton));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Drops assets loaded from the temporary folder before the path goes back to its default.
        Resources::ClearCache();
        Folders::ResetToDefaults();
    }
    testsupport::TempDir dir;
};

TEST_F(SkeletonResourcesTest, SkeletonLoadsByPathWithTheAtlasAndPictureBesideIt) {
    auto asset = Resources::Load<SkeletonDataAsset>("Rig/Egg");
    ASSERT_NE(asset, nullptr);
    // The path with and without its extension must reach the same cache entry, hence the pointer
    // comparison.
    EXPECT_EQ(Resources::Load<SkeletonDataAsset>("Rig/Egg.json"), asset) << "shared through the cache";
    ASSERT_EQ(asset->atlasAssets().size(), 1u);
    // One path serves three asset types: the requested type decides whether the skeleton, the
    // atlas or the picture comes back.
    EXPECT_EQ(asset->atlasAssets()[0], Resources::Load<Atlas>("Rig/Egg"));

    auto data = asset->GetSkeletonData();
    ASSERT_NE(data, nullptr);
    auto region = asset->atlasAssets()[0]->FindRegion("shell");
    ASSERT_NE(region, nullptr);
    // The left edge is 4 / 16 = 0.25 and the right edge (4 + 12) / 16 = 1.
    EXPECT_FLOAT_EQ(region->u, 0.25f);
    EXPECT_FLOAT_EQ(region->u2, 1.0f);
    // static_cast checks nothing at run time; it relies on the loader having stored a Material as
    // the page's renderer object.
    auto* material = static_cast<Material*>(region->page->rendererObject.get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->mainTexture(), Resources::Load<Texture2D>("Rig/Egg"));
}

TEST_F(SkeletonResourcesTest, BrokenFilesAnswerNoneWithALogLine) {
    // The loads below log errors on purpose, and the counts further down check them.
    failOnErrorLogs = false;
    ASSERT_TRUE(Files::WriteText(dir / "Rig/Bad.json", "{ \"bones\": ["));
    ASSERT_TRUE(Files::WriteText(dir / "Rig/BadAtlas.atlas.json", "not json"));
    // The skeleton text itself is valid here, so the atlas beside it is what makes the load fail.
    ASSERT_TRUE(Files::WriteText(dir / "Rig/BadAtlas.json", kSkeleton));
    std::string noPicture = kAtlas;
    // 7 is the length of "Egg.png"; the region data stays as it was, so the picture's name is the
    // one difference.
    noPicture.replace(noPicture.find("Egg.png"), 7, "Gone.png");
    ASSERT_TRUE(Files::WriteText(dir / "Rig/NoPicture.atlas.json", noPicture));
    EXPECT_EQ(Resources::Load<SkeletonDataAsset>("Rig/Bad"), nullptr);
    EXPECT_EQ(CountLogs(LogType::Error, "Rig/Bad is not a readable skeleton"), 1);
    EXPECT_EQ(Resources::Load<SkeletonDataAsset>("Rig/BadAtlas"), nullptr) << "its atlas is broken";
    EXPECT_EQ(CountLogs(LogType::Error, "Rig/BadAtlas is not a readable atlas"), 1);

    // A page whose picture is missing still loads: the renderer's own material draws it.
    auto atlas = Resources::Load<Atlas>("Rig/NoPicture");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0]->rendererObject, nullptr);
    EXPECT_EQ(CountLogs(LogType::Warning, "Rig/NoPicture has no picture for page Gone.png"), 1);
}

TEST_F(SkeletonResourcesTest, TemplateLinksTheSkeletonByPathAndPlaysIt) {
    auto tmpl = ObjectTemplate::Parse(R"({"name": "Pet", "components": [
      {"type": "SkeletonAnimation", "fields": {"skeletonDataAsset": "Rig/Egg", "animationName": "idle", "loop": true}},
      {"type": "SkeletonRenderer"}]})");
    ASSERT_TRUE(tmpl.has_value());
    GameObject* pet = tmpl->Instantiate();
    ASSERT_NE(pet, nullptr);
    auto* sa = pet->GetComponent<SkeletonAnimation>();
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(sa->skeletonDataAsset, Resources::Load<SkeletonDataAsset>("Rig/Egg"));
    // Must end inside the first one-second pass: after a loop the track time times 90 would no
    // longer equal the angle.
    Step(30);
    ASSERT_TRUE(sa->valid());
    EXPECT_EQ(sa->animationName(), "idle");
    EXPECT_NEAR(sa->skeleton()->FindBone("body")->rotation, sa->state()->GetCurrent(0).trackTime() * 90.0f, 1e-3f);
    // Guards the comparison above from passing with both sides at zero; over 30 degrees means more
    // than a third of a second has played.
    EXPECT_GT(sa->skeleton()->FindBone("body")->rotation, 30.0f);
    // The one visible slot shows a region, which is a quad of four vertices.
    EXPECT_EQ(sa->mesh().positions.size(), 4u);
    // Writing the object back must give the path, without extension, that the template linked.
    EXPECT_EQ(ObjectTemplate::FromObject(*pet).document()["components"][0]["fields"]["skeletonDataAsset"], "Rig/Egg");
}

} // namespace
