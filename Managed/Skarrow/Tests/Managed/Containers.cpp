// The closed instances of the game's containers that the tests run, written with the steps of
// Managed/Skarrow/BufferListSteps.h, and the tests' ordering functions (Containers.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/BufferListSteps.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Containers.usages.h"

// --- BufferList<int> and BufferList<float> --------------------------------------------------------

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
    extern "C" void Skarrow_BufferList_1_Enumerator_Reset_##S(BufferListEnumerator_##S*, const QorvMethod*)  \
    {                                                                                                        \
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));                  \
    }                                                                                                        \
    extern "C" void Skarrow_BufferList_1_Enumerator_Dispose_##S(BufferListEnumerator_##S* self,              \
                                                                const QorvMethod*)                           \
    {                                                                                                        \
        SkarrowBufferList::Dispose(self);                                                                    \
    }

SKARROW_BUFFER_LIST_BODIES(Int32, int32_t)
SKARROW_BUFFER_LIST_BODIES(Single, float)

// The enumerator's class is a usage of the body, so GetEnumerator is written per instance.
extern "C" BufferListEnumerator_Int32* Skarrow_BufferList_1_GetEnumerator_Int32(BufferList_Int32* self,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Int32);
    auto* made =
        qorv::codegen::New<BufferListEnumerator_Int32>(QORV_CLASS("Skarrow.BufferList<T>.Enumerator<int>"));
    Skarrow_BufferList_1_Enumerator_ctor_Int32(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

extern "C" BufferListEnumerator_Single* Skarrow_BufferList_1_GetEnumerator_Single(BufferList_Single* self,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Single);
    auto* made = qorv::codegen::New<BufferListEnumerator_Single>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<float>"));
    Skarrow_BufferList_1_Enumerator_ctor_Single(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

// --- The tests' ordering functions ----------------------------------------------------------------

extern "C" int32_t SkarrowTests_ContainerHandlers_Ascending(int32_t left, int32_t right, const QorvMethod*)
{
    return left - right;
}

extern "C" int32_t SkarrowTests_ContainerHandlers_ByTens(int32_t left, int32_t right, const QorvMethod*)
{
    return left / 10 - right / 10;
}

extern "C" Skarrow_BufferList_1_OrderFunc_Int32_t*
SkarrowTests_ContainerHandlers_Order(int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_Order);
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.ContainerHandlers::Ascending"),
                                   QORV_METHOD("SkarrowTests.ContainerHandlers::ByTens")};
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_OrderFunc_Int32_t>(
        QORV_CLASS("Skarrow.BufferList<T>.OrderFunc<int>"));
    Skarrow_BufferList_1_OrderFunc_ctor_Int32(made, nullptr, reinterpret_cast<intptr_t>(targets[which]),
                                              nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_Int32_t* SkarrowTests_ContainerHandlers_NewIntList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntList);
    auto* made =
        qorv::codegen::New<Skarrow_BufferList_1_Int32_t>(QORV_CLASS("Skarrow.BufferList<System.Int32>"));
    Skarrow_BufferList_1_ctor_Int32(made, nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_Single_t*
SkarrowTests_ContainerHandlers_NewFloatList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewFloatList);
    auto* made =
        qorv::codegen::New<Skarrow_BufferList_1_Single_t>(QORV_CLASS("Skarrow.BufferList<System.Single>"));
    Skarrow_BufferList_1_ctor_Single(made, nullptr);
    return made;
}
