#pragma once
// Pointer arrays of constant blobs: a counted array (ConstantTransfer.h) whose elements are offset
// pointers, each to one separately allocated constant. Serialized as "vector" of "OffsetPtr"
// elements, each with one child "data" of the constant's type:
//
//   uint32_t m_StateConstantCount;
//   OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
//   motrix::TransferConstantArray(transfer, m_StateConstantCount, m_StateConstantArray,
//                                 "m_StateConstantArray");
//
// A reader allocates the zeroed slots, then for each slot a default-constructed constant
// (alignment 4) which it reads; the writer gives a null slot a default constant first. One element
// takes at least the stream bytes of its constant, so stored counts are checked against them.
// Included only by the .cpp files that instantiate the transfers.
//
// The controller family is transferred by the type-tree generator, the converting, plain and
// byte-swapped readers, the writer and the pointer remapper (MOTRIX_INSTANTIATE_CONSTANT_TRANSFER);
// it has no JSON form.
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#define MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(ClassName)                                                      \
    template void ClassName::Transfer<StreamedWriter>(StreamedWriter&);                                      \
    template void ClassName::Transfer<StreamedReader>(StreamedReader&);                                      \
    template void ClassName::Transfer<SwappedStreamedReader>(SwappedStreamedReader&);                        \
    template void ClassName::Transfer<TypeTreeGenerator>(TypeTreeGenerator&);                                \
    template void ClassName::Transfer<PPtrRemapper>(PPtrRemapper&);                                          \
    template void ClassName::Transfer<TypeTreeConvertingReader>(TypeTreeConvertingReader&);

template <class T> struct SerializeTraits<OffsetPtr<T>>
{
    using Element = OffsetPtr<T>;
    static const char* GetTypeString(const void* = nullptr) { return "OffsetPtr"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return SerializeTraits<T>::MinimumStreamSize(); }
    template <class TransferFunction> static void Transfer(Element& data, TransferFunction& transfer)
    {
        motrix::OffsetPtrField<T> field{data, 4};
        field.Transfer(transfer);
    }
};
