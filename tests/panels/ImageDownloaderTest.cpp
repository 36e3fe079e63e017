/*
 * Runs the shared image downloader against a local scripted server, and the reader of the host's
 * picture cache against files written into the test's folder. The downloader takes addresses into
 * a queue, starts them frame by frame up to a limit, and hands each result to the address's own
 * callback and to the shared OnDone or OnError. The first test holds every answer back to make the
 * queue and the limit visible, then lets all of them finish. The cache reader works without the
 * server: an address is turned into a key, and the key into a file name.
 */
#include <gtest/gtest.h>

#include "app_frame/PromoteFixture.h"
#include "panels/promotion/ImageDownloader.h"
#include "panels/promotion/NativeCachedFile.h"

namespace {

class ImageDownloaderTest : public PromoteFixture {};

TEST_F(ImageDownloaderTest, DownloadsStartOneAFrameInQueueOrderAndNeverMoreThanTenAtOnce) {
    // A stalled answer keeps its download running, so started downloads pile up until the limit
    // stops them.
    server().Route("GET", "/slow/*", testsupport::ScriptedAnswer::StallAnswer());
    ImageDownloader* downloader = ImageDownloader::Instance();
    std::vector<std::string> urls;
    for (int i = 0; i < 14; ++i) urls.push_back(server().Url("/slow/" + std::to_string(i) + ".png"));
    std::vector<int> widths;
    std::vector<ImageDownloader::TextureCallback> callbacks;
    // A null texture is recorded as -1, so a failed download still counts towards the 14 results
    // awaited below.
    for (int i = 0; i < 14; ++i)
        callbacks.push_back([&widths](std::shared_ptr<engine::Texture2D> t) { widths.push_back(t ? t->width() : -1); });
    downloader->GetAll(urls, callbacks);
    // Plain frames: held requests never leave the client, so nothing waits for them to end.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(server().Count(), 3u) << "one start a frame";
    // With the first three this makes 15 frames, enough for all 14 at one start a frame. Only 10
    // have started and 4 wait, so the limit is what holds them.
    for (int i = 0; i < 12; ++i) Step();
    EXPECT_EQ(downloader->mCurrentCount, ImageDownloader::MAX_REQUEST);
    EXPECT_EQ(server().Count(), 10u);
    EXPECT_EQ(downloader->mQueue.size(), 4u);

    // The route changes before the release, so the four still queued do not stall when their turn
    // comes.
    server().Route("GET", "/slow/*", Picture(70));
    server().ReleaseStalls();
    ASSERT_TRUE(StepUntil([&] { return widths.size() == 14u; }));
    const auto asked = server().Requests();
    ASSERT_EQ(asked.size(), 14u);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(asked[std::size_t(i)].path, "/slow/" + std::to_string(i) + ".png");
    // Each finished download must give its place back, or the downloader would in time stop
    // starting new ones.
    EXPECT_EQ(downloader->mCurrentCount, 0);
}

TEST_F(ImageDownloaderTest, AFinishedDownloadReachesItsCallbackAndOnDoneAFailedOneOnlyOnError) {
    server().Route("GET", "/pic.png", Picture(80));
    ImageDownloader* downloader = ImageDownloader::Instance();
    std::vector<std::string> events;
    downloader->OnDone = [&events](const engine::HttpOperationPtr&, std::shared_ptr<engine::Texture2D> t) {
        events.push_back("done " + std::to_string(t ? t->width() : -1));
    };
    downloader->OnError = [&events](const engine::HttpOperationPtr&, const std::string& error) { events.push_back("error " + error); };
    // The second address has no callback of its own: the list is shorter.
    downloader->GetAll({server().Url("/pic.png"), server().Url("/missing.png")},
                       {[&events](std::shared_ptr<engine::Texture2D> t) { events.push_back("own " + std::to_string(t->width())); }});
    // Without a callback of its own, this download shows up only as the second "done 80".
    downloader->GetOne(server().Url("/pic.png"), nullptr);
    // An address that is no web address reads nothing of this machine.
    const std::string local = (dir / "local.png").string();
    engine::Files::WriteBytes(local, engine::AsBytes(Png(80)));
    downloader->GetOne("file://" + local, [&events](std::shared_ptr<engine::Texture2D>) { events.push_back("read"); });
    Pump(8);
    // Four requests give five events, because the first reaches its own callback and then OnDone.
    // The failed ones add nothing but their error, and "read" never appears.
    EXPECT_EQ(events, (std::vector<std::string>{"own 80", "done 80", "error HTTP/1.1 404 Not Found", "done 80", "error not an http or https address"}));
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Start: " + server().Url("/missing.png")), 1);
}

TEST_F(ImageDownloaderTest, TheHostsCacheIsReadByTheAddressesKeyOnly) {
    engine::Folders::SetTemporaryCache(dir / "tmp");
    // This is the well-known MD5 digest of "abc", so the key is the lowercase hex MD5 of the
    // address text.
    EXPECT_EQ(NativeCachedFile::GetPicassoKey("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(NativeCachedFile::PICASSO_ROOT(), (dir / "tmp").generic_string() + "/cache/picasso-cache/");
    const std::string address = "https://cdn.example.com/icons/a.png";
    const std::string png = Png(90);
    // The picture's file is named by the key plus ".1".
    engine::Files::WriteBytes(NativeCachedFile::PICASSO_ROOT() + NativeCachedFile::GetPicassoKey(address) + ".1",
                              engine::AsBytes(png));
    auto texture = NativeCachedFile::GetPicassoTexture(address);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 90);
    EXPECT_FALSE(texture->name().empty());
    EXPECT_EQ(NativeCachedFile::mCachedKey.at(address), NativeCachedFile::GetPicassoKey(address));

    // An address that looks like a path still names only its key's file inside the folder.
    engine::Files::WriteBytes(dir / "tmp" / "cache" / "secret.1", engine::AsBytes(png));
    // Joined as plain text, this address would lead from picasso-cache up to the secret.1 just
    // written and find a picture. Null shows that the key was used instead.
    EXPECT_EQ(NativeCachedFile::GetPicassoTexture("../secret"), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "File not in picasso cache: ../secret"), 1);
    EXPECT_EQ(NativeCachedFile::GetPicassoTexture(""), nullptr);
}

} // namespace
