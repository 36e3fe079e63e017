/*
 * Checks the downloader that fetches listed bundles from a server into a root folder, with a
 * manifest giving sizes and hashes. Serve puts the bundles on the test server and builds the
 * matching manifest, Start hands over the names, and frames are stepped until the downloader
 * reports that it is done. Names end up among the completed, failed or incomplete downloads, and
 * the tests compare these lists with the files on disk and the requests the server saw.
 */
#include "DownloadFixture.h"
#include "ServedPackage.h"

#include "content/AssetBundleDownloader.h"
#include "content/Compress.h"

using contenttest::Pattern;
using contenttest::ServedFile;

namespace {

class AssetBundleDownloaderTest : public DownloadFixture {
protected:
    // Serves the bundles under /pkg/ (compressed ones as ".7z") and answers their resources manifest.
    std::optional<ResourcesManifest> Serve(const std::vector<ServedBundle>& bundles) {
        // Only compressed bundles add an entry, in the order of the list, so an index here is not
        // an index into bundles.
        std::vector<long long> compressedSizes;
        for (const auto& b : bundles) {
            std::string body = b.data;
            if (b.compress) {
                // Each compressed bundle goes through the same two scratch files, so the archive
                // has to be read into body before the next one overwrites it.
                engine::Files::WriteText(dir / "plain.bin", b.data);
                Compress::CompressFile((dir / "plain.bin").generic_string(), (dir / "plain.bin.7z").generic_string());
                body = Read(dir / "plain.bin.7z");
                compressedSizes.push_back(static_cast<long long>(body.size()));
            }
            server.Put("/pkg/" + (b.compress ? b.name + ".7z" : b.name), ServedFile{body});
        }
        return ResourcesManifest::LoadContent(ResourcesManifestText(bundles, compressedSizes));
    }
    // Answers whether the downloader finished, which the callers assert before they look at any
    // result.
    bool RunToEnd(AssetBundleDownloader& d) {
        return StepUntil([&] { return d.IsDone; });
    }
};

TEST_F(AssetBundleDownloaderTest, BundlesArriveOneAfterAnotherAndCompressedOnesAreUnpacked) {
    failOnErrorLogs = false; // the start without a manifest at the end
    const std::vector<ServedBundle> bundles = {{"pet/room_ab", Pattern(3000), Hash('1')},
                                               {"pet/big_ab", Pattern(20000, 'a'), Hash('2'), true},
                                               {"pet/ui_ab", Pattern(10), Hash('3')}};
    auto manifest = Serve(bundles);
    ASSERT_TRUE(manifest);
    AssetBundleDownloader d(server.Url("/pkg/"), AssetBundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
    ASSERT_TRUE(d.Start(Root(), std::vector<std::string>{"pet/room_ab", "pet/big_ab", "pet/ui_ab"}, manifest));
    // Start only sets the work going. The transfers need frames, so nothing may be finished at
    // this point.
    EXPECT_FALSE(d.IsDone);
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d.ErrorCode, emErrorCode::None);
    EXPECT_EQ(d.CompleteDownloads, (std::vector<std::string>{"pet/room_ab", "pet/big_ab", "pet/ui_ab"}));
    // Three bundles but one download object: they went through it in turn, which is also why the
    // completed list above has the order of the request.
    EXPECT_EQ(d.DownloadObjectCount(), 1u);
    for (const auto& b : bundles) EXPECT_EQ(Read(Root() + "/" + b.name), b.data) << b.name;
    // The archive is fetched under its .7z name and must be gone once it is unpacked, leaving just
    // the plain bundle.
    EXPECT_FALSE(engine::Files::Exists(Root() + "/pet/big_ab.7z"));
    EXPECT_EQ(server.CountRequests("/pkg/pet/big_ab.7z"), 1);
    EXPECT_EQ(d.TotalSize, d.CompletedSize());

    // An empty list is done at once without a request.
    server.ClearRequests();
    ASSERT_TRUE(d.Start(Root(), std::vector<std::string>{}, manifest));
    EXPECT_TRUE(d.IsDone);
    EXPECT_EQ(d.TotalSize, 0);
    EXPECT_TRUE(server.Requests().empty());
    // A start without a manifest is refused through the return value and the error code. No frame
    // is needed to learn of it.
    EXPECT_FALSE(d.Start(Root(), std::vector<std::string>{"x"}, std::nullopt));
    EXPECT_EQ(d.ErrorCode, emErrorCode::ParameterError);
}

TEST_F(AssetBundleDownloaderTest, BadFilesAndHostileNamesFailAndLeaveNothingBehind) {
    failOnErrorLogs = false;
    std::vector<ServedBundle> bundles = {{"pet/good_ab", Pattern(500), Hash('1')},
                                         {"pet/short_ab", Pattern(400), Hash('2')},
                                         {"pet/packed_ab", Pattern(900), Hash('3'), true},
                                         {"pet/absent_ab", "", Hash('4')},
                                         {"../escape_ab", "x", Hash('5')},
                                         {"pet\\back_ab", "x", Hash('6')}};
    // The file served has 400 bytes while the manifest says 401, so the transfer itself works and
    // the size check has to reject it.
    bundles[1].sizeOverride = 401; // the server's file is not what the manifest promises
    auto manifest = Serve(bundles);
    ASSERT_TRUE(manifest);
    // The body has exactly the promised compressed length, so it passes a size check and fails
    // only when it is unpacked.
    server.Put("/pkg/pet/packed_ab.7z", ServedFile{std::string(manifest->Find("pet/packed_ab")->CompressSize, 'Z')}); // not LZMA
    server.Remove("/pkg/pet/absent_ab");
    AssetBundleDownloader d(server.Url("/pkg/"), 1);
    d.Start(Root(), std::vector<std::string>{"pet/good_ab", "pet/short_ab", "pet/packed_ab", "pet/absent_ab", "../escape_ab", "pet\\back_ab"}, manifest);
    ASSERT_TRUE(RunToEnd(d));
    EXPECT_EQ(d.ErrorCode, emErrorCode::DownloadFailed);
    // One good bundle still completes although the run as a whole ends with DownloadFailed.
    EXPECT_EQ(d.CompleteDownloads, std::vector<std::string>{"pet/good_ab"});
    // A sorted copy makes the comparison independent of the order of the failures. A dot sorts
    // before the letter p, and a slash before a backslash, which puts the two odd names first and
    // last.
    auto failed = d.FailedDownloads;
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{"../escape_ab", "pet/absent_ab", "pet/packed_ab", "pet/short_ab", "pet\\back_ab"}));
    for (const char* gone : {"pet/short_ab", "pet/packed_ab", "pet/packed_ab.7z", "pet/absent_ab", "pet/absent_ab.download"})
        EXPECT_FALSE(engine::Files::Exists(Root() + "/" + gone)) << gone;
    EXPECT_FALSE(engine::Files::Exists(dir / "escape_ab"));
    // Both spellings are counted because a client may fold /pkg/../ into / before it sends the
    // request.
    EXPECT_EQ(server.CountRequests("/pkg/../escape_ab") + server.CountRequests("/escape_ab"), 0);
}

TEST_F(AssetBundleDownloaderTest, ANameTheManifestLacksKeepsTheDownloaderWaiting) {
    failOnErrorLogs = false;
    auto manifest = Serve({{"pet/known_ab", Pattern(100), Hash('1')}});
    AssetBundleDownloader d(server.Url("/pkg/"), 1);
    d.Start(Root(), std::vector<std::string>{"pet/unknown_ab", "pet/known_ab"}, manifest);
    ASSERT_TRUE(StepUntil([&] { return !d.CompleteDownloads.empty(); }));
    // A few more frames show that the wait is lasting and not just the state in the frame where
    // the known bundle completed.
    Step(5);
    EXPECT_FALSE(d.IsDone);
    // The unknown name stays among the incomplete ones instead of moving to the failed ones, which
    // is what keeps IsDone false.
    EXPECT_EQ(d.ImcompleteDownloads, std::vector<std::string>{"pet/unknown_ab"});
    // The warning may come again while the downloader waits, so only a lower bound is checked.
    EXPECT_GE(CountLogs(engine::LogType::Warning, "AssetBundleName is invalid. ->pet/unknown_ab"), 1);
}

} // namespace
