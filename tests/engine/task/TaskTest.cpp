/*
 * Runs coroutine tasks on a stepped engine and checks the exact frame in which each of their steps
 * happens. A component starts the tasks and writes notes into a list held by the fixture; a test
 * starts tasks, steps frames and takes the notes as one string, which also empties the list. Frame
 * numbers count on through a whole test, so an expected number depends on every step taken before
 * it. Other tests stop tasks by handle, name, owner or exception and check that their locals
 * unwind and their awaiters are released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/task/Task.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Task;
using engine::TaskHandle;
using engine::TaskResult;
using engine::Time;
using engine::WaitForSeconds;

// Writes "what@frame" for each step of its tasks.
struct Runner : engine::Component {
    // Not owned. It points at the fixture's list, so notes outlive the component that wrote them,
    // and two runners can write into one sequence.
    std::vector<std::string>* out = nullptr;
    explicit Runner(std::vector<std::string>* o) : out(o) {}
    void Note(const std::string& what) { out->push_back(what + "@" + std::to_string(Time::frameCount())); }

    // With n = 0 the loop never suspends, so both notes are written inside the call that starts
    // the task.
    Task Frames(int n) {
        Note("begin");
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        Note("end");
    }
    Task Seconds(float s) {
        Note("wait");
        co_await WaitForSeconds(s);
        Note("woke");
    }
    // The pointer is taken by value and so lives in the coroutine's frame, which keeps the wait
    // object alive while the task is suspended on it.
    Task Shared(std::shared_ptr<WaitForSeconds> wait, std::string label) {
        co_await *wait;
        Note(label);
    }
    // Passes three kinds of wait in a row and notes each one. The flag is a plain pointer, so the
    // caller's variable must outlive the task.
    Task Waits(engine::AsyncOperationPtr op, const bool* flag) {
        co_await engine::WaitUntil([flag] { return *flag; });
        Note("flag");
        co_await op;
        Note("op");
        co_await engine::WaitForSecondsRealtime(0.5f);
        Note("real");
    }
    Task Child(int frames) {
        Note("child");
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        Note("child-done");
    }
    Task Parent() {
        Note("parent");
        co_await Child(2); // nested: started on the same owner and awaited
        Note("after-child");
        co_await Child(0); // finishes in its first step: no pause
        Note("after-instant");
    }
    // Ticker has no normal end, so the last note would appear only if stopping the nested task
    // wrongly resumed this one.
    Task Outer() {
        Note("outer");
        co_await Ticker();
        Note("never");
    }
    // The guard lives in the coroutine's frame and the loop has no exit, so its note shows the
    // moment when the frame is destroyed. The runner must still exist at that point.
    Task Ticker() {
        struct Guard {
            Runner* r;
            ~Guard() { r->Note("ticker-unwound"); }
        } guard{this};
        for (;;) {
            co_await NextFrame{};
            Note("tick");
        }
    }
    // Turns the result of the awaited task into a note, so a test sees both how that task ended
    // and in which frame the awaiter learned of it.
    Task Awaiter(TaskHandle other) {
        TaskResult r = co_await other;
        Note(r == TaskResult::Completed ? "completed" : "cancelled");
    }
    Task Forever() {
        struct Guard {
            Runner* r;
            ~Guard() { r->Note("unwound"); }
        } guard{this};
        for (;;) co_await NextFrame{};
    }
    // Throws only after one suspension, so the exception comes up during an engine step and not
    // inside StartCoroutine.
    Task Throws() {
        co_await NextFrame{};
        throw std::runtime_error("the pet ran away");
    }
    // Stops its own task while its body is still running. The body goes on to the next co_await
    // and is not resumed from there.
    Task StopsItself() {
        Note("self");
        StopAllCoroutines();
        co_await NextFrame{};
        Note("never");
    }
    Task EndOfFrame() {
        co_await engine::WaitForEndOfFrame{};
        Note("eof");
    }
    Task Fixed() {
        co_await engine::WaitForFixedUpdate{};
        Note("fixed");
    }
    // These two notes mark stages within a frame. Take drops them, and only the end-of-frame test
    // reads the raw list to see them.
    void LateUpdate() override { Note("late"); }
    void FixedUpdate() override { Note("fixedupdate"); }

    // Frames is the only task registered by name, so it is the one that tests can start and stop
    // with a string.
    static void DeclareMessages(engine::MessageTable<Runner>& t) { t.Coroutine("Frames", &Runner::Frames); }
};

struct Tasks : testsupport::EngineFixture {
    std::vector<std::string> out;
    Runner* runner = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        runner = GameObject::Create("runner")->AddComponent<Runner>(&out);
    }
    // Joins the notes with blanks and clears the list, so each call returns only what happened
    // since the last one. Notes are dropped by prefix, so a label that begins with "late" or
    // "fixedupdate" would vanish too.
    std::string Take() {
        std::string s;
        for (auto& l : out)
            if (l.rfind("late", 0) != 0 && l.rfind("fixedupdate", 0) != 0) s += (s.empty() ? "" : " ") + l;
        out.clear();
        return s;
    }
};

TEST_F(Tasks, FirstStepRunsInsideStartThenOneStepPerFrame) {
    TaskHandle h = runner->StartCoroutine(runner->Frames(2));
    // Frame 0: the note is there before any Step, since StartCoroutine itself runs the body up to
    // its first co_await.
    EXPECT_EQ(Take(), "begin@0");
    EXPECT_TRUE(h.isRunning());
    Step();
    EXPECT_EQ(Take(), "");
    Step();
    EXPECT_EQ(Take(), "end@2");
    EXPECT_FALSE(h.isRunning());
    // By registered name, with its argument.
    runner->StartCoroutine("Frames", engine::MessageArg(0));
    EXPECT_EQ(Take(), "begin@2 end@2");
}

TEST_F(Tasks, ScaledSecondsEndOnExactFramesAndSharedWaitsAreTimedPerAwait) {
    runner->StartCoroutine(runner->Seconds(0)); // 0 s: the next frame
    runner->StartCoroutine(runner->Seconds(1));
    Step();
    EXPECT_EQ(Take(), "wait@0 wait@0 woke@1");
    // Reaches frame 59, one short of the full second, to show that the wait does not end early.
    Step(58);
    EXPECT_EQ(Take(), "");
    Step();
    EXPECT_EQ(Take(), "woke@60"); // 60 frames of 1/60 s make exactly one second

    auto shared = std::make_shared<WaitForSeconds>(0.5f);
    runner->StartCoroutine(runner->Shared(shared, "first"));
    Step(15);
    // The first await began at frame 60 and needs 30 frames, so it ends at 90. This one begins at
    // frame 75 and ends at 105, although both use the same object: the start time belongs to the
    // await.
    runner->StartCoroutine(runner->Shared(shared, "second"));
    Advance(1.0);
    EXPECT_EQ(Take(), "first@90 second@105");

    // Time scale 2 halves the frames; time scale 0 freezes scaled waits but not real-time ones.
    Time::SetTimeScale(2);
    runner->StartCoroutine(runner->Seconds(1));
    // At scale 2 one scaled second takes 30 frames, from 135 to 165.
    Step(30);
    EXPECT_EQ(Take(), "wait@135 woke@165");
    Time::SetTimeScale(0);
    bool flag = true;
    auto op = std::make_shared<engine::AsyncOperation>();
    op->Finish();
    runner->StartCoroutine(runner->Seconds(0.1f));
    runner->StartCoroutine(runner->Waits(op, &flag));
    Step(31);
    // The flag is already true, yet it is first seen in the next frame. The finished operation
    // adds no frame of its own, and half a real second is 30 more: 166 + 30 = 196. The scaled wait
    // notes its start but never wakes.
    EXPECT_EQ(Take(), "wait@165 flag@166 op@166 real@196");
}

TEST_F(Tasks, PredicatesAndOperationsResumeWhenTheyHold) {
    bool flag = false;
    auto op = std::make_shared<engine::AsyncOperation>();
    runner->StartCoroutine(runner->Waits(op, &flag));
    Step(3);
    EXPECT_EQ(Take(), "");
    flag = true;
    Step();
    EXPECT_EQ(Take(), "flag@4");
    Step(2);
    // Progress alone must not release the awaiting task; only Finish does.
    op->SetProgress(0.5f);
    EXPECT_EQ(Take(), "");
    op->Finish();
    Step();
    EXPECT_EQ(Take(), "op@7");
    Advance(0.5);
    // Half a second is 30 frames, counted from frame 7, when the operation was seen to finish.
    EXPECT_EQ(Take(), "real@37");
}

TEST_F(Tasks, NestedTasksAndAwaitingAnotherTask) {
    runner->StartCoroutine(runner->Parent());
    EXPECT_EQ(Take(), "parent@0 child@0");
    Step(2);
    // The parent resumes the moment its child ends, and an instant child does not cost a frame.
    EXPECT_EQ(Take(), "child-done@2 after-child@2 child@2 child-done@2 after-instant@2");

    // Five frames to wait, so the task is still running when it is stopped one step later.
    TaskHandle longOne = runner->StartCoroutine(runner->Child(5));
    runner->StartCoroutine(runner->Awaiter(longOne));
    runner->StartCoroutine(runner->Awaiter(TaskHandle())); // an empty handle answers cancelled at once
    EXPECT_EQ(Take(), "child@2 cancelled@2");
    Step();
    runner->StopCoroutine(longOne);
    EXPECT_FALSE(longOne.isRunning());
    Step();
    EXPECT_EQ(Take(), "cancelled@4"); // released with a cancelled result from the tasks stage
}

TEST_F(Tasks, NestedTasksEndWithTheirOwnerAndTheirParent) {
    // Deactivating the owner's object stops the nested task too, not only the one it awaits in.
    runner->StartCoroutine(runner->Outer());
    Step();
    EXPECT_EQ(Take(), "outer@0 tick@1");
    runner->gameObject()->SetActive(false);
    // The nested frame unwinds inside SetActive, without waiting for a step.
    EXPECT_EQ(Take(), "ticker-unwound@1");
    Step(2);
    EXPECT_EQ(Take(), "");
    // Ended tasks must leave the engine's count as well, not just stop running.
    EXPECT_EQ(engine().tasks().count(), 0u);
    runner->gameObject()->SetActive(true);

    // StopCoroutine of the outer task and StopAllCoroutines end the nested one as well.
    TaskHandle outer = runner->StartCoroutine(runner->Outer());
    Step();
    runner->StopCoroutine(outer);
    EXPECT_EQ(Take(), "outer@3 tick@4 ticker-unwound@4");
    runner->StartCoroutine(runner->Outer());
    runner->StopAllCoroutines();
    Step(2);
    // There is no tick, because the stop comes in the frame of the start. Ticker had already run
    // to its first co_await, so its guard exists and still unwinds.
    EXPECT_EQ(Take(), "outer@4 ticker-unwound@4");
    EXPECT_EQ(engine().tasks().count(), 0u);
}

TEST_F(Tasks, TasksDieWithTheirOwnerAndReleaseTheirAwaiters) {
    GameObject* pet = GameObject::Create("pet");
    auto* owner = pet->AddComponent<Runner>(&out);
    TaskHandle forever = owner->StartCoroutine(owner->Forever());
    // The awaiter belongs to the other object, which survives, so it can be told of the
    // cancellation after the pet is gone.
    runner->StartCoroutine(runner->Awaiter(forever));
    Step(2);
    GameObject::Destroy(pet);
    EXPECT_FALSE(forever.isRunning()); // stopped when the destroy was asked for; its locals unwound
    EXPECT_EQ(Take(), "unwound@2");
    Step();
    EXPECT_EQ(Take(), "cancelled@3");

    // Deactivation stops tasks too; starting on an inactive object is refused with a log line.
    TaskHandle h = runner->StartCoroutine(runner->Forever());
    runner->gameObject()->SetActive(false);
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(Take(), "unwound@3");
    TaskHandle refused = runner->StartCoroutine(runner->Frames(1));
    EXPECT_TRUE(refused.isNone());
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(CountLogs(engine::LogType::Error, "inactive"), 1);
    // The refused start logs an error on purpose, which must not fail the test.
    failOnErrorLogs = false;
}

TEST_F(Tasks, StoppingByHandleNameAllAndFromInside) {
    TaskHandle a = runner->StartCoroutine(runner->Forever());
    runner->StartCoroutine("Frames", engine::MessageArg(3));
    runner->StartCoroutine("Frames", engine::MessageArg(3));
    // Started from the method and not by name, so stopping "Frames" by name leaves it alone. That
    // is why one "end" is still noted.
    TaskHandle c = runner->StartCoroutine(runner->Frames(3));
    Take();
    runner->StopCoroutine("Frames"); // the two started by name only
    Step(3);
    EXPECT_EQ(Take(), "end@3");
    EXPECT_TRUE(a.isRunning());
    EXPECT_FALSE(c.isRunning());
    runner->StopAllCoroutines();
    EXPECT_EQ(Take(), "unwound@3");
    TaskHandle self = runner->StartCoroutine(runner->StopsItself());
    // The task stopped itself during its first step, so the handle is already dead when
    // StartCoroutine returns.
    EXPECT_FALSE(self.isRunning());
    Step();
    EXPECT_EQ(Take(), "self@3");
    EXPECT_EQ(engine().tasks().count(), 0u);
}

TEST_F(Tasks, ExceptionsAreLoggedWithTheirOrigin) {
    runner->StartCoroutine(runner->Throws());
    Step();
    ASSERT_EQ(CountLogs(engine::LogType::Exception, "the pet ran away"), 1);
    // The log names the component type, its object and the source file of the start, since a stack
    // trace from a resumed coroutine would not lead back there.
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "Runner on 'runner', started at"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "TaskTest.cpp"), 1);
    EXPECT_EQ(engine().tasks().count(), 0u);
    failOnErrorLogs = false;
}

TEST_F(Tasks, AThrowingWaitPredicateEndsOnlyItsTask) {
    bool blow = false;
    const bool* flag = &blow;
    struct Bad : engine::Component {
        Task Wait(const bool* f) {
            co_await engine::WaitUntil([f]() -> bool {
                if (*f) throw std::runtime_error("bad predicate");
                return false;
            });
        }
    };
    auto* bad = runner->gameObject()->AddComponent<Bad>();
    TaskHandle h = bad->StartCoroutine(bad->Wait(flag));
    TaskHandle other = runner->StartCoroutine(runner->Frames(2));
    // The first poll happens with the flag still false, so the throw below comes from a wait that
    // is already under way.
    Step();
    blow = true;
    Step();
    EXPECT_FALSE(h.isRunning());
    EXPECT_FALSE(other.isRunning());
    // The other task ends in frame 2, the same frame in which the predicate throws, so the
    // exception did not cut short the work on other tasks.
    EXPECT_EQ(Take(), "begin@0 end@2");
    EXPECT_EQ(CountLogs(engine::LogType::Exception, "bad predicate"), 1);
    failOnErrorLogs = false;
}

TEST_F(Tasks, EndOfFrameAndFixedUpdateWaits) {
    runner->StartCoroutine(runner->EndOfFrame());
    runner->StartCoroutine(runner->Fixed());
    Step(); // frame 1 has no fixed step
    // The end-of-frame wait resumes after LateUpdate. The fixed wait is still pending here.
    EXPECT_EQ(out, (std::vector<std::string>{"late@1", "eof@1"}));
    out.clear();
    Step();
    // The fixed wait resumes after the FixedUpdate call and before LateUpdate of the same frame.
    EXPECT_EQ(out, (std::vector<std::string>{"fixedupdate@2", "fixed@2", "late@2"}));
}

} // namespace

namespace {

// A task waiting on a predicate that shares an operation, finishing while the engine polls that very
// predicate list. (Such a predicate is named first: see WaitUntil.)
struct OperationWatcher : engine::Component {
    bool done = false;
    Task Watch(engine::AsyncOperationPtr op) {
        // Captures the pointer by value, so the predicate is itself an owner of the operation it
        // asks about.
        auto finished = [op] { return op->isDone(); };
        co_await engine::WaitUntil(finished);
        done = true;
    }
};

TEST_F(Tasks, AnEndingTaskFreesAPredicateThatOwnsItsOperation) {
    auto* o = GameObject::Create("watcher");
    auto* w = o->AddComponent<OperationWatcher>();
    {
        // The test's own reference ends with this block. After that the operation is kept alive
        // only from the task's side, so ending the task can free it in the middle of polling.
        auto op = std::make_shared<engine::AsyncOperation>();
        w->StartCoroutine(w->Watch(op));
        Step(2);
        op->Finish();
    }
    Step(2);
    EXPECT_TRUE(w->done);
}

} // namespace
