// A save store that is killed at any instant keeps the last save that completed. A child process changes
// and saves the store in a loop and reports each completed save through a pipe; the parent kills it with
// SIGKILL at a random instant and then loads the store as the next launch would. Its own executable, so
// that the fork happens with no other thread running.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "shell/SavedData.h"
#include "support/TempDir.h"

namespace {

[[noreturn]] void SaveForever(int reportFd) {
    SavedData::ResetForTests();
    SavedData::Init();
    int seq = SavedData::GetInt("seq", 0);
    for (;;) {
        ++seq;
        SavedData::SetInt("seq", seq);
        SavedData::SetInt("twice", seq * 2);
        SavedData::SetString("pet" + std::to_string(seq % 40), std::string(200 + seq % 300, 'p'));
        SavedData::Save();
        if (write(reportFd, &seq, sizeof seq) != sizeof seq) _exit(3);
    }
}

TEST(SaveKillTest, EveryKillLeavesTheLastCompletedSaveLoadable) {
    testsupport::TempDir dir{"petgame-savekill"};
    engine::Folders::SetPersistent(dir.Path());
    engine::Log::SetStderrEnabled(false);
    int errors = 0;
    const auto listener = engine::Log::AddListener([&](const engine::LogMessage& m) { errors += m.type == engine::LogType::Error; });
    std::mt19937 random(20240301);
    std::uniform_int_distribution<int> waitUs(0, 12000);
    const int kills = 200;
    const auto start = std::chrono::steady_clock::now();
    int lastSeq = 0;
    for (int round = 0; round < kills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(fds[1]);
        }
        close(fds[1]);
        // The kill lands somewhere in the save loop once the child runs, not in its start-up.
        int seq = 0;
        int completed = lastSeq;
        if (read(fds[0], &seq, sizeof seq) == sizeof seq) completed = seq;
        std::this_thread::sleep_for(std::chrono::microseconds(waitUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        while (read(fds[0], &seq, sizeof seq) == sizeof seq) completed = seq;
        close(fds[0]);

        SavedData::ResetForTests();
        SavedData::Init();
        const int loaded = SavedData::GetInt("seq", 0);
        // Every completed save is there; the one in progress at the kill may have landed too.
        ASSERT_GE(loaded, completed) << "round " << round;
        ASSERT_LE(loaded, completed + 1) << "round " << round;
        ASSERT_EQ(SavedData::GetInt("twice", 0), loaded * 2) << "round " << round;
        lastSeq = loaded;
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(450));
    }
    EXPECT_GT(lastSeq, kills / 2); // the children got on with saving between kills
    EXPECT_EQ(errors, 0);
    engine::Log::RemoveListener(listener);
    SavedData::ResetForTests();
    engine::Folders::SetPersistent({});
}

} // namespace
