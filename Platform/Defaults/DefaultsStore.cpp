/*
 * Keeps typed key-value preferences in a map in memory and saves them as one text file. The
 * constructor clears leftover temporary files, then loads the store file through ReadWholeFile and
 * ParseDefaultsFile. Getters and setters work on the map under m_Mutex, and numbers are held as
 * text that is parsed again on reading. Changes set m_Dirty and reach the disk only when
 * Synchronize formats the whole map into a temporary file and renames it over the store file.
 */
#include "Platform/Defaults/DefaultsStore.h"
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>
#include <limits>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Utilities/OpenRegularFile.h"

namespace
{
// Shared by all stores in the process and read without a lock of its own, so set it while no save
// is running.
void (*s_BeforeRenameHook)(const char* temporaryPath) = nullptr;

constexpr char kHeader[] = "SkarrowDefaults 2\n";
constexpr char kFormat1Header[] = "SkarrowDefaults 1\n";
constexpr size_t kHeaderLength = sizeof(kHeader) - 1;
// ParseDefaultsFile compares both headers, and skips either one, with the single kHeaderLength.
static_assert(sizeof(kFormat1Header) == sizeof(kHeader));
// A store file larger than this is not read: preferences are small.
constexpr size_t kMaxDefaultsFileSize = 64u * 1024 * 1024;

// Reads a decimal length ending at the given delimiter; false on anything else or a value past
// the remaining bytes.
bool ReadLength(const char*& cursor, const char* end, char delimiter, size_t& value)
{
    value = 0;
    const char* start = cursor;
    while (cursor < end && *cursor >= '0' && *cursor <= '9')
    {
        const size_t digit = size_t(*cursor - '0');
        // Tests before multiplying, so the value cannot pass kMaxDefaultsFileSize or wrap. With
        // 6710886 read so far, a next digit 4 gives exactly 67108864 and passes, while 5 is
        // refused.
        if (value > (kMaxDefaultsFileSize - digit) / 10)
            return false;
        value = value * 10 + digit;
        ++cursor;
    }
    // One spelling per length: "0" passes, but "05", an empty number and a number cut off by the
    // end of the bytes do not. The caller still has to compare the length with the bytes that
    // remain.
    if (cursor == start || cursor == end || *cursor != delimiter || (cursor - start > 1 && *start == '0'))
        return false;
    ++cursor;
    return true;
}

bool IsIntegerType(char type)
{
    // strchr also finds the terminating zero of its string, so a '\0' type would match without the
    // first test.
    return type != '\0' && std::strchr(kDefaultsIntegerTypes, type) != nullptr;
}

bool IsRealType(char type)
{
    return type != '\0' && std::strchr(kDefaultsRealTypes, type) != nullptr;
}

// The whole text is one decimal integer of 64 bits.
bool ParseInteger(const EngineString& text, int64_t& value)
{
    const char* end = text.c_str() + text.size();
    const auto result = std::from_chars(text.c_str(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and is refused
    // only because result.ptr falls short of the end. Leading spaces and a plus sign fail as well.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// The whole text is one real number ("nan" and "inf" included).
bool ParseReal(const EngineString& text, double& value)
{
    const char* end = text.c_str() + text.size();
    const auto result = std::from_chars(text.c_str(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// A value a file may hold: a string, or a number whose text reads as its type.
bool IsValidValue(const DefaultsValue& value)
{
    if (value.type == kDefaultsStringType)
        return true;
    int64_t integer;
    double real;
    if (IsIntegerType(value.type))
        return ParseInteger(value.text, integer);
    return IsRealType(value.type) && ParseReal(value.text, real);
}

// write may take only part of the bytes, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On an error errno is left for the caller's message.
bool WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// A missing file is a success with `exists` false, which lets a first run start empty. Other open
// errors, read errors and oversized files return false.
bool ReadWholeFile(const EngineString& path, EngineString& bytes, bool& exists)
{
    exists = false;
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0)
    {
        SK_REFUSE_IF(errno != ENOENT, false, "Preferences file '%s' cannot be opened: %s", path.c_str(),
                     std::strerror(errno));
        return true;
    }
    exists = true;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && info.st_size >= 0 && uint64_t(info.st_size) <= kMaxDefaultsFileSize;
    if (ok)
    {
        bytes.clear();
        ok = bytes.Reserve(size_t(info.st_size));
        char buffer[4096];
        while (ok)
        {
            const ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                ok = got == 0;
                break;
            }
            // The file can grow after fstat, so the limit is checked again on the bytes actually
            // read.
            if (bytes.size() + size_t(got) > kMaxDefaultsFileSize)
            {
                ok = false;
                break;
            }
            bytes.append(buffer, size_t(got));
        }
    }
    close(fd);
    SK_REFUSE_IF(!ok, false,
                 "Preferences file '%s' cannot be read (missing, unreadable or larger than %zu bytes)",
                 path.c_str(), kMaxDefaultsFileSize);
    return true;
}

EngineString FolderOf(const EngineString& path)
{
    const char* slash = std::strrchr(path.c_str(), '/');
    return slash == nullptr ? EngineString(".") : EngineString(path.c_str(), size_t(slash - path.c_str()));
}

// Synchronize writes "<store file>.tmp.<process id>.<six unique characters>": processes saving one
// store, and saves within one process, never share a temporary file.
EngineString TemporaryPrefix(const EngineString& path)
{
    EngineString prefix = path;
    prefix.append(".tmp.");
    return prefix;
}

// Removes the temporary files that saves which died left beside the store file: the bare ".tmp"
// of earlier versions, and those of processes that no longer run. A live process's stays: it is
// renamed over the store file when that save ends.
void RemoveStaleTemporaries(const EngineString& path)
{
    const char* slash = std::strrchr(path.c_str(), '/');
    const EngineString folder = FolderOf(path);
    const std::string base = slash != nullptr ? slash + 1 : path.c_str();
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    const std::string bare = base + ".tmp";
    const std::string prefix = bare + ".";
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        bool stale = name == bare;
        if (!stale && name.compare(0, prefix.size(), prefix) == 0)
        {
            long long pid = 0;
            const char* digits = name.c_str() + prefix.size();
            const auto parsed = std::from_chars(digits, name.c_str() + name.size(), pid);
            // The order of these tests matters. kill with signal 0 only probes, but zero or a
            // negative pid would address process groups, and a value beyond pid_t would be cut to
            // some other pid, so both are ruled out first. Only ESRCH proves the process is gone;
            // EPERM means it runs under another user. This process's own files are kept because
            // another save here may be using them.
            stale = parsed.ec == std::errc() && parsed.ptr != digits && *parsed.ptr == '.' && pid > 0 &&
                    pid != getpid() && pid <= std::numeric_limits<pid_t>::max() && kill(pid_t(pid), 0) != 0 &&
                    errno == ESRCH;
        }
        if (stale)
            unlinkat(dirfd(directory), name.c_str(), 0);
    }
    closedir(directory);
}

// Makes the parents one by one: "/a/b" creates "/a" at i = 2 and "/a/b" at i = 4. Starting at 1
// skips the root slash. Folders that already exist count as success, and on failure errno still
// holds mkdir's error.
bool CreateFolders(const EngineString& folder)
{
    EngineString partial;
    const char* text = folder.c_str();
    for (size_t i = 1; i <= folder.size(); ++i)
    {
        if (i < folder.size() && text[i] != '/')
            continue;
        partial.assign(text, i);
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
} // namespace

EngineString GetDefaultsStorePath()
{
    EngineString path = GetLibraryDirectory();
    path.append("/Preferences/defaults.prefs");
    return path;
}

// All or nothing: the map is emptied first and again at a damaged entry, so a false return leaves
// no partial contents. A header with nothing after it is a valid empty store, while a file of zero
// bytes is refused.
bool ParseDefaultsFile(const char* bytes, size_t size, DefaultsMap& entries, const char* source)
{
    entries.clear();
    const bool format2 = size >= kHeaderLength && std::memcmp(bytes, kHeader, kHeaderLength) == 0;
    const bool format1 = size >= kHeaderLength && std::memcmp(bytes, kFormat1Header, kHeaderLength) == 0;
    SK_REFUSE_IF(!format1 && !format2, false,
                 "Preferences file '%s' is not a preferences file (its first line is not \"SkarrowDefaults "
                 "2\" or \"SkarrowDefaults 1\")",
                 source);
    const char* cursor = bytes + kHeaderLength;
    const char* end = bytes + size;
    while (cursor < end)
    {
        const char* const entryStart = cursor;
        DefaultsValue value;
        bool ok = true;
        if (format2)
        {
            // Only format 2 entries begin with a type character and a space. A format 1 entry
            // keeps the type that a new DefaultsValue starts with.
            ok = end - cursor >= 2 && cursor[1] == ' ';
            if (ok)
            {
                value.type = cursor[0];
                cursor += 2;
            }
        }
        size_t keyLength = 0, valueLength = 0;
        // After the type, "4 5\nnamehello\n" gives key length 4 and value length 5, and cursor[9]
        // must be the closing newline. The key is checked first so that the subtraction cannot
        // wrap, and the strict comparison leaves room for that newline. Because lengths mark the
        // ends, keys and values may themselves contain newlines.
        ok = ok && ReadLength(cursor, end, ' ', keyLength) && ReadLength(cursor, end, '\n', valueLength) &&
             keyLength <= size_t(end - cursor) && valueLength < size_t(end - cursor) - keyLength &&
             cursor[keyLength + valueLength] == '\n';
        if (ok)
        {
            value.text.assign(cursor + keyLength, valueLength);
            ok = IsValidValue(value);
        }
        if (!ok)
        {
            entries.clear();
            SK_REFUSE(false, "Preferences file '%s' is damaged at byte %zu", source,
                      size_t(entryStart - bytes));
        }
        // If a key occurs twice, the later entry wins.
        entries[EngineString(cursor, keyLength)] = value;
        cursor += keyLength + valueLength + 1;
    }
    return true;
}

// Writes format 2 whatever was loaded, so a format 1 file is converted by the next save that has
// changes.
EngineString FormatDefaultsFile(const DefaultsMap& entries)
{
    EngineString text(kHeader);
    char line[64];
    for (const auto& [key, value] : entries)
    {
        std::snprintf(line, sizeof(line), "%c %zu %zu\n", value.type, key.size(), value.text.size());
        text.append(line);
        text.append(key);
        text.append(value.text);
        text.push_back('\n');
    }
    return text;
}

DefaultsStore::DefaultsStore(const EngineString& path) : m_Path(path)
{
    RemoveStaleTemporaries(m_Path);
    EngineString bytes;
    bool exists = false;
    // A file that cannot be read or parsed leaves the store empty without marking it dirty. The
    // file on disk therefore stays as it is until a later change is synchronized over it.
    if (ReadWholeFile(m_Path, bytes, exists) && exists)
        ParseDefaultsFile(bytes.c_str(), bytes.size(), m_Entries, m_Path.c_str());
}

// Copies the text out under the lock, so callers can parse it after the lock is released. A
// missing key and a value of another kind both return false and leave `text` alone.
bool DefaultsStore::FindText(const EngineString& key, bool (*isKind)(char), EngineString& text) const
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Entries.find(key);
    if (it == m_Entries.end() || !isKind(it->second.type))
        return false;
    text = it->second.text;
    return true;
}

// Marks the store dirty even when the new value equals the old one.
void DefaultsStore::Store(const EngineString& key, DefaultsValue value)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Entries[key] = std::move(value);
    m_Dirty = true;
}

bool DefaultsStore::GetString(const EngineString& key, EngineString& value) const
{
    return FindText(
        key, [](char type) { return type == kDefaultsStringType; }, value);
}

bool DefaultsStore::GetInt(const EngineString& key, int32_t& value) const
{
    EngineString text;
    int64_t integer;
    if (!FindText(key, &IsIntegerType, text) || !ParseInteger(text, integer))
        return false;
    // Keeps the low 32 bits of a wider stored integer instead of refusing it: 4294967295 reads as
    // -1.
    value = int32_t(uint32_t(uint64_t(integer)));
    return true;
}

bool DefaultsStore::GetFloat(const EngineString& key, float& value) const
{
    EngineString text;
    double real;
    if (!FindText(key, &IsRealType, text) || !ParseReal(text, real))
        return false;
    value = float(real);
    return true;
}

// Ignores the type, so this can be true for a key that GetInt or GetFloat refuses.
bool DefaultsStore::HasKey(const EngineString& key) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Entries.count(key) != 0;
}

void DefaultsStore::SetString(const EngineString& key, const EngineString& value)
{
    Store(key, DefaultsValue::String(value));
}

void DefaultsStore::SetInt(const EngineString& key, int32_t value)
{
    char text[16];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    // to_chars writes no terminator, so the length comes from result.ptr. The longest text,
    // "-2147483648", takes 11 of the 16 characters.
    Store(key, DefaultsValue{kDefaultsIntType, EngineString(text, size_t(result.ptr - text))});
}

// The shortest text that reads back as the same float.
void DefaultsStore::SetFloat(const EngineString& key, float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    Store(key, DefaultsValue{kDefaultsFloatType, EngineString(text, size_t(result.ptr - text))});
}

bool DefaultsStore::DeleteKey(const EngineString& key)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Entries.erase(key) == 0)
        return false;
    m_Dirty = true;
    return true;
}

void DefaultsStore::DeleteAll()
{
    Mutex::AutoLock lock(m_Mutex);
    // Must come before the clear, which would hide whether there was anything to delete.
    m_Dirty = m_Dirty || !m_Entries.empty();
    m_Entries.clear();
}

bool DefaultsStore::HasUnsavedChanges() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Dirty;
}

// Holds m_Mutex through the disk work, so getters and setters on other threads wait for the save.
// Every failure returns before m_Dirty is cleared, and a later call tries again.
bool DefaultsStore::Synchronize()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Dirty)
        return true;
    const EngineString folder = FolderOf(m_Path);
    SK_REFUSE_IF(!CreateFolders(folder), false, "Preferences not saved: folder '%s' cannot be created: %s",
                 folder.c_str(), std::strerror(errno));

    const EngineString bytes = FormatDefaultsFile(m_Entries);
    char process[24];
    // RemoveStaleTemporaries reads the process id back from this part of the name, so the two must
    // agree on its form.
    std::snprintf(process, sizeof(process), "%lld.XXXXXX", static_cast<long long>(getpid()));
    std::string name = std::string(TemporaryPrefix(m_Path).c_str()) + process;
    int fd;
    do
        fd = mkostemp(name.data(), O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    // Taken after mkostemp, which replaces the X characters in `name` with the ones it chose.
    const EngineString temporary(name.c_str());
    SK_REFUSE_IF(fd < 0, false, "Preferences not saved: '%s' cannot be created: %s", temporary.c_str(),
                 std::strerror(errno));
    // mkostemp creates the file with mode 0600, hence the fchmod. The fsync must precede the
    // rename, or a power loss could leave the store's name on a file whose contents never reached
    // the disk.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, bytes.c_str(), bytes.size()) && fsync(fd) == 0;
    const int writeError = errno;
    // close stands on the left so that it runs even when writing failed; the other way round the
    // descriptor would leak.
    ok = close(fd) == 0 && ok;
    if (ok && s_BeforeRenameHook != nullptr)
        s_BeforeRenameHook(temporary.c_str());
    // rename replaces the store file in one step, so a reader sees either the old contents or the
    // new.
    if (!ok || rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        // Picked before unlink, which may overwrite errno.
        const int error = ok ? errno : writeError;
        unlink(temporary.c_str());
        SK_REFUSE(false, "Preferences not saved to '%s': %s", m_Path.c_str(), std::strerror(error));
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder does not fail the save, since the new file is already in
    // place.
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    m_Dirty = false;
    return true;
}

// The hook runs inside Synchronize with m_Mutex held, once the temporary file is complete and
// closed. Passing null removes it.
void SetDefaultsStoreRenameHookForTests(void (*hook)(const char* temporaryPath))
{
    s_BeforeRenameHook = hook;
}
