#pragma once
// The files of the game's HTTP response cache (Skarrow.HttpResponseCache, Http.decl): per cached
// URL a body file named by the upper-case hexadecimal SHA-1 of the URL's UTF-8 text, holding the
// body as it is, and a record file of the same name plus ".meta": the stored time (signed 64-bit
// whole seconds since 1970-01-01 UTC), then the response headers and the request headers, each in
// the header collection's binary form (HttpText.h). Integers little-endian.
//
// Invariant: every read, write and removal of the cache's files happens under one process-wide
// mutex, and a file is replaced by writing a temporary file and renaming it over the old one, so a
// reader on any thread (the main thread or the session upload worker) sees a whole old or a whole
// new record, never half of one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SkarrowHttp
{
using HeaderEntries = std::vector<std::pair<std::u16string, std::vector<std::u16string>>>;

struct CacheRecord
{
    int64_t storedSeconds = 0;
    HeaderEntries response;
    HeaderEntries request;
};

inline constexpr const char* kCacheRecordSuffix = ".meta";

std::string CacheFileName(std::string_view url);
std::string WriteCacheRecord(const CacheRecord& record);
// False, with a reason, for a record that is truncated or holds more than its bytes can.
bool ReadCacheRecord(const std::string& bytes, CacheRecord& record, std::string& error);

// The cache's file operations, under the cache's one mutex.
namespace CacheFiles
{
std::optional<std::string> Read(const std::string& path);
// Writes a temporary file beside the path, then renames it over the path.
bool Write(const std::string& path, const std::string& bytes);
void Remove(const std::string& path);
bool Exists(const std::string& path);
bool MakeFolder(const std::string& path);
// The names of the files in the folder.
std::vector<std::string> List(const std::string& folder);
// Test hook: runs in Write under the mutex, after the temporary file is written and before the rename.
using WriteHook = void (*)(const std::string& path);
void SetWriteHook(WriteHook hook);
} // namespace CacheFiles
} // namespace SkarrowHttp
