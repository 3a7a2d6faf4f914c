#pragma once
// What the cameras' mouse-event ray casts ask of the 3D physics module through its slot
// (GetIRaycast, ModuleInterfaces.h): the closest hit along a ray and the game object it belongs
// to. An empty slot means no physics: the casts find nothing.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

class GameObject;
class Object;

// Four particles of the particle system's collision and trigger modules, as structures of arrays.
// A column whose particle index is not below the batch's particle count is skipped.
struct ParticleBatchRecord
{
    int32_t indices[4];
    float startX[4], startY[4], startZ[4];
    float endX[4], endY[4], endZ[4];
    float radius[4];
};

// A batch record of the trigger module with its four results (1: the particle touches a collider).
struct ParticleTouchBatchRecord
{
    ParticleBatchRecord particles;
    int32_t results[4];
};

// One particle's first contact along its sweep: the sphere's centre at contact (1e-6 off the
// surface), the hit collider and its rigid body (the collider itself without one).
struct ParticleCollisionHit
{
    int32_t particleIndex = 0;
    Vector3f start{0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f point{0.0f, 0.0f, 0.0f};
    int32_t colliderInstanceID = 0;
    int32_t rigidbodyInstanceID = 0;
};

class IRaycast
{
public:
    // A ray whose direction has unit length.
    struct Ray
    {
        Vector3f origin{0.0f, 0.0f, 0.0f};
        Vector3f direction{0.0f, 0.0f, 0.0f};
    };
    // The closest hit: its distance along the ray and the collider hit.
    struct Hit
    {
        float distance = 0.0f;
        Object* collider = nullptr;
    };

    virtual ~IRaycast() = default;
    // 1 when a collider on the mask's layers lies within the distance (hit filled); the
    // query-trigger interaction is 0 for the global setting, 1 to ignore triggers, 2 to hit them.
    virtual int32_t Raycast(const Ray& ray, float distance, uint32_t layerMask,
                            int32_t queryTriggerInteraction, Hit& hit) = 0;
    // Every hit along the ray within the distance, appended to the list in the physics kit's order.
    virtual void RaycastAll(const Ray& ray, float distance, uint32_t layerMask,
                            int32_t queryTriggerInteraction, dynamic_array<Hit>& hits)
    {
        (void)ray, (void)distance, (void)layerMask, (void)queryTriggerInteraction, (void)hits;
    }
    // The game object of the hit's collider (of its rigid body when it has one), or null.
    virtual GameObject* HitToGameObject(const Hit& hit) = 0;

    // Sweeps the spheres of the first particleCount particles of the records (one record per
    // four) from their start to their end through the scene's shapes on the mask's layers (dynamic
    // ones only with includeDynamic; at most maxCandidates shapes), appending each particle's first
    // contact. With interiorCollisions a sphere that overlaps a shape at its start hits it.
    virtual void BatchSweepParticles(const ParticleBatchRecord* records, int32_t particleCount,
                                     dynamic_array<ParticleCollisionHit>& hits, uint32_t layerMask,
                                     bool includeDynamic, int32_t maxCandidates,
                                     int32_t queryTriggerInteraction, bool interiorCollisions)
    {
        (void)records, (void)particleCount, (void)hits, (void)layerMask, (void)includeDynamic;
        (void)maxCandidates, (void)queryTriggerInteraction, (void)interiorCollisions;
    }
    // Writes 1 into each particle's result when its sphere's sweep touches one of the colliders
    // (active, with a shape), else 0; particleCount particles in records of four.
    virtual void BatchTouchColliders(ParticleTouchBatchRecord* records, int32_t particleCount,
                                     const dynamic_array<Object*>& colliders)
    {
        (void)records, (void)particleCount, (void)colliders;
    }
};
