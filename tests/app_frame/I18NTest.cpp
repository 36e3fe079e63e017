/*
 * Checks how the word table is parsed, how the current language is picked from the host's channel
 * settings, and which fonts come back for Chinese text. The language is held in static state that
 * outlives a single call, so the fixture resets I18N before and after each test. LocalizeUtil
 * keeps its own answer, which the one test that uses it resets itself.
 */
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "app_frame/I18N.h"
#include "engine/platform/Application.h"
#include "engine/text/Font.h"
#include "foundation/SettingReader.h"

namespace {

class I18NTest : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        I18N::ResetForTests();
    }
    void TearDown() override {
        I18N::ResetForTests();
        BridgeFixture::TearDown();
    }
};

TEST_F(I18NTest, WordsFormat) {
    // The key ends at the first equals sign, so "A=x=y|||甲" gives key A with "x=y" and "甲". Four
    // entries remain: the # line, the blank line and the line without an equals sign add none, and
    // the second B overwrites the first.
    std::map<std::string, WordPair> table;
    I18N::ParseWords("# NOTE=not an entry\r\n"
                     "A=x=y|||甲\n"
                     "\n"
                     "no equals sign\n"
                     "B=two\\nlines|||两\\n行|||ignored\n"
                     "C=only english\n"
                     "D=english|||\n"
                     "B=replaced|||替换",
                     table);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.count("# NOTE"), 0u);
    EXPECT_EQ(table["A"].en, "x=y");
    EXPECT_EQ(table["A"].zh, "甲");
    EXPECT_EQ(table["B"].en, "replaced");
    EXPECT_EQ(table["C"].en, "only english");
    EXPECT_EQ(table["C"].zh, "");
    EXPECT_EQ(table["D"].zh, "");

    // The later B hid the first one above, so it is parsed alone here to show that a backslash
    // followed by n becomes a real line break and a third part is dropped.
    table.clear();
    I18N::ParseWords("B=two\\nlines|||两\\n行|||ignored", table);
    EXPECT_EQ(table["B"].en, "two\nlines");
    EXPECT_EQ(table["B"].zh, "两\n行");
}

TEST_F(I18NTest, BuiltInWordsFollowTheChannelLanguage) {
    host->settings().language = "english";
    EXPECT_EQ(I18N::Get("LOADING"), "Loading");
    EXPECT_FALSE(I18N::isChinese());
    host->settings().language = "chinese";
    // Only Get reads the channel language again; until then isChinese repeats the answer from the
    // last lookup.
    EXPECT_FALSE(I18N::isChinese()) << "isChinese does not ask again";
    EXPECT_EQ(I18N::Get("LOADING"), "加载中");
    EXPECT_TRUE(I18N::isChinese());

    failOnErrorLogs = false;
    EXPECT_EQ(I18N::Get("NO_SUCH_KEY"), "");
    EXPECT_EQ(I18N::Get("NO_SUCH_KEY"), "");
    // Two lookups give two lines: a missing key is reported on every call, not just the first.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "No text for :NO_SUCH_KEY"), 2);
}

TEST_F(I18NTest, LocalizeUtilWritesTheChannelLanguageIntoTheSettings) {
    SettingAsset* settings = SettingReader::ScriptableObject();
    ASSERT_NE(settings, nullptr);
    // Put back at the end, because the calls below write into this same settings object.
    const SystemLanguage before = settings->Language;
    LocalizeUtil::ResetForTests();
    host->settings().language = "chinese";
    EXPECT_TRUE(LocalizeUtil::IsChinese());
    EXPECT_EQ(settings->Language, SystemLanguage::Chinese);
    host->settings().language = "english";
    EXPECT_EQ(LocalizeUtil::GetLanguage(), "chinese") << "decided once";
    LocalizeUtil::SetLanuage();
    EXPECT_EQ(LocalizeUtil::GetLanguage(), "english");
    EXPECT_EQ(settings->Language, SystemLanguage::English);

    // Inside the editor the settings' own language stands.
    engine::Application::SetEditor(true);
    // Neither channel language used here is Japanese, so "japanese" can only have come from the
    // settings.
    settings->Language = SystemLanguage::Japanese;
    host->settings().language = "chinese";
    LocalizeUtil::SetLanuage();
    EXPECT_EQ(LocalizeUtil::GetLanguage(), "japanese");
    EXPECT_FALSE(LocalizeUtil::IsChinese());
    engine::Application::SetEditor(false);
    settings->Language = before;
    LocalizeUtil::ResetForTests();
}

TEST_F(I18NTest, FontsAreTheCjkFaces) {
    auto bold = I18N::Font(true);
    auto plain = I18N::Font(false);
    // The faces depend on the machine, so a missing one skips the test instead of failing it.
    if (!bold || !plain) GTEST_SKIP() << "no CJK font installed";
    EXPECT_TRUE(bold->HasGlyph(U'加'));
    EXPECT_TRUE(plain->HasGlyph(U'加'));
}

} // namespace
