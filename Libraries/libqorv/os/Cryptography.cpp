/*
 * Hands out random bytes from the kernel to callers holding the provider token. OpenProvider must
 * run first, since it stores the token that each fill checks; the fill then loops on getrandom and
 * turns to the device file if that call is not implemented.
 */
#include "Libraries/libqorv/os/Cryptography.h"
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace qorv::os
{
namespace
{
// An opaque non-zero value: the source is stateless, the token only proves OpenProvider ran.
constexpr intptr_t kProviderToken = 0x52414e44; // "RAND"
std::atomic<intptr_t> g_Provider{0};

bool FillFromDevice(uint8_t* buffer, size_t length)
{
    int fd;
    do
        fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    size_t filled = 0;
    while (filled < length)
    {
        ssize_t n = read(fd, buffer + filled, length - filled);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a real error stops the loop; the short count then makes the result false,
        // after the descriptor is closed.
        if (n <= 0)
            break;
        filled += static_cast<size_t>(n);
    }
    close(fd);
    return filled == length;
}
} // namespace

bool Cryptography::OpenProvider()
{
    g_Provider.store(kProviderToken);
    return true;
}

intptr_t Cryptography::GetProvider()
{
    return g_Provider.load();
}

bool Cryptography::FillBufferWithRandomBytes(intptr_t provider, uint32_t length, uint8_t* buffer)
{
    if (provider == 0 || provider != g_Provider.load() || (buffer == nullptr && length != 0))
        return false;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what is already filled.
    size_t filled = 0;
    while (filled < length)
    {
        ssize_t n = getrandom(buffer + filled, length - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Only the unfilled remainder is passed on.
        if (n < 0 && errno == ENOSYS)
            return FillFromDevice(buffer + filled, length - filled);
        if (n <= 0)
            return false;
        filled += static_cast<size_t>(n);
    }
    return true;
}

void Cryptography::ReleaseProvider(intptr_t) {}
} // namespace qorv::os
