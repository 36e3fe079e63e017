/*
 * Checks a list of callbacks that may be changed while it is being walked, including by the
 * callbacks themselves. The fixture's Push adds an entry that records its name and then runs an
 * optional action, and Run walks the list, so seen shows which entries ran and in what order.
 */
#include "engine/core/MutableList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using List = engine::MutableList<std::function<void()>>;

struct Walk : ::testing::Test {
    List list;
    std::vector<std::string> seen;
    List::Id Push(const std::string& name, std::function<void()> extra = {}) {
        // Name and action are captured by value because the entry outlives this call. The action
        // may be empty, and calling an empty std::function throws, hence the test before the call.
        return list.Add([this, name, extra] {
            seen.push_back(name);
            if (extra) extra();
        });
    }
    void Run() {
        list.ForEach([](std::function<void()>& f) { f(); });
    }
};

TEST_F(Walk, RemovingSelfEarlierAndLaterEntriesDuringAWalk) {
    List::Id a = Push("a");
    // The callback captures these ids by reference, as they are known only after Push returns; it
    // reads them later, during Run.
    List::Id self = 0, c = 0;
    self = Push("b", [&] {
        // The entry removes itself while it is running and still reads its captures afterwards, so
        // its callable has to stay alive until it returns.
        list.Remove(self);
        list.Remove(a);
        list.Remove(c);
    });
    c = Push("c");
    Push("d");
    Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d"}));
    seen.clear();
    Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"d"}));
}

TEST_F(Walk, AddedEntriesRunFromTheNextWalkAndClearStopsTheRest) {
    bool added = false;
    Push("a", [&] {
        // The flag keeps the second walk from adding another entry.
        if (!added) {
            added = true;
            Push("new");
        }
    });
    Push("b");
    Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    seen.clear();
    Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "new"}));

    seen.clear();
    List other;
    list.Clear();
    Push("x", [&] { list.Clear(); });
    Push("y");
    Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"x"}));
    EXPECT_TRUE(list.empty());
}

TEST_F(Walk, NestedWalksSeeRemovalsOfEachOther) {
    List::Id b = 0;
    int depth = 0;
    Push("a", [&] {
        if (depth++ == 0) {
            Run(); // nested raise: a (guarded), b, c
            list.Remove(b); // already visited inside; outer walk must not visit it again either
        }
    });
    b = Push("b");
    Push("c");
    Run();
    // The outer a is followed by the nested walk's a, b and c; b is then removed, so the outer
    // walk goes on with c alone.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "b", "c", "c"}));
}

TEST(MutableList, RemoveLastMatchKeepsEarlierDuplicates) {
    engine::MutableList<int> list;
    list.Add(1);
    list.Add(2);
    list.Add(1);
    // From 1, 2, 1 this leaves 1, 2; removing the first match would leave 2, 1.
    EXPECT_TRUE(list.RemoveLastIf([](int v) { return v == 1; }));
    std::vector<int> out;
    list.ForEach([&](int v) { out.push_back(v); });
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

} // namespace

namespace {

TEST_F(Walk, AThrowingCallbackLeavesTheListWalkable) {
    List::Id doomed = 0;
    Push("a", [&] { list.Remove(doomed); });
    doomed = Push("b");
    Push("thrower", [&] {
        Push("late");
        throw std::runtime_error("broken");
    });
    EXPECT_THROW(Run(), std::runtime_error);
    // Depth back to zero: the removal is compacted, the entry added during the walk is regular.
    EXPECT_FALSE(list.walking());
    // Four entries were added and b was removed, which leaves a, thrower and late.
    EXPECT_EQ(list.size(), 3u);
    seen.clear();
    // The thrower throws again, so the exception is caught per entry to let the walk reach late.
    // It also adds a second late, which waits for a later walk and is missing from seen.
    list.ForEach([](std::function<void()>& f) {
        try {
            f();
        } catch (const std::runtime_error&) {
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "thrower", "late"}));
}

} // namespace
