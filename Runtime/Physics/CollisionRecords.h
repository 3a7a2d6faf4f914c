#pragma once
// The records between the kit's contact and trigger reports and the script messages of one fixed
// step. They name colliders and rigid bodies by instance id, never by pointer: a script message
// may destroy any object, so each send looks its receivers up again. Trigger pairs are keyed by
// the kit ids of the two shapes (never reused), so a new shape never matches an old pair.
#include <cstdint>
#include <map>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Player/PhysicsInterface.h"

class Object;

// (trigger shape id, other shape id), ordered by the first, then the second.
struct TriggerPairKey
{
    uint64_t triggerShape = 0;
    uint64_t otherShape = 0;
    friend bool operator<(const TriggerPairKey& a, const TriggerPairKey& b)
    {
        return a.triggerShape != b.triggerShape ? a.triggerShape < b.triggerShape
                                                : a.otherShape < b.otherShape;
    }
    friend bool operator==(const TriggerPairKey& a, const TriggerPairKey& b)
    {
        return a.triggerShape == b.triggerShape && a.otherShape == b.otherShape;
    }
};

struct TriggerPairEntry
{
    // Set when the pair is scheduled for erasure by the purge.
    bool removed = false;
    int32_t triggerCollider = 0;
    int32_t otherCollider = 0;
};

using TriggerPairMap = std::map<TriggerPairKey, TriggerPairEntry>;

struct TriggerEventRecord
{
    // The kit's pair status: touch found 4 or touch lost 16.
    uint32_t status = 0;
    int32_t triggerCollider = 0;
    int32_t otherCollider = 0;
};

struct ContactPointRecord
{
    int32_t thisCollider = 0;
    int32_t otherCollider = 0;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    float separation = 0.0f;
};

// One reported contact pair; the argument of the collision messages ("Collision").
struct CollisionRecord
{
    // Kit pair events: 4 touch found, 8 touch persists, 16 touch lost.
    uint16_t events = 0;
    // 0 while delivered to side 0, 1 while delivered to side 1.
    uint8_t flipped = 0;
    int32_t rigidbody[2] = {0, 0};
    int32_t collider[2] = {0, 0};
    // Sum over the points of normal x impulse.
    Vector3f totalImpulse{0.0f, 0.0f, 0.0f};
    // Linear velocity of actor 0 minus that of actor 1.
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f};
    dynamic_array<ContactPointRecord> contacts;
};

// A contact point and a delivered collision as a script sees them.
using ScriptContactPoint = PhysicsContactPoint;
using ScriptCollision = PhysicsCollision;
