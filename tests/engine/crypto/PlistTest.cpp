/*
 * Checks that an XML property list becomes a tree of typed values, and that input which cannot be
 * parsed gives an empty optional. NUL bytes and too deep nesting must be refused as well. The
 * refusal tests silence the log's stderr output and reset the log at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/crypto/Plist.h"

namespace {

TEST(Plist, XmlDictionaryBecomesATreeInFileOrder) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>zName</key><string>小猫</string>
  <key>count</key><integer>-5</integer>
  <key>scale</key><real>0.25</real>
  <key>on</key><true/>
  <key>list</key><array><string>a</string><integer>2</integer><dict/></array>
  <key>blob</key><data>AAEC</data>
</dict>
</plist>)";
    auto root = engine::ParsePlist(xml);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->kind, engine::PlistValue::Kind::Dictionary);
    ASSERT_EQ(root->entries.size(), 6u);
    // zName comes first in the file but would be last in sorted order, so this tells file order
    // from sorting.
    EXPECT_EQ(root->entries[0].key, "zName");
    EXPECT_EQ(root->entries[5].key, "blob");
    EXPECT_EQ(root->Find("zName")->text, "小猫");
    EXPECT_EQ(root->Find("count")->integer, -5);
    EXPECT_DOUBLE_EQ(root->Find("scale")->real, 0.25);
    EXPECT_TRUE(root->Find("on")->boolean);
    const auto* list = root->Find("list");
    ASSERT_EQ(list->kind, engine::PlistValue::Kind::Array);
    ASSERT_EQ(list->items.size(), 3u);
    EXPECT_EQ(list->items[1].integer, 2);
    EXPECT_EQ(list->items[2].kind, engine::PlistValue::Kind::Dictionary);
    // The Base64 data decodes to the bytes 0, 1 and 2, kept in text. The explicit length is needed
    // because the literal starts with a NUL and would otherwise give an empty string.
    EXPECT_EQ(root->Find("blob")->text, std::string("\0\1\2", 3));
    EXPECT_EQ(root->Find("missing"), nullptr);
    // The array does hold the string a, but Find looks up dictionary keys and answers null for
    // other kinds.
    EXPECT_EQ(list->Find("a"), nullptr);
}

TEST(Plist, NulBytesAndDeepNestingAreRefusedBeforeTheLibrary) {
    engine::Log::SetStderrEnabled(false);
    using namespace std::string_literals;
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The s suffix keeps the characters after the NUL; a plain literal would end there, and the
    // test would send merely truncated XML.
    EXPECT_EQ(engine::ParsePlist(head + "<dict><key>\0</key><string>x</string></dict></plist>"s), std::nullopt);
    EXPECT_EQ(engine::ParsePlist(head + "<string>a\0b</string></plist>"s), std::nullopt);
    // Builds arrays nested one inside the other: a depth of 3 gives three opening tags followed by
    // three closing ones.
    auto nested = [&](int depth) {
        std::string s = head;
        for (int i = 0; i < depth; ++i) s += "<array>";
        for (int i = 0; i < depth; ++i) s += "</array>";
        return s + "</plist>";
    };
    EXPECT_EQ(engine::ParsePlist(nested(engine::kMaxPlistDepth + 2)), std::nullopt);
    EXPECT_EQ(engine::ParsePlist(nested(20000)), std::nullopt);
    // Ordinary nesting must still pass, so the limit may not drop below this depth.
    const auto fine = engine::ParsePlist(nested(30));
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->kind, engine::PlistValue::Kind::Array);
    engine::Log::Reset();
}

TEST(Plist, GarbageAndEmptyInputGiveNone) {
    engine::Log::SetStderrEnabled(false);
    EXPECT_EQ(engine::ParsePlist(""), std::nullopt);
    EXPECT_EQ(engine::ParsePlist("<plist><dict><key>a</key>"), std::nullopt);
    // The text starts like a binary property list but has no valid body.
    EXPECT_EQ(engine::ParsePlist("bplist00\xff\xff"), std::nullopt);
    engine::Log::Reset();
}

} // namespace
