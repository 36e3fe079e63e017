#pragma once
// Digests, LZMA files and the two string ciphers of the base library.
//
// MD5 answers 32 upper-case hexadecimal digits (callers that sign requests lower-case it). CRC-32 is
// the standard one (zlib, IEEE 802.3) carried in a signed 32-bit number. The "Asyn" forms run on a
// worker thread and call back on the main thread from the main-thread queue, in a later frame, never
// inside the call. A job belongs to the engine run it was started in: when that engine shuts down
// before the job ends, its callback is dropped, since whatever it would reach has gone with the run.
// Everything else is synchronous, main thread or worker alike; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"
#include "foundation/ED_1Param.h"
#include "foundation/TextEncoding.h"

class CryptUtils {
public:
    enum class EncryptType : int {
        C = 1,
        T = 2,
        N = 3
    };

    // Decoding an LZMA file stops beyond this many bytes (a corrupt or hostile length).
    static constexpr std::uint64_t kMaxLzmaOutputBytes = 1ull << 31;
    // The encoder's dictionary: 16 MiB.
    static constexpr std::uint32_t kLzmaDictionarySize = 1u << 24;

    static std::string Md5(engine::ByteView bytes);
    static std::string Md5(std::string_view text); // UTF-8, the platform's default encoding
    static std::string Md5(std::string_view text, TextEncoding encoding);
    // None (logged) when the file cannot be read.
    static std::optional<std::string> Md5FromFile(const std::string& filePath);
    // The digest of `bytes` (copied) computed on a worker; `onfinished` gets it on the main thread.
    static void Md5Asyn(engine::ByteView bytes, ED_1Param<std::string> onfinished);
    // Reads the file on the calling thread first; false (logged, no callback) when it cannot be read.
    static bool Md5FromFileAsyn(const std::string& filePath, ED_1Param<std::string> onfinished);
    // The latest digest an asynchronous job delivered ("" before any).
    static const std::string& lastMd5Value();

    static std::int32_t CRC32(engine::ByteView bytes);
    static std::int32_t CRC32(std::string_view text);
    static std::int32_t CRC32(std::string_view text, TextEncoding encoding);
    // 0 (logged) when the file cannot be read.
    static std::int32_t CRC32FromFile(const std::string& filePath);
    // The CRC's four bytes, little-endian, in Base64 (8 characters).
    static std::string CRC32Base64(engine::ByteView bytes);
    static std::string CRC32Base64(std::string_view text);
    static std::string CRC32Base64(std::string_view text, TextEncoding encoding);
    static std::string CRC32Base64FromFile(const std::string& filePath);

    // LZMA-alone files: 5 property bytes, the length as a little-endian signed 64-bit number, the
    // stream. The output appears only when complete; false (logged) otherwise.
    static bool CompressFileLZMA(const std::string& inFile, const std::string& outFile);
    static bool DecompressFileLZMA(const std::string& inFile, const std::string& outFile);
    // The same on a worker; `onFinished(key)` runs on the main thread once the worker has ended,
    // whether or not the file was written (the output file tells).
    static void CompressFileLZMAAsyn(const std::string& inFile, const std::string& outFile, const std::string& key,
                                     ED_1Param<std::string> onFinished);
    static void DecompressFileLZMAAsyn(const std::string& inFile, const std::string& outFile, const std::string& key,
                                       ED_1Param<std::string> onFinished);
    // The file's first four bytes, little-endian, equal 93: what our encoder writes.
    static bool IsLZMACompressFile(const std::string& filePath);

    // Triple-DES (C) and AES (T) in CBC mode with PKCS#7 over the masked UTF-8 bytes of `content`,
    // Base64 out; the key and IV are the bytes of `pw` and `iv` as given. A wrong key or IV length,
    // or cipher text that does not decrypt, gives the empty text (logged).
    static std::string EncryptC(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string DecryptC(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string EncryptT(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string DecryptT(std::string_view content, std::string_view pw, std::string_view iv);
    // The bare cipher steps; empty on failure.
    static engine::Bytes TripleDESEncrypt(engine::ByteView data, std::string_view key, std::string_view iv);
    static engine::Bytes TripleDESDecrypt(engine::ByteView data, std::string_view key, std::string_view iv);
    static engine::Bytes AESEncrypt(engine::ByteView data, std::string_view key, std::string_view iv);
    static engine::Bytes AESDecrypt(engine::ByteView data, std::string_view key, std::string_view iv);
    // C: Triple-DES, T: AES, N: the content unchanged, anything else: the empty text. The text forms
    // take the type's name ("C", "T", "N").
    static std::string Encrypt(std::string_view content, std::string_view pw, std::string_view iv, EncryptType type);
    static std::string Decrypt(std::string_view content, std::string_view pw, std::string_view iv, EncryptType type);
    static std::string Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               std::string_view type);
    static std::string Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               std::string_view type);
};
