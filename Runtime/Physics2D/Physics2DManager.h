#pragma once
// The 2D physics manager (the IPhysics2D slot) and the one Box2D world it steps (Physics2DWorld):
// the world, its static ground body, its contact listener and contact filter. Once per fixed step
// (player-loop slot kPlayerLoopPhysics2DFixedStep) the world steps with the settings' iteration
// counts, the awake bodies are written back into their transforms depth list 0 first (keeping a
// transform's tilt and turning it about world z), and the step's collision and trigger messages
// go out with immediate destruction forbidden; once per frame (kPlayerLoopPhysics2DPostStep)
// interpolated bodies are drawn between or ahead of their simulated poses.
//
// Box2D is Debian's unpatched build: fixtures carry density 0 and the engine sets each body's mass
// data itself (Rigidbody2D::UpdateMass), and kinematic-kinematic or kinematic-static pairs never
// make contacts (the library refuses them before the filter is asked).
//
// Thread rules: main thread only; Box2D is never entered from another thread.
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>
#include <box2d/b2_world_callbacks.h>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Player/PhysicsInterface.h"

class b2World;
class b2Body;
class b2Fixture;
class Collider2D;
class Rigidbody2D;
class GameObject;

constexpr int32_t kPhysics2DDepthListCount = 64;
// An infinite query distance is cast as this many units.
constexpr float kPhysics2DInfiniteDistance = 100000.0f;

// One touching collider pair as the listener keeps it and reports it (the argument of the
// "OnCollision*2D" messages).
class Collision2D
{
public:
    enum State : int32_t
    {
        kNone = 0,
        kEnter = 1,
        kExit = 2,
        kEnterExit = 3,
        kStay = 4,
        kRebuilding = 5,
    };
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t colliderAID = 0;
    int32_t colliderBID = 0;
    int32_t rigidbodyAID = 0;
    int32_t rigidbodyBID = 0;
    int32_t pointCount = 0;
    // Box2D contacts of the pair that have begun and not ended.
    int32_t contactCount = 0;
    // From A to B.
    Vector2f normal{0.0f, 0.0f};
    Vector2f points[2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    float separations[2] = {0.0f, 0.0f};
    // Velocity of B minus velocity of A at the first point.
    Vector2f relativeVelocity{0.0f, 0.0f};
    int32_t state = kNone;
    bool receiverIsA = false;
    bool trigger = false;
    bool enterReported = false;
    bool enabled = true;
};

// The world's contact listener: one record per collider pair, keyed (smaller instance id, other).
class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Turns the records into reports and delivers them (script code runs here).
    void ReportCollisions();
    void SetCollisionState(const Collider2D& collider, int32_t state);
    void RemoveCollider(const Collider2D& collider);
    void RemoveRigidbody(const Rigidbody2D& rigidbody);
    void Clear();

    using Key = uint64_t;
    const std::unordered_map<Key, Collision2D>& GetRecords() const { return m_Records; }

private:
    Collision2D* Find(b2Contact* contact);
    std::unordered_map<Key, Collision2D> m_Records;
    std::vector<Collision2D> m_Reports;
};

// The world's pair filter: both colliders enabled and not used by an effector, their layers
// collide, the pair is not ignored, and a kinematic body meets a non-dynamic one only with full
// kinematic contacts.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate();
    void Interpolate();
    // Interpolate with the frame time, the time of the last fixed step and the fixed delta time.
    void InterpolateAt(double now, double fixedTime, float fixedDeltaTime);

    void AddRigidbody(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    const std::vector<Rigidbody2D*>& GetDepthList(int32_t depth) const { return m_DepthLists[depth]; }

    // While false, colliders and rigidbodies ignore "OnTransformChanged" (the manager's own writes).
    bool IsTransformMessageEnabled() const { return m_TransformMessagesEnabled; }
    void SetTransformMessageEnabled(bool enabled) { m_TransformMessagesEnabled = enabled; }

    // Ignored collider pairs, kept by instance id: a pair stops colliding (its contact ends at the
    // next step) until it is collided again or either collider is deactivated; re-creating a
    // collider's shapes keeps its pairs. A null collider or a collider with itself does nothing.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoreCollisions(const Collider2D& collider);

    // The queries (depth ranges normalised as IPhysics2D says).
    int32_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int32_t layerMask,
                    float minDepth, float maxDepth, const Collider2D* ignore, bool startInColliders,
                    PhysicsRaycastHit2D* hits, int32_t maxHits);
    int32_t CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                       int32_t layerMask, float minDepth, float maxDepth, const Collider2D* ignore,
                       bool startInColliders, PhysicsRaycastHit2D* hits, int32_t maxHits);
    Collider2D* OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                             const Collider2D* ignore);
    void OverlapPointAll(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                         const Collider2D* ignore, dynamic_array<Collider2D*>& colliders);

    // IPhysics2D.
    int32_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int32_t layerMask,
                    float minDepth, float maxDepth, PhysicsRaycastHit2D& hit) override;
    bool GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                               int32_t layerMask, dynamic_array<PhysicsRaycastHit2D>& hits) override;
    int32_t GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                               int32_t layerMask, PhysicsRaycastHit2D& hit) override;
    GameObject* HitToGameObject(const PhysicsRaycastHit2D& hit) override;
    Object* OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth) override;
    void OverlapPointAll(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                         dynamic_array<Object*>& colliders) override;
    void SetIsTrigger(Object& collider, bool isTrigger) override;
    void SetOffset(Object& collider, const Vector2f& offset) override;
    void SetSize(Object& boxCollider, const Vector2f& size) override;
    bool GetMessageCollision2D(const MessageData& data, PhysicsCollision2D& collision) override;
    Vector2f GetRigidbody2DVelocity(Object& rigidbody) override;
    bool IsRigidbody2DKinematic(Object& rigidbody) override;
    void BatchSweepParticles(const ParticleBatchRecord* records, int32_t particleCount,
                             dynamic_array<ParticleCollisionHit>& hits, uint32_t layerMask,
                             int32_t maxCandidates) override;
    void BatchTouchColliders(ParticleTouchBatchRecord* records, int32_t particleCount,
                             const dynamic_array<Object*>& colliders) override;

private:
    std::vector<Rigidbody2D*> m_DepthLists[kPhysics2DDepthListCount];
    std::vector<Rigidbody2D*> m_InterpolationList;
    dynamic_array<Collider2D*> m_OverlapScratch{kMemPhysics2D};
    // (smaller instance id, larger instance id).
    std::set<std::pair<int32_t, int32_t>> m_IgnoredPairs;
    bool m_TransformMessagesEnabled = true;
    bool m_RebuildInterpolationList = true;
};

namespace Physics2DWorld
{
// Creates the holder and the world with gravity (0, -9.81) and installs the player-loop phases.
void Create();
void Destroy();
void CreateWorld(const Vector2f& gravity);
void DestroyWorld();
// After a scene's objects were destroyed: a fresh world with the settings' gravity when no body
// but the ground body is left and the ground body holds no fixture.
void RecreateIfEmpty();
} // namespace Physics2DWorld

// The registered manager (null without the module), the world and its ground body (null without
// a world), the world's listener.
Physics2DManager* GetPhysics2DManager();
b2World* GetWorld2D();
b2Body* GetGroundBody();
CollisionListener2D* GetCollisionListener2D();
