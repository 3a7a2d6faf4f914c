// File steps shared by the bundle file cache and the content versions (bodies in
// BundleFileCache.cpp): reading a small text file whole and marking a written file as excluded
// from the device backup on iPhone.
#pragma once

#include <cstdint>
#include <string>

namespace SkarrowContentFiles
{
// The whole file as text; false when it is missing or cannot be read. A file larger than a
// version table takes is refused with a logged error.
bool ReadSmallFile(const std::string& path, std::string& text);

// On iPhone (platform 8) the written file is excluded from the device backup.
void MarkWrittenFile(const std::string& path);

// The platform number the content files go by: the application's, unless a test sets one
// (a negative number restores the application's). The previous setting is returned.
int32_t SetPlatformForFiles(int32_t platform);
int32_t PlatformForFiles();
} // namespace SkarrowContentFiles

namespace SkarrowContentVersions
{
// Shipped table texts used in place of the resources (tests); a null text is a missing table.
// Clear restores the resources.
void SetShippedTables(const std::string* defaults, const std::string* extras);
void ClearShippedTables();
} // namespace SkarrowContentVersions
