// System.Runtime.InteropServices.Marshal: copies from native memory into arrays, native text to
// strings, single bytes, and the last native error code.
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::Runtime::InteropServices::Marshal
{

// The elements [startIndex, startIndex + length) must lie inside the destination; nothing is
// copied otherwise.
void copy_from_unmanaged(intptr_t source, int32_t startIndex, QorvArray* destination, int32_t length)
{
    if (destination == nullptr)
        RaiseArgumentNull("destination");
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "Non-negative number required.");
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Non-negative number required.");
    if (!RangeInside(startIndex, length, destination->maxLength))
        RaiseArgument("length", "Requested range extends past the end of the array.");
    if (length == 0)
        return;
    if (source == 0)
        RaiseArgumentNull("source");
    const uint32_t elementSize = destination->object.klass->elementSize;
    memcpy(vm::Array::GetElementAddress(destination, elementSize, static_cast<size_t>(startIndex)),
           reinterpret_cast<const void*>(source), static_cast<size_t>(length) * elementSize);
}

QorvString* PtrToStringAnsi(intptr_t ptr)
{
    if (ptr == 0)
        return nullptr;
    return vm::String::New(reinterpret_cast<const char*>(ptr));
}

QorvString* PtrToStringUni(intptr_t ptr)
{
    if (ptr == 0)
        return nullptr;
    const char16_t* text = reinterpret_cast<const char16_t*>(ptr);
    int32_t length = 0;
    while (text[length] != 0)
        ++length;
    return vm::String::NewUtf16(text, length);
}

uint8_t ReadByte(intptr_t ptr, int32_t ofs)
{
    return *reinterpret_cast<const uint8_t*>(ptr + ofs);
}

void WriteByte(intptr_t ptr, int32_t ofs, uint8_t val)
{
    *reinterpret_cast<uint8_t*>(ptr + ofs) = val;
}

// No part of the runtime keeps a native error code for managed code: every thread reads 0.
int32_t GetLastWin32Error()
{
    return 0;
}

} // namespace qorv::icalls::mscorlib::System::Runtime::InteropServices::Marshal
