#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// 32-bit FNV-1a of the text's bytes: the same on every run, build and platform, for names derived from
// addresses (cached file names). Pure and thread-safe.
std::uint32_t StableHash32(std::string_view text);
// The same 32 bits read as a signed integer and written in decimal ("-468965076" for "a").
std::string StableHash32Text(std::string_view text);

} // namespace engine
