/*
 * Builds managed strings in three stages: UTF-8 text is converted to UTF-16, the units go to
 * NewUtf16, and Allocate obtains the object and writes its length and terminator. Zero-length
 * requests skip allocation and return the shared object in g_EmptyString, so InitializeEmptyString
 * has to run before them; until then Empty returns null.
 */
#include "Libraries/libqorv/vm/String.h"
#include <cstring>
#include <string>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"

namespace qorv::vm
{

namespace
{

QorvString* g_EmptyString = nullptr;

// An allocated string of `count` (> 0) units with its length and terminator written.
QorvString* Allocate(int32_t count)
{
    // A size of 0 stands for both a negative count and one that is too large, so either raises
    // before anything is allocated.
    const uint64_t size = String::GetAllocationSize(count);
    if (size == 0)
        Exception::RaiseOutOfMemoryException();
    auto* string = reinterpret_cast<QorvString*>(
        Object::AllocateString(static_cast<size_t>(size), qorv_defaults.stringClass));
    string->length = count;
    string->chars[count] = 0;
    return string;
}

} // namespace

uint64_t String::GetAllocationSize(int64_t count)
{
    if (count < 0)
        return 0;
    // The 64-bit arithmetic keeps a large count from wrapping: 2147483647 units take 4294967294
    // bytes plus the overhead, which is above INT32_MAX and gives 0.
    const uint64_t size = kStringOverheadBytes + uint64_t(count) * sizeof(char16_t);
    return size > INT32_MAX ? 0 : size;
}

QorvString* String::New(const char* utf8)
{
    return NewLen(utf8, utf8 != nullptr ? static_cast<uint32_t>(strlen(utf8)) : 0);
}

QorvString* String::NewLen(const char* utf8, uint32_t byteCount)
{
    if (byteCount == 0)
        return Empty();
    // The unit count can differ from byteCount: a two-byte UTF-8 sequence becomes one unit.
    const std::u16string text = utils::StringUtils::Utf8ToUtf16(utf8, byteCount);
    return NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

QorvString* String::NewUtf16(const char16_t* characters, int32_t count)
{
    if (count == 0)
        return Empty();
    QorvString* string = Allocate(count);
    memcpy(string->chars, characters, size_t(count) * sizeof(char16_t));
    return string;
}

QorvString* String::NewSize(int32_t count)
{
    if (count == 0)
        return Empty();
    return Allocate(count);
}

QorvString* String::Empty()
{
    return g_EmptyString;
}

// hash = hash * 31 + unit over the units, four units a step (31^2 = 961, 31^3 = 29791,
// 31^4 = 923521; the same value modulo 2^32 as one unit a step).
int32_t String::GetHash(const QorvString* string)
{
    // Unsigned, because signed overflow is undefined in C++. For "ab" the result is 97 * 31 + 98 =
    // 3105; six units take one step of four and two single steps.
    uint32_t hash = 0;
    const char16_t* units = string->chars;
    const int32_t length = string->length;
    int32_t i = 0;
    for (; i + 4 <= length; i += 4)
        hash = hash * 923521u + uint32_t(units[i]) * 29791u + uint32_t(units[i + 1]) * 961u +
               uint32_t(units[i + 2]) * 31u + uint32_t(units[i + 3]);
    for (; i < length; ++i)
        hash = hash * 31u + units[i];
    return static_cast<int32_t>(hash);
}

void String::InitializeEmptyString(QorvClass* stringClass)
{
    if (g_EmptyString != nullptr)
        return;
    void* block = gc::GarbageCollector::AllocateFixed(kStringOverheadBytes);
    if (block == nullptr)
        Exception::RaiseOutOfMemoryException();
    // Zeroing leaves the length and the terminator at 0, so the class pointer is the one field
    // still to set.
    memset(block, 0, kStringOverheadBytes);
    auto* empty = static_cast<QorvString*>(block);
    empty->object.klass = stringClass;
    g_EmptyString = empty;
}

void String::CleanupEmptyString()
{
    if (g_EmptyString == nullptr)
        return;
    gc::GarbageCollector::FreeFixed(g_EmptyString);
    g_EmptyString = nullptr;
}

} // namespace qorv::vm
