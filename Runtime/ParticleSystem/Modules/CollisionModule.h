#pragma once
// CollisionModule: collisions of the particles with up to six planes or with the physics world.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed. The
// cache belongs to the module and is touched only by its own system's update.
#include <cstddef>
#include <cstdint>
#include "Runtime/Geometry/ParticleCollisionCache.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
class IRaycast;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// The most planes a collision module collides with.
constexpr int kMaxCollisionPlanes = 6;
// The smallest radius scale a collision module keeps.
constexpr float kMinCollisionRadiusScale = 0.01f;

// One particle that hit something in this step.
struct CollisionCandidate
{
    uint32_t index = 0;
    Vector3f start{0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 1.0f, 0.0f};
    Vector3f contact{0.0f, 0.0f, 0.0f};
    int32_t colliderInstanceID = 0;
    int32_t bodyInstanceID = 0;
};

class CollisionModule : public ParticleSystemModule
{
public:
    CollisionModule() { Reset(); }

    // type: 0 planes, 1 world. collisionMode: 0 3D, 1 2D. quality: 0 high, 1 medium, 2 low.
    void Reset();
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }

    // Main thread, before the update: the planes of the live plane transforms, in reference order,
    // into the runtime state (nothing with the module disabled, type 1 or no live plane).
    void PreparePlanes(ParticleSystemRuntimeState& state) const;
    // Start of every simulation step: the step's planes from the prepared world planes, moved into
    // the local simulation space (copied in world space). A normal that vanishes there becomes
    // (0, 0, 1).
    static void PlanesToSimulationSpace(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state);
    // Frees the planes of the update.
    static void ReleaseFrameData(ParticleSystemRuntimeState& state);

    // The collision pass over [from, particle count) after the step dt moved them: detection
    // (planes or world), the response (contact, bounce, dampen, lifetime loss, kill speeds),
    // collision sub-emitter requests and collision events (world space, sorted by body).
    void Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleArrays& particles,
                size_t from, float dt);

    // The world-collision window: the particles [a, b) this step queries, given the pass's first
    // index and the particle count; advances the cursor and spends the budget (a multiple of 4).
    void ChooseQueryWindow(ParticleSystemRuntimeState& state, size_t from, size_t count, size_t& a,
                           size_t& b) const;

    // Clamps the curve scalars (dampen and lifetime loss 0..1, bounce 0..2), the kill speeds
    // (maximum at least 0, minimum at most the maximum), radiusScale (at least 0.01) and
    // maxCollisionShapes (at least 0); a type other than 0 or 1 becomes 0, a quality outside 0..2
    // becomes 0.
    void CheckConsistency();
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t type = 0;
    int32_t collisionMode = 0;
    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve energyLossOnCollision;
    float minKillSpeed = 0.0f;
    float maxKillSpeed = 10000.0f;
    float radiusScale = 1.0f;
    bool collidesWithDynamic = true;
    bool interiorCollisions = true;
    int32_t maxCollisionShapes = 256;
    BitField collidesWith{0xFFFFFFFFu};
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    // Instance ids of the plane transforms (0: empty); Reset leaves them.
    int32_t planes[kMaxCollisionPlanes]{};

    Rand4 random;
    ParticleCollisionCache collisionCache;

private:
    void DetectPlanes(const ParticleSystemRuntimeState& state, const ParticleArrays& particles, size_t from,
                      dynamic_array<CollisionCandidate>& candidates) const;
    void DetectWorld(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                     const ParticleArrays& particles, size_t from, float dt,
                     dynamic_array<CollisionCandidate>& candidates);
    void LookUpCached(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                      const ParticleArrays& particles, size_t from, size_t to, float dt,
                      dynamic_array<CollisionCandidate>& candidates) const;
    void Respond(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state, ParticleArrays& particles,
                 dynamic_array<CollisionCandidate>& candidates, float dt);
};
