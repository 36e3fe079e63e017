#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class FieldTable;

class Graphic;
class Image;
class Text;

// A one-line (or multi-line) text box the player types into. A tap selects it through the event
// system, which focuses it and puts the caret at the tapped character: typed characters
// (Input::inputString) go in at the caret, Backspace and Delete remove a character (repeating while
// held), the arrows, Home and End move the caret, Return ends a one-line edit and
// Escape ends it restoring the text it had when the edit began. Losing the selection (a tap
// elsewhere) ends the edit too; every end raises onEndEdit with the text. The text shows in
// textComponent (stars for passwords); the placeholder shows while the text is empty. The caret
// is a blinking bar drawn over the text while focused. Main thread; safe inside handlers.
class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
public:
    static const FieldTable& Fields(); // what templates name
    enum class ContentType {
        Standard = 0,
        IntegerNumber = 1,
        Alphanumeric = 2,
        Password = 3
    };
    enum class LineType {
        SingleLine = 0,
        MultiLineNewline = 1
    };

    ComponentHandle<Text> textComponent;
    ComponentHandle<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0; // characters (not bytes); 0: no limit
    bool readOnly = false;
    float caretBlinkRate = 0.85f; // blinks per second; 0 keeps it lit
    int caretWidth = 1;
    Color caretColor{50.0f / 255, 50.0f / 255, 50.0f / 255, 1};

    // The text changed (typing or SetText), with the new text.
    UIEvent<std::string> onValueChanged;
    // An edit ended (Return, Escape, deselection, DeactivateInputField), with the final text.
    UIEvent<std::string> onEndEdit;
    // The field was selected and began an edit.
    UIEvent<std::string> onSelect;

    const std::string& text() const { return m_text; }
    // Cut to characterLimit; raises onValueChanged when the text changes. The caret stays in range.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return m_focused; }
    // Caret position in characters from the start (0..character count).
    int caretPosition() const { return m_caret; }
    void SetCaretPosition(int characters);
    // Whether the caret bar is lit this frame (focused and in the visible half of its blink).
    bool caretVisible() const;
    // Where the caret's bar stands, in textComponent's local space (its rect's pivot is the origin):
    // the bottom-left corner and the size.
    Rect caretRect() const;
    // The caret position nearest a point in textComponent's local space (the line under it, then
    // the nearest gap between characters).
    int CaretIndexAt(Vector2 localPoint) const;

    // Begins an edit now (and selects the field in the event system, when there is one).
    void ActivateInputField();
    // Ends the edit: onEndEdit with the text.
    void DeactivateInputField();

    void OnSelect(BaseEventData* eventData) override;
    void OnDeselect(BaseEventData* eventData) override;
    void OnPointerClick(PointerEventData* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Insert(const std::string& typed);
    bool Accepts(char32_t c) const;
    void Apply(std::string value, bool notify);
    void EndEdit(bool restore);
    void ShowText();
    void PlaceCaret();
    int length() const;
    Rect CaretRectAt(int caret) const;
    // Down this frame, or held long enough to repeat (after kRepeatDelay, every kRepeatInterval).
    bool KeyPressed(KeyCode key);

    std::string m_text;
    std::string m_textAtEditStart;
    int m_caret = 0;
    bool m_focused = false;
    bool m_ending = false;
    float m_blinkStart = 0;
    ObjectHandle m_caretObject;
    KeyCode m_repeatKey = KeyCode::None;
    float m_repeatAt = 0;
};

} // namespace engine
