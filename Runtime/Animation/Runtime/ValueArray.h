#pragma once
// Value arrays: every animated value that is not a bone of a skeleton (controller parameters,
// generic curves, root-motion and human values).
//
//   ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 3, allocator);
//   constant->m_ValueArray[0].m_ID = ComputeCRC32("Speed");          // the caller names them
//   int32_t i = FindValueIndex(constant, ComputeCRC32("Speed"));      // 0; -1 when absent
//   ValueArray* values = CreateValueArray(constant, allocator);       // ValueArrayOperations.h
//   values->m_FloatValues[constant->m_ValueArray[i].m_Index] = 1.0f;
//
// A ValueArrayConstant lists each value's id (the CRC-32 of its name), type and slot within the
// storage of its type; a ValueArray is that storage: positions, quaternions and scales in 16-byte
// slots (a position or scale leaves the fourth float unused), floats, 32-bit ints, and one byte per
// bool or trigger (both index the bool array). Types other than those of ValueType belong to no
// storage.
//
// Serialized: a constant as "m_ValueArray" of "ValueConstant" ("m_ID", "m_Type", "m_Index"); a
// value array as its six arrays, each count followed by its elements.
//
// Thread rules: constants are read-only once built; a value array belongs to one evaluation.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"
#include "Runtime/Serialize/OffsetPtr.h"

namespace motrix
{
namespace memory
{
class Allocator;
}

enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = 10;
    uint32_t m_Index = 0;
    static const char* GetTypeString() { return "ValueConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 12; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
    static const char* GetTypeString() { return "ValueArrayConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ValueArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float3> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float3> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    static const char* GetTypeString() { return "ValueArray"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The index of the first entry with `id`; -1 for a null or empty constant or an absent id.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
// A new constant of `count` entries of one type with id 0 and m_Index 0, 1, 2, ...; the head and
// its entries are one allocation (an offset pointer reaches ±2 GB, which two heap allocations need
// not), the entry pointer null for 0. Null when the allocation fails.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
// A new constant holding a byte copy of the first `count` entries of `source` (count at most the
// source's).
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                           memory::Allocator& allocator);
// Frees the constant's allocation; null is ignored.
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
} // namespace motrix
