/*
 * Runs a clip's timeline from the description in its file. Play and SetSource only record what is
 * wanted; the work happens in Update, which reads the clip through Prepare when needed, raises
 * Started, then adds time and checks for the end. Listeners are called synchronously in the middle
 * of these steps, so state is set before an event wherever a listener may read or change it. A
 * failed read stays failed until the next SetSource.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace engine {
namespace {

constexpr const char* kMagic = "PGVIDEO1";

// Takes "#RRGGBB" or "#RRGGBBAA" in either letter case and leaves out untouched on failure. Six
// digits get an opaque alpha: "#3366cc" becomes 0x3366ccff, giving 0.2, 0.4, 0.8, 1.
bool ParseColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F'                                    ? c - 'A' + 10
                                                                      : -1;
        if (d < 0) return false;
        v = (v << 4) | unsigned(d);
    }
    if (text.size() == 7) v = (v << 8) | 0xff;
    out = {float((v >> 24) & 0xff) / 255.0f, float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f, float(v & 0xff) / 255.0f};
    return true;
}

} // namespace

void VideoPlayer::SetSource(const std::string& relativePath) {
    m_source = relativePath;
    m_prepared = m_failed = m_playing = m_finishedRaised = false;
    m_time = 0;
    m_lengthMs = 0;
    // Reads playOnAwake now, so SetPlayOnAwake must come before SetSource to affect this clip.
    m_wantPlay = m_playOnAwake;
}

void VideoPlayer::Raise(Event e, int code) {
    auto listeners = m_listeners; // a listener may add another
    for (auto& l : listeners) l(e, code);
}

void VideoPlayer::Prepare() {
    if (m_prepared || m_failed) return;
    if (m_source.empty()) {
        // Set before raising, so Update does not retry and report the same error every frame.
        m_failed = true;
        LogError("video: no source to play");
        Raise(Event::ErrorReceived, kErrorNoSource);
        return;
    }
    std::filesystem::path file = m_root / m_source;
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        if (in) text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string header;
    if (text.rfind(kMagic, 0) == 0) {
        header = text.substr(std::string(kMagic).size());
    } else {
        std::ifstream side(file.string() + ".json");
        // The sidecar counts only when the clip file itself exists and is not empty.
        if (side && !text.empty()) header.assign(std::istreambuf_iterator<char>(side), {});
    }
    auto j = ParsePlainJson(header);
    // The contains test must precede j["lengthMs"], which would insert a null for an absent key.
    // Negative and fractional lengths are refused; 0 is accepted.
    if (header.empty() || j.is_discarded() || !j.is_object() || !j.contains("lengthMs") || !j["lengthMs"].is_number_unsigned()) {
        m_failed = true;
        LogError("video: cannot read the clip " + file.generic_string());
        Raise(Event::ErrorReceived, kErrorUnreadable);
        return;
    }
    m_lengthMs = j["lengthMs"].get<std::uint64_t>();
    auto dimension = [&](const char* key, int fallback) {
        return j.contains(key) ? JsonInteger<int>(j[key]).value_or(fallback) : fallback;
    };
    m_width = dimension("width", 640);
    m_height = dimension("height", 360);
    if (j.contains("color") && j["color"].is_string()) ParseColor(j["color"].get<std::string>(), m_color);
    // Set before the event because lengthMs() answers 0 until then.
    m_prepared = true;
    Raise(Event::Prepared);
}

void VideoPlayer::Play() { m_wantPlay = true; }
void VideoPlayer::Pause() {
    m_wantPlay = false;
    m_playing = false;
}
// The clip stays prepared, so a later Play starts from 0 without reading the file again.
void VideoPlayer::Stop() {
    m_wantPlay = false;
    m_playing = false;
    m_time = 0;
    m_finishedRaised = false;
}
void VideoPlayer::Skip() {
    if (m_prepared) m_time = double(m_lengthMs) / 1000.0;
}

void VideoPlayer::Update(double dt) {
    if (!m_wantPlay || m_failed) return;
    if (!m_prepared) {
        Prepare();
        // Either the read failed or a listener has already switched to another source.
        if (!m_prepared) return;
    }
    // The first update after Play adds no time, so playback begins exactly at the stored position.
    // Resuming after Pause raises Started again.
    if (!m_playing) {
        m_playing = true;
        Raise(Event::Started);
    } else {
        m_time += dt;
    }
    double length = double(m_lengthMs) / 1000.0;
    if (m_time >= length && !m_finishedRaised) {
        Raise(Event::LoopPointReached);
        if (m_looping) {
            // Keeps the overshoot: 15.25 s into a 15 s clip continues at 0.25 s. A step spanning
            // several loops raises one event. Zero length is handled apart because fmod by 0 gives
            // NaN.
            m_time = length > 0 ? std::fmod(m_time, length) : 0;
        } else {
            m_time = length;
            m_finishedRaised = true;
            m_playing = false;
            m_wantPlay = false;
            // Raised last, so a SetSource made by a listener is not overwritten here.
            Raise(Event::Finished);
        }
    }
}

// Brightness falls linearly to 70% at the end: halfway through, the shade is 0.85. Alpha is kept.
// The zero length test avoids dividing by 0.
Color VideoPlayer::pictureColor() const {
    if (!m_prepared || m_lengthMs == 0) return Color::black();
    float progress = float(m_time * 1000.0 / double(m_lengthMs));
    float shade = 1.0f - 0.3f * Mathf::Clamp01(progress);
    return {m_color.r * shade, m_color.g * shade, m_color.b * shade, m_color.a};
}

} // namespace engine
