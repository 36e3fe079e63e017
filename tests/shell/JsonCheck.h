/*
 * Walks a text once from left to right and answers whether it is one JSON value with nothing but
 * white space around it. Valid makes a short-lived checker on the text, and Value picks the rule
 * by the next character and calls itself for the members of objects and arrays. The rules share
 * one position, m_at, which only moves forward, so the first mismatch ends the check. Nothing is
 * decoded, stored or reported beyond true or false.
 */
#pragma once
// A strict JSON checker written apart from the engine's reader, so a file the save store writes is
// checked by something that shares no code with the reader that loads it (RFC 8259: no raw control
// characters in strings, only the standard escapes, nothing after the value but white space).
#include <cctype>
#include <string_view>

namespace shelltest {

class JsonCheck {
public:
    static bool Valid(std::string_view text) {
        JsonCheck c{text};
        c.Space();
        if (!c.Value()) return false;
        c.Space();
        return c.m_at == text.size();
    }

private:
    explicit JsonCheck(std::string_view t) : m_t(t) {}
    bool More() const { return m_at < m_t.size(); }
    // The end of the text reads as a zero character, which matches no rule, so callers can look
    // ahead without a bounds check and an empty text is refused.
    char Peek() const { return More() ? m_t[m_at] : '\0'; }
    void Space() {
        while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++m_at;
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++m_at;
        return true;
    }
    bool Word(std::string_view w) {
        if (m_t.substr(m_at, w.size()) != w) return false;
        m_at += w.size();
        return true;
    }
    bool String() {
        if (!Eat('"')) return false;
        while (More()) {
            // As a signed char a UTF-8 byte above 0x7F would be negative and fail the control
            // character test below; unsigned, it passes as ordinary text.
            const auto c = static_cast<unsigned char>(m_t[m_at++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (!More()) return false;
            const char e = m_t[m_at++];
            if (e == 'u') {
                for (int i = 0; i < 4; ++i)
                    if (!More() || !std::isxdigit(static_cast<unsigned char>(m_t[m_at++]))) return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool Number() {
        const std::size_t start = m_at;
        Eat('-');
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) return false;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) ++m_at;
        if (Eat('.'))
            while (std::isdigit(static_cast<unsigned char>(Peek()))) ++m_at;
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_at;
            if (Peek() == '+' || Peek() == '-') ++m_at;
            while (std::isdigit(static_cast<unsigned char>(Peek()))) ++m_at;
        }
        return m_at > start;
    }
    bool Value() {
        Space();
        switch (Peek()) {
        case '{': {
            ++m_at;
            Space();
            if (Eat('}')) return true;
            do {
                Space();
                if (!String()) return false;
                Space();
                if (!Eat(':') || !Value()) return false;
                Space();
            } while (Eat(','));
            return Eat('}');
        }
        case '[': {
            ++m_at;
            Space();
            if (Eat(']')) return true;
            // After a comma another value must follow: in [1,] the loop runs again, Value meets
            // the bracket, falls to Number and fails.
            do {
                if (!Value()) return false;
                Space();
            } while (Eat(','));
            return Eat(']');
        }
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        // Word looks no further than the literal: for nullx it succeeds, and the position test in
        // Valid refuses the leftover x.
        case 'n': return Word("null");
        default: return Number();
        }
    }

    std::string_view m_t;
    std::size_t m_at = 0;
};

} // namespace shelltest
