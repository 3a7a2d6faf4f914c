#pragma once
// The operations of playable graphs: linking and unlinking nodes, deferred destruction of a node
// with its input subtree, input weights, handles, casts to script classes and the graph walk that
// prepares and processes a graph. The node itself (Playable) and its connection record are
// declared with the script bindings (Runtime/Cil/Bindings/PlayableHandle.h); its operations are
// defined in Playable.cpp of this module.
//
// Texts (errors): kOutputOccupied (with the port), kOutputMissing, kInvalidDisconnect (with the
// index).
//
// Thread rules: main thread, except VisitGraph with PrepareFrame of a job-capable graph, which
// runs on job workers and only reads connections.
#include <cstdint>
#include "Runtime/Cil/Bindings/PlayableHandle.h"

struct QorvClass;
struct QorvObject;

namespace PlayableGraphTexts
{
constexpr const char* kOutputOccupied = "Cannot connect output %d, it is already connected, the tree "
                                        "topology will be invalid. Disconnect it first";
constexpr const char* kOutputMissing =
    "attempting to explicitely set an output connection to a non-existing port";
constexpr const char* kInvalidDisconnect = "Attempt to disconnect invalid input (%d)";
} // namespace PlayableGraphTexts

// One walk over a graph. The callback runs for every node reached with a weight above 0; the walk
// accumulates the topology hash and whether every node reached may run off the main thread.
struct PlayableGraphVisitor
{
    using Callback = void (*)(const FrameData& frame, Playable& node, Playable* parent, intptr_t a,
                              intptr_t b, intptr_t c);
    Callback callback = nullptr;
    uint8_t jobCapable = 1;
    uint64_t topologyHash = 0;
    // Visit inputs of weight 0 that are playing.
    bool followPlayingZeroWeightInputs = false;
};

namespace PlayableGraph
{
// Links source's output port to destination's input port (-1 appends an input). 1 on success, 0
// when refused (a half-made link is undone); a null destination answers 1 and changes nothing.
int32_t Connect(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort);
// Empties input `index` and the source's output port 0; an index outside the inputs logs.
void Disconnect(Playable* node, int32_t index);
// Marks the node and, depth first, every node reachable through its inputs, disconnects them and
// queues them on the director's destroy queue. A marked node is left alone.
void Destroy(Playable* node);
// What the script API's destroy does: Destroy, then the handle slot's version grows by one.
void DestroyFromScript(Playable* node);
// A negative weight and an index outside the inputs are ignored.
void SetInputWeight(Playable* node, int32_t index, float weight);
// -1.0 for an index outside the inputs.
float GetInputWeight(const Playable* node, int32_t index);
// Takes a handle slot on the first request.
PlayableHandle GetHandle(Playable* node);
// A new script object of the class wrapping the node, or null when the node is not of that class.
QorvObject* CastTo(Playable* node, QorvClass* klass);
// Hands the handle to a script object: into its first two fields for the native handle type (the
// managed Playable value), else through its "SetHandle" method.
void SetHandle(QorvObject* object, const PlayableHandle& handle);
// The walk from `node` (parent null for the root) with weight `weight`.
void VisitGraph(PlayableGraphVisitor& visitor, const FrameData& frame, Playable* node, Playable* parent,
                intptr_t a, intptr_t b, intptr_t c, float weight);
// A node's destruction as the director's update does it: "OnDestroy", the destructor, the free;
// the handle slot's version grows by one, so no handle to the deleted node stays valid.
void DeleteNode(Playable* node);
// A node made by script: the generic mixer (kind 3) or another kind, with its handle.
PlayableHandle CreateFromScript(int32_t kind);

// The walk's callbacks: the node's PrepareFrame, and its ProcessFrame with (port, player).
void PrepareFrameCallback(const FrameData& frame, Playable& node, Playable* parent, intptr_t, intptr_t,
                          intptr_t);
void ProcessFrameCallback(const FrameData& frame, Playable& node, Playable* parent, intptr_t port,
                          intptr_t player, intptr_t extra);
} // namespace PlayableGraph
