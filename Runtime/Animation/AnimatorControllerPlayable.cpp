/*
 * Runs an animator controller inside a playable graph: it turns the controller's constant into
 * mixers, clip nodes and pose nodes, then steers their weights, clips and times from the state
 * machines. SetupController creates the evaluation state, memory and workspace, and BuildGraph
 * hangs the node tree below the playable. Each frame PrepareFrame calls UpdateStateMachines, which
 * evaluates each state machine through a short-lived graph adapter and then writes the layer
 * weights; Evaluate later copies curve-driven values back into the parameters. The parameter,
 * state query and GotoState methods work on the same memory, so pointers into it last only until
 * that memory is rebuilt, baked or replaced for playback. State machine behaviours are created
 * separately from the records, and the list notes which entries are copies owned here.
 */
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/DependentList.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/BlendTreeConstant.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Transform/CloneObject.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace motrix;

namespace
{
// Builds a T in memory taken from the allocator, so the node has to go back through that allocator
// and not through delete. Gives null when the allocation fails; the callers test for it before
// connecting the node.
template <class T> T* NewAnimationNode(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(T), alignof(T));
    if (block == nullptr)
        return nullptr;
    T* node = new (block) T();
    node->flags = Playable::kInputsFixed | Playable::kWeightsFixed | Playable::kCannotBeDestroyed;
    return node;
}

// Folds three cases into one null result: no node, an index past the inputs, and an input with
// nothing connected. Callers can therefore chain lookups and test once.
Playable* InputNode(const Playable* node, size_t index)
{
    return node != nullptr && index < node->Inputs().size() ? node->Inputs()[index].playable : nullptr;
}

// Inputs of node `a` and `b` of `mixer` trade places.
void SwapInputs(Playable* mixer, int32_t a, int32_t b)
{
    // Both pointers are read before anything is disconnected, because afterwards the inputs no
    // longer name the nodes. An empty input trades places too: with X at a and nothing at b, X
    // ends at b and a stays empty.
    Playable* first = InputNode(mixer, size_t(a));
    Playable* second = InputNode(mixer, size_t(b));
    if (first != nullptr)
        DisconnectAnimation(mixer, a);
    if (second != nullptr)
        DisconnectAnimation(mixer, b);
    if (second != nullptr)
        ConnectAnimation(second, mixer, 0, a);
    if (first != nullptr)
        ConnectAnimation(first, mixer, 0, b);
}

// The state machine's graph as the evaluation drives it: the motion-set mixers of one table entry.
class ControllerStateMachineGraph final : public StateMachineGraph
{
public:
    // Keeps references and copies nothing, so the memory, clip list and override list must outlive
    // it. UpdateStateMachines makes one on the stack per state machine and drops it after the
    // evaluation.
    ControllerStateMachineGraph(AnimationMixerPlayable** mixers, uint32_t count,
                                const StateMachineMemory& memory, const dynamic_array<AnimationClip*>& clips,
                                const dynamic_array<AnimationClipOverride>* overrides)
        : m_Mixers(mixers), m_Count(count), m_Memory(memory), m_Clips(clips), m_Overrides(overrides)
    {
    }
    uint32_t GetMotionSetCount() const override { return m_Count; }
    // Sets the weights, mirroring and offsets of one state's clip inputs from its blend tree
    // result. Times are left to ApplyStateTime, which reads the weights written here.
    void ApplyStateMotion(const StateConstant& state, uint32_t motionSet, StateMachineSide side,
                          const StateMotionResult& motion) override
    {
        Playable* mixer = StateMixer(motionSet, side);
        if (mixer == nullptr)
            return;
        // Zeroes all inputs first, the trailing pose included, so a clip that was blended last
        // time but is no longer among the leaves stops contributing.
        for (size_t i = 0; i < mixer->Inputs().size(); ++i)
            PlayableGraph::SetInputWeight(mixer, int32_t(i), 0.0f);
        // Without a blend tree result the state keeps zero weights on all its inputs.
        if (motion.m_Output == nullptr)
            return;
        const BlendTreeOutput& output = *motion.m_Output;
        // The leaf list ends at the first clip index of -1 or at its capacity, whichever comes
        // first.
        for (uint32_t k = 0; k < output.m_Capacity && output.m_Leaves[k].m_ClipIndex != -1; ++k)
        {
            const BlendTreeLeafOutput& leaf = output.m_Leaves[k];
            // The last input is the default pose, so leaves may use only the ones before it. With
            // 4 inputs, index 2 passes (3 < 4) and index 3 is skipped (4 >= 4).
            if (leaf.m_InputIndex + 1 >= mixer->Inputs().size())
                continue;
            PlayableGraph::SetInputWeight(mixer, int32_t(leaf.m_InputIndex), leaf.m_Weight);
            AnimationClipPlayable* clip = ClipAt(mixer, leaf.m_InputIndex);
            if (clip == nullptr)
                continue;
            clip->speed = state.m_Speed * leaf.m_Speed;
            // Two mirrorings cancel out: a mirrored leaf in a mirrored state plays unmirrored, and
            // the clip is mirrored when exactly one of the two asks for it.
            const bool mirror = motion.m_Mirror != (leaf.m_Mirror != 0);
            clip->mirror = mirror ? 1 : 0;
            // The half cycle is added for the state's mirroring only, not for the leaf's. A state
            // offset of 0.2 and a leaf offset of 0.1 give 0.8 in a mirrored state and 0.3
            // otherwise.
            clip->cycleOffset = motion.m_CycleOffset + leaf.m_CycleOffset + (motion.m_Mirror ? 0.5f : 0.0f);
            clip->stateInfo.nameHash = int32_t(state.m_NameID);
            clip->stateInfo.pathHash = int32_t(state.m_PathID);
            clip->stateInfo.fullPathHash = int32_t(state.m_FullPathID);
            clip->stateInfo.tagHash = int32_t(state.m_TagID);
            clip->stateInfo.loop = state.m_Loop ? 1 : 0;
        }
    }
    // Gives the state's clips their times and decides whether the default pose input plays in
    // place of clips. Returns true when that pose is used, and false as well when the side has no
    // mixer or no inputs.
    bool ApplyStateTime(const StateConstant& state, uint32_t motionSet, StateMachineSide side, float time,
                        float previousTime, float duration, float speedModifier, uint32_t firstEval) override
    {
        Playable* mixer = StateMixer(motionSet, side);
        if (mixer == nullptr || mixer->Inputs().empty())
            return false;
        const bool hasTree = motionSet < state.m_BlendTreeConstantIndexCount &&
                             state.m_BlendTreeConstantIndexArray[motionSet] >= 0;
        // Leaves out the trailing pose input. The empty check above keeps this unsigned
        // subtraction from wrapping.
        const size_t clipInputs = mixer->Inputs().size() - 1;
        bool anyWeighted = false;
        if (hasTree)
        {
            for (size_t i = 0; i < clipInputs; ++i)
            {
                // The weight is noted before the clip is looked at, so a weighted slot counts even
                // when no clip is bound to it.
                const float weight = mixer->Inputs()[i].weight;
                anyWeighted |= weight > 0.0f;
                AnimationClipPlayable* clip = ClipAt(mixer, uint32_t(i));
                if (clip == nullptr || clip->GetClip() == nullptr)
                    continue;
                // A clip that was told nothing while it had no weight has now gained some, so it
                // gets a message of its own: enter during the first evaluation, update later on.
                if ((clip->stateMessage & kNoStateMessage) != 0 && weight > 0.0f)
                    clip->stateMessage = firstEval == 1 ? kStateEnterMessage : kStateUpdateMessage;
                // State time is normalized while the clip node takes time in the clip's own units,
                // so both times are scaled by the clip length. Time 1.5 on a clip of length 2
                // becomes 3.0, and wrapping is not done here.
                const float length = clip->GetClip()->GetLength();
                clip->outputFlag = state.m_IKOnFeet ? 1 : 0;
                clip->time = time * length;
                clip->previousTime = previousTime * length;
                clip->stateMachineMemory = &m_Memory;
                clip->playPhase = int32_t(firstEval);
                clip->useContextDefaults = state.m_WriteDefaultValues ? 1 : 0;
                clip->stateInfo.normalizedTime = time;
                clip->stateInfo.length = duration;
                clip->stateInfo.speed = state.m_Speed;
                clip->stateInfo.speedMultiplier = speedModifier;
            }
        }
        // The pose fills in only for a state that does not write defaults and has no weighted
        // clip. Clip weights of 0 and 0 give the pose weight 1; weights of 0 and 0.3 give it 0.
        const bool useDefault = !state.m_WriteDefaultValues && (!hasTree || !anyWeighted);
        PlayableGraph::SetInputWeight(mixer, int32_t(clipInputs), useDefault ? 1.0f : 0.0f);
        // A pose input that is about to play also asks for a capture. The cast gives null for an
        // empty input, which then asks for nothing.
        if (useDefault)
            if (auto* pose = dynamic_cast<AnimationPosePlayable*>(InputNode(mixer, clipInputs)))
                pose->captureRequested = 1;
        return useDefault;
    }
    // Counts the inputs with a nonzero weight, so a default pose in use counts as one.
    uint32_t CountStateInputs(uint32_t motionSet, StateMachineSide side) const override
    {
        const Playable* mixer = StateMixer(motionSet, side);
        if (mixer == nullptr)
            return 0;
        uint32_t count = 0;
        for (const PlayableConnection& input : mixer->Inputs())
            count += input.weight != 0.0f ? 1 : 0;
        return count;
    }
    // Writes inputs 0 and 1 only; input 2 keeps the zero weight that BuildGraph and CleanMotionSet
    // give it. The motion set index must be below the count, as the table is read without a range
    // check.
    void SetMotionSetWeights(uint32_t motionSet, float currentWeight, float nextWeight) override
    {
        if (m_Mixers[motionSet] == nullptr)
            return;
        PlayableGraph::SetInputWeight(m_Mixers[motionSet], 0, currentWeight);
        PlayableGraph::SetInputWeight(m_Mixers[motionSet], 1, nextWeight);
    }
    // Assigns clips to the inputs of one side in the order of the tree's nodes: the nth node that
    // carries a clip id takes input n. Node ids none, 4, none, 7 put clip 4 on input 0 and clip 7
    // on input 1. ApplyStateMotion addresses inputs by a leaf's stored input index, so both
    // numberings have to agree.
    void BindStateClips(const StateConstant& state, StateMachineSide side) override
    {
        for (uint32_t set = 0; set < m_Count; ++set)
        {
            Playable* mixer = StateMixer(set, side);
            if (mixer == nullptr || mixer->Inputs().empty())
                continue;
            const uint32_t clipInputs = uint32_t(mixer->Inputs().size() - 1);
            uint32_t k = 0;
            if (set < state.m_BlendTreeConstantIndexCount && state.m_BlendTreeConstantIndexArray[set] >= 0 &&
                uint32_t(state.m_BlendTreeConstantIndexArray[set]) < state.m_BlendTreeCount)
            {
                const BlendTreeConstant& tree =
                    *state.m_BlendTreeConstantArray[state.m_BlendTreeConstantIndexArray[set]].Get();
                for (uint32_t n = 0; n < tree.m_NodeCount && k < clipInputs; ++n)
                {
                    const uint32_t clipID = tree.m_NodeArray[n]->m_ClipID;
                    if (clipID == kNoClip)
                        continue;
                    // A clip id past the list binds null instead of being skipped, and k still
                    // advances below, so the leaves after it keep their input numbers.
                    if (AnimationClipPlayable* clip = ClipAt(mixer, k))
                        clip->SetClip(Overridden(clipID < m_Clips.size() ? m_Clips[clipID] : nullptr));
                    ++k;
                }
            }
            // Inputs the new state does not need are emptied, otherwise clips of the state bound
            // before would stay attached.
            for (; k < clipInputs; ++k)
                if (AnimationClipPlayable* clip = ClipAt(mixer, k))
                    clip->SetClip(nullptr);
        }
    }
    // Passes the message to the weighted inputs and marks the others with kNoStateMessage.
    // ApplyStateTime looks for that mark to send a late message once such a clip gains weight.
    void BroadcastStateMessage(uint32_t message, StateMachineSide side) override
    {
        for (uint32_t set = 0; set < m_Count; ++set)
        {
            Playable* mixer = StateMixer(set, side);
            if (mixer == nullptr)
                return;
            for (size_t i = 0; i < mixer->Inputs().size(); ++i)
                if (auto* node = dynamic_cast<AnimationPlayable*>(mixer->Inputs()[i].playable))
                    node->SetStateMessage(mixer->Inputs()[i].weight > 0.0f ? message : kNoStateMessage);
        }
    }
    // Freezes the running blend for an interrupted transition by playing a captured pose as the
    // source. With swap, the pose moves from input 2 to input 0 and the former current state's
    // mixer waits at input 2. Without swap, input 0 must already hold the pose; if a state mixer
    // is there, the cast fails and no capture is asked for.
    void InterruptMotionSet(uint32_t motionSet, bool swap) override
    {
        Playable* mixer = m_Mixers[motionSet];
        if (mixer == nullptr)
            return;
        if (swap)
            SwapInputs(mixer, 0, 2);
        if (auto* pose = dynamic_cast<AnimationPosePlayable*>(InputNode(mixer, 0)))
            pose->captureRequested = 1;
    }
    // Ends a transition by bringing the arriving state's mixer to input 0, with a spare state
    // mixer at 1 and the pose at 2. This is the layout BuildGraph makes and the other methods
    // count on.
    void CleanMotionSet(uint32_t motionSet, bool interrupted) override
    {
        Playable* mixer = m_Mixers[motionSet];
        if (mixer == nullptr)
            return;
        if (!interrupted)
        {
            // The arriving state's mixer goes to input 0, and the mixer of the state just left
            // goes to input 1, to be reused for the next destination.
            SwapInputs(mixer, 0, 1);
            // Empties the clip inputs of the mixer just left; the bound i + 1 < size passes over
            // its trailing pose. A mixer without inputs is skipped.
            if (Playable* former = InputNode(mixer, 1); former != nullptr && !former->Inputs().empty())
                for (size_t i = 0; i + 1 < former->Inputs().size(); ++i)
                {
                    PlayableGraph::SetInputWeight(former, int32_t(i), 0.0f);
                    if (AnimationClipPlayable* clip = ClipAt(former, uint32_t(i)))
                        clip->SetClip(nullptr);
                }
        }
        else
        {
            // 1 -> 0, 2 -> 1, 0 -> 2.
            SwapInputs(mixer, 0, 1);
            // Starting from pose, next, old current, the first swap gives next, pose, old current,
            // and this one gives next, old current, pose.
            SwapInputs(mixer, 1, 2);
        }
        // Input 0 keeps its weight here; inputs 1 and 2 stay silent until a new transition raises
        // them.
        PlayableGraph::SetInputWeight(mixer, 1, 0.0f);
        PlayableGraph::SetInputWeight(mixer, 2, 0.0f);
    }

private:
    // The side serves directly as the input index, so its values must match the order in which
    // BuildGraph connects the mixers. During an interrupted transition input 0 is the pose node,
    // which BuildGraph gives no inputs; this is why callers check for an empty input list.
    Playable* StateMixer(uint32_t motionSet, StateMachineSide side) const
    {
        return motionSet < m_Count && m_Mixers[motionSet] != nullptr ? InputNode(m_Mixers[motionSet], side)
                                                                     : nullptr;
    }
    // Gives null for an empty input and for the trailing pose, so callers need no separate test of
    // the node type.
    static AnimationClipPlayable* ClipAt(Playable* mixer, uint32_t index)
    {
        return dynamic_cast<AnimationClipPlayable*>(InputNode(mixer, index));
    }
    AnimationMixerPlayable** m_Mixers;
    uint32_t m_Count;
    const StateMachineMemory& m_Memory;
    // The clip played for a clip of the controller: the replacement of its override entry when
    // that resolves to a clip, else the clip itself.
    AnimationClip* Overridden(AnimationClip* clip) const
    {
        // Without an override list the clip is returned as it is. Below, ids are compared, and the
        // first entry with a matching original decides, even if a later entry names the same clip.
        if (clip == nullptr || m_Overrides == nullptr)
            return clip;
        for (const AnimationClipOverride& entry : *m_Overrides)
            if (entry.original.GetInstanceID() == clip->GetInstanceID())
            {
                AnimationClip* replacement = entry.replacement;
                return replacement != nullptr ? replacement : clip;
            }
        return clip;
    }

    const dynamic_array<AnimationClip*>& m_Clips;
    const dynamic_array<AnimationClipOverride>* m_Overrides;
};

// The evaluation's view of the behaviour dispatch.
class ControllerBehaviourContext final : public StateMachineBehaviourContext
{
public:
    // Ties the evaluation to the playable's status and behaviour list on one side and to its
    // dispatch on the other. Both are held by reference, and one context serves all state machines
    // of an update.
    explicit ControllerBehaviourContext(const IStateMachineBehaviourSender& sender,
                                        StateMachineBehaviourDispatch& dispatch)
        : m_Sender(sender), m_Dispatch(dispatch)
    {
    }
    int32_t GetStatus() const override { return m_Sender.GetStatus(); }
    bool HasBehaviours() const override { return !m_Sender.GetBehaviours().empty(); }
    void SendStateMachineMessage(uint32_t fullPathID, uint32_t layerIndex, uint32_t message) override
    {
        m_Dispatch.SendStateMachineMessage(int32_t(fullPathID), int32_t(layerIndex), message);
    }

private:
    const IStateMachineBehaviourSender& m_Sender;
    StateMachineBehaviourDispatch& m_Dispatch;
};
} // namespace

// The dispatch receives this playable as its sender. Unlike the nodes made by NewAnimationNode,
// this one does not carry kCannotBeDestroyed.
AnimatorControllerPlayable::AnimatorControllerPlayable() : m_Dispatch(this)
{
    flags = kInputsFixed | kWeightsFixed;
}

// Clearing the controller first makes BuildGraph stop after its teardown half, so it removes the
// internal nodes and builds none. Those nodes go before the records because clip nodes hold
// pointers into the state machine memory.
AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // The internal graph still connected goes with the playable that made it.
    m_Controller = nullptr;
    DestroyStateMachineBehaviours();
    BuildGraph();
    ReleaseRecords();
    FreeTables();
}

void AnimatorControllerPlayable::ReleaseRecords()
{
    // Baked memory is one block from a foreign allocator and is handed back whole; otherwise the
    // memory was built piece by piece from this playable's allocator. A nonzero m_BakedSize tells
    // the two apart, so it must change together with m_Memory.
    DestroyControllerEvaluationState(m_EvaluationState, allocator);
    if (m_BakedSize != 0 && m_BakedAllocator != nullptr)
        m_BakedAllocator->Deallocate(m_Memory);
    else
        DestroyControllerMemory(m_Memory, allocator);
    m_BakedSize = 0;
    m_BakedAllocator = nullptr;
    DestroyControllerWorkspace(m_Workspace, allocator);
    m_EvaluationState = nullptr;
    m_Memory = nullptr;
    m_Workspace = nullptr;
    // Dropping the constant keeps BuildGraph from building without records. It also makes
    // ResetMemory see a difference and try the setup again while the controller still has a
    // constant.
    m_Constant = nullptr;
}

// Frees the arrays of mixer pointers but not the mixers, which belong to the node tree and are
// destroyed with it.
void AnimatorControllerPlayable::FreeTables()
{
    for (uint32_t i = 0; m_Tables != nullptr && i < m_TableCount; ++i)
        allocator.Deallocate(m_Tables[i].mixers);
    allocator.Deallocate(m_Tables);
    m_Tables = nullptr;
    m_TableCount = 0;
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again is a no-op, so state and parameters are kept.
    if (controller == m_Controller)
        return;
    m_Controller = controller;
    SetupController();
    multiThreaded = controller != nullptr && controller->GetMultiThreadedStateMachine() ? 1 : 0;
}

// Rebuilds all that depends on the controller, so parameters, current states and baked memory
// start afresh. With no controller it is a plain teardown. Behaviours are destroyed here but not
// made again, so the owner must call CreateStateMachineBehaviours afterwards.
void AnimatorControllerPlayable::SetupController()
{
    ReleaseRecords();
    FreeTables();
    DestroyStateMachineBehaviours();
    m_Description.ranges.clear();
    m_Description.behaviourIndices.clear();
    m_Clips.clear();
    m_ClipLengths.clear();
    if (m_Controller != nullptr)
    {
        const ControllerConstant* constant = m_Controller->GetControllerConstant();
        if (constant != nullptr)
        {
            // Borrowed from the controller, not copied. PrepareFrame and ResetMemory compare this
            // pointer with the controller's current one to notice that the constant was replaced.
            m_Constant = constant;
            m_EvaluationState = CreateControllerEvaluationState(*constant, allocator);
            m_Memory = CreateControllerMemory(*constant, allocator);
            m_Workspace = CreateControllerWorkspace(*constant, allocator);
            // The three records exist together or not at all. When one allocation fails the others
            // are released, and BuildGraph then leaves the playable without a graph.
            if (m_EvaluationState == nullptr || m_Memory == nullptr || m_Workspace == nullptr)
                ReleaseRecords();
            // The behaviours themselves are made by CreateStateMachineBehaviours.
            dynamic_array<PPtr<Object>> behaviours(kMemTempAlloc);
            m_Controller->GetStateMachineBehaviours(behaviours, m_Description);
            // State machines whose selector states message script behaviours run on the main thread.
            if (!behaviours.empty())
                multiThreaded = 0;
            dynamic_array<PPtr<AnimationClip>> clips(kMemTempAlloc);
            m_Controller->GetAnimationClips(clips);
            for (const PPtr<AnimationClip>& reference : clips)
            {
                AnimationClip* clip = reference;
                // An unresolved clip still takes its place, as null with length 0, because blend
                // trees address clips by position. A 2 second clip, a missing one and a 1 second
                // clip give lengths 2, 0, 1.
                m_Clips.push_back(clip);
                m_ClipLengths.push_back(clip != nullptr ? clip->GetLength() : 0.0f);
            }
        }
        else
        {
            LogMessage(Format(ControllerPlayableTexts::kInvalidController, m_Controller->GetName()).c_str(),
                       0, __FILE__, __LINE__, kLogModeWarning);
        }
    }
    // Runs in the failing cases as well, since the old graph has to be taken down whether or not a
    // new one can be built.
    BuildGraph();
}

AnimationMixerPlayable* AnimatorControllerPlayable::NewMixer()
{
    return NewAnimationNode<AnimationMixerPlayable>(allocator);
}

AnimationPosePlayable* AnimatorControllerPlayable::NewPose()
{
    return NewAnimationNode<AnimationPosePlayable>(allocator);
}

// Takes down the old internal graph, then builds the new one. Below this playable sits one layer
// mixer with a motion set mixer per layer; that mixer has two state mixers at inputs 0 and 1 and a
// pose at 2. A state mixer holds the clip slots followed by one pose. A failed allocation returns
// early with a partial graph.
void AnimatorControllerPlayable::BuildGraph()
{
    // Walks from the last input down, so the index stays valid even if disconnecting shortens the
    // list. Testing before the decrement ends the loop without wrapping the unsigned counter.
    for (size_t i = Inputs().size(); i-- > 0;)
    {
        auto* old = dynamic_cast<AnimationPlayable*>(Inputs()[i].playable);
        if (old == nullptr)
            continue;
        // The node is detached first, so this playable keeps no pointer to it, and its evaluation
        // memory is released while the tree still exists.
        DisconnectAnimation(this, int32_t(i));
        ApplyReleaseMemory(old);
        old->DestroyTree(allocator);
    }
    if (m_Controller == nullptr || m_Constant == nullptr || m_Workspace == nullptr)
        return;
    const ControllerConstant& constant = *m_Constant;
    AnimationLayerMixerPlayable* layerMixer = NewAnimationNode<AnimationLayerMixerPlayable>(allocator);
    if (layerMixer == nullptr)
        return;
    // CapturePose hands each layer its own buffer out of the layer mixer, so these buffers have to
    // be kept after evaluation.
    layerMixer->keepLayerBuffers = 1;
    // Index -1 appends an input, which is needed the first time; after a teardown that left the
    // slot in place, slot 0 is reused.
    ConnectAnimation(layerMixer, this, 0, Inputs().empty() ? -1 : 0);

    // One table entry per state machine, holding a mixer pointer per motion set. SetupController
    // frees the tables beforehand, so tables that are still present are filled again and not
    // reallocated.
    if (m_Tables == nullptr && constant.m_StateMachineCount > 0)
    {
        m_Tables = static_cast<MotionSetTable*>(allocator.Allocate(
            sizeof(MotionSetTable) * constant.m_StateMachineCount, alignof(MotionSetTable)));
        if (m_Tables == nullptr)
            return;
        m_TableCount = constant.m_StateMachineCount;
        for (uint32_t i = 0; i < m_TableCount; ++i)
        {
            new (m_Tables + i) MotionSetTable();
            const uint32_t count = constant.m_StateMachineArray[i]->m_MotionSetCount;
            if (count == 0)
                continue;
            m_Tables[i].mixers = static_cast<AnimationMixerPlayable**>(allocator.Allocate(
                sizeof(AnimationMixerPlayable*) * count, alignof(AnimationMixerPlayable*)));
            if (m_Tables[i].mixers != nullptr)
            {
                // Motion sets that no layer plays keep a null mixer, which the graph adapter tests
                // for. The count is set only once the array exists.
                std::memset(m_Tables[i].mixers, 0, sizeof(AnimationMixerPlayable*) * count);
                m_Tables[i].count = count;
            }
        }
    }

    for (uint32_t layer = 0; layer < constant.m_LayerCount; ++layer)
    {
        const LayerConstant& layerConstant = *constant.m_LayerArray[layer].Get();
        const uint32_t machine = layerConstant.m_StateMachineIndex;
        AnimationMixerPlayable* motionSetMixer = NewMixer();
        if (motionSetMixer == nullptr)
            return;
        // Appending makes the input index equal to the layer index, which the weight call below
        // and UpdateStateMachines count on. For that reason a layer with no usable state machine
        // still gets a mixer before it is skipped.
        ConnectAnimation(motionSetMixer, layerMixer, 0, -1);
        PlayableGraph::SetInputWeight(layerMixer, int32_t(layer), layerConstant.m_DefaultWeight);
        if (machine >= m_TableCount || machine >= m_Memory->m_StateMachineCount)
            continue;
        // A new graph has its state mixers at inputs 0 and 1, so the memory must not go on
        // claiming an interrupted transition, in which the pose sits at input 0.
        m_Memory->m_StateMachineMemory[machine]->m_InInterruptedTransition = false;
        // Both sides get the same number of clip slots, since CleanMotionSet swaps the mixers and
        // either one may have to hold any state of the machine.
        const uint32_t clipSlots = m_Workspace->m_StateMachineWorkspaces[machine]->m_ClipSlotCount;
        for (int side = 0; side < 2; ++side)
        {
            AnimationMixerPlayable* stateMixer = NewMixer();
            if (stateMixer == nullptr)
                return;
            for (uint32_t k = 0; k < clipSlots; ++k)
            {
                AnimationClipPlayable* clip = CreateClipPlayable(allocator);
                if (clip == nullptr)
                    return;
                // The clip is left out of the playing state; its time is written by
                // ApplyStateTime.
                clip->playState = 0;
                ConnectAnimation(clip, stateMixer, 0, -1);
                PlayableGraph::SetInputWeight(stateMixer, int32_t(k), 0.0f);
            }
            AnimationPosePlayable* pose = NewPose();
            if (pose == nullptr)
                return;
            // The pose must be connected after the clips: the code that drives this mixer takes
            // the last input for the pose and the ones before it for clips.
            ConnectAnimation(pose, stateMixer, 0, -1);
            PlayableGraph::SetInputWeight(stateMixer, int32_t(clipSlots), 0.0f);
            ConnectAnimation(stateMixer, motionSetMixer, 0, -1);
        }
        AnimationPosePlayable* pose = NewPose();
        if (pose == nullptr)
            return;
        // This third input is the pose that InterruptMotionSet moves to input 0 to stand for a
        // blend cut short.
        ConnectAnimation(pose, motionSetMixer, 0, -1);
        PlayableGraph::SetInputWeight(motionSetMixer, 0, 1.0f);
        PlayableGraph::SetInputWeight(motionSetMixer, 1, 0.0f);
        PlayableGraph::SetInputWeight(motionSetMixer, 2, 0.0f);
        const uint32_t motionSet = layerConstant.m_StateMachineMotionSetIndex;
        // The table is what the state machine evaluation drives. If two layers name the same
        // machine and motion set, the later layer's mixer replaces the earlier one here.
        if (motionSet < m_Tables[machine].count)
            m_Tables[machine].mixers[motionSet] = motionSetMixer;
    }
}

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    return dynamic_cast<AnimationLayerMixerPlayable*>(InputNode(this, 0));
}

AnimationMixerPlayable* AnimatorControllerPlayable::GetMotionSetMixer(uint32_t stateMachine,
                                                                      uint32_t motionSet) const
{
    // An index out of range gives null, and so does a motion set that no layer plays.
    if (stateMachine >= m_TableCount || motionSet >= m_Tables[stateMachine].count)
        return nullptr;
    return m_Tables[stateMachine].mixers[motionSet];
}

// Advances the state machines by one frame before the graph is evaluated, then reports pending
// work to the animation root above.
void AnimatorControllerPlayable::PrepareFrame(const FrameData& frame, Playable* parent)
{
    if (playState != 1 || !IsControllerValid() || InputNode(this, 0) == nullptr)
        return;
    // The controller can hand out a new constant while this playable still points at the old one.
    // The records are laid out for the old constant, so all is rebuilt before anything is read.
    if (m_Controller != nullptr && m_Controller->GetControllerConstant() != m_Constant)
    {
        SetupController();
        if (!IsControllerValid())
            return;
    }
    // PlayMemory put a recorded state in place; advancing the machines would change it.
    if (m_Memory->m_InPlayback)
        return;
    // The times are subtracted before narrowing to float, so a small step is not lost at a large
    // absolute time.
    const float dt = float(frame.time - frame.previousTime);
    // The first evaluation begins with the first step that moves time; steps of zero leave the
    // marker at 0. MarkFirstEvaluationDone later moves it from 1 to 2.
    if (m_Memory->m_FirstEval == 0 && dt != 0.0f)
        m_Memory->m_FirstEval = 1;
    UpdateStateMachines(dt);
    if (AnimationPlayable* root = FindAnimationRoot(parent))
    {
        // The flags are merged with OR because other playables below the same root may already
        // have raised them this frame.
        root->memoryPending |= memoryPending;
        root->poseCapturePending |= poseCapturePending;
    }
}

// Evaluates each state machine once, even when several layers share it, then consumes triggers and
// applies the layer weights. The pending flags are cleared first, so they describe this update
// alone.
void AnimatorControllerPlayable::UpdateStateMachines(float dt)
{
    poseCapturePending = 0;
    memoryPending = 0;
    if (!IsControllerValid() || m_Constant == nullptr)
        return;
    const ControllerConstant& constant = *m_Constant;
    for (uint32_t i = 0; i < m_Workspace->m_TriggerResetFlagCount; ++i)
        m_Workspace->m_TriggerResetFlags[i] = 0;
    ControllerBehaviourContext context(*this, m_Dispatch);

    const uint32_t machines = std::min(m_Memory->m_StateMachineCount, m_Workspace->m_StateMachineCount);
    for (uint32_t i = 0; i < machines && i < m_TableCount; ++i)
    {
        StateMachineInput input;
        input.m_DeltaTime = dt;
        input.m_Clips = &m_Clips;
        input.m_ClipOverrides = m_Controller != nullptr ? m_Controller->GetClipOverrides() : nullptr;
        input.m_ClipLengths = {m_ClipLengths.data(), uint32_t(m_ClipLengths.size())};
        input.m_ControllerSpeed = m_EvaluationState->m_ControllerSpeed;
        input.m_Values = m_Memory->m_Values.Get();
        input.m_MotionSetWeights = m_Workspace->m_MotionSetWeights;
        input.m_FirstEval = m_Memory->m_FirstEval;
        input.m_BehaviourContext = &context;
        input.m_Allocator = &allocator;
        // This weight array is shared by all state machines, so what the previous machine left in
        // it must be wiped.
        for (uint32_t w = 0; w < m_Workspace->m_MotionSetWeightCount; ++w)
            m_Workspace->m_MotionSetWeights[w] = 0.0f;
        for (uint32_t j = 0; j < constant.m_LayerCount; ++j)
        {
            const LayerConstant& layer = *constant.m_LayerArray[j].Get();
            if (layer.m_StateMachineIndex != i)
                continue;
            const uint32_t set = layer.m_StateMachineMotionSetIndex;
            // Motion set 0 marks the layer that leads the machine: it supplies the layer index and
            // the goto request and counts with full weight.
            if (set == 0)
            {
                input.m_MainLayerIndex = j;
                input.m_GotoState = &m_EvaluationState->m_GotoStateInfos[j];
                if (m_Workspace->m_MotionSetWeightCount > 0)
                    m_Workspace->m_MotionSetWeights[0] = 1.0f;
            }
            else if (set < m_Workspace->m_MotionSetWeightCount)
            {
                // A synced layer affects timing only if it asks to, and then by its layer weight.
                // At weight 0.5 the sets weigh 1 and 0.5 when it affects timing, otherwise 1 and
                // 0.
                m_Workspace->m_MotionSetWeights[set] =
                    layer.m_SyncedLayerAffectsTiming ? m_Memory->m_LayerWeights[j] : 0.0f;
            }
        }
        StateMachineWorkspace& workspace = *m_Workspace->m_StateMachineWorkspaces[i];
        workspace.m_ValuesConstant = constant.m_Values.Get();
        workspace.m_TriggerResetFlags = &m_Workspace->m_TriggerResetFlags;
        StateMachineOutput& output = *m_Workspace->m_StateMachineOutputs[i];
        output.m_MotionSetMixers = m_Tables[i].mixers;
        StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[i].Get();
        ControllerStateMachineGraph graph(m_Tables[i].mixers, m_Tables[i].count, memory, m_Clips,
                                          m_Controller != nullptr ? m_Controller->GetClipOverrides() : nullptr);
        // A motion set that no layer plays has no mixer; the graph passes it over.
        EvaluateStateMachine(*constant.m_StateMachineArray[i].Get(), input, output, memory, workspace,
                             m_Tables[i].mixers != nullptr ? &graph : nullptr);
        // An interrupted transition and a default input in use both play a captured pose, so
        // either one asks for a capture.
        poseCapturePending |= (memory.m_InInterruptedTransition || output.m_DefaultInputUsed) ? 1 : 0;
        memoryPending |= output.m_ClipsRebound;
        memory.m_ResetPlayableGraph = false;
        // An abort ends the whole update: later machines are not evaluated, marked triggers stay
        // set and layer weights keep their former values.
        if (IsEvaluationAborted(input))
            return;
    }
    // Triggers used by a transition are only flagged during the loop and cleared here, so a
    // trigger used in one state machine is still visible to the ones evaluated after it.
    ApplyTriggerResets(m_Workspace->m_TriggerResetFlags, m_Workspace->m_TriggerResetFlagCount,
                       *m_Memory->m_Values.Get());
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    for (uint32_t j = 0; j < constant.m_LayerCount; ++j)
    {
        const LayerConstant& layer = *constant.m_LayerArray[j].Get();
        // Layer 0 is the base and stays at full weight whatever its stored layer weight is. Other
        // layers multiply their weight by the automatic weight of their motion set: 0.5 times 0.8
        // gives 0.4. Without a valid machine or motion set the automatic weight is 0 and the layer
        // is silent.
        float weight = 1.0f;
        if (j != 0)
        {
            float autoWeight = 0.0f;
            if (layer.m_StateMachineIndex < m_Memory->m_StateMachineCount)
            {
                const StateMachineMemory& memory =
                    *m_Memory->m_StateMachineMemory[layer.m_StateMachineIndex].Get();
                if (layer.m_StateMachineMotionSetIndex < memory.m_MotionSetCount)
                    autoWeight = memory.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
            }
            weight = m_Memory->m_LayerWeights[j] * autoWeight;
        }
        if (layerMixer != nullptr)
        {
            PlayableGraph::SetInputWeight(layerMixer, int32_t(j), weight);
            if (AnimationLayerMixerPlayable::LayerSettings* settings = layerMixer->GetLayerSettings(j))
                settings->additive = layer.m_LayerBlendingMode == kLayerBlendingAdditive ? 1 : 0;
        }
    }
}

// Looks a parameter up by its hash. The slot is its position in the array of its own type, while
// the entry is its position among all parameters, the one that curve lookups use. The outputs are
// left unwritten on failure.
int32_t AnimatorControllerPlayable::FindParameter(uint32_t id, uint32_t& type, uint32_t& slot,
                                                  uint32_t& entry) const
{
    if (!IsControllerValid() || m_Constant == nullptr)
        return kParameterControllerInvalid;
    const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), id);
    if (index < 0)
        return kParameterMissing;
    const ValueConstant& value = m_Constant->m_Values->m_ValueArray[index];
    type = value.m_Type;
    slot = value.m_Index;
    entry = uint32_t(index);
    return kParameterOk;
}

// The shared lookup behind the getters and setters: it returns the address of the value, or null
// with the reason in code. The address points into m_Memory and must not be kept across a rebuild,
// a bake or playback. The caller has to cast it to the type that belongs to kind.
void* AnimatorControllerPlayable::ParameterValue(uint32_t id, uint32_t kind, bool write, int32_t& code) const
{
    uint32_t type = 0, slot = 0, entry = 0;
    code = FindParameter(id, type, slot, entry);
    if (code != kParameterOk)
        return nullptr;
    auto& values = *m_Memory->m_Values.Get();
    void* value = nullptr;
    if (kind == kFloatType && type == kFloatType && slot < values.m_FloatCount)
        value = &values.m_FloatValues[slot];
    else if (kind == kInt32Type && type == kInt32Type && slot < values.m_IntCount)
        value = &values.m_IntValues[slot];
    else if (kind == kBoolType && (type == kBoolType || type == kTriggerType) && slot < values.m_BoolCount)
        value = &values.m_BoolValues[slot];
    if (value == nullptr)
        code = kParameterTypeMismatch;
    else if (write && m_Controller->GetCurveDrivenValueIndex(entry) != -1)
    {
        code = kParameterDrivenByCurve;
        value = nullptr;
    }
    return value;
}

int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    int32_t code = 0;
    const void* slot = ParameterValue(id, kFloatType, false, code);
    // On failure the output is set to zero and not left as it was, so only the returned code tells
    // a missing parameter from one that holds 0. The int and bool getters follow the same rule.
    value = slot != nullptr ? *static_cast<const float*>(slot) : 0.0f;
    return code;
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    int32_t code = 0;
    // On failure nothing is written, and the returned code is the only sign of it.
    if (void* slot = ParameterValue(id, kFloatType, true, code))
        *static_cast<float*>(slot) = value;
    return code;
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    int32_t code = 0;
    const void* slot = ParameterValue(id, kInt32Type, false, code);
    value = slot != nullptr ? *static_cast<const int32_t*>(slot) : 0;
    return code;
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    int32_t code = 0;
    if (void* slot = ParameterValue(id, kInt32Type, true, code))
        *static_cast<int32_t*>(slot) = value;
    return code;
}

int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    int32_t code = 0;
    const void* slot = ParameterValue(id, kBoolType, false, code);
    value = slot != nullptr && *static_cast<const bool*>(slot);
    return code;
}

int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    int32_t code = 0;
    if (void* slot = ParameterValue(id, kBoolType, true, code))
        *static_cast<bool*>(slot) = value;
    return code;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsControllerValid() && m_Constant != nullptr ? int32_t(m_Constant->m_LayerCount) : 0;
}

bool AnimatorControllerPlayable::IsValidLayerIndex(int32_t index) const
{
    // An invalid controller returns false without logging; the warning is kept for a valid
    // controller asked for a wrong layer.
    if (!IsControllerValid())
        return false;
    if (index >= 0 && index < GetLayerCount())
        return true;
    LogMessage(Format(ControllerPlayableTexts::kInvalidLayerIndex, index).c_str(), 0, __FILE__, __LINE__,
               kLogModeWarning, m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    return false;
}

// Layers that share a state machine get the same memory, so a synced layer reports the states and
// transitions of the layer it follows. The pointer is valid only until the records are rebuilt or
// replaced.
StateMachineMemory* AnimatorControllerPlayable::GetLayerStateMachineMemory(int32_t layer) const
{
    if (!IsControllerValid() || layer < 0 || layer >= GetLayerCount())
        return nullptr;
    const uint32_t machine = m_Constant->m_LayerArray[layer]->m_StateMachineIndex;
    return machine < m_Memory->m_StateMachineCount ? m_Memory->m_StateMachineMemory[machine].Get() : nullptr;
}

bool AnimatorControllerPlayable::IsInTransition(int32_t layer) const
{
    const StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

// Fills the info for the current, next or exit state of a layer. On false the info is left
// untouched.
bool AnimatorControllerPlayable::GetLayerStateInfo(int32_t layer, int32_t which,
                                                   AnimatorStateInfoWords& info) const
{
    const StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    if (memory == nullptr)
        return false;
    const StateMachineConstant& machine =
        *m_Constant->m_StateMachineArray[m_Constant->m_LayerArray[layer]->m_StateMachineIndex].Get();
    uint32_t index = 0;
    // The time of 1.0 is what remains for an exit state that is neither the current nor the next
    // one: it reads as played to its end.
    float time = 1.0f, duration = 0.0f, modifier = 1.0f;
    if (which == kCurrentStateInfo)
    {
        index = memory->m_CurrentStateIndex;
        time = memory->m_CurrentStatePreviousTime;
        duration = memory->m_CurrentStateDuration;
        modifier = memory->m_CurrentStateSpeedModifier;
    }
    else if (which == kNextStateInfo)
    {
        // Outside a transition there is no next state, and the stored index would be out of date.
        if (!memory->m_InTransition)
            return false;
        index = memory->m_NextStateIndex;
        time = memory->m_NextStatePreviousTime;
        duration = memory->m_NextStateDuration;
        modifier = memory->m_NextStateSpeedModifier;
    }
    else if (which == kExitStateInfo)
    {
        index = memory->m_ExitStateIndex;
        duration = memory->m_ExitStateDuration;
        modifier = memory->m_ExitStateSpeedModifier;
        // The exit state has no time of its own here, so it borrows that of the slot it occupies.
        // If the exit and current index are both 3, the current state's time is used.
        if (index == memory->m_CurrentStateIndex)
            time = memory->m_CurrentStatePreviousTime;
        else if (memory->m_InTransition && index == memory->m_NextStateIndex)
            time = memory->m_NextStatePreviousTime;
    }
    else
    {
        return false;
    }
    // Also covers memory whose index names no state, so the array below is not read out of bounds.
    if (index >= machine.m_StateConstantCount)
        return false;
    const StateConstant& state = *machine.m_StateConstantArray[index].Get();
    info.nameHash = int32_t(state.m_NameID);
    info.pathHash = int32_t(state.m_PathID);
    info.fullPathHash = int32_t(state.m_FullPathID);
    info.normalizedTime = time;
    info.length = duration;
    info.speed = state.m_Speed;
    info.speedMultiplier = modifier;
    info.tagHash = int32_t(state.m_TagID);
    info.loop = state.m_Loop ? 1 : 0;
    return true;
}

// Only records a request; the switch is made when UpdateStateMachines next evaluates the layer's
// machine. A second request for the same layer before that replaces the first.
void AnimatorControllerPlayable::GotoState(uint32_t stateID, int32_t layer, float time,
                                           float transitionDuration, float transitionTime, bool fixedTime)
{
    if (!IsControllerValid())
        return;
    const ControllerConstant& constant = *m_Constant;
    if (layer == -1)
    {
        if (stateID == 0)
            layer = 0;
        else
        {
            // Searches only layers with motion set 0, since a synced layer takes no request of its
            // own. The first layer that has the state wins.
            for (uint32_t j = 0; j < constant.m_LayerCount && layer == -1; ++j)
            {
                const LayerConstant& candidate = *constant.m_LayerArray[j].Get();
                if (candidate.m_StateMachineMotionSetIndex != 0 ||
                    candidate.m_StateMachineIndex >= constant.m_StateMachineCount)
                    continue;
                if (FindStateByID(*constant.m_StateMachineArray[candidate.m_StateMachineIndex].Get(),
                                  stateID) >= 0)
                    layer = int32_t(j);
            }
            // The layer is still -1 after this message, so the index check below logs its own
            // warning and ends the call.
            if (layer == -1)
                LogMessage(ControllerPlayableTexts::kGotoStateNotFound, 0, __FILE__, __LINE__,
                           kLogModeWarning);
        }
    }
    if (!IsValidLayerIndex(layer))
        return;
    const LayerConstant& target = *constant.m_LayerArray[layer].Get();
    if (target.m_StateMachineIndex == kNoDestinationState)
        return;
    if (target.m_StateMachineIndex >= constant.m_StateMachineCount ||
        target.m_StateMachineIndex >= m_Memory->m_StateMachineCount)
    {
        LogMessage(ControllerPlayableTexts::kGotoStateNoStateMachine, 0, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    if (target.m_StateMachineMotionSetIndex != 0)
    {
        LogMessage(ControllerPlayableTexts::kGotoStateSyncedLayer, 0, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[target.m_StateMachineIndex].Get();
    // Negative infinity stands for no time given. If the layer already rests in the requested
    // state, the call does nothing and the state does not restart; in other cases it starts at 0.
    // The id may match the full path, the path or the short name.
    if (time == -std::numeric_limits<float>::infinity())
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[target.m_StateMachineIndex].Get();
        if (!memory.m_InTransition && memory.m_CurrentStateIndex < machine.m_StateConstantCount)
        {
            const StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex].Get();
            if (stateID == current.m_FullPathID || stateID == current.m_PathID || stateID == current.m_NameID)
                return;
        }
        time = 0.0f;
    }
    memory.m_ActiveGotoState = true;
    GotoStateInfo& info = m_EvaluationState->m_GotoStateInfos[layer];
    info.m_StateID = stateID;
    info.m_FixedTime = fixedTime;
    // Only one of the two time fields carries the request and the other is 0. A fixed time of 1.5
    // gives a normalized time of 0 and a time of 1.5.
    info.m_NormalizedTime = fixedTime ? 0.0f : time;
    info.m_Time = fixedTime ? time : 0.0f;
    info.m_TransitionDuration = transitionDuration;
    info.m_TransitionTime = transitionTime;
}

bool AnimatorControllerPlayable::SendStateMessage(const AnimatorStateInfoWords& info, int32_t layer,
                                                  uint32_t message)
{
    // The handle is renewed before each message, so the dispatch refers to this playable as it is
    // now.
    m_Dispatch.controllerPlayable = PlayableGraph::GetHandle(this);
    return m_Dispatch.SendStateMessage(info, layer, message);
}

void AnimatorControllerPlayable::MarkFirstEvaluationDone()
{
    // Only the step from 1 to 2 happens here; a marker of 0, with no time passed yet, is left
    // alone so that the first evaluation is still to come.
    if (IsControllerValid() && m_Memory->m_FirstEval == 1)
        m_Memory->m_FirstEval = 2;
}

// Repacks the memory into a single block from the given allocator. That allocator must outlive the
// block, because its address is kept for the release. Memory already baked is left alone.
void AnimatorControllerPlayable::BakeMemory(memory::Allocator& blockAllocator)
{
    if (!IsControllerValid() || m_BakedSize != 0)
        return;
    ControllerMemory* packed = PackControllerMemory(*m_Memory, blockAllocator);
    if (packed == nullptr)
        return;
    const size_t size = GetControllerMemoryBlobSize(*packed);
    // The old memory goes only after packing succeeded, so a failure above leaves the playable as
    // it was. The size is recorded next, since it switches ReleaseRecords to the block's own
    // allocator.
    DestroyControllerMemory(m_Memory, allocator);
    m_Memory = packed;
    m_BakedSize = size;
    m_BakedAllocator = &blockAllocator;
}

void AnimatorControllerPlayable::PlayMemory(const ControllerMemory& recorded,
                                            memory::Allocator& blockAllocator)
{
    if (!IsControllerValid())
        return;
    const size_t size = GetControllerMemoryBlobSize(recorded);
    ControllerMemory* played = nullptr;
    // Writes into the existing block when the recording fits. m_BakedSize then stays the capacity
    // and not the recorded size: 400 bytes written into a block of 512 leave 512, so a later
    // recording of 500 still fits.
    if (m_BakedSize != 0 && size <= m_BakedSize)
        played = WriteControllerMemoryBlob(recorded, m_Memory, m_BakedSize);
    if (played == nullptr)
    {
        played = PackControllerMemory(recorded, blockAllocator);
        if (played == nullptr)
            return;
        // The replaced memory is released the way it was made, before the new allocator and size
        // are noted.
        if (m_BakedSize != 0 && m_BakedAllocator != nullptr)
            m_BakedAllocator->Deallocate(m_Memory);
        else
            DestroyControllerMemory(m_Memory, allocator);
        m_BakedAllocator = &blockAllocator;
        m_BakedSize = size;
    }
    m_Memory = played;
    // Set after the copy, because the recording brings its own flag along. It stops PrepareFrame
    // from advancing the machines.
    m_Memory->m_InPlayback = true;
}

// After the base step has produced the output, copies animated values into the controller
// parameters they drive. The state machines read them at their next update, as this frame's has
// already run.
void AnimatorControllerPlayable::Evaluate(const EvaluationContext& context, const EvaluationParams& params,
                                          EvaluationOutput& output)
{
    AnimationPlayable::Evaluate(context, params, output);
    if (!IsControllerValid() || m_Constant == nullptr)
        return;
    if (m_Memory->m_StateMachineCount > 0 && m_Memory->m_StateMachineMemory[0]->m_CleanAfterTransition &&
        params.m_Input != nullptr)
        // The animator's own frame input: a completed transition ends its match target.
        const_cast<AvatarFrameInput*>(params.m_Input)->m_TargetIndex = -1;
    const ValueArrayConstant* evaluated = context.m_Constant;
    const ValueArray* from = output.m_Buffer != nullptr ? output.m_Buffer->m_Values : nullptr;
    const ValueArrayConstant* controllerValues = m_Constant->m_Values.Get();
    ValueArray* to = m_Memory->m_Values.Get();
    if (evaluated == nullptr || from == nullptr || controllerValues == nullptr || to == nullptr ||
        m_Controller == nullptr)
        return;
    for (uint32_t i = 0; i < controllerValues->m_Count; ++i)
    {
        // Here i counts controller parameters and j is the matching entry in the evaluated values.
        // A result of -1 means that no curve drives the parameter.
        const int32_t j = m_Controller->GetCurveDrivenValueIndex(i);
        if (j < 0 || uint32_t(j) >= evaluated->m_Count)
            continue;
        const ValueConstant& target = controllerValues->m_ValueArray[i];
        const ValueConstant& source = evaluated->m_ValueArray[j];
        if (target.m_Type != source.m_Type)
            continue;
        // An entry's index is a position in the array of its own type, so the two sides differ. A
        // float parameter with index 1 driven by an entry with index 6 copies float 6 to float 1.
        // Each case checks both ends.
        const uint32_t s = source.m_Index, t = target.m_Index;
        switch (target.m_Type)
        {
        case kFloatType:
            if (s < from->m_FloatCount && t < to->m_FloatCount)
                to->m_FloatValues[t] = from->m_FloatValues[s];
            break;
        case kInt32Type:
            if (s < from->m_IntCount && t < to->m_IntCount)
                to->m_IntValues[t] = from->m_IntValues[s];
            break;
        case kBoolType:
        case kTriggerType:
            if (s < from->m_BoolCount && t < to->m_BoolCount)
                to->m_BoolValues[t] = from->m_BoolValues[s];
            break;
        case kPositionType:
            if (s < from->m_PositionCount && t < to->m_PositionCount)
                to->m_PositionValues[t] = from->m_PositionValues[s];
            break;
        case kQuaternionType:
            if (s < from->m_QuaternionCount && t < to->m_QuaternionCount)
                to->m_QuaternionValues[t] = from->m_QuaternionValues[s];
            break;
        case kScaleType:
            if (s < from->m_ScaleCount && t < to->m_ScaleCount)
                to->m_ScaleValues[t] = from->m_ScaleValues[s];
            break;
        default:
            break;
        }
    }
}

// The buffer passed in is not used: each layer captures from its own buffer in the layer mixer, or
// from null when it has none yet.
void AnimatorControllerPlayable::CapturePose(const EvaluationContext& context, const EvaluationBuffer*)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (!IsControllerValid() || layerMixer == nullptr)
        return;
    inputsChanged = 0;
    layerMixer->inputsChanged = 0;
    for (size_t i = 0; i < layerMixer->Inputs().size(); ++i)
    {
        AnimationPlayable* layer = layerMixer->FindAnimationInput(i);
        if (layer == nullptr)
            continue;
        layer->CapturePose(context,
                           i < layerMixer->layerBuffers.size() ? layerMixer->layerBuffers[i] : nullptr);
        // The mask points into the constant and is not copied, so it becomes stale when the
        // constant is replaced. Inputs past the constant's layers get none.
        if (AnimationLayerMixerPlayable::LayerSettings* settings = layerMixer->GetLayerSettings(i))
            if (i < m_Constant->m_LayerCount)
                settings->humanMask = &m_Constant->m_LayerArray[i]->m_BodyMask;
    }
    poseCapturePending = 0;
}

void AnimatorControllerPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (!IsControllerValid())
        return;
    // Null entries are passed on too, so receivers have to expect them. Override replacements are
    // not looked up here.
    for (AnimationClip* clip : m_Clips)
        clips.push_back(clip);
}

void AnimatorControllerPlayable::ReleaseScriptObject()
{
    // With the controller cleared, SetupController releases the records, behaviours and graph. The
    // memoryReady flag is then reset, so a second call goes straight to the base step.
    if (memoryReady != 0 && m_Controller != nullptr)
    {
        m_Controller = nullptr;
        SetupController();
        multiThreaded = 0;
    }
    memoryReady = 0;
    Playable::ReleaseScriptObject();
}

void AnimatorControllerPlayable::CollectControllerPlayables(
    dynamic_array<AnimatorControllerPlayable*>& playables)
{
    // Adds itself ahead of whatever the base step adds, so the order of the list is fixed.
    playables.push_back(this);
    AnimationPlayable::CollectControllerPlayables(playables);
}

void AnimatorControllerPlayable::ResetMemory()
{
    // A replaced constant is handled before the base step, so the reset applies to the new graph
    // and not to nodes about to be destroyed.
    if (m_Controller != nullptr && m_Controller->GetControllerConstant() != m_Constant)
        SetupController();
    AnimationPlayable::ResetMemory();
}

void AnimatorControllerPlayable::LinkControllerDependents(DependentList& dependents)
{
    if (m_Controller != nullptr)
        m_Controller->GetDependents().Link(dependents);
    AnimationPlayable::LinkControllerDependents(dependents);
}

Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_Controller;
}

namespace
{
// Objects that are not script behaviours, and scripts without a cache, count as not shared and are
// therefore copied for each animator.
bool IsSharedBetweenAnimators(Object& behaviour)
{
    if (!behaviour.Is<CilBehaviour>())
        return false;
    const CilScriptCache* cache = static_cast<CilBehaviour&>(behaviour).GetScriptCache();
    return cache != nullptr && cache->sharedBetweenAnimators;
}
} // namespace

// Builds the list of behaviours this playable sends messages to, cloning those that are not shared
// between animators. A list that is already filled is kept, so repeated calls make no second set
// of copies.
bool AnimatorControllerPlayable::CreateStateMachineBehaviours(Object* owner)
{
    if (!IsControllerValid() || m_Controller == nullptr || !m_Behaviours.empty())
        return true;
    dynamic_array<PPtr<Object>> listed(kMemTempAlloc);
    StateMachineBehaviourDescription description;
    m_Controller->GetStateMachineBehaviours(listed, description);
    m_Dispatch.animator = owner;
    m_Behaviours.reserve(listed.size());
    m_OwnedBehaviours.reserve(listed.size());
    // The copies are made first and woken after the list is complete, with immediate destruction
    // forbidden: waking runs script code, which must not take the animator and this playable away
    // while this runs.
    std::vector<std::unique_ptr<TempRemapTable>> tables;
    std::vector<int32_t> copies;
    for (const PPtr<Object>& reference : listed)
    {
        Object* behaviour = Object::IDToPointer(reference.GetInstanceID());
        Object* copy = nullptr;
        if (behaviour != nullptr && !IsSharedBetweenAnimators(*behaviour))
        {
            auto table = std::make_unique<TempRemapTable>();
            copy = CloneWithRemapTable(*behaviour, nullptr, *table);
            if (copy != nullptr)
            {
                tables.push_back(std::move(table));
                // Ids are kept in place of pointers, because waking the copies runs scripts that
                // may destroy some of them.
                copies.push_back(copy->GetInstanceID());
            }
        }
        // Each listed behaviour yields exactly one entry, because the description addresses them
        // by position. A private one, a shared one and a missing one give a copy and two original
        // references, with owned flags 1, 0, 0.
        m_Behaviours.push_back(copy != nullptr ? PPtr<Object>(copy) : reference);
        m_OwnedBehaviours.push_back(copy != nullptr ? 1 : 0);
    }
    // The base step runs only when this controller has no behaviours of its own.
    const bool any = !m_Behaviours.empty() || AnimationPlayable::CreateStateMachineBehaviours(owner);
    constexpr uint32_t kBehaviourCopyHideFlags = 61;
    const bool previous = SetDisableImmediateDestruction(true);
    for (const std::unique_ptr<TempRemapTable>& table : tables)
        AwakeClones(*table);
    // Puts back the earlier setting instead of plain false, so a caller that had already forbidden
    // immediate destruction keeps its protection.
    SetDisableImmediateDestruction(previous);
    // Each copy is looked up again by id, and one that is gone after waking is passed over.
    for (int32_t id : copies)
        if (Object* copy = Object::IDToPointer(id))
            copy->SetHideFlags(kBehaviourCopyHideFlags);
    return any;
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    dynamic_array<PPtr<Object>> behaviours(kMemTempAlloc);
    dynamic_array<uint8_t> owned(kMemTempAlloc);
    // The members are emptied before anything is destroyed, so if destruction leads back here the
    // list is already empty and no copy is destroyed twice.
    behaviours.swap(m_Behaviours);
    owned.swap(m_OwnedBehaviours);
    // Only copies made here are destroyed; shared behaviours belong to the asset. A copy that no
    // longer resolves is skipped.
    for (size_t i = 0; i < behaviours.size() && i < owned.size(); ++i)
        if (owned[i] != 0)
            if (Object* copy = Object::IDToPointer(behaviours[i].GetInstanceID()))
                DestroyObjectImmediate(copy);
}

void AnimatorControllerPlayable::DestroySelf(memory::Allocator& treeAllocator)
{
    // These parts come from outside the node tree and are released before the base step destroys
    // this playable. Both calls reset their members, so the destructor finds nothing left to free
    // twice.
    DestroyStateMachineBehaviours();
    FreeTables();
    AnimationPlayable::DestroySelf(treeAllocator);
}
