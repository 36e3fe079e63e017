// The safe-area panel and the screen anchors on resized screens, the layer scalar, the sorting helper,
// the floating button's snap and the UI root builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "foundation/FloatingGraphic.h"
#include "foundation/FocusInputFields.h"
#include "foundation/FoundationTypes.h"
#include "foundation/SpriteDrag.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/ComponentTypes.h"
#include "foundation/GameViewAnchor.h"
#include "foundation/GameViewLayerScalar.h"
#include "foundation/SafeAreaWgui.h"
#include "foundation/SortLayerHelperScript.h"
#include "foundation/WguiTools.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class ScreenComponents : public testsupport::EngineFixture {
protected:
    // The UI root and camera are static and would outlive the scene, so they are cleared while
    // their objects still exist. The next test then starts without a root.
    void TearDown() override {
        WguiTools::uiRoot = {};
        WguiTools::uiCamera = {};
        EngineFixture::TearDown();
        engine::Device::ResetForTests();
    }
    // The orthographic size is half the height in world units; half the width follows from the
    // screen's shape, for example 5 * 800 / 500 = 8.
    engine::Camera* MainCamera() {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        return camera;
    }
};

TEST_F(ScreenComponents, TheSafeAreaPanelFollowsTheScreenSize) {
    engine::Device::SetScreen(1080, 1920, 320);
    engine::GameObject* go = engine::GameObject::Create("panel");
    auto* rect = go->AddComponent<engine::RectTransform>();
    auto* panel = go->AddComponent<SafeAreaWgui>();
    // The area is applied as soon as the component is added, with no step before this check. This
    // screen is not tall, so the panel fills it.
    EXPECT_EQ(rect->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "New safe area applied to panel: x=0, y=0, w=1080, h=1920 on full extents w=1080, h=1920"), 1);

    engine::Device::SetScreen(1080, 2340, 320); // a tall phone: 100 px off each end
    Step();
    // Both ends lose 100 px: 2340 - 200 = 2140. The anchors therefore sit at 100/2340 and
    // 2240/2340, checked in pixels below.
    EXPECT_EQ(panel->LastSafeArea, engine::Rect(0, 100, 1080, 2140));
    EXPECT_NEAR(rect->anchorMin().y * 2340, 100, 1e-3);
    EXPECT_NEAR(rect->anchorMax().y * 2340, 2240, 1e-3);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "New safe area applied to panel: x=0, y=100, w=1080, h=2140 on full extents w=1080, h=2340"), 1);
    Step();
    // The text is matched by its beginning and the count runs over the whole test: one from adding
    // the component and one from the new size, with none from this idle step.
    EXPECT_EQ(CountLogs(engine::LogType::Log, "New safe area applied"), 2); // nothing changed: nothing applied

    engine::Device::SetScreen(2340, 1080, 320); // turned: the margin moves to x
    Step();
    EXPECT_NEAR(rect->anchorMin().x * 2340, 100, 1e-3);
    EXPECT_NEAR(rect->anchorMax().x * 2340, 2240, 1e-3);
    EXPECT_EQ(rect->anchorMin().y, 0.0f);

    // The new screen is also a tall one, so x would lose its margin again. With ConformX off the x
    // anchors stay at 0 and 1. The changed size is what makes the panel apply its area anew.
    panel->ConformX = false;
    engine::Device::SetScreen(2400, 1080, 320);
    Step();
    EXPECT_EQ(rect->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));

    // Without a UI rectangle it says so and its object goes.
    failOnErrorLogs = false;
    engine::GameObject* plain = engine::GameObject::Create("plain");
    // A handle reads as null once its object is destroyed, whereas the raw pointer would dangle
    // after the step.
    const engine::ObjectHandle plainHandle = plain->handle();
    plain->AddComponent<SafeAreaWgui>();
    Step();
    EXPECT_EQ(plainHandle.Get(), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Cannot apply safe area - no RectTransform found on plain"), 1);
}

TEST_F(ScreenComponents, AnAnchorPinsAWorldObjectToTheUsableArea) {
    engine::Device::SetScreen(800, 500, 160); // the camera sees x in -8..8, y in -5..5
    MainCamera();
    engine::GameObject* go = engine::GameObject::Create("badge");
    auto* anchor = go->AddComponent<GameViewAnchor>();
    anchor->anchorPostion = GameViewAnchorPos::Top_Left;
    Step();
    // The screen is not tall, so the usable area is all of it and its top left corner is (-8, 5).
    // The object lands at z = 0, not at the camera's -10.
    EXPECT_EQ(go->transform()->position(), Vector3(-8, 5, 0));

    // Pinned only on change: moved by hand it stays until something changes.
    go->transform()->SetPosition({1, 1, 0});
    Step();
    EXPECT_EQ(go->transform()->position(), Vector3(1, 1, 0));
    // The new anchor position is noticed on the next step and pins the object again: x goes to the
    // middle, 0, and y to the lower edge, -5.
    anchor->anchorPostion = GameViewAnchorPos::Bottom;
    anchor->ConformY = false;
    Step();
    EXPECT_EQ(go->transform()->position(), Vector3(0, -5, 0));

    // A tall landscape screen: the usable area starts at x = 100 px.
    engine::Device::SetScreen(2340, 1080, 160);
    anchor->anchorPostion = GameViewAnchorPos::Left;
    Step();
    // Half the width is 5 * 2340 / 1080, about 10.83 units. The 100 px margin is 100/2340 of the
    // full 21.67, about 0.93, so the left edge of the area is near x = -9.91.
    const float halfWidth = 5.0f * 2340 / 1080;
    EXPECT_NEAR(go->transform()->position().x, -halfWidth + 100.0f / 2340 * 2 * halfWidth, 1e-3);
    EXPECT_NEAR(go->transform()->position().y, 0, 1e-4);

    // A world scale change re-pins; an anchor outside the nine moves nothing and says so.
    go->transform()->SetPosition({1, 1, 0});
    // Only the scale counts as a change here; moving the object by hand does not, as shown above.
    // The step puts it back on the edge.
    go->transform()->SetLocalScale({2, 2, 2});
    Step();
    EXPECT_NEAR(go->transform()->position().x, -halfWidth + 100.0f / 2340 * 2 * halfWidth, 1e-3);
    failOnErrorLogs = false;
    go->transform()->SetPosition({1, 1, 0});
    // The object was moved by hand first, so its unchanged position shows that a failed lookup
    // writes nothing at all.
    anchor->anchorPostion = static_cast<GameViewAnchorPos>(9);
    Step();
    EXPECT_EQ(go->transform()->position(), Vector3(1, 1, 0));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "invalid anchor position 9"), 1);
}

TEST_F(ScreenComponents, LayerScalarAndSortingHelper) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1920, 1080});
    canvas->transform()->SetLocalScale({0.02f, 0.02f, 1});
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    engine::GameObject* layer = engine::GameObject::Create("RoomLayer");
    auto* scalar = layer->AddComponent<GameViewLayerScalar>();
    // With no reference canvas the width reads as 0 instead of failing, so code that divides by it
    // has to check first.
    EXPECT_EQ(scalar->ReferenceCanvasWidth(), 0.0f);
    scalar->referenceCanvas = scaler;
    Step();
    // The layer takes the canvas's scale times 100: 0.02 becomes 2 on x and y, and 1 becomes 100
    // on z.
    EXPECT_EQ(layer->transform()->localScale(), Vector3(2, 2, 100));
    EXPECT_FLOAT_EQ(scalar->ReferenceCanvasWidth(), 1920); // the one reference serves the room's borders too

    engine::GameObject* popup = engine::GameObject::Create("popup");
    auto* own = popup->AddComponent<engine::SpriteRenderer>();
    auto* child = engine::GameObject::Create("star", popup)->AddComponent<engine::SpriteRenderer>();
    auto* hidden = engine::GameObject::Create("hidden", popup, false)->AddComponent<engine::SpriteRenderer>();
    auto* helper = popup->AddComponent<SortLayerHelperScript>();
    helper->SetLayerValue(7); // nothing gathered yet: nothing changes
    EXPECT_EQ(own->sortingOrder(), 0);
    // This call gathers the active renderers, the object's own and its children's. The 7 given
    // earlier was remembered, so name and order are now applied together.
    helper->SetLayerName("pop");
    EXPECT_EQ(own->sortingLayerName(), "pop");
    EXPECT_EQ(child->sortingLayerName(), "pop");
    EXPECT_EQ(child->sortingOrder(), 7);
    EXPECT_EQ(hidden->sortingLayerName(), "Default"); // inactive renderers are not gathered
    // The renderers are gathered by now, so a new value reaches them at once, without a step.
    helper->SetLayerValue(9);
    EXPECT_EQ(own->sortingOrder(), 9);

    engine::GameObject* autoObject = engine::GameObject::Create("auto");
    auto* autoRenderer = autoObject->AddComponent<engine::SpriteRenderer>();
    auto* autoHelper = autoObject->AddComponent<SortLayerHelperScript>();
    // With autoSet the fields alone are enough: neither setter is called, and the helper applies
    // both values when the frame runs.
    autoHelper->autoSet = true;
    autoHelper->layerName = "loading";
    autoHelper->layerValue = 4;
    Step();
    EXPECT_EQ(autoRenderer->sortingLayerName(), "loading");
    EXPECT_EQ(autoRenderer->sortingOrder(), 4);
}

TEST_F(ScreenComponents, AFloatingButtonSnapsToTheNearestEdgeOnTheNextFrame) {
    engine::GameObject* parent = engine::GameObject::Create("bar");
    // The parent's size sets the edges the button snaps to: x = ±200 and y = ±400 from its centre.
    parent->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 800});
    engine::GameObject* go = engine::GameObject::Create("float", parent);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({50, 50});
    auto* floating = go->AddComponent<FloatingGraphic>();
    std::vector<std::string> edges;
    // Only the left and bottom edges are listened to, so a snap to another side would leave the
    // list unchanged and fail the checks.
    floating->OnAdhereLeft.Add([&](engine::Transform*) { edges.push_back("left"); });
    floating->OnAdhereDown.Add([&](engine::Transform*) { edges.push_back("down"); });
    Step(2); // snapped at start: (0, 0) is on the left half, nearer the side
    EXPECT_EQ(edges, (std::vector<std::string>{"left"}));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-200, 0));

    engine::PointerEventData data;
    data.position = {10, 10};
    floating->OnDrag(&data); // the first drag event only records where the pointer is
    data.position = {200, -380};
    floating->OnDrag(&data);
    // The pointer moved by (200, -380) - (10, 10) = (190, -390), which is added to the button's
    // (-200, 0).
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-10, -390));
    floating->OnEndDrag(&data);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-10, -390)); // lands a frame later
    Step();
    // The bottom edge is 10 away and the left one 190, so only y is moved, from -390 to -400.
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-10, -400));
    EXPECT_EQ(edges.back(), "down");
    // The stored pointer position is back at zero after the drag, so the next one does not measure
    // its first move from an old place.
    EXPECT_EQ(floating->lastMousePos, Vector2(0, 0));
}

TEST_F(ScreenComponents, TheUiRootKeepsItsCameraAndScalerOrGetsThem) {
    engine::GameObject* root = engine::GameObject::Create("UI Root");
    // The bare object has neither camera nor scaler, so SetUI has to make both and set them up;
    // the checks below list the values it gives them.
    WguiTools::SetUI(root);
    engine::Camera* camera = WguiTools::UICamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject()->name(), "UI Camra");
    EXPECT_EQ(camera->transform()->localPosition(), Vector3(0, 0, -100));
    // The camera draws layer 5, the UI layer, and nothing else. It clears only depth and has depth
    // 1, so it draws over the picture of a camera at depth 0 without wiping it.
    EXPECT_EQ(camera->cullingMask, 1u << 5);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::Depth);
    EXPECT_FLOAT_EQ(camera->depth, 1);
    auto* scaler = WguiTools::GetUIRootSrc<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // 0.5 weighs the screen's width and height equally when the scale is worked out.
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(WguiTools::uiRoot->renderMode, engine::RenderMode::ScreenSpaceCamera);

    // A root that has both keeps them.
    engine::GameObject* other = engine::GameObject::Create("Other Root");
    // The camera's object is inactive, so the search for an existing one has to look at inactive
    // children too; otherwise a second camera would be made.
    auto* ownCamera = engine::GameObject::Create("cam", other, false)->AddComponent<engine::Camera>();
    auto* ownScaler = other->AddComponent<engine::CanvasScaler>();
    ownScaler->matchWidthOrHeight = 1;
    WguiTools::SetUI(other);
    EXPECT_EQ(WguiTools::UICamera(), ownCamera);
    EXPECT_EQ(other->GetComponents<engine::CanvasScaler>().size(), 1u);
    EXPECT_FLOAT_EQ(ownScaler->matchWidthOrHeight, 1);

    // Buttons and pictures named after their sprite, at the sprite's size.
    auto sprite = engine::Sprite::Create(engine::Texture2D::Create(40, 20), {0, 0, 40, 20}, {0.5f, 0.5f}, 100);
    sprite->SetName("btn_play");
    int clicks = 0;
    // AddButton makes a new child under the given parent, while AddSprite below works on an object
    // that already exists and renames it after the sprite.
    engine::GameObject* button = WguiTools::AddButton(root, sprite, [&clicks] { ++clicks; });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->name(), "btn_play");
    EXPECT_EQ(button->parent(), root);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(button->GetComponent<engine::Image>()->sprite, sprite);
    // The event is invoked directly, which checks that the callback is connected without needing a
    // pointer or an event system.
    button->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    engine::GameObject* picture = engine::GameObject::Create("picture", root);
    engine::Image* image = WguiTools::AddSprite(picture, sprite, 3);
    EXPECT_EQ(picture->name(), "btn_play");
    EXPECT_EQ(image->sprite, sprite);
    engine::GameObject::Destroy(root);
    engine::GameObject::Destroy(other);
}

TEST_F(ScreenComponents, ASelectedInputFieldStartsEmpty) {
    auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* go = engine::GameObject::Create("name");
    go->AddComponent<engine::RectTransform>();
    auto* field = go->AddComponent<engine::InputField>();
    go->AddComponent<FocusInputFields>();
    engine::GameObject* other = engine::GameObject::Create("other");
    // A frame runs before anything is selected, so the components have started by then. The text
    // is set afterwards, so it can only be cleared by the selection.
    Step();
    field->SetText("Kitty");
    events->SetSelectedGameObject(other);
    EXPECT_EQ(field->text(), "Kitty");
    // The field is emptied within the selection call itself, with no step in between. Selecting
    // another object, as above, leaves the text alone.
    events->SetSelectedGameObject(go);
    EXPECT_EQ(field->text(), "");
}

TEST_F(ScreenComponents, TemplatesNameTheComponentsAndSetTheirFields) {
    // Templates name their components as text, so the types have to be registered before a
    // template that uses them is turned into objects.
    RegisterFoundationTypes();
    const auto prefab = engine::ObjectTemplate::Parse(R"({
        "name": "Bone",
        "components": [
            {"type": "SortLayerHelperScript", "fields": {"autoSet": true, "layerName": "pop", "layerValue": 5}},
            {"type": "SpriteDrag", "fields": {"backEffect": 2, "onDropMethodName": "Eat", "dragOffset": {"x": 1, "y": 2},
                                              "triggerPos": {"ref": "Tip", "type": "Transform"}}}],
        "children": [{"name": "Tip"}]})");
    ASSERT_TRUE(prefab);
    engine::GameObject* bone = prefab->Instantiate();
    ASSERT_NE(bone, nullptr);
    auto* helper = bone->GetComponent<SortLayerHelperScript>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->LayerName(), "pop");
    EXPECT_EQ(helper->LayerValue(), 5);
    auto* drag = bone->GetComponent<SpriteDrag>();
    ASSERT_NE(drag, nullptr);
    // The template stores the enum as its number, so 2 has to stay the value of TweenPosition or
    // existing templates would change their meaning.
    EXPECT_EQ(drag->backEffect, SpriteDrag::DragBackEffect::TweenPosition);
    EXPECT_EQ(drag->onDropMethodName, "Eat");
    EXPECT_EQ(drag->dragOffset, Vector2(1, 2));
    // The reference names a child by object name and component type. The child comes after the
    // components in the text, so the link can only be made once the whole tree exists.
    ASSERT_NE(drag->triggerPos.Get(), nullptr);
    EXPECT_EQ(drag->triggerPos->gameObject()->name(), "Tip");
    // A type inside namespaces is registered with dots between the parts, and templates have to
    // spell it that way.
    EXPECT_NE(engine::ComponentTypes::Find("Quova.MODULE.EventTriggerListener"), nullptr);
}

} // namespace
