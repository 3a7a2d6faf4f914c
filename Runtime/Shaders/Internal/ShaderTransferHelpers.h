#pragma once
// Transfer helpers of the stored shader records.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

// A 32-bit signed member stored as "SInt8": read sign-extended, written as its low byte. A reader
// that looks fields up by name keeps the member when the data lacks the field.
template <class TransferFunction>
void TransferSInt8(TransferFunction& transfer, int32_t& value, const char* name)
{
    int8_t stored = int8_t(value);
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (TransferFunction::IsConvertingReader() || TransferFunction::IsReadingJSON())
        {
            if (!transfer.DidReadLastProperty())
                return;
        }
        value = stored;
    }
}

// Element-wise equality of two arrays (the records' comparisons).
template <class T> bool ArraysEqual(const dynamic_array<T>& a, const dynamic_array<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}
