/*
 * Converts between UTF-8 and the supported encodings by way of code points. EncodeText splits its
 * input with CodePoints, which also replaces malformed parts, and writes each code point in the
 * target form. DecodeText goes the other way and builds its result with AppendUtf8. Neither
 * reports an error: bad input shows up as replacement characters in the result.
 */
#include "foundation/TextEncoding.h"

#include <cstdint>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of a UTF-8 text; a byte that does not start a well-formed sequence gives U+FFFD.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> out;
    // Each code point uses up at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte's high bits tell how many bytes follow and its low bits start the value.
        // For E2 82 AC the start is 2, then 0x82 after the second byte and 0x20AC after the third.
        if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
        else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The length is tested first, so a sequence cut off by the end of the text is not read
            // past it.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The minimum per length refuses overlong forms: C0 80 would give 0, below 0x80.
        // Surrogates and values above 0x10FFFF are refused too.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so the next byte gets its own chance: E2 41 gives
            // U+FFFD and then "A", while a cut-off E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Does not check its input: the caller must pass a code point up to 0x10FFFF that is not a
// surrogate.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Splits by shifting, so the result does not depend on the machine's own byte order.
void PushUnit(engine::Bytes& out, std::uint16_t unit, bool bigEndian) {
    const auto lo = static_cast<std::uint8_t>(unit & 0xFF), hi = static_cast<std::uint8_t>(unit >> 8);
    if (bigEndian) {
        out.push_back(hi);
        out.push_back(lo);
    } else {
        out.push_back(lo);
        out.push_back(hi);
    }
}

} // namespace

engine::Bytes EncodeText(std::string_view utf8, TextEncoding encoding) {
    engine::Bytes out;
    switch (encoding) {
    case TextEncoding::UTF8: {
        std::string clean;
        clean.reserve(utf8.size());
        for (char32_t cp : CodePoints(utf8)) AppendUtf8(clean, cp);
        out.assign(clean.begin(), clean.end());
        break;
    }
    case TextEncoding::ASCII:
        // One '?' stands for a whole code point, so the two bytes C3 A9 give a single '?'.
        for (char32_t cp : CodePoints(utf8)) out.push_back(cp < 0x80 ? static_cast<std::uint8_t>(cp) : '?');
        break;
    case TextEncoding::Unicode:
    case TextEncoding::BigEndianUnicode: {
        const bool big = encoding == TextEncoding::BigEndianUnicode;
        for (char32_t cp : CodePoints(utf8)) {
            if (cp >= 0x10000) {
                // Above 0xFFFF a pair is needed: U+1F600 leaves 0xF600, whose upper ten bits give
                // D83D and lower ten DE00.
                cp -= 0x10000;
                PushUnit(out, static_cast<std::uint16_t>(0xD800 | (cp >> 10)), big);
                PushUnit(out, static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)), big);
            } else {
                PushUnit(out, static_cast<std::uint16_t>(cp), big);
            }
        }
        break;
    }
    }
    return out;
}

std::string DecodeText(engine::ByteView bytes, TextEncoding encoding) {
    std::string out;
    switch (encoding) {
    case TextEncoding::UTF8: {
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        for (char32_t cp : CodePoints(text)) AppendUtf8(out, cp);
        break;
    }
    case TextEncoding::ASCII:
        for (std::uint8_t b : bytes) AppendUtf8(out, b < 0x80 ? b : kReplacement);
        break;
    case TextEncoding::Unicode:
    case TextEncoding::BigEndianUnicode: {
        const bool big = encoding == TextEncoding::BigEndianUnicode;
        std::size_t i = 0;
        auto unitAt = [&](std::size_t k) -> std::uint16_t {
            return big ? static_cast<std::uint16_t>(bytes[k] << 8 | bytes[k + 1])
                       : static_cast<std::uint16_t>(bytes[k + 1] << 8 | bytes[k]);
        };
        // A mark in the other byte order reads as 0xFFFE here and stays in the text.
        if (bytes.size() >= 2 && unitAt(0) == 0xFEFF) i = 2;
        for (; i + 1 < bytes.size(); i += 2) {
            const std::uint16_t u = unitAt(i);
            // The second test makes sure that a complete low unit follows. Otherwise the high one
            // is treated as unpaired below.
            if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
                const std::uint16_t low = unitAt(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                    // Together with the loop's own step this passes both units of the pair.
                    i += 2;
                    continue;
                }
            }
            AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t(u));
        }
        // The loop stops before an odd last byte, which becomes one U+FFFD.
        if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
        break;
    }
    }
    return out;
}
