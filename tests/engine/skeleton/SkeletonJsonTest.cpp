/*
 * Feeds atlas and skeleton JSON to the loaders and checks the data they build, down to a pose
 * played from it. Two embedded documents describe a small egg rig; the atlas is loaded first,
 * because attachment paths are resolved against its regions. Failures come in two grades: a
 * document that cannot be used as a whole gives a null pointer, while a bad element inside a
 * usable one is logged and the rest still loads. LogCapture gathers the messages, and the tests
 * match them by fragments.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "SkeletonFixture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "support/TempDir.h"

using namespace engine;
using namespace skeletontest;

namespace {

// shell is trimmed: 120 x 90 pixels are kept of a 130 x 100 picture, starting 5 from its left and
// 4 from its bottom. outside would end at 250 + 20 = 270, past the page width of 256.
const char* kAtlas = R"({ "pages": [ { "name": "egg.png", "width": 256, "height": 128, "filter": "nearest",
  "regions": [
    { "name": "shell", "x": 0, "y": 0, "width": 120, "height": 90, "originalWidth": 130, "originalHeight": 100,
      "offsetX": 5, "offsetY": 4 },
    { "name": "shell_b", "x": 120, "y": 0, "width": 60, "height": 40, "rotate": true },
    { "name": "outside", "x": 250, "y": 0, "width": 20, "height": 20 } ] } ] })";

// Lengths are in pixels and get scaled on load; angles, scales and weights do not. The rotate keys
// stand out of time order. The weighted mesh lists each vertex as a bone count followed by bone,
// x, y and weight per influence: the first vertex hangs on bone 1 alone, the second is split
// evenly between bones 0 and 1.
const char* kSkeleton = R"({
  "skeleton": { "name": "egg" },
  "bones": [ { "name": "root" },
             { "name": "body", "parent": "root", "length": 80, "y": 10, "rotation": 90, "scaleX": 2 } ],
  "slots": [ { "name": "shell", "bone": "body", "color": "ff000080", "attachment": "shell" },
             { "name": "hit", "bone": "root", "attachment": "hit_box_1" } ],
  "events": [ { "name": "crack", "int": 3, "string": "s" } ],
  "skins": [
    { "name": "default", "attachments": [
        { "slot": "shell", "name": "shell", "x": 100 },
        { "slot": "shell", "name": "shell_mesh", "type": "mesh", "path": "shell",
          "uvs": [0,0, 0,1, 1,1], "triangles": [0,1,2], "hull": 6, "edges": [0,2],
          "width": 130, "height": 100, "vertices": [-60,-45, -60,45, 60,45] },
        { "slot": "shell", "name": "weighted", "type": "mesh", "path": "shell",
          "uvs": [0,0, 1,1], "triangles": [],
          "vertices": [1, 1, 10, 20, 1,  2, 0, 0, 0, 0.5, 1, 100, 0, 0.5] },
        { "slot": "hit", "name": "hit_box_1", "type": "boundingbox", "vertexCount": 3, "vertices": [0,0, 100,0, 0,100] } ] },
    { "name": "cracked", "attachments": [
        { "slot": "shell", "name": "shell", "type": "linkedmesh", "parent": "shell_mesh", "skin": "default",
          "path": "shell_b" } ] } ],
  "animations": [
    { "name": "idle",
      "bones": [ { "bone": "body",
                   "rotate": [ { "time": 1, "angle": 10 }, { "time": 0, "angle": 0, "curve": "stepped" } ],
                   "translate": [ { "time": 0, "x": 100, "y": 0 } ] } ],
      "slots": [ { "slot": "shell", "attachment": [ { "time": 0.5, "name": null } ],
                   "color": [ { "time": 0, "color": "00ff00ff" } ] } ],
      "drawOrder": [ { "time": 0.2, "order": ["hit", "shell"] }, { "time": 0.8 } ],
      "events": [ { "time": 0.5, "name": "crack", "int": 1 } ] },
    { "name": "long", "duration": 3 } ] })";

// Loads with the default scale, which the checks below see as 0.01.
std::shared_ptr<SkeletonData> LoadEgg() {
    auto atlas = Atlas::LoadJson(kAtlas, "egg.atlas.json");
    return SkeletonJson::Load(kSkeleton, {atlas}, SkeletonJson::kDefaultScale, "egg.json");
}

TEST(AtlasJsonTest, LoadsPagesAndRegions) {
    LogCapture log;
    auto atlas = Atlas::LoadJson(kAtlas);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0]->filter, AtlasFilter::Nearest);
    EXPECT_EQ(atlas->regions().size(), 2u) << "the region outside its page is skipped";
    EXPECT_TRUE(log.Contains("outside does not fit its page"));
    auto b = atlas->FindRegion("shell_b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->rotate);
    EXPECT_EQ(b->page, atlas->pages()[0]);
    // A turned region takes up its height in page columns: 120 + 40 = 160.
    EXPECT_FLOAT_EQ(b->u2, 160.0f / 256);
    EXPECT_EQ(atlas->FindRegion("shell")->fullWidth(), 130);
    EXPECT_EQ(atlas->FindRegion("nope"), nullptr);
}

TEST(SkeletonJsonTest, LoadsEveryPartScaled) {
    auto data = LoadEgg();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "egg");
    EXPECT_FLOAT_EQ(data->scale, 0.01f);
    ASSERT_EQ(data->bones.size(), 2u);
    const BoneData& body = *data->FindBone("body");
    EXPECT_EQ(body.parent, 0);
    EXPECT_FLOAT_EQ(body.length, 0.8f);
    EXPECT_FLOAT_EQ(body.y, 0.1f);
    EXPECT_FLOAT_EQ(body.rotation, 90);
    EXPECT_FLOAT_EQ(body.scaleX, 2);
    const SlotData& shell = *data->FindSlot("shell");
    // The last two digits are alpha: hexadecimal 80 is 128 of 255.
    EXPECT_NEAR(shell.color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(shell.attachmentName, "shell");

    // Region: size from the atlas region's untrimmed size when not given.
    auto region = std::dynamic_pointer_cast<RegionAttachment>(data->defaultSkin->GetAttachment(0, "shell"));
    ASSERT_NE(region, nullptr);
    EXPECT_FLOAT_EQ(region->x, 1.0f);
    EXPECT_FLOAT_EQ(region->width, 1.3f);
    EXPECT_EQ(region->region()->name, "shell");
    // Left edge: x 1.0, minus half the width, 1.3 / 2 = 0.65, plus the 5 trimmed pixels * 0.01 =
    // 0.05.
    EXPECT_NEAR(region->offsets()[0], 1.0f - 0.65f + 0.05f, 1e-5f) << "offsets were updated";

    auto mesh = std::dynamic_pointer_cast<MeshAttachment>(data->defaultSkin->GetAttachment(0, "shell_mesh"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->worldVerticesLength(), 6);
    EXPECT_FLOAT_EQ(mesh->vertices()[0], -0.6f);
    EXPECT_EQ(mesh->hullLength(), 6);
    EXPECT_EQ(mesh->uvs().size(), 6u);

    auto weighted = std::dynamic_pointer_cast<MeshAttachment>(data->defaultSkin->GetAttachment(0, "weighted"));
    ASSERT_NE(weighted, nullptr);
    // Per vertex a count, then its bones: one bone (1), then two bones (0 and 1). The vertex array
    // holds x, y and weight for each of the three influences, 3 * 3 = 9 numbers, and index 8 is
    // the last weight.
    EXPECT_EQ(weighted->bones(), (std::vector<int>{1, 1, 2, 0, 1}));
    EXPECT_EQ(weighted->vertices().size(), 9u);
    EXPECT_FLOAT_EQ(weighted->vertices()[7], 0.0f);
    EXPECT_FLOAT_EQ(weighted->vertices()[8], 0.5f) << "weights are not scaled";

    auto box = std::dynamic_pointer_cast<BoundingBoxAttachment>(data->defaultSkin->GetAttachment(1, "hit_box_1"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->weights.vertexCount(), 3);
    EXPECT_FLOAT_EQ(box->weights.vertices[2], 1.0f);

    auto linked = std::dynamic_pointer_cast<MeshAttachment>(data->FindSkin("cracked")->GetAttachment(0, "shell"));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->parentMesh(), mesh);
    // Compares addresses, not contents: a linked mesh shares its parent's shape, here across two
    // skins, while its region is its own.
    EXPECT_EQ(&linked->geometry(), &mesh->geometry());
    EXPECT_EQ(linked->region()->name, "shell_b");

    // Animations: duration from the last key unless given; keys sorted; events with their values.
    auto idle = data->FindAnimation("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->duration(), 1.0f);
    // Rotate, translate, attachment, colour and draw order make five; events are kept apart from
    // the timelines.
    EXPECT_EQ(idle->timelines().size(), 5u);
    ASSERT_EQ(idle->events().size(), 1u);
    EXPECT_EQ(idle->events()[0].intValue, 1);
    EXPECT_EQ(idle->events()[0].stringValue, "s") << "unkeyed values come from the event";
    EXPECT_FLOAT_EQ(data->FindAnimation("long")->duration(), 3.0f);

    Skeleton s(data);
    AnimationState state(data);
    state.SetAnimation(0, "idle", false);
    // 0.25 s lies between the rotate keys at 0 and 1, and the stepped curve holds the first: 90 +
    // 0. It is past the draw-order key at 0.2 but before the attachment key at 0.5.
    state.Update(0.25f);
    state.Apply(s);
    EXPECT_FLOAT_EQ(s.bones()[1].rotation, 90.0f) << "stepped first key";
    EXPECT_FLOAT_EQ(s.bones()[1].x, 1.0f) << "translate is scaled";
    EXPECT_EQ(s.slots()[0].color, Color(0, 1, 0, 1));
    EXPECT_EQ(s.drawOrder(), (std::vector<int>{1, 0}));
    // Now at 1.0 s: the rotation is 90 + 10, the null key at 0.5 has emptied the slot, and the
    // draw-order key at 0.8, which lists no order, has brought back the setup order.
    state.Update(0.75f);
    state.Apply(s);
    EXPECT_FLOAT_EQ(s.bones()[1].rotation, 100.0f);
    EXPECT_EQ(s.slots()[0].attachment(), nullptr);
    EXPECT_EQ(s.drawOrder(), (std::vector<int>{0, 1}));
}

TEST(SkeletonJsonTest, BrokenDocumentsFailSoft) {
    auto atlas = Atlas::LoadJson(kAtlas);
    struct Case {
        const char* what;
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", "{ \"bones\": [", "not a JSON object"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"wrong kind of list", R"({ "bones": 5 })", "malformed"},
        {"wrong kind of value", R"({ "bones": [ { "name": "root", "x": "left" } ] })", "malformed"},
        {"empty", "", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message left by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_EQ(SkeletonJson::Load(c.text, {atlas}), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
    LogCapture log;
    EXPECT_EQ(Atlas::LoadJson("nope"), nullptr);
    EXPECT_EQ(Atlas::LoadJson(R"({ "pages": [ { "name": "a", "width": 4, "height": 4, "regions": {} } ] })"), nullptr);
    // A page width past int's range is a bad document, not an undefined conversion.
    EXPECT_EQ(Atlas::LoadJson(R"({ "pages": [ { "name": "a", "width": 5e55, "height": 4, "regions": [] } ] })"), nullptr);
    // 400 nested arrays: deep nesting must end in a null result, not in an exhausted stack.
    EXPECT_EQ(SkeletonJson::Load(std::string(400, '[') + std::string(400, ']'), {atlas}), nullptr);
    testsupport::TempDir dir;
    EXPECT_EQ(SkeletonJson::LoadFile(dir / "missing.json", {atlas}), nullptr);
    EXPECT_EQ(Atlas::LoadJsonFile(dir / "missing.atlas.json"), nullptr);
    EXPECT_TRUE(log.Contains("cannot read"));
}

TEST(SkeletonJsonTest, BadElementsAreSkippedWithALog) {
    const char* text = R"({
      "bones": [ { "name": "root" }, { "name": "leg", "parent": "hip" }, { "name": "root" } ],
      "slots": [ { "name": "a", "bone": "root", "attachment": "a" }, { "name": "b", "bone": "leg" } ],
      "skins": [ { "name": "default", "attachments": [
          { "slot": "a", "name": "a", "path": "missing_region", "width": 10, "height": 10 },
          { "slot": "zz", "name": "z" },
          { "slot": "a", "name": "badmesh", "type": "mesh", "uvs": [0,0, 1,1], "triangles": [0,1,5], "vertices": [0,0, 1,1] },
          { "slot": "a", "name": "short", "type": "mesh", "uvs": [0,0, 1,1], "vertices": [0,0] },
          { "slot": "a", "name": "orphan", "type": "linkedmesh", "parent": "nothing" },
          { "slot": "a", "name": "odd", "type": "spline" } ] } ],
      "animations": [ { "name": "x", "bones": [ { "bone": "leg", "rotate": [ { "time": 0 } ] } ],
                        "drawOrder": [ { "time": 0, "order": ["a", "a"] } ],
                        "events": [ { "time": 0, "name": "unknown" } ] } ] })";
    LogCapture log;
    // No atlas is passed, so no path can be found. Failures carry on down: leg is refused for its
    // unknown parent, and then slot b and the rotate keys that name leg are refused as well.
    // badmesh has two vertices but a triangle that asks for index 5, and short gives one vertex
    // for two uv pairs.
    auto data = SkeletonJson::Load(text, {}, 1.0f, "bad.json");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bones.size(), 1u);
    EXPECT_EQ(data->slots.size(), 1u);
    EXPECT_EQ(data->defaultSkin->size(), 1u) << "only the region without a picture is kept";
    // The document has no name of its own, so the source name passed to Load takes its place.
    EXPECT_EQ(data->name, "bad.json");
    auto a = std::static_pointer_cast<RegionAttachment>(data->defaultSkin->GetAttachment(0, "a"));
    EXPECT_EQ(a->region(), nullptr);
    auto x = data->FindAnimation("x");
    ASSERT_NE(x, nullptr);
    // Naming slot a twice is no valid order of the one slot that remains.
    EXPECT_EQ(x->timelines().size(), 1u) << "an empty draw-order timeline, its bad key dropped";
    EXPECT_TRUE(x->events().empty());
    for (const char* part : {"unknown or later parent hip", "slot b names an unknown bone", "no atlas region missing_region",
                             "triangle outside", "do not match its uvs", "no parent mesh nothing", "unknown type spline",
                             "keys an unknown bone", "does not list every slot", "unknown event unknown",
                             "without a unique name"})
        EXPECT_TRUE(log.Contains(part)) << part;

    // Skeletons and states over such data still work and draw nothing.
    Skeleton s(data);
    AnimationState state(data);
    state.SetAnimation(0, "x", true);
    state.Update(0.1f);
    state.Apply(s);
    s.UpdateWorldTransform();
    EXPECT_EQ(s.bounds().width, 0.0f);
}

TEST(SkeletonJsonTest, LoadsFromFiles) {
    testsupport::TempDir dir;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(dir / "egg.atlas.json") << kAtlas;
    std::ofstream(dir / "egg.json") << kSkeleton;
    auto atlas = Atlas::LoadJsonFile(dir / "egg.atlas.json");
    ASSERT_NE(atlas, nullptr);
    auto data = SkeletonJson::LoadFile(dir / "egg.json", {atlas}, 1.0f);
    ASSERT_NE(data, nullptr);
    // Scale 1 leaves the length as written, 80, against 0.8 at the default scale.
    EXPECT_FLOAT_EQ(data->FindBone("body")->length, 80.0f);
    EXPECT_EQ(data->atlases.size(), 1u);
}

} // namespace
