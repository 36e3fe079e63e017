/*
 * Paints on a small textured quad by ray, by screen point and by pixel, then reads the board's
 * render target back to see where the paint went. A hit on the board's mesh collider gives a
 * texture coordinate, which picks both the place of the stamp and one cell of a 10 x 10 grid; the
 * share of filled cells decides whether the drawing is finished. Physics must have taken in new or
 * changed colliders before a ray can meet them, hence the Step calls after such changes. Clear
 * wipes the pixels and the cells together.
 */
#include <gtest/gtest.h>

#include "app_frame/QVDrawingboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics3d/Collider.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

const Color kRed{1, 0, 0, 1};

// A 2 x 2 quad at z = 0 whose texture coordinates run (0, 0) at (-1, -1) to (1, 1) at (1, 1),
// painted on a 64 x 64 board with a 4 x 4 white brush.
class DrawingboardTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (!rendertest::TryContext(64, 64)) GTEST_SKIP() << "no headless GL context";
        engine::RegisterRenderTypes();
        auto* go = engine::GameObject::Create("Board");
        go->SetActive(false); // the settings are read when the board wakes
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("Sprites/Default"));
        // Both triangles are wound so that their edge cross product points to -z, the side the
        // test rays come from.
        go->AddComponent<engine::MeshCollider>()->SetMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                                                          {0, 2, 1, 0, 3, 2}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        board = go->AddComponent<QVDrawingboard>();
        board->TextureWith = 64;
        board->TextureHeigth = 64;
        auto brush = engine::Texture2D::Create(4, 4);
        brush->SetPixels(std::vector<Color>(16, Color(1, 1, 1, 1)));
        brush->Apply(false);
        board->PaintBrush = brush;
        go->SetActive(true);
        Step(); // wake, start (clear) and let the collider reach the physics world
    }
    // The ray straight at the board's texture coordinate (u, v).
    static engine::Ray At(float u, float v) { return {{u * 2 - 1, v * 2 - 1, -5}, {0, 0, 1}}; }
    // The board's pixel at texture coordinate (u, v).
    Color Pixel(float u, float v) {
        auto shot = rendertest::ReadBack(board->Target());
        // A coordinate of 0.25 lands on pixel 16. Callers stay below 1, as 1 would give 64, one
        // past the last pixel.
        return shot->GetPixel(static_cast<int>(u * 64), static_cast<int>(v * 64));
    }
    // A cleared pixel also has r near 1, so red alone proves nothing; high alpha shows that paint
    // is there and low green shows its colour.
    static bool Painted(Color c) { return c.a > 0.9f && c.g < 0.1f; }

    QVDrawingboard* board = nullptr;
};

TEST_F(DrawingboardTest, AStampLandsUnderTheRayAndMarksItsCell) {
    EXPECT_TRUE(board->IsFinishDraw(0));
    // One cell is 0.01 of the grid, so an untouched board falls just short of this.
    EXPECT_FALSE(board->IsFinishDraw(0.01f));
    const Color cleared = Pixel(0.5f, 0.5f);
    EXPECT_NEAR(cleared.r, 1, 0.02);
    EXPECT_NEAR(cleared.a, 0, 0.02);

    auto previous = engine::RenderTexture::Make(8, 8);
    engine::Graphics::SetRenderTarget(previous);
    ASSERT_TRUE(board->DrawPoint(At(0.25f, 0.75f), kRed, {1, 1}));
    EXPECT_EQ(engine::Graphics::GetRenderTarget(), previous) << "the active target is put back";
    engine::Graphics::SetRenderTarget(nullptr);

    EXPECT_TRUE(Painted(Pixel(0.25f, 0.75f)));
    EXPECT_FALSE(Painted(Pixel(0.75f, 0.25f)));
    // Cells are a tenth of the board wide: 0.25 falls in column 2 and 0.75 in row 7.
    EXPECT_TRUE(board->IsCellFilled(2, 7));
    EXPECT_EQ(board->FilledCellCount(), 1);

    // A ray that meets only another collider paints nothing.
    auto* other = engine::GameObject::Create("Other");
    other->transform()->SetPosition({5, 0, 0});
    other->AddComponent<engine::BoxCollider>();
    Step();
    EXPECT_FALSE(board->DrawPoint(engine::Ray{{5, 0, -5}, {0, 0, 1}}, kRed, {1, 1}));
    EXPECT_EQ(board->FilledCellCount(), 1);

    // Through the main camera: the screen point of a spot on the board paints that spot.
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->orthographic = false;
    // The quad spans -1 to 1, so x = 0.5 gives (0.5 + 1) / 2 = 0.75 and y = -0.5 gives 0.25.
    const Vector3 screen = camera->WorldToScreenPoint({0.5f, -0.5f, 0}); // texture (0.75, 0.25)
    EXPECT_TRUE(board->DrawPoint(screen, kRed, {1, 1}));
    EXPECT_TRUE(Painted(Pixel(0.75f, 0.25f)));

    board->Clear();
    EXPECT_FALSE(Painted(Pixel(0.25f, 0.75f)));
    EXPECT_EQ(board->FilledCellCount(), 0);
}

TEST_F(DrawingboardTest, OnlyTheBoardsOwnFlatMeshTakesPaint) {
    // Another object's mesh in front is passed through; the board behind it is painted.
    auto* glass = engine::GameObject::Create("Glass");
    // At z = -1 the glass lies between the rays' start at -5 and the board at 0, so a ray meets it
    // first.
    glass->transform()->SetPosition({0, 0, -1});
    glass->AddComponent<engine::MeshCollider>()->SetMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                                                         {0, 2, 1, 0, 3, 2}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Step();
    EXPECT_TRUE(board->DrawPoint(At(0.25f, 0.75f), kRed, {1, 1}));
    EXPECT_EQ(board->FilledCellCount(), 1);
    engine::GameObject::Destroy(glass);

    // A convex mesh, or another kind of collider on the board, gives no place to paint at.
    auto* mesh = board->gameObject()->GetComponent<engine::MeshCollider>();
    mesh->SetConvex(true);
    Step();
    EXPECT_FALSE(board->DrawPoint(At(0.75f, 0.25f), kRed, {1, 1}));
    EXPECT_FALSE(Painted(Pixel(0.75f, 0.25f)));
    // With the mesh collider off, the box is the only thing on the board that the ray can hit.
    mesh->SetEnabled(false);
    board->gameObject()->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.1f});
    Step();
    EXPECT_FALSE(board->DrawPoint(At(0.75f, 0.25f), kRed, {1, 1}));
    EXPECT_EQ(board->FilledCellCount(), 1);
}

TEST_F(DrawingboardTest, StampsStayInsideTheLimitsAndWrapOnASeamlessBoard) {
    // The default range keeps a stamp aimed at a corner 0.06 inside it.
    board->DrawPoint(At(0.001f, 0.001f), kRed, {1, 1});
    EXPECT_FALSE(Painted(Pixel(0.0f, 0.0f)));
    // 0.06 of 64 is 3.84, so the 4-pixel brush covers about pixels 2 to 5 and leaves pixel 0
    // alone.
    EXPECT_TRUE(Painted(Pixel(0.06f, 0.06f)));

    board->Clear();
    board->IsSeamless = true;
    // At four times its size the brush is 16 pixels wide, so it hangs over the corner on two sides
    // and has to reappear at the opposite edges, while the middle stays clear.
    board->DrawPoint(At(0.001f, 0.001f), kRed, {4, 4});
    for (auto [u, v] : {std::pair{0.0f, 0.0f}, {0.99f, 0.0f}, {0.0f, 0.99f}, {0.99f, 0.99f}})
        EXPECT_TRUE(Painted(Pixel(u, v))) << u << "," << v;
    EXPECT_FALSE(Painted(Pixel(0.5f, 0.5f)));

    // A circle limit pulls a far point back onto the circle along its direction.
    board->Clear();
    board->IsSeamless = false;
    board->IsCircleLimit = true;
    board->CircleLimitRadius = 0.25f;
    // The point is 0.49 from the centre (0.5, 0.5); cut to a radius of 0.25 it lands at (0.75,
    // 0.5).
    board->DrawPoint(At(0.99f, 0.5f), kRed, {1, 1});
    EXPECT_TRUE(Painted(Pixel(0.75f, 0.5f)));
    EXPECT_FALSE(Painted(Pixel(0.95f, 0.5f)));
    EXPECT_EQ(board->FilledCellCount(), 1);
}

TEST_F(DrawingboardTest, FinishingNeedsEveryCell) {
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            if (row == 9 && column == 9) continue;
            // Aims at the middle of each cell. The default range moves 0.05 to 0.06 and 0.95 to
            // 0.94, which stay in the same cells.
            board->DrawPoint(At((column + 0.5f) / 10, (row + 0.5f) / 10), kRed, {1, 1});
        }
    EXPECT_EQ(board->FilledCellCount(), 99);
    // 99 cells of 100 meet 0.99 exactly, so the comparison includes equality.
    EXPECT_TRUE(board->IsFinishDraw(0.99f));
    EXPECT_FALSE(board->IsFinishDraw(1));
    board->DrawPoint(At(0.95f, 0.95f), kRed, {1, 1});
    EXPECT_TRUE(board->IsFinishDraw(1));
}

TEST_F(DrawingboardTest, LinesStampTheirStepsAndDegenerateLinesStampOnce) {
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->orthographic = false;
    const Vector3 from = camera->WorldToScreenPoint({-0.8f, 0, 0}); // texture (0.1, 0.5)
    const Vector3 to = camera->WorldToScreenPoint({0.8f, 0, 0}); // texture (0.9, 0.5)

    board->Linegap = 2;
    board->DrawLine(from, to, kRed, {1, 1});
    // Two steps of 0.4 put the points at 0.1, 0.5 and 0.9, each in a cell of its own.
    EXPECT_EQ(board->FilledCellCount(), 3) << "Linegap + 1 points from start to end";
    EXPECT_TRUE(Painted(Pixel(0.1f, 0.5f)));
    EXPECT_TRUE(Painted(Pixel(0.5f, 0.5f)));
    EXPECT_TRUE(Painted(Pixel(0.9f, 0.5f)));

    board->Clear();
    board->Linegap = 0;
    board->DrawLine(from, to, kRed, {1, 1});
    EXPECT_EQ(board->FilledCellCount(), 1) << "no steps: one point";
    EXPECT_TRUE(Painted(Pixel(0.1f, 0.5f)));
    EXPECT_FALSE(Painted(Pixel(0.9f, 0.5f)));

    board->Clear();
    // A negative gap gives no points at all, unlike 0, which still gives the start.
    board->Linegap = -1;
    board->DrawLine(from, to, kRed, {1, 1});
    EXPECT_EQ(board->FilledCellCount(), 0);

    // Pixel lines: a half-transparent brush shows how many stamps fell on a spot.
    const Color half{1, 0, 0, 0.5f};
    const auto& target = board->Target();
    board->Clear();
    board->Linegap = 8;
    // This single stamp is the measure: the lines after it must match its alpha, as a second stamp
    // on the same spot would raise it.
    board->RenderToTexture(target, *board->PaintBrush, Vector2{10, 10}, half, {1, 1});
    board->RenderToTexture(target, *board->PaintBrush, Vector2{40, 10}, Vector2{40, 10}, half, {1, 1});
    board->Linegap = 0;
    board->RenderToTexture(target, *board->PaintBrush, Vector2{10, 40}, Vector2{50, 40}, half, {1, 1});
    auto shot = rendertest::ReadBack(target);
    // Draw positions count y from the top and GetPixel from the bottom, hence 64 - y.
    const Color once = shot->GetPixel(10, 64 - 10);
    EXPECT_GT(once.a, 0.1f);
    for (auto [x, y] : {std::pair{40, 10}, {10, 40}}) {
        const Color c = shot->GetPixel(x, 64 - y);
        EXPECT_NEAR(c.a, once.a, 0.02) << "a zero-length or gap-less line stamps once, at " << x << "," << y;
        EXPECT_NEAR(c.r, once.r, 0.02);
    }
    EXPECT_LT(shot->GetPixel(50, 64 - 40).a, 0.02f) << "a gap-less line does not reach its end";

    // Here Linegap is a distance in pixels, not a number of steps as in DrawLine: 30 pixels at a
    // gap of 10 give four stamps, and pixel 15, between two of them, is left bare.
    board->Linegap = 10;
    board->Clear();
    board->RenderToTexture(target, *board->PaintBrush, Vector2{10, 20}, Vector2{40, 20}, kRed, {1, 1});
    shot = rendertest::ReadBack(target);
    for (int x : {10, 20, 30, 40}) EXPECT_TRUE(Painted(shot->GetPixel(x, 64 - 20))) << x;
    EXPECT_FALSE(Painted(shot->GetPixel(15, 64 - 20)));
}

} // namespace
