/*
 * Runs PackageDownloader against an HTTP server inside the test, on top of a mainapp package that
 * is really installed. SetUp ships and launches that package first, because the download fills
 * gaps in the installed folder. Each test then starts a download and steps frames until IsDone,
 * and only after that reads the state, the error code and the requests the server saw.
 */
#include "PackageFixture.h"

#include "DownloadServer.h"
#include "content/PackageDownloader.h"
#include "engine/scene/GameObject.h"

#include <chrono>
#include <thread>

namespace {

using State = PackageDownloader::emState;

class PackageDownloaderTest : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        Ship("mainapp", 1, {{"mainapp/launch_ab", {{"assets/mainapp/prefabs/gamelaunch.prefab", "GameObject", "{}"}}, {}, {}}, {"mainapp/extra_ab", {{"assets/mainapp/texts/a.txt", "TextAsset", "A"}}, {}, {}}});
        AssetBundleManager* main = AssetBundleManager::Instance();
        ASSERT_NE(main, nullptr);
        StepUntilLaunched(*main);
        ASSERT_TRUE(main->IsReady);
        downloader = engine::GameObject::Create("pd")->AddComponent<PackageDownloader>();
        downloader->SetTimeoutMs(2000);
    }
    // Gives up after ten real seconds and returns false, so a stuck download fails the test
    // instead of hanging it. The sleep leaves real time for the network between frames.
    bool RunToEnd() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!downloader->IsDone && std::chrono::steady_clock::now() < until) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return downloader->IsDone;
    }
    contenttest::DownloadServer server;
    PackageDownloader* downloader = nullptr;
};

TEST_F(PackageDownloaderTest, FetchesOnlyTheMissingMainBundlesFromTheFirstAddress) {
    const std::string bundle = Installed("mainapp") + "/mainapp/extra_ab";
    const std::string original = engine::Files::ReadText(bundle).value_or("");
    ASSERT_FALSE(original.empty());
    // The request path has "mainapp" once, while the installed path has it twice: the package
    // folder, then the bundle's own name.
    server.Put("/cdn/AssetBundle/mainapp/extra_ab", contenttest::ServedFile(original));
    ASSERT_TRUE(engine::Files::DeleteFile(bundle));

    ASSERT_TRUE(downloader->StartDownload({server.Url("/cdn"), server.Url("/other")}, {"mainapp"}));
    EXPECT_FALSE(downloader->StartDownload({server.Url("/cdn")}, {"mainapp"})); // one at a time
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(downloader->CurrentState, State::Completed);
    EXPECT_EQ(engine::Files::ReadText(bundle).value_or(""), original);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/cdn/AssetBundle/mainapp/extra_ab");

    // Everything present: completes without a request.
    server.ClearRequests();
    ASSERT_TRUE(downloader->StartDownload({server.Url("/cdn")}, {"mainapp"}));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(downloader->CurrentState, State::Completed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PackageDownloaderTest, NoAddressOrNoPackageEndsFailed) {
    failOnErrorLogs = false;
    // A start with bad arguments is still accepted; the failure shows only in the state and error
    // code once the run has ended. The downloader can then be started again.
    ASSERT_TRUE(downloader->StartDownload({}, {"mainapp"}));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(downloader->CurrentState, State::Failed);
    EXPECT_EQ(downloader->ErrorCode, emErrorCode::InvalidURL);
    ASSERT_TRUE(downloader->StartDownload({server.Url("/cdn")}, {}));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(downloader->ErrorCode, emErrorCode::InvalidPackageName);
}

} // namespace
