#pragma once
// The physics kit: our layer over Bullet (single precision), shaped like the calls the physics
// module makes. One foundation (allocator and error callbacks) and one physics object per process;
// the physics object creates scenes, static and dynamic actors and materials; actors own shapes
// (box, sphere, capsule) with simulation and query filter data, flags, offsets and a material.
//
// Mapping onto Bullet (kept out of this header, which includes no Bullet header):
// - A scene is one btDiscreteDynamicsWorld; Scene::simulate steps it once (no sub-steps) in a task
//   handed to the scene's CPU dispatcher, and the completion task runs when the step is over.
// - An actor's simulation shapes form its Bullet body: the shape itself for one shape at the
//   actor's centre of mass, else a compound of all of them, placed relative to the centre of mass.
//   Each trigger shape is a collision object of its own without contact response that follows
//   the actor; making, detaching or re-shaping a trigger leaves the actor's body in the world, and
//   a move between steps updates the trigger's broad-phase bounds at once. Capsules lie along the
//   local X axis.
// - The scene's filter shader decides every new shape pair (and again after a re-filter: setting a
//   shape's simulation filter data, or the kinematic flag, drops the actor's current pairs).
//   Pairs of one actor, and pairs without a dynamic, non-kinematic actor, never form.
// - Contact found, persist and lost and trigger found and lost come from the kit's own pair
//   tracking over the contact manifolds of each step, reported during Scene::fetchResults on the
//   calling thread. Pairs are tracked by shape ids, which are never reused.
// - Materials combine per contact point (average, minimum, multiply or maximum; the higher mode of
//   the two materials wins).
// - Frozen axes are the body's linear and angular factors; kinematic actors use Bullet's kinematic
//   flag. A body falls asleep below the speed of its sleep threshold (an energy per unit mass) for
//   Bullet's deactivation time; the world clamps its angular speed to its maximum before the poses
//   move. Bullet's solver has one iteration count for the whole world: each step takes the largest
//   position iteration count of the awake simulated bodies. Velocity iteration counts,
//   depenetration velocity and exact contact offsets are stored but not applied.
//
// Thread rules: everything is called on one thread (the main thread), except that the step task
// runs on a dispatcher thread between simulate and the completion; the caller touches nothing of
// the scene meanwhile. The allocator and error callbacks may be called from either thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace physkit
{
constexpr uint32_t kPhysicsVersion = 0x03030300;

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// A rigid transform: rotation q, then translation p.
struct Transform
{
    Quat q;
    Vec3 p;
    constexpr Transform() = default;
    constexpr Transform(const Vec3& position, const Quat& rotation = Quat()) : q(rotation), p(position) {}
};

struct Bounds3
{
    Vec3 minimum;
    Vec3 maximum;
};

struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

// --- Errors and memory ---------------------------------------------------------------------------

enum ErrorCode : int32_t
{
    eNO_ERROR = 0,
    eDEBUG_INFO = 1,
    eDEBUG_WARNING = 2,
    eINVALID_PARAMETER = 4,
    eINVALID_OPERATION = 8,
    eOUT_OF_MEMORY = 16,
    eINTERNAL_ERROR = 32,
    eABORT = 64,
    ePERF_WARNING = 128,
    eMASK_ALL = -1,
};

class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    // 16-byte aligned memory of the size.
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* memory) = 0;
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
};

class Foundation
{
public:
    // Codes outside the mask are not reported.
    void setErrorLevel(int32_t mask) { m_ErrorLevel = mask; }
    int32_t getErrorLevel() const { return m_ErrorLevel; }
    AllocatorCallback& getAllocatorCallback() const { return m_Allocator; }
    ErrorCallback& getErrorCallback() const { return m_Errors; }
    // Reports through the error callback when the code is in the error level.
    void error(ErrorCode code, const char* file, int line, const char* message) const;
    void release();

private:
    friend Foundation* CreateFoundation(uint32_t, AllocatorCallback&, ErrorCallback&);
    Foundation(AllocatorCallback& allocator, ErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors)
    {
    }
    AllocatorCallback& m_Allocator;
    ErrorCallback& m_Errors;
    int32_t m_ErrorLevel = eMASK_ALL;
};

// The process's one foundation; null (and reported) for another version or a second foundation.
// Bullet's own allocations go through the allocator while the foundation exists.
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);
Foundation* GetFoundation();
// Bullet's own allocations go to the foundation's allocator while it exists (the default). A
// Bullet world built beside the kit on the system allocator (a benchmark's peer) switches this off
// for its lifetime; no kit object may be created or freed meanwhile.
void RouteBulletMemoryToFoundation(bool route);

// --- Tasks ---------------------------------------------------------------------------------------

class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void release() = 0;
};

class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    // Runs the task (its run, then its release) on some thread, soon.
    virtual void submitTask(BaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

class LightCpuTask;

// A scene's task manager: the reference counts of light tasks. A task whose count reaches 0 runs
// at once on the thread that removed the last reference, and then its continuation loses the
// reference it held. Invariant: that thread's run is its last access of the task (the
// continuation is taken off before the run), so a thread that sees the run's effect may prepare
// the task again at once.
class TaskManager
{
public:
    void addReference(LightCpuTask& task);
    void decrReference(LightCpuTask& task);
};

class LightCpuTask : public BaseTask
{
public:
    // The task manager, a reference count of 1, and the continuation (which gets a reference until
    // this task is released).
    void setContinuation(TaskManager& manager, LightCpuTask* continuation);
    virtual void addReference();
    virtual void removeReference();
    int32_t getReference() const { return m_RefCount.load(std::memory_order_acquire); }
    // Removes the continuation's reference, when there is one.
    void release() override;
    TaskManager* getTaskManager() const { return m_TaskManager; }

protected:
    friend class TaskManager;
    TaskManager* m_TaskManager = nullptr;
    LightCpuTask* m_Continuation = nullptr;
    std::atomic<int32_t> m_RefCount{0};
};

// --- Geometry ------------------------------------------------------------------------------------

enum class GeometryType : int32_t
{
    eSPHERE = 0,
    ePLANE = 1,
    eCAPSULE = 2,
    eBOX = 3,
    eCONVEXMESH = 4,
    eTRIANGLEMESH = 5,
    eHEIGHTFIELD = 6,
    eINVALID = -1,
};

struct Geometry
{
    GeometryType getType() const { return type; }

protected:
    explicit Geometry(GeometryType t) : type(t) {}
    GeometryType type;
};

struct BoxGeometry : Geometry
{
    BoxGeometry() : Geometry(GeometryType::eBOX) {}
    explicit BoxGeometry(const Vec3& half) : Geometry(GeometryType::eBOX), halfExtents(half) {}
    Vec3 halfExtents;
};

struct SphereGeometry : Geometry
{
    SphereGeometry() : Geometry(GeometryType::eSPHERE) {}
    explicit SphereGeometry(float r) : Geometry(GeometryType::eSPHERE), radius(r) {}
    float radius = 0.0f;
};

// Along the local X axis: two half spheres of the radius whose centres lie at +-halfHeight.
struct CapsuleGeometry : Geometry
{
    CapsuleGeometry() : Geometry(GeometryType::eCAPSULE) {}
    CapsuleGeometry(float r, float half) : Geometry(GeometryType::eCAPSULE), radius(r), halfHeight(half) {}
    float radius = 0.0f;
    float halfHeight = 0.0f;
};

// --- Meshes (PhysicsKitMeshes.cpp) ---------------------------------------------------------------
//
// Convex meshes (a hull of at most 256 vertices) and triangle meshes (16- or 32-bit indices with
// the table from each kept triangle to its index in the source) are cooked into our own byte
// format and created back from it. A mesh is counted: every shape using it holds a reference,
// release drops the creator's. The cooked format is little-endian on every platform:
//   convex:   "SKCV", u32 version 1, u32 vertex count (4..256), the vertices (3 x f32 each);
//   triangle: "SKTM", u32 version 1, u32 flags (bit 0: 16-bit indices), u32 vertex count,
//             u32 triangle count, the vertices (3 x f32 each), the indices (3 per triangle,
//             u16 or u32), the remap table (u32 per triangle).
// Reading checks every count against the bytes there are, every index against the vertex count
// and every coordinate for being finite; anything else is reported and refused (null).

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // Answers the number of bytes written.
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

class InputStream
{
public:
    virtual ~InputStream() = default;
    // Answers the number of bytes read (fewer at the end of the data).
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};

struct ConvexMeshImpl;
struct TriangleMeshImpl;

class ConvexMesh
{
public:
    uint32_t getNbVertices() const;
    const Vec3* getVertices() const;
    Bounds3 getLocalBounds() const;
    uint32_t getReferenceCount() const;
    void acquireReference();
    // Drops one reference; the last frees the mesh.
    void release();

private:
    friend struct ConvexMeshImpl;
    ConvexMesh() = default;
    ~ConvexMesh() = default;
};

class TriangleMesh
{
public:
    uint32_t getNbVertices() const;
    const Vec3* getVertices() const;
    uint32_t getNbTriangles() const;
    // 3 indices per triangle, uint16_t when has16BitIndices, else uint32_t.
    const void* getTriangles() const;
    bool has16BitIndices() const;
    // For each triangle its index in the source description's triangles.
    const uint32_t* getTrianglesRemap() const;
    Bounds3 getLocalBounds() const;
    uint32_t getReferenceCount() const;
    void acquireReference();
    void release();

private:
    friend struct TriangleMeshImpl;
    TriangleMesh() = default;
    ~TriangleMesh() = default;
};

// The scale applied to a mesh in its shape; the rotation of the scale axes is the identity.
struct MeshScale
{
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Quat rotation;
    MeshScale() = default;
    MeshScale(const Vec3& s, const Quat& r) : scale(s), rotation(r) {}
};

struct ConvexMeshGeometry : Geometry
{
    ConvexMeshGeometry() : Geometry(GeometryType::eCONVEXMESH) {}
    ConvexMeshGeometry(ConvexMesh* mesh, const MeshScale& s = MeshScale())
        : Geometry(GeometryType::eCONVEXMESH), scale(s), convexMesh(mesh)
    {
    }
    MeshScale scale;
    ConvexMesh* convexMesh = nullptr;
};

// Rays hit the front faces only (the side (v1 - v0) x (v2 - v0) points to), unless the query asks
// for both sides.
struct TriangleMeshGeometry : Geometry
{
    TriangleMeshGeometry() : Geometry(GeometryType::eTRIANGLEMESH) {}
    TriangleMeshGeometry(TriangleMesh* mesh, const MeshScale& s = MeshScale(), uint8_t flags = 0)
        : Geometry(GeometryType::eTRIANGLEMESH), scale(s), meshFlags(flags), triangleMesh(mesh)
    {
    }
    MeshScale scale;
    uint8_t meshFlags = 0;
    TriangleMesh* triangleMesh = nullptr;
};

struct BoundedData
{
    uint32_t count = 0;
    uint32_t stride = 0;
    const void* data = nullptr;
};

enum ConvexFlag : uint16_t
{
    eCONVEX_16_BIT_INDICES = 1,
    eCOMPUTE_CONVEX = 2,
    // The hull's faces pushed out by the cooking skin width.
    eINFLATE_CONVEX = 4,
};

enum MeshFlag : uint16_t
{
    // Each triangle's winding reversed.
    eFLIPNORMALS = 1,
    e16_BIT_INDICES = 2,
};

struct ConvexMeshDesc
{
    BoundedData points;
    uint16_t flags = 0;
    // The most hull vertices; a larger hull keeps the vertices that span it best.
    uint16_t vertexLimit = 256;
};

struct TriangleMeshDesc
{
    BoundedData points;
    BoundedData triangles;
    uint16_t flags = 0;
    // Stored for the description's sake; the kit's triangle meshes keep every edge.
    float convexEdgeThreshold = 0.001f;
};

struct CookingParams
{
    float skinWidth = 0.025f;
    // The cooked bytes are the same for every platform; the value is kept for the callers.
    int32_t targetPlatform = 0;
};

// The cooking library: parameters and the two cookers. Holds nothing but its parameters.
class Cooking
{
public:
    const CookingParams& getParams() const { return m_Params; }
    void setParams(const CookingParams& params) { m_Params = params; }
    // Writes the cooked mesh into the stream; false (reported) for a description that makes none.
    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const;
    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const;

private:
    CookingParams m_Params;
};

// Any one of the geometries above.
struct GeometryHolder
{
    GeometryHolder() = default;
    explicit GeometryHolder(const Geometry& geometry);
    GeometryType getType() const { return type; }
    const Geometry& any() const;
    BoxGeometry box;
    SphereGeometry sphere;
    CapsuleGeometry capsule;
    ConvexMeshGeometry convexMesh;
    TriangleMeshGeometry triangleMesh;
    GeometryType type = GeometryType::eINVALID;
};

// Whether the convex geometry (sphere, capsule, box or convex mesh) at pose0 overlaps geometry1 at
// pose1.
bool OverlapGeometry(const Geometry& geometry0, const Transform& pose0, const Geometry& geometry1,
                     const Transform& pose1);

// World bounds of the geometry at the pose, each side pushed out by (inflation - 1) x its extent.
Bounds3 GetWorldBounds(const Geometry& geometry, const Transform& pose, float inflation = 1.01f);

// --- Materials -----------------------------------------------------------------------------------

enum class CombineMode : int32_t
{
    eAVERAGE = 0,
    eMIN = 1,
    eMULTIPLY = 2,
    eMAX = 3,
};

class Material
{
public:
    void setStaticFriction(float value) { m_StaticFriction = value; }
    float getStaticFriction() const { return m_StaticFriction; }
    void setDynamicFriction(float value) { m_DynamicFriction = value; }
    float getDynamicFriction() const { return m_DynamicFriction; }
    void setRestitution(float value) { m_Restitution = value; }
    float getRestitution() const { return m_Restitution; }
    void setFrictionCombineMode(CombineMode mode) { m_FrictionCombine = mode; }
    CombineMode getFrictionCombineMode() const { return m_FrictionCombine; }
    void setRestitutionCombineMode(CombineMode mode) { m_RestitutionCombine = mode; }
    CombineMode getRestitutionCombineMode() const { return m_RestitutionCombine; }
    // Removes the material from the physics object's table; shapes that use it keep a copy of
    // its values.
    void release();

    Material() = default;

private:
    float m_StaticFriction = 0.0f;
    float m_DynamicFriction = 0.0f;
    float m_Restitution = 0.0f;
    CombineMode m_FrictionCombine = CombineMode::eAVERAGE;
    CombineMode m_RestitutionCombine = CombineMode::eAVERAGE;
};

// Combines two materials' values under the higher of their modes.
float CombineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB);

// --- Shapes and actors ---------------------------------------------------------------------------

enum ShapeFlag : uint8_t
{
    eSIMULATION_SHAPE = 1,
    eSCENE_QUERY_SHAPE = 2,
    eTRIGGER_SHAPE = 4,
    eVISUALIZATION = 8,
};

class RigidActor;
class Scene;
struct ShapeImpl;
struct MaterialRef;

class Shape
{
public:
    GeometryType getGeometryType() const;
    bool getBoxGeometry(BoxGeometry& geometry) const;
    bool getSphereGeometry(SphereGeometry& geometry) const;
    bool getCapsuleGeometry(CapsuleGeometry& geometry) const;
    bool getConvexMeshGeometry(ConvexMeshGeometry& geometry) const;
    bool getTriangleMeshGeometry(TriangleMeshGeometry& geometry) const;
    GeometryHolder getGeometry() const;
    // A geometry of the shape's type; another type is reported and refused.
    void setGeometry(const Geometry& geometry);

    void setLocalPose(const Transform& pose);
    Transform getLocalPose() const;

    // Setting the simulation filter data makes the scene filter the shape's pairs again.
    void setSimulationFilterData(const FilterData& data);
    FilterData getSimulationFilterData() const;
    void setQueryFilterData(const FilterData& data);
    FilterData getQueryFilterData() const;

    // A shape cannot be a simulation shape and a trigger at once (reported and refused).
    void setFlags(uint8_t flags);
    void setFlag(ShapeFlag flag, bool value);
    uint8_t getFlags() const;

    void setContactOffset(float offset);
    float getContactOffset() const;
    void setRestOffset(float offset);
    float getRestOffset() const;

    void setMaterials(Material* const* materials, uint16_t count);
    // The first material, or null.
    Material* getMaterial() const;

    RigidActor* getActor() const;
    // Unique for the process's lifetime; pairs are tracked by it.
    uint64_t getId() const;

    void* userData = nullptr;

private:
    friend struct ShapeImpl;
    friend class RigidActor;
    Shape() = default;
    ~Shape() = default;
    ShapeImpl& Impl();
    const ShapeImpl& Impl() const;
};

enum class ActorType : int32_t
{
    eRIGID_STATIC = 0,
    eRIGID_DYNAMIC = 1,
};

enum ActorTypeFlag : uint32_t
{
    eRIGID_STATIC_FLAG = 1,
    eRIGID_DYNAMIC_FLAG = 2,
};

enum RigidBodyFlag : uint8_t
{
    eKINEMATIC = 1,
    eENABLE_CCD = 4,
};

enum RigidDynamicLockFlag : uint8_t
{
    eLOCK_LINEAR_X = 1,
    eLOCK_LINEAR_Y = 2,
    eLOCK_LINEAR_Z = 4,
    eLOCK_ANGULAR_X = 8,
    eLOCK_ANGULAR_Y = 16,
    eLOCK_ANGULAR_Z = 32,
};

enum class ForceMode : int32_t
{
    eFORCE = 0,
    eIMPULSE = 1,
};

struct ActorImpl;

class RigidActor
{
public:
    ActorType getType() const;
    bool isRigidDynamic() const { return getType() == ActorType::eRIGID_DYNAMIC; }
    // Removes the actor from its scene (which reports its pairs lost) and frees it with its shapes.
    void release();
    Scene* getScene() const;

    Transform getGlobalPose() const;
    void setGlobalPose(const Transform& pose, bool autowake = true);

    // A new shape attached to the actor (flags as ShapeFlag bits); null for a bad geometry.
    // The shape starts at the local pose: a trigger's own object enters the world where it
    // belongs.
    Shape* createShape(const Geometry& geometry, Material* const* materials, uint16_t count, uint8_t flags,
                       const Transform& localPose = Transform());
    // Detaches and frees the shape; its pairs are reported lost (removed) at the next report.
    void detachShape(Shape& shape, bool wakeOnLostTouch = true);
    uint32_t getNbShapes() const;
    uint32_t getShapes(Shape** buffer, uint32_t size, uint32_t start = 0) const;

    // A disabled actor stays in its scene with its body, its trigger objects and their broad-phase
    // proxies, but forms no pairs, answers no query and takes no part in the step; disabling
    // reports its pairs lost as a removal does. Enabling lets it pair and answer again where it
    // lies then. Reusing a pooled actor this way moves it instead of removing and re-adding it.
    void setSimulationDisabled(bool disabled);
    bool isSimulationDisabled() const;

    void* userData = nullptr;

protected:
    friend struct ActorImpl;
    friend class Physics;
    friend class Scene;
    friend class ControllerManager;
    RigidActor() = default;
    ~RigidActor() = default;
    ActorImpl& Impl() { return *m_Impl; }
    const ActorImpl& Impl() const { return *m_Impl; }
    ActorImpl* m_Impl = nullptr;
};

class RigidStatic : public RigidActor
{
};

class RigidDynamic : public RigidActor
{
public:
    void setMass(float mass);
    float getMass() const;
    // The mass, with an inertia tensor computed from the simulation shapes.
    void setMassAndUpdateInertia(float mass);
    void setMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 getMassSpaceInertiaTensor() const;
    // The centre of mass in actor space; the actor's pose stays where it is.
    void setCMassLocalPose(const Transform& pose);
    Transform getCMassLocalPose() const;

    void setLinearVelocity(const Vec3& velocity, bool autowake = true);
    Vec3 getLinearVelocity() const;
    void setAngularVelocity(const Vec3& velocity, bool autowake = true);
    Vec3 getAngularVelocity() const;
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);

    void setRigidBodyFlag(RigidBodyFlag flag, bool value);
    uint8_t getRigidBodyFlags() const;
    void setRigidDynamicLockFlags(uint8_t flags);
    uint8_t getRigidDynamicLockFlags() const;
    // Gravity off for this actor.
    void setGravityDisabled(bool disabled);
    bool isGravityDisabled() const;
    // A kinematic actor moves to the target at the next step.
    void setKinematicTarget(const Transform& target);
    // The target set since the last step; false when none is pending.
    bool getKinematicTarget(Transform& target) const;
    // eFORCE acts during the next step; eIMPULSE changes the velocity at once (by f / mass).
    void addForce(const Vec3& force, ForceMode mode, bool autowake = true);

    bool isSleeping() const;
    void wakeUp();
    void putToSleep();
    void setSleepThreshold(float threshold);
    float getSleepThreshold() const;
    // The angular speed the step never exceeds (radians per second, 7 by default).
    void setMaxAngularVelocity(float velocity);
    float getMaxAngularVelocity() const;
    void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);
    void getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const;
};

// --- Filtering and reports -----------------------------------------------------------------------

enum FilterObjectFlag : uint32_t
{
    // Bits 0-3 hold the actor type (ActorType).
    eFILTER_KINEMATIC = 16,
    eFILTER_TRIGGER = 32,
};

enum FilterFlag : uint16_t
{
    eFILTER_DEFAULT = 0,
    eFILTER_KILL = 1,
    eFILTER_SUPPRESS = 2,
};

enum PairFlag : uint32_t
{
    eSOLVE_CONTACT = 1,
    eMODIFY_CONTACTS = 2,
    eNOTIFY_TOUCH_FOUND = 4,
    eNOTIFY_TOUCH_PERSISTS = 8,
    eNOTIFY_TOUCH_LOST = 16,
    eNOTIFY_CONTACT_POINTS = 512,
    eDETECT_DISCRETE_CONTACT = 1024,
    eDETECT_CCD_CONTACT = 2048,
};

// Decides a new shape pair: filter flags (suppress or kill drop it) and the pair flags.
using FilterShader = uint16_t (*)(uint32_t attributes0, FilterData data0, uint32_t attributes1,
                                  FilterData data1, uint32_t& pairFlags, const void* constantBlock,
                                  uint32_t constantBlockSize);

struct ContactPairPoint
{
    Vec3 position;
    float separation = 0.0f;
    // From the second shape towards the first.
    Vec3 normal;
    uint32_t internalFaceIndex0 = 0;
    uint32_t internalFaceIndex1 = 0;
    // normal x the impulse the solver applied at the point.
    Vec3 impulse;
};

enum ContactPairHeaderFlag : uint16_t
{
    eREMOVED_ACTOR_0 = 1,
    eREMOVED_ACTOR_1 = 2,
};

struct ContactPairHeader
{
    RigidActor* actors[2] = {nullptr, nullptr};
    uint16_t flags = 0;
};

enum ContactPairFlag : uint16_t
{
    eREMOVED_SHAPE_0 = 1,
    eREMOVED_SHAPE_1 = 2,
    // The pair carries the solver's impulses.
    eHAS_IMPULSES = 32,
};

struct ContactPair
{
    // Null for a removed shape.
    Shape* shapes[2] = {nullptr, nullptr};
    uint64_t shapeIds[2] = {0, 0};
    const ContactPairPoint* points = nullptr;
    uint16_t contactCount = 0;
    uint16_t flags = 0;
    // PairFlag bits: eNOTIFY_TOUCH_FOUND, eNOTIFY_TOUCH_PERSISTS, eNOTIFY_TOUCH_LOST.
    uint16_t events = 0;
    // Copies at most `size` points; answers the number copied.
    uint32_t extractContacts(ContactPairPoint* buffer, uint32_t size) const;
};

enum TriggerPairFlag : uint8_t
{
    eREMOVED_SHAPE_TRIGGER = 1,
    eREMOVED_SHAPE_OTHER = 2,
};

struct TriggerPair
{
    // Null for a removed shape; the ids name it still.
    Shape* triggerShape = nullptr;
    RigidActor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    RigidActor* otherActor = nullptr;
    uint64_t triggerShapeId = 0;
    uint64_t otherShapeId = 0;
    // eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST.
    uint32_t status = 0;
    uint8_t flags = 0;
};

class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void onConstraintBreak(void* constraints, uint32_t count) {}
    virtual void onWake(RigidActor** actors, uint32_t count) {}
    virtual void onSleep(RigidActor** actors, uint32_t count) {}
    virtual void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
    virtual void onTrigger(TriggerPair* pairs, uint32_t count) = 0;
};

// --- Scene ---------------------------------------------------------------------------------------

struct TolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

enum SceneFlag : uint32_t
{
    eSCENE_ENABLE_ACTIVETRANSFORMS = 2,
    eSCENE_ENABLE_CCD = 4,
    eSCENE_ADAPTIVE_FORCE = 16,
    eSCENE_ENABLE_PCM = 512,
};

struct SceneDesc
{
    explicit SceneDesc(const TolerancesScale& scale) : tolerancesScale(scale) {}
    TolerancesScale tolerancesScale;
    Vec3 gravity{0.0f, 0.0f, 0.0f};
    SimulationEventCallback* simulationEventCallback = nullptr;
    FilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    CpuDispatcher* cpuDispatcher = nullptr;
    uint32_t flags = 0;
    float bounceThresholdVelocity = 2.0f;
    float frictionOffsetThreshold = 0.04f;
    float contactCorrelationDistance = 0.025f;
    float meshContactMargin = 0.01f;
    uint32_t solverBatchSize = 32;
    uint32_t nbContactDataBlocks = 0;
    uint32_t maxNbContactDataBlocks = 65536;
    uint32_t contactReportStreamBufferSize = 8192;
    uint32_t ccdMaxPasses = 1;
    float wakeCounterResetValue = 0.4f;
    Bounds3 sanityBounds;
    void* userData = nullptr;
};

struct SimulationStatistics
{
    uint32_t nbActiveDynamicBodies = 0;
    uint32_t nbDynamicBodies = 0;
    uint32_t nbStaticBodies = 0;
    uint32_t nbKinematicBodies = 0;
};

class QueryFilterCallback;

// One hit of a ray cast. The face index is 0xFFFFFFFF for shapes without faces (boxes, spheres,
// capsules); u and v are 0 for them.
struct RaycastHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
    uint32_t faceIndex = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};

enum HitFlag : uint16_t
{
    eHIT_POSITION = 1,
    eHIT_NORMAL = 2,
    eHIT_DISTANCE = 4,
    eHIT_UV = 8,
    eHIT_MESH_BOTH_SIDES = 128,
    // Depenetration: a sweep that starts overlapping answers the negative depth, the direction that
    // separates the shapes and the touching point on the other shape.
    eHIT_MTD = 512,
};

// Receives the touches of an all-hits ray cast in chunks of the caller's buffer; answers whether
// the cast goes on.
class RaycastTouchCallback
{
public:
    virtual ~RaycastTouchCallback() = default;
    virtual bool processTouches(const RaycastHit* hits, uint32_t count) = 0;
};

// One shape an overlap query found.
struct OverlapHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    uint32_t faceIndex = 0xFFFFFFFFu;
};

struct SceneImpl;

class Scene
{
public:
    // Frees the scene with every actor in it.
    void release();
    void addActor(RigidActor& actor);
    void removeActor(RigidActor& actor, bool wakeOnLostTouch = true);
    uint32_t getNbActors(uint32_t typeFlags) const;
    uint32_t getActors(uint32_t typeFlags, RigidActor** buffer, uint32_t size, uint32_t start = 0) const;

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;
    void setBounceThresholdVelocity(float velocity);
    float getBounceThresholdVelocity() const;
    uint32_t getFlags() const;
    void setSimulationEventCallback(SimulationEventCallback* callback);
    SimulationEventCallback* getSimulationEventCallback() const;
    void getSimulationStatistics(SimulationStatistics& statistics) const;
    TaskManager* getTaskManager() const;

    // Starts one step of dt seconds. The completion task gets a reference that the step removes
    // when it is over.
    void simulate(float dt, LightCpuTask* completion = nullptr);
    bool checkResults(bool block = false);
    // Waits for the step (when block), then reports the step's pairs to the event callback on the
    // calling thread. False when no step was started or, without block, it is not over.
    bool fetchResults(bool block = false);

    // Drops the actor's current pairs, so that the filter shader decides them again.
    void resetFiltering(RigidActor& actor);

    // Ray casts against the scene-query shapes (triggers included; the filter decides), from the
    // origin along the unit direction up to the distance. Query flags: eQUERY_STATIC and
    // eQUERY_DYNAMIC choose the actors, eQUERY_PREFILTER and eQUERY_POSTFILTER call the filter
    // (whose answers make a candidate no hit, a touch or a block), eQUERY_ANY_HIT ends at the first
    // block found. Without a filter every candidate blocks.
    // The closest blocking hit; false without one.
    bool raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastHit& hit,
                 uint16_t hitFlags, const FilterData& filterData, uint16_t queryFlags,
                 QueryFilterCallback* filter) const;
    // Every touch before the closest block (in the kit's order, not by distance), handed to the
    // callback in chunks of at most `bufferSize` through `buffer`; answers the closest block
    // through `block` when there is one (true).
    bool raycastTouches(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastHit* buffer,
                        uint32_t bufferSize, RaycastTouchCallback& callback, RaycastHit* block,
                        uint16_t hitFlags, const FilterData& filterData, uint16_t queryFlags,
                        QueryFilterCallback* filter) const;

    // The scene-query shapes whose geometry overlaps the geometry at the pose (triggers included;
    // the filter decides): each candidate of the broad phase is pre-filtered (eQUERY_PREFILTER),
    // tested exactly and post-filtered (eQUERY_POSTFILTER, with a hit at distance 0); touches and
    // blocks are stored in `hits` up to `maxHits`, the rest dropped. Answers the number stored.
    uint32_t overlap(const Geometry& geometry, const Transform& pose, OverlapHit* hits, uint32_t maxHits,
                     const FilterData& filterData, uint16_t queryFlags, QueryFilterCallback* filter) const;

private:
    friend class Physics;
    friend struct SceneImpl;
    Scene() = default;
    ~Scene() = default;
    SceneImpl& Impl();
    const SceneImpl& Impl() const;
};

class Physics
{
public:
    void release();
    const TolerancesScale& getTolerancesScale() const { return m_Scale; }
    Scene* createScene(const SceneDesc& desc);
    RigidStatic* createRigidStatic(const Transform& pose);
    RigidDynamic* createRigidDynamic(const Transform& pose);
    Material* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    // Meshes from cooked bytes (PhysicsKitMeshes.cpp); null (reported) for bytes that are not a
    // whole, valid mesh of the kind.
    ConvexMesh* createConvexMesh(InputStream& stream);
    TriangleMesh* createTriangleMesh(InputStream& stream);
    uint32_t getNbMaterials() const;
    uint32_t getMaterials(Material** buffer, uint32_t size, uint32_t start = 0) const;

private:
    friend Physics* CreatePhysics(uint32_t, Foundation&, const TolerancesScale&);
    friend class Material;
    friend struct MaterialRef;
    explicit Physics(const TolerancesScale& scale) : m_Scale(scale) {}
    TolerancesScale m_Scale;
    struct MaterialTable;
    MaterialTable* m_Materials = nullptr;
};

// The process's one physics object over the foundation; null (reported) for another version.
Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale);

// --- Character controllers -----------------------------------------------------------------------
//
// A capsule controller of the kit's own: a kinematic actor with one upright capsule shape that
// moves only through Controller::move, by sweeping the capsule (inflated by the contact offset)
// through the scene in three passes:
// - up: the upward part of the displacement plus, when the move has a sideways part, the step
//   offset and the contact offset (the lift that lets it climb a step); no sliding;
// - side: the sideways part, sliding along what it hits (up to a few sweeps, ending when the rest
//   is shorter than the minimum distance); a surface steeper than the slope limit counts as a
//   vertical wall, so the slide never climbs it;
// - down: the downward part plus the lift the up pass made; no sliding.
// When the down pass lands on a surface steeper than the slope limit after a lift, the move is made
// again from the start without the lift. Flags: 1 when the side pass hit a wall (a surface steeper
// than the slope limit), 2 when the up pass hit something while moving up, 4 when the down pass hit
// something below. Sweeps skip trigger shapes, shapes that are not scene-query shapes, the
// controller's own actor and, through the filters, what the caller's callbacks reject; a sweep that
// only grazes a surface (its normal does not oppose the motion) is not a hit.

// A position in double precision.
struct ExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
    constexpr ExtendedVec3() = default;
    constexpr ExtendedVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
};

enum ControllerCollisionFlag : uint8_t
{
    eCOLLISION_SIDES = 1,
    eCOLLISION_UP = 2,
    eCOLLISION_DOWN = 4,
};

enum class ControllerNonWalkableMode : int32_t
{
    ePREVENT_CLIMBING = 0,
    ePREVENT_CLIMBING_AND_FORCE_SLIDING = 1,
};

enum class CapsuleClimbingMode : int32_t
{
    eEASY = 0,
    eCONSTRAINED = 1,
};

enum QueryFlag : uint16_t
{
    eQUERY_STATIC = 1,
    eQUERY_DYNAMIC = 2,
    eQUERY_PREFILTER = 4,
    eQUERY_POSTFILTER = 8,
    eQUERY_ANY_HIT = 16,
};

enum class QueryHitType : int32_t
{
    eNONE = 0,
    eTOUCH = 1,
    eBLOCK = 2,
};

// One blocking hit of a sweep.
struct SweepHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
};

// Sweeps the convex geometry0 (sphere, capsule, box or convex mesh) from pose0 along the unit
// direction over the distance against geometry1 at pose1; true with the first contact in `hit`
// (its shape and actor stay null). A start that overlaps answers distance 0 and the reversed
// direction as normal, or with eHIT_MTD the depenetration (see HitFlag).
bool SweepGeometry(const Vec3& unitDirection, float distance, const Geometry& geometry0,
                   const Transform& pose0, const Geometry& geometry1, const Transform& pose1, SweepHit& hit,
                   uint16_t hitFlags);

// Decides a candidate shape of a query: pre-filter before the geometry test, post-filter after.
class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual QueryHitType preFilter(const FilterData& filterData, const Shape* shape, const RigidActor* actor,
                                   uint16_t& queryFlags) = 0;
    virtual QueryHitType postFilter(const FilterData& filterData, const SweepHit& hit) = 0;
    // The post-filter of ray casts; by default the sweep post-filter of the hit's shape, position,
    // normal and distance.
    virtual QueryHitType postFilterRay(const FilterData& filterData, const RaycastHit& hit);
};

class Controller;

struct ControllerHit
{
    Controller* controller = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    // The direction and length of the pass that made the hit.
    Vec3 dir;
    float length = 0.0f;
};

struct ControllerShapeHit : ControllerHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
};

struct ControllersHit : ControllerHit
{
    Controller* other = nullptr;
};

struct ControllerObstacleHit : ControllerHit
{
    const void* userData = nullptr;
};

// Called during Controller::move for every shape or controller a sweep hits.
class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const ControllersHit& hit) = 0;
    virtual void onObstacleHit(const ControllerObstacleHit& hit) = 0;
};

// Whether two controllers block each other.
class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    virtual bool filter(const Controller& a, const Controller& b) = 0;
};

struct ControllerFilters
{
    const FilterData* mFilterData = nullptr;
    QueryFilterCallback* mFilterCallback = nullptr;
    uint16_t mFilterFlags = eQUERY_STATIC | eQUERY_DYNAMIC | eQUERY_PREFILTER;
    ControllerFilterCallback* mCCTFilterCallback = nullptr;
};

struct CapsuleControllerDesc
{
    ExtendedVec3 position;
    Vec3 upDirection{0.0f, 1.0f, 0.0f};
    // The cosine of the steepest walkable slope.
    float slopeLimit = 0.707f;
    float invisibleWallHeight = 0.0f;
    float maxJumpHeight = 0.0f;
    float contactOffset = 0.1f;
    float stepOffset = 0.5f;
    float density = 10.0f;
    float scaleCoeff = 0.8f;
    float volumeGrowth = 1.5f;
    UserControllerHitReport* reportCallback = nullptr;
    void* behaviorCallback = nullptr;
    ControllerNonWalkableMode nonWalkableMode = ControllerNonWalkableMode::ePREVENT_CLIMBING;
    Material* material = nullptr;
    bool registerDeletionListener = true;
    void* userData = nullptr;
    float radius = 0.0f;
    // The length of the cylinder part.
    float height = 0.0f;
    CapsuleClimbingMode climbingMode = CapsuleClimbingMode::eEASY;

    // Scale coefficient >= 0, volume growth >= 1, density >= 0, slope limit >= 0, step offset >= 0,
    // contact offset > 0, a material, radius > 0, height > 0 and step offset <= height + 2 radius.
    bool isValid() const;
};

class ControllerManager;

class Controller
{
public:
    // Moves by the displacement (world space) and answers ControllerCollisionFlag bits.
    uint8_t move(const Vec3& displacement, float minDistance, float elapsedTime,
                 const ControllerFilters& filters, const void* obstacles = nullptr);
    // The capsule's centre.
    const ExtendedVec3& getPosition() const { return m_Position; }
    // Teleports the capsule's centre (no sweep).
    bool setPosition(const ExtendedVec3& position);
    void invalidateCache() {}
    RigidDynamic* getActor() const { return m_Actor; }
    void* getUserData() const { return m_UserData; }
    void setUserData(void* data) { m_UserData = data; }
    void setRadius(float radius);
    float getRadius() const { return m_Radius; }
    // The length of the cylinder part.
    void setHeight(float height);
    float getHeight() const { return m_Height; }
    float getSlopeLimit() const { return m_SlopeLimit; }
    float getStepOffset() const { return m_StepOffset; }
    float getContactOffset() const { return m_ContactOffset; }
    // The elapsed time the last move was given.
    float getLastElapsedTime() const { return m_LastElapsed; }
    ControllerManager* getManager() const { return m_Manager; }
    // Removes the controller from its manager and frees it with its actor.
    void release();

    // Made only by ControllerManager::createController.
    Controller() = default;
    ~Controller() = default;

private:
    friend class ControllerManager;
    friend struct ControllerMover;
    void RebuildShape();

    ControllerManager* m_Manager = nullptr;
    RigidDynamic* m_Actor = nullptr;
    Shape* m_Shape = nullptr;
    UserControllerHitReport* m_Report = nullptr;
    void* m_UserData = nullptr;
    ExtendedVec3 m_Position;
    float m_Radius = 0.0f;
    float m_Height = 0.0f;
    float m_SlopeLimit = 0.0f;
    float m_StepOffset = 0.0f;
    float m_ContactOffset = 0.0f;
    float m_LastElapsed = 0.0f;
};

class ControllerManager
{
public:
    // A controller for a valid description (its actor added to the scene); null (reported) else.
    Controller* createController(const CapsuleControllerDesc& desc);
    uint32_t getNbControllers() const;
    Controller* getController(uint32_t index) const;
    Scene& getScene() const { return *m_Scene; }
    // Frees every controller and the manager.
    void release();

    // Made only by CreateControllerManager.
    ControllerManager() = default;
    ~ControllerManager() = default;

private:
    friend ControllerManager* CreateControllerManager(Scene& scene);
    friend class Controller;
    friend class Scene;
    Scene* m_Scene = nullptr;
    struct List;
    List* m_Controllers = nullptr;
};

// The scene's controller manager; a scene has at most one (a second call answers null, reported).
// Releasing the scene releases its manager first.
ControllerManager* CreateControllerManager(Scene& scene);
} // namespace physkit
