/*
 * Drives the catalogue code against the loopback server of the fixture. Catalogue text goes in
 * either directly through HandleJson or through Load, which picks it from the service, the stored
 * preferences or a shipped file. The installed catalogue then tells the local record which
 * pictures to fetch, and the record is saved and read back. The model, the record, the settings
 * loader and the reachability are process-wide, so the fixture sets them before a test and puts
 * them back after it. Coroutines are run to their end by stepping frames, so the checks after
 * RunTask see finished work.
 */
#include "DownloadFixture.h"

#include "content/BackgroundResManager.h"
#include "content/ExtendResManager.h"
#include "content/LocalGameStateInfo.h"
#include "content/NetWorkUtils.h"
#include "content/SummaryModel.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"
#include "foundation/SettingReader.h"

using contenttest::ServedFile;

namespace {

// Makes the bytes of a real PNG, so that the code under test can decode what it downloads. The
// writer works on files only here, hence the scratch folder, and a failed read gives an empty
// string. Each channel of each pixel is 200; the tests look at the size alone.
std::string Png(int w, int h) {
    testsupport::TempDir scratch;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 200);
    engine::image::WritePngFile(scratch / "p.png", pixels.data(), w, h, 4);
    return engine::Files::ReadText(scratch / "p.png").value_or("");
}

class CatalogueTest : public DownloadFixture {
protected:
    // The base set-up has to run first, since it installs the temporary folders and empty
    // preferences, and also a settings loader that UseSettings then replaces.
    void SetUp() override {
        DownloadFixture::SetUp();
        SummaryModel::ResetForTests();
        LocalGameStateInfo::ResetInstance();
        engine::Application::SetVersion("2.1.0");
        UseSettings([](SettingAsset&) {});
        m_reachability = engine::Device::reachability();
    }
    // ProductionServer goes back to a fixed address because a test may have pointed it at this
    // fixture's port, which closes with the server.
    void TearDown() override {
        SettingReader::SetResourceLoader({});
        engine::Device::SetReachability(m_reachability);
        SummaryModel::ResetForTests();
        SummaryModel::ProductionServer = "http://127.0.0.1:8080";
        LocalGameStateInfo::ResetInstance();
        DownloadFixture::TearDown();
    }
    engine::NetworkReachability m_reachability{};
    // The loader builds a new asset at each call and applies the change to it, so nothing carries
    // over between loads. The callable is copied into the loader, but what it captures by
    // reference must live until the loader is replaced.
    void UseSettings(std::function<void(SettingAsset&)> change) {
        SettingReader::SetResourceLoader([change](std::string_view) {
            auto asset = std::make_unique<SettingAsset>();
            change(*asset);
            return asset;
        });
    }
    // Starts the coroutine on the background manager and steps frames until it ends. A timeout
    // fails the test, but the assertion leaves only this helper, so the caller's next lines still
    // run.
    void RunTask(engine::Task task) {
        auto* host = BackgroundResManager::Instance();
        auto handle = host->StartCoroutine(std::move(task));
        ASSERT_TRUE(StepUntil([&] { return !handle.isRunning(); }));
    }
    // The app argument ends up in appver, which lets a test tell which of several catalogues was
    // installed. The addresses carry the port of the running server, so the text differs between
    // fixtures but is the same for equal arguments within one test.
    std::string Catalogue(const std::string& app, bool hotfix = false) const {
        // The J delimiter is needed because the Lua command ends in a bracket followed by a quote,
        // which would close a plain raw string too early.
        const std::string fix = hotfix ? R"J("hotfixInfo":{"url":")J" + server.Url("/hot/fix.zip") + R"J(","luaCmd":"go()"},)J" : "";
        return R"({"banner":[{"app":"pets","url_prefix":")" + server.Url("/cdn") + R"(","filename":"b.png","version":3}],
            "disableInReview":"share,rate",)" +
            fix + R"(
            "gameconfig":{"pets":{"version":5,"url_prefix":")" +
            server.Url("/cdn") + R"(","icon":{"filename":"i.png","version":7},
              "adPic":[{"type":"image","filename":"a.png","version":2,"subtype":"inter"},{"type":"video","filename":"v.mp4","version":1,"subtype":"inter"}]}},
            "appver":")" +
            app + R"("})";
    }
};

TEST_F(CatalogueTest, HandlingACatalogueInstallsItAndAddsItsHotfixOnce) {
    // Empty text and a JSON array are both refused, and neither may leave a half-made Instance
    // behind.
    EXPECT_FALSE(SummaryModel::HandleJson(""));
    EXPECT_FALSE(SummaryModel::HandleJson("[1]"));
    EXPECT_FALSE(SummaryModel::Instance);
    ASSERT_TRUE(SummaryModel::HandleJson(Catalogue("1", true)));
    // The second catalogue replaces the first, so appver becomes 2, but it names the same hotfix.
    // The task list must therefore stay at one entry.
    ASSERT_TRUE(SummaryModel::HandleJson(Catalogue("2", true)));
    ASSERT_TRUE(SummaryModel::Instance);
    EXPECT_TRUE(SummaryModel::isLoadFinish);
    EXPECT_EQ(SummaryModel::Instance->appver, "2");
    EXPECT_EQ(SummaryModel::Instance->gameconfig.at("pets").icon.version, 7);
    auto& tasks = BackgroundResManager::Instance()->tasks;
    ASSERT_EQ(tasks.Count(), 1);
    // The task holds the folder part of the hotfix address: /hot/fix.zip becomes /hot/.
    EXPECT_EQ(tasks[0]->url, server.Url("/hot/"));
    EXPECT_EQ(tasks[0]->luaCmd, "go()");
    EXPECT_TRUE(SummaryModel::Instance->DisabledThisInReview("rate"));
    EXPECT_FALSE(SummaryModel::Instance->DisabledThisInReview("shop"));
    // With nothing disabled, an empty name must not count as a match with an empty list.
    SummaryModel empty;
    EXPECT_FALSE(empty.DisabledThisInReview(""));
}

TEST_F(CatalogueTest, LoadTriesTheServiceThenStoredThenShippedCatalogues) {
    failOnErrorLogs = false;
    struct Case {
        const char* label;
        bool usingServer, needHotFix;
        bool serverAnswers;
        std::string expectApp;
        int requests;
    };
    // In the third row the service would answer, but the settings rule it out, so the request
    // count must be 0. The fourth row also has stored text at hand and must still pass over it to
    // the shipped file.
    const Case cases[] = {
        {"service", true, true, true, "server", 1},
        {"service down: stored text", true, true, false, "stored", 1},
        {"no service: stored text", false, true, true, "stored", 0},
        {"stored texts skipped without hotfix: shipped file", false, false, true, "shipped", 0},
    };
    engine::Device::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    SummaryModel::ProductionServer = server.Url("/api");
    ASSERT_TRUE(engine::Files::WriteText(dir / "streaming/summary_en.json", Catalogue("shipped")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SummaryModel::ResetForTests();
        server.ClearRequests();
        // Written afresh for each case, because a load that the service answers replaces the
        // stored text.
        engine::Prefs::Shared().SetString("summaryJson_en", Catalogue("stored"));
        if (c.serverAnswers) {
            server.Put("/api/summary", ServedFile(Catalogue("server")));
        } else {
            server.Remove("/api/summary");
        }
        // The settings have to be in place before Load starts, since it chooses its source by
        // them.
        UseSettings([&](SettingAsset& s) {
            s.IsUsingServer = c.usingServer;
            s.IsNeedHotFix = c.needHotFix;
            s.IsStaging = false;
        });
        RunTask(SummaryModel::Load("petapp", "google"));
        ASSERT_TRUE(SummaryModel::Instance);
        EXPECT_EQ(SummaryModel::Instance->appver, c.expectApp);
        EXPECT_EQ(server.CountRequests("/api/summary"), c.requests);
    }
    // The service's text is kept for the next run.
    EXPECT_EQ(engine::Prefs::Shared().GetString("summaryJson_en", ""), Catalogue("stored"));
    // The last case asked no service, so the loop's own stored text was still there. This run is
    // answered and must overwrite it.
    SummaryModel::ResetForTests();
    server.Put("/api/summary", ServedFile(Catalogue("server")));
    UseSettings([](SettingAsset& s) { s.IsUsingServer = true; });
    RunTask(SummaryModel::Load("petapp", "google"));
    EXPECT_EQ(engine::Prefs::Shared().GetString("summaryJson_en", ""), Catalogue("server"));
}

TEST_F(CatalogueTest, PicturesDownloadWhenMissingOrOlderAndTheRecordRoundTrips) {
    failOnErrorLogs = false;
    // A picture's address is built from the prefix, its kind, the game, the version and the file
    // name. Version 7 of the icon is thus asked for at /cdn/icon/pets/7/i.png, and an ad picture
    // has its subtype before the game.
    server.Put("/cdn/icon/pets/7/i.png", ServedFile(Png(64, 64)));
    server.Put("/cdn/adc/inter/pets/2/a.png", ServedFile(Png(63, 200)));
    server.Put("/cdn/banner/pets/3/b.png", ServedFile(Png(100, 80)));
    ASSERT_TRUE(SummaryModel::HandleJson(Catalogue("1")));
    auto& local = LocalGameStateInfo::Instance();
    EXPECT_TRUE(local.GetGameList().empty());
    GameStateInfo& pets = local.GetOrAddGameStateInfo("pets");
    int iconEvents = 0;
    pets.OnIconDownloadCallback = [&](const IconInfo&) { ++iconEvents; };
    RunTask(pets.DownloadIcon());
    EXPECT_EQ(iconEvents, 1);
    EXPECT_EQ(pets.iconInfo.version, 7);
    ASSERT_TRUE(pets.GetIcon());
    EXPECT_EQ(pets.GetIcon()->width(), 64);
    // Present with the current version: nothing is fetched, the record is saved.
    server.ClearRequests();
    // Deleting the saved record first makes its return proof that a run without a download saves
    // too.
    engine::Files::DeleteFile(LocalGameStateInfo::FilePath());
    RunTask(pets.DownloadIcon());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(engine::Files::IsFile(LocalGameStateInfo::FilePath()));

    RunTask(pets.DownloadAdPic());
    ASSERT_EQ(pets.adPic.size(), 2u);
    // The video keeps its entry in the record, which is why there are two, although only the
    // picture is requested.
    EXPECT_EQ(pets.adPic[0].version, 2);
    EXPECT_EQ(server.CountRequests("/cdn/adc/inter/pets/1/v.mp4"), 0); // videos are not fetched
    // The 63-pixel-wide picture is deleted on reading and left out.
    auto pictures = local.GetAdPicTexture("pets", "inter");
    ASSERT_TRUE(pictures);
    EXPECT_TRUE(pictures->empty());
    EXPECT_FALSE(engine::Files::Exists(GamePath::GetAdPicFolder("pets") + "a.png"));
    // A known game without that subtype gives null, while an unknown game gives an empty list.
    // Callers have to handle both.
    EXPECT_FALSE(local.GetAdPicTexture("pets", "other"));
    EXPECT_TRUE(local.GetAdPicTexture("nobody", "inter")->empty());

    RunTask(local.DownloadBanner());
    ASSERT_TRUE(local.GetBannerTexture("pets"));
    EXPECT_EQ(local.GetBannerInfo("pets")->version, 3);

    // What was saved reads back the same.
    const std::string saved = engine::DumpJson(local.ToJson());
    // Dropping the instance forces the next access to read the saved file. The references local
    // and pets belong to the old instance and are not used after this.
    LocalGameStateInfo::ResetInstance();
    auto& again = LocalGameStateInfo::Instance();
    EXPECT_EQ(engine::DumpJson(again.ToJson()), saved);
    EXPECT_EQ(again.GetGameList(), std::vector<std::string>{"pets"});
    EXPECT_EQ(again.GetGameStateInfo("pets")->iconInfo.filename, "i.png");
}

TEST_F(CatalogueTest, CatalogueNamesThatWouldLeaveTheirFoldersAreRefused) {
    failOnErrorLogs = false;
    // Three ways out of the folder are tried: a banner's game name, a game's key, and a file name
    // under a game whose own name is fine.
    const std::string hostile = R"({"banner":[{"app":"../up","url_prefix":")" + server.Url("/cdn") + R"(","filename":"b.png","version":1}],
        "gameconfig":{"../up":{"url_prefix":")" +
        server.Url("/cdn") + R"(","icon":{"filename":"i.png","version":1}},
                      "pets":{"url_prefix":")" +
        server.Url("/cdn") + R"(","icon":{"filename":"../../i.png","version":1}}}})";
    // The catalogue itself is accepted; the names are refused later, when a download would use
    // them, before a request goes out.
    ASSERT_TRUE(SummaryModel::HandleJson(hostile));
    auto& local = LocalGameStateInfo::Instance();
    RunTask(local.GetOrAddGameStateInfo("../up").DownloadIcon());
    RunTask(local.GetOrAddGameStateInfo("pets").DownloadIcon());
    RunTask(local.DownloadBanner());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(engine::Files::Exists(dir / "up"));
    EXPECT_FALSE(engine::Files::Exists(dir / "i.png"));

    auto* extra = ExtendResManager::Instance();
    // The target lies beside the persistent folder, not in it, so the entry must be turned down
    // without a request.
    extra->ExtendResInfoDic["x"] = ExtendResInfo{server.Url("/cdn/"), (dir / "outside.bin").generic_string(), 1, "", {}};
    RunTask(extra->DownloadOne("x", {}));
    EXPECT_TRUE(server.Requests().empty());
    server.Put("/cdn/inside.bin", ServedFile("IN"));
    // The counterpart of the entry above, differing in a target inside the persistent folder. It
    // shows that the refusal depends on the place. The file is requested by its own name under the
    // given address, as /cdn/inside.bin.
    extra->ExtendResInfoDic["y"] = ExtendResInfo{server.Url("/cdn/"), (dir / "persistent/extra/inside.bin").generic_string(), 1, "", {}};
    RunTask(extra->DownloadOne("y", {}));
    EXPECT_EQ(Read(dir / "persistent/extra/inside.bin"), "IN");
}

TEST(NetWorkUtilsTest, TheLastAddressOfTheFamilyWins) {
    using engine::AddressFamily;
    const std::vector<engine::InterfaceAddress> two = {
        {"eth0", AddressFamily::IPv4, "10.0.0.2"}, {"eth0", AddressFamily::IPv6, "fe80::2"}, {"wlan0", AddressFamily::IPv4, "10.0.0.3"}};
    EXPECT_EQ(NetWorkUtils::PickIP(NetWorkUtils::ADDRESSFAM::IPv4, two), "10.0.0.3");
    EXPECT_EQ(NetWorkUtils::PickIP(NetWorkUtils::ADDRESSFAM::IPv6, two), "fe80::2");
    EXPECT_EQ(NetWorkUtils::PickIP(NetWorkUtils::ADDRESSFAM::IPv6, {}), "");
    // Asks the real machine, so this check needs a host with an IPv4 address.
    EXPECT_FALSE(NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4).value_or("").empty());
}

} // namespace
