#pragma once
// Test hook of the random-number provider calls: the source they fill bytes from (the OS layer's
// qorv::os::Cryptography::FillBufferWithRandomBytes unless replaced). Set only while no provider
// call runs.
#include <cstdint>

namespace qorv::icalls::mscorlib::System::Security::Cryptography::RNGCryptoServiceProvider
{

using RandomSource = bool (*)(intptr_t provider, uint32_t length, uint8_t* buffer);

// Null restores the OS layer's source.
void SetRandomSourceForTests(RandomSource source);

} // namespace qorv::icalls::mscorlib::System::Security::Cryptography::RNGCryptoServiceProvider
