/*
 * Encrypts and decrypts bytes or text with AES or Triple DES in CBC mode through OpenSSL's EVP
 * interface. Both directions go through Run, which picks the cipher from the key and IV lengths,
 * then calls init, update and final in that order. The text variants wrap this in Base64, encoding
 * after encryption and decoding before decryption. Failures are logged where they are found and
 * come back as an empty optional.
 */
#include "engine/crypto/CbcCipher.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"

namespace engine {
namespace {

// The key length selects the variant, and the IV must be exactly one block: 8 bytes for Triple
// DES, 16 for AES. A 16-byte Triple DES key selects the two-key form, which uses its first half
// again as the third key.
const EVP_CIPHER* PickCipher(CbcCipherKind kind, std::size_t keySize, std::size_t ivSize) {
    if (kind == CbcCipherKind::TripleDes) {
        if (ivSize != 8) {
            return nullptr;
        }
        if (keySize == 24) {
            return EVP_des_ede3_cbc();
        }
        if (keySize == 16) {
            return EVP_des_ede_cbc();
        }
        return nullptr;
    }
    if (ivSize != 16) {
        return nullptr;
    }
    switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

const char* KindName(CbcCipherKind kind) { return kind == CbcCipherKind::TripleDes ? "TripleDES" : "AES"; }

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<Bytes> Run(CbcCipherKind kind, ByteView input, std::string_view key, std::string_view iv,
                         bool encrypt) {
    const EVP_CIPHER* cipher = PickCipher(kind, key.size(), iv.size());
    // EVP receives key and IV as bare pointers without lengths, so wrong sizes must stop here or
    // it would read past their ends.
    if (!cipher) {
        LogError(std::string(KindName(kind)) + ": unsupported key length " + std::to_string(key.size()) +
                 " or IV length " + std::to_string(iv.size()));
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0) != 1) {
        LogError(std::string(KindName(kind)) + ": cipher unavailable");
        return std::nullopt;
    }
    // Padding adds between one byte and a full block, so 16 bytes under AES encrypt to 32. The
    // spare block covers that worst case, and the resize at the end trims the rest.
    Bytes out(input.size() + static_cast<std::size_t>(EVP_CIPHER_block_size(cipher)));
    int written = 0;
    int total = 0;
    // EVP takes int lengths; game texts are far below that, larger input is refused rather than cut.
    if (input.size() > static_cast<std::size_t>(1) << 30 ||
        EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        LogError(std::string(KindName(kind)) + ": input refused");
        return std::nullopt;
    }
    total = written;
    // Final writes the last block behind what update produced, so the offset matters. When
    // decrypting, this is where padding is checked; on failure the bytes already in out are
    // dropped with it.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1) {
        LogError(std::string(KindName(kind)) + (encrypt ? ": encryption failed" : ": bad cipher text or padding"));
        return std::nullopt;
    }
    total += written;
    out.resize(static_cast<std::size_t>(total));
    return out;
}

} // namespace

std::optional<Bytes> CbcEncrypt(CbcCipherKind kind, ByteView plain, std::string_view key, std::string_view iv) {
    return Run(kind, plain, key, iv, true);
}

std::optional<Bytes> CbcDecrypt(CbcCipherKind kind, ByteView cipher, std::string_view key, std::string_view iv) {
    return Run(kind, cipher, key, iv, false);
}

std::optional<std::string> CbcEncryptText(CbcCipherKind kind, std::string_view text, std::string_view key,
                                          std::string_view iv) {
    auto bytes = CbcEncrypt(kind, AsBytes(text), key, iv);
    if (!bytes) {
        return std::nullopt;
    }
    // Cipher bytes can take any value, zero included, so they are returned as Base64 to survive as
    // text.
    return Base64Encode(*bytes);
}

std::optional<std::string> CbcDecryptText(CbcCipherKind kind, std::string_view base64, std::string_view key,
                                          std::string_view iv) {
    auto cipher = Base64Decode(base64);
    if (!cipher) {
        LogError(std::string(KindName(kind)) + ": cipher text is not Base64");
        return std::nullopt;
    }
    auto plain = CbcDecrypt(kind, *cipher, key, iv);
    // Run has already logged the reason, so nothing is logged again.
    if (!plain) {
        return std::nullopt;
    }
    // The bytes are copied unchanged, with no check that they form valid UTF-8.
    return std::string(plain->begin(), plain->end());
}

} // namespace engine
