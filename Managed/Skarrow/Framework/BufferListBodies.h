#pragma once
// The method bodies of one closed BufferList<E> (BufferList.decl), written with the steps of
// BufferListSteps.h; GetEnumerator names the enumerator's class, a usage, so each body file writes
// it per instance.
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"

// The bodies of one closed BufferList<E>: S is the instance's name suffix, the struct of the list
// Skarrow_BufferList_1_<S>_t, of its enumerator Skarrow_BufferList_1_Enumerator_<S>_t. The macro
// holds no usage (the generator reads usages only in bodies it sees).
#define SKARROW_BUFFER_LIST_BODIES(S, E)                                                                     \
    using BufferList_##S = Skarrow_BufferList_1_##S##_t;                                                     \
    using BufferListEnumerator_##S = Skarrow_BufferList_1_Enumerator_##S##_t;                                \
    extern "C" void Skarrow_BufferList_1_ctor_##S(BufferList_##S* self, const QorvMethod*)                   \
    {                                                                                                        \
        qorv::codegen::NullCheck(self);                                                                      \
    }                                                                                                        \
    extern "C" E Skarrow_BufferList_1_get_Item_##S(BufferList_##S* self, int32_t index, const QorvMethod*)   \
    {                                                                                                        \
        return SkarrowBufferList::Get<BufferList_##S, E>(self, index);                                       \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_set_Item_##S(BufferList_##S* self, int32_t index, E value,          \
                                                      const QorvMethod*)                                     \
    {                                                                                                        \
        SkarrowBufferList::Set<BufferList_##S, E>(self, index, value);                                       \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Grow_##S(BufferList_##S* self, const QorvMethod*)                   \
    {                                                                                                        \
        SkarrowBufferList::Grow<BufferList_##S, E>(self);                                                    \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_TrimToCount_##S(BufferList_##S* self, const QorvMethod*)            \
    {                                                                                                        \
        SkarrowBufferList::TrimToCount<BufferList_##S, E>(self);                                             \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Clear_##S(BufferList_##S* self, const QorvMethod*)                  \
    {                                                                                                        \
        SkarrowBufferList::Clear(self);                                                                      \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_ReleaseStorage_##S(BufferList_##S* self, const QorvMethod*)         \
    {                                                                                                        \
        SkarrowBufferList::ReleaseStorage(self);                                                             \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Add_##S(BufferList_##S* self, E item, const QorvMethod*)            \
    {                                                                                                        \
        SkarrowBufferList::Add<BufferList_##S, E>(self, item);                                               \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Insert_##S(BufferList_##S* self, int32_t index, E item,             \
                                                    const QorvMethod*)                                       \
    {                                                                                                        \
        SkarrowBufferList::Insert<BufferList_##S, E>(self, index, item);                                     \
    }                                                                                                        \
    extern "C" bool Skarrow_BufferList_1_Contains_##S(BufferList_##S* self, E item, const QorvMethod*)       \
    {                                                                                                        \
        return SkarrowBufferList::IndexOf<BufferList_##S, E>(self, item) >= 0;                               \
    }                                                                                                        \
    extern "C" int32_t Skarrow_BufferList_1_IndexOf_##S(BufferList_##S* self, E item, const QorvMethod*)     \
    {                                                                                                        \
        return SkarrowBufferList::IndexOf<BufferList_##S, E>(self, item);                                    \
    }                                                                                                        \
    extern "C" bool Skarrow_BufferList_1_Remove_##S(BufferList_##S* self, E item, const QorvMethod*)         \
    {                                                                                                        \
        return SkarrowBufferList::Remove<BufferList_##S, E>(self, item);                                     \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_RemoveAt_##S(BufferList_##S* self, int32_t index,                   \
                                                      const QorvMethod*)                                     \
    {                                                                                                        \
        SkarrowBufferList::RemoveAt<BufferList_##S, E>(self, index);                                         \
    }                                                                                                        \
    extern "C" E Skarrow_BufferList_1_Pop_##S(BufferList_##S* self, const QorvMethod*)                       \
    {                                                                                                        \
        return SkarrowBufferList::Pop<BufferList_##S, E>(self);                                              \
    }                                                                                                        \
    extern "C" QorvArray* Skarrow_BufferList_1_ToArray_##S(BufferList_##S* self, const QorvMethod*)          \
    {                                                                                                        \
        return SkarrowBufferList::ToArray<BufferList_##S, E>(self);                                          \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Sort_##S(                                                           \
        BufferList_##S* self, Skarrow_BufferList_1_OrderFunc_##S##_t* order, const QorvMethod*)              \
    {                                                                                                        \
        SkarrowBufferList::Sort<BufferList_##S, E>(self, order);                                             \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Enumerator_ctor_##S(BufferListEnumerator_##S* self,                 \
                                                             BufferList_##S* list, const QorvMethod*)        \
    {                                                                                                        \
        qorv::codegen::NullCheck(self)->list = list;                                                         \
    }                                                                                                        \
    extern "C" bool Skarrow_BufferList_1_Enumerator_MoveNext_##S(BufferListEnumerator_##S* self,             \
                                                                 const QorvMethod*)                          \
    {                                                                                                        \
        return SkarrowBufferList::MoveNext<BufferListEnumerator_##S, E>(self);                               \
    }                                                                                                        \
    extern "C" E Skarrow_BufferList_1_Enumerator_get_Current_##S(BufferListEnumerator_##S* self,             \
                                                                 const QorvMethod*)                          \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->current;                                                      \
    }                                                                                                        \
    extern "C" QorvObject* Skarrow_BufferList_1_Enumerator_System_Collections_IEnumerator_get_Current_##S(   \
        BufferListEnumerator_##S* self, const QorvMethod*)                                                   \
    {                                                                                                        \
        return SkarrowBufferList::BoxedCurrent<BufferListEnumerator_##S, E>(self);                           \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Enumerator_Reset_##S(BufferListEnumerator_##S*, const QorvMethod*)  \
    {                                                                                                        \
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));                  \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Enumerator_Dispose_##S(BufferListEnumerator_##S* self,              \
                                                                const QorvMethod*)                           \
    {                                                                                                        \
        SkarrowBufferList::Dispose(self);                                                                    \
    }
