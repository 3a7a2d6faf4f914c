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

namespace SkarrowHttp
{
namespace
{
std::mutex& CacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<CacheFiles::WriteHook> gWriteHook{nullptr};

// The reader of one header block whose values are kept per entry.
HeaderEntries ReadEntries(HeaderBlockBytes& bytes)
{
    HeaderEntries entries;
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
        name += kHex[digest[i] >> 4];
        name += kHex[digest[i] & 0xF];
    }
    return name;
}

std::string WriteCacheRecord(const CacheRecord& record)
{
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += char((uint64_t(record.storedSeconds) >> (8 * i)) & 0xFF);
    out += WriteHeaderBlock(record.response);
    out += WriteHeaderBlock(record.request);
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
        CacheRecord read;
        read.storedSeconds = int64_t(seconds);
        read.response = ReadEntries(reader);
        read.request = ReadEntries(reader);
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
std::optional<std::string> Read(const std::string& path)
{
    std::lock_guard lock(CacheMutex());
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat info{};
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
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(bytes.data(), std::streamsize(bytes.size())))
            return false;
    }
    if (const WriteHook hook = gWriteHook.load())
        hook(path);
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

void Remove(const std::string& path)
{
    std::lock_guard lock(CacheMutex());
    std::error_code error;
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
    return std::filesystem::is_directory(path, error);
}

std::vector<std::string> List(const std::string& folder)
{
    std::lock_guard lock(CacheMutex());
    std::vector<std::string> names;
    std::error_code error;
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
