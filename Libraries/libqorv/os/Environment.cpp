/*
 * Wraps the C environment functions and a few system queries. One mutex guards both the variables
 * and the remembered home directory, and results are returned as copies.
 */
#include "Libraries/libqorv/os/Environment.h"
#include <cstdlib>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

namespace qorv::os
{
namespace
{
std::mutex g_EnvironmentMutex;
std::string* g_HomeDirectory = nullptr; // guarded by g_EnvironmentMutex; kept for the process

// The caller must hold g_EnvironmentMutex. The text is copied under the lock because a later
// setenv or unsetenv may invalidate getenv's pointer.
std::string ReadVariableLocked(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}
} // namespace

std::string Environment::GetEnvironmentVariable(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_EnvironmentMutex);
    return ReadVariableLocked(name.c_str());
}

void Environment::SetEnvironmentVariable(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(g_EnvironmentMutex);
    if (value.empty())
        unsetenv(name.c_str());
    else
        setenv(name.c_str(), value.c_str(), 1);
}

std::string Environment::GetHomeDirectory()
{
    std::lock_guard<std::mutex> lock(g_EnvironmentMutex);
    if (g_HomeDirectory != nullptr)
        return *g_HomeDirectory;
    // Calling GetEnvironmentVariable here would lock the non-recursive mutex twice.
    std::string home = ReadVariableLocked("HOME");
    // The fallback is not remembered, so a HOME set later is still picked up.
    if (home.empty())
        return "/";
    g_HomeDirectory = new std::string(home);
    return home;
}

std::string Environment::GetOsVersionString()
{
    utsname name;
    if (uname(&name) != 0)
        return "0.0.0.0";
    return name.release;
}

int32_t Environment::GetProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

std::string Environment::GetFolderPath(int32_t)
{
    return std::string();
}
} // namespace qorv::os
