/*
 * Checks the sound manager through its static calls: effect ids and channel reuse, keyed play
 * modes, fades, mute flags, background music and sounds placed on other objects. The fixture
 * resets the manager's static state, creates an application object and steps one frame, after
 * which the tests work on the one manager instance. Results are read back from the audio source
 * behind a channel, found by effect id or by record key. Clips, fades and the idle check move on
 * as a test advances the clock, so the amounts advanced are chosen against clip and fade lengths.
 */
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/scene/GameObject.h"

namespace {

class SoundManagerTest : public BridgeFixture {
protected:
    // The base fixture comes first because the rest needs a running engine. The static reset and
    // the resources flag come before the application is created, so the manager starts with fresh
    // ids and reads the flag as the tests need it.
    void SetUp() override {
        BridgeFixture::SetUp();
        engine::RegisterAudioTypes();
        RZSound2D::ResetForTests();
        RZSound2D::isLoadFromResources = true;
        app = engine::GameObject::Create("App")->AddComponent<RZApplication>();
        Step();
        // The integer division gives 11025 samples, which at 22050 per second last half a second.
        // The 0.7 s advance in the pool test is measured against this length.
        clip = engine::AudioClip::FromSamples("beep", 1, 22050, std::vector<float>(22050 / 2, 0.1f)); // 0.5 s
    }
    // The static state outlives the fixture object, so it is put back here, before the base
    // fixture takes the engine down.
    void TearDown() override {
        RZSound2D::ResetForTests();
        RZSound2D::isLoadFromResources = false;
        BridgeFixture::TearDown();
    }
    RZSound2D& manager() { return *RZSound2D::Instance(); }
    // Builds a record with full volume. Names may hold several clips joined by colons, and an
    // empty mode leaves the choice to the manager, which then plays the clips in order. Fades,
    // delay and mutex keys keep their defaults until a test sets them.
    static SoundBaseInfo Record(std::string key, std::string names, std::string mode = "") {
        SoundBaseInfo st;
        st.key = std::move(key);
        st.Name = std::move(names);
        st.PlayMode = std::move(mode);
        st.Volume = 1;
        return st;
    }
    // The clip index a keyed play chose, read back from the playing channel's clip.
    static std::string PlayedName(const std::string& key) {
        // Each link is tested before the next is followed. An unknown key, a source that is gone
        // or a source without a clip all give an empty name, so a failed play shows up as a
        // mismatch and not as a crash.
        auto* info = RZSound2D::GetAudioInfo(key);
        return info && info->Source.Get() && info->Source.Get()->clip() ? info->Source.Get()->clip()->name() : "";
    }

    RZApplication* app = nullptr;
    engine::AudioClipRef clip;
};

TEST_F(SoundManagerTest, IdsPoolReuseAndCulling) {
    ASSERT_NE(RZSound2D::Instance(), nullptr);
    const int first = RZSound2D::PlayEffect(clip);
    const int second = RZSound2D::PlayEffect(clip);
    const int third = RZSound2D::PlayEffect(clip);
    // The ids are compared as absolute numbers, which holds only because SetUp reset the manager
    // and nothing has been played since.
    EXPECT_EQ(first, 1025);
    EXPECT_EQ(second, 1026);
    EXPECT_EQ(third, 1027);
    EXPECT_EQ(manager().ChannelCount(), 3u);
    // The first two channels belong to the pool and the third is an extra one. This split decides
    // below which channels stay and which are culled.
    EXPECT_TRUE(RZSound2D::FindEffect(first)->IsInPool);
    EXPECT_TRUE(RZSound2D::FindEffect(second)->IsInPool);
    EXPECT_FALSE(RZSound2D::FindEffect(third)->IsInPool);

    // A channel is idle only once its clip ended and more than 0.1 s passed: a stopped fresh one is not.
    RZSound2D::StopEffect(first, true);
    EXPECT_EQ(manager().ChannelCount(), 3u) << "a pool channel stays, empty";
    EXPECT_EQ(RZSound2D::PlayEffect(clip), 1028) << "too young to reuse: a fourth channel";
    EXPECT_EQ(manager().ChannelCount(), 4u);

    // A clip of 0.5 s plus the 0.1 s idle margin makes 0.6 s, so after 0.7 s all four channels are
    // idle.
    Advance(0.7); // every clip has ended
    // Reuse takes over an existing channel but hands out a new id. The old id then finds nothing,
    // so a caller that kept it cannot stop or query the sound now playing there.
    const int reused = RZSound2D::PlayEffect(clip);
    EXPECT_EQ(reused, 1029);
    EXPECT_EQ(manager().ChannelCount(), 4u) << "an idle channel is reused under a fresh id";
    EXPECT_FALSE(RZSound2D::IsPlaying(first));
    EXPECT_EQ(RZSound2D::FindEffect(first), nullptr);

    // The check once a second culls idle channels outside the pool while three or more exist.
    Advance(2.0);
    EXPECT_EQ(manager().ChannelCount(), 2u);
    RZSound2D::StopAllEffect(true);
    EXPECT_EQ(manager().ChannelCount(), 2u) << "the pool channels stay";
    Advance(2.0);
    EXPECT_EQ(manager().ChannelCount(), 2u) << "with only the pool nothing is culled";
}

// No frame is stepped in this test, so sounds started in one part are still playing in the next.
// The mutex part relies on that for Main:003. The other parts use keys of their own, which keeps
// their play orders apart.
TEST_F(SoundManagerTest, KeyedPlayModesAndMutex) {
    // A single clip name plays it every time and leaves no order behind.
    auto single = Record("Main:001", "click1");
    EXPECT_GT(RZSound2D::PlaySoundEffect(single), 0);
    EXPECT_EQ(PlayedName("Main:001"), "click1");
    // It has no language version, and looking for one is no miss worth a line.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "cannot load"), 0);

    // Ordered: a random start, then cycling.
    auto ordered = Record("Main:002", "click1:click2");
    RZSound2D::PlaySoundEffect(ordered);
    // The start is random, so it is remembered instead of expecting a fixed clip. With two clips
    // the second play must differ from it and the third must come back to it.
    const std::string start = PlayedName("Main:002");
    RZSound2D::PlaySoundEffect(ordered);
    EXPECT_NE(PlayedName("Main:002"), start);
    RZSound2D::PlaySoundEffect(ordered);
    EXPECT_EQ(PlayedName("Main:002"), start);

    // No repetition with two clips alternates strictly.
    auto alternating = Record("Main:003", "click1:click2", "NoRepetitionRandom");
    // An empty start value makes the first pass check that a clip was played at all, since
    // PlayedName answers an empty string when there is none.
    std::string last;
    for (int i = 0; i < 6; ++i) {
        RZSound2D::PlaySoundEffect(alternating);
        EXPECT_NE(PlayedName("Main:003"), last);
        last = PlayedName("Main:003");
    }

    // A mutex key playing refuses the play (the order still advances); a mutex-and-stop key is stopped.
    auto blocked = Record("Main:004", "click1:click2");
    blocked.MutexSoundID = "Main:003";
    // The refusal is reported as -1, the same answer that a missing clip or a muted manager gives.
    EXPECT_EQ(RZSound2D::PlaySoundEffect(blocked, 0), -1);
    auto stopper = Record("Main:005", "titlesound");
    // The keys are separated by commas here, unlike the clip names, which use colons. Main:999 was
    // never played and must not disturb the stop of Main:003.
    stopper.MutexAndStopSoundID = "Main:003,Main:999";
    // Confirms that Main:003 is still playing, so the false answer after the next play can only
    // come from the stopper.
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Main:003"));
    EXPECT_GT(RZSound2D::PlaySoundEffect(stopper), 0);
    EXPECT_FALSE(RZSound2D::IsPlaySoundEffect("Main:003"));

    // Pause is not playing; a key never played is not playing.
    RZSound2D::PauseEffect("Main:005");
    EXPECT_FALSE(RZSound2D::IsPlaySoundEffect("Main:005"));
    RZSound2D::ResumeEffect("Main:005");
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Main:005"));
    EXPECT_FALSE(RZSound2D::IsPlaySoundEffect("never"));

    // The plays below are meant to fail, so error logs no longer fail the test from this point on.
    failOnErrorLogs = false;
    EXPECT_EQ(RZSound2D::PlaySoundEffect(Record("Main:006", "")), -1);
    EXPECT_EQ(RZSound2D::PlaySoundEffect(Record("Main:007", "no_such_clip")), -1);
    EXPECT_EQ(RZSound2D::PlayEffect("no_such_clip"), -1);
    // The missing clip was asked for twice, by a keyed record and by name, yet exactly one such
    // line is expected.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "RZSound2D: not found audio clip no_such_clip"), 1);
}

TEST_F(SoundManagerTest, FadesRunOnTheFrameClock) {
    auto st = Record("Main:010", "titlesound");
    st.FadeInTime = 0.5f;
    st.FadeOutTime = 0.25f;
    st.Delay = 0.2f;
    const int id = RZSound2D::PlaySoundEffect(st);
    auto* source = RZSound2D::FindEffect(id)->Source.Get();
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    Advance(0.2);
    EXPECT_NEAR(source->volume(), 0.0f, 0.05f) << "the fade waits for the delay";
    // The 0.2 s delay and the 0.5 s fade end at 0.7 s. The two advances add up to 0.75 s, which
    // leaves 0.05 s for the frame that does not count.
    Advance(0.55); // the frame a tween is made in counts no time
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);

    RZSound2D::StopEffect(id, false);
    EXPECT_TRUE(RZSound2D::IsPlaying(id)) << "a fading stop still plays";
    // The fade out takes 0.25 s, so 0.3 s covers it with a little to spare, and only then does the
    // id stop counting as playing.
    Advance(0.3);
    EXPECT_FALSE(RZSound2D::IsPlaying(id));
    // Curve 6 turns 0.25 into 2 * 0.25 * 0.25 = 0.125, and curve 9 returns its input. These
    // fractions are exact in binary, so plain equality works.
    EXPECT_EQ(RZSound2D::GetEase(6)(0.25f), 0.125f);
    EXPECT_EQ(RZSound2D::GetEase(9)(0.25f), 0.25f);
    SoundBaseInfo record;
    record.FadeInCurveId = 6;
    record.FadeOutCurveId = 3;
    // The fade-in lookup must use the record's own curve id and match curve 6 above. The fade-out
    // lookup uses curve 3, where 0.5 cubed gives 0.125.
    EXPECT_EQ(RZSound2D::GetFadeInEaseCurve(record)(0.25f), 0.125f);
    EXPECT_EQ(RZSound2D::GetFadeOutEaseCurve(record)(0.5f), 0.125f);
}

TEST_F(SoundManagerTest, MuteFlagsSurviveARestart) {
    RZSound2D::SetMuteSoundEffect(true);
    EXPECT_EQ(RZSound2D::PlayEffect(clip), -1);
    auto keyed = Record("Main:020", "click1:click2");
    auto stopMe = Record("Main:021", "titlesound");
    // The mute is lifted for one play so that Main:021 really sounds. Otherwise its being stopped
    // below would prove nothing.
    RZSound2D::SetMuteSoundEffect(false);
    RZSound2D::PlaySoundEffect(stopMe);
    RZSound2D::SetMuteSoundEffect(true);
    keyed.MutexAndStopSoundID = "Main:021";
    EXPECT_EQ(RZSound2D::PlaySoundEffect(keyed), -1);
    EXPECT_FALSE(RZSound2D::IsPlaySoundEffect("Main:021")) << "a muted play still stops its stop keys";

    RZSound2D::SetMuteBackground(true);
    RZSound2D::SetMute(true);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);

    // A new run reads the stored flags.
    RZSound2D::ResetForTests();
    // The listener is set back to full volume by hand, so the zero expected below can come only
    // from the stored flag being applied again.
    engine::AudioListener::SetVolume(1.0f);
    // The old application is destroyed and a frame passes before the new one is made. From here on
    // app points to the destroyed component, and the test uses again in its place.
    engine::GameObject::Destroy(app->gameObject());
    Step();
    auto* again = engine::GameObject::Create("App")->AddComponent<RZApplication>();
    // No frame is stepped after the creation: the instance and its restored flags must be there as
    // soon as AddComponent returns.
    ASSERT_NE(RZSound2D::Instance(), nullptr);
    EXPECT_TRUE(RZSound2D::MuteSoundEffect());
    EXPECT_TRUE(again->gameObject()->GetComponent<RZSound2D>()->BackgroundSource()->mute());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    // The flags outlive the manager, so leaving them set could silence a later test.
    RZSound2D::SetMute(false);
    RZSound2D::SetMuteSoundEffect(false);
    RZSound2D::SetMuteBackground(false);
}

TEST_F(SoundManagerTest, BackgroundMusicAndFade) {
    auto st = Record("BG", "bgm_main");
    RZSound2D::PlayBackground(st);
    auto* bg = manager().BackgroundSource();
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_EQ(RZSound2D::LastPlayingBgMusicName(), "bgm_main");
    Advance(1.0);
    const float time = bg->time();
    // The record's key differs but the clip name is the same, so it is the music name that decides
    // about a restart. No frame passes between the two time readings, which allows an exact
    // comparison.
    RZSound2D::PlayBackgroundMusic("bgm_main", Record("Other", "bgm_main"));
    EXPECT_EQ(bg->time(), time) << "the same music is not restarted";

    // A volume that differs from both the record's 1 and the fade's 0.2 shows which value is
    // restored.
    bg->SetVolume(0.8f);
    // With false as the first argument only the low-pass filter is added and the volume stays at
    // 0.8. With true, further down, the volume drops to 0.2 and the old value is saved for the
    // removal.
    RZSound2D::SetBackgroundFade(false, 0.2f, 0);
    EXPECT_NE(bg->gameObject()->GetComponent<engine::AudioLowPassFilter>(), nullptr);
    RZSound2D::RemoveBackgroundFade();
    EXPECT_FLOAT_EQ(bg->volume(), 0.8f) << "a muffling alone saved no volume to restore";
    RZSound2D::SetBackgroundFade(true, 0.2f, 0);
    EXPECT_FLOAT_EQ(bg->volume(), 0.2f);
    RZSound2D::RemoveBackgroundFade();
    EXPECT_FLOAT_EQ(bg->volume(), 0.8f);

    RZSound2D::StopBackgroundMusic();
    EXPECT_EQ(RZSound2D::LastPlayingBgMusicName(), "");
    // The music name is cleared at once, but the source is checked only after a frame has passed.
    Step();
    EXPECT_FALSE(bg->isPlaying());
}

TEST_F(SoundManagerTest, PositionalSoundsOnAnotherObject) {
    auto* toy = engine::GameObject::Create("Toy");
    auto st = Record("Toy", "click1");
    // The last argument is the source index. The toy has no sources yet, so index 0 equals the
    // count and one is added. The 20 arrives as the source's maximum distance.
    RZSound2D::PlaySoundEffect3D(toy, st, 1, 20, 0);
    ASSERT_EQ(toy->GetComponents<engine::AudioSource>().size(), 1u) << "an index equal to the count adds a source";
    auto* source = toy->GetComponents<engine::AudioSource>()[0];
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->maxDistance(), 20.0f);
    // The index -1 picks no particular source, and the toy's only source stops.
    RZSound2D::StopSoundEffect3D(toy, -1);
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
