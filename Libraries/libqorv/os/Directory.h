#pragma once
// Directories for the base class library: the current directory, creation, removal and
// listing by a wildcard pattern. Errors are Win32 codes through the error argument.
#include <cstdint>
#include <string>
#include <vector>

namespace qorv::os
{
class Directory
{
public:
    // Empty on failure.
    static std::string GetCurrent(int32_t* error);
    static bool Create(const std::string& path, int32_t* error);
    static bool Remove(const std::string& path, int32_t* error);

    // Full paths of the entries of the directory part of pathWithPattern whose names match
    // its last component ("*" any run, "?" one character, case-sensitive; a pattern ending in
    // ".*" also matches names without a dot) and whose attributes masked by attributeMask
    // equal attributes. Sorted by byte-wise comparison, without duplicates, "." and "..".
    static std::vector<std::string> GetFileSystemEntries(const std::string& directoryPath,
                                                         const std::string& pathWithPattern,
                                                         int32_t attributes, int32_t attributeMask,
                                                         int32_t* error);

    // The wildcard test used by the listing.
    static bool MatchesPattern(const std::string& name, const std::string& pattern);
};
} // namespace qorv::os
