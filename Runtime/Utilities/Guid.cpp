/*
 * Fills GUIDs from the kernel's random source and prints them. GenerateGuid stamps the version and
 * variant bits on the raw bytes before packing them into words, so the result does not depend on
 * the machine's byte order. GuidToString prints the words as numbers, so each group of four bytes
 * appears reversed in the text.
 */
#include "Runtime/Utilities/Guid.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool ReadRandomBytes(uint8_t* out, size_t count)
{
    size_t got = 0;
    while (got < count)
    {
        const ssize_t n = getrandom(out + got, count - got, 0);
        if (n > 0)
        {
            got += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // ENOSYS on old kernels: fall back to the device
    }
    if (got == count)
        return true;

    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Starts again at byte 0, overwriting whatever getrandom delivered before it stopped.
    got = 0;
    while (got < count)
    {
        const ssize_t n = read(fd, out + got, count - got);
        if (n > 0)
            got += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(fd);
    return got == count;
}
} // namespace

bool GenerateGuid(GUID& guid)
{
    uint8_t bytes[16];
    if (!ReadRandomBytes(bytes, sizeof(bytes)))
    {
        ClearGuid(guid);
        SK_LOG_ERROR("GenerateGuid: no random bytes available from getrandom or /dev/urandom");
        return false;
    }
    // Only the high nibble is replaced: 0xB7 becomes 0x47.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80); // variant 10
    for (int word = 0; word < 4; ++word)
    {
        const uint8_t* b = bytes + 4 * word;
        guid.data[word] =
            uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    return true;
}

EngineString GuidToString(const GUID& guid)
{
    // Each snprintf ends with a terminator that the next group overwrites; the last one lands in
    // text[32].
    char text[33];
    for (int word = 0; word < 4; ++word)
        std::snprintf(text + 8 * word, 9, "%08x", unsigned(guid.data[word]));
    return EngineString(text, 32);
}

void ClearGuid(GUID& guid)
{
    guid = GUID();
}

bool IsGuidClear(const GUID& guid)
{
    return guid == GUID();
}
