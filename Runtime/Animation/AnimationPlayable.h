#pragma once
// AnimationPlayable: the playable graph node every animation node derives from (kind 0). It adds an
// animation allocator, three state bytes and the operations through which an animator prepares,
// evaluates and tears down a graph; most forward to the animation node of each input, found
// through foreign nodes (any other kind, such as a script's generic mixer) by following their
// input 0. AnimationPosePlayable replays a captured pose.
//
//   ApplyAllocateMemory(root, context);          // when the root's memory-pending byte is set
//   BeginEvaluation(context, params, output);    // presence cleared, motion and poses reset
//   root->Evaluate(context, params, output);
//   EndEvaluation(context, params, output);      // defaults where nothing wrote; velocities per second
//
// Thread rules: Evaluate may run on a job worker and writes only the output and the per-node
// memory of the nodes it visits; memory, capture, connections and destruction on the main thread.
#include <cstdint>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"

class AnimationClip;
class DependentList;
class Object;
class AnimatorControllerPlayable;
struct AnimatorStateInfoWords;

struct AnimationClipInfo
{
    AnimationClip* clip = nullptr;
    float weight = 0.0f;
    float time = 0.0f;         // seconds, cycles included
    float previousTime = 0.0f; // seconds
    float speed = 1.0f;        // the state's speed modifier x the node's speed
    // The state information of the node that reported it (valid while that node lives), or null.
    const AnimatorStateInfoWords* stateInfo = nullptr;
};

// Also the evaluation node the mixes of the runtime (EvaluationBuffer.h) call.
class AnimationPlayable : public Playable, public motrix::EvaluationNode
{
public:
    explicit AnimationPlayable(QorvClass* scriptClass = nullptr);
    ~AnimationPlayable() override;

    // --- Playable overrides common to animation nodes ------------------------------------------
    QorvClass* GetScriptClass() const override;
    bool IsOfScriptClass(const QorvClass* klass) const override;
    // Releases the node's evaluation memory, clears memory-ready, then the base release.
    void ReleaseScriptObject() override;
    // The base work, then inputs-changed.
    int32_t SetInput(Playable* node, int32_t index) override;

    // --- Operations animation nodes add ------------------------------------------------------
    virtual int32_t AllocateMemory(const motrix::EvaluationContext& context);
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override;
    virtual const char* GetTypeName() const { return "AnimationPlayable"; }
    virtual void CollectClips(dynamic_array<AnimationClip*>& clips);
    virtual void CapturePose(const motrix::EvaluationContext& context,
                             const motrix::EvaluationBuffer* source);
    virtual void CollectClipInfo(float weight, dynamic_array<AnimationClipInfo>& infos);
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    virtual void DestroyStateMachineBehaviours();
    virtual void ResetMemory();
    virtual void LinkControllerDependents(DependentList& dependents);
    virtual bool HasInputsChanged() const;
    virtual bool AnyInputFlag() const;
    virtual bool CreateStateMachineBehaviours(Object* owner);
    virtual Object* GetAsset() const { return nullptr; }
    virtual void SetStateMessage(uint32_t) {}
    // Forwards, then DestroySelf: a whole internal graph bottom-up through the allocator that made it.
    virtual void DestroyTree(motrix::memory::Allocator& allocator);
    virtual void DestroySelf(motrix::memory::Allocator& allocator);

    // The animation node of input i, through foreign nodes' input 0; null for none.
    AnimationPlayable* FindAnimationInput(size_t index) const;
    // The animation root above the node (through output port 0), null when a node on the way has
    // more than one output or a foreign consumer.
    static AnimationPlayable* FindAnimationRoot(Playable* node);

    motrix::memory::MotrixAllocator allocator;
    uint8_t memoryReady = 0;
    uint8_t poseCapturePending = 0;
    uint8_t memoryPending = 0;
    int32_t identifier = 0;

protected:
    // The node's own evaluation memory; the base has none.
    virtual void ReleaseMemory() {}
};

// A node that replays a captured pose.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    AnimationPosePlayable() = default;
    ~AnimationPosePlayable() override;
    int32_t AllocateMemory(const motrix::EvaluationContext& context) override;
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override;
    void CapturePose(const motrix::EvaluationContext& context,
                     const motrix::EvaluationBuffer* source) override;

    uint8_t captureRequested = 0;
    motrix::EvaluationBuffer* stored = nullptr;

protected:
    void ReleaseMemory() override;
};

void ApplyAllocateMemory(AnimationPlayable* node, const motrix::EvaluationContext& context);
void ApplyReleaseMemory(AnimationPlayable* node);
// Connect and Disconnect of the graph, then inputs-changed cleared.
int32_t ConnectAnimation(Playable* source, Playable* destination, int32_t sourcePort,
                         int32_t destinationPort);
void DisconnectAnimation(Playable* node, int32_t index);
void BeginEvaluation(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                     motrix::EvaluationOutput& output);
void EndEvaluation(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                   motrix::EvaluationOutput& output);

// Blends its inputs by weight (the weighted mix).
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    AnimationMixerPlayable() = default;
    const char* GetTypeName() const override { return "AnimationMixerPlayable"; }
    QorvClass* GetScriptClass() const override;
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override;
};

// Stacks its inputs as layers, each with its settings (the layer mix).
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    struct LayerSettings
    {
        uint8_t rootMotion = 0;
        uint8_t additive = 0;
        const motrix::ValuePresenceMask* valueMask = nullptr;
        // Null: the evaluation params' mask.
        const motrix::HumanPoseMask* humanMask = nullptr;
    };

    AnimationLayerMixerPlayable() = default;
    ~AnimationLayerMixerPlayable() override;
    QorvClass* GetScriptClass() const override;
    // The base work, then the settings follow the input count (new records zeroed).
    int32_t SetInput(Playable* node, int32_t index) override;
    int32_t AllocateMemory(const motrix::EvaluationContext& context) override;
    void ResetMemory() override;
    // Only layers whose weight times `weight` is above 0.
    void CollectClipInfo(float weight, dynamic_array<AnimationClipInfo>& infos) override;
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override;
    virtual LayerSettings* GetLayerSettings(size_t index);
    virtual const LayerSettings* GetLayerSettings(size_t index) const;

    // Set on nodes built for a controller: every layer's last result stays in its buffer.
    uint8_t keepLayerBuffers = 0;
    dynamic_array<motrix::EvaluationBuffer*> layerBuffers{kMemDynamicArray};
    dynamic_array<LayerSettings> layerSettings{kMemDynamicArray};

protected:
    void ReleaseMemory() override;
};
