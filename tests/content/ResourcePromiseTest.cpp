#include "PackageFixture.h"

namespace {

class ResourcePromiseTest : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        Ship("mainapp", 1, {{"mainapp/common_ab", {{"assets/mainapp/texts/hello.txt", "TextAsset", "main"}}, {}, {}}});
        Ship("pet", 1, {{"pet/texts_ab", {{"assets/game/pet/texts/pet.txt", "TextAsset", "pet"}}, {"mainapp/missing_ab"}, {}},
                        {"pet/more_ab", {{"assets/game/pet/texts/ok.txt", "TextAsset", "ok"}}, {}, {}}});
    }
    template <class T>
    static std::string Outcome(const engine::Promise<std::shared_ptr<T>>& p) {
        if (p.IsResolved()) return *p.Value() ? "value:" + (*p.Value())->text() : "value:none";
        if (p.IsRejected()) return "error:" + p.Error();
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

    EXPECT_EQ(Outcome(ResourcesManager::LoadMainAppResourcePromise<engine::TextAsset>("Texts/hello.txt")), "value:main");
    EXPECT_EQ(Outcome(ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/ok.txt")), "value:ok");
    EXPECT_EQ(Outcome(ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/none.txt")),
              "error:can NOT find asset's assetbundles:assets/game/pet/texts/none.txt");
    EXPECT_EQ(Outcome(ResourcesManager::LoadPromise<engine::TextAsset>("", false)), "error:asset path is NullOrEmpty");

    // A bundle whose dependency is missing: the retry question is asked once more, then the promise rejects.
    int asked = 0;
    auto failing = ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/pet.txt", [&] { return ++asked < 5; });
    EXPECT_EQ(Outcome(failing), "error:can NOT load asset's assetbundles:assets/game/pet/texts/pet.txt");
    EXPECT_EQ(asked, 1);
    auto refused = ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/pet.txt", [] { return false; });
    EXPECT_TRUE(refused.IsRejected());

    // Original pattern with nothing built in: rejected instead of left pending.
    ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
    EXPECT_TRUE(ResourcesManager::LoadByRelativePathPromise<engine::TextAsset>("Texts/ok.txt").IsRejected());
    ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();

    auto all = ResourcesManager::LoadByRelativePathPromiseAll<engine::TextAsset>({"Texts/ok.txt", "Texts/ok.txt"});
    ASSERT_TRUE(all.IsResolved());
    EXPECT_EQ(all.Value()->size(), 2u);
    EXPECT_TRUE(ResourcesManager::LoadByRelativePathPromiseAll<engine::TextAsset>({"Texts/ok.txt", "Texts/none.txt"}).IsRejected());
}

} // namespace
