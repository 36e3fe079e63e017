// The ten line pictures as the content ships them: each template makes a paintable character whose
// painters, levels, animations and page materials follow the painting engine's naming rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/scene/LayerMask.h"
#include "engine/skeleton/Atlas.h"
#include "PaintContentFixture.h"

namespace {

using namespace SkeletonPainter;

// Both the per-picture checks and the four "at least one" checks at the end of the first test run
// over this list, so taking a picture out can fail the latter even when the rest are fine.
const char* const kPictures[] = {"linepic003", "linepic014", "linepic028", "linepic202", "linepic203",
                                 "linepic204", "linepic205", "linepic301", "linepic206", "linepic306"};

class LinePictureContentTest : public painttest::PaintContentFixture {};

TEST_F(LinePictureContentTest, EveryPictureBindsItsPaintedPartsToLevelsAndAnimations) {
    // These gather over all the pictures and are checked after the loop: each feature has to turn
    // up somewhere in the list, not in every picture.
    bool mesh = false, turned = false, shared = false, twoPages = false;
    for (const char* name : kPictures) {
        SCOPED_TRACE(name);
        SkeletonAnimationPainter* p = Picture(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(engine::LayerMask::LayerToName(p->gameObject()->layer()), "Drawing");
        // Passing true counts inactive children as well, so painters saved hidden in the template
        // would be caught too.
        EXPECT_TRUE(p->gameObject()->GetComponentsInChildren<TexturePainterManager>(true).empty()) << "painters are built at Init";
        p->Init();
        const auto& data = p->SkeletonAnimationComponent()->skeleton()->data();
        // Counts the painted parts per level. The keys drive the animation and entry checks below,
        // and a count above one marks a level shared by several parts.
        std::map<int, int> partsOfLevel;
        for (const auto& node : p->Painters()) {
            EXPECT_GE(node.level, 0) << node.region->name;
            ++partsOfLevel[node.level];
            turned = turned || node.region->rotate;
        }
        EXPECT_GE(p->Painters().size(), 4u);
        // Every level has its box, its animation and its entry.
        for (const auto& [level, count] : partsOfLevel) {
            shared = shared || count > 1;
            const std::string animation = "ani01_Level" + std::to_string(level);
            EXPECT_NE(data.FindAnimation(animation), nullptr) << animation;
            bool listed = false;
            // Level and name must match in the same entry: for level 2 that is one entry with 2
            // and "ani01_Level2", not two entries holding one each.
            for (const auto& m : p->matchs) listed = listed || (m.level == level && m.animationName == animation);
            EXPECT_TRUE(listed) << level;
        }
        for (const char* animation : {"ani01_LinePicShow01", "aniIdle", "ani01_LinePic_Idle01"})
            EXPECT_NE(data.FindAnimation(animation), nullptr) << animation;
        EXPECT_EQ(p->autoMatch.animationName, "aniIdle");
        EXPECT_EQ(p->gameObject()->GetComponentsInChildren<engine::PolygonCollider2D>().size(), p->Painters().size());
        EXPECT_EQ(p->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>().size(), p->Painters().size()) << "one ink line per part";
        for (const auto& slot : data.slots) mesh = mesh || slot.name.find("_mesh") != std::string::npos;
        // The pages draw with the painted-atlas shader over a texture named after the page file.
        std::size_t pages = 0;
        for (const auto& atlas : data.atlases)
            for (const auto& page : atlas->pages()) {
                ++pages;
                // The cast checks nothing at run time, so the page's renderer object really has to
                // be a Material. The assertion after it only catches a page without one.
                auto* material = static_cast<engine::Material*>(page->rendererObject.get());
                ASSERT_NE(material, nullptr) << page->name;
                EXPECT_EQ(material->shader()->name(), "QVShader/PaintedAtlas");
                ASSERT_NE(material->mainTexture(), nullptr);
                // The texture's name lacks the extension that the page's name carries.
                EXPECT_EQ(material->mainTexture()->name() + ".png", page->name);
                EXPECT_NE(material->GetTexture("_ParticleTex"), nullptr);
            }
        EXPECT_EQ(p->MaterialCache().size(), pages);
        twoPages = twoPages || pages > 1;
        // The picture is removed and a step run before the next one is made, so the pictures do
        // not pile up in the scene.
        engine::GameObject::Destroy(p->gameObject());
        Step();
    }
    EXPECT_TRUE(mesh) << "a part shown through a mesh";
    EXPECT_TRUE(turned) << "a region stored turned";
    EXPECT_TRUE(shared) << "two parts on one level";
    EXPECT_TRUE(twoPages) << "a picture on two atlas pages";
}

// The live link: one painted picture shot in the painter view and then in the animated view looks the
// same where it is painted. With PETGAME_LINEPIC_PNG set the two shots are written there side by side.
TEST_F(LinePictureContentTest, TheAnimatedViewShowsThePaintAsThePaintersDo) {
    SkeletonAnimationPainter* p = Picture("linepic003");
    ASSERT_NE(p, nullptr);
    p->Init();
    p->SkeletonAnimationComponent()->timeScale = 0; // both shots in one pose
    p->SetPaintType(PaintTypes::Bucket);
    p->SetPenColors({engine::Color(0.9f, 0.3f, 0.3f, 1)});
    EXPECT_EQ(p->StartDraw(At(-40, 20), nullptr), 1) << "the head, under the main camera";
    p->ClickDraw(At(-40, 20), nullptr);
    p->EndDraw();
    p->SetPaintType(PaintTypes::Line);
    // The disc is white so that the pen colour set next shows unchanged in the stroke.
    p->SetPenTextures({painttest::WhiteDisc(16)});
    p->SetPenColors({engine::Color(0.2f, 0.4f, 0.9f, 1)});
    p->SetBrushScale(1);
    p->SetDrawLerpDamp(0.25f);
    ASSERT_EQ(p->StartDraw(At(-60, -120), nullptr), 3) << "the body";
    p->ClickDraw(At(-60, -120), nullptr);
    // Thirteen points from x = -60 to 60 on a sine of height 20 around y = -120. The angle runs to
    // 6 radians, almost one full wave, so the stroke bends both ways.
    for (int i = 0; i <= 12; ++i) p->Drawing(At(-60 + 10.0f * i, -120 + 20 * std::sin(i / 2.0f)), nullptr, false);
    p->EndDraw();
    Step(2);
    auto painted = engine::Graphics::CaptureScreenshotAsTexture();
    // With the painters hidden, the second shot can show the paint only through the character's
    // own materials, which is the link under test.
    p->HidePainters();
    p->SynchronizeWithMaterial();
    Step(2);
    auto animated = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(painted && animated);
    // Without the variable nothing is written. With it, the painter view is the left half and the
    // animated view the right.
    if (const char* out = std::getenv("PETGAME_LINEPIC_PNG")) {
        auto both = engine::Texture2D::Create(kScreenW * 2, kScreenH);
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) {
                both->SetPixel(x, y, painted->GetPixel(x, y));
                both->SetPixel(kScreenW + x, y, animated->GetPixel(x, y));
            }
        engine::Files::WriteBytes(out, both->EncodeToPNG());
    }
    const engine::Color32 bg = painted->GetPixel32(2, 2);
    int paint = 0, off = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const engine::Color32 a = painted->GetPixel32(x, y), b = animated->GetPixel32(x, y);
            // Picks pixels by the two pen colours: the bucket's red is about (230, 77, 77), the
            // stroke's blue about (51, 102, 230). Background and ink lines meet neither test and
            // are left out of the comparison.
            const bool isPaint = a.r > 200 && a.g < 120 || a.b > 200 && a.r < 100;
            if (!isPaint) continue;
            ++paint;
            // The channels are widened to int before subtracting, so a negative difference does
            // not wrap. Up to 24 per channel is allowed, and one channel beyond that counts the
            // pixel once.
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) ++off;
        }
    (void)bg;
    // Requires enough paint for the share below to mean something.
    EXPECT_GT(paint, 5000) << "the head and a stroke are painted";
    // Less than about 2 percent may differ: with 5001 painted pixels the integer division gives
    // 100, so at most 99 may be off.
    EXPECT_LT(off, paint / 50) << "the animated view shows the same paint";
    // The comparison above would also pass if both views were wrong in the same way, so the
    // animated shot is held against a stored picture too.
    rendertest::ExpectGoldenFile(*animated, testsupport::SourcePath("tests/painting/engine/golden/linepic_live_link.png"), 12, 200);
}

} // namespace
