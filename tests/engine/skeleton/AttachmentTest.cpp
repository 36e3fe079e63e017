#include <gtest/gtest.h>

#include <array>

#include "SkeletonFixture.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using namespace skeletontest;

namespace {

void ExpectFloats(const float* got, std::initializer_list<float> want, const char* what) {
    std::size_t i = 0;
    for (float w : want) {
        EXPECT_NEAR(got[i], w, 1e-5f) << what << " [" << i << "]";
        ++i;
    }
}

// Page 64 x 32; a region at (8, 4), picture 6 x 2.
struct Page {
    std::shared_ptr<AtlasPage> page = MakeAtlasPage("p.png", 64, 32);
    std::shared_ptr<AtlasRegion> Region(bool rotate) {
        auto r = std::make_shared<AtlasRegion>();
        r->name = "r";
        r->page = page;
        r->x = 8;
        r->y = 4;
        r->width = 6;
        r->height = 2;
        r->rotate = rotate;
        r->UpdateUVs();
        return r;
    }
};

TEST(AtlasRegionTest, UVsCountFromTheBottomAndTurnedBlocksSwapSize) {
    Page p;
    auto r = p.Region(false);
    EXPECT_FLOAT_EQ(r->u, 8.0f / 64);
    EXPECT_FLOAT_EQ(r->u2, 14.0f / 64);
    EXPECT_FLOAT_EQ(r->v, 1 - 4.0f / 32);
    EXPECT_FLOAT_EQ(r->v2, 1 - 6.0f / 32);
    auto t = p.Region(true);
    EXPECT_EQ(t->storedWidth(), 2);
    EXPECT_EQ(t->storedHeight(), 6);
    EXPECT_FLOAT_EQ(t->u2, 10.0f / 64);
    EXPECT_FLOAT_EQ(t->v2, 1 - 10.0f / 32);
    auto whole = MakeWholePageRegion(p.page, true);
    EXPECT_EQ(whole->width, 64);
    EXPECT_EQ(whole->originalHeight, 32);
    EXPECT_EQ(whole->index, -1);
    EXPECT_TRUE(whole->rotate);
    EXPECT_EQ((std::array<float, 4>{whole->u, whole->v, whole->u2, whole->v2}), (std::array<float, 4>{0, 1, 1, 0}));
}

TEST(RegionAttachmentTest, OffsetsFollowSizeTransformAndTrim) {
    RegionAttachment a("a");
    a.width = 2;
    a.height = 1;
    a.UpdateOffset();
    ExpectFloats(a.offsets().data(), {-1, -0.5f, -1, 0.5f, 1, 0.5f, 1, -0.5f}, "plain");

    a.x = 3;
    a.rotation = 90;
    a.scaleX = 2;
    a.UpdateOffset();
    ExpectFloats(a.offsets().data(), {3.5f, -2, 2.5f, -2, 2.5f, 2, 3.5f, 2}, "moved, turned, scaled");

    // Trimmed: a 20 x 10 picture whose visible part is 10 x 10 starting 5 pixels from its left.
    Page p;
    auto r = p.Region(false);
    r->width = 10;
    r->height = 10;
    r->originalWidth = 20;
    r->originalHeight = 10;
    r->offsetX = 5;
    RegionAttachment t("t");
    t.width = 2;
    t.height = 1;
    t.SetRegion(r);
    t.UpdateOffset();
    ExpectFloats(t.offsets().data(), {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f}, "trimmed");

    // Built-in-code regions may say "untrimmed size 0": that reads as not trimmed, not as a division by 0.
    r->originalWidth = 0;
    r->originalHeight = 0;
    r->offsetX = 0;
    t.UpdateOffset();
    ExpectFloats(t.offsets().data(), {-1, -0.5f, -1, 0.5f, 1, 0.5f, 1, -0.5f}, "untrimmed 0");
}

TEST(RegionAttachmentTest, RegionAndWholeTextureUVs) {
    Page p;
    RegionAttachment a("a");
    auto r = p.Region(false);
    a.SetRegion(r);
    // Bottom-left, top-left, top-right, bottom-right.
    ExpectFloats(a.uvs().data(), {r->u, r->v2, r->u, r->v, r->u2, r->v, r->u2, r->v2}, "upright");
    auto t = p.Region(true);
    a.SetRegion(t);
    ExpectFloats(a.uvs().data(), {t->u2, t->v2, t->u, t->v2, t->u, t->v, t->u2, t->v}, "turned");
    a.SetUVs(0, 1, 1, 0, false);
    ExpectFloats(a.uvs().data(), {0, 0, 0, 1, 1, 1, 1, 0}, "whole texture");
    EXPECT_EQ(a.region(), t) << "UVs alone leave the region";

    auto copy = std::static_pointer_cast<RegionAttachment>(a.Copy());
    EXPECT_EQ(copy->name(), "a");
    EXPECT_EQ(copy->uvs(), a.uvs());
    copy->width = 9;
    EXPECT_FLOAT_EQ(a.width, 0);
}

// A mesh over the picture's four corners must land on the same page coordinates as a region
// attachment drawing that region, upright, turned and trimmed.
TEST(MeshAttachmentTest, UVsAgreeWithRegionAttachment) {
    Page p;
    for (bool rotate : {false, true}) {
        for (bool trimmed : {false, true}) {
            auto r = p.Region(rotate);
            float ow = 6, oh = 2, ox = 0, oy = 0;
            if (trimmed) {
                r->originalWidth = 10;
                r->originalHeight = 4;
                r->offsetX = ox = 1;
                r->offsetY = oy = 2;
                ow = 10;
                oh = 4;
            }
            MeshAttachment mesh("m");
            MeshGeometry g;
            // The visible block's corners, as fractions of the untrimmed picture: BL, TL, TR, BR.
            const float l = ox / ow, b = oy / oh, rr = (ox + 6) / ow, t = (oy + 2) / oh;
            g.regionUVs = {l, b, l, t, rr, t, rr, b};
            g.weights.vertices = {0, 0, 0, 1, 1, 1, 1, 0};
            g.weights.worldVerticesLength = 8;
            g.triangles = {0, 1, 2, 2, 3, 0};
            mesh.SetGeometry(g);
            mesh.SetRegion(r);
            mesh.UpdateUVs();
            RegionAttachment region("r");
            region.SetRegion(r);
            ASSERT_EQ(mesh.uvs().size(), 8u);
            for (int i = 0; i < 8; ++i)
                EXPECT_NEAR(mesh.uvs()[std::size_t(i)], region.uvs()[std::size_t(i)], 1e-5f)
                    << "rotate " << rotate << " trimmed " << trimmed << " [" << i << "]";
        }
    }
}

TEST(MeshAttachmentTest, LinkedMeshesShareShapeCopiesDoNot) {
    auto parent = std::make_shared<MeshAttachment>("m");
    MeshGeometry g;
    g.weights.vertices = {0, 0, 1, 0, 0, 1};
    g.weights.worldVerticesLength = 6;
    g.triangles = {0, 1, 2};
    g.regionUVs = {0, 0, 1, 0, 0, 1};
    g.hullLength = 6;
    g.edges = {0, 2, 2, 4};
    parent->SetGeometry(g);
    Page p;
    parent->SetRegion(p.Region(false));
    parent->UpdateUVs();

    auto linked = std::static_pointer_cast<MeshAttachment>(CopyAttachment(*parent, true));
    EXPECT_EQ(linked->parentMesh(), parent);
    EXPECT_EQ(&linked->geometry(), &parent->geometry());
    EXPECT_EQ(linked->hullLength(), 6);
    EXPECT_EQ(linked->edges(), g.edges);
    // A linked mesh takes its own picture without touching the parent's.
    linked->SetRegion(p.Region(true));
    linked->UpdateUVs();
    EXPECT_NE(linked->uvs(), parent->uvs());

    auto copy = std::static_pointer_cast<MeshAttachment>(CopyAttachment(*parent, false));
    EXPECT_EQ(copy->parentMesh(), nullptr);
    EXPECT_NE(&copy->geometry(), &parent->geometry());
    EXPECT_EQ(copy->triangles(), parent->triangles());
    EXPECT_EQ(copy->uvs(), parent->uvs());
}

TEST(MeshAttachmentTest, WeightedVerticesBlendBones) {
    Pet pet = MakePet();
    Skeleton s(pet.data);
    s.UpdateWorldTransform();
    MeshAttachment mesh("w");
    MeshGeometry g;
    // One vertex, half on the body (at its origin) and half on the arm (0.2 along it).
    g.weights.bones = {2, 1, 2};
    g.weights.vertices = {0, 0, 0.5f, 0.2f, 0, 0.5f};
    g.weights.worldVerticesLength = 2;
    mesh.SetGeometry(g);
    float out[2];
    mesh.ComputeWorldVertices(s, s.slots()[0], out);
    // Body origin (0, 1); arm point (1, 1.2) since the arm points up.
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    EXPECT_NEAR(out[1], 1.1f, 1e-5f);
}

TEST(AtlasPixelsTest, RegionPixelsInStoredOrientation) {
    // 8 x 4 page; each pixel's red is its column, green its row (row 0 at the bottom, as textures keep it).
    std::vector<std::uint8_t> rgba(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = &rgba[std::size_t(y * 8 + x) * 4];
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = 0;
            p[3] = 255;
        }
    auto page = MakeAtlasPage("p.png", 8, 4);
    AtlasPixelSource source = [&](const AtlasPage& pg, AtlasPagePixels& out) {
        if (&pg != page.get()) return false;
        out = {8, 4, rgba.data()};
        return true;
    };
    AtlasRegion r;
    r.name = "r";
    r.page = page;
    r.x = 2;
    r.y = 1;
    r.width = 3;
    r.height = 2;
    // From the top, rows 1 and 2: texture rows 2 (its bottom) and 1.
    AtlasRegionImage img = ReadRegionPixels(r, source);
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels[0], Color32(2, 1, 0, 255));
    EXPECT_EQ(img.pixels[5], Color32(4, 2, 0, 255));

    r.rotate = true; // stored 2 wide, 3 tall: texture rows 0 to 2
    img = ReadRegionPixels(r, source);
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 3);
    EXPECT_EQ(img.pixels[0], Color32(2, 0, 0, 255));
    EXPECT_EQ(img.pixels[5], Color32(3, 2, 0, 255));

    LogCapture log;
    r.y = 2; // 3 rows below the second row from the top leave a 4-row page
    EXPECT_TRUE(ReadRegionPixels(r, source).empty());
    r.y = 0;
    r.page = MakeAtlasPage("unloaded.png", 8, 4);
    EXPECT_TRUE(ReadRegionPixels(r, source).empty());
    r.page = nullptr;
    EXPECT_TRUE(ReadRegionPixels(r, source).empty());
    EXPECT_EQ(log.lines.size(), 3u);
}

} // namespace
