#include <gtest/gtest.h>

#include "shell/AbTest.h"

namespace {

class AbTestTest : public ::testing::Test {
protected:
    void TearDown() override {
        AbTest::isForceGroup = true;
        AbTest::forceGroup = AbTest::ABTestGroup::DGroup;
        AbTest::curGroup = AbTest::ABTestGroup::None;
    }
};

TEST_F(AbTestTest, ForcedBuildIsGroupD) {
    EXPECT_EQ(AbTest::curGroup, AbTest::ABTestGroup::None);
    AbTest::ForceGrouping();
    EXPECT_TRUE(AbTest::IsDGroup());
    EXPECT_FALSE(AbTest::IsBGroup());
    EXPECT_STREQ(AbTest::GroupName(AbTest::curGroup), "DGroup");
}

TEST_F(AbTestTest, WithoutTheForceTheGroupStays) {
    AbTest::isForceGroup = false;
    AbTest::curGroup = AbTest::ABTestGroup::BGroup;
    AbTest::ForceGrouping();
    EXPECT_TRUE(AbTest::IsBGroup());
}

TEST(AbTestNames, StoredForms) {
    struct Case {
        int number;
        const char* name;
    };
    const Case cases[] = {{-1, "None"}, {0, "AGroup"}, {1, "BGroup"}, {2, "CGroup"}, {3, "DGroup"}, {4, "EGroup"}, {9, "None"}};
    for (const Case& c : cases) EXPECT_STREQ(AbTest::GroupName(static_cast<AbTest::ABTestGroup>(c.number)), c.name);
}

} // namespace
