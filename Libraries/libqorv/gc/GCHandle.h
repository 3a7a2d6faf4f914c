#pragma once
// Handles through which native code keeps (strong, pinned) or observes (weak) a managed object.
// A handle value is (slot << 3) | (kind + 1); 0 is never a handle, and a value whose low three
// bits are 0 or above 4 is not one: operations on it do nothing and give null.
//
// Tables: one per kind, growing from 32 slots by doubling; freed slots are reused. Strong and
// pinned tables live in fixed collector memory (they are roots); weak tables live in the general
// heap and hold each object bit-inverted, with a disappearing link the collector clears when the
// object is collected.
//
// Thread rules: every operation holds the handle lock; revealing a weak entry also takes the
// collector's allocation lock, inside the handle lock.
#include <cstdint>

struct QorvObject;

namespace qorv::gc
{

enum GCHandleType : int32_t
{
    kHandleWeak = 0,
    kHandleWeakTrackResurrection = 1,
    kHandleNormal = 2,
    kHandlePinned = 3,
    kHandleTypeMax = 4,
};

class GCHandle
{
public:
    static uint32_t New(QorvObject* object, bool pinned);
    static uint32_t NewWeakRef(QorvObject* object, bool trackResurrection);
    static QorvObject* GetTarget(uint32_t handle);
    // The kind, or -1 for a value that is not a handle.
    static int32_t GetHandleType(uint32_t handle);
    static void Free(uint32_t handle);
    // Kinds 0-3: a new handle of that kind for the object. Kind -1: the existing handle now names
    // the object; the handle is returned. Any other kind: 0, nothing changes.
    static uint32_t GetTargetHandle(QorvObject* object, uint32_t handle, int32_t kind);

    // Slots of a kind's table (0 before its first handle), for diagnostics and tests.
    static uint32_t GetCapacity(int32_t kind);
    // Runtime shutdown: frees every table; earlier handle values name nothing afterwards.
    static void ReleaseTables();
};

} // namespace qorv::gc
