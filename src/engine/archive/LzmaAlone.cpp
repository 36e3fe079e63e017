/*
 * Reads and writes LZMA-alone data, a 13-byte header followed by a raw LZMA1 stream, using
 * liblzma's raw coders and handling the header itself. The memory and file entry points wrap their
 * source and sink in callbacks; EncodeStream and DecodeStream deal with the header, then Pump
 * moves the body through fixed buffers. File output goes to a neighbouring ".part" file that takes
 * the final name only on success. Failures come back as false or an empty optional.
 */
#include "engine/archive/LzmaAlone.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"

namespace engine::lzma_alone {
namespace {

using ReadFn = std::function<std::size_t(std::uint8_t*, std::size_t)>; // 0 at the end
using WriteFn = std::function<bool(const std::uint8_t*, std::size_t)>;

struct Header {
    std::uint32_t lc = 0, lp = 0, pb = 0;
    std::uint32_t dictSize = 0;
    std::uint64_t length = kUnknownSize;
};

// Little-endian: the loop starts at the last byte, the most significant one, so 00 00 80 00 gives
// 0x800000.
std::uint64_t ReadLe(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

std::optional<Header> ParseHeader(ByteView h) {
    // The first byte packs (pb * 5 + lp) * 9 + lc, hence the bound of 225. A value of 93 unpacks
    // to lc 3, lp 0 and pb 2.
    if (h.size() < kHeaderSize || h[0] >= 9 * 5 * 5) {
        return std::nullopt;
    }
    Header out;
    out.lc = h[0] % 9;
    out.lp = (h[0] / 9) % 5;
    out.pb = h[0] / 45;
    out.dictSize = static_cast<std::uint32_t>(ReadLe(h.data() + 1, 4));
    out.length = ReadLe(h.data() + 5, 8);
    // Encoders write 2^n or 2^n + 2^(n-1) (or all ones); anything else is not this format.
    const std::uint32_t d = out.dictSize;
    if (d != UINT32_MAX) {
        // Fills the bits below the top two of d - 1 with ones, then adds one, which gives d back
        // only for the two allowed shapes. 12 becomes 11, stays 11 and returns to 12; 10 becomes
        // 9, fills to 11 and ends at 12, so it is refused.
        std::uint32_t v = d - 1;
        v |= v >> 2;
        v |= v >> 3;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        if (d == 0 || ++v != d) {
            return std::nullopt;
        }
    }
    // Lengths of 2^63 and more (other than the marker) cannot be a real file.
    if (out.length != kUnknownSize && out.length >= (std::uint64_t{1} << 62)) {
        return std::nullopt;
    }
    return out;
}

// liblzma takes the 64-bit size as two 32-bit halves.
void SetExtSize(lzma_options_lzma& options, std::uint64_t size) {
    options.ext_size_low = static_cast<std::uint32_t>(size);
    options.ext_size_high = static_cast<std::uint32_t>(size >> 32);
}

const char* LzmaError(lzma_ret r) {
    switch (r) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_OPTIONS_ERROR: return "unsupported options";
    case LZMA_DATA_ERROR: return "corrupt data";
    case LZMA_BUF_ERROR: return "truncated data";
    default: return "codec failure";
    }
}

// Runs an initialised stream from `read` to `write`; true at the stream's end.
bool Pump(lzma_stream& strm, const ReadFn& read, const WriteFn& write, std::uint64_t maxOutput,
          const char* what) {
    std::array<std::uint8_t, 64 * 1024> in{};
    std::array<std::uint8_t, 64 * 1024> out{};
    std::uint64_t produced = 0;
    lzma_action action = LZMA_RUN;
    strm.next_out = out.data();
    strm.avail_out = out.size();
    for (;;) {
        // Reads again only when the codec has used up its input. An empty read switches to
        // LZMA_FINISH for good, as liblzma does not allow going back to LZMA_RUN.
        if (strm.avail_in == 0 && action == LZMA_RUN) {
            const std::size_t got = read(in.data(), in.size());
            strm.next_in = in.data();
            strm.avail_in = got;
            if (got == 0) {
                action = LZMA_FINISH;
            }
        }
        const lzma_ret r = lzma_code(&strm, action);
        const std::size_t have = out.size() - strm.avail_out;
        // Output is collected until the buffer is full or the stream ends. This comes before the
        // result is examined, so the last partial buffer is written before success is returned.
        if (have > 0 && (strm.avail_out == 0 || r == LZMA_STREAM_END)) {
            produced += have;
            // Tested before the write, so the sink never receives more than the cap, even when the
            // header gave no length.
            if (produced > maxOutput) {
                LogError(std::string("LZMA: ") + what + " output larger than " + std::to_string(maxOutput) + " bytes");
                return false;
            }
            if (!write(out.data(), have)) {
                LogError(std::string("LZMA: ") + what + " could not write its output");
                return false;
            }
            strm.next_out = out.data();
            strm.avail_out = out.size();
        }
        // Input after the end of the stream is ignored.
        if (r == LZMA_STREAM_END) {
            return true;
        }
        // Input that is cut short ends here: once no progress is possible, lzma_code answers
        // LZMA_BUF_ERROR.
        if (r != LZMA_OK) {
            LogError(std::string("LZMA: ") + what + " failed: " + LzmaError(r));
            return false;
        }
    }
}

// The length must be known beforehand because the header goes out first. A later failure leaves
// partial output in the sink, which the callers discard. A dictionary size of 0 keeps the
// preset's.
bool EncodeStream(std::uint64_t length, const ReadFn& read, const WriteFn& write, std::uint32_t dictionarySize = 0) {
    lzma_options_lzma options;
    // This liblzma call returns true on failure.
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) {
        return false;
    }
    if (dictionarySize != 0) {
        options.dict_size = dictionarySize;
    }
    options.ext_flags = 0; // the length is in the header, so no end marker
    SetExtSize(options, length);
    std::uint8_t header[kHeaderSize];
    // The inverse of the unpacking in ParseHeader; the loops below write the low byte first, as
    // ReadLe expects.
    header[0] = static_cast<std::uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc);
    for (int i = 0; i < 4; ++i) {
        header[1 + i] = static_cast<std::uint8_t>(options.dict_size >> (8 * i));
    }
    for (int i = 0; i < 8; ++i) {
        header[5 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    if (!write(header, kHeaderSize)) {
        return false;
    }
    // The entry with LZMA_VLI_UNKNOWN marks the end of the filter chain for liblzma.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) {
        LogError("LZMA: encoder unavailable");
        return false;
    }
    const bool ok = Pump(strm, read, write, UINT64_MAX, "encoding");
    // Runs whether or not Pump succeeded, to free the coder's memory.
    lzma_end(&strm);
    return ok;
}

bool DecodeStream(const ReadFn& read, const WriteFn& write, std::uint64_t maxOutput) {
    std::uint8_t raw[kHeaderSize];
    std::size_t got = 0;
    // A reader may return less than asked for, so the header is gathered in a loop. If the input
    // ends early, ParseHeader refuses the short view.
    while (got < kHeaderSize) {
        const std::size_t n = read(raw + got, kHeaderSize - got);
        if (n == 0) {
            break;
        }
        got += n;
    }
    const auto header = ParseHeader(ByteView(raw, got));
    if (!header) {
        LogError("LZMA: not an LZMA-alone stream");
        return false;
    }
    // Refused before a decoder is set up. A stream of unknown length passes here and is held to
    // the cap by Pump.
    if (header->length != kUnknownSize && header->length > maxOutput) {
        LogError("LZMA: declared length " + std::to_string(header->length) + " above the cap of " +
                 std::to_string(maxOutput) + " bytes");
        return false;
    }
    // The dictionary ends up between liblzma's minimum and the cap: with a cap of 1 MiB, a
    // declared 8 MiB becomes 1 MiB.
    lzma_options_lzma options{};
    options.lc = header->lc;
    options.lp = header->lp;
    options.pb = header->pb;
    // No match can reach further back than the output so far, so a dictionary beyond the cap is never
    // used: bounding it keeps a hostile header from asking for gigabytes.
    options.dict_size = static_cast<std::uint32_t>(
        std::max<std::uint64_t>(LZMA_DICT_SIZE_MIN, std::min<std::uint64_t>(header->dictSize, maxOutput)));
    // Accepts an end marker even when the header gives the length, since some encoders write both.
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    SetExtSize(options, header->length);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    // A header that passed ParseHeader can still be refused here, as liblzma requires lc + lp to
    // be at most 4.
    const lzma_ret init = lzma_raw_decoder(&strm, filters);
    if (init != LZMA_OK) {
        LogError(std::string("LZMA: decoder refused the header: ") + LzmaError(init));
        return false;
    }
    const bool ok = Pump(strm, read, write, maxOutput, "decoding");
    lzma_end(&strm);
    return ok;
}

// The position is shared, so copies of the returned std::function continue from one place. At the
// end of the data the count is 0, which Pump takes as the end of input.
ReadFn FromMemory(ByteView data) {
    auto offset = std::make_shared<std::size_t>(0);
    return [data, offset](std::uint8_t* out, std::size_t room) {
        const std::size_t n = std::min(room, data.size() - *offset);
        std::copy_n(data.data() + *offset, n, out);
        *offset += n;
        return n;
    };
}

// Holds a reference, so the buffer must outlive the returned function.
WriteFn ToMemory(Bytes& out) {
    return [&out](const std::uint8_t* p, std::size_t n) {
        out.insert(out.end(), p, p + n);
        return true;
    };
}

// The last read usually comes up short and sets the stream's fail state; gcount still tells how
// many bytes arrived, and the next call yields 0. A read error looks the same, so the callers
// check bad() afterwards.
ReadFn FromStream(std::ifstream& in) {
    return [&in](std::uint8_t* out, std::size_t room) {
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(room));
        return static_cast<std::size_t>(in.gcount());
    };
}

WriteFn ToStream(std::ofstream& out) {
    return [&out](const std::uint8_t* p, std::size_t n) {
        out.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
        return static_cast<bool>(out);
    };
}

// Runs `body` on a temporary file beside the target ("a.bin" uses "a.bin.part"), so a failed run
// leaves an existing target as it was.
template <typename Body>
bool WriteFileAtomically(const std::filesystem::path& outFile, Body body) {
    std::filesystem::path temp = outFile;
    temp += ".part";
    std::error_code ec;
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            LogError("LZMA: cannot write " + temp.string());
            return false;
        }
        ok = body(out);
        // Closing flushes the buffered bytes, so a full disk may show only now; the state is
        // therefore tested after the close and before the rename.
        out.close();
        ok = ok && static_cast<bool>(out);
    }
    if (ok) {
        std::filesystem::rename(temp, outFile, ec);
        if (ec) {
            LogError("LZMA: cannot rename to " + outFile.string() + ": " + ec.message());
            ok = false;
        }
    }
    if (!ok) {
        // Its error is ignored, as the result is already false.
        std::filesystem::remove(temp, ec);
    }
    return ok;
}

} // namespace

bool LooksLikeHeader(ByteView first13) { return ParseHeader(first13).has_value(); }

bool LooksLikeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint8_t header[kHeaderSize];
    in.read(reinterpret_cast<char*>(header), kHeaderSize);
    // The count check turns away missing and short files before the header bytes are looked at.
    return in.gcount() == static_cast<std::streamsize>(kHeaderSize) && LooksLikeHeader(ByteView(header, kHeaderSize));
}

std::optional<Bytes> Encode(ByteView data) {
    Bytes out;
    if (!EncodeStream(data.size(), FromMemory(data), ToMemory(out))) {
        return std::nullopt;
    }
    return out;
}

// The cap applies to the declared length and again to the bytes actually produced.
std::optional<Bytes> Decode(ByteView data, std::uint64_t maxOutput) {
    Bytes out;
    if (!DecodeStream(FromMemory(data), ToMemory(out), maxOutput)) {
        return std::nullopt;
    }
    return out;
}

bool CompressFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                  std::uint32_t dictionarySize) {
    std::error_code ec;
    // This size goes into the header before any content is read, so the input must not change
    // while it is being compressed.
    const std::uint64_t length = std::filesystem::file_size(inFile, ec);
    std::ifstream in(inFile, std::ios::binary);
    if (ec || !in) {
        LogError("LZMA: cannot read " + inFile.string());
        return false;
    }
    return WriteFileAtomically(outFile, [&](std::ofstream& out) {
        // A read error would otherwise pass for the end of the file; bad() turns it into a
        // failure, and the temporary file is removed.
        return EncodeStream(length, FromStream(in), ToStream(out), dictionarySize) && !in.bad();
    });
}

bool DecompressFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile,
                    std::uint64_t maxOutput) {
    // Opened before any output is created, so an unreadable input leaves no temporary file behind.
    std::ifstream in(inFile, std::ios::binary);
    if (!in) {
        LogError("LZMA: cannot read " + inFile.string());
        return false;
    }
    return WriteFileAtomically(outFile, [&](std::ofstream& out) {
        return DecodeStream(FromStream(in), ToStream(out), maxOutput) && !in.bad();
    });
}

} // namespace engine::lzma_alone
