#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/platform/Files.h"
#include "foundation/FileHelper.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The k-th version of a state file: sizes vary so kills land in writes of every length.
std::string Document(long k) {
    return "{\"n\":" + std::to_string(k) + ",\"pad\":\"" + std::string(size_t(1000 + (k % 7) * 30000), 'x') + "\"}";
}

// Whole means exactly some version's text; a missing file is fine before the first write finished.
bool Whole(const fs::path& file, bool& missing) {
    missing = !fs::exists(file);
    if (missing) return true;
    const auto text = Files::ReadText(file).value_or("");
    long k = -1;
    return std::sscanf(text.c_str(), "{\"n\":%ld,", &k) == 1 && k >= 0 && text == Document(k);
}

int Temporaries(const fs::path& dir) {
    int n = 0;
    for (const auto& f : Files::ListFiles(dir, true)) n += f.filename().string().find(".tmp-") != std::string::npos;
    return n;
}

// Temporaries named after a killed writer whose process id a new, live process has taken since: on a
// busy machine ids come round again within a few hundred forks, and such a file must be kept.
int TemporariesOfLiveIds(const fs::path& dir, const std::vector<pid_t>& writers) {
    int n = 0;
    for (const pid_t pid : writers) {
        if (::kill(pid, 0) != 0) continue;
        const std::string mark = ".tmp-" + std::to_string(pid) + "-";
        for (const auto& f : Files::ListFiles(dir, true)) n += f.filename().string().find(mark) != std::string::npos;
    }
    return n;
}

} // namespace

// A writer killed at any instant leaves every state file whole: either the old version or the new one.
TEST(StateWrites, SurviveSigkillAtAnyInstant) {
    testsupport::TempDir dir;
    const fs::path viaFiles = dir / "task_info.json";
    const fs::path viaHelper = dir / "nested" / "helper.json";
    constexpr int kKills = 300;
    int kills = 0, damaged = 0, missing = 0;
    std::vector<pid_t> writers;
    const auto start = std::chrono::steady_clock::now();
    for (; kills < kKills && std::chrono::steady_clock::now() - start < std::chrono::seconds(60); ++kills) {
        const pid_t writer = testsupport::StartChild([&] {
            for (long k = 0;; ++k) {
                Files::AtomicWriteText(viaFiles, Document(k));
                FileHelper::WriteTextToFile(viaHelper.string(), Document(k + 1));
            }
            return 0;
        });
        // A fixed spread of delays from the fork to the kill, so runs repeat.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (kills * 7919) % 9000));
        ::kill(writer, SIGKILL);
        writers.push_back(writer);
        EXPECT_EQ(testsupport::WaitForChild(writer), 128 + SIGKILL);
        for (const auto& file : {viaFiles, viaHelper}) {
            bool none = false;
            if (!Whole(file, none)) ++damaged;
            missing += none;
        }
    }
    EXPECT_EQ(kills, kKills) << "the kills took too long";
    EXPECT_EQ(damaged, 0) << "of " << kills << " kills";
    EXPECT_LT(missing, kills) << "the writer never finished a write";

    // The kills leave temporary files behind; the start-up sweep removes exactly those of dead writers.
    const int left = Temporaries(dir.Path());
    const fs::path live = dir / ("other.json.tmp-" + std::to_string(::getpid()) + "-0");
    Files::WriteText(live, "a write still under way");
    Files::WriteText(dir / "notes.tmp-x-1", "not ours");
    std::printf("state writes: %d kills, %d files damaged, %d temporary files left\n", kills, damaged, left);
    const int reused = TemporariesOfLiveIds(dir.Path(), writers);
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir.Path()), left - reused);
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(dir / "notes.tmp-x-1"));
    EXPECT_EQ(Temporaries(dir.Path()), 2 + reused);
}

TEST(StateWrites, AFailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
    testsupport::TempDir dir;
    const fs::path file = dir / "state.json";
    ASSERT_TRUE(FileHelper::WriteTextToFile(file.string(), "{\"old\":1}"));
    fs::create_directory(dir / "blocked.json"); // a folder where the file goes: the rename fails
    EXPECT_FALSE(Files::AtomicWriteText(dir / "blocked.json", "{\"new\":1}"));
    const int result = testsupport::RunInChild([&] { // a full disk: no byte can be written
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
        return FileHelper::WriteTextToFile(file.string(), "{\"new\":1}") ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Files::ReadText(file).value_or(""), "{\"old\":1}");
    EXPECT_EQ(Temporaries(dir.Path()), 0);
}
