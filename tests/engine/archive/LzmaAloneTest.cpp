/*
 * Checks the LZMA-alone coder in memory, on files and against the xz tool. Encoded data must
 * decode to the same bytes under a caller's output cap, while damaged, foreign or oversized input
 * must give no result at all. Generated data feeds the tests, so every run sees the same bytes.
 * The header they rely on is one properties byte, a four-byte dictionary size and an eight-byte
 * length, both little-endian.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/archive/LzmaAlone.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
namespace la = engine::lzma_alone;

namespace {

// Every third byte comes from a number generator and the rest from a run of seven letters, so the
// data compresses but not to almost nothing. The generator relies on unsigned wrap-around, which
// is well defined.
engine::Bytes Patterned(std::size_t n) {
    engine::Bytes out(n);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = (i % 3 == 0) ? static_cast<std::uint8_t>(x >> 24) : static_cast<std::uint8_t>('a' + i % 7);
    }
    return out;
}

engine::Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return engine::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the data is on disk before the next
// line reads it.
void WriteAll(const fs::path& p, const engine::Bytes& data) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

bool HaveXz() { return std::system("xz --version > /dev/null 2>&1") == 0; }

struct LzmaFixture : ::testing::Test {
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::Reset(); }
    testsupport::TempDir dir;
};

TEST_F(LzmaFixture, RoundTripsWithTheLengthInTheHeader) {
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{300000}}) {
        const auto data = Patterned(n);
        auto coded = la::Encode(data);
        ASSERT_TRUE(coded) << n;
        ASSERT_GE(coded->size(), la::kHeaderSize);
        EXPECT_EQ((*coded)[0], 0x5D); // lc 3, lp 0, pb 2
        // The length fills bytes 5 to 12, lowest first, so the loop starts at the highest. 300000
        // is 0x0493E0 and is stored as E0 93 04 and five zeros.
        std::uint64_t length = 0;
        for (int i = 7; i >= 0; --i) {
            length = (length << 8) | (*coded)[5 + i];
        }
        EXPECT_EQ(length, n);
        EXPECT_TRUE(la::LooksLikeHeader(*coded));
        EXPECT_EQ(la::Decode(*coded, n), data) << n;
        // The cap is inclusive: n passes and n - 1 fails. Zero is left out because n - 1 would
        // wrap to a huge cap.
        if (n > 0) {
            EXPECT_EQ(la::Decode(*coded, n - 1), std::nullopt) << "cap below the declared length";
        }
    }
}

TEST_F(LzmaFixture, CorruptTruncatedAndForeignInputIsRefused) {
    const auto data = Patterned(100000);
    auto coded = *la::Encode(data);
    // The cap of 1 MiB lies well above the 100000 bytes, so this refusal comes from the missing
    // half and not from the cap.
    engine::Bytes cut(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(coded.size() / 2));
    EXPECT_EQ(la::Decode(cut, 1 << 20), std::nullopt);
    engine::Bytes flipped = coded;
    // Starting at 40 leaves the header intact, so the damage has to be found while decoding.
    for (std::size_t i = 40; i < flipped.size(); i += 97) {
        flipped[i] ^= 0x5A;
    }
    EXPECT_EQ(la::Decode(flipped, 1 << 20), std::nullopt);

    // Builds a bare header whose eight length bytes are all FF, the mark for an unknown size.
    auto header = [](std::uint8_t props, std::uint32_t dict) {
        engine::Bytes h{props};
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(dict >> (8 * i)));
        for (int i = 0; i < 8; ++i) h.push_back(0xFF);
        return h;
    };
    EXPECT_TRUE(la::LooksLikeHeader(header(0x5D, 1u << 16)));
    EXPECT_TRUE(la::LooksLikeHeader(header(0x5D, 3u << 20))); // 2^n + 2^(n-1)
    // The properties byte is (pb * 5 + lp) * 9 + lc, at most 224, so 225 is the first impossible
    // value. In the next check 1000 is neither a power of two nor one and a half times one.
    EXPECT_FALSE(la::LooksLikeHeader(header(225, 1u << 16)));
    EXPECT_FALSE(la::LooksLikeHeader(header(0x5D, 1000)));
    // This text is long enough to hold a header and is refused for its content; the next one is
    // too short.
    EXPECT_FALSE(la::LooksLikeHeader(engine::AsBytes("PK\x03\x04zipzipzipzip")));
    EXPECT_FALSE(la::LooksLikeHeader(engine::AsBytes("short")));
    EXPECT_EQ(la::Decode(engine::AsBytes("not lzma at all, sorry"), 100), std::nullopt);
}

TEST_F(LzmaFixture, FileFormsLeaveNothingBehindOnFailure) {
    const auto data = Patterned(70000);
    WriteAll(dir / "in.bin", data);
    ASSERT_TRUE(la::CompressFile(dir / "in.bin", dir / "in.lzma"));
    EXPECT_TRUE(la::LooksLikeFile(dir / "in.lzma"));
    EXPECT_FALSE(la::LooksLikeFile(dir / "in.bin"));
    ASSERT_TRUE(la::DecompressFile(dir / "in.lzma", dir / "out.bin", 1 << 20));
    EXPECT_EQ(ReadAll(dir / "out.bin"), data);

    // The header declares 70000 bytes against a cap of 1000. Neither the target nor its .part file
    // may remain.
    EXPECT_FALSE(la::DecompressFile(dir / "in.lzma", dir / "capped.bin", 1000));
    EXPECT_FALSE(la::DecompressFile(dir / "in.bin", dir / "foreign.bin", 1 << 20));
    EXPECT_FALSE(fs::exists(dir / "capped.bin"));
    EXPECT_FALSE(fs::exists(dir / "capped.bin.part"));
    EXPECT_FALSE(fs::exists(dir / "foreign.bin"));
}

TEST_F(LzmaFixture, InteroperatesWithXzIncludingTheUnknownSizeMarker) {
    if (!HaveXz()) {
        GTEST_SKIP() << "xz is not installed";
    }
    const auto data = Patterned(200000);
    WriteAll(dir / "plain.bin", data);
    const std::string d = dir.Path().string();
    // xz writes the unknown-size marker and ends the stream with an end marker.
    ASSERT_EQ(std::system(("xz --format=lzma -c '" + d + "/plain.bin' > '" + d + "/xz.lzma'").c_str()), 0);
    const auto xzMade = ReadAll(dir / "xz.lzma");
    ASSERT_GE(xzMade.size(), la::kHeaderSize);
    // Byte 12 is the last of the length field. With no declared length, only the count of bytes
    // produced can enforce the cap, and a cap equal to the real size must still pass.
    EXPECT_EQ(xzMade[12], 0xFF);
    EXPECT_EQ(la::Decode(xzMade, data.size()), data);
    EXPECT_EQ(la::Decode(xzMade, data.size() - 1), std::nullopt);

    // The other direction: xz must accept a file written here.
    ASSERT_TRUE(la::CompressFile(dir / "plain.bin", dir / "ours.lzma"));
    ASSERT_EQ(std::system(("xz --format=lzma -d -c '" + d + "/ours.lzma' > '" + d + "/back.bin'").c_str()), 0);
    EXPECT_EQ(ReadAll(dir / "back.bin"), data);
}

} // namespace
