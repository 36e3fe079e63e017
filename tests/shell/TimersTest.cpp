// The countdown widget (text, bar, stored start, skipped minutes, done tests, its tap target), the process
// scheduler of delayed and repeating calls, and the characters' toy and bed cooldowns.
#include <cmath>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/WorldText.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "room_objects/ToyBase.h"
#include "room_objects/Touchable.h"
#include "shell/CoolDownTimer.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "shell/TimerTool.h"
#include "world/BedBehaviour.h"

namespace {

using engine::DateTime;
using engine::GameObject;
using engine::TimeSpan;

// Each test starts with the local wall clock pinned to kStart, so remaining times and stored start
// texts can be compared exactly. AdvanceWall moves that clock only and runs no frame; a test that
// needs the widget to notice the new time steps a frame, or calls UpdateText or IsDone itself.
class TimersTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        shelltest::ShellFixture::SetUp();
        wallClock().SetLocalNow(kStart);
    }

    // Egg > Holder > Widget, the widget with its collider, box, bar (under its own holder) and text, as an
    // owner's template lays it out.
    Timer* MakeWidget() {
        GameObject* egg = GameObject::Create("Egg");
        // The three local positions add up to a world position of (3, 4): 2+0+1 across and 1+3+0
        // up. The re-parenting test relies on these sums.
        egg->transform()->SetLocalPosition({2, 1, 0});
        GameObject* holder = GameObject::Create("Holder", egg);
        holder->transform()->SetLocalPosition({0, 3, 0});
        // The widget is created inactive so that Timer does not wake before its box, bar and text
        // handles are assigned; SetActive(true) below comes last for that reason.
        GameObject* widget = GameObject::Create("Widget", holder, false);
        widget->transform()->SetLocalPosition({1, 0, 0});
        widget->AddComponent<engine::BoxCollider2D>();
        GameObject* box = GameObject::Create("Box", widget);
        box->AddComponent<engine::SpriteRenderer>();
        GameObject* barHolder = GameObject::Create("BarHolder", widget);
        GameObject* bar = GameObject::Create("Bar", barHolder);
        // The bar needs a material because the fill is kept there: Fill() reads kFillAmount back
        // from this renderer's material, not from a field of Timer.
        bar->AddComponent<engine::SpriteRenderer>()->SetSharedMaterial(engine::Material::Create("Sprites/Default"));
        GameObject* text = GameObject::Create("Text", widget);
        text->AddComponent<engine::WorldText>();
        auto* timer = widget->AddComponent<Timer>();
        timer->box = box;
        timer->progressBar = engine::ComponentHandle<engine::Transform>(bar->transform());
        timer->_text = engine::ComponentHandle<engine::WorldText>(text->GetComponent<engine::WorldText>());
        widget->SetActive(true);
        return timer;
    }
    static std::string Text(Timer* t) { return t->_text.Get()->text; }
    static float Fill(Timer* t) {
        return t->progressBar.Get()->gameObject()->GetComponent<engine::SpriteRenderer>()->material()->GetFloat(Timer::kFillAmount);
    }
    void AdvanceWall(double seconds) { wallClock().Advance(TimeSpan::FromSeconds(seconds)); }

    // It has no fraction of a second, so it survives being stored as text in whole seconds and
    // compares equal when loaded again.
    const DateTime kStart = *DateTime::FromParts(2026, 5, 1, 10, 0, 0, 0, engine::DateTimeKind::Local);
};

TEST_F(TimersTest, TextShowsHoursOnlyFromAnHourAndRoundsSecondsUp) {
    Timer* t = MakeWidget();
    // Seconds left are rounded up before they are split into fields. So 3725.2 s becomes 3726 s,
    // which is 01:02:06, and 59.5 s becomes 60 s, which carries into the minutes as 01:00. Half a
    // second past the end still rounds to zero.
    const struct {
        double secondsLeft;
        const char* text;
    } cases[] = {
        {90 * 60, "01:30:00"},
        {10 * 3600, "10:00:00"},
        {3600 + 120 + 5.2, "01:02:06"},
        {59.5, "01:00"},
        {0.4, "00:01"},
        {-0.5, "00:00"},
    };
    for (const auto& c : cases) {
        t->SetTime(kStart.AddSeconds(c.secondsLeft), false, "EggStart1");
        EXPECT_EQ(Text(t), c.text) << c.secondsLeft;
    }
    // A second or more past the end: the text keeps what it showed.
    t->SetTime(kStart.AddSeconds(0.4), false, "EggStart1");
    // Rounded up, -1.5 is -1, where -0.5 in the table was 0. The text is set to 00:01 just before,
    // because the loop ended on 00:00 and a text reset to zero could not be told from one left
    // alone.
    t->SetTime(kStart.AddSeconds(-1.5), false, "EggStart1");
    EXPECT_EQ(Text(t), "00:01");
}

TEST_F(TimersTest, StoredStartResumesTheBarAfterARestartAndSkippedMinutesMoveItOn) {
    Timer* t = MakeWidget();
    // The TimeSpan form takes a length counted from now, the DateTime form an end. The flag says
    // whether to load the start stored under the key; with false the start is now, and it is
    // written to the key.
    t->SetTime(TimeSpan::FromMinutes(30), false, "EggStart7");
    EXPECT_EQ(SavedData::GetString("EggStart7", ""), "2026-05-01 10:00:00");
    EXPECT_EQ(Text(t), "30:00");
    EXPECT_FLOAT_EQ(Fill(t), 0.0f);
    // The start must be saved before Relaunch, since the resumed widget reads it back from the
    // stored data.
    SavedData::Save();

    // Ten minutes later in a new process: the owner passes the same end again and loads the start.
    AdvanceWall(600.25);
    Relaunch();
    // The first widget has already moved up to Egg, so its parent is Egg and this removes the
    // whole first template.
    GameObject::DestroyImmediate(t->gameObject()->parent());
    Timer* resumed = MakeWidget();
    resumed->SetTime(kStart.AddMinutes(30), true, "EggStart7");
    EXPECT_EQ(resumed->startTime, kStart);
    // 1800 - 600.25 leaves 1199.75 s, which rounds up to 1200 s and shows as 20:00. The bar is not
    // rounded and keeps the quarter second: 600.25 / 1800 is about 0.3335.
    EXPECT_EQ(Text(resumed), "20:00");
    EXPECT_NEAR(Fill(resumed), 600.25 / 1800, 1e-5);

    // Twenty skipped minutes of thirty, from the start.
    Timer* skipped = MakeWidget();
    // The clock goes back to kStart so that no real time has passed for this widget, and all its
    // progress comes from the skipped minutes.
    wallClock().SetLocalNow(kStart);
    skipped->SetTime(TimeSpan::FromMinutes(30), false, "EggStart8");
    skipped->SetSkipMinutes(20);
    // No frame runs here, so the text and bar are recomputed by hand after the skip: 30 - 20
    // leaves 10:00, and 20 / 30 fills two thirds.
    skipped->UpdateText();
    EXPECT_EQ(Text(skipped), "10:00");
    EXPECT_NEAR(Fill(skipped), 2.0 / 3.0, 1e-5);
}

TEST_F(TimersTest, AMissingOrUnreadableStartCountsFromNowAndIsStored) {
    Timer* t = MakeWidget();
    SavedData::SetString("BedSeatStart2", "05/01/2026 09:00:00"); // another form than the stored one
    // The first key was never stored, the second holds text that cannot be read as a start. Both
    // take the same way out: the start becomes now, still kStart, and replaces what the key held.
    // Logs are cleared on each pass so that the single warning belongs to the key being tried.
    for (const char* key : {"EggStart404", "BedSeatStart2"}) {
        ClearLogs();
        t->SetTime(TimeSpan::FromMinutes(5), true, key);
        EXPECT_EQ(t->startTime, kStart) << key;
        EXPECT_EQ(SavedData::GetString(key, ""), "2026-05-01 10:00:00") << key;
        EXPECT_EQ(CountLogs(engine::LogType::Warning, key), 1) << key;
    }
}

TEST_F(TimersTest, DoneOnceWhileInactiveAndEveryTimeWhileActive) {
    Timer* t = MakeWidget();
    t->SetTime(TimeSpan::FromSeconds(10), false, "EggStart3");
    EXPECT_FALSE(t->IsDone());
    AdvanceWall(10);
    // Reaching the end exactly counts as done: 10 s have passed of 10.
    EXPECT_TRUE(t->IsDone());
    EXPECT_TRUE(t->IsDone()); // the object is active
    t->gameObject()->SetActive(false);
    EXPECT_FALSE(t->IsDone()); // the true answers cleared started
    // SetTime marks the timer as started again even though its object is inactive, and an end
    // already in the past is accepted.
    t->SetTime(TimeSpan::FromSeconds(-1), false, "EggStart3");
    // On an inactive object the first true answer uses up the started mark, so the next call
    // returns false until SetTime is called again. An owner that polls a hidden timer must act on
    // that one answer.
    EXPECT_TRUE(t->IsDone());
    EXPECT_FALSE(t->IsDone());

    // An egg is done as soon as it was set, whatever the time.
    t->SetTime(TimeSpan::FromHours(3), false, "EggStart3");
    // The three hours left are ignored; only the started mark counts, and this call clears it too.
    EXPECT_TRUE(t->IsEggDone());
    EXPECT_FALSE(t->IsEggDone());
}

TEST_F(TimersTest, WidgetMovesToItsGrandparentBecomesATapTargetAndTapsOnlyWhileShowing) {
    Timer* t = MakeWidget();
    GameObject* widget = t->gameObject();
    // Activation alone moves the widget from Holder up to Egg, before any frame has run. Its world
    // position must stay at (3, 4), so the local position has to take in Holder's offset.
    EXPECT_EQ(widget->parent(), GameObject::Find("Egg"));
    const auto world = widget->transform()->position();
    EXPECT_FLOAT_EQ(world.x, 3);
    EXPECT_FLOAT_EQ(world.y, 4);
    // The trigger flag and the Touchable are looked at only after a frame has run.
    Step();
    auto* collider = widget->GetComponent<engine::BoxCollider2D>();
    EXPECT_TRUE(collider->isTrigger());
    auto* touchable = widget->GetComponent<Touchable>();
    ASSERT_NE(touchable, nullptr);
    EXPECT_EQ(touchable->type, TouchableTypes::Timer);
    // The number is pinned as well as the name, so inserting or reordering enum values before
    // Timer fails here.
    EXPECT_EQ(static_cast<int>(touchable->type), 19);
    EXPECT_EQ(touchable->timer.Get(), t);
    EXPECT_FALSE(collider->enabled()); // never set: not showing

    t->SetTime(TimeSpan::FromMinutes(1), false, "EggStart4");
    Step();
    EXPECT_TRUE(collider->enabled());
    // Hide switches off the box's renderer, the bar's holder and the text object at once but
    // leaves the widget itself active, which is why it can go on counting. The collider follows on
    // the next frame, hence the Step before it is checked.
    t->Hide();
    EXPECT_FALSE(t->box.Get()->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_FALSE(t->progressBar.Get()->gameObject()->parent()->activeSelf());
    EXPECT_FALSE(t->_text.Get()->gameObject()->activeSelf());
    Step();
    EXPECT_FALSE(collider->enabled());
    AdvanceWall(30);
    Step();
    EXPECT_EQ(Text(t), "00:30"); // counting on while hidden
    t->Show();
    EXPECT_TRUE(t->box.Get()->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(t->progressBar.Get()->gameObject()->parent()->activeSelf());
    Step();
    EXPECT_TRUE(collider->enabled());
}

TEST_F(TimersTest, ToolIdsAreNeverReusedAndDelayZeroRunsInTheNextUpdate) {
    std::vector<int> calls;
    // The callbacks capture locals by reference, so those locals must outlive every frame in which
    // an entry may still run.
    const std::uint32_t a = TimerTool::Add(0, [&] { calls.push_back(1); });
    const std::uint32_t b = TimerTool::Add(5, [&] { calls.push_back(2); });
    EXPECT_GT(a, 0u);
    EXPECT_GT(b, a);
    TimerTool::Delete(b);
    const std::uint32_t c = TimerTool::Add(5, [&] { calls.push_back(3); });
    // Entry b is gone by now, yet its id is not handed out again; a stale id kept by a caller can
    // therefore never hit a newer entry.
    EXPECT_GT(c, b);
    // An empty callback is refused with id 0, which no real entry gets. Deleting or force-ending 0
    // or an unknown id, as below, does nothing.
    EXPECT_EQ(TimerTool::Add(1, nullptr), 0u);
    TimerTool::Delete(0);
    TimerTool::Delete(c + 1000);
    TimerTool::ForceEnd(0, true);
    ASSERT_NE(GameObject::Find(TimerTool::kObjectName), nullptr);
    // A delay of zero still waits for the next update; Add itself never runs the callback.
    EXPECT_TRUE(calls.empty());
    Step();
    // Only the first callback ran: b was deleted and c still has most of its 5 s to wait.
    EXPECT_EQ(calls, std::vector<int>{1});

    // The scheduler's object outlives a scene switch, and so do its entries.
    int afterSwitch = 0;
    TimerTool::Add(0.5f, [&] { ++afterSwitch; });
    engine::SceneManager::RegisterScene("Elsewhere", [](engine::Scene&) { GameObject::Create("ElsewhereRoot"); });
    engine::SceneManager::LoadScene("Elsewhere");
    Advance(1);
    ASSERT_NE(GameObject::Find("ElsewhereRoot"), nullptr);
    EXPECT_NE(GameObject::Find(TimerTool::kObjectName), nullptr);
    EXPECT_EQ(afterSwitch, 1);

    // A scheduler made again after its object went keeps counting.
    GameObject::DestroyImmediate(GameObject::Find(TimerTool::kObjectName));
    // The id counter does not live in the scheduler's object, so destroying that object does not
    // restart the numbering.
    EXPECT_GT(TimerTool::Add(1, [] {}), c);
}

TEST_F(TimersTest, ToolLoopsKeepTheirPhaseAndALateFrameCallsOnce) {
    std::vector<float> at;
    const std::uint32_t id = TimerTool::Add(0.5f, 0.5f, [&] { at.push_back(engine::Time::time()); });
    Advance(3.0);
    ASSERT_EQ(at.size(), 6u);
    // The error bound is the same for each call and does not grow with i. A loop that counted its
    // next interval from the late frame rather than from the due time would drift and fail on the
    // later calls.
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.5 * (i + 1), 1.0 / 120) << i;
    TimerTool::Delete(id);

    // Real time in one-second frames against a quarter-second loop: one call a frame, not four.
    SetFrameRate(1);
    int real = 0;
    // The last argument selects real time instead of game time.
    TimerTool::Add(
        0.25f, 0.25f, [&] { ++real; }, true);
    Step(4);
    // Four one-second frames span sixteen quarter-second intervals, but missed intervals are not
    // made up, so a callback must not take its number of calls for elapsed time.
    EXPECT_EQ(real, 4);
}

TEST_F(TimersTest, ToolCallbacksMayAddAndDeleteEntriesDuringTheWalkAndForceEnd) {
    std::vector<std::string> calls;
    std::uint32_t first = 0, later = 0, self = 0;
    first = TimerTool::Add(0, [&] { calls.push_back("first"); });
    TimerTool::Add(0, [&] {
        calls.push_back("middle");
        TimerTool::Delete(first);
        later = TimerTool::Add(0, [&] { calls.push_back("later"); });
    });
    // The id is captured by reference because it is assigned only when Add returns; by the time
    // the callback runs it holds the entry's own id. Deleting that entry from inside its own
    // callback must end the loop without upsetting the walk.
    self = TimerTool::Add(0, 0.1f, [&] {
        calls.push_back("self");
        TimerTool::Delete(self);
    });
    Step();
    // The walk runs from the last entry: the deleted first entry is never called, the added one waits.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "middle"}));
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "middle", "later"}));
    Advance(1);
    // The second passed here would have held ten more 0.1 s turns of the self-deleting loop.
    EXPECT_EQ(calls.size(), 3u);

    int ended = 0;
    const std::uint32_t complete = TimerTool::Add(10, [&] { ++ended; });
    const std::uint32_t dropped = TimerTool::Add(10, [&] { ended += 100; });
    // With true, ForceEnd runs the callback at once and removes the entry; with false it removes
    // it silently. A wrongly run dropped callback would show as 101, and the second call on the
    // finished id must not raise the count to 2.
    TimerTool::ForceEnd(complete, true);
    TimerTool::ForceEnd(dropped, false);
    TimerTool::ForceEnd(complete, true);
    EXPECT_EQ(ended, 1);
    // 11 s is past both 10 s delays, so an entry left behind would have fired by now.
    Advance(11);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(TimerTool::instance().count(), 0u);
}

TEST_F(TimersTest, CooldownsKeepACharacterOffTheSameToyKindOrEveryBed) {
    auto makeToy = [](const char* name, ToyType type) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<ToyBase>()->toy_type = type;
        return go;
    };
    auto makeBed = [](const char* name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<BedBehaviour>();
        return go;
    };
    GameObject* treadmill = makeToy("Treadmill", ToyType::Treadmill);
    GameObject* treadmill2 = makeToy("Treadmill2", ToyType::Treadmill);
    GameObject* skate = makeToy("Skate", ToyType::Skate);
    GameObject* bed = makeBed("Bed");
    GameObject* bed2 = makeBed("Bed2");
    auto* cd = GameObject::Create("Pet")->AddComponent<CoolDownTimer>();

    // Toys are matched by toy_type and beds by having a BedBehaviour, so a second treadmill is
    // refused after the first, and any bed after any bed, while a toy and a bed do not block each
    // other. A null asked object is never held back.
    const struct {
        GameObject* used;
        GameObject* asked;
        bool complete;
    } cases[] = {
        {nullptr, treadmill, true},
        {treadmill, treadmill2, false},
        {treadmill, treadmill, false},
        {treadmill, skate, true},
        {treadmill, bed, true},
        {bed, bed2, false},
        {bed, treadmill, true},
        {skate, nullptr, true},
    };
    for (const auto& c : cases) {
        // Without the reset, a cooldown from the row before would leak into this one, above all
        // into the row that starts none.
        cd->Reset();
        if (c.used) cd->StartTimer(c.used);
        EXPECT_EQ(cd->IsCoolDownCompleteForObject(c.asked), c.complete)
            << (c.used ? c.used->name() : "none") << " / " << (c.asked ? c.asked->name() : "none");
    }

    // The default length is the character's own.
    cd->Reset();
    // A StartTimer call without a length takes this field at that moment and keeps it in
    // assignedTime. It is set back to 2.5 afterwards because the next two blocks count on that
    // length.
    cd->time = 4;
    cd->StartTimer(skate);
    EXPECT_FLOAT_EQ(cd->assignedTime, 4);
    cd->time = 2.5f;

    // A toy's default cooldown runs out after 2.5 s.
    cd->Reset();
    cd->StartTimer(treadmill);
    // The checks at 2.4 s and 2.55 s bracket the 2.5 s end, leaving room for whole frames on
    // either side.
    Advance(2.4);
    EXPECT_FALSE(cd->IsCoolDownCompleteForObject(treadmill2));
    Advance(0.15);
    EXPECT_TRUE(cd->IsCoolDownCompleteForObject(treadmill2));
    EXPECT_EQ(cd->state, CoolDownTimer::TimerState::None);

    // A bed's 60 s started 1 s into a toy's 2.5 s keeps the elapsed second: it ends 59 s later.
    cd->StartTimer(treadmill);
    Advance(1.0);
    // Starting over a running cooldown changes its object and length but not the time already
    // counted. So 1.0 + 58.9 = 59.9 s is still counting, and 0.2 s more makes 60.1 s, past the 60.
    cd->StartTimer(bed, 60);
    Advance(58.9);
    EXPECT_EQ(cd->state, CoolDownTimer::TimerState::Counting);
    EXPECT_FALSE(cd->IsCoolDownCompleteForObject(bed2));
    Advance(0.2);
    EXPECT_EQ(cd->state, CoolDownTimer::TimerState::None);
    EXPECT_TRUE(cd->IsCoolDownCompleteForObject(bed2));
}

} // namespace
