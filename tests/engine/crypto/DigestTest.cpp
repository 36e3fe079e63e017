/*
 * Checks MD5, CRC-32, Base64, FNV-1a and random tokens, mostly against published values. The file
 * forms of MD5 and CRC-32 must agree with the forms that take bytes in memory and give an empty
 * optional when the file is missing. Tests that expect such a failure turn the log's stderr output
 * off first and reset the log afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Crc32.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/crypto/StableHash.h"
#include "support/TempDir.h"

namespace {

struct Md5Case {
    const char* text;
    const char* lower;
};

TEST(Md5, StandardVectorsInBothCasesAndFilesMatchTheirBytes) {
    const Md5Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::Md5Lower(c.text), c.lower) << c.text;
        std::string upper = c.lower;
        for (char& ch : upper) {
            // The cast to unsigned char is needed because std::toupper is undefined for negative
            // values, which a plain char may hold.
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        EXPECT_EQ(engine::Md5Upper(c.text), upper) << c.text;
    }

    testsupport::TempDir dir;
    // Larger than one read piece, so the file form must chain its updates.
    std::string big(200 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The factor is odd, so the pattern runs through all 256 byte values before it repeats.
        // The 7 bytes beyond the round size leave a short piece at the end of the file.
        big[i] = static_cast<char>(i * 31 + 7);
    }
    // The temporary stream is closed at the end of this statement, so the data is in the file
    // before it is hashed.
    std::ofstream(dir / "big.bin", std::ios::binary) << big;
    EXPECT_EQ(engine::Md5UpperOfFile(dir / "big.bin"), engine::Md5Upper(big));

    engine::Log::SetStderrEnabled(false);
    EXPECT_EQ(engine::Md5UpperOfFile(dir / "missing.bin"), std::nullopt);
    engine::Log::Reset();
}

TEST(Crc32, CheckValueBase64FormChainingAndFiles) {
    EXPECT_EQ(engine::Crc32(engine::AsBytes("123456789")), 0xCBF43926u);
    // The same 32 bits read as signed: 3421780262 - 4294967296 = -873187034.
    EXPECT_EQ(static_cast<std::int32_t>(engine::Crc32(engine::AsBytes("123456789"))), -873187034);
    // The four bytes are encoded lowest first, as 26 39 F4 CB; the opposite order would give other
    // text.
    EXPECT_EQ(engine::Crc32Base64(0xCBF43926u), "Jjn0yw==");
    EXPECT_EQ(engine::Crc32(engine::ByteView{}), 0u);
    EXPECT_EQ(engine::Crc32Base64(0), "AAAAAA==");
    // A finished CRC can be passed back in to continue, so two pieces give the value of the whole.
    EXPECT_EQ(engine::Crc32Update(engine::Crc32(engine::AsBytes("1234")), engine::AsBytes("56789")), 0xCBF43926u);

    testsupport::TempDir dir;
    std::ofstream(dir / "digits.txt", std::ios::binary) << "123456789";
    EXPECT_EQ(engine::Crc32OfFile(dir / "digits.txt"), 0xCBF43926u);
    engine::Log::SetStderrEnabled(false);
    EXPECT_EQ(engine::Crc32OfFile(dir / "none"), std::nullopt);
    engine::Log::Reset();
}

TEST(Base64, RfcVectorsRoundTripAndMalformedTextIsRefused) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(engine::Base64Encode(engine::AsBytes(plain)), coded);
        auto back = engine::Base64Decode(coded);
        ASSERT_TRUE(back) << coded;
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    // Covers every byte value. 256 is 3 * 85 + 1, so the text also ends in a group with two
    // padding signs.
    engine::Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(engine::Base64Decode(engine::Base64Encode(all)), all);

    // In order: a short group, padding before a digit, a group of padding alone, a single digit
    // that holds too few bits for a byte, a character outside the alphabet, data after padding,
    // and a space.
    for (const char* bad : {"Zm9", "Zm=v", "Zm9v====", "Z===", "Zm9*", "Zg==Zg==", "Zm 9v"}) {
        EXPECT_EQ(engine::Base64Decode(bad), std::nullopt) << bad;
    }
}

TEST(StableHash, Fnv1aVectorsAsSignedDecimal) {
    EXPECT_EQ(engine::StableHash32(""), 0x811C9DC5u);
    EXPECT_EQ(engine::StableHash32("a"), 0xE40C292Cu);
    EXPECT_EQ(engine::StableHash32("foobar"), 0xBF9CF968u);
    // The decimal text is signed: 0xE40C292C is 3826002220, and subtracting 4294967296 gives
    // -468965076. The hash of hello has its top bit clear and stays positive.
    EXPECT_EQ(engine::StableHash32Text("a"), "-468965076");
    EXPECT_EQ(engine::StableHash32Text("foobar"), "-1080231576");
    EXPECT_EQ(engine::StableHash32Text("hello"), "1335831723");
}

} // namespace

namespace {

TEST(SecureRandom, TokensAreHexOfTheAskedLengthAndDiffer) {
    const std::string a = engine::RandomHexToken();
    const std::string b = engine::RandomHexToken();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
    // The argument counts random bytes, and each becomes two hex digits. The default length of 32
    // digits therefore stands for 16 bytes.
    EXPECT_EQ(engine::RandomHexToken(4).size(), 8u);
}

} // namespace
