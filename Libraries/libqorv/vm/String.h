#pragma once
// Managed strings (QorvString): made from UTF-8 or UTF-16 text, immutable once returned. Every
// empty string the runtime makes is one shared object, made at start-up in the collector's fixed
// memory and released at shutdown.
//
// Sizes are computed in 64 bits: a length whose string would not fit in a 32-bit size raises
// System.OutOfMemoryException instead of allocating a short block.
//
// Thread rules: any thread registered with the collector may call these.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::vm
{

class String
{
public:
    // Invalid UTF-8 converts to the empty string.
    static QorvString* New(const char* utf8);
    static QorvString* NewLen(const char* utf8, uint32_t byteCount);
    static QorvString* NewUtf16(const char16_t* characters, int32_t count);
    // A string of `count` units that the caller fills; its terminator is written.
    static QorvString* NewSize(int32_t count);
    static QorvString* Empty();

    static int32_t GetLength(const QorvString* string) { return string->length; }
    static char16_t* GetChars(QorvString* string) { return string->chars; }
    // h = h * 31 + unit over the units, in wrapping 32-bit arithmetic; 0 for the empty string.
    static int32_t GetHash(const QorvString* string);

    static void InitializeEmptyString(QorvClass* stringClass);
    static void CleanupEmptyString();

    // Bytes of a string of `count` units; 0 when it does not fit in 32 bits (or count < 0).
    static uint64_t GetAllocationSize(int64_t count);
};

} // namespace qorv::vm
