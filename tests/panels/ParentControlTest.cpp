// The parental gate on its shipped templates: the target words, entries taken on release, a wrong triple
// (shake, "wrong", entries cleared, the same targets), a right one (the callback only after the close)
// and the close button, which never reports success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "panels/ParentControlScript.h"

namespace {

using engine::GameObject;

// Opens the gate and records each validation result in a list, so that "nothing reported" can be
// told apart from "reported false".
class ParentControlTest : public paneltest::PanelFixture {
protected:
    // Waits 0.7 s after showing, so that presses and position readings meet a gate at rest. A null
    // gate is passed back as it is, and the tests assert on it.
    ParentControlScript* Open(bool landscape = true) {
        ParentControlScript* gate = ParentControlManager::Show(
            landscape, [this](bool ok) { validated.push_back(ok); }, nullptr, nullptr);
        if (gate) Advance(0.7);
        return gate;
    }
    // A press and its release; the digit counts 0.2 s after the release.
    void Digit(ParentControlScript* gate, int d) {
        // The digit is also the index: numBtns[0] is the button named "0", which the first test
        // checks.
        Press(gate->numBtns[static_cast<std::size_t>(d)]->gameObject());
        Advance(0.25);
    }
    std::vector<std::string> Slots(ParentControlScript* gate) {
        std::vector<std::string> out;
        for (const auto& slot : gate->displayText) out.push_back(slot->text);
        return out;
    }
    std::vector<bool> validated;
};

TEST_F(ParentControlTest, BothTemplatesHoldTheWholeGateAndShowTheTargetsAsWords) {
    for (bool landscape : {true, false}) {
        // Fixed seeds, set before the gate opens, keep the drawn targets the same from run to run.
        engine::Random::SeedShared(landscape ? 7 : 8);
        ParentControlScript* gate = Open(landscape);
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->gameObject()->name(), std::string(landscape ? "ParentControlL" : "ParentControlP") + "(Clone)");
        EXPECT_EQ(gate->transform()->parent(), popupUI->transform());
        ASSERT_EQ(gate->displayText.size(), 3u);
        ASSERT_EQ(gate->numBtns.size(), 10u);
        for (int d = 0; d < 10; ++d) EXPECT_EQ(gate->numBtns[std::size_t(d)]->gameObject()->name(), std::to_string(d));
        EXPECT_NE(gate->closeBtn.Get(), nullptr);
        EXPECT_NE(gate->mAudioSource(), nullptr);
        EXPECT_EQ(gate->title1->text, "Ask your parents");
        EXPECT_EQ(gate->title2->text, "Press the numbers in order to continue");
        EXPECT_EQ(Slots(gate), (std::vector<std::string>{"", "", ""}));
        const char* words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
        std::string expected;
        for (int i = 0; i < 3; ++i) {
            // The range is asserted first because the number indexes words just below. Targets 1,
            // 0, 7 would give "one", "zero" and "seven" with five spaces between neighbours.
            ASSERT_GE(gate->targetNums[std::size_t(i)], 0);
            ASSERT_LE(gate->targetNums[std::size_t(i)], 9);
            expected += std::string(i ? "     " : "") + words[gate->targetNums[std::size_t(i)]];
        }
        EXPECT_EQ(gate->targetTexts->text, expected);
        gate->Close();
        Advance(0.5);
    }
    // In Chinese the words stand nine spaces apart.
    host->settings().language = "chinese";
    // The reset comes after the change of language and before the gate opens, so that its texts
    // are looked up in the new language.
    I18N::ResetForTests();
    ParentControlScript* gate = Open();
    ASSERT_NE(gate, nullptr);
    const std::string nine(9, ' ');
    EXPECT_EQ(gate->targetTexts->text, I18N::Get("NUM_" + std::to_string(gate->targetNums[0])) + nine + I18N::Get("NUM_" + std::to_string(gate->targetNums[1])) + nine + I18N::Get("NUM_" + std::to_string(gate->targetNums[2])));
}

TEST_F(ParentControlTest, APressCountsOnItsReleaseAfterTheSpringBackAndFillsTheOtherSlotsWithSpaces) {
    ParentControlScript* gate = Open();
    ASSERT_NE(gate, nullptr);
    auto* listener = gate->numBtns[4]->gameObject()->GetComponent<Quova::MODULE::EventTriggerListener>();
    ASSERT_NE(listener, nullptr);
    listener->OnPointerDown(nullptr);
    Advance(0.5);
    EXPECT_EQ(gate->clickCount, 0) << "nothing on touch-down";
    listener->OnPointerUp(nullptr);
    // 0.15 s is short of the 0.2 s spring-back; the next 0.1 s brings it to 0.25 s and the digit
    // counts.
    Advance(0.15);
    EXPECT_EQ(gate->clickCount, 0) << "still springing back";
    Advance(0.1);
    EXPECT_EQ(gate->clickCount, 1);
    // Slots are empty strings before the first entry, but once a digit is in, the unfilled ones
    // hold one space. In displayNums, -1 marks an unfilled slot, since 0 is a real digit.
    EXPECT_EQ(Slots(gate), (std::vector<std::string>{"4", " ", " "}));
    EXPECT_EQ(gate->displayNums, (std::array<int, 3>{4, -1, -1}));
}

TEST_F(ParentControlTest, AWrongTripleShakesThenClearsTheEntriesButKeepsTheWords) {
    ParentControlScript* gate = Open();
    ASSERT_NE(gate, nullptr);
    // Only the numbers are replaced; the label keeps the words drawn at opening. That is enough
    // here, as the test compares the label with itself.
    gate->targetNums = {1, 2, 3};
    const std::string words = gate->targetTexts->text;
    const engine::Vector3 rest = gate->container->localPosition();
    // 3, 2, 1 has the right digits in the wrong order, so a check that ignored order would let it
    // through.
    Digit(gate, 3);
    Digit(gate, 2);
    // Digit() would wait too long here. 0.2 s and one frame stop just after the third entry
    // counts, while 3, 2, 1 are still shown and clickCount is already back at 0.
    Press(gate->numBtns[1]->gameObject());
    Advance(0.2);
    Step();
    EXPECT_EQ(Slots(gate), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(gate->clickCount, 0);
    Advance(0.05);
    EXPECT_NE(gate->container->localPosition().x, rest.x) << "shaking along x";
    EXPECT_EQ(gate->container->localPosition().y, rest.y);
    Advance(0.2);
    EXPECT_EQ(Slots(gate), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(gate->displayNums, (std::array<int, 3>{-1, -1, -1}));
    // The shake must end exactly where it began, or repeated wrong attempts would move the
    // container away.
    EXPECT_EQ(gate->container->localPosition(), rest);
    auto* source = gate->mAudioSource();
    ASSERT_TRUE(source->isPlaying() && source->clip());
    EXPECT_EQ(source->clip()->name(), "wrong");
    EXPECT_EQ(gate->targetTexts->text, words);
    EXPECT_EQ(gate->targetNums, (std::array<int, 3>{1, 2, 3}));
    EXPECT_TRUE(validated.empty());
    EXPECT_FALSE(gate->IsClosing());

    // The next attempt starts from the first slot against the same targets.
    for (int d : {1, 2, 3}) Digit(gate, d);
    EXPECT_TRUE(gate->IsClosing());
}

TEST_F(ParentControlTest, ARightTripleReportsSuccessOnlyOnceThePanelHasClosed) {
    // Repeats and zeros are digits like any other.
    for (std::array<int, 3> target : {std::array<int, 3>{4, 4, 4}, std::array<int, 3>{0, 0, 7}}) {
        validated.clear();
        ParentControlScript* gate = Open();
        ASSERT_NE(gate, nullptr);
        gate->targetNums = target;
        std::vector<std::string> order;
        gate->OnClosed = [&] { order.push_back("closed"); };
        // The callback Open() installed is copied and called from the new one, so both order and
        // validated are filled. The copy is captured by value, because OnValidated itself is being
        // overwritten.
        const auto before = gate->OnValidated;
        gate->OnValidated = [&, before](bool ok) {
            order.push_back("validated");
            before(ok);
        };
        // The handle gives null once the object is destroyed, so the test can ask about it without
        // touching the gate pointer.
        engine::ObjectHandle handle = gate->gameObject()->handle();
        for (int d : target) Digit(gate, d);
        EXPECT_TRUE(gate->IsClosing());
        // The last Digit() ran 0.25 s, of which 0.2 s went by before the entry counted, so the
        // close animation has only just begun.
        EXPECT_TRUE(validated.empty()) << "not before the close animation";
        Advance(0.25);
        EXPECT_EQ(handle.Get(), nullptr);
        EXPECT_EQ(validated, std::vector<bool>{true});
        EXPECT_EQ(order, (std::vector<std::string>{"validated", "closed"}));
    }
}

TEST_F(ParentControlTest, TheCloseButtonAbandonsTheGateWithoutSuccess) {
    ParentControlScript* gate = Open();
    ASSERT_NE(gate, nullptr);
    gate->targetNums = {5, 6, 7};
    // Both entries are right so far; two correct digits must not be enough.
    Digit(gate, 5);
    Digit(gate, 6);
    int closed = 0;
    gate->OnClosed = [&] { ++closed; };
    engine::ObjectHandle handle = gate->gameObject()->handle();
    // Tap sends the click as well as down and up, and OnClosed must still run only once.
    Tap(gate->closeBtn->gameObject());
    Advance(0.6);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(validated.empty());
}

} // namespace
