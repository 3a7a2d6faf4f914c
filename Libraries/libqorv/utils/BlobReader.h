#pragma once
// Decodes the constant values (field defaults, parameter defaults) stored in the metadata's
// blobs. The managed string of a string constant is made by the object layer, which installs
// its factory at start-up; this library does not know managed objects.
#include <cstdint>

namespace qorv::vm
{
// Makes a managed string from UTF-8 bytes; returns the object (null on failure).
using BlobStringFactory = void* (*)(const char* utf8, uint32_t length);

class BlobReader
{
public:
    static void SetStringFactory(BlobStringFactory factory);

    // Writes the constant of the given ECMA-335 element type from blob into value: the value
    // itself for primitives (1, 2, 4 or 8 bytes), an object pointer for strings and for the
    // reference types whose constant is always null. blobEnd bounds the readable bytes. A
    // null blob is accepted only for a string constant (a null string). Returns 0, or -1 for
    // an element type without constants, a blob that ends early or a missing string factory.
    static int32_t GetConstantValueFromBlob(uint32_t elementType, const uint8_t* blob, const uint8_t* blobEnd,
                                            void* value);
};
} // namespace qorv::vm
