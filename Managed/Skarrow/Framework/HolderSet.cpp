// Skarrow.HolderSet (HolderSet.decl). ActiveChanged is script code that may add or remove holders:
// Refresh reads the set again after it, so a change made inside the callback is followed by its
// own callback.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ActiveChangedHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HolderSet.h"
#include "mscorlib/String.h"
#include "Skarrow/HolderSet.usages.h"

namespace
{
using Holders = System_Collections_Generic_List_1_Object_t;
using HolderOps = qorv::corlib::ListOps<Holders, QorvObject*>;

// The same object, or two texts of the same characters.
bool SameHolder(QorvObject* a, QorvObject* b, QorvClass* stringClass)
{
    // Two nulls match here too, so null can itself be a holder and is held at most once.
    if (a == b)
        return true;
    // Both classes must be String before the casts below are valid. Other objects match by
    // reference only: two separate boxed 5s are two holders.
    if (a == nullptr || b == nullptr || a->klass != stringClass || b->klass != stringClass)
        return false;
    return qorv::codegen::StringView(reinterpret_cast<QorvString*>(a)) ==
           qorv::codegen::StringView(reinterpret_cast<QorvString*>(b));
}

// Answers the index of the match or -1. Add appends only when this gives -1, so a holder has at
// most one entry.
int32_t Find(Skarrow_HolderSet_t* self, QorvObject* holder, QorvClass* stringClass)
{
    for (int32_t i = 0; i < HolderOps::Count(self->holders); ++i)
        if (SameHolder(HolderOps::Get(self->holders, i), holder, stringClass))
            return i;
    return -1;
}

// Closes the gap and keeps the order: removing index 0 from A, B, C shifts to B, C, C, then drops
// the last slot. The index must be below _size.
void RemoveAt(Holders* list, int32_t index)
{
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<QorvObject*>(list->_items, i) =
            qorv::codegen::ArrayElement<QorvObject*>(list->_items, i + 1);
    // Clearing the freed slot stops the backing array from keeping the removed object reachable
    // for the collector.
    qorv::codegen::ArrayElement<QorvObject*>(list->_items, --list->_size) = nullptr;
    // List enumerators compare this version to notice a change during a walk, so a direct edit of
    // the fields has to raise it.
    ++list->_version;
}
} // namespace

extern "C" void Skarrow_HolderSet_ctor(Skarrow_HolderSet_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HolderSet_ctor);
    qorv::codegen::NullCheck(self)->holders = HolderOps::New(QORV_CLASS("System.Collections.Generic.List<System.Object>"));
    self->isActive = false;
}

extern "C" bool Skarrow_HolderSet_get_IsActive(Skarrow_HolderSet_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isActive;
}

// Adding a holder twice leaves one entry, so a single Remove releases it however often it was
// added. Refresh then sees no change and raises no callback.
extern "C" void Skarrow_HolderSet_Add(Skarrow_HolderSet_t* self, QorvObject* holder, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HolderSet_Add);
    if (Find(qorv::codegen::NullCheck(self), holder, QORV_CLASS("System.String")) < 0)
        HolderOps::Add(self->holders, holder);
    Skarrow_HolderSet_Refresh(self, nullptr);
}

extern "C" void Skarrow_HolderSet_Remove(Skarrow_HolderSet_t* self, QorvObject* holder, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HolderSet_Remove);
    if (const int32_t at = Find(qorv::codegen::NullCheck(self), holder, QORV_CLASS("System.String")); at >= 0)
        RemoveAt(self->holders, at);
    Skarrow_HolderSet_Refresh(self, nullptr);
}

// Removing from the end means no element has to be shifted. Refresh runs after the loop, so the
// callback finds the set already empty.
extern "C" void Skarrow_HolderSet_Clear(Skarrow_HolderSet_t* self, const QorvMethod*)
{
    while (HolderOps::Count(qorv::codegen::NullCheck(self)->holders) > 0)
        RemoveAt(self->holders, HolderOps::Count(self->holders) - 1);
    Skarrow_HolderSet_Refresh(self, nullptr);
}

// After construction, the one place that writes isActive. It calls back only on a change between
// empty and non-empty: going from one holder to two is silent.
extern "C" void Skarrow_HolderSet_Refresh(Skarrow_HolderSet_t* self, const QorvMethod*)
{
    const bool active = HolderOps::Count(qorv::codegen::NullCheck(self)->holders) > 0;
    if (active == self->isActive)
        return;
    // Stored before the callback, so a nested change is compared with the new state. If Clear
    // reports false and the callback adds a holder, the nested Refresh sees true against false and
    // reports true.
    self->isActive = active;
    SkarrowCallbacks::SafeInvoke<void>(self->ActiveChanged, active);
}
