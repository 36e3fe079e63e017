/*
 * Checks how a painted character behaves around its canvases: which animation a level plays, what
 * its slots draw, which view is visible and what is left behind when it is destroyed. Each test
 * builds a small character from Spec, adds the painter through Character and then inspects the
 * skeleton, the renderer or the atlas materials. The recurring concern is sharing, since
 * characters made from one asset use the same skeleton data and page materials. Painted slots must
 * therefore change on one character alone, while swapped page pictures must be given back.
 */
#include "painting/engine/SkeletonAnimationPainter.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "PaintCharacter.h"

namespace {

using engine::Color;
using namespace SkeletonPainter;
using painttest::Part;

// A body, an arm stored turned, and a tail shown through a mesh slot (its own slot shows nothing).
painttest::CharacterSpec Spec() {
    painttest::CharacterSpec spec;
    spec.parts = {
        Part{.name = "body_draw_1", .w = 20, .h = 10, .box = "body_box_1"},
        Part{.name = "arm_draw_2", .x = 30, .w = 8, .h = 4, .rotate = true, .box = "arm_box_2"},
        Part{.name = "tail_draw_3", .y = 30, .w = 6, .h = 6, .box = "tail_box_3", .showRegion = false},
    };
    spec.meshOf = "tail_draw_3";
    return spec;
}

class SkeletonAnimationPainterTest : public painttest::SkeletonPaintFixture {
protected:
    // Sets the animation choices before calling Init. In matchs, level 1 plays "ani01" unlooped at
    // speed 2, and level 2 is listed with an empty name; autoMatch holds the animation for levels
    // not listed.
    SkeletonAnimationPainter* Character(const painttest::Character& c, const std::string& name = "Character") {
        auto* p = painttest::CharacterObject(c, name)->AddComponent<SkeletonAnimationPainter>();
        p->autoMatch.animationName = "aniIdle";
        p->matchs = {{{"ani01", false, 2}, 1}, {{"", true, 1}, 2}};
        p->Init();
        return p;
    }
    // Finds the material a slot draws with, whether it shows a region or a mesh. An empty slot
    // fails both casts and gives null. The static cast relies on the page's renderer object being
    // a material.
    static engine::Material* PageMaterial(const engine::Slot& slot) {
        const auto& a = slot.attachment();
        const engine::AtlasPage* page = nullptr;
        if (auto* ra = dynamic_cast<engine::RegionAttachment*>(a.get())) page = ra->page();
        if (auto* mesh = dynamic_cast<engine::MeshAttachment*>(a.get())) page = mesh->page();
        return page ? static_cast<engine::Material*>(page->rendererObject.get()) : nullptr;
    }
};

TEST_F(SkeletonAnimationPainterTest, TheLevelPicksTheAnimationWithoutRestartingOrFallingBack) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Character(c);
    auto* sa = p->SkeletonAnimationComponent();
    struct Case {
        int level;
        const char* playing;
    };
    // Level 1 is listed; 2 is listed with no name (the default is not taken); 7 is not listed.
    const Case cases[] = {{1, "ani01"}, {2, "ani01"}, {7, "aniIdle"}, {2, "aniIdle"}, {1, "ani01"}};
    for (const Case& k : cases) {
        p->SetAnimationByLevel(k.level);
        EXPECT_EQ(sa->animationName(), k.playing) << k.level;
    }
    EXPECT_FALSE(sa->loop);
    EXPECT_FLOAT_EQ(sa->timeScale, 2);
    // Moves the track off its start first; at time zero a restart could not be told from a
    // continued animation.
    sa->Advance(0.25f);
    const float time = sa->state()->GetCurrent(0).trackTime();
    p->SetAnimationByLevel(1);
    EXPECT_FLOAT_EQ(sa->state()->GetCurrent(0).trackTime(), time) << "a playing animation is not restarted";

    Step();
    // The arm stands at x = 30, so a stroke begun there reports its level 2, and that level is
    // remembered.
    EXPECT_EQ(p->StartDraw(At(30, 0), camera), 2);
    EXPECT_EQ(p->LevelCache(), 2);
}

// Synchronizing gives the character a private skin whose attachments point at the canvas
// materials. Writing to the shared skin instead would repaint every character made from the same
// asset.
TEST_F(SkeletonAnimationPainterTest, ThePaintedSlotsDrawTheirCanvasesOnThisCharacterAlone) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Character(c);
    engine::Skeleton& skeleton = *p->SkeletonAnimationComponent()->skeleton();
    const auto shared = c.asset->GetSkeletonData();
    p->SynchronizeWithMaterial();
    ASSERT_NE(p->customSkin, nullptr);
    EXPECT_EQ(skeleton.skin(), p->customSkin);
    auto canvasOf = [&](const char* part) { return p->GetPainterNode(part)->painter->CanvasMat().get(); };
    EXPECT_EQ(PageMaterial(*skeleton.FindSlot("body_draw_1")), canvasOf("body_draw_1"));
    EXPECT_EQ(PageMaterial(*skeleton.FindSlot("tail_draw_3_mesh")), canvasOf("tail_draw_3")) << "the mesh slot";
    EXPECT_EQ(skeleton.FindSlot("tail_draw_3")->attachment(), nullptr);
    // The arm's canvas lies turned as its page stores it: its corners are turned back; the mesh is not.
    const auto& arm = static_cast<const engine::RegionAttachment&>(*skeleton.FindSlot("arm_draw_2")->attachment());
    // The same four corners as the body's below, moved on by one place: the body starts at (0,0),
    // the arm at (1,0) and then (0,0). Both span 0 to 1 because a canvas holds just its own part,
    // not a whole atlas page.
    EXPECT_EQ(arm.uvs(), (std::array<float, 8>{1, 0, 0, 0, 0, 1, 1, 1}));
    const auto& body = static_cast<const engine::RegionAttachment&>(*skeleton.FindSlot("body_draw_1")->attachment());
    EXPECT_EQ(body.uvs(), (std::array<float, 8>{0, 0, 0, 1, 1, 1, 1, 0}));
    const auto& tail = static_cast<const engine::MeshAttachment&>(*skeleton.FindSlot("tail_draw_3_mesh")->attachment());
    EXPECT_EQ(tail.uvs(), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    // The shared data still draws the atlas.
    const auto original = shared->defaultSkin->GetAttachment(0, "body_draw_1");
    EXPECT_EQ(static_cast<const engine::RegionAttachment&>(*original).page(), c.atlases[0]->pages()[0].get());

    p->UnsynchronizeWithMaterial();
    EXPECT_EQ(skeleton.skin(), p->customSkin) << "the private skin stays";
}

// ShowPainters is not the exact reverse of HidePainters. After Init the renderer is off and the
// bones are on; hiding swaps both; showing brings the bones back but leaves the renderer on.
TEST_F(SkeletonAnimationPainterTest, TheViewsSwitchBetweenPaintersAndTheSkeleton) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Character(c);
    auto* renderer = p->GetComponent<engine::SkeletonRenderer>();
    engine::GameObject* bones = p->SkeletonUtilityComponent()->boneRoot();
    EXPECT_FALSE(renderer->enabled());
    EXPECT_TRUE(bones->activeSelf());
    p->HidePainters();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_FALSE(bones->activeSelf());
    Step();
    EXPECT_EQ(p->CheckLevel(At(0, 0), camera), -1) << "hidden colliders find no level";
    p->ShowPainters();
    EXPECT_TRUE(bones->activeSelf());
    EXPECT_TRUE(renderer->enabled());
}

// The twin is synchronized first, so its slots already use its own canvases when the other
// character changes the shared page material. Only that page material has to be restored
// afterwards.
TEST_F(SkeletonAnimationPainterTest, DestroyingACharacterGivesTheSharedMaterialsBackAndSparesItsTwin) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* material = static_cast<engine::Material*>(c.atlases[0]->pages()[0]->rendererObject.get());
    const auto shader = material->shader();
    auto* twin = Character(c, "Twin");
    twin->SynchronizeWithMaterial();
    auto* p = Character(c);
    EXPECT_EQ(p->MaterialCache().size(), 1u);
    // Both cache entries are taken while the material still has its own picture and shader, so
    // restoring from either gives the same result.
    p->InitMatCache();
    EXPECT_EQ(p->MaterialCache().size(), 2u) << "a second call appends";

    // A page that matches no material changes nothing: every material keeps its own picture.
    auto stranger = engine::Texture2D::Create(8, 8);
    stranger->SetName("elsewhere");
    p->UpdateAtlasesByTextures({stranger}, {});
    EXPECT_EQ(material->mainTexture(), c.pages[0]);
    auto painted = engine::Texture2D::Create(64, 64);
    painted->SetName("painted0");
    auto mask = engine::Texture2D::Create(64, 64, engine::TextureFormat::RGB24);
    mask->SetName("painted0_mask");
    p->UpdateAtlasesByTextures({painted}, {mask});
    EXPECT_EQ(material->mainTexture(), painted);
    EXPECT_EQ(material->GetTexture("_ParticleMaskTex"), mask);
    // Swapping in painted pages also switches the bones off, and with them the painters' view,
    // which was on after Init.
    EXPECT_FALSE(p->SkeletonUtilityComponent()->boneRoot()->activeSelf());
    p->SetShader(engine::Shader::Find("QVShader/PaintedAtlas"));
    EXPECT_NE(material->shader(), shader);

    // The shared material is checked only after a Step has followed Destroy. Picture, particle
    // mask and shader must all be back, the mask to none at all.
    engine::GameObject::Destroy(p->gameObject());
    Step();
    EXPECT_EQ(material->mainTexture(), c.pages[0]);
    EXPECT_EQ(material->GetTexture("_ParticleMaskTex"), nullptr);
    EXPECT_EQ(material->shader(), shader);
    engine::Skeleton& skeleton = *twin->SkeletonAnimationComponent()->skeleton();
    // The twin's body slot still draws its own canvas, so the restoring did not reach into its
    // private skin.
    EXPECT_EQ(PageMaterial(*skeleton.FindSlot("body_draw_1")), twin->GetPainterNode("body_draw_1")->painter->CanvasMat().get());
}

} // namespace
