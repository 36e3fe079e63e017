#include "engine/audio/AudioDecode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace engine::audio_detail {
namespace {

// libvorbisfile reads through these callbacks so clips can come from memory (packages, resources).
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    std::size_t want = size * count;
    std::size_t have = r->bytes.size() - r->at;
    std::size_t n = std::min(want, have) / size * size;
    if (n) std::memcpy(ptr, r->bytes.data() + r->at, n);
    r->at += n;
    return n / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR) target += ogg_int64_t(r->at);
    else if (whence == SEEK_END) target += ogg_int64_t(r->bytes.size());
    if (target < 0 || target > ogg_int64_t(r->bytes.size())) return -1;
    r->at = std::size_t(target);
    return 0;
}

long TellCallback(void* source) { return long(static_cast<MemoryReader*>(source)->at); }

} // namespace

bool DecodeOgg(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    MemoryReader reader{bytes, 0};
    ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        error = "not a readable Ogg Vorbis stream";
        return false;
    }
    vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        ov_clear(&file);
        error = "stream has no usable format";
        return false;
    }
    out.channels = info->channels;
    out.sampleRate = int(info->rate);
    out.samples.clear();
    ogg_int64_t total = ov_pcm_total(&file, -1);
    // The length comes from the file itself; a corrupt one may claim anything, so cap the guess by
    // what the compressed bytes could plausibly hold.
    if (total > 0) {
        const std::size_t claimed = std::size_t(total) * std::size_t(out.channels);
        out.samples.reserve(std::min(claimed, bytes.size() * 64));
    }

    int link = -1;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue; // a gap in the stream: keep going with what follows
        if (n < 0) {
            if (out.samples.empty()) {
                ov_clear(&file);
                error = "stream is corrupt";
                return false;
            }
            break; // keep the sound decoded so far
        }
        if (section != link) {
            // A chained stream may change format; stop before a part the clip cannot hold.
            vorbis_info* li = ov_info(&file, section);
            if (!li || li->channels != out.channels || li->rate != out.sampleRate) break;
            link = section;
        }
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
        }
    }
    ov_clear(&file);
    if (out.samples.empty()) {
        error = "stream holds no sound";
        return false;
    }
    return true;
}

} // namespace engine::audio_detail
