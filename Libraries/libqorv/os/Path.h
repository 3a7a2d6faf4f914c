#pragma once
// Paths the platform knows about the running process.
#include <string>

namespace qorv::os
{
class Path
{
public:
    // Absolute path of the running executable; empty when the system does not say.
    static std::string GetExecutablePath();
};
} // namespace qorv::os
