#pragma once
// The word service's address and the shared secret of its answer's signature: settings of the
// build (SKARROW_WORD_HUNT_SERVER, SKARROW_WORD_HUNT_SECRET), replaced by the tests with a
// loopback server and a test secret; and the plain rules of the answer. Main thread only (the
// rules are pure functions, safe from any thread).
#include <string>
#include <string_view>
#include <vector>

namespace wordhunt
{
const std::string& ServiceAddress();
const std::string& Secret();
void SetForTests(const std::string& address, const std::string& secret);
// Back to the build's settings.
void ResetForTests();

constexpr size_t kMinFields = 10;
constexpr size_t kMaxWordLength = 16;
// 1 to 16 capital letters A to Z.
bool IsAcceptedWord(std::u16string_view word);
// The lower-case hexadecimal SHA-1 of the UTF-8 of fields 0, 1 and 2, the request code, the
// secret and fields 4 to 9, joined without separators; empty with fewer than 10 fields.
std::string Digest(const std::vector<std::u16string>& fields, std::u16string_view code, std::string_view secret);
// At least 10 fields, field 3 equal to the digest without regard to case (compared in time that
// depends only on the lengths), and field 1 an accepted word; never with an empty secret.
bool Verify(const std::vector<std::u16string>& fields, std::u16string_view code, std::string_view secret);
} // namespace wordhunt
