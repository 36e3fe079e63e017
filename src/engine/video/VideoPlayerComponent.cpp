/*
 * Connects a VideoPlayer to the component's life cycle, its template fields and its UI events.
 * Awake copies the fields into the player and subscribes to it; each Update then advances the
 * player and paints its colour on the target graphic. The url field and the player's own source
 * are separate copies, which Play brings together before starting.
 */
#include "engine/video/VideoPlayerComponent.h"

#include "engine/core/Time.h"
#include "engine/platform/Folders.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PersistentCallFields.h"

namespace engine {

const FieldTable& VideoPlayerComponent::Fields() {
    using V = VideoPlayerComponent;
    // Built once, on the first call. The strings are the keys templates write, so renaming one
    // breaks the content that uses it. Events go through getter and setter pairs, as their calls
    // are converted to and from lists.
    static const FieldTable t = FieldTable::Of<V>()
                                    .Add("url", &V::url)
                                    .Add("playOnAwake", &V::playOnAwake)
                                    .Add("isLooping", &V::isLooping)
                                    .Add("mute", &V::mute)
                                    .Add("targetGraphic", &V::targetGraphic)
                                    .AddProperty("prepareCompleted", CallsOf(&V::prepareCompleted), SetCallsOf(&V::prepareCompleted))
                                    .AddProperty("started", CallsOf(&V::started), SetCallsOf(&V::started))
                                    .AddProperty("loopPointReached", CallsOf(&V::loopPointReached), SetCallsOf(&V::loopPointReached))
                                    .AddProperty("finished", CallsOf(&V::finished), SetCallsOf(&V::finished))
                                    .AddProperty("errorReceived", CallsOf(&V::errorReceived), SetCallsOf(&V::errorReceived));
    return t;
}

void VideoPlayerComponent::Awake() {
    // Clips are downloaded into the persistent folder; their paths are relative to it.
    m_player.SetRoot(Folders::persistent());
    // Capturing this is fine because the player is a member and dies with the component.
    m_player.AddListener([this](VideoPlayer::Event e, int code) { Raise(e, code); });
    // Must precede SetSource, which decides from this flag whether the clip starts by itself.
    m_player.SetPlayOnAwake(playOnAwake);
    m_player.SetLooping(isLooping);
    m_player.SetMute(mute);
    // An empty url is not passed on: with playOnAwake set, the next Update would raise the
    // no-source error.
    if (!url.empty()) m_player.SetSource(url);
}

void VideoPlayerComponent::SetUrl(const std::string& relativePath) {
    url = relativePath;
    m_player.SetPlayOnAwake(playOnAwake);
    m_player.SetSource(relativePath);
}

void VideoPlayerComponent::Play() {
    // A source given before Awake, or by field, is taken now.
    if (m_player.source() != url) m_player.SetSource(url);
    // Comes after SetSource, which resets the wish to play to playOnAwake. With an unchanged url
    // this resumes from the current time.
    m_player.Play();
}
void VideoPlayerComponent::Pause() { m_player.Pause(); }
void VideoPlayerComponent::Stop() { m_player.Stop(); }
void VideoPlayerComponent::Skip() { m_player.Skip(); }
void VideoPlayerComponent::SetMute(bool muted) {
    mute = muted;
    m_player.SetMute(muted);
}

void VideoPlayerComponent::Update() {
    // Copied every frame, so changing the isLooping field takes effect during playback.
    m_player.SetLooping(isLooping);
    m_player.Update(Time::unscaledDeltaTime());
    // Runs after the events and also while paused or stopped, so the graphic's colour, alpha
    // included, is overwritten every frame. It is black until a clip has been read.
    if (Graphic* shown = targetGraphic.Get()) shown->color = m_player.pictureColor();
}

// Only errorReceived carries the code; for the other events it is the default 0 and is dropped.
void VideoPlayerComponent::Raise(VideoPlayer::Event e, int code) {
    switch (e) {
    case VideoPlayer::Event::Prepared: prepareCompleted.Invoke(); break;
    case VideoPlayer::Event::Started: started.Invoke(); break;
    case VideoPlayer::Event::LoopPointReached: loopPointReached.Invoke(); break;
    case VideoPlayer::Event::Finished: finished.Invoke(); break;
    case VideoPlayer::Event::ErrorReceived: errorReceived.Invoke(code); break;
    }
}

} // namespace engine
