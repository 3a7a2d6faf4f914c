// System.Security.Cryptography.RNGCryptoServiceProvider: random bytes from the kernel's generator
// through the OS layer (getrandom). A source that cannot deliver raises
// System.Security.Cryptography.CryptographicException: no call answers a missing handle or leaves
// bytes unfilled as if they were random.
#include "Libraries/libqorv/icalls/mscorlib/System.Security.Cryptography/RNGCryptoServiceProvider.h"
#include <atomic>
#include <cstring>
#include "Libraries/libqorv/os/Cryptography.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Image.h"

namespace qorv::icalls::mscorlib::System::Security::Cryptography::RNGCryptoServiceProvider
{

namespace
{

std::atomic<RandomSource> g_Source{nullptr};

bool Fill(intptr_t provider, uint32_t length, uint8_t* buffer)
{
    if (RandomSource source = g_Source.load(std::memory_order_acquire))
        return source(provider, length, buffer);
    return os::Cryptography::FillBufferWithRandomBytes(provider, length, buffer);
}

[[noreturn]] void RaiseCryptographic(const char* message)
{
    QorvException* exception = vm::Exception::FromNameAndMessage(
        vm::Image::GetCorlib(), "System.Security.Cryptography", "CryptographicException", message);
    vm::Exception::Raise(exception != nullptr ? exception : vm::Exception::GetSystemException());
}

// The provider handle, opening the source when that was not done yet.
intptr_t Provider()
{
    intptr_t provider = os::Cryptography::GetProvider();
    if (provider == 0 && os::Cryptography::OpenProvider())
        provider = os::Cryptography::GetProvider();
    if (provider == 0)
        RaiseCryptographic("The random-number source could not be opened.");
    return provider;
}

} // namespace

void SetRandomSourceForTests(RandomSource source)
{
    g_Source.store(source, std::memory_order_release);
}

bool RngOpen()
{
    return os::Cryptography::OpenProvider();
}

// The seed is stirred through the source and wiped; it never shapes later output.
intptr_t RngInitialize(QorvArray* seed)
{
    const intptr_t provider = Provider();
    if (seed == nullptr)
        return provider;
    const uint32_t length = static_cast<uint32_t>(vm::Array::GetLength(seed));
    if (length == 0)
        return provider;
    auto* block = static_cast<uint8_t*>(os::Memory::Allocate(length));
    memcpy(block, vm::Array::GetFirstElementAddress(seed), length);
    const bool filled = Fill(provider, length, block);
    memset(block, 0, length);
    os::Memory::Free(block);
    if (!filled)
        RaiseCryptographic("The random-number source failed.");
    return provider;
}

// Fills the whole array; after a failure the provider is opened afresh and tried once more.
intptr_t RngGetBytes(intptr_t handle, QorvArray* data)
{
    if (data == nullptr)
        return handle;
    const uint32_t length = static_cast<uint32_t>(vm::Array::GetLength(data));
    auto* bytes = static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(data));
    if (Fill(handle, length, bytes))
        return handle;
    os::Cryptography::ReleaseProvider(handle);
    const intptr_t fresh = Provider();
    if (Fill(fresh, length, bytes))
        return fresh;
    os::Cryptography::ReleaseProvider(fresh);
    memset(bytes, 0, length);
    RaiseCryptographic("The random-number source failed.");
}

void RngClose(intptr_t handle)
{
    os::Cryptography::ReleaseProvider(handle);
}

} // namespace qorv::icalls::mscorlib::System::Security::Cryptography::RNGCryptoServiceProvider
