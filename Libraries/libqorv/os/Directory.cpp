/*
 * Implements directory operations on POSIX calls, reporting failures as translated errno values
 * through `error`. A listing splits its path into directory and pattern, lets Scan collect
 * matching names in a sorted set, and then filters them by file attributes.
 */
#include "Libraries/libqorv/os/Directory.h"
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include "Libraries/libqorv/os/Error.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/os/PathUtils.h"

namespace qorv::os
{
namespace
{
// Adds the names in directory that match pattern; false (with error set) when the directory
// cannot be read.
bool Scan(const std::string& directory, const std::string& pattern, std::set<std::string>& names,
          int32_t* error)
{
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr)
    {
        *error = Error::FromErrnoForPath(directory, errno);
        return false;
    }
    // An empty pattern matches nothing, but the directory has been opened by then, so an
    // unreadable one is still reported.
    if (!pattern.empty())
    {
        // Runs of "*" shrink to one, "a**b" to "a*b": the meaning is the same and the matcher
        // backtracks less.
        std::string collapsed;
        for (char c : pattern)
            if (c != '*' || collapsed.empty() || collapsed.back() != '*')
                collapsed.push_back(c);
        while (dirent* entry = readdir(dir))
            if (Directory::MatchesPattern(entry->d_name, collapsed))
                names.insert(entry->d_name);
    }
    closedir(dir);
    return true;
}
} // namespace

std::string Directory::GetCurrent(int32_t* error)
{
    // With a null buffer getcwd allocates the result itself, hence the free below once it is
    // copied.
    char* current = getcwd(nullptr, 0);
    if (current == nullptr)
    {
        *error = Error::FromErrno(errno);
        return std::string();
    }
    std::string result(current);
    free(current);
    *error = ERROR_SUCCESS;
    return result;
}

bool Directory::Create(const std::string& path, int32_t* error)
{
    // The process's umask further limits the mode. Parent directories are not created, so a
    // missing one is an error.
    if (mkdir(path.c_str(), 0777) != 0)
    {
        *error = Error::FromErrnoForPath(path, errno);
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

bool Directory::Remove(const std::string& path, int32_t* error)
{
    // rmdir removes only empty directories; contents make it fail.
    if (rmdir(path.c_str()) != 0)
    {
        *error = Error::FromErrnoForPath(path, errno);
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

bool Directory::MatchesPattern(const std::string& name, const std::string& pattern)
{
    // Greedy matching with one remembered "*": linear in practice, never exponential.
    size_t n = 0, p = 0;
    size_t starPattern = std::string::npos, starName = 0;
    while (n < name.size())
    {
        // A "*" in the pattern is kept out of the literal comparison, or a name containing "*"
        // would use it up as an ordinary character.
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == name[n])))
        {
            ++n;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starPattern = p++;
            starName = n;
        }
        else if (starPattern != std::string::npos)
        {
            // On a mismatch the last "*" swallows one more character and matching resumes behind
            // it. For "abab" and "*ab", the first "ab" uses up the pattern too early; the star
            // then grows to cover "ab" and the second "ab" matches.
            p = starPattern + 1;
            n = ++starName;
        }
        else
            return false;
    }
    // Stars left over match the empty rest, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> Directory::GetFileSystemEntries(const std::string&,
                                                         const std::string& pathWithPattern,
                                                         int32_t attributes, int32_t attributeMask,
                                                         int32_t* error)
{
    std::vector<std::string> result;
    std::string directory = qorv::utils::PathUtils::DirectoryName(pathWithPattern);
    std::string pattern = qorv::utils::PathUtils::Basename(pathWithPattern);

    std::set<std::string> names;
    if (!Scan(directory, pattern, names, error))
        return result;
    // A trailing ".*" also accepts names without an extension: "data.*" scans again for "data",
    // and "*.*" for "*". The set keeps a name found by both scans once.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        !Scan(directory, pattern.substr(0, pattern.size() - 2), names, error))
        return result;

    for (const std::string& name : names)
    {
        if (name == "." || name == "..")
            continue;
        std::string fullPath = qorv::utils::PathUtils::Combine(directory, name);
        // Kept apart from `error`, so an entry whose attributes cannot be read is skipped without
        // failing the listing.
        int32_t entryError;
        int32_t entryAttributes = File::GetFileAttributes(fullPath, &entryError);
        // The masked bits must equal `attributes` exactly; with both values 0 every readable entry
        // passes.
        if (entryAttributes != -1 && (entryAttributes & attributeMask) == attributes)
            result.push_back(std::move(fullPath));
    }
    *error = ERROR_SUCCESS;
    return result;
}
} // namespace qorv::os
