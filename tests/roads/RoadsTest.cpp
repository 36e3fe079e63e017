// The start roads, each run by the real runner on the built content from a fresh data folder and
// checked from outside (RoadRunner.h). A road that goes on over several runs (a quit and a relaunch)
// shares its data folder between them.
#include "RoadRunner.h"

namespace {

using namespace roads;
using Roads = RoadFixture;

// A fresh start reaches the room with the first egg at its place; a relaunch on the same folder keeps
// the egg and counts a second session.
TEST_F(Roads, StartToTheRoomAndRelaunch) {
    RoadRun first = Stage("start", "start.road", 300);
    const Json* egg = Find(first.dump, "Main/World/gameParent/AnimalBaby_pet001");
    ASSERT_NE(egg, nullptr) << "the first egg is not in the room";
    EXPECT_NE(Component(egg, "AnimalBabyBehaviour"), nullptr);
    EXPECT_NE(Find(first.dump, "Main/MainPage"), nullptr);
    testsupport::SavedPairs saved = Saved();
    EXPECT_EQ(saved["babyType0"], "Egg");
    EXPECT_EQ(saved["AnimalId"], "1");
    EXPECT_EQ(saved["session_num"], "1");
    auto prefs = Prefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("IsOwnPet_pet001", 0), 1);

    RoadRun second = Stage("relaunch", "start.road", 300);
    EXPECT_NE(Find(second.dump, "Main/World/gameParent/AnimalBaby_pet001"), nullptr);
    saved = Saved();
    EXPECT_EQ(saved["babyType0"], "Egg");
    EXPECT_EQ(saved["AnimalId"], "1") << "the relaunch made another first egg";
    EXPECT_EQ(saved["session_num"], "2");
}

// Three counted taps hatch the first egg; the newborn is what the room keeps.
TEST_F(Roads, TheFirstEggHatches) {
    RoadRun run = Stage("hatch", "hatch.road", 700);
    testsupport::SavedPairs saved = Saved();
    EXPECT_EQ(saved["babyType0"], "Newborn");
    EXPECT_NE(Find(run.dump, "Main/World/gameParent/AnimalBaby_pet001"), nullptr);
}

} // namespace
