/*
 * Defines how constants and value arrays are serialized, and builds, copies, searches and frees
 * the constants that describe a set of values. Creating and copying share one allocation helper,
 * which lays the entries directly behind the head so that a single deallocation releases both. The
 * helper leaves the entries unfilled, so its result is complete only once its caller has written
 * them. A constant goes back to the allocator that made it.
 */
#include "Runtime/Animation/Runtime/ValueArray.h"
#include <cstring>
#include <new>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/MathTypesTransfer.h"
#include "Runtime/Serialize/Serialize.h"

namespace motrix
{
// These three 4-byte fields are the 12 bytes that MinimumStreamSize reports, so a field added here
// has to be counted there too.
template <class TransferFunction> void ValueConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Index, "m_Index");
}

template <class TransferFunction> void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_Count, m_ValueArray, "m_ValueArray");
}

template <class TransferFunction> void ValueArray::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_PositionCount, m_PositionValues, "m_PositionValues", 16);
    TransferConstantArray(transfer, m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues", 16);
    TransferConstantArray(transfer, m_ScaleCount, m_ScaleValues, "m_ScaleValues", 16);
    TransferConstantArray(transfer, m_FloatCount, m_FloatValues, "m_FloatValues");
    TransferConstantArray(transfer, m_IntCount, m_IntValues, "m_IntValues");
    TransferConstantArray(transfer, m_BoolCount, m_BoolValues, "m_BoolValues", 1);
    // The bool bytes can stop at an uneven offset, for example after 3 bools, so the transfer is
    // realigned for whatever follows.
    transfer.Align();
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    if (entries == nullptr)
        return -1;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (entries[i].m_ID == id)
            return int32_t(i);
    return -1;
}

namespace
{
// One block: the head, then the entries.
ValueArrayConstant* NewConstant(uint32_t count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant) + sizeof(ValueConstant) * size_t(count),
                                      alignof(ValueArrayConstant));
    if (memory == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (memory) ValueArrayConstant();
    if (count == 0)
        return constant;
    // The count is set only together with a real entry pointer, so an empty constant keeps 0 and
    // null.
    constant->m_ValueArray.Set(reinterpret_cast<ValueConstant*>(constant + 1));
    constant->m_Count = count;
    return constant;
}
} // namespace

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = NewConstant(count, allocator);
    if (constant == nullptr)
        return nullptr;
    ValueConstant* entries = constant->m_ValueArray.Get();
    // Entry number and slot coincide only because the entries share one type. A caller that mixes
    // types must renumber: a lone int at entry 2 needs m_Index 0, not 2.
    for (uint32_t i = 0; i < count; ++i)
    {
        new (entries + i) ValueConstant();
        entries[i].m_Type = type;
        entries[i].m_Index = i;
    }
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                           memory::Allocator& allocator)
{
    if (count > source.m_Count)
        count = source.m_Count;
    ValueArrayConstant* constant = NewConstant(count, allocator);
    // An empty copy has a null entry pointer, which must not reach memcpy.
    if (constant != nullptr && count != 0)
        std::memcpy(constant->m_ValueArray.Get(), source.m_ValueArray.Get(), sizeof(ValueConstant) * count);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant != nullptr)
        allocator.Deallocate(constant);
}
} // namespace motrix

SK_INSTANTIATE_TRANSFER(motrix::ValueArrayConstant)
SK_INSTANTIATE_TRANSFER(motrix::ValueArray)
