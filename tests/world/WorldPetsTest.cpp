/*
 * Checks how World::isNpcPet sorts pets, asked by type and by name, and how pet and tovra type
 * names convert to text and back. The cases also pin the logging: known pets leave the log empty,
 * while a pet without a row warns.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/EngineFixture.h"
#include "tables/PetConfigWrap.h"
#include "world/World.h"
#include "world/WorldTypes.h"

namespace {

using WorldPetsTest = testsupport::EngineFixture;

TEST_F(WorldPetsTest, MermaidsAreTheOnlyPetsThatAreNotNpcPets) {
    const std::set<int> mermaids = {2, 5, 8, 10, 12, 15, 17, 19};
    // The answer must not depend on the config group, so every pet is asked under both; the empty
    // log at the end shows that each name was found in both.
    for (const std::string group : {"", "b"}) {
        PetConfigWrap::CurGroup = group;
        for (int n = 1; n <= kAnimalTypeCount; ++n) {
            const auto type = AnimalTypes(n);
            const std::string name = AnimalTypeName(type);
            EXPECT_EQ(World::isNpcPet(type), !mermaids.count(n)) << name << " group " << group;
            EXPECT_EQ(World::isNpcPet(name), World::isNpcPet(type)) << name;
        }
    }
    // CurGroup is shared state that outlives this test, so leaving "b" in it would change what
    // later tests read.
    PetConfigWrap::CurGroup.clear();
    EXPECT_TRUE(logs().empty());
}

TEST_F(WorldPetsTest, APetWithoutARowIsNoNpcPetAndLogsOnce) {
    // The same name is asked twice on purpose: two lookups must still leave a single warning.
    EXPECT_FALSE(World::isNpcPet("pet099"));
    EXPECT_FALSE(World::isNpcPet("pet099"));
    EXPECT_FALSE(World::isNpcPet(AnimalTypes::None));
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "pet099"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "\"None\""), 1);
}

TEST_F(WorldPetsTest, TypeNamesRoundTrip) {
    // A value of 0 marks a name that must be refused, for its number, length, capital or stray
    // letter. Those rows skip the way back, since type 0 is written "None".
    const struct {
        std::string name;
        int value;
    } cases[] = {
        {"pet001", 1}, {"pet021", 21}, {"pet022", 0}, {"pet000", 0}, {"pet01", 0}, {"Pet001", 0}, {"pet0a1", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(int(AnimalTypeFromName(c.name)), c.value) << c.name;
        if (c.value) {
            EXPECT_EQ(AnimalTypeName(AnimalTypes(c.value)), c.name);
        }
    }
    EXPECT_EQ(AnimalTypeName(AnimalTypes::None), "None");
    EXPECT_EQ(AnimalTypeName(AnimalTypes(40)), "");
    EXPECT_EQ(TovraTypeName(TovraTypes::tovra003), "tovra003");
    EXPECT_EQ(TovraTypeFromName("tovra002"), TovraTypes::tovra002);
    EXPECT_EQ(TovraTypeFromName("tovra004"), TovraTypes::None);
}

} // namespace
