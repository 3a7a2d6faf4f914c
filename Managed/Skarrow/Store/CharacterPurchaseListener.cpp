// Skarrow.CharacterPurchaseListener (CharacterPurchaseListener.decl). Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/CharacterPurchaseListener.h"
#include "Skarrow/CharacterPurchaseListener.usages.h"

// Routes the outcome of a character purchase to one current listener held in a class static. A
// listener is installed through set_Current, and the two notify functions look it up and call its
// virtual handlers. Constructing a listener only runs the base Object constructor and does not
// install it.
extern "C" void Skarrow_CharacterPurchaseListener_ctor(Skarrow_CharacterPurchaseListener_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterPurchaseListener_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), qorv::codegen::NullCheck(self));
}

extern "C" Skarrow_CharacterPurchaseListener_t* Skarrow_CharacterPurchaseListener_get_Current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterPurchaseListener_get_Current);
    return Skarrow_CharacterPurchaseListener_Statics(QORV_CLASS("Skarrow.CharacterPurchaseListener"))->current;
}

// Replaces the previous listener without telling it; storing null turns notifications off.
extern "C" void Skarrow_CharacterPurchaseListener_set_Current(Skarrow_CharacterPurchaseListener_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterPurchaseListener_set_Current);
    Skarrow_CharacterPurchaseListener_Statics(QORV_CLASS("Skarrow.CharacterPurchaseListener"))->current = value;
}

extern "C" void Skarrow_CharacterPurchaseListener_NotifySucceeded(int32_t character, int32_t outfit, const QorvMethod*)
{
    // The listener is read once, so the one tested is the one called, even if its handler installs
    // another. With no listener the result is dropped, not kept for a later one.
    if (Skarrow_CharacterPurchaseListener_t* listener = Skarrow_CharacterPurchaseListener_get_Current(nullptr))
        qorv::codegen::CallVirtual<void>(listener, Skarrow_CharacterPurchaseListener_OnPurchaseSucceeded_Slot, character,
                                         outfit);
}

extern "C" void Skarrow_CharacterPurchaseListener_NotifyCancelled(const QorvMethod*)
{
    // Same lookup as for success, but the handler gets no character or outfit.
    if (Skarrow_CharacterPurchaseListener_t* listener = Skarrow_CharacterPurchaseListener_get_Current(nullptr))
        qorv::codegen::CallVirtual<void>(listener, Skarrow_CharacterPurchaseListener_OnPurchaseCancelled_Slot);
}
