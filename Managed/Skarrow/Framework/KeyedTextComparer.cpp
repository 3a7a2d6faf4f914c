// Skarrow.KeyedTextComparer (KeyedTextComparer.decl) and its native hash (KeyedTextHash.h).
#include "Managed/Skarrow/Framework/KeyedTextHash.h"
#include <sys/random.h>
#include <array>
#include <cerrno>
#include <ctime>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Skarrow/KeyedTextComparer.h"
#include "Skarrow/KeyedTextComparer.usages.h"

namespace SkarrowKeyedText
{
namespace
{
using Key = std::array<uint64_t, 2>;

Key DrawKey()
{
    Key key{};
    auto* out = reinterpret_cast<uint8_t*>(key.data());
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so each pass continues at the offset reached.
    // An interrupted call is repeated; any other error ends the loop with the key partly filled.
    while (got < sizeof(key))
    {
        const ssize_t n = getrandom(out + got, sizeof(key) - got, 0);
        if (n > 0)
            got += size_t(n);
        else if (n < 0 && errno != EINTR)
            break;
    }
    if (got < sizeof(key))
    {
        // No random source: the clock and an address still differ from process to process.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // XOR mixes into the key, so bytes that did arrive before the failure still count.
        key[0] ^= uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ uint64_t(reinterpret_cast<uintptr_t>(&key));
        key[1] ^= uint64_t(now.tv_sec) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(reinterpret_cast<uintptr_t>(&DrawKey));
    }
    return key;
}

const Key& ProcessKey()
{
    // A function-local static is initialised once, even with several threads calling. One key for
    // the whole process makes equal texts hash alike within a run; the values differ between runs
    // and must not be stored.
    static const Key key = DrawKey();
    return key;
}

// b must lie between 1 and 63, since a shift by 64 is undefined. The callers pass 13 to 32.
inline uint64_t Rotate(uint64_t x, int b)
{
    return (x << b) | (x >> (64 - b));
}

// One SipHash round. The statements depend on each other's results, so their order is part of the
// hash.
inline void Round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3)
{
    v0 += v1; v1 = Rotate(v1, 13); v1 ^= v0; v0 = Rotate(v0, 32);
    v2 += v3; v3 = Rotate(v3, 16); v3 ^= v2;
    v0 += v3; v3 = Rotate(v3, 21); v3 ^= v0;
    v2 += v1; v1 = Rotate(v1, 17); v1 ^= v2; v2 = Rotate(v2, 32);
}
} // namespace

int32_t Hash(std::u16string_view text)
{
    const Key& key = ProcessKey();
    // The SipHash starting constants, with each key half folded into two of the four state words.
    uint64_t v0 = key[0] ^ 0x736f6d6570736575ull, v1 = key[1] ^ 0x646f72616e646f6dull;
    uint64_t v2 = key[0] ^ 0x6c7967656e657261ull, v3 = key[1] ^ 0x7465646279746573ull;
    const size_t bytes = text.size() * 2;
    size_t unit = 0;
    // Four units make one 64-bit message word.
    for (; unit + 4 <= text.size(); unit += 4)
    {
        // Built from unit values with shifts, so the word is the same whatever the byte order of
        // the machine.
        const uint64_t m = uint64_t(text[unit]) | uint64_t(text[unit + 1]) << 16 | uint64_t(text[unit + 2]) << 32 |
                           uint64_t(text[unit + 3]) << 48;
        v3 ^= m;
        Round(v0, v1, v2, v3);
        v0 ^= m;
    }
    // The top byte holds the byte length modulo 256, and the at most three remaining units fill
    // the lower 48 bits, so they never overlap. Five units make one full word, then a last word
    // with 10 on top and the fifth unit at the bottom.
    uint64_t last = uint64_t(bytes & 0xFF) << 56;
    for (int shift = 0; unit < text.size(); ++unit, shift += 16)
        last |= uint64_t(text[unit]) << shift;
    v3 ^= last;
    Round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xFF;
    Round(v0, v1, v2, v3);
    Round(v0, v1, v2, v3);
    Round(v0, v1, v2, v3);
    const uint64_t h = v0 ^ v1 ^ v2 ^ v3;
    // Folds the upper half into the lower before cutting to 32 bits, so all 64 bits count. The
    // mask leaves a result from 0 to 2147483647.
    return int32_t(uint32_t(h ^ (h >> 32)) & 0x7FFFFFFFu);
}
} // namespace SkarrowKeyedText

using Comparer = Skarrow_KeyedTextComparer_t;

extern "C" void Skarrow_KeyedTextComparer_ctor(Comparer*, const QorvMethod*) {}

// The first read makes the instance and keeps it in the class's statics; later reads answer that
// same one.
extern "C" Comparer* Skarrow_KeyedTextComparer_get_Shared(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedTextComparer_get_Shared);
    auto* statics = Skarrow_KeyedTextComparer_Statics(QORV_CLASS("Skarrow.KeyedTextComparer"));
    if (statics->shared == nullptr)
    {
        Comparer* comparer = qorv::codegen::New<Comparer>(QORV_CLASS("Skarrow.KeyedTextComparer"));
        Skarrow_KeyedTextComparer_ctor(comparer, nullptr);
        statics->shared = comparer;
    }
    return statics->shared;
}

// Orders by UTF-16 unit values without culture rules, so "Z" (90) comes before "a" (97). Null
// sorts before every text, the empty one included.
extern "C" int32_t Skarrow_KeyedTextComparer_Compare(Comparer*, QorvString* x, QorvString* y, const QorvMethod*)
{
    if (x == y)
        return 0;
    if (x == nullptr)
        return -1;
    if (y == nullptr)
        return 1;
    const int order = qorv::codegen::StringView(x).compare(qorv::codegen::StringView(y));
    // compare may give any negative or positive number; callers get exactly -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Null equals only null. Comparing unit by unit matches what Hash reads, so equal texts always
// have equal hash codes.
extern "C" bool Skarrow_KeyedTextComparer_Equals(Comparer*, QorvString* x, QorvString* y, const QorvMethod*)
{
    if (x == nullptr || y == nullptr)
        return x == y;
    return qorv::codegen::StringView(x) == qorv::codegen::StringView(y);
}

// Null raises the argument error here, although Compare and Equals accept it.
extern "C" int32_t Skarrow_KeyedTextComparer_GetHashCode(Comparer*, QorvString* obj, const QorvMethod*)
{
    if (obj == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("obj"));
    return SkarrowKeyedText::Hash(qorv::codegen::StringView(obj));
}
