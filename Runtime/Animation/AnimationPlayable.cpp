/*
 * Walks a graph of animation nodes to allocate, evaluate, query and destroy it. The base
 * operations recurse into the animation inputs, and the pose and mixer nodes override the steps
 * where they hold buffers or blend. One evaluation runs BeginEvaluation, the root's Evaluate and
 * EndEvaluation on the same output, whose presence mask separates written values from those that
 * need defaults. ApplyAllocateMemory comes first: without its buffers a pose node writes nothing
 * and a layer mixer keeps no layer results. Between calls, memoryReady tells whether a node's
 * memory was prepared and inputsChanged whether its inputs were altered since the last capture.
 */
#include "Runtime/Animation/AnimationPlayable.h"
#include <initializer_list>
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/HumanPoseMask.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Director/PlayableGraph.h"

using namespace motrix;

namespace
{
bool IsAnimationNode(const Playable* node)
{
    return node != nullptr && node->kind == kAnimationPlayable;
}

// Calls `f` on the animation node of every input, in input order.
template <class F> void ForEachAnimationInput(const AnimationPlayable& node, F&& f)
{
    // The weight handed over is that of the direct input slot, even when the node was found
    // further down behind foreign nodes; weights inside the foreign chain are ignored. Slots with
    // no animation node are skipped.
    for (size_t i = 0; i < node.Inputs().size(); ++i)
        if (AnimationPlayable* input = node.FindAnimationInput(i))
            f(*input, node.Inputs()[i].weight);
}
} // namespace

// The kind passed to the base is the tag that FindAnimationInput and FindAnimationRoot test before
// they cast a Playable down to this class.
AnimationPlayable::AnimationPlayable(QorvClass* scriptClass)
    : Playable(scriptClass, nullptr, kAnimationPlayable), allocator(kMemAnimation)
{
}

AnimationPlayable::~AnimationPlayable() = default;

QorvClass* AnimationPlayable::GetScriptClass() const
{
    // The shared class applies only while no script object exists; after that, or when the class
    // table is missing or has no entry, the base answers.
    if (scriptObject == nullptr)
        if (const AnimationScriptClasses* classes = GetAnimationScriptClasses())
            if (classes->animationPlayable != nullptr)
                return classes->animationPlayable;
    return Playable::GetScriptClass();
}

bool AnimationPlayable::IsOfScriptClass(const QorvClass* klass) const
{
    // Tested first because GetScriptClass may itself return null, and a null class would then
    // compare equal.
    if (klass == nullptr)
        return false;
    if (klass == GetScriptClass())
        return true;
    // A mixer's GetScriptClass names its own class, so the general animation class needs this
    // separate test for a mixer to count as an animation playable too.
    const AnimationScriptClasses* classes = GetAnimationScriptClasses();
    if (classes != nullptr && klass == classes->animationPlayable)
        return true;
    return Playable::IsOfScriptClass(klass);
}

void AnimationPlayable::ReleaseScriptObject()
{
    // Virtual, so a derived node frees its own buffers here. Clearing memoryReady with it lets the
    // next AllocateMemory of a layer mixer prepare its buffers again.
    ReleaseMemory();
    memoryReady = 0;
    Playable::ReleaseScriptObject();
}

int32_t AnimationPlayable::SetInput(Playable* node, int32_t index)
{
    const int32_t result = Playable::SetInput(node, index);
    inputsChanged = 1;
    return result;
}

int32_t AnimationPlayable::AllocateMemory(const EvaluationContext&)
{
    // The base owns no buffers, so being ready is just the flag; nodes with buffers override this.
    memoryReady = 1;
    return 1;
}

void AnimationPlayable::Evaluate(const EvaluationContext& context, const EvaluationParams& params,
                                 EvaluationOutput& output)
{
    // No blending happens here: the inputs run in order on the same output and their weights are
    // ignored.
    ForEachAnimationInput(*this,
                          [&](AnimationPlayable& input, float) { input.Evaluate(context, params, output); });
}

void AnimationPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float) { input.CollectClips(clips); });
}

void AnimationPlayable::CapturePose(const EvaluationContext& context, const EvaluationBuffer* source)
{
    // Capture is also what acknowledges input changes: the flag drops here and, through the
    // recursion, in the inputs below. An override has to call this base version or its subtree
    // stays marked as changed.
    inputsChanged = 0;
    ForEachAnimationInput(*this,
                          [&](AnimationPlayable& input, float) { input.CapturePose(context, source); });
}

void AnimationPlayable::CollectClipInfo(float weight, dynamic_array<AnimationClipInfo>& infos)
{
    // Weights multiply on the way down: a clip under slots weighted 0.5 and 0.4 is reported at 0.2
    // when the root is asked with 1. Inputs of weight 0 are still visited here.
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float inputWeight)
                          { input.CollectClipInfo(weight * inputWeight, infos); });
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float)
                          { input.CollectControllerPlayables(playables); });
}

void AnimationPlayable::DestroyStateMachineBehaviours()
{
    ForEachAnimationInput(*this,
                          [&](AnimationPlayable& input, float) { input.DestroyStateMachineBehaviours(); });
}

void AnimationPlayable::ResetMemory()
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float) { input.ResetMemory(); });
}

void AnimationPlayable::LinkControllerDependents(DependentList& dependents)
{
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float)
                          { input.LinkControllerDependents(dependents); });
}

bool AnimationPlayable::HasInputsChanged() const
{
    // The input is asked before the || so that it is called even when the answer is already true.
    bool changed = inputsChanged != 0;
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float)
                          { changed = input.HasInputsChanged() || changed; });
    return changed;
}

bool AnimationPlayable::AnyInputFlag() const
{
    // Starts from false without looking at the node's own state, so a node without animation
    // inputs answers false unless it overrides this.
    bool any = false;
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float) { any = input.AnyInputFlag() || any; });
    return any;
}

bool AnimationPlayable::CreateStateMachineBehaviours(Object* owner)
{
    bool any = false;
    // The order of the || matters: with `any` on the left, the first input that created behaviours
    // would stop the remaining inputs from creating theirs.
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float)
                          { any = input.CreateStateMachineBehaviours(owner) || any; });
    return any;
}

void AnimationPlayable::DestroyTree(memory::Allocator& treeAllocator)
{
    // Inputs go first because they are found through this node's input list, which is gone after
    // DestroySelf. The graph must be a tree: a node reachable by two paths would be destroyed
    // twice.
    ForEachAnimationInput(*this, [&](AnimationPlayable& input, float) { input.DestroyTree(treeAllocator); });
    DestroySelf(treeAllocator);
}

void AnimationPlayable::DestroySelf(memory::Allocator& treeAllocator)
{
    // The destructor is virtual, so the derived part is torn down as well. The allocator comes in
    // as a parameter because the node's own member no longer exists once the destructor has run.
    this->~AnimationPlayable();
    treeAllocator.Deallocate(this);
}

AnimationPlayable* AnimationPlayable::FindAnimationInput(size_t index) const
{
    if (index >= Inputs().size())
        return nullptr;
    Playable* current = Inputs()[index].playable;
    // A foreign node stands for its input 0 alone, so a chain of foreign nodes leads to one
    // animation node at most. A foreign node without inputs ends the walk with null. The loop's
    // exit condition is what makes the cast below valid.
    while (current != nullptr && current->kind != kAnimationPlayable)
        current = current->Inputs().empty() ? nullptr : current->Inputs()[0].playable;
    return static_cast<AnimationPlayable*>(current);
}

AnimationPlayable* AnimationPlayable::FindAnimationRoot(Playable* node)
{
    while (node != nullptr)
    {
        // With several consumers there is no single root above the node.
        if (node->Outputs().size() > 1)
            return nullptr;
        Playable* consumer = node->Outputs().empty() ? nullptr : node->Outputs()[0].playable;
        // Nothing consumes this node, so it is the top. It counts as the root only if it is an
        // animation node, since the walk may have started on a foreign one.
        if (consumer == nullptr)
            return IsAnimationNode(node) ? static_cast<AnimationPlayable*>(node) : nullptr;
        if (!IsAnimationNode(consumer))
            return nullptr;
        node = consumer;
    }
    return nullptr;
}

// --- The pose playable ------------------------------------------------------------------------------

AnimationPosePlayable::~AnimationPosePlayable()
{
    // Has to happen in this destructor: by the time the base destructor runs, the override that
    // frees the buffer is no longer reached.
    ReleaseMemory();
}

int32_t AnimationPosePlayable::AllocateMemory(const EvaluationContext& context)
{
    // Created once and kept until ReleaseMemory, so a later call with another context does not
    // reshape it. Without a constant there is no layout to build from; the node is still marked
    // ready and writes nothing in Evaluate.
    if (stored == nullptr && context.m_Constant != nullptr)
        stored = CreateEvaluationBuffer(*context.m_Constant, context.m_RootMotion != 0,
                                        context.m_Humanoid != 0, context.m_NoSecondPose != 0, allocator);
    memoryReady = 1;
    return 1;
}

void AnimationPosePlayable::Evaluate(const EvaluationContext& context, const EvaluationParams& params,
                                     EvaluationOutput& output)
{
    // The output stays untouched in this case, so values that no other node writes get their
    // defaults in EndEvaluation.
    if (stored == nullptr || output.m_Buffer == nullptr)
        return;
    HumanPoseMask full;
    SetFullHumanPoseMask(full);
    CopyEvaluationBuffer(*stored, *output.m_Buffer, context.m_RootMotion != 0, context.m_Humanoid != 0,
                         params.m_HumanMask != nullptr ? *params.m_HumanMask : full);
}

void AnimationPosePlayable::CapturePose(const EvaluationContext& context, const EvaluationBuffer* source)
{
    // The request is one-shot, but it is cleared only after a copy took place: with no source or
    // no buffer yet it stays set for a later capture.
    if (captureRequested != 0 && source != nullptr && stored != nullptr)
    {
        // The whole pose is stored whatever mask is in force; narrowing to the params' mask
        // happens on replay in Evaluate.
        HumanPoseMask full;
        SetFullHumanPoseMask(full);
        CopyEvaluationBuffer(*source, *stored, context.m_RootMotion != 0, context.m_Humanoid != 0, full);
        captureRequested = 0;
    }
    AnimationPlayable::CapturePose(context, source);
}

void AnimationPosePlayable::ReleaseMemory()
{
    DestroyEvaluationBuffer(stored, allocator);
    // ReleaseMemory runs from ReleaseScriptObject and again from the destructor; without the null
    // the same buffer would be destroyed twice.
    stored = nullptr;
}

// --- Mixers -----------------------------------------------------------------------------------------

QorvClass* AnimationMixerPlayable::GetScriptClass() const
{
    const AnimationScriptClasses* classes = scriptObject == nullptr ? GetAnimationScriptClasses() : nullptr;
    return classes != nullptr && classes->animationMixerPlayable != nullptr
               ? classes->animationMixerPlayable
               : AnimationPlayable::GetScriptClass();
}

void AnimationMixerPlayable::Evaluate(const EvaluationContext& context, const EvaluationParams& params,
                                      EvaluationOutput& output)
{
    dynamic_array<MixInput> inputs(kMemTempAlloc);
    // Weights 0.7, 0 and 0.3 give two entries, 0.7 and 0.3. The test is on the direct slot, so an
    // entry whose foreign chain holds no animation node is passed on with a null node and its
    // weight.
    for (size_t i = 0; i < Inputs().size(); ++i)
        if (Inputs()[i].playable != nullptr && Inputs()[i].weight > 0.0f)
            inputs.push_back(MixInput{FindAnimationInput(i), Inputs()[i].weight});
    EvaluateWeightedMix(context, params, output, inputs.data(), inputs.size(), allocator);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    ReleaseMemory();
}

QorvClass* AnimationLayerMixerPlayable::GetScriptClass() const
{
    const AnimationScriptClasses* classes = scriptObject == nullptr ? GetAnimationScriptClasses() : nullptr;
    return classes != nullptr && classes->animationLayerMixerPlayable != nullptr
               ? classes->animationLayerMixerPlayable
               : AnimationPlayable::GetScriptClass();
}

int32_t AnimationLayerMixerPlayable::SetInput(Playable* node, int32_t index)
{
    const int32_t result = AnimationPlayable::SetInput(node, index);
    // A failed connection leaves the settings alone; after a successful one there is a record for
    // every input slot.
    if (result != 0)
        layerSettings.resize_initialized(Inputs().size(), LayerSettings{});
    return result;
}

int32_t AnimationLayerMixerPlayable::AllocateMemory(const EvaluationContext& context)
{
    // While memoryReady is set this block is skipped, so repeated calls do not wipe the layer
    // results kept from earlier evaluations.
    if (keepLayerBuffers != 0 && memoryReady == 0 && context.m_Constant != nullptr)
    {
        // Buffers are matched to inputs by index, so a different count rebuilds them all: two
        // buffers and three inputs means both are freed and three created. With an equal count the
        // buffers are reused and just refilled with defaults.
        if (layerBuffers.size() != Inputs().size())
        {
            ReleaseMemory();
            for (size_t i = 0; i < Inputs().size(); ++i)
                layerBuffers.push_back(CreateEvaluationBuffer(*context.m_Constant, context.m_RootMotion != 0,
                                                              context.m_Humanoid != 0,
                                                              context.m_NoSecondPose != 0, allocator));
        }
        if (context.m_DefaultValues != nullptr)
            for (EvaluationBuffer* buffer : layerBuffers)
                if (buffer != nullptr && buffer->m_Values != nullptr)
                    CopyValueArray(*context.m_DefaultValues, *buffer->m_Values);
    }
    memoryReady = 1;
    return 1;
}

void AnimationLayerMixerPlayable::ReleaseMemory()
{
    for (EvaluationBuffer* buffer : layerBuffers)
        DestroyEvaluationBuffer(buffer, allocator);
    // Emptying the list makes a second release, such as the destructor's after
    // ReleaseScriptObject, find nothing to destroy.
    layerBuffers.clear_dealloc();
}

void AnimationLayerMixerPlayable::ResetMemory()
{
    // Goes through ReleaseScriptObject so that memoryReady drops together with the buffers;
    // otherwise AllocateMemory would take them as prepared and not create them again.
    ReleaseScriptObject();
}

void AnimationLayerMixerPlayable::CollectClipInfo(float weight, dynamic_array<AnimationClipInfo>& infos)
{
    for (size_t i = 0; i < Inputs().size(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            if (weight * Inputs()[i].weight > 0.0f)
                input->CollectClipInfo(weight * Inputs()[i].weight, infos);
}

AnimationLayerMixerPlayable::LayerSettings* AnimationLayerMixerPlayable::GetLayerSettings(size_t index)
{
    return index < layerSettings.size() ? &layerSettings[index] : nullptr;
}

const AnimationLayerMixerPlayable::LayerSettings*
AnimationLayerMixerPlayable::GetLayerSettings(size_t index) const
{
    return index < layerSettings.size() ? &layerSettings[index] : nullptr;
}

void AnimationLayerMixerPlayable::Evaluate(const EvaluationContext& context, const EvaluationParams& params,
                                           EvaluationOutput& output)
{
    const size_t count = Inputs().size();
    dynamic_array<LayerInput> layers(kMemTempAlloc);
    dynamic_array<HumanPoseMask> narrowed(kMemTempAlloc);
    // Sized in full before the loop because the layers keep pointers into it; growing it later
    // could move the masks and leave those pointers dangling.
    narrowed.resize_initialized(count, HumanPoseMask{});
    // The buffers are used only when there is one for every input, which also keeps the index
    // below in range after the input count has changed.
    const bool keep = keepLayerBuffers != 0 && layerBuffers.size() == count;
    const Human* human = context.m_Avatar != nullptr && !context.m_Avatar->m_Human.IsNull()
                             ? context.m_Avatar->m_Human.Get()
                             : nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const LayerSettings settings = i < layerSettings.size() ? layerSettings[i] : LayerSettings{};
        LayerInput layer;
        layer.node = FindAnimationInput(i);
        // Layers of weight 0 and those without an animation node are passed on too, so positions
        // in the list stay equal to input indices.
        layer.weight = Inputs()[i].weight;
        layer.rootMotion = settings.rootMotion;
        layer.additive = settings.additive;
        layer.valueMask = settings.valueMask;
        layer.humanMask = settings.humanMask;
        if (context.m_Humanoid != 0)
        {
            // The layer's own mask wins, then the one from the params, then the full body. It is
            // worked on as a copy, so the shared masks are not changed.
            HumanPoseMask mask;
            if (settings.humanMask != nullptr)
                mask = *settings.humanMask;
            else if (params.m_HumanMask != nullptr)
                mask = *params.m_HumanMask;
            else
                SetFullHumanPoseMask(mask);
            // A hand bit survives only if the avatar has that hand: a full mask on an avatar with
            // just a left hand loses the right hand bit, and without an avatar both are cleared.
            mask.Set(kMaskLeftHandBit,
                     mask.Test(kMaskLeftHandBit) && human != nullptr && human->m_HasLeftHand);
            mask.Set(kMaskRightHandBit,
                     mask.Test(kMaskRightHandBit) && human != nullptr && human->m_HasRightHand);
            narrowed[i] = mask;
            layer.humanMask = &narrowed[i];
        }
        layer.buffer = keep ? layerBuffers[i] : nullptr;
        layers.push_back(layer);
    }
    EvaluateLayerMix(context, params, output, layers.data(), layers.size(), keep, allocator);
}

// --- Graph helpers ----------------------------------------------------------------------------------

void ApplyAllocateMemory(AnimationPlayable* node, const EvaluationContext& context)
{
    if (node == nullptr)
        return;
    node->AllocateMemory(context);
    // Foreign nodes are passed through, so memory is prepared in the animation nodes behind them
    // as well. Empty slots come back as null and end the recursion at the check above.
    for (size_t i = 0; i < node->Inputs().size(); ++i)
        ApplyAllocateMemory(node->FindAnimationInput(i), context);
}

void ApplyReleaseMemory(AnimationPlayable* node)
{
    if (node == nullptr)
        return;
    for (size_t i = 0; i < node->Inputs().size(); ++i)
        ApplyReleaseMemory(node->FindAnimationInput(i));
    // ReleaseMemory is protected; this public call reaches it and clears memoryReady too.
    node->ReleaseScriptObject();
}

int32_t ConnectAnimation(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort)
{
    // The flags are cleared after the graph call so that a mark set by SetInput during it does not
    // survive. HasInputsChanged therefore does not report these two nodes for a connection made
    // here, and a mark they carried from before is dropped as well, whatever the result.
    const int32_t result = PlayableGraph::Connect(source, destination, sourcePort, destinationPort);
    if (source != nullptr)
        source->inputsChanged = 0;
    if (destination != nullptr)
        destination->inputsChanged = 0;
    return result;
}

void DisconnectAnimation(Playable* node, int32_t index)
{
    PlayableGraph::Disconnect(node, index);
    if (node != nullptr)
        node->inputsChanged = 0;
}

void BeginEvaluation(const EvaluationContext& context, const EvaluationParams&, EvaluationOutput& output)
{
    EvaluationBuffer* buffer = output.m_Buffer;
    if (buffer == nullptr)
        return;
    // From here on the mask records what the nodes write; EndEvaluation relies on it starting
    // empty.
    if (buffer->m_Presence != nullptr)
        FillPresenceMask(*buffer->m_Presence, 0);
    // A humanoid needs the motion frame even when root motion is off.
    if ((context.m_RootMotion != 0 || context.m_Humanoid != 0) && buffer->m_Motion != nullptr)
        ResetRootMotionFrame(*buffer->m_Motion);
    if (context.m_Humanoid != 0)
    {
        if (buffer->m_Pose != nullptr)
            ResetHumanPose(*buffer->m_Pose);
        if (buffer->m_SecondPose != nullptr)
            ResetHumanPose(*buffer->m_SecondPose);
    }
}

void EndEvaluation(const EvaluationContext& context, const EvaluationParams& params, EvaluationOutput& output)
{
    EvaluationBuffer* buffer = output.m_Buffer;
    if (buffer == nullptr)
        return;
    if (buffer->m_Presence != nullptr)
    {
        // Turned round, the mask selects what nobody wrote: 1,0,1 becomes 0,1,0, so only the
        // second value takes its default. The mask stays inverted afterwards, so a later reader
        // sees the defaulted values as set.
        InvertPresenceMask(*buffer->m_Presence);
        if (context.m_DefaultValues != nullptr && buffer->m_Values != nullptr)
            CopyValuesMasked(*context.m_DefaultValues, *buffer->m_Values, *buffer->m_Presence);
    }
    if ((context.m_RootMotion == 0 && context.m_Humanoid == 0) || buffer->m_Motion == nullptr)
        return;
    RootMotionFrame& motion = *buffer->m_Motion;
    const float dt = params.m_Input != nullptr ? params.m_Input->m_DeltaTime : 0.0f;
    // Stored before the early return, so the frame carries its time step even when displacements
    // are kept.
    motion.m_DeltaTime = dt;
    if (params.m_Input != nullptr && params.m_Input->m_KeepDisplacement != 0)
        return;
    for (float4* v : {&motion.m_Velocity, &motion.m_AngularVelocity})
    {
        // The nodes leave a displacement for the step; dividing makes it a rate: 0.1 over 0.02 s
        // is 5 per second. A zero step, also the case without an input, has no rate and would
        // divide by zero, so the velocity becomes 0.
        if (dt == 0.0f)
        {
            v->x = 0.0f;
            v->y = 0.0f;
            v->z = 0.0f;
        }
        else
        {
            v->x /= dt;
            v->y /= dt;
            v->z /= dt;
        }
    }
}
