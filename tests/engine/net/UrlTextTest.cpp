/*
 * Pins the exact text that the URL helpers and HTTP date functions produce, with edge cases such
 * as empty input and unreadable dates.
 */
#include <gtest/gtest.h>

#include "engine/net/UrlText.h"

namespace {

TEST(UrlText, EscapeDataStringKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(engine::EscapeDataString("AZaz09-_.~"), "AZaz09-_.~");
    EXPECT_EQ(engine::EscapeDataString("Pixel 7/Pro&x=1+2"), "Pixel%207%2FPro%26x%3D1%2B2");
    // One character, but three bytes in UTF-8, and each byte gets its own escape.
    EXPECT_EQ(engine::EscapeDataString("小"), "%E5%B0%8F");
    EXPECT_EQ(engine::EscapeDataString(""), "");
}

TEST(UrlText, FilePrefixOnlyWhenThreeSlashesAreMissing) {
    // The prefix goes in front unchanged, so a path with a leading slash ends up with four.
    EXPECT_EQ(engine::WithFileUrlPrefix("/data/x.bin"), "file:////data/x.bin");
    EXPECT_EQ(engine::WithFileUrlPrefix("file:///data/x.bin"), "file:///data/x.bin");
    EXPECT_EQ(engine::WithFileUrlPrefix("jar:file:///base.apk!/assets/a"), "jar:file:///base.apk!/assets/a");
    EXPECT_EQ(engine::WithFileUrlPrefix("C:/x"), "file:///C:/x");
}

TEST(UrlText, HttpDatesRoundTripIncludingTheFirstYear) {
    EXPECT_EQ(engine::FormatHttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(engine::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
    // The obsolete forms HTTP still allows must give the same instant; the two-digit year 94 is
    // read as 1994.
    EXPECT_EQ(engine::ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777);
    EXPECT_EQ(engine::ParseHttpDate("Sun Nov  6 08:49:37 1994"), 784111777);
    // "No partial data yet" is sent as the earliest date there is.
    EXPECT_EQ(engine::FormatHttpDate(-62135596800), "Mon, 01 Jan 0001 00:00:00 GMT");
    EXPECT_EQ(engine::ParseHttpDate("yesterday-ish"), std::nullopt);
}

} // namespace
