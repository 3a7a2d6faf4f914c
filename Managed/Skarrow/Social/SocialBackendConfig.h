#pragma once
// The social backend's base address and signing secret: settings of the build
// (SKARROW_SOCIAL_SERVER, SKARROW_SOCIAL_SECRET), replaced by the tests with a loopback server
// and a test secret. Main thread only.
#include <string>

namespace socialbackend
{
const std::string& BaseAddress();
const std::string& Secret();
// An https address, or an http one on the loopback interface (127.0.0.1, localhost).
bool IsAllowedAddress(const std::string& address);
void SetForTests(const std::string& baseAddress, const std::string& secret);
// Back to the build's settings.
void ResetForTests();
} // namespace socialbackend
