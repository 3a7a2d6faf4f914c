/*
 * Answers device queries from sysconf, uname and small system files, and holds the few values that
 * are set from outside. Plain numbers and flags are atomics, while the advertising identifier and
 * the tests' model are fixed buffers behind one shared mutex. File-based queries go through
 * ReadSmallFile, which hands back terminated text for the callers to trim or parse. The processor
 * count and the vendor identifier are kept after the first call; the other system queries ask
 * again each time.
 */
#include "Platform/Device/DeviceInfo.h"
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Digest.h"

namespace
{
// Zero means not counted yet; a stored count is at least 1.
std::atomic<int32_t> s_ProcessorCount{0};
std::atomic<float> s_DPI{326.0f};

Mutex& AdvertisingMutex()
{
    static Mutex mutex;
    return mutex;
}
// Guarded by AdvertisingMutex.
char s_AdvertisingIdentifier[64];
// The tests' hardware model, guarded by AdvertisingMutex; used while s_ModelForTestsSet.
char s_ModelForTests[64];
// Atomic so that it can be tested without the mutex; the text it announces may be read only under
// the mutex.
std::atomic<bool> s_ModelForTestsSet{false};
// Guarded by AdvertisingMutex, like the identifier it belongs to.
bool s_AdvertisingTracking = false;

bool ReadUname(utsname& names)
{
    return uname(&names) == 0;
}

// Reads a whole small file; false when it cannot be opened or read. Retries interrupted reads.
bool ReadSmallFile(const char* path, char* buffer, size_t capacity, size_t& length)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    length = 0;
    bool ok = true;
    // One byte stays reserved for the terminator. A longer file is cut at capacity - 1 bytes and
    // still counts as read.
    while (length + 1 < capacity)
    {
        const ssize_t got = read(file, buffer + length, capacity - 1 - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        length += size_t(got);
    }
    close(file);
    buffer[length] = '\0';
    return ok;
}

// The kB value of "name:" at the start of a line of text[0..length); false when absent or bad.
bool FindKilobytes(const char* text, size_t length, const char* name, uint64_t& kilobytes)
{
    const size_t nameLength = strlen(name);
    size_t line = 0;
    while (line < length)
    {
        size_t end = line;
        while (end < length && text[end] != '\n')
            ++end;
        // The length test comes first so that the compared bytes and the colon lie inside the
        // line. Requiring the colon directly after the name keeps "Active" from matching
        // "Active(anon):".
        if (end - line > nameLength && memcmp(text + line, name, nameLength) == 0 &&
            text[line + nameLength] == ':')
        {
            size_t i = line + nameLength + 1;
            while (i < end && text[i] == ' ')
                ++i;
            // The end is tested before text[i] is read, since the line may stop right after the
            // colon.
            if (i == end || text[i] < '0' || text[i] > '9')
                return false;
            uint64_t value = 0;
            // Stops at the first non-digit, so the " kB" after the number is not examined.
            for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
            {
                // A value this large is not a real page count: refuse rather than wrap.
                if (value > (UINT64_MAX - 9) / 10)
                    return false;
                value = value * 10 + uint64_t(text[i] - '0');
            }
            kilobytes = value;
            return true;
        }
        line = end + 1;
    }
    return false;
}
} // namespace

int32_t DeviceProcessorCount()
{
    int32_t count = s_ProcessorCount.load(std::memory_order_relaxed);
    if (count == 0)
    {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        // A failed query counts as one processor, which also keeps the stored value from being 0.
        // Threads racing on the first call may each ask the system, and each stores a usable
        // count.
        count = online > 0 ? int32_t(online > INT32_MAX ? INT32_MAX : online) : 1;
        s_ProcessorCount.store(count, std::memory_order_relaxed);
    }
    return count;
}

EngineString DeviceSystemName()
{
    utsname names;
    return EngineString(ReadUname(names) ? names.sysname : "Linux");
}

EngineString DeviceSystemVersion()
{
    utsname names;
    return EngineString(ReadUname(names) ? names.release : "");
}

// The output is left untouched when the answer is false.
bool DeviceProcessorArchitecture(EngineString& architecture)
{
    utsname names;
    if (!ReadUname(names) || names.machine[0] == '\0')
        return false;
    architecture = EngineString(names.machine);
    return true;
}

EngineString DeviceName()
{
    utsname names;
    return EngineString(ReadUname(names) && names.nodename[0] != '\0' ? names.nodename : "localhost");
}

void SetDeviceHardwareModelForTests(const char* model)
{
    Mutex::AutoLock lock(AdvertisingMutex());
    if (model == nullptr)
    {
        s_ModelForTestsSet.store(false);
        return;
    }
    // strncpy adds no terminator when the text fills the space, hence the explicit one. The flag
    // is raised last, after the text is complete.
    std::strncpy(s_ModelForTests, model, sizeof(s_ModelForTests) - 1);
    s_ModelForTests[sizeof(s_ModelForTests) - 1] = '\0';
    s_ModelForTestsSet.store(true);
}

bool DeviceHardwareModelForTestsIsSet()
{
    return s_ModelForTestsSet.load();
}

EngineString DeviceHardwareModel()
{
    // The first test spares the lock in the normal case. The second is needed because the model
    // may have been reset before the lock was taken; under it, flag and text agree.
    if (s_ModelForTestsSet.load())
    {
        Mutex::AutoLock lock(AdvertisingMutex());
        if (s_ModelForTestsSet.load())
            return EngineString(s_ModelForTests);
    }
    char text[256];
    size_t length = 0;
    if (ReadSmallFile("/sys/devices/virtual/dmi/id/product_name", text, sizeof(text), length))
    {
        // The file's text ends in a newline. A name of nothing but blanks and newlines shrinks to
        // length 0 and falls through to the architecture.
        while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == ' '))
            --length;
        if (length > 0)
            return EngineString(text, length);
    }
    EngineString architecture;
    return DeviceProcessorArchitecture(architecture) ? architecture : EngineString();
}

EngineString VendorIdentifierFromMachineID(const char* machineID, size_t length)
{
    // This prefix is part of the derivation: changing a byte of it changes the identifier of every
    // machine.
    EngineString input("Skarrow vendor identifier:");
    input.append(machineID, length);
    uint8_t digest[kMD5DigestSize];
    if (!ComputeMD5(input.c_str(), input.size(), digest))
        return EngineString();
    static const char kHex[] = "0123456789ABCDEF";
    EngineString text;
    for (size_t i = 0; i < kMD5DigestSize; ++i)
    {
        // Dashes before bytes 4, 6, 8 and 10 group the 16 bytes as 8-4-4-4-12 digits, 36
        // characters in all. Each byte gives its high half first: 0xA7 becomes "A7".
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0xF]);
    }
    return text;
}

// The lock is held through the computation, so concurrent first callers wait for the one result.
// The 40-byte buffer holds the 36 characters and a terminator.
EngineString DeviceVendorIdentifier()
{
    static Mutex mutex;
    static bool computed = false;
    static char identifier[40];
    Mutex::AutoLock lock(mutex);
    if (!computed)
    {
        // Set before the attempt, so a failure is kept too: a machine id that appears later is not
        // noticed until the next start.
        computed = true;
        identifier[0] = '\0';
        char machineID[128];
        size_t length = 0;
        if (ReadSmallFile("/etc/machine-id", machineID, sizeof(machineID), length))
        {
            while (length > 0 && (machineID[length - 1] == '\n' || machineID[length - 1] == ' '))
                --length;
            if (length > 0)
            {
                const EngineString text = VendorIdentifierFromMachineID(machineID, length);
                strncpy(identifier, text.c_str(), sizeof(identifier) - 1);
                identifier[sizeof(identifier) - 1] = '\0';
            }
        }
    }
    return EngineString(identifier);
}

float DeviceDPI()
{
    return s_DPI.load(std::memory_order_relaxed);
}

void SetDeviceDPI(float dotsPerInch)
{
    s_DPI.store(dotsPerInch, std::memory_order_relaxed);
}

EngineString DeviceAdvertisingIdentifier()
{
    Mutex::AutoLock lock(AdvertisingMutex());
    return EngineString(s_AdvertisingIdentifier);
}

bool DeviceAdvertisingTrackingEnabled()
{
    Mutex::AutoLock lock(AdvertisingMutex());
    return s_AdvertisingTracking;
}

// Identifier and tracking flag change together under one lock. Null stores an empty identifier.
void SetDeviceAdvertisingIdentifier(const char* identifier, bool trackingEnabled)
{
    Mutex::AutoLock lock(AdvertisingMutex());
    // Longer texts are cut; identifiers are 36-character UUIDs.
    strncpy(s_AdvertisingIdentifier, identifier != nullptr ? identifier : "",
            sizeof(s_AdvertisingIdentifier) - 1);
    s_AdvertisingIdentifier[sizeof(s_AdvertisingIdentifier) - 1] = '\0';
    s_AdvertisingTracking = trackingEnabled;
}

bool DeviceHardwareMemoryBytes(uint64_t& bytes)
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which must be caught before the conversion to unsigned makes
    // it huge.
    if (pages <= 0 || pageSize <= 0)
        return false;
    // Both factors are widened first, so the product is formed in 64 bits: 4194304 pages of 4096
    // bytes are 17179869184 bytes.
    bytes = uint64_t(pages) * uint64_t(pageSize);
    return true;
}

bool ParseMeminfo(const char* text, size_t length, uint64_t pageSize,
                  DeviceVirtualMemoryStatistics& statistics)
{
    if (text == nullptr || pageSize == 0)
        return false;
    // A value is assigned only when its search succeeds, and one failed search returns before
    // statistics is written, so the caller's structure is then unchanged.
    uint64_t freeKB, activeKB, inactiveKB, unevictableKB;
    if (!FindKilobytes(text, length, "MemFree", freeKB) || !FindKilobytes(text, length, "Active", activeKB) ||
        !FindKilobytes(text, length, "Inactive", inactiveKB) ||
        !FindKilobytes(text, length, "Unevictable", unevictableKB))
        return false;
    // Rounds down to whole pages: 8192 kB in pages of 4096 bytes are 2048. A value whose byte
    // count would overflow 64 bits is capped instead of wrapping.
    const auto pages = [pageSize](uint64_t kilobytes)
    { return kilobytes > UINT64_MAX / 1024 ? UINT64_MAX / pageSize : kilobytes * 1024 / pageSize; };
    statistics.pageSize = pageSize;
    statistics.freePages = pages(freeKB);
    statistics.activePages = pages(activeKB);
    statistics.inactivePages = pages(inactiveKB);
    statistics.wiredPages = pages(unevictableKB);
    return true;
}

bool DeviceVirtualMemory(DeviceVirtualMemoryStatistics& statistics)
{
    char text[16384];
    size_t length;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || !ReadSmallFile("/proc/meminfo", text, sizeof(text), length))
        return false;
    return ParseMeminfo(text, length, uint64_t(pageSize), statistics);
}
