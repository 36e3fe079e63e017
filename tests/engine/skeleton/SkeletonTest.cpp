/*
 * Tests the runtime skeleton: world transforms, setup pose, skins, private skin copies, mesh
 * building and bounds. A Skeleton is made from shared SkeletonData and holds its own pose; changes
 * to bones take effect on world positions, and so on meshes and bounds, after
 * UpdateWorldTransform. Slots look attachments up by slot and name in the worn skin, then in the
 * default one. The mesh tests compare a reused SkeletonMesh with one built from empty, since a
 * rebuild may keep earlier results.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMesh.h"

using namespace engine;
using namespace skeletontest;

namespace {

class SkeletonTest : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so changes to this data do not carry over
    // into the next one.
    Pet pet = MakePet();
};

TEST_F(SkeletonTest, WorldTransformsFollowParents) {
    Skeleton s(pet.data);
    s.x = 10;
    s.UpdateWorldTransform();
    const Bone& arm = *s.FindBone("arm");
    // The arm sits one unit along the body's x axis and the body is at height 1, so the skeleton's
    // x of 10 gives (10 + 1, 1).
    EXPECT_NEAR(arm.worldX, 11.0f, 1e-5f);
    EXPECT_NEAR(arm.worldY, 1.0f, 1e-5f);
    EXPECT_NEAR(arm.worldRotationX(), 90.0f, 1e-4f);

    // Turning the body carries the arm round it; flipping the skeleton mirrors everything.
    s.FindBone("body")->rotation = 90;
    s.scaleX = -1;
    s.UpdateWorldTransform();
    // With the body at 90 degrees the arm's offset (1, 0) becomes (0, 1), which puts it at height
    // 2. Its x offset is now 0, so mirroring leaves it at the skeleton's own x, 10.
    EXPECT_NEAR(arm.worldX, 10.0f, 1e-5f);
    EXPECT_NEAR(arm.worldY, 2.0f, 1e-5f);
    const Vector2 p = arm.LocalToWorld({0.5f, 0});
    // The round trip runs under the mirrored transform, so the inverse must also cope with a
    // negative determinant.
    const Vector2 back = arm.WorldToLocal(p);
    EXPECT_NEAR(back.x, 0.5f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
}

TEST_F(SkeletonTest, SetupPoseRestoresBonesSlotsAndDrawOrder) {
    Skeleton s(pet.data);
    ASSERT_EQ(s.slots().size(), 3u);
    EXPECT_EQ(s.FindSlot("eye")->index(), 1);
    EXPECT_EQ(s.FindSlotIndex("arm"), 2);
    EXPECT_EQ(s.FindSlot("tail"), nullptr);
    // The slot index, not the slot's name, is the first half of a skin key; 1 is the eye's index.
    auto eye = pet.data->defaultSkin->GetAttachment(1, "eye");
    EXPECT_EQ(s.FindSlot("eye")->attachment(), eye) << "a new skeleton starts in its setup pose";

    // Disturbs a bone, two slots and the draw order, so that a partial reset can be told from a
    // full one.
    s.FindBone("body")->rotation = 33;
    s.FindSlot("eye")->SetAttachment(nullptr);
    s.FindSlot("eye")->color = Color::red();
    s.FindSlot("body")->SetAttachment(nullptr);
    s.drawOrder() = {2, 1, 0};

    s.SetSlotToSetupPose(1);
    EXPECT_EQ(s.FindSlot("eye")->attachment(), eye);
    EXPECT_EQ(s.FindSlot("eye")->color, Color::white());
    EXPECT_EQ(s.FindSlot("body")->attachment(), nullptr) << "one slot only";

    s.SetToSetupPose();
    EXPECT_FLOAT_EQ(s.FindBone("body")->rotation, 0.0f);
    EXPECT_NE(s.FindSlot("body")->attachment(), nullptr);
    EXPECT_EQ(s.drawOrder(), (std::vector<int>{0, 1, 2}));

    EXPECT_TRUE(s.SetAttachment("eye", ""));
    EXPECT_EQ(s.FindSlot("eye")->attachment(), nullptr);
    // False covers both kinds of miss: a known slot with an unknown attachment name, and an
    // unknown slot.
    EXPECT_FALSE(s.SetAttachment("eye", "missing"));
    EXPECT_FALSE(s.SetAttachment("tail", "eye"));
}

TEST_F(SkeletonTest, SkinEntriesKeepOrderAndPlace) {
    Skin skin("s");
    auto a = std::make_shared<BoundingBoxAttachment>("a");
    auto b = std::make_shared<BoundingBoxAttachment>("b");
    auto c = std::make_shared<BoundingBoxAttachment>("c");
    skin.SetAttachment(1, "x", a);
    skin.SetAttachment(0, "y", b);
    skin.SetAttachment(1, "z", c);
    // The entry order is now x, y, z: replacing x keeps its first place instead of moving it to
    // the end.
    skin.SetAttachment(1, "x", c); // replaced in place
    auto slot1 = skin.GetAttachments(1);
    ASSERT_EQ(slot1.size(), 2u);
    EXPECT_EQ(slot1[0].name, "x");
    EXPECT_EQ(slot1[0].attachment, c);
    EXPECT_EQ(slot1[1].name, "z");
    // Slot 0's entry was added between the two of slot 1, so lookups must not depend on a slot's
    // entries lying side by side.
    EXPECT_EQ(skin.GetAttachment(0, "y"), b);
    EXPECT_EQ(skin.GetAttachment(1, "y"), nullptr) << "keys are (slot, name)";
    EXPECT_TRUE(skin.RemoveAttachment(1, "x"));
    EXPECT_FALSE(skin.RemoveAttachment(1, "x"));
    // Removing x moves z from position 2 to 1; a stored position that was not adjusted would now
    // miss it.
    EXPECT_EQ(skin.GetAttachment(1, "z"), c) << "the index survives a removal before it";
    std::vector<std::string> seen;
    skin.ForEachEntry([&](const SkinEntry& e) { seen.push_back(e.name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"y", "z"}));
    // Setting null removes the entry rather than storing an empty one, so the size falls from 2 to
    // 1.
    skin.SetAttachment(0, "y", nullptr);
    EXPECT_EQ(skin.size(), 1u);
}

TEST_F(SkeletonTest, SetSkinSwapsByNameAndLooksUpWornThenDefault) {
    Skeleton s(pet.data);
    auto red = pet.data->FindSkin("red");
    auto redEye = red->GetAttachment(1, "eye");
    auto body = pet.data->defaultSkin->GetAttachment(0, "body");
    EXPECT_EQ(s.skin(), nullptr);

    LogCapture log;
    // A failed change logs the name and leaves the worn skin alone, here none.
    EXPECT_FALSE(s.SetSkin("blue"));
    EXPECT_TRUE(log.Contains("skin not found: blue"));
    EXPECT_EQ(s.skin(), nullptr);

    ASSERT_TRUE(s.SetSkin("red"));
    EXPECT_EQ(s.skin(), red);
    EXPECT_EQ(s.FindSlot("eye")->attachment(), redEye) << "shown by name, so it swaps";
    EXPECT_EQ(s.FindSlot("body")->attachment(), body) << "the new skin lacks it: kept";
    EXPECT_EQ(s.GetAttachment(1, "eye"), redEye);
    EXPECT_EQ(s.GetAttachment("body", "body"), body) << "falls back to the default skin";

    // A slot showing something no skin knows keeps it.
    auto odd = std::make_shared<RegionAttachment>("odd");
    // The slot now shows an object that neither skin holds, so changing skins finds no name to
    // swap it by.
    s.FindSlot("eye")->SetAttachment(odd);
    s.SetSkin(pet.data->defaultSkin);
    EXPECT_EQ(s.FindSlot("eye")->attachment(), odd);
    // Unlike a skin change, the setup pose replaces whatever the slot shows with the attachment
    // its data names.
    s.SetSlotsToSetupPose();
    EXPECT_EQ(s.FindSlot("eye")->attachment(), pet.data->defaultSkin->GetAttachment(1, "eye"));
}

TEST_F(SkeletonTest, UnshareIsolatesOneSkeleton) {
    // Two skeletons on the same data and the same skin: the second is the control that must not
    // notice what happens to the first.
    Skeleton a(pet.data), b(pet.data);
    a.SetSkin("red");
    b.SetSkin("red");
    auto red = pet.data->FindSkin("red");
    auto sharedEye = red->GetAttachment(1, "eye");
    auto sharedBody = pet.data->defaultSkin->GetAttachment(0, "body");
    // Sizes are taken before unsharing so that entries added to the private skin by mistake
    // landing in a shared one would show.
    const std::size_t redSize = red->size(), defaultSize = pet.data->defaultSkin->size();

    auto priv = a.UnshareSkin();
    ASSERT_NE(priv, nullptr);
    EXPECT_EQ(a.skin(), priv);
    EXPECT_NE(priv, red);
    // The worn skin's entries first, then the default skin's it lacks; every attachment copied.
    ASSERT_EQ(priv->size(), 3u);
    // The default skin also has an eye, but the worn skin's wins and appears once, which is why
    // the total is three.
    EXPECT_EQ(priv->entries()[0].name, "eye");
    EXPECT_EQ(priv->entries()[1].name, "body");
    EXPECT_EQ(priv->entries()[2].name, "arm");
    EXPECT_NE(priv->GetAttachment(1, "eye"), sharedEye);
    EXPECT_NE(priv->GetAttachment(0, "body"), sharedBody);
    auto copiedEye = std::static_pointer_cast<RegionAttachment>(priv->GetAttachment(1, "eye"));
    // The copy goes as deep as the attachment; the atlas region behind it stays shared, so no
    // picture data is duplicated.
    EXPECT_EQ(copiedEye->region(), std::static_pointer_cast<RegionAttachment>(sharedEye)->region());
    // Slots show the private attachments at once.
    EXPECT_EQ(a.FindSlot("eye")->attachment(), copiedEye);
    EXPECT_EQ(a.FindSlot("body")->attachment(), priv->GetAttachment(0, "body"));

    // Changing the private skin and its attachments reaches neither the data nor the other skeleton.
    copiedEye->width = 5;
    priv->SetAttachment(1, "eye", std::make_shared<RegionAttachment>("eye"));
    priv->SetAttachment(1, "eye_a_1", std::make_shared<RegionAttachment>("eye_a_1"));
    a.SetSlotsToSetupPose();
    // The setup pose looks the name up again and finds the replacement put into the private skin,
    // not the earlier copy.
    EXPECT_NE(a.FindSlot("eye")->attachment(), copiedEye);
    EXPECT_EQ(b.FindSlot("eye")->attachment(), sharedEye);
    EXPECT_EQ(b.skin(), red);
    // Setting the copy's width to 5 must leave the shared attachment at its own 0.04.
    EXPECT_FLOAT_EQ(std::static_pointer_cast<RegionAttachment>(sharedEye)->width, 0.04f);
    EXPECT_EQ(red->size(), redSize);
    EXPECT_EQ(pet.data->defaultSkin->size(), defaultSize);
    EXPECT_EQ(red->GetAttachment(1, "eye"), sharedEye);

    // Unsharing again copies the private skin, not the data's.
    auto again = a.UnshareSkin();
    EXPECT_NE(again, priv);
    // This name was added to the first private skin alone, so finding it proves which skin was
    // copied.
    EXPECT_NE(again->GetAttachment(1, "eye_a_1"), nullptr);
}

TEST_F(SkeletonTest, UnshareThenReapplyShowsTheCurrentFrame) {
    Skeleton s(pet.data);
    AnimationState state(pet.data);
    state.SetAnimation(0, "blink", true);
    // At 0.05 s the blink animation hides the eye, which makes the slot's state differ from its
    // setup pose.
    state.Update(0.05f);
    state.Apply(s);
    EXPECT_EQ(s.FindSlot("eye")->attachment(), nullptr);
    auto priv = s.UnshareSkin();
    EXPECT_NE(s.FindSlot("eye")->attachment(), nullptr) << "setup pose first";
    // Unsharing resets the slots, undoing the animated frame; applying again without an Update
    // restores that same moment.
    state.Apply(s);
    EXPECT_EQ(s.FindSlot("eye")->attachment(), nullptr);
    // The track moves on to 0.15 s, where the eye is shown again and its key has to resolve by
    // name.
    state.Update(0.1f);
    state.Apply(s);
    EXPECT_EQ(s.FindSlot("eye")->attachment(), priv->GetAttachment(1, "eye")) << "keys resolve in the private skin";
}

TEST_F(SkeletonTest, MeshOutputInDrawOrderPerPage) {
    // A second page for the arm makes three runs: body+eye on page 1, arm on page 2.
    auto other = MakeAtlasPage("other.png", 32, 32);
    auto armRegion = MakeWholePageRegion(other);
    Skeleton s(pet.data);
    // The private copies are already in the slots, so editing the arm below affects the mesh while
    // the data's own arm keeps its region.
    s.UnshareSkin();
    auto arm = std::static_pointer_cast<RegionAttachment>(s.skin()->GetAttachment(2, "arm"));
    arm->SetRegion(armRegion);
    arm->UpdateOffset();
    s.FindSlot("eye")->color = Color(1, 1, 1, 0.5f);
    s.color = Color(1, 0, 0, 1);
    s.UpdateWorldTransform();

    SkeletonMesh mesh;
    BuildSkeletonMesh(s, {.zSpacing = -0.01f, .premultipliedAlpha = true}, mesh);
    // Three quads of 4 vertices and 6 indices give 12 and 18. Body and eye share a page and merge
    // into one submesh of 12 indices; the arm's 6 form the second, starting at 12.
    ASSERT_EQ(mesh.positions.size(), 12u);
    ASSERT_EQ(mesh.indices.size(), 18u);
    ASSERT_EQ(mesh.submeshes.size(), 2u);
    EXPECT_EQ(mesh.submeshes[0].page, pet.atlas->pages()[0].get());
    EXPECT_EQ(mesh.submeshes[0].indexCount, 12u);
    EXPECT_EQ(mesh.submeshes[1].page, other.get());
    EXPECT_EQ(mesh.submeshes[1].firstIndex, 12u);
    EXPECT_EQ(mesh.colors[0], Color32(255, 0, 0, 255));
    // The red skeleton colour times the slot's alpha is (1, 0, 0, 0.5); premultiplying halves red
    // as well, and 0.5 rounds to 128.
    EXPECT_EQ(mesh.colors[4], Color32(128, 0, 0, 128)) << "slot alpha, premultiplied";
    // Depth grows by one step per quad in draw order: vertex 4 opens the second quad at -0.01 and
    // vertex 8 the third at -0.02.
    EXPECT_FLOAT_EQ(mesh.positions[4].z, -0.01f);
    EXPECT_FLOAT_EQ(mesh.positions[8].z, -0.02f);
    // Indices count from the start of the whole mesh, so the second quad's first index is 4, not
    // 0.
    EXPECT_EQ(mesh.indices[6], 4u);

    // Draw order decides the vertex order and splits runs when pages alternate.
    s.drawOrder() = {0, 2, 1};
    BuildSkeletonMesh(s, {}, mesh);
    // The order is now body, arm, eye. The pages alternate, and merging body and eye across the
    // arm would draw the eye too early.
    ASSERT_EQ(mesh.submeshes.size(), 3u);
    EXPECT_EQ(mesh.submeshes[1].page, other.get());
    // Vertex 8 belongs to the eye, now third; its red stays at 255 and just the alpha carries the
    // 0.5.
    EXPECT_EQ(mesh.colors[8], Color32(255, 0, 0, 128)) << "not premultiplied by default";

    // Hidden slots and pictures without a page draw nothing.
    s.FindSlot("arm")->SetAttachment(nullptr);
    s.FindSlot("body")->SetAttachment(std::make_shared<RegionAttachment>("loose"));
    BuildSkeletonMesh(s, {}, mesh);
    // With the arm hidden and the body's picture lacking a region, the eye's four vertices remain.
    EXPECT_EQ(mesh.positions.size(), 4u);
    EXPECT_EQ(mesh.submeshes.size(), 1u);
}

// Every list of two meshes, exactly.
void ExpectSameMesh(const SkeletonMesh& kept, const SkeletonMesh& fresh, const std::string& what) {
    // The sizes are asserted because the loops index both lists by the first one's length. A
    // failed ASSERT leaves this function, not the calling test, which goes on. Floats are compared
    // with plain equality: a kept value must match a recomputed one bit for bit in effect, not
    // within a tolerance.
    ASSERT_EQ(kept.positions.size(), fresh.positions.size()) << what;
    for (std::size_t i = 0; i < kept.positions.size(); ++i) {
        EXPECT_EQ(kept.positions[i].x, fresh.positions[i].x) << what << " vertex " << i;
        EXPECT_EQ(kept.positions[i].y, fresh.positions[i].y) << what << " vertex " << i;
        EXPECT_EQ(kept.positions[i].z, fresh.positions[i].z) << what << " vertex " << i;
    }
    ASSERT_EQ(kept.uvs.size(), fresh.uvs.size()) << what;
    for (std::size_t i = 0; i < kept.uvs.size(); ++i) {
        EXPECT_EQ(kept.uvs[i].x, fresh.uvs[i].x) << what << " vertex " << i;
        EXPECT_EQ(kept.uvs[i].y, fresh.uvs[i].y) << what << " vertex " << i;
    }
    EXPECT_EQ(kept.colors, fresh.colors) << what;
    EXPECT_EQ(kept.indices, fresh.indices) << what;
    ASSERT_EQ(kept.submeshes.size(), fresh.submeshes.size()) << what;
    for (std::size_t i = 0; i < kept.submeshes.size(); ++i) {
        EXPECT_EQ(kept.submeshes[i].page, fresh.submeshes[i].page) << what << " run " << i;
        EXPECT_EQ(kept.submeshes[i].firstIndex, fresh.submeshes[i].firstIndex) << what << " run " << i;
        EXPECT_EQ(kept.submeshes[i].indexCount, fresh.submeshes[i].indexCount) << what << " run " << i;
    }
}

// A mesh built again keeps what did not change since its last build; after any change it must still be
// exactly what a build into an empty mesh gives.
TEST_F(SkeletonTest, MeshBuiltAgainAfterAChangeEqualsAFreshBuild) {
    auto other = MakeAtlasPage("other.png", 32, 32);
    auto otherRegion = MakeWholePageRegion(other);
    // What a change may touch: the skeleton and the two attachments it shows, held by reference
    // for the length of one round.
    struct Parts {
        Skeleton& s;
        RegionAttachment& eye;
        MeshAttachment& arm;
    };
    struct Change {
        const char* what;
        std::function<void(Parts&)> apply;
        // Rows that leave this out rebuild with the same options as the first build, so the row's
        // own change is the one difference.
        SkeletonMeshOptions options{.zSpacing = -0.01f, .premultipliedAlpha = true};
    };
    MeshGeometry armShape;
    // Four vertices, the outer two on the arm alone, the inner two shared with the body.
    armShape.weights.bones = {1, 2, 1, 2, 2, 1, 2, 2, 1, 2};
    // The bone list gives a count and then that many bone indices per vertex: "1, 2" is one bone,
    // the arm; "2, 1, 2" is two, body and arm. Here each such pairing has an x, y and weight, so 1
    // + 1 + 2 + 2 = 6 pairings need 18 numbers, and the weights of a vertex sum to 1.
    armShape.weights.vertices = {0, 0, 1, 0.3f, 0, 1, 0, 0.1f, 0.5f, 0.1f, 0.1f, 0.5f, 0, 0, 0.5f, 0, 0.1f, 0.5f};
    // Counted in floats, not vertices: four vertices with x and y.
    armShape.weights.worldVerticesLength = 8;
    armShape.triangles = {0, 1, 2, 2, 3, 0};
    armShape.regionUVs = {0, 0, 0, 1, 1, 1, 1, 0};
    // Each row changes one input of the mesh. A new input that a rebuild relies on needs a row
    // here, or a stale result would go unnoticed.
    const std::vector<Change> changes = {
        {"nothing", [](Parts&) {}},
        {"a bone turned", [](Parts& p) { p.s.FindBone("body")->rotation = 30; }},
        {"the arm alone bent", [](Parts& p) { p.s.FindBone("arm")->rotation = 10; }},
        {"the skeleton moved", [](Parts& p) { p.s.x = 2; }},
        {"a slot's colour", [](Parts& p) { p.s.FindSlot("eye")->color = Color(1, 1, 1, 0.25f); }},
        {"a picture's colour", [](Parts& p) { p.eye.color = Color(0, 1, 0, 1); }},
        {"the mesh's colour", [](Parts& p) { p.arm.color = Color(0, 0, 1, 0.5f); }},
        {"the skeleton's colour", [](Parts& p) { p.s.color = Color(0.5f, 0.5f, 0.5f, 1); }},
        {"a slot hidden", [](Parts& p) { p.s.FindSlot("eye")->SetAttachment(nullptr); }},
        {"a slot shows another picture",
         [&](Parts& p) { p.s.FindSlot("eye")->SetAttachment(MakeRegion("patch", otherRegion, 0.1f, 0.1f)); }},
        {"the draw order", [](Parts& p) { p.s.drawOrder() = {2, 0, 1}; }},
        {"the picture's region", [&](Parts& p) { p.eye.SetRegion(otherRegion); }},
        {"the picture's size", [](Parts& p) {
             // The width alone does not move the corners; UpdateOffset recomputes them.
             p.eye.width = 0.3f;
             p.eye.UpdateOffset();
         }},
        {"the picture's texture coordinates", [](Parts& p) { p.eye.SetUVs(0, 1, 0.5f, 0.5f, true); }},
        {"the mesh's shape", [&](Parts& p) {
             // Works on a copy, as later rounds start from the original shape. Dropping a triangle
             // also shrinks the index list from 6 to 3, so leftovers of the longer one would show.
             MeshGeometry g = armShape;
             g.weights.vertices[0] = 0.2f;
             g.triangles = {0, 1, 2};
             p.arm.SetGeometry(g);
         }},
        {"the mesh's region", [&](Parts& p) {
             p.arm.SetRegion(otherRegion);
             p.arm.UpdateUVs();
         }},
        {"the depth step", [](Parts&) {}, {.zSpacing = 0.5f, .premultipliedAlpha = true}},
        {"straight alpha", [](Parts&) {}, {.zSpacing = -0.01f, .premultipliedAlpha = false}},
    };
    for (const Change& change : changes) {
        Skeleton s(pet.data);
        // The rows change attachments in place. On shared ones, a colour or size set in one round
        // would leak into the rounds after it.
        s.UnshareSkin();
        auto eye = std::static_pointer_cast<RegionAttachment>(s.skin()->GetAttachment(1, "eye"));
        auto arm = std::make_shared<MeshAttachment>("arm");
        arm->SetGeometry(armShape);
        arm->SetRegion(pet.atlas->regions()[3]);
        arm->UpdateUVs();
        s.FindSlot("arm")->SetAttachment(arm);
        s.UpdateWorldTransform();
        SkeletonMesh kept;
        BuildSkeletonMesh(s, {.zSpacing = -0.01f, .premultipliedAlpha = true}, kept);
        // The second build starts from a filled mesh with nothing changed, so the coming change
        // meets a mesh that has already been through a reuse.
        BuildSkeletonMesh(s, {.zSpacing = -0.01f, .premultipliedAlpha = true}, kept);
        Parts parts{s, *eye, *arm};
        change.apply(parts);
        // Turned bones and a moved skeleton reach the mesh through the world transforms, so these
        // are refreshed before building.
        s.UpdateWorldTransform();
        BuildSkeletonMesh(s, change.options, kept);
        SkeletonMesh fresh;
        BuildSkeletonMesh(s, change.options, fresh);
        ExpectSameMesh(kept, fresh, change.what);
        // And the build after the change, with nothing new, keeps it.
        BuildSkeletonMesh(s, change.options, kept);
        ExpectSameMesh(kept, fresh, std::string(change.what) + ", built once more");
    }
}

// A mesh built from one skeleton and then given another of the same data in another pose.
TEST_F(SkeletonTest, MeshBuiltAgainForAnotherSkeletonFollowsIt) {
    // Both skeletons show the same attachment objects, so a rebuild that recognised its input by
    // attachment alone would keep the first one's pose and colours.
    Skeleton first(pet.data), second(pet.data);
    second.FindBone("body")->rotation = 45;
    second.FindSlot("eye")->color = Color(1, 0, 0, 1);
    first.UpdateWorldTransform();
    second.UpdateWorldTransform();
    SkeletonMesh kept, fresh;
    BuildSkeletonMesh(first, {}, kept);
    BuildSkeletonMesh(second, {}, kept);
    BuildSkeletonMesh(second, {}, fresh);
    ExpectSameMesh(kept, fresh, "another skeleton");
    // A cleared mesh is empty and builds afresh.
    kept.Clear();
    EXPECT_TRUE(kept.positions.empty());
    BuildSkeletonMesh(second, {}, kept);
    ExpectSameMesh(kept, fresh, "after Clear");
}

TEST_F(SkeletonTest, BoundsCoverShownAttachments) {
    Skeleton s(pet.data);
    s.UpdateWorldTransform();
    // Body 0.16 x 0.08 centred at (0, 1); eye inside it; arm 0.08 x 0.04 at (1, 1) turned 90 degrees.
    Rect r = s.bounds();
    // The left edge is the body's, 0 - 0.16 / 2. The right edge is the arm's: turned, its 0.04
    // height lies along x, giving 1 + 0.02. Both parts reach 0.04 above and below height 1.
    EXPECT_NEAR(r.xMin(), -0.08f, 1e-5f);
    EXPECT_NEAR(r.xMax(), 1.02f, 1e-5f);
    EXPECT_NEAR(r.yMin(), 0.96f, 1e-5f);
    EXPECT_NEAR(r.yMax(), 1.04f, 1e-5f);
    SkeletonMesh mesh;
    BuildSkeletonMesh(s, {}, mesh);
    EXPECT_EQ(mesh.bounds(), r);
    for (auto& slot : s.slots()) slot.SetAttachment(nullptr);
    // With nothing shown the result is the default rectangle, not one left over from the search
    // for a minimum and maximum.
    EXPECT_EQ(s.bounds(), Rect());
}

TEST_F(SkeletonTest, DataWithASlotOnAMissingBoneGivesAnEmptySkeleton) {
    auto bad = std::make_shared<SkeletonData>(*pet.data);
    // Index 9 is past the last bone. The change is made on a copy, so the fixture's data stays
    // valid.
    bad->slots[1].bone = 9;
    LogCapture log;
    // The log capture is created first because the message comes from this constructor.
    Skeleton s(bad);
    EXPECT_TRUE(log.Contains("has no bone"));
    // One bad slot empties the whole skeleton, bones included, so the calls below have to work
    // with nothing in it.
    EXPECT_TRUE(s.bones().empty());
    EXPECT_TRUE(s.slots().empty());
    s.UpdateWorldTransform();
    EXPECT_EQ(s.bounds(), Rect());
    Skeleton none(nullptr);
    EXPECT_TRUE(none.slots().empty());
}

} // namespace
