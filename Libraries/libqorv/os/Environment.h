#pragma once
// Environment variables and a few facts about the system, for the base class library's
// Environment class. Reads and writes of variables through this layer are serialised.
#include <cstdint>
#include <string>

namespace qorv::os
{
class Environment
{
public:
    // Empty when unset.
    static std::string GetEnvironmentVariable(const std::string& name);
    // An empty value removes the variable.
    static void SetEnvironmentVariable(const std::string& name, const std::string& value);
    // "HOME", remembered once it was read non-empty; "/" while it is unset or empty.
    static std::string GetHomeDirectory();
    // The kernel release, or "0.0.0.0" when the system does not say.
    static std::string GetOsVersionString();
    static int32_t GetProcessorCount();
    // This platform has no special folders: always empty.
    static std::string GetFolderPath(int32_t folder);
};
} // namespace qorv::os
