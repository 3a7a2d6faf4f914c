// System.Runtime.InteropServices.Marshal: copies from native memory into primitive arrays.
#include "mscorlib/Array.h"
#include "mscorlib/DllImportAttribute.h"
#include "mscorlib/Marshal.h"

namespace
{

// The Copy overloads below all end here. None of them passes an element size, so the array object
// is all the runtime call has to tell a byte from a float; the source address, start index and
// length go on unchanged.
void CopyFromNative(intptr_t source, QorvArray* destination, int32_t startIndex, int32_t length)
{
    // The cast changes only the static type of the pointer: the call gets the caller's own array,
    // not a copy.
    System_Runtime_InteropServices_Marshal_copy_from_unmanaged(
        source, startIndex, reinterpret_cast<System_Array_t*>(destination), length, nullptr);
}

} // namespace

// Each overload keeps its own exported symbol, since the name spells out the managed parameter
// types; the bodies can then be the same.
extern "C" void System_Runtime_InteropServices_Marshal_Copy_IntPtr_ByteArray_Int32_Int32(
    intptr_t source, QorvArray* destination, int32_t startIndex, int32_t length, const QorvMethod*)
{
    CopyFromNative(source, destination, startIndex, length);
}

extern "C" void System_Runtime_InteropServices_Marshal_Copy_IntPtr_Int32Array_Int32_Int32(
    intptr_t source, QorvArray* destination, int32_t startIndex, int32_t length, const QorvMethod*)
{
    CopyFromNative(source, destination, startIndex, length);
}

extern "C" void System_Runtime_InteropServices_Marshal_Copy_IntPtr_SingleArray_Int32_Int32(
    intptr_t source, QorvArray* destination, int32_t startIndex, int32_t length, const QorvMethod*)
{
    CopyFromNative(source, destination, startIndex, length);
}

extern "C" void System_Runtime_InteropServices_Marshal_Copy_IntPtr_CharArray_Int32_Int32(
    intptr_t source, QorvArray* destination, int32_t startIndex, int32_t length, const QorvMethod*)
{
    CopyFromNative(source, destination, startIndex, length);
}

// System.Runtime.InteropServices.DllImportAttribute: the library's name is its value.
extern "C" void System_Runtime_InteropServices_DllImportAttribute_ctor(
    System_Runtime_InteropServices_DllImportAttribute_t* self, QorvString* dllName, const QorvMethod*)
{
    // The reference is stored as given, null included, and get_Value hands the same object back.
    self->Dll = dllName;
}

extern "C" QorvString* System_Runtime_InteropServices_DllImportAttribute_get_Value(
    System_Runtime_InteropServices_DllImportAttribute_t* self, const QorvMethod*)
{
    return self->Dll;
}
