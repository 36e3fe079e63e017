#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundCornerRawImage.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FitterAndMeshTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(800, 600, 160);
        canvas = GameObject::Create("GameUI")->AddComponent<Canvas>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
    RectTransform* Rect(const char* name, Vector2 size, GameObject* parent = nullptr) {
        auto* rt = GameObject::Create(name, parent ? parent : canvas->gameObject())->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    Canvas* canvas = nullptr;
};

TEST_F(FitterAndMeshTest, FittersTakeTheContentsSizeAlongTheirAnchors) {
    // A grid list hung from the top of a 400-high viewport grows downward with its rows.
    RectTransform* view = Rect("View", {350, 400});
    RectTransform* list = Rect("List", {0, 0}, view->gameObject());
    list->SetAnchorMin({0, 1});
    list->SetAnchorMax({1, 1});
    list->SetPivot({0.5f, 1});
    list->SetAnchoredPosition({0, 0});
    auto* grid = list->gameObject()->AddComponent<GridLayoutGroup>();
    grid->padding = {10, 10, 10, 10};
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    auto* fit = list->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Rect("Cell", {1, 1}, list->gameObject()));
    Step();
    // Three columns fit in 350; seven cells make three rows: 10 + 3 * 50 + 2 * 10 + 10.
    EXPECT_FLOAT_EQ(list->rect().height, 190);
    EXPECT_FLOAT_EQ(list->rect().width, 350); // unconstrained: the anchors' span
    Vector3 viewCorners[4], listCorners[4]; // bottom-left, top-left, top-right, bottom-right
    view->GetWorldCorners(viewCorners);
    list->GetWorldCorners(listCorners);
    EXPECT_NEAR(listCorners[1].y, viewCorners[1].y, 1e-3f); // the top stays at the viewport's top
    // The last cell sits on the third row in the grid's fitted size the same pass.
    Vector3 last[4];
    cells.back()->GetWorldCorners(last);
    EXPECT_NEAR(last[0].y, listCorners[0].y + 10, 1e-3f);

    for (int i = 0; i < 3; ++i) cells[i]->gameObject()->SetActive(false);
    Step();
    EXPECT_FLOAT_EQ(list->rect().height, 130); // four cells: two rows

    // A label fitted both ways measures its text; a wrapped one keeps its width and grows in height.
    RectTransform* label = Rect("Label", {10, 10});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "Feed the puppy";
    text->fontSize = 20;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* labelFit = label->gameObject()->AddComponent<ContentSizeFitter>();
    labelFit->horizontalFit = labelFit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Step();
    float oneLineWidth = label->rect().width, oneLineHeight = label->rect().height;
    EXPECT_GT(oneLineWidth, 60);
    EXPECT_GT(oneLineHeight, 15);
    EXPECT_NEAR(oneLineWidth, text->preferredWidth(), 1e-3f);
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    labelFit->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    label->SetSizeDelta({oneLineWidth * 0.6f, 10});
    Step();
    EXPECT_FLOAT_EQ(label->rect().width, oneLineWidth * 0.6f);
    EXPECT_GT(label->rect().height, oneLineHeight * 1.5f);
    // The minimum of a text is nothing.
    labelFit->verticalFit = ContentSizeFitter::FitMode::MinSize;
    Step();
    EXPECT_FLOAT_EQ(label->rect().height, 0);
}

TEST_F(FitterAndMeshTest, ALabelKeepsItsLayoutUntilWhatItShowsChanges) {
    RectTransform* rt = Rect("Label", {200, 40});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Feed";
    text->fontSize = 20;
    text->alignment = TextAnchor::MiddleLeft;
    // What a draw of the label puts in the list: its quads' corners and colours.
    auto draw = [&] {
        DrawList list;
        text->PopulateDraw(list, DrawSettings{}, Color::white());
        std::vector<std::pair<Vector3, Color32>> drawn;
        for (const Vertex& v : list.vertices()) drawn.emplace_back(v.position, v.color);
        return drawn;
    };
    auto last = draw();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(draw(), last) << "the same label draws the same quads";
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { text->text = "Feed the cat"; }},
        {"size", [&] { text->fontSize = 30; }},
        {"rect", [&] { rt->SetSizeDelta({300, 40}); }},
        {"alignment", [&] { text->alignment = TextAnchor::MiddleRight; }},
        {"colour", [&] { text->color = Color(1, 0, 0, 1); }},
        {"bold", [&] { text->bold = true; }},
    };
    for (const Change& change : changes) {
        change.apply();
        auto now = draw();
        EXPECT_NE(now, last) << "a stale layout after a change of " << change.what;
        EXPECT_EQ(draw(), now) << change.what;
        last = std::move(now);
    }
}

TEST_F(FitterAndMeshTest, RoundedImageMeshCountsCornersAndInset) {
    RectTransform* rt = Rect("Icon", {100, 60});
    auto* img = rt->gameObject()->AddComponent<RoundCornerRawImage>();
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    auto triangles = [&] {
        img->FillMesh(v, idx);
        return int(idx.size() / 3);
    };
    struct Case {
        int triangleNum;
        std::uint8_t corners;
        int expected;
    };
    // A centre quad, a quad along every edge between two arcs, and an arc of the (limited) count for
    // every rounded corner; quads without area are left out, so a plain rectangle is two triangles.
    for (Case c : {Case{10, RoundCornerRawImage::AllCorners, 50}, Case{1, RoundCornerRawImage::AllCorners, 14},
                   Case{20, RoundCornerRawImage::AllCorners, 90}, Case{0, RoundCornerRawImage::AllCorners, 14},
                   Case{35, RoundCornerRawImage::AllCorners, 90}, Case{25, RoundCornerRawImage::AllCorners, 90},
                   Case{10, RoundCornerRawImage::BottomLeft, 16}, Case{10, 0, 2}}) {
        img->TriangleNum = c.triangleNum;
        img->SetRoundedCorners(c.corners);
        EXPECT_EQ(triangles(), c.expected) << c.triangleNum << " " << int(c.corners);
        if (c.corners == RoundCornerRawImage::AllCorners)
            EXPECT_EQ(int(v.size()), 28 + 4 * img->triangleNumUsed()) << "four per quad, a centre and the arc's ends per fan";
    }
    EXPECT_EQ((img->TriangleNum = 0, img->triangleNumUsed()), 1);
    EXPECT_EQ((img->TriangleNum = 25, img->triangleNumUsed()), 20);

    // Arc points lie on the radius; a square corner keeps its point; uvs follow the position.
    img->TriangleNum = 10;
    img->Radius = 12;
    img->SetRoundedCorners(RoundCornerRawImage::TopRight);
    triangles();
    bool sawCorner = false;
    for (const Vertex& p : v) {
        if (p.position.x == -50 && p.position.y == -30) sawCorner = true;
        EXPECT_NEAR(p.uv.x, (p.position.x + 50) / 100, 1e-5f);
        EXPECT_FALSE(p.position.x > 38.01f && p.position.y > 18.01f &&
                     std::hypot(p.position.x - 38, p.position.y - 18) > 12.01f);
    }
    EXPECT_TRUE(sawCorner);
    EXPECT_FALSE(std::any_of(v.begin(), v.end(), [](const Vertex& p) { return p.position.x == 50 && p.position.y == 30; }));

    // A radius too big for the rect becomes half its shorter side: the ends are half circles.
    img->Radius = 500;
    img->SetRoundedCorners(RoundCornerRawImage::AllCorners);
    triangles();
    for (const Vertex& p : v) EXPECT_GE(p.position.y, -30.001f);
    EXPECT_TRUE(std::any_of(v.begin(), v.end(), [](const Vertex& p) { return std::fabs(p.position.x + 50) < 1e-3f; }));

    // The inset shrinks the picture around the pivot; one wider than the rect is ignored.
    img->Radius = 0;
    img->inset = {20, 6};
    triangles();
    float maxX = 0, maxY = 0;
    for (const Vertex& p : v) {
        maxX = std::max(maxX, p.position.x);
        maxY = std::max(maxY, p.position.y);
    }
    EXPECT_FLOAT_EQ(maxX, 40);
    EXPECT_FLOAT_EQ(maxY, 27);
    img->inset = {200, 6};
    triangles();
    maxY = 0;
    for (const Vertex& p : v) maxY = std::max(maxY, p.position.y);
    EXPECT_FLOAT_EQ(maxY, 30);
}

// Each corner may have its own radius; every one is limited to half the shorter side.
TEST_F(FitterAndMeshTest, RoundedImageCornersHaveTheirOwnRadii) {
    RectTransform* rt = Rect("Mark", {40, 16});
    auto* img = rt->gameObject()->AddComponent<RoundCornerRawImage>();
    EXPECT_FLOAT_EQ(img->RadiusUsed(RoundCornerRawImage::TopRight, 40, 16), 8) << "the default 10 on a small rect";
    img->SetCornerRadii(6, 0, 0, 0);
    for (auto [corner, radius] : std::vector<std::pair<RoundCornerRawImage::Corner, float>>{
             {RoundCornerRawImage::BottomLeft, 6}, {RoundCornerRawImage::TopLeft, 0}, {RoundCornerRawImage::TopRight, 0}, {RoundCornerRawImage::BottomRight, 0}})
        EXPECT_FLOAT_EQ(img->RadiusUsed(corner, 40, 16), radius) << int(corner);
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    img->FillMesh(v, idx);
    EXPECT_EQ(idx.size() / 3, 16u) << "one fan of ten, the centre, and the two edges beside the round corner";
    // Only the bottom-left is cut: the other three corner points are drawn, that one is not.
    auto has = [&](float x, float y) {
        return std::any_of(v.begin(), v.end(), [&](const Vertex& p) { return p.position.x == x && p.position.y == y; });
    };
    EXPECT_FALSE(has(-20, -8));
    EXPECT_TRUE(has(-20, 8) && has(20, 8) && has(20, -8));
    // Every point stays inside the rect and outside the cut corner's circle.
    for (const Vertex& p : v) {
        EXPECT_GE(p.position.x, -20.001f);
        EXPECT_LE(p.position.y, 8.001f);
        if (p.position.x < -14 && p.position.y < -2) EXPECT_LE(std::hypot(p.position.x + 14, p.position.y + 2), 6.001f);
    }
    // A radius beyond the shorter side's half is cut to it; the uniform radius puts every corner back.
    img->SetCornerRadii(30, 30, 0, 0);
    EXPECT_FLOAT_EQ(img->RadiusUsed(RoundCornerRawImage::TopLeft, 40, 16), 8);
    img->SetUniformRadius(4);
    EXPECT_FLOAT_EQ(img->RadiusUsed(RoundCornerRawImage::BottomRight, 40, 16), 4);
}

// The mesh is filled first and a derived image adjusts it after.
class TracingRoundImage : public RoundCornerRawImage {
public:
    mutable std::vector<std::string> steps;
    mutable std::size_t verticesSeen = 0;

protected:
    void OnFillMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const engine::Rect& rect,
                    Color32 color) const override {
        steps.push_back("fill");
        RoundCornerRawImage::OnFillMesh(vertices, indices, rect, color);
    }
    void ModifyMesh(std::vector<Vertex>& vertices, const engine::Rect&) const override {
        steps.push_back("modify");
        verticesSeen = vertices.size();
        for (auto& p : vertices) p.position.x += 100;
    }
};

TEST_F(FitterAndMeshTest, RoundedImageFillsItsMeshBeforeADerivedImageAdjustsIt) {
    RectTransform* rt = Rect("Traced", {50, 50});
    auto* img = rt->gameObject()->AddComponent<TracingRoundImage>();
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    img->FillMesh(v, idx);
    EXPECT_EQ(img->steps, (std::vector<std::string>{"fill", "modify"}));
    EXPECT_EQ(img->verticesSeen, v.size());
    for (const Vertex& p : v) EXPECT_GE(p.position.x, 74.999f) << "the adjustment is what is drawn";
}

} // namespace
