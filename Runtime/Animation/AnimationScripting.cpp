/*
 * Carries calls from script code to the native animation objects, and carries animation events
 * back to script methods. The first half is thin forwarding: a receiver arrives as a general
 * object or state head, is narrowed to its concrete type by a small helper, and the call is passed
 * on. The event half works in two steps. FindMethod looks a method up by name and records how its
 * parameter is to be filled, then Invoke builds the matching argument and runs it. The two
 * directions share the state's scripting handle, which NewManagedEvent fills and
 * ReleaseAnimationStateWrapper clears.
 */
#include "Runtime/Animation/AnimationScripting.h"
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/TypeRecords.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The receivers come from managed wrappers of the matching script classes.
Animation& AnimationOf(Object& object)
{
    return static_cast<Animation&>(object);
}

// Gives null when the object is not a clip, whereas AnimationOf uses a cast that checks nothing.
// The clip getters and AddClipEvent test for that null themselves, while AddClip and RemoveClip
// hand it on to the animation.
AnimationClip* ClipOf(Object& object)
{
    return dynamic_cast<AnimationClip*>(&object);
}

// Scripts deal in state heads, so every state call goes through here to get from the head to the
// full state it belongs to.
AnimationState& StateOf(AnimationStateHead& head)
{
    return AnimationState::FromHead(head);
}

// Without a time manager the clock reads 0.0, so SetEnabled can still be called then.
double CurrentTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurrentTime() : 0.0;
}
} // namespace

// Cuts the tie between a state and its managed wrapper. A second call on the same state does
// nothing, because the first one leaves the handle at 0.
void ReleaseAnimationStateWrapper(AnimationStateHead& state)
{
    const int32_t handle = state.scriptingHandle;
    // The field is cleared before the early return, so the state forgets its handle even when
    // there is nothing to free or the runtime is not ready. In the latter case neither the wrapper
    // nor the handle is touched.
    state.scriptingHandle = 0;
    if (handle == 0 || handle == Scripting::kNoGCHandle || !qorv::vm::Runtime::IsReady())
        return;
    // Script code may still hold the wrapper after the state has gone, so its native pointer is
    // nulled to keep it from pointing at a dead state. This has to come before the handle is
    // freed, since the handle is the way to find the wrapper. If there is no target, only the
    // write is skipped and the handle is still freed.
    if (QorvObject* wrapper = Scripting::GetGCHandleTarget(handle))
        *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset) = nullptr;
    Scripting::FreeGCHandle(handle);
}

// --- Animation -----------------------------------------------------------------------------------

Object* AnimationModuleScripting::GetDefaultClip(Object& animation)
{
    return AnimationOf(animation).GetClip();
}

void AnimationModuleScripting::SetWrapMode(Object& animation, int32_t wrapMode)
{
    AnimationOf(animation).SetWrapMode(wrapMode);
}

void AnimationModuleScripting::Stop(Object& animation)
{
    AnimationOf(animation).Stop();
}

void AnimationModuleScripting::Rewind(Object& animation)
{
    AnimationOf(animation).Rewind();
}

void AnimationModuleScripting::Sample(Object& animation)
{
    AnimationOf(animation).Sample();
}

// The name must not be null, because a std::string is built from it. The same holds for the
// RemoveClip overload that takes a name.
bool AnimationModuleScripting::IsPlaying(Object& animation, const char* name)
{
    return AnimationOf(animation).IsPlaying(std::string(name));
}

bool AnimationModuleScripting::Play(Object& animation, const char* name, int32_t playMode)
{
    return AnimationOf(animation).Play(name, playMode);
}

void AnimationModuleScripting::CrossFade(Object& animation, const char* name, float fadeLength,
                                         int32_t playMode)
{
    AnimationOf(animation).CrossFade(name, fadeLength, playMode);
}

AnimationStateHead* AnimationModuleScripting::QueueCrossFade(Object& animation, const char* name,
                                                             float fadeLength, int32_t queueMode,
                                                             int32_t playMode)
{
    return AnimationOf(animation).CrossFadeQueued(name, fadeLength, queueMode, playMode);
}

void AnimationModuleScripting::AddClip(Object& animation, Object& clip, const char* newName,
                                       int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    AnimationOf(animation).AddClip(ClipOf(clip), newName, firstFrame, lastFrame, addLoopFrame);
}

void AnimationModuleScripting::RemoveClip(Object& animation, Object& clip)
{
    AnimationOf(animation).RemoveClip(ClipOf(clip));
}

void AnimationModuleScripting::RemoveClip(Object& animation, const char* name)
{
    AnimationOf(animation).RemoveClip(std::string(name));
}

bool AnimationModuleScripting::PlayDefaultAnimation(Object& animation, int32_t playMode)
{
    return AnimationOf(animation).PlayDefaultAnimation(playMode);
}

AnimationStateHead* AnimationModuleScripting::GetState(Object& animation, const char* name)
{
    return AnimationOf(animation).GetState(name);
}

// Makes the same call as GetStateCount and drops the number, for callers that want the states but
// not their count.
void AnimationModuleScripting::BuildStates(Object& animation)
{
    AnimationOf(animation).GetStateCount();
}

int32_t AnimationModuleScripting::GetStateCount(Object& animation)
{
    return AnimationOf(animation).GetStateCount();
}

AnimationStateHead* AnimationModuleScripting::GetStateAt(Object& animation, int32_t index)
{
    return AnimationOf(animation).GetStateAtIndex(index);
}

// --- AnimationState ------------------------------------------------------------------------------

void AnimationModuleScripting::SetEnabled(AnimationStateHead& state, bool enabled)
{
    // Enabling is the one state setter here that also needs the present time, so it is read at the
    // moment of the call.
    StateOf(state).SetEnabled(enabled, CurrentTime());
}

void AnimationModuleScripting::SetWrapMode(AnimationStateHead& state, int32_t wrapMode)
{
    StateOf(state).SetWrapMode(wrapMode);
}

void AnimationModuleScripting::SetTime(AnimationStateHead& state, double time)
{
    StateOf(state).SetTime(time);
}

void AnimationModuleScripting::SetSpeed(AnimationStateHead& state, float speed)
{
    StateOf(state).SetSpeed(speed);
}

void AnimationModuleScripting::AddMixingTransform(AnimationStateHead& state, Object& transform,
                                                  bool recursive)
{
    // The object is known only by its base type, so the cast tests it. The refusal below must
    // leave the function on null, because the last line dereferences the result.
    Transform* mixing = dynamic_cast<Transform*>(&transform);
    SK_REFUSE_IF_VOID(mixing == nullptr, "AddMixingTransform: the object is not a transform");
    StateOf(state).AddMixingTransform(*mixing, recursive);
}

// --- AnimationClip -------------------------------------------------------------------------------

float AnimationModuleScripting::GetClipLength(Object& clip)
{
    // An object that is not a clip reports a length of 0, and GetClipSampleRate does likewise, so
    // a caller that divides by either value has to allow for zero.
    AnimationClip* animationClip = ClipOf(clip);
    return animationClip != nullptr ? animationClip->GetRangeLength() : 0.0f;
}

float AnimationModuleScripting::GetClipSampleRate(Object& clip)
{
    AnimationClip* animationClip = ClipOf(clip);
    return animationClip != nullptr ? animationClip->GetSampleRate() : 0.0f;
}

void AnimationModuleScripting::AddClipEvent(Object& clip, const AnimationEventRecord& record)
{
    AnimationClip* animationClip = ClipOf(clip);
    if (animationClip == nullptr)
        return;
    // The record is copied field by field into the native event type. Both strings pass through
    // c_str(), so text after an embedded null character is not carried over. The object reference
    // travels as an instance ID and not as a pointer.
    AnimationEvent event;
    event.time = record.time;
    event.functionName = record.functionName.c_str();
    event.data = record.data.c_str();
    event.objectReferenceParameter = PPtr<Object>(record.objectReferenceInstanceID);
    event.floatParameter = record.floatParameter;
    event.intParameter = record.intParameter;
    event.messageOptions = record.messageOptions;
    animationClip->AddEvent(event);
}

// --- Animator: the module's Animator answers; another class under its id answers as an animator
// without a controller ---------------------------------------------------------------------------

namespace
{
// Returns null unless the object can be used as this module's Animator, and the animator functions
// below treat null as their no-animator case.
Animator* AsAnimator(Object& object)
{
    // The class id alone is not enough, since another class may be registered under it. The
    // registered type must be the very one Animator reports, and the object must also be of that
    // type, before the unchecked cast below is valid.
    const RTTI* type = Object::ClassIDToRTTI(ClassID::Animator);
    if (type == nullptr || type != Animator::GetTypeStatic() || !object.Is<Animator>())
        return nullptr;
    return static_cast<Animator*>(&object);
}
} // namespace

// When there is no animator the && stops early, so the result is false and the output words keep
// whatever the caller put there.
bool AnimationModuleScripting::GetAnimatorStateInfo(Object& object, int32_t layer, int32_t which,
                                                    AnimatorStateInfoWords& result)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr && animator->GetCurrentAnimatorStateInfo(layer, which, result);
}

void AnimationModuleScripting::SetAnimatorSpeed(Object& object, float speed)
{
    if (Animator* animator = AsAnimator(object))
        animator->SetSpeed(speed);
}

void AnimationModuleScripting::StopPlayback(Object& object)
{
    if (Animator* animator = AsAnimator(object))
        animator->StopPlayback();
}

void AnimationModuleScripting::PlayAnimator(Object& object, int32_t layer, int32_t stateHash, float normalizedTime,
                                            int32_t option1, int32_t option2)
{
    // The two integer options are handed on as floats, so an option1 of 3 reaches the animator as
    // 3.0f.
    if (Animator* animator = AsAnimator(object))
        animator->Play(layer, stateHash, normalizedTime, float(option1), float(option2));
}

void AnimationModuleScripting::UpdateAnimator(Object& object, float deltaTime)
{
    if (Animator* animator = AsAnimator(object))
        animator->Update(deltaTime);
}

AnimatorParameterResult AnimationModuleScripting::SetFloat(Object& object, int32_t id, float value)
{
    Animator* animator = AsAnimator(object);
    // The animator's own return code is converted straight to the result enum, so the two sets of
    // values must stay in step. kAnimatorNoController is the answer when AsAnimator finds nothing,
    // and SetBool and GetBool follow the same pattern.
    return animator != nullptr ? AnimatorParameterResult(animator->SetFloat(id, value)) : kAnimatorNoController;
}

AnimatorParameterResult AnimationModuleScripting::SetBool(Object& object, int32_t id, bool value)
{
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? AnimatorParameterResult(animator->SetBool(id, value)) : kAnimatorNoController;
}

AnimatorParameterResult AnimationModuleScripting::GetBool(Object& object, int32_t id, bool& value)
{
    // Set first so that the caller reads a defined value, false, even when there is no animator to
    // ask.
    value = false;
    Animator* animator = AsAnimator(object);
    return animator != nullptr ? AnimatorParameterResult(animator->GetBool(id, value)) : kAnimatorNoController;
}

// The playable operations are the director's graph operations.
PlayableHandle AnimationModuleScripting::GetHandle(Playable& playable)
{
    return PlayableGraph::GetHandle(&playable);
}

PlayableHandle AnimationModuleScripting::CreatePlayable(int32_t kind)
{
    return PlayableGraph::CreateFromScript(kind);
}

void AnimationModuleScripting::DestroyPlayable(Playable& playable)
{
    PlayableGraph::DestroyFromScript(&playable);
}

bool AnimationModuleScripting::Connect(Playable* source, Playable& target, int32_t sourceOutputPort,
                                       int32_t targetInputPort)
{
    // The source is a pointer and may be null, while the target is a reference and must exist. The
    // graph answers with a number, and any nonzero value counts as connected.
    return PlayableGraph::Connect(source, &target, sourceOutputPort, targetInputPort) != 0;
}

void AnimationModuleScripting::Disconnect(Playable& target, int32_t inputPort)
{
    PlayableGraph::Disconnect(&target, inputPort);
}

void AnimationModuleScripting::SetInputWeight(Playable& playable, int32_t index, float weight)
{
    PlayableGraph::SetInputWeight(&playable, index, weight);
}

// --- Animation events ----------------------------------------------------------------------------

namespace
{
// The cast is unchecked, so the component passed in must really be a CilBehaviour. The result can
// be null, and each caller tests for it before using the object's class.
QorvObject* ScriptObjectOf(Vexel::Component& behaviour)
{
    return static_cast<CilBehaviour&>(behaviour).GetCachedScriptingObject();
}

// Decides from a parameter's declared type which kind of argument can fill it. Invoke later
// switches on the same kinds, so a new kind has to be added in both places.
AnimationEventParameter ClassifyParameter(const QorvType* type)
{
    constexpr uint8_t kInt32 = 0x08, kSingle = 0x0C, kString = 0x0E, kValueType = 0x11, kClass = 0x12;
    if (type == nullptr)
        return AnimationEventParameter::kUnsupported;
    // A by-reference parameter is refused whatever it refers to: a ref float is unsupported,
    // although its type code alone would match kSingle.
    if (type->byref)
        return AnimationEventParameter::kUnsupported;
    switch (type->type)
    {
    case kSingle:
        return AnimationEventParameter::kFloat;
    case kInt32:
        return AnimationEventParameter::kInt;
    case kString:
        return AnimationEventParameter::kString;
    case kValueType:
    {
        // Enums and structs share this type code, so the class has to be looked up to tell them
        // apart. Only enums are accepted.
        QorvClass* klass = qorv::vm::Class::FromType(type);
        return klass != nullptr && qorv::vm::Class::IsEnum(klass) ? AnimationEventParameter::kEnum
                                                                  : AnimationEventParameter::kUnsupported;
    }
    case kClass:
    {
        QorvClass* klass = qorv::vm::Class::FromType(type);
        if (klass == nullptr)
            return AnimationEventParameter::kUnsupported;
        // The event class is compared for identity, so a class derived from it does not match
        // here.
        if (klass == GetAnimationScriptClasses()->animationEvent)
            return AnimationEventParameter::kAnimationEvent;
        const CoreScriptingClasses* core = GetCoreScriptingClasses();
        // A class parameter qualifies if it is the engine's base object class or derives from it.
        // Other classes are refused, and so is every class at this point while the core classes
        // are not available.
        QorvClass* engineObject = core != nullptr ? core->object : nullptr;
        if (engineObject != nullptr &&
            (klass == engineObject || qorv::vm::Class::HasParent(klass, engineObject)))
            return AnimationEventParameter::kObject;
        return AnimationEventParameter::kUnsupported;
    }
    default:
        return AnimationEventParameter::kUnsupported;
    }
}

// Writes raw bytes at the field's offset from the start of the object. T must therefore have
// exactly the managed field's size: a float writes four bytes, and a wider type would run into the
// neighbouring field. A name the class does not have is skipped silently, so the names used below
// must match the script class.
template <class T> void SetField(QorvObject* object, const char* name, const T& value)
{
    if (QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name))
        std::memcpy(reinterpret_cast<char*>(object) + field->offset, &value, sizeof(T));
}

// A new managed event filled from the native one and its sender.
QorvObject* NewManagedEvent(const AnimationEvent& event, const AnimationEventSender& sender)
{
    QorvClass* klass = GetAnimationScriptClasses()->animationEvent;
    if (klass == nullptr)
        return nullptr;
    QorvObject* managed = qorv::vm::Object::New(klass);
    if (managed == nullptr)
        return nullptr;
    SetField(managed, "m_Time", event.time);
    SetField(managed, "m_FunctionName", Scripting::NewStringFromUTF8(event.functionName.c_str()));
    SetField(managed, "m_StringParameter", Scripting::NewStringFromUTF8(event.data.c_str()));
    SetField(managed, "m_ObjectReferenceParameter",
             Scripting::InstanceIDToManagedObject(event.objectReferenceParameter.GetInstanceID()));
    SetField(managed, "m_FloatParameter", event.floatParameter);
    SetField(managed, "m_IntParameter", event.intParameter);
    SetField(managed, "m_MessageOptions", event.messageOptions);
    // The state takes precedence over the clip info. With both set the source is 1, with only the
    // clip info it is 2, and with neither it is 0.
    const int32_t source = sender.state != nullptr ? 1 : (sender.clipInfo != nullptr ? 2 : 0);
    SetField(managed, "m_Source", source);
    if (sender.state != nullptr)
    {
        QorvClass* stateClass = GetAnimationScriptClasses()->animationState;
        // The address of the state's handle is passed so that the wrapper stays tied to the state
        // through that field. It is the same field ReleaseAnimationStateWrapper reads and clears.
        QorvObject* wrapper =
            stateClass != nullptr
                ? Scripting::GetOrCreateGCHandleWrapper(&sender.state->scriptingHandle, stateClass)
                : nullptr;
        SetField(managed, "m_StateSender", wrapper);
    }
    return managed;
}
} // namespace

// Fills the output only on success. On a false return it is left as it was, so callers must check
// the result before using it.
bool AnimationEventScriptingRuntime::FindMethod(Vexel::Component& behaviour, const char* name,
                                                AnimationEventMethod& out)
{
    QorvObject* instance = ScriptObjectOf(behaviour);
    if (instance == nullptr || name == nullptr || name[0] == '\0')
        return false;
    // The search goes by name and passes -1 in place of a real parameter count, so the count is
    // read afterwards from the method that was found.
    const ScriptingMethodHandle found =
        Scripting::FindMethod(instance->klass, name, -1, Scripting::kSearchInstanceOnly);
    if (found.method == nullptr)
        return false;
    out.handle = found.method;
    out.parameterCount = int32_t(qorv::vm::Method::GetParamCount(found.method));
    // kNone covers both no parameters and more than one, and only parameterCount tells them apart:
    // a method with two parameters gives a count of 2 and kNone. A single parameter of an unusable
    // type still returns true, with kUnsupported as its kind.
    out.parameter = out.parameterCount == 1 ? ClassifyParameter(qorv::vm::Method::GetParam(found.method, 0))
                                            : AnimationEventParameter::kNone;
    return true;
}

// ClassifyParameter only establishes that a parameter takes some engine object. This checks one
// particular object against the declared class, so a parameter of a base class accepts an object
// of a derived class but not the reverse.
bool AnimationEventScriptingRuntime::AcceptsObject(const AnimationEventMethod& method, Object& object)
{
    const auto* qorvMethod = static_cast<const QorvMethod*>(method.handle);
    if (qorvMethod == nullptr || qorv::vm::Method::GetParamCount(qorvMethod) != 1)
        return false;
    QorvClass* parameterClass = qorv::vm::Class::FromType(qorv::vm::Method::GetParam(qorvMethod, 0));
    // The test needs the object's managed class, so asking may create its managed counterpart as a
    // side effect.
    QorvObject* managed = Scripting::GetOrCreateManagedObject(&object);
    return parameterClass != nullptr && managed != nullptr &&
           qorv::vm::Class::IsAssignableFrom(parameterClass, managed->klass);
}

std::string AnimationEventScriptingRuntime::GetClassName(Vexel::Component& behaviour)
{
    QorvObject* instance = ScriptObjectOf(behaviour);
    return instance != nullptr ? qorv::vm::Class::GetName(instance->klass) : "";
}

// The method should be one that FindMethod returned for this behaviour, and the argument's kind
// should agree with the parameter recorded there, because neither is checked again here.
void AnimationEventScriptingRuntime::Invoke(Vexel::Component& behaviour, const AnimationEventMethod& method,
                                            const AnimationEventArgument& argument)
{
    QorvObject* instance = ScriptObjectOf(behaviour);
    if (instance == nullptr || method.handle == nullptr)
        return;
    ScriptingMethodHandle handle;
    handle.method = static_cast<const QorvMethod*>(method.handle);
    ScriptingInvocation invocation(instance, handle);
    // The behaviour may be gone when the call returns: the log names it by its id alone.
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    // The kind selects which field of the argument is read. kInt and kEnum both read intValue but
    // add it through different calls. A missing string becomes an empty one, whereas a missing
    // event or object is passed as null.
    switch (argument.kind)
    {
    case AnimationEventParameter::kNone:
        break;
    case AnimationEventParameter::kFloat:
        invocation.AddFloat(argument.floatValue);
        break;
    case AnimationEventParameter::kInt:
        invocation.AddInt(argument.intValue);
        break;
    case AnimationEventParameter::kEnum:
        invocation.AddEnum(argument.intValue);
        break;
    case AnimationEventParameter::kString:
        invocation.AddString(argument.stringValue != nullptr ? argument.stringValue->c_str() : "");
        break;
    case AnimationEventParameter::kAnimationEvent:
        invocation.AddObject(argument.event != nullptr ? NewManagedEvent(*argument.event, argument.sender)
                                                       : nullptr);
        break;
    case AnimationEventParameter::kObject:
        invocation.AddObject(argument.object != nullptr ? Scripting::GetOrCreateManagedObject(argument.object)
                                                        : nullptr);
        break;
    // Any other kind, kUnsupported among them, leaves before the call, so the script method does
    // not run with an argument missing.
    default:
        return;
    }
    // An exception from the script comes back through this pointer, and the function returns
    // nothing to its caller about it.
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}
