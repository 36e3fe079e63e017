/*
 * Checks how pointer input reaches world objects with 2D colliders and UI canvases through one
 * event system. The fixture builds a small room of three overlapping boxes, each carrying a
 * component that writes its pointer events to a shared log. A test queues touch or mouse input,
 * steps the engine so that it is handled, then takes the log and compares it whole, so a missing,
 * extra or misplaced event fails. Hit order is read straight from a raycast, without any input.
 * Taking the log also empties it, so each comparison covers what happened since the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Physics2DRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Global because AddComponent builds the recorders and hands them no log of their own. One list
// for all of them keeps the order across objects, such as Ball:exit before Hat:enter.
std::vector<std::string> g_log;

struct Recorder : Component, EventTrigger {
    void Note(const char* what) { g_log.push_back(gameObject()->name() + ":" + what); }
    void OnPointerEnter(PointerEventData*) override { Note("enter"); }
    void OnPointerExit(PointerEventData*) override { Note("exit"); }
    void OnPointerDown(PointerEventData*) override { Note("down"); }
    void OnPointerUp(PointerEventData*) override { Note("up"); }
    void OnPointerClick(PointerEventData*) override { Note("click"); }
};

// The room seen by an orthographic camera of size 3 on an 800 x 600 screen: 100 pixels per unit,
// world (x, y) at screen (400 + 100x, 300 + 100y).
class WorldPointerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_log.clear();
        Device::SetScreen(800, 600, 160);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* camObject = GameObject::Create("Main Camera");
        // The camera looks along +z from z -10, so the ball at z 0 is 10 units away and the rug at
        // z 5 is 15.
        camObject->transform()->SetPosition({0, 0, -10});
        camera = camObject->AddComponent<Camera>();
        camera->orthographicSize = 3;
        camObject->AddComponent<Physics2DRaycaster>();
        // The ball spans x -1 to 1, the hat 0 to 1 and the rug -1 to 0. Pixel 450 is x 0.5 and
        // meets hat and ball; pixel 350 is x -0.5 and meets ball and rug.
        ball = Thing("Ball", {0, 0, 0}, {2, 2}, "Default", 0);
        hat = Thing("Hat", {0.5f, 0, 0}, {1, 1}, "pop", 0);
        rug = Thing("Rug", {-0.5f, 0, 5}, {1, 1}, nullptr, 0); // no renderer: "Default", 0
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The screen is set through a static call and outlives the test, so the 800 x 600 size
        // must not be left for the next one.
        Device::SetScreen(1280, 720, 160);
    }
    static GameObject* Thing(const char* name, Vector3 at, Vector2 size, const char* layer, int order) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        // A null layer leaves the renderer out; the object can still be hit, because the ray looks
        // for the collider.
        if (layer) {
            auto* r = go->AddComponent<SpriteRenderer>();
            r->SetSortingLayerName(layer);
            r->SetSortingOrder(order);
        }
        go->AddComponent<BoxCollider2D>()->SetSize(size);
        go->AddComponent<Recorder>();
        return go;
    }
    // A canvas covered by one graphic, drawn through the room camera (or on the screen).
    GameObject* CoveringCanvas(const char* name, bool throughCamera, int order) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        if (throughCamera) {
            c->renderMode = RenderMode::ScreenSpaceCamera;
            // The source holds a handle, not the raw pointer, and reports no camera when the
            // handle yields null.
            c->SetWorldCameraSource([cam = ComponentHandle<Camera>(camera)]() -> std::optional<RenderCamera> {
                if (Camera* k = cam.Get()) return k->ToRenderCamera();
                return std::nullopt;
            });
        }
        c->SetSortingOrder(order);
        go->AddComponent<GraphicRaycaster>();
        GameObject* cover = GameObject::Create(std::string(name) + "Cover", go);
        cover->AddComponent<Graphic>();
        auto* rt = cover->GetComponent<RectTransform>();
        // Anchors on opposite corners with a zero size delta stretch the graphic over its whole
        // canvas, so every pixel hits it.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        return cover;
    }
    void Send(InputEvent::Kind kind, Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        InputSystem::Current()->Queue(e);
        // One frame for each event, so a down and the up that follows are handled in different
        // frames.
        Step();
    }
    void Tap(Vector2 at) {
        Send(InputEvent::Kind::TouchDown, at);
        Send(InputEvent::Kind::TouchUp, at);
        Step();
    }
    std::vector<std::string> Names(Vector2 at) {
        std::vector<std::string> out;
        for (auto& r : EventSystem::Current()->RaycastAll(at)) out.push_back(r.gameObject()->name());
        return out;
    }
    // Hands the log over and leaves it empty in one step, so the next check starts from nothing.
    std::vector<std::string> Take() { return std::exchange(g_log, {}); }

    Camera* camera = nullptr;
    GameObject *ball = nullptr, *hat = nullptr, *rug = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(WorldPointerTest, WorldObjectsAndCanvasesShareOneTopmostFirstOrder) {
    Step();
    Tap({450, 300});
    EXPECT_EQ(Take(), (Log{"Hat:enter", "Hat:down", "Hat:up", "Hat:click", "Hat:exit"}));
    EXPECT_EQ(Names({450, 300}), (Log{"Hat", "Ball"}));
    EXPECT_EQ(Names({350, 300}), (Log{"Ball", "Rug"})); // equal sorting: the nearer first
    EXPECT_TRUE(Names({790, 590}).empty());

    // A canvas through the same camera sorts with the room by layer and order; a screen overlay
    // covers every camera.
    CoveringCanvas("RoomUI", true, 1);
    Step();
    // The layer is compared before the order: the hat on "pop" with order 0 still beats the canvas
    // with order 1, which in turn beats the ball with order 0.
    EXPECT_EQ(Names({450, 300}), (Log{"Hat", "RoomUICover", "Ball"}));
    GameObject* button = CoveringCanvas("Overlay", false, 0);
    Step();
    EXPECT_EQ(Names({450, 300}), (Log{"OverlayCover", "Hat", "RoomUICover", "Ball"}));
    button->SetActive(false);

    // Inactive objects, disabled colliders and layers the camera does not see get nothing.
    hat->SetActive(false);
    ball->GetComponent<BoxCollider2D>()->SetEnabled(false);
    rug->SetLayer(3);
    // Clears bit 3 alone, so the camera stops seeing the rug's layer and keeps all the others.
    camera->cullingMask = ~(1u << 3);
    Step(2);
    EXPECT_EQ(Names({450, 300}), (Log{"RoomUICover"}));
    EXPECT_EQ(Names({350, 300}), (Log{"RoomUICover"}));
}

TEST_F(WorldPointerTest, TheMouseHoversOverWorldObjectsAndFingersEndTheHover) {
    Step();
    Send(InputEvent::Kind::MouseMove, {350, 300});
    Send(InputEvent::Kind::MouseMove, {360, 310}); // still over the ball: nothing new
    // The ball still lies under this pixel, but the hat is now topmost; hover follows the topmost
    // object, so the ball gets its exit first.
    Send(InputEvent::Kind::MouseMove, {450, 300});
    Send(InputEvent::Kind::MouseMove, {790, 590});
    EXPECT_EQ(Take(), (Log{"Ball:enter", "Ball:exit", "Hat:enter", "Hat:exit"}));
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject(-1) == false);

    // A click: the hover steps aside for the held button's own gesture and comes back after it.
    Send(InputEvent::Kind::MouseMove, {450, 300});
    Send(InputEvent::Kind::MouseDown, {450, 300});
    Send(InputEvent::Kind::MouseUp, {450, 300});
    Step(2);
    // The first enter and exit are the hover, the next five events from enter to exit are the
    // button's gesture, and the last enter is the hover coming back.
    EXPECT_EQ(Take(), (Log{"Hat:enter", "Hat:exit", "Hat:enter", "Hat:down", "Hat:up", "Hat:click", "Hat:exit", "Hat:enter"}));
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject(-1));

    // Leaving the window ends the hover; so does a touch (a touch screen hovers nothing).
    Send(InputEvent::Kind::MouseLeave, {});
    EXPECT_EQ(Take(), (Log{"Hat:exit"}));
    Send(InputEvent::Kind::MouseMove, {350, 300});
    Tap({450, 300});
    Step();
    // The log ends with the touch's own exit: unlike after the mouse click, no second enter
    // follows.
    EXPECT_EQ(Take(), (Log{"Ball:enter", "Ball:exit", "Hat:enter", "Hat:down", "Hat:up", "Hat:click", "Hat:exit"}));
}

} // namespace
