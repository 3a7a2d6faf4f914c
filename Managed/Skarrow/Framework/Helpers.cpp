// The non-generic steps of the helpers (Helpers.decl) and KeyedSelection.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HelperSteps.h"
#include "Skarrow/KeyedSelection.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/Helpers.usages.h"
#include "mscorlib/Object.h"

using qorv::codegen::CallMethod;

namespace
{
using EntryMap = System_Collections_Generic_Dictionary_2_Object_Object_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, QorvObject*, QorvObject*>;
} // namespace

// Identity and nulls are settled first, so Equals runs only on two distinct, non-null objects. The
// call is virtual on a, so the class of a decides. ElementsEqual in HelperSteps.h comes here for
// pointer elements.
extern "C" bool Skarrow_HelperSteps_ObjectsEqual(QorvObject* a, QorvObject* b, const QorvMethod*)
{
    // This also makes two nulls equal, which leaves the next test only the case of a single null.
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return qorv::codegen::CallVirtual<bool>(a, System_Object_Equals_Object_Slot, b);
}

// Compares class pointers, so an instance of a derived class answers false where a cast would
// accept it. A null value or null type raises the null-reference error.
extern "C" bool Skarrow_HelperSteps_IsExactly(QorvObject* value, System_Type_t* type, const QorvMethod*)
{
    return qorv::codegen::NullCheck(value)->klass ==
           qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
}

// The found component goes through IsAlive instead of a plain null test, so a reference that is
// set but no longer alive also counts as absent.
extern "C" bool Skarrow_HelperSteps_Has(VexelEngine_Component_t* receiver, System_Type_t* type,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HelperSteps_Has);
    QorvObject* found =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::GetComponent(System.Type)"),
                                qorv::codegen::NullCheck(receiver), type);
    return Skarrow_SingletonSupport_IsAlive(reinterpret_cast<VexelEngine_Object_t*>(found), nullptr);
}

// --- KeyedSelection ------------------------------------------------------------------------------

extern "C" void Skarrow_KeyedSelection_ctor(Skarrow_KeyedSelection_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedSelection_ctor);
    qorv::codegen::NullCheck(self)->entries = EntryMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Object,System.Object>"), 0, nullptr);
}

extern "C" void Skarrow_KeyedSelection_Set(Skarrow_KeyedSelection_t* self, QorvObject* key, QorvObject* value,
                                           const QorvMethod*)
{
    EntryMapOps::Set(qorv::codegen::NullCheck(self)->entries, key, value);
}

extern "C" int32_t Skarrow_KeyedSelection_get_Count(Skarrow_KeyedSelection_t* self, const QorvMethod*)
{
    return EntryMapOps::Count(qorv::codegen::NullCheck(self)->entries);
}

// Counts the entries walked before the key. With three entries, the second key gives 1 and an
// unknown key gives 3, the entry count. ElementForKey then answers a default element if its list
// has nothing at that position.
extern "C" int32_t Skarrow_KeyedSelection_PositionOf(Skarrow_KeyedSelection_t* self, QorvObject* key,
                                                     const QorvMethod*)
{
    int32_t position = 0;
    bool found = false;
    EntryMapOps::ForEach(qorv::codegen::NullCheck(self)->entries,
                         [&](QorvObject* entryKey, QorvObject*)
                         {
                             // The callback has no way to end the walk, so after the match this
                             // flag keeps the later entries from moving the position.
                             if (found)
                                 return;
                             // Keys are matched by reference here; Equals is not called.
                             if (entryKey == key)
                                 found = true;
                             else
                                 ++position;
                         });
    return position;
}
