/*
 * Checks that null pointers and zero-length strings or views count as empty, while a blank or a
 * view of one NUL character does not, because its length is 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/Extensions.h"

namespace {

TEST(Extensions, IsNullOrEmpty) {
    const char* none = nullptr;
    EXPECT_TRUE(Ex::Extensions::IsNullOrEmpty(none));
    EXPECT_TRUE(Ex::Extensions::IsNullOrEmpty(""));
    EXPECT_TRUE(Ex::Extensions::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(Ex::Extensions::IsNullOrEmpty(std::string_view()));
    EXPECT_FALSE(Ex::Extensions::IsNullOrEmpty("b"));
    EXPECT_FALSE(Ex::Extensions::IsNullOrEmpty(std::string(" ")));
    EXPECT_FALSE(Ex::Extensions::IsNullOrEmpty(std::string_view("\0", 1)));
}

} // namespace
