/*
 * Wraps the engine's hash, LZMA and CBC cipher routines in text, byte and file forms. The text
 * ciphers run mask, encrypt, Base64 on the way out and the exact reverse on the way in. The
 * asynchronous forms copy their input, work on a worker thread and post the result to the
 * main-thread queue, tagged with the run they began in. The only state kept between calls is the
 * last digest delivered by an asynchronous MD5 job.
 */
#include "foundation/CryptUtils.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/archive/LzmaAlone.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/CbcCipher.h"
#include "engine/crypto/Crc32.h"
#include "engine/crypto/Md5.h"
#include "engine/platform/Files.h"
#include "foundation/WorkerThreads.h"

namespace {

// Needs no lock as long as it is touched on the main thread only: Md5Asyn writes it inside the
// posted callback, not on the worker.
std::string& LastMd5() {
    static std::string value;
    return value;
}

// The fixed byte masks the string ciphers lay over even and odd positions before encrypting.
struct Masks {
    std::uint8_t even, odd;
};
constexpr Masks kMasksC{0x5A, 0xA5};
constexpr Masks kMasksT{0x3C, 0xC3};

// XOR is its own inverse, so the same call masks and unmasks. With kMasksC the text "AB" (41 42)
// becomes 1B E7, and a second pass gives 41 42 again. The position counts from the start of the
// whole text, so both directions must see the full plain bytes, not pieces.
engine::Bytes Mask(engine::ByteView bytes, Masks masks) {
    engine::Bytes out(bytes.begin(), bytes.end());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] ^= (i % 2 == 0) ? masks.even : masks.odd;
    return out;
}

std::string EncryptMasked(engine::CbcCipherKind kind, Masks masks, std::string_view content, std::string_view pw,
                          std::string_view iv) {
    const auto cipher = engine::CbcEncrypt(kind, Mask(engine::AsBytes(content), masks), pw, iv);
    return cipher ? engine::Base64Encode(*cipher) : std::string();
}

// Undoes EncryptMasked step by step, so it needs the same kind and masks as the encryption. The
// mask comes off after decryption because it was laid on the plain bytes.
std::string DecryptMasked(engine::CbcCipherKind kind, Masks masks, std::string_view content, std::string_view pw,
                          std::string_view iv) {
    const auto cipher = engine::Base64Decode(content);
    if (!cipher) {
        engine::LogError("CryptUtils: the cipher text is not Base64");
        return {};
    }
    const auto plain = engine::CbcDecrypt(kind, *cipher, pw, iv);
    if (!plain) return {};
    const engine::Bytes clear = Mask(*plain, masks);
    return DecodeText(clear, TextEncoding::UTF8);
}

// Folds a failure into an empty result; after a decryption the caller cannot tell it from plain
// data that was empty.
engine::Bytes OrEmpty(std::optional<engine::Bytes> bytes) { return bytes ? std::move(*bytes) : engine::Bytes(); }

// The match is exact and case-sensitive: "c" is not a type.
std::optional<CryptUtils::EncryptType> ParseType(std::string_view name) {
    if (name == "C") return CryptUtils::EncryptType::C;
    if (name == "T") return CryptUtils::EncryptType::T;
    if (name == "N") return CryptUtils::EncryptType::N;
    return std::nullopt;
}

// The strings come by value because the worker may outlive the caller's arguments. The lambda is
// mutable so that key and onFinished can be moved on into the posted callback.
void RunLzmaAsyn(bool compress, std::string inFile, std::string outFile, std::string key,
                 ED_1Param<std::string> onFinished) {
    // Read on the calling thread, so it names the run that started the job. Read on the worker, it
    // could already belong to a later run, and the callback would no longer be dropped.
    const std::uint64_t run = engine::MainThreadQueue::Main().epoch();
    WorkerThreads::Start([compress, run, inFile = std::move(inFile), outFile = std::move(outFile), key = std::move(key),
                          onFinished = std::move(onFinished)]() mutable {
        if (compress) CryptUtils::CompressFileLZMA(inFile, outFile);
        else CryptUtils::DecompressFileLZMA(inFile, outFile);
        engine::MainThreadQueue::Main().PostFor(run, [key = std::move(key), onFinished = std::move(onFinished)] {
            if (onFinished) onFinished(key);
        });
    });
}

} // namespace

std::string CryptUtils::Md5(engine::ByteView bytes) { return engine::Md5Upper(bytes); }
std::string CryptUtils::Md5(std::string_view text) { return engine::Md5Upper(engine::AsBytes(text)); }
std::string CryptUtils::Md5(std::string_view text, TextEncoding encoding) {
    return engine::Md5Upper(EncodeText(text, encoding));
}

std::optional<std::string> CryptUtils::Md5FromFile(const std::string& filePath) {
    return engine::Md5UpperOfFile(filePath);
}

// The view is copied into the job, since the caller's bytes may be gone before the worker reads
// them.
void CryptUtils::Md5Asyn(engine::ByteView bytes, ED_1Param<std::string> onfinished) {
    const std::uint64_t run = engine::MainThreadQueue::Main().epoch();
    WorkerThreads::Start([run, input = engine::Bytes(bytes.begin(), bytes.end()), onfinished = std::move(onfinished)]() mutable {
        std::string digest = engine::Md5Upper(input);
        engine::MainThreadQueue::Main().PostFor(run, [digest = std::move(digest), onfinished = std::move(onfinished)] {
            // Set before the callback, so a callback that reads lastMd5Value finds its own digest
            // there.
            LastMd5() = digest;
            if (onfinished) onfinished(digest);
        });
    });
}

// Only the hashing leaves the calling thread; a large file still blocks it for the read.
bool CryptUtils::Md5FromFileAsyn(const std::string& filePath, ED_1Param<std::string> onfinished) {
    const auto bytes = engine::Files::ReadBytes(filePath);
    if (!bytes) return false;
    Md5Asyn(*bytes, std::move(onfinished));
    return true;
}

// A reference to the shared text, which changes when the next job delivers; copy it to keep a
// digest.
const std::string& CryptUtils::lastMd5Value() { return LastMd5(); }

// The cast keeps the 32 bits and changes only their reading: "123456789" has the CRC 0xCBF43926
// and comes back as -873187034. Zero for no bytes is also what the algorithm itself gives.
std::int32_t CryptUtils::CRC32(engine::ByteView bytes) {
    return bytes.empty() ? 0 : static_cast<std::int32_t>(engine::Crc32(bytes));
}
std::int32_t CryptUtils::CRC32(std::string_view text) { return CRC32(engine::AsBytes(text)); }
std::int32_t CryptUtils::CRC32(std::string_view text, TextEncoding encoding) { return CRC32(EncodeText(text, encoding)); }
// Zero is a valid CRC too, so the number alone does not show whether the file was read.
std::int32_t CryptUtils::CRC32FromFile(const std::string& filePath) {
    return static_cast<std::int32_t>(engine::Crc32OfFile(filePath).value_or(0));
}

// Casting back to unsigned restores the original bits. Four bytes make eight Base64 characters,
// the last two being "=".
std::string CryptUtils::CRC32Base64(engine::ByteView bytes) {
    return engine::Crc32Base64(static_cast<std::uint32_t>(CRC32(bytes)));
}
std::string CryptUtils::CRC32Base64(std::string_view text) { return CRC32Base64(engine::AsBytes(text)); }
std::string CryptUtils::CRC32Base64(std::string_view text, TextEncoding encoding) {
    return CRC32Base64(EncodeText(text, encoding));
}
// A file that cannot be read gives the text of CRC 0, "AAAAAA==".
std::string CryptUtils::CRC32Base64FromFile(const std::string& filePath) {
    return engine::Crc32Base64(static_cast<std::uint32_t>(CRC32FromFile(filePath)));
}

bool CryptUtils::CompressFileLZMA(const std::string& inFile, const std::string& outFile) {
    // A 16 MiB dictionary puts 5D 00 00 00 at the front, the mark IsLZMACompressFile looks for.
    return engine::lzma_alone::CompressFile(inFile, outFile, kLzmaDictionarySize);
}
bool CryptUtils::DecompressFileLZMA(const std::string& inFile, const std::string& outFile) {
    return engine::lzma_alone::DecompressFile(inFile, outFile, kMaxLzmaOutputBytes);
}
void CryptUtils::CompressFileLZMAAsyn(const std::string& inFile, const std::string& outFile, const std::string& key,
                                      ED_1Param<std::string> onFinished) {
    RunLzmaAsyn(true, inFile, outFile, key, std::move(onFinished));
}
void CryptUtils::DecompressFileLZMAAsyn(const std::string& inFile, const std::string& outFile, const std::string& key,
                                        ED_1Param<std::string> onFinished) {
    RunLzmaAsyn(false, inFile, outFile, key, std::move(onFinished));
}
bool CryptUtils::IsLZMACompressFile(const std::string& filePath) {
    // Kept as the packed files have always been told apart: the property byte 0x5D followed by the
    // low three bytes of our encoder's 16 MiB dictionary size. Files packed with another dictionary
    // still decompress; they just do not count here.
    std::ifstream in(filePath, std::ios::binary);
    unsigned char head[4] = {};
    // A missing file and one shorter than four bytes both end here.
    if (!in.read(reinterpret_cast<char*>(head), 4)) return false;
    // Each byte is widened to unsigned before its shift, as a high byte of 0x80 or more shifted by
    // 24 would overflow an int. The dictionary size 0x01000000 is stored as 00 00 00 01 after the
    // property byte, so its 01 is the fifth byte of the file and is not read; 5D 00 00 00 gives
    // 93.
    const std::uint32_t value = std::uint32_t(head[0]) | std::uint32_t(head[1]) << 8 | std::uint32_t(head[2]) << 16 |
        std::uint32_t(head[3]) << 24;
    return value == 93;
}

// C and T differ in both cipher and masks, so text made by one cannot be read by the other.
std::string CryptUtils::EncryptC(std::string_view content, std::string_view pw, std::string_view iv) {
    return EncryptMasked(engine::CbcCipherKind::TripleDes, kMasksC, content, pw, iv);
}
std::string CryptUtils::DecryptC(std::string_view content, std::string_view pw, std::string_view iv) {
    return DecryptMasked(engine::CbcCipherKind::TripleDes, kMasksC, content, pw, iv);
}
std::string CryptUtils::EncryptT(std::string_view content, std::string_view pw, std::string_view iv) {
    return EncryptMasked(engine::CbcCipherKind::Aes, kMasksT, content, pw, iv);
}
std::string CryptUtils::DecryptT(std::string_view content, std::string_view pw, std::string_view iv) {
    return DecryptMasked(engine::CbcCipherKind::Aes, kMasksT, content, pw, iv);
}

engine::Bytes CryptUtils::TripleDESEncrypt(engine::ByteView data, std::string_view key, std::string_view iv) {
    return OrEmpty(engine::CbcEncrypt(engine::CbcCipherKind::TripleDes, data, key, iv));
}
engine::Bytes CryptUtils::TripleDESDecrypt(engine::ByteView data, std::string_view key, std::string_view iv) {
    return OrEmpty(engine::CbcDecrypt(engine::CbcCipherKind::TripleDes, data, key, iv));
}
engine::Bytes CryptUtils::AESEncrypt(engine::ByteView data, std::string_view key, std::string_view iv) {
    return OrEmpty(engine::CbcEncrypt(engine::CbcCipherKind::Aes, data, key, iv));
}
engine::Bytes CryptUtils::AESDecrypt(engine::ByteView data, std::string_view key, std::string_view iv) {
    return OrEmpty(engine::CbcDecrypt(engine::CbcCipherKind::Aes, data, key, iv));
}

std::string CryptUtils::Encrypt(std::string_view content, std::string_view pw, std::string_view iv, EncryptType type) {
    switch (type) {
    case EncryptType::C: return EncryptC(content, pw, iv);
    case EncryptType::T: return EncryptT(content, pw, iv);
    case EncryptType::N: return std::string(content);
    }
    // Reached only by a number cast into the enum, such as 0.
    return {};
}
std::string CryptUtils::Decrypt(std::string_view content, std::string_view pw, std::string_view iv, EncryptType type) {
    switch (type) {
    case EncryptType::C: return DecryptC(content, pw, iv);
    case EncryptType::T: return DecryptT(content, pw, iv);
    case EncryptType::N: return std::string(content);
    }
    return {};
}
std::string CryptUtils::Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                std::string_view type) {
    // An unknown name gives the empty text, whereas "N" hands the content back; a misspelt type
    // therefore loses the content instead of passing it through.
    const auto parsed = ParseType(type);
    return parsed ? Encrypt(content, pw, iv, *parsed) : std::string();
}
std::string CryptUtils::Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                std::string_view type) {
    const auto parsed = ParseType(type);
    return parsed ? Decrypt(content, pw, iv, *parsed) : std::string();
}
