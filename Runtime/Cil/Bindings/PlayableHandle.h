#pragma once
// The director's playables as the script bindings see them: the handle node each playable owns
// (its address and a version counter), the handle scripts keep (node address and version, the
// managed VexelEngine.Experimental.Director.Playable value, whose layout the generator checks
// against PlayableHandle), and the graph fields the bindings read.
//
// A handle is valid while its node is not null and its version equals the node's counter;
// destroying a playable increments the counter, which invalidates every handle to it. The null
// handle is (null, 0).
//
// Thread rules: main thread only.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Playable;

struct PlayableHandleNode
{
    Playable* playable = nullptr;
    int32_t version = 1;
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

inline bool IsValid(const PlayableHandle& handle)
{
    return handle.m_Handle != nullptr && handle.m_Version == handle.m_Handle->version;
}

// The hash of a handle: the node's address taken as a 32-bit integer, exclusive-or the version.
inline int32_t PlayableHandleHash(const PlayableHandle& handle)
{
    return int32_t(uint32_t(reinterpret_cast<uintptr_t>(handle.m_Handle))) ^ handle.m_Version;
}

constexpr int32_t kGenericMixerPlayable = 3;

// One end of a graph connection; weights are 32-bit floats.
struct PlayableConnection
{
    float weight = 0.0f;
    Playable* playable = nullptr;
};

class Playable
{
public:
    enum Flags : uint32_t
    {
        kInputsFixed = 1u << 0,       // inputs cannot change
        kWeightsFixed = 1u << 1,      // input weights cannot be set
        kCannotBeDestroyed = 1u << 2, // the playable cannot be destroyed
    };

    virtual ~Playable() = default;
    virtual void SetDuration(double duration) { m_Duration = duration; }
    virtual double GetDuration() const { return m_Duration; }
    virtual void SetTime(double time) { m_Time = time; }
    virtual double GetTime() const { return m_Time; }
    virtual void SetPlayState(int32_t state) { m_PlayState = state; }
    virtual int32_t GetPlayState() const { return m_PlayState; }
    // Whether the playable is an instance of the managed class (a class of the director's namespace).
    virtual bool IsOfClass(const void* managedClass) const = 0;

    uint32_t flags = 0;
    dynamic_array<PlayableConnection> inputs{kMemDirector};
    dynamic_array<PlayableConnection> outputs{kMemDirector};
    // Made on the first handle request; owned by the director's node pool.
    PlayableHandleNode* node = nullptr;

private:
    double m_Duration = 0.0;
    double m_Time = 0.0;
    int32_t m_PlayState = 1;
};
