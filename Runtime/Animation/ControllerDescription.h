#pragma once
// Controller constants built from a plain description: the data builder's animator controllers,
// and the animation tests and benchmarks (through TestSupport/Animation/ControllerFixtures.h).
//
//   motrix::description::ControllerDesc desc;
//   desc.parameters = {{"Speed", motrix::kFloatType, 0.5f}, {"Jump", motrix::kTriggerType}};
//   motrix::description::StateDesc idle{"Idle"};
//   idle.trees = {motrix::description::OneLeafTree(0, 1.0f)};           // clip 0
//   idle.transitions = {{1, {{motrix::kConditionIf, "Jump"}}}};          // to state 1 when Jump
//   desc.stateMachines = {{{idle, jump}}};
//   desc.layers = {{0}};
//   motrix::ControllerConstant* constant = motrix::description::BuildController(desc, allocator);
//   ...
//   motrix::DestroyRuntimeControllerConstant(constant, allocator);
//
// Ids are the CRC-32 of the names (parameters, states: name, "Base Layer.<name>" as path and
// full path). Every array and constant is its own allocation of the given allocator, as
// DestroyRuntimeControllerConstant expects; the allocator must not fail (the descriptions are
// small and fixed). The parts point to each other through offset pointers, so they must lie
// within 2 GB of each other: the controller's own allocator, or one block, keeps them there.
// Blend trees: Blend1d, Blend2d and Direct make an inner node 0 over leaf children 1..n; the 2D
// freeform data (magnitudes, pair vectors, inverse magnitudes, neighbours: every other child) is
// computed from the positions.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"

namespace motrix::description
{
struct ParameterDesc
{
    std::string name;
    uint32_t type = motrix::kFloatType;
    // Floats and ints take it as their value; bools and triggers are true when it is not 0.
    float defaultValue = 0.0f;
};

struct ConditionDesc
{
    uint32_t mode = motrix::kConditionIf;
    std::string parameter;
    float threshold = 0.0f;
};

struct TransitionDesc
{
    uint32_t destination = 0;
    std::vector<ConditionDesc> conditions;
    float duration = 0.25f;
    float offset = 0.0f;
    float exitTime = 0.9f;
    bool hasExitTime = false;
    bool hasFixedDuration = false;
    int32_t interruptionSource = motrix::kInterruptionNone;
    bool orderedInterruption = true;
    bool canTransitionToSelf = false;
};

struct NodeDesc
{
    uint32_t type = motrix::kBlend1d;
    std::string x, y;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<Vector2f> positions;
    // Direct: one parameter per child ("" for none).
    std::vector<std::string> directParameters;
    bool normalizedBlendValues = false;
    uint32_t clip = motrix::kNoClip;
    float duration = 1.0f;
    float cycleOffset = 0.0f;
    bool mirror = false;
};

struct BlendTreeDesc
{
    std::vector<NodeDesc> nodes;
};

BlendTreeDesc OneLeafTree(uint32_t clip, float duration = 1.0f);
// Node 0 blends leaves 1..n (clips firstClip, firstClip + 1, ...) by `parameter`.
BlendTreeDesc Blend1dTree(const std::string& parameter, const std::vector<float>& thresholds,
                          uint32_t firstClip = 0);
BlendTreeDesc Blend2dTree(uint32_t type, const std::string& x, const std::string& y,
                          const std::vector<Vector2f>& positions, uint32_t firstClip = 0);
BlendTreeDesc DirectTree(const std::vector<std::string>& parameters, bool normalized, uint32_t firstClip = 0);

struct StateDesc
{
    std::string name;
    std::vector<TransitionDesc> transitions;
    // One per motion set (index i is tree i); a state without trees has index -1 in every set.
    std::vector<BlendTreeDesc> trees;
    float speed = 1.0f;
    float cycleOffset = 0.0f;
    std::string speedParameter;
    bool loop = false;
    bool mirror = false;
};

struct SelectorTransitionDesc
{
    uint32_t destination = 0;
    std::vector<ConditionDesc> conditions;
};

struct SelectorDesc
{
    std::vector<SelectorTransitionDesc> transitions;
    std::string path;
    bool isEntry = true;
};

struct StateMachineDesc
{
    std::vector<StateDesc> states;
    std::vector<TransitionDesc> anyStateTransitions;
    std::vector<SelectorDesc> selectors;
    uint32_t defaultState = 0;
    // 0: the largest number of trees of any state (at least 1).
    uint32_t motionSetCount = 0;
};

struct LayerDesc
{
    uint32_t stateMachine = 0;
    uint32_t motionSet = 0;
    float defaultWeight = 1.0f;
    int32_t blendingMode = motrix::kLayerBlendingOverride;
    bool ikPass = true;
    bool syncedLayerAffectsTiming = false;
    motrix::HumanPoseMask bodyMask = motrix::HumanPoseMask::Full();
    // Path hashes with weights of the skeleton mask; none gives no mask.
    std::vector<motrix::SkeletonMaskElement> skeletonMask;
};

struct ControllerDesc
{
    std::vector<ParameterDesc> parameters;
    std::vector<StateMachineDesc> stateMachines;
    std::vector<LayerDesc> layers;
};

uint32_t NameID(const std::string& name);

motrix::ControllerConstant* BuildController(const ControllerDesc& desc, motrix::memory::Allocator& allocator);
motrix::BlendTreeConstant* BuildBlendTree(const BlendTreeDesc& desc, const ControllerDesc& controller,
                                          motrix::memory::Allocator& allocator);
} // namespace motrix::description
