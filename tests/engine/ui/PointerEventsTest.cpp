#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// Logs every pointer event as "object:event", with "+" when the data says it is dragging.
struct Recorder : Component, EventTrigger {
    void Note(const char* what, PointerEventData* d) {
        g_log.push_back(gameObject()->name() + ":" + what + (d->dragging ? "+" : ""));
    }
    void OnPointerEnter(PointerEventData* d) override { Note("enter", d); }
    void OnPointerExit(PointerEventData* d) override { Note("exit", d); }
    void OnPointerDown(PointerEventData* d) override { Note("down", d); }
    void OnPointerUp(PointerEventData* d) override { Note("up", d); }
    void OnPointerClick(PointerEventData* d) override { Note("click", d); }
    void OnInitializePotentialDrag(PointerEventData* d) override { Note("init", d); }
    void OnBeginDrag(PointerEventData* d) override { Note("begin", d); }
    void OnDrag(PointerEventData* d) override { Note("drag", d); }
    void OnEndDrag(PointerEventData* d) override { Note("end", d); }
};

// A button-like handler: down, up and click only, with an optional action on each.
struct Clicker : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    std::function<void()> onDown, onClick;
    void OnPointerDown(PointerEventData*) override {
        g_log.push_back(gameObject()->name() + ":down");
        if (onDown) onDown();
    }
    void OnPointerUp(PointerEventData*) override { g_log.push_back(gameObject()->name() + ":up"); }
    void OnPointerClick(PointerEventData*) override {
        g_log.push_back(gameObject()->name() + ":click");
        if (onClick) onClick();
    }
};

// Destroys its own object at once as the last thing a click or an exit handler does; may throw.
struct SelfDestroyer : Component, IPointerClickHandler, IPointerExitHandler {
    bool onClick = false, onExit = false, throwOnClick = false;
    void OnPointerClick(PointerEventData*) override {
        g_log.push_back(gameObject()->name() + ":click");
        if (throwOnClick) throw std::runtime_error("broken button");
        if (onClick) GameObject::DestroyImmediate(gameObject());
    }
    void OnPointerExit(PointerEventData*) override {
        g_log.push_back(gameObject()->name() + ":exit");
        if (onExit) GameObject::DestroyImmediate(gameObject());
    }
};

class PointerEventsTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_log.clear();
        Device::SetScreen(800, 600, 160);
        eventSystemObject = GameObject::Create("EventSystem");
        eventSystem = eventSystemObject->AddComponent<EventSystem>();
        canvas = MakeCanvas("GameUI", 0);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
    static Canvas* MakeCanvas(const char* name, int order) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // A graphic of `size` centred at `centre` (screen pixels) under `parent`.
    static GameObject* Box(const char* name, GameObject* parent, Vector2 centre, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<Graphic>();
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetPosition({centre.x, centre.y, 0});
        return go;
    }
    void Finger(InputEvent::Kind kind, Vector2 at, int finger = 0) {
        InputEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.position = at;
        InputSystem::Current()->Queue(e);
        Step();
    }
    void Down(Vector2 at, int finger = 0) { Finger(InputEvent::Kind::TouchDown, at, finger); }
    void Move(Vector2 at, int finger = 0) { Finger(InputEvent::Kind::TouchMove, at, finger); }
    void Up(Vector2 at, int finger = 0) {
        Finger(InputEvent::Kind::TouchUp, at, finger);
        Step();
    }
    void Tap(Vector2 at) {
        Down(at);
        Up(at);
    }
    std::vector<std::string> Take() { return std::exchange(g_log, {}); }

    GameObject* eventSystemObject = nullptr;
    EventSystem* eventSystem = nullptr;
    Canvas* canvas = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(PointerEventsTest, TopmostHandlerUpTheChainGetsTheEvents) {
    GameObject* back = Box("Back", canvas->gameObject(), {400, 300}, {800, 600});
    back->AddComponent<Clicker>();
    Box("Front", back, {400, 300}, {200, 200}); // no handler: bubbles to Back
    GameObject* top = Box("Top", canvas->gameObject(), {100, 100}, {100, 100});
    top->AddComponent<Clicker>();
    top->AddComponent<Clicker>()->SetEnabled(false); // disabled handlers are skipped
    top->AddComponent<Clicker>();

    Tap({400, 300});
    EXPECT_EQ(Take(), (Log{"Back:down", "Back:up", "Back:click"}));
    Tap({100, 100});
    EXPECT_EQ(Take(), (Log{"Top:down", "Top:down", "Top:up", "Top:up", "Top:click", "Top:click"}));

    // No raycast target: rays fall through to what lies below.
    top->GetComponent<Graphic>()->raycastTarget = false;
    Tap({100, 100});
    EXPECT_EQ(Take(), (Log{"Back:down", "Back:up", "Back:click"}));

    // A later canvas with a higher order covers the first; at zero scale it covers nothing.
    Canvas* popup = MakeCanvas("PopupUI", 5);
    GameObject* cover = Box("Cover", popup->gameObject(), {400, 300}, {800, 600});
    cover->AddComponent<Clicker>();
    auto hits = eventSystem->RaycastAll(Vector2(400, 300));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name(), "Cover");
    EXPECT_EQ(hits[1].gameObject()->name(), "Front");
    popup->transform()->SetLocalScale({0, 0, 0});
    EXPECT_EQ(eventSystem->RaycastAll(Vector2(400, 300)).size(), 2u);
    popup->SetSortingOrder(-1); // reapplied by layout; covered again below the first canvas
    Step();
    hits = eventSystem->RaycastAll(Vector2(400, 300));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].gameObject()->name(), "Cover");
    cover->SetActive(false);
    EXPECT_EQ(eventSystem->RaycastAll(Vector2(400, 300)).size(), 2u);
}

TEST_F(PointerEventsTest, GestureOrderAndDragThreshold) {
    GameObject* item = Box("Item", canvas->gameObject(), {400, 300}, {300, 300});
    item->AddComponent<Recorder>();
    Down({400, 300});
    Move({405, 300}); // under the threshold: no drag yet
    EXPECT_EQ(Take(), (Log{"Item:enter", "Item:down", "Item:init"}));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(0));
    Move({420, 300});
    Move({440, 310});
    Up({440, 310});
    EXPECT_EQ(Take(), (Log{"Item:begin", "Item:drag+", "Item:drag+", "Item:end+", "Item:up+", "Item:click+", "Item:exit"}));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(0));

    // Released off the pressed object: up but no click.
    Down({400, 300});
    Up({790, 590});
    EXPECT_EQ(Take(), (Log{"Item:enter", "Item:down", "Item:init", "Item:up", "Item:exit"}));
}

TEST_F(PointerEventsTest, ADragTakenOverByAParentEndsThePress) {
    GameObject* list = Box("List", canvas->gameObject(), {400, 300}, {400, 400});
    list->AddComponent<Recorder>();
    GameObject* cell = Box("Cell", list, {400, 300}, {100, 100});
    cell->AddComponent<Clicker>();
    Down({400, 300});
    Move({400, 360});
    Up({400, 360});
    EXPECT_EQ(Take(), (Log{"List:enter", "Cell:down", "List:init", "List:begin", "Cell:up", "List:drag+", "List:end+", "List:exit"}));
}

TEST_F(PointerEventsTest, PopupOpenedOnDownAndDestroyInsideHandlers) {
    GameObject* button = Box("Button", canvas->gameObject(), {400, 300}, {100, 100});
    auto* clicker = button->AddComponent<Clicker>();
    clicker->onDown = [this] {
        GameObject* popup = Box("Popup", canvas->gameObject(), {400, 300}, {800, 600});
        popup->AddComponent<Clicker>();
    };
    Tap({400, 300});
    // The pressed button keeps its up; the popup now on top gets nothing and takes the click away.
    EXPECT_EQ(Take(), (Log{"Button:down", "Button:up"}));
    Tap({400, 300});
    EXPECT_EQ(Take(), (Log{"Popup:down", "Popup:up", "Popup:click"}));
    GameObject::Destroy(canvas->transform()->Find("Popup")->gameObject());
    Step();

    // Destroyed by its first click handler: the second handler on it is not called.
    button->AddComponent<Clicker>();
    clicker->onDown = nullptr;
    clicker->onClick = [button] { GameObject::Destroy(button); };
    Tap({400, 300});
    EXPECT_EQ(Take(), (Log{"Button:down", "Button:down", "Button:up", "Button:up", "Button:click"}));

    // Destroyed at press: nothing more for it, and the next tap finds nothing.
    GameObject* other = Box("Other", canvas->gameObject(), {400, 300}, {100, 100});
    other->AddComponent<Clicker>()->onDown = [other] { GameObject::Destroy(other); };
    Tap({400, 300});
    EXPECT_EQ(Take(), (Log{"Other:down"}));
    Tap({400, 300});
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerEventsTest, HandlersDestroyingThemselvesAtOnceOrThrowingLeaveTheGestureSound) {
    // A click handler's last statement frees its own object: nothing is freed under the handler
    // or the gesture; the object goes in the frame's flush.
    GameObject* button = Box("Button", canvas->gameObject(), {400, 300}, {100, 100});
    button->AddComponent<SelfDestroyer>()->onClick = true;
    button->AddComponent<Clicker>();
    ObjectHandle buttonHandle = button;
    Tap({400, 300});
    EXPECT_EQ(Take(), (Log{"Button:down", "Button:up", "Button:click"}));
    EXPECT_FALSE(buttonHandle);
    EXPECT_EQ(canvas->transform()->Find("Button"), nullptr);

    // An exit handler in the hovered chain destroying its object while the exits walk up from it.
    GameObject* panel = Box("Panel", canvas->gameObject(), {400, 300}, {300, 300});
    panel->AddComponent<Recorder>();
    GameObject* inner = Box("Inner", panel, {400, 300}, {100, 100});
    inner->AddComponent<SelfDestroyer>()->onExit = true;
    Down({400, 300});
    Move({500, 300});
    Up({500, 300});
    EXPECT_EQ(Take(), (Log{"Panel:enter", "Panel:down", "Panel:init", "Inner:exit", "Panel:begin", "Panel:drag+", "Panel:end+", "Panel:up+", "Panel:click+", "Panel:exit"}));
    EXPECT_EQ(panel->childCount(), 0u);

    // A throwing handler is logged with its component, object and event; its neighbour still runs.
    GameObject* faulty = Box("Faulty", canvas->gameObject(), {100, 100}, {100, 100});
    faulty->AddComponent<SelfDestroyer>()->throwOnClick = true;
    faulty->AddComponent<Clicker>();
    Tap({100, 100});
    EXPECT_EQ(Take(), (Log{"Faulty:down", "Faulty:up", "Faulty:click", "Faulty:click", "Faulty:exit"}));
    EXPECT_EQ(CountLogs(LogType::Exception, "broken button"), 1);
    EXPECT_EQ(CountLogs(LogType::Exception, "IPointerClickHandler of (anonymous namespace)::SelfDestroyer on 'GameUI/Faulty'"), 1);
    failOnErrorLogs = false;
}

TEST_F(PointerEventsTest, DeactivatedEventSystemTurnsUIInputOff) {
    GameObject* button = Box("Button", canvas->gameObject(), {400, 300}, {100, 100});
    button->AddComponent<Clicker>();
    Down({400, 300});
    eventSystemObject->SetActive(false);
    Up({400, 300});
    EXPECT_EQ(Take(), (Log{"Button:down"}));
    EXPECT_EQ(EventSystem::Current(), nullptr);
    Tap({400, 300});
    EXPECT_TRUE(Take().empty());
    eventSystemObject->SetActive(true);
    Tap({400, 300});
    EXPECT_EQ(Take(), (Log{"Button:down", "Button:up", "Button:click"}));
    // A disabled handler's object still blocks rays but no longer reacts.
    button->GetComponent<Clicker>()->SetEnabled(false);
    Tap({400, 300});
    EXPECT_TRUE(Take().empty());
}

} // namespace
