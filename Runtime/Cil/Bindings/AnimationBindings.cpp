// Bodies of the internal calls of VexelEngine.Animation, AnimationState, AnimationClip and Animator
// over the animation module's operations (AnimationBindings.h). States cross as tracked
// references: the managed state holds the native state's address, the native state the GC handle
// of its managed object.
#include <cmath>
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Script calls come in as plain C functions that turn the managed receiver into an engine object
// or a state record, convert strings and fields to native form, and pass the work to the animation
// module or touch the state record directly. Results go back as plain values, new managed strings
// or managed wrappers. A wrapper for a state needs the class table, which is built on first use
// and can be rebuilt or released at any time, so it is fetched anew for every wrap. Parameter
// refusals take a separate path: the module answers with a code, and the reporters turn it into a
// logged warning.
constexpr const char* kEngineAssembly = "VexelEngine.dll";
constexpr const char* kDirector = "VexelEngine.Experimental.Director";

// Null means not built or released, and that is the state in which GetAnimationScriptClasses
// builds and registers.
AnimationScriptClasses* s_Classes = nullptr;
// Null selects the bridge's own look-up.
AnimationScriptClassFinder s_Finder = nullptr;

// One row of the look-up table; a row has no member name, so its position alone decides which
// pointer it fills.
struct ScriptClassEntry
{
    const char* namespaceName;
    const char* className;
    bool required;
};
// Row order must equal the member order of AnimationScriptClasses: row 1 fills animationState, row
// 7 animationClipPlayable, row 13 customAnimationPlayable. All members have the same type and the
// header checks only the size, so two swapped rows still compile and put each class in the other's
// member. A new class needs its row, its member at the same place and a larger count.
constexpr ScriptClassEntry kScriptClassEntries[kAnimationScriptClassCount] = {
    {"VexelEngine", "AnimationEvent", true},
    {"VexelEngine", "AnimationState", false},
    {"VexelEngine", "Animator", false},
    {"VexelEngine", "AnimatorClipInfo", false},
    {"VexelEngine", "AnimatorControllerParameter", false},
    {"VexelEngine", "AnimatorStateInfo", true},
    {"VexelEngine", "AnimatorTransitionInfo", true},
    {kDirector, "AnimationClipPlayable", false},
    {kDirector, "AnimationLayerMixerPlayable", false},
    {kDirector, "AnimationMixerPlayable", false},
    {kDirector, "AnimationOffsetPlayable", false},
    {kDirector, "AnimationPlayable", false},
    {kDirector, "AnimatorControllerPlayable", false},
    {kDirector, "CustomAnimationPlayable", true},
    {"VexelEngine", "HumanBone", true},
    {"VexelEngine", "SkeletonBone", true},
};

QorvClass* FindScriptClass(const ScriptClassEntry& entry)
{
    QorvClass* klass =
        s_Finder != nullptr
            ? s_Finder(kEngineAssembly, entry.namespaceName, entry.className)
            : Scripting::FindClassOptional(kEngineAssembly, entry.namespaceName, entry.className);
    // An optional class that is missing leaves no trace in the log; the null member is then the
    // only sign, so its users have to test it.
    if (klass == nullptr && entry.required)
    {
        FormatBuffer text("Unable to find type [%s]%s.%s", kEngineAssembly, entry.namespaceName,
                          entry.className);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
    }
    return klass;
}
} // namespace

// Frees the old record, so a pointer kept from an earlier GetAnimationScriptClasses dangles after
// a rebuild; fetch the table again instead of storing it.
void BuildAnimationScriptClasses()
{
    // A fresh record replaces the one before.
    if (s_Classes != nullptr)
        FreeWithLabel(s_Classes, kMemScriptManager);
    // The allocation runs no constructor, so the members hold no defined value until the loops
    // below write them.
    s_Classes = static_cast<AnimationScriptClasses*>(
        SK_MALLOC_ALIGNED(kMemScriptManager, sizeof(AnimationScriptClasses), 16));
    // The record is filled as an array of pointers, which works because it holds nothing but class
    // pointers and the header asserts its size as exactly that many.
    QorvClass** members = reinterpret_cast<QorvClass**>(s_Classes);
    // The record is already reachable through s_Classes, so it is cleared completely before the
    // first look-up; code that reads it while look-ups or their log messages run finds null rather
    // than leftover memory.
    for (int32_t i = 0; i < kAnimationScriptClassCount; ++i)
        members[i] = nullptr;
    for (int32_t i = 0; i < kAnimationScriptClassCount; ++i)
        members[i] = FindScriptClass(kScriptClassEntries[i]);
}

void ReleaseAnimationScriptClasses()
{
    if (s_Classes != nullptr)
        FreeWithLabel(s_Classes, kMemScriptManager);
    // Clearing the pointer keeps a second release from freeing the block again and makes the next
    // GetAnimationScriptClasses start over.
    s_Classes = nullptr;
}

AnimationScriptClasses* GetAnimationScriptClasses()
{
    // A rebuild leaves the pointer set, so it does not lead to a second registration; only a
    // release brings control back into this branch.
    if (s_Classes == nullptr)
    {
        BuildAnimationScriptClasses();
        Scripting::RegisterScriptingClassTable(&BuildAnimationScriptClasses, &ReleaseAnimationScriptClasses);
    }
    return s_Classes;
}

void SetAnimationScriptClassFinder(AnimationScriptClassFinder finder)
{
    // Takes effect at the next build; a table that already exists keeps the classes it found.
    s_Finder = finder;
}

void CopyClipInfo(const AnimatorClipInfoRecord& source, AnimatorClipInfoRecord& destination)
{
    // An id whose object is gone is replaced by 0: if no object has id 42 any more, the script
    // receives 0 and not a stale 42.
    destination.clipInstanceID =
        Object::IDToPointer(source.clipInstanceID) != nullptr ? source.clipInstanceID : 0;
    destination.value = source.value;
}

namespace
{
IAnimationScripting& Module()
{
    // The service is read again on every call, so a module that has stopped shows up as a raised
    // exception and not as a stale pointer.
    return *Scripting::RaiseIfNull(GetEngineServices().animationScripting);
}

// The managed state's m_Ptr, right after the object header.
AnimationStateHead& StateOf(QorvObject* self)
{
    // Two cases raise the same text: no managed object at all, and a managed object whose native
    // address is null. The bodies that use the returned reference therefore need no check of their
    // own.
    if (self == nullptr)
        Scripting::RaiseNullReferenceException("%s", AnimationBindingTexts::kStateNullReference);
    auto* state =
        *reinterpret_cast<AnimationStateHead**>(reinterpret_cast<char*>(self) + kNativePointerOffset);
    if (state == nullptr)
        Scripting::RaiseNullReferenceException("%s", AnimationBindingTexts::kStateNullReference);
    return *state;
}

// The state's one managed object while its handle has a target, else a new one.
QorvObject* WrapState(AnimationStateHead* state)
{
    // The wrapper code below works on the address of this handle, while the managed object stores
    // the address of the state; the two must be the same address for the object to lead back to
    // its state.
    static_assert(offsetof(AnimationStateHead, scriptingHandle) == 0, "the handle is the state's first word");
    // A missing state is an ordinary answer, for example from GetState or a queued cross-fade, and
    // reaches the script as null without an exception.
    if (state == nullptr)
        return nullptr;
    // This class is optional in the table, so its absence was not logged at build time; it becomes
    // an exception here, at the first state that has to be wrapped.
    QorvClass* klass = GetAnimationScriptClasses()->animationState;
    return Scripting::GetOrCreateGCHandleWrapper(&state->scriptingHandle, Scripting::RaiseIfNull(klass));
}

Object& Receiver(QorvObject* self)
{
    return *ScriptingWrapperToNativeObject(self);
}

// The instance field of the object's class at that position (declaration order, bases first).
const QorvField* NthInstanceField(QorvClass* klass, int32_t position)
{
    // GetFields keeps its place in this cursor; it must start null and be passed unchanged from
    // one step to the next.
    void* cursor = nullptr;
    int32_t index = 0;
    while (const QorvField* field = qorv::vm::Class::GetFields(klass, &cursor))
    {
        // Skipped fields do not advance the index. With a static field first, then a float and a
        // string, position 0 is the float and position 1 the string.
        if (field->offset < 0 || (field->type->attrs & 0x10) != 0) // static fields
            continue;
        if (index++ == position)
            return field;
    }
    // Reached when the class has too few instance fields; FieldValue turns the null into an
    // exception.
    return nullptr;
}

// Nothing compares T with the field's real type, so the caller must name a type of the same size
// and meaning, and one that may be copied byte by byte.
template <class T> T FieldValue(QorvObject* object, int32_t position)
{
    const QorvField* field = Scripting::RaiseIfNull(NthInstanceField(object->klass, position));
    T value;
    // The offset counts from the start of the object, header included, so it is added to the
    // object's own address.
    std::memcpy(&value, reinterpret_cast<const char*>(object) + field->offset, sizeof(T));
    return value;
}
} // namespace

int32_t AnimatorStringToHash(const QorvString* name)
{
    if (name == nullptr)
        return 0;
    // The hash runs over the UTF-8 form with its explicit length, so characters outside ASCII
    // count as several bytes.
    const EngineString text = Scripting::StringToNative(name);
    // The unsigned checksum is reinterpreted as signed, so about half of all names give negative
    // ids: "123456789" has the checksum 0xCBF43926 and the id -873187034.
    return int32_t(ComputeCRC32(text.c_str(), text.size()));
}

void ReportAnimatorParameterError(int32_t code, const char* name, const Object& animator)
{
    const char* format = nullptr;
    // The code is compared as a whole and not bit by bit, so a combined result such as 2 | 4 = 6
    // matches no case and stays unreported.
    switch (code)
    {
        case kParameterTypeMismatch:
            format = "Parameter type '%s' does not match.";
            break;
        case kParameterMissing:
            format = "Parameter '%s' does not exist.";
            break;
        case kParameterDrivenByCurve:
            format = "Parameter '%s' is controlled by a curve.";
            break;
        default:
            return;
    }
    // A null name is replaced by empty text because a null pointer may not be passed for %s.
    const EngineString message = Format(format, name != nullptr ? name : "");
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, animator.GetInstanceID());
}

void ReportAnimatorParameterErrorById(int32_t code, int32_t id, const Object& animator)
{
    // The id is printed signed, just as scripts see it: -5 becomes "Hash -5". The local string
    // keeps the text alive while the reporter uses it.
    const EngineString name = Format("Hash %d", id);
    ReportAnimatorParameterError(code, name.c_str(), animator);
}

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{
    // --- VexelEngine.AnimationClip -----------------------------------------------------------------

    float VexelEngine_AnimationClip_get_length(QorvObject* self)
    {
        return Module().GetClipLength(Receiver(self));
    }

    float VexelEngine_AnimationClip_get_frameRate(QorvObject* self)
    {
        return Module().GetClipSampleRate(Receiver(self));
    }

    // time, functionName, stringParameter, objectReferenceParameter, floatParameter, intParameter,
    // messageOptions: the event's first seven fields.
    void VexelEngine_AnimationClip_AddEventInternal(QorvObject* self, QorvObject* event)
    {
        // The receiver is resolved before the event is examined, so a bad receiver is the error
        // that surfaces when both are wrong.
        Object& clip = Receiver(self);
        Scripting::RaiseIfNull(event);
        AnimationEventRecord record;
        // The numbers 0 to 6 are positions among the managed event's instance fields. Inserting or
        // reordering a field in the managed class, or giving it a base class with instance fields,
        // shifts them all without any compile error.
        record.time = FieldValue<float>(event, 0);
        record.functionName = Scripting::StringToNative(FieldValue<QorvString*>(event, 1));
        record.data = Scripting::StringToNative(FieldValue<QorvString*>(event, 2));
        // The object parameter is optional: without a native object behind it the event stores id
        // 0 and is still added.
        Object* parameter = ScriptingWrapper::GetCachedPointer(FieldValue<QorvObject*>(event, 3));
        record.objectReferenceInstanceID = parameter != nullptr ? parameter->GetInstanceID() : 0;
        record.floatParameter = FieldValue<float>(event, 4);
        record.intParameter = FieldValue<int32_t>(event, 5);
        record.messageOptions = FieldValue<int32_t>(event, 6);
        // The record and its strings live only until this body returns, so the clip has to copy
        // what it keeps.
        Module().AddClipEvent(clip, record);
    }

    // --- VexelEngine.Animation -------------------------------------------------------------------

    QorvObject* VexelEngine_Animation_get_clip(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(Module().GetDefaultClip(Receiver(self)));
    }

    void VexelEngine_Animation_set_wrapMode(QorvObject* self, int32_t mode)
    {
        Module().SetWrapMode(Receiver(self), mode);
    }

    void VexelEngine_Animation_INTERNAL_CALL_Stop(QorvObject* self)
    {
        Module().Stop(Receiver(self));
    }

    void VexelEngine_Animation_INTERNAL_CALL_Rewind(QorvObject* self)
    {
        Module().Rewind(Receiver(self));
    }

    void VexelEngine_Animation_INTERNAL_CALL_Sample(QorvObject* self)
    {
        Module().Sample(Receiver(self));
    }

    bool VexelEngine_Animation_get_isPlaying(QorvObject* self)
    {
        Object& animation = Receiver(self);
        IAnimationScripting& module = Module();
        // The state list is not built here, unlike in GetStateCount; a component whose list is
        // still empty has count 0 and reports that it is not playing.
        const int32_t count = module.GetStateCount(animation);
        for (int32_t i = 0; i < count; ++i)
            if (const AnimationStateHead* state = module.GetStateAt(animation, i); state && state->enabled)
                return true;
        return false;
    }

    bool VexelEngine_Animation_IsPlaying(QorvObject* self, QorvString* name)
    {
        // Resolving the receiver in a statement of its own fixes the order: its errors come before
        // the name is converted. Inside one call the order of the arguments would be open. The
        // other bodies that take a name do the same.
        Object& animation = Receiver(self);
        // The converted name is a temporary that lives until the end of this full expression, long
        // enough for the call but not for a pointer kept afterwards.
        return Module().IsPlaying(animation, Scripting::StringToNative(name).c_str());
    }

    bool VexelEngine_Animation_Play(QorvObject* self, QorvString* name, int32_t mode)
    {
        Object& animation = Receiver(self);
        return Module().Play(animation, Scripting::StringToNative(name).c_str(), mode);
    }

    void VexelEngine_Animation_CrossFade(QorvObject* self, QorvString* name, float fadeLength, int32_t mode)
    {
        Object& animation = Receiver(self);
        Module().CrossFade(animation, Scripting::StringToNative(name).c_str(), fadeLength, mode);
    }

    QorvObject* VexelEngine_Animation_CrossFadeQueued(QorvObject* self, QorvString* name, float fadeLength,
                                                      int32_t queue, int32_t mode)
    {
        Object& animation = Receiver(self);
        return WrapState(Module().QueueCrossFade(animation, Scripting::StringToNative(name).c_str(),
                                                 fadeLength, queue, mode));
    }

    QorvObject* VexelEngine_Animation_PlayQueued(QorvObject* self, QorvString* name, int32_t queue,
                                                 int32_t mode)
    {
        Object& animation = Receiver(self);
        // Queued play is a queued cross-fade with a fade length of 0, so both script calls share
        // one module operation and the same null result for a missing state.
        return WrapState(
            Module().QueueCrossFade(animation, Scripting::StringToNative(name).c_str(), 0.0f, queue, mode));
    }

    void VexelEngine_Animation_AddClip(QorvObject* self, QorvObject* clip, QorvString* newName,
                                       int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
    {
        Object& animation = Receiver(self);
        Object& native = *ScriptingWrapperToNativeObject(clip);
        // The frame range passes through unchecked; INT32_MIN and INT32_MAX stand for the whole
        // clip.
        Module().AddClip(animation, native, Scripting::StringToNative(newName).c_str(), firstFrame, lastFrame,
                         addLoopFrame);
    }

    void VexelEngine_Animation_RemoveClip(QorvObject* self, QorvObject* clip)
    {
        Object& animation = Receiver(self);
        Module().RemoveClip(animation, *ScriptingWrapperToNativeObject(clip));
    }

    // C linkage allows no overloads, so removal by name needs a symbol different from removal by
    // clip.
    void VexelEngine_Animation_RemoveClip2(QorvObject* self, QorvString* name)
    {
        Object& animation = Receiver(self);
        Module().RemoveClip(animation, Scripting::StringToNative(name).c_str());
    }

    bool VexelEngine_Animation_PlayDefaultAnimation(QorvObject* self, int32_t mode)
    {
        return Module().PlayDefaultAnimation(Receiver(self), mode);
    }

    QorvObject* VexelEngine_Animation_GetState(QorvObject* self, QorvString* name)
    {
        Object& animation = Receiver(self);
        return WrapState(Module().GetState(animation, Scripting::StringToNative(name).c_str()));
    }

    // A negative index fails before the state list is built; every index outside it raises.
    QorvObject* VexelEngine_Animation_GetStateAtIndex(QorvObject* self, int32_t index)
    {
        Object& animation = Receiver(self);
        IAnimationScripting& module = Module();
        if (index >= 0)
        {
            // The list must be built before it is counted, otherwise a fresh component would
            // reject every index. With three states, 0 to 2 return a state, while 3 falls through
            // to the exception.
            module.BuildStates(animation);
            if (index < module.GetStateCount(animation))
                return WrapState(module.GetStateAt(animation, index));
        }
        // No return follows, so the body relies on the raise never coming back.
        Scripting::RaiseVexelException("%s", AnimationBindingTexts::kStateOutOfBounds);
    }

    int32_t VexelEngine_Animation_GetStateCount(QorvObject* self)
    {
        Object& animation = Receiver(self);
        IAnimationScripting& module = Module();
        module.BuildStates(animation);
        return module.GetStateCount(animation);
    }

    // --- VexelEngine.AnimationState --------------------------------------------------------------

    bool VexelEngine_AnimationState_get_enabled(QorvObject* self)
    {
        return StateOf(self).enabled;
    }

    void VexelEngine_AnimationState_set_enabled(QorvObject* self, bool value)
    {
        // Reading the flag goes straight to the record, but changing it goes through the module,
        // as do changes of time, speed and wrap mode.
        Module().SetEnabled(StateOf(self), value);
    }

    void VexelEngine_AnimationState_set_weight(QorvObject* self, float value)
    {
        // Stored as given, without clamping and without a mark in the change mask.
        StateOf(self).weight = value;
    }

    void VexelEngine_AnimationState_set_wrapMode(QorvObject* self, int32_t mode)
    {
        Module().SetWrapMode(StateOf(self), mode);
    }

    float VexelEngine_AnimationState_get_time(QorvObject* self)
    {
        // Time is kept in double precision and narrowed only for the script; at 100000 seconds
        // neighbouring float values are already about 0.008 seconds apart.
        return float(StateOf(self).time);
    }

    void VexelEngine_AnimationState_set_time(QorvObject* self, float value)
    {
        Module().SetTime(StateOf(self), value);
    }

    // A state without length (a zero-length clip) is at 0, not at the quotient's infinity or NaN.
    float VexelEngine_AnimationState_get_normalizedTime(QorvObject* self)
    {
        const AnimationStateHead& state = StateOf(self);
        if (state.length == 0.0f)
            return 0.0f;
        // The quotient is not wrapped into 0 to 1: time 2.5 in a clip of length 2 gives 1.25, so
        // the whole part counts finished passes.
        return float(state.time / state.length);
    }

    void VexelEngine_AnimationState_set_normalizedTime(QorvObject* self, float value)
    {
        AnimationStateHead& state = StateOf(self);
        // The inverse of the getter: 0.25 in a clip of length 2 sets the time to 0.5 seconds. The
        // value is widened first so that the product is formed in double precision.
        Module().SetTime(state, double(value) * state.length);
    }

    float VexelEngine_AnimationState_get_speed(QorvObject* self)
    {
        return StateOf(self).speed;
    }

    void VexelEngine_AnimationState_set_speed(QorvObject* self, float value)
    {
        Module().SetSpeed(StateOf(self), value);
    }

    float VexelEngine_AnimationState_get_length(QorvObject* self)
    {
        return StateOf(self).length;
    }

    void VexelEngine_AnimationState_set_layer(QorvObject* self, int32_t value)
    {
        AnimationStateHead& state = StateOf(self);
        state.layer = value;
        // The new layer is written directly, so this bit is what marks the change. It is or-ed in
        // to keep other pending marks, and it is set even when the value equals the old layer.
        state.changeMask |= AnimationStateHead::kChangedLayer;
    }

    QorvObject* VexelEngine_AnimationState_get_clip(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(StateOf(self).clip);
    }

    void VexelEngine_AnimationState_AddMixingTransform(QorvObject* self, QorvObject* mix, bool recursive)
    {
        AnimationStateHead& state = StateOf(self);
        Module().AddMixingTransform(state, *ScriptingWrapperToNativeObject(mix), recursive);
    }

    QorvString* VexelEngine_AnimationState_get_name(QorvObject* self)
    {
        return Scripting::NewStringFromUTF8(StateOf(self).name.c_str());
    }

    void VexelEngine_AnimationState_set_blendMode(QorvObject* self, int32_t mode)
    {
        StateOf(self).blendMode = mode;
    }

    // --- VexelEngine.Animator --------------------------------------------------------------------

    // All zero when the layer is invalid or the animator has no controller.
    AnimatorStateInfoWords VexelEngine_Animator_GetCurrentAnimatorStateInfo(QorvObject* self, int32_t layer)
    {
        Object& animator = Receiver(self);
        // The zeros matter: the module leaves the result untouched when it fails, and its return
        // value is not looked at here.
        AnimatorStateInfoWords info{};
        Module().GetAnimatorStateInfo(animator, layer, 0, info);
        return info;
    }

    void VexelEngine_Animator_set_speed(QorvObject* self, float speed)
    {
        Module().SetAnimatorSpeed(Receiver(self), speed);
    }

    void VexelEngine_Animator_Play(QorvObject* self, int32_t stateHash, int32_t layer, float normalizedTime)
    {
        // The script passes the hash before the layer, the module takes the layer first. Both are
        // int32_t, so a mix-up would compile without complaint.
        Module().PlayAnimator(Receiver(self), layer, stateHash, normalizedTime, 0, 0);
    }

    void VexelEngine_Animator_StopPlayback(QorvObject* self)
    {
        Module().StopPlayback(Receiver(self));
    }

    int32_t VexelEngine_Animator_StringToHash(QorvString* name)
    {
        return AnimatorStringToHash(name);
    }

    // The animator refuses a missing parameter, one of another type or one a curve drives; the
    // refusal is reported as a warning and never raises.
    void VexelEngine_Animator_SetFloatString(QorvObject* self, QorvString* name, float value)
    {
        Object& animator = Receiver(self);
        const AnimatorParameterResult code = Module().SetFloat(animator, AnimatorStringToHash(name), value);
        // A missing controller also enters this branch, but its code 64 matches no message, so the
        // call then does nothing visible.
        if (code != kParameterOk)
        {
            // The text is needed only for the warning, so it is converted again here and not kept
            // on the successful path. A null name was hashed to 0 and is reported as empty text.
            const EngineString text = name != nullptr ? Scripting::StringToNative(name) : EngineString();
            ReportAnimatorParameterError(code, text.c_str(), animator);
        }
    }

    void VexelEngine_Animator_SetBoolID(QorvObject* self, int32_t id, bool value)
    {
        Object& animator = Receiver(self);
        const AnimatorParameterResult code = Module().SetBool(animator, id, value);
        // Only the id is known here and a hash cannot be turned back into a name, so the warning
        // shows the number.
        if (code != kParameterOk)
            ReportAnimatorParameterErrorById(code, id, animator);
    }

    bool VexelEngine_Animator_GetBoolID(QorvObject* self, int32_t id)
    {
        Object& animator = Receiver(self);
        bool value = false;
        const AnimatorParameterResult code = Module().GetBool(animator, id, value);
        if (code != kParameterOk)
        {
            ReportAnimatorParameterErrorById(code, id, animator);
            // After a refusal the script gets a definite false, which it cannot tell from a
            // parameter that is false except by the logged warning.
            return false;
        }
        return value;
    }

    void VexelEngine_Animator_Update(QorvObject* self, float deltaTime)
    {
        Module().UpdateAnimator(Receiver(self), deltaTime);
    }
} // extern "C"
