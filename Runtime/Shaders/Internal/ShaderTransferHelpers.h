#pragma once
// Transfer helpers of the stored shader records.
#include <cstdint>

// A 32-bit signed member stored as "SInt8": read sign-extended, written as its low byte. A reader
// that looks fields up by name keeps the member when the data lacks the field.
template <class TransferFunction> void TransferSInt8(TransferFunction& transfer, int32_t& value, const char* name)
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
