/*
 * Builds JSON-ready text by appending to a string the caller owns. AppendEscaped walks the bytes,
 * copies stretches that need no change in one piece, and hands control characters to
 * AppendEscapedControl; Quoted wraps the result.
 */
#include "shell/JsonText.h"

namespace JsonText {

void AppendEscapedControl(std::string& out, unsigned char c) {
    switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: {
        static const char* hex = "0123456789abcdef";
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    }
}

void AppendEscaped(std::string& out, std::string_view text) {
    // Runs of plain characters go in whole: a save escapes every key and value of the store.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '"' && c != '\\' && c >= 0x20) continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else AppendEscapedControl(out, c);
    }
    // Flushes the tail after the last escape, or the whole text if nothing needed escaping.
    out.append(text.data() + run, text.size() - run);
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    AppendEscaped(out, text);
    out += '"';
    return out;
}

} // namespace JsonText
