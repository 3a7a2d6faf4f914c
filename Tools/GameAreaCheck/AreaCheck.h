// The check of the game assembly's areas: which area uses which, read from the includes of every
// game file, against the order of the areas and an allow-list of the uses that still run the
// other way.
//
// A game file is any .cpp, .h or .decl file in an area folder of the assembly (<root>/<Area>/,
// not Tests/). A use is an #include of another area's file ("Managed/Skarrow/<Area>/...") or of
// a generated class header ("Skarrow/<Type>.h"), which counts as a use of the area of the
// declaration file that declares the type; the generated GenericInstances.h and *.usages.h headers
// are not uses. A use of an area that comes later in the order is a fault unless the allow-list
// names it; an allow-list entry that names no use any more is a fault too, so the list only
// shrinks.
//
// Each allow-list entry in use needs its reason in its area's README.md: a line of the section
// "## Uses of later areas" that names the file in backticks and the used type ("`Route.cpp` reads
// the Character's position ..."); a use without one is a fault.
//
// The allow-list has one use per line, "<file> -> <include>", the file relative to the root
// ("Track/Coins.cpp -> Skarrow/Character.h"); blank lines and lines starting with '#' are skipped.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace gameareas
{

// One fault, as "path:line: message".
struct Finding
{
    Finding(std::string path_, int line_, std::string message_, std::string entry_ = {})
        : path(std::move(path_)), line(line_), message(std::move(message_)), entry(std::move(entry_))
    {
    }
    std::string path; // as given: under the root, or the allow-list's
    int line = 0;
    std::string message;
    std::string entry; // for a use against the order: its allow-list line
};

struct CheckResult
{
    std::vector<Finding> faults;
    int uses = 0;         // uses between different areas
    int againstOrder = 0; // of them, uses against the order (allowed or not)
    int allowed = 0;      // allow-list entries in use
};

// The areas of the game, lowest first.
const std::vector<std::string>& DefaultAreaOrder();

// The top-level type names a declaration text declares, with the generated header's arity suffix
// ("BufferList_1" for "class BufferList<T>"); nested types are left out.
std::vector<std::string> DeclaredTypes(const std::string& text);

// Checks the areas under root (a folder whose sub-folders are the areas) against order, with the
// allow-list file allowPath (empty: no allow-list). A missing root or an unknown folder under it
// is a fault.
CheckResult CheckAreas(const std::string& root, const std::vector<std::string>& order, const std::string& allowPath);

} // namespace gameareas
