/*
 * Runs test code in a forked process and turns the way it ended into a single number.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

pid_t StartChild(const std::function<int()>& body) {
    std::fflush(nullptr); // buffered output would otherwise be written twice
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and static destructors copied from the parent.
    if (pid == 0) ::_exit(body());
    return pid;
}

int WaitForChild(pid_t pid) {
    if (pid < 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int RunInChild(const std::function<int()>& body) { return WaitForChild(StartChild(body)); }

bool DropToUnprivilegedUser() {
    if (::geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    // The group goes first, because after setuid the process may no longer change it.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

} // namespace testsupport
