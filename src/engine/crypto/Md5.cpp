/*
 * Produces MD5 digests as hexadecimal text through OpenSSL's EVP interface. Memory input goes
 * through one helper that creates a context, feeds it once and formats the result, while the file
 * routine feeds a context in 64 KiB pieces and shares the same start and finish steps. Each call
 * has its own context, released by a smart pointer on every return path.
 */
#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct CtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_MD_CTX, CtxDeleter>;

// A failed allocation and a failed start both come back as null, so callers have a single test to
// make.
CtxPtr NewMd5() {
    CtxPtr ctx(EVP_MD_CTX_new());
    if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
        ctx.reset();
    }
    return ctx;
}

// Closes the digest, after which the context takes no more data without a new start. Each byte
// gives its high half first: 0xAF becomes "AF", and MD5's 16 bytes become 32 characters. A failure
// gives an empty string.
std::string Finish(EVP_MD_CTX* ctx, bool upper) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx, digest.data(), &length) != 1) {
        return {};
    }
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 0x0F]);
    }
    return out;
}

std::string Digest(ByteView bytes, bool upper) {
    CtxPtr ctx = NewMd5();
    if (!ctx || EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) {
        LogError("MD5: digest unavailable");
        return {};
    }
    return Finish(ctx.get(), upper);
}

} // namespace

std::string Md5Upper(ByteView bytes) { return Digest(bytes, true); }
std::string Md5Upper(std::string_view text) { return Digest(AsBytes(text), true); }
std::string Md5Lower(ByteView bytes) { return Digest(bytes, false); }
std::string Md5Lower(std::string_view text) { return Digest(AsBytes(text), false); }

std::optional<std::string> Md5UpperOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    CtxPtr ctx = NewMd5();
    if (!in || !ctx) {
        LogError("MD5: cannot read " + path.string());
        return std::nullopt;
    }
    std::array<char, 64 * 1024> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        const std::streamsize got = in.gcount();
        // The byte count of this read is used, not the buffer size, because the last piece is
        // usually shorter.
        if (got > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) {
            return std::nullopt;
        }
    }
    // The loop also ends on a plain end of file, so only the bad bit counts as a failure here.
    if (in.bad()) {
        LogError("MD5: read failed for " + path.string());
        return std::nullopt;
    }
    return Finish(ctx.get(), true);
}

} // namespace engine
