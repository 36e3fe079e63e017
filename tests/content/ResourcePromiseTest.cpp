/*
 * Checks that asset loads made through promises end in a value or an error, for both the main
 * package and a sub-game package. Each test launches the main manager, relaunches the sub-game
 * manager for pet and then loads through ResourcesManager, which turns short paths into full asset
 * paths. Loads served from disk settle within the call, while a bundle found nowhere on disk needs
 * frames and real time. A retry question passed to a load decides whether a failed fetch is tried
 * again.
 */
#include "PackageFixture.h"

#include <chrono>
#include <thread>

namespace {

class ResourcePromiseTest : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        Ship("mainapp", 1, {{"mainapp/common_ab", {{"assets/mainapp/texts/hello.txt", "TextAsset", "main"}}, {}, {}}});
        // texts_ab names a dependency that is not shipped, while more_ab has none. The first
        // covers loading despite a gap, the second the ordinary case.
        Ship("pet", 1, {{"pet/texts_ab", {{"assets/game/pet/texts/pet.txt", "TextAsset", "pet"}}, {"mainapp/missing_ab"}, {}}, {"pet/more_ab", {{"assets/game/pet/texts/ok.txt", "TextAsset", "ok"}}, {}, {}}});
    }
    template <class T>
    static std::string Outcome(const engine::Promise<std::shared_ptr<T>>& p) {
        if (p.isResolved()) return *p.value() ? "value:" + (*p.value())->text() : "value:none";
        if (p.isRejected()) return "error:" + p.error();
        return "pending";
    }
};

TEST_F(ResourcePromiseTest, EveryRequestSettles) {
    failOnErrorLogs = false;
    auto& main = *AssetBundleManager::Instance();
    auto& sub = *AssetBundleSubGameManager::Instance();
    // Launching managers reject at once.
    EXPECT_EQ(Outcome(main.LoadAssetPromise<engine::TextAsset>("assets/mainapp/texts/hello.txt")), "error:AssetBundleManager is NOT ready");
    StepUntilLaunched(main);
    sub.Relaunch("pet", false);
    StepUntilLaunched(sub);

    // The short path is lowercased and given the package's root, so Texts/hello.txt finds
    // assets/mainapp/texts/hello.txt. The relative loads below do the same with assets/game/pet.
    EXPECT_EQ(Outcome(ResourcesManager::LoadMainAppResourcePromise<engine::TextAsset>("Texts/hello.txt")), "value:main");
    EXPECT_EQ(Outcome(ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/ok.txt")), "value:ok");
    EXPECT_EQ(Outcome(ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/none.txt")),
              "error:can NOT find asset's assetbundles:assets/game/pet/texts/none.txt");
    EXPECT_EQ(Outcome(ResourcesManager::LoadPromise<engine::TextAsset>("", false)), "error:asset path is NullOrEmpty");

    // A bundle whose dependency is missing: fetched on its own, it still gives its asset.
    int asked = 0;
    auto counting = [&asked](std::function<void(bool)> reply) {
        ++asked;
        reply(false);
    };
    // No frame is run between the call and the check, so anything that had to wait would read as
    // pending here.
    EXPECT_EQ(Outcome(ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/pet.txt", counting)), "value:pet");
    EXPECT_EQ(asked, 0) << "nothing failed, nothing asked";
    EXPECT_TRUE(AssetBundleSubGameManager::OnClickRetry) << "the first hook given becomes the package's question";
    EXPECT_FALSE(AssetBundleManager::OnClickRetry) << "each manager type keeps its own";

    // Original pattern with nothing built in: rejected instead of left pending.
    ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
    EXPECT_TRUE(ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/ok.txt").isRejected());
    ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();

    auto all = ResourcesManager::LoadByRelativePathPromiseAll<engine::TextAsset>({"Texts/ok.txt", "Texts/ok.txt"});
    ASSERT_TRUE(all.isResolved());
    // Naming a path twice gives two results; duplicates are not merged.
    EXPECT_EQ(all.value()->size(), 2u);
    // One failing path rejects the whole group, even though the other could load.
    EXPECT_TRUE(ResourcesManager::LoadByRelativePathPromiseAll<engine::TextAsset>({"Texts/ok.txt", "Texts/none.txt"}).isRejected());
}

// A bundle that is nowhere on disk is fetched by request; when that fails the retry question is
// asked, and a retry after the player put things right gives the asset; giving up rejects.
TEST_F(ResourcePromiseTest, AFailedFetchAsksTheRetryQuestion) {
    failOnErrorLogs = false;
    auto& main = *AssetBundleManager::Instance();
    auto& sub = *AssetBundleSubGameManager::Instance();
    StepUntilLaunched(main);
    sub.Relaunch("pet", false);
    StepUntilLaunched(sub);
    const std::string installed = Installed("pet") + "/pet/more_ab";
    const std::string shipped = Shipped("pet") + "/pet/more_ab";
    // The bytes are read before both copies are deleted, since the retry question later writes
    // them back.
    const auto bytes = engine::Files::ReadBytes(shipped);
    ASSERT_TRUE(bytes);
    // Both the installed and the shipped copy have to go, or the load could still find the bundle
    // on disk and never reach the fetch.
    engine::Files::DeleteFile(installed);
    engine::Files::DeleteFile(shipped);

    int asked = 0;
    bool fix = true;
    // The file is restored before the reply, because the reply may start the retry at once. fix is
    // captured by reference, so the same question serves the give-up case later.
    auto question = [&](std::function<void(bool)> reply) {
        ++asked;
        if (fix) engine::Files::WriteBytes(installed, *bytes);
        reply(fix);
    };
    auto pending = [](const auto& p) { return !p.isResolved() && !p.isRejected(); };
    // The fetch is a real request finishing on its own thread: frames alone do not make it arrive.
    auto settle = [this, &pending](const auto& p) {
        for (int i = 0; i < 2000 && pending(p); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto fixed = ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/ok.txt", question);
    settle(fixed);
    EXPECT_EQ(Outcome(fixed), "value:ok");
    // One failure, one question: the retry finds the restored file and does not ask again.
    EXPECT_EQ(asked, 1);

    AssetBundleSubGameManager::ResetForTests(); // forget the loaded bundle
    // The first question wrote this file back, so it must be removed again for the next fetch to
    // fail.
    engine::Files::DeleteFile(installed);
    fix = false;
    auto givenUp = ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/ok.txt", question);
    settle(givenUp);
    EXPECT_TRUE(givenUp.isRejected());
    EXPECT_EQ(asked, 2);
    // The file is still missing, but this load brings no question. That asked stays at 2 shows the
    // question from the earlier load is not put again.
    auto unasked = ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/ok.txt");
    settle(unasked);
    EXPECT_TRUE(unasked.isRejected()) << "without a question of its own a failed fetch rejects";
    EXPECT_EQ(asked, 2);
}

} // namespace
