/*
 * Checks that a handle to an erased slot map entry stops resolving, even after a new entry takes
 * over its slot.
 */
#include "engine/core/Handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ThingTag;
using Things = engine::SlotMap<ThingTag, std::string>;

TEST(SlotMap, StaleHandlesNeverResolveAfterSlotReuse) {
    Things map;
    auto a = map.Insert("a");
    ASSERT_NE(map.Get(a), nullptr);
    EXPECT_TRUE(map.Erase(a));
    EXPECT_FALSE(map.Erase(a));
    auto b = map.Insert("b");
    // With equal indices, something else in the handle must tell a from b, which the next check
    // relies on.
    EXPECT_EQ(b.index, a.index) << "the freed slot is reused";
    EXPECT_EQ(map.Get(a), nullptr) << "the old handle stays dead";
    EXPECT_EQ(*map.Get(b), "b");
    EXPECT_EQ(map.Get(engine::Handle<ThingTag>{}), nullptr);
    EXPECT_EQ(engine::Handle<ThingTag>::Unpack(b.Pack()), b);
    EXPECT_EQ(map.size(), 1u);
}

} // namespace
