/*
 * Draws random bytes from OpenSSL and writes each as two lower-case hexadecimal digits, so 16
 * bytes give 32 characters.
 */
#include "engine/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <vector>

#include "engine/core/Log.h"

namespace engine {

std::string RandomHexToken(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    // Zero or more than 1024 bytes is refused before the generator is asked, which also keeps the
    // cast to int in range.
    if (bytes == 0 || bytes > 1024 || RAND_bytes(raw.data(), static_cast<int>(bytes)) != 1) {
        LogError("RandomHexToken: no random bytes");
        return {};
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char b : raw) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

} // namespace engine
