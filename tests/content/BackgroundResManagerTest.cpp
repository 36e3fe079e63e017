/*
 * Checks the queue of hot-fix archives, whose tasks move through the states download, unpack,
 * copy, execute and finished, stored as 0 to 4. The background half fetches and unpacks an archive
 * and stops before the copy. The start half then moves the unpacked files over the installed
 * packages and hands a task's command to an executor. The list is kept in a JSON file, so the
 * tests either write that file before the manager is first used or add tasks by address, and
 * afterwards compare memory, disk and the server's requests.
 */
#include "DownloadFixture.h"

#include "content/BackgroundResManager.h"
#include "engine/json/Json.h"
#include "foundation/CryptUtils.h"
#include "foundation/ZipHelper.h"

using contenttest::ServedFile;

namespace {

class BackgroundResManagerTest : public DownloadFixture {
protected:
    // The tests append relative names straight to this root and to the deploy root, so both must
    // end with a slash.
    std::string Bg() const { return BackgroundResManager::BG_RES_ROOT(); }
    std::string Deployed(const std::string& rel) const { return BackgroundResManager::DEPLOY_ROOT() + rel; }

    // Each caller saves the list before its first use of Instance(), where the stored tasks then
    // appear. A failed assertion here leaves only this helper, not the test that called it.
    void SaveList(const std::vector<engine::Json>& tasks) {
        engine::Json list = engine::Json::array();
        for (const auto& t : tasks) list.push_back(t);
        engine::Json file = engine::Json::object();
        file["tasks"] = list;
        ASSERT_TRUE(engine::Files::WriteText(BackgroundResManager::TASK_INFO_FILE(), engine::DumpJson(file)));
    }
    // The state is the stored number, such as 2 for a task waiting to be copied. The default
    // address is a placeholder for tasks that need no download, and tests that care about it
    // replace it.
    static engine::Json Task(const std::string& file, int state, const std::string& cmd = "") {
        return {{"url", "http://127.0.0.1:1/hot/"}, {"md5", ""}, {"luaCmd", cmd}, {"fileName", file}, {"downloadedTime", ""}, {"deployedTime", ""}, {"_state", state}};
    }
    // Runs the start half on the singleton; answers the frames it took.
    int RunStartHalf() {
        auto* manager = BackgroundResManager::Instance();
        auto handle = manager->StartCoroutine(BackgroundResManager::CheckTaskFinished());
        int frames = 0;
        // The limit of 100 frames turns a coroutine that never ends into a failed expectation
        // instead of a hanging test.
        while (handle.isRunning() && frames < 100) {
            Step();
            ++frames;
        }
        EXPECT_FALSE(handle.isRunning());
        return frames;
    }
    // Reads the list from disk, not from the manager, so a test can tell whether a change of state
    // was really saved. A file that does not parse gives an empty value.
    engine::Json Stored() const {
        return engine::ParseJson(Read(BackgroundResManager::TASK_INFO_FILE())).value_or(engine::Json());
    }
};

TEST_F(BackgroundResManagerTest, NoListFinishesTheStartHalfInOneFrame) {
    EXPECT_EQ(RunStartHalf(), 1);
    EXPECT_EQ(BackgroundResManager::Instance()->tasks.Count(), 0);
    BackgroundResManager::Run(); // an empty list ends at once
    // No coroutine may be left running after Run on an empty list.
    EXPECT_EQ(engine().tasks().count(), 0u);
}

TEST_F(BackgroundResManagerTest, StartHalfDeploysUnpackedFilesAndRefusesCommandsWithoutExecutor) {
    failOnErrorLogs = false;
    // The first two tasks both wait to be copied but share the one unzipped folder, so the order
    // of the tasks decides which of them finds files there.
    SaveList({Task("ok.zip", 2), Task("gone.zip", 2), Task("cmd.zip", 3, "reload()")});
    ASSERT_TRUE(engine::Files::WriteText(Bg() + "ok.zip", "zip"));
    ASSERT_TRUE(engine::Files::WriteText(Bg() + "gone.zip", "zip"));
    ASSERT_TRUE(engine::Files::WriteText(Bg() + "unzipped/mainapp/new_ab", "NEW"));
    // An older file sits at the target, so the move has to replace it and not merely fill a gap.
    ASSERT_TRUE(engine::Files::WriteText(Deployed("mainapp/new_ab"), "OLD"));

    RunStartHalf();
    auto& tasks = BackgroundResManager::Instance()->tasks;
    ASSERT_EQ(tasks.Count(), 3);
    // Moved over the installed packages, zip deleted, nothing to run: finished.
    EXPECT_EQ(tasks[0]->state(), TaskState::Finished);
    EXPECT_EQ(Read(Deployed("mainapp/new_ab")), "NEW");
    EXPECT_FALSE(engine::Files::Exists(Bg() + "ok.zip"));
    EXPECT_FALSE(engine::Files::Exists(Bg() + "unzipped"));
    // Only the length of the time stamp is checked, as its value depends on the clock.
    EXPECT_EQ(tasks[0]->deployedTime.size(), 14u);
    // Its unpacked folder went with the first task: back to unpacking, flagged, zip deleted.
    EXPECT_EQ(tasks[1]->state(), TaskState::ToBeUncompressed);
    EXPECT_TRUE(tasks[1]->isErrorExist);
    EXPECT_FALSE(engine::Files::Exists(Bg() + "gone.zip"));
    // Not at ToBeCopied: the start half leaves it alone.
    EXPECT_EQ(tasks[2]->state(), TaskState::ToBeExecuted);
    const auto stored = Stored();
    // In the file, 4 is the finished task and 1 the task sent back to unpacking, matching the
    // states in memory above.
    EXPECT_EQ(stored["tasks"][0]["_state"], 4);
    EXPECT_EQ(stored["tasks"][1]["_state"], 1);
    EXPECT_FALSE(stored["tasks"][0].contains("isErrorExist"));
}

TEST_F(BackgroundResManagerTest, ACommandRunsOnlyThroughAnInstalledExecutor) {
    SaveList({Task("a.zip", 2, "reload()")});
    ASSERT_TRUE(engine::Files::WriteText(Bg() + "unzipped/x.txt", "x"));
    RunStartHalf();
    // The files are copied, so the task gets past state 2, but the command cannot run and the task
    // waits at 3 with its error flag set.
    auto task = BackgroundResManager::Instance()->tasks[0];
    EXPECT_EQ(task->state(), TaskState::ToBeExecuted);
    EXPECT_TRUE(task->isErrorExist);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "no command executor is installed"), 1);
    // The waiting state is saved too, so the command is still due when the list is next read.
    EXPECT_EQ(Stored()["tasks"][0]["_state"], 3);

    // Once an executor is there, the command goes to it unchanged and the task finishes.
    std::vector<std::string> ran;
    BackgroundResManager::SetLuaExecutor([&](const std::string& cmd) { ran.push_back(cmd); });
    // The flag left by the refused command is cleared before the second run.
    task->isErrorExist = false;
    auto* manager = BackgroundResManager::Instance();
    // Run takes the state to reach as its first argument. The task stands at ToBeExecuted, so only
    // the command is left before Finished.
    auto handle = manager->StartCoroutine(task->Run(TaskState::Finished, true));
    for (int i = 0; i < 10 && handle.isRunning(); ++i) Step();
    EXPECT_EQ(ran, std::vector<std::string>{"reload()"});
    EXPECT_EQ(task->state(), TaskState::Finished);
}

TEST_F(BackgroundResManagerTest, AddTaskSplitsAfterTheLastSlashAndDropsSameFolderOrBadNames) {
    failOnErrorLogs = false;
    BackgroundResManager::AddTask("http://h/hot/v1/hot.zip/hot.zip", "cmd");
    BackgroundResManager::AddTask("http://h/hot/v1/hot.zip/other.zip", ""); // same folder
    BackgroundResManager::AddTask("", "x");
    BackgroundResManager::AddTask("http://h/hot/v2/", ""); // no file name
    BackgroundResManager::AddTask("http://h/hot/v3/..", ""); // not a plain name
    auto& tasks = BackgroundResManager::Instance()->tasks;
    // Of the five calls only the first leaves a task.
    ASSERT_EQ(tasks.Count(), 1);
    EXPECT_EQ(tasks[0]->url, "http://h/hot/v1/hot.zip/");
    EXPECT_EQ(tasks[0]->fileName, "hot.zip");
    EXPECT_EQ(tasks[0]->url + tasks[0]->fileName, "http://h/hot/v1/hot.zip/hot.zip");
    EXPECT_EQ(tasks[0]->luaCmd, "cmd");
    EXPECT_EQ(tasks[0]->state(), TaskState::ToBeDownloaded);
}

TEST_F(BackgroundResManagerTest, BackgroundHalfDownloadsAndUnpacksThenTheNextStartDeploys) {
    ASSERT_TRUE(engine::Files::WriteText(dir / "src/pet/room_ab", "ROOM"));
    ASSERT_TRUE(ZipHelper::CreateZip((dir / "src").generic_string(), (dir / "hot.zip").generic_string()));
    const std::string zip = Read(dir / "hot.zip");
    server.Put("/hot/hot.zip", ServedFile{zip});

    BackgroundResManager::AddTask(server.Url("/hot/hot.zip"), "");
    BackgroundResManager::Run();
    auto task = BackgroundResManager::Instance()->tasks[0];
    // The background half must end at ToBeCopied. Copying is left to a start, so the installed
    // packages do not change while the program runs.
    ASSERT_TRUE(StepUntil([&] { return task->state() == TaskState::ToBeCopied; }));
    EXPECT_EQ(task->md5, CryptUtils::Md5(engine::AsBytes(zip)));
    EXPECT_EQ(task->downloadedTime.size(), 14u);
    EXPECT_EQ(Read(Bg() + "unzipped/pet/room_ab"), "ROOM");
    EXPECT_FALSE(engine::Files::Exists(Deployed("pet/room_ab"))); // deployed only at a start
    // The file may lag behind the state in memory, so a little over five seconds pass before the
    // stored state is read.
    Advance(5.1);
    EXPECT_EQ(Stored()["tasks"][0]["_state"], 2);
    EXPECT_EQ(server.CountRequests("/hot/hot.zip"), 1);

    // Running the start half again on the same manager plays the part of the next program start.
    RunStartHalf();
    EXPECT_EQ(task->state(), TaskState::Finished);
    EXPECT_EQ(Read(Deployed("pet/room_ab")), "ROOM");
    EXPECT_FALSE(engine::Files::Exists(Bg() + "hot.zip"));
}

TEST_F(BackgroundResManagerTest, AStoredNameThatLeavesTheFolderIsNeverFetched) {
    failOnErrorLogs = false;
    auto evil = Task("../../evil.zip", 0);
    // The address leads to the test server, so any attempt to fetch the file would appear among
    // its requests.
    evil["url"] = server.Url("/hot/");
    SaveList({evil});
    auto task = BackgroundResManager::Instance()->tasks[0];
    auto handle = BackgroundResManager::Instance()->StartCoroutine(task->Run(TaskState::ToBeCopied, true));
    for (int i = 0; i < 10 && handle.isRunning(); ++i) Step();
    // The coroutine has to end within the ten frames allowed above, so a refused name is not tried
    // again and again.
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(task->state(), TaskState::ToBeDownloaded);
    EXPECT_TRUE(task->isErrorExist);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(BackgroundResManagerTest, HotFixArchivesComeOverHttpsOrFromThisMachineOnly) {
    struct Case {
        const char* address;
        bool allowed;
    };
    // The host must be compared as a whole and not by its first characters. A name that merely
    // begins with 127.0.0.1. is another machine, and in localhost@host the part before the at sign
    // is user information. The scheme matches in either case, a port and the bracketed IPv6
    // loopback are accepted, and https without a host is refused.
    for (const Case c : {Case{"https://cdn.example.com/hot/v1/hot.zip", true}, Case{"HTTPS://cdn.example.com/h.zip", true},
                         Case{"http://127.0.0.1:8080/hot/hot.zip", true}, Case{"http://localhost/hot.zip", true},
                         Case{"http://[::1]:9/hot.zip", true}, Case{"http://cdn.example.com/hot/hot.zip", false},
                         Case{"http://127.0.0.1.evil.com/hot.zip", false}, Case{"http://localhost@evil.com/hot.zip", false},
                         Case{"ftp://cdn.example.com/hot.zip", false}, Case{"file:///etc/hot.zip", false},
                         Case{"https:///hot.zip", false}})
        EXPECT_EQ(BackgroundDownloadTask::IsAllowedAddress(c.address), c.allowed) << c.address;

    // A stored task with a plain http address elsewhere fails at once: nothing fetched, no retries.
    failOnErrorLogs = false;
    auto plain = Task("hot.zip", 0);
    plain["url"] = "http://cdn.example.com/hot/";
    SaveList({plain});
    auto task = BackgroundResManager::Instance()->tasks[0];
    auto handle = BackgroundResManager::Instance()->StartCoroutine(task->Run(TaskState::ToBeCopied, false));
    for (int i = 0; i < 10 && handle.isRunning(); ++i) Step();
    EXPECT_FALSE(handle.isRunning());
    EXPECT_TRUE(task->isErrorExist);
    // The task keeps its first state, so the refusal came before anything was downloaded.
    EXPECT_EQ(task->state(), TaskState::ToBeDownloaded);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "hot-fix archives are fetched over https only"), 1);
}

} // namespace
