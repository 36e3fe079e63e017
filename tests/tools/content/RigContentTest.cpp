/*
 * Runs the content builder on rig descriptions and checks what comes out by loading it as the
 * engine would. The description goes into a temporary assets folder, or the repository's own
 * assets are used, and BuildAndUse has to succeed before Resources::Load can find the rig. From
 * the loaded asset the tests make a Skeleton and an AnimationState, then compare sizes, pixels,
 * bone angles and events with numbers worked out from the description. Broken descriptions must
 * make the build return false, give an error and leave no output behind.
 */
#include "ContentBuilder.h"

#include <gtest/gtest.h>

#include "BuiltResources.h"
#include "ContentFiles.h"

#include <array>
#include <fstream>
#include <iterator>

#include "engine/EngineTypes.h"
#include "engine/platform/Folders.h"
#include "engine/render/ImageCodec.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

using contenttest::Write;

// A red square on the bone and a blue half-height block on the head.
const char* kToy = R"({
  "bones": [ { "name": "root" }, { "name": "head", "parent": "root", "y": 30 } ],
  "slots": [ { "name": "body", "bone": "root", "width": 10, "height": 10,
               "shapes": [ { "type": "rect", "color": "#ff0000ff" } ] },
             { "name": "hat", "bone": "head", "x": 2, "y": 5, "width": 6, "height": 4,
               "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 6, "h": 2, "color": "#0000ffff" } ] } ],
  "animations": [ { "name": "idle", "bones": [ { "bone": "head",
                    "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 20 } ] } ] } ] })";

// Adds a pixel reader to the shared build fixture, which supplies the assets and out folders used
// below.
class RigContent : public contenttest::BuiltResources {
protected:
    // RGBA of a page pixel counted from the top-left corner, as atlas regions count.
    static std::array<int, 4> PixelAt(const image::DecodedImage& img, int x, int yFromTop) {
        // Decoded rows run from the bottom up, while atlas regions count from the top, so the row
        // is flipped: in a page 32 high, yFromTop 0 reads row 31. The step of 4 needs an RGBA
        // image, and the position must lie inside the page.
        const std::uint8_t* p = &img.pixels[(std::size_t(img.height - 1 - yFromTop) * img.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(RigContent, RigDescriptionBuildsASkeletonThatLoadsByPathAndPlays) {
    Write(assets / "resources/Rig/Toy.rig.json", kToy);
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(BuildAndUse(builder)) << builder.Errors()[0];
    EXPECT_EQ(builder.GeneratedRigs(), 1);
    // The description is an input of the build and must not be copied to the output beside what
    // was made from it.
    EXPECT_FALSE(fs::exists(out / "resources/Rig/Toy.rig.json"));

    auto asset = Resources::Load<SkeletonDataAsset>("Rig/Toy");
    ASSERT_NE(asset, nullptr);
    auto data = asset->GetSkeletonData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->FindAnimation("idle"), nullptr);

    // Each slot wears its picture, and the page holds each picture where its region says.
    std::ifstream in(out / "resources/Rig/Toy.png", std::ios::binary);
    // The empty braces are the end-of-stream iterator, so the whole file is read as bytes.
    const std::vector<std::uint8_t> png(std::istreambuf_iterator<char>(in), {});
    image::DecodedImage page;
    ASSERT_TRUE(image::Decode(png.data(), png.size(), page));
    // PixelAt steps four bytes a pixel, so a page with another channel count has to stop the test
    // here.
    ASSERT_EQ(page.channels, 4);
    Skeleton skeleton(data);
    struct Case {
        const char* slot;
        int width, height;
        // The hat tells the two corners apart. Its blue block covers the top 2 of its 4 rows, so
        // the top-left pixel is blue and the bottom-left one is fully clear.
        std::array<int, 4> topLeft, bottomLeft;
    } cases[] = {{"body", 10, 10, {255, 0, 0, 255}, {255, 0, 0, 255}},
                 {"hat", 6, 4, {0, 0, 255, 255}, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        auto* worn = dynamic_cast<RegionAttachment*>(skeleton.GetAttachment(skeleton.FindSlotIndex(c.slot), c.slot).get());
        ASSERT_NE(worn, nullptr);
        // One pixel is 0.01 units, so the 10 pixel body is 0.1 wide in the skeleton, while the
        // atlas region keeps its size in pixels.
        EXPECT_FLOAT_EQ(worn->width, c.width * 0.01f);
        auto region = asset->atlasAssets().at(0)->FindRegion(c.slot);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->width, c.width);
        EXPECT_EQ(region->height, c.height);
        EXPECT_EQ(PixelAt(page, region->x, region->y), c.topLeft);
        // The region's last row is y + height - 1, which is y + 3 for the hat.
        EXPECT_EQ(PixelAt(page, region->x, region->y + c.height - 1), c.bottomLeft);
        // The pixel to the left has to exist, so this also relies on the packer leaving a clear
        // column before the first picture of a row.
        EXPECT_EQ(PixelAt(page, region->x - 1, region->y)[3], 0) << "clear space between pictures";
    }

    AnimationState state(asset->GetAnimationStateData());
    state.SetAnimation(0, "idle", true);
    state.Update(0.5f);
    state.Apply(skeleton);
    // The head turns from 0 to 20 degrees over one second, so half a second in it stands at 10.
    // The rotation is there to read only after Update has moved the time on and Apply has posed
    // the skeleton.
    EXPECT_NEAR(skeleton.FindBone("head")->rotation, 10.0f, 1e-3f);
}

TEST_F(RigContent, UnusableRigDescriptionsAreNamedAndWriteNothing) {
    // Each text fails at a different point: it does not parse, it has no bones, a slot names a
    // bone that is not there, or a shape has an unknown type.
    const std::pair<const char*, const char*> cases[] = {
        {"NotJson", "{ bones"},
        {"NoBones", R"({"slots": []})"},
        {"MissingBone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "arm"}]})"},
        {"BadShape", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "shapes": [{"type": "star"}]}]})"},
    };
    for (const auto& [name, text] : cases) Write(assets / "resources/Rig" / (std::string(name) + ".rig.json"), text);
    content::ContentBuilder builder(assets, out);
    failOnErrorLogs = false;
    EXPECT_FALSE(BuildAndUse(builder));
    // All four files go through one build, so a bad description must not keep the others from
    // being reported.
    EXPECT_EQ(builder.Errors().size(), std::size(cases));
    EXPECT_EQ(builder.GeneratedRigs(), 0);
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(out / "resources/Rig" / (std::string(name) + ".json")));
        EXPECT_FALSE(fs::exists(out / "resources/Rig" / (std::string(name) + ".png")));
    }
    // Errors follow the file names in alphabetical order, not the order of the table above:
    // BadShape, MissingBone, NoBones, NotJson. That puts MissingBone at index 1.
    EXPECT_NE(builder.Errors()[1].find("MissingBone.rig.json: slot \"s\" names a missing bone \"arm\""), std::string::npos)
        << builder.Errors()[1];
}

// One animation entry with "names" becomes an animation per name: the shared body with {anim} and {n}
// filled in, and the motions handed out in turn. A name made twice is refused.
TEST_F(RigContent, AnimationsFromANameListShareTheirBodyAndTakeTheMotionsInTurn) {
    // Three names share two motions, so the third name starts again with the first motion.
    // "aniShow{001..003}" is a range that keeps its leading zeros and includes both ends.
    Write(assets / "resources/Rig/Toy.rig.json", R"({
      "bones": [ { "name": "root" }, { "name": "head", "parent": "root", "y": 30 } ],
      "slots": [ { "name": "body", "bone": "root", "width": 10, "height": 10, "shapes": [ { "type": "rect", "color": "#ff0000ff" } ] } ],
      "events": [ { "name": "beat" } ],
      "animations": [
        { "name": "aniIdle", "duration": 1 },
        { "names": [ "aniNod", "aniWave", "aniTalk" ], "duration": 1.5,
          "events": [ { "time": 0.5, "name": "beat", "string": "{anim}-{n}" } ],
          "motions": [ [ { "bone": "head", "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 10 } ] } ],
                       [ { "bone": "head", "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 40 } ] } ] ] },
        { "names": "aniShow{001..003}", "duration": 2 } ] })");
    content::ContentBuilder builder(assets, out);
    ASSERT_TRUE(BuildAndUse(builder)) << builder.Errors()[0];
    auto asset = Resources::Load<SkeletonDataAsset>("Rig/Toy");
    ASSERT_NE(asset, nullptr);
    auto data = asset->GetSkeletonData();
    ASSERT_NE(data, nullptr);
    // The angle is the motion's end angle halved: 10 gives 5 and 40 gives 20, and aniTalk is back
    // at 5. {n} counts the names from 0, so aniTalk's event text ends in 2.
    struct Case {
        const char* name;
        float duration, headAtHalfSecond;
        const char* event;
    } cases[] = {{"aniIdle", 1, 0, nullptr}, {"aniNod", 1.5f, 5, "aniNod-0"}, {"aniWave", 1.5f, 20, "aniWave-1"}, {"aniTalk", 1.5f, 5, "aniTalk-2"}, {"aniShow001", 2, 0, nullptr}, {"aniShow003", 2, 0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto animation = data->FindAnimation(c.name);
        ASSERT_NE(animation, nullptr);
        EXPECT_FLOAT_EQ(animation->duration(), c.duration);
        Skeleton skeleton(data);
        AnimationState state(asset->GetAnimationStateData());
        std::vector<std::string> events;
        // The listener has to be in place before the time moves, or the event would be missed.
        // Other kinds of notice are left out, so the list holds just the events from the rig.
        state.AddListener([&](const AnimationEvent& e) {
            if (e.type == AnimationEventType::Event) events.push_back(e.event.stringValue);
        });
        state.SetAnimation(0, c.name, false);
        // The step ends exactly on the event's time of 0.5, and an event on that edge counts as
        // reached.
        state.Update(0.5f);
        state.Apply(skeleton);
        EXPECT_NEAR(skeleton.FindBone("head")->rotation, c.headAtHalfSecond, 1e-3f);
        if (c.event) EXPECT_EQ(events, std::vector<std::string>{c.event});
        else EXPECT_TRUE(events.empty());
    }
    // The range ends at 003, so the next number must not exist.
    EXPECT_EQ(data->FindAnimation("aniShow004"), nullptr);

    // aniWave comes once from a plain "name" and once from a "names" list, so the check for
    // doubles has to look across both forms.
    Write(assets / "resources/Rig/Twice.rig.json", R"({"bones": [{"name": "root"}],
      "animations": [ { "name": "aniWave" }, { "names": [ "aniNod", "aniWave" ] } ] })");
    failOnErrorLogs = false;
    EXPECT_FALSE(builder.Build());
    // Toy.rig.json is still in the folder and is built again. A single error shows that the bad
    // rig does not spoil it.
    ASSERT_EQ(builder.Errors().size(), 1u);
    EXPECT_NE(builder.Errors()[0].find("two animations are named \"aniWave\""), std::string::npos) << builder.Errors()[0];
    EXPECT_FALSE(fs::exists(out / "resources/Rig/Twice.json"));
}

TEST_F(RigContent, ThePetPlaceholderInOurAssetsLoadsAndIdles) {
    // The source is the repository's real assets folder, not the temporary one, so a broken file
    // anywhere in it fails this test too.
    content::ContentBuilder builder(testsupport::SourcePath("assets"), out);
    ASSERT_TRUE(BuildAndUse(builder)) << builder.Errors()[0];
    auto asset = Resources::Load<SkeletonDataAsset>("Rig/Pet");
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->GetSkeletonData(), nullptr);
    EXPECT_NE(asset->GetSkeletonData()->FindAnimation("idle"), nullptr);
    // A page without a renderer object has no picture to draw with, so each region is checked
    // through to its page.
    for (const auto& region : asset->atlasAssets().at(0)->regions()) EXPECT_NE(region->page->rendererObject, nullptr);
}

} // namespace
