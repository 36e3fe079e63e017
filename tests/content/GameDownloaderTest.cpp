/*
 * Runs whole package updates between an installed folder on disk and a new package on the loopback
 * server. Install and Publish write both sides from the same kind of bundle list, so a test states
 * an update as the difference between two lists. A downloader is then stepped until it is done,
 * and the checks look at its state, the files left on disk and the requests the server saw. The
 * address hook is process-wide: without it no run gets as far as a request, so the fixture sets it
 * for each test and clears it afterwards.
 */
#include "DownloadFixture.h"
#include "ServedPackage.h"

#include "content/AssetBundlePackerCommon.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/DownloadCache.h"
#include "content/GameDownloader.h"
#include "content/GameDownloaderManager.h"
#include "content/PackageDownloader.h"
#include "engine/scene/GameObject.h"

using AssetBundlePacker::Common;
using contenttest::Pattern;
using contenttest::ServedFile;
using State = GameDownloader::emState;

namespace {

class GameDownloaderTest : public DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        Common::GetAssetBundleDownloadURLBySubGameFunc = Hook;
    }
    // Turns the base address and the package name into the package's folder, so ".../cdn/" with
    // "Pet" gives ".../cdn/pet/". The cast to unsigned char is needed because tolower is undefined
    // for negative values.
    static std::string Hook(const std::string& url, const std::string& pack) {
        std::string lower = pack;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return url + lower + "/";
    }
    void TearDown() override {
        Common::GetAssetBundleDownloadURLBySubGameFunc = nullptr;
        AssetBundleSubGameManager::ResetForTests();
        DownloadFixture::TearDown();
    }
    std::string Installed(const std::string& file) const { return Common::PATH() + "/pet/" + file; }

    // Writes the installed package: description files and the bundle files present on the device.
    void Install(const std::vector<ServedBundle>& bundles) {
        // A bundle with empty data is listed in both description files but gets no file of its
        // own, which is how a test describes a bundle that is known but not on the device.
        ASSERT_TRUE(engine::Files::WriteText(Installed("AssetBundle"), MainManifestBytes(bundles)));
        ASSERT_TRUE(engine::Files::WriteText(Installed("ResourcesManifest.cfg"), ResourcesManifestText(bundles)));
        for (const auto& b : bundles) {
            if (!b.data.empty()) {
                ASSERT_TRUE(engine::Files::WriteText(Installed(b.name), b.data));
            }
        }
    }
    // Serves the new package under /cdn/pet/.
    void Publish(const std::vector<ServedBundle>& bundles) {
        server.Put("/cdn/pet/AssetBundle", ServedFile{MainManifestBytes(bundles)});
        server.Put("/cdn/pet/ResourcesManifest.cfg", ServedFile{ResourcesManifestText(bundles)});
        // Bundle names already begin with their package, so pet/keep_ab is served at
        // /cdn/pet/pet/keep_ab.
        for (const auto& b : bundles) server.Put("/cdn/pet/" + b.name, ServedFile{b.data});
    }
    GameDownloader* Make() {
        auto* d = engine::GameObject::Create("pet")->AddComponent<GameDownloader>();
        d->SetTimeoutMs(2000);
        return d;
    }
    // IsDone is also set by failed and cancelled runs, so a true result says only that the run
    // ended. Callers check CurrentState or ErrorCode next.
    bool RunToEnd(GameDownloader* d) {
        return StepUntil([&] { return d->IsDone; });
    }
};

TEST_F(GameDownloaderTest, UpdateFetchesAddedAndChangedBundlesDeletesRemovedOnesAndInstallsTheManifests) {
    Install({{"pet/keep_ab", "KEEP", Hash('1')},
             {"pet/change_ab", "OLD", Hash('2')},
             {"pet/gone_ab", "GONE", Hash('3')},
             {"pet/ignored_ab", "", Hash('4'), false, false, true}});
    // Compared with the installed list, keep_ab has the same hash, change_ab goes from 2 to 5,
    // added_ab is new and gone_ab is absent. The hash of ignored_ab changes as well, but the last
    // flag of its installed entry is set, so it must be left alone.
    const std::vector<ServedBundle> fresh = {{"pet/keep_ab", "KEEP", Hash('1')},
                                             {"pet/change_ab", "NEW!", Hash('5')},
                                             {"pet/added_ab", Pattern(1500), Hash('6')},
                                             {"pet/ignored_ab", "IGN", Hash('7')},
                                             {"mainapp/shared_ab", "MAIN", Hash('8')}};
    Publish(fresh);
    auto* d = Make();
    std::vector<State> states;
    int errors = 0, done = 0;
    // The event can come many times within one state, so only changes are noted. The list then
    // gives the order of the states, whatever the number of frames.
    d->OnUpdate.Add([&](GameDownloader* g) {
        if (states.empty() || states.back() != g->CurrentState) states.push_back(g->CurrentState);
    });
    d->OnError.Add([&](GameDownloader*, emErrorCode, std::string) { ++errors; });
    d->OnDone.Add([&](GameDownloader*) { ++done; });
    // The capital letter is deliberate input: the files must still come from /cdn/pet/ and land in
    // the folder pet.
    ASSERT_TRUE(d->StartDownload({server.Url("/cdn/")}, "Pet"));
    EXPECT_FALSE(d->StartDownload({server.Url("/cdn/")}, "Pet")); // one run at a time
    ASSERT_TRUE(RunToEnd(d));

    EXPECT_EQ(d->CurrentState, State::Completed);
    EXPECT_EQ(d->ErrorCode, emErrorCode::None);
    EXPECT_EQ(d->CurrentProgress(), 1.f);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(states, (std::vector<State>{State::VerifyURL, State::DownloadManifeset, State::DownloadAssetBundle, State::CopyCacheFile, State::Dispose, State::Completed}));
    EXPECT_EQ(d->CurrentURL(), server.Url("/cdn/pet/"));
    EXPECT_EQ(Read(Installed("pet/change_ab")), "NEW!");
    EXPECT_EQ(Read(Installed("pet/added_ab")), Pattern(1500));
    EXPECT_FALSE(engine::Files::Exists(Installed("pet/gone_ab")));
    EXPECT_EQ(Read(Installed("pet/keep_ab")), "KEEP");
    // Each is passed over for its own reason: an equal hash, the flag in the installed list, and
    // belonging to the main application.
    for (const char* untouched : {"/cdn/pet/pet/keep_ab", "/cdn/pet/pet/ignored_ab", "/cdn/pet/mainapp/shared_ab"})
        EXPECT_EQ(server.CountRequests(untouched), 0) << untouched;
    // The new description files are installed whole, with the entries of the bundles that were
    // passed over.
    EXPECT_EQ(Read(Installed("AssetBundle")), MainManifestBytes(fresh));
    EXPECT_EQ(Read(Installed("ResourcesManifest.cfg")), ResourcesManifestText(fresh));
    EXPECT_FALSE(engine::Files::Exists(Common::CACHE_PATH() + "/pet"));

    // Accepted again once ended.
    EXPECT_TRUE(d->StartCheckDownloadSize({server.Url("/cdn/")}, "pet"));
    // With the new description files in place nothing differs any more, so the size to download is
    // 0.
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d->TotalSize, 0);
}

TEST_F(GameDownloaderTest, AFailedUpdateKeepsTheOldManifestsAndTheNextAttemptSkipsWhatArrived) {
    failOnErrorLogs = false;
    Install({{"pet/base_ab", "BASE", Hash('1')}});
    const std::vector<ServedBundle> fresh = {{"pet/base_ab", "BASE", Hash('1')},
                                             {"pet/a_ab", Pattern(300), Hash('a')},
                                             {"pet/b_ab", Pattern(400), Hash('b')}};
    Publish(fresh);
    // The description files still list b_ab, but its request now gets 404, so the run fails after
    // the description files have been read.
    server.Remove("/cdn/pet/pet/b_ab");
    auto* d = Make();
    std::vector<emErrorCode> errors;
    d->OnError.Add([&](GameDownloader*, emErrorCode c, std::string) { errors.push_back(c); });
    ASSERT_TRUE(d->StartDownload({server.Url("/cdn/")}, "pet"));
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d->CurrentState, State::Failed);
    EXPECT_EQ(errors, std::vector<emErrorCode>{emErrorCode::DownloadAssetBundleFailed});
    // The old description must survive the failure. If the new one were installed now, the next
    // run would take b_ab for present and leave it out.
    EXPECT_EQ(Read(Installed("ResourcesManifest.cfg")), ResourcesManifestText({{"pet/base_ab", "BASE", Hash('1')}}));
    // The cache file is what the second attempt relies on. It lists a_ab with its hash and not
    // b_ab, so only b_ab is requested again.
    DownloadCache cache;
    cache.Load(d->DOWNLOADCACHE_FILE_PATH);
    EXPECT_EQ(cache.Data.AssetBundles.size(), 1u);
    EXPECT_EQ(cache.GetHash("pet/a_ab").value_or(""), Hash('a'));

    server.Put("/cdn/pet/pet/b_ab", ServedFile{Pattern(400)});
    server.ClearRequests();
    ASSERT_TRUE(d->StartDownload({server.Url("/cdn/")}, "pet"));
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d->CurrentState, State::Completed);
    EXPECT_EQ(server.CountRequests("/cdn/pet/pet/a_ab"), 0);
    EXPECT_EQ(server.CountRequests("/cdn/pet/pet/b_ab"), 1);
    EXPECT_EQ(Read(Installed("pet/b_ab")), Pattern(400));
}

TEST_F(GameDownloaderTest, RunsThatCannotStartEndFailedWithTheirCodes) {
    failOnErrorLogs = false;
    struct Case {
        const char* label;
        bool hook;
        std::vector<std::string> group;
        std::string pack;
        emErrorCode code;
        int errorEvents;
    };
    Publish({{"pet/a_ab", "A", Hash('1')}});
    // Without the hook the run fails before it reports anything, so no error event comes and only
    // ErrorCode tells the reason. The other three raise exactly one event.
    const Case cases[] = {
        {"no address hook", false, {server.Url("/cdn/")}, "pet", emErrorCode::PreprocessError, 0},
        {"no candidate address", true, {}, "pet", emErrorCode::InvalidURL, 1},
        {"description file missing", true, {server.Url("/none/")}, "pet", emErrorCode::DownloadMainConfigFileFailed, 1},
        {"package name leaving the folder", true, {server.Url("/cdn/")}, "../pet", emErrorCode::InvalidPackageName, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Set in both branches, since the first case leaves the hook empty for those after it.
        if (c.hook) {
            Common::GetAssetBundleDownloadURLBySubGameFunc = Hook;
        } else {
            Common::GetAssetBundleDownloadURLBySubGameFunc = nullptr;
        }
        auto* d = Make();
        int errors = 0;
        d->OnError.Add([&](GameDownloader*, emErrorCode, std::string) { ++errors; });
        // Starting succeeds even for these inputs. The failure appears only while the run is
        // stepped.
        ASSERT_TRUE(d->StartDownload(c.group, c.pack));
        ASSERT_TRUE(RunToEnd(d));
        EXPECT_EQ(d->CurrentState, State::Failed);
        EXPECT_EQ(d->ErrorCode, c.code);
        EXPECT_EQ(errors, c.errorEvents);
    }
    EXPECT_FALSE(engine::Files::Exists(dir / "persistent/AssetBundle/pet"));
}

// The size comes from the package's description, 300 + 200 + 50 = 550, and no request goes out for
// a_ab. The check counts the main application's bundle, whereas the download that follows leaves
// it out, so the two totals differ by 50.
TEST_F(GameDownloaderTest, SizeCheckSumsTheDownloadWithoutFetchingAndSubGamesSkipMainAppBundles) {
    Publish({{"pet/a_ab", Pattern(300), Hash('1')}, {"pet/b_ab", Pattern(200), Hash('2')}, {"mainapp/m_ab", Pattern(50), Hash('3')}});
    auto* d = Make();
    ASSERT_TRUE(d->StartCheckDownloadSize({server.Url("/cdn/")}, "pet"));
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d->CurrentState, State::Completed);
    EXPECT_EQ(d->TotalSize, 550); // nothing installed: every bundle, the main application's too
    EXPECT_EQ(server.CountRequests("/cdn/pet/pet/a_ab"), 0);

    // The same downloader goes from a finished size check to a real download, so the first run
    // must leave nothing behind that blocks the second.
    ASSERT_TRUE(d->StartDownload({server.Url("/cdn/")}, "pet"));
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d->CurrentState, State::Completed);
    EXPECT_EQ(Read(Installed("pet/b_ab")), Pattern(200));
    EXPECT_EQ(server.CountRequests("/cdn/pet/mainapp/m_ab"), 0);
}

TEST_F(GameDownloaderTest, ProgressWeighsEachState) {
    auto* d = Make();
    struct Case {
        State state;
        float complete, total, progress;
    };
    // Fetching bundles covers the range from 0 to 0.8, so 50 of 100 gives 0.4. Copying starts at
    // 0.8 and disposal at 0.9. VerifyURL adds nothing even when complete, and a total of 0 gives 0
    // instead of a division by zero.
    for (const Case& c : {Case{State::CopyCacheFile, 0, 2, 0.8f}, Case{State::Dispose, 0, 1, 0.9f},
                          Case{State::DownloadAssetBundle, 50, 100, 0.4f}, Case{State::Completed, 0, 0, 1.f},
                          Case{State::VerifyURL, 1, 1, 0.f}, Case{State::DownloadAssetBundle, 5, 0, 0.f}}) {
        d->CurrentState = c.state;
        d->CurrentStateCompleteValue = c.complete;
        d->CurrentStateTotalValue = c.total;
        EXPECT_FLOAT_EQ(d->CurrentProgress(), c.progress) << static_cast<int>(c.state);
    }
}

TEST_F(GameDownloaderTest, ManagerRunsFiveAtOnceAndStartsTheRestAsFinishedOnesAreRemoved) {
    failOnErrorLogs = false;
    Common::GetAssetBundleDownloadURLBySubGameFunc = nullptr; // every run fails at once
    auto* manager = GameDownloaderManager::Instance();
    int doneEvents = 0;
    manager->OnDone.Add([&](GameDownloader*) { ++doneEvents; });
    for (int i = 0; i < 7; ++i) manager->StartDownload(server.Url("/cdn/"), "game" + std::to_string(i));
    // Counts the packages that have left the queue. A queued one has a downloader in state None. A
    // missing downloader counts as started, because the manager drops finished ones.
    auto started = [&] {
        int n = 0;
        for (int i = 0; i < 7; ++i)
            if (auto* d = manager->GetDownloader("game" + std::to_string(i)); d == nullptr || d->CurrentState != State::None) ++n;
        return n;
    };
    // The loop's first pass ran inside the first request, before anything was queued.
    Step(5);
    EXPECT_EQ(started(), 0);
    // The manager's loop works in passes about a second apart, so frames alone start nothing and
    // the clock has to be moved on. The first pass with a filled queue starts five.
    Advance(1.0);
    Step(5);
    EXPECT_EQ(started(), 5);
    EXPECT_EQ(doneEvents, 5);
    // Each further second brings one more start, 5 to 6 to 7, although all of the first five had
    // already failed.
    Advance(1.0);
    Step(2);
    EXPECT_EQ(started(), 6);
    Advance(1.0);
    Step(2);
    EXPECT_EQ(started(), 7);
    EXPECT_EQ(doneEvents, 7);

    // Cancelling a package without a downloader makes one, cancelled and done.
    int cancelled = 0;
    // Added beside the first handler and counting only cancelled downloaders, so the earlier
    // failures don't disturb the result.
    manager->OnDone.Add([&](GameDownloader* g) { cancelled += g->CurrentState == State::Cancel ? 1 : 0; });
    manager->CancelDownload("other");
    ASSERT_NE(manager->GetDownloader("other"), nullptr);
    EXPECT_EQ(manager->GetDownloader("other")->CurrentState, State::Cancel);
    EXPECT_TRUE(manager->GetDownloader("other")->IsDone);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(GameDownloaderTest, PackageDownloaderWaitsForTheMainPackage) {
    auto* p = engine::GameObject::Create("pd")->AddComponent<PackageDownloader>();
    // No main package is installed here, so the request is refused at once and the state must not
    // leave None.
    EXPECT_FALSE(p->StartDownload({server.Url("/cdn/")}, {"mainapp"}));
    EXPECT_EQ(p->CurrentState, PackageDownloader::emState::None);
}

} // namespace
