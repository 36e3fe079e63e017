// The owned-items store in the stored preferences: the stored form of the owned list, the waiting list
// losing a key that became owned, and the tapped flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/YQGameManager.h"
#include "engine/prefs/Prefs.h"

namespace {

// Every test runs against its own empty in-memory store, so no key set by one test is seen by the
// next.
class OwnedItems : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::SetShared(engine::Prefs::InMemory()); }
    void TearDown() override { engine::Prefs::SetShared(nullptr); }
    static engine::Prefs& P() { return engine::Prefs::Shared(); }
};

TEST_F(OwnedItems, TheListGrowsInItsStoredFormAndARepeatChangesNothing) {
    // With nothing stored the list holds one empty string, not zero elements. The next check
    // matters for that reason: the empty piece must not make the empty key count as owned.
    EXPECT_EQ(YQGameManager::GetAllGettedItems(), std::vector<std::string>{""});
    EXPECT_FALSE(YQGameManager::isItemGetted(""));

    // The first key goes in behind a leading mark, "#hat_3". Adding the second drops that mark,
    // giving "hat_3#dress_3", and later keys are simply appended.
    YQGameManager::setItemGetted("hat_3");
    EXPECT_EQ(P().GetString("getted_items"), "#hat_3");
    YQGameManager::setItemGetted("dress_3");
    EXPECT_EQ(P().GetString("getted_items"), "hat_3#dress_3");
    YQGameManager::setItemGetted("hat_3");
    EXPECT_EQ(P().GetString("getted_items"), "hat_3#dress_3");
    YQGameManager::setItemGetted("pen_1");
    EXPECT_EQ(P().GetString("getted_items"), "hat_3#dress_3#pen_1");

    EXPECT_EQ(YQGameManager::GetAllGettedItems(), (std::vector<std::string>{"hat_3", "dress_3", "pen_1"}));
    // Whole pieces, case-sensitive.
    EXPECT_TRUE(YQGameManager::isItemGetted("dress_3"));
    // Neither a part of a key nor two keys joined by the mark may match, so a plain text search in
    // the stored string would not do.
    EXPECT_FALSE(YQGameManager::isItemGetted("dress"));
    EXPECT_FALSE(YQGameManager::isItemGetted("Hat_3"));
    EXPECT_FALSE(YQGameManager::isItemGetted("hat_3#dress_3"));
}

TEST_F(OwnedItems, AnItemThatBecomesOwnedLeavesTheWaitingList) {
    // Taking out the middle key must also take one mark, or an empty piece would stay between a_1
    // and b_2. The second round does the same for a key at the end.
    P().SetString("waitget_items", "a_1#hat_3#b_2");
    YQGameManager::setItemGetted("hat_3");
    EXPECT_EQ(P().GetString("waitget_items"), "a_1#b_2");
    P().SetString("waitget_items", "a_1#dress_3");
    YQGameManager::setItemGetted("dress_3");
    EXPECT_EQ(P().GetString("waitget_items"), "a_1");
    // Already owned: nothing is rewritten.
    P().SetString("waitget_items", "hat_3");
    YQGameManager::setItemGetted("hat_3");
    EXPECT_EQ(P().GetString("waitget_items"), "hat_3");
}

TEST_F(OwnedItems, TappedFlagsAndTheEmptyKey) {
    EXPECT_TRUE(YQGameManager::isClickItem(""));
    // The empty key counts as tapped from the start, and setting it must not leave a stray entry
    // made of the bare suffix.
    YQGameManager::setClickItem("");
    EXPECT_FALSE(P().HasKey("_ClickItem"));

    EXPECT_FALSE(YQGameManager::isClickItem("hat_3"));
    YQGameManager::setClickItem("hat_3");
    EXPECT_EQ(P().GetInt("hat_3_ClickItem"), 1);
    EXPECT_TRUE(YQGameManager::isClickItem("hat_3"));
    EXPECT_FALSE(YQGameManager::isClickItem("hat_4"));
}

TEST_F(OwnedItems, KeysThatOpenAtOnceAreReadFromTheirOwnList) {
    // The leading mark makes an empty first piece here too, and the empty key is still refused.
    P().SetString("played_particles_items", "#pen_2#pen_5");
    EXPECT_TRUE(YQGameManager::isPlayedParticlesItem("pen_5"));
    EXPECT_FALSE(YQGameManager::isPlayedParticlesItem("pen_3"));
    EXPECT_FALSE(YQGameManager::isPlayedParticlesItem(""));
}

} // namespace
