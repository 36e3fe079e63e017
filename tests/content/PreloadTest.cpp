// The web road on the desktop: bundles preloaded through file-address requests, shared requests,
// retries without CRC, list preloads, and the waits that must end instead of hanging.
#include "PackageFixture.h"

#include "engine/platform/Device.h"
#include "engine/templates/ObjectTemplate.h"

namespace {

// Starts each test with a launched main manager and three small bundles. Only b_ab has a
// dependency, a_ab, which the dependency and manifest checks rely on.
class PreloadTest : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Ship("mainapp", 1,
             {{"mainapp/a_ab", {{"assets/mainapp/texts/a.txt", "TextAsset", "A"}}, {}, {}},
              {"mainapp/b_ab", {{"assets/mainapp/texts/b.txt", "TextAsset", "B"}}, {"mainapp/a_ab"}, {}},
              {"mainapp/c_ab", {{"assets/mainapp/texts/c.txt", "TextAsset", "C"}}, {}, {}}});
        main = AssetBundleManager::Instance();
        StepUntilLaunched(*main);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use main without checking it again.
        ASSERT_TRUE(main->IsReady);
    }
    // The retry hook is static and may hold references to a test's locals, so it is cleared before
    // the next test. Reachability is reset because some tests end with the network off.
    void TearDown() override {
        AssetBundleManager::OnClickRetry = nullptr;
        engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        PackageFixture::TearDown();
    }
    // Runs frames until the task ends (file reads finish on the HTTP worker, so real time bounds it).
    bool Finish(engine::TaskHandle task) {
        return StepUntil([&task] { return !task.isRunning(); }, 60);
    }
    std::string Root() const { return main->ResRoot(); }

    AssetBundleManager* main = nullptr;
};

TEST_F(PreloadTest, SharedRequestsAndBundlesAlreadyKept) {
    std::vector<AssetBundleManager::BundlePtr> got;
    auto keep = [&got](AssetBundleManager::BundlePtr b) { got.push_back(b); };
    // After the name and address come the success, progress and error callbacks. Both coroutines
    // start before a frame is run, so the second meets the first one's request still in flight.
    auto first = main->StartCoroutine(main->PreloadAssetBundleCoroutine("mainapp/a_ab", Root() + "mainapp/a_ab", keep, {}, {}, true, 0, {}));
    auto second = main->StartCoroutine(main->PreloadAssetBundleCoroutine("mainapp/a_ab", Root() + "mainapp/a_ab", keep, {}, {}, true, 0, {}));
    EXPECT_EQ(main->mCacheRequests.size(), 1u); // one request for both
    ASSERT_TRUE(Finish(first) && Finish(second));
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0]);
    // Equal pointers show that the bundle was loaded once and handed to both callers.
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(AssetBundleManager::assetbundleDic.at("mainapp/a_ab"), got[0]);
    EXPECT_TRUE(main->mCacheRequests.empty());

    // Kept already: handed over at once with full progress, no request.
    float progress = 0;
    // The bogus address would fail if it were fetched. No frame is run before the checks, so the
    // callbacks must fire inside StartCoroutine itself: got grows from 2 to 3 right away.
    main->StartCoroutine(main->PreloadAssetBundleCoroutine("mainapp/a_ab", "unused", keep, [&progress](float p) { progress = p; }, {}, true, 0, {}));
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(progress, 1.0f);
    EXPECT_TRUE(main->mCacheRequests.empty());

    std::vector<std::string> errors;
    // The network is still up for this call, so the pet name is refused for its package prefix
    // alone.
    main->StartCoroutine(main->PreloadAssetBundleCoroutine("pet/x_ab", "unused", keep, {}, [&errors](const std::string& e) { errors.push_back(e); }, true, 0, {}));
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    // This needs a bundle that is not kept yet: a_ab would be handed over without a request, and
    // the network state would not show.
    main->StartCoroutine(main->PreloadAssetBundleCoroutine("mainapp/c_ab", "unused", keep, {}, [&errors](const std::string& e) { errors.push_back(e); }, true, 0, {}));
    EXPECT_EQ(errors, (std::vector<std::string>{"Not support assetbundle name: pet/x_ab", "NetworkReachability.NotReachable : mainapp/c_ab"}));
}

TEST_F(PreloadTest, AFailedFetchIsTriedOnceMoreThenReportedAndAListStopsThere) {
    failOnErrorLogs = false;
    std::vector<std::string> errors;
    auto task = main->StartCoroutine(main->PreloadAssetBundleCoroutine("mainapp/none_ab", Root() + "mainapp/none_ab", {}, {},
                                                                       [&errors](const std::string& e) { errors.push_back(e); }, true, 0, {}));
    ASSERT_TRUE(Finish(task));
    // Two attempts in all: the first failure logs 1 --> 2 and leads to another try, the second
    // logs 2 --> 2 and ends it. The error callback runs once, after the last attempt.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Tried: 1 --> 2"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Tried: 2 --> 2"), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\nError Fetch:" + Root() + "mainapp/none_ab"), std::string::npos);

    // A list stops at the first failure; what came before stays kept.
    std::optional<std::string> rejected;
    bool finished = false;
    std::vector<float> progress;
    // The bad name sits in the middle on purpose: a_ab shows that earlier work is kept, and c_ab
    // that nothing after the failure is loaded.
    auto list = main->StartCoroutine(main->PreloadGivenAssetBundlesCoroutine(
        {"mainapp/a_ab", "mainapp/none_ab", "mainapp/c_ab"}, [&progress](float p) { progress.push_back(p); },
        [&finished](std::vector<AssetBundleManager::BundlePtr>) { finished = true; }, [&rejected](const std::string& e) { rejected = e; }));
    ASSERT_TRUE(Finish(list));
    // Exactly one of the two outcome callbacks may run, so a failed list must not also report
    // itself finished.
    EXPECT_TRUE(rejected);
    EXPECT_FALSE(finished);
    EXPECT_EQ(AssetBundleManager::assetbundleDic.count("mainapp/a_ab"), 1u);
    EXPECT_EQ(AssetBundleManager::assetbundleDic.count("mainapp/c_ab"), 0u);
    for (float p : progress) EXPECT_LE(p, 1.0f);

    // With dependencies: the dependency first, then the bundle.
    AssetBundleManager::BundlePtr b;
    // This method returns a running task itself, so it is not wrapped in StartCoroutine. The
    // failed list above already left a_ab among the kept bundles, so the dependency is there
    // before b_ab is loaded.
    auto deps = main->PreloadAssetBundleWithDependenciesCo("mainapp/b_ab", [&b](AssetBundleManager::BundlePtr x) { b = x; }, {});
    ASSERT_TRUE(Finish(deps));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->Contains("assets/mainapp/texts/b.txt"));
}

TEST_F(PreloadTest, ManifestFetchesEndWhenTheRetryQuestionSaysGiveUp) {
    failOnErrorLogs = false;
    const std::string manifest = Installed("mainapp") + "/AssetBundle";
    const std::string aside = Installed("mainapp") + "/AssetBundle.aside";
    // Moving the file makes the fetch fail while keeping its content for the later retry. The
    // manifest read at launch is dropped too, or the checks below could pass on the old one.
    engine::Files::Move(manifest, aside);
    main->MainManifest.reset();
    int asked = 0;
    bool answer = false;
    // The lambda reads answer by reference, so changing the variable later changes the reply
    // without setting the hook again. The file is moved back before the reply because a retry may
    // start from inside it.
    AssetBundleManager::OnClickRetry = [&](std::function<void(bool)> reply) {
        ++asked;
        if (answer) engine::Files::Move(aside, manifest); // the player fixed things, then retried
        reply(answer);
    };
    // The first round answers no: one question, then the coroutine ends with no manifest.
    ASSERT_TRUE(Finish(main->StartCoroutine(main->LoadMainManifest())));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(main->MainManifest);

    answer = true;
    // The file is still aside when this starts, so the first fetch fails and asks once more. The
    // retry then finds the file, which is why asked stops at 2.
    ASSERT_TRUE(Finish(main->StartCoroutine(main->LoadMainManifest())));
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(main->MainManifest);
    EXPECT_EQ(main->MainManifest->GetAllDependencies("mainapp/b_ab"), (std::vector<std::string>{"mainapp/a_ab"}));

    main->ResourcesManifest.reset();
    ASSERT_TRUE(Finish(main->StartCoroutine(main->LoadResourcesManifest())));
    ASSERT_TRUE(main->ResourcesManifest);
    // Three entries match the three bundles shipped in SetUp.
    EXPECT_EQ(main->ResourcesManifest->RawData.AssetBundles.size(), 3u);

    // No network and nobody to ask: the check ends with an error instead of waiting for ever.
    AssetBundleManager::OnClickRetry = nullptr;
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    // Clearing first makes the count below cover this network check alone.
    ClearLogs();
    ASSERT_TRUE(Finish(main->StartCoroutine(main->CheckNetwork())));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "giving up the network check"), 1);
}

TEST_F(PreloadTest, ABundlePromiseSettlesEitherWay) {
    failOnErrorLogs = false;
    auto loaded = main->LoadAssetBundlePromise("mainapp/c_ab");
    EXPECT_TRUE(loaded.isResolved()); // on disk: at once

    auto missing = main->LoadAssetBundlePromise("mainapp/gone_ab");
    // The wait ends on either outcome, so an unexpected success fails the next check instead of
    // using up the time limit.
    StepUntil([&missing] { return missing.isRejected() || missing.isResolved(); });
    EXPECT_TRUE(missing.isRejected());
}

} // namespace
