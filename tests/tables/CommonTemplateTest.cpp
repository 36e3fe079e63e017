// The channel settings table: row keys, language groups and the forms the readers parse.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/CommonTemplate.h"

namespace {

// Starts with one empty part and adds another at every separator, so empty fields are kept and the
// result is never empty: "|a|" gives "", "a" and "", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// With 0 as the last start position, rfind can match only at the very beginning and does not
// search the rest of the text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Takes the row straight from the "chinese" group, whatever the current language. It is a
// reference into the table, so its address can be used to tell this row from the English APP_STORE
// row.
const CommonTemplate& ChineseAppStore() {
    CommonTemplate::Dic();
    return *CommonTemplate::msData().Find("chinese")->Find("APP_STORE");
}

// Gives 24 rows: the Chinese APP_STORE and the 23 English channels. The key APP_STORE therefore
// occurs twice, and tests that treat the two differently compare addresses instead of keys.
std::vector<const CommonTemplate*> AllRows() {
    std::vector<const CommonTemplate*> rows = {&ChineseAppStore()};
    for (const CommonTemplate& row : *CommonTemplate::msData().Find("english")) rows.push_back(&row);
    return rows;
}

// The order counts as well as the names. The "chinese" group holds a single row, and the other
// channels live in "english" alone.
TEST(CommonTemplate, ChannelsInBuildOrder) {
    const std::vector<std::string> expected = {
        "APP_STORE", "GOOGLE_PLAY", "AMAZON", "SAMSUNG", "HUAWEI", "TENCENT", "BAIDU", "OPPO",
        "VIVO", "M4399", "AUDIT", "AIYOUXI", "YOUTOU", "XIAOMI", "MIGU", "YUNOS",
        "M360", "ALI", "WANDOUJIA", "XYX233", "TOUTIAO", "HUAWEI_GAME", "TAPTAP"};
    EXPECT_EQ(tabletest::KeysOf(CommonTemplate::Dic()), expected);
    EXPECT_EQ(tabletest::KeysOf(*CommonTemplate::msData().Find("chinese")), std::vector<std::string>{"APP_STORE"});
}

// The fallback works per key, not per group: under Chinese, APP_STORE comes from the "chinese"
// group, while GOOGLE_PLAY, which that group lacks, comes from "english".
TEST(CommonTemplate, LanguageGroupThenEnglish) {
    {
        tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
        EXPECT_EQ(CommonTemplate::Tem("APP_STORE"), &ChineseAppStore());
        EXPECT_EQ(CommonTemplate::Tem("APP_STORE")->RATE_MESSAGE, "");
        ASSERT_NE(CommonTemplate::Tem("XIAOMI"), nullptr);
        EXPECT_EQ(CommonTemplate::Tem("GOOGLE_PLAY"), CommonTemplate::msData().Find("english")->Find("GOOGLE_PLAY"));
    }
    // The inner scope has ended and the language is back, so the same key now finds the English
    // row with its rating message.
    EXPECT_NE(CommonTemplate::Tem("APP_STORE"), &ChineseAppStore());
    EXPECT_EQ(CommonTemplate::Tem("APP_STORE")->RATE_MESSAGE,
              "If you like this game please rate it to keep free updates coming. Thanks!");
    EXPECT_EQ(CommonTemplate::Tem("WECHAT"), nullptr);
}

// Compares every row with the Chinese APP_STORE row for the shared columns, then lists by key the
// channels that depart from the common pattern.
TEST(CommonTemplate, SharedAndEmptyValues) {
    const CommonTemplate& first = ChineseAppStore();
    const std::set<std::string> noFollowLink = {"HUAWEI", "VIVO", "HUAWEI_GAME"};
    const std::set<std::string> socialPage = {"APP_STORE", "GOOGLE_PLAY", "AMAZON", "SAMSUNG"};
    for (const CommonTemplate* row : AllRows()) {
        EXPECT_EQ(row->URL_FOR_PARENTS, first.URL_FOR_PARENTS) << row->key;
        EXPECT_EQ(row->FACEBOOK_APPID, first.FACEBOOK_APPID) << row->key;
        EXPECT_EQ(row->SAVETO_ALBUM_FOLDER, first.SAVETO_ALBUM_FOLDER) << row->key;
        EXPECT_EQ(row->RATE_TITLE, "") << row->key;
        EXPECT_FALSE(row->RATE_NEW_VERSION_RATE_AGAIN) << row->key;
        if (noFollowLink.count(row->key) != 0) {
            EXPECT_EQ(row->URL_LIKE_US, "") << row->key;
        } else {
            EXPECT_TRUE(StartsWith(row->URL_LIKE_US, "https://")) << row->key;
        }
        // The social-network page only in the English editions; the short-video page elsewhere.
        const bool social = row != &first && socialPage.count(row->key) != 0;
        // Rows without a link are left out, since an empty text differs from the Chinese link and
        // would wrongly count as the social page.
        if (row->URL_LIKE_US != "") {
            EXPECT_EQ(row->URL_LIKE_US == ChineseAppStore().URL_LIKE_US, !social) << row->key;
        }
        EXPECT_EQ(row->URL_MOREGAME_DEF.empty(), row->key == "APP_STORE") << row->key;
    }
    EXPECT_EQ(first.FACEBOOK_APPID.size(), 15u);
    EXPECT_EQ(first.FACEBOOK_APPID.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_FALSE(first.SAVETO_ALBUM_FOLDER.empty());
    for (char c : first.SAVETO_ALBUM_FOLDER) EXPECT_TRUE(c >= 'a' && c <= 'z') << first.SAVETO_ALBUM_FOLDER;
}

// Package names, store links and rating links depend on one another. Both APP_STORE rows follow
// rules of their own and leave the loop early; the other channels use one link for all three link
// columns.
TEST(CommonTemplate, StoreLinksAndIds) {
    const std::set<std::string> suffixed = {"HUAWEI", "OPPO", "VIVO", "M4399", "XIAOMI", "ALI",
                                            "WANDOUJIA", "XYX233", "TOUTIAO", "HUAWEI_GAME", "TAPTAP"};
    // The Google Play name is the base. The channels in the set add something to its end, and the
    // remaining rows must equal it.
    const std::string plainPackage = CommonTemplate::Tem("GOOGLE_PLAY")->PACKAGE_NAME;
    for (const CommonTemplate* row : AllRows()) {
        EXPECT_EQ(row->PACKAGE_NAME != plainPackage, suffixed.count(row->key) != 0) << row->key;
        EXPECT_TRUE(StartsWith(row->PACKAGE_NAME, plainPackage)) << row->key;
        if (row->key == "APP_STORE") {
            // Here RATE_URL packs two values, the numeric app id and the long store link, with '|'
            // between them.
            const std::vector<std::string> rate = Split(row->RATE_URL, '|');
            ASSERT_EQ(rate.size(), 2u) << row->RATE_URL;
            EXPECT_EQ(rate[0], row->THIS_APP_ID);
            EXPECT_EQ(rate[0].find_first_not_of("0123456789"), std::string::npos) << rate[0];
            EXPECT_EQ(rate[1], row->THIS_APP_STORE_URL_LONG);
            EXPECT_TRUE(StartsWith(row->THIS_APP_STORE_URL, "https://")) << row->key;
            continue;
        }
        EXPECT_EQ(row->RATE_URL.find('|'), std::string::npos) << row->key;
        EXPECT_EQ(row->RATE_URL, row->THIS_APP_STORE_URL) << row->key;
        EXPECT_EQ(row->THIS_APP_STORE_URL_LONG, row->THIS_APP_STORE_URL) << row->key;
        if (row->key == "AMAZON") {
            EXPECT_TRUE(StartsWith(row->THIS_APP_STORE_URL, "https://")) << row->key;
            EXPECT_NE(row->THIS_APP_STORE_URL.find(row->PACKAGE_NAME), std::string::npos);
        } else {
            EXPECT_EQ(row->THIS_APP_STORE_URL, "market://details?id=" + row->PACKAGE_NAME) << row->key;
        }
        // An eight-digit date, then a short product code.
        ASSERT_GT(row->THIS_APP_ID.size(), 8u) << row->key;
        EXPECT_EQ(row->THIS_APP_ID.substr(0, 8).find_first_not_of("0123456789"), std::string::npos) << row->key;
    }
}

// The stored texts are templates that end where the caller's part begins. Appending a path to
// EMAIL_SHARE must give four fields (empty, subject, body, path), and appending a version to
// EMAIL_FEEDBACK must give an address and a subject.
TEST(CommonTemplate, MailRequestsSplitIntoTheirFields) {
    for (const CommonTemplate* row : AllRows()) {
        const std::vector<std::string> share = Split(row->EMAIL_SHARE + "/tmp/photo.png", '|');
        ASSERT_EQ(share.size(), 4u) << row->key;
        EXPECT_EQ(share[0], "") << row->key;
        EXPECT_EQ(share[1], row->DESCRIPTION_NAME + "!") << row->key;
        EXPECT_FALSE(share[2].empty()) << row->key;
        EXPECT_EQ(share[3], "/tmp/photo.png") << row->key;
        if (row->key != "APP_STORE") {
            EXPECT_EQ(share[2].find('\n'), std::string::npos) << row->key;
        }

        const std::vector<std::string> feedback = Split(row->EMAIL_FEEDBACK + "1.2.3", '|');
        ASSERT_EQ(feedback.size(), 2u) << row->key;
        EXPECT_NE(feedback[0].find('@'), std::string::npos) << row->key;
        EXPECT_TRUE(StartsWith(feedback[1], row->DESCRIPTION_NAME)) << row->key;
        // " V1.2.3" is seven characters long, so the stored text itself has to end in " V".
        EXPECT_EQ(feedback[1].substr(feedback[1].size() - 7), " V1.2.3") << row->key;
    }
    EXPECT_NE(CommonTemplate::Tem("APP_STORE")->EMAIL_SHARE.find("<html>"), std::string::npos);
    // Looks for the two characters backslash and n, not a line break; the loop above rules out
    // real line breaks in this body.
    EXPECT_NE(CommonTemplate::Tem("GOOGLE_PLAY")->EMAIL_SHARE.find("\\n"), std::string::npos);
    EXPECT_NE(CommonTemplate::Tem("AMAZON")->EMAIL_FEEDBACK.find("Kindle Fire"), std::string::npos);
    EXPECT_NE(CommonTemplate::Tem("HUAWEI_GAME")->DESCRIPTION_NAME, CommonTemplate::Tem("HUAWEI")->DESCRIPTION_NAME);
}

} // namespace
