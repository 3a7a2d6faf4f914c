#pragma once
// The named-object form of the candidate set (WeightedTables.decl: NamedCandidateSet<T>) for the
// steps of WeightedTablesSteps.h: an entry's item is its engine object as a T (another object is
// System.InvalidCastException), missing when it is null or destroyed by the engine's comparison.
// Main thread only.
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/WeightedTablesSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/NamedWeightedObject.h"
#include "VexelEngine/Object.h"

namespace SkarrowWeighted
{
struct NamedObjectForm
{
    // The item class is the element class of the bag's draw pile (a List<T>).
    template <class E, class C> static E Item(C* set, Skarrow_NamedWeightedObject_t* entry)
    {
        static_assert(std::is_pointer_v<E>);
        QorvClass* itemClass = qorv::corlib::ArrayFieldElementClass(
            qorv::codegen::NullCheck(qorv::codegen::NullCheck(set->bag)->drawPile)->object.klass, "_items");
        return qorv::codegen::CastClass<std::remove_pointer_t<E>>(entry->target, itemClass);
    }
    template <class E> static bool IsMissing(const E& item)
    {
        return IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(item));
    }
};

// Whether some non-null entry's object equals `target` under the engine's comparison.
template <class C> bool ContainsObject(C* self, VexelEngine_Object_t* target)
{
    for (int32_t i = 0; i < EntryCount(self); ++i)
    {
        auto* entry = qorv::codegen::ArrayElement<Skarrow_NamedWeightedObject_t*>(self->entries->_items, i);
        if (entry != nullptr && VexelEngine_Object_CompareBaseObjects(entry->target, target, nullptr))
            return true;
    }
    return false;
}

template <class C> void RemoveDead(C* self)
{
    RemoveEntriesWhere<C, Skarrow_NamedWeightedObject_t>(self, [](Skarrow_NamedWeightedObject_t* entry)
                                                         { return IsNullByEngineComparison(entry->target); });
}
} // namespace SkarrowWeighted
