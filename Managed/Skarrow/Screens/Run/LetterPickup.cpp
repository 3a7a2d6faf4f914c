// Skarrow.LetterPickup and Skarrow.LetterCollectRoutine (LetterPickup.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/LetterCollectRoutine.h"
#include "Skarrow/LetterEvent.h"
#include "Skarrow/LetterPickup.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TrackObjectListener.h"
#include "VexelEngine/MeshFilter.h"
#include "mscorlib/Action.h"
#include "Skarrow/LetterPickup.usages.h"

using qorv::codegen::NullCheck;
using Pickup = Skarrow_LetterPickup_t;

namespace SkarrowLetterPickup
{
// The cast does no pointer adjustment, so it relies on the listener's fields lying at the start of
// the pickup.
Skarrow_TrackObjectListener_t* Base(Pickup* self)
{
    return reinterpret_cast<Skarrow_TrackObjectListener_t*>(self);
}
} // namespace SkarrowLetterPickup

using namespace SkarrowLetterPickup;

// Asks the event manager for an active event of kind 8. A true result says nothing about the
// event's class, which is why users of ActiveLetterEvent test its result for null again.
extern "C" bool Skarrow_LetterPickup_IsLetterEventActive(const QorvMethod*)
{
    return Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(Skarrow_TimedEventManager_get_Instance(nullptr),
                                                                           8, nullptr) != nullptr;
}

// The active kind-8 event as a letter event (an event of another class is logged as a mismatch).
extern "C" Skarrow_LetterEvent_t* Skarrow_LetterPickup_ActiveLetterEvent(const QorvMethod*)
{
    if (!Skarrow_LetterPickup_IsLetterEventActive(nullptr))
        return nullptr;
    return Skarrow_TimedEventManager_GetActiveEvent__Skarrow_LetterEvent(
        Skarrow_TimedEventManager_get_Instance(nullptr), nullptr);
}

// Needs both an active letter event and that event's own consent. OnActivated uses it as the gate
// for taking a letter and for subscribing.
extern "C" bool Skarrow_LetterPickup_CanCollectLetters(const QorvMethod*)
{
    if (!Skarrow_LetterPickup_IsLetterEventActive(nullptr))
        return false;
    Skarrow_LetterEvent_t* event = Skarrow_LetterPickup_ActiveLetterEvent(nullptr);
    return event != nullptr && Skarrow_LetterEvent_get_CanCollectLetters(event, nullptr);
}

// The output is zeroed first, so a caller that ignores a false result from the early return still
// reads 0, the value that HasLetter takes as no letter.
extern "C" bool Skarrow_LetterPickup_TryGetNextLetter(char16_t* letter, const QorvMethod*)
{
    *NullCheck(letter) = 0;
    if (!Skarrow_LetterPickup_CanCollectLetters(nullptr))
        return false;
    // The event is looked up afresh, as CanCollectLetters returns only a bool, and is tested again
    // before use.
    Skarrow_LetterEvent_t* event = Skarrow_LetterPickup_ActiveLetterEvent(nullptr);
    return event != nullptr && Skarrow_LetterEvent_TryGetNextLetter(event, letter, nullptr);
}

extern "C" void Skarrow_LetterPickup_SetLetter(Pickup* self, char16_t c, const QorvMethod*)
{
    // Stored before the range test, because HasLetter and Collect work from this field and not
    // from the mesh shown.
    NullCheck(self)->letter = c;
    QorvArray* meshes = self->letterMeshes;
    // The mesh index is the code minus 65: 'E' is 69, gives 4 and needs at least five meshes.
    // Codes below 65 would give a negative index, so they stop here and leave the mesh unchanged.
    if (c == 0 || c < 65 || meshes == nullptr || int32_t(c) - 65 >= qorv::codegen::ArrayLength(meshes))
        return;
    if (SkarrowTools::Alive(self->letterMeshFilter))
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(
            self->letterMeshFilter, qorv::codegen::ArrayElement<VexelEngine_Mesh_t*>(meshes, int32_t(c) - 65), nullptr);
}

// Zero stands for no letter. Any other value counts, even one for which SetLetter found no mesh.
extern "C" bool Skarrow_LetterPickup_get_HasLetter(Pickup* self, const QorvMethod*)
{
    return NullCheck(self)->letter != 0;
}

extern "C" void Skarrow_LetterPickup_Collect(Pickup* self, const QorvMethod*)
{
    NullCheck(self);
    // The event is checked at this moment and not when the pickup was touched, since the
    // collecting runs in a routine and the event may have ended by then.
    if (!Skarrow_LetterPickup_IsLetterEventActive(nullptr))
        return;
    if (Skarrow_LetterEvent_t* event = Skarrow_LetterPickup_ActiveLetterEvent(nullptr))
        Skarrow_LetterEvent_Collect(event, self->letter, nullptr);
}

// The statistic is counted at once, while the letter itself is handed to the event by the
// routine's first step, which reads pickup->letter at that time.
extern "C" void Skarrow_LetterPickup_OnPickedUp(Pickup* pickup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterPickup_OnPickedUp);
    Skarrow_GameStats_CountPickupType128(Skarrow_GameStats_get_Instance(nullptr), nullptr);
    auto* routine = qorv::codegen::New<Skarrow_LetterCollectRoutine_t>(QORV_CLASS("Skarrow.LetterCollectRoutine"));
    Skarrow_LetterCollectRoutine_ctor(routine, pickup, nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_LetterPickup_OnActivated(Pickup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterPickup_OnActivated);
    Skarrow_TrackObjectListener_OnActivated(Base(NullCheck(self)), nullptr);
    // Without a collectable letter event the pickup takes no letter and subscribes to nothing.
    if (!Skarrow_LetterPickup_CanCollectLetters(nullptr))
        return;
    char16_t letter = 0;
    if (Skarrow_LetterPickup_TryGetNextLetter(&letter, nullptr))
        Skarrow_LetterPickup_SetLetter(self, letter, nullptr);
    // Guards against a second activation without a deactivation in between, which would add the
    // handlers twice and run OnLettersChanged twice for one change.
    if (self->subscribed)
        return;
    using SkarrowScreenHandlers::NewAction;
    QorvClass* action = QORV_CLASS("System.Action");
    // The two delegates are made together on the first subscription and kept for later ones, so
    // testing one field is enough, and OnDeactivated can remove the very objects added here.
    if (self->lettersChangedHandler == nullptr)
    {
        self->lettersChangedHandler = NewAction(action, self, QORV_METHOD("Skarrow.LetterPickup::OnLettersChanged"));
        self->eventChangedHandler = NewAction(action, self, QORV_METHOD("Skarrow.LetterPickup::OnCurrentEventChanged"));
    }
    Skarrow_LetterEvent_add_LettersChanged(self->lettersChangedHandler, nullptr);
    Skarrow_TimedEventManager_add_CurrentEventChanged(self->eventChangedHandler, nullptr);
    self->subscribed = true;
}

extern "C" void Skarrow_LetterPickup_OnDeactivated(Pickup* self, const QorvMethod*)
{
    Skarrow_TrackObjectListener_OnDeactivated(Base(NullCheck(self)), nullptr);
    Skarrow_LetterEvent_remove_LettersChanged(self->lettersChangedHandler, nullptr);
    Skarrow_TimedEventManager_remove_CurrentEventChanged(self->eventChangedHandler, nullptr);
    // Cleared so that the next activation subscribes again; left set, a reused pickup would no
    // longer hear of changes.
    self->subscribed = false;
}

extern "C" void Skarrow_LetterPickup_OnLettersChanged(Pickup* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_LetterEvent_t* event = Skarrow_LetterPickup_ActiveLetterEvent(nullptr);
    // The pickup leaves the track when the event is gone or has all it needs. The call goes
    // through the virtual slot, so an override of Remove in a derived class is honoured.
    if (event == nullptr || Skarrow_LetterEvent_IsComplete(event, nullptr))
        qorv::codegen::CallVirtual<void>(self, Skarrow_TrackObjectListener_Remove_Slot);
}

// A change of the current event calls for the same test: if the letter event has ended, the lookup
// gives null and the pickup is removed.
extern "C" void Skarrow_LetterPickup_OnCurrentEventChanged(Pickup* self, const QorvMethod*)
{
    Skarrow_LetterPickup_OnLettersChanged(self, nullptr);
}

// --- LetterCollectRoutine -------------------------------------------------------------------------

extern "C" void Skarrow_LetterCollectRoutine_ctor(Skarrow_LetterCollectRoutine_t* self, Pickup* pickup,
                                                  const QorvMethod*)
{
    NullCheck(self)->pickup = pickup;
    // Step 0 means not yet run; MoveNext depends on it to do its work exactly once.
    self->step = 0;
}

// The routine has no value to hand over, so its single yield gives null.
extern "C" QorvObject* Skarrow_LetterCollectRoutine_get_Current(Skarrow_LetterCollectRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

// The routine runs forward once and cannot be rewound.
extern "C" void Skarrow_LetterCollectRoutine_Reset(Skarrow_LetterCollectRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_LetterCollectRoutine_MoveNext(Skarrow_LetterCollectRoutine_t* self, const QorvMethod*)
{
    // The old value is tested and then raised. The first call sees 0, collects and returns true
    // for one yield; the second sees 1 and returns false, which ends the routine.
    if (NullCheck(self)->step++ != 0)
        return false;
    // A pickup destroyed before its routine ran collects nothing.
    if (SkarrowTools::Alive(self->pickup))
        Skarrow_LetterPickup_Collect(self->pickup, nullptr);
    return true;
}
