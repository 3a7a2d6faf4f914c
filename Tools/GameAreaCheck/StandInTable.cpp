/*
 * Compares two sets of file names: those that the README's table rows give and those of the
 * declaration files on disk whose first line carries the mark. The README is read first, and names
 * without a file are reported on the way, because the walk over the folder needs the complete set
 * of names to tell which marked files are left out. Names are compared as text, so the table has
 * to write them relative to the root, with forward slashes.
 */
#include "Tools/GameAreaCheck/StandInTable.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

namespace gameareas
{
namespace
{
namespace fs = std::filesystem;

constexpr std::string_view kMark = "// Stand-in for";

// The files a table row's second cell names, each between backticks.
std::vector<std::string> NamedFiles(const std::string& row)
{
    std::vector<std::string> files;
    // The search starts at 1 to step over the row's leading bar, so this finds the bar that closes
    // the first cell.
    const size_t first = row.find('|', 1);
    if (first == std::string::npos)
        return files;
    const size_t second = row.find('|', first + 1);
    const std::string cell = row.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    for (size_t at = cell.find('`'); at != std::string::npos;)
    {
        const size_t end = cell.find('`', at + 1);
        if (end == std::string::npos)
            break;
        const std::string name = cell.substr(at + 1, end - at - 1);
        // A name needs at least one character before the extension: "a.decl" has 6 and is kept,
        // ".decl" has 5 and is dropped.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".decl") == 0)
            files.push_back(name);
        at = cell.find('`', end + 1);
    }
    return files;
}
} // namespace

std::vector<Finding> CheckStandInTable(const std::string& root, const std::string& readmePath)
{
    std::vector<Finding> faults;
    std::ifstream readme(readmePath);
    if (!readme)
    {
        faults.emplace_back(readmePath, 0, "the README cannot be read");
        return faults;
    }
    std::set<std::string> named;
    std::string line;
    for (int number = 1; std::getline(readme, line); ++number)
    {
        if (line.rfind("| `", 0) != 0)
            continue;
        for (const std::string& file : NamedFiles(line))
        {
            named.insert(file);
            if (!fs::is_regular_file(fs::path(root) / file))
                faults.emplace_back(readmePath, number, "the stand-ins table names " + file + ", which does not exist");
        }
    }
    std::error_code error;
    std::set<std::string> marked;
    // increment stores a failure in error instead of throwing, and the loop then ends; the fault
    // added after it tells that the walk was cut short.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        if (!it->is_regular_file() || it->path().extension() != ".decl")
            continue;
        const std::string relative = fs::relative(it->path(), root).generic_string();
        if (relative.rfind("Tests/", 0) == 0)
            continue;
        std::ifstream file(it->path());
        std::string first;
        std::getline(file, first);
        if (first.rfind(kMark, 0) == 0)
            marked.insert(relative);
    }
    if (error)
        faults.emplace_back(root, 0, "the assembly folder cannot be read: " + error.message());
    // A std::set iterates in sorted order, so these faults come out the same whatever order the
    // folder was walked in.
    for (const std::string& file : marked)
        if (named.count(file) == 0)
            faults.emplace_back(root + "/" + file, 1, "a stand-in that the README's stand-ins table does not name");
    return faults;
}

} // namespace gameareas
