#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine {

// MD5 digests as 32 hexadecimal digits, two per byte in byte order. Upper case is the form file checks
// compare against; request signatures use lower case. All are pure and thread-safe.
std::string Md5Upper(ByteView bytes);
std::string Md5Upper(std::string_view text);
std::string Md5Lower(ByteView bytes);
std::string Md5Lower(std::string_view text);

// Upper-case digest of a whole file, read in pieces; none (and a log line) when it cannot be read.
std::optional<std::string> Md5UpperOfFile(const std::filesystem::path& path);

} // namespace engine
