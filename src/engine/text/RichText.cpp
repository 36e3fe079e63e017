/*
 * Turns rich text into a flat list of characters, each carrying its own bold flag, size and
 * colour. ParseRichText decodes the UTF-8 and walks it once, keeping one stack per style: an
 * opening tag pushes, its closing tag pops, and each character takes the three tops. The base
 * style at the bottom of each stack is never popped, so there is always a top to take.
 */
#include "engine/text/RichText.h"

#include <cctype>
#include <cstdlib>

#include "engine/text/Utf8.h"

namespace engine::text {

namespace {
struct NamedColor {
    const char* name;
    std::uint32_t rgba;
};
// The colour names rich text accepts.
const NamedColor kNamed[] = {
    {"aqua", 0x00ffffff},
    {"black", 0x000000ff},
    {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},
    {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff},
    {"green", 0x008000ff},
    {"grey", 0x808080ff},
    {"lightblue", 0xadd8e6ff},
    {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff},
    {"navy", 0x000080ff},
    {"olive", 0x808000ff},
    {"orange", 0xffa500ff},
    {"purple", 0x800080ff},
    {"red", 0xff0000ff},
    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},
    {"white", 0xffffffff},
    {"yellow", 0xffff00ff},
};

// The red byte is the highest: 0xffa500ff gives 1, 165/255, 0 and alpha 1.
Color FromRgba(std::uint32_t v) {
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
}

std::string Lower(std::u32string_view s) {
    std::string r;
    for (char32_t c : s) r.push_back(c < 0x80 ? char(std::tolower(int(c))) : '?');
    return r;
}
} // namespace

std::optional<Color> ParseColor(std::string_view value) {
    std::string v;
    for (char c : value) v.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    // The size test keeps a lone quote, which is both first and last, from passing as a pair.
    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // strtoul would stop quietly at a bad digit or take a sign, so the digits are checked
        // first.
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        std::uint32_t n = std::uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
        // Six digits carry no alpha, so it is set to full: ff8000 becomes ff8000ff.
        if (hex.size() == 6) n = (n << 8) | 0xff;
        return FromRgba(n);
    }
    for (const auto& nc : kNamed)
        if (v == nc.name) return FromRgba(nc.rgba);
    return std::nullopt;
}

std::vector<StyledChar> ParseRichText(std::string_view utf8, bool richText, int baseSize, Color baseColor, bool baseBold) {
    std::u32string s = DecodeUtf8(utf8);
    std::vector<StyledChar> out;
    out.reserve(s.size());
    std::vector<bool> bold{baseBold};
    std::vector<int> size{baseSize};
    std::vector<Color> color{baseColor};
    int italics = 0;
    std::size_t i = 0;
    auto emit = [&](char32_t c) { out.push_back({c, bold.back(), size.back(), color.back()}); };
    while (i < s.size()) {
        if (richText && s[i] == U'<') {
            std::size_t close = s.find(U'>', i);
            if (close != std::u32string::npos) {
                std::string tag = Lower(std::u32string_view(s).substr(i + 1, close - i - 1));
                bool handled = true;
                // A closing tag with nothing to close fails its own test and falls through to the
                // last else, so it stays as text. The stacks are independent, so tags of different
                // kinds may overlap.
                if (tag == "b") bold.push_back(true);
                else if (tag == "/b" && bold.size() > 1) bold.pop_back();
                else if (tag == "i") ++italics;
                else if (tag == "/i" && italics > 0) --italics;
                else if (tag == "/size" && size.size() > 1) size.pop_back();
                else if (tag == "/color" && color.size() > 1) color.pop_back();
                else if (tag.rfind("size=", 0) == 0) {
                    std::string n = tag.substr(5);
                    char* end = nullptr;
                    long v = std::strtol(n.c_str(), &end, 10);
                    // The whole value has to be a number: size=20px stops at the p and is left as
                    // text.
                    if (!n.empty() && end && *end == '\0' && v > 0 && v <= 500) size.push_back(int(v));
                    else handled = false;
                } else if (tag.rfind("color=", 0) == 0) {
                    // Colour values keep their case for names; ParseColor lowers them.
                    auto c = ParseColor(tag.substr(6));
                    if (c) color.push_back(*c);
                    else handled = false;
                } else handled = false;
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the '<' of an unknown tag is written, and the search goes on right after it. In "1
        // < 2" followed by a bold tag, the first '<' finds the bold tag's '>', fails and is kept,
        // and the bold tag still works.
        emit(s[i]);
        ++i;
    }
    return out;
}

} // namespace engine::text
