// The closed instances of the game's containers that the tests run, written with the steps of
// Managed/Skarrow/Framework/BufferListSteps.h, ShuffleBagSteps.h and WeightedTablesSteps.h, and the tests'
// ordering functions and filters (Containers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/BufferListBodies.h"
#include "Managed/Skarrow/Framework/HolderSteps.h"
#include "Managed/Skarrow/Framework/NamedCandidateSteps.h"
#include "Managed/Skarrow/Services/RecentKeyLogSteps.h"
#include "Managed/Skarrow/Framework/ShuffleBagSteps.h"
#include "Managed/Skarrow/Framework/WeightedTablesSteps.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/JoinedTextSeparator.h"
#include "Skarrow/NamedWeightedObject.h"
#include "Skarrow/OperationBase.h"
#include "VexelEngine/GameObject.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/CountingKeyLog.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/IntSequence.h"
#include "SkarrowTests/TextSequence.h"
#include "SkarrowTests/Containers.usages.h"

// --- BufferList<float> (the game's assembly has BufferList<int> and BufferList<string>)
// --------------------------------------------------------

SKARROW_BUFFER_LIST_BODIES(Single, float)
using BufferList_Int32 = Skarrow_BufferList_1_Int32_t;

// The enumerator's class is a usage of the body, so GetEnumerator is written per instance.
extern "C" BufferListEnumerator_Single* Skarrow_BufferList_1_GetEnumerator_Single(BufferList_Single* self,
                                                                                  const QorvMethod* method)
{
    // Bodies in this file that look up a class or a method by its text name begin with this
    // prologue and name their method parameter. Bodies without such a lookup leave the parameter
    // unnamed and have no prologue. Keep the two together when a lookup is added to a body or
    // taken out of one.
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Single);
    // New only makes the object of the named class, and the constructor has to be called as a
    // separate step. The class text and the C++ type given to New describe the same thing twice,
    // so a change to one needs the matching change to the other.
    auto* made = qorv::codegen::New<BufferListEnumerator_Single>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<float>"));
    // The list goes through NullCheck as an argument of this call, so the check comes after the
    // enumerator has been made and before its constructor starts.
    Skarrow_BufferList_1_Enumerator_ctor_Single(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

// --- ShuffleBag, WeightedTable, WeightedItem and CandidateSet of int and string ---------------------

// The bodies of one closed ShuffleBag<E> (S: the instance's name suffix); no usages in the macro.
#define SKARROW_SHUFFLE_BAG_BODIES(S, E)                                                                     \
    using ShuffleBag_##S = Skarrow_ShuffleBag_1_##S##_t;                                                     \
    using ShuffleBagList_##S = System_Collections_Generic_List_1_##S##_t;                                    \
    extern "C" void Skarrow_ShuffleBag_1_ctor_##S(ShuffleBag_##S* self, const QorvMethod*)                   \
    {                                                                                                        \
        SkarrowShuffleBag::Construct<ShuffleBag_##S, E>(self);                                               \
    }                                                                                                        \
    extern "C" void Skarrow_ShuffleBag_1_Add_##S(ShuffleBag_##S* self, E item, const QorvMethod*)            \
    {                                                                                                        \
        SkarrowShuffleBag::Add<ShuffleBag_##S, E>(self, item);                                               \
    }                                                                                                        \
    extern "C" void Skarrow_ShuffleBag_1_AddRange_##S(ShuffleBag_##S* self, ShuffleBagList_##S* items,       \
                                                      Skarrow_RandomGenerator_t* random, const QorvMethod*)  \
    {                                                                                                        \
        qorv::codegen::NullCheck(items);                                                                     \
        for (int32_t i = 0; i < items->_size; ++i)                                                           \
            SkarrowShuffleBag::Add<ShuffleBag_##S, E>(self, SkarrowShuffleBag::At<E>(items, i));             \
        SkarrowShuffleBag::Reset<ShuffleBag_##S, E>(self, random);                                           \
    }                                                                                                        \
    extern "C" void Skarrow_ShuffleBag_1_Clear_##S(ShuffleBag_##S* self, const QorvMethod*)                  \
    {                                                                                                        \
        SkarrowShuffleBag::ClearBag<ShuffleBag_##S, E>(self);                                                \
    }                                                                                                        \
    extern "C" void Skarrow_ShuffleBag_1_Reset_##S(ShuffleBag_##S* self, Skarrow_RandomGenerator_t* random,  \
                                                   const QorvMethod*)                                        \
    {                                                                                                        \
        SkarrowShuffleBag::Reset<ShuffleBag_##S, E>(self, random);                                           \
    }                                                                                                        \
    extern "C" bool Skarrow_ShuffleBag_1_get_IsEmpty_##S(ShuffleBag_##S* self, const QorvMethod*)            \
    {                                                                                                        \
        qorv::codegen::NullCheck(self);                                                                      \
        return self->drawPile->_size == 0 && self->discardPile->_size == 0;                                  \
    }                                                                                                        \
    extern "C" int32_t Skarrow_ShuffleBag_1_get_Count_##S(ShuffleBag_##S* self, const QorvMethod*)           \
    {                                                                                                        \
        qorv::codegen::NullCheck(self);                                                                      \
        return self->drawPile->_size + self->discardPile->_size;                                             \
    }                                                                                                        \
    extern "C" ShuffleBagList_##S* Skarrow_ShuffleBag_1_get_DrawPile_##S(ShuffleBag_##S* self,               \
                                                                         const QorvMethod*)                  \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->drawPile;                                                     \
    }                                                                                                        \
    extern "C" ShuffleBagList_##S* Skarrow_ShuffleBag_1_get_DiscardPile_##S(ShuffleBag_##S* self,            \
                                                                            const QorvMethod*)               \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->discardPile;                                                  \
    }                                                                                                        \
    extern "C" ShuffleBagList_##S* Skarrow_ShuffleBag_1_get_AllItems_##S(ShuffleBag_##S* self,               \
                                                                         const QorvMethod*)                  \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->allItems;                                                     \
    }                                                                                                        \
    extern "C" E Skarrow_ShuffleBag_1_Next_##S(ShuffleBag_##S* self, Skarrow_RandomGenerator_t* random,      \
                                               const QorvMethod*)                                            \
    {                                                                                                        \
        return SkarrowShuffleBag::Next<ShuffleBag_##S, E>(self, random);                                     \
    }                                                                                                        \
    extern "C" E Skarrow_ShuffleBag_1_NextMatching_##S(                                                      \
        ShuffleBag_##S* self, Skarrow_RandomGenerator_t* random, System_Func_2_##S##_Boolean_t* predicate,   \
        const QorvMethod*)                                                                                   \
    {                                                                                                        \
        return SkarrowShuffleBag::NextMatching<ShuffleBag_##S, E>(self, random, predicate);                  \
    }                                                                                                        \
    extern "C" void Skarrow_ShuffleBag_1_Discard_##S(ShuffleBag_##S* self, E item,                           \
                                                     Skarrow_RandomGenerator_t* random, const QorvMethod*)   \
    {                                                                                                        \
        SkarrowShuffleBag::Discard<ShuffleBag_##S, E>(self, item, random);                                   \
    }                                                                                                        \
    extern "C" void Skarrow_ShuffleBag_1_RecycleIfLow_##S(                                                   \
        ShuffleBag_##S* self, Skarrow_RandomGenerator_t* random, const QorvMethod*)                          \
    {                                                                                                        \
        SkarrowShuffleBag::RecycleIfLow<ShuffleBag_##S, E>(self, random);                                    \
    }                                                                                                        \
    extern "C" void Skarrow_ShuffleBag_1_RecycleDiscards_##S(                                                \
        ShuffleBag_##S* self, Skarrow_RandomGenerator_t* random, const QorvMethod*)                          \
    {                                                                                                        \
        SkarrowShuffleBag::RecycleDiscards<ShuffleBag_##S, E>(self, random);                                 \
    }

// The bodies of one closed WeightedTable<E>.
#define SKARROW_WEIGHTED_TABLE_BODIES(S, E)                                                                  \
    using WeightedTable_##S = Skarrow_WeightedTable_1_##S##_t;                                               \
    extern "C" void Skarrow_WeightedTable_1_ctor_##S(WeightedTable_##S* self, const QorvMethod*)             \
    {                                                                                                        \
        SkarrowWeighted::ConstructTable<WeightedTable_##S, E>(self);                                         \
    }                                                                                                        \
    extern "C" void Skarrow_WeightedTable_1_Add_##S(WeightedTable_##S* self, E value, int32_t weight,        \
                                                    const QorvMethod*)                                       \
    {                                                                                                        \
        SkarrowWeighted::AddToTable<WeightedTable_##S, E>(self, value, weight);                              \
    }                                                                                                        \
    extern "C" E Skarrow_WeightedTable_1_Pick_##S(WeightedTable_##S* self,                                   \
                                                  Skarrow_RandomGenerator_t* random, const QorvMethod*)      \
    {                                                                                                        \
        return SkarrowWeighted::PickFromTable<WeightedTable_##S, E>(self, random);                           \
    }                                                                                                        \
    extern "C" void Skarrow_WeightedTable_1_Clear_##S(WeightedTable_##S* self, const QorvMethod*)            \
    {                                                                                                        \
        SkarrowWeighted::ClearTable<WeightedTable_##S, E>(self);                                             \
    }                                                                                                        \
    extern "C" int32_t Skarrow_WeightedTable_1_get_Count_##S(WeightedTable_##S* self, const QorvMethod*)     \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->values->_size;                                                \
    }                                                                                                        \
    extern "C" bool Skarrow_WeightedTable_1_get_IsEmpty_##S(WeightedTable_##S* self, const QorvMethod*)      \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->values->_size == 0;                                           \
    }                                                                                                        \
    extern "C" int32_t Skarrow_WeightedTable_1_get_TotalWeight_##S(WeightedTable_##S* self,                  \
                                                                   const QorvMethod*)                        \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->totalWeight;                                                  \
    }

// The bodies of one closed WeightedTable<E> and CandidateSet<E>.
#define SKARROW_WEIGHTED_BODIES(S, E)                                                                        \
    SKARROW_WEIGHTED_TABLE_BODIES(S, E)                                                                      \
    using WeightedItem_##S = Skarrow_WeightedItem_1_##S##_t;                                                 \
    using CandidateSet_##S = Skarrow_CandidateSet_1_##S##_t;                                                 \
    extern "C" void Skarrow_CandidateSet_1_ctor_##S(CandidateSet_##S* self, const QorvMethod*)               \
    {                                                                                                        \
        SkarrowWeighted::ConstructSet<CandidateSet_##S, WeightedItem_##S, E>(self);                          \
    }                                                                                                        \
    extern "C" void Skarrow_CandidateSet_1_Add_##S(CandidateSet_##S* self, WeightedItem_##S* entry,          \
                                                   const QorvMethod*)                                        \
    {                                                                                                        \
        SkarrowShuffleBag::Append<WeightedItem_##S*>(qorv::codegen::NullCheck(self)->entries, entry);        \
    }                                                                                                        \
    extern "C" int32_t Skarrow_CandidateSet_1_get_Count_##S(CandidateSet_##S* self, const QorvMethod*)       \
    {                                                                                                        \
        return SkarrowWeighted::EntryCount(self);                                                            \
    }                                                                                                        \
    extern "C" WeightedItem_##S* Skarrow_CandidateSet_1_get_Item_##S(CandidateSet_##S* self, int32_t index,  \
                                                                     const QorvMethod*)                      \
    {                                                                                                        \
        return qorv::corlib::ListOps<std::remove_pointer_t<decltype(self->entries)>,                         \
                                     WeightedItem_##S*>::Get(qorv::codegen::NullCheck(self)->entries,        \
                                                             index);                                         \
    }                                                                                                        \
    extern "C" void Skarrow_CandidateSet_1_set_Item_##S(CandidateSet_##S* self, int32_t index,               \
                                                        WeightedItem_##S* value, const QorvMethod*)          \
    {                                                                                                        \
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(SkarrowWeighted::EntryCount(self)))        \
            qorv::corlib::RaiseIndexOutOfRangeArgument("index");                                             \
        SkarrowShuffleBag::At<WeightedItem_##S*>(self->entries, index) = value;                              \
        ++self->entries->_version;                                                                           \
    }                                                                                                        \
    extern "C" void Skarrow_CandidateSet_1_Clear_##S(CandidateSet_##S* self, const QorvMethod*)              \
    {                                                                                                        \
        SkarrowWeighted::ClearSet<CandidateSet_##S, WeightedItem_##S, E>(self);                              \
    }                                                                                                        \
    extern "C" void Skarrow_CandidateSet_1_set_Filter_##S(                                                   \
        CandidateSet_##S* self, System_Func_2_##S##_Boolean_t* value, const QorvMethod*)                     \
    {                                                                                                        \
        qorv::codegen::NullCheck(self)->filter = qorv::codegen::NullCheck(value);                            \
    }                                                                                                        \
    extern "C" bool Skarrow_CandidateSet_1_get_IsEmpty_##S(CandidateSet_##S* self, const QorvMethod*)        \
    {                                                                                                        \
        return SkarrowWeighted::IsEmpty(self);                                                               \
    }                                                                                                        \
    extern "C" WeightedItem_##S* Skarrow_CandidateSet_1_FindEntry_##S(                                       \
        CandidateSet_##S* self, System_Func_2_Skarrow_WeightedItem_1_##S##_Boolean_t* predicate,             \
        const QorvMethod*)                                                                                   \
    {                                                                                                        \
        return SkarrowWeighted::FindEntry<CandidateSet_##S, WeightedItem_##S>(self, predicate);              \
    }                                                                                                        \
    extern "C" E Skarrow_CandidateSet_1_Next_##S(CandidateSet_##S* self, Skarrow_RandomGenerator_t* random,  \
                                                 const QorvMethod*)                                          \
    {                                                                                                        \
        return SkarrowWeighted::Next<CandidateSet_##S, WeightedItem_##S, E>(self, random);                   \
    }                                                                                                        \
    extern "C" void Skarrow_CandidateSet_1_FillBag_##S(CandidateSet_##S* self,                               \
                                                       Skarrow_RandomGenerator_t* random, const QorvMethod*) \
    {                                                                                                        \
        SkarrowWeighted::FillBag<CandidateSet_##S, WeightedItem_##S, E>(qorv::codegen::NullCheck(self),      \
                                                                        random);                             \
    }                                                                                                        \
    extern "C" E Skarrow_CandidateSet_1_Pick_##S(CandidateSet_##S* self, Skarrow_RandomGenerator_t* random,  \
                                                 const QorvMethod*)                                          \
    {                                                                                                        \
        return SkarrowWeighted::Pick<CandidateSet_##S, WeightedItem_##S, E>(self, random);                   \
    }                                                                                                        \
    extern "C" QorvString* Skarrow_CandidateSet_1_Describe_##S(CandidateSet_##S* self, const QorvMethod*)    \
    {                                                                                                        \
        return SkarrowWeighted::Describe(self);                                                              \
    }                                                                                                        \
    using CandidateEntries_##S = Skarrow_CandidateSet_1_EntryEnumerator_##S##_t;                             \
    extern "C" void Skarrow_CandidateSet_1_EntryEnumerator_ctor_##S(                                         \
        CandidateEntries_##S* self, CandidateSet_##S* set, const QorvMethod*)                                \
    {                                                                                                        \
        qorv::codegen::NullCheck(self)->set = set;                                                           \
    }                                                                                                        \
    extern "C" bool Skarrow_CandidateSet_1_EntryEnumerator_MoveNext_##S(CandidateEntries_##S* self,          \
                                                                        const QorvMethod*)                   \
    {                                                                                                        \
        return SkarrowWeighted::MoveToNextEntry<CandidateEntries_##S, WeightedItem_##S>(self);               \
    }                                                                                                        \
    extern "C" WeightedItem_##S* Skarrow_CandidateSet_1_EntryEnumerator_get_Current_##S(                     \
        CandidateEntries_##S* self, const QorvMethod*)                                                       \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->current;                                                      \
    }                                                                                                        \
    extern "C" QorvObject*                                                                                   \
        Skarrow_CandidateSet_1_EntryEnumerator_System_Collections_IEnumerator_get_Current_##S(               \
            CandidateEntries_##S* self, const QorvMethod*)                                                   \
    {                                                                                                        \
        return reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)->current);                       \
    }                                                                                                        \
    extern "C" void Skarrow_CandidateSet_1_EntryEnumerator_Reset_##S(CandidateEntries_##S*,                  \
                                                                     const QorvMethod*)                      \
    {                                                                                                        \
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));                  \
    }                                                                                                        \
    extern "C" void Skarrow_CandidateSet_1_EntryEnumerator_Dispose_##S(CandidateEntries_##S* self,           \
                                                                       const QorvMethod*)                    \
    {                                                                                                        \
        qorv::codegen::NullCheck(self);                                                                      \
    }                                                                                                        \
    extern "C" QorvObject* Skarrow_CandidateSet_1_System_Collections_IEnumerable_GetEnumerator_##S(          \
        CandidateSet_##S* self, const QorvMethod*)                                                           \
    {                                                                                                        \
        return reinterpret_cast<QorvObject*>(Skarrow_CandidateSet_1_GetEnumerator_##S(self, nullptr));       \
    }

// S is pasted into the names and E is the C++ element type: Int32 with int32_t gives
// Skarrow_ShuffleBag_1_Next_Int32 returning int32_t. The bag counts both piles, so 3 items to draw
// and 2 discarded give a Count of 5, and IsEmpty needs both piles at 0. AddRange adds the items
// one by one and then resets once, so three items cost one Reset. The expansions also declare
// aliases such as CandidateEntries_Int32, so they must stay above the bodies that use them.
SKARROW_SHUFFLE_BAG_BODIES(Int32, int32_t)
SKARROW_SHUFFLE_BAG_BODIES(String, QorvString*)
SKARROW_WEIGHTED_BODIES(Int32, int32_t)
SKARROW_WEIGHTED_BODIES(String, QorvString*)
SKARROW_SHUFFLE_BAG_BODIES(VexelEngine_GameObject, VexelEngine_GameObject_t*)
SKARROW_WEIGHTED_TABLE_BODIES(VexelEngine_GameObject, VexelEngine_GameObject_t*)

// The enumerator's class is a usage of the body, so GetEnumerator is written per instance.
extern "C" QorvObject* Skarrow_CandidateSet_1_GetEnumerator_Int32(CandidateSet_Int32* self,
                                                                  const QorvMethod* method)
{
    // The macro-made IEnumerable form of GetEnumerator calls this function with a null method, so
    // both ways of starting a walk give the same enumerator class. SKARROW_WEIGHTED_BODIES calls a
    // GetEnumerator it does not define, so another closed CandidateSet needs a handwritten body
    // like this one.
    QORV_METHOD_PROLOGUE(Skarrow_CandidateSet_1_GetEnumerator_Int32);
    // The alias CandidateEntries_Int32 comes from the macro expansion above. The text name puts
    // the element type on the nested enumerator and leaves the outer set as T, and the string
    // instance follows the same pattern.
    auto* made = qorv::codegen::New<CandidateEntries_Int32>(
        QORV_CLASS("Skarrow.CandidateSet<T>.EntryEnumerator<int>"));
    // The constructor stores a reference to the set and nothing else. No copy of the entries is
    // taken, and the enumerator's other fields stay as New left them until the first MoveNext.
    Skarrow_CandidateSet_1_EntryEnumerator_ctor_Int32(made, qorv::codegen::NullCheck(self), nullptr);
    // The cast changes the static type alone: the caller gets the same enumerator object as a
    // plain object reference, which is the return type the interface form also uses.
    return reinterpret_cast<QorvObject*>(made);
}

// Twin of the int body above, with the string types and the string class name. A change to the way
// one of them builds its enumerator belongs in the other as well.
extern "C" QorvObject* Skarrow_CandidateSet_1_GetEnumerator_String(CandidateSet_String* self,
                                                                   const QorvMethod* method)
{
    // The prologue is given this function's own name, so a copied body must have the name changed
    // here as well as in the signature.
    QORV_METHOD_PROLOGUE(Skarrow_CandidateSet_1_GetEnumerator_String);
    auto* made = qorv::codegen::New<CandidateEntries_String>(
        QORV_CLASS("Skarrow.CandidateSet<T>.EntryEnumerator<string>"));
    // As in the int instance, the set is checked only once the enumerator exists, and the
    // enumerator then refers to the set itself.
    Skarrow_CandidateSet_1_EntryEnumerator_ctor_String(made, qorv::codegen::NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(made);
}

// --- NamedCandidateSet<GameObject> ------------------------------------------------------------------

namespace
{
using ObjectSet = Skarrow_NamedCandidateSet_1_VexelEngine_GameObject_t;
using ObjectEntries = Skarrow_NamedCandidateSet_1_EntryEnumerator_VexelEngine_GameObject_t;
using NamedEntry = Skarrow_NamedWeightedObject_t;
using GameObjectRef = VexelEngine_GameObject_t*;
using NamedForm = SkarrowWeighted::NamedObjectForm;
} // namespace

// This set uses the same helpers as the macro-made CandidateSet, but its entries are
// NamedWeightedObject, which is not generic, in place of a closed WeightedItem. That is why its
// bodies are written out and not produced by SKARROW_WEIGHTED_BODIES.
extern "C" void Skarrow_NamedCandidateSet_1_ctor_VexelEngine_GameObject(ObjectSet* self, const QorvMethod*)
{
    // The three types are the set, its entry and the value a draw hands out. ClearSet below takes
    // the same three in the same order, so they have to change together.
    SkarrowWeighted::ConstructSet<ObjectSet, NamedEntry, GameObjectRef>(self);
}

// Appends the entry reference as it was given. This body does not compare it with entries already
// present, and the set refers to the caller's entry object, so a weight changed on that object
// later is changed for the set too.
extern "C" void Skarrow_NamedCandidateSet_1_Add_VexelEngine_GameObject(ObjectSet* self, NamedEntry* entry,
                                                                       const QorvMethod*)
{
    SkarrowShuffleBag::Append<NamedEntry*>(qorv::codegen::NullCheck(self)->entries, entry);
}

extern "C" bool Skarrow_NamedCandidateSet_1_Remove_VexelEngine_GameObject(ObjectSet* self, NamedEntry* entry,
                                                                          const QorvMethod*)
{
    // The result is the helper's own answer, passed on unchanged. Entry is a reference to a
    // NamedWeightedObject, not to the game object it names, so a caller that holds only the game
    // object must first get hold of its entry.
    return SkarrowWeighted::RemoveEntry<ObjectSet, NamedEntry>(self, entry);
}

extern "C" int32_t Skarrow_NamedCandidateSet_1_get_Count_VexelEngine_GameObject(ObjectSet* self,
                                                                                const QorvMethod*)
{
    // The bounds check in set_Item uses this same helper, so the indexes that the setter accepts
    // always run from 0 to Count - 1.
    return SkarrowWeighted::EntryCount(self);
}

extern "C" NamedEntry*
Skarrow_NamedCandidateSet_1_get_Item_VexelEngine_GameObject(ObjectSet* self, int32_t index, const QorvMethod*)
{
    // The list type is taken from the field with decltype, which does not evaluate self, so
    // nothing is read through the pointer before NullCheck has seen it. The index goes to Get
    // untested, whereas set_Item makes its own check because it writes to the element directly.
    return qorv::corlib::ListOps<std::remove_pointer_t<decltype(self->entries)>, NamedEntry*>::Get(
        qorv::codegen::NullCheck(self)->entries, index);
}

extern "C" void Skarrow_NamedCandidateSet_1_set_Item_VexelEngine_GameObject(ObjectSet* self, int32_t index,
                                                                            NamedEntry* value,
                                                                            const QorvMethod*)
{
    // One unsigned comparison covers both ends of the range. With 3 entries, index 2 passes and
    // index 3 fails as 3 >= 3, while index -1 turns into 4294967295 and fails as well. The count
    // is cast too, so that both sides are compared as unsigned.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(SkarrowWeighted::EntryCount(self)))
        qorv::corlib::RaiseIndexOutOfRangeArgument("index");
    // At gives access to the element itself, so the assignment replaces the entry in place.
    // Nothing is moved and the count stays the same. This must come after the range check, which
    // is the only one this body makes.
    SkarrowShuffleBag::At<NamedEntry*>(self->entries, index) = value;
    // The write above bypasses the list's own setter, so its change counter is raised by hand. In
    // a .NET list an enumerator compares this counter to notice that the list changed during a
    // walk.
    ++self->entries->_version;
}

extern "C" void Skarrow_NamedCandidateSet_1_Clear_VexelEngine_GameObject(ObjectSet* self, const QorvMethod*)
{
    // Clearing names the entry and value types exactly as construction does, although only the set
    // is passed as an argument: neither type can be worked out from self.
    SkarrowWeighted::ClearSet<ObjectSet, NamedEntry, GameObjectRef>(self);
}

extern "C" void Skarrow_NamedCandidateSet_1_set_Filter_VexelEngine_GameObject(
    ObjectSet* self, System_Func_2_VexelEngine_GameObject_Boolean_t* value, const QorvMethod*)
{
    // Both the set and the new filter go through NullCheck before the field is written. Contrast
    // the enumerator's constructor further down, which checks itself but stores its set argument
    // as given.
    qorv::codegen::NullCheck(self)->filter = qorv::codegen::NullCheck(value);
}

extern "C" bool Skarrow_NamedCandidateSet_1_get_IsEmpty_VexelEngine_GameObject(ObjectSet* self,
                                                                               const QorvMethod*)
{
    // Describe asks the same helper, so the property and the text agree on what counts as empty.
    // Changing the test here alone would make them differ.
    return SkarrowWeighted::IsEmpty(self);
}

extern "C" int32_t Skarrow_NamedCandidateSet_1_get_TotalWeight_VexelEngine_GameObject(ObjectSet* self,
                                                                                      const QorvMethod*)
{
    // Goes to a helper on each call, whereas WeightedTable returns a totalWeight field that it
    // keeps. The entry type must be named because the call's only argument is the set.
    return SkarrowWeighted::TotalWeight<ObjectSet, NamedEntry>(self);
}

// The target is typed as the engine's base Object and not as GameObject, the same type that
// NewNamedEntry accepts. Callers can therefore ask about an object without first casting it.
extern "C" bool Skarrow_NamedCandidateSet_1_ContainsObject_VexelEngine_GameObject(
    ObjectSet* self, VexelEngine_Object_t* target, const QorvMethod*)
{
    return SkarrowWeighted::ContainsObject(self, target);
}

extern "C" void Skarrow_NamedCandidateSet_1_RemoveDead_VexelEngine_GameObject(ObjectSet* self,
                                                                              const QorvMethod*)
{
    // Add, Remove and Describe do not call this method themselves, so a caller that wants dead
    // entries gone has to ask for it.
    SkarrowWeighted::RemoveDead(self);
}

extern "C" GameObjectRef
Skarrow_NamedCandidateSet_1_Next_VexelEngine_GameObject(ObjectSet* self, Skarrow_RandomGenerator_t* random,
                                                        const QorvMethod*)
{
    // All five template arguments are written out because NamedForm is the last of them. The
    // macro-made sets give just the first three, and a call cut down to those would treat these
    // entries in the form meant for WeightedItem. FillBag and Pick need the same full list, and
    // the three must agree on it.
    return SkarrowWeighted::Next<ObjectSet, NamedEntry, GameObjectRef, Skarrow_RandomGenerator_t, NamedForm>(
        self, random);
}

// Takes the random generator as an argument, as Next and Pick do. The set's constructor receives
// none, so the caller decides which generator, and so which sequence of draws, is used.
extern "C" void Skarrow_NamedCandidateSet_1_FillBag_VexelEngine_GameObject(ObjectSet* self,
                                                                           Skarrow_RandomGenerator_t* random,
                                                                           const QorvMethod*)
{
    // Here the set goes through NullCheck before the helper sees it, while Next and Pick hand over
    // self as it is. The macro-made CandidateSet draws the same distinction, so keep it when
    // copying one of these bodies into another.
    SkarrowWeighted::FillBag<ObjectSet, NamedEntry, GameObjectRef, Skarrow_RandomGenerator_t, NamedForm>(
        qorv::codegen::NullCheck(self), random);
}

// The result is the game object and not its entry, so the weight and the entry's other data are
// not visible to the caller. Code that needs the entry has to use the indexer or a walk.
extern "C" GameObjectRef
Skarrow_NamedCandidateSet_1_Pick_VexelEngine_GameObject(ObjectSet* self, Skarrow_RandomGenerator_t* random,
                                                        const QorvMethod*)
{
    // Same five arguments in the same order as Next and FillBag. The generator's type appears only
    // because NamedForm comes after it.
    return SkarrowWeighted::Pick<ObjectSet, NamedEntry, GameObjectRef, Skarrow_RandomGenerator_t, NamedForm>(
        self, random);
}

extern "C" QorvString* Skarrow_NamedCandidateSet_1_Describe_VexelEngine_GameObject(ObjectSet* self,
                                                                                   const QorvMethod*)
{
    // Starting from a std::string makes each + join text; two plain literals could not be added.
    // The brackets around the condition are needed because + binds more tightly than ?:. With
    // entries present and a total weight of 7 the result reads NamedCandidateSet(empty=false,
    // weight=7).
    const std::string text =
        std::string("NamedCandidateSet(empty=") + (SkarrowWeighted::IsEmpty(self) ? "true" : "false") +
        ", weight=" + std::to_string(SkarrowWeighted::TotalWeight<ObjectSet, NamedEntry>(self)) + ")";
    // The pointer from c_str stays valid through this call because text lives until the function
    // returns. NewString turns the C++ text into the managed string that the caller receives.
    return qorv::codegen::NewString(text.c_str());
}

extern "C" QorvObject*
Skarrow_NamedCandidateSet_1_GetEnumerator_VexelEngine_GameObject(ObjectSet* self, const QorvMethod* method)
{
    // The enumerator's constructor, MoveNext and the other members are defined further down, and
    // the non-generic GetEnumerator forwards here. This body is thus the only place where the
    // walk's object is made.
    QORV_METHOD_PROLOGUE(Skarrow_NamedCandidateSet_1_GetEnumerator_VexelEngine_GameObject);
    // As with CandidateSet, the outer type keeps its T in the name and the nested enumerator
    // carries the element type. ObjectEntries must be the C++ layout of exactly this class.
    auto* made = qorv::codegen::New<ObjectEntries>(
        QORV_CLASS("Skarrow.NamedCandidateSet<T>.EntryEnumerator<VexelEngine.GameObject>"));
    // Self is put through NullCheck here, and that is the set's only check on this path, because
    // the enumerator's constructor stores its argument without one.
    Skarrow_NamedCandidateSet_1_EntryEnumerator_ctor_VexelEngine_GameObject(
        made, qorv::codegen::NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(made);
}

extern "C" QorvObject*
Skarrow_NamedCandidateSet_1_System_Collections_IEnumerable_GetEnumerator_VexelEngine_GameObject(
    ObjectSet* self, const QorvMethod*)
{
    // No cast is needed, as the generic form already returns a plain object reference. Passing
    // null for the method is the custom throughout these direct calls.
    return Skarrow_NamedCandidateSet_1_GetEnumerator_VexelEngine_GameObject(self, nullptr);
}

extern "C" void Skarrow_NamedCandidateSet_1_EntryEnumerator_ctor_VexelEngine_GameObject(ObjectEntries* self,
                                                                                        ObjectSet* set,
                                                                                        const QorvMethod*)
{
    // Only the set is stored. The field current is not touched, so get_Current has nothing of its
    // own to give until MoveNext has run.
    qorv::codegen::NullCheck(self)->set = set;
}

// Must be called before the first get_Current and again for each further entry, and a false result
// ends the walk. This is the usual .NET contract for enumerators.
extern "C" bool
Skarrow_NamedCandidateSet_1_EntryEnumerator_MoveNext_VexelEngine_GameObject(ObjectEntries* self,
                                                                            const QorvMethod*)
{
    // The enumerator is the only argument, so all state of the walk is held in it. Two enumerators
    // over one set therefore do not share a position.
    return SkarrowWeighted::MoveToNextEntry<ObjectEntries, NamedEntry>(self);
}

extern "C" NamedEntry*
Skarrow_NamedCandidateSet_1_EntryEnumerator_get_Current_VexelEngine_GameObject(ObjectEntries* self,
                                                                               const QorvMethod*)
{
    // Reads the stored field and moves nothing, so repeated calls between two MoveNext calls give
    // the same entry.
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" QorvObject*
Skarrow_NamedCandidateSet_1_EntryEnumerator_System_Collections_IEnumerator_get_Current_VexelEngine_GameObject(
    ObjectEntries* self, const QorvMethod*)
{
    // An entry is already a reference, so a cast is enough for the non-generic interface. The int
    // list's enumerator further down has to box its value at the same point.
    return reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)->current);
}

// Walking again takes a new enumerator from GetEnumerator, since this one refuses to go back to
// its start. The int list's enumerator below does support Reset.
extern "C" void Skarrow_NamedCandidateSet_1_EntryEnumerator_Reset_VexelEngine_GameObject(ObjectEntries*,
                                                                                         const QorvMethod*)
{
    // Raises .NET's NotSupportedException and gives null for the message. The enumerator is not
    // examined first, so the outcome does not depend on its state.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void
Skarrow_NamedCandidateSet_1_EntryEnumerator_Dispose_VexelEngine_GameObject(ObjectEntries* self,
                                                                           const QorvMethod*)
{
    // The walk holds nothing that needs releasing, so the body consists of the check alone.
    // Neither set nor current is cleared here.
    qorv::codegen::NullCheck(self);
}

extern "C" ObjectSet* SkarrowTests_ContainerHandlers_NewObjectSet(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewObjectSet);
    auto* made =
        qorv::codegen::New<ObjectSet>(QORV_CLASS("Skarrow.NamedCandidateSet<VexelEngine.GameObject>"));
    // Without this call the set would be an object of the right class on which ConstructSet has
    // never run. The other New functions in this section follow the same two steps, allocation and
    // then constructor.
    Skarrow_NamedCandidateSet_1_ctor_VexelEngine_GameObject(made, nullptr);
    return made;
}

// The weight argument also selects the constructor, so tests reach both through one function. Here
// a negative weight means that none was given and is never stored by this function.
extern "C" NamedEntry* SkarrowTests_ContainerHandlers_NewNamedEntry(VexelEngine_Object_t* target,
                                                                    int32_t weight, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewNamedEntry);
    auto* made = qorv::codegen::New<NamedEntry>(QORV_CLASS("Skarrow.NamedWeightedObject"));
    // Zero counts as a real weight. For example, -1 calls the constructor that takes only the
    // target, while 0 and 5 go to the other one and are passed on as they are.
    if (weight < 0)
        Skarrow_NamedWeightedObject_ctor_VexelEngine_Object(made, target, nullptr);
    else
        Skarrow_NamedWeightedObject_ctor_VexelEngine_Object_Int32(made, target, weight, nullptr);
    return made;
}

// A weighted item's weight is 1 unless given.
extern "C" void Skarrow_WeightedItem_1_ctor_T_Int32_2(WeightedItem_Int32* self, int32_t item,
                                                      const QorvMethod*)
{
    // The suffix _2 in this function's name does not mean two arguments: this is the constructor
    // that takes the item alone. The one ending in _Int32_Int32 takes the item and a weight.
    qorv::codegen::NullCheck(self)->item = item;
    // Self needs no second NullCheck, because the line above has already put it through one. The
    // order matters: swapping the two lines would write through an unchecked pointer.
    self->weight = 1;
}

extern "C" void Skarrow_WeightedItem_1_ctor_T_Int32_Int32(WeightedItem_Int32* self, int32_t item,
                                                          int32_t weight, const QorvMethod*)
{
    // The first Int32 at the end of the name is the weight's type and the second is the closed
    // element type. The string pair below follows the same scheme with ctor_T_Int32_String.
    qorv::codegen::NullCheck(self)->item = item;
    // The weight is stored as given, with no range test, so zero and negative weights reach
    // whatever table or set the item is put into.
    self->weight = weight;
}

extern "C" void Skarrow_WeightedItem_1_ctor_T_String(WeightedItem_String* self, QorvString* item,
                                                     const QorvMethod*)
{
    // The item is stored as a reference and only self is checked, so this constructor accepts a
    // null string as the item.
    qorv::codegen::NullCheck(self)->item = item;
    // Must stay equal to the weight given in the int instance, since both are the same generic
    // constructor closed over different types.
    self->weight = 1;
}

extern "C" void Skarrow_WeightedItem_1_ctor_T_Int32_String(WeightedItem_String* self, QorvString* item,
                                                           int32_t weight, const QorvMethod*)
{
    // Despite the Int32 in the name, the item is a string here: Int32 is the type of the weight
    // argument, and String at the end is the element type.
    qorv::codegen::NullCheck(self)->item = item;
    self->weight = weight;
}

// --- RecentKeyLog<int> and RecentKeyLog<IntPair> ----------------------------------------------------

// The bodies of one closed RecentKeyLog<K>; the hook is called through its virtual slot.
#define SKARROW_RECENT_KEY_LOG_BODIES(S, K)                                                                  \
    using RecentKeyLog_##S = Skarrow_RecentKeyLog_1_##S##_t;                                                 \
    extern "C" void Skarrow_RecentKeyLog_1_ctor_##S(RecentKeyLog_##S* self, const QorvMethod*)               \
    {                                                                                                        \
        SkarrowRecentKeys::Construct<RecentKeyLog_##S, K>(self);                                             \
    }                                                                                                        \
    extern "C" int32_t Skarrow_RecentKeyLog_1_get_Capacity_##S(RecentKeyLog_##S* self, const QorvMethod*)    \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->capacity;                                                     \
    }                                                                                                        \
    extern "C" void Skarrow_RecentKeyLog_1_set_Capacity_##S(RecentKeyLog_##S* self, int32_t value,           \
                                                            const QorvMethod*)                               \
    {                                                                                                        \
        qorv::codegen::NullCheck(self)->capacity = value;                                                    \
    }                                                                                                        \
    extern "C" int32_t Skarrow_RecentKeyLog_1_get_Count_##S(RecentKeyLog_##S* self, const QorvMethod*)       \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->keys->_size;                                                  \
    }                                                                                                        \
    extern "C" K Skarrow_RecentKeyLog_1_KeyAt_##S(RecentKeyLog_##S* self, int32_t index, const QorvMethod*)  \
    {                                                                                                        \
        return SkarrowRecentKeys::KeyAt<RecentKeyLog_##S, K>(self, index);                                   \
    }                                                                                                        \
    extern "C" bool Skarrow_RecentKeyLog_1_Contains_##S(RecentKeyLog_##S* self, K key, const QorvMethod*)    \
    {                                                                                                        \
        return SkarrowRecentKeys::Find<RecentKeyLog_##S, K>(self, key) >= 0;                                 \
    }                                                                                                        \
    extern "C" void Skarrow_RecentKeyLog_1_Add_##S(RecentKeyLog_##S* self, K key, const QorvMethod*)         \
    {                                                                                                        \
        SkarrowRecentKeys::Store<RecentKeyLog_##S, K>(self, key);                                            \
        qorv::codegen::CallVirtual<void>(self, Skarrow_RecentKeyLog_1_##S##_Added_Slot, key);                \
    }                                                                                                        \
    extern "C" void Skarrow_RecentKeyLog_1_Added_##S(RecentKeyLog_##S*, K, const QorvMethod*) {}

// Add stores the key first and then calls the Added hook through its virtual slot, so a hook
// already finds the key processed by the log. The hook runs on each Add, with no test for whether
// the key was new. Setting the capacity only writes the field: a log with 4 keys whose capacity
// goes from 5 to 2 still reports a Count of 4 straight afterwards. Contains counts index 0 as
// found, as it tests for >= 0.
SKARROW_RECENT_KEY_LOG_BODIES(Int32, int32_t)
SKARROW_RECENT_KEY_LOG_BODIES(Skarrow_IntPair, Skarrow_IntPair_t)

extern "C" void SkarrowTests_CountingKeyLog_ctor(SkarrowTests_CountingKeyLog_t* self, const QorvMethod*)
{
    // The base constructor is run on the derived object through a cast, which needs the derived
    // layout to begin with the fields of the base log. The fields added and lastAdded are not set
    // here and stay as New left them.
    Skarrow_RecentKeyLog_1_ctor_Int32(reinterpret_cast<RecentKeyLog_Int32*>(self), nullptr);
}

// Override of the log's Added hook, reached through the virtual slot when Add is called on a
// counting log. The base version is empty, so nothing is lost by not calling it from here.
extern "C" void SkarrowTests_CountingKeyLog_Added(SkarrowTests_CountingKeyLog_t* self, int32_t key,
                                                  const QorvMethod*)
{
    // Counts calls and not distinct keys. Adding 4, 4 and 9 leaves added at 3 and lastAdded at 9,
    // because Add calls the hook each time.
    qorv::codegen::NullCheck(self)->added += 1;
    self->lastAdded = key;
}

// --- JoinedTextList<int>, JoinedTextList<string> and ReadOnlyView<int> ---------------------------

extern "C" void Skarrow_JoinedTextList_1_ctor_Int32_2(Skarrow_JoinedTextList_1_Int32_t* self,
                                                      const QorvMethod*)
{
    // No list is made here and items is left untouched, so an object built this way differs from
    // one built with a capacity of 0, for which CreateList is called. Anything that reads items
    // has to allow for that.
    qorv::codegen::NullCheck(self);
}

// In the name the first Int32 is the capacity's type and the second is the element type. The
// constructor without a capacity carries the suffix Int32_2 instead.
extern "C" void Skarrow_JoinedTextList_1_ctor_Int32_Int32(Skarrow_JoinedTextList_1_Int32_t* self,
                                                          int32_t capacity, const QorvMethod*)
{
    // This is the step that gives the object its backing list. The element type is named
    // explicitly because self and the capacity alone do not reveal it to the template.
    SkarrowHolders::CreateList<Skarrow_JoinedTextList_1_Int32_t, int32_t>(self, capacity);
}

extern "C" int32_t Skarrow_JoinedTextList_1_get_Count_Int32(Skarrow_JoinedTextList_1_Int32_t* self,
                                                            const QorvMethod*)
{
    // Two checks are needed, one for the object and one for its list, because the constructor
    // without a capacity does not create a list.
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->items)->_size;
}

// Returns a list because that is the form callers expect for text lines, but the whole content is
// joined into a single line. Three items therefore give a list of one string and not of three.
extern "C" System_Collections_Generic_List_1_String_t*
Skarrow_JoinedTextList_1_TextLines_Int32(Skarrow_JoinedTextList_1_Int32_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JoinedTextList_1_TextLines_Int32);
    // The separator is fetched at each call and not kept in the object, so a later call uses
    // whatever separator is current then. Items is handed over without a check of its own, unlike
    // in get_Count.
    QorvString* line = SkarrowHolders::JoinedLine<int32_t>(
        qorv::codegen::NullCheck(self)->items, Skarrow_JoinedTextSeparator_get_Separator(nullptr));
    using Lines = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
    // The 1 matches the single Add that follows. If the body ever returned more lines, this number
    // and the Add would have to be looked at together.
    auto* lines = Lines::New(QORV_CLASS("System.Collections.Generic.List<System.String>"), 1);
    Lines::Add(lines, line);
    // A new list is made on each call, so a caller may change the result without touching this
    // object or the result of another call.
    return lines;
}

extern "C" void Skarrow_JoinedTextList_1_ctor_String(Skarrow_JoinedTextList_1_String_t* self,
                                                     const QorvMethod*)
{
    // As in the int instance, items stays as New left it. The three closed forms of JoinedTextList
    // are written out separately but must keep the same behaviour.
    qorv::codegen::NullCheck(self);
}

// Int32 here is the type of the capacity. The elements are strings, as the end of the name says,
// which is easy to misread next to the int instance's names.
extern "C" void Skarrow_JoinedTextList_1_ctor_Int32_String(Skarrow_JoinedTextList_1_String_t* self,
                                                           int32_t capacity, const QorvMethod*)
{
    // The element type is the reference type QorvString*, so the new list holds references to the
    // strings and not their text.
    SkarrowHolders::CreateList<Skarrow_JoinedTextList_1_String_t, QorvString*>(self, capacity);
}

extern "C" int32_t Skarrow_JoinedTextList_1_get_Count_String(Skarrow_JoinedTextList_1_String_t* self,
                                                             const QorvMethod*)
{
    // Counts the items held and not the text lines: with five strings this gives 5, while
    // TextLines still returns one line.
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->items)->_size;
}

extern "C" System_Collections_Generic_List_1_String_t*
Skarrow_JoinedTextList_1_TextLines_String(Skarrow_JoinedTextList_1_String_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JoinedTextList_1_TextLines_String);
    // Only the element type differs from the int body. It decides how JoinedLine turns each
    // element into text, so it must match the type of the items list.
    QorvString* line = SkarrowHolders::JoinedLine<QorvString*>(
        qorv::codegen::NullCheck(self)->items, Skarrow_JoinedTextSeparator_get_Separator(nullptr));
    using Lines = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
    auto* lines = Lines::New(QORV_CLASS("System.Collections.Generic.List<System.String>"), 1);
    // The joined text is added whatever it contains. This body has no early return for an empty
    // list, so the result holds one element in that case too.
    Lines::Add(lines, line);
    return lines;
}

extern "C" void Skarrow_JoinedTextList_1_ctor_Single(Skarrow_JoinedTextList_1_Single_t* self,
                                                     const QorvMethod*)
{
    // The float instance exists for the tests and is made by NewJoinedFloats, which reaches this
    // constructor only when it is given a negative capacity.
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_JoinedTextList_1_ctor_Int32_Single(Skarrow_JoinedTextList_1_Single_t* self,
                                                           int32_t capacity, const QorvMethod*)
{
    // The capacity is passed on without a test. NewJoinedFloats has already sent negative values
    // to the other constructor, so calls from there arrive with 0 or more.
    SkarrowHolders::CreateList<Skarrow_JoinedTextList_1_Single_t, float>(self, capacity);
}

extern "C" int32_t Skarrow_JoinedTextList_1_get_Count_Single(Skarrow_JoinedTextList_1_Single_t* self,
                                                             const QorvMethod*)
{
    // Same double check as in the int and string instances: items is set by the capacity
    // constructor and not by the plain one.
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->items)->_size;
}

extern "C" System_Collections_Generic_List_1_String_t*
Skarrow_JoinedTextList_1_TextLines_Single(Skarrow_JoinedTextList_1_Single_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JoinedTextList_1_TextLines_Single);
    // The element type float has to be named, as JoinedLine is instantiated per element type. The
    // conversion of a float to text therefore happens inside the helper and not here.
    QorvString* line = SkarrowHolders::JoinedLine<float>(qorv::codegen::NullCheck(self)->items,
                                                         Skarrow_JoinedTextSeparator_get_Separator(nullptr));
    using Lines = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
    // The result is a list of strings for all three element types, so the class name here stays
    // System.String and must not be changed to the element type.
    auto* lines = Lines::New(QORV_CLASS("System.Collections.Generic.List<System.String>"), 1);
    Lines::Add(lines, line);
    return lines;
}

extern "C" Skarrow_JoinedTextList_1_Single_t*
SkarrowTests_ContainerHandlers_NewJoinedFloats(int32_t capacity, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewJoinedFloats);
    auto* made = qorv::codegen::New<Skarrow_JoinedTextList_1_Single_t>(
        QORV_CLASS("Skarrow.JoinedTextList<System.Single>"));
    // A negative capacity stands for no capacity at all and picks the plain constructor. With -1
    // the list is never created, while with 0 CreateList is called with a capacity of 0.
    if (capacity < 0)
        Skarrow_JoinedTextList_1_ctor_Single(made, nullptr);
    else
        Skarrow_JoinedTextList_1_ctor_Int32_Single(made, capacity, nullptr);
    return made;
}

namespace
{
using IntView = Skarrow_ReadOnlyView_1_Int32_t;
using ViewedInts = System_Collections_Generic_List_1_Int32_t;
// Shared by the view's refusing bodies, so that each kind of change is turned down with the same
// text.
constexpr const char* kReadOnlyMessage = "The collection is read-only.";
} // namespace

// The view wraps the caller's list and does not copy it. The view cannot be used to change the
// list, but the list's owner still can, and such changes show through the view.
extern "C" void Skarrow_ReadOnlyView_1_ctor_Int32(IntView* self, ViewedInts* collection, const QorvMethod*)
{
    // Only self is checked. The collection is stored as given, so a null one is not noticed at
    // construction and comes up in the first call that uses it.
    qorv::codegen::NullCheck(self)->collection = collection;
}

extern "C" int32_t Skarrow_ReadOnlyView_1_get_Count_Int32(IntView* self, const QorvMethod*)
{
    // Asks the wrapped list each time and caches nothing. If the owner adds two items to a list of
    // three, the view's next Count is 5.
    return qorv::corlib::ListOps<ViewedInts, int32_t>::Count(qorv::codegen::NullCheck(self)->collection);
}

extern "C" int32_t Skarrow_ReadOnlyView_1_get_Item_Int32(IntView* self, int32_t index, const QorvMethod*)
{
    // The view adds no bounds check of its own and leaves the index to the list operation, so
    // reading through the view behaves like reading the list itself.
    return qorv::corlib::ListOps<ViewedInts, int32_t>::Get(qorv::codegen::NullCheck(self)->collection, index);
}

extern "C" void Skarrow_ReadOnlyView_1_set_Item_Int32(IntView*, int32_t, int32_t, const QorvMethod*)
{
    // The refusal comes before the index or the value is looked at, so it does not matter whether
    // the index is in range or the value is the one already stored.
    SkarrowHolders::RefuseChange(kReadOnlyMessage);
}

extern "C" bool Skarrow_ReadOnlyView_1_Contains_Int32(IntView* self, int32_t item, const QorvMethod*)
{
    // Built on the same search as IndexOf, so the two cannot disagree. The test is >= 0 because an
    // item in the first place has index 0 and must count as found.
    return SkarrowHolders::IndexOf<int32_t>(qorv::codegen::NullCheck(self)->collection, item) >= 0;
}

extern "C" int32_t Skarrow_ReadOnlyView_1_IndexOf_Int32(IntView* self, int32_t item, const QorvMethod*)
{
    // A negative result means that the item is absent, which is what Contains relies on. Changing
    // the value returned for a missing item to 0 or more would break Contains.
    return SkarrowHolders::IndexOf<int32_t>(qorv::codegen::NullCheck(self)->collection, item);
}

extern "C" void Skarrow_ReadOnlyView_1_CopyTo_Int32(IntView* self, QorvArray* array, int32_t arrayIndex,
                                                    const QorvMethod*)
{
    // The destination is an untyped array, so the element type int32_t must be stated and must
    // match the array's real elements. As in .NET's CopyTo, arrayIndex is the position in the
    // destination where copying begins, not an index into the view.
    SkarrowHolders::CopyTo<int32_t>(qorv::codegen::NullCheck(self)->collection, array, arrayIndex);
}

extern "C" bool Skarrow_ReadOnlyView_1_get_IsReadOnly_Int32(IntView*, const QorvMethod*)
{
    // A constant that describes the view and not the wrapped list. It has to stay true for as long
    // as the changing members below refuse.
    return true;
}

extern "C" void Skarrow_ReadOnlyView_1_Add_Int32(IntView*, int32_t, const QorvMethod*)
{
    // Neither the item nor the view is examined, so the call is refused even for a view that was
    // never given a list.
    SkarrowHolders::RefuseChange(kReadOnlyMessage);
}

extern "C" void Skarrow_ReadOnlyView_1_Insert_Int32(IntView*, int32_t, int32_t, const QorvMethod*)
{
    // An index outside the list gets the same refusal as a good one, because no range check comes
    // first.
    SkarrowHolders::RefuseChange(kReadOnlyMessage);
}

extern "C" bool Skarrow_ReadOnlyView_1_Remove_Int32(IntView*, int32_t, const QorvMethod*)
{
    // There is no return statement although the function gives a bool, so the body depends on
    // RefuseChange never coming back. If the helper were changed so that it could return, control
    // would run off the end here, which is undefined behaviour in C++. This refusal also applies
    // when the item is not in the list.
    SkarrowHolders::RefuseChange(kReadOnlyMessage);
}

extern "C" void Skarrow_ReadOnlyView_1_RemoveAt_Int32(IntView*, int32_t, const QorvMethod*)
{
    // As with Insert, the index is ignored and the refusal is the same for every value.
    SkarrowHolders::RefuseChange(kReadOnlyMessage);
}

extern "C" void Skarrow_ReadOnlyView_1_Clear_Int32(IntView*, const QorvMethod*)
{
    // Refused for an empty list too, where clearing would have changed nothing. The answer depends
    // on the operation and not on its effect.
    SkarrowHolders::RefuseChange(kReadOnlyMessage);
}

// The view's walk: a ListEnumerator<int> over the wrapped list. The enumerator's class is a usage
// of the body, so GetEnumerator is written per instance.
namespace
{
using IntListEnumerator = System_Collections_Generic_ListEnumerator_1_Int32_t;
using IntListEnumeratorOps = qorv::corlib::ListEnumeratorOps<IntListEnumerator, ViewedInts, int32_t>;
} // namespace

extern "C" void System_Collections_Generic_ListEnumerator_1_ctor_Int32(IntListEnumerator* self,
                                                                       ViewedInts* list, const QorvMethod*)
{
    // This and the following members share one set of list operations, closed over the enumerator,
    // the list and the element type. Those three are fixed together in the alias above.
    IntListEnumeratorOps::Construct(self, list);
}

extern "C" bool System_Collections_Generic_ListEnumerator_1_MoveNext_Int32(IntListEnumerator* self,
                                                                           const QorvMethod*)
{
    return IntListEnumeratorOps::MoveNext(self);
}

extern "C" int32_t System_Collections_Generic_ListEnumerator_1_get_Current_Int32(IntListEnumerator* self,
                                                                                 const QorvMethod*)
{
    // Both forms of Current read through this operation. They differ only in that the non-generic
    // one wraps the value in an object.
    return IntListEnumeratorOps::Current(self);
}

extern "C" QorvObject*
System_Collections_Generic_ListEnumerator_1_System_Collections_IEnumerator_get_Current_Int32(
    IntListEnumerator* self, const QorvMethod*)
{
    // An int is a value type, so the non-generic interface needs it boxed as an object. The
    // candidate sets' enumerators can simply cast here, because their entries are references.
    // Callers that care about the extra object should use the typed Current.
    return qorv::codegen::Box(qorv_defaults.int32Class, IntListEnumeratorOps::Current(self));
}

extern "C" void System_Collections_Generic_ListEnumerator_1_Reset_Int32(IntListEnumerator* self,
                                                                        const QorvMethod*)
{
    // Unlike the enumerators of the candidate sets, which raise an exception, this one passes the
    // request on, and a walk can be restarted on the same object.
    IntListEnumeratorOps::Reset(self);
}

extern "C" void System_Collections_Generic_ListEnumerator_1_Dispose_Int32(IntListEnumerator* self,
                                                                          const QorvMethod*)
{
    // Nothing is released: the enumerator does not own the list it walks, which still belongs to
    // whoever made it.
    qorv::codegen::NullCheck(self);
}

extern "C" QorvObject* Skarrow_ReadOnlyView_1_GetEnumerator_Int32(IntView* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ReadOnlyView_1_GetEnumerator_Int32);
    auto* made = qorv::codegen::New<IntListEnumerator>(
        QORV_CLASS("System.Collections.Generic.ListEnumerator<System.Int32>"));
    // The walk runs over the wrapped list and not over the view, so the enumerator keeps working
    // on the list directly and does not refer back to the view. The view is checked here, but its
    // collection is passed on as it is.
    System_Collections_Generic_ListEnumerator_1_ctor_Int32(made, qorv::codegen::NullCheck(self)->collection,
                                                           nullptr);
    return reinterpret_cast<QorvObject*>(made);
}

extern "C" QorvObject*
Skarrow_ReadOnlyView_1_System_Collections_IEnumerable_GetEnumerator_Int32(IntView* self, const QorvMethod*)
{
    // Both interface forms give a ListEnumerator over the wrapped list. The int comes out boxed
    // only when the caller then uses the non-generic Current.
    return Skarrow_ReadOnlyView_1_GetEnumerator_Int32(self, nullptr);
}

// --- The tests' ordering functions ----------------------------------------------------------------

extern "C" int32_t SkarrowTests_ContainerHandlers_Ascending(int32_t left, int32_t right, const QorvMethod*)
{
    // The sign of the result gives the order: 3 and 8 give -5, so 3 comes first, and equal values
    // give 0.
    return left - right;
}

// Orders by the tens and ignores the last digit, so different numbers can count as equal. That
// makes it possible to see what a sort does with the order of equal items.
extern "C" int32_t SkarrowTests_ContainerHandlers_ByTens(int32_t left, int32_t right, const QorvMethod*)
{
    // Each side is divided before the subtraction. For 12 and 17 this gives 1 - 1 = 0, while 25
    // and 17 give 2 - 1 = 1. Subtracting first would be a different order: 21 and 19 would give 2
    // / 10 = 0 instead of 1. Division drops the fraction towards zero, so -5 and 5 also compare as
    // equal.
    return left / 10 - right / 10;
}

extern "C" Skarrow_BufferList_1_OrderFunc_Int32_t*
SkarrowTests_ContainerHandlers_Order(int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_Order);
    // The position in this array is the meaning of which: 0 is Ascending and 1 is ByTens. There is
    // no range check, so callers must keep to these two values, and new orders should be added at
    // the end. Both methods are looked up on each call, whichever one is wanted.
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.ContainerHandlers::Ascending"),
                                   QORV_METHOD("SkarrowTests.ContainerHandlers::ByTens")};
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_OrderFunc_Int32_t>(
        QORV_CLASS("Skarrow.BufferList<T>.OrderFunc<int>"));
    // The target object is null because the ordering functions are static and have no instance.
    // The delegate is handed the method's description, cast to an integer, and not the address of
    // the C++ function.
    Skarrow_BufferList_1_OrderFunc_ctor_Int32(made, nullptr, reinterpret_cast<intptr_t>(targets[which]),
                                              nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_Int32_t* SkarrowTests_ContainerHandlers_NewIntList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntList);
    // The class name used here is the closed list, spelled System.Int32, whereas the nested
    // OrderFunc and Enumerator names in this file use the short form int. The spelling is part of
    // the lookup text and has to be kept.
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
    // This constructor comes from SKARROW_BUFFER_LIST_BODIES at the top of the file. Without that
    // expansion there would be no float instance for the tests to create.
    Skarrow_BufferList_1_ctor_Single(made, nullptr);
    return made;
}

extern "C" Skarrow_ShuffleBag_1_Int32_t* SkarrowTests_ContainerHandlers_NewIntBag(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntBag);
    auto* made =
        qorv::codegen::New<Skarrow_ShuffleBag_1_Int32_t>(QORV_CLASS("Skarrow.ShuffleBag<System.Int32>"));
    // The bag is made without a random generator. Next, Reset, Discard and the others that need
    // one take it as an argument, so a test can supply a generator of its own choice for each
    // call.
    Skarrow_ShuffleBag_1_ctor_Int32(made, nullptr);
    return made;
}

extern "C" Skarrow_CandidateSet_1_Int32_t* SkarrowTests_ContainerHandlers_NewIntSet(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntSet);
    auto* made =
        qorv::codegen::New<Skarrow_CandidateSet_1_Int32_t>(QORV_CLASS("Skarrow.CandidateSet<System.Int32>"));
    // No filter is set by this function. A test that wants one gets a delegate from IntFilter and
    // passes it to set_Filter.
    Skarrow_CandidateSet_1_ctor_Int32(made, nullptr);
    return made;
}

extern "C" Skarrow_CandidateSet_1_String_t*
SkarrowTests_ContainerHandlers_NewTextSet(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewTextSet);
    auto* made = qorv::codegen::New<Skarrow_CandidateSet_1_String_t>(
        QORV_CLASS("Skarrow.CandidateSet<System.String>"));
    // Uses the string expansion of the constructor. Entries for this set are WeightedItem objects
    // of string, whose weight is 1 if the constructor without a weight is used.
    Skarrow_CandidateSet_1_ctor_String(made, nullptr);
    return made;
}

extern "C" Skarrow_WeightedTable_1_Int32_t*
SkarrowTests_ContainerHandlers_NewIntTable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntTable);
    auto* made = qorv::codegen::New<Skarrow_WeightedTable_1_Int32_t>(
        QORV_CLASS("Skarrow.WeightedTable<System.Int32>"));
    // The table takes values and weights directly through Add, so unlike the candidate set it
    // needs no item objects from NewIntItem.
    Skarrow_WeightedTable_1_ctor_Int32(made, nullptr);
    return made;
}

extern "C" Skarrow_WeightedItem_1_Int32_t*
SkarrowTests_ContainerHandlers_NewIntItem(int32_t item, int32_t weight, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntItem);
    auto* made =
        qorv::codegen::New<Skarrow_WeightedItem_1_Int32_t>(QORV_CLASS("Skarrow.WeightedItem<System.Int32>"));
    // The weight is always passed on, negative values included. This differs from NewNamedEntry,
    // where a negative weight means that none was given, so -1 here really is stored as the item's
    // weight.
    Skarrow_WeightedItem_1_ctor_T_Int32_Int32(made, item, weight, nullptr);
    return made;
}

extern "C" bool SkarrowTests_ContainerHandlers_IsOdd(int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_IsOdd);
    // The count is kept in the class's static fields, so it adds up over all three filters and all
    // delegates made from them. It is raised before the answer is worked out, so each call counts
    // whether or not the item passes.
    ++SkarrowTests_ContainerHandlers_Statics(QORV_CLASS("SkarrowTests.ContainerHandlers"))->filterCalls;
    // Compares with 0 and not with 1 because the remainder takes the sign of the item in C++: -3 %
    // 2 is -1, which a test for 1 would miss.
    return item % 2 != 0;
}

// Rejects every item without looking at it, which lets a test see what a container does when its
// filter leaves nothing to choose.
extern "C" bool SkarrowTests_ContainerHandlers_Never(int32_t, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_Never);
    // Rejections are counted as well, so a test can tell a filter that turned everything down from
    // one that was never asked.
    ++SkarrowTests_ContainerHandlers_Statics(QORV_CLASS("SkarrowTests.ContainerHandlers"))->filterCalls;
    return false;
}

// Accepts just the number last given to Keep, so Keep must be called first for the answer to mean
// anything.
extern "C" bool SkarrowTests_ContainerHandlers_IsKept(int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_IsKept);
    // The statics are fetched once, since both the counter and the kept number are needed from
    // them.
    auto* statics = SkarrowTests_ContainerHandlers_Statics(QORV_CLASS("SkarrowTests.ContainerHandlers"));
    ++statics->filterCalls;
    // The number is read at the time of the call. A delegate made earlier therefore follows a
    // later Keep, without being made anew.
    return item == statics->kept;
}

extern "C" System_Func_2_Int32_Boolean_t* SkarrowTests_ContainerHandlers_IntFilter(int32_t which,
                                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_IntFilter);
    // Which selects by position: 0 is IsOdd, 1 is Never and 2 is IsKept. The value is used as an
    // index without a check, so it must be one of these three, and reordering the array would
    // change what existing callers get.
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.ContainerHandlers::IsOdd"),
                                   QORV_METHOD("SkarrowTests.ContainerHandlers::Never"),
                                   QORV_METHOD("SkarrowTests.ContainerHandlers::IsKept")};
    auto* made = qorv::codegen::New<System_Func_2_Int32_Boolean_t>(
        QORV_CLASS("System.Func<System.Int32,System.Boolean>"));
    // A null target again marks a static method. Each call makes a new delegate, but they all
    // share the one counter and the one kept number.
    System_Func_2_ctor_Int32_Boolean(made, nullptr, reinterpret_cast<intptr_t>(targets[which]), nullptr);
    return made;
}

// Prepares a test in one step by setting the number that IsKept accepts and starting the count
// again. After Keep(7), filtering 5, 7 and 9 with IsKept accepts only 7 and leaves the count at 3.
extern "C" void SkarrowTests_ContainerHandlers_Keep(int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_Keep);
    auto* statics = SkarrowTests_ContainerHandlers_Statics(QORV_CLASS("SkarrowTests.ContainerHandlers"));
    statics->kept = item;
    // This is the only place in the file that puts the counter back to 0, so tests of the other
    // two filters also need Keep to start a fresh count, even though they ignore the number.
    statics->filterCalls = 0;
}

extern "C" int32_t SkarrowTests_ContainerHandlers_FilterCalls(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_FilterCalls);
    // Gives the calls since the last Keep, over all three filters together. Reading does not reset
    // the counter, so a test may read it several times and compare the values.
    return SkarrowTests_ContainerHandlers_Statics(QORV_CLASS("SkarrowTests.ContainerHandlers"))->filterCalls;
}

extern "C" Skarrow_RecentKeyLog_1_Int32_t*
SkarrowTests_ContainerHandlers_NewIntKeyLog(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntKeyLog);
    auto* made =
        qorv::codegen::New<Skarrow_RecentKeyLog_1_Int32_t>(QORV_CLASS("Skarrow.RecentKeyLog<System.Int32>"));
    // A plain log has the empty Added hook, so nothing about the calls is recorded. Tests that
    // watch the hook use NewCountingKeyLog.
    Skarrow_RecentKeyLog_1_ctor_Int32(made, nullptr);
    return made;
}

extern "C" Skarrow_RecentKeyLog_1_Skarrow_IntPair_t*
SkarrowTests_ContainerHandlers_NewPairKeyLog(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewPairKeyLog);
    auto* made = qorv::codegen::New<Skarrow_RecentKeyLog_1_Skarrow_IntPair_t>(
        QORV_CLASS("Skarrow.RecentKeyLog<Skarrow.IntPair>"));
    // The key is a struct that is passed by value and has no single number to compare, so this
    // instance exercises the log's search with a compound key.
    Skarrow_RecentKeyLog_1_ctor_Skarrow_IntPair(made, nullptr);
    return made;
}

extern "C" SkarrowTests_CountingKeyLog_t*
SkarrowTests_ContainerHandlers_NewCountingKeyLog(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewCountingKeyLog);
    auto* made = qorv::codegen::New<SkarrowTests_CountingKeyLog_t>(QORV_CLASS("SkarrowTests.CountingKeyLog"));
    // Runs the derived constructor, which in turn runs the base log's. Calling the base
    // constructor directly on this object would work on the same fields but skip whatever the
    // derived one might come to do.
    SkarrowTests_CountingKeyLog_ctor(made, nullptr);
    // Returned as the derived type, so the caller can read added and lastAdded without a cast, and
    // needs one to use the object as a RecentKeyLog.
    return made;
}

extern "C" Skarrow_JoinedTextList_1_Int32_t*
SkarrowTests_ContainerHandlers_NewJoinedInts(int32_t capacity, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewJoinedInts);
    auto* made = qorv::codegen::New<Skarrow_JoinedTextList_1_Int32_t>(
        QORV_CLASS("Skarrow.JoinedTextList<System.Int32>"));
    // Same rule as in NewJoinedFloats: a negative number picks the constructor without a capacity,
    // whose name ends in Int32_2 for this element type, and 0 or more goes to the one that creates
    // the list.
    if (capacity < 0)
        Skarrow_JoinedTextList_1_ctor_Int32_2(made, nullptr);
    else
        Skarrow_JoinedTextList_1_ctor_Int32_Int32(made, capacity, nullptr);
    return made;
}

extern "C" Skarrow_ReadOnlyView_1_Int32_t*
SkarrowTests_ContainerHandlers_NewIntView(System_Collections_Generic_List_1_Int32_t* list,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewIntView);
    auto* made =
        qorv::codegen::New<Skarrow_ReadOnlyView_1_Int32_t>(QORV_CLASS("Skarrow.ReadOnlyView<System.Int32>"));
    // The test keeps its own reference to the list, so it can change the list afterwards and check
    // what the view then reports.
    Skarrow_ReadOnlyView_1_ctor_Int32(made, list, nullptr);
    return made;
}

// --- TargetAdapter<ArrayList> ----------------------------------------------------------------------

using ListAdapter = Skarrow_TargetAdapter_1_System_Collections_ArrayList_t;

extern "C" void Skarrow_TargetAdapter_1_ctor_System_Collections_ArrayList(
    ListAdapter* self, System_Collections_ArrayList_t* target, const QorvMethod*)
{
    // The base class part is constructed first and the target is stored after it, as in a C#
    // constructor. Self is checked before the cast, so the base constructor is never handed an
    // unchecked pointer.
    Skarrow_OperationBase_ctor(reinterpret_cast<Skarrow_OperationBase_t*>(qorv::codegen::NullCheck(self)),
                               nullptr);
    // The setter uses the same helper, so a target given at construction and one assigned later
    // are stored under the same rule.
    SkarrowHolders::StoreTarget(self, target);
}

extern "C" System_Collections_ArrayList_t*
Skarrow_TargetAdapter_1_get_Target_System_Collections_ArrayList(ListAdapter* self, const QorvMethod*)
{
    // Returns the reference that was stored and not a copy, so a caller who changes the ArrayList
    // changes what the adapter counts.
    return qorv::codegen::NullCheck(self)->target;
}

extern "C" void Skarrow_TargetAdapter_1_set_Target_System_Collections_ArrayList(
    ListAdapter* self, System_Collections_ArrayList_t* value, const QorvMethod*)
{
    // Self is not checked in this body, in contrast to the constructor, and goes to the helper as
    // it came.
    SkarrowHolders::StoreTarget(self, value);
}

extern "C" int32_t Skarrow_TargetAdapter_1_get_Count_System_Collections_ArrayList(ListAdapter* self,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TargetAdapter_1_get_Count_System_Collections_ArrayList);
    // The count is asked for through the ICollection interface and not through ArrayList. The
    // adapter is generic over its target, so the helper cannot depend on one particular collection
    // class.
    return SkarrowHolders::TargetCount(self, QORV_CLASS("System.Collections.ICollection"));
}

extern "C" ListAdapter* SkarrowTests_ContainerHandlers_NewListAdapter(System_Collections_ArrayList_t* target,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewListAdapter);
    auto* made =
        qorv::codegen::New<ListAdapter>(QORV_CLASS("Skarrow.TargetAdapter<System.Collections.ArrayList>"));
    // The target is passed on unchecked, so a test can also build an adapter around null.
    Skarrow_TargetAdapter_1_ctor_System_Collections_ArrayList(made, target, nullptr);
    return made;
}

// --- The tests' lists over references and the engine's value types, their orders and sequences ----

extern "C" Skarrow_BufferList_1_String_t* SkarrowTests_ContainerHandlers_NewTextList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewTextList);
    auto* made =
        qorv::codegen::New<Skarrow_BufferList_1_String_t>(QORV_CLASS("Skarrow.BufferList<System.String>"));
    // The elements are references here, so a list of this type may contain nulls. ByLength below
    // puts both of its strings through NullCheck before it reads a length.
    Skarrow_BufferList_1_ctor_String(made, nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_VexelEngine_Vector2_t*
SkarrowTests_ContainerHandlers_NewVector2List(const QorvMethod* method)
{
    // This and the next four functions differ only in the element type. A new value type needs the
    // matching type, class name, constructor and prologue name changed together, since the
    // compiler does not check the class name against the type.
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewVector2List);
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_VexelEngine_Vector2_t>(
        QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector2>"));
    Skarrow_BufferList_1_ctor_VexelEngine_Vector2(made, nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_VexelEngine_Vector3_t*
SkarrowTests_ContainerHandlers_NewVector3List(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewVector3List);
    // Lists from this function can be sorted with the delegate from DepthOrder, which is closed
    // over the same Vector3 element. The other engine types have no order here.
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_VexelEngine_Vector3_t>(
        QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector3>"));
    Skarrow_BufferList_1_ctor_VexelEngine_Vector3(made, nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_VexelEngine_Vector4_t*
SkarrowTests_ContainerHandlers_NewVector4List(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewVector4List);
    // The element type appears twice, in the C++ type and in the class text. If they differ, the
    // object is made with one element's class and read with another's layout.
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_VexelEngine_Vector4_t>(
        QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector4>"));
    Skarrow_BufferList_1_ctor_VexelEngine_Vector4(made, nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_VexelEngine_Color_t*
SkarrowTests_ContainerHandlers_NewColorList(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewColorList);
    // Color and Color32 are separate element types with their own closed lists, so the two
    // functions cannot stand in for each other.
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_VexelEngine_Color_t>(
        QORV_CLASS("Skarrow.BufferList<VexelEngine.Color>"));
    Skarrow_BufferList_1_ctor_VexelEngine_Color(made, nullptr);
    return made;
}

extern "C" Skarrow_BufferList_1_VexelEngine_Color32_t*
SkarrowTests_ContainerHandlers_NewColor32List(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_NewColor32List);
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_VexelEngine_Color32_t>(
        QORV_CLASS("Skarrow.BufferList<VexelEngine.Color32>"));
    Skarrow_BufferList_1_ctor_VexelEngine_Color32(made, nullptr);
    return made;
}

extern "C" int32_t SkarrowTests_ContainerHandlers_ByLength(QorvString* left, QorvString* right,
                                                           const QorvMethod*)
{
    // Lengths are never negative, so their difference always fits in an int. The strings pear and
    // fig give 4 - 3 = 1, which puts fig first, while cat and dog give 0 and count as equal
    // although the texts differ.
    return qorv::codegen::NullCheck(left)->length - qorv::codegen::NullCheck(right)->length;
}

extern "C" Skarrow_BufferList_1_OrderFunc_String_t*
SkarrowTests_ContainerHandlers_TextOrder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_TextOrder);
    // The delegate's type belongs to the string list and cannot be used for the int list, whose
    // orders come from the function Order above.
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_OrderFunc_String_t>(
        QORV_CLASS("Skarrow.BufferList<T>.OrderFunc<string>"));
    // Only one order exists for strings, so the method is looked up directly and no selecting
    // number is needed. As before, the null target stands for a static method.
    Skarrow_BufferList_1_OrderFunc_ctor_String(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ContainerHandlers::ByLength")),
        nullptr);
    return made;
}

extern "C" int32_t SkarrowTests_ContainerHandlers_ByDepth(Vector3f left, Vector3f right, const QorvMethod*)
{
    // Compares and does not subtract, because the result is an int: depths 1.25 and 1.0 differ by
    // 0.25, which would be cut to 0 and look equal, while this gives 1. Only z is used, so vectors
    // that differ in x or y alone count as equal. If either depth is NaN, both comparisons are
    // false and the result is 0.
    return left.z > right.z ? 1 : (left.z < right.z ? -1 : 0);
}

extern "C" Skarrow_BufferList_1_OrderFunc_VexelEngine_Vector3_t*
SkarrowTests_ContainerHandlers_DepthOrder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ContainerHandlers_DepthOrder);
    auto* made = qorv::codegen::New<Skarrow_BufferList_1_OrderFunc_VexelEngine_Vector3_t>(
        QORV_CLASS("Skarrow.BufferList<T>.OrderFunc<VexelEngine.Vector3>"));
    // Follows the same steps as TextOrder, with the constructor of the delegate that is closed
    // over Vector3. The method text must name a function that takes two Vector3 values, as ByDepth
    // does.
    Skarrow_BufferList_1_OrderFunc_ctor_VexelEngine_Vector3(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ContainerHandlers::ByDepth")),
        nullptr);
    return made;
}

extern "C" void SkarrowTests_IntSequence_ctor(SkarrowTests_IntSequence_t* self, BufferList_Int32* list,
                                              const QorvMethod*)
{
    // The sequence refers to the list and does not copy it, so items added after construction are
    // seen by the next walk.
    qorv::codegen::NullCheck(self)->list = list;
}

extern "C" QorvObject* SkarrowTests_IntSequence_GetEnumerator(SkarrowTests_IntSequence_t* self,
                                                              const QorvMethod*)
{
    // The walk is the list's own enumerator, made anew on each call. What the sequence adds is
    // that the list can be passed where only an enumerable is expected.
    return reinterpret_cast<QorvObject*>(
        Skarrow_BufferList_1_GetEnumerator_Int32(qorv::codegen::NullCheck(self)->list, nullptr));
}

extern "C" QorvObject*
SkarrowTests_IntSequence_System_Collections_IEnumerable_GetEnumerator(SkarrowTests_IntSequence_t* self,
                                                                      const QorvMethod*)
{
    // Forwards to the typed form, so both interfaces start the same kind of walk over the same
    // list.
    return SkarrowTests_IntSequence_GetEnumerator(self, nullptr);
}

extern "C" void SkarrowTests_TextSequence_ctor(SkarrowTests_TextSequence_t* self,
                                               Skarrow_BufferList_1_String_t* list, const QorvMethod*)
{
    // As with IntSequence, the list itself is not checked here. It is first used when a walk is
    // asked for.
    qorv::codegen::NullCheck(self)->list = list;
}

extern "C" QorvObject* SkarrowTests_TextSequence_GetEnumerator(SkarrowTests_TextSequence_t* self,
                                                               const QorvMethod*)
{
    // Relies on the string list's own GetEnumerator. The cast is needed because that function
    // returns the enumerator's type, while the interface hands out a plain object.
    return reinterpret_cast<QorvObject*>(
        Skarrow_BufferList_1_GetEnumerator_String(qorv::codegen::NullCheck(self)->list, nullptr));
}

extern "C" QorvObject*
SkarrowTests_TextSequence_System_Collections_IEnumerable_GetEnumerator(SkarrowTests_TextSequence_t* self,
                                                                       const QorvMethod*)
{
    // Keeps to the pattern of the other enumerables in this file: the non-generic form contains no
    // logic, so a change to the walk is made once, in the form above.
    return SkarrowTests_TextSequence_GetEnumerator(self, nullptr);
}
