#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Video playback stand-in. The game only ever plays short promotional clips it downloaded; we have
// no decoder, so a clip is a description of itself: a file that starts with the line "PGVIDEO1"
// followed by JSON ({"lengthMs": 15000, "width": 640, "height": 360, "color": "#3366ccff"}), or any
// file with such a JSON sidecar next to it ("<file>.json"). The player keeps the clip's timeline,
// raises the events a real player would and shows a flat placeholder picture. Main thread only.
class VideoPlayer {
public:
    enum class Event {
        Prepared,
        Started,
        LoopPointReached,
        Finished,
        ErrorReceived
    };
    using Listener = std::function<void(Event, int errorCode)>;

    // Where relative sources are looked up (the persistent folder on a device).
    void SetRoot(std::filesystem::path root) { m_root = std::move(root); }
    // A path relative to the root. Playback starts on its own at the next Update when playOnAwake.
    void SetSource(const std::string& relativePath);
    const std::string& source() const { return m_source; }
    void SetLooping(bool loop) { m_looping = loop; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    void SetMute(bool mute) { m_mute = mute; }
    bool isMuted() const { return m_mute; }

    void Play();
    void Pause();
    void Stop();
    // Jumps to the end, as a skip button does: Finished is raised at the next Update.
    void Skip();

    // Advances by unscaled time; raises queued events in order.
    void Update(double unscaledDt);

    bool isPrepared() const { return m_prepared; }
    bool isPlaying() const { return m_playing; }
    // Length in milliseconds, 0 until the clip has been read.
    std::uint64_t lengthMs() const { return m_prepared ? m_lengthMs : 0; }
    double time() const { return m_time; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The picture to show now: the clip's colour, darkening slightly as it plays so motion is visible.
    Color pictureColor() const;

    // Error codes raised with ErrorReceived.
    static constexpr int kErrorNoSource = 1;
    static constexpr int kErrorUnreadable = 2;

    void AddListener(Listener listener) { m_listeners.push_back(std::move(listener)); }

private:
    void Prepare();
    void Raise(Event e, int code = 0);

    std::filesystem::path m_root;
    std::string m_source;
    bool m_looping = false;
    bool m_playOnAwake = true;
    bool m_mute = false;
    bool m_wantPlay = false;
    bool m_prepared = false;
    bool m_failed = false;
    bool m_playing = false;
    bool m_finishedRaised = false;
    std::uint64_t m_lengthMs = 0;
    double m_time = 0;
    int m_width = 0, m_height = 0;
    Color m_color = Color::black();
    std::vector<Listener> m_listeners;
};

} // namespace engine
