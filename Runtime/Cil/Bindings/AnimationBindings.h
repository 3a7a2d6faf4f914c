#pragma once
// What the script bindings of the legacy animation component, its states and clips, the animator
// and the director's playables ask of the animation module, and the native records they read.
// The module fills EngineServices::animationScripting while it runs; without it there are no
// animation objects for a script to reach, and the playable calls that create or change a graph
// raise System.NullReferenceException "(null)".
//
// Receivers are engine objects (Animation, AnimationClip, Animator) handed over as Object&, states
// as the module's AnimationState records, playables as the director's Playable objects.
//
// Texts the bindings raise or log (see also the playable texts of PlayableHandle.h):
//   kStateOutOfBounds (VexelEngine.VexelException), kStateNullReference ("GetRef").
//
// Thread rules: main thread only, like every caller.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

class Object;
class Playable;
struct PlayableHandle;
struct QorvClass;
struct QorvString;

namespace AnimationBindingTexts
{
constexpr const char* kStateOutOfBounds = "Animation State out of bounds!";
constexpr const char* kStateNullReference = "GetRef";
} // namespace AnimationBindingTexts

// The part of a legacy animation state that the bindings read and write directly. The module's
// state begins with these fields; `scriptingHandle` must stay its first word (the tracked
// reference's managed object holds the state's address and finds its handle there).
struct AnimationStateHead
{
    int32_t scriptingHandle = 0; // GC handle of the managed state, 0 when none
    bool enabled = false;
    float weight = 0.0f;
    double time = 0.0; // seconds
    float speed = 1.0f;
    float length = 0.0f; // seconds, the clip's length
    int32_t layer = 0;
    uint32_t changeMask = 0; // kChangedLayer marks a changed layer
    int32_t blendMode = 0;
    EngineString name;
    Object* clip = nullptr;
    static constexpr uint32_t kChangedLayer = 1u << 1;
};

// A clip event as the clip stores it, filled from the managed event's first seven fields.
struct AnimationEventRecord
{
    float time = 0.0f;
    EngineString functionName;
    EngineString data;
    int32_t objectReferenceInstanceID = 0; // 0 for none or a dead object
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
};

// The nine 32-bit words of an animator's state info, in the managed value's order.
struct AnimatorStateInfoWords
{
    int32_t nameHash;
    int32_t pathHash;
    int32_t fullPathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    int32_t tagHash;
    int32_t loop; // 0 or 1
};
static_assert(sizeof(AnimatorStateInfoWords) == 9 * 4);

// The animator's parameter results.
enum AnimatorParameterResult : int32_t
{
    kParameterOk = 1,
    kParameterTypeMismatch = 2,
    kParameterMissing = 4,
    kParameterDrivenByCurve = 16,
    kAnimatorNoController = 64,
};

// The script classes native animation code makes objects of and recognises, looked up in
// "VexelEngine.dll" in member order. A missing required class logs "Unable to find type [%s]%s.%s"
// (assembly, namespace, class) and stays null; a missing optional class stays null silently. Users
// test a member before use.
//
// One record (a block under "ScriptManager") owned by a module-wide pointer, null until the first
// GetAnimationScriptClasses, which builds it and registers BuildAnimationScriptClasses and
// ReleaseAnimationScriptClasses with the bridge's class-table rebuild and release. Each rebuild makes
// a fresh record; after a release the next GetAnimationScriptClasses builds and registers again.
// Main thread only.
struct AnimationScriptClasses
{
    QorvClass* animationEvent; // required
    QorvClass* animationState; // optional, and the three below
    QorvClass* animator;
    QorvClass* animatorClipInfo;
    QorvClass* animatorControllerParameter;
    QorvClass* animatorStateInfo; // required, and the one below
    QorvClass* animatorTransitionInfo;
    QorvClass* animationClipPlayable; // optional, and the five below
    QorvClass* animationLayerMixerPlayable;
    QorvClass* animationMixerPlayable;
    QorvClass* animationOffsetPlayable;
    QorvClass* animationPlayable;
    QorvClass* animatorControllerPlayable;
    QorvClass* customAnimationPlayable; // required, and the two below
    QorvClass* humanBone;
    QorvClass* skeletonBone;
};
constexpr int32_t kAnimationScriptClassCount = 16;
static_assert(sizeof(AnimationScriptClasses) == kAnimationScriptClassCount * sizeof(QorvClass*));

AnimationScriptClasses* GetAnimationScriptClasses();
void BuildAnimationScriptClasses();
void ReleaseAnimationScriptClasses();
// The class look-up the build uses (by default the bridge's silent look-up; the build reports a
// missing required class itself). Null restores the default; for tests.
using AnimationScriptClassFinder = QorvClass* (*)(const char* assembly, const char* namespaceName,
                                                  const char* className);
void SetAnimationScriptClassFinder(AnimationScriptClassFinder finder);

// The animator clip information handed to scripts with an animation event: the clip's instance id
// (0 unless a live object has it) and a 32-bit value copied unchanged.
struct AnimatorClipInfoRecord
{
    int32_t clipInstanceID;
    int32_t value;
};
void CopyClipInfo(const AnimatorClipInfoRecord& source, AnimatorClipInfoRecord& destination);

class IAnimationScripting
{
public:
    virtual ~IAnimationScripting() = default;

    // --- Animation (the legacy component) ---
    virtual Object* GetDefaultClip(Object& animation) = 0;
    virtual void SetWrapMode(Object& animation, int32_t wrapMode) = 0;
    virtual void Stop(Object& animation) = 0;
    virtual void Rewind(Object& animation) = 0;
    virtual void Sample(Object& animation) = 0;
    // The named state, or a queued clone made from that name, is enabled.
    virtual bool IsPlaying(Object& animation, const char* name) = 0;
    virtual bool Play(Object& animation, const char* name, int32_t playMode) = 0;
    virtual void CrossFade(Object& animation, const char* name, float fadeLength, int32_t playMode) = 0;
    // The queued clone, or null when the state is missing (the component logs).
    virtual AnimationStateHead* QueueCrossFade(Object& animation, const char* name, float fadeLength,
                                               int32_t queueMode, int32_t playMode) = 0;
    // The whole clip is firstFrame INT32_MIN and lastFrame INT32_MAX.
    virtual void AddClip(Object& animation, Object& clip, const char* newName, int32_t firstFrame,
                         int32_t lastFrame, bool addLoopFrame) = 0;
    virtual void RemoveClip(Object& animation, Object& clip) = 0;
    virtual void RemoveClip(Object& animation, const char* name) = 0;
    virtual bool PlayDefaultAnimation(Object& animation, int32_t playMode) = 0;
    virtual AnimationStateHead* GetState(Object& animation, const char* name) = 0;
    // Builds the state list from the clip list when it is empty.
    virtual void BuildStates(Object& animation) = 0;
    // The state list in order (after BuildStates); index below GetStateCount.
    virtual int32_t GetStateCount(Object& animation) = 0;
    virtual AnimationStateHead* GetStateAt(Object& animation, int32_t index) = 0;

    // --- AnimationState ---
    virtual void SetEnabled(AnimationStateHead& state, bool enabled) = 0;
    virtual void SetWrapMode(AnimationStateHead& state, int32_t wrapMode) = 0;
    virtual void SetTime(AnimationStateHead& state, double time) = 0;
    virtual void SetSpeed(AnimationStateHead& state, float speed) = 0;
    virtual void AddMixingTransform(AnimationStateHead& state, Object& transform, bool recursive) = 0;

    // --- AnimationClip ---
    virtual float GetClipLength(Object& clip) = 0;
    virtual float GetClipSampleRate(Object& clip) = 0;
    virtual void AddClipEvent(Object& clip, const AnimationEventRecord& event) = 0;

    // --- Animator ---
    // which 0 is the current state; false (result untouched) for an invalid layer or no controller.
    virtual bool GetAnimatorStateInfo(Object& animator, int32_t layer, int32_t which,
                                      AnimatorStateInfoWords& result) = 0;
    virtual void SetAnimatorSpeed(Object& animator, float speed) = 0;
    virtual void StopPlayback(Object& animator) = 0;
    virtual void PlayAnimator(Object& animator, int32_t layer, int32_t stateHash, float normalizedTime,
                              int32_t option1, int32_t option2) = 0;
    virtual void UpdateAnimator(Object& animator, float deltaTime) = 0;
    virtual AnimatorParameterResult SetFloat(Object& animator, int32_t id, float value) = 0;
    virtual AnimatorParameterResult SetBool(Object& animator, int32_t id, bool value) = 0;
    // Writes false first.
    virtual AnimatorParameterResult GetBool(Object& animator, int32_t id, bool& value) = 0;

    // --- The director's playables ---
    // The playable's handle: its node (made from the director's node pool on the first request and
    // kept by the playable) and the node's version.
    virtual PlayableHandle GetHandle(Playable& playable) = 0;
    // A new playable of that kind (kGenericMixerPlayable for the generic mixer) and its handle.
    virtual PlayableHandle CreatePlayable(int32_t kind) = 0;
    // Removes it from the graph and frees it; its node's version grows by one.
    virtual void DestroyPlayable(Playable& playable) = 0;
    virtual bool Connect(Playable* source, Playable& target, int32_t sourceOutputPort,
                         int32_t targetInputPort) = 0;
    // Logs "Attempt to disconnect invalid input (%d)" for a port outside the inputs.
    virtual void Disconnect(Playable& target, int32_t inputPort) = 0;
    // Ignores a negative weight and an index outside the inputs.
    virtual void SetInputWeight(Playable& playable, int32_t index, float weight) = 0;
};

// The animator's hash of a name: 0 for null, else the CRC-32 of its UTF-8 bytes (reflected
// polynomial 0x04C11DB7, all-ones start, final complement).
int32_t AnimatorStringToHash(const QorvString* name);

// The warning of a parameter result with the animator as context: 2 "Parameter type '%s' does not
// match.", 4 "Parameter '%s' does not exist.", 16 "Parameter '%s' is controlled by a curve."; any
// other code (1, 64, combinations of several controller playables) reports nothing. By id the
// name is "Hash %d".
void ReportAnimatorParameterError(int32_t code, const char* name, const Object& animator);
void ReportAnimatorParameterErrorById(int32_t code, int32_t id, const Object& animator);
