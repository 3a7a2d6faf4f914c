#pragma once
// Animator: the component that plays an animator controller on a game object (class "Animator",
// persistent id 95, serialization version 3), a DirectorPlayer. Stored form after the Behaviour
// fields, aligned to 4:
//
//   "m_Avatar" PPtr<Avatar>, "m_Controller" PPtr<RuntimeAnimatorController>,
//   "m_CullingMode" int, "m_UpdateMode" int (0 normal, 1 animate physics, 2 unscaled time),
//   "m_ApplyRootMotion" bool, "m_LinearVelocityBlending" bool, alignment to 4,
//   "m_HasTransformHierarchy" bool, "m_AllowConstantClipSamplingOptimization" bool, alignment to 4.
//
// Data of version 2 or older (the converting reader) takes its update mode from its
// "m_AnimatePhysics" bool: 1 when it is true, 0 when it is false or absent.
//
// The animation module registers the class (RegisterClass_Animator).
//
// Scripting operations: the Animator forwards parameter access, state playback and the state
// information to every AnimatorControllerPlayable of its bound playable (collected once, kept
// until the binding is released) and combines their result codes by OR: 1 done, 2 another type,
// 4 no such parameter, 16 driven by a curve, 64 no valid bound playable (or, for reads, no
// controller playable). With a controller, EnsureControllerPlayable makes the Animator's own
// controller playable, binds it and links the Animator with the controller's dependents; a change
// of the controller, of one of its clips or of the avatar ("OnDidModifyAnimatorController",
// "OnDidModifyMotion", "OnDidDeleteMotion", "OnDidModifyAvatar") releases the bindings, which the
// next operation that needs them makes again.
//
//   animator.m_Controller = controller;
//   animator.EnsureControllerPlayable();
//   int32_t code = animator.SetFloat(Animator::StringToHash("Speed"), 1.5f);
//   if (code != 1) ReportAnimatorParameterErrorById(code, id, animator);
//
// A frame's motion pass: evaluation (job iterations), then on the main thread the animation events,
// the state machine behaviours' enter, exit and update messages, "OnAnimatorMove" and OnStateMove,
// the built-in root motion; then the output pass writes the values.
//
// Thread rules: main thread, except the evaluation jobs of the motion pass: each job iteration
// touches only its own animator's evaluation blocks and event queue, which the main thread leaves
// alone until the job group has been waited.
#include <cstdint>
#include "Runtime/Animation/DependentList.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"

class AnimationPlayable;
class AnimatorControllerPlayable;
class Avatar;
struct AnimatorEvaluation;
struct AvatarDataSet;
class Transform;
struct TransformChangeBatch;
namespace motrix
{
struct AvatarConstant;
struct AvatarFrameInput;
struct EvaluationBuffer;
struct HumanPose;
struct SkeletonPose;
} // namespace motrix
class RuntimeAnimatorController;

// The game object's supported-message bits of scripts implementing "OnAnimatorMove" and
// "OnAnimatorIK".
constexpr uint32_t kOnAnimatorMoveSupportBit = 1u << 6;
constexpr uint32_t kOnAnimatorIKSupportBit = 1u << 7;

// The IK goals of a human avatar, and the hints of their limbs (knee or elbow) by the same index.
enum AvatarIKGoal : int32_t
{
    kIKGoalLeftFoot = 0,
    kIKGoalRightFoot = 1,
    kIKGoalLeftHand = 2,
    kIKGoalRightHand = 3,
};

class Animator : public DirectorPlayer
{
    SK_DECLARE_OBJECT_CLASS(Animator, DirectorPlayer)
public:
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };

    Animator(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode), m_ControllerLink(this) {}

    // Registers the handlers of the four asset messages (class registration).
    static void InitializeClass();

    // The bindings are released; on an active game object with a controller the owned controller
    // playable is made and bound at once, so that scripting operations reach it before the first
    // pass (which binds the values); the renderers below it are tracked again. Nothing while the
    // animator writes its values.
    void AwakeFromLoad(int32_t mode) override;
    // Destroys the owned controller playable, then the director player's step.
    void CleanupBeforeDestroy() override;
    // The director plays the graph of an enabled animator only: enabling a bound animator gives it
    // a director record again, disabling it releases the record (a manual Update still steps it).
    void AddToManager() override;
    void RemoveFromManager() override;
    // The behaviour's step, then the property blocks of the animated renderers are released, the
    // bindings released and the tracked renderers unregistered.
    void Deactivate(int32_t mode) override;
    // Culling mode 0, update mode 0, no root motion, bound to the transform hierarchy.
    void Reset() override;

    // --- Scripting operations ------------------------------------------------------------------
    // zlib's CRC-32 of the UTF-8 bytes as a signed value; 0 for null and for "".
    static int32_t StringToHash(const char* name);

    // The owned controller playable drops its controller, the controller playable list is cleared
    // and the link with the controller's dependents is dropped.
    void ReleaseBindings();
    const DependentList& GetControllerLink() const { return m_ControllerLink; }

    // The bound playable (null unbinds); the controller playable list is collected again.
    void BindPlayable(Playable* playable);
    // The playable the director feeds through `index`: from `playable`, each pass-through node is
    // left for its input `index` (the first step) or input 0 (every further step); an index
    // outside the inputs or an empty input gives none. The same playable as the bound one changes
    // nothing. Otherwise the bindings are released; when the owned controller playable was the
    // bound one, the controller is cleared and the owned controller playable is disconnected and
    // destroyed; then the result (or nothing) becomes the bound playable.
    void AttachGraphPlayable(Playable* playable, int32_t index);
    // The director player's step (a new record playing the handle's node), then the node behind its
    // input 0 is attached and its play state follows the culling.
    void SetPlayable(const PlayableHandle& handle, QorvObject* playerScriptData);
    // A graph given to the animator through the director is attached (SetPlayable).
    void Play(const PlayableHandle& handle, QorvObject* playerScriptData) override
    {
        SetPlayable(handle, playerScriptData);
    }
    // The director's topology hook: OnGraphChanged.
    void OnGraphTopologyChanged(const FrameData& frame, Playable* root, int32_t port) override;
    // Nothing while the owned controller playable has no controller, or on a missing or inactive
    // game object. Otherwise attaches (playable, output); when the bound graph's clips changed while
    // the animator is bound, the bound targets get their default values back and the bindings are
    // made again for the new graph.
    void OnGraphChanged(Playable* playable, int32_t output);
    // "OnTransformChanged": while bound, the game object's world position (bit 1), rotation (bit 2)
    // and lossy scale (bit 8) become the root pose the motion step starts from.
    void OnTransformChangedHandler(int32_t mask);
    // The root pose the last evaluation started from (or a transform change since); zero, identity
    // and one while unbound.
    void GetRootPose(Vector3f& position, Quaternionf& rotation, Vector3f& scale) const;
    const PlayableHandle& GetBoundPlayable() const { return m_BoundPlayable; }
    // With a controller: makes the owned controller playable when there is none, gives it the
    // controller and binds it; false without a controller.
    bool EnsureControllerPlayable();
    AnimatorControllerPlayable* GetOwnedControllerPlayable() const { return m_OwnedControllerPlayable; }
    // The controller playables of the bound playable's graph, collected on first use.
    const dynamic_array<AnimatorControllerPlayable*>& CollectControllerPlayables();

    // 64 without a valid bound playable; 0 (nothing done) without controller playables.
    int32_t SetFloat(int32_t id, float value);
    int32_t SetBool(int32_t id, bool value);
    // `value` false first; 64 without a valid bound playable or controller playable; else the
    // first controller playable's answer.
    int32_t GetBool(int32_t id, bool& value);
    // The first controller playable's state information of the layer (which 0: the current
    // state); false (result untouched) without one, and for a layer it does not have (warned).
    bool GetCurrentAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfoWords& result);
    // Every controller playable goes to the state (layer -1: the layer that holds it), only with a
    // controller and the owned controller playable.
    void Play(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration,
              float transitionTime);
    // The transform that stands for the avatar's root: of the game object's hierarchy (pre-order),
    // the first transform under which most of the avatar's skeleton is found (with a transform
    // hierarchy, nodes matched by path hash from node 0 down; without, direct children whose name
    // hash is a skeleton name id); the game object's own transform when nothing matches or there
    // is no avatar skeleton. Null without a transform.
    Transform* FindAvatarRoot() const;

    // Values not above 0 (NaN included) are stored as 0; pushed to the owned controller playable.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    // The recorder goes back to offline; a speed not above 0 becomes 0.
    void StopPlayback();
    // The state machines of the owned controller playable step by `deltaTime`, then the animator is
    // evaluated and its values written, also for a disabled animator; nothing for an inactive game
    // object. The behaviour's own pass entry, Update(), stays visible beside it.
    using Behaviour::Update;
    void Update(float deltaTime);

    // --- Frame passes --------------------------------------------------------------------------
    // The director calls the motion pass (evaluation into the animator's buffer) and the output pass
    // (the values written to the bound transforms and properties) with every animator of a phase:
    // phases 0 and 1 (inside the fixed step) for update mode 1, else phases 3 and 4.
    void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks) override;
    // 2 (unscaled delta) for update mode 2, else 1.
    int32_t GetTimeUpdateMode() override;
    void ApplyUpdatePhase() override;
    static void MotionPassCallback(dynamic_array<DirectorUpdateEntry>& entries);
    static void OutputPassCallback(dynamic_array<DirectorUpdateEntry>& entries);
    // The output pass over a list of animators (those bound, taking part and, when they cull,
    // visible): first the IK callbacks of the animators with a human avatar, pass by pass for
    // layer index 0 up to the largest layer count, each animator only in the passes whose layer
    // has its IK pass flag set; then the transform writes as job iterations (WriteTransformsJob);
    // then, on the main thread, each animator in list order sends the change messages of its
    // transforms and writes its float and reference values (or, when its transforms could not be
    // written by the job, writes everything through the announcing setters). Animators are looked
    // up again after every script call. `manual` lets a disabled animator take part.
    static void RunOutputPass(const dynamic_array<int32_t>& animatorIDs, bool manual);
    // The output pass's transform write over its tasks: iteration `index` writes every animator of
    // one hierarchy record, in pass order, through the batched setters (TransformOperations.h), so
    // two animators of one tree never write at once and each record is filled by one batch at a
    // time.
    static void WriteTransformsJob(void* tasks, uint32_t index);
    // Called (when set) by WriteTransformsJob before each animator it writes; lets a test hold a
    // worker inside an iteration while others run.
    static void (*s_WriteTransformsProbe)(Animator& animator);
    // The fewest trees a write iteration takes (4; a test sets 1 to give each tree an iteration).
    static int s_TreesPerWriteIteration;
    // The avatar resolves and its human has a skeleton with at least one node.
    bool IsHumanAvatar() const;
    // One of its controller playables has a layer `layer` whose IK pass flag is set.
    bool HasIKInPass(int32_t layer);
    // "OnAnimatorIK" with the layer index to the game object when one of its scripts implements
    // it, then the behaviours' OnStateIK messages, both with immediate destruction disabled.
    void RunIKCallbacks(int32_t layer);
    // The motion pass over a list of animators: each reads its game object's world pose, evaluates
    // (on the job workers when the job system runs and its controller playables may evaluate off
    // the main thread, each animator by one thread, job iterations taking runs of consecutive
    // animators (JobForEachInBatches), each touching only its own evaluation blocks) and queues the
    // animation events its clips passed; then, on the main thread with immediate destruction
    // disabled, each fires its queued events and sends its state machine behaviours' enter, exit
    // and update messages; then each runs its motion step. Animators are looked up again by
    // instance id after every step that calls scripts. `manual` lets a disabled animator take part.
    //
    // Invariant: no transform changes from the gathering of the records (built there) to the wait
    // for the evaluation, so the workers' reads of the world poses see the pose the pass started
    // with.
    static void RunMotionPass(const dynamic_array<int32_t>& animatorIDs, const dynamic_array<float>& deltas,
                              bool manual);
    // The motion pass's job body over its gathered animators: the frame's step, the world pose of
    // the game object's transform (when the gathering gave one), evaluation, then the clip event
    // windows of animator `index`, and whether the main thread has anything to do for it.
    static void EvaluateJob(void* data, uint32_t index);
    // Called (when set) by EvaluateJob before anything else; lets a test hold a worker there while
    // the main thread evaluates.
    static void (*s_EvaluateProbe)(Animator& animator);
    // With a controller whose clip set binding exists (or, without controller, a bound animation
    // graph, whose clips get a set of the animator's own): binds the values to the hierarchy below
    // the avatar root, makes the evaluation buffer and starts the director's record of the bound
    // playable. False when the animator cannot evaluate.
    bool EnsureReady();
    bool IsReady() const { return m_Evaluation != nullptr; }
    // While bound: the values that the bound targets had when the bindings were made go back to
    // them: the float properties and object references first, then, for a human avatar, the
    // avatar's default pose to the bound skeleton transforms below its root node, then the bound
    // transforms (the animator's own included). Nothing without bindings.
    void WriteDefaultValues();

    // --- Script messages of the motion pass ------------------------------------------------------
    enum StateFlags : uint32_t
    {
        kStateInMotionStep = 1u << 1,
        kStateInIKCallbacks = 1u << 2,
        kStateFiringEvents = 1u << 3,
        kStateWritingValues = 1u << 4,
    };
    uint32_t GetStateFlags() const { return m_StateFlags; }
    // One animation event window of the last evaluation: clip, unwrapped times, the state and the
    // clip information handed to the handlers (direction < 0, negative zero included, fires
    // backwards only).
    struct QueuedClipEvent
    {
        int32_t clipID = 0;
        float to = 0.0f;
        float from = 0.0f;
        AnimatorStateInfoWords stateInfo{};
        AnimatorClipInfoRecord clipInfo{};
        float direction = 1.0f;
    };
    const dynamic_array<QueuedClipEvent>& GetQueuedClipEvents() const { return m_QueuedEvents; }
    // Appends the event windows of the bound playable's clips (weight factor 1); nothing while the
    // queued events are being fired (a manual update from an event handler collects none).
    void CollectClipEvents();
    // Fires the queued events in order (not re-entered from a handler), while the animator stays
    // bound; the queue is emptied.
    void FireQueuedClipEvents();
    // Sends the messages of `mask` (1 enter, 2 exit, 4 update, 8 move, 16 IK) that the state
    // machines of the controller playables recorded this frame to the behaviours of their states:
    // per state machine and each layer that runs it, the first message word belongs to the exited
    // state when it holds the exit bit (the second then to the current state), else to the current
    // state (the second to the next one). Controller playables whose state machines never ran are
    // passed over; the dispatch stops when the animator loses its bindings or is gone. True when
    // a behaviour method ran.
    bool SendBehaviourMessages(uint32_t mask);
    // "OnAnimatorMove" to the game object when one of its scripts implements it, then the move
    // messages of the behaviours; either counts as handling the move.
    void ApplyMotionStep();
    // With apply root motion and nobody handling the move: "OnAnimatorMoveBuiltin" (a physics
    // component may take the motion), else the game object goes to its pass-start pose moved by the
    // evaluated root motion; zero velocity and angular velocity leave it untouched.
    void ApplyBuiltinRootMotion();

    // --- Human avatars (AnimatorHumanoid.cpp) ----------------------------------------------------
    // With a human avatar the evaluation carries a human pose; the output pass turns it into the
    // human skeleton pose (RetargetJob), runs the IK step (IKJob: at once with the default hints,
    // then after the "OnAnimatorIK" callbacks of each IK pass that sets goals) and writes the avatar
    // skeleton to the bound transforms before the other values (WriteJob). An avatar without a
    // human takes none of these steps.
    //
    // Makes the records of a human avatar over the evaluation's buffer and frame input, bound to
    // the transforms below `root`; nothing (and true) for an avatar without a human or without an
    // avatar skeleton. False when a record cannot be made.
    bool BuildAvatarData(const motrix::AvatarConstant& avatar, const motrix::EvaluationBuffer& graph,
                         const motrix::AvatarFrameInput& input, Transform& root);
    const AvatarDataSet* GetAvatarData() const { return m_AvatarData; }
    // Job bodies over an array of Animator pointers (index: the animator).
    static void RetargetJob(void* animators, uint32_t index);
    static void IKJob(void* animators, uint32_t index);
    static void WriteJob(void* animators, uint32_t index);
    // The animators with human avatar data among `animatorIDs` (the human avatars of the output
    // pass): root read, workspace bytes set, then retarget, IK and write over all of them, each step
    // waited before the next.
    static void RunHumanRetargetSteps(const dynamic_array<int32_t>& animatorIDs);
    // After the IK callbacks of a pass: the IK and write steps of the animators whose workspace asks.
    static void RunHumanIKSteps(const dynamic_array<int32_t>& animatorIDs);
    // The workspace bytes after an IK pass's callbacks: IK and write when the pass has IK.
    void SetIKPassWorkspace(bool hasIK);
    // The write step: for a human avatar with its data set only when its write byte is set
    // (consumed), the avatar skeleton first; then the evaluated values.
    void WriteOutput();

    // IK goals of a human avatar, set from "OnAnimatorIK" or OnStateIK (outside them, or without a
    // human avatar, the call is refused with a warning and returns false). Positions and rotations
    // are in world space; weights are clamped to [0, 1] (NaN counts as 0). An IK pass clears every
    // weight after it ran.
    bool SetIKPosition(int32_t goal, const Vector3f& position);
    bool SetIKRotation(int32_t goal, const Quaternionf& rotation);
    bool SetIKPositionWeight(int32_t goal, float weight);
    bool SetIKRotationWeight(int32_t goal, float weight);
    // The hint of the goal's limb (its knee or elbow).
    bool SetIKHintPosition(int32_t goal, const Vector3f& position);
    bool SetIKHintPositionWeight(int32_t goal, float weight);
    // The goal's current position and rotation (the evaluated pose's, or the last set); zero and
    // identity when refused.
    Vector3f GetIKPosition(int32_t goal);
    Quaternionf GetIKRotation(int32_t goal);
    bool SetLookAtPosition(const Vector3f& position);
    // The body, head and eyes weights scaled by `weight`; `clampWeight` limits the turn to a cone
    // around the head's look line.
    bool SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                         float clampWeight);

    // Skinning of an animator without a transform hierarchy (on a job worker, after the animator's
    // fence): the global matrices (one per avatar skeleton node) to read, with node `node`'s global
    // rotation (node 0's for a node outside the skeleton). The evaluated pose's when the write step
    // produced it this frame (the animator keeps it); otherwise the avatar's default pose, its root
    // node at the human avatar's root (at the animator's origin for any other avatar), made into
    // `temporary`, which the caller gives back to ReleaseSkinningPose. Null (and `temporary` null)
    // without an avatar skeleton with a default pose.
    const dynamic_array<Matrix4x4f>* QuerySkinningPose(dynamic_array<Matrix4x4f>*& temporary, int32_t node,
                                                       Quaternionf& rotation) const;
    // Null is ignored.
    static void ReleaseSkinningPose(dynamic_array<Matrix4x4f>* temporary);

    // --- Visibility culling ----------------------------------------------------------------------
    // Culling mode 0 always evaluates and writes; with 1 or 2 the renderers below the animator are
    // tracked: an invisible animator in mode 1 keeps its motion pass but skips the write, in mode 2
    // it skips both from its second frame (the first frame with a non-zero step). A renderer that
    // becomes visible evaluates and writes the animator at once.
    bool IsVisible() const { return m_Visible; }
    size_t GetTrackedRendererCount() const { return m_TrackedRenderers.size(); }
    // Collects the renderers below the animator and recomputes the visible flag.
    void RefreshVisibilityTracking();
    // The bound playable plays unless the animator is invisible in culling mode 2, so that the
    // state machines of a skipped animator stand still.
    void UpdatePlayableActivity();

    // --- Animated renderers ----------------------------------------------------------------------
    // The renderers whose material properties the bindings animate write the values into their own
    // property sheets; deactivating the animator releases those sheets so that the renderers go
    // back to their materials' values.
    //
    // Appends the instance id of the target of every bound material-property value (binding kind
    // 22), in binding order, each renderer once: the list outlives a rebind, which appends again.
    void CollectBoundRenderers();
    // Releases the property sheet of every listed renderer that still exists; the list is cleared.
    void ReleaseRendererPropertyBlocks();
    const dynamic_array<int32_t>& GetAnimatedRenderers() const { return m_AnimatedRenderers; }

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = 0;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;

    // The fence of the last job that evaluates or reads the pose: a skinning job depends on it and
    // then replaces it, so the next work that waits on the animator also waits for the skinning.
    JobFence m_EvaluationFence;
    // The avatar constant that the last bone mapping used, which skinning jobs read (set on the main
    // thread before any job is scheduled against the fence).
    const motrix::AvatarConstant* m_SkinningAvatar = nullptr;

protected:
    ~Animator() override { SyncFence(m_EvaluationFence); }

private:
    void ReleaseControllerPlayable();
    void ReleaseEvaluation();
    // The bound playable when it is an animation node, else null.
    AnimationPlayable* GetBoundAnimationPlayable() const;
    // The bound graph (without controller) plays a clip that the bindings do not hold, or its
    // inputs changed since they were made.
    bool GraphNeedsRebinding() const;
    void EvaluateGraph();
    void WriteEvaluatedValues();
    bool HasEvaluated() const;
    // Without a transform hierarchy, the global pose that the exposed children take. For an avatar
    // without a human: the avatar skeleton's pose from the evaluated values, node 0 at the
    // animator's world pose, with its global pose and matrices. For a human avatar: the global
    // pose of the avatar skeleton pose that the human write step produced this frame (the pose
    // skinning reads, node 0 at the animator's world pose of the retarget step). False when there
    // is nothing to compute.
    bool ComputeExposedPose();
    // The matrices of ComputeExposedPose when it ran this frame for `avatar` without a human, with
    // node `node`'s global rotation; else null (a human avatar's skinning reads its data set).
    const dynamic_array<Matrix4x4f>* GetExposedSkinningPose(const motrix::AvatarConstant& avatar,
                                                            int32_t node, Quaternionf& rotation) const;
    // The human avatar data set's pose when the caller may change the goals, else null (warned).
    motrix::HumanPose* GetIKPose(int32_t goal);
    // The evaluated transform values stored into the batch (job worker); false, with nothing
    // stored, when there is nothing to write or a bound transform lies outside the batch's record.
    bool StoreTransformsInBatch(Transform& transform, TransformChangeBatch& batch);
    // The evaluated float and reference values to their targets (main thread).
    void ApplyEvaluatedProperties();
    void UnregisterRenderers();
    void RecomputeVisibility();
    void SetVisibleFromRenderer(bool visible);
    static void OnRendererEvent(void* userData, Object* sender, int32_t kind);

    uint32_t m_StateFlags = 0;
    dynamic_array<QueuedClipEvent> m_QueuedEvents{kMemTempJobAlloc};
    PlayableHandle m_BoundPlayable = kNullPlayableHandle;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables{kMemAnimation};
    AnimatorControllerPlayable* m_OwnedControllerPlayable = nullptr;
    float m_Speed = 1.0f;
    // 0 offline: nothing in this system records or plays back.
    int32_t m_RecorderMode = 0;
    // Linked with the controller's dependents and, while bound, the avatar's.
    DependentList m_ControllerLink;
    AnimatorEvaluation* m_Evaluation = nullptr;
    // Lives with m_Evaluation (made and released with it), for a human avatar only.
    AvatarDataSet* m_AvatarData = nullptr;
    dynamic_array<int32_t> m_TrackedRenderers{kMemAnimation};
    dynamic_array<int32_t> m_AnimatedRenderers{kMemAnimation};
    bool m_Visible = false;
    // Set when the bindings are made and when the animator becomes visible; cleared by the first
    // step with a non-zero delta while invisible. It keeps the motion pass of culling mode 2.
    bool m_FirstFrame = true;
};

void RegisterClass_Animator();
