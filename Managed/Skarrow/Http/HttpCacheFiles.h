#pragma once
// The files of the game's HTTP response cache (Skarrow.HttpResponseCache, Http.decl): per cached
// URL a body file named by the upper-case hexadecimal SHA-1 of the URL's UTF-8 text, holding the
// body as it is, and a record file of the same name plus ".meta": the stored time (signed 64-bit
// whole seconds since 1970-01-01 UTC), then the response headers and the request headers, each in
// the header collection's binary form (HttpText.h), then the body's digest: "BSHA" and the SHA-1 of
// the body file's bytes (records written before the digest end after the request headers, and
// are read as they were). Integers little-endian.
//
// An entry is replaced body first, record last; each file through a temporary file of its own
// ("<name>.tmp-XXXXXX", never shared by two writes), flushed before it is renamed. A record whose
// digest does not match the body beside it (a write cut off between the two renames) is no entry:
// the new body is never served under the old record's validators.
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
    // The SHA-1 of the body the record stands for; empty in records written before it was kept.
    std::string bodyDigest;
};

inline constexpr const char* kCacheRecordSuffix = ".meta";

std::string CacheFileName(std::string_view url);
// The 20-byte SHA-1 of the bytes.
std::string BodyDigest(std::string_view body);
std::string WriteCacheRecord(const CacheRecord& record);
// False, with a reason, for a record that is truncated or holds more than its bytes can.
bool ReadCacheRecord(const std::string& bytes, CacheRecord& record, std::string& error);

// The cache's file operations, under the cache's one mutex.
namespace CacheFiles
{
// Writes the body, then its record with the body's digest. False when either cannot be written.
bool StoreEntry(const std::string& bodyPath, const std::string& recordPath, const std::string& body,
                CacheRecord record);
// Whether the body file matches the record's digest (a record without one matches any body).
bool BodyMatches(const CacheRecord& record, const std::optional<std::string>& body);
std::optional<std::string> Read(const std::string& path);
// Writes a temporary file of its own beside the path, flushes it and renames it over the path,
// after removing what cut-off writes of the path left.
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
