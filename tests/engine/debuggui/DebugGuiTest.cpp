/*
 * Drives the debug GUI through whole engine frames: a test registers a drawer, queues pointer
 * events in the input system and calls Step, during which the drawer runs and reacts. Drawers copy
 * rectangles and results into locals of the test, which are then used to aim clicks and check
 * layout. Positions are GUI pixels counted from the top left, while input and screenshots count
 * rows from the bottom. The last test needs a graphics context and is skipped without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/debuggui/DebugGui.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/debuggui/DebugGuiSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

constexpr int kWidth = 200, kHeight = 150;

class DebugGuiTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(kWidth, kHeight, 160);
        // The module is fetched after the base class has set up the engine. The pointer does not
        // own it and must not be used after TearDown.
        gui = &engine().Module<DebugGuiSystem>();
    }
    void TearDown() override {
        // The engine goes down before the screen values it was given are reset, the reverse of
        // SetUp.
        EngineFixture::TearDown();
        Device::ResetForTests();
    }
    // Pointer events take GUI pixels (top-left origin) and become screen pixels.
    void Pointer(InputEvent::Kind kind, Vector2 gui) {
        // The y axis is flipped here: at a height of 150, GUI y 30 becomes screen y 120. A live
        // graphics context may have another height than the constant, so its own is preferred.
        const float h = GraphicsContext::Current() ? float(GraphicsContext::Current()->height()) : float(kHeight);
        InputSystem::Current()->Queue({kind, 0, 0, {gui.x, h - gui.y}});
    }
    // Move, press and release each get a frame of their own, so the GUI meets the pointer over the
    // element before the press and sees the press before the release.
    void Click(Vector2 at) {
        Pointer(InputEvent::Kind::MouseMove, at);
        Step();
        Pointer(InputEvent::Kind::MouseDown, at);
        Step();
        Pointer(InputEvent::Kind::MouseUp, at);
        Step();
    }
    static Vector2 Centre(const Rect& r) { return r.center(); }

    DebugGuiSystem* gui = nullptr;
};

TEST_F(DebugGuiTest, ButtonsAndGridsReactToAReleaseOverWhereThePointerWentDown) {
    DebugGuiStyle style;
    style.padding = DebugGuiPadding::All(5);
    style.background = DebugGuiStyle::MakeBackground(Color(0, 0, 0, 0.5f));
    int clicks = 0, disabledClicks = 0, selected = -1, picks = 0;
    Rect buttonRect, gridRect, disabledRect;
    const std::vector<std::string> labels{"a", "b", "c", "d", "e", "f"};
    gui->AddDrawer([&] {
        DebugGui::BeginArea(Rect(1, 1, 198, 148), style);
        if (DebugGui::Button("Clear", style, 60, 30)) ++clicks;
        // lastRect describes the latest element, so it has to be read before the next one is
        // drawn.
        buttonRect = DebugGui::lastRect();
        int now = DebugGui::SelectionGrid(selected, labels, 4, style, 60);
        gridRect = DebugGui::lastRect();
        // The grid answers the index passed in unless a cell was picked, so a difference means a
        // pick in this pass.
        if (now != selected) ++picks;
        selected = now;
        DebugGui::SetEnabled(false);
        if (DebugGui::Button("Off", style, 60, 20)) ++disabledClicks;
        disabledRect = DebugGui::lastRect();
        DebugGui::SetEnabled(true);
        DebugGui::EndArea();
    });
    // One frame has to run before any click, because the rectangles to aim at are filled in by the
    // drawer.
    Step();
    // The padding puts the first element 5 px inside the area; the button keeps its asked size.
    EXPECT_FLOAT_EQ(buttonRect.x, 6);
    EXPECT_FLOAT_EQ(buttonRect.y, 6);
    EXPECT_FLOAT_EQ(buttonRect.width, 60);
    EXPECT_FLOAT_EQ(buttonRect.height, 30);
    // The grid fills the width left by the padding and is at least as tall as asked: two rows.
    EXPECT_FLOAT_EQ(gridRect.width, 198 - 10);
    EXPECT_FLOAT_EQ(gridRect.height, 60);

    Click(Centre(buttonRect));
    EXPECT_EQ(clicks, 1);
    // Down on the button, up elsewhere: no click.
    Pointer(InputEvent::Kind::MouseDown, Centre(buttonRect));
    Step();
    Pointer(InputEvent::Kind::MouseMove, {150, 140});
    Step();
    Pointer(InputEvent::Kind::MouseUp, {150, 140});
    Step();
    EXPECT_EQ(clicks, 1);

    // Cell 5 is the second of the second row (4 per row).
    const float cellW = (gridRect.width - 3 * 8) / 4, cellH = (gridRect.height - 4) / 2;
    // With a grid of 188 by 60, cells are (188 - 24) / 4 = 41 wide and (60 - 4) / 2 = 28 high. The
    // click lands 69.5 right and 46 down from the grid's corner, in row 1, column 1, so the index
    // is 4 + 1 = 5.
    Click({gridRect.x + cellW + 8 + cellW / 2, gridRect.y + cellH + 4 + cellH / 2});
    EXPECT_EQ(selected, 5);
    EXPECT_EQ(picks, 1);

    Click(Centre(disabledRect));
    EXPECT_EQ(disabledClicks, 0) << "a disabled button does not react";
}

TEST_F(DebugGuiTest, ScrollViewsClampThePositionAndClipTheirContent) {
    Vector2 position{0, std::numeric_limits<float>::infinity()};
    Vector2 answered;
    Rect firstLine, view;
    gui->AddDrawer([&] {
        DebugGui::BeginArea(Rect(0, 0, 100, 80));
        // The answer is kept apart from position, so each frame gets the raw request again and the
        // clamping can be seen.
        answered = DebugGui::BeginScrollView(position);
        view = DebugGui::lastRect();
        for (int i = 0; i < 20; ++i) {
            DebugGui::Label("line " + std::to_string(i));
            if (i == 0) firstLine = DebugGui::lastRect();
        }
        DebugGui::EndScrollView();
        DebugGui::EndArea();
    });
    Step(3);
    // "Infinity" means the end: the content is taller than the view, so the answer is the most the
    // view can scroll, and the first line moved up by it.
    ASSERT_GT(answered.y, 0.0f);
    EXPECT_TRUE(std::isfinite(answered.y));
    EXPECT_NEAR(firstLine.y, view.y - answered.y, 0.5f);
    const float end = answered.y;
    position = {0, end + 500};
    Step();
    // A request 500 pixels past the end is brought back to the same end.
    EXPECT_FLOAT_EQ(answered.y, end);
    position = {0, -30};
    Step();
    EXPECT_FLOAT_EQ(answered.y, 0);
    // Nothing drawn leaves the view: every item is clipped to it.
    for (const auto& item : gui->lastDrawList().items()) {
        ASSERT_TRUE(item.settings.clip);
        // The area ends at x = 100; the extra half pixel allows for rounding.
        EXPECT_LE(item.settings.clipRect.xMax(), 100.5f);
    }
}

TEST_F(DebugGuiTest, AUsedDragIsNotSeenAgainAndMisuseIsLoggedNotFatal) {
    // The misuse below logs errors on purpose, and they must not fail the test.
    failOnErrorLogs = false;
    std::vector<Vector2> drags;
    std::vector<bool> laterSawUsed;
    gui->AddDrawer([&] {
        DebugGui::BeginArea(Rect(0, 0, 100, 100));
        DebugGui::Label("drag me");
        DebugGui::EndArea();
        const auto& e = DebugGui::currentEvent();
        if (e.type == DebugGuiEvent::Type::MouseDrag && Rect(0, 0, 100, 100).Contains(e.position)) {
            // The delta is recorded before the event is marked as used, since e refers to the
            // current event and is not a copy.
            drags.push_back(e.delta);
            DebugGui::UseEvent();
        }
    });
    gui->AddDrawer([&] {
        // The later drawer still receives the drag with its type unchanged; the used flag is what
        // tells it that another drawer has taken it.
        if (DebugGui::currentEvent().type == DebugGuiEvent::Type::MouseDrag)
            laterSawUsed.push_back(DebugGui::currentEvent().used);
        DebugGui::BeginArea(Rect(120, 0, 50, 50)); // left open on purpose
        DebugGui::EndScrollView(); // nothing of the kind is open
    });
    Pointer(InputEvent::Kind::MouseDown, {50, 50});
    Step();
    // The button is still down from the frame before, so this move arrives as a drag from y 50 to
    // y 30.
    Pointer(InputEvent::Kind::MouseMove, {50, 30});
    Step();
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_FLOAT_EQ(drags[0].x, 0);
    EXPECT_FLOAT_EQ(drags[0].y, -20); // up the screen is negative in GUI pixels
    EXPECT_EQ(laterSawUsed, std::vector<bool>{true});
    EXPECT_GE(CountLogs(LogType::Error, "left 1 element(s) open"), 1);
    EXPECT_GE(CountLogs(LogType::Error, "EndScrollView does not match"), 1);
    Pointer(InputEvent::Kind::MouseUp, {50, 30});
    Step();
    // Outside a pass the calls answer nothing.
    EXPECT_FALSE(DebugGui::Button("x"));
    // The selection comes back untouched, although 2 is out of range for a single label.
    EXPECT_EQ(DebugGui::SelectionGrid(2, {"a"}, 4), 2);
}

TEST_F(DebugGuiTest, DrawsOverTheSceneGolden) {
    GraphicsContext* context = rendertest::TryContext(kWidth, kHeight);
    if (!context) GTEST_SKIP() << "no headless GL context on this machine";
    // The picture is smaller than the fixture's screen, so the size is put back at the end of the
    // test.
    context->SetHeadlessSize(128, 96);
    auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->backgroundColor = Color(0.25f, 0.25f, 0.25f, 1);
    DebugGuiStyle container;
    container.background = DebugGuiStyle::MakeBackground(Color(0, 0, 0.5f, 1));
    container.padding = DebugGuiPadding::All(3);
    container.textColor = Color::green();
    container.alignment = TextAnchor::MiddleCenter;
    container.fontSize = 10;
    // Copying the container style keeps its padding, font size and alignment, so the buttons
    // differ in background and text colour alone.
    DebugGuiStyle button = container;
    button.background = DebugGuiStyle::MakeBackground(Color(0.5f, 0, 0, 1));
    button.textColor = Color::yellow();
    DebugGuiStyle text;
    text.richText = true;
    text.wordWrap = true;
    text.fontSize = 10;
    text.alignment = TextAnchor::LowerLeft;
    gui->AddDrawer([&] {
        DebugGui::BeginArea(Rect(1, 1, 126, 94), container);
        DebugGui::BeginHorizontal();
        DebugGui::Button("Up", button, 30, 16);
        DebugGui::Button("Down", button, 30, 16);
        DebugGui::EndHorizontal();
        // An index of -1 selects no cell. Five labels at four per row make a second row with one
        // cell.
        DebugGui::SelectionGrid(-1, {"a", "b", "c", "d", "e"}, 4, button, 20);
        DebugGui::Label("<color=red>err</color> <b>ok</b> long words wrap", text);
        DebugGui::EndArea();
    });
    Step(2);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 128);
    // The area's 1 x 1 background fills it; the screen's clear colour stays around it.
    EXPECT_EQ(shot->GetPixel32(64, 93), Color32(0, 0, 128, 255)) << "top padding of the area";
    // Pixel rows count from the bottom: y 93 of 96 is GUI row 2, within the padding rows 1 to 3.
    // The corner pixel lies just outside the area, where a clear colour of 0.25 becomes 64.
    EXPECT_EQ(shot->GetPixel32(0, 0), Color32(64, 64, 64, 255)) << "the scene around the area";
    rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/engine/debuggui/golden/debug_gui.png"), 12, 12);
    context->SetHeadlessSize(kWidth, kHeight);
}

} // namespace
