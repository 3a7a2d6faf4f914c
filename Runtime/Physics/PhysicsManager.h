#pragma once
// The physics manager (global manager slot 9, persistent id 55): the 3D physics world. It owns the
// project's physics settings (gravity, default material, thresholds, solver iterations, query
// options, the layer collision matrix) and, beside it in the module, the kit's foundation, physics
// object and one scene. Once per fixed step it simulates the scene, writes the awake rigid bodies
// back into their transforms (depth list 0 first) and sends the collision and trigger messages
// (CollisionMessages.cpp); once per frame it interpolates the rigid bodies that ask for it.
//
// Texts: "Couldn't load physics" (kit start-up failed), "layer numbers must be between 0 and %d"
// (31), "The default contact offset must be greater than zero", "Too deep hierarchy to perform
// rigidbody ordering. Nested rigidbodies might look strange" (depth above 62).
//
// Collision filter data on every shape (simulation and query words): word0 bits 0-7 the layer,
// bits 8-31 the extra kit pair flags (kCollisionStayRequest / kCollisionEnterExitRequest); word1
// the collider's instance id; word2 bits 0-1 the body kind (1 static, 2 dynamic), bits 2-3 the
// continuous-collision wish, bit 4 collisions disabled; word3 0.
//
// Thread rules: main thread. The filter shader also runs on the kit's step task while the main
// thread waits for the step; it only reads the matrix and the colliders' ignore sets.
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/CollisionRecords.h"
#include "Runtime/Player/PhysicsInterface.h"

class Collider;
class Rigidbody;

constexpr const char* kCouldNotLoadPhysicsMessage = "Couldn't load physics";
constexpr const char* kLayerNumbersMessage = "layer numbers must be between 0 and %d";
constexpr const char* kDefaultContactOffsetMessage = "The default contact offset must be greater than zero";
constexpr const char* kTooDeepHierarchyMessage =
    "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange";

constexpr int32_t kPhysicsDepthListCount = 64;
constexpr int32_t kPhysicsLayerMatrixRows = 32;

// Filter data bits.
constexpr uint32_t kCollisionStayRequest = 0x21C00;
constexpr uint32_t kCollisionEnterExitRequest = 0x21400;
constexpr uint32_t kBodyKindStatic = 1;
constexpr uint32_t kBodyKindDynamic = 2;
constexpr uint32_t kCollisionsDisabledBit = 16;
// Supported-messages bits of a game object read by the physics module.
constexpr uint32_t kSupportsCollisionStay = 1;
constexpr uint32_t kSupportsCollisionEnterExit = 2;
constexpr uint32_t kSupportsTriggerStay = 0x200;

// A diagnostic queued by a collider, logged at the next step: the message with the hierarchy path
// of its context object, once per text, then unlinked. The owner keeps the record.
struct PendingPhysicsWarning
{
    OwnerListNode<PendingPhysicsWarning> node{this};
    const char* message = nullptr;
    int32_t contextInstanceID = 0;
    bool isWarning = true;
};

// A rigid body's place in the interpolation list: its pose before the last step.
struct RigidbodyInterpolationNode
{
    OwnerListNode<Rigidbody> node;
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation = Quaternionf::identity;
    bool skipInterpolation = false;
};

class PhysicsManager : public GlobalGameManager, public physkit::SimulationEventCallback
{
    SK_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::PhysicsManager;

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    // Module life: kit start-up and shut-down, the class's initialise and clean-up callbacks.
    static void InitializePhysics();
    static void CleanupPhysics();

    // --- Settings ---------------------------------------------------------------------------------
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Nothing without the kit; a value <= 0 logs kDefaultContactOffsetMessage and keeps the old one.
    void SetDefaultContactOffset(float offset);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetDefaultSolverIterations() const { return m_DefaultSolverIterations; }
    int32_t GetDefaultSolverVelocityIterations() const { return m_DefaultSolverVelocityIterations; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesHitBackfaces() const { return m_QueriesHitBackfaces; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    bool GetEnablePCM() const { return m_EnablePCM; }
    // Copies the default material's values into the kit's default material (or the built-in
    // friction 0.6 and restitution 0 without one).
    void ApplyDefaultMaterial();

    // --- Scene queries (PhysicsQueries.cpp) -------------------------------------------------------
    // Rays from the origin along a unit direction; an infinite reach becomes the largest float.
    // Query-trigger interaction 0 follows m_QueriesHitTriggers, 1 never hits triggers, 2 always
    // does. A shape is skipped when its layer is outside the mask, when its rigid body does not
    // detect collisions, or when the ray starts inside it (hits at distance 0 are dropped). Box,
    // sphere and capsule hits have face index kNoFaceIndex.
    static constexpr uint32_t kNoFaceIndex = 0xFFFFFFFFu;
    static constexpr uint32_t kQueryTouchBufferSize = 128;
    // The closest hit.
    bool Raycast(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance,
                 PhysicsRaycastHit& hit, int32_t layerMask, int32_t queryTriggerInteraction);
    // Whether anything is hit.
    bool RaycastTest(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance,
                     int32_t layerMask, int32_t queryTriggerInteraction);
    // Every hit in the kit's order (not by distance), in the manager's result list, which the next
    // all-hits query empties again.
    const dynamic_array<PhysicsRaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& unitDirection,
                                                       float maxDistance, int32_t layerMask,
                                                       int32_t queryTriggerInteraction);
    // Whether queries of the interaction hit trigger shapes.
    bool QueriesHitTriggers(int32_t queryTriggerInteraction) const;
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    void SetQueriesHitBackfaces(bool hit) { m_QueriesHitBackfaces = hit; }
    // The shape's world box (PhysicsParticleQueries.cpp): centre, and half extents grown by 1e-5.
    static void GetShapeWorldBounds(const physkit::Shape& shape, const physkit::RigidActor& actor,
                                    Vector3f& centre, Vector3f& extents);
    // Calls the callback once for every collider whose shape overlaps the box and passes the
    // layer mask and trigger rule (after the kit's query, each collider looked up again).
    void OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents,
                                const Quaternionf& rotation, int32_t layerMask,
                                int32_t queryTriggerInteraction, IPhysicsColliderCallback& callback);

    // --- Layer collision matrix -------------------------------------------------------------------
    // True when layers 1 and 2 do not collide; layers outside 0..31 log kLayerNumbersMessage, false.
    bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const;
    // Changes both rows and re-filters the dynamic shapes on either layer; nothing when unchanged.
    void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore);
    // Row i, bit j set: layers i and j collide. Always 32 rows.
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // The kit's filter shader over the filter data above.
    static uint16_t FilterShader(uint32_t attributes0, physkit::FilterData data0, uint32_t attributes1,
                                 physkit::FilterData data1, uint32_t& pairFlags, const void* constantBlock,
                                 uint32_t constantBlockSize);

    // --- Rigid-body and collider bookkeeping ------------------------------------------------------
    // Depths above 62 log kTooDeepHierarchyMessage and use list 63.
    void AddRigidbodyToDepthList(int32_t depth, OwnerListNode<Rigidbody>& node);
    OwnerList<Rigidbody>& GetDepthList(int32_t depth) { return m_DepthLists[depth]; }
    OwnerList<Rigidbody>& GetInterpolationList() { return m_InterpolationList; }
    // Links the warning at the front of the pending list (moving it when it is linked already).
    void AddPendingWarning(PendingPhysicsWarning& warning);
    size_t GetPendingWarningCount() const { return m_PendingWarnings.Size(); }
    // While false, colliders ignore "OnTransformChanged" (the step's write-back and interpolation).
    static bool GetColliderTransformMessagesEnabled();
    void SetColliderTransformMessagesEnabled(bool enabled);

    // --- Player loop ------------------------------------------------------------------------------
    // Before the fixed steps: awake interpolated bodies back at their simulated poses.
    void RestoreRigidbodyPoses();
    // One fixed step: pending warnings, the simulation (only with a dynamic body in the scene),
    // the write-back, the messages and the purge.
    void SimulateStep();
    // Once per frame: interpolation or extrapolation between the last two fixed steps.
    void InterpolateRigidbodies();
    // The interpolation factor between the last fixed step and the current frame time, in [0, 1].
    static float InterpolationFactor(double frameTime, double fixedTime, float fixedDeltaTime);
    // After a level's objects were destroyed: a new scene when the old one is empty.
    static void RecreateSceneIfEmpty();

    // --- Collision and trigger messages (CollisionMessages.cpp) -----------------------------------
    void onContact(const physkit::ContactPairHeader& header, const physkit::ContactPair* pairs,
                   uint32_t count) override;
    void onTrigger(physkit::TriggerPair* pairs, uint32_t count) override;
    void DispatchSimulationEvents();
    void PurgeRemovedTriggerPairs();
    void OnColliderMessagesChanged(Collider& collider);
    void OnRigidbodyMessagesChanged(Rigidbody& rigidbody);
    void ForgetTriggerPairsOfCollider(Collider& collider);
    void ForgetTriggerPairsOfRigidbody(Rigidbody& rigidbody);
    // The script view of a delivered collision: the other side's bodies, the impulse, the relative
    // velocity as the receiver sees it and the contact points (normals and ids turned for side 1).
    static ScriptCollision ConvertCollisionToScript(const CollisionRecord& record, bool flipped);
    const TriggerPairMap& GetStayPairs() const { return m_StayPairs; }
    const TriggerPairMap& GetOtherPairs() const { return m_OtherPairs; }
    size_t GetQueuedCollisionCount() const { return m_CollisionQueue.size(); }
    size_t GetQueuedTriggerEventCount() const { return m_TriggerQueue.size(); }
    // Steps that ran the simulation (statistics for tests and diagnostics).
    uint32_t GetSimulatedStepCount() const { return m_SimulatedSteps; }

protected:
    ~PhysicsManager() override;

private:
    void ReleaseLists();
    void LogPendingWarnings();
    void WriteBackRigidbodies();
    void ProcessTriggerEvents();
    void SendTriggerStayMessages();
    void SendCollisionMessages();
    void SendTriggerMessage(int32_t triggerID, int32_t otherID, const struct MessageIdentifier& message);
    void MarkRemoved(TriggerPairMap& map, dynamic_array<TriggerPairKey>& removals, const TriggerPairKey& key);
    template <class Match> void ForgetTriggerPairs(Match&& match);
    template <class Match> void CopyMatchingPairsToStay(Match&& match);

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    float m_BounceThreshold = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    PPtr<Object> m_DefaultMaterial;
    dynamic_array<TriggerEventRecord> m_TriggerQueue;
    dynamic_array<CollisionRecord*> m_CollisionQueue;
    TriggerPairMap m_StayPairs;
    dynamic_array<TriggerPairKey> m_StayRemovals;
    TriggerPairMap m_OtherPairs;
    dynamic_array<TriggerPairKey> m_OtherRemovals;
    int32_t m_DefaultSolverIterations = 6;
    int32_t m_DefaultSolverVelocityIterations = 1;
    OwnerList<Rigidbody> m_InterpolationList;
    OwnerList<Rigidbody> m_DepthLists[kPhysicsDepthListCount];
    OwnerList<PendingPhysicsWarning> m_PendingWarnings;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    bool m_RigidbodiesAvailable = true;
    bool m_EnablePCM = true;
    bool m_QueriesHitBackfaces = false;
    // The query scratch of the all-hits ray casts: the kit's touch buffer and the result list.
    dynamic_array<physkit::RaycastHit> m_QueryTouchBuffer;
    dynamic_array<PhysicsRaycastHit> m_RaycastAllHits;
    uint32_t m_SimulatedSteps = 0;
};

// Manager slot 9; null before the global managers exist.
PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();
// The kit objects of the module; null before InitializePhysics, after CleanupPhysics, and after a
// failed start.
physkit::Scene* GetPhysicsScene();
physkit::Physics* GetPhysicsSDK();
// The kit's first material, which shapes without a material of their own use.
physkit::Material* GetDefaultPhysicsMaterial();

void RegisterClass_PhysicsManager();
