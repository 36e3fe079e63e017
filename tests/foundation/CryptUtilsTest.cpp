// Digests against known vectors and the system's tools, worker-thread delivery (dropped once its engine run has ended), LZMA-alone files both
// ways with xz, and the string ciphers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/crypto/Base64.h"
#include "engine/scene/Engine.h"
#include "foundation/CryptUtils.h"
#include "foundation/WorkerThreads.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed before this returns and can be read
// at once. Binary mode keeps the bytes as they are.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
// A file that cannot be opened reads as empty text, so a test that cares whether it exists has to
// ask separately.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Output of a shell command, or none when it failed.
std::optional<std::string> RunShell(const std::string& command) {
    // Error output is dropped, so what comes back is the command's standard output alone.
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // Success is a zero exit status, not the presence of output: a command that prints nothing
    // still yields an empty string, distinct from none.
    return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}
bool HaveTool(const char* name) { return RunShell(std::string("command -v ") + name).has_value(); }

// Frames of the main-thread queue until `done` holds (at most 5 s).
template <class F>
bool DrainUntil(F done) {
    // Each round drains first and sleeps 1 ms only while the condition fails, so a finished job
    // ends the wait without a further sleep.
    for (int i = 0; i < 5000 && !done(); ++i) {
        engine::MainThreadQueue::Main().Drain();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(CryptUtils, Md5MatchesTheStandardVectorsInUpperCase) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) {
        // Both overloads must agree: these texts are plain ASCII, which UTF-8 leaves byte for byte
        // the same.
        EXPECT_EQ(CryptUtils::Md5(std::string_view(c.text)), c.digest) << c.text;
        EXPECT_EQ(CryptUtils::Md5(c.text, TextEncoding::UTF8), c.digest);
    }
    // The encoding decides the bytes: "a" in UTF-16LE is 61 00.
    EXPECT_EQ(CryptUtils::Md5("a", TextEncoding::Unicode), CryptUtils::Md5(engine::Bytes{0x61, 0x00}));
}

TEST(CryptUtils, FileDigestsAgreeWithMd5sum) {
    testsupport::TempDir dir;
    std::string data;
    // 31 is odd, so 256 steps in a row run through every byte value, zero and those above 127
    // included: 7, 38, 69 and so on.
    for (int i = 0; i < 100000; ++i) data += static_cast<char>((i * 31 + 7) % 256);
    Write(dir / "blob.bin", data);
    const auto digest = CryptUtils::Md5FromFile((dir / "blob.bin").string());
    ASSERT_TRUE(digest);
    // Hashing the file must give the same digest as hashing the same bytes in memory.
    EXPECT_EQ(*digest, CryptUtils::Md5(engine::AsBytes(data)));
    EXPECT_FALSE(CryptUtils::Md5FromFile((dir / "none").string()));
    // The checks above need no tool and have already run; just the comparison with md5sum is
    // skipped.
    if (!HaveTool("md5sum")) GTEST_SKIP() << "md5sum not installed";
    auto out = RunShell("md5sum '" + (dir / "blob.bin").string() + "'");
    ASSERT_TRUE(out);
    // md5sum prints 32 lower-case hex digits and then the file name, so the digits are cut off and
    // raised to upper case before comparing.
    std::string expected = out->substr(0, 32);
    for (char& ch : expected) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(*digest, expected);
}

TEST(CryptUtils, Crc32AndItsBase64) {
    // The result is a signed 32-bit number: 0xCBF43926 is 3421780262, and less 2^32 that is
    // -873187034.
    EXPECT_EQ(CryptUtils::CRC32("123456789"), -873187034); // the bits 0xCBF43926
    // The Base64 text holds the four bytes lowest first: 26 39 F4 CB.
    EXPECT_EQ(CryptUtils::CRC32Base64("123456789"), "Jjn0yw==");
    EXPECT_EQ(CryptUtils::CRC32(engine::ByteView()), 0);
    // The checksum of no bytes is 0, so four zero bytes are encoded.
    EXPECT_EQ(CryptUtils::CRC32Base64(engine::ByteView()), "AAAAAA==");
    // The top bit is clear here, so this value stays positive when read as signed.
    EXPECT_EQ(CryptUtils::CRC32("The quick brown fox jumps over the lazy dog"), static_cast<std::int32_t>(0x414FA339));
    testsupport::TempDir dir;
    Write(dir / "f", "123456789");
    EXPECT_EQ(CryptUtils::CRC32FromFile((dir / "f").string()), -873187034);
    EXPECT_EQ(CryptUtils::CRC32Base64FromFile((dir / "f").string()), "Jjn0yw==");
}

TEST(CryptUtils, AsynchronousDigestsCallBackOnTheMainThreadInALaterDrain) {
    // Drops deliveries left by earlier tests, which would otherwise run in the drains below.
    engine::MainThreadQueue::Main().Clear();
    const auto mainThread = std::this_thread::get_id();
    // Sized in advance, so each callback writes to its own slot whatever order the jobs finish in.
    std::vector<std::string> got(3);
    int calls = 0;
    bool onMain = true;
    const std::string inputs[] = {"abc", "", "message digest"};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the loop has moved on by the time the callback
        // runs; the rest is captured by reference and must outlive the jobs.
        CryptUtils::Md5Asyn(engine::AsBytes(inputs[i]), [&, i](std::string digest) {
            got[i] = std::move(digest);
            ++calls;
            onMain = onMain && std::this_thread::get_id() == mainThread;
        });
    }
    // Nothing arrives inside the call, however fast the workers are.
    WorkerThreads::Wait();
    // The digests may be ready by now, but they wait in the queue until the main thread drains it.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(DrainUntil([&] { return calls == 3; }));
    EXPECT_TRUE(onMain);
    // Each job delivers its own digest, also when they overlap.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], CryptUtils::Md5(inputs[i])) << i;
    // Any of the three digests may have been stored last, so the length is all that can be
    // checked.
    EXPECT_EQ(CryptUtils::lastMd5Value().size(), 32u);

    testsupport::TempDir dir;
    Write(dir / "f", "abc");
    std::string fileDigest;
    EXPECT_TRUE(CryptUtils::Md5FromFileAsyn((dir / "f").string(), [&](std::string d) { fileDigest = std::move(d); }));
    // A missing file is refused at the call itself with false, and its callback must not run.
    EXPECT_FALSE(CryptUtils::Md5FromFileAsyn((dir / "none").string(), [&](std::string) { ADD_FAILURE(); }));
    ASSERT_TRUE(DrainUntil([&] { return !fileDigest.empty(); }));
    EXPECT_EQ(fileDigest, "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CryptUtils, LzmaFilesTravelBothWaysWithXz) {
    testsupport::TempDir dir;
    std::string data;
    // The lines repeat after 97 numbers, which gives the packer plenty to shorten.
    for (int i = 0; i < 50000; ++i) data += "pet " + std::to_string(i % 97) + "\n";
    Write(dir / "plain", data);

    ASSERT_TRUE(CryptUtils::CompressFileLZMA((dir / "plain").string(), (dir / "ours.lzma").string()));
    const std::string packed = Read(dir / "ours.lzma");
    // The header is 5 + 8 = 13 bytes; the loop below indexes up to byte 12, so a shorter file has
    // to stop the test here.
    ASSERT_GT(packed.size(), 13u);
    // Header: 5 property bytes, then the input length as a little-endian 64-bit number.
    std::uint64_t length = 0;
    // Going through unsigned char keeps bytes above 127 from being sign-extended, and widening to
    // 64 bits before the shift allows shifts up to 56.
    for (int i = 0; i < 8; ++i) length |= std::uint64_t(static_cast<unsigned char>(packed[5 + i])) << (8 * i);
    EXPECT_EQ(length, data.size());
    // The property byte, then the 16 MiB dictionary: the four bytes the compressed-file test reads.
    EXPECT_EQ(packed.substr(0, 5), std::string("\x5d\x00\x00\x00\x01", 5));
    EXPECT_TRUE(CryptUtils::IsLZMACompressFile((dir / "ours.lzma").string()));
    EXPECT_FALSE(CryptUtils::IsLZMACompressFile((dir / "plain").string()));
    // The test is those four bytes and nothing else: 93 read little-endian, whatever follows.
    Write(dir / "mark", std::string("\x5d\x00\x00\x00", 4));
    Write(dir / "short", std::string("\x5d\x00\x00", 3));
    // 8 MiB is 0x00800000, stored as 00 00 80 00, so the fourth byte of the file is 80 instead of
    // 00 and the test says no.
    Write(dir / "eight-mib", std::string("\x5d\x00\x00\x80\x00", 5));
    EXPECT_TRUE(CryptUtils::IsLZMACompressFile((dir / "mark").string()));
    EXPECT_FALSE(CryptUtils::IsLZMACompressFile((dir / "short").string()));
    EXPECT_FALSE(CryptUtils::IsLZMACompressFile((dir / "eight-mib").string()));
    EXPECT_FALSE(CryptUtils::IsLZMACompressFile((dir / "missing").string()));
    ASSERT_TRUE(CryptUtils::DecompressFileLZMA((dir / "ours.lzma").string(), (dir / "back").string()));
    EXPECT_EQ(Read(dir / "back"), data);

    // A corrupt file writes nothing.
    Write(dir / "bad.lzma", packed.substr(0, packed.size() / 2));
    EXPECT_FALSE(CryptUtils::DecompressFileLZMA((dir / "bad.lzma").string(), (dir / "bad.out").string()));
    EXPECT_FALSE(fs::exists(dir / "bad.out"));

    // From here on another program checks the format; what came before shows just that the two
    // functions agree with each other.
    if (!HaveTool("xz")) GTEST_SKIP() << "xz not installed";
    const auto theirs = RunShell("xz --format=lzma -d -c '" + (dir / "ours.lzma").string() + "'");
    ASSERT_TRUE(theirs);
    EXPECT_EQ(*theirs, data);
    // The packed bytes go to a file, so the captured output is empty; the assertion passes on the
    // exit status.
    ASSERT_TRUE(RunShell("xz --format=lzma -k -c '" + (dir / "plain").string() + "' > '" + (dir / "xz.lzma").string() + "'"));
    // xz packs with an 8 MiB dictionary: not marked as ours, but it decompresses all the same.
    EXPECT_FALSE(CryptUtils::IsLZMACompressFile((dir / "xz.lzma").string()));
    ASSERT_TRUE(CryptUtils::DecompressFileLZMA((dir / "xz.lzma").string(), (dir / "from-xz").string()));
    EXPECT_EQ(Read(dir / "from-xz"), data);
}

TEST(CryptUtils, LzmaOnWorkersHandsTheKeyBack) {
    testsupport::TempDir dir;
    Write(dir / "plain", std::string(10000, 'q'));
    std::vector<std::string> keys;
    CryptUtils::CompressFileLZMAAsyn((dir / "plain").string(), (dir / "p.lzma").string(), "job-1",
                                     [&](std::string key) { keys.push_back(std::move(key)); });
    // The second job reads the file that the first one writes, so it must not be queued before the
    // first has reported back.
    ASSERT_TRUE(DrainUntil([&] { return keys.size() == 1; }));
    CryptUtils::DecompressFileLZMAAsyn((dir / "p.lzma").string(), (dir / "back").string(), "job-2",
                                       [&](std::string key) { keys.push_back(std::move(key)); });
    ASSERT_TRUE(DrainUntil([&] { return keys.size() == 2; }));
    // The keys come back unchanged, which is how a caller tells which job has finished.
    EXPECT_EQ(keys, (std::vector<std::string>{"job-1", "job-2"}));
    EXPECT_EQ(Read(dir / "back"), std::string(10000, 'q'));
}

TEST(CryptUtils, AJobStillRunningWhenItsEngineShutsDownCallsNothingBack) {
    engine::MainThreadQueue::Main().Clear();
    testsupport::TempDir dir;
    // Big enough that both workers are still busy when the engine goes.
    std::string data(4 << 20, '\0');
    std::uint32_t x = 1;
    for (char& c : data) {
        // A small generator with a fixed seed makes the same data on every run; unsigned overflow
        // simply wraps.
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // cycles.
        c = char(x >> 24);
    }
    Write(dir / "plain", std::string(10000, 'q'));
    // Declared outside the inner scope, because the jobs hold a reference to it and go on after
    // that scope ends.
    int late = 0;
    {
        // Declared before the engine, so it is destroyed after the engine that was built on it.
        engine::ManualFrameClock clock;
        engine::Engine run(clock);
        CryptUtils::Md5Asyn(engine::AsBytes(data), [&](std::string) { ++late; });
        CryptUtils::CompressFileLZMAAsyn((dir / "plain").string(), (dir / "p.lzma").string(), "gone",
                                         [&](std::string) { ++late; });
    }
    WorkerThreads::Wait();
    // The wait lets the jobs finish and the drain would run anything they had delivered, so a zero
    // count is not just a matter of timing.
    engine::MainThreadQueue::Main().Drain();
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(fs::exists(dir / "p.lzma")) << "the work is done; only its call back is dropped";

    // A job of the next run calls back as before.
    engine::ManualFrameClock clock;
    // A fresh engine begins a new run, so shutting the first one down must not silence later jobs.
    engine::Engine next(clock);
    std::string digest;
    CryptUtils::Md5Asyn(engine::AsBytes(std::string_view("abc")), [&](std::string d) { digest = std::move(d); });
    ASSERT_TRUE(DrainUntil([&] { return !digest.empty(); }));
    EXPECT_EQ(digest, "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CryptUtils, StringCiphersRoundTripAndFailSoft) {
    // Triple DES takes a key of 24 bytes and an initial block of 8; AES here takes 16 and 16. Keys
    // of the right size are what the round trips below depend on.
    const std::string des = "0123456789abcdefghijklmn", desIv = "12345678";
    const std::string aes = "0123456789abcdef", aesIv = "fedcba9876543210";
    // Mixes characters of several UTF-8 bytes with ASCII, so the round trip has to work on bytes,
    // not on characters.
    const std::string text = "宠物 pet 123";
    const std::string c = CryptUtils::EncryptC(text, des, desIv);
    const std::string t = CryptUtils::EncryptT(text, aes, aesIv);
    EXPECT_FALSE(c.empty());
    EXPECT_NE(c, t);
    EXPECT_EQ(CryptUtils::DecryptC(c, des, desIv), text);
    EXPECT_EQ(CryptUtils::DecryptT(t, aes, aesIv), text);
    // The masks are applied: the bare cipher of the plain bytes differs from the masked one.
    EXPECT_NE(engine::Base64Encode(CryptUtils::TripleDESEncrypt(engine::AsBytes(text), des, desIv)), c);

    // The general calls must give the same result as the direct ones, whether the cipher is chosen
    // by enum value or by its letter.
    EXPECT_EQ(CryptUtils::Encrypt(text, des, desIv, CryptUtils::EncryptType::C), c);
    EXPECT_EQ(CryptUtils::Decrypt(t, aes, aesIv, "T"), text);
    // N hands the text back as it is, in both directions.
    EXPECT_EQ(CryptUtils::Encrypt(text, "", "", CryptUtils::EncryptType::N), text);
    EXPECT_EQ(CryptUtils::Decrypt(text, "", "", "N"), text);
    // A value outside the enum gives the empty text instead of falling back to some cipher, and so
    // does an unknown letter.
    EXPECT_EQ(CryptUtils::Encrypt(text, des, desIv, static_cast<CryptUtils::EncryptType>(7)), "");
    EXPECT_EQ(CryptUtils::Encrypt(text, des, desIv, "X"), "");

    // Wrong key sizes, a wrong key, text that is not Base64: the empty text.
    EXPECT_EQ(CryptUtils::EncryptC(text, "short", desIv), "");
    // This key has the right length and differs in its last character alone, so the size check
    // cannot be what rejects it.
    EXPECT_EQ(CryptUtils::DecryptT(t, "0123456789abcdeX", aesIv), "");
    EXPECT_EQ(CryptUtils::DecryptC("not base64!", des, desIv), "");
}

} // namespace
