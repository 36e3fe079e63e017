/*
 * Checks AES and Triple-DES in CBC mode with PKCS#7 padding, against published vectors and by
 * round trips. The byte functions work on raw cipher text, while the text forms carry it as
 * Base64. Bad keys, IVs, cipher text or padding give an empty optional instead of an exception, so
 * the tests check for a value before using it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/crypto/CbcCipher.h"

namespace {

// Reads two digits at a time, so 2b becomes the byte 43. A last odd digit is dropped, and
// std::stoi throws on text that does not start with a hex digit.
std::string Unhex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Writes at most count bytes, high half first, so byte 0x76 becomes 76. The limit lets a test
// compare the first block without the padding block.
std::string Hex(const engine::Bytes& bytes, std::size_t count) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count && i < bytes.size(); ++i) {
        out.push_back(d[bytes[i] >> 4]);
        out.push_back(d[bytes[i] & 15]);
    }
    return out;
}

using engine::CbcCipherKind;

struct CipherFixture : ::testing::Test {
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::Reset(); }
};

TEST_F(CipherFixture, KnownVectorsAndPkcs7AddsAWholeBlockAfterAFullOne) {
    // AES-128-CBC, NIST SP 800-38A F.2.1, first block.
    const std::string key = Unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = Unhex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172a");
    auto aes = engine::CbcEncrypt(CbcCipherKind::Aes, engine::AsBytes(plain), key, iv);
    ASSERT_TRUE(aes);
    // The 16 bytes of plain text fill a block exactly, so padding adds 16 more. Without it,
    // decryption could not tell padding from data.
    EXPECT_EQ(aes->size(), 32u);
    EXPECT_EQ(Hex(*aes, 16), "7649abac8119b246cee98e9b12e9197d");
    auto aesBack = engine::CbcDecrypt(CbcCipherKind::Aes, *aes, key, iv);
    ASSERT_TRUE(aesBack);
    EXPECT_EQ(std::string(aesBack->begin(), aesBack->end()), plain);

    // Triple-DES, NIST SP 800-67 example: with a zero IV the first CBC block equals the ECB block.
    const std::string desKey = Unhex("0123456789abcdef23456789abcdef01456789abcdef0123");
    const std::string zeroIv(8, '\0');
    auto des = engine::CbcEncrypt(CbcCipherKind::TripleDes, engine::AsBytes("The qufck brown fox jump"), desKey, zeroIv);
    ASSERT_TRUE(des);
    // The text is 24 bytes, three whole blocks of 8, and padding adds a fourth. Its odd spelling
    // belongs to the vector, and correcting it would change the first block.
    EXPECT_EQ(des->size(), 32u);
    EXPECT_EQ(Hex(*des, 8), "a826fd8ce53b855f");
}

TEST_F(CipherFixture, TextFormsRoundTripUtf8ForEveryKeySize) {
    // Holds characters of three and four UTF-8 bytes, so counting characters instead of bytes
    // would break the round trip. Its length makes the blocks chain.
    const std::string text = "小猫 pet \xF0\x9F\x90\xB1 and more than one block of text";
    // Triple-DES gets keys of 24 and 16 bytes and AES keys of 16, 24 and 32. The IV is as long as
    // the cipher's block: 8 bytes or 16.
    const struct {
        CbcCipherKind kind;
        std::string key;
        std::string iv;
    } cases[] = {
        {CbcCipherKind::TripleDes, "0123456789abcdefghijklmn", "12345678"},
        {CbcCipherKind::TripleDes, "0123456789abcdef", "12345678"},
        {CbcCipherKind::Aes, "0123456789abcdef", "abcdefghijklmnop"},
        {CbcCipherKind::Aes, "0123456789abcdefghijklmn", "abcdefghijklmnop"},
        {CbcCipherKind::Aes, "0123456789abcdefghijklmnopqrstuv", "abcdefghijklmnop"},
    };
    for (const auto& c : cases) {
        auto coded = engine::CbcEncryptText(c.kind, text, c.key, c.iv);
        ASSERT_TRUE(coded) << c.key;
        EXPECT_NE(*coded, text);
        EXPECT_EQ(engine::CbcDecryptText(c.kind, *coded, c.key, c.iv), text);
    }
    // Empty text still encrypts to one block of padding and must come back as an empty string, not
    // as a failure.
    EXPECT_EQ(engine::CbcDecryptText(CbcCipherKind::Aes, *engine::CbcEncryptText(CbcCipherKind::Aes, "", "0123456789abcdef", "abcdefghijklmnop"), "0123456789abcdef", "abcdefghijklmnop"), "");
}

TEST_F(CipherFixture, BadKeysIvsCipherTextsAndPaddingGiveNone) {
    const std::string key = "0123456789abcdef";
    const std::string iv = "abcdefghijklmnop";
    // The four refusals are a 5-byte key, an IV of 8 bytes where AES needs 16, a Triple-DES key of
    // 20 bytes, and text that is not Base64.
    EXPECT_EQ(engine::CbcEncryptText(CbcCipherKind::Aes, "x", "short", iv), std::nullopt);
    EXPECT_EQ(engine::CbcEncryptText(CbcCipherKind::Aes, "x", key, "12345678"), std::nullopt);
    EXPECT_EQ(engine::CbcEncryptText(CbcCipherKind::TripleDes, "x", "0123456789abcdefghij", "12345678"), std::nullopt);
    EXPECT_EQ(engine::CbcDecryptText(CbcCipherKind::Aes, "not base64!", key, iv), std::nullopt);

    auto coded = engine::CbcEncrypt(CbcCipherKind::Aes, engine::AsBytes("hello"), key, iv);
    ASSERT_TRUE(coded);
    // Five bytes pad to one block of 16; dropping one leaves 15, which is not a whole number of
    // blocks.
    engine::Bytes cut(coded->begin(), coded->end() - 1);
    EXPECT_EQ(engine::CbcDecrypt(CbcCipherKind::Aes, cut, key, iv), std::nullopt);
    // A wrong key turns the last block into noise whose padding does not check out.
    EXPECT_EQ(engine::CbcDecrypt(CbcCipherKind::Aes, *coded, "fedcba9876543210", iv), std::nullopt);
}

} // namespace
