// Bundle reads that finish in a later frame, and bundles fetched through a file address.
#include <gtest/gtest.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/AssetBundleWebRequest.h"
#include "engine/crypto/Crc32.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

class BundleRequests : public testsupport::EngineFixture {
protected:
    // Loaded bundles outlive a single test unless unloaded. This runs before the temporary
    // directory, a member, is destroyed, so the files are still there.
    void TearDown() override {
        engine::AssetBundle::UnloadAll(true);
        EngineFixture::TearDown();
    }
    // Uses EXPECT because the ASSERT macros return without a value and can't be used in a function
    // that returns a path.
    std::filesystem::path Build(const std::string& name) {
        engine::AssetBundleBuilder b;
        b.AddAsset("assets/game/pets/words.txt", "TextAsset", engine::Bytes{'h', 'i'});
        auto file = dir / name;
        EXPECT_TRUE(b.Write(file));
        return file;
    }
    // Steps until the operation is done. File reads run on the HTTP worker, so real time bounds the
    // wait: 2,000 frames took a few milliseconds in a release build, and the worker had not always
    // answered by then.
    bool StepUntilDone(const engine::AsyncOperation& op) {
        return StepUntil([&op] { return op.isDone(); });
    }
    testsupport::TempDir dir;
};

TEST_F(BundleRequests, AnAssetRequestFinishesInALaterFrameAndSeesAnUnloadInBetween) {
    auto bundle = engine::AssetBundle::LoadFromFile(Build("pets_ab"));
    ASSERT_TRUE(bundle);
    int decoded = 0;
    // The decoder returns a shared string, so GetAsset below has to ask for std::string. The
    // counter shows that one request decodes once.
    auto request = bundle->LoadAssetAsync("assets/game/pets/words.txt", "TextAsset", [&decoded](const engine::Bytes& b, const std::string&) {
        ++decoded;
        return std::make_shared<std::string>(b.begin(), b.end());
    });
    EXPECT_FALSE(request->isDone()); // never inside the call
    Step();
    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->failed());
    EXPECT_EQ(*request->GetAsset<std::string>(), "hi");
    EXPECT_EQ(decoded, 1);

    auto wrongType = bundle->LoadAssetAsync("assets/game/pets/words.txt", "GameObject");
    // This one names an existing asset and asks for no type, so its failure comes from the unload
    // before the next step and not from the lookup.
    auto late = bundle->LoadAssetAsync("assets/game/pets/words.txt");
    // Failures are expected from here on, so the errors they log must not fail the test.
    failOnErrorLogs = false;
    bundle->Unload(false);
    Step();
    EXPECT_TRUE(wrongType->isDone() && wrongType->failed() && !wrongType->bytes());
    EXPECT_TRUE(late->isDone() && late->failed());
}

TEST_F(BundleRequests, AWebRequestLoadsFromAFileAddressCheckingTheCrc) {
    const auto file = Build("pets_ab");
    // The checksum covers the whole bundle file, not the assets packed inside it.
    const auto crc = engine::Crc32OfFile(file);
    ASSERT_TRUE(crc);
    auto good = std::make_shared<engine::AssetBundleWebRequest>(file.generic_string(), *crc);
    good->Send();
    ASSERT_TRUE(StepUntilDone(*good));
    ASSERT_TRUE(good->bundle());
    EXPECT_FALSE(good->isNetworkOrHttpError());
    EXPECT_TRUE(good->bundle()->Contains("assets/game/pets/words.txt"));

    failOnErrorLogs = false;
    // The first bundle is still loaded, and a second load of the same path may be answered with
    // it. A copy under another name makes sure the file is read and its checksum compared.
    const auto copy = dir / "copy_ab";
    std::filesystem::copy_file(file, copy);
    auto wrongCrc = std::make_shared<engine::AssetBundleWebRequest>("file://" + copy.generic_string(), *crc + 1);
    wrongCrc->Send();
    ASSERT_TRUE(StepUntilDone(*wrongCrc));
    EXPECT_FALSE(wrongCrc->bundle());
    EXPECT_FALSE(wrongCrc->error().empty());

    // A file that isn't there is reported the way a failed download is, so callers can handle both
    // through one check.
    auto missing = std::make_shared<engine::AssetBundleWebRequest>((dir / "none_ab").generic_string(), 0);
    missing->Send();
    ASSERT_TRUE(StepUntilDone(*missing));
    EXPECT_FALSE(missing->bundle());
    EXPECT_TRUE(missing->isNetworkOrHttpError());
}

} // namespace
