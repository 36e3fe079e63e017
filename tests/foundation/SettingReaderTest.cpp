// The settings reader and the system-language names the tables depend on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "foundation/SettingReader.h"

namespace {

class SettingReaderTest : public ::testing::Test {
protected:
    // The loader is global, and some tests install lambdas that capture their own locals. Dropping
    // it here keeps later tests from calling into variables that are gone.
    void TearDown() override { SettingReader::SetResourceLoader({}); }
};

TEST_F(SettingReaderTest, ShippedDefaultsAndTheSameObjectEveryCall) {
    SettingAsset* settings = SettingReader::ScriptableObject();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Language, SystemLanguage::English);
    // Callers share one mutable record, so this write shows up in the next lookup.
    settings->Language = SystemLanguage::Chinese;
    EXPECT_EQ(SettingReader::ScriptableObject(), settings);
    EXPECT_EQ(SettingReader::ScriptableObject()->Language, SystemLanguage::Chinese);
}

TEST_F(SettingReaderTest, SubGameAssetIsTriedFirst) {
    std::vector<std::string> asked;
    SettingReader::SetResourceLoader([&asked](std::string_view name) {
        asked.emplace_back(name);
        auto asset = std::make_unique<SettingAsset>();
        // Each asset name gives its own language, so the language found tells which asset was
        // used.
        asset->Language = name == "SubGameSettingAsset" ? SystemLanguage::French : SystemLanguage::German;
        return asset;
    });
    EXPECT_EQ(SettingReader::ScriptableObject()->Language, SystemLanguage::French);
    SettingReader::ScriptableObject();
    // One entry proves two things: "SettingAsset" is not asked for once the sub-game asset is
    // found, and the second access reuses the record without calling the loader.
    EXPECT_EQ(asked, std::vector<std::string>{"SubGameSettingAsset"});
}

TEST_F(SettingReaderTest, MissingAssetAnswersNoneLogsAndRetries) {
    std::vector<std::string> lines;
    const auto id = engine::Log::AddListener([&lines](const engine::LogMessage& m) { lines.push_back(m.condition); });
    bool available = false;
    SettingReader::SetResourceLoader([&available](std::string_view name) {
        return available && name == "SettingAsset" ? std::make_unique<SettingAsset>() : nullptr;
    });
    EXPECT_EQ(SettingReader::ScriptableObject(), nullptr);
    EXPECT_EQ(SettingReader::ScriptableObject(), nullptr);
    // A failed lookup is not remembered, so the next call asks the loader again and succeeds.
    available = true;
    EXPECT_NE(SettingReader::ScriptableObject(), nullptr);
    engine::Log::RemoveListener(id);
    // One line for each of the two failed calls, none for the third. Although both names are
    // tried, the line names "SettingAsset" alone.
    EXPECT_EQ(lines, std::vector<std::string>(2, "Resources 资源目录中无法找到 配置文件 -> SettingAsset"));
}

TEST(SystemLanguage, NamesByNumber) {
    struct Case {
        int number;
        const char* name;
    };
    // The numbers are part of the settings format, so they must not shift. 43 and -1 lie outside
    // the names and answer "Unknown", the same as 42.
    const Case cases[] = {{6, "Chinese"}, {10, "English"}, {14, "French"}, {18, "Hungarian"}, {40, "ChineseSimplified"}, {41, "ChineseTraditional"}, {42, "Unknown"}, {43, "Unknown"}, {-1, "Unknown"}, {0, "Afrikaans"}};
    for (const Case& c : cases) {
        // Compares the text, not the pointers.
        EXPECT_STREQ(SystemLanguageName(static_cast<SystemLanguage>(c.number)), c.name) << c.number;
    }
}

} // namespace
