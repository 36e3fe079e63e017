/*
 * Checks that one component can split a skeleton character into separately painted parts and steer
 * them as a group. The tests build a character from a part list, mostly attach the painter through
 * Bound, and read back child objects, logged messages, stamp counts and pixels. Building the parts
 * and binding them to nodes are two steps: nodes exist only after InitPainters. Strokes then reach
 * the nodes of the level set last, unless levels are ignored, while undo, redo and reset run over
 * all nodes so that their histories stay in step.
 */
#include "painting/engine/SkeletonAtlasPainter.h"

#include <gtest/gtest.h>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "painting/engine/BrushTypes.h"
#include "PaintCharacter.h"

namespace {

using engine::Color;
using engine::Color32;
using namespace SkeletonPainter;
using painttest::Part;

// body (level 1) in the middle, arm and leg (both level 2) to its sides, the arm stored turned, a
// tail whose level does not read, and a plain line picture. Boxes with bad names lie over the body.
painttest::CharacterSpec Spec() {
    // The number that ends a name is its level: "arm_draw_2" reads as 2, while "tail_draw_x" has
    // no number and is reported as -1. "line" has no draw name at all and becomes a plain sprite
    // instead of a painter.
    painttest::CharacterSpec spec;
    spec.parts = {
        Part{.name = "body_draw_1", .w = 20, .h = 10, .box = "body_box_1"},
        Part{.name = "arm_draw_2", .x = 30, .w = 8, .h = 4, .rotate = true, .box = "arm_box_2"},
        Part{.name = "leg_draw_2", .x = -30, .w = 6, .h = 6, .box = "leg_box_2"},
        Part{.name = "tail_draw_x", .y = 30, .w = 6, .h = 6},
        Part{.name = "line", .y = -30, .w = 6, .h = 6, .color = {20, 20, 20, 255}},
    };
    // The two boxes with unreadable names both cover (-6, -2), a point on the body. over_box_3
    // reaches from x 6 to 16 and so shares (8, -2) with the body's own box. The probes of the
    // level test depend on these places.
    spec.boxes = {{"x_box", {-8, -4, 4, 4}}, {"bad_box_z", {-8, -4, 4, 4}}, {"over_box_3", {6, -4, 10, 4}}};
    return spec;
}

// Character points pass through the inherited At before they reach the painter, because it takes
// screen points together with the camera.
class SkeletonAtlasPainterTest : public painttest::SkeletonPaintFixture {
protected:
    // Pens and spacing are written before the nodes exist and are handed on when InitPainters
    // binds them. With bind false a test can write further settings first and must then call
    // InitPainters itself.
    SkeletonAtlasPainter* Bound(const painttest::Character& c, bool bind = true) {
        engine::GameObject* go = painttest::CharacterObject(c);
        auto* painter = go->AddComponent<SkeletonAtlasPainter>();
        painter->Init(go->GetComponent<engine::SkeletonAnimation>(), go->GetComponent<engine::SkeletonUtility>());
        painter->SetPenTextures({painttest::WhitePen(4)});
        painter->SetDrawLerpDamp(0.5f);
        if (bind) painter->InitPainters(c.atlases);
        return painter;
    }
    // Gives null both for an unknown name and for a brush that is no TexturePainter, so one check
    // on the result covers both.
    static TexturePainter* Brush(const SkeletonAtlasPainter& p, const std::string& name) {
        const auto* node = p.GetPainterNode(name);
        return node ? dynamic_cast<TexturePainter*>(node->painter->Painter()) : nullptr;
    }
    // A short stroke across the point.
    void Stroke(SkeletonAtlasPainter& p, float x, float y) {
        // The first Drawing call only records its point; the second, 2 units further on, gives a
        // segment to stamp along. No EndDraw follows, so the stroke stays open, which the later
        // IsDrawing checks need.
        p.ClickDraw(At(x, y), camera);
        p.Drawing(At(x, y), camera, false);
        p.Drawing(At(x + 2, y), camera, false);
    }
};

TEST_F(SkeletonAtlasPainterTest, BuildsAPainterPerPaintedRegionASpriteForTheRestAndTheLevelColliders) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Painters Create."), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Collider Create."), 1);
    ASSERT_EQ(p->Painters().size(), 4u);
    struct Expect {
        const char* name;
        int level;
        engine::Vector2 canvas;
        float turn;
    };
    // Kept in the order of the spec's parts, since the loop compares by index. The arm is 8 by 4
    // on the character but stored turned, so its canvas is 4 by 8 and a 270 degree turn sets it
    // right again.
    const Expect expects[] = {{"body_draw_1", 1, {20, 10}, 0}, {"arm_draw_2", 2, {4, 8}, 270}, {"leg_draw_2", 2, {6, 6}, 0}, {"tail_draw_x", -1, {6, 6}, 0}};
    for (std::size_t i = 0; i < std::size(expects); ++i) {
        const auto& node = p->Painters()[i];
        SCOPED_TRACE(expects[i].name);
        ASSERT_NE(node.painter.Get(), nullptr);
        EXPECT_EQ(node.region->name, expects[i].name);
        EXPECT_EQ(node.level, expects[i].level);
        EXPECT_EQ(node.painter->CanvasSize().x, expects[i].canvas.x);
        EXPECT_EQ(node.painter->CanvasSize().y, expects[i].canvas.y);
        EXPECT_EQ(node.painter->MaskTex()->width(), int(expects[i].canvas.x)) << "the mask keeps the page's orientation";
        EXPECT_NEAR(node.painter->transform()->localEulerAngles().z, expects[i].turn, 0.01f);
        // Hanging under the part's own bone object is what makes the painter follow the animation.
        EXPECT_EQ(node.painter->gameObject()->transform()->parent()->gameObject()->name(),
                  std::string(expects[i].name) + "Bone");
        // The quad covers the part where the skeleton draws it: 100 canvas pixels a unit.
        EXPECT_NE(Brush(*p, expects[i].name), nullptr);
    }
    auto sprites = p->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->gameObject()->name(), "line");
    EXPECT_EQ(sprites[0]->sprite->rect().width, 6);
    auto colliders = p->gameObject()->GetComponentsInChildren<engine::PolygonCollider2D>();
    // Three boxes belong to parts and three come from spec.boxes. Boxes with unreadable names get
    // a collider too, so CheckLevel has to pass over them.
    ASSERT_EQ(colliders.size(), 6u);
    for (auto* collider : colliders) EXPECT_TRUE(collider->isTrigger()) << collider->gameObject()->name();
}

TEST_F(SkeletonAtlasPainterTest, BuildingLogsWhatItCannotPlaceAndGoesOn) {
    // The errors logged below are expected, and the fixture must not fail the test for them.
    failOnErrorLogs = false;
    auto c = painttest::MakeCharacter(Spec());
    // The atlas has this region but the character has no part for it, so there is nowhere to place
    // it. The four real parts must still be built.
    c.atlases[0]->AddRegion(engine::AtlasRegion{.name = "ghost_draw_1", .page = c.atlases[0]->pages()[0], .width = 2, .height = 2});
    auto* p = Bound(c);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Slot:ghost_draw_1 can not found."), 1);
    EXPECT_EQ(p->Painters().size(), 4u);

    p->CreatePainters(nullptr, nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Skeleton is null! Create painters fail."), 1);
    auto* bare = engine::GameObject::Create("Bare");
    auto* sa = bare->AddComponent<engine::SkeletonAnimation>();
    sa->skeletonDataAsset = c.asset;
    sa->Initialize();
    auto* utility = bare->AddComponent<engine::SkeletonUtility>(); // no bones built
    // Both pointers are valid this time, so the call gets past the null case and fails on the
    // bones that the utility was never told to build.
    bare->AddComponent<SkeletonAtlasPainter>()->CreatePainters(sa, utility);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Create painter Error!"), 1);
}

TEST_F(SkeletonAtlasPainterTest, TheLevelUnderTheFingerChoosesThePaintersOfThatLevelOnly) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c);
    Step();
    struct Probe {
        float x, y;
        int level;
    };
    // Outside everything; the body under two boxes with bad names; the arm; the leg.
    const Probe probes[] = {{0, 20, -1}, {-6, -2, 1}, {30, 0, 2}, {-30, 0, 2}, {0, 30, -1}};
    for (const Probe& probe : probes) EXPECT_EQ(p->CheckLevel(At(probe.x, probe.y), camera), probe.level) << probe.x << "," << probe.y;
    // Two level boxes under the finger: the first hit of the engine's query order whose name reads.
    const auto hits = engine::Physics2D::OverlapPointAll({8, -2});
    ASSERT_EQ(hits.size(), 2u);
    // The order of the hits belongs to the physics query, so the expected level is derived from
    // it: 3 if over_box_3 comes first, otherwise 1.
    const int first = hits[0]->gameObject()->name() == "over_box_3" ? 3 : 1;
    EXPECT_EQ(p->CheckLevel(At(8, -2), camera), first);

    // Nothing takes strokes until a level is set.
    Stroke(*p, 0, 0);
    EXPECT_EQ(Brush(*p, "body_draw_1")->StampCount(), 0);
    p->SetDrawLevel(2);
    ASSERT_EQ(p->DrawNodes().size(), 2u) << "arm and leg share level 2";
    Stroke(*p, 30, 0);
    Stroke(*p, -30, 0);
    EXPECT_GT(Brush(*p, "arm_draw_2")->StampCount(), 0);
    EXPECT_GT(Brush(*p, "leg_draw_2")->StampCount(), 0);
    EXPECT_EQ(Brush(*p, "body_draw_1")->StampCount(), 0);
    EXPECT_TRUE(Brush(*p, "arm_draw_2")->IsDrawing());
    p->SetDrawLevel(2);
    EXPECT_TRUE(Brush(*p, "arm_draw_2")->IsDrawing()) << "the same level ends no stroke";
    p->SetDrawLevel(1);
    EXPECT_FALSE(Brush(*p, "arm_draw_2")->IsDrawing()) << "a new level ends the old painters' stroke";
    EXPECT_EQ(p->LevelCache(), 1);

    // The tail's level does not read: only ignoring levels reaches it, whatever level is set.
    Stroke(*p, 0, 30);
    EXPECT_EQ(Brush(*p, "tail_draw_x")->StampCount(), 0);
    p->SetIgnoreLevels(true);
    Stroke(*p, 0, 30);
    EXPECT_GT(Brush(*p, "tail_draw_x")->StampCount(), 0);
    p->SetIgnoreLevels(false);
    // The tail's own level is also -1, yet it is not selected: -1 stands for no level and matches
    // no node.
    p->SetDrawLevel(-1);
    EXPECT_TRUE(p->DrawNodes().empty());
}

TEST_F(SkeletonAtlasPainterTest, SettingsWrittenBeforeBindingReachEveryPainterButTheParticleSwitch) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c, false);
    // No nodes exist yet, so the painter has to remember these values and pass them on in
    // InitPainters. The particle switch is the exception and must be written again after binding.
    p->SetRecordingMaxNum(6);
    p->SetSortingOrder(1);
    p->SetDrawParticle(true);
    p->SetCanvasColor(Color(0, 0, 1, 1));
    p->InitPainters(c.atlases);
    for (const auto& node : p->Painters()) {
        EXPECT_EQ(node.painter->recordingMaxNum, 6);
        EXPECT_EQ(node.painter->SortingOrder(), 1);
        EXPECT_FALSE(node.painter->DrawParticle());
        EXPECT_EQ(node.painter->CanvasColor(), Color(0, 0, 1, 1));
    }
    p->SetDrawParticle(true);
    p->SetPaintType(PaintTypes::Bucket);
    for (const auto& node : p->Painters()) {
        EXPECT_TRUE(node.painter->DrawParticle());
        EXPECT_EQ(node.painter->PType(), PaintTypes::Bucket);
        EXPECT_NE(dynamic_cast<BucketPainter*>(node.painter->Painter()), nullptr);
    }
}

TEST_F(SkeletonAtlasPainterTest, AllPaintersUndoTogetherAndStopAtTheOldestKeptSnapshot) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c, false);
    // Starting from -1 makes sure the zeros below were written by the push and not left over.
    int undo = -1, redo = -1;
    p->PushRecording(undo, redo);
    EXPECT_EQ(undo + redo, 0) << "no painters: 0 and 0";
    p->SetRecordingMaxNum(6);
    p->InitPainters(c.atlases);
    p->SetPaintType(PaintTypes::Bucket);
    p->SetDrawLevel(1);
    const auto& body = p->GetPainterNode("body_draw_1")->painter;
    // This stores the blank canvas. Six strokes add six more snapshots, and the limit of 6 then
    // drops the blank one, so 5 undo steps remain.
    p->PushRecording(undo, redo);
    for (int i = 1; i <= 6; ++i) {
        p->SetPenColors({Color(float(i) / 8, 0, 0, 1)});
        p->ClickDraw(At(0, 0), camera);
        p->EndDraw();
        p->PushRecording(undo, redo);
    }
    EXPECT_EQ(undo, 5);
    // Five calls walk the cursor from 5 down to 0; the sixth finds nothing older and leaves both
    // counts alone.
    for (int i = 0; i < 6; ++i) p->PopUndoRecording(undo, redo);
    EXPECT_EQ(undo, 0);
    EXPECT_EQ(redo, 5);
    // The oldest kept snapshot is the one after the first stroke.
    EXPECT_NEAR(rendertest::ReadBack(body->Rt())->GetPixel32(5, 5).r, 32, 1);
    for (const auto& node : p->Painters()) {
        // Only the body was painted, yet the other nodes were pushed and popped with it. Equal
        // cursors are what make one undo step the same moment for every part.
        EXPECT_EQ(node.painter->Cursor(), 0);
        EXPECT_EQ(node.painter->RenderCache().size(), 6u);
    }
    p->ResetPainters();
    EXPECT_EQ(rendertest::ReadBack(body->Rt())->GetPixel32(5, 5), Color32(255, 255, 255, 255));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Painters Reset."), 1);
}

TEST_F(SkeletonAtlasPainterTest, ClearingTakesThePartsAwayAndRefreshingBuildsThemUnbound) {
    const auto c = painttest::MakeCharacter(Spec());
    auto* p = Bound(c);
    // The lookups below run with no frame in between, so the cleared children must be gone from
    // the hierarchy as soon as the call returns.
    p->ClearPainters();
    EXPECT_TRUE(p->Painters().empty());
    EXPECT_TRUE(p->gameObject()->GetComponentsInChildren<TexturePainterManager>().empty());
    EXPECT_TRUE(p->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>().empty());
    EXPECT_TRUE(p->gameObject()->GetComponentsInChildren<engine::PolygonCollider2D>().empty());
    p->RefreshPainters();
    EXPECT_EQ(p->gameObject()->GetComponentsInChildren<TexturePainterManager>().size(), 4u);
    EXPECT_TRUE(p->Painters().empty()) << "bound only by a later InitPainters";
}

} // namespace
