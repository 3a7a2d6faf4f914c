// The text forms of the downloadable content's version tables as plain functions: the version
// index ("name-version," per entry, in the table's order), the online version list
// ("name:version;" per entry), the check that keeps a content name from becoming anything but one
// file name or URL part, and the one-step file replacement the cache and the version file use.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SkarrowContentIndex
{
// Name and version pairs in their order; a name occurs once.
using Table = std::vector<std::pair<std::string, int32_t>>;

// Whether the name may become a file name in the content folder and a part of a download URL:
// not empty, no "/", "\", ".." segment or control character, and neither of the index's
// separators "-" and ",". A refusal says why in reason.
bool IsSafeName(const std::string& name, std::string& reason);

// The index text of the table: every entry as name, "-", decimal version and ",".
std::string FormatIndex(const Table& table);

// The entries of an index text in their order. A piece that does not split into exactly two
// parts at "-" (the empty piece after the last "," among them) is passed over silently; a piece
// with a version that is not a decimal 32-bit integer, an unsafe name or a name that occurs
// again is skipped with a line in problems.
Table ParseIndex(const std::string& text, std::vector<std::string>& problems);

// The entries of an online version list "a:3;b:7": a part that does not split into exactly two
// pieces at ":", a non-numeric version or an unsafe name is skipped with a line in problems; the
// last entry of a name counts.
Table ParseVersionList(const std::string& text, std::vector<std::string>& problems);

// The members of a shipped version table, a flat JSON object of names and whole numbers. False
// with the reason in problems when the text is no JSON object; a member whose value is no whole
// number or whose name is unsafe is skipped with a line in problems.
bool ParseTableJson(const std::string& text, Table& table, std::vector<std::string>& problems);

// The index of the name in the table, -1 when absent.
int32_t Find(const Table& table, const std::string& name);

// Writes the bytes to a temporary file beside path and renames it over path, so that path holds
// either its former content or all of the new one. False with the reason in error when a step
// fails (the temporary file is removed).
bool ReplaceFile(const std::string& path, const void* bytes, size_t size, std::string& error);
} // namespace SkarrowContentIndex
