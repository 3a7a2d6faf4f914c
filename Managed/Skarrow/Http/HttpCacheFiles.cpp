// The files of the game's HTTP response cache (HttpCacheFiles.h).
#include "Managed/Skarrow/Http/HttpCacheFiles.h"
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include "Managed/Skarrow/Http/HttpText.h"
#include "Runtime/Files/GuardedFile.h"

namespace SkarrowHttp
{
namespace
{
// Names, encodes and checks cache entries and does their disk work. Storing runs from StoreEntry
// through BodyDigest and WriteCacheRecord to two Write calls; loading goes through Read,
// ReadCacheRecord and BodyMatches. The functions that touch files each lock this one mutex for
// their own duration. It is not recursive, so none of them may call another, and StoreEntry does
// not hold it itself. Another thread can therefore run between its two writes, a state that the
// digest in the record reveals.
std::mutex& CacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Atomic because SetWriteHook stores it without taking the mutex.
std::atomic<CacheFiles::WriteHook> gWriteHook{nullptr};

const std::string kDigestMark = "BSHA";
constexpr size_t kDigestBytes = 20;

// Flushes what the descriptor wrote to the disk; false on a write or flush error.
bool WriteAllAndFlush(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // One call may write fewer bytes than asked, so the loop goes on from done. A return of 0
        // counts as failure, since it would otherwise repeat forever.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return ::fsync(fd) == 0;
}

// The temporary files that cut-off writes of the path left: those of the guarded files' form
// ("<name>.tmp-XXXXXX"), and the one fixed "<name>.tmp" that earlier versions wrote.
void RemoveLeftovers(const std::string& path)
{
    guarded::RemoveLeftoverTemporaries(path);
    ::unlink((path + ".tmp").c_str());
}

// The reader of one header block whose values are kept per entry.
HeaderEntries ReadEntries(HeaderBlockBytes& bytes)
{
    HeaderEntries entries;
    // Nothing is reserved from the counts, which come from the file. A zero or negative count
    // yields no entries.
    const int32_t count = bytes.ReadInt32();
    for (int32_t entry = 0; entry < count; ++entry)
    {
        std::u16string name = bytes.ReadString();
        const int32_t values = bytes.ReadInt32();
        std::vector<std::u16string> list;
        for (int32_t value = 0; value < values; ++value)
            list.push_back(bytes.ReadString());
        entries.emplace_back(std::move(name), std::move(list));
    }
    return entries;
}
} // namespace

std::string CacheFileName(std::string_view url)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (unsigned int i = 0; i < length; ++i)
    {
        // High half first: the byte 0x3F becomes "3F". The 20 digest bytes give a name of 40
        // characters.
        name += kHex[digest[i] >> 4];
        name += kHex[digest[i] & 0xF];
    }
    return name;
}

std::string BodyDigest(std::string_view body)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(body.data(), body.size(), digest, &length, EVP_sha1(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string WriteCacheRecord(const CacheRecord& record)
{
    std::string out;
    // Lowest byte first: 258 is written as 2, 1 and six zeros. The unsigned cast keeps the shifts
    // well defined for times before 1970.
    for (int i = 0; i < 8; ++i)
        out += char((uint64_t(record.storedSeconds) >> (8 * i)) & 0xFF);
    out += WriteHeaderBlock(record.response);
    out += WriteHeaderBlock(record.request);
    if (!record.bodyDigest.empty())
        out += kDigestMark + record.bodyDigest;
    return out;
}

bool ReadCacheRecord(const std::string& bytes, CacheRecord& record, std::string& error)
{
    if (bytes.size() < 8)
    {
        error = "the record is shorter than its stored time";
        return false;
    }
    uint64_t seconds = 0;
    for (int i = 0; i < 8; ++i)
        seconds |= uint64_t(uint8_t(bytes[size_t(i)])) << (8 * i);
    HeaderBlockBytes reader(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8);
    try
    {
        // Parsed into a local record and moved out only at the end, so the caller's record is
        // unchanged on failure.
        CacheRecord read;
        read.storedSeconds = int64_t(seconds);
        read.response = ReadEntries(reader);
        read.request = ReadEntries(reader);
        // What follows the headers must be either nothing or exactly 24 bytes, the 4-byte mark and
        // a 20-byte digest. Any other length, or another mark, makes the record unreadable.
        const size_t rest = bytes.size() - 8 - reader.Position();
        if (rest == kDigestMark.size() + kDigestBytes &&
            bytes.compare(bytes.size() - rest, kDigestMark.size(), kDigestMark) == 0)
            read.bodyDigest = bytes.substr(bytes.size() - kDigestBytes);
        else if (rest != 0)
        {
            error = "the record has " + std::to_string(rest) + " bytes after its headers that are no body digest";
            return false;
        }
        record = std::move(read);
    }
    catch (const HeaderBlockEnd& end)
    {
        error = end.what();
        return false;
    }
    return true;
}

namespace CacheFiles
{
// An empty file gives an empty string, while a failed open or read gives no value; BodyMatches
// depends on the difference.
std::optional<std::string> Read(const std::string& path)
{
    std::lock_guard lock(CacheMutex());
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat info{};
    // The size only saves reallocations; the loop reads until the end whatever it says.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(size_t(info.st_size));
    char buffer[16 * 1024];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ::close(fd);
            if (got < 0)
                return std::nullopt;
            return bytes;
        }
        bytes.append(buffer, size_t(got));
    }
}

bool Write(const std::string& path, const std::string& bytes)
{
    std::lock_guard lock(CacheMutex());
    // Other writes of this process wait on the mutex, so a temporary found now belongs to none of
    // them.
    RemoveLeftovers(path);
    std::string temporary = path + ".tmp-XXXXXX";
    int fd;
    do
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // mkostemp creates the file readable by its owner only, so the mode is widened before the
    // rename makes it visible.
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAllAndFlush(fd, bytes);
    // close stands on the left of the && so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        if (const WriteHook hook = gWriteHook.load())
            hook(path);
    // rename replaces the old file in one step; on any failure before or in it, the old file stays
    // and the temporary is removed.
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself made durable.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The new file is already in place, so failing to open or flush the folder does not change the
    // result. A path without a folder part uses the current directory.
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool StoreEntry(const std::string& bodyPath, const std::string& recordPath, const std::string& body,
                CacheRecord record)
{
    record.bodyDigest = BodyDigest(body);
    // If the body cannot be written, the record is not touched. If only the record fails, an old
    // record with a digest no longer matches a changed body.
    return Write(bodyPath, body) && Write(recordPath, WriteCacheRecord(record));
}

bool BodyMatches(const CacheRecord& record, const std::optional<std::string>& body)
{
    // A missing body matches only a record that has no digest.
    return record.bodyDigest.empty() || (body && BodyDigest(*body) == record.bodyDigest);
}

void Remove(const std::string& path)
{
    std::lock_guard lock(CacheMutex());
    std::error_code error;
    // With the error argument nothing is thrown, and a file that is already gone is no error.
    std::filesystem::remove(path, error);
}

bool Exists(const std::string& path)
{
    std::lock_guard lock(CacheMutex());
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool MakeFolder(const std::string& path)
{
    std::lock_guard lock(CacheMutex());
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories returns false for a folder that already exists, so the result comes from
    // this check instead.
    return std::filesystem::is_directory(path, error);
}

std::vector<std::string> List(const std::string& folder)
{
    std::lock_guard lock(CacheMutex());
    std::vector<std::string> names;
    std::error_code error;
    // An error ends the listing with the names found so far. Temporary files and subfolders are
    // listed too, so callers filter by name.
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

void SetWriteHook(WriteHook hook)
{
    gWriteHook.store(hook);
}
} // namespace CacheFiles
} // namespace SkarrowHttp
