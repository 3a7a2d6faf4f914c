/*
 * Forks a child to run the work, optionally kills it after a delay, then waits for it and turns
 * its exit status into a ChildEnd.
 */
#include "TestSupport/CrashChild.h"
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

ChildEnd RunInChild(const std::function<void()>& work, int64_t killAfterMicroseconds)
{
    const pid_t child = fork();
    if (child < 0)
        return ChildEnd::Failed;
    if (child == 0)
    {
        work();
        _exit(0);
    }
    if (killAfterMicroseconds >= 0)
    {
        // Splits into seconds and nanoseconds: 1500000 gives 1 s and 500000000 ns.
        timespec delay{time_t(killAfterMicroseconds / 1000000), long(killAfterMicroseconds % 1000000) * 1000};
        // A signal can interrupt the sleep; nanosleep then writes the remaining time back into
        // delay, so the total wait is kept.
        while (nanosleep(&delay, &delay) != 0 && errno == EINTR)
        {
        }
        // A child that already exited is a zombie until waited for: the signal cannot reach
        // another process.
        kill(child, SIGKILL);
    }
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != child)
        return ChildEnd::Failed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return ChildEnd::Finished;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return ChildEnd::Killed;
    return ChildEnd::Failed;
}

void DieNow()
{
    raise(SIGKILL);
    _exit(137);
}
