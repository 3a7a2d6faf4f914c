// The playable node's base behaviour, its script callbacks and the graph operations
// (PlayableGraph.h).
#include <bit>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/PlayableConnectionPool.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Logging/FormatBuffer.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";
constexpr const char* kDirectorNamespace = "VexelEngine.Experimental.Director";
// The multiplier is odd, so multiplying modulo 2^64 maps different inputs to different products.
constexpr uint64_t kHashMultiplier = 0x106689D45497FDB5ull;

void LogError(const char* text)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeError);
}

// The node's callbacks when its index names an entry of the director's table.
const PlayableScriptCallbacks* CallbacksOf(const Playable& node)
{
    DirectorManager* manager = GetDirectorManager();
    // Index 0 means not looked up yet and -1 means the class has no callbacks; both give null, as
    // does a node whose script object is already released.
    if (node.scriptCallbacksIndex <= 0 || manager == nullptr || node.scriptObject == nullptr)
        return nullptr;
    // Points into the director's array, so it is for immediate use: growing or resetting that
    // array would leave a stored copy dangling.
    return &manager->GetScriptCallbacks(node.scriptCallbacksIndex);
}

// Without a director the index stays 0, and ProcessFrame tries again later.
void LookUpCallbacks(Playable& node)
{
    DirectorManager* manager = GetDirectorManager();
    if (manager != nullptr && node.scriptObject != nullptr)
        node.scriptCallbacksIndex =
            manager->LookUpScriptCallbacks(qorv::vm::Object::GetClass(node.scriptObject));
}

// The time of the frame as the managed callbacks declare it: one double.
void InvokeWithTime(Playable& node, const ScriptingMethodHandle& method, double time)
{
    if (method.method == nullptr)
        return;
    ScriptingInvocation invocation(node.scriptObject, method);
    invocation.AddStruct(&time);
    invocation.Invoke();
}
} // namespace

Playable::Playable(QorvClass* scriptClass, QorvObject* object, int32_t kindValue) : kind(kindValue)
{
    connections = PlayableConnectionPool::Take(0);
    // A node starts with one free output, so port 0 exists before any connection, while inputs are
    // added by SetInput.
    connections->outputs.push_back(PlayableConnection{});
    if (object == nullptr && scriptClass != nullptr)
        object = qorv::vm::Object::New(scriptClass);
    if (object != nullptr)
    {
        scriptObject = object;
        // The GC handle keeps the managed object alive while native memory refers to it.
        // ReleaseScriptObject frees it; the destructor does not.
        scriptGCHandle = Scripting::NewGCHandle(object);
        LookUpCallbacks(*this);
    }
}

Playable::~Playable()
{
    PlayableConnectionPool::Give(connections);
    connections = nullptr;
}

bool Playable::CanEvaluateOffMainThread() const
{
    // Once a lookup has run the answer is no, even when it found no callbacks and stored -1.
    return scriptCallbacksIndex == 0;
}

void Playable::PrepareFrame(const FrameData& frame, Playable*)
{
    if (const PlayableScriptCallbacks* callbacks = CallbacksOf(*this))
        InvokeWithTime(*this, callbacks->methods[PlayableScriptCallbacks::kPrepareFrame], frame.time);
}

void Playable::SetDuration(double value)
{
    duration = value;
}

double Playable::GetDuration() const
{
    return duration;
}

void Playable::SetTime(double time)
{
    if (scriptCallbacksIndex > 0)
    {
        const PlayableScriptCallbacks* callbacks = CallbacksOf(*this);
        // A class that has callbacks but no OnSetTime ends the walk here, so the inputs below are
        // not told the new time.
        if (callbacks == nullptr || callbacks->methods[PlayableScriptCallbacks::kOnSetTime].method == nullptr)
            return;
        InvokeWithTime(*this, callbacks->methods[PlayableScriptCallbacks::kOnSetTime], time);
    }
    // By index: the script call may change the inputs.
    for (size_t i = 0; connections != nullptr && i < Inputs().size(); ++i)
        if (Playable* input = Inputs()[i].playable)
            input->SetTime(time);
}

double Playable::GetTime() const
{
    return 0.0;
}

void Playable::SetPlayState(int32_t state)
{
    // Stored before the script runs, so a callback that reads the state sees the new one.
    // VisitGraph tests it for 1 when deciding whether to follow a zero-weight input.
    playState = state;
    if (scriptCallbacksIndex > 0)
    {
        const PlayableScriptCallbacks* callbacks = CallbacksOf(*this);
        // As in SetTime, a missing callback also keeps the state from reaching the inputs.
        if (callbacks == nullptr ||
            callbacks->methods[PlayableScriptCallbacks::kOnSetPlayState].method == nullptr)
            return;
        ScriptingInvocation invocation(scriptObject,
                                       callbacks->methods[PlayableScriptCallbacks::kOnSetPlayState]);
        invocation.AddInt(state);
        invocation.Invoke();
    }
    for (size_t i = 0; connections != nullptr && i < Inputs().size(); ++i)
        if (Playable* input = Inputs()[i].playable)
            input->SetPlayState(state);
}

int32_t Playable::GetPlayState() const
{
    return playState;
}

// The base node makes no use of the three values and only relays them depth first, which relies on
// the graph having no cycle.
void Playable::ForwardToInputs(int32_t a, int32_t b, int32_t c)
{
    for (size_t i = 0; i < Inputs().size(); ++i)
        if (Playable* input = Inputs()[i].playable)
            input->ForwardToInputs(a, b, c);
}

void Playable::ProcessFrame(int32_t, const FrameData& frame, DirectorPlayer*, void*)
{
    // Catches a node built before the director existed, whose lookup was skipped. A lookup leaves
    // a positive index or -1, so it is not repeated each frame.
    if (scriptCallbacksIndex == 0 && scriptObject != nullptr)
        LookUpCallbacks(*this);
    const PlayableScriptCallbacks* callbacks = CallbacksOf(*this);
    if (callbacks == nullptr)
        return;
    const ScriptingMethodHandle& method = callbacks->methods[PlayableScriptCallbacks::kProcessFrame];
    if (method.method == nullptr)
        return;
    double time = frame.time;
    ScriptingInvocation invocation(scriptObject, method);
    invocation.AddStruct(&time);
    // The script may declare one parameter or two; the player's script data is passed only when
    // there is a second one to receive it.
    if (qorv::vm::Method::GetParamCount(method.method) > 1)
        invocation.AddObject(frame.playerScriptData);
    invocation.Invoke();
}

QorvClass* Playable::GetScriptClass() const
{
    if (scriptObject != nullptr)
        return qorv::vm::Object::GetClass(scriptObject);
    // A node without a script object counts as the engine's own Playable class, which lets CastTo
    // wrap it.
    return Scripting::FindClassOptional(kEngineAssembly, kDirectorNamespace, "Playable");
}

bool Playable::IsOfScriptClass(const QorvClass* klass) const
{
    return klass != nullptr && klass == GetScriptClass();
}

void Playable::ReleaseScriptObject()
{
    // OnDestroy needs the object, so it runs before the GC handle is freed. The cleared fields
    // then turn a second call into a no-op.
    if (const PlayableScriptCallbacks* callbacks = CallbacksOf(*this))
    {
        const ScriptingMethodHandle& method = callbacks->methods[PlayableScriptCallbacks::kOnDestroy];
        if (method.method != nullptr)
        {
            ScriptingInvocation invocation(scriptObject, method);
            invocation.Invoke();
        }
    }
    if (scriptGCHandle != 0)
        Scripting::FreeGCHandle(scriptGCHandle);
    scriptGCHandle = 0;
    scriptObject = nullptr;
}

// Changes only this node's side of a link; Connect pairs it with the source's output. Returns 1 on
// success and 0 for an index that names no input.
int32_t Playable::SetInput(Playable* input, int32_t index)
{
    if (index == -1)
    {
        // A record holds at most capacity - 1 inputs before it moves up a class.
        if (Inputs().size() + 1 >= Inputs().capacity())
            connections = PlayableConnectionPool::Grow(connections);
        // With a capacity of 4, the third input is stored directly and brings the size to 3; the
        // fourth makes the record grow first. A new input starts at weight 1.
        Inputs().push_back(PlayableConnection{1.0f, input});
        return 1;
    }
    if (index >= 0 && size_t(index) < Inputs().size())
    {
        // Only the node is replaced; the weight already set for this input stays.
        Inputs()[size_t(index)].playable = input;
        return 1;
    }
    return 0;
}

int32_t Playable::SetOutput(Playable* output, int32_t port)
{
    // Here -1 means the first output, whereas in SetInput it appends.
    if (port == -1)
        port = 0;
    if (port >= 0 && size_t(port) < Outputs().size())
    {
        PlayableConnection& entry = Outputs()[size_t(port)];
        // An occupied port refuses a second node but accepts null, which Connect relies on to undo
        // its first half.
        if (entry.playable == nullptr || output == nullptr)
        {
            entry.playable = output;
            return 1;
        }
        FormatBuffer text(PlayableGraphTexts::kOutputOccupied, int(port));
        LogError(text.Text());
        return 0;
    }
    LogError(PlayableGraphTexts::kOutputMissing);
    return 0;
}

namespace PlayableGraph
{
int32_t Connect(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort)
{
    if (destination == nullptr)
        return 1;
    // The output goes first because an occupied port can refuse it before the destination has
    // changed. A null source skips this step, so the call empties the given input, or appends an
    // empty one for -1.
    if (source != nullptr && source->SetOutput(destination, sourcePort) != 1)
        return 0;
    const int32_t result = destination->SetInput(source, destinationPort);
    if (result != 0 || source == nullptr)
        return result;
    // The input index did not exist, so the output set above is cleared again and the port stays
    // free.
    source->SetOutput(nullptr, sourcePort);
    return 0;
}

void Disconnect(Playable* node, int32_t index)
{
    if (node == nullptr)
        return;
    // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison
    // covers both ends of the range.
    if (uint32_t(index) >= node->Inputs().size())
    {
        FormatBuffer text(PlayableGraphTexts::kInvalidDisconnect, int(index));
        LogError(text.Text());
        return;
    }
    PlayableConnection& entry = node->Inputs()[size_t(index)];
    if (entry.playable != nullptr && !entry.playable->Outputs().empty())
        entry.playable->Outputs()[0].playable = nullptr;
    // The slot itself stays, so the other inputs keep their indexes.
    entry.playable = nullptr;
}

void Destroy(Playable* node)
{
    if (node == nullptr || (node->graphFlags & Playable::kDestructionRequested) != 0)
        return;
    // Set before the recursion, so a node reached again through a cycle or a second path is not
    // queued twice.
    node->graphFlags |= Playable::kDestructionRequested;
    for (size_t i = 0; i < node->Inputs().size(); ++i)
    {
        Playable* input = node->Inputs()[i].playable;
        if (input == nullptr)
            continue;
        // Unlinked before it is destroyed, because without a director the next call deletes the
        // input at once.
        Disconnect(node, int32_t(i));
        Destroy(input);
    }
    // With a director the node lives on until the destroy queue is drained; without one it is gone
    // on return.
    if (DirectorManager* manager = GetDirectorManager())
        manager->QueueDestroy(node);
    else
        DeleteNode(node);
}

void DestroyFromScript(Playable* node)
{
    if (node == nullptr)
        return;
    // Read before Destroy, which may free the node. The slot outlives it, so the version can still
    // be raised afterwards.
    PlayableHandleNode* slot = node->node;
    Destroy(node);
    if (slot != nullptr)
        slot->version += 1;
}

void SetInputWeight(Playable* node, int32_t index, float weight)
{
    if (node == nullptr || weight < 0.0f || uint32_t(index) >= node->Inputs().size())
        return;
    node->Inputs()[size_t(index)].weight = weight;
}

float GetInputWeight(const Playable* node, int32_t index)
{
    // The -1 for a bad index cannot be mistaken for a weight set through SetInputWeight, which
    // ignores negative values.
    if (node == nullptr || uint32_t(index) >= node->Inputs().size())
        return -1.0f;
    return node->Inputs()[size_t(index)].weight;
}

PlayableHandle GetHandle(Playable* node)
{
    if (node == nullptr)
        return kNullPlayableHandle;
    // The slot is taken on the first request and then reused, so a node's handles share one slot
    // and differ only in version.
    if (node->node == nullptr)
    {
        node->node = PlayableHandleSlots::Take();
        node->node->playable = node;
    }
    return PlayableHandle{node->node, node->node->version};
}

QorvObject* CastTo(Playable* node, QorvClass* klass)
{
    if (node == nullptr || !node->IsOfScriptClass(klass))
        return nullptr;
    QorvObject* object = qorv::vm::Object::New(klass);
    SetHandle(object, GetHandle(node));
    return object;
}

void SetHandle(QorvObject* object, const PlayableHandle& handle)
{
    if (object == nullptr)
        return;
    QorvClass* klass = qorv::vm::Object::GetClass(object);
    if (klass == Scripting::FindClassOptional(kEngineAssembly, kDirectorNamespace, "Playable"))
    {
        // Writes the handle's bytes straight behind the object header, so the layout of
        // PlayableHandle must match the first fields of the managed class.
        std::memcpy(reinterpret_cast<char*>(object) + sizeof(QorvObject), &handle, sizeof(handle));
        return;
    }
    ScriptingMethodHandle method = Scripting::FindMethod(klass, "SetHandle", 2, 0);
    if (method.method == nullptr)
        return;
    // The managed declaration takes (IntPtr handle, int version).
    ScriptingInvocation invocation(object, method);
    invocation.AddIntPtr(reinterpret_cast<intptr_t>(handle.m_Handle));
    invocation.AddInt(handle.m_Version);
    invocation.Invoke();
}

// Walks depth first, a node before its inputs, passing down the product of the weights on the
// path: 0.5 below 0.5 arrives as 0.25. Job capability is lost as soon as one visited node must
// stay on the main thread.
void VisitGraph(PlayableGraphVisitor& visitor, const FrameData& frame, Playable* node, Playable* parent,
                intptr_t a, intptr_t b, intptr_t c, float weight)
{
    if (node == nullptr)
        return;
    if (parent == nullptr)
    {
        // A null parent marks the root, so a visitor can be reused and its results start afresh.
        visitor.topologyHash = 0;
        visitor.jobCapable = 1;
    }
    if (visitor.jobCapable == 1 && !node->CanEvaluateOffMainThread())
        visitor.jobCapable = 0;
    // A playing input followed at weight 0 is still walked, but neither it nor anything below it
    // gets the callback, since the product stays 0.
    if (weight > 0.0f && visitor.callback != nullptr)
        visitor.callback(frame, *node, parent, a, b, c);
    // By index: a callback may change the inputs.
    for (size_t i = 0; i < node->Inputs().size(); ++i)
    {
        // A copy, because the recursion below may run callbacks that change the input array.
        const PlayableConnection entry = node->Inputs()[i];
        const uint64_t address = uint32_t(reinterpret_cast<uintptr_t>(entry.playable));
        // The rotation depends on position, 1 bit for input 0 and 2 bits for input 1, so order
        // counts as well as identity. An empty input adds 0. An input that is not followed still
        // counts, but the nodes below it do not.
        visitor.topologyHash ^= std::rotl(address * kHashMultiplier, int(i + 1));
        if (entry.playable == nullptr)
            continue;
        const bool follow = visitor.followPlayingZeroWeightInputs && entry.playable->GetPlayState() == 1;
        // Compared as a signed bit pattern: 0, -0 and every negative weight are not above 0.
        const bool weighted = std::bit_cast<int32_t>(entry.weight) >= 1;
        if (follow || weighted)
            VisitGraph(visitor, frame, entry.playable, node, a, b, c, entry.weight * weight);
    }
}

void DeleteNode(Playable* node)
{
    // Runs while the slot still names the node and its connections are intact, so OnDestroy does
    // not meet a half-deleted node.
    node->ReleaseScriptObject();
    // The slot stays for stale handles but no longer names the node; its new version makes every
    // handle taken before invalid, however the node was destroyed.
    if (node->node != nullptr)
    {
        node->node->playable = nullptr;
        node->node->version += 1;
    }
    SK_DELETE(node, kMemDirector);
}

PlayableHandle CreateFromScript(int32_t kind)
{
    Playable* node = SK_NEW(Playable, kMemDirector)(nullptr, nullptr, kind);
    return GetHandle(node);
}

void PrepareFrameCallback(const FrameData& frame, Playable& node, Playable* parent, intptr_t, intptr_t,
                          intptr_t)
{
    node.PrepareFrame(frame, parent);
}

void ProcessFrameCallback(const FrameData& frame, Playable& node, Playable*, intptr_t port, intptr_t player,
                          intptr_t extra)
{
    // The visitor's three spare values are unpacked as port, player and extra pointer, so whoever
    // starts the walk must pass them in this order.
    node.ProcessFrame(int32_t(port), frame, reinterpret_cast<DirectorPlayer*>(player),
                      reinterpret_cast<void*>(extra));
}
} // namespace PlayableGraph
