/*
 * Checks which folder bundle files are looked up in, how the main manifest is read back out of a
 * bundle, and what a package list gives when its file is absent or malformed. The fixture points
 * both engine folders into one temp dir, so expected paths can be spelled out exactly and files
 * written through a computed path are found again by the loaders. Settings come from a replaced
 * loader, and flipping the hot-fix switch on the shared settings object moves the installed root
 * from the persistent to the streaming folder.
 */
#include <gtest/gtest.h>

#include "content/AssetBundlePackerCommon.h"
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "foundation/SettingReader.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using AssetBundlePacker::Common;

namespace {

class PackagePathsTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Folders::SetPersistent(dir / "persistent");
        engine::Folders::SetStreamingAssets(dir / "streaming");
        // The settings overlay is read at every settings access; an empty one changes nothing.
        engine::Files::WriteText(dir / "streaming/settingasset.json", "{}");
        // The loader ignores the requested name and hands out a default SettingAsset. The first
        // path test relies on the hot-fix switch being on in that default.
        SettingReader::SetResourceLoader([](std::string_view) { return std::make_unique<SettingAsset>(); });
    }
    // The loader and folder overrides are static, so without this they would outlast the fixture
    // and point later tests into this test's folder.
    void TearDown() override {
        SettingReader::SetResourceLoader({});
        engine::Folders::ResetToDefaults();
        EngineFixture::TearDown();
    }
    testsupport::TempDir dir;
};

TEST_F(PackagePathsTest, InstalledPathsFollowTheHotFixSwitch) {
    const std::string persistent = (dir / "persistent").generic_string(), streaming = (dir / "streaming").generic_string();
    // The package name is lowercased for the folder, while the file name keeps its case.
    EXPECT_EQ(Common::GetFileFullName("AssetBundle", "MainApp"), persistent + "/AssetBundle/mainapp/AssetBundle");
    SettingReader::ScriptableObject()->IsNeedHotFix = false;
    EXPECT_EQ(Common::GetFileFullName("AssetBundle", "MainApp"), streaming + "/AssetBundle/mainapp/AssetBundle");
    // With the switch off, the initial path is under streaming but the cache path is still under
    // persistent, with the Cache folder placed before the package name.
    EXPECT_EQ(Common::GetInitialFileFullName("x/y_ab", "Pet"), streaming + "/AssetBundle/pet/x/y_ab");
    EXPECT_EQ(Common::GetCacheFileFullName("ResourcesManifest.cfg", "Pet"), persistent + "/AssetBundle/Cache/pet/ResourcesManifest.cfg");
    EXPECT_EQ(Common::CalcAssetBundleDownloadURL("http://127.0.0.1:1/base"), "http://127.0.0.1:1/base/AssetBundle/");
    // A base that already ends in a slash must not yield a double one.
    EXPECT_EQ(Common::CalcAssetBundleDownloadURL("http://127.0.0.1:1/base/"), "http://127.0.0.1:1/base/AssetBundle/");
}

TEST_F(PackagePathsTest, MainManifestComesOutOfItsBundle) {
    failOnErrorLogs = false;
    engine::AssetBundleManifest m;
    m.AddBundle("pet/a_ab", {}, {"pet/b_ab"});
    m.AddBundle("pet/b_ab", {}, {});
    const std::string json = m.ToJson();
    engine::AssetBundleBuilder builder;
    // The manifest travels as JSON bytes inside an asset named AssetBundleManifest.
    builder.AddAsset("AssetBundleManifest", "AssetBundleManifest", engine::Bytes(json.begin(), json.end()));
    const auto file = Common::GetFileFullName("AssetBundle", "pet");
    ASSERT_TRUE(builder.Write(file));

    auto loaded = Common::LoadMainManifestByPath(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetAllDependencies("pet/a_ab"), (std::vector<std::string>{"pet/b_ab"}));
    // The manifest bundle is let go, so a second read works the same way.
    EXPECT_TRUE(Common::LoadMainManifest("PET"));

    EXPECT_FALSE(Common::LoadMainManifest("other"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "No file exist: " + Common::GetFileFullName("AssetBundle", "other")), 1);
    // Here the file exists, so the existence check passes and the failure has to be caught while
    // opening the bundle.
    engine::Files::WriteText(Common::GetFileFullName("AssetBundle", "broken"), "not a bundle");
    EXPECT_FALSE(Common::LoadMainManifest("broken"));
}

TEST_F(PackagePathsTest, PackageListIsAlwaysAnswered) {
    failOnErrorLogs = false;
    // The list comes back by value and empty when the file is missing, so Find can be called
    // without a check.
    auto missing = Common::LoadResourcesPackages("pet");
    EXPECT_EQ(missing.Find("room"), nullptr);
    engine::Files::WriteText(Common::GetFileFullName("ResourcesPackage.cfg", "pet"),
                             R"({"Packages":{"room":{"Name":"room","AssetList":["assets/game/pet/a.prefab"]}}})");
    auto list = Common::LoadResourcesPackages("pet");
    ASSERT_NE(list.Find("room"), nullptr);
    EXPECT_EQ(list.Find("room")->AssetList, (std::vector<std::string>{"assets/game/pet/a.prefab"}));
    // A number where the name should be a string spoils the load: room is not found, and the good
    // list read before is not reused.
    engine::Files::WriteText(Common::GetFileFullName("ResourcesPackage.cfg", "pet"), R"({"Packages":{"room":{"Name":5}}})");
    EXPECT_EQ(Common::LoadResourcesPackages("pet").Find("room"), nullptr);
}

} // namespace
