/*
 * Converts between UTF-8 and code points. Decoding has no failure result: a byte that does not
 * start a complete sequence becomes U+FFFD and the walk goes on.
 */
#include "engine/text/Utf8.h"

namespace engine::text {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Each character takes at least one byte, so this is enough.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte's top bits tell how many bytes follow: E4 B8 AD has two after the first,
        // and the payloads 4, 38 and 2D, joined in six-bit steps, make U+4E2D.
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 14) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 30) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        bool ok = i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so a good character after a cut sequence survives: C3
            // 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t cp : s) {
        // The value's size picks the number of bytes. U+00E9 needs two: its high bits, 3, go into
        // C3 and its low six, 29, into A9.
        if (cp < 0x80) out.push_back(char(cp));
        else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace engine::text
