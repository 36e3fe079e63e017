/*
 * Turns a JSON sound description into 16-bit samples and wraps samples in a WAV file.
 * SynthesizeSound adds its notes into one float buffer and applies the master volume and rounding
 * once at the end. EncodeWav needs the rate that SynthesizeSound hands back through its reference
 * parameter, since the samples alone do not carry it.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace content {
namespace {

// A missing key gives the fallback, but a present key of another type throws, so "freq": "440" is
// an error rather than a silent default.
float Num(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j[key].get<float>();
}

// Low byte first whatever the machine, as WAV requires: 0x1234 goes out as 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v & 0xff));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t((v >> (8 * i)) & 0xff));
}

} // namespace

std::vector<std::int16_t> SynthesizeSound(const nlohmann::json& d, int& sampleRate) {
    if (!d.is_object()) throw std::runtime_error("a sound description is a JSON object");
    sampleRate = int(Num(d, "sampleRate", 22050));
    if (sampleRate < 8000 || sampleRate > 48000) throw std::runtime_error("sampleRate must be 8000..48000");
    float duration = Num(d, "duration", 0.3f);
    if (duration <= 0 || duration > 60) throw std::runtime_error("duration must be within (0, 60] seconds");
    float master = Num(d, "volume", 0.6f);
    // The length is fixed here, so half a second at 22050 gives 11025 samples; a note running past
    // the end is cut off and does not lengthen the sound.
    std::vector<float> mix(size_t(duration * float(sampleRate)), 0.0f);
    std::uint32_t noise = 0x12345678u; // fixed seed: the same description gives the same file
    if (d.contains("notes")) {
        if (!d["notes"].is_array()) throw std::runtime_error("\"notes\" must be a list");
        for (const auto& n : d["notes"]) {
            if (!n.is_object()) throw std::runtime_error("a note is an object");
            std::string wave = n.contains("wave") && n["wave"].is_string() ? n["wave"].get<std::string>() : "sine";
            float f0 = Num(n, "freq", 440), f1 = Num(n, "freqEnd", f0);
            // Without a "length" a note lasts until the sound ends.
            float start = Num(n, "start", 0), length = Num(n, "length", duration - start);
            float volume = Num(n, "volume", 1), attack = Num(n, "attack", 0.005f), release = Num(n, "release", 0.05f);
            size_t first = size_t(std::max(0.0f, start) * float(sampleRate));
            size_t count = size_t(std::max(0.0f, length) * float(sampleRate));
            double phase = 0;
            for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
                float t = float(i) / float(sampleRate);
                // Dividing by count - 1 makes the last sample land on f1; the test keeps a
                // one-sample note from dividing by zero.
                float freq = f0 + (f1 - f0) * (count > 1 ? float(i) / float(count - 1) : 0.0f);
                // The phase is summed step by step because freq may change with each sample; freq
                // times t would give the wrong pitch during a slide.
                phase += double(freq) / sampleRate;
                float frac = float(phase - std::floor(phase));
                float s;
                if (wave == "sine") s = std::sin(float(2.0 * M_PI * phase));
                else if (wave == "square") s = frac < 0.5f ? 1.0f : -1.0f;
                else if (wave == "triangle") s = 4.0f * std::fabs(frac - 0.5f) - 1.0f;
                else if (wave == "saw") s = 2.0f * frac - 1.0f;
                else if (wave == "noise") {
                    // The state carries on from one noise note to the next, so reordering or
                    // lengthening one changes those after it.
                    noise = noise * 1664525u + 1013904223u;
                    // The upper 24 bits fit a float exactly and map to -1 up to just under 1.
                    s = float(noise >> 8) / float(1u << 24) * 2.0f - 1.0f;
                } else throw std::runtime_error("unknown wave \"" + wave + "\"");
                float env = 1.0f;
                if (attack > 0 && t < attack) env = t / attack;
                float left = length - t;
                // The smaller ramp wins where attack and release overlap: with length 0.04 and
                // release 0.05, t = 0.005 has 0.035 left and gives 0.7.
                if (release > 0 && left < release) env = std::min(env, std::max(0.0f, left / release));
                mix[first + i] += s * env * volume;
            }
        }
    }
    std::vector<std::int16_t> out(mix.size());
    // Overlapping notes can sum beyond 1, so the clamp must come before the conversion to 16 bits.
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(mix[i] * master, -1.0f, 1.0f) * 32767.0f));
    return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<std::uint8_t> out;
    std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, std::uint32_t(sampleRate));
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // 16-bit mono and must change together.
    Put32(out, std::uint32_t(sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (auto s : samples) Put16(out, std::uint16_t(s));
    return out;
}

} // namespace content
