// The managed members of the legacy animation, its states, clips and events, and the animator
// (Animation.decl): default arguments over the internal calls, the state enumerator, and the
// animator's state and transition records.
#include <cstdint>
#include <limits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Animation.usages.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/AnimatorClipInfo.h"
#include "VexelEngine/AnimatorStateInfo.h"
#include "VexelEngine/AnimatorTransitionInfo.h"
#include "VexelEngine/Debug.h"

using qorv::codegen::NullCheck;

namespace
{
// Passed by the CrossFade and CrossFadeQueued overloads that take no fade length.
constexpr float kDefaultFadeLength = 0.3f;
// The smallest and largest int32_t together form a frame range that no clip can exceed, which is
// how AddClip without frames asks for the whole clip.
constexpr int32_t kWholeClipFirstFrame = std::numeric_limits<int32_t>::min();
constexpr int32_t kWholeClipLastFrame = std::numeric_limits<int32_t>::max();
// The values of an event's m_Source that the getters at the end test for. With any other value,
// both isFiredBy getters give false.
constexpr int32_t kFiredByLegacy = 1;
constexpr int32_t kFiredByAnimator = 2;

// Names of states, tags and transitions are turned into hashes here before they are played or
// compared. The IsName and IsTag tests therefore compare numbers, not text, and work as long as
// the records hold hashes from the same function.
int32_t StringToHash(QorvString* name)
{
    return VexelEngine_Animator_StringToHash_Wrapper(name, nullptr);
}
} // namespace

// --- AnimationClip --------------------------------------------------------------------------------

extern "C" void VexelEngine_AnimationClip_AddEvent(VexelEngine_AnimationClip_t* self,
                                                   VexelEngine_AnimationEvent_t* evt, const QorvMethod*)
{
    // The null test has to come first, because the address of the event's object part is taken
    // from evt below.
    if (evt == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("evt"));
    // The internal call takes the event as a general object, hence the pointer to its object part.
    VexelEngine_AnimationClip_AddEventInternal_Wrapper(self, &evt->object, nullptr);
}

// --- Animation ------------------------------------------------------------------------------------

extern "C" void VexelEngine_Animation_Stop(VexelEngine_Animation_t* self, const QorvMethod*)
{
    // This call and the next two take just the animation and no name, so they concern the
    // animation as a whole.
    VexelEngine_Animation_INTERNAL_CALL_Stop_Wrapper(self, nullptr);
}

extern "C" void VexelEngine_Animation_Rewind(VexelEngine_Animation_t* self, const QorvMethod*)
{
    VexelEngine_Animation_INTERNAL_CALL_Rewind_Wrapper(self, nullptr);
}

extern "C" void VexelEngine_Animation_Sample(VexelEngine_Animation_t* self, const QorvMethod*)
{
    VexelEngine_Animation_INTERNAL_CALL_Sample_Wrapper(self, nullptr);
}

extern "C" VexelEngine_AnimationState_t* VexelEngine_Animation_get_Item(VexelEngine_Animation_t* self,
                                                                        QorvString* name, const QorvMethod*)
{
    // The result can be null, which GetClip below allows for; callers that index by name have to
    // do the same.
    return VexelEngine_Animation_GetState_Wrapper(self, name, nullptr);
}

// The same internal call as the overload with a mode, with 0 filled in. The bool is handed back
// unchanged.
extern "C" bool VexelEngine_Animation_Play_Managed(VexelEngine_Animation_t* self, const QorvMethod*)
{
    return VexelEngine_Animation_PlayDefaultAnimation_Wrapper(self, 0, nullptr);
}

// The mode goes on as a plain number, without a range check here.
extern "C" bool VexelEngine_Animation_Play_VexelEngine_PlayMode(VexelEngine_Animation_t* self, int32_t mode,
                                                                const QorvMethod*)
{
    return VexelEngine_Animation_PlayDefaultAnimation_Wrapper(self, mode, nullptr);
}

extern "C" bool VexelEngine_Animation_Play_String(VexelEngine_Animation_t* self, QorvString* animation,
                                                  const QorvMethod*)
{
    // Mode 0 again, so playing by name and playing the default clip share one default mode.
    return VexelEngine_Animation_Play_String_VexelEngine_PlayMode_Wrapper(self, animation, 0, nullptr);
}

extern "C" void VexelEngine_Animation_CrossFade_String(VexelEngine_Animation_t* self, QorvString* animation,
                                                       const QorvMethod*)
{
    // Fills in both the default fade length and mode 0. The overload below differs only in passing
    // the caller's length, so a change to the default mode has to be made in both.
    VexelEngine_Animation_CrossFade_String_Single_VexelEngine_PlayMode_Wrapper(
        self, animation, kDefaultFadeLength, 0, nullptr);
}

extern "C" void VexelEngine_Animation_CrossFade_String_Single(VexelEngine_Animation_t* self,
                                                              QorvString* animation, float fadeLength,
                                                              const QorvMethod*)
{
    // fadeLength is passed on as given; neither 0 nor a negative value is treated specially here.
    VexelEngine_Animation_CrossFade_String_Single_VexelEngine_PlayMode_Wrapper(self, animation, fadeLength, 0,
                                                                               nullptr);
}

extern "C" VexelEngine_AnimationState_t*
VexelEngine_Animation_CrossFadeQueued_String(VexelEngine_Animation_t* self, QorvString* animation,
                                             const QorvMethod*)
{
    // The two zeros are different enums: first the queue mode, then the play mode, as the order in
    // the wrapper's name shows. Both are plain int32_t, so the compiler would not notice a swap.
    return VexelEngine_Animation_CrossFadeQueued_String_Single_VexelEngine_QueueMode_VexelEngine_PlayMode_Wrapper(
        self, animation, kDefaultFadeLength, 0, 0, nullptr);
}

extern "C" VexelEngine_AnimationState_t*
VexelEngine_Animation_CrossFadeQueued_String_Single(VexelEngine_Animation_t* self, QorvString* animation,
                                                    float fadeLength, const QorvMethod*)
{
    // Keeps the caller's fade length and the same two default modes as the overload above.
    return VexelEngine_Animation_CrossFadeQueued_String_Single_VexelEngine_QueueMode_VexelEngine_PlayMode_Wrapper(
        self, animation, fadeLength, 0, 0, nullptr);
}

extern "C" VexelEngine_AnimationState_t*
VexelEngine_Animation_PlayQueued_String(VexelEngine_Animation_t* self, QorvString* animation,
                                        const QorvMethod*)
{
    // There is no fade argument in this call, so the zeros directly after the name are the queue
    // mode and the play mode.
    return VexelEngine_Animation_PlayQueued_String_VexelEngine_QueueMode_VexelEngine_PlayMode_Wrapper(
        self, animation, 0, 0, nullptr);
}

extern "C" void VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(
    VexelEngine_Animation_t* self, VexelEngine_AnimationClip_t* clip, QorvString* newName, const QorvMethod*)
{
    // Both AddClip overloads end in the full form with false as its last argument; this one also
    // widens the frame range to the whole clip.
    VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String_Int32_Int32_Boolean_Wrapper(
        self, clip, newName, kWholeClipFirstFrame, kWholeClipLastFrame, false, nullptr);
}

extern "C" void VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String_Int32_Int32(
    VexelEngine_Animation_t* self, VexelEngine_AnimationClip_t* clip, QorvString* newName, int32_t firstFrame,
    int32_t lastFrame, const QorvMethod*)
{
    // The frames are passed on as given, without a test that firstFrame comes before lastFrame.
    VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String_Int32_Int32_Boolean_Wrapper(
        self, clip, newName, firstFrame, lastFrame, false, nullptr);
}

extern "C" void VexelEngine_Animation_RemoveClip_String(VexelEngine_Animation_t* self, QorvString* clipName,
                                                        const QorvMethod*)
{
    // Removal by name has an internal call of its own, RemoveClip2.
    VexelEngine_Animation_RemoveClip2_Wrapper(self, clipName, nullptr);
}

// No state, or a state whose native state is gone, has no clip to ask for.
extern "C" VexelEngine_AnimationClip_t* VexelEngine_Animation_GetClip(VexelEngine_Animation_t* self,
                                                                      QorvString* name, const QorvMethod*)
{
    VexelEngine_AnimationState_t* state = VexelEngine_Animation_GetState_Wrapper(self, name, nullptr);
    // The order matters: m_Ptr can be read only once state is known not to be null. Both cases end
    // in null, so the caller cannot tell a missing state from one whose native part is gone.
    if (state == nullptr || state->m_Ptr == 0)
        return nullptr;
    return VexelEngine_AnimationState_get_clip_Wrapper(state, nullptr);
}

// Starts a foreach over the states. Each call makes a new enumerator with its own index, so nested
// loops over one animation do not disturb each other.
extern "C" QorvObject* VexelEngine_Animation_GetEnumerator(VexelEngine_Animation_t* self,
                                                           const QorvMethod* method)
{
    // In these methods the prologue comes before the first use of QORV_CLASS, QORV_STRING or
    // QORV_METHOD. The methods without it use none of the three, so one that starts to use them
    // needs the prologue as well.
    QORV_METHOD_PROLOGUE(VexelEngine_Animation_GetEnumerator);
    auto* enumerator = qorv::codegen::New<VexelEngine_Animation_Enumerator_t>(
        QORV_CLASS("VexelEngine.Animation/Enumerator"));
    // The constructor is called as a separate step after the allocation; it sets the index to -1,
    // without which the first MoveNext would skip state 0.
    VexelEngine_Animation_Enumerator_ctor(enumerator, self, nullptr);
    return &enumerator->object;
}

// Keeps a reference to the animation, not a copy of its states, so the enumerator sees later
// changes to them.
extern "C" void VexelEngine_Animation_Enumerator_ctor(VexelEngine_Animation_Enumerator_t* self,
                                                      VexelEngine_Animation_t* outer, const QorvMethod*)
{
    NullCheck(self)->m_Outer = outer;
    // One before the first state, because MoveNext counts up before it compares. self can be used
    // directly here, as the NullCheck in the line above has already passed.
    self->m_CurrentIndex = -1;
}

// Asks for the state at the current index on each read instead of keeping it, so two reads without
// a MoveNext between them make two internal calls. The index is passed on as it stands, also the
// -1 from before the first MoveNext.
extern "C" QorvObject* VexelEngine_Animation_Enumerator_get_Current(VexelEngine_Animation_Enumerator_t* self,
                                                                    const QorvMethod*)
{
    VexelEngine_AnimationState_t* state = VexelEngine_Animation_GetStateAtIndex_Wrapper(
        NullCheck(NullCheck(self)->m_Outer), self->m_CurrentIndex, nullptr);
    // A null state has to stay null; taking the address of its object part is valid only for a
    // real state.
    return state != nullptr ? &state->object : nullptr;
}

// The count is fetched anew at each step, so states added or removed during the loop change where
// it ends. With two states the index goes from -1 to 0 and 1 with true, then to 2 with false.
// Further calls keep counting up, and Reset brings the index back.
extern "C" bool VexelEngine_Animation_Enumerator_MoveNext(VexelEngine_Animation_Enumerator_t* self,
                                                          const QorvMethod*)
{
    const int32_t count =
        VexelEngine_Animation_GetStateCount_Wrapper(NullCheck(NullCheck(self)->m_Outer), nullptr);
    ++self->m_CurrentIndex;
    return self->m_CurrentIndex < count;
}

extern "C" void VexelEngine_Animation_Enumerator_Reset(VexelEngine_Animation_Enumerator_t* self,
                                                       const QorvMethod*)
{
    // The same start value as in the constructor; the two have to agree for a second pass to begin
    // at state 0.
    NullCheck(self)->m_CurrentIndex = -1;
}

// --- AnimationState -------------------------------------------------------------------------------

extern "C" void VexelEngine_AnimationState_AddMixingTransform_VexelEngine_Transform(
    VexelEngine_AnimationState_t* self, VexelEngine_Transform_t* mix, const QorvMethod*)
{
    // This overload fixes the Boolean of the full form to true; a caller who wants false has to
    // use that form.
    VexelEngine_AnimationState_AddMixingTransform_VexelEngine_Transform_Boolean_Wrapper(self, mix, true,
                                                                                        nullptr);
}

// --- Animator -------------------------------------------------------------------------------------

extern "C" void VexelEngine_Animator_SetFloat(VexelEngine_Animator_t* self, QorvString* name, float value,
                                              const QorvMethod*)
{
    // The name goes to the internal call as a string and is not hashed here, unlike in the Play
    // overloads below.
    VexelEngine_Animator_SetFloatString_Wrapper(self, name, value, nullptr);
}

extern "C" bool VexelEngine_Animator_GetBool(VexelEngine_Animator_t* self, int32_t id, const QorvMethod*)
{
    // Takes a parameter id instead of a name, so no hashing is done on the way.
    return VexelEngine_Animator_GetBoolID_Wrapper(self, id, nullptr);
}

extern "C" void VexelEngine_Animator_SetBool(VexelEngine_Animator_t* self, int32_t id, bool value,
                                             const QorvMethod*)
{
    // The counterpart of GetBool: the same kind of id must be used for both to reach the same
    // parameter.
    VexelEngine_Animator_SetBoolID_Wrapper(self, id, value, nullptr);
}

extern "C" void VexelEngine_Animator_Play_String(VexelEngine_Animator_t* self, QorvString* stateName,
                                                 const QorvMethod*)
{
    // Layer -1 and a time of minus infinity stand for the two arguments that this overload does
    // not take. Neither is a usable layer index or time, so they cannot be confused with a
    // caller's real values such as layer 0 or time 0.
    VexelEngine_Animator_Play_Int32_Int32_Single_Wrapper(self, StringToHash(stateName), -1,
                                                         -std::numeric_limits<float>::infinity(), nullptr);
}

extern "C" void VexelEngine_Animator_Play_String_Int32_Single(VexelEngine_Animator_t* self,
                                                              QorvString* stateName, int32_t layer,
                                                              float normalizedTime, const QorvMethod*)
{
    // Only the name is converted; layer and time reach the internal call as the caller gave them.
    VexelEngine_Animator_Play_Int32_Int32_Single_Wrapper(self, StringToHash(stateName), layer, normalizedTime,
                                                         nullptr);
}

extern "C" void VexelEngine_Animator_Play_Int32(VexelEngine_Animator_t* self, int32_t stateNameHash,
                                                const QorvMethod*)
{
    // The caller supplies the hash, so nothing is hashed here. The two fill-in values must match
    // those of the string overload, or the same state would start differently by name and by hash.
    VexelEngine_Animator_Play_Int32_Int32_Single_Wrapper(self, stateNameHash, -1,
                                                         -std::numeric_limits<float>::infinity(), nullptr);
}

// --- AnimatorStateInfo ----------------------------------------------------------------------------

extern "C" bool VexelEngine_AnimatorStateInfo_IsName(AnimatorStateInfoWords* self, QorvString* name,
                                                     const QorvMethod*)
{
    // Hashed once and compared with three fields, so a state answers to its full path, its short
    // name and its path. A match in any one is enough.
    const int32_t hash = StringToHash(name);
    return hash == self->fullPathHash || hash == self->nameHash || hash == self->pathHash;
}

extern "C" int32_t VexelEngine_AnimatorStateInfo_get_shortNameHash(AnimatorStateInfoWords* self,
                                                                   const QorvMethod*)
{
    // The property and field names cross over here: the short name is in the field nameHash, while
    // the property called nameHash reads pathHash.
    return self->nameHash;
}

extern "C" int32_t VexelEngine_AnimatorStateInfo_get_fullPathHash(AnimatorStateInfoWords* self,
                                                                  const QorvMethod*)
{
    // One of the three hashes that IsName accepts.
    return self->fullPathHash;
}

extern "C" int32_t VexelEngine_AnimatorStateInfo_get_nameHash(AnimatorStateInfoWords* self, const QorvMethod*)
{
    // Returns pathHash, not the field that shares this property's name; the field nameHash is
    // reached through shortNameHash. Reading the like-named field here would change the value
    // callers get.
    return self->pathHash;
}

extern "C" float VexelEngine_AnimatorStateInfo_get_normalizedTime(AnimatorStateInfoWords* self,
                                                                  const QorvMethod*)
{
    return self->normalizedTime;
}

extern "C" float VexelEngine_AnimatorStateInfo_get_length(AnimatorStateInfoWords* self, const QorvMethod*)
{
    return self->length;
}

extern "C" float VexelEngine_AnimatorStateInfo_get_speed(AnimatorStateInfoWords* self, const QorvMethod*)
{
    return self->speed;
}

extern "C" float VexelEngine_AnimatorStateInfo_get_speedMultiplier(AnimatorStateInfoWords* self,
                                                                   const QorvMethod*)
{
    return self->speedMultiplier;
}

extern "C" int32_t VexelEngine_AnimatorStateInfo_get_tagHash(AnimatorStateInfoWords* self, const QorvMethod*)
{
    return self->tagHash;
}

extern "C" bool VexelEngine_AnimatorStateInfo_IsTag(AnimatorStateInfoWords* self, QorvString* tag,
                                                    const QorvMethod*)
{
    // Tags have a single hash, so unlike in IsName there is one comparison.
    return StringToHash(tag) == self->tagHash;
}

extern "C" bool VexelEngine_AnimatorStateInfo_get_loop(AnimatorStateInfoWords* self, const QorvMethod*)
{
    // The field is a number in the record, and any value but 0 counts as looping.
    return self->loop != 0;
}

// --- AnimatorTransitionInfo -----------------------------------------------------------------------

extern "C" bool VexelEngine_AnimatorTransitionInfo_IsName(VexelEngine_AnimatorTransitionInfo_t* self,
                                                          QorvString* name, const QorvMethod*)
{
    // Accepts the transition's name or its full path. The name is hashed a second time only if the
    // first comparison fails. The user name is not tried here; IsUserName is the call for it.
    return StringToHash(name) == self->m_Name || StringToHash(name) == self->m_FullPath;
}

extern "C" bool VexelEngine_AnimatorTransitionInfo_IsUserName(VexelEngine_AnimatorTransitionInfo_t* self,
                                                              QorvString* name, const QorvMethod*)
{
    // Compares with the user name alone, so a transition can fail this test and still pass IsName
    // for the same string.
    return StringToHash(name) == self->m_UserName;
}

extern "C" int32_t
VexelEngine_AnimatorTransitionInfo_get_fullPathHash(VexelEngine_AnimatorTransitionInfo_t* self,
                                                    const QorvMethod*)
{
    return self->m_FullPath;
}

extern "C" int32_t VexelEngine_AnimatorTransitionInfo_get_nameHash(VexelEngine_AnimatorTransitionInfo_t* self,
                                                                   const QorvMethod*)
{
    // Here the property and the field agree, unlike in the state record, where nameHash reads the
    // path.
    return self->m_Name;
}

extern "C" int32_t
VexelEngine_AnimatorTransitionInfo_get_userNameHash(VexelEngine_AnimatorTransitionInfo_t* self,
                                                    const QorvMethod*)
{
    return self->m_UserName;
}

extern "C" float
VexelEngine_AnimatorTransitionInfo_get_normalizedTime(VexelEngine_AnimatorTransitionInfo_t* self,
                                                      const QorvMethod*)
{
    return self->m_NormalizedTime;
}

extern "C" bool VexelEngine_AnimatorTransitionInfo_get_anyState(VexelEngine_AnimatorTransitionInfo_t* self,
                                                                const QorvMethod*)
{
    return self->m_AnyState;
}

extern "C" bool VexelEngine_AnimatorTransitionInfo_get_entry(VexelEngine_AnimatorTransitionInfo_t* self,
                                                             const QorvMethod*)
{
    // m_TransitionType is a set of bits: the value 2 marks entry and 4 marks exit. With 2 this is
    // true and get_exit false, with 6 both are true, and with 1 both are false.
    return (self->m_TransitionType & (1 << 1)) != 0;
}

extern "C" bool VexelEngine_AnimatorTransitionInfo_get_exit(VexelEngine_AnimatorTransitionInfo_t* self,
                                                            const QorvMethod*)
{
    // Tests bit 2, value 4, apart from the entry bit, so the two answers do not exclude each
    // other.
    return (self->m_TransitionType & (1 << 2)) != 0;
}

// --- AnimationEvent -------------------------------------------------------------------------------

extern "C" void VexelEngine_AnimationEvent_ctor(VexelEngine_AnimationEvent_t* self, const QorvMethod* method)
{
    // Runs the base object's constructor first, then gives both string fields an empty string, so
    // that reading them from a new event does not yield null. The other fields are not set here.
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationEvent_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    self->m_FunctionName = qorv::codegen::NewString("");
    self->m_StringParameter = qorv::codegen::NewString("");
}

// Writes one getter and one setter for a field of the event. Type is the type of both the result
// and the new value, name becomes part of the two function names, and field is the member they
// use. A null event is caught by NullCheck before the field is touched.
#define VEXEL_ANIMATION_EVENT_PROPERTY(Type, name, field)                                                    \
    extern "C" Type VexelEngine_AnimationEvent_get_##name(VexelEngine_AnimationEvent_t* self,                \
                                                          const QorvMethod*)                                 \
    {                                                                                                        \
        return NullCheck(self)->field;                                                                       \
    }                                                                                                        \
    extern "C" void VexelEngine_AnimationEvent_set_##name(VexelEngine_AnimationEvent_t* self, Type value,    \
                                                          const QorvMethod*)                                 \
    {                                                                                                        \
        NullCheck(self)->field = value;                                                                      \
    }

// The field need not match the property name: data and stringParameter both use m_StringParameter,
// so setting one changes what the other returns.
VEXEL_ANIMATION_EVENT_PROPERTY(float, time, m_Time)
VEXEL_ANIMATION_EVENT_PROPERTY(QorvString*, functionName, m_FunctionName)
VEXEL_ANIMATION_EVENT_PROPERTY(QorvString*, stringParameter, m_StringParameter)
VEXEL_ANIMATION_EVENT_PROPERTY(QorvString*, data, m_StringParameter)
VEXEL_ANIMATION_EVENT_PROPERTY(VexelEngine_Object_t*, objectReferenceParameter, m_ObjectReferenceParameter)
VEXEL_ANIMATION_EVENT_PROPERTY(float, floatParameter, m_FloatParameter)
VEXEL_ANIMATION_EVENT_PROPERTY(int32_t, intParameter, m_IntParameter)
VEXEL_ANIMATION_EVENT_PROPERTY(int32_t, messageOptions, m_MessageOptions)
#undef VEXEL_ANIMATION_EVENT_PROPERTY

extern "C" bool VexelEngine_AnimationEvent_get_isFiredByLegacy(VexelEngine_AnimationEvent_t* self,
                                                               const QorvMethod*)
{
    // Tells whether animationState can be read without an error being logged.
    return NullCheck(self)->m_Source == kFiredByLegacy;
}

extern "C" bool VexelEngine_AnimationEvent_get_isFiredByAnimator(VexelEngine_AnimationEvent_t* self,
                                                                 const QorvMethod*)
{
    // The same test for the two animator records, animatorStateInfo and animatorClipInfo.
    return NullCheck(self)->m_Source == kFiredByAnimator;
}

extern "C" VexelEngine_AnimationState_t*
VexelEngine_AnimationEvent_get_animationState(VexelEngine_AnimationEvent_t* self, const QorvMethod* method)
{
    // The check reports and does not stop: for an event from another source the error is logged
    // and the field is still returned as it is. Callers that want no log entry should test
    // isFiredByLegacy first.
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationEvent_get_animationState);
    if (NullCheck(self)->m_Source != kFiredByLegacy)
        VexelEngine_Debug_LogError_Object(
            reinterpret_cast<QorvObject*>(QORV_STRING(
                "AnimationEvent was not fired by an Animation component; it has no animation state.")),
            QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"));
    // No second NullCheck is needed, because the one in the condition above runs on every path to
    // here.
    return self->m_StateSender;
}

extern "C" AnimatorStateInfoWords
VexelEngine_AnimationEvent_get_animatorStateInfo(VexelEngine_AnimationEvent_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationEvent_get_animatorStateInfo);
    // Works like animationState, but for the other source: an event with m_Source 1 logs an error
    // here and none there.
    if (NullCheck(self)->m_Source != kFiredByAnimator)
        VexelEngine_Debug_LogError_Object(
            reinterpret_cast<QorvObject*>(
                QORV_STRING("AnimationEvent was not fired by an Animator; it has no animator state info.")),
            QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"));
    // Returned by value, so changes the caller makes to the record do not reach the event.
    return self->m_AnimatorStateInfo;
}

extern "C" VexelEngine_AnimatorClipInfo_t
VexelEngine_AnimationEvent_get_animatorClipInfo(VexelEngine_AnimationEvent_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationEvent_get_animatorClipInfo);
    // Tests the same source as animatorStateInfo, since both records belong to events fired by an
    // animator. Only the logged text differs, which tells the two getters apart in the log.
    if (NullCheck(self)->m_Source != kFiredByAnimator)
        VexelEngine_Debug_LogError_Object(
            reinterpret_cast<QorvObject*>(
                QORV_STRING("AnimationEvent was not fired by an Animator; it has no animator clip info.")),
            QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"));
    // Also reached after the error has been logged, and then it hands back whatever the field
    // holds.
    return self->m_AnimatorClipInfo;
}
