#include "TestSupport/FifoReading.h"
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

bool MakeFifo(const std::string& path)
{
    return mkfifo(path.c_str(), 0600) == 0;
}

bool ReturnsWithoutWaitingOnFifo(const std::string& fifoPath, const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    // Each writer that comes and goes lets one waiting open return; its reads then see the end.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    {
        const int writer = open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            close(writer);
    }
    return false;
}

bool ReturnsWithoutWaitingOnFifoReader(const std::string& fifoPath, const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    // A non-blocking reader opens at once and lets a waiting writer's open return.
    const int reader = open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    done.wait();
    if (reader >= 0)
        close(reader);
    return false;
}
