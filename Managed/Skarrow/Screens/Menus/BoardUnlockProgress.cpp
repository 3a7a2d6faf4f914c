// Skarrow.BoardUnlockProgress (BoardUnlockProgress.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Skarrow/BoardUnlockProgress.h"
#include "Skarrow/ProgressBoardUnlock.h"
#include "mscorlib/Action.h"
#include "Skarrow/BoardUnlockProgress.usages.h"

// Fronts the board unlock feature by forwarding to the Skarrow_ProgressBoardUnlock functions,
// which do the counting and decide the results. Queries and the unlock attempt hand back the
// callee's value unchanged, and IsHidden is its IsUnavailable answer. CountProgress is the one
// call with a second step: it adds progress first and then invokes the static onProgress action,
// so a handler that asks for GetProgress runs after the addition.
extern "C" void Skarrow_BoardUnlockProgress_ctor(Skarrow_BoardUnlockProgress_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_BoardUnlockProgress_CountProgress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUnlockProgress_CountProgress);
    // Has to come before the invocation below, since onProgress announces progress that has
    // already been added.
    Skarrow_ProgressBoardUnlock_AddProgress(nullptr);
    // The listeners of the unlock may have replaced the action: it is read after them.
    SkarrowCallbacks::SafeInvoke<void>(Skarrow_BoardUnlockProgress_Statics(QORV_CLASS("Skarrow.BoardUnlockProgress"))->onProgress);
}

extern "C" bool Skarrow_BoardUnlockProgress_CanUnlock(const QorvMethod*)
{
    return Skarrow_ProgressBoardUnlock_CanUnlock(nullptr);
}

extern "C" bool Skarrow_BoardUnlockProgress_TryUnlock(const QorvMethod*)
{
    return Skarrow_ProgressBoardUnlock_TryUnlock(nullptr);
}

extern "C" int32_t Skarrow_BoardUnlockProgress_GetRequiredCount(const QorvMethod*)
{
    return Skarrow_ProgressBoardUnlock_get_Required(nullptr);
}

extern "C" int32_t Skarrow_BoardUnlockProgress_GetProgress(const QorvMethod*)
{
    return Skarrow_ProgressBoardUnlock_get_Progress(nullptr);
}

extern "C" bool Skarrow_BoardUnlockProgress_IsHidden(const QorvMethod*)
{
    return Skarrow_ProgressBoardUnlock_IsUnavailable(nullptr);
}
