#pragma once
// Layouts of the managed objects the runtime builds itself: strings and arrays. Every managed
// object starts with the QorvObject header (ClassRecords.h); these records continue it.
//
// Layouts are those of the 64-bit host, derived with sizeof/offsetof. The byte counts the
// formats were first given in for a 32-bit target are kept as named constants for reference.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

// A managed string: `length` UTF-16 code units and one terminating 0 unit. Strings are
// allocated pointer-free and never change once made.
struct QorvString
{
    QorvObject object;
    int32_t length;
    char16_t chars[1]; // `length` units, then a 0 unit
};
// The bytes of a string besides its characters: the header, the length and the terminator
// (14 with a 32-bit target's 8-byte header; 22 here).
constexpr size_t kStringBytes32 = 14;
constexpr size_t kStringOverheadBytes = offsetof(QorvString, chars) + sizeof(char16_t);
static_assert(offsetof(QorvString, length) == sizeof(QorvObject));
static_assert(kStringOverheadBytes == 22);

// One dimension of an array that has bounds (multi-dimensional, or with a lower bound).
struct QorvArrayBounds
{
    int32_t length;
    int32_t lowerBound;
};

// A managed array: `maxLength` elements of the array class's elementSize bytes each, starting at
// kArrayDataOffset. `bounds` is null for one-dimensional zero-based arrays; otherwise it points to
// `rank` entries stored in the same block after the elements.
struct QorvArray
{
    QorvObject object;
    QorvArrayBounds* bounds;
    int32_t maxLength; // the total number of elements
};
// Elements start 8-aligned, so that 8-byte values and structs need no further padding (16 with
// a 32-bit target's layout; 32 here).
constexpr size_t kArrayDataOffset32 = 16;
constexpr size_t kArrayDataOffset = (sizeof(QorvArray) + 7) & ~size_t(7);
static_assert(kArrayDataOffset == 32);
