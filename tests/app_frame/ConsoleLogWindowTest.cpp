/*
 * Drives a log window through its whole cycle: logged lines wait in a static queue, an error opens
 * the panel, and an open window moves the queue into text blocks under Content. Newest text comes
 * first, both inside a block and among the blocks. The window works in steps, so the tests call
 * Step between logging and looking, while the two buttons act at once. The queue outlives a
 * window, so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app_frame/ConsoleLogWindow.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ConsoleLogWindowTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Comes after the base SetUp so that lines logged before this point, by the set-up or by
        // an earlier test, do not show up in the expected blocks.
        ConsoleLogWindow::ClearPendingEntries();
        failOnErrorLogs = false;
        GameObject* root = GameObject::Create("ConsoleLogWindow");
        root->AddComponent<Canvas>();
        panel = GameObject::Create("Panel", root);
        panel->AddComponent<RectTransform>();
        content = GameObject::Create("Content", panel);
        content->AddComponent<RectTransform>();
        clear = MakeButton("ClearBtn");
        close = MakeButton("CloseBtn");
        // As a template would: every field set before the window's creation hook runs.
        engine().BeginCreationBatch();
        window = root->AddComponent<ConsoleLogWindow>();
        window->panelGo = ObjectHandle(panel);
        window->contentGo = ObjectHandle(content);
        window->clearBtn = ComponentHandle<Button>(clear);
        window->closeBtn = ComponentHandle<Button>(close);
        engine().EndCreationBatch();
        Step();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Cleared last, since tearing the engine down may itself log.
        ConsoleLogWindow::ClearPendingEntries();
    }
    Button* MakeButton(const char* name) {
        GameObject* go = GameObject::Create(name, panel);
        go->AddComponent<RectTransform>();
        return go->AddComponent<Button>();
    }
    std::string Block(std::size_t i) const { return content->GetChild(i)->GetComponent<Text>()->text; }

    GameObject* panel = nullptr;
    GameObject* content = nullptr;
    Button* clear = nullptr;
    Button* close = nullptr;
    ConsoleLogWindow* window = nullptr;
};

TEST_F(ConsoleLogWindowTest, AnErrorOpensItAndEntriesShowNewestFirst) {
    EXPECT_FALSE(panel->activeSelf());
    LogInfo("first");
    Step(3);
    EXPECT_FALSE(panel->activeSelf()) << "plain lines only wait in the queue";
    EXPECT_EQ(ConsoleLogWindow::PendingEntries().size(), 1u);

    Log::Write(LogType::Error, "broken", "at Pet.Feed");
    Step(); // the window notices the error
    Step(); // and shows the panel a frame later
    EXPECT_TRUE(window->m_IsVisible);
    EXPECT_TRUE(panel->activeSelf());
    Step();
    ASSERT_EQ(content->childCount(), 1u);
    // The later entry is put in front of the earlier one, and an entry without a stack still gets
    // its empty size tag.
    EXPECT_EQ(Block(0), "\n<color=red><b>broken</b>\n<size=20>at Pet.Feed</size></color>"
                        "\n<color=white><b>first</b>\n<size=20></size></color>");
    EXPECT_TRUE(ConsoleLogWindow::PendingEntries().empty());
    LogWarning("careful");
    Step(2);
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(Block(0).rfind("\n<color=yellow><b>careful</b>", 0), 0u);

    // Close empties and hides; lines logged while hidden wait until it opens again.
    close->onClick.Invoke();
    EXPECT_EQ(content->childCount(), 0u);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(CountLogs(LogType::Log, "clicked:CloseBtn"), 1);
    LogInfo("while hidden");
    Step(2);
    EXPECT_EQ(content->childCount(), 0u);
    window->SetVisible(true);
    Step(3);
    ASSERT_EQ(content->childCount(), 1u);
    EXPECT_NE(Block(0).find("while hidden"), std::string::npos);
    clear->onClick.Invoke();
    EXPECT_EQ(content->childCount(), 0u);
    EXPECT_TRUE(panel->activeSelf()) << "clear keeps the panel open";
}

TEST_F(ConsoleLogWindowTest, BlocksFillPastTheLimitThenRotateAndNeverExceedThree) {
    window->SetVisible(true);
    Step(2);
    // With its tags the first entry leaves the block just under the limit.
    const std::string big(ConsoleLogWindow::kBlockCharacters - 70, 'x');
    // An entry's tags take 46 characters, so this one fills the block to 24 below the limit; tail
    // then adds 50 and leaves it 26 above.
    LogInfo(big);
    LogInfo("tail"); // the block is still under the limit before this entry: it goes in
    Step(2);
    ASSERT_EQ(content->childCount(), 1u);
    EXPECT_GT(Block(0).size(), ConsoleLogWindow::kBlockCharacters);
    EXPECT_EQ(Block(0).rfind("\n<color=white><b>tail", 0), 0u);

    // Each pass starts a new block, as the one before is already over the limit, and puts both its
    // entries in it, the first ending 17 short of the limit. Five blocks are needed in all, so the
    // first block and that of pass 0 are reused and passes 1 to 3 remain.
    for (int i = 0; i < 4; ++i) {
        LogInfo("block " + std::to_string(i) + big);
        LogInfo("more " + std::to_string(i) + big);
        Step(2);
        EXPECT_LE(content->childCount(), 3u);
    }
    ASSERT_EQ(content->childCount(), 3u);
    // The newest block is on top and the oldest text was dropped with its reused block.
    EXPECT_NE(Block(0).find("more 3"), std::string::npos);
    EXPECT_EQ(Block(0).find("block 2"), std::string::npos);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Block(i).find("tail"), std::string::npos) << i;
}

} // namespace
