#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RectLayoutTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(800, 600, 160);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
    Canvas* MakeCanvas() {
        GameObject* go = GameObject::Create("Canvas");
        return go->AddComponent<Canvas>();
    }
    static RectTransform* MakeRect(GameObject* parent, const char* name = "Rect") {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }
    static void ExpectNear(Vector3 a, Vector2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    }
};

TEST_F(RectLayoutTest, AnchorsAndPivotsFollowAResizedScreen) {
    Canvas* canvas = MakeCanvas();
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, anchored, size;
        // expected world bottom-left and top-right on 800x600, then on 1000x500
        Vector2 bl1, tr1, bl2, tr2;
    };
    const Case cases[] = {
        // centred 100x50 box
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}, {450, 225}, {550, 275}},
        // pinned to the top-right corner by its own top-right
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {690, 540}, {790, 590}, {890, 440}, {990, 490}},
        // stretched over the whole screen with a 10 px inset
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {790, 590}, {10, 10}, {990, 490}},
        // stretched along the bottom, 40 high, pivot bottom-left, lifted 5
        {{0, 0}, {1, 0}, {0, 0}, {0, 5}, {0, 40}, {0, 5}, {800, 45}, {0, 5}, {1000, 45}},
    };
    std::vector<RectTransform*> rects;
    for (const Case& c : cases) {
        RectTransform* r = MakeRect(canvas->gameObject());
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.size);
        r->SetAnchoredPosition(c.anchored);
        rects.push_back(r);
    }
    Vector3 corners[4];
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        rects[i]->GetWorldCorners(corners);
        ExpectNear(corners[0], cases[i].bl1);
        ExpectNear(corners[2], cases[i].tr1);
    }
    Device::SetScreen(1000, 500, 160);
    Step();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        rects[i]->GetWorldCorners(corners);
        ExpectNear(corners[0], cases[i].bl2);
        ExpectNear(corners[2], cases[i].tr2);
        EXPECT_EQ(rects[i]->anchoredPosition(), cases[i].anchored);
    }
}

TEST_F(RectLayoutTest, OffsetsPositionsAndNestedRects) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas->gameObject(), "Panel");
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetPivot({0.25f, 0.75f});
    panel->SetOffsetMin({10, 20});
    panel->SetOffsetMax({-30, -40});
    EXPECT_EQ(panel->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(panel->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(panel->rect().size(), Vector2(760, 540));
    Vector3 c[4];
    panel->GetWorldCorners(c);
    ExpectNear(c[0], {10, 20});
    ExpectNear(c[2], {770, 560});

    // A child stretched inside the panel resolves through both levels.
    RectTransform* inner = MakeRect(panel->gameObject(), "Inner");
    inner->SetAnchorMin({0.5f, 0});
    inner->SetAnchorMax({1, 1});
    inner->SetSizeDelta({0, 0});
    EXPECT_EQ(inner->rect().size(), Vector2(380, 540));
    inner->GetWorldCorners(c);
    ExpectNear(c[0], {390, 20});

    // Moving the Transform directly moves the anchored position with it.
    inner->SetLocalPosition(inner->localPosition() + Vector3(7, -3, 0));
    EXPECT_EQ(inner->anchoredPosition(), Vector2(7, -3));
    inner->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(inner->rect().width, 100);
}

// A chain of stretched panels, each inset and pivoted its own way: every frame places each level
// from the one above, and a new screen size reaches the deepest, as do a middle level's new anchors.
TEST_F(RectLayoutTest, ADeepChainFollowsTheScreenAndAMiddleLevelsAnchorsEveryFrame) {
    Canvas* canvas = MakeCanvas();
    std::vector<RectTransform*> chain;
    GameObject* parent = canvas->gameObject();
    for (int level = 0; level < 5; ++level) {
        RectTransform* r = MakeRect(parent);
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({1, 1});
        r->SetPivot({0.2f * float(level), 1.0f - 0.2f * float(level)});
        r->SetSizeDelta({-20, -10}); // 20 px narrower, 10 lower, shared out by the pivot
        chain.push_back(r);
        parent = r->gameObject();
    }
    Vector3 c[4];
    struct Expect {
        int width, height;
        Vector2 bl, tr; // the deepest panel's world corners
    };
    // In from the left 20 px times each level's pivot x (0 + 4 + 8 + 12 + 16), from the right 20 times
    // one less it (60 in all); from the bottom 10 times the pivot y (30), from the top 20.
    const Expect screens[] = {{800, 600, {40, 30}, {740, 580}}, {1000, 500, {40, 30}, {940, 480}}, {640, 480, {40, 30}, {580, 460}}};
    for (const Expect& e : screens) {
        SCOPED_TRACE(e.width);
        Device::SetScreen(e.width, e.height, 160);
        Step(2);
        chain.back()->GetWorldCorners(c);
        ExpectNear(c[0], e.bl);
        ExpectNear(c[2], e.tr);
        EXPECT_EQ(chain.back()->rect().size(), Vector2(float(e.width) - 100, float(e.height) - 50)) << "20 and 10 less a level";
    }
    // The middle level spans only the left half of its 600 px parent (280 px wide): the two below it
    // follow, 20 px narrower each, where their pivots put them.
    chain[2]->SetAnchorMax({0.5f, 1});
    Step();
    chain.back()->GetWorldCorners(c);
    ExpectNear(c[0], {40, 30});
    ExpectNear(c[2], {280, 460});
    EXPECT_EQ(chain[3]->anchoredPosition(), Vector2(0, 0)) << "the anchored places stay";
}

TEST_F(RectLayoutTest, ANestedCanvasMadeBeforeItsParentCanvasKeepsItsPlace) {
    // A window copied first and put under the popup canvas after, as the game's templates are: its plate
    // canvas has no canvas above it while the copy is made.
    Canvas* popups = MakeCanvas();
    GameObject* window = GameObject::Create("Window");
    window->AddComponent<RectTransform>();
    RectTransform* plate = MakeRect(window, "Plate");
    plate->SetSizeDelta({300, 60});
    plate->SetAnchoredPosition({0, -100});
    plate->gameObject()->AddComponent<Canvas>()->overrideSorting = true;
    window->transform()->SetParent(popups->transform(), false);
    Step();
    EXPECT_FALSE(plate->GetComponent<Canvas>()->isRootCanvas());
    EXPECT_EQ(plate->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(plate->sizeDelta(), Vector2(300, 60));
    ExpectNear(plate->position(), {400, 200});
    // A canvas standing alone still covers the screen.
    Canvas* alone = MakeCanvas();
    EXPECT_EQ(alone->rectTransform()->rect().size(), Vector2(800, 600));
}

// A component that reads its width in Start, as the game's lists do.
struct WidthReader : Component {
    float width = -1;
    void Start() override { width = static_cast<RectTransform*>(transform())->rect().width; }
};

TEST_F(RectLayoutTest, ScalerAndStartSeeTheResolvedLayout) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {400, 300};
    scaler->matchWidthOrHeight = 1;
    RectTransform* r = MakeRect(canvas->gameObject());
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 0});
    auto* reader = r->gameObject()->AddComponent<WidthReader>();
    Device::SetScreen(1200, 600, 160); // height ratio 2: the canvas is 600 x 300 units
    Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_FLOAT_EQ(reader->width, 600 + 100);
    EXPECT_FLOAT_EQ(canvas->transform()->localScale().x, 2);

    scaler->matchWidthOrHeight = 0.5f; // width ratio 3, height 2: geometric blend
    Step();
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(6.0f), 1e-4f);
}

TEST_F(RectLayoutTest, CameraCanvasSitsOnTheCameraPlane) {
    Device::SetScreen(1280, 720, 160);
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 10;
    RenderCamera cam;
    cam.orthographicSize = 5;
    cam.position = {3, 0, -10};
    canvas->SetWorldCamera(cam);
    Step();
    // Canvas units are screen pixels: 720 px span the camera's 10 world units.
    EXPECT_NEAR(canvas->transform()->localScale().x, 10.0f / 720.0f, 1e-6f);
    Vector3 c[4];
    canvas->rectTransform()->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 3 + 5 * 1280.0f / 720.0f, 1e-3f);
    EXPECT_NEAR(c[2].y, 5, 1e-3f);
    EXPECT_NEAR(c[2].z, 0, 1e-3f);

    // A nested canvas inherits sorting until it overrides it.
    canvas->SetSortingOrder(4);
    auto* inner = MakeRect(canvas->gameObject())->gameObject()->AddComponent<Canvas>();
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->renderOrder(), 4);
    inner->overrideSorting = true;
    inner->SetSortingOrder(9);
    EXPECT_EQ(inner->renderOrder(), 9);
    ASSERT_TRUE(inner->eventCamera().has_value());
}

TEST_F(RectLayoutTest, CanvasGroupsCombine) {
    Canvas* canvas = MakeCanvas();
    auto* outer = canvas->gameObject()->AddComponent<CanvasGroup>();
    GameObject* child = MakeRect(canvas->gameObject())->gameObject();
    auto* inner = child->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(*child), 0.25f);
    outer->blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::BlocksRaycastsFor(*child));
    inner->ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsFor(*child));
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(*child), 0.5f);
    inner->interactable = false;
    EXPECT_FALSE(CanvasGroup::InteractableFor(*child));
}

} // namespace
