#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Unguessable hexadecimal text from the operating system's random source (OpenSSL), for secrets such
// as the debug console's per-run token. Not for game logic, which uses seeded generators. Empty
// (and a log line) if the source fails. Thread-safe.
std::string RandomHexToken(std::size_t bytes = 16);

} // namespace engine
