// The managed members of the director's playables (Playables.decl): the handle's queries over
// the internal calls, the input bounds check, handle equality and hash, the generic mixer, and the
// wrappers that edit a playable's inputs.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "VexelEngine/CustomPlayable.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/GenericMixerPlayable.h"
#include "VexelEngine/Playable.h"
#include "VexelEngine/PlayableInputs.h"
#include "VexelEngine/PlayableValue.h"
#include "VexelEngine/Playables.h"
#include "VexelEngine/Playables.usages.h"
#include "mscorlib/IDisposable.h"
#include "mscorlib/IEnumerator.h"
#include "mscorlib/Object.h"

using qorv::codegen::NullCheck;

namespace
{
// Used in place of a port number where the caller names none: the wrappers pass it to Connect, and
// the bounds check lets it through when acceptAny is set. Being negative, it can't collide with a
// real index, which starts at 0.
constexpr int32_t kAnyPort = -1;

// Starting value for handles that an internal call fills through a pointer. If the call writes
// nothing, the caller gets this null node with version 0 instead of uninitialized fields.
PlayableHandle NullHandle()
{
    return PlayableHandle{nullptr, 0};
}

// Asks the engine on each call and caches nothing, so a loop that connects inputs sees the count
// as it stands at that moment.
int32_t InputCount(PlayableHandle* handle)
{
    return VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetInputCountInternal_Wrapper(handle,
                                                                                                  nullptr);
}

// Both handles come in by value because the internal call wants addresses. It gets pointers to
// these copies, so nothing it writes through them reaches the caller's handles.
bool Connect(PlayableHandle source, PlayableHandle target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    return VexelEngine_Experimental_Director_Playables_INTERNAL_CALL_ConnectInternal_Wrapper(
        &source, &target, sourceOutputPort, targetInputPort, nullptr);
}

// Goes through the checked setter, so an index outside the target's inputs raises instead of
// reaching the internal call. The dropped result is a constant true.
void SetWeight(PlayableHandle* handle, int32_t index, float weight)
{
    VexelEngine_Experimental_Director_Playable_SetInputWeight(handle, index, weight, nullptr);
}

// Equality of a handle with an object: false for null, else whether the object's hash (through
// its virtual hash function) equals the handle's.
bool HandleEquals(const PlayableHandle& handle, QorvObject* other)
{
    // Has to come before the virtual call, which dispatches through the object.
    if (other == nullptr)
        return false;
    // The slot selects the object's own override of GetHashCode, so the object's class decides
    // which number is compared with the handle's hash.
    return qorv::codegen::CallVirtual<int32_t>(other, System_Object_GetHashCode_Slot) ==
           PlayableHandleHash(handle);
}

// Never returns, so the bounds check needs no else or return after calling it. It has no method
// prologue of its own; the caller, which has one, looks up the constructor and class and passes
// them in.
[[noreturn]] void RaiseOutOfRange(const std::string& message, const QorvMethod* constructor,
                                  QorvClass* exceptionClass)
{
    QorvObject* exception = qorv::codegen::New(exceptionClass);
    // The parameter name goes first and the message second, as the two-string constructor of
    // ArgumentOutOfRangeException expects. Both are strings, so swapping them would still compile
    // but would report the message as the parameter name.
    qorv::codegen::CallMethod<void>(constructor, exception, qorv::codegen::NewString("inputIndex"),
                                    qorv::codegen::NewString(message.c_str()));
    qorv::codegen::Throw(exception);
}
} // namespace

// --- Playable -------------------------------------------------------------------------------------

extern "C" bool VexelEngine_Experimental_Director_Playable_IsValid(PlayableHandle* self, const QorvMethod*)
{
    // Validity is the engine's answer for this node and version together; a non-null node pointer
    // is not taken as proof here.
    return VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_IsValidInternal_Wrapper(self, nullptr);
}

extern "C" int32_t VexelEngine_Experimental_Director_Playable_get_state(PlayableHandle* self,
                                                                        const QorvMethod*)
{
    return VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetPlayStateInternal_Wrapper(self,
                                                                                                 nullptr);
}

// The state crosses as a plain int32_t and is not range-checked on this side.
extern "C" void VexelEngine_Experimental_Director_Playable_set_state(PlayableHandle* self, int32_t value,
                                                                     const QorvMethod*)
{
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetPlayStateInternal_Wrapper(self, value,
                                                                                          nullptr);
}

extern "C" double VexelEngine_Experimental_Director_Playable_get_time(PlayableHandle* self, const QorvMethod*)
{
    return VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetTimeInternal_Wrapper(self, nullptr);
}

extern "C" void VexelEngine_Experimental_Director_Playable_set_time(PlayableHandle* self, double value,
                                                                    const QorvMethod*)
{
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetTimeInternal_Wrapper(self, value, nullptr);
}

extern "C" double VexelEngine_Experimental_Director_Playable_get_duration(PlayableHandle* self,
                                                                          const QorvMethod*)
{
    return VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetDurationInternal_Wrapper(self,
                                                                                                nullptr);
}

extern "C" void VexelEngine_Experimental_Director_Playable_set_duration(PlayableHandle* self, double value,
                                                                        const QorvMethod*)
{
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetDurationInternal_Wrapper(self, value,
                                                                                         nullptr);
}

extern "C" int32_t VexelEngine_Experimental_Director_Playable_get_inputCount(PlayableHandle* self,
                                                                             const QorvMethod*)
{
    return InputCount(self);
}

extern "C" int32_t VexelEngine_Experimental_Director_Playable_get_outputCount(PlayableHandle* self,
                                                                              const QorvMethod*)
{
    return VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetOutputCountInternal_Wrapper(self,
                                                                                                   nullptr);
}

// The port is passed on unchecked. Don't add CheckInputBounds here: that check calls GetInputs,
// which calls this function for each input, so the two would recurse without end. Callers that
// need a checked port, such as PlayableInputs SetInput, run the check first.
extern "C" PlayableHandle VexelEngine_Experimental_Director_Playable_GetInput(PlayableHandle* self,
                                                                              int32_t inputPort,
                                                                              const QorvMethod*)
{
    // The result comes back through the pointer, so the handle needs a defined value before the
    // call.
    PlayableHandle input = NullHandle();
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetInputInternal_Wrapper(self, inputPort, &input,
                                                                                      nullptr);
    return input;
}

// Works like GetInput, but on output ports. The port is passed on as given, and the bounds check
// is no help here because it measures inputs only.
extern "C" PlayableHandle VexelEngine_Experimental_Director_Playable_GetOutput(PlayableHandle* self,
                                                                               int32_t outputPort,
                                                                               const QorvMethod*)
{
    PlayableHandle output = NullHandle();
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetOutputInternal_Wrapper(self, outputPort,
                                                                                       &output, nullptr);
    return output;
}

// Builds a new managed array on each call, with element i holding the handle of input i. A port
// whose GetInput result is a null handle still takes its slot, so the length is the input count
// and not the number of live connections. No inputs gives an empty array.
extern "C" QorvArray* VexelEngine_Experimental_Director_Playable_GetInputs(PlayableHandle* self,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Experimental_Director_Playable_GetInputs);
    // Read once, so that the array size and the loop bound can't differ.
    const int32_t count = InputCount(self);
    QorvArray* inputs =
        qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Experimental.Director.Playable"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<PlayableHandle>(inputs, i) =
            VexelEngine_Experimental_Director_Playable_GetInput(self, i, nullptr);
    return inputs;
}

// The result carries no information: a bad index raises, and every other path returns true.
extern "C" bool VexelEngine_Experimental_Director_Playable_SetInputWeight(PlayableHandle* self,
                                                                          int32_t inputIndex, float weight,
                                                                          const QorvMethod*)
{
    // Must precede the internal call. With two inputs, an index of 2 or -1 raises here and no
    // weight is written.
    VexelEngine_Experimental_Director_Playable_CheckInputBounds_Int32(self, inputIndex, nullptr);
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetInputWeightFromIndexInternal_Wrapper(
        self, inputIndex, weight, nullptr);
    return true;
}

// Unlike the setter, this does no bounds check; the index goes to the internal call as given.
extern "C" float VexelEngine_Experimental_Director_Playable_GetInputWeight(PlayableHandle* self,
                                                                           int32_t index, const QorvMethod*)
{
    return VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetInputWeightInternal_Wrapper(
        self, index, nullptr);
}

// The strict form: acceptAny is false, so -1 is refused like any other negative index. Disconnect,
// SetInput and SetInputWeight all use it.
extern "C" void VexelEngine_Experimental_Director_Playable_CheckInputBounds_Int32(PlayableHandle* self,
                                                                                  int32_t inputIndex,
                                                                                  const QorvMethod*)
{
    VexelEngine_Experimental_Director_Playable_CheckInputBounds_Int32_Boolean(self, inputIndex, false,
                                                                              nullptr);
}

// -1 passes when any port is accepted; the index is checked against the inputs as GetInputs lists
// them.
extern "C" void VexelEngine_Experimental_Director_Playable_CheckInputBounds_Int32_Boolean(
    PlayableHandle* self, int32_t inputIndex, bool acceptAny, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Experimental_Director_Playable_CheckInputBounds_Int32_Boolean);
    // Tested before the sign, since -1 would otherwise be refused below. When acceptAny is false,
    // -1 falls through to that refusal.
    if (inputIndex == kAnyPort && acceptAny)
        return;
    const QorvMethod* constructor =
        QORV_METHOD("System.ArgumentOutOfRangeException::.ctor(System.String,System.String)");
    QorvClass* exceptionClass = QORV_CLASS("System.ArgumentOutOfRangeException");
    // Testing the sign first means a negative index raises without the input list being built.
    if (inputIndex < 0)
        RaiseOutOfRange("Index must be greater than 0", constructor, exceptionClass);
    // The count is the length of a freshly built GetInputs array, so each check that gets this far
    // allocates an array and queries every input. Keep that cost in mind before adding checks
    // inside loops.
    const int32_t count =
        qorv::codegen::ArrayLength(VexelEngine_Experimental_Director_Playable_GetInputs(self, nullptr));
    // With three inputs, 0 to 2 pass, while 5 raises "inputIndex 5 is greater than the number of
    // available inputs (3)." With no inputs, every index raises.
    if (inputIndex >= count)
        RaiseOutOfRange("inputIndex " + std::to_string(inputIndex) +
                            " is greater than the number of available inputs (" + std::to_string(count) +
                            ").",
                        constructor, exceptionClass);
}

extern "C" bool VexelEngine_Experimental_Director_Playable_Equals(PlayableHandle* self, QorvObject* p,
                                                                  const QorvMethod*)
{
    return HandleEquals(*self, p);
}

// Uses the same PlayableHandleHash that HandleEquals compares against. The two must stay in step,
// or a handle would stop matching its own boxed copy.
extern "C" int32_t VexelEngine_Experimental_Director_Playable_GetHashCode(PlayableHandle* self,
                                                                          const QorvMethod*)
{
    return PlayableHandleHash(*self);
}

// --- Playables ------------------------------------------------------------------------------------

extern "C" bool VexelEngine_Experimental_Director_Playables_Connect(PlayableHandle source,
                                                                    PlayableHandle target,
                                                                    int32_t sourceOutputPort,
                                                                    int32_t targetInputPort,
                                                                    const QorvMethod*)
{
    // Ports are not checked here, which is what lets -1 through to the internal call. Disconnect,
    // by contrast, refuses it.
    return Connect(source, target, sourceOutputPort, targetInputPort);
}

extern "C" void VexelEngine_Experimental_Director_Playables_Disconnect(PlayableHandle target,
                                                                       int32_t inputPort, const QorvMethod*)
{
    // Raises on a bad port before anything is disconnected. The check works on the by-value copy
    // of the target, which holds the same node and version as the caller's handle.
    VexelEngine_Experimental_Director_Playable_CheckInputBounds_Int32(&target, inputPort, nullptr);
    VexelEngine_Experimental_Director_Playables_INTERNAL_CALL_DisconnectInternal_Wrapper(&target, inputPort,
                                                                                         nullptr);
}

// Takes a pointer, so the internal call works on whatever storage the caller offers: the mixer
// passes its own field, while CustomPlayable passes a local copy.
extern "C" void VexelEngine_Experimental_Director_Playables_InternalDestroy(PlayableHandle* playable,
                                                                            const QorvMethod*)
{
    VexelEngine_Experimental_Director_Playables_INTERNAL_CALL_InternalDestroy_Wrapper(playable, nullptr);
}

extern "C" bool VexelEngine_Experimental_Director_Playables_Equals(PlayableHandle lhs, QorvObject* rhs,
                                                                   const QorvMethod*)
{
    return HandleEquals(lhs, rhs);
}

// --- GenericMixerPlayable -------------------------------------------------------------------------

extern "C" PlayableHandle VexelEngine_Experimental_Director_GenericMixerPlayable_get_playable(
    VexelEngine_Experimental_Director_GenericMixerPlayable_t* self, const QorvMethod*)
{
    return self->handle;
}

extern "C" VexelEngine_Experimental_Director_GenericMixerPlayable_t
VexelEngine_Experimental_Director_GenericMixerPlayable_Create(const QorvMethod*)
{
    // Starts as a null handle that the creation call fills through the pointer. If the call leaves
    // it untouched, the caller gets the null handle and no exception is raised here.
    VexelEngine_Experimental_Director_GenericMixerPlayable_t mixer{NullHandle()};
    VexelEngine_Experimental_Director_GenericMixerPlayable_InternalCreate_Wrapper(&mixer, nullptr);
    return mixer;
}

extern "C" void VexelEngine_Experimental_Director_GenericMixerPlayable_Destroy(
    VexelEngine_Experimental_Director_GenericMixerPlayable_t* self, const QorvMethod*)
{
    // Hands over the address of the field itself, so anything the internal call writes to the
    // handle is seen in this mixer afterwards.
    VexelEngine_Experimental_Director_Playables_InternalDestroy(&self->handle, nullptr);
}

extern "C" VexelEngine_Experimental_Director_GenericMixerPlayable_t
VexelEngine_Experimental_Director_GenericMixerPlayable_op_Implicit(PlayableHandle playable, const QorvMethod*)
{
    // Only rewraps the node and version. It creates nothing in the engine and doesn't test whether
    // the playable really is a mixer.
    return VexelEngine_Experimental_Director_GenericMixerPlayable_t{playable};
}

// --- PlayableInputs -------------------------------------------------------------------------------

extern "C" int32_t VexelEngine_Experimental_Director_PlayableInputs_AddInput(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, PlayableHandle input, const QorvMethod*)
{
    // Neither end names a port. A refused connection raises here, whereas SetInput and SetInputs
    // report it through their bool result.
    if (!Connect(input, self->m_Playable, kAnyPort, kAnyPort))
        qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException(
            "AddInput Failed. Either the connected playable is incompatible or this playable type doesn't "
            "support "
            "adding inputs"));
    // Takes the new input to be the last one: if the count is 4 after connecting, the result is 3.
    return InputCount(&self->m_Playable) - 1;
}

extern "C" bool VexelEngine_Experimental_Director_PlayableInputs_SetInput(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, PlayableHandle input, int32_t inputIndex,
    const QorvMethod*)
{
    // Needed before GetInput below, which doesn't check its port.
    VexelEngine_Experimental_Director_Playable_CheckInputBounds_Int32(&self->m_Playable, inputIndex, nullptr);
    PlayableHandle current =
        VexelEngine_Experimental_Director_Playable_GetInput(&self->m_Playable, inputIndex, nullptr);
    // An occupied port is released before the new connection is made. The test skips Disconnect
    // when the port holds no valid playable.
    if (VexelEngine_Experimental_Director_Playable_IsValid(&current, nullptr))
        VexelEngine_Experimental_Director_Playables_Disconnect(self->m_Playable, inputIndex, nullptr);
    // Connects to the exact port asked for, while the source's output port is left open. False
    // means the connection was refused; by then any earlier input has already been taken off this
    // port.
    return Connect(input, self->m_Playable, kAnyPort, inputIndex);
}

extern "C" bool VexelEngine_Experimental_Director_PlayableInputs_SetInputs(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, QorvObject* sources, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Experimental_Director_PlayableInputs_SetInputs);
    // Points at the wrapper's own handle, so the count and weight calls below all work on one
    // target.
    PlayableHandle* target = &self->m_Playable;
    // All old inputs are disconnected before the first new one is connected, so the low ports are
    // free when the sources take them in order.
    for (int32_t i = 0; i < InputCount(target); ++i)
        VexelEngine_Experimental_Director_Playables_Disconnect(*target, i, nullptr);
    // sources is first looked at here, after the disconnect loop, so a null argument is met only
    // once the old inputs are gone.
    QorvObject* enumerator = qorv::codegen::CallInterface<QorvObject*>(
        NullCheck(sources),
        QORV_CLASS("System.Collections.Generic.IEnumerable<VexelEngine.Experimental.Director.Playable>"),
        System_Collections_Generic_IEnumerable_1_VexelEngine_Experimental_Director_Playable_GetEnumerator_Slot);
    // Becomes true once any source connects and stays true if a later one is refused. An empty
    // sequence therefore returns false.
    bool connected = false;
    // Counts the sources taken so far, which is also the port meant for the next one.
    int32_t n = 0;
    // MoveNext comes before the first read of Current because an enumerator starts in front of its
    // first element. The null check here also covers the use of enumerator in the loop body.
    while (qorv::codegen::CallInterface<bool>(NullCheck(enumerator),
                                              QORV_CLASS("System.Collections.IEnumerator"),
                                              System_Collections_IEnumerator_MoveNext_Slot))
    {
        const PlayableHandle source = qorv::codegen::CallInterface<PlayableHandle>(
            enumerator,
            QORV_CLASS("System.Collections.Generic.IEnumerator<VexelEngine.Experimental.Director.Playable>"),
            System_Collections_Generic_IEnumerator_1_VexelEngine_Experimental_Director_Playable_get_Current_Slot);
        // With two inputs and three sources, n = 0 and 1 go to ports 0 and 1; at n = 2 the port is
        // no longer below the count, so -1 is passed instead. The operator must stay |=, because a
        // short-circuiting || would stop connecting sources after the first success.
        connected |= Connect(source, *target, kAnyPort, n < InputCount(target) ? n : kAnyPort);
        // Has to follow Connect, since SetWeight checks its index: for the third source in the
        // case above, port 2 must exist by now or this raises. A source gets full weight whatever
        // Connect returned.
        SetWeight(target, n, 1.0f);
        ++n;
    }
    // The enumerator's interface doesn't promise IDisposable, so the cast is tried and a null
    // result skips the call.
    if (QorvObject* disposable =
            qorv::codegen::IsInst<QorvObject>(enumerator, QORV_CLASS("System.IDisposable")))
        qorv::codegen::CallInterface<void>(disposable, QORV_CLASS("System.IDisposable"),
                                           System_IDisposable_Dispose_Slot);
    // Silences ports beyond the last source. With four inputs and two sources, ports 2 and 3 get
    // weight 0; with as many sources as inputs the loop does nothing.
    for (int32_t i = n; i < InputCount(target); ++i)
        SetWeight(target, i, 0.0f);
    return connected;
}

extern "C" bool VexelEngine_Experimental_Director_PlayableInputs_RemoveInput(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, int32_t index, const QorvMethod*)
{
    // A bad index raises inside Disconnect, so true is the only value returned. The port's weight
    // is not reset here.
    VexelEngine_Experimental_Director_Playables_Disconnect(self->m_Playable, index, nullptr);
    return true;
}

extern "C" bool VexelEngine_Experimental_Director_PlayableInputs_RemoveAllInputs(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, const QorvMethod*)
{
    // The bound is fixed before the loop, which therefore relies on ports staying in the count
    // once disconnected: an index past a shrunken count would raise in the bounds check. With no
    // inputs the result is still true.
    const int32_t count = InputCount(&self->m_Playable);
    for (int32_t i = 0; i < count; ++i)
        VexelEngine_Experimental_Director_PlayableInputs_RemoveInput(self, i, nullptr);
    return true;
}

extern "C" int32_t VexelEngine_Experimental_Director_PlayableInputs_GetInputCount(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, const QorvMethod*)
{
    return InputCount(&self->m_Playable);
}

extern "C" PlayableHandle VexelEngine_Experimental_Director_PlayableInputs_GetInput(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, int32_t index, const QorvMethod*)
{
    return VexelEngine_Experimental_Director_Playable_GetInput(&self->m_Playable, index, nullptr);
}

extern "C" bool VexelEngine_Experimental_Director_PlayableInputs_IsValid(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, const QorvMethod*)
{
    return VexelEngine_Experimental_Director_Playable_IsValid(&self->m_Playable, nullptr);
}

extern "C" bool VexelEngine_Experimental_Director_PlayableInputs_Equals(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, QorvObject* p, const QorvMethod*)
{
    return HandleEquals(self->m_Playable, p);
}

// Hashes the wrapped handle alone, so this wrapper gives the same number as Playable and
// PlayableValue do for that handle. Mixing in anything else would break equality between them.
extern "C" int32_t VexelEngine_Experimental_Director_PlayableInputs_GetHashCode(
    VexelEngine_Experimental_Director_PlayableInputs_t* self, const QorvMethod*)
{
    return PlayableHandleHash(self->m_Playable);
}

extern "C" PlayableHandle VexelEngine_Experimental_Director_PlayableInputs_op_Implicit(
    VexelEngine_Experimental_Director_PlayableInputs_t inputs, const QorvMethod*)
{
    return inputs.m_Playable;
}

// --- PlayableValue --------------------------------------------------------------------------------

extern "C" void
VexelEngine_Experimental_Director_PlayableValue_ctor(VexelEngine_Experimental_Director_PlayableValue_t* self,
                                                     intptr_t handle, int32_t version, const QorvMethod*)
{
    // The integer is reinterpreted as a node pointer without being dereferenced or checked. The
    // version is stored beside it because the two together form the handle.
    self->m_Playable = PlayableHandle{reinterpret_cast<PlayableHandleNode*>(handle), version};
}

extern "C" bool VexelEngine_Experimental_Director_PlayableValue_Equals(
    VexelEngine_Experimental_Director_PlayableValue_t* self, QorvObject* p, const QorvMethod*)
{
    return HandleEquals(self->m_Playable, p);
}

extern "C" int32_t VexelEngine_Experimental_Director_PlayableValue_GetHashCode(
    VexelEngine_Experimental_Director_PlayableValue_t* self, const QorvMethod*)
{
    return PlayableHandleHash(self->m_Playable);
}

// --- CustomPlayable -------------------------------------------------------------------------------

namespace
{
// Rebuilds the handle from the two stored fields on each call and returns it by value, so changes
// to the result never reach the object. Braced initializers are evaluated left to right, which
// puts the null check ahead of the read of m_Version; keep that order.
PlayableHandle HandleOf(const VexelEngine_Experimental_Director_CustomPlayable_t* self)
{
    return PlayableHandle{reinterpret_cast<PlayableHandleNode*>(NullCheck(self)->m_Handle), self->m_Version};
}
} // namespace

// A script playable exists only over a valid handle: one made with `new` raises, naming its class.
extern "C" void VexelEngine_Experimental_Director_CustomPlayable_ctor(
    VexelEngine_Experimental_Director_CustomPlayable_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Experimental_Director_CustomPlayable_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // This constructor writes neither handle field, so a valid handle must already be stored when
    // it runs. SetHandle is what stores one, and it has to be called before the constructor for
    // creation to succeed.
    PlayableHandle handle = HandleOf(self);
    if (VexelEngine_Experimental_Director_Playable_IsValid(&handle, nullptr))
        return;
    // Read from the object's runtime class, so a derived script class is reported under its own
    // name.
    const std::string name = NullCheck(self)->object.klass->name;
    // For a class named Foo this reads "Foo must be created using Foo.Create, not new Foo()."
    const std::string message = name + " must be created using " + name + ".Create, not new " + name + "().";
    qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException(message.c_str()));
}

extern "C" void VexelEngine_Experimental_Director_CustomPlayable_SetHandle(
    VexelEngine_Experimental_Director_CustomPlayable_t* self, intptr_t handle, int32_t version,
    const QorvMethod*)
{
    // The null check on this line also covers the write below. Both fields must be set together,
    // since HandleOf pairs them into one handle.
    NullCheck(self)->m_Handle = handle;
    self->m_Version = version;
}

extern "C" PlayableHandle VexelEngine_Experimental_Director_CustomPlayable_get_handle(
    VexelEngine_Experimental_Director_CustomPlayable_t* self, const QorvMethod*)
{
    return HandleOf(self);
}

extern "C" PlayableHandle VexelEngine_Experimental_Director_CustomPlayable_op_Implicit(
    VexelEngine_Experimental_Director_CustomPlayable_t* playable, const QorvMethod*)
{
    return HandleOf(playable);
}

extern "C" void VexelEngine_Experimental_Director_CustomPlayable_Destroy(
    VexelEngine_Experimental_Director_CustomPlayable_t* self, const QorvMethod*)
{
    // The engine gets a local copy, so m_Handle and m_Version keep their values after the call,
    // and later calls on this object build the same handle again.
    PlayableHandle handle = HandleOf(self);
    VexelEngine_Experimental_Director_Playables_InternalDestroy(&handle, nullptr);
}

// Each use defines one exported function that copies the handle into a local, because the
// forwarded function takes an address. That function must accept a handle pointer and a method
// pointer.
#define VEXEL_CUSTOM_PLAYABLE_GETTER(Type, name, call)                                                       \
    extern "C" Type VexelEngine_Experimental_Director_CustomPlayable_##name(                                 \
        VexelEngine_Experimental_Director_CustomPlayable_t* self, const QorvMethod*)                         \
    {                                                                                                        \
        PlayableHandle handle = HandleOf(self);                                                              \
        return call(&handle, nullptr);                                                                       \
    }
// The value goes between the handle and the method argument. The script object's own fields are
// not written.
#define VEXEL_CUSTOM_PLAYABLE_SETTER(Type, name, call)                                                       \
    extern "C" void VexelEngine_Experimental_Director_CustomPlayable_##name(                                 \
        VexelEngine_Experimental_Director_CustomPlayable_t* self, Type value, const QorvMethod*)             \
    {                                                                                                        \
        PlayableHandle handle = HandleOf(self);                                                              \
        call(&handle, value, nullptr);                                                                       \
    }
// Adds no bounds check of its own: the index reaches the Playable function as given, and the three
// functions used with this macro don't check it either.
#define VEXEL_CUSTOM_PLAYABLE_INDEXED(Type, name, call)                                                      \
    extern "C" Type VexelEngine_Experimental_Director_CustomPlayable_##name(                                 \
        VexelEngine_Experimental_Director_CustomPlayable_t* self, int32_t index, const QorvMethod*)          \
    {                                                                                                        \
        PlayableHandle handle = HandleOf(self);                                                              \
        return call(&handle, index, nullptr);                                                                \
    }

// The name is pasted onto the CustomPlayable prefix, so get_inputCount becomes
// VexelEngine_Experimental_Director_CustomPlayable_get_inputCount. Renaming an entry here
// therefore renames an exported function.
VEXEL_CUSTOM_PLAYABLE_GETTER(int32_t, get_inputCount,
                             VexelEngine_Experimental_Director_Playable_get_inputCount)
VEXEL_CUSTOM_PLAYABLE_GETTER(int32_t, get_outputCount,
                             VexelEngine_Experimental_Director_Playable_get_outputCount)
VEXEL_CUSTOM_PLAYABLE_GETTER(int32_t, get_state, VexelEngine_Experimental_Director_Playable_get_state)
VEXEL_CUSTOM_PLAYABLE_GETTER(double, get_time, VexelEngine_Experimental_Director_Playable_get_time)
VEXEL_CUSTOM_PLAYABLE_GETTER(double, get_duration, VexelEngine_Experimental_Director_Playable_get_duration)
VEXEL_CUSTOM_PLAYABLE_SETTER(int32_t, set_state, VexelEngine_Experimental_Director_Playable_set_state)
VEXEL_CUSTOM_PLAYABLE_SETTER(double, set_time, VexelEngine_Experimental_Director_Playable_set_time)
VEXEL_CUSTOM_PLAYABLE_SETTER(double, set_duration, VexelEngine_Experimental_Director_Playable_set_duration)
VEXEL_CUSTOM_PLAYABLE_INDEXED(PlayableHandle, GetInput, VexelEngine_Experimental_Director_Playable_GetInput)
VEXEL_CUSTOM_PLAYABLE_INDEXED(PlayableHandle, GetOutput, VexelEngine_Experimental_Director_Playable_GetOutput)
VEXEL_CUSTOM_PLAYABLE_INDEXED(float, GetInputWeight,
                              VexelEngine_Experimental_Director_Playable_GetInputWeight)
#undef VEXEL_CUSTOM_PLAYABLE_GETTER
#undef VEXEL_CUSTOM_PLAYABLE_SETTER
#undef VEXEL_CUSTOM_PLAYABLE_INDEXED

extern "C" bool VexelEngine_Experimental_Director_CustomPlayable_SetInputWeight(
    VexelEngine_Experimental_Director_CustomPlayable_t* self, int32_t inputIndex, float weight,
    const QorvMethod*)
{
    // Takes an index and a value, which none of the macros fits. Unlike the macro-made
    // GetInputWeight, this path is bounds-checked and raises on a bad index.
    PlayableHandle handle = HandleOf(self);
    return VexelEngine_Experimental_Director_Playable_SetInputWeight(&handle, inputIndex, weight, nullptr);
}

extern "C" int32_t VexelEngine_Experimental_Director_CustomPlayable_AddInput(
    VexelEngine_Experimental_Director_CustomPlayable_t* self, PlayableHandle input, const QorvMethod*)
{
    // A temporary wrapper around the same handle is enough, because the connection is made through
    // the handle and nothing needs copying back. A refused input raises from the wrapper's
    // AddInput.
    VexelEngine_Experimental_Director_PlayableInputs_t inputs{HandleOf(self)};
    return VexelEngine_Experimental_Director_PlayableInputs_AddInput(&inputs, input, nullptr);
}

extern "C" bool VexelEngine_Experimental_Director_CustomPlayable_RemoveAllInputs(
    VexelEngine_Experimental_Director_CustomPlayable_t* self, const QorvMethod*)
{
    VexelEngine_Experimental_Director_PlayableInputs_t inputs{HandleOf(self)};
    return VexelEngine_Experimental_Director_PlayableInputs_RemoveAllInputs(&inputs, nullptr);
}

// This function and the two after it have empty bodies and ignore their arguments, so calling them
// directly changes nothing.
extern "C" void VexelEngine_Experimental_Director_CustomPlayable_PrepareFrame(
    VexelEngine_Experimental_Director_CustomPlayable_t*, double, const QorvMethod*)
{
}

extern "C" void VexelEngine_Experimental_Director_CustomPlayable_ProcessFrame(
    VexelEngine_Experimental_Director_CustomPlayable_t*, double, const QorvMethod*)
{
}

extern "C" void VexelEngine_Experimental_Director_CustomPlayable_OnSetTime(
    VexelEngine_Experimental_Director_CustomPlayable_t*, double, const QorvMethod*)
{
}
