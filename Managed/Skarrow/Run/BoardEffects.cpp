// Skarrow.BoardEffects (BoardEffects.decl). The set is changed before the message goes out: the sent
// message is script code that may destroy the effect (its OnDestroy then leaves the set).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardEffects.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "Skarrow/BoardEffects.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using EffectList = System_Collections_Generic_List_1_VexelEngine_CilBehaviour_t;
using EffectOps = qorv::corlib::ListOps<EffectList, VexelEngine_CilBehaviour_t*>;


// Linear search by raw address, giving the index or -1. The list is tested for null before its
// count is read, so a search before the first registration also ends in -1. The engine's null
// comparison plays no part here: an entry whose engine object is already gone can still be found
// and taken out.
int32_t EffectIndex(EffectList* list, const void* effect)
{
    for (int32_t i = 0; list != nullptr && i < EffectOps::Count(list); ++i)
        if (static_cast<const void*>(EffectOps::Get(list, i)) == effect)
            return i;
    return -1;
}

// Out of the set, the order of the others kept; false when it was not in it.
bool LeaveSet(Skarrow_BoardEffects_StaticFields* statics, Skarrow_BoardEffects_t* self)
{
    EffectList* list = statics->registered;
    const int32_t index = EffectIndex(list, self);
    if (index < 0)
        return false;
    // Closes the gap by moving later entries one slot down. With [A, B, C] and B leaving, index is
    // 1, C is copied into slot 1, the size drops to 2 and slot 2 is cleared.
    for (int32_t i = index + 1; i < list->_size; ++i)
        qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, i - 1) =
            qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, i);
    --list->_size;
    // The freed slot is cleared so that the backing array does not keep a reference to an effect
    // that has left.
    qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, list->_size) = nullptr;
    // The size and items are written directly here, so the version has to be raised by hand;
    // enumerators of the list rely on it to notice a change.
    ++list->_version;
    return true;
}

void SendToObject(Skarrow_BoardEffects_t* self, QorvString* message)
{
    // SendMessageOptions.DontRequireReceiver: the effect's object need not hold an effect.
    VexelEngine_Component_SendMessage_String_VexelEngine_SendMessageOptions(
        reinterpret_cast<VexelEngine_Component_t*>(self), message, 1, nullptr);
}
} // namespace

extern "C" void Skarrow_BoardEffects_Register(Skarrow_BoardEffects_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffects_Register);
    NullCheck(self);
    Skarrow_BoardEffects_StaticFields* statics = Skarrow_BoardEffects_Statics(QORV_CLASS("Skarrow.BoardEffects"));
    if (statics->registered == nullptr)
        statics->registered = EffectOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.CilBehaviour>"));
    // A second registration of the same effect ends here: the set holds no duplicates and "Play"
    // is not sent again.
    if (EffectIndex(statics->registered, self) >= 0)
        return;
    EffectOps::Add(statics->registered, reinterpret_cast<VexelEngine_CilBehaviour_t*>(self));
    SendToObject(self, QORV_STRING("Play"));
}

// "Stop" goes out only when the effect really was in the set, so a repeated call does nothing.
extern "C" void Skarrow_BoardEffects_Unregister(Skarrow_BoardEffects_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffects_Unregister);
    if (LeaveSet(Skarrow_BoardEffects_Statics(QORV_CLASS("Skarrow.BoardEffects")), NullCheck(self)))
        SendToObject(self, QORV_STRING("Stop"));
}

extern "C" bool Skarrow_BoardEffects_get_IsRegistered(Skarrow_BoardEffects_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffects_get_IsRegistered);
    return EffectIndex(Skarrow_BoardEffects_Statics(QORV_CLASS("Skarrow.BoardEffects"))->registered, NullCheck(self)) >= 0;
}

// Counts entries that the engine still regards as alive, so the result can be lower than the
// list's size: three entries of which one is destroyed give 2. A list not yet created gives 0.
extern "C" int32_t Skarrow_BoardEffects_get_RegisteredCount(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffects_get_RegisteredCount);
    EffectList* list = Skarrow_BoardEffects_Statics(QORV_CLASS("Skarrow.BoardEffects"))->registered;
    int32_t live = 0;
    for (int32_t i = 0; list != nullptr && i < EffectOps::Count(list); ++i)
        live += IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(EffectOps::Get(list, i))) ? 0 : 1;
    return live;
}

extern "C" bool Skarrow_BoardEffects_get_IsLocked(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffects_get_IsLocked);
    return Skarrow_BoardEffects_Statics(QORV_CLASS("Skarrow.BoardEffects"))->locked;
}

// The lock is one static flag shared by all effects. Register and Unregister do not read it.
extern "C" void Skarrow_BoardEffects_set_IsLocked(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffects_set_IsLocked);
    Skarrow_BoardEffects_Statics(QORV_CLASS("Skarrow.BoardEffects"))->locked = value;
}

// Leaves the set as Unregister does, but sends no "Stop" to an object that is being destroyed.
extern "C" void Skarrow_BoardEffects_OnDestroy(Skarrow_BoardEffects_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffects_OnDestroy);
    LeaveSet(Skarrow_BoardEffects_Statics(QORV_CLASS("Skarrow.BoardEffects")), NullCheck(self));
}
