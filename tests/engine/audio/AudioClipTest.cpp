/*
 * Checks how encoded sound becomes a clip. The tests build WAV or Ogg bytes in memory, hand them
 * to the AudioClip loaders and compare format, length and samples with what went in; damaged input
 * must give either the part that survives or no clip and a single log line. Ogg input is encoded
 * here with libvorbisenc, and that test is skipped where the library is not available.
 */
#include "AudioTestUtil.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#ifdef PETGAME_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

using namespace engine;
using audiotest::MakeWav;

namespace {

// Collects warnings so a failing load can be seen to say why.
class LogCapture {
public:
    LogCapture() {
        // The callback holds this object's address, so a capture must stay where it was built for
        // as long as it is registered.
        m_id = Log::AddListener([this](const LogMessage& m) {
            if (m.type == LogType::Warning || m.type == LogType::Error) lines.push_back(m.condition);
        });
    }
    // Unregistering here also covers an ASSERT that leaves the test early, which would otherwise
    // leave the log calling into a dead object.
    ~LogCapture() { Log::RemoveListener(m_id); }
    std::vector<std::string> lines;

private:
    Log::ListenerId m_id;
};

struct WavCase {
    const char* what;
    // In a WAV header format 1 is integer PCM and 3 is IEEE float.
    int format, bits, channels;
    // Largest error allowed per sample, a little over half a quantisation step: 8 bits have steps
    // of 1/128, so rounding costs up to 1/256 and 1/250 is accepted. Float samples are stored as
    // they are and must match exactly.
    float tolerance;
};

TEST(AudioClipTest, DecodesWavSampleFormats) {
    const WavCase cases[] = {
        {"8-bit mono", 1, 8, 1, 1.0f / 250},
        {"16-bit stereo", 1, 16, 2, 1.0f / 65000},
        {"24-bit mono", 1, 24, 1, 1.0f / 16e6f},
        {"float stereo", 3, 32, 2, 0.0f},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto samples = audiotest::Sine(440, 0.8, 22050, 300, c.channels);
        for (bool list : {false, true}) {
            AudioClipRef clip = AudioClip::LoadFromBytes("tone", MakeWav(c.format, c.bits, c.channels, 22050, samples, list));
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->channels(), c.channels);
            EXPECT_EQ(clip->sampleRate(), 22050);
            EXPECT_EQ(clip->frames(), 300);
            EXPECT_NEAR(clip->length(), 300.0 / 22050, 1e-9);
            ASSERT_EQ(clip->samples().size(), samples.size());
            float worst = 0;
            // Only the worst error is kept, so a bad decode reports one number per case instead of
            // hundreds of failures.
            for (std::size_t i = 0; i < samples.size(); ++i) worst = std::max(worst, std::fabs(clip->samples()[i] - samples[i]));
            EXPECT_LE(worst, c.tolerance);
        }
    }
}

TEST(AudioClipTest, LoadsFileNamedAfterItsStem) {
    testsupport::TempDir dir;
    // 8000 frames at 8000 Hz make the clip exactly one second long.
    const auto bytes = MakeWav(1, 16, 1, 8000, std::vector<float>(8000, 0.25f));
    std::ofstream(dir / "Cat_Meow.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    AudioClipRef clip = AudioClip::LoadFromFile(dir / "Cat_Meow.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Cat_Meow");
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
}

TEST(AudioClipTest, WavWithOverlongDataChunkKeepsWhatIsThere) {
    auto bytes = MakeWav(1, 16, 1, 8000, std::vector<float>(100, 0.5f));
    // The 100 samples take 200 bytes; 149 remain, which is 74 whole 16-bit frames and one odd byte
    // that has to be dropped.
    bytes.resize(bytes.size() - 51); // cut mid-sample: the size field now claims more than the file holds
    AudioClipRef clip = AudioClip::LoadFromBytes("cut", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 74);
}

TEST(AudioClipTest, BadDataIsLoggedAndAnswersNone) {
    auto adpcm = MakeWav(1, 16, 1, 8000, std::vector<float>(10, 0.5f));
    // The RIFF header takes 12 bytes and the format chunk's own header 8, so its fields start at
    // byte 20 with the format tag; the channel count follows at byte 22.
    adpcm[20] = 2; // format tag 2: compressed, not something we decode
    auto noData = MakeWav(1, 16, 1, 8000, {});
    noData.resize(36); // header and format only
    auto zeroChannels = MakeWav(1, 16, 1, 8000, std::vector<float>(10, 0.5f));
    zeroChannels[22] = 0;
    auto riffOnly = MakeWav(1, 16, 1, 8000, {});
    riffOnly.resize(12);
    // Starts with the Ogg page marker, so it is recognised as Ogg and has to fail inside that
    // decoder rather than as an unknown format.
    std::vector<std::uint8_t> fakeOgg = {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"junk", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"riff header only", riffOnly},
        {"unsupported format", adpcm},
        {"no data chunk", noData},
        {"zero channels", zeroChannels},
        {"corrupt ogg", fakeOgg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case makes the count below mean exactly one message per failed
        // load.
        LogCapture log;
        EXPECT_FALSE(AudioClip::LoadFromBytes("bad", c.bytes));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("'bad'"), std::string::npos) << log.lines[0];
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::LoadFromFile("/nonexistent/dir/missing.ogg"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("missing.ogg"), std::string::npos);
}

#ifdef PETGAME_HAVE_VORBISENC
// Encodes interleaved float samples as an Ogg Vorbis file in memory.
std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate) {
    std::vector<std::uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // 0.5 is the variable bit rate quality, on a scale that ends at 1.
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.5f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    auto writePage = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    // A Vorbis stream must begin with these three packets in this order. The flush after them
    // closes their page, so audio data starts on a page of its own.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);

    const long frames = long(samples.size() / channels);
    // The loop has no end condition because one extra pass with n at 0 is needed to mark the end
    // of the stream. For 176400 frames it submits 172 blocks of 1024, then 272, then 0.
    for (long at = 0;; at += 1024) {
        const long n = std::max(0L, std::min(1024L, frames - at));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i) {
                // The encoder wants one array per channel, so the interleaved samples are split
                // here.
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[std::size_t(at + i) * channels + c];
            }
            vorbis_analysis_wrote(&vd, int(n));
        } else {
            vorbis_analysis_wrote(&vd, 0); // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken from the analysis itself; the block goes through the bitrate
            // manager, which hands the packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) writePage(og);
            }
        }
        // Leaving only after the drain above lets the packets released by the end mark reach the
        // output.
        if (n <= 0) break;
    }
    while (ogg_stream_flush(&os, &og)) writePage(og);
    // The block and the analysis state refer to the stream settings in vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
#endif

TEST(AudioClipTest, DecodesOggVorbis) {
#ifndef PETGAME_HAVE_VORBISENC
    GTEST_SKIP() << "libvorbisenc is not installed; no way to make an Ogg fixture";
#else
    const int rate = 44100, frames = 176400;
    const auto samples = audiotest::Sine(440, 0.5, rate, frames, 2);
    const auto bytes = EncodeOgg(samples, 2, rate);
    AudioClipRef clip = AudioClip::LoadFromBytes("music", bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "music");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), rate);
    ASSERT_EQ(clip->frames(), frames); // Vorbis keeps the exact length
    // Lossy, so compare loudness and correlation rather than samples.
    double energy = 0, cross = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        energy += double(clip->samples()[i]) * clip->samples()[i];
        cross += double(clip->samples()[i]) * samples[i];
    }
    // A sine of amplitude 0.5 has a mean square of 0.25 / 2 = 0.125, which over 352800 samples
    // gives 44100.
    const double reference = 0.125 * double(samples.size()); // sum of (0.5 sin)^2
    EXPECT_NEAR(energy / reference, 1.0, 0.1);
    // Energy alone would also accept an inverted or shifted signal; the product with the input is
    // only near the reference when both line up in time.
    EXPECT_GT(cross / reference, 0.9);

    // A stream cut short still gives the part that survived.
    std::vector<std::uint8_t> half(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() * 3 / 4));
    AudioClipRef partial = AudioClip::LoadFromBytes("half", half);
    ASSERT_TRUE(partial);
    // Three quarters of the bytes are left, so the length must fall strictly between nothing and
    // the full 176400 frames.
    EXPECT_GT(partial->frames(), 0);
    EXPECT_LT(partial->frames(), frames);
#endif
}

} // namespace
