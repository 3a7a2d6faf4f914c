// The check of the game assembly's stand-ins table: the README's table of stand-ins names exactly
// the declaration files marked as stand-ins.
//
// A marked file is a .decl file in an area folder (not Tests/) whose first line starts with
// "// Stand-in for". The table is every line of the README that starts with "| `" and names, in
// its second cell, one or more files as "`<Area>/<File>.decl`" (comma separated). A marked file
// the table does not name, and a file the table names that is missing, are faults; a named file
// that exists without the mark is not (a stand-in class may live in its real area's file).
#pragma once
#include <string>
#include <vector>
#include "Tools/GameAreaCheck/AreaCheck.h"

namespace gameareas
{

// The faults of the table in readmePath against the files under root.
std::vector<Finding> CheckStandInTable(const std::string& root, const std::string& readmePath);

} // namespace gameareas
