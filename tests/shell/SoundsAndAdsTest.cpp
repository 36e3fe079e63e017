// Sounds by key, positional sources by index, fades by clip, and the ad helpers: the readiness poll,
// the once-per-process bridge handlers and hiding the banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "SoundManagerScope.h"
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/scene/GameObject.h"
#include "shell/AdUtil.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/UpdateGetfreeRewardStatu.h"
#include "tables/SoundTemplate.h"
#include "shell/TrackingScope.h"

namespace {

using engine::AudioSource;
using engine::GameObject;

// Checks the sound helpers of Common and the ad helpers around the bridge, each with its own
// fixture. Sounds go from a table key to a record and on to an audio source, whose clip, volume
// and count the tests read back. The ad tests raise bridge events by hand and look at the calls
// the host recorded and at the events in the tracking batch. Sound records, ad handlers and ad
// sources are static, so they are reset around the tests.
class SoundsTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        shelltest::StartSoundManager();
        // Gives the application object a frame to start before any test asks it for a sound.
        Step();
    }
    void TearDown() override {
        shelltest::StopSoundManager();
        shelltest::ShellFixture::TearDown();
    }
    // Name of the clip on the source that the key's record holds, or an empty string when the
    // record, its source or its clip is missing. Callers must rule out the empty result before
    // comparing names.
    static std::string Played(const std::string& key) {
        auto* info = RZSound2D::GetAudioInfo(key);
        auto* source = info ? info->Source.Get() : nullptr;
        return source && source->clip() ? source->clip()->name() : "";
    }
    static engine::AudioClipRef Clip(const char* name) {
        // 22050 * 4 samples at 22050 per second make four seconds of a constant level.
        return engine::AudioClip::FromSamples(name, 1, 22050, std::vector<float>(22050 * 4, 0.1f));
    }
};

TEST_F(SoundsTest, KeysBecomeRecordsAndNoRepetitionNeverRepeats) {
    const SoundTemplate* row = SoundTemplate::Dic().Find("Main:016");
    ASSERT_NE(row, nullptr);
    const SoundBaseInfo info = Common::ToSoundInfo(*row);
    EXPECT_EQ(info.key, "Main:016");
    EXPECT_EQ(info.Name, row->Name);
    EXPECT_EQ(info.PlayMode, "NoRepetitionRandom");
    EXPECT_FLOAT_EQ(info.Volume, row->Volume);
    EXPECT_EQ(info.FadeInCurveId, 0);
    EXPECT_EQ(info.FadeOutTime, 0);

    std::string last;
    for (int i = 0; i < 8; ++i) {
        Common::PlaySoundEffect("Main:016");
        const std::string now = Played("Main:016");
        ASSERT_FALSE(now.empty());
        // Only neighbouring plays must differ; a clip may return after another one has played. The
        // first round passes because the last name starts empty and the current one was just
        // checked not to be.
        EXPECT_NE(now, last) << "play " << i;
        last = now;
    }
    Common::PlaySoundEffect("Nope:404");
    Common::PlayBackground("Nope:405");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "not found SoundEffect key:Nope:404"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "not found SoundEffect key:Nope:405"), 1);
    EXPECT_EQ(Common::PlaySoundEffect3D(GameObject::Create("Toy"), "Nope:406", 0), nullptr);
    EXPECT_EQ(Common::GetAdsRealSize(), (engine::Vector2{0, 0}));
}

TEST_F(SoundsTest, PositionalSourcesByIndex) {
    GameObject* toy = GameObject::Create("Toy");
    toy->AddComponent<AudioSource>()->SetPlayOnAwake(false);
    // Index 3 lies past the single source the toy has, so one new source is appended and lands at
    // index 1. The gap up to 3 is not filled. The same call later finds two sources and appends a
    // third in the same way.
    AudioSource* second = Common::PlaySoundEffect3D(toy, "Main:016", 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(toy->GetComponents<AudioSource>().size(), 2u);
    EXPECT_EQ(toy->GetComponents<AudioSource>()[1], second);
    EXPECT_FLOAT_EQ(second->spatialBlend(), 1);
    EXPECT_FLOAT_EQ(second->minDistance(), 1);
    EXPECT_FLOAT_EQ(second->maxDistance(), 20);
    EXPECT_FLOAT_EQ(second->spread(), 180);
    Step();
    EXPECT_TRUE(Common::IsPlayingSoundEffect3D(toy, 1));
    Common::PlaySoundEffect3D(toy, "Main:016", 3);
    EXPECT_EQ(toy->GetComponents<AudioSource>().size(), 3u);
    // An index within the count reuses that source.
    Common::PlaySoundEffect3D(toy, Clip("splash"), true, 2, 9, 0.5f, 0, 0);
    EXPECT_EQ(toy->GetComponents<AudioSource>().size(), 3u);
    EXPECT_EQ(toy->GetComponents<AudioSource>()[0]->clip()->name(), "splash");
    Step();

    Common::StopSoundEffect3D(toy, 5); // past the end: nothing
    EXPECT_TRUE(Common::IsPlayingSoundEffect3D(toy, 0));
    EXPECT_FALSE(Common::IsPlayingSoundEffect3D(toy, 5));
    // An index of -1 stops every source on the object, while the 5 above, past the end, left them
    // all playing.
    Common::StopSoundEffect3D(toy, -1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Common::IsPlayingSoundEffect3D(toy, i)) << i;
}

TEST_F(SoundsTest, AFadeInStopsAFadeOutOfTheSameClip) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    AudioSource* out = Common::PlaySoundEffect3D(a, Clip("wind"), true, 1, 20, 1.0f, 0, 0);
    // Both objects get a clip named "wind", each made by its own call, so the two fades below
    // concern the same sound on different sources.
    AudioSource* in = Common::PlaySoundEffect3D(b, Clip("wind"), true, 1, 20, 1.0f, 0, 0);
    Step();
    Common::FadeOut(out, 1, 0);
    Step();
    Advance(0.5);
    const float heldAt = out->volume();
    // Halfway through a one second fade from 1 to 0. The tolerance leaves room for the fade moving
    // in whole frames.
    EXPECT_NEAR(heldAt, 0.5f, 0.05f);
    Common::FadeIn(in, 1, 0.8f);
    EXPECT_FLOAT_EQ(in->volume(), 0);
    Step();
    Advance(0.5);
    // Half of the way from 0 to 0.8. The first source must meanwhile stay at the volume it had
    // when this fade began, neither finishing its own fade nor jumping to 0.
    EXPECT_NEAR(in->volume(), 0.4f, 0.03f);
    EXPECT_FLOAT_EQ(out->volume(), heldAt); // stopped where it was
    Advance(0.6);
    EXPECT_NEAR(in->volume(), 0.8f, 1e-4);

    // A source without a clip only takes the start value; a destroyed one ends its fade silently.
    AudioSource* bare = GameObject::Create("Bare")->AddComponent<AudioSource>();
    // The fade would run from 0.3 to 1, but without a clip the volume is still 0.3 after its full
    // second.
    Common::FadeAction(bare, 1, 0.3f, 1);
    Advance(1.1);
    EXPECT_FLOAT_EQ(bare->volume(), 0.3f);
    Common::FadeOut(in, 1, 0);
    // The object goes away with its fade only just begun. The advance below covers the rest of
    // that fade, which must cope with the source being gone.
    GameObject::Destroy(b);
    Advance(1.1);
    Common::FadeIn(nullptr, 1, 1);
}

class AdsTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        shelltest::StartTrackingToNowhere("app7");
        // The bridge handlers are attached once per process, so without this reset a test would
        // depend on whether an earlier one had already attached them.
        UpdateGetfreeRewardStatu::ResetForTests();
        failOnErrorLogs = false;
    }
    void TearDown() override {
        shelltest::ShellFixture::TearDown();
        BrindlecapHelper::ResetForTests();
        UpdateGetfreeRewardStatu::ResetForTests();
    }
    // Counts the readiness questions in the host's call record; each comparison adds 0 or 1.
    int Asked() const {
        int n = 0;
        for (const auto& call : host->calls()) n += call.action == ZAZidadiAction::ACTION_RETSTR_REWARDEDVIDEO_IS_READY;
        return n;
    }
    static int Events(const std::string& name) {
        int n = 0;
        const std::string what = "\"$action\":\"" + name + "\"";
        const std::string& batch = BrindlecapHelper::SEND_JSON;
        for (auto at = batch.find(what); at != std::string::npos; at = batch.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(AdsTest, ReadinessIsPolledEveryFrameUntilReadyThenAgainAfterAVideo) {
    host->settings().rewardVideoReady = false;
    GameObject::Create("Ads")->AddComponent<UpdateGetfreeRewardStatu>();
    Step(3);
    // One question per frame while the answer is no. The next frame asks a fourth time and hears
    // yes, and the five frames after it ask nothing.
    EXPECT_EQ(Asked(), 3);
    EXPECT_FALSE(Common::IsGetFreeRewardVideoReady());
    host->settings().rewardVideoReady = true;
    Step();
    EXPECT_TRUE(Common::IsGetFreeRewardVideoReady());
    Step(5);
    EXPECT_EQ(Asked(), 4); // ready: no more questions
    // The start of a video uses up the readiness, so the next frame asks a fifth time. The close
    // further down clears the flag in the same way.
    ZAZidadi::Instance().OnGetFreeRewardVideoStart.Raise("k", 1);
    EXPECT_FALSE(Common::IsGetFreeRewardVideoReady(false, "ignored"));
    Step();
    EXPECT_EQ(Asked(), 5);
    EXPECT_TRUE(UpdateGetfreeRewardStatu::s_isGetfreeRewardReady);
    ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise("k", 1);
    EXPECT_FALSE(UpdateGetfreeRewardStatu::s_isGetfreeRewardReady);
}

TEST_F(AdsTest, EachBridgeEventIsTrackedOnceHoweverManyComponentsStart) {
    GameObject::Create("Ads1")->AddComponent<UpdateGetfreeRewardStatu>();
    GameObject::Create("Ads2")->AddComponent<UpdateGetfreeRewardStatu>();
    Step();
    // Drops whatever starting the components put in the batch, so the counts below cover only the
    // events raised here.
    BrindlecapHelper::SEND_JSON.clear();
    BQUtils::SetBQGetFreeAdsSource(7);
    ZAZidadi& bridge = ZAZidadi::Instance();
    bridge.onAdsClick.Raise(3);
    EXPECT_EQ(Events("rewardedVideo"), 1);
    bridge.onAdsClick.Raise(9); // an unknown kind reports nothing
    EXPECT_EQ(Events("rewardedVideo"), 1);
    EXPECT_EQ(Events("banner"), 0);

    // A close without a grant is a cancel; interstitial events need a source.
    BrindlecapHelper::SEND_JSON.clear();
    // No grant came before this close, so it is reported as a rewarded video event carrying
    // "UserCancel".
    bridge.OnGetFreeRewardVideoClose.Raise("never-granted", 0);
    EXPECT_EQ(Events("rewardedVideo"), 1);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find("UserCancel"), std::string::npos);
    BrindlecapHelper::SEND_JSON.clear();
    bridge.onInterstitialStart.Raise();
    // Nothing is reported while no interstitial source is set. Once source 2 is set, a failure is
    // reported and names "Cooldown".
    EXPECT_EQ(Events("interstitial"), 0);
    BQUtils::SetBQInterstitialAdsSource(2);
    bridge.onInterstitialFail.Raise();
    EXPECT_EQ(Events("interstitial"), 1);
    EXPECT_NE(BrindlecapHelper::SEND_JSON.find("Cooldown"), std::string::npos);
    // The sources are static, so both go back to 0 or the next test would start with them set.
    BQUtils::SetBQInterstitialAdsSource(0);
    BQUtils::SetBQGetFreeAdsSource(0);
}

TEST_F(AdsTest, HidingTheBannerHidesItsMaskAndTellsTheBridge) {
    BannerUtil::HideBannarAd(true); // no "GameUI": only the bridge hears of it
    ASSERT_FALSE(host->calls().empty());
    EXPECT_EQ(host->calls().back().action, 13);
    GameObject* ui = GameObject::Create("GameUI");
    // The mask sits two levels below "GameUI", so hiding it takes a search through deeper
    // descendants and not just direct children.
    GameObject* mask = GameObject::Create("BannerMask", GameObject::Create("Bar", ui));
    // Emptied so that the single recorded call can only come from the second hide. Hiding with
    // true or with false sends the bridge the same action.
    host->ClearCalls();
    BannerUtil::HideBannarAd(false);
    EXPECT_FALSE(mask->activeSelf());
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_EQ(host->calls().back().action, 13);
    BannerUtil::ShowBannarAd(BannerAdsPosition::Top);
    EXPECT_EQ(BannerUtil::mLastAdsPos, BannerAdsPosition::Bottom);
}

} // namespace
