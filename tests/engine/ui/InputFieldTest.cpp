#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// What a component that empties its field when selected sees (the game has one).
struct ClearOnSelect : Component, ISelectHandler {
    void OnSelect(BaseEventData*) override {
        if (auto* f = GetComponent<InputField>()) f->SetText("");
    }
};

class InputFieldTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(800, 600, 160);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = GameObject::Create("GameUI");
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        // A 300 x 40 box at the screen's centre with its text and placeholder filling it.
        GameObject* go = GameObject::Create("Name", root);
        go->AddComponent<Image>()->rectTransform()->SetSizeDelta({300, 40});
        field = go->AddComponent<InputField>();
        text = Child("Text")->AddComponent<Text>();
        text->fontSize = 20;
        text->raycastTarget = false;
        auto* hint = Child("Placeholder")->AddComponent<Text>();
        hint->text = "Your name";
        hint->raycastTarget = false;
        field->textComponent = ComponentHandle<Text>(text);
        field->placeholder = ComponentHandle<Graphic>(hint);
        field->onValueChanged.AddListener([this](std::string s) { events.push_back("changed:" + s); });
        field->onEndEdit.AddListener([this](std::string s) { events.push_back("end:" + s); });
        field->onSelect.AddListener([this](std::string s) { events.push_back("select:" + s); });
        Step();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Device::SetScreen(1280, 720, 160);
    }
    GameObject* Child(const char* name) {
        GameObject* c = GameObject::Create(name, field->gameObject());
        auto* rt = c->AddComponent<RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        return c;
    }
    void Queue(InputEvent e) { InputSystem::Current()->Queue(e); }
    void Tap(Vector2 at) {
        InputEvent e;
        e.kind = InputEvent::Kind::TouchDown;
        e.position = at;
        Queue(e);
        Step();
        e.kind = InputEvent::Kind::TouchUp;
        Queue(e);
        Step();
    }
    void Type(const std::string& s) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = s;
        Queue(e);
        Step();
    }
    void Key(KeyCode k) {
        InputEvent e;
        e.kind = InputEvent::Kind::KeyDown;
        e.key = k;
        Queue(e);
        Step();
        e.kind = InputEvent::Kind::KeyUp;
        Queue(e);
        Step();
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    bool PlaceholderShown() const { return field->placeholder.Get()->enabled(); }

    InputField* field = nullptr;
    Text* text = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;
const Vector2 kCentre{400, 300};

TEST_F(InputFieldTest, TapFocusesTypingEditsAtTheCaretAndReturnEndsTheEdit) {
    Type("lost"); // typed before any field edits: nobody takes it
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(PlaceholderShown());
    EXPECT_FALSE(InputSystem::Current()->textInputWanted());

    Tap(kCentre);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(InputSystem::Current()->textInputWanted());
    EXPECT_EQ(EventSystem::Current()->currentSelectedGameObject(), field->gameObject());
    Type("Mia\xe5\xb0\x8f"); // CJK counts as one character
    EXPECT_EQ(field->caretPosition(), 4);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::Backspace); // removes the 'a' before the caret
    Type("x");
    Key(KeyCode::End);
    Key(KeyCode::Home);
    Key(KeyCode::Delete); // removes the 'M' after the caret
    EXPECT_EQ(field->text(), "ix\xe5\xb0\x8f");
    EXPECT_EQ(text->text, field->text());
    EXPECT_FALSE(PlaceholderShown());
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(InputSystem::Current()->textInputWanted());
    EXPECT_EQ(Take(), (Events{"select:", "changed:Mia\xe5\xb0\x8f", "changed:Mi\xe5\xb0\x8f", "changed:Mix\xe5\xb0\x8f", "changed:ix\xe5\xb0\x8f", "end:ix\xe5\xb0\x8f"}));
    Type("more");
    EXPECT_EQ(field->text(), "ix\xe5\xb0\x8f");

    // The next tap edits again; a component on the object hears the selection (and may clear it).
    field->gameObject()->AddComponent<ClearOnSelect>();
    Tap(kCentre);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(PlaceholderShown());
}

TEST_F(InputFieldTest, LimitsFiltersAndTheWaysAnEditEnds) {
    field->characterLimit = 4;
    field->contentType = InputField::ContentType::IntegerNumber;
    Tap(kCentre);
    Type("1a-2\n"); // letters and a late minus are refused; a newline ends a one-line edit
    EXPECT_EQ(field->text(), "12");
    EXPECT_FALSE(field->isFocused());
    Tap(kCentre);
    Type("-34567"); // a minus only leads; the limit holds for typing and for code
    EXPECT_EQ(field->text(), "1234");
    Take();
    field->SetText("9x8-7654"); // code is held to the same rules as typing
    EXPECT_EQ(field->text(), "9876");
    EXPECT_EQ(field->caretPosition(), 4);

    // Escape ends the edit with the text it had when the edit began.
    Key(KeyCode::Escape);
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(Take(), (Events{"changed:9876", "changed:12", "end:12"}));

    // A tap elsewhere deselects it, which ends the edit; so does disabling the field.
    Tap(kCentre);
    Type("0");
    Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::Current()->currentSelectedGameObject(), nullptr);
    Tap(kCentre);
    field->SetEnabled(false);
    EXPECT_FALSE(InputSystem::Current()->textInputWanted());
    EXPECT_EQ(Take(), (Events{"select:12", "changed:120", "end:120", "select:120", "end:120"}));
    field->SetEnabled(true);

    // A multi-line field breaks the line on Return instead of ending the edit.
    field->lineType = InputField::LineType::MultiLineNewline;
    field->contentType = InputField::ContentType::Standard;
    field->characterLimit = 0;
    Tap(kCentre);
    Type("a");
    Key(KeyCode::Return);
    Type("b");
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "120a\nb");
    Rect second = field->caretRect();
    Key(KeyCode::Home); // the start of the text, on the first line
    EXPECT_GT(field->caretRect().y, second.y + 5);
    field->DeactivateInputField();
    Take();

    // Passwords show stars; a read-only field takes no typing.
    field->contentType = InputField::ContentType::Password;
    field->readOnly = true;
    field->SetText("42");
    EXPECT_EQ(text->text, "**");
    Tap(kCentre);
    Type("7");
    EXPECT_EQ(field->text(), "42");
}

TEST_F(InputFieldTest, CaretFollowsTheTextAndBlinksOnTheFixedClock) {
    text->alignment = TextAnchor::MiddleLeft;
    Tap(kCentre);
    Rect empty = field->caretRect();
    EXPECT_NEAR(empty.x, -150, 0.5f); // the text rect's left edge, around the centre
    EXPECT_GT(empty.height, 10);
    EXPECT_NEAR(empty.center().y, 0, 2);
    Type("WWW");
    Rect after = field->caretRect();
    EXPECT_GT(after.x, empty.x + 20);
    Key(KeyCode::LeftArrow);
    Rect back = field->caretRect();
    EXPECT_LT(back.x, after.x);
    EXPECT_GT(back.x, empty.x);

    // A tap puts the caret in the gap nearest it (the canvas's centre is the rect's origin).
    Tap({400 + empty.x + 2, 300});
    EXPECT_EQ(field->caretPosition(), 0);
    Tap({400 + back.x - 3, 305});
    EXPECT_EQ(field->caretPosition(), 2);
    Tap({400 + 140, 300});
    EXPECT_EQ(field->caretPosition(), 3);
    EXPECT_TRUE(field->isFocused());

    // Lit for the first half of each period from the last caret move, dark for the second.
    field->caretBlinkRate = 1.0f;
    Key(KeyCode::RightArrow); // restarts the blink; two frames have run since
    EXPECT_TRUE(field->caretVisible());
    Advance(0.5);
    EXPECT_FALSE(field->caretVisible());
    Advance(0.5);
    EXPECT_TRUE(field->caretVisible());
    field->DeactivateInputField();
    EXPECT_FALSE(field->caretVisible());

    // The caret lives under the text, which may outlive the field; it goes with the field.
    Tap(kCentre);
    Transform* caret = text->transform()->Find("Name Input Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->gameObject()->GetComponent<Image>()->enabled());
    text->transform()->SetParent(nullptr);
    Take();
    GameObject::Destroy(field);
    Step();
    EXPECT_EQ(Take(), (Events{"end:WWW"})) << "a field destroyed mid-edit still hands over its text";
    EXPECT_EQ(text->transform()->Find("Name Input Caret"), nullptr);
    GameObject::Destroy(text->gameObject());
}

TEST_F(InputFieldTest, HeldBackspaceRepeatsAfterADelay) {
    Tap(kCentre);
    Type("abcdefghijklmnopqrst");
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = KeyCode::Backspace;
    Queue(e);
    Step();
    EXPECT_EQ(field->text().size(), 19u);
    // Half a second of nothing more, then one every 0.05 s: 0.5, 0.55 ... 0.7 within 0.72 s.
    Advance(0.45);
    EXPECT_EQ(field->text().size(), 19u);
    Advance(0.72 - 0.45);
    EXPECT_EQ(field->text().size(), 14u);
    e.kind = InputEvent::Kind::KeyUp;
    Queue(e);
    Step(10);
    EXPECT_EQ(field->text().size(), 14u);
}

} // namespace
