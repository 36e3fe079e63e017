#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/render/DrawList.h"
#include "engine/scene/GameObject.h"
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

class CanvasDrawingTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(800, 600, 160);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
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
    back->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Box("Inside", back->gameObject(), {600, 100}, Color::green());
    Image* faded = Box("Faded", canvas->gameObject(), {50, 50}, Color::blue());
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Box("Hidden", canvas->gameObject(), {50, 50}, Color::white())->SetEnabled(false);
    Step();

    DrawList list;
    UISystem::Current()->AddOverlayCanvases(list);
    ASSERT_EQ(list.Items().size(), 2u);   // the mask's own graphic and the disabled one stay out
    const auto& inside = list.Items()[0];
    EXPECT_TRUE(inside.settings.clip);
    EXPECT_EQ(inside.settings.clipRect, Rect(200, 150, 400, 300));
    EXPECT_EQ(inside.settings.sortingOrder, 3);
    const auto& f = list.Items()[1];
    EXPECT_FALSE(f.settings.clip);
    EXPECT_NEAR(list.Vertices()[f.firstVertex].color.a, 128, 1);
    EXPECT_EQ(list.Vertices()[f.firstVertex].color.b, 255);
}

} // namespace
