/*
 * Keeps an edited string and mirrors it into a text component, a placeholder and a caret bar.
 * Update feeds the frame's typed text and keys to Insert or erases directly, and every change of
 * the text goes through Apply, which clamps the caret, redraws and then notifies.
 * ActivateInputField and EndEdit bracket an edit, and m_focused and m_ending guard them against
 * re-entry. Caret positions count code points, not bytes, so text is decoded before it is indexed.
 * Listeners may destroy the field, so a handle is checked after calls that can raise events.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextGenerator.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
constexpr float kRepeatDelay = 0.5f;
constexpr float kRepeatInterval = 0.05f;
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsLatinLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
} // namespace

int InputField::length() const { return int(text::DecodeUtf8(m_text).size()); }

void InputField::Start() { ShowText(); }

void InputField::SetText(const std::string& value) { Apply(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Apply(value, false); }

void InputField::Apply(std::string value, bool notify) {
    bool filtered = contentType == ContentType::IntegerNumber || contentType == ContentType::Alphanumeric;
    if (characterLimit > 0 || filtered) {
        // Text from code obeys the same rules as typing.
        std::u32string chars = text::DecodeUtf8(value), kept;
        for (char32_t c : chars) {
            // A minus counts only as the first character kept: for an integer field "a-12-3" loses
            // the a and the second minus and becomes "-123".
            if (filtered && (!Accepts(c) || (c == U'-' && !kept.empty()))) continue;
            // The limit counts kept characters, so those filtered out use up no room.
            if (characterLimit > 0 && int(kept.size()) >= characterLimit) break;
            kept.push_back(c);
        }
        if (kept != chars) value = text::EncodeUtf8(kept);
    }
    // Unchanged text stops here without an event, so a listener that sets the same text again does
    // not recurse.
    if (value == m_text) return;
    m_text = std::move(value);
    // Must follow the assignment, because length() reads m_text.
    m_caret = std::clamp(m_caret, 0, length());
    ShowText();
    // Comes last because a listener may destroy the field; no member is touched afterwards.
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::SetCaretPosition(int characters) {
    // Callers may pass one step past either end, as the arrow keys do, and rely on this clamp.
    m_caret = std::clamp(characters, 0, length());
    // Restarting the blink keeps the bar lit just after a move.
    m_blinkStart = Time::unscaledTime();
    PlaceCaret();
}

bool InputField::Accepts(char32_t c) const {
    // Tested before the control characters, since a line feed is below 0x20 and would be refused
    // there. It also passes whatever the content type is.
    if (c == U'\n') return lineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7f) return false; // control characters never go into the text
    switch (contentType) {
    // Only the character is judged here; Insert and Apply check where the minus stands.
    case ContentType::IntegerNumber: return IsDigit(c) || c == U'-';
    case ContentType::Alphanumeric: return IsDigit(c) || IsLatinLetter(c);
    case ContentType::Standard:
    case ContentType::Password: return true;
    }
    return true;
}

// Edits a decoded copy and applies it once, so several characters typed in one frame raise a
// single change event.
void InputField::Insert(const std::string& typed) {
    std::u32string chars = text::DecodeUtf8(m_text);
    int caret = std::clamp(m_caret, 0, int(chars.size()));
    bool changed = false, submit = false;
    for (char32_t c : text::DecodeUtf8(typed)) {
        if (c == U'\r') c = U'\n';
        if (c == U'\n' && lineType == LineType::SingleLine) {
            // Return typed as text ends a one-line edit like the key does, after what came before it.
            submit = true;
            break;
        }
        if (!Accepts(c)) continue;
        // Typing a minus at caret 0 of "-5" gets past this test and makes "--5", which Apply cuts
        // back to "-5".
        if (contentType == ContentType::IntegerNumber && c == U'-' && caret != 0) continue;
        if (characterLimit > 0 && int(chars.size()) >= characterLimit) break;
        chars.insert(chars.begin() + caret, c);
        ++caret;
        changed = true;
    }
    ComponentHandle<InputField> self(this);
    if (changed) {
        // Set before Apply, which clamps it against the new text and draws the bar there.
        m_caret = caret;
        m_blinkStart = Time::unscaledTime();
        Apply(text::EncodeUtf8(chars), true);
    }
    // Runs after the change is applied, so onEndEdit carries the characters typed before the line
    // break.
    if (submit && self.Get()) EndEdit(false);
}

void InputField::Update() {
    if (!m_focused) return;
    if (!isInteractable()) {
        EndEdit(false);
        return;
    }
    ComponentHandle<InputField> self(this);
    // Checked before the typed text, so characters arriving in the same frame as Escape are not
    // inserted.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        EndEdit(true);
        return;
    }
    if (!readOnly) {
        const std::string& typed = Input::inputString();
        if (!typed.empty()) Insert(typed);
        if (!self.Get() || !m_focused) return; // a listener ended the edit or destroyed the field
        // Decoded afresh, because Insert or its listeners may have changed the text and the caret.
        std::u32string chars = text::DecodeUtf8(m_text);
        int caret = std::clamp(m_caret, 0, int(chars.size()));
        // KeyPressed comes first in the test so its repeat timing is kept even at the start of the
        // text. With the caret at 3, the character at index 2 goes.
        if (KeyPressed(KeyCode::Backspace) && caret > 0) {
            chars.erase(chars.begin() + (caret - 1));
            m_caret = caret - 1;
            Apply(text::EncodeUtf8(chars), true);
        } else if (KeyPressed(KeyCode::Delete) && caret < int(chars.size())) {
            chars.erase(chars.begin() + caret);
            Apply(text::EncodeUtf8(chars), true);
        }
        if (!self.Get() || !m_focused) return;
    }
    if (KeyPressed(KeyCode::LeftArrow)) SetCaretPosition(m_caret - 1);
    if (KeyPressed(KeyCode::RightArrow)) SetCaretPosition(m_caret + 1);
    if (Input::GetKeyDown(KeyCode::Home)) SetCaretPosition(0);
    if (Input::GetKeyDown(KeyCode::End)) SetCaretPosition(length());
    if (Input::GetKeyDown(KeyCode::Return)) {
        // A line break that came as typed text has already ended the edit in Insert, and the focus
        // check above returned, so the edit does not end twice.
        if (lineType == LineType::SingleLine) {
            EndEdit(false);
            return;
        }
        // Keyboards send no text for Return: the key itself breaks the line.
        if (!readOnly) Insert("\n");
        if (!self.Get() || !m_focused) return;
    }
    // Placed each frame even without input, since this is what switches the bar on and off as it
    // blinks.
    PlaceCaret();
}

// One key repeats at a time: pressing another takes over the slot. A key pressed at 10.0 and held
// fires at 10.0, then from 10.5, then about every 0.05.
bool InputField::KeyPressed(KeyCode key) {
    float now = Time::unscaledTime();
    if (Input::GetKeyDown(key)) {
        m_repeatKey = key;
        m_repeatAt = now + kRepeatDelay;
        return true;
    }
    if (m_repeatKey != key || !Input::GetKey(key) || now < m_repeatAt) return false;
    // Repeats missed in a slow frame are dropped. If one was due at 10.5 and the frame comes at
    // 10.8, the next is due at 10.8 rather than 10.55, so no backlog builds up.
    m_repeatAt = std::max(m_repeatAt + kRepeatInterval, now);
    return true;
}

void InputField::ActivateInputField() {
    if (m_focused || !isInteractable()) return;
    // Set before the event system is told, so an OnSelect raised by that selection finds the field
    // focused and returns at the guard.
    m_focused = true;
    m_textAtEditStart = m_text;
    m_caret = length();
    m_blinkStart = Time::unscaledTime();
    Input::SetTextInputWanted(true);
    if (EventSystem* es = EventSystem::Current(); es && es->currentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());
    ShowText();
    onSelect.Invoke(m_text);
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool restore) {
    // Focus is cleared at once, so the deselection below cannot end the edit again. m_ending also
    // holds off a nested end if a listener refocuses the field meanwhile.
    if (!m_focused || m_ending) return;
    m_ending = true;
    m_focused = false;
    Input::SetTextInputWanted(false);
    ComponentHandle<InputField> self(this);
    // Ending because the field is being destroyed: it lives until its destroy hooks are done, and
    // listeners still hear the final text (so a name typed into a closing page is not lost).
    bool dying = isDestroyed();
    auto alive = [&] { return dying || self.Get() != nullptr; };
    // Restoring notifies too: onValueChanged comes before onEndEdit if the text differs from the
    // start.
    if (restore) Apply(m_textAtEditStart, true);
    if (self.Get()) {
        ShowText();
        // The field stays selected only while it edits, so the next tap selects (and focuses) it again.
        if (EventSystem* es = EventSystem::Current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    if (alive()) onEndEdit.Invoke(m_text);
    // Skipped when a listener destroyed the field, as the member would no longer exist.
    if (alive()) m_ending = false;
}

void InputField::OnSelect(BaseEventData* eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData*) { EndEdit(false); }

void InputField::OnPointerDown(PointerEventData* eventData) {
    Selectable::OnPointerDown(eventData);
    Text* t = textComponent.Get();
    RectTransform* rt = t ? t->rectTransform() : nullptr;
    Vector2 local;
    // Tested after the base call, so a press that has just focused the field also moves the caret
    // from the end to the pressed character.
    if (!m_focused || !rt || !eventData) return;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, eventData->position, eventData->pressEventCamera(),
                                                                 local))
        SetCaretPosition(CaretIndexAt(local));
}

void InputField::OnPointerClick(PointerEventData*) {
    // A tap on a field that already edits keeps the edit; one that does not (it was deselected by
    // an earlier Return) begins it again.
    if (!m_focused) ActivateInputField();
}

void InputField::OnDisable() { EndEdit(false); }

void InputField::OnDestroy() {
    // The text may outlive the field: its caret goes with the field.
    if (GameObject* caret = m_caretObject.Get()) GameObject::Destroy(caret);
}

void InputField::ShowText() {
    if (Text* t = textComponent.Get()) {
        // One star per character, not per byte, keeps caret positions the same in the shown and
        // the real text.
        if (contentType == ContentType::Password) t->text = std::string(std::size_t(length()), '*');
        else t->text = m_text;
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(m_text.empty());
    PlaceCaret();
}

bool InputField::caretVisible() const {
    if (!m_focused) return false;
    // Also keeps a zero rate out of the division below.
    if (caretBlinkRate <= 0) return true;
    float period = 1.0f / caretBlinkRate;
    float t = std::fmod(std::max(0.0f, Time::unscaledTime() - m_blinkStart), period);
    // At the rate 0.85 a period lasts about 1.18, and the bar is lit for the first 0.59 of it.
    return t < period * 0.5f;
}

Rect InputField::caretRect() const { return CaretRectAt(m_caret); }

// Tries every caret position and takes the closest line first, then the closest x. With gaps at 0,
// 10 and 20, a point at 14 gives position 1.
int InputField::CaretIndexAt(Vector2 p) const {
    Text* t = textComponent.Get();
    if (!t) return 0;
    int count = int(text::DecodeUtf8(t->text).size());
    int best = 0;
    float bestLine = 0, bestX = 0;
    for (int i = 0; i <= count; ++i) {
        Rect r = CaretRectAt(i);
        float line = p.y < r.yMin() ? r.yMin() - p.y : p.y > r.yMax() ? p.y - r.yMax()
                                                                      : 0.0f;
        float x = std::fabs(p.x - r.x);
        // Line distances within half a unit count as equal, so rounding does not outweigh x. A tie
        // in x keeps the earlier position.
        if (i == 0 || line < bestLine - 0.5f || (std::fabs(line - bestLine) <= 0.5f && x < bestX)) {
            best = i;
            bestLine = line;
            bestX = x;
        }
    }
    return best;
}

Rect InputField::CaretRectAt(int caretIndex) const {
    Text* t = textComponent.Get();
    RectTransform* rt = t ? t->rectTransform() : nullptr;
    if (!rt) return {};
    TextSettings s = t->generationSettings();
    // Rich tags would move the caret away from the characters the player typed.
    s.richText = false;
    std::u32string shown = text::DecodeUtf8(t->text);
    int caret = std::clamp(caretIndex, 0, int(shown.size()));
    std::u32string before = shown.substr(0, std::size_t(caret));
    // For "ab\ncd" with the caret at 4, the line runs from 3 to 5, line is 1 and lines is 2.
    std::size_t lineStart = before.rfind(U'\n');
    lineStart = lineStart == std::u32string::npos ? 0 : lineStart + 1;
    std::size_t lineEnd = shown.find(U'\n', std::size_t(caret));
    if (lineEnd == std::u32string::npos) lineEnd = shown.size();
    int line = int(std::count(before.begin(), before.end(), U'\n'));
    int lines = int(std::count(shown.begin(), shown.end(), U'\n')) + 1;

    float prefix = TextGenerator::Measure(text::EncodeUtf8(before.substr(lineStart)), s).x;
    // Centred and right-aligned lines start at a place that depends on their whole width, not just
    // on the part before the caret.
    float lineWidth = TextGenerator::Measure(text::EncodeUtf8(shown.substr(lineStart, lineEnd - lineStart)), s).x;
    float lineHeight = TextGenerator::Measure("A", s).y;
    if (lineHeight <= 0) lineHeight = float(s.fontSize);
    lineHeight *= std::max(0.01f, s.lineSpacing);

    Rect r = rt->rect();
    // The alignment value is read as a grid of three columns by three rows: 5 gives column 2 and
    // row 1, right and middle.
    int column = int(s.alignment) % 3, row = int(s.alignment) / 3;
    float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - lineWidth * 0.5f
                                                   : r.xMax() - lineWidth;
    x += prefix;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + float(lines) * lineHeight * 0.5f
                                               : r.yMin() + float(lines) * lineHeight;
    // y grows upwards and the rect needs its bottom edge, hence line + 1. Two lines of height 20
    // centred on 0 have their top at 20, and the second one's bottom at -20.
    float y = top - float(line + 1) * lineHeight;
    return Rect(x, y, float(std::max(1, caretWidth)), lineHeight);
}

void InputField::PlaceCaret() {
    Text* t = textComponent.Get();
    GameObject* caret = m_caretObject.Get();
    if (!t || isDestroyed()) return;
    if (!caret) {
        // The bar is made on the first focus, then kept and only hidden between edits.
        if (!m_focused) return;
        // Under the text so it draws over it and moves with it.
        caret = GameObject::Create(name() + " Input Caret", t->gameObject());
        auto* image = caret->AddComponent<Image>();
        // The bar must not catch pointer hits meant for what is under it.
        image->raycastTarget = false;
        auto* crt = image->rectTransform();
        crt->SetAnchorMin({0, 0});
        crt->SetAnchorMax({0, 0});
        crt->SetPivot({0, 0});
        m_caretObject = ObjectHandle(caret);
    }
    auto* image = caret->GetComponent<Image>();
    auto* crt = image ? image->rectTransform() : nullptr;
    RectTransform* trt = t->rectTransform();
    if (!image || !crt || !trt) return;
    Rect c = caretRect();
    Rect r = trt->rect();
    crt->SetSizeDelta({c.width, c.height});
    // caretRect is measured from the text's pivot, the anchors from its bottom-left corner. With
    // the corner at x -100, a caret at -60 lands at 40.
    crt->SetAnchoredPosition({c.x - r.x, c.y - r.y});
    image->color = caretColor;
    image->SetEnabled(caretVisible());
}

} // namespace engine
