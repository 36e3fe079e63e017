/*
 * Checks the sound components against the mixer they drive. Tests build game objects with sources,
 * listeners and filters, step the engine, and then read either the mixer's state or the samples
 * its silent backend captured. Positions and filter settings made on components are checked after
 * a step, since the engine frame carries them to the mixer, while playing and stopping show at
 * once. The template test also swaps the global resource folder, cache and type registry, and puts
 * them back at its end.
 */
#include "AudioTestUtil.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

using namespace engine;
using audiotest::ConstantClip;

namespace {

class AudioComponentsTest : public testsupport::EngineFixture {
protected:
    AudioMixer& mixer() { return engine().Module<AudioModule>().mixer(); }
    // Dereferenced without a check, so the fixture's engine has to be running on the silent
    // backend.
    SilentAudioBackend& silent() { return *engine().Module<AudioModule>().silentBackend(); }

    // A looping flat or positional source on a new object at `x`.
    AudioSource* MakeSource(const char* name, float x, float blend, float value = 0.5f) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 0});
        auto* src = go->AddComponent<AudioSource>();
        // Keeps the source quiet until a test calls Play, whatever the order of the setup below.
        src->SetPlayOnAwake(false);
        src->SetClip(ConstantClip(value, 48000));
        src->SetLoop(true);
        src->SetSpatialBlend(blend);
        // With these limits the gain at distance d is (20 - d) / 19 between 1 and 20, full when
        // closer and zero beyond.
        src->SetMinDistance(1);
        src->SetMaxDistance(20);
        // At 180 both ears get the same level, so reading the left channel alone is enough.
        src->SetSpread(180);
        return src;
    }
    // Left channel of the last frame mixed by the next engine frame (gains have settled by then).
    float LevelAfterFrame() {
        silent().SetCapture(true);
        // Throws away anything captured earlier, so that the output taken below belongs to this
        // one step.
        silent().TakeOutput();
        Step();
        const auto out = silent().TakeOutput();
        // Samples are interleaved in stereo, so the second from the end is the last left one. With
        // nothing mixed the answer is -1, which cannot be mistaken for silence.
        return out.empty() ? -1.0f : out[out.size() - 2];
    }
};

TEST_F(AudioComponentsTest, SourcesPlayOnTheFrameClockAndSeveralShareAnObject) {
    GameObject* pet = GameObject::Create("Pet");
    auto* voice = pet->AddComponent<AudioSource>();
    auto* steps = pet->AddComponent<AudioSource>();
    voice->SetPlayOnAwake(false);
    // 24000 frames at 48000 Hz last 0.5 s. The 15 steps below reach about 0.25 s, and 16 more go
    // one frame past the end.
    voice->SetClip(ConstantClip(0.5f, 24000, 48000, "Meow"));
    EXPECT_FALSE(voice->isPlaying()); // adding a source plays nothing
    voice->Play();
    steps->PlayDelayed(0.25f); // no clip: nothing to play
    EXPECT_FALSE(steps->isPlaying());
    ASSERT_EQ(pet->GetComponents<AudioSource>().size(), 2u);

    const auto list = mixer().sources();
    ASSERT_EQ(list.size(), 2u);
    // The owner is the packed id of the game object, not of the component, so both sources report
    // the same one.
    EXPECT_EQ(list[0].owner, pet->id().Pack());
    EXPECT_EQ(list[1].owner, pet->id().Pack());
    EXPECT_EQ(list[0].clipName, "Meow");

    Step(15);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NEAR(voice->time(), 0.25, 1.0 / 60);
    Step(16);
    EXPECT_FALSE(voice->isPlaying());
    // The silent clock mixed exactly the frames the engine's unscaled time reached.
    EXPECT_EQ(silent().framesMixed(), engine().unscaledTimeUs() * 48000 / 1000000);
}

TEST_F(AudioComponentsTest, PositionalSoundFollowsTheObjectsAndTheEnabledListener) {
    GameObject* camera = GameObject::Create("Camera");
    auto* ears = camera->AddComponent<AudioListener>();
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->transform()->SetPosition({40, 0, 0});
    auto* carrierEars = carrier->AddComponent<AudioListener>(); // enabled last: this one hears
    AudioSource* toy = MakeSource("Toy", 50.5f, 1);
    toy->Play();
    EXPECT_NEAR(LevelAfterFrame(), 0.25f, 1e-5); // 10.5 from the carrier
    // 15.25 from the carrier: (20 - 15.25) / 19 = 0.25 of the clip's 0.5.
    toy->transform()->SetPosition({55.25f, 0, 0});
    EXPECT_NEAR(LevelAfterFrame(), 0.125f, 1e-5);
    // Only the listener moves this time. It ends up 0.25 from the toy, inside the minimum
    // distance, so the level is the clip's full 0.5.
    carrier->transform()->SetPosition({55, 0, 0});
    EXPECT_NEAR(LevelAfterFrame(), 0.5f, 1e-5);

    carrierEars->SetEnabled(false); // the camera's ears again: 55.25 away
    EXPECT_EQ(mixer().activeListener(), ears->mixerHandle());
    EXPECT_NEAR(LevelAfterFrame(), 0.0f, 1e-6);
    // An inactive object takes its listener out of use too, so once the carrier is destroyed below
    // nobody is left to hear.
    camera->SetActive(false);
    carrierEars->SetEnabled(true);
    EXPECT_NEAR(LevelAfterFrame(), 0.5f, 1e-5);

    // No listener: positional sound is silent, flat sound still plays, one warning.
    GameObject::Destroy(carrier);
    // The toy is still looping, so a level of exactly 0.25 shows that it adds nothing to the flat
    // music.
    AudioSource* music = MakeSource("Music", 0, 0, 0.25f);
    music->Play();
    EXPECT_NEAR(LevelAfterFrame(), 0.25f, 1e-6);
    Step(3);
    EXPECT_EQ(CountLogs(LogType::Warning, "no audio listener"), 1);

    // The volume is static and belongs to no single listener, which is why it works here with none
    // left: 0.25 * 0.5 = 0.125.
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_NEAR(LevelAfterFrame(), 0.125f, 1e-6);
    AudioListener::SetVolume(0.0f); // master mute
    EXPECT_EQ(LevelAfterFrame(), 0.0f);
}

TEST_F(AudioComponentsTest, DisablingStopsAndDestroyingFreesTheSource) {
    AudioSource* a = MakeSource("A", 0, 0);
    AudioSource* b = MakeSource("B", 0, 0);
    a->Play();
    b->Play();
    Step();
    a->SetEnabled(false);
    EXPECT_FALSE(a->isPlaying());
    // Checked in the mixer as well, because the component's answer alone would not show that the
    // sound has really stopped.
    EXPECT_FALSE(mixer().IsPlaying(a->mixerHandle()));
    a->Play(); // refused, with a warning
    EXPECT_FALSE(mixer().IsPlaying(a->mixerHandle()));
    EXPECT_EQ(CountLogs(LogType::Warning, "disabled audio source"), 1);

    // Destroyed in an update: quiet from this frame's mix on, freed in the flush.
    const AudioSourceHandle bHandle = b->mixerHandle();
    GameObject::Destroy(b->gameObject());
    // With one source disabled and the other destroyed, nothing may be left in the mix. The handle
    // was copied beforehand because the component is gone after this step.
    EXPECT_EQ(LevelAfterFrame(), 0.0f);
    EXPECT_FALSE(mixer().IsValid(bHandle));
    EXPECT_EQ(mixer().sources().size(), 1u);

    // Play on awake: a source with a clip starts when its object becomes active.
    GameObject* later = GameObject::Create("Later", nullptr, false);
    auto* src = later->AddComponent<AudioSource>();
    // The object was created inactive, so the clip is in place before it wakes; a source that woke
    // without one would have nothing to start.
    src->SetClip(ConstantClip(0.5f, 48000));
    EXPECT_FALSE(src->isPlaying());
    later->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioComponentsTest, LowPassFilterOnTheObjectFollowsItsCutoffEveryFrame) {
    AudioSource* music = MakeSource("Music", 0, 0);
    // A second source on the same object, added before the filter, shows that one filter component
    // serves every source beside it.
    auto* second = music->gameObject()->AddComponent<AudioSource>();
    music->Play();
    auto* filter = music->gameObject()->AddComponent<AudioLowPassFilter>();
    EXPECT_FLOAT_EQ(filter->cutoffFrequency(), 5000);
    // What a 0.4 s tween from 5000 Hz to 800 Hz does, one frame at a time.
    for (int frame = 1; frame <= 24; ++frame) {
        // Falls by 175 Hz a frame: 4825 after the first, 2900 after the twelfth and 800 after the
        // last.
        const float cutoff = 5000.0f + (800.0f - 5000.0f) * float(frame) / 24.0f;
        filter->SetCutoffFrequency(cutoff);
        Step();
        ASSERT_FLOAT_EQ(mixer().GetLowPassCutoff(music->mixerHandle()), cutoff);
    }
    EXPECT_TRUE(mixer().HasLowPass(second->mixerHandle()));
    filter->SetEnabled(false);
    Step();
    EXPECT_FALSE(mixer().HasLowPass(music->mixerHandle()));
    filter->SetEnabled(true);
    Step();
    EXPECT_TRUE(mixer().HasLowPass(music->mixerHandle()));
    // Destroys the component alone; the object and both sources live on and must lose their
    // filters in the mixer.
    GameObject::Destroy(filter);
    Step(2);
    EXPECT_FALSE(mixer().HasLowPass(music->mixerHandle()));
    EXPECT_FALSE(mixer().HasLowPass(second->mixerHandle()));
}

TEST_F(AudioComponentsTest, TemplatesBuildSoundObjectsWithClipsFromTheResources) {
    testsupport::TempDir resources;
    Folders::SetResources(resources.Path());
    // A clip cached from another folder would otherwise be returned instead of the file written
    // here.
    Resources::ClearCache();
    // The template names its components by type, so the types must be registered before it is
    // parsed and built.
    RegisterAudioTypes();
    // Opening an output stream creates no folders, so this one must exist first.
    std::filesystem::create_directories(resources / "Audio");
    const auto wav = audiotest::MakeWav(1, 16, 1, 48000, std::vector<float>(4800, 0.5f));
    std::ofstream(resources / "Audio/titlesound.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));

    AudioClipRef clip = Resources::Load<AudioClip>("Audio/titlesound");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "titlesound");
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/missing"));

    auto tmpl = ObjectTemplate::Parse(R"({"name": "Panel", "components": [
        {"type": "AudioSource", "fields": {"clip": "Audio/titlesound", "volume": 0.5, "loop": true,
                                           "spatialBlend": 1, "maxDistance": 20, "playOnAwake": true}},
        {"type": "AudioLowPassFilter", "fields": {"cutoffFrequency": 800}}]})");
    ASSERT_TRUE(tmpl);
    GameObject* panel = tmpl->Instantiate();
    auto* src = panel->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->clip(), clip); // shared with the cache
    EXPECT_TRUE(src->isPlaying()); // played on awake with the fields already set
    EXPECT_FLOAT_EQ(mixer().GetVolume(src->mixerHandle()), 0.5f);
    EXPECT_TRUE(mixer().GetLoop(src->mixerHandle()));
    EXPECT_FLOAT_EQ(mixer().GetMaxDistance(src->mixerHandle()), 20);
    // The filter's cutoff reaches the mixer during a frame, unlike the source fields checked
    // above, which are there right after instantiation.
    Step();
    EXPECT_FLOAT_EQ(mixer().GetLowPassCutoff(src->mixerHandle()), 800);

    GameObject::Destroy(panel);
    // Lets the destroyed panel be freed before the cache, folders and component types it was built
    // from are reset for the tests that follow.
    Step();
    Resources::ClearCache();
    Folders::ResetToDefaults();
    ComponentTypes::Clear();
}

} // namespace
