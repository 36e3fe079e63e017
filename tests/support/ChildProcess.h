#pragma once
#include <functional>
#include <sys/types.h>

namespace testsupport {

// Runs `body` in a forked copy of the test process and answers its exit code (128 + signal when it was
// killed). For cases that change the whole process: resource limits, another user, being killed.
int RunInChild(const std::function<int()>& body);

// Starts `body` in a forked child and returns at once; the child exits with what `body` answers.
pid_t StartChild(const std::function<int()>& body);
// Waits for a child started above; the same answer as RunInChild.
int WaitForChild(pid_t pid);

// In a child running as root: becomes the unprivileged "nobody" so file permissions apply. False when
// that is not possible.
bool DropToUnprivilegedUser();

} // namespace testsupport
