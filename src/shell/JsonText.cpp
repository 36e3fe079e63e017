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
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20) AppendEscapedControl(out, c);
        else out += ch;
    }
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    AppendEscaped(out, text);
    out += '"';
    return out;
}

} // namespace JsonText
