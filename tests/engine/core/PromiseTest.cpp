/*
 * Checks that a promise settles once and hands its value or error to the matching handlers, and
 * that All joins several promises into one. Handlers run synchronously, inside Resolve or Reject,
 * or inside Then when the promise is already settled, so the tests can read their logs straight
 * after those calls.
 */
#include "engine/core/Promise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Promise;

TEST(Promise, SettlesOnceAndRunsContinuationsInAttachOrderBeforeAndAfterSettling) {
    Promise<int> p;
    std::vector<std::string> log;
    p.Then([&](const int& v) { log.push_back("a" + std::to_string(v)); });
    p.Then([&](const int& v) {
        log.push_back("b" + std::to_string(v));
        // Attached while the promise is delivering: runs after those attached earlier.
        p.Then([&](const int&) { log.push_back("nested"); });
    });
    p.Catch([&](const std::string&) { log.push_back("never"); });
    p.Then([&](const int&) { log.push_back("c"); });
    EXPECT_TRUE(p.isPending());
    EXPECT_TRUE(p.Resolve(7));
    // The first settlement wins: both later attempts answer false and the value stays 7.
    EXPECT_FALSE(p.Resolve(8));
    EXPECT_FALSE(p.Reject("late"));
    p.Then([&](const int& v) { log.push_back("late" + std::to_string(v)); });
    // The nested handler comes after c, which was attached before it. The late one ran at once
    // inside Then, since the promise had already settled.
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7", "c", "nested", "late7"}));
    ASSERT_NE(p.value(), nullptr);
    EXPECT_EQ(*p.value(), 7);
    EXPECT_TRUE(p.error().empty());
}

TEST(Promise, RejectionReachesOnlyErrorHandlersAndAThrowingContinuationDoesNotStopOthers) {
    engine::Log::SetStderrEnabled(false);
    Promise<std::string> p;
    std::vector<std::string> log;
    p.Then([&](const std::string&) { log.push_back("value"); },
           [&](const std::string& e) {
               log.push_back("first:" + e);
               throw std::runtime_error("handler fault");
           });
    p.Catch([&](const std::string& e) { log.push_back("second:" + e); });
    // The first error handler throws, yet the exception does not leave Reject and the second
    // handler still runs.
    EXPECT_TRUE(p.Reject("404"));
    EXPECT_FALSE(p.Resolve("x"));
    EXPECT_TRUE(p.isRejected());
    EXPECT_EQ(p.value(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first:404", "second:404"}));

    Promise<int> follower;
    // The adopted promise is already rejected, so its error is passed on at once.
    follower.Adopt(Promise<int>::Rejected("gone"));
    EXPECT_EQ(follower.error(), "gone");
    engine::Log::Reset();
}

TEST(Promise, AllKeepsInputOrderWhateverTheSettleOrderAndRejectsAtTheFirstRejection) {
    std::vector<Promise<int>> inputs(3);
    auto all = engine::All(inputs);
    std::vector<int> got;
    all.Then([&](const std::vector<int>& v) { got = v; });
    // The inputs settle in the order 2, 0, 1, while the results are placed by input index.
    inputs[2].Resolve(30);
    inputs[0].Resolve(10);
    EXPECT_TRUE(all.isPending());
    inputs[1].Resolve(20);
    EXPECT_EQ(got, (std::vector<int>{10, 20, 30}));

    std::vector<Promise<int>> second(3);
    // This input settles before All sees it and must still count.
    second[0].Resolve(1);
    auto failing = engine::All(second);
    std::vector<std::string> errors;
    failing.Catch([&](const std::string& e) { errors.push_back(e); });
    second[2].Reject("third failed");
    // The joined promise was rejected one line earlier, so this second failure is ignored.
    second[1].Reject("second failed");
    EXPECT_EQ(errors, (std::vector<std::string>{"third failed"}));

    bool emptyResolved = false;
    // With no inputs nothing would settle the result later, so it resolves at once.
    engine::All(std::vector<Promise<int>>{}).Then([&](const std::vector<int>& v) { emptyResolved = v.empty(); });
    EXPECT_TRUE(emptyResolved);
}

} // namespace
