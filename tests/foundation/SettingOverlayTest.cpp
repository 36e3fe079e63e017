// The settings asset as shipped and as "settingasset.json" overlays it on every access.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "foundation/SettingReader.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The listener captures this, so an instance must stay where it was built and not be copied. lines
// is declared before id, so it exists before the first message can arrive, and the destructor
// removes the listener before lines is destroyed.
struct LogLines {
    std::vector<engine::LogMessage> lines;
    engine::Log::ListenerId id;
    LogLines() : id(engine::Log::AddListener([this](const engine::LogMessage& m) { lines.push_back(m); })) {}
    ~LogLines() { engine::Log::RemoveListener(id); }
    // Counts messages, not occurrences: a message that holds part twice still adds 1.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& m : lines) n += m.condition.find(part) != std::string::npos;
        return n;
    }
};

// Replaces the whole file and makes its folder first. The stream is a temporary, so it is flushed
// and closed when the statement ends, and the reader can open the file straight after.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The built content when the content tool has run, else the sources it copies.
fs::path ShippedFolder(const std::string& kind) {
    const fs::path built = testsupport::ContentPath(kind);
    if (fs::is_directory(built)) return built;
    return testsupport::SourcePath("assets/" + kind);
}

// No engine runs in this fixture, so a changed file is seen at the very next access, without
// stepping a frame.
class SettingOverlayTest : public ::testing::Test {
protected:
    // Both folders start empty. A test that adds no resource file still gets a record, filled with
    // the defaults, because the default loader is in place. Resetting the loader here gives each
    // test a fresh record instead of one changed by an earlier test.
    void SetUp() override {
        engine::Folders::SetResources(m_dir / "resources");
        engine::Folders::SetStreamingAssets(m_dir / "streaming");
        fs::create_directories(m_dir / "resources");
        fs::create_directories(m_dir / "streaming");
        SettingReader::SetResourceLoader({});
    }
    // Loader and folders are global and outlive the fixture. They are reset while m_dir still
    // exists, since members are destroyed after TearDown.
    void TearDown() override {
        SettingReader::SetResourceLoader({});
        engine::Folders::ResetToDefaults();
    }
    void WriteJson(const std::string& text) { Write(m_dir / "streaming" / "settingasset.json", text); }

    testsupport::TempDir m_dir;
};

TEST_F(SettingOverlayTest, FreshRecordWithoutJsonHasItsDefaults) {
    // Null for any other name makes the reader's first question, for the sub-game asset, miss, so
    // it falls through to "SettingAsset".
    SettingReader::SetResourceLoader([](std::string_view name) {
        return name == "SettingAsset" ? std::make_unique<SettingAsset>() : nullptr;
    });
    const SettingAsset* s = SettingReader::ScriptableObject();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Language, SystemLanguage::English);
    EXPECT_EQ(s->GameName, "GameTemplate");
    EXPECT_EQ(s->MainAppName, "Wumbrel");
    EXPECT_EQ(s->ResLoadFrom, SettingAsset::WebResLoadFrom::LocalServer);
    EXPECT_EQ(s->DeployTarget, SettingAsset::DeployTargetEnum::Oppo);
    EXPECT_EQ(s->DefaultChannel, "GOOGLE_PLAY");
    // The cross-promotion's services default to a loopback port nothing listens on.
    for (const std::string* url : {&s->PromoteBaseUrl, &s->PromoteReportBaseUrl, &s->MoreGameManageBaseUrl, &s->PromotionInfoHost})
        EXPECT_EQ(*url, "http://127.0.0.1:9");
    // Every switch is off except these two.
    const engine::Json all = SettingAsset::Fields().Write(s);
    // Walks the record as its field table writes it, so a newly added switch that defaults to true
    // fails here without being listed by hand.
    for (const auto& [name, value] : all.items()) {
        if (!value.is_boolean()) continue;
        EXPECT_EQ(value.get<bool>(), name == "IsNeedHotFix" || name == "IsStaging") << name;
    }
    // The size of the field table. Adding or removing a field means changing this number too.
    EXPECT_EQ(all.size(), 42u);
}

TEST_F(SettingOverlayTest, JsonReplacesOnlyTheMembersItNamesOnEveryAccess) {
    // The base layer under the overlay. Both values differ from the defaults ("GameTemplate" and
    // true), so finding them later proves this file was read.
    Write(m_dir / "resources" / "SettingAsset.json", R"({"GameName": "Shipped", "IsStaging": false})");
    // An unknown member such as NotAField is passed over and does not stop the known one from
    // being applied.
    WriteJson(R"({"IsLogEnabled": true, "NotAField": 3})");
    SettingAsset* s = SettingReader::ScriptableObject();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsLogEnabled);
    EXPECT_EQ(s->GameName, "Shipped");
    EXPECT_FALSE(s->IsStaging);

    // A value code writes lasts while the file does not name the field...
    s->IsNeedHotFix = false;
    // The file still says true, so this write lasts just until the next access.
    s->IsLogEnabled = false;
    EXPECT_FALSE(SettingReader::ScriptableObject()->IsNeedHotFix);
    // ...and the file's value comes back at the next access when it does.
    EXPECT_TRUE(SettingReader::ScriptableObject()->IsLogEnabled);

    // The file is read again: a new content changes the next access.
    WriteJson(R"({"IsNeedHotFix": true, "GameName": "FromTheFile"})");
    // True again although code had set it to false: a field becomes the file's as soon as the file
    // names it.
    EXPECT_TRUE(SettingReader::ScriptableObject()->IsNeedHotFix);
    EXPECT_EQ(SettingReader::ScriptableObject()->GameName, "FromTheFile");
    // The overlay is written into the existing record, so pointers that callers hold stay valid
    // and see the new values.
    EXPECT_EQ(SettingReader::ScriptableObject(), s);

    // Gone again: the record keeps what it has.
    fs::remove(m_dir / "streaming" / "settingasset.json");
    // With the file gone its last values are not applied again, otherwise "FromTheFile" would
    // replace this at the next access.
    s->GameName = "Code";
    EXPECT_EQ(SettingReader::ScriptableObject()->GameName, "Code");
}

TEST_F(SettingOverlayTest, EveryKindOfFieldReadsFromTheFile) {
    // Enums are stored as numbers: 40 is ChineseSimplified, 2 is CDNServer, 1 is WebHtml, and the
    // positions 0, 7, 3 are LeftTop, Left and Right. The second PromoteGames entry has no "value"
    // member.
    WriteJson(R"({"Language": 40, "ResLoadFrom": 2, "DeployTarget": 1, "CommandPostions": [0, 7, 3],
                  "PromoteGames": [{"key": "pet", "value": "com.pet"}, {"key": "zoo"}],
                  "AdIds": ["a", "b"], "nativeInstallGame": ["x"], "code1": "c1", "BuildTime": "2024"})");
    const SettingAsset* s = SettingReader::ScriptableObject();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Language, SystemLanguage::ChineseSimplified);
    EXPECT_EQ(s->ResLoadFrom, SettingAsset::WebResLoadFrom::CDNServer);
    EXPECT_EQ(s->DeployTarget, SettingAsset::DeployTargetEnum::WebHtml);
    // The list keeps the order of the file; it is not sorted by number.
    EXPECT_EQ(s->CommandPostions,
              (std::vector<CommandPosEnum>{CommandPosEnum::LeftTop, CommandPosEnum::Left, CommandPosEnum::Right}));
    ASSERT_EQ(s->PromoteGames.size(), 2u);
    EXPECT_EQ(s->PromoteGames[0].value, "com.pet");
    EXPECT_EQ(s->PromoteGames[1].key, "zoo");
    // A member missing from a list entry does not drop the entry.
    EXPECT_EQ(s->PromoteGames[1].value, "");
    EXPECT_EQ(s->AdIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s->nativeInstallGame, std::vector<std::string>{"x"});
    EXPECT_EQ(s->code1, "c1");
    EXPECT_EQ(s->BuildTime, "2024");
}

TEST_F(SettingOverlayTest, AMemberOfTheWrongTypeSkipsOnlyItselfAndIsLoggedOncePerVersion) {
    // Three members do not fit: a number for a string, a string inside a list of numbers and a
    // string for a switch. Language stands after them, so reading it shows that the overlay
    // carries on past a bad member.
    WriteJson(R"({"GameName": 5, "IsLogEnabled": true, "CommandPostions": [1, "x"], "IsStaging": "no",
                  "Language": 6})");
    // Added before the first access, because a listener hears only what is logged after it is
    // added.
    LogLines log;
    for (int i = 0; i < 3; ++i) {
        const SettingAsset* s = SettingReader::ScriptableObject();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GameName, "GameTemplate");
        EXPECT_TRUE(s->IsLogEnabled);
        // One bad element rejects the whole list; the valid 1 before it is not kept.
        EXPECT_TRUE(s->CommandPostions.empty());
        // True is the default: "no" is not read as false.
        EXPECT_TRUE(s->IsStaging);
        EXPECT_EQ(s->Language, SystemLanguage::Chinese);
    }
    // Three accesses met the same bad member but logged it once. The quotes belong to the search
    // text, so the name must appear quoted in the message.
    EXPECT_EQ(log.Count("\"GameName\""), 1);
    EXPECT_EQ(log.Count("\"CommandPostions\""), 1);
    EXPECT_EQ(log.Count("\"IsStaging\""), 1);
    EXPECT_EQ(log.Count("\"IsLogEnabled\""), 0);
}

TEST_F(SettingOverlayTest, MissingOrBrokenJsonLeavesTheRecordAsItIs) {
    LogLines log;
    SettingAsset* s = SettingReader::ScriptableObject();
    ASSERT_NE(s, nullptr);
    s->GameName = "Kept";
    SettingReader::ScriptableObject();
    // Both accesses above found no file, yet the message came once.
    EXPECT_EQ(log.Count("File not exist at: " + (m_dir / "streaming" / "settingasset.json").generic_string()), 1);

    // The first text holds a complete GameName before it breaks off. "Kept" must survive it, so
    // nothing from a file that fails to parse is applied.
    for (const char* text : {"{\"GameName\": \"X\",", "[1, 2]", "", "  "}) {
        WriteJson(text);
        EXPECT_EQ(SettingReader::ScriptableObject()->GameName, "Kept") << text;
    }
    EXPECT_EQ(log.Count("not valid JSON"), 2); // the truncated object and the blank text
    // The array parses, so it is refused for its shape and counted here, not among the invalid
    // texts.
    EXPECT_EQ(log.Count("one JSON object"), 1);
}

TEST_F(SettingOverlayTest, ShippedSettingsUseTheSubGameAssetAndEveryMemberFits) {
    // Replaces the temporary folders from SetUp. This works because the record is loaded at the
    // first access, not when the loader is set.
    engine::Folders::SetResources(ShippedFolder("resources"));
    engine::Folders::SetStreamingAssets(ShippedFolder("streaming"));
    LogLines log;
    const SettingAsset* s = SettingReader::ScriptableObject();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GameName, "Pet");
    EXPECT_TRUE(s->isSingleGameApp); // only the sub-game asset says so
    EXPECT_EQ(s->CommandPostions.size(), 5u);
    int warnings = 0;
    // Adds 1 for each message of a type other than Log, so a warning or an error from either the
    // asset or the overlay fails the test.
    for (const auto& m : log.lines) warnings += m.type != engine::LogType::Log;
    EXPECT_EQ(warnings, 0);
    // The shipped overlay must not pin the language: localisation sets it at start.
    SettingReader::ScriptableObject()->Language = SystemLanguage::Chinese;
    // This access applies the overlay again, so a Language member in the shipped file would undo
    // the line above.
    EXPECT_EQ(SettingReader::ScriptableObject()->Language, SystemLanguage::Chinese);
}

// While an engine runs, lookups cost no system call: the file is looked at once a frame, and at once
// when the streaming-assets folder moves.
class SettingOverlayInFrames : public testsupport::EngineFixture {
protected:
    // The base SetUp comes first. The asset can be written last because it is not read before a
    // test's first access.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Folders::SetResources(m_dir / "resources");
        engine::Folders::SetStreamingAssets(m_dir / "streaming");
        SettingReader::SetResourceLoader({});
        Write(m_dir / "resources" / "SettingAsset.json", R"({"GameName": "Shipped"})");
    }
    // Undoes SetUp in reverse, with the engine going last.
    void TearDown() override {
        SettingReader::SetResourceLoader({});
        engine::Folders::ResetToDefaults();
        EngineFixture::TearDown();
    }
    testsupport::TempDir m_dir;
};

TEST_F(SettingOverlayInFrames, TheFileIsLookedAtOnceAFrameAndWhenTheFolderMoves) {
    Write(m_dir / "streaming" / "settingasset.json", R"({"GameName": "One"})");
    EXPECT_EQ(SettingReader::ScriptableObject()->GameName, "One");
    Write(m_dir / "streaming" / "settingasset.json", R"({"GameName": "Two, a longer one"})");
    // The file on disk already holds the second text. Code that needs a change at once must wait
    // for the next frame or move the folder.
    EXPECT_EQ(SettingReader::ScriptableObject()->GameName, "One") << "the same frame keeps what it saw";
    Step();
    EXPECT_EQ(SettingReader::ScriptableObject()->GameName, "Two, a longer one");
    Write(m_dir / "elsewhere" / "settingasset.json", R"({"GameName": "Three"})");
    // No Step follows: a new folder counts within the same frame, unlike new content in the old
    // one.
    engine::Folders::SetStreamingAssets(m_dir / "elsewhere");
    EXPECT_EQ(SettingReader::ScriptableObject()->GameName, "Three");
}

TEST(SettingAssetText, CopyRightAndBaseUrl) {
    SettingAsset s;
    s.code1 = "1";
    s.code2 = "2";
    s.code3 = "3";
    s.code4 = "4";
    s.code5 = "5";
    s.code6 = "6";
    // The codes are not joined in number order: 6, 3, 2 make the first line and 1, 4, 5 the
    // second.
    EXPECT_EQ(s.GetCopyRightString(), "6 3 2\n1 4 5");
    s.LocalBaseUrl = "http://local";
    s.CDNBaseUrl = "https://cdn";
    s.RootFolder = "root";
    s.BuildTime = "t1";
    // Base address, root folder and build time are joined with slashes, and the result ends in
    // one.
    EXPECT_EQ(s.GetBaseUrl(), "http://local/root/t1/");
    s.ResLoadFrom = SettingAsset::WebResLoadFrom::CDNServer;
    EXPECT_EQ(s.GetBaseUrl(), "https://cdn/root/t1/");
    // A number outside the named values falls back to the local address.
    s.ResLoadFrom = static_cast<SettingAsset::WebResLoadFrom>(9);
    EXPECT_EQ(s.GetBaseUrl(), "http://local/root/t1/");
    engine::Folders::SetData("/opt/pet");
    s.ResLoadFrom = SettingAsset::WebResLoadFrom::LocalStreamingAssets;
    // The data folder takes the place of address, root and build time. Three slashes belong to the
    // prefix and the fourth is the path's own.
    EXPECT_EQ(s.GetBaseUrl(), "file:////opt/pet/");
    // There is no fixture here to restore the folders, so the test does it itself.
    engine::Folders::ResetToDefaults();
}

} // namespace
