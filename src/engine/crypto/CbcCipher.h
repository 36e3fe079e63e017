#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine {

// Block ciphers in CBC mode with PKCS#7 padding (OpenSSL). The key and IV are taken byte for byte
// from the given strings, never stretched or cut:
//   TripleDes: key 24 bytes (three keys) or 16 bytes (K1 K2 K1), IV 8 bytes.
//   Aes:       key 16, 24 or 32 bytes (AES-128/192/256), IV 16 bytes.
// A key or IV of another length, a cipher text whose length or padding is wrong: a log line and none.
// Pure and thread-safe.
enum class CbcCipherKind {
    TripleDes,
    Aes
};

std::optional<Bytes> CbcEncrypt(CbcCipherKind kind, ByteView plain, std::string_view key, std::string_view iv);
std::optional<Bytes> CbcDecrypt(CbcCipherKind kind, ByteView cipher, std::string_view key, std::string_view iv);

// String forms: the text's bytes in, Base64 cipher text out, and back.
std::optional<std::string> CbcEncryptText(CbcCipherKind kind, std::string_view text, std::string_view key,
                                          std::string_view iv);
std::optional<std::string> CbcDecryptText(CbcCipherKind kind, std::string_view base64, std::string_view key,
                                          std::string_view iv);

} // namespace engine
