// The small classes of SmallClasses.decl: the value types' string formatting, the layer mask's
// conversions, the missing-object exception, the skeleton bone's unused flag and the empty
// callbacks of state machine behaviours.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/LayerMask.h"
#include "VexelEngine/MissingObjectException.h"
#include "VexelEngine/SkeletonBone.h"
#include "VexelEngine/StateMachineBehaviour.h"
#include "VexelEngine/SmallClasses.usages.h"
#include "VexelEngine/StringFormat.h"

using qorv::codegen::CallMethod;

namespace
{
// The result code of the engine's exceptions (E_POINTER).
constexpr int32_t kMissingObjectResult = int32_t(0x80004003u);
} // namespace

// Passes straight on to String.Format. The arguments form an object array, so numbers and flags
// have to be boxed before they get here, and a placeholder without a matching argument raises a
// format exception.
extern "C" QorvString* VexelEngine_StringFormat_Format(QorvString* format, QorvArray* args,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StringFormat_Format);
    return CallMethod<QorvString*>(QORV_METHOD("System.String::Format(System.String,System.Object[])"),
                                   format, args);
}

// Gives back the raw bits, so converting a mask to an integer and back loses nothing.
extern "C" int32_t VexelEngine_LayerMask_op_Implicit_VexelEngine_LayerMask(VexelEngine_LayerMask_t mask,
                                                                           const QorvMethod*)
{
    return mask.m_Mask;
}

// The integer is taken as a set of bits and not as a layer number: for layer 8 alone the caller
// passes 1 << 8, which is 256, and -1 sets all 32 bits.
extern "C" VexelEngine_LayerMask_t VexelEngine_LayerMask_op_Implicit_Int32(int32_t intVal, const QorvMethod*)
{
    VexelEngine_LayerMask_t mask;
    mask.m_Mask = intVal;
    return mask;
}

// Uses the base constructor with a message, so the fixed text takes the place of the general one.
extern "C" void VexelEngine_MissingObjectException_ctor(VexelEngine_MissingObjectException_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_MissingObjectException_ctor);
    CallMethod<void>(QORV_METHOD("System.Exception::.ctor(System.String)"), self,
                     QORV_STRING("The object you want to use no longer exists."));
    // Set after the base constructor, which stores a result code of its own.
    self->hresult = kMissingObjectResult;
}

extern "C" void VexelEngine_MissingObjectException_ctor_String(VexelEngine_MissingObjectException_t* self,
                                                               QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_MissingObjectException_ctor_String);
    CallMethod<void>(QORV_METHOD("System.Exception::.ctor(System.String)"), self, message);
    // Only the message differs from the other constructor; the result code is the same, so callers
    // that test it need not care which one was used.
    self->hresult = kMissingObjectResult;
}

// Answers 0 whatever was set before, and reads nothing from the bone.
extern "C" int32_t VexelEngine_SkeletonBone_get_legacyModifiedFlag(VexelEngine_SkeletonBone_t*,
                                                                   const QorvMethod*)
{
    return 0;
}

// Accepts the value and drops it, so callers still work: setting 5 and reading the flag back gives
// 0.
extern "C" void VexelEngine_SkeletonBone_set_legacyModifiedFlag(VexelEngine_SkeletonBone_t*, int32_t,
                                                                const QorvMethod*)
{
}

// The callbacks of a state machine behaviour that a script does not override do nothing.
#define SK_EMPTY_STATE_CALLBACKS(Name) \
    extern "C" void VexelEngine_StateMachineBehaviour_##Name##_VexelEngine_Animator_VexelEngine_AnimatorStateInfo_Int32( \
        VexelEngine_StateMachineBehaviour_t*, VexelEngine_Animator_t*, AnimatorStateInfoWords, int32_t, \
        const QorvMethod*) \
    { \
    } \
    extern "C" void \
        VexelEngine_StateMachineBehaviour_##Name##_VexelEngine_Animator_VexelEngine_AnimatorStateInfo_Int32_VexelEngine_Experimental_Director_AnimatorControllerPlayable( \
            VexelEngine_StateMachineBehaviour_t*, VexelEngine_Animator_t*, AnimatorStateInfoWords, int32_t, \
            PlayableHandle, const QorvMethod*) \
    { \
    }
// Like the macro above, but for callbacks that get no state info. Both macros define two overloads
// for a name, one without and one with the playable handle.
#define SK_EMPTY_STATE_MACHINE_CALLBACKS(Name) \
    extern "C" void VexelEngine_StateMachineBehaviour_##Name##_VexelEngine_Animator_Int32( \
        VexelEngine_StateMachineBehaviour_t*, VexelEngine_Animator_t*, int32_t, const QorvMethod*) \
    { \
    } \
    extern "C" void VexelEngine_StateMachineBehaviour_##Name##_VexelEngine_Animator_Int32_VexelEngine_Experimental_Director_AnimatorControllerPlayable( \
        VexelEngine_StateMachineBehaviour_t*, VexelEngine_Animator_t*, int32_t, PlayableHandle, const QorvMethod*) \
    { \
    }

// The name is pasted into the function names, so it must match the managed method exactly. The
// five state callbacks give ten functions and the two state machine callbacks give four; a new
// callback needs just one more line here.
SK_EMPTY_STATE_CALLBACKS(OnStateEnter)
SK_EMPTY_STATE_CALLBACKS(OnStateUpdate)
SK_EMPTY_STATE_CALLBACKS(OnStateExit)
SK_EMPTY_STATE_CALLBACKS(OnStateMove)
SK_EMPTY_STATE_CALLBACKS(OnStateIK)
SK_EMPTY_STATE_MACHINE_CALLBACKS(OnStateMachineEnter)
SK_EMPTY_STATE_MACHINE_CALLBACKS(OnStateMachineExit)
#undef SK_EMPTY_STATE_CALLBACKS
#undef SK_EMPTY_STATE_MACHINE_CALLBACKS
