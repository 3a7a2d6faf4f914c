#pragma once
// Animation: the legacy animation component's stored form (persistent id 111, a Behaviour).
// Version 3, after the Behaviour fields: "m_Animation" (the default clip), "m_Animations" (the clip
// list), "m_WrapMode", "m_PlayAutomatically", "m_AnimatePhysics" (aligned after), "m_CullingType".
// Every reader stores culling types 2 and 3 as 1; the converting reader of stored version 2 takes
// the culling type from "m_AnimateOnlyIfVisible" (false 0, true 1) unless "m_CullingType" is stored.
// Stored fields renamed: "m_PlayFixedFrameRate" is "m_AnimatePhysics", "m_AnimateIfVisible" is
// "m_AnimateOnlyIfVisible".
//
// At run time the component makes one AnimationState per listed legacy clip (lazily, on the first
// play or lookup), plays, cross-fades and queues them, advances the enabled states in
// UpdateAnimation and samples and applies their blended curves (SampleAndApply): every clip curve
// is bound once per curve identity (path, class, attribute) to a transform's local position,
// rotation, scale or Euler rotation, a game object's active flag, a material property of the
// target's renderer (class 21: written to the renderer's own instance of the material, made on the
// first write), or a property that a binding registered with the module (MotrixAnimation) for the
// target component's class or a base of it resolves to a float, else a float or bool field of the
// target's stored form found by its dotted path (also for transform and game object attributes
// other than the fixed ones); an object whose fields were written gets AwakeFromLoad with mode 16
// when the sample ends; the per-curve weights take
// higher layers first; rotations accumulate as quaternions with the sign of each sample aligned
// to the sum; additive states (blend mode 1) add their difference from the first key afterwards.
// Transform values are stored silently; then each affected transform, in depth-first order,
// announces one change with the bits of what the bound curves write (position 1, rotation 2, scale
// 8), plus kTransformChangedAnimation (0x20) for a component that animates physics.
//
// Culling type 1: the component animates only while a renderer below its game object is visible.
// When its states are built and when it wakes, it tracks the renderer of each game object below it
// (depth first) through the renderer's object events: 0 (became visible) sets the visible flag, 1
// (became invisible) asks every tracked renderer again, 2 (destroyed) drops that renderer and asks
// the others. A component that becomes visible while the world plays joins its manager list and is
// updated at once with the time manager's time (not while its states are being built or it is
// updating), so that its first visible frame shows its pose. It stops tracking when it wakes again
// and when it is destroyed.
//
// AwakeFromLoad with a mode of bit 0x1, 0x4 or 0x8 plays the default clip with play mode 4 when
// "m_PlayAutomatically" is set, the game object is active and the world plays. Deactivate stops
// every state and frees the bound curves.
//
// The default clip, the clip list, event object parameters and mixing transforms resolve through
// PPtr::Dereference: the instance-id map, else a load through the persistent manager (id 0 is null
// without asking it).
//
// States are kept alive for the whole of an update: a state removed while the component updates
// (an event handler removing its clip, say) is taken out of the list at once and deleted when the
// update ends.
//
// Thread rules: main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class Renderer;

class Animation : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(Animation, Behaviour)
public:
    Animation(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // The class's start-up puts the network state provider (AnimationStateNetworkProvider.h)
    // into its slot; its clean-up takes it out.
    static void InitializeClass();
    static void CleanupClass();

    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueuedDeprecated = 1,
        kStopAll = 4,
    };

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;

    // Play mode 1 queues (fade 0, queue mode 0, play mode 0); otherwise CrossFade with fade 0.
    // True in every case.
    bool Play(const std::string& name, int32_t playMode = kStopSameLayer);
    void CrossFade(const std::string& name, float fadeLength, int32_t playMode = kStopSameLayer);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength, int32_t queueMode,
                                    int32_t playMode = kStopSameLayer);
    AnimationState* PlayQueued(const std::string& name, int32_t queueMode = 0,
                               int32_t playMode = kStopSameLayer);
    bool PlayDefaultAnimation(int32_t playMode);
    void CrossFadeCore(AnimationState& target, float fadeLength, int32_t playMode, bool clearQueue);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int32_t queueMode,
                                   int32_t playMode);
    void Stop();
    void Rewind();
    void Sample();
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    // Copies the clip when a frame range or a loop frame is asked for, or under another name.
    void AddClip(AnimationClip* clip, const std::string& newName, int32_t firstFrame = INT32_MIN,
                 int32_t lastFrame = INT32_MAX, bool addLoopFrame = false);
    void RemoveClip(AnimationClip* clip);
    void RemoveClip(const std::string& name);
    void SetWrapMode(int32_t mode);
    AnimationClip* GetClip() const;

    // Advances the enabled states to the time, runs the queue and samples.
    void UpdateAnimation(double time);
    // False when the component went away while game objects were (de)activated: the active-flag
    // curves are written last, after every other value and the additive pass, each game object
    // looked up again by instance id, because activation runs script code.
    bool SampleAndApply();

    void AddToManager() override;
    void RemoveFromManager() override;
    bool IsInManager() const { return m_ManagerNode.IsInList(); }

    // The state of that serial among the live states, or null.
    AnimationState* FindStateBySerial(uint32_t serial) const;
    // Whether the component would be updated (enabled, active, states, not culled).
    bool WantsUpdate();
    // Culling type 1: whether some renderer below the object is visible.
    bool IsVisible() const { return m_Visible; }
    // Stores the flag; while the world plays the manager list follows it (see the file comment).
    void SetVisible(bool visible);
    size_t GetTrackedRendererCount() const { return m_Renderers.size(); }
    // The last update's time.
    double GetCurrentTime() const { return m_CurrentTime; }
    // The time states are stamped with when they are made or start playing: the time manager's
    // current time (the fixed time inside the fixed step), or the last update's time without one.
    double GetTimeNow() const;
    size_t GetBoundCurveCount() const { return m_Bound.size(); }
    size_t GetQueueLength() const { return m_Queue.size(); }
    const std::vector<int32_t>& GetOwnedClipCopies() const { return m_OwnedClips; }

    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations{kMemAnimation};
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = 0;

    // The kinds a bound curve writes.
    enum BoundKind : int32_t
    {
        kUnbound = 0,
        kBindPosition = 1,
        kBindRotation = 2,
        kBindScale = 3,
        kBindEuler = 4,
        kBindFloatField = 5,
        kBindBoolField = 6,
        kBindActive = 7,
        kBindMaterialFloat = 10,
        kBindMaterialVector = 11,
        kBindMaterialScaleOffset = 12,
        kBindCustom = 13,
    };

protected:
    ~Animation() override;

private:
    struct QueuedEntry
    {
        int32_t playMode = 0;
        int32_t reserved = 0;
        float fadeLength = 0.0f;
        AnimationState* state = nullptr;
    };
    struct BoundCurve
    {
        int32_t kind = kUnbound;
        Object* target = nullptr;
        int32_t targetInstanceID = 0;
        // Material kinds: the renderer's material slot, the property id and its component.
        int32_t materialIndex = 0;
        int32_t propertyID = -1;
        int32_t component = 0;
        // Field kinds: the field's byte offset in the target.
        int32_t fieldOffset = -1;
        // Field kinds on a script component: the field's address in the managed instance, written
        // only while the component still runs that instance.
        void* scriptField = nullptr;
        const void* scriptInstance = nullptr;
        // kBindCustom: the registered binding and what it bound.
        const IAnimationBinding* custom = nullptr;
        ::BoundCurve customCurve;
    };

    struct BoundTarget
    {
        Object* object = nullptr;
        int32_t instanceID = 0;
    };
    struct TrackedRenderer
    {
        Renderer* renderer = nullptr;
        int32_t instanceID = 0;
    };

    // Culling type 1: the renderers below the game object, each with this component's event.
    void CollectRenderers();
    void ReleaseRenderers();
    void RecomputeVisibility();
    static void OnRendererEvent(void* userData, Object* sender, int32_t kind);

    void BuildStatesIfNeeded();
    AnimationState* FindStateByName(const std::string& name, bool logMissing);
    void LogNotAttached(const std::string& name);
    void DeleteState(size_t index);
    void SortStates();
    void Rebind();
    // A property of a component of that class on the target, through a registered binding.
    void BindCustom(Transform& target, int32_t classID, const std::string& attribute, BoundCurve& bound);
    // A field of the script component on the target that runs the identity's script (its float
    // and bool fields by dotted path, or a property of a registered binding such as "m_Enabled").
    void BindScript(Transform& target, int32_t script, const std::string& attribute, BoundCurve& bound);
    // A float or bool field of the object's stored form by its dotted path (its type tree).
    static bool BindField(Object& object, const std::string& attribute, BoundCurve& bound);
    void WriteFloat(const BoundCurve& bound, float value);
    void FreeBoundCurves();
    // Blends and writes every bound curve; the additive pass follows.
    void BlendAndWrite();
    void ApplyAdditive();
    // One change announcement per affected transform (the written kinds' bits, with the animation
    // bit for a physics component); false when the component went away meanwhile.
    bool SendTransformChanges();
    bool ProcessQueue();
    bool OwnsState(const AnimationState* state) const;

    OwnerListNode<Animation> m_ManagerNode{this};
    std::vector<std::unique_ptr<AnimationState>> m_States;
    // States removed during an update, deleted when it ends.
    std::vector<std::unique_ptr<AnimationState>> m_Removed;
    std::vector<QueuedEntry> m_Queue;
    std::vector<BoundCurve> m_Bound;
    // The distinct targets of the bound curves, validated before each sample.
    std::vector<BoundTarget> m_Targets;
    std::vector<Transform*> m_AffectedTransforms;
    // Position 1, rotation 2 (rotation and Euler curves), scale 8: what the bound curves write.
    uint32_t m_TransformChangedMask = 0;
    std::vector<int32_t> m_OwnedClips;
    std::vector<TrackedRenderer> m_Renderers;
    // Active flags decided by the blend, applied when the sample ends (instance id, active).
    std::vector<std::pair<int32_t, bool>> m_PendingActivations;
    // Objects whose fields the blend wrote, told when the sample ends (instance ids, in order).
    std::vector<int32_t> m_WrittenFieldObjects;
    uint32_t m_DirtyMask = 0;
    double m_CurrentTime = 0.0;
    int m_UpdateDepth = 0;
    bool m_BuildingStates = false;
    bool m_Visible = false;
};

// Updates the components of the physics list (fixedStep) or of the normal list with the time. A
// component removed or added during the walk (by its own update or another's) does not break it.
void UpdateLegacyAnimations(double time, bool fixedStep);

void RegisterClass_Animation();
