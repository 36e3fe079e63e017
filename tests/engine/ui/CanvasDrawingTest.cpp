/*
 * Checks how the widgets of a canvas become a draw list: which items appear, in what order, and
 * with what clipping, fading, stencil and sorting. Each test builds a small tree of objects, steps
 * the engine once, has the UI system add its overlay canvases to a list, and reads the items by
 * index. The order in which objects are created is therefore part of each test. The last test also
 * looks at the list collected for the cameras, to see that a sprite renderer lands in one list or
 * the other.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/graphics/SceneRendering.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/platform/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Fixes the screen at 800 by 600 so that the pixel rectangles expected in the tests can be worked
// out by hand.
class CanvasDrawingTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(800, 600, 160);
    }
    // The screen size is set through a static call and does not belong to the fixture, so it is
    // put back for the tests that follow.
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
    // Adds an image of the given size under the parent. No position is set, so the box sits in the
    // middle of its parent: 400 by 300 on the 800 by 600 screen starts at (200, 150).
    static Image* Box(const char* name, GameObject* parent, Vector2 size, Color c) {
        auto* img = GameObject::Create(name, parent)->AddComponent<Image>();
        img->color = c;
        img->rectTransform()->SetSizeDelta(size);
        return img;
    }
};

TEST_F(CanvasDrawingTest, HierarchyOrderSortingMasksAndGroups) {
    auto* canvas = GameObject::Create("GameUI")->AddComponent<Canvas>();
    canvas->SetSortingOrder(3);
    Image* back = Box("Back", canvas->gameObject(), {400, 300}, Color::red());
    back->gameObject()->AddComponent<RectMask2D>();
    // Wider than its parent, so it would stick out by 100 pixels on either side without the clip.
    Box("Inside", back->gameObject(), {600, 100}, Color::green());
    Image* faded = Box("Faded", canvas->gameObject(), {50, 50}, Color::blue());
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Box("Hidden", canvas->gameObject(), {50, 50}, Color::white())->SetEnabled(false);
    Step();

    DrawList list;
    UISystem::Current()->AddOverlayCanvases(list);
    ASSERT_EQ(list.items().size(), 3u); // the disabled graphic stays out
    // Items follow the hierarchy, a parent before its children: Back is 0, Inside 1 and Faded 2.
    const auto& inside = list.items()[1];
    EXPECT_TRUE(inside.settings.clip);
    // The clip is the rectangle of Back, the masking parent, not that of the item itself.
    EXPECT_EQ(inside.settings.clipRect, Rect(200, 150, 400, 300));
    EXPECT_EQ(inside.settings.sortingOrder, 3);
    const auto& f = list.items()[2];
    // Faded is a sibling of Back, so the clip must have ended with Back's children.
    EXPECT_FALSE(f.settings.clip);
    // Half of 255 is 127.5, so either rounding is accepted. The blue stays at 255: the group fades
    // alpha and leaves the colour channels alone.
    EXPECT_NEAR(list.vertices()[f.firstVertex].color.a, 128, 1);
    EXPECT_EQ(list.vertices()[f.firstVertex].color.b, 255);
}

// The walk hands each widget the groups above it; what it draws must fade exactly as AlphaFor says,
// through groups above the canvas, nested groups, one that ignores its parents and a disabled one.
TEST_F(CanvasDrawingTest, EveryWidgetFadesByTheGroupsAboveIt) {
    GameObject* fade = GameObject::Create("Fade");
    fade->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* canvas = GameObject::Create("GameUI", fade)->AddComponent<Canvas>();
    Image* half = Box("Half", canvas->gameObject(), {100, 100}, Color::white());
    half->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* inner = Box("Inner", half->gameObject(), {50, 50}, Color::white());
    Image* own = Box("Own", half->gameObject(), {50, 50}, Color::white());
    auto* ownGroup = own->gameObject()->AddComponent<CanvasGroup>();
    ownGroup->alpha = 0.8f;
    // Cuts off the 0.5 of Half and the 0.5 above the canvas, for this widget and for Deep below
    // it.
    ownGroup->ignoreParentGroups = true;
    Image* deep = Box("Deep", own->gameObject(), {20, 20}, Color::white());
    Image* off = Box("Off", half->gameObject(), {20, 20}, Color::white());
    auto* offGroup = off->gameObject()->AddComponent<CanvasGroup>();
    offGroup->alpha = 0.1f;
    // A disabled group must count as absent; if its 0.1 were applied, Off would come out near 6
    // instead of 64.
    offGroup->SetEnabled(false);
    Step();

    DrawList list;
    UISystem::Current()->AddOverlayCanvases(list);
    const Image* drawn[] = {half, inner, own, deep, off};
    // Half, Inner and Off get 0.5 * 0.5 = 0.25, which is 63.75 of 255. Own and Deep start afresh
    // at 0.8, which is 204.
    const int alpha[] = {64, 64, 204, 204, 64};
    ASSERT_EQ(list.items().size(), std::size(drawn));
    for (std::size_t i = 0; i < std::size(drawn); ++i) {
        const Color32 c = list.vertices()[list.items()[i].firstVertex].color;
        EXPECT_NEAR(c.a, alpha[i], 1) << drawn[i]->gameObject()->name();
        // The same conversion to bytes is applied to both sides, so this comparison can be exact
        // where the one above allows for rounding.
        EXPECT_EQ(c.a, Color32::From(Color(1, 1, 1, CanvasGroup::AlphaFor(*drawn[i]->gameObject()))).a) << drawn[i]->gameObject()->name();
    }
}

TEST_F(CanvasDrawingTest, ShapedMasksRaiseTheStencilAroundWhatTheyHoldAndNest) {
    using S = DrawSettings::Stencil;
    auto* canvas = GameObject::Create("GameUI")->AddComponent<Canvas>();
    Image* outer = Box("Outer", canvas->gameObject(), {400, 300}, Color::red());
    // The mask still has to shape the stencil although it is not seen, so its item is drawn with
    // colour writes off.
    outer->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Image* inner = Box("Inner", outer->gameObject(), {100, 100}, Color::white());
    inner->gameObject()->AddComponent<Mask>();
    // Larger than both masks, so only the stencil test keeps it inside them.
    Box("Deep", inner->gameObject(), {600, 600}, Color::green());
    Box("After", canvas->gameObject(), {10, 10}, Color::blue());
    Step();

    DrawList list;
    UISystem::Current()->AddOverlayCanvases(list);
    struct Expect {
        S stencil;
        int ref;
        bool color;
    };
    // Each mask raises the level before its children and lowers it after them, innermost first: up
    // to 1, up to 2, Deep tested at 2, then down from 2 and from 1. The lowering items write no
    // colour, or they would paint over the children. After lies outside both masks and is tested
    // at level 0, which holds only if every raise was undone.
    const Expect expected[] = {{S::Push, 1, false}, {S::Push, 2, true}, {S::Test, 2, true}, {S::Pop, 2, false}, {S::Pop, 1, false}, {S::Test, 0, true}};
    ASSERT_EQ(list.items().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const DrawSettings& s = list.items()[i].settings;
        EXPECT_EQ(s.stencil, expected[i].stencil) << i;
        EXPECT_EQ(s.stencilRef, expected[i].ref) << i;
        EXPECT_EQ(s.colorWrite, expected[i].color) << i;
        EXPECT_FALSE(s.clip) << i; // the shape alone clips: nothing is cut to the rectangles
    }
}

// A renderer inside an overlay canvas (a popup's character) is drawn by the canvas where it stands among
// the widgets, under the canvas's sorting and the masks above it, and by no camera: the canvas is in
// screen pixels and painted over every camera's picture. Under a camera canvas, or an overlay canvas
// hung under an object of the world, the cameras keep it.
TEST_F(CanvasDrawingTest, ARendererInsideAnOverlayCanvasIsDrawnWithItInItsPlace) {
    auto texture = Texture2D::Create(4, 4);
    auto petSprite = Sprite::Create(texture, Rect(0, 0, 4, 4), {0.5f, 0.5f});
    // Every sprite here shares one texture and sorting order 50, a number unlike the canvas's 3,
    // so that the checks can tell whose order was used.
    auto sprite = [&](const char* name, GameObject* parent) {
        auto* r = GameObject::Create(name, parent)->AddComponent<SpriteRenderer>();
        r->sprite = petSprite;
        r->SetSortingLayerName("Default");
        r->SetSortingOrder(50);
        return r;
    };
    auto* canvas = GameObject::Create("PopupUI")->AddComponent<Canvas>();
    canvas->SetSortingOrder(3);
    Image* back = Box("Back", canvas->gameObject(), {400, 300}, Color::red());
    back->gameObject()->AddComponent<RectMask2D>();
    SpriteRenderer* pet = sprite("Pet", back->gameObject());
    pet->transform()->SetLocalPosition({0, 0, -40}); // nearer the viewer than the widgets: no matter
    // This disabled renderer and the one under the inactive object below must show up in neither
    // list; the item counts further down would give them away.
    sprite("Off", back->gameObject())->SetEnabled(false);
    GameObject* hidden = GameObject::Create("Hidden", back->gameObject());
    sprite("InHidden", hidden);
    hidden->SetActive(false);
    Box("Front", canvas->gameObject(), {50, 50}, Color::blue());

    auto* roomCanvas = GameObject::Create("GameUI")->AddComponent<Canvas>();
    roomCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    RenderCamera roomCamera;
    roomCamera.position = {0, 0, -10};
    roomCanvas->SetWorldCamera(roomCamera);
    SpriteRenderer* roomPet = sprite("RoomPet", roomCanvas->gameObject());
    // An overlay canvas hung under an object of the world holds things the content places in the world.
    GameObject* baby = GameObject::Create("AnimalBaby");
    // The canvas itself is set up like the popup's; only its parent in the world makes the
    // difference.
    auto* hints = GameObject::Create("FingerTipPnl", baby)->AddComponent<Canvas>();
    SpriteRenderer* hand = sprite("hand", hints->gameObject());
    hand->transform()->SetPosition({2, 1, 0});
    Step();

    DrawList list;
    UISystem::Current()->AddOverlayCanvases(list);
    ASSERT_EQ(list.items().size(), 3u) << "the back, the pet and the front";
    const DrawList::Item& drawn = list.items()[1];
    EXPECT_EQ(drawn.settings.texture, texture.get());
    EXPECT_EQ(drawn.settings.sortingLayer, canvas->renderSortingLayer());
    EXPECT_EQ(drawn.settings.sortingOrder, 3) << "the canvas's order, not the renderer's";
    EXPECT_TRUE(drawn.settings.clip);
    EXPECT_EQ(drawn.settings.clipRect, Rect(200, 150, 400, 300));
    // The pet's own z of -40 is dropped; if it were kept, depth could move the pet out of its
    // place among the widgets.
    EXPECT_EQ(drawn.sortPoint.z, list.items()[0].sortPoint.z) << "on the canvas's plane";
    // The result holds indices into the list, so 0, 1, 2 means that sorting keeps the order of the
    // hierarchy.
    const auto order = DrawOrder(OverlayCamera(800, 600), list);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2})) << "between the back and the front";

    auto& rendering = engine().Module<SceneRendering>();
    // Collects the scene's list anew on each call and counts the items that belong to the given
    // renderer. Texture and order are the same for all of them, so it is the position that tells
    // one from another.
    auto scenesItemsOf = [&](const SpriteRenderer* r) {
        rendering.Collect();
        return std::count_if(rendering.list().items().begin(), rendering.list().items().end(), [&](const DrawList::Item& it) {
            return it.settings.texture == texture.get() && it.settings.sortingOrder == r->sortingOrder() &&
                it.sortPoint == r->transform()->position();
        });
    };
    rendering.Collect();
    ASSERT_EQ(rendering.list().items().size(), 2u) << "the room canvas's pet and the hint's hand, not the popup's pet";
    EXPECT_EQ(scenesItemsOf(roomPet), 1) << "a camera canvas leaves its renderers to the cameras";
    EXPECT_EQ(scenesItemsOf(hand), 1) << "so does an overlay canvas under a world object";

    // Taken out of the popup, the cameras draw it again from the next list on.
    pet->transform()->SetParent(nullptr);
    // The pet has no parent now, and collecting again is enough for the cameras to take it over.
    EXPECT_EQ(scenesItemsOf(pet), 1);
    // Emptied first so that the count covers this pass alone: just the back and the front are
    // left.
    list.Clear();
    UISystem::Current()->AddOverlayCanvases(list);
    EXPECT_EQ(list.items().size(), 2u);
}

} // namespace
