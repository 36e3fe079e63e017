// What the first lookup of a table does. Each case looks up a table that no other case in this program
// touches, so it sees the table unbuilt.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tables/ModelConfig.h"
#include "tables/PetConfigWrap.h"
#include "tables/ScrollItemsConfigWrap.h"
#include "tables/SoundTemplate.h"

namespace {

// Nothing has built PetConfig when the wrapper is asked for group "b", so the first Dic call has
// to build the table and then find the group in it. The last check reads 240 for "pet006", the
// price of group "b".
TEST(FirstUse, WrapperWithGroupBBuildsTheTableAndAnswersB) {
    ASSERT_FALSE(PetConfig::msIsInit());
    PetConfigWrap::CurGroup = std::string("b");
    const auto& group = PetConfigWrap::Dic();
    // CurGroup is static and outlives the test, so it is cleared as soon as the lookup is done.
    // The reference in group points into the table and does not depend on it.
    PetConfigWrap::CurGroup.clear();
    EXPECT_TRUE(PetConfig::msIsInit());
    EXPECT_EQ(group.size(), 24u);
    EXPECT_EQ(&group, PetConfig::msData().Find("b"));
    EXPECT_EQ(group.Find("pet006")->value, "240");
}

TEST(FirstUse, WrapperTemBuildsTheTable) {
    ASSERT_FALSE(ScrollItemsConfig::msIsInit());
    ScrollItemsConfigWrap::CurGroup = std::string("b");
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem("hatDIY_4");
    ScrollItemsConfigWrap::CurGroup.clear();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getTypeValue, "70");
    // Two groups show that looking up one row of "b" built the whole table.
    EXPECT_EQ(ScrollItemsConfig::msData().size(), 2u);
}

TEST(FirstUse, MissingKeyStillBuilds) {
    ASSERT_FALSE(ModelConfig::msIsInit());
    // A miss has to be answered from a built table, not from an empty one.
    EXPECT_EQ(ModelConfig::Tem("nobody"), nullptr);
    EXPECT_TRUE(ModelConfig::msIsInit());
    EXPECT_EQ(ModelConfig::Dic().size(), 24u);
}

TEST(FirstUse, ConcurrentFirstLookupsBuildOnce) {
    ASSERT_FALSE(SoundTemplate::msIsInit());
    // Sized up front, so each thread writes an element of its own and the vector never moves. No
    // lock is needed, because the elements are read after the joins.
    std::vector<const SoundTemplate::Group*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &SoundTemplate::Dic(); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const SoundTemplate::Group* group : seen) {
        // One address for all eight threads means that they were handed the same group.
        EXPECT_EQ(group, seen[0]);
        EXPECT_EQ(group->size(), 85u);
    }
}

} // namespace
