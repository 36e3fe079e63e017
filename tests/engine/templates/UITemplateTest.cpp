/*
 * Builds a whole UI page from a JSON template and checks it from outside: where its rectangles
 * land, which pixels it paints, and which object a tap reaches. The fixture points resource
 * loading at a temporary folder, writes the pictures the page names and registers the two test
 * components, all before a page is parsed. Taps are queued as input events and carried through by
 * stepping frames, and content calls end in the Counter on the page root. The second test turns a
 * live page back into a document and builds a copy from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Twice the 48 x 32 reference on both axes, so the canvas scale is 2 whichever way
// matchWidthOrHeight weighs width against height.
constexpr int kW = 96, kH = 64;

// What the page's button and slider call by name.
struct Counter : Component {
    int total = 0;
    // Starts outside the slider's 0 to 2 range, so a call to Level at start-up could not go
    // unnoticed.
    float level = -1;
    void Count(int n) { total += n; }
    void Level(float v) { level = v; }
    // Content names its target methods by string, so these names must match the "method" entries
    // of the page.
    static void DeclareMessages(MessageTable<Counter>& t) {
        t.On("Count", &Counter::Count);
        t.On("Level", &Counter::Level);
    }
};

// A room object that counts taps reaching it through the camera's physics raycaster.
struct Poke : Component, IPointerClickHandler {
    int taps = 0;
    void OnPointerClick(PointerEventData*) override { ++taps; }
};

// A page as content writes it: a world camera over a pet sprite with a collider, and a canvas
// scaled from a 48 x 32 reference (two pixels a unit here) with a bottom bar, a labelled button in
// the top right corner, a slider and a scroll list.
constexpr const char* kPage = R"({"name": "Page", "components": [{"type": "Counter"}], "children": [
  {"name": "Main Camera", "tag": "MainCamera", "position": {"z": -10}, "components": [
    {"type": "Camera", "fields": {"orthographicSize": 0.32, "backgroundColor": {"r": 0, "g": 0, "b": 0, "a": 1}}},
    {"type": "Physics2DRaycaster"}]},
  {"name": "Pet", "position": {"x": -0.24, "y": 0.12}, "components": [
    {"type": "SpriteRenderer", "fields": {"sprite": "Textures/pet"}},
    {"type": "BoxCollider2D", "fields": {"size": {"x": 0.16, "y": 0.16}}},
    {"type": "Poke"}]},
  {"name": "EventSystem", "components": [{"type": "EventSystem", "fields": {"pixelDragThreshold": 5}}]},
  {"name": "GameUI", "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "fields": {"sortingOrder": 1}},
    {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": {"x": 48, "y": 32},
                                        "matchWidthOrHeight": 0.5}},
    {"type": "GraphicRaycaster"}],
   "children": [
    {"name": "Bar", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 0},
                                           "pivot": {"x": 0.5, "y": 0}, "sizeDelta": {"x": 0, "y": 6},
                                           "anchoredPosition": {"x": 0, "y": 0}}},
      {"type": "Image", "fields": {"color": {"r": 0, "g": 0, "b": 1, "a": 1}}}]},
    {"name": "Play", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": {"x": 1, "y": 1}, "anchorMax": {"x": 1, "y": 1},
                                           "pivot": {"x": 1, "y": 1}, "sizeDelta": {"x": 20, "y": 12},
                                           "anchoredPosition": {"x": -2, "y": -2}}},
      {"type": "Image", "fields": {"sprite": "Textures/button"}},
      {"type": "Button", "fields": {"onClick": [{"target": {"ref": "", "type": "Counter"}, "method": "Count",
                                                 "argument": 3}]}}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
                                            "sizeDelta": {"x": 0, "y": 0}}},
       {"type": "Text", "fields": {"text": "Go", "fontSize": 8, "alignment": 4, "raycastTarget": false,
                                   "color": {"r": 0, "g": 0, "b": 0, "a": 1}}}]}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": {"x": 0, "y": 100}}},
      {"type": "Slider", "fields": {"minValue": 0, "maxValue": 2, "value": 1,
                                    "onValueChanged": [{"target": {"ref": "", "type": "Counter"}, "method": "Level"}]}}]},
    {"name": "List", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": {"x": 0, "y": -100}}},
      {"type": "ScrollRect", "fields": {"horizontal": false, "movementType": 2,
                                        "viewport": {"ref": "GameUI/List/Viewport", "type": "RectTransform"},
                                        "content": {"ref": "GameUI/List/Viewport/Content", "type": "RectTransform"}}}],
     "children": [{"name": "Viewport", "components": [{"type": "RectTransform"}, {"type": "RectMask2D"}],
                   "children": [{"name": "Content", "components": [
                     {"type": "RectTransform", "fields": {"sizeDelta": {"x": 40, "y": 200}}},
                     {"type": "GridLayoutGroup", "fields": {"cellSize": {"x": 10, "y": 10}, "spacing": {"x": 0, "y": 2},
                                                            "padding": {"top": 1}}}]}]}]}]}]})";

// Owns the temporary resource folder and the small screen that the pixel and tap positions below
// are worked out for.
class UITemplateTest : public testsupport::EngineFixture {
protected:
    // The base set-up comes first. Component types and pictures must be in place before a template
    // is instantiated, since the page refers to both by name.
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(kW, kH, 160);
        Folders::SetResources(resources.Path());
        // Drops what an earlier test may have loaded under the same resource names, so that the
        // pictures written below are the ones found.
        Resources::ClearCache();
        ComponentTypes::Register<Counter>("Counter");
        ComponentTypes::Register<Poke>("Poke");
        WritePicture("Textures/pet", 16, 16, Color::green());
        // The 0.8 green becomes 0.8 * 255 = 204 in the screenshot checks.
        WritePicture("Textures/button", 4, 4, Color(1, 0.8f, 0, 1));
    }
    // The engine goes down first, while the cache and folders its objects came from are still as
    // they were; then the process-wide settings are put back for the next test.
    void TearDown() override {
        EngineFixture::TearDown();
        Resources::ClearCache();
        Folders::ResetToDefaults();
        Device::SetScreen(1280, 720, 160);
    }
    // Writes a picture of one flat colour, so that a pixel check does not depend on the exact spot
    // sampled. The path carries no extension, just as the page names it; ".png" is added for the
    // file.
    void WritePicture(const std::string& path, int width, int height, Color color) {
        auto t = Texture2D::Create(width, height);
        t->Fill(color);
        const auto png = t->EncodeToPNG();
        const auto file = resources.Path() / (path + ".png");
        // The path has a "Textures" part that the new temporary folder does not hold yet, and an
        // ofstream creates no directories.
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps newline bytes in the PNG data from being translated. The stream is a
        // temporary, so the file is flushed and closed when this statement ends.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // Presses and releases at one point, in screen pixels counted from the bottom left corner.
    void Tap(Vector2 at) {
        for (auto kind : {InputEvent::Kind::TouchDown, InputEvent::Kind::TouchUp}) {
            InputEvent e;
            e.kind = kind;
            e.position = at;
            InputSystem::Current()->Queue(e);
            // One frame for each event, so the press has been handled before the release is
            // queued.
            Step();
        }
        Step();
    }
    testsupport::TempDir resources;
};

TEST_F(UITemplateTest, PageFromATemplateLaysOutDrawsAndTakesTaps) {
    // Without a graphics context only the pixel checks are skipped; layout, references and input
    // are still tested.
    const bool canDraw = rendertest::TryContext(kW, kH) != nullptr;
    auto tmpl = ObjectTemplate::Parse(kPage, "Page");
    ASSERT_TRUE(tmpl);
    GameObject* page = tmpl->Instantiate();
    ASSERT_NE(page, nullptr);
    // Runs a frame before positions are read or pixels are captured.
    Step();

    auto* play = page->transform()->Find("GameUI/Play")->gameObject();
    auto* rect = dynamic_cast<RectTransform*>(play->transform());
    ASSERT_NE(rect, nullptr) << "the template gave the object a RectTransform";
    EXPECT_EQ(rect->pivot(), Vector2(1, 1));
    // The rectangle is in canvas units, so it stays 20 here although the button covers 40 pixels
    // on the screen.
    EXPECT_EQ(rect->rect().width, 20);
    // Two screen pixels a canvas unit: the button's top right corner is 4 pixels in from the screen's.
    Vector3 corners[4];
    // Corner 2 is the top right one. The offset of -2 units times the scale of 2 gives 4 pixels,
    // so it lies at (92, 60).
    rect->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x, kW - 4, 0.01f);
    EXPECT_NEAR(corners[2].y, kH - 4, 0.01f);
    auto* scroll = page->transform()->Find("GameUI/List")->gameObject()->GetComponent<ScrollRect>();
    // The references are paths from the page root, not from the List object that holds the
    // ScrollRect.
    EXPECT_EQ(scroll->content.Get(), page->transform()->Find("GameUI/List/Viewport/Content"));
    EXPECT_EQ(scroll->viewport.Get(), page->transform()->Find("GameUI/List/Viewport"));

    if (canDraw) {
        auto shot = Graphics::CaptureScreenshotAsTexture();
        ASSERT_TRUE(shot);
        // The camera shows 2 * 0.32 = 0.64 world units over 64 pixels, 100 pixels a unit. The pet
        // at (-0.24, 0.12) is therefore centred on (48 - 24, 32 + 12) = (24, 44).
        EXPECT_EQ(shot->GetPixel32(24, 44), Color32(0, 255, 0, 255)) << "the pet";
        // The bar is 6 units high, so it fills the lowest 12 rows across the full width.
        EXPECT_EQ(shot->GetPixel32(48, 4), Color32(0, 0, 255, 255)) << "the bar";
        // The button spans x 52 to 92 and y 36 to 60. This point is close to its top left corner,
        // clear of the label in the middle.
        EXPECT_EQ(shot->GetPixel32(54, 58), Color32(255, 204, 0, 255)) << "the button";
        rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/engine/templates/golden/page.png"), 16, 12);

        // A screen nobody sees gets neither the cameras' pictures nor the overlay, until it is shown.
        auto& rendering = engine().Module<SceneRendering>();
        // Blackens the screen by hand, so that pixels left from the last frame cannot pass for
        // newly painted ones.
        Graphics::Clear(true, true, Color(0, 0, 0, 1));
        rendering.SetScreenShown(false);
        Step();
        EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(54, 58), Color32(0, 0, 0, 255)) << "no button painted";
        EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(24, 44), Color32(0, 0, 0, 255)) << "no pet painted";
        rendering.SetScreenShown(true);
        // Showing the screen again is checked after a further frame, which does the painting.
        Step();
        EXPECT_EQ(Graphics::CaptureScreenshotAsTexture()->GetPixel32(54, 58), Color32(255, 204, 0, 255));
    }

    auto* counter = page->GetComponent<Counter>();
    auto* poke = page->transform()->Find("Pet")->gameObject()->GetComponent<Poke>();
    // The middle of the button, under the label. The label has raycastTarget off, so the hit goes
    // to the button, whose content call passes the argument 3.
    Tap({72, 48});
    EXPECT_EQ(counter->total, 3) << "the button's click list called the page";
    EXPECT_EQ(poke->taps, 0);
    // The pet's centre, where no canvas element lies in front, so the tap gets through to the
    // world.
    Tap({24, 44});
    EXPECT_EQ(poke->taps, 1) << "the pet's collider took the tap";
    // A tap on the bar, which has no click handler, must change neither count.
    Tap({48, 4});
    EXPECT_EQ(counter->total, 3);
    EXPECT_EQ(poke->taps, 1);
    auto* button = play->GetComponent<Button>();
    button->onClick.AddListener([&] { counter->total *= 10; });
    button->Press();
    // The total goes from 3 to 6 by the content call and then to 60 by the listener. The other
    // order would give 3 * 10 + 3 = 33.
    EXPECT_EQ(counter->total, 60) << "content calls run before the ones added in code";

    auto* slider = page->transform()->Find("GameUI/Volume")->gameObject()->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(counter->level, -1) << "starting values raise no change";
    // The content entry for Level has no "argument", unlike the button's, so the new value itself
    // is passed on.
    slider->SetValue(1.5f);
    EXPECT_EQ(counter->level, 1.5f) << "a call without argument gets the event's value";
}

// Goes from object to document to object and back to a document. Comparing two written documents,
// not the first one with kPage, leaves room for fields that the page text does not spell out.
TEST_F(UITemplateTest, LivePageWrittenAndReadBackIsTheSame) {
    GameObject* page = ObjectTemplate::Parse(kPage, "Page")->Instantiate();
    Step();
    const Json first = ObjectTemplate::FromObject(*page).document();
    // Child 3 of the page is GameUI, after the camera, the pet and the event system; its child 1
    // is Play, after Bar.
    const Json& play = first["children"][3]["children"][1];
    EXPECT_EQ(play["components"][0]["type"], "RectTransform") << "written first, to be added first";
    // Component 2 is the Button, behind the RectTransform and the Image.
    EXPECT_EQ(play["components"][2]["fields"]["onClick"][0]["method"], "Count");
    GameObject* copy = ObjectTemplate(first, "copy").Instantiate();
    Step();
    Json second = ObjectTemplate::FromObject(*copy).document();
    // The root's name is left out of the comparison by making both equal.
    second["name"] = first["name"];
    EXPECT_EQ(DumpJson(first), DumpJson(second));
    // The copy's button calls the copy's page.
    copy->transform()->Find("GameUI/Play")->gameObject()->GetComponent<Button>()->Press();
    // The empty "ref" means the root of the page being built, so the copy must not keep a link to
    // the first page's Counter.
    EXPECT_EQ(copy->GetComponent<Counter>()->total, 3);
    EXPECT_EQ(page->GetComponent<Counter>()->total, 0);
}

} // namespace
