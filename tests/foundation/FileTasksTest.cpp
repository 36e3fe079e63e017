// Waiting executors, the step-wise streaming-assets copy, and blocking URL reads that give up.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/task/AsyncOperation.h"
#include "foundation/CoroutineExecutor.h"
#include "foundation/FileHelper.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// An empty component whose StartCoroutine gives the copy and read routines below something to run
// on.
class Holder : public engine::Component {};

// Opened as binary so that no byte is translated on the way in. A missing file gives an empty text
// instead of an error.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileTasks : public testsupport::EngineFixture {};

TEST_F(FileTasks, AnExecutorCallsBackAndGoes) {
    int calls = 0;
    // A null operation counts as finished, so the callback has to run inside Create itself.
    CoroutineExecutor::Create(engine::AsyncOperationPtr(), [&calls] { ++calls; });
    EXPECT_EQ(calls, 1); // already done: before Create returned
    auto op = std::make_shared<engine::AsyncOperation>();
    CoroutineExecutor::Create(op, [&calls] { ++calls; });
    // Three frames with the operation still open: time alone must not trigger the callback.
    Step(3);
    EXPECT_EQ(calls, 1);
    op->Finish();
    Step();
    EXPECT_EQ(calls, 2);
    Step();
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<CoroutineExecutor>(true).empty());
}

// Counts 1 before the first wait, 2 a frame later and 3 another frame later. The routine keeps the
// bare pointer, so the int has to outlive it.
engine::Task TwoFrames(int* steps) {
    ++*steps;
    co_await engine::NextFrame{};
    ++*steps;
    co_await engine::NextFrame{};
    ++*steps;
}

TEST_F(FileTasks, AnExecutorRunsItsRoutineToTheEndFirst) {
    int steps = 0, calls = 0;
    // A correct run adds 1. A call before the last step adds 100 and a second call adds again, so
    // the single check for 1 covers both timing and count.
    CoroutineExecutor::Create(TwoFrames(&steps), [&] { calls += steps == 3 ? 1 : 100; });
    EXPECT_EQ(calls, 0);
    Step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(FileTasks, TheStepWiseCopyWritesOnALaterFrameOrLogs) {
    testsupport::TempDir dir;
    {
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the copy starts.
        std::ofstream(dir / "a.bin") << "bundle";
    }
    Holder* holder = engine::GameObject::Create("holder")->AddComponent<Holder>();
    // The folder "o" does not exist yet, so the copy has to make it before it can write.
    holder->StartCoroutine(FileHelper::CopyStreamingAssetsToFile((dir / "a.bin").string(), (dir / "o" / "a.bin").string()));
    EXPECT_FALSE(fs::exists(dir / "o" / "a.bin"));
    Step(2);
    EXPECT_EQ(Read(dir / "o" / "a.bin"), "bundle");

    failOnErrorLogs = false;
    const std::string missing = (dir / "none.bin").string();
    holder->StartCoroutine(FileHelper::CopyStreamingAssetsToFile(missing, (dir / "o" / "b.bin").string()));
    Step(2);
    EXPECT_FALSE(fs::exists(dir / "o" / "b.bin"));
    // The path follows three slashes and brings its own leading one, so an absolute path shows
    // four in the logged url.
    EXPECT_EQ(CountLogs(engine::LogType::Error, "\nurl:file:///" + missing + "\nsrc :" + missing + "\ndest:"), 1);
}

TEST_F(FileTasks, StepWiseReadsCallBackOnALaterFrame) {
    testsupport::TempDir dir;
    std::ofstream(dir / "t.txt") << "text";
    // Lets the bare name "t.txt" resolve to the same file as the two full paths.
    engine::Folders::SetStreamingAssets(dir.Path());
    Holder* holder = engine::GameObject::Create("holder")->AddComponent<Holder>();
    std::vector<std::string> got;
    auto keep = [&got](const std::string& text) { got.push_back(text); };
    holder->StartCoroutine(FileHelper::ReadFileAllText((dir / "t.txt").string(), keep));
    holder->StartCoroutine(FileHelper::ReadStreamingAssetsFileAllText("t.txt", keep));
    holder->StartCoroutine(FileHelper::ReadFileAllText("file://" + (dir / "t.txt").string(), keep));
    EXPECT_TRUE(got.empty());
    Step(2);
    EXPECT_EQ(got, (std::vector<std::string>{"text", "text", "text"}));
    failOnErrorLogs = false;
    holder->StartCoroutine(FileHelper::ReadFileAllText((dir / "none.txt").string(), keep));
    Step(2);
    EXPECT_EQ(got.size(), 3u); // a missing file never calls back
    EXPECT_EQ(CountLogs(engine::LogType::Error, "File not exist at: "), 1);
    // The folder setting is global and would otherwise still point into this test's temporary
    // directory.
    engine::Folders::ResetToDefaults();
}

TEST(UrlReads, AServerThatNeverAnswersGivesTheEmptyTextAfterTheTimeOut) {
    // The default is checked before it is overwritten, because the value is static.
    EXPECT_EQ(FileHelper::UrlReadTimeoutSeconds, 10.0);
    // The wait itself at a tenth of a second, so the suite does not stand still for ten.
    FileHelper::UrlReadTimeoutSeconds = 0.1;
    // Listens but never accepts: the connection opens, no answer ever comes.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back for the url.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The kernel completes connections for a listening socket by itself, so the client connects
    // and then waits for a reply.
    ASSERT_EQ(::listen(fd, 4), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/settingasset.json";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FileHelper::ReadFileAllText(url), "");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FileHelper::UrlReadTimeoutSeconds = 10.0;
    // The lower bound shows that the read really waited, with 10 ms of slack. The upper one shows
    // that it used 0.1 s and not the default of ten.
    EXPECT_GE(seconds, 0.09);
    EXPECT_LT(seconds, 5);
    ::close(fd);
}

} // namespace
