/*
 * Plays an animator controller, or an animation playable from a graph, on a game object.
 * m_BoundPlayable is the root being played, and a controller playable owned by the animator is
 * made on demand when a controller is assigned. Parameter and state calls go to the controller
 * playables collected below that root, a cached list that each new binding clears. Loading,
 * activation and manual updates build this setup; deactivation, asset messages and destruction
 * take it down. Where a call may run scripts, the animator is found again by instance id before
 * its members are used. The last part chooses the transform that best fits the avatar's skeleton.
 */
#include "Runtime/Animation/Animator.h"
#include <cmath>
#include <cstring>
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
// The meta flag of the four bools (an editor toggle).
constexpr TransferMetaFlags kAnimatorToggleFlag = TransferMetaFlags(0x800000);
} // namespace

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Align();
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    // A remapping transfer is concerned with object references only, and both of them have been
    // passed by now, so the plain values are skipped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorToggleFlag);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kAnimatorToggleFlag);
        transfer.Align();
        if constexpr (TransferFunction::IsConvertingReader())
        {
            // Data of version 2 or older holds a bool instead of the update mode. It is read after
            // m_UpdateMode and overwrites it: true becomes kUpdateAnimatePhysics, while false or a
            // missing property becomes kUpdateNormal.
            if (transfer.IsStoredVersionAtMost(2))
            {
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                if (!transfer.DidReadLastProperty())
                    animatePhysics = false;
                m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
            }
        }
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorToggleFlag);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                          kAnimatorToggleFlag);
        transfer.Align();
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace
{
// One callback for the controller, motion and avatar messages. It only releases; binding again is
// left to a later EnsureControllerPlayable or EnsureReady. The unchecked cast relies on
// InitializeClass registering it for the Animator type.
void ReleaseAnimatorBindings(Object* receiver, int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->ReleaseBindings();
}

// A move of the animator's own transform reaches the root pose that root motion starts from.
void AnimatorTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChangedHandler(data.GetData<int>());
}

// A renderer added below the animator joins the tracked renderers.
void AnimatorComponentAdded(Object* receiver, int32_t, MessageData& data)
{
    auto* added = data.GetData<Vexel::Component*>();
    auto* animator = static_cast<Animator*>(receiver);
    // An animator that is not ready ignores the new renderer; AwakeFromLoad refreshes the tracking
    // by itself.
    if (added != nullptr && added->Is<Renderer>() && animator->IsReady())
        animator->RefreshVisibilityTracking();
}
} // namespace

void Animator::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnTransformChanged, &AnimatorTransformChanged,
                                                kOnTransformChanged.parameterType);
    for (const MessageIdentifier* message :
         {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidDeleteMotion, &kOnDidModifyAvatar})
        GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), *message, &ReleaseAnimatorBindings,
                                                    message->parameterType);
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnDidAddComponent, &AnimatorComponentAdded,
                                                kOnDidAddComponent.parameterType);
}

void RegisterClass_Animator()
{
    RegisterObjectClass<Animator>(ClassID::Animator, {&Animator::InitializeClass});
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = 0;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // While kStateWritingValues is set, an awake ends here, so the bindings are not released in
    // the middle of that write.
    if ((m_StateFlags & kStateWritingValues) != 0)
        return;
    // Released first, so that nothing bound from the earlier field values outlives the load. An
    // inactive object gets no controller playable here; AddToManager makes it once the object is
    // active.
    ReleaseBindings();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        EnsureControllerPlayable();
    RefreshVisibilityTracking();
}

void Animator::AddToManager()
{
    Super::AddToManager();
    // An existing record means the director already knows this animator, and without a director
    // there is nothing to play on.
    if (GetRecord() != nullptr || GetDirectorManager() == nullptr)
        return;
    // An animator that is not bound yet (enabled after its load, or active again after a
    // deactivation released its bindings) plays its owned controller playable too: the director's
    // next pass binds it.
    GameObject* gameObject = GetGameObjectPtr();
    if (!IsReady() && gameObject != nullptr && gameObject->IsActive())
        EnsureControllerPlayable();
    // With neither a controller nor a graph playable the handle is invalid, and the animator stays
    // without a record.
    if (IsValid(m_BoundPlayable))
        DirectorPlayer::Play(m_BoundPlayable, nullptr);
}

void Animator::RemoveFromManager()
{
    if (GetRecord() != nullptr)
        DirectorPlayer::Stop();
    Super::RemoveFromManager();
}

// The property blocks are released while the renderers are still registered, and the registration
// goes last. The owned controller playable survives without its controller, so a later activation
// reuses it.
void Animator::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    ReleaseRendererPropertyBlocks();
    ReleaseBindings();
    UnregisterRenderers();
}

// --- Scripting operations --------------------------------------------------------------------------

void Animator::CleanupBeforeDestroy()
{
    // The director's record goes before the controller playable it plays.
    if (m_Record != nullptr)
    {
        // The director may already be gone; the record is released either way.
        if (DirectorManager* manager = GetDirectorManager())
            manager->Unregister(m_Record);
        Director::ReleaseRecord(m_Record);
        m_Record = nullptr;
    }
    ReleaseEvaluation();
    ReleaseControllerPlayable();
    m_ControllerLink.Clear();
    Super::CleanupBeforeDestroy();
}

// Drops what was built from the current assets, but keeps the owned playable and m_BoundPlayable.
// An owned playable with a null controller thus marks the released condition: OnGraphChanged does
// nothing while it lasts, and EnsureControllerPlayable ends it by setting the controller again.
void Animator::ReleaseBindings()
{
    ReleaseEvaluation();
    m_QueuedEvents.clear();
    m_ControllerPlayables.clear();
    if (m_OwnedControllerPlayable != nullptr)
        m_OwnedControllerPlayable->SetController(nullptr);
    m_ControllerLink.Clear();
}

// Null and empty names give 0. The CRC is returned as a signed number, so 0xFFFFFFFF comes out as
// -1; the setters and Play cast it back to unsigned, which restores the same bits.
int32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    return int32_t(ComputeCRC32(name, std::strlen(name)));
}

// Makes the playable the new root, or leaves none for null. The collected controller playables
// belong to the old root and are cleared first. Evaluation data is not touched here, so a caller
// that replaces a root in use must release it beforehand, as AttachGraphPlayable does.
void Animator::BindPlayable(Playable* playable)
{
    m_ControllerPlayables.clear();
    m_BoundPlayable = playable != nullptr ? PlayableGraph::GetHandle(playable) : kNullPlayableHandle;
    UpdatePlayableActivity();
}

// Finds the playable that really animates, starting from a graph root. Pass-through nodes are
// descended: the first step takes the input at `index`, later steps take input 0. With index 2, a
// pass-through root leads to its input 2, and a pass-through node there leads on to its own input
// 0. A negative or too large index, or an empty input, ends with null, which unbinds the animator.
void Animator::AttachGraphPlayable(Playable* playable, int32_t index)
{
    Playable* target = playable;
    int32_t step = index;
    while (target != nullptr && target->passThrough != 0)
    {
        const dynamic_array<PlayableConnection>& inputs = target->Inputs();
        target = step >= 0 && size_t(step) < inputs.size() ? inputs[size_t(step)].playable : nullptr;
        step = 0;
    }
    Playable* bound = IsValid(m_BoundPlayable) ? m_BoundPlayable.m_Handle->playable : nullptr;
    // An unchanged target keeps its bindings, so repeated graph notifications cost no rebuild.
    if (target == bound)
        return;
    ReleaseBindings();
    if (m_OwnedControllerPlayable != nullptr && bound == m_OwnedControllerPlayable)
    {
        // The graph takes over from the animator's own controller. Clearing the reference makes
        // later EnsureControllerPlayable calls return false; otherwise the next one would bind the
        // owned playable again and push the graph's out.
        m_Controller = PPtr<RuntimeAnimatorController>();
        // Out of any graph that consumes it before it goes.
        Playable* owned = m_OwnedControllerPlayable;
        for (size_t port = 0; port < owned->Outputs().size(); ++port)
        {
            Playable* consumer = owned->Outputs()[port].playable;
            if (consumer == nullptr)
                continue;
            const dynamic_array<PlayableConnection>& inputs = consumer->Inputs();
            for (size_t i = 0; i < inputs.size(); ++i)
                if (inputs[i].playable == owned)
                {
                    // The search stops at the first match, so the input list is not walked further
                    // after Disconnect.
                    PlayableGraph::Disconnect(consumer, int32_t(i));
                    break;
                }
        }
        // This also unbinds the owned playable, since it is still the bound one; the new target is
        // bound just after.
        ReleaseControllerPlayable();
    }
    BindPlayable(target);
}

void Animator::SetPlayable(const PlayableHandle& handle, QorvObject* playerScriptData)
{
    // The record playing the old root leaves the director's lists at once (outside a phase update;
    // inside one, the next phase's drain takes it), before that root may be destroyed.
    DirectorManager* manager = GetDirectorManager();
    if (m_Record != nullptr && manager != nullptr && !manager->IsInUpdate())
        manager->Unregister(m_Record);
    DirectorPlayer::Play(handle, playerScriptData);
    // An invalid handle leaves m_BoundPlayable as it was; only the activity is updated then.
    if (IsValid(handle))
        AttachGraphPlayable(handle.m_Handle->playable, 0);
    UpdatePlayableActivity();
}

void Animator::OnGraphTopologyChanged(const FrameData&, Playable* root, int32_t port)
{
    OnGraphChanged(root, port);
}

// Follows a change in the playing graph: attaches the playable now found below the output, and
// rebuilds the evaluation only when the animator is ready and the graph asks for it.
void Animator::OnGraphChanged(Playable* playable, int32_t output)
{
    // The bindings were released and wait for the controller to be set again, so there is nothing
    // to adjust.
    if (m_OwnedControllerPlayable != nullptr && m_OwnedControllerPlayable->GetController() == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    AttachGraphPlayable(playable, output);
    if (!IsValid(m_BoundPlayable) || !IsReady() || !GraphNeedsRebinding())
        return;
    const int32_t selfID = GetInstanceID();
    // The defaults are written while the old evaluation still exists. After ReleaseEvaluation,
    // properties that the new graph no longer animates could not be put back and would keep their
    // last animated value.
    WriteDefaultValues();
    // A property write may run a script.
    auto* self = dynamic_cast<Animator*>(Object::IDToPointer(selfID));
    if (self == nullptr)
        return;
    self->ReleaseEvaluation();
    self->m_ControllerPlayables.clear();
    self->EnsureReady();
}

// Deletes the owned controller playable, if there is one, and unbinds it first when it is the
// root, so that m_BoundPlayable never refers to a deleted node.
void Animator::ReleaseControllerPlayable()
{
    if (m_OwnedControllerPlayable == nullptr)
        return;
    const bool bound = IsValid(m_BoundPlayable) && m_BoundPlayable.m_Handle->playable == m_OwnedControllerPlayable;
    AnimatorControllerPlayable* owned = m_OwnedControllerPlayable;
    // The member is cleared before the unbinding and deletion, so code reached from those calls
    // finds no owned playable.
    m_OwnedControllerPlayable = nullptr;
    if (bound)
        BindPlayable(nullptr);
    owned->SetController(nullptr);
    PlayableGraph::DeleteNode(owned);
}

// Brings the owned playable in line with the assigned controller and returns false when there is
// none. It can be called repeatedly, as Update does: the node is created once, the controller is
// set only when it differs, and the binding is made only when another root or none is bound.
bool Animator::EnsureControllerPlayable()
{
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return false;
    if (m_OwnedControllerPlayable == nullptr)
        m_OwnedControllerPlayable = SK_NEW(AnimatorControllerPlayable, kMemDirector)();
    if (m_OwnedControllerPlayable->GetController() != controller)
        m_OwnedControllerPlayable->SetController(controller);
    m_OwnedControllerPlayable->SetBehaviourAnimator(this);
    m_ControllerLink.Link(controller->GetDependents());
    if (!IsValid(m_BoundPlayable) || m_BoundPlayable.m_Handle->playable != m_OwnedControllerPlayable)
        BindPlayable(m_OwnedControllerPlayable);
    // The state machine behaviours of the playable, made once for it (their wake forbids
    // immediate destruction, so this animator and its playable stay).
    m_OwnedControllerPlayable->CreateStateMachineBehaviours(this);
    // Creating the behaviours can run script code, and that code may have released the playable,
    // so the member is tested again before use.
    if (m_OwnedControllerPlayable == nullptr)
        return false;
    // SetSpeed may have been called before an evaluation state existed; the speed kept in m_Speed
    // is handed over here.
    if (motrix::ControllerEvaluationState* state = m_OwnedControllerPlayable->GetEvaluationState())
        state->m_ControllerSpeed = m_Speed;
    CollectControllerPlayables();
    return true;
}

// Fills the list on first use after a binding change. Empty doubles as "not collected", so a root
// with no controllers below it is searched on each call. The kind test guards the cast, as the
// root may be another sort of playable.
const dynamic_array<AnimatorControllerPlayable*>& Animator::CollectControllerPlayables()
{
    if (IsValid(m_BoundPlayable) && m_ControllerPlayables.empty())
    {
        Playable* bound = m_BoundPlayable.m_Handle->playable;
        if (bound != nullptr && bound->kind == kAnimationPlayable)
            static_cast<AnimationPlayable*>(bound)->CollectControllerPlayables(m_ControllerPlayables);
    }
    return m_ControllerPlayables;
}

// Sets the parameter on each collected controller playable and combines their result codes with
// OR, so 0 means that none of them reported anything. SetBool works the same way.
int32_t Animator::SetFloat(int32_t id, float value)
{
    if (!IsValid(m_BoundPlayable))
        return kAnimatorNoController;
    int32_t code = 0;
    for (AnimatorControllerPlayable* playable : CollectControllerPlayables())
        code |= playable->SetFloat(uint32_t(id), value);
    return code;
}

int32_t Animator::SetBool(int32_t id, bool value)
{
    if (!IsValid(m_BoundPlayable))
        return kAnimatorNoController;
    int32_t code = 0;
    for (AnimatorControllerPlayable* playable : CollectControllerPlayables())
        code |= playable->SetBool(uint32_t(id), value);
    return code;
}

// Reading cannot combine several answers, so the first collected playable decides. The value is
// false whenever no controller is found.
int32_t Animator::GetBool(int32_t id, bool& value)
{
    value = false;
    if (!IsValid(m_BoundPlayable))
        return kAnimatorNoController;
    const dynamic_array<AnimatorControllerPlayable*>& playables = CollectControllerPlayables();
    if (playables.empty())
        return kAnimatorNoController;
    return playables[0]->GetBool(uint32_t(id), value);
}

bool Animator::GetCurrentAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfoWords& result)
{
    // As in GetBool, the first collected playable answers. The layer index is checked before the
    // state info is read, and `result` is not written here on failure.
    if (!IsValid(m_BoundPlayable))
        return false;
    const dynamic_array<AnimatorControllerPlayable*>& playables = CollectControllerPlayables();
    // An invalid layer is warned about ("Invalid Layer Index '%d'").
    return !playables.empty() && playables[0]->IsValidLayerIndex(layer) &&
           playables[0]->GetLayerStateInfo(layer, which, result);
}

// The animator must have its own controller and playable, but the request then goes to each
// controller playable below the bound root, not only to the owned one.
void Animator::Play(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                    float transitionTime)
{
    if (m_Controller.GetInstanceID() == 0 || m_OwnedControllerPlayable == nullptr)
        return;
    for (AnimatorControllerPlayable* playable : CollectControllerPlayables())
        playable->GotoState(uint32_t(stateHash), layer, normalizedTime, transitionDuration, transitionTime, false);
}

void Animator::SetSpeed(float speed)
{
    // Reverse playback needs a recording: offline, a speed not above 0 (or NaN) stops.
    if (m_RecorderMode == 0 && !(speed > 0.0f))
        speed = 0.0f;
    m_Speed = speed;
    // Without an owned playable the speed is only stored, and EnsureControllerPlayable applies it
    // later.
    if (m_Controller.GetInstanceID() != 0 && m_OwnedControllerPlayable != nullptr)
    {
        m_OwnedControllerPlayable->reversePlayback = 0;
        if (motrix::ControllerEvaluationState* state = m_OwnedControllerPlayable->GetEvaluationState())
            state->m_ControllerSpeed = m_Speed;
    }
}

void Animator::StopPlayback()
{
    m_RecorderMode = 0;
    // Speeds that only a recording allows end with playback: -1 becomes 0, while 1.5 stays.
    if (!(m_Speed > 0.0f))
        m_Speed = 0.0f;
    if (m_Controller.GetInstanceID() != 0 && m_OwnedControllerPlayable != nullptr)
        m_OwnedControllerPlayable->reversePlayback = 0;
}

void Animator::Update(float deltaTime)
{
    GameObject* gameObject = GetGameObjectPtr();
    // EnsureReady is tried here only when there is no controller playable, which lets an animator
    // driven by a graph pass without a controller.
    if (gameObject == nullptr || !gameObject->IsActive() || (!EnsureControllerPlayable() && !EnsureReady()))
        return;
    // Bound before the step, so that the first manual frame evaluates the clips the step
    // advances (their motion and events) like any later one.
    EnsureReady();
    // One state machine step of the owned controller playable (its speed applies inside).
    FrameData frame;
    // The step is the difference of the two times, so a deltaTime of 0.02 advances by 0.02
    // seconds, independent of any running clock.
    frame.previousTime = 0.0;
    frame.time = double(deltaTime);
    if (m_OwnedControllerPlayable != nullptr && m_OwnedControllerPlayable->GetController() != nullptr)
        m_OwnedControllerPlayable->PrepareFrame(frame, nullptr);
    // Evaluated and written at once, also for a disabled animator; its events and behaviour
    // messages go out as in a frame (none are collected from inside an event handler).
    const int32_t selfID = GetInstanceID();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    dynamic_array<float> deltas(kMemTempAlloc);
    ids.push_back(selfID);
    deltas.push_back(deltaTime);
    RunMotionPass(ids, deltas, true);
    // Event handlers and property writes in the motion pass may destroy this animator; from here
    // on members are reached only through the pointer found again.
    auto* self = dynamic_cast<Animator*>(Object::IDToPointer(selfID));
    if (self == nullptr)
        return;
    if (self->m_OwnedControllerPlayable != nullptr)
        self->m_OwnedControllerPlayable->MarkFirstEvaluationDone();
    // The pass takes ids, not pointers, and nothing of the animator is used after it, so no
    // further lookup is needed.
    RunOutputPass(ids, true);
}

// --- Avatar root -----------------------------------------------------------------------------------

namespace
{
const char* TransformName(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

// The skeleton nodes below `node` found under `transform` by path hash (`state` is the running
// CRC-32 of the path to `transform`); the search of a node's transform starts at the child index
// of the siblings already matched and wraps around.
int32_t MatchSkeletonBelow(const motrix::Skeleton& skeleton, int32_t node, const Transform& transform, uint32_t state)
{
    int32_t matched = 0;
    size_t siblingsMatched = 0;
    const size_t childCount = transform.GetChildrenCount();
    for (uint32_t j = 0; j < skeleton.m_Count; ++j)
    {
        // Besides nodes with another parent, a node listed as its own parent is skipped, which
        // would otherwise recurse without moving down the skeleton.
        if (skeleton.m_Node[j].m_ParentId != node || int32_t(j) == node || childCount == 0)
            continue;
        for (size_t k = 0; k < childCount; ++k)
        {
            // With 3 children and 1 sibling already matched, the order is 1, 2, 0. When nodes and
            // children are in the same order, each search hits at its first try.
            const Transform& child = transform.GetChild((siblingsMatched + k) % childCount);
            uint32_t childState = state;
            // An untouched CRC state means the path is still empty, and the first name gets no
            // slash before it.
            if (childState != CRC32Begin())
                childState = CRC32Update(childState, "/", 1);
            const char* name = TransformName(child);
            childState = CRC32Update(childState, name, std::strlen(name));
            if (CRC32End(childState) != skeleton.m_ID[j])
                continue;
            ++siblingsMatched;
            matched += 1 + MatchSkeletonBelow(skeleton, int32_t(j), child, childState);
            break;
        }
    }
    return matched;
}

// The score for a hierarchy without its inner transforms: only direct children are compared, by
// the hash of the bare name instead of the path. A name that occurs twice in the avatar's array
// counts twice.
int32_t MatchSkeletonNames(const motrix::AvatarConstant& avatar, const Transform& transform)
{
    int32_t matched = 0;
    for (size_t c = 0; c < transform.GetChildrenCount(); ++c)
    {
        const uint32_t id = ComputeCRC32(TransformName(transform.GetChild(c)));
        for (uint32_t n = 0; n < avatar.m_SkeletonNameIDCount; ++n)
            if (avatar.m_SkeletonNameIDArray[n] == id)
                ++matched;
    }
    return matched;
}

// Parents come before their children, and the whole subtree of an entry follows it directly.
// FindAvatarRoot relies on this order for ties and for its early end.
void CollectPreOrder(Transform& transform, dynamic_array<Transform*>& out)
{
    out.push_back(&transform);
    for (size_t c = 0; c < transform.GetChildrenCount(); ++c)
        CollectPreOrder(transform.GetChild(c), out);
}
} // namespace

// Scores the animator's transform and each one below it by how much of the skeleton lies beneath,
// and returns the best. Without an avatar skeleton the animator's own transform is the answer, or
// null when there is no game object.
Transform* Animator::FindAvatarRoot() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* own = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    Avatar* avatar = m_Avatar;
    const motrix::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (own == nullptr || constant == nullptr || constant->m_AvatarSkeleton.IsNull() ||
        constant->m_AvatarSkeleton->m_Count == 0)
        return own;
    const motrix::Skeleton& skeleton = *constant->m_AvatarSkeleton.Get();
    dynamic_array<Transform*> candidates(kMemTempAlloc);
    candidates.reserve(size_t(skeleton.m_Count) * 2);
    CollectPreOrder(*own, candidates);
    Transform* best = nullptr;
    int32_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const int32_t score = m_HasTransformHierarchy ? MatchSkeletonBelow(skeleton, 0, *candidates[i], CRC32Begin())
                                                      : MatchSkeletonNames(*constant, *candidates[i]);
        // Only a higher score replaces the best, so on a tie the earlier candidate wins, and an
        // ancestor is preferred to its descendants.
        if (best == nullptr || score > bestScore)
        {
            best = candidates[i];
            bestScore = score;
        }
        // A later candidate can only match transforms that follow it in the list. With 10
        // candidates and a best score of 6 at index 3, 10 - 3 - 1 = 6 remain, too few to beat it,
        // and the search ends.
        if (size_t(bestScore) >= candidates.size() - i - 1)
            break;
    }
    // A score of 0 means that nothing matched anywhere, and the animator's own transform is used.
    return best != nullptr && bestScore != 0 ? best : own;
}
