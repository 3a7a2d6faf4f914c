// The movement variants (MovementVariants.decl): the scene's variant switches, their reset at the
// run's start and the four mode events.
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/MovementVariants.usages.h"

using qorv::codegen::NullCheck;

// Looks up the scene's MovementVariants object by type on each call, without caching it here.
// ResetForRun clears modeActive and disables the behaviour, and RaiseModeChanged sets modeActive
// again. The four delegate fields are filled and emptied by macro-made add and remove pairs, and
// an event number from 0 to 3 picks the one whose handlers receive the mode.
extern "C" Skarrow_MovementVariants_t* Skarrow_MovementVariants_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MovementVariants_get_Instance);
    return reinterpret_cast<Skarrow_MovementVariants_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
            qorv::vm::Class::GetType(QORV_CLASS("Skarrow.MovementVariants")))),
        nullptr));
}

// Leaves the four event fields alone, so handlers added before a reset stay subscribed into the
// next run.
extern "C" void Skarrow_MovementVariants_ResetForRun(Skarrow_MovementVariants_t* self, const QorvMethod*)
{
    NullCheck(self)->modeActive = false;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a profile the tutorial counts as not completed.
    self->tutorialCompleted = profile != nullptr && Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false,
                                              nullptr);
}

// Each use makes one add and one remove function on the same field; ModeChangedA with modeChangedA
// gives Skarrow_MovementVariants_add_ModeChangedA and its remove twin.
#define SKARROW_VARIANTS_EVENT(Name, field)                                                                    \
    extern "C" void Skarrow_MovementVariants_add_##Name(Skarrow_MovementVariants_t* self,                      \
                                                        System_Action_1_Int32_t* handler, const QorvMethod*)   \
    {                                                                                                          \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                   \
    }                                                                                                          \
    extern "C" void Skarrow_MovementVariants_remove_##Name(Skarrow_MovementVariants_t* self,                   \
                                                           System_Action_1_Int32_t* handler, const QorvMethod*) \
    {                                                                                                          \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                                \
    }
SKARROW_VARIANTS_EVENT(ModeChangedA, modeChangedA)
SKARROW_VARIANTS_EVENT(ModeChangedB, modeChangedB)
SKARROW_VARIANTS_EVENT(ModeChangedC, modeChangedC)
SKARROW_VARIANTS_EVENT(ModeChangedD, modeChangedD)
#undef SKARROW_VARIANTS_EVENT

extern "C" void Skarrow_MovementVariants_RaiseModeChanged(Skarrow_MovementVariants_t* self, int32_t modeEvent,
                                                          int32_t mode, const QorvMethod*)
{
    NullCheck(self);
    // The array order is the event numbering: 0 is modeChangedA and 3 is modeChangedD, so
    // reordering it would send modes to the wrong subscribers.
    System_Action_1_Int32_t** fields[] = {&self->modeChangedA, &self->modeChangedB, &self->modeChangedC,
                                          &self->modeChangedD};
    // A number such as -1 or 4 would index outside the array; it is logged and modeActive keeps
    // its value.
    if (modeEvent < 0 || modeEvent > 3)
    {
        // The longest text, with -2147483648 in it, takes 71 characters and the terminator, so 96
        // bytes hold it.
        char text[96];
        std::snprintf(text, sizeof text, "MovementVariants: no mode event %d (0 to 3); nothing is raised",
                      modeEvent);
        VexelEngine_Debug_LogError_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)), nullptr);
        return;
    }
    // Set before the handlers run, so a handler that reads the flag finds it true; it is set even
    // when nobody subscribed.
    self->modeActive = true;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(*fields[modeEvent]), mode);
}
