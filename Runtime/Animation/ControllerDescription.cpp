/*
 * Turns plain description structures into the constant blob of an animator controller: layers,
 * state machines, states, transitions, conditions, blend trees and parameters. BuildController is
 * the root and works downwards, each builder allocating its own constant and calling the builders
 * of its children through SetPointerArray. All blocks come from the allocator that the caller
 * passes in, and nothing is released here, so the blob lives as long as that allocator's memory.
 * Names are stored as NameID hashes, which is how conditions and blend nodes refer to parameters.
 * The tree helpers, such as Blend1dTree, allocate no constants; they return descriptions to be
 * placed in a state or given to BuildBlendTree.
 */
#include "Runtime/Animation/ControllerDescription.h"
#include <cmath>
#include <new>
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Utilities/CRC32.h"

namespace motrix::description
{
namespace
{
// The constant is value-initialised in place, so builders set the fields they have data for and
// leave the others at their initial values.
template <class T> T* New(memory::Allocator& allocator, size_t alignment = 4)
{
    return new (allocator.Allocate(sizeof(T), alignment)) T();
}

template <class T> T* NewArray(memory::Allocator& allocator, size_t count, size_t alignment = 4)
{
    // An empty array takes no block: its pointer is null, and the callers store a count of 0
    // beside it.
    if (count == 0)
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignment));
    for (size_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

// Copies a vector into a new block and sets the count and pointer together, so the two agree. Each
// element is converted with T(value), which lets the source type differ from the stored one.
template <class T, class Source>
void SetArray(uint32_t& count, OffsetPtr<T>& pointer, const std::vector<Source>& values,
              memory::Allocator& allocator)
{
    count = uint32_t(values.size());
    T* elements = NewArray<T>(allocator, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        elements[i] = T(values[i]);
    pointer.Set(elements);
}

// A pointer array of `count` constants, each made by `make(index)`.
template <class T, class Make>
void SetPointerArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& array, size_t size,
                     memory::Allocator& allocator, Make make)
{
    // The slots are allocated before the first make call, and make runs once for each index in
    // ascending order. BuildState and BuildStateMachine rely on that order for numbering
    // transitions, and indices into the description's list stay valid for the built array.
    count = uint32_t(size);
    OffsetPtr<T>* slots = NewArray<OffsetPtr<T>>(allocator, size);
    for (size_t i = 0; i < size; ++i)
        slots[i].Set(make(i));
    array.Set(slots);
}

ConditionConstant* BuildCondition(const ConditionDesc& desc, memory::Allocator& allocator)
{
    ConditionConstant* condition = New<ConditionConstant>(allocator);
    condition->m_ConditionMode = desc.mode;
    // The same hash that BuildController stores as m_ID for a parameter of this name, so the
    // spelling in the condition must match the parameter's exactly.
    condition->m_EventID = NameID(desc.parameter);
    condition->m_EventThreshold = desc.threshold;
    return condition;
}

// The caller supplies the id, which has to be unique within the state machine. It fills both m_ID
// and m_FullPathID, since a described transition has no path to hash.
TransitionConstant* BuildTransition(const TransitionDesc& desc, uint32_t id, memory::Allocator& allocator)
{
    TransitionConstant* transition = New<TransitionConstant>(allocator);
    SetPointerArray(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray,
                    desc.conditions.size(), allocator,
                    [&](size_t i) { return BuildCondition(desc.conditions[i], allocator); });
    transition->m_DestinationState = desc.destination;
    transition->m_ID = id;
    transition->m_FullPathID = id;
    transition->m_TransitionDuration = desc.duration;
    transition->m_TransitionOffset = desc.offset;
    transition->m_ExitTime = desc.exitTime;
    transition->m_HasExitTime = desc.hasExitTime;
    transition->m_HasFixedDuration = desc.hasFixedDuration;
    transition->m_InterruptionSource = desc.interruptionSource;
    transition->m_OrderedInterruption = desc.orderedInterruption;
    transition->m_CanTransitionToSelf = desc.canTransitionToSelf;
    return transition;
}

float Length(const Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Precomputes the pairwise data of a 2D blend from the child positions. For n children the two
// pair tables hold n * n entries each, so their size grows with the square of the child count.
void Fill2dData(const NodeDesc& desc, Blend2dDataConstant& data, memory::Allocator& allocator)
{
    const size_t n = desc.positions.size();
    SetArray(data.m_ChildPositionCount, data.m_ChildPositionArray, desc.positions, allocator);
    std::vector<float> magnitudes(n);
    for (size_t i = 0; i < n; ++i)
        magnitudes[i] = Length(desc.positions[i]);
    SetArray(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, magnitudes, allocator);
    // Pair (i, j) at n * j + i: directional pairs in polar form (the signed angle from child i to
    // child j, the magnitude difference over the average magnitude), cartesian pairs as the vector
    // from child i to child j and its inverse squared length.
    std::vector<Vector2f> pairVectors(n * n, Vector2f(0.0f, 0.0f));
    // Both tables start at zero, and the diagonal stays so because the loop skips a child paired
    // with itself.
    std::vector<float> inverse(n * n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
        {
            if (i == j)
                continue;
            const Vector2f& a = desc.positions[i];
            const Vector2f& b = desc.positions[j];
            if (desc.type == kBlend2dFreeformDirectional)
            {
                // For a = (1, 0) and b = (0, 3) the average magnitude is 2 and k is 0.5, giving an
                // angle of about 1.57 and a relative difference of (3 - 1) * 0.5 = 1. Two children
                // at the origin have an average of 0, and k becomes 0 instead of dividing by it.
                const float average = (magnitudes[i] + magnitudes[j]) * 0.5f;
                const float k = average != 0.0f ? 1.0f / average : 0.0f;
                // A child at the origin has no direction, so its pairs get the angle 0. Otherwise
                // the cross product over the dot product gives a signed angle, positive when b
                // lies counter-clockwise from a.
                const float angle = (magnitudes[i] == 0.0f || magnitudes[j] == 0.0f)
                                        ? 0.0f
                                        : std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
                pairVectors[n * j + i] = Vector2f(angle, (magnitudes[j] - magnitudes[i]) * k);
                inverse[n * j + i] = k;
            }
            else
            {
                // Types other than kBlend2dFreeformDirectional take this branch. From (0, 0) to
                // (2, 0) the vector is (2, 0) and the inverse squared length 0.25; children at the
                // same position get 0, which avoids a division by zero.
                const Vector2f v(b.x - a.x, b.y - a.y);
                const float squared = v.x * v.x + v.y * v.y;
                pairVectors[n * j + i] = v;
                inverse[n * j + i] = squared != 0.0f ? 1.0f / squared : 0.0f;
            }
        }
    SetArray(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, pairVectors, allocator);
    // The meaning of this table depends on the blend type: the inverse average magnitude for
    // directional pairs, the inverse squared length for the others.
    SetArray(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, inverse, allocator);
    data.m_ChildNeighborListCount = uint32_t(n);
    MotionNeighborList* lists = NewArray<MotionNeighborList>(allocator, n);
    for (size_t i = 0; i < n; ++i)
    {
        // Each child lists all the others as neighbours, with no pruning: three children give {1,
        // 2}, {0, 2} and {0, 1}. A single child gets an empty list.
        std::vector<uint32_t> others;
        for (size_t j = 0; j < n; ++j)
            if (j != i)
                others.push_back(uint32_t(j));
        SetArray(lists[i].m_NeighborCount, lists[i].m_NeighborArray, others, allocator);
    }
    data.m_ChildNeighborListArray.Set(lists);
}

BlendTreeNodeConstant* BuildNode(const NodeDesc& desc, memory::Allocator& allocator)
{
    BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>(allocator);
    node->m_BlendType = desc.type;
    // An empty name becomes kNoBlendEvent and is not hashed, so it cannot be taken for a real
    // parameter.
    node->m_BlendEventID = desc.x.empty() ? kNoBlendEvent : NameID(desc.x);
    node->m_BlendEventYID = desc.y.empty() ? kNoBlendEvent : NameID(desc.y);
    SetArray(node->m_ChildCount, node->m_ChildIndices, desc.children, allocator);
    node->m_ClipID = desc.clip;
    node->m_Duration = desc.duration;
    node->m_CycleOffset = desc.cycleOffset;
    node->m_Mirror = desc.mirror;
    // A node with a clip is a leaf and gets no blend data, whatever its type says. For an inner
    // node exactly one of the three data pointers is set below.
    if (desc.clip != kNoClip)
        return node;
    if (desc.type == kBlend1d)
    {
        Blend1dDataConstant* data = New<Blend1dDataConstant>(allocator);
        SetArray(data->m_ChildThresholdCount, data->m_ChildThresholdArray, desc.thresholds, allocator);
        node->m_Blend1dData.Set(data);
    }
    else if (desc.type == kBlendDirect)
    {
        BlendDirectDataConstant* data = New<BlendDirectDataConstant>(allocator);
        std::vector<uint32_t> ids;
        // One id per entry, including the empty ones, so that position i still belongs to child i.
        for (const std::string& parameter : desc.directParameters)
            ids.push_back(parameter.empty() ? kNoBlendEvent : NameID(parameter));
        SetArray(data->m_ChildCount, data->m_ChildBlendEventIDArray, ids, allocator);
        data->m_NormalizedBlendValues = desc.normalizedBlendValues;
        node->m_BlendDirectData.Set(data);
    }
    else
    {
        // Any type that is neither 1D nor direct is treated as a 2D blend.
        Blend2dDataConstant* data = New<Blend2dDataConstant>(allocator);
        Fill2dData(desc, *data, allocator);
        node->m_Blend2dData.Set(data);
    }
    return node;
}

// Lays out a two-level tree: the inner node at index 0 and its leaves from index 1. With three
// leaves and a first clip of 5, the children are {1, 2, 3} and the leaves play clips 5, 6 and 7.
// The inner node is taken by value, so adding children leaves the caller's copy alone, and its
// child list must arrive empty.
BlendTreeDesc InnerOverLeaves(NodeDesc inner, size_t leafCount, uint32_t firstClip)
{
    BlendTreeDesc tree;
    for (size_t i = 0; i < leafCount; ++i)
        inner.children.push_back(uint32_t(i + 1));
    tree.nodes.push_back(inner);
    for (size_t i = 0; i < leafCount; ++i)
    {
        NodeDesc leaf;
        leaf.clip = firstClip + uint32_t(i);
        tree.nodes.push_back(leaf);
    }
    return tree;
}

// transitionIds is the running counter of the whole state machine, passed by reference so that
// numbering continues from one state to the next.
StateConstant* BuildState(const StateDesc& desc, uint32_t motionSets, uint32_t& transitionIds,
                          memory::Allocator& allocator)
{
    StateConstant* state = New<StateConstant>(allocator);
    SetPointerArray(state->m_TransitionConstantCount, state->m_TransitionConstantArray,
                    desc.transitions.size(), allocator,
                    [&](size_t i)
                    { return BuildTransition(desc.transitions[i], ++transitionIds, allocator); });
    // Maps each motion set to a blend tree, with -1 for a set that has none: three sets and one
    // tree give {0, -1, -1}. Trees beyond the number of sets are still built below, but no entry
    // refers to them.
    std::vector<int32_t> indices(motionSets, -1);
    for (size_t i = 0; i < desc.trees.size() && i < motionSets; ++i)
        indices[i] = int32_t(i);
    SetArray(state->m_BlendTreeConstantIndexCount, state->m_BlendTreeConstantIndexArray, indices, allocator);
    // BuildBlendTree ignores its controller argument, so an empty description is enough here.
    const ControllerDesc none;
    SetPointerArray(state->m_BlendTreeCount, state->m_BlendTreeConstantArray, desc.trees.size(), allocator,
                    [&](size_t i) { return BuildBlendTree(desc.trees[i], none, allocator); });
    state->m_NameID = NameID(desc.name);
    // The path prefix is fixed, whichever layer uses the state machine; a lookup by path has to
    // hash the same "Base Layer." text before the state name.
    state->m_PathID = NameID("Base Layer." + desc.name);
    state->m_FullPathID = state->m_PathID;
    state->m_SpeedParamID = desc.speedParameter.empty() ? 0 : NameID(desc.speedParameter);
    state->m_Speed = desc.speed;
    state->m_CycleOffset = desc.cycleOffset;
    state->m_Loop = desc.loop;
    state->m_Mirror = desc.mirror;
    return state;
}

StateMachineConstant* BuildStateMachine(const StateMachineDesc& desc, memory::Allocator& allocator)
{
    StateMachineConstant* machine = New<StateMachineConstant>(allocator);
    uint32_t motionSets = desc.motionSetCount;
    // A count of 0 asks for it to be derived: the largest number of trees in any state, but at
    // least 1. States with 1, 3 and 2 trees give 3, and a machine without states gives 1. This
    // must be settled before the states are built, because it sizes their index arrays.
    if (motionSets == 0)
    {
        motionSets = 1;
        for (const StateDesc& state : desc.states)
            motionSets =
                uint32_t(state.trees.size()) > motionSets ? uint32_t(state.trees.size()) : motionSets;
    }
    // Ids start at 1 in each machine and run through the states' transitions first, then the
    // any-state ones. With two states of 2 and 1 transitions, the states use 1 to 3 and the first
    // any-state transition gets 4. Reordering these calls would change the ids.
    uint32_t transitionIds = 0;
    SetPointerArray(
        machine->m_StateConstantCount, machine->m_StateConstantArray, desc.states.size(), allocator,
        [&](size_t i) { return BuildState(desc.states[i], motionSets, transitionIds, allocator); });
    SetPointerArray(machine->m_AnyStateTransitionConstantCount, machine->m_AnyStateTransitionConstantArray,
                    desc.anyStateTransitions.size(), allocator,
                    [&](size_t i)
                    { return BuildTransition(desc.anyStateTransitions[i], ++transitionIds, allocator); });
    SetPointerArray(
        machine->m_SelectorStateConstantCount, machine->m_SelectorStateConstantArray, desc.selectors.size(),
        allocator,
        [&](size_t i)
        {
            const SelectorDesc& selectorDesc = desc.selectors[i];
            SelectorStateConstant* selector = New<SelectorStateConstant>(allocator);
            SetPointerArray(
                selector->m_TransitionConstantCount, selector->m_TransitionConstantArray,
                selectorDesc.transitions.size(), allocator,
                [&](size_t t)
                {
                    const SelectorTransitionDesc& transitionDesc = selectorDesc.transitions[t];
                    // Selector transitions carry a destination and conditions alone; they take no
                    // id and leave the counter untouched.
                    auto* transition = New<SelectorTransitionConstant>(allocator);
                    transition->m_Destination = transitionDesc.destination;
                    SetPointerArray(
                        transition->m_ConditionConstantCount, transition->m_ConditionConstantArray,
                        transitionDesc.conditions.size(), allocator,
                        [&](size_t c) { return BuildCondition(transitionDesc.conditions[c], allocator); });
                    return transition;
                });
            selector->m_FullPathID = NameID(selectorDesc.path);
            selector->m_IsEntry = selectorDesc.isEntry;
            return selector;
        });
    machine->m_DefaultState = desc.defaultState;
    machine->m_MotionSetCount = motionSets;
    return machine;
}

LayerConstant* BuildLayer(const LayerDesc& desc, memory::Allocator& allocator)
{
    LayerConstant* layer = New<LayerConstant>(allocator);
    layer->m_StateMachineIndex = desc.stateMachine;
    layer->m_StateMachineMotionSetIndex = desc.motionSet;
    layer->m_BodyMask = desc.bodyMask;
    // Without mask entries no SkeletonMask is made and the layer's pointer keeps its initial
    // value, which differs from a mask with a count of 0.
    if (!desc.skeletonMask.empty())
    {
        SkeletonMask* mask = New<SkeletonMask>(allocator);
        SetArray(mask->m_Count, mask->m_Data, desc.skeletonMask, allocator);
        layer->m_SkeletonMask.Set(mask);
    }
    layer->m_LayerBlendingMode = desc.blendingMode;
    layer->m_DefaultWeight = desc.defaultWeight;
    layer->m_IKPass = desc.ikPass;
    layer->m_SyncedLayerAffectsTiming = desc.syncedLayerAffectsTiming;
    return layer;
}
} // namespace

uint32_t NameID(const std::string& name)
{
    // Hashing stops at the first null character because the text is passed as a C string.
    return ComputeCRC32(name.c_str());
}

BlendTreeDesc OneLeafTree(uint32_t clip, float duration)
{
    BlendTreeDesc tree;
    NodeDesc leaf;
    leaf.clip = clip;
    leaf.duration = duration;
    tree.nodes.push_back(leaf);
    return tree;
}

BlendTreeDesc Blend1dTree(const std::string& parameter, const std::vector<float>& thresholds,
                          uint32_t firstClip)
{
    NodeDesc inner;
    inner.type = kBlend1d;
    inner.x = parameter;
    inner.thresholds = thresholds;
    // One leaf is made per threshold, so threshold i belongs to child i and clip firstClip + i.
    return InnerOverLeaves(inner, thresholds.size(), firstClip);
}

BlendTreeDesc Blend2dTree(uint32_t type, const std::string& x, const std::string& y,
                          const std::vector<Vector2f>& positions, uint32_t firstClip)
{
    NodeDesc inner;
    inner.type = type;
    inner.x = x;
    inner.y = y;
    inner.positions = positions;
    return InnerOverLeaves(inner, positions.size(), firstClip);
}

BlendTreeDesc DirectTree(const std::vector<std::string>& parameters, bool normalized, uint32_t firstClip)
{
    NodeDesc inner;
    inner.type = kBlendDirect;
    inner.directParameters = parameters;
    inner.normalizedBlendValues = normalized;
    // The number of parameters sets the number of leaves; an empty name still produces a leaf,
    // whose weight has no parameter.
    return InnerOverLeaves(inner, parameters.size(), firstClip);
}

BlendTreeConstant* BuildBlendTree(const BlendTreeDesc& desc, const ControllerDesc&,
                                  memory::Allocator& allocator)
{
    BlendTreeConstant* tree = New<BlendTreeConstant>(allocator);
    SetPointerArray(tree->m_NodeCount, tree->m_NodeArray, desc.nodes.size(), allocator,
                    [&](size_t i) { return BuildNode(desc.nodes[i], allocator); });
    return tree;
}

ControllerConstant* BuildController(const ControllerDesc& desc, memory::Allocator& allocator)
{
    ControllerConstant* constant = New<ControllerConstant>(allocator);
    SetPointerArray(constant->m_LayerCount, constant->m_LayerArray, desc.layers.size(), allocator,
                    [&](size_t i) { return BuildLayer(desc.layers[i], allocator); });
    SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray, desc.stateMachines.size(),
                    allocator, [&](size_t i) { return BuildStateMachine(desc.stateMachines[i], allocator); });

    // The entries are created as floats and then given their real type and index in the loop
    // below.
    ValueArrayConstant* values =
        CreateValueArrayConstant(kFloatType, uint32_t(desc.parameters.size()), allocator);
    uint32_t floats = 0, ints = 0, bools = 0;
    for (size_t i = 0; i < desc.parameters.size(); ++i)
    {
        ValueConstant& entry = values->m_ValueArray[i];
        entry.m_ID = NameID(desc.parameters[i].name);
        entry.m_Type = desc.parameters[i].type;
        // Indices count separately for each type, as each type has its own value array. Parameters
        // of type float, int, float and bool get 0, 0, 1 and 0. A type that is neither float nor
        // int is counted as a bool.
        entry.m_Index = entry.m_Type == kFloatType ? floats++ : entry.m_Type == kInt32Type ? ints++ : bools++;
    }
    // Built from the finished entries, so types and indices must be assigned before this call.
    ValueArray* defaults = CreateValueArray(*values, allocator);
    for (size_t i = 0; i < desc.parameters.size(); ++i)
    {
        const ValueConstant& entry = values->m_ValueArray[i];
        // Defaults are described as floats for all types: an int drops its fraction (2.7 becomes
        // 2, -2.7 becomes -2), and a bool is true for any value other than 0.
        const float value = desc.parameters[i].defaultValue;
        if (entry.m_Type == kFloatType)
            defaults->m_FloatValues[entry.m_Index] = value;
        else if (entry.m_Type == kInt32Type)
            defaults->m_IntValues[entry.m_Index] = int32_t(value);
        else
            defaults->m_BoolValues[entry.m_Index] = value != 0.0f;
    }
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaults);
    return constant;
}
} // namespace motrix::description
