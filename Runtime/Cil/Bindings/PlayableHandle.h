#pragma once
// The director's playables as the script bindings see them: the handle slot each playable owns
// (its address and a version counter), the handle scripts keep (slot address and version, the
// managed VexelEngine.Experimental.Director.Playable value, whose layout the generator checks
// against PlayableHandle), the node of a playable graph with its pooled connection record, and the
// frame data a graph walk hands to every node.
//
// The bindings read the node's fields and call its virtual operations; the director module
// (Runtime/Director, Playable.cpp) defines those operations, the connection pool and the graph
// walk. A program that makes playables links that module.
//
// A handle is valid while its slot is not null and its version equals the slot's counter;
// destroying a playable increments the counter, which invalidates every handle to it. The null
// handle is (null, 10); a handle of version 0 is a managed default value that was never made.
//
// Thread rules: the graph is built, changed and destroyed on the main thread; graph walks that
// only read connections may run on job workers.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/AtomicNode.h"

class DirectorPlayer;
class Playable;
struct QorvClass;
struct QorvObject;

// A handle slot: the free-stack link, the version, the node it points at. Slots are never freed
// while the director lives; a node destroyed from script bumps its slot's version, and a deleted
// node's slot points at no node and bumps its version again.
struct PlayableHandleNode
{
    AtomicNode link{};
    int32_t version = kFirstVersion;
    Playable* playable = nullptr;

    static constexpr int32_t kFirstVersion = 10;
};

struct PlayableHandle
{
    PlayableHandleNode* m_Handle;
    int32_t m_Version;
};
// Two 32-bit words with 32-bit pointers; a pointer and a padded word here.
constexpr size_t kPlayableHandleSize32 = 8;
static_assert(offsetof(PlayableHandle, m_Version) == sizeof(void*));
static_assert(sizeof(PlayableHandle) == 2 * sizeof(void*));
static_assert(kPlayableHandleSize32 == 2 * 4);

constexpr PlayableHandle kNullPlayableHandle{nullptr, PlayableHandleNode::kFirstVersion};

inline bool IsValid(const PlayableHandle& handle)
{
    return handle.m_Handle != nullptr && handle.m_Version == handle.m_Handle->version;
}

// The hash of a handle: the slot's address taken as a 32-bit integer, exclusive-or the version.
inline int32_t PlayableHandleHash(const PlayableHandle& handle)
{
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(handle.m_Handle))) ^ handle.m_Version;
}

constexpr int32_t kAnimationPlayable = 0;
constexpr int32_t kGenericMixerPlayable = 3;

// One end of a graph connection: a weight (never read on output ports) and the node, null for an
// empty port.
struct PlayableConnection
{
    float weight = 0.0f;
    Playable* playable = nullptr;
};

// A node's inputs and outputs, taken from the director's pool in one of five size classes: both
// arrays start with a capacity of 4 << sizeClass entries.
struct PlayableConnections
{
    AtomicNode link{};
    dynamic_array<PlayableConnection> inputs{kMemDynamicArray};
    dynamic_array<PlayableConnection> outputs{kMemDynamicArray};
    int32_t sizeClass = 0; // 0 to 4
};
constexpr int32_t kPlayableSizeClassCount = 5;

// What a player record passes to every node of its graph in one walk.
struct FrameData
{
    uint32_t evaluationCounter = 0;
    double time = 0.0; // seconds
    uint64_t ticks = 0;
    uint32_t tickRate = 0; // 0 while no tick clock runs
    double previousTime = 0.0;
    uint64_t previousTicks = 0;
    uint32_t previousTickRate = 0;
    float timeScale = 1.0f;
    uint8_t jobCapable = 1;
    uint32_t changeFlags = 0;               // kTopologyChanged
    QorvObject* playerScriptData = nullptr; // kept alive by the record's pinned handle

    static constexpr uint32_t kTopologyChanged = 1u << 0;
};

class Playable
{
public:
    // Restrictions on what script code may do (the script API checks them).
    enum Flags : uint32_t
    {
        kInputsFixed = 1u << 0,       // "canChangeInputs" false
        kWeightsFixed = 1u << 1,      // "canSetWeights" false
        kCannotBeDestroyed = 1u << 2, // "canDestroy" false
    };
    // Graph flags.
    static constexpr uint16_t kDestructionRequested = 1u << 0;

    // A node with no inputs and one empty output port, its connections taken from the pool in size
    // class 0. With a script object it is kept (pinned) and its callbacks are looked up at once;
    // with only a script class a new object of that class is made.
    Playable(QorvClass* scriptClass, QorvObject* scriptObject, int32_t kind);
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // Gives the connection record back to the pool.
    virtual ~Playable();
    // True while no script callbacks were looked up for the node.
    virtual bool CanEvaluateOffMainThread() const;
    // The script "PrepareFrame" when present; the parent is null for the root.
    virtual void PrepareFrame(const FrameData& frame, Playable* parent);
    virtual void SetDuration(double duration);
    virtual double GetDuration() const;
    // Script "OnSetTime", then every non-empty input.
    virtual void SetTime(double time);
    virtual double GetTime() const;
    // Stores the state, script "OnSetPlayState", then every non-empty input.
    virtual void SetPlayState(int32_t state);
    virtual int32_t GetPlayState() const;
    virtual void ForwardToInputs(int32_t a, int32_t b, int32_t c);
    // Looks the callbacks up lazily, then the script "ProcessFrame" with the player's script data.
    virtual void ProcessFrame(int32_t outputPort, const FrameData& frame, DirectorPlayer* player,
                              void* extra);
    // The script object's class, or the script class Playable.
    virtual QorvClass* GetScriptClass() const;
    virtual bool IsOfScriptClass(const QorvClass* klass) const;
    // Script "OnDestroy", then the pinned handle is freed.
    virtual void ReleaseScriptObject();
    // Index -1 appends (growing the record), 0 <= index < count replaces the node; 1 or 0 (refused).
    virtual int32_t SetInput(Playable* node, int32_t index);
    // Port -1 is port 0; an occupied or missing port logs and refuses (0).
    virtual int32_t SetOutput(Playable* node, int32_t port);

    dynamic_array<PlayableConnection>& Inputs() { return connections->inputs; }
    const dynamic_array<PlayableConnection>& Inputs() const { return connections->inputs; }
    dynamic_array<PlayableConnection>& Outputs() { return connections->outputs; }
    const dynamic_array<PlayableConnection>& Outputs() const { return connections->outputs; }

    QorvObject* scriptObject = nullptr;
    PlayableConnections* connections = nullptr; // never null while the node lives
    int32_t playState = 1;                      // 1 playing
    int32_t kind = kAnimationPlayable;
    // Made on the first handle request; owned by the director.
    PlayableHandleNode* node = nullptr;
    // 0 not looked up, -1 none of the five callbacks, n > 0 entry n-1 of the director's table.
    int16_t scriptCallbacksIndex = 0;
    int32_t scriptGCHandle = 0;
    double duration = 0.0; // seconds
    uint32_t flags = 0;    // Flags
    uint16_t graphFlags = 0;
    uint8_t inputsChanged = 0; // written by the animation playables
    // A node that only forwards: an animator given this node binds to the node behind one of its
    // inputs instead.
    uint8_t passThrough = 0;
};
