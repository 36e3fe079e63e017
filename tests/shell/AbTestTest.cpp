/*
 * Checks how a launch gets its A/B group, from the force, the channel, a saved name, the mark of
 * an earlier install or the device id, and how the group is stored and folded into the
 * configuration version. The force flag, the forced group and the current group are static, so
 * tests set them directly and TearDown puts them back. Tests without the force clear the flag
 * first; Launch then forgets the current group and runs LoginInit, which works with the
 * saved_ab_group preference.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "engine/platform/Application.h"
#include "shell/AbTest.h"

namespace {

// The preferences, the host and the persistent folder are the test's own (ShellFixture).
class AbTestTest : public shelltest::ShellFixture {
protected:
    // The statics outlive the fixture, and ForcedBuildIsGroupD counts on finding the force on,
    // group D and no current group.
    void TearDown() override {
        AbTest::isForceGroup = true;
        AbTest::forceGroup = AbTest::ABTestGroup::DGroup;
        AbTest::curGroup = AbTest::ABTestGroup::None;
        shelltest::ShellFixture::TearDown();
    }
    std::string Saved() { return prefs().GetString("saved_ab_group", "<absent>"); }
    // A launch without the force: the group is chosen again from scratch.
    AbTest::ABTestGroup Launch() {
        AbTest::curGroup = AbTest::ABTestGroup::None;
        AbTest::LoginInit();
        return AbTest::curGroup;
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

TEST_F(AbTestTest, TheForcedLaunchStoresGroupDWhateverWasStoredAndOnAnyChannel) {
    for (const char* channel : {"GOOGLE_PLAY", "AUDIT"}) {
        host->settings().channel = channel;
        ZAZidadi_Android::ResetStoreNameForTests();
        prefs().SetString("saved_ab_group", "BGroup");
        // The stored B and the current A both differ from D, so the force has to override each.
        AbTest::curGroup = AbTest::ABTestGroup::AGroup;
        AbTest::LoginInit();
        EXPECT_TRUE(AbTest::IsDGroup()) << channel;
        EXPECT_EQ(Saved(), "DGroup") << channel;
    }
    EXPECT_EQ(CountLogs(engine::LogType::Log, "confVersion:"), 2);
}

TEST_F(AbTestTest, WithoutTheForceASavedGroupStaysAndABadOneFallsToTheDeviceId) {
    failOnErrorLogs = false; // the device-id rule logs its number at error level
    AbTest::isForceGroup = false;
    host->settings().deviceId = "device-000005"; // decimal 5 -> B
    prefs().SetString("saved_ab_group", "CGroup");
    EXPECT_EQ(Launch(), AbTest::ABTestGroup::CGroup);
    EXPECT_EQ(Launch(), AbTest::ABTestGroup::CGroup);
    EXPECT_EQ(Saved(), "CGroup");
    prefs().SetString("saved_ab_group", "Purple");
    EXPECT_EQ(Launch(), AbTest::ABTestGroup::BGroup);
    EXPECT_EQ(Saved(), "BGroup");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "savedGroup error InitABConfVersionByDeviceUID:BGroup"), 1);
    prefs().DeleteKey("saved_ab_group");
    EXPECT_EQ(Launch(), AbTest::ABTestGroup::BGroup);
    // The count runs over the whole test: one for the launch with Purple and one for this launch
    // without a saved group.
    EXPECT_EQ(CountLogs(engine::LogType::Log, "InitABConfVersionByDeviceUID:BGroup"), 2);
    // A device of an earlier version is group E.
    prefs().DeleteKey("saved_ab_group");
    // The saved group had to go first, or it would be taken again. The device id still ends in 5,
    // which alone gives B, so E shows that the mark comes before the device id.
    prefs().SetInt("_BQ_INSTALL", 1);
    EXPECT_EQ(Launch(), AbTest::ABTestGroup::EGroup);
    EXPECT_EQ(Saved(), "EGroup");
    // Once chosen, a second log-in in the same run keeps it.
    AbTest::LoginInit();
    EXPECT_EQ(AbTest::curGroup, AbTest::ABTestGroup::EGroup);
}

TEST_F(AbTestTest, TheAuditChannelIsGroupAAndStoresNothing) {
    AbTest::isForceGroup = false;
    host->settings().channel = "AUDIT";
    EXPECT_EQ(Launch(), AbTest::ABTestGroup::AGroup);
    EXPECT_EQ(Saved(), "<absent>");
    EXPECT_EQ(CountLogs(engine::LogType::Log, "!IsGrouping:AGroup"), 1);
}

TEST_F(AbTestTest, TheDeviceIdRuleReadsDecimalAndHexadecimalSuffixes) {
    struct Case {
        const char* id;
        long long number;
    };
    // The number is read from the last six characters: abc123456 gives 123456, while a seventh
    // would bring in the c. A letter from a to f makes the suffix base 16, so 0000FF is 15 * 16 +
    // 15 = 255.
    const Case cases[] = {
        {"abc123456", 123456}, // decimal: divisible by 4 -> A
        {"abc123457", 123457}, // one more -> B
        {"xx00000f", 15}, // a letter a-f: hexadecimal
        {"xx0000FF", 255},
        {"12345", 0}, // too short
        {"abc12345z", 0}, // not a digit
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AbTest::DeviceUidNumber(c.id), c.number) << c.id;

    failOnErrorLogs = false;
    AbTest::isForceGroup = false;
    // The number modulo 4 picks the group: 123456 leaves 0 for A, 14 leaves 2 for C, 15 leaves 3
    // for D. An id that is too short counts as 0 and lands in A.
    const std::pair<const char*, AbTest::ABTestGroup> groups[] = {{"abc123456", AbTest::ABTestGroup::AGroup},
                                                                  {"abc123457", AbTest::ABTestGroup::BGroup},
                                                                  {"xx00000e", AbTest::ABTestGroup::CGroup},
                                                                  {"xx00000f", AbTest::ABTestGroup::DGroup},
                                                                  {"short", AbTest::ABTestGroup::AGroup}};
    for (auto [id, group] : groups) {
        // Without this the group stored by the pass before would be taken, and the second id would
        // give A, not B.
        prefs().DeleteKey("saved_ab_group");
        host->settings().deviceId = id;
        EXPECT_EQ(Launch(), group) << id;
        EXPECT_EQ(Saved(), AbTest::GroupName(group));
    }
}

TEST_F(AbTestTest, ConfVersionFoldsTheGroupIntoTheVersion) {
    // The dots go, three digits are filled up to four with a zero, and the group number is added:
    // 1.2.3 gives 1230 + 3 = 1233, and 1.10.2 gives 1102 + 3 = 1105.
    EXPECT_EQ(AbTest::GetConfVersion("1.2.3", AbTest::ABTestGroup::DGroup), "1233");
    EXPECT_EQ(AbTest::GetConfVersion("1.10.2", AbTest::ABTestGroup::DGroup), "1105");
    EXPECT_EQ(AbTest::GetConfVersion("1.2.3", AbTest::ABTestGroup::AGroup), "1230");
    EXPECT_EQ(AbTest::GetConfVersion("2.0.10", AbTest::ABTestGroup::BGroup), "2011");
    // The version is shared by the whole program, so it is kept here and put back at the end.
    const std::string version = engine::Application::version();
    engine::Application::SetVersion("1.2.3");
    AbTest::curGroup = AbTest::ABTestGroup::DGroup;
    EXPECT_EQ(AbTest::GetConfVersion(), "1233");
    engine::Application::SetVersion(version);
}

TEST_F(AbTestTest, InstallMarkIsStoredWhileTheTestRuns) {
    AbTest::InstallInit();
    EXPECT_EQ(prefs().GetInt("AB_TEST1.0.0", 0), 1);
}

} // namespace
