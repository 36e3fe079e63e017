#pragma once
// Text encodings the file and digest helpers accept. Game texts live as UTF-8 in std::string; these
// turn them into the bytes of another encoding and back.
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

enum class TextEncoding {
    UTF8, // the platform's default encoding, without a byte-order mark
    ASCII, // characters above 127 become '?'
    Unicode, // UTF-16, little-endian
    BigEndianUnicode, // UTF-16, big-endian
};

// The bytes of a UTF-8 text in `encoding`. Malformed UTF-8 sequences become U+FFFD ('?' in ASCII).
engine::Bytes EncodeText(std::string_view utf8, TextEncoding encoding);
// UTF-8 text of bytes in `encoding`; a leading byte-order mark of that encoding is dropped and
// undecodable units become U+FFFD.
std::string DecodeText(engine::ByteView bytes, TextEncoding encoding);
