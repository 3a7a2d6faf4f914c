/*
 * Implements a rigid-body kit on top of Bullet: a foundation supplies memory and error output, a
 * physics object creates materials, actors and scenes, and each scene drives one Bullet world. An
 * actor is a public face joined to an ActorImpl, which holds one btRigidBody for its solid shapes
 * and a separate collision object for each trigger shape while it is in a scene. Scene::simulate
 * runs the step, inline or through a dispatcher, and Scene::fetchResults must follow, because it
 * turns Bullet's manifolds into touch reports and allows the next step. User indices and user
 * pointers on Bullet's objects lead back to shapes and actors; filters, reports, ray casts,
 * overlaps and character moves depend on them. The foundation and the physics object are
 * process-wide, one of each at a time.
 */
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitMeshShapes.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace physkit
{
namespace
{
// Set by CreateFoundation and cleared by Foundation::release. Its presence also picks the
// allocator in RawAllocate and RawFree, so a block has to be freed while this pointer is in the
// same state as when the block was made.
Foundation* g_Foundation = nullptr;
// The material table is reached through this pointer; MaterialRef and Material::release do nothing
// once it is null.
Physics* g_Physics = nullptr;
// Ids count up from 1 and are not reused. The pair keys of the reports are built from them, so a
// new shape at a freed shape's address is not mistaken for the old one.
std::atomic<uint64_t> g_NextShapeId{1};

// The kind sits in an object's first user index and tells what its user pointer is. Casting the
// pointer before testing the kind would read a shape as an actor or the reverse.
constexpr int kBodyLink = 1;    // a btRigidBody of an actor (user pointer: the ActorImpl)
constexpr int kTriggerLink = 2; // a trigger shape's own object (user pointer: the ShapeImpl)
// The two kinds while their actor's simulation is disabled: no pair, query or step sees them.
constexpr int kParkedBodyLink = 3;
// Parked kinds differ from the live ones so that tests such as IsBodyOrTrigger and ActorOfObject
// reject a disabled object without looking at its actor.
constexpr int kParkedTriggerLink = 4;
// Bits of an object's second user index, which queries read without touching the actor.
constexpr int kObjectDynamic = 1;  // the object's actor is dynamic
constexpr int kObjectCompound = 2; // a body whose shape is a compound of its solid shapes

// Without a foundation there is nowhere to report to, and the message is dropped. The file name
// given is this one, while the line comes from the caller.
void Report(ErrorCode code, const char* message, int line)
{
    if (g_Foundation != nullptr)
        g_Foundation->error(code, __FILE__, line, message);
}

// Kit objects and Bullet's own memory come from the foundation's allocator (16-byte aligned);
// larger alignments are made inside a bigger block whose start is kept in front of the pointer.
void* RawAllocate(size_t size)
{
    // The fallback asks operator new for the same 16-byte alignment that the foundation's callback
    // has to give; RawFree must pass the matching alignment to operator delete.
    return g_Foundation != nullptr
               ? g_Foundation->getAllocatorCallback().allocate(size, "physkit", __FILE__, __LINE__)
               : ::operator new(size, std::align_val_t(16));
}

void RawFree(void* memory)
{
    if (memory == nullptr)
        return;
    if (g_Foundation != nullptr)
        g_Foundation->getAllocatorCallback().deallocate(memory);
    else
        ::operator delete(memory, std::align_val_t(16));
}

// Bullet's allocation hook. The raw block is oversized by the alignment plus 16 bytes, which
// leaves room in front of the aligned address for the raw pointer that BulletAlignedFree needs.
void* BulletAlignedAllocate(size_t size, int alignment)
{
    const size_t align = std::max<size_t>(size_t(alignment), 16);
    char* raw = static_cast<char*>(RawAllocate(size + align + 16));
    if (raw == nullptr)
        return nullptr;
    // The alignment must be a power of two for this mask. With alignment 64 and raw 0x1010 the sum
    // is 0x105F, masked to 0x1040: 48 bytes in, with the raw pointer stored just below. The shift
    // is at most 16 + align - 1, so size bytes still fit behind it.
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + 16 + align - 1) & ~(uintptr_t(align) - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

// Reads the raw pointer from the slot below the aligned address, so it must be given a pointer
// made by BulletAlignedAllocate or null.
void BulletAlignedFree(void* memory)
{
    if (memory != nullptr)
        RawFree(reinterpret_cast<void**>(memory)[-1]);
}

// Constructs a kit object in foundation memory. The alignment limit is checked at compile time
// because RawAllocate promises 16 bytes and no more. Pair it with KitDelete, not with delete.
template <class T, class... Args> T* KitNew(Args&&... args)
{
    static_assert(alignof(T) <= 16);
    void* memory = RawAllocate(sizeof(T));
    return new (memory) T(std::forward<Args>(args)...);
}

// Runs the destructor and returns the same address to RawFree, so T must be the type that KitNew
// made. RigidActor::release casts to the concrete class first for that reason.
template <class T> void KitDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    RawFree(object);
}

btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
btTransform ToBt(const Transform& t)
{
    return btTransform(ToBt(t.q), ToBt(t.p));
}
Vec3 FromBt(const btVector3& v)
{
    return Vec3(v.x(), v.y(), v.z());
}
Quat FromBt(const btQuaternion& q)
{
    return Quat(q.x(), q.y(), q.z(), q.w());
}
Transform FromBt(const btTransform& t)
{
    return Transform(FromBt(t.getOrigin()), FromBt(t.getRotation()));
}

// The quaternions q and -q are the same rotation, so the absolute value of w is compared with 1.
// The position may be off by up to 1e-6, as its squared length is tested against 1e-12.
bool IsIdentity(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

// Gate for geometry from callers, used before Bullet shapes are built. NaN fails the greater-than
// tests and infinity fails isfinite. A capsule may have a half height of 0, but its radius must be
// positive.
bool ValidGeometry(const Geometry& geometry)
{
    switch (geometry.getType())
    {
    case GeometryType::eBOX:
    {
        const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
        return h.x > 0.0f && h.y > 0.0f && h.z > 0.0f && std::isfinite(h.x) && std::isfinite(h.y) &&
               std::isfinite(h.z);
    }
    case GeometryType::eSPHERE:
    {
        const float r = static_cast<const SphereGeometry&>(geometry).radius;
        return r > 0.0f && std::isfinite(r);
    }
    case GeometryType::eCAPSULE:
    {
        const auto& c = static_cast<const CapsuleGeometry&>(geometry);
        return c.radius > 0.0f && c.halfHeight >= 0.0f && std::isfinite(c.radius) &&
               std::isfinite(c.halfHeight);
    }
    case GeometryType::eCONVEXMESH:
    case GeometryType::eTRIANGLEMESH:
        return meshes::IsValidGeometry(geometry);
    default:
        return false;
    }
}

// Builds a new Bullet shape that the caller owns and must delete. Unknown types give null, so
// callers check the geometry first or test the result.
btCollisionShape* MakeBulletShape(const GeometryHolder& geometry)
{
    switch (geometry.type)
    {
    case GeometryType::eBOX:
    {
        const Vec3& h = geometry.box.halfExtents;
        // The margin is the smaller of 0.04 and half the smallest half extent: half extents of 1
        // give 0.04, while a box with a smallest half extent of 0.02 gets 0.01.
        auto* box = new btBoxShape(btVector3(h.x, h.y, h.z));
        // The margin lies inside the box; small boxes get a margin that fits.
        box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
        return box;
    }
    case GeometryType::eSPHERE:
        return new btSphereShape(geometry.sphere.radius);
    case GeometryType::eCAPSULE:
        // Bullet takes the full distance between the cap centres, so a half height of 0.5 becomes
        // 1.0. The kit's capsules lie along X, hence the X variant.
        return new btCapsuleShapeX(geometry.capsule.radius, 2.0f * geometry.capsule.halfHeight);
    case GeometryType::eCONVEXMESH:
    case GeometryType::eTRIANGLEMESH:
        return meshes::MakeBulletShape(geometry);
    default:
        return nullptr;
    }
}
} // namespace

struct SceneImpl;
struct ActorImpl;

struct MaterialRef
{
    static void Retain(Material* material);
    static void Drop(Material* material);
};

// Belongs to its actor: RigidActor::createShape makes it, and detachShape or the actor's release
// frees it. The Bullet shape's user pointer leads back here, which is how the child filter and the
// material callback find the kit's data.
struct ShapeImpl : Shape
{
    ActorImpl* actor = nullptr;
    uint64_t id = 0;
    GeometryHolder geometry;
    btCollisionShape* btShape = nullptr;
    Transform localPose;
    FilterData simulationFilter;
    FilterData queryFilter;
    uint8_t flags = 0;
    float contactOffset = 0.02f;
    float restOffset = 0.0f;
    // A counted use, held through MaterialRef. Writing this field without Retain and Drop would
    // let the material be freed while the shape still reads it.
    Material* material = nullptr;
    // A trigger shape's own object while its actor is in a scene.
    btCollisionObject* triggerObject = nullptr;

    bool IsTrigger() const { return (flags & eTRIGGER_SHAPE) != 0; }
    // A solid shape becomes part of the actor's body; a trigger does not, as it gets an object of
    // its own.
    bool IsSolid() const { return (flags & eSIMULATION_SHAPE) != 0 && !IsTrigger(); }
};

// The state behind a RigidActor. The body lives as long as the actor, but it is in a Bullet world
// between AddToWorld and RemoveFromWorld. Changes to the solid shapes go through RebuildBody,
// which keeps the solid list, the compound and the mass properties in step.
struct ActorImpl
{
    RigidActor* face = nullptr;
    ActorType type = ActorType::eRIGID_STATIC;
    SceneImpl* scene = nullptr;
    // All of the actor's shapes, which it owns, triggers included.
    std::vector<ShapeImpl*> shapes;
    // The solid shapes in the order of the compound's children.
    std::vector<ShapeImpl*> solid;
    btRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;
    btEmptyShape* empty = nullptr;
    // Trigger objects exist just while this is true, since AddToWorld makes them and
    // RemoveFromWorld frees them.
    bool bodyInWorld = false;
    // Actor pose, and the centre of mass in actor space (the body sits at pose x cmass).
    btTransform pose = btTransform::getIdentity();
    // Bullet puts a body's origin at its centre of mass. Shape poses are therefore turned by the
    // inverse of this transform before they go into the body's shape.
    btTransform cmass = btTransform::getIdentity();
    bool cmassIsIdentity = true;
    float mass = 1.0f;
    btVector3 inertia{1.0f, 1.0f, 1.0f};
    uint8_t rigidBodyFlags = 0;
    uint8_t lockFlags = 0;
    bool gravityDisabled = false;
    float sleepThreshold = 0.005f;
    float maxAngularVelocity = 7.0f;
    uint32_t positionIterations = 4;
    uint32_t velocityIterations = 1;
    // Set by setKinematicTarget and cleared when RunStep has moved the body, so one target serves
    // one step.
    bool hasKinematicTarget = false;
    btTransform kinematicTarget = btTransform::getIdentity();
    // Simulation disabled: the body and trigger objects stay in the world, switched off.
    bool parked = false;
    // The character controller whose capsule this actor carries, or null.
    Controller* controller = nullptr;

    bool IsDynamic() const { return type == ActorType::eRIGID_DYNAMIC; }
    bool IsKinematic() const { return IsDynamic() && (rigidBodyFlags & eKINEMATIC) != 0; }
    // Takes part in pairs: a dynamic actor that is not kinematic.
    bool IsSimulatedDynamic() const { return IsDynamic() && !IsKinematic(); }

    // With the pose at (5, 0, 0) and the centre of mass at (0, 1, 0), unrotated, the body sits at
    // (5, 1, 0).
    btTransform BodyTransform() const { return cmassIsIdentity ? pose : pose * cmass; }
    // A step moves the body and not the stored pose, so code that needs a dynamic actor's place
    // after a step calls this first. It undoes BodyTransform: the body at (5, 1, 0) with a centre
    // of mass at (0, 1, 0) gives the pose (5, 0, 0). A static actor keeps its stored pose.
    void ReadPoseFromBody()
    {
        if (body != nullptr && IsDynamic())
            pose = cmassIsIdentity ? body->getWorldTransform() : body->getWorldTransform() * cmass.inverse();
    }
    bool HasTriggerObjects() const
    {
        for (const ShapeImpl* shape : shapes)
        {
            if (shape->triggerObject != nullptr)
                return true;
        }
        return false;
    }
    // Needs an up-to-date pose; the trigger paths call ReadPoseFromBody before they use this.
    btTransform ShapeWorldTransform(const ShapeImpl& shape) const { return pose * ToBt(shape.localPose); }

    static void Attach(RigidActor& face, ActorImpl* actor) { face.m_Impl = actor; }
    void RebuildBody();
    void AddToWorld();
    void RemoveFromWorld();
    // A trigger shape's own object into the world, or out of it and freed; the body stays.
    void AddTriggerObject(ShapeImpl& shape);
    void RemoveTriggerObject(ShapeImpl& shape);
    void UpdateMassProperties();
    // Switches one of the actor's objects in the world off (no pairs, queries or step) or on
    // again, keeping its broad-phase proxy.
    void ParkObject(btCollisionObject& object);
    void UnparkObject(btCollisionObject& object);
    // Trigger objects to the actor's pose; with updateBounds their broad-phase bounds follow at
    // once (a move between steps), else the next step or query brings them up to date.
    void SyncTriggers(bool updateBounds = true);
    void ApplyCcd();
};

// The shape a contact point of the collision object belongs to.
ShapeImpl* ShapeOfPoint(const btCollisionObject* object, int childIndex)
{
    // A trigger object carries one shape, so the child index does not matter for it.
    if (object->getUserIndex() == kTriggerLink)
        return static_cast<ShapeImpl*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyLink)
        return nullptr;
    const auto* actor = static_cast<const ActorImpl*>(object->getUserPointer());
    // The compound's children were added in the order of the solid list, so the child index is
    // also the index into that list. An index out of range, such as -1, gives null and callers
    // skip the point.
    if (actor->compound != nullptr)
        return childIndex >= 0 && size_t(childIndex) < actor->solid.size() ? actor->solid[size_t(childIndex)]
                                                                           : nullptr;
    // A body without a compound has either its one solid shape or the empty shape; the latter
    // belongs to no ShapeImpl and gives null.
    return actor->solid.size() == 1 ? actor->solid[0] : nullptr;
}

ActorImpl* ActorOfObject(const btCollisionObject* object)
{
    // Goes from a trigger through its shape to the actor. Parked and foreign objects give null,
    // and callers rely on that to skip them.
    if (object->getUserIndex() == kTriggerLink)
        return static_cast<ShapeImpl*>(object->getUserPointer())->actor;
    if (object->getUserIndex() == kBodyLink)
        return static_cast<ActorImpl*>(object->getUserPointer());
    return nullptr;
}

// The single shape of a collision object that is not a compound, or null.
ShapeImpl* SingleShapeOf(const btCollisionObject* object)
{
    if (object->getUserIndex() == kTriggerLink)
        return static_cast<ShapeImpl*>(object->getUserPointer());
    // Objects that are not triggers are taken for bodies here, so callers must have ruled out
    // foreign kinds before.
    const auto* actor = static_cast<const ActorImpl*>(object->getUserPointer());
    return actor->compound == nullptr && actor->solid.size() == 1 ? actor->solid[0] : nullptr;
}

// Ordered key of two shape ids: (3, 7) and (7, 3) are different keys. The reports use this to keep
// a pair's orientation, and they look up both orders when they search.
struct PairKey
{
    uint64_t first = 0;
    uint64_t second = 0;
    bool operator==(const PairKey& other) const { return first == other.first && second == other.second; }
};

struct PairKeyHash
{
    size_t operator()(const PairKey& key) const
    {
        return size_t(key.first * 0x9E3779B97F4A7C15ull ^
                      (key.second + 0x632BE59BD9B4E019ull + (key.first << 6)));
    }
};

// A touching shape pair of the last step, in its reported orientation (shape 0 first).
struct TrackedPair
{
    // Plain pointers without ownership. SceneImpl::ForgetShapePairs has to drop the entry before
    // either shape is freed.
    ShapeImpl* shapes[2] = {nullptr, nullptr};
    uint32_t pairFlags = 0;
    bool trigger = false;
};

// The step task: runs one world step, then lets the scene remove the completion's reference.
struct StepTask final : BaseTask
{
    SceneImpl* scene = nullptr;
    void run() override;
    const char* getName() const override { return "physkit.Step"; }
    void release() override;
};

// The filter at pair creation: no pair within one actor, none without a simulated dynamic actor.
struct OverlapFilter final : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// The sleep threshold is a mass-normalised kinetic energy (half the squared speed); Bullet puts a
// body to sleep below a linear and an angular speed, so both take the speed of that energy.
void ApplySleepThreshold(btRigidBody& body, float threshold)
{
    // The kinetic energy per mass is half the squared speed, so the default threshold of 0.005
    // gives sqrt(0.01) = 0.1. Negative thresholds count as 0.
    const float speed = std::sqrt(2.0f * std::max(threshold, 0.0f));
    body.setSleepingThresholds(speed, speed);
}

// The world clamps each simulated body's angular speed to its actor's maximum after the solver
// and before the poses move, so the step integrates the clamped speed.
class KitWorld : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override
    {
        // Runs on the non-static bodies, which include kinematic ones, so the kind and the
        // simulated state are tested before the clamp.
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getUserIndex() != kBodyLink || !body->isActive())
                continue;
            const ActorImpl* actor = static_cast<const ActorImpl*>(body->getUserPointer());
            if (!actor->IsSimulatedDynamic())
                continue;
            const btVector3 angular = body->getAngularVelocity();
            const btScalar speed = angular.length();
            // Scaling by limit / speed keeps the axis: a speed of 14 with a limit of 7 halves the
            // vector. A negative limit counts as 0 and stops the spin. The division is reached
            // with a speed above a limit of at least 0, so it never divides by zero.
            const float limit = std::max(actor->maxAngularVelocity, 0.0f);
            if (speed > limit)
                body->setAngularVelocity(angular * (limit / speed));
        }
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    }
};

// The state behind a Scene: the Bullet world with its parts, the step in flight and the touch
// pairs of the last report. While a step runs on a dispatcher's thread the world belongs to it;
// stepDone hands it back.
struct SceneImpl : Scene
{
    Physics* physics = nullptr;
    SceneDesc desc{TolerancesScale()};
    btDefaultCollisionConfiguration* configuration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
    OverlapFilter overlapFilter;
    // The actors in this scene. Their own release takes them off this list, which ends the loop in
    // Scene::release.
    std::vector<ActorImpl*> actors;
    TaskManager taskManager;
    StepTask stepTask;
    float stepDelta = 0.0f;
    // The task to signal when the step is over. simulate adds a reference to it and
    // StepTask::release gives that reference back.
    LightCpuTask* completion = nullptr;
    // Written by the stepping thread and read by the caller; the release store and the acquire
    // load make the step's results visible together with the flag.
    std::atomic<bool> stepDone{false};
    // True from simulate until fetchResults. It refuses a second step before the first one's
    // reports were made.
    bool stepStarted = false;

    // Pairs that asked for a touch report and were touching at the last report. Comparing it with
    // the present contacts tells found from persisting and from lost.
    std::unordered_map<PairKey, TrackedPair, PairKeyHash> tracked;
    // Reports of pairs whose shapes went away since the last report.
    std::vector<ContactPair> removedContacts;
    // The scene's character-controller manager, or null.
    ControllerManager* controllers = nullptr;
    // Runs parallel to removedContacts: entry i is the header of pair i, so the two must grow and
    // be cleared together.
    std::vector<ContactPairHeader> removedContactHeaders;
    std::vector<TriggerPair> removedTriggers;
    // Scratch of the reports, kept between steps.
    std::vector<ContactPairPoint> points;
    // Some collision object moved without its broad-phase bounds (a step, trigger objects that
    // followed their actor); queries bring the bounds up to date first.
    mutable bool queryBoundsStale = true;
    // Const, with a mutable flag, because queries on a const scene call it. The bounds of the
    // whole world are computed once after a step, and further queries cost nothing until something
    // marks them stale again.
    void UpdateQueryBounds() const
    {
        if (queryBoundsStale)
        {
            world->updateAabbs();
            queryBoundsStale = false;
        }
    }

    // Packs what the filter shader learns about a shape: the actor's type value with the kinematic
    // and trigger bits added to it.
    uint32_t Attributes(const ShapeImpl& shape) const
    {
        uint32_t attributes = uint32_t(shape.actor->type);
        if (shape.actor->IsKinematic())
            attributes |= eFILTER_KINEMATIC;
        if (shape.IsTrigger())
            attributes |= eFILTER_TRIGGER;
        return attributes;
    }
    // The filter shader's verdict on the pair: false when it is dropped; the pair flags.
    bool Filter(const ShapeImpl& a, const ShapeImpl& b, uint32_t& pairFlags) const
    {
        // The shader gets these flags as its starting value and may change them. A pair can be
        // asked in either order, once by the near callback and again for the reports, so the
        // shader should treat both orders alike.
        pairFlags = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT;
        if (desc.filterShader == nullptr)
            return true;
        // Both kill and suppress drop the pair here; the difference between the two is not kept.
        const uint16_t flags =
            desc.filterShader(Attributes(a), a.simulationFilter, Attributes(b), b.simulationFilter, pairFlags,
                              desc.filterShaderData, desc.filterShaderDataSize);
        return (flags & (eFILTER_KILL | eFILTER_SUPPRESS)) == 0;
    }

    void RunStep();
    void GenerateReports();
    void ForgetShapePairs(ShapeImpl& shape, bool actorRemoved);
    // Drops the collision algorithms, and with them the contacts, of the object's pairs, but
    // leaves the pairs themselves in the cache. NearCallback asks the filter again for a pair
    // without an algorithm, so new filter data takes effect at the next step. Null and objects
    // outside the world are ignored.
    void Refilter(btCollisionObject* object)
    {
        if (object != nullptr && object->getBroadphaseHandle() != nullptr)
            broadphase->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                       dispatcher);
    }
};

namespace
{
// Parked kinds give false as well, which takes a disabled object out of pairs, reports and ray
// casts with one test.
bool IsBodyOrTrigger(const btCollisionObject* object)
{
    return object->getUserIndex() == kBodyLink || object->getUserIndex() == kTriggerLink;
}

// Two actors' objects pair when one of them is simulated, or when one object is a trigger and
// either actor is kinematic: a kinematic trigger moved by its transform (a character's sensor)
// hears the static shapes it passes, and a static trigger the kinematic bodies passing it.
bool ActorsMayPair(const ActorImpl* a, const ActorImpl* b, bool trigger)
{
    // A static actor and a kinematic one do not pair as bodies, but they do when one of the two
    // objects is a trigger. Two static actors never pair, and neither do two objects of one actor.
    return a != nullptr && b != nullptr && a != b &&
           (a->IsSimulatedDynamic() || b->IsSimulatedDynamic() || (trigger && (a->IsKinematic() || b->IsKinematic())));
}

bool EitherIsTrigger(const btCollisionObject* o0, const btCollisionObject* o1)
{
    // One trigger in the pair is enough to widen the rule in ActorsMayPair.
    return o0->getUserIndex() == kTriggerLink || o1->getUserIndex() == kTriggerLink;
}

// Bullet calls this for each overlapping pair in a step, before the narrow phase. Returning early
// means that the pair makes no contacts in this step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    // An algorithm on the pair means that it was accepted in an earlier step, so the filter is not
    // asked again until Refilter removes it. A rejected pair keeps none and is asked again in each
    // step.
    if (pair.m_algorithm == nullptr)
    {
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!IsBodyOrTrigger(o0) || !IsBodyOrTrigger(o1))
            return;
        ActorImpl* a0 = ActorOfObject(o0);
        ActorImpl* a1 = ActorOfObject(o1);
        if (!ActorsMayPair(a0, a1, EitherIsTrigger(o0, o1)))
            return;
        // Compound pairs are filtered child by child (ChildPairFilter).
        const ShapeImpl* s0 = SingleShapeOf(o0);
        const ShapeImpl* s1 = SingleShapeOf(o1);
        // With two single shapes one verdict covers the pair. If either side is a compound, only a
        // body without solid shapes is turned away here.
        if (s0 != nullptr && s1 != nullptr)
        {
            uint32_t pairFlags = 0;
            if (!a0->scene->Filter(*s0, *s1, pairFlags))
                return;
        }
        else if ((o0->getUserIndex() == kBodyLink && a0->solid.empty()) ||
                 (o1->getUserIndex() == kBodyLink && a1->solid.empty()))
            return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet calls this for two shapes when a compound is involved. It reaches the scene through the
// first shape's actor, so both shapes need the user pointer that createShape and setGeometry set.
bool ChildPairFilter(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const auto* s0 = static_cast<const ShapeImpl*>(shape0->getUserPointer());
    const auto* s1 = static_cast<const ShapeImpl*>(shape1->getUserPointer());
    // Shapes that do not lead back to an actor in a scene are let through, as there is no filter
    // shader to ask for them.
    if (s0 == nullptr || s1 == nullptr || s0->actor == nullptr || s1->actor == nullptr ||
        s0->actor->scene == nullptr)
        return true;
    uint32_t pairFlags = 0;
    return s0->actor->scene->Filter(*s0, *s1, pairFlags);
}

// Friction and restitution of each new contact point from the two shapes' materials.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                      const btCollisionObjectWrapper* wrap1, int, int)
{
    // Called because CreateActor sets the custom material flag on the bodies. The wrappers give
    // the shapes that touch, children of a compound included, not the bodies' outer shapes.
    const auto* s0 = static_cast<const ShapeImpl*>(wrap0->getCollisionShape()->getUserPointer());
    const auto* s1 = static_cast<const ShapeImpl*>(wrap1->getCollisionShape()->getUserPointer());
    // Without both materials the point keeps the friction and restitution that Bullet gave it.
    if (s0 == nullptr || s1 == nullptr || s0->material == nullptr || s1->material == nullptr)
        return false;
    const Material& m0 = *s0->material;
    const Material& m1 = *s1->material;
    // The dynamic friction goes into Bullet's one friction value per contact.
    point.m_combinedFriction = CombineMaterialValues(m0.getDynamicFriction(), m0.getFrictionCombineMode(),
                                                     m1.getDynamicFriction(), m1.getFrictionCombineMode());
    point.m_combinedRestitution = CombineMaterialValues(m0.getRestitution(), m0.getRestitutionCombineMode(),
                                                        m1.getRestitution(), m1.getRestitutionCombineMode());
    return true;
}
} // namespace

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    // Decides when the broad phase finds two overlapping boxes, before a pair exists. The shape
    // filter is not asked here; that is left to NearCallback.
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    // Parked objects take this path too. ParkObject has set their group and mask to 0, so the test
    // fails and they get no new pairs.
    if (!IsBodyOrTrigger(o0) || !IsBodyOrTrigger(o1))
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    // A body without solid shapes (a trigger's carrier) touches nothing: its pairs would never
    // reach the narrow phase (NearCallback), so they are not made.
    ActorImpl* a0 = ActorOfObject(o0);
    ActorImpl* a1 = ActorOfObject(o1);
    if ((o0->getUserIndex() == kBodyLink && a0 != nullptr && a0->solid.empty()) ||
        (o1->getUserIndex() == kBodyLink && a1 != nullptr && a1->solid.empty()))
        return false;
    return ActorsMayPair(a0, a1, EitherIsTrigger(o0, o1));
}

// --- Foundation ----------------------------------------------------------------------------------

void Foundation::error(ErrorCode code, const char* file, int line, const char* message) const
{
    // The level is a bit mask over the error codes, and codes whose bit is off are dropped
    // silently.
    if ((int32_t(code) & m_ErrorLevel) != 0)
        m_Errors.reportError(code, message, file, line);
}

// Switches Bullet's allocator for the whole process; null hooks bring back Bullet's own. A block
// must be freed under the routing that made it, since BulletAlignedFree reads a pointer stored in
// front of the block.
void RouteBulletMemoryToFoundation(bool route)
{
    if (route && g_Foundation != nullptr)
        btAlignedAllocSetCustomAligned(&BulletAlignedAllocate, &BulletAlignedFree);
    else
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
}

void Foundation::release()
{
    // A call on anything but the current foundation is ignored.
    if (g_Foundation != this)
        return;
    // Bullet goes back to its own allocator before the foundation's memory is gone. Scenes, actors
    // and the physics object have to be released before this, as their blocks came from the
    // foundation.
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    g_Foundation = nullptr;
    // Taken before the destructor runs, because the member must not be read afterwards, and yet
    // the allocator is needed to give back the foundation's own block.
    AllocatorCallback& allocator = m_Allocator;
    this->~Foundation();
    allocator.deallocate(this);
}

Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
{
    // Errors go straight to the callback that was passed in, as there is no foundation to report
    // through at this point.
    if (version != kPhysicsVersion)
    {
        errors.reportError(eINVALID_PARAMETER, "CreateFoundation: wrong version", __FILE__, __LINE__);
        return nullptr;
    }
    if (g_Foundation != nullptr)
    {
        errors.reportError(eINVALID_OPERATION, "CreateFoundation: a foundation exists already", __FILE__,
                           __LINE__);
        return nullptr;
    }
    void* memory = allocator.allocate(sizeof(Foundation), "Foundation", __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    // The foundation lives in memory from its own allocator, which release returns by hand. The
    // global is set before the Bullet hooks are installed, since those hooks allocate through it.
    g_Foundation = new (memory) Foundation(allocator, errors);
    btAlignedAllocSetCustomAligned(&BulletAlignedAllocate, &BulletAlignedFree);
    return g_Foundation;
}

Foundation* GetFoundation()
{
    return g_Foundation;
}

// --- Tasks ---------------------------------------------------------------------------------------

void TaskManager::addReference(LightCpuTask& task)
{
    task.m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void TaskManager::decrReference(LightCpuTask& task)
{
    // fetch_sub gives the count before the call, so 1 means that this was the last reference and
    // this thread runs the task.
    if (task.m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // The run is this thread's last access of the task: a waiter that sees its effect may
        // prepare the task again at once. The continuation is taken off first and gets its
        // reference back after the run.
        LightCpuTask* continuation = task.m_Continuation;
        task.m_Continuation = nullptr;
        task.run();
        if (continuation != nullptr)
            continuation->removeReference();
    }
}

void LightCpuTask::setContinuation(TaskManager& manager, LightCpuTask* continuation)
{
    // Prepares the task for one run: the count starts at 1, and removeReference starts the task
    // when nobody else holds one. The continuation gets an extra reference, so it cannot run
    // before this task has.
    m_TaskManager = &manager;
    m_RefCount.store(1, std::memory_order_release);
    m_Continuation = continuation;
    if (continuation != nullptr)
        continuation->addReference();
}

void LightCpuTask::addReference()
{
    // Before setContinuation there is no manager, and the task merely counts.
    if (m_TaskManager != nullptr)
        m_TaskManager->addReference(*this);
    else
        m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void LightCpuTask::removeReference()
{
    // Only through a manager does the last reference run the task; without one the count goes down
    // and nothing starts.
    if (m_TaskManager != nullptr)
        m_TaskManager->decrReference(*this);
    else
        m_RefCount.fetch_sub(1, std::memory_order_acq_rel);
}

void LightCpuTask::release()
{
    // The pointer is cleared before the reference is given back, so a second call does not signal
    // the continuation twice.
    LightCpuTask* continuation = m_Continuation;
    m_Continuation = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}

// --- Geometry and materials ----------------------------------------------------------------------

GeometryHolder::GeometryHolder(const Geometry& geometry) : type(geometry.getType())
{
    // The type tag decides which member is filled and which cast is valid, so a Geometry must
    // carry the tag of its real class. An unknown tag is stored as invalid, and MakeBulletShape
    // answers null for it.
    switch (type)
    {
    case GeometryType::eBOX:
        box = static_cast<const BoxGeometry&>(geometry);
        break;
    case GeometryType::eSPHERE:
        sphere = static_cast<const SphereGeometry&>(geometry);
        break;
    case GeometryType::eCAPSULE:
        capsule = static_cast<const CapsuleGeometry&>(geometry);
        break;
    case GeometryType::eCONVEXMESH:
        convexMesh = static_cast<const ConvexMeshGeometry&>(geometry);
        break;
    case GeometryType::eTRIANGLEMESH:
        triangleMesh = static_cast<const TriangleMeshGeometry&>(geometry);
        break;
    default:
        type = GeometryType::eINVALID;
        break;
    }
}

const Geometry& GeometryHolder::any() const
{
    // Returns the member that the type tag selects. An invalid holder gives its box member, so
    // check the type before using the result.
    switch (type)
    {
    case GeometryType::eSPHERE:
        return sphere;
    case GeometryType::eCAPSULE:
        return capsule;
    case GeometryType::eCONVEXMESH:
        return convexMesh;
    case GeometryType::eTRIANGLEMESH:
        return triangleMesh;
    default:
        return box;
    }
}

// World box around a geometry at a pose. The inflation multiplies the extents about the centre: 1
// leaves them as they are, 1.1 makes the box ten percent larger. An unknown type gives a box of
// size zero at the position.
Bounds3 GetWorldBounds(const Geometry& geometry, const Transform& pose, float inflation)
{
    const btMatrix3x3 basis(ToBt(pose.q));
    btVector3 extents(0.0f, 0.0f, 0.0f);
    switch (geometry.getType())
    {
    case GeometryType::eBOX:
    {
        const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
        // The absolute rotation matrix gives the half extents of the turned box: (1, 2, 3) turned
        // by 90 degrees about Y becomes (3, 2, 1).
        const btMatrix3x3 absolute = basis.absolute();
        extents = absolute * btVector3(h.x, h.y, h.z);
        break;
    }
    case GeometryType::eSPHERE:
    {
        const float r = static_cast<const SphereGeometry&>(geometry).radius;
        extents = btVector3(r, r, r);
        break;
    }
    case GeometryType::eCAPSULE:
    {
        const auto& c = static_cast<const CapsuleGeometry&>(geometry);
        // The capsule's axis is its local X, the first column of the basis. The half segment is
        // projected on each world axis and the radius is added, so an upright capsule of half
        // height 1 and radius 0.5 reaches 1.5 up and 0.5 sideways.
        const btVector3 axis = basis.getColumn(0) * c.halfHeight;
        extents = btVector3(std::fabs(axis.x()) + c.radius, std::fabs(axis.y()) + c.radius,
                            std::fabs(axis.z()) + c.radius);
        break;
    }
    case GeometryType::eCONVEXMESH:
    case GeometryType::eTRIANGLEMESH:
    {
        // The mesh's scaled local box, turned into the world.
        const Bounds3 local = meshes::ScaledLocalBounds(geometry);
        const btVector3 localCentre = (ToBt(local.minimum) + ToBt(local.maximum)) * 0.5f;
        const btVector3 localExtents = (ToBt(local.maximum) - ToBt(local.minimum)) * 0.5f;
        extents = basis.absolute() * localExtents * inflation;
        // A mesh need not be centred on its origin, so the centre of its local box is turned along
        // with it.
        const btVector3 centre = ToBt(pose.p) + basis * localCentre;
        return Bounds3{FromBt(centre - extents), FromBt(centre + extents)};
    }
    default:
        break;
    }
    extents *= inflation;
    const btVector3 centre = ToBt(pose.p);
    return Bounds3{FromBt(centre - extents), FromBt(centre + extents)};
}

float CombineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB)
{
    // When the two modes differ, the one with the larger enum value wins for both sides, which
    // makes the result independent of the order. For 0.2 and 0.6, minimum gives 0.2, multiply
    // 0.12, maximum 0.6 and the average 0.4.
    switch (std::max(modeA, modeB))
    {
    case CombineMode::eMIN:
        return std::min(a, b);
    case CombineMode::eMULTIPLY:
        return a * b;
    case CombineMode::eMAX:
        return std::max(a, b);
    default:
        return 0.5f * (a + b);
    }
}

// A material lives as long as it is in the materials list or has a use count. It is deleted when
// the last of the two goes, by Material::release or by MaterialRef::Drop.
struct Physics::MaterialTable
{
    // Materials made by createMaterial and not yet released by the caller. The map beside it
    // counts, for each material, the shapes that hold it.
    std::vector<Material*> materials;
    // Materials released from the table that shapes still use.
    std::unordered_map<Material*, int32_t> uses;
};

void MaterialRef::Retain(Material* material)
{
    // The first use creates the entry at 0 and raises it to 1.
    if (material != nullptr && g_Physics != nullptr)
        ++g_Physics->m_Materials->uses[material];
}

void MaterialRef::Drop(Material* material)
{
    if (material == nullptr || g_Physics == nullptr)
        return;
    auto& table = *g_Physics->m_Materials;
    auto found = table.uses.find(material);
    if (found == table.uses.end())
        return;
    // Other shapes still hold the material. At 0 the entry is erased, and the material is deleted
    // here if its owner has already released it from the list.
    if (--found->second > 0)
        return;
    table.uses.erase(found);
    if (std::find(table.materials.begin(), table.materials.end(), material) == table.materials.end())
        KitDelete(material);
}

void Material::release()
{
    if (g_Physics == nullptr)
        return;
    auto& table = *g_Physics->m_Materials;
    auto found = std::find(table.materials.begin(), table.materials.end(), this);
    // A second release finds nothing in the list and does nothing, so one caller cannot take away
    // the hold that shapes have.
    if (found == table.materials.end())
        return;
    table.materials.erase(found);
    // No shape uses the material, so it goes now; otherwise the last MaterialRef::Drop deletes it.
    if (table.uses.find(this) == table.uses.end())
        KitDelete(this);
}

// --- Shapes --------------------------------------------------------------------------------------

ShapeImpl& Shape::Impl()
{
    // The downcast holds because createShape makes shapes as ShapeImpl objects.
    return static_cast<ShapeImpl&>(*this);
}
const ShapeImpl& Shape::Impl() const
{
    return static_cast<const ShapeImpl&>(*this);
}

GeometryType Shape::getGeometryType() const
{
    return Impl().geometry.type;
}

bool Shape::getBoxGeometry(BoxGeometry& geometry) const
{
    if (Impl().geometry.type != GeometryType::eBOX)
        return false;
    geometry = Impl().geometry.box;
    return true;
}

bool Shape::getSphereGeometry(SphereGeometry& geometry) const
{
    if (Impl().geometry.type != GeometryType::eSPHERE)
        return false;
    geometry = Impl().geometry.sphere;
    return true;
}

bool Shape::getCapsuleGeometry(CapsuleGeometry& geometry) const
{
    if (Impl().geometry.type != GeometryType::eCAPSULE)
        return false;
    geometry = Impl().geometry.capsule;
    return true;
}

bool Shape::getConvexMeshGeometry(ConvexMeshGeometry& geometry) const
{
    if (Impl().geometry.type != GeometryType::eCONVEXMESH)
        return false;
    geometry = Impl().geometry.convexMesh;
    return true;
}

bool Shape::getTriangleMeshGeometry(TriangleMeshGeometry& geometry) const
{
    if (Impl().geometry.type != GeometryType::eTRIANGLEMESH)
        return false;
    geometry = Impl().geometry.triangleMesh;
    return true;
}

GeometryHolder Shape::getGeometry() const
{
    return Impl().geometry;
}

namespace
{
// Whether a box, sphere or capsule geometry has the held one's type and sizes (meshes never
// compare equal here).
bool SameSimpleGeometry(const GeometryHolder& held, const Geometry& geometry)
{
    if (held.getType() != geometry.getType())
        return false;
    switch (geometry.getType())
    {
    case GeometryType::eBOX:
    {
        const Vec3& a = held.box.halfExtents;
        const Vec3& b = static_cast<const BoxGeometry&>(geometry).halfExtents;
        // An exact comparison on purpose: the caller uses it to skip work, and any difference at
        // all must lead to a rebuild.
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    case GeometryType::eSPHERE:
        return held.sphere.radius == static_cast<const SphereGeometry&>(geometry).radius;
    case GeometryType::eCAPSULE:
        return held.capsule.radius == static_cast<const CapsuleGeometry&>(geometry).radius &&
               held.capsule.halfHeight == static_cast<const CapsuleGeometry&>(geometry).halfHeight;
    default:
        return false;
    }
}

bool SamePose(const Transform& a, const Transform& b)
{
    return a.p.x == b.p.x && a.p.y == b.p.y && a.p.z == b.p.z && a.q.x == b.q.x && a.q.y == b.q.y &&
           a.q.z == b.q.z && a.q.w == b.q.w;
}
} // namespace

// Replaces the size of a shape but not its kind, since the new geometry must have the same type.
// Touch pairs stay tracked through the change because they are keyed by shape id, so a solid shape
// that still touches after the next step is not reported as newly found.
void Shape::setGeometry(const Geometry& geometry)
{
    ShapeImpl& shape = Impl();
    if (geometry.getType() != shape.geometry.type || !ValidGeometry(geometry))
    {
        Report(eINVALID_PARAMETER, "Shape::setGeometry: the geometry is invalid or of another type",
               __LINE__);
        return;
    }
    ActorImpl* actor = shape.actor;
    const bool inWorld = actor->bodyInWorld;
    // A trigger keeps its proxy and pairs when the geometry stays the same; else only its own
    // object is made again, and the body keeps its proxy and pairs.
    const bool trigger = shape.IsTrigger();
    if (trigger && SameSimpleGeometry(shape.geometry, geometry))
        return;
    if (inWorld)
    {
        if (trigger)
            actor->RemoveTriggerObject(shape);
        else
            actor->RemoveFromWorld();
    }
    // The world no longer holds the object that uses this shape. An old compound still points to
    // it, but RebuildBody replaces and deletes that compound below without touching the child.
    delete shape.btShape;
    const GeometryHolder previous = shape.geometry;
    shape.geometry = GeometryHolder(geometry);
    // The new mesh is retained before the old one is released, so a mesh that both geometries
    // share is held throughout.
    meshes::Retain(shape.geometry);
    meshes::Release(previous);
    shape.btShape = MakeBulletShape(shape.geometry);
    // The child filter and the material callback find the kit shape through this pointer, so each
    // newly built Bullet shape needs it.
    shape.btShape->setUserPointer(&shape);
    if (shape.triggerObject != nullptr)
        shape.triggerObject->setCollisionShape(shape.btShape);
    // The body's shape or compound refers to the deleted Bullet shape until this call has replaced
    // it.
    if (!trigger)
        actor->RebuildBody();
    if (inWorld)
    {
        if (trigger)
        {
            // The trigger object is placed from the stored pose, which may be older than the body
            // after a step.
            actor->ReadPoseFromBody();
            actor->AddTriggerObject(shape);
        }
        else
            actor->AddToWorld();
    }
}

void Shape::setLocalPose(const Transform& pose)
{
    ShapeImpl& shape = Impl();
    // A trigger set again where it is keeps its object and bounds as they are.
    if (shape.IsTrigger() && SamePose(shape.localPose, pose))
        return;
    // Three cases follow: a child of a compound is moved in place, a solid shape used directly
    // forces a rebuild, and a trigger just has its object moved.
    shape.localPose = pose;
    ActorImpl* actor = shape.actor;
    if (shape.IsSolid())
    {
        if (actor->compound != nullptr)
        {
            const auto found = std::find(actor->solid.begin(), actor->solid.end(), &shape);
            if (found != actor->solid.end())
            {
                // The position in the solid list is the child index. The child's pose is relative
                // to the centre of mass, where the body's origin lies. The body stays in the world
                // with its pairs, so its bounds are refreshed separately.
                actor->compound->updateChildTransform(int(found - actor->solid.begin()),
                                                      actor->cmass.inverse() * ToBt(pose), true);
                if (actor->bodyInWorld && actor->scene != nullptr)
                    actor->scene->world->updateSingleAabb(actor->body);
            }
        }
        else
        {
            // A shape that the body uses directly has no pose of its own in Bullet. Moving it off
            // the body's origin needs a compound, and RebuildBody makes that choice.
            const bool inWorld = actor->bodyInWorld;
            if (inWorld)
                actor->RemoveFromWorld();
            actor->RebuildBody();
            if (inWorld)
                actor->AddToWorld();
        }
    }
    actor->SyncTriggers();
}

Transform Shape::getLocalPose() const
{
    return Impl().localPose;
}

// A trigger has pairs of its own to ask again. For a solid shape the pairs of the whole body are
// asked again, because the body is one object in the broad phase.
void Shape::setSimulationFilterData(const FilterData& data)
{
    ShapeImpl& shape = Impl();
    shape.simulationFilter = data;
    if (shape.actor->scene != nullptr)
    {
        if (shape.triggerObject != nullptr)
            shape.actor->scene->Refilter(shape.triggerObject);
        else if (shape.actor->bodyInWorld)
            shape.actor->scene->Refilter(shape.actor->body);
    }
}

FilterData Shape::getSimulationFilterData() const
{
    return Impl().simulationFilter;
}

void Shape::setQueryFilterData(const FilterData& data)
{
    Impl().queryFilter = data;
}

FilterData Shape::getQueryFilterData() const
{
    return Impl().queryFilter;
}

// The two kinds exclude each other, and a change can move a shape between the body and an object
// of its own. The actor therefore leaves the world, is rebuilt and returns.
void Shape::setFlags(uint8_t flags)
{
    ShapeImpl& shape = Impl();
    if ((flags & eSIMULATION_SHAPE) != 0 && (flags & eTRIGGER_SHAPE) != 0)
    {
        Report(eINVALID_PARAMETER, "Shape::setFlags: a shape cannot be a simulation shape and a trigger",
               __LINE__);
        return;
    }
    if (flags == shape.flags)
        return;
    ActorImpl* actor = shape.actor;
    const bool inWorld = actor->bodyInWorld;
    if (inWorld)
        actor->RemoveFromWorld();
    // Compared while the shape still has its old flags. A change of kind ends its touch pairs with
    // a lost report now, since a trigger pair and a contact pair are reported through different
    // calls.
    if (actor->scene != nullptr && (shape.IsTrigger() != ((flags & eTRIGGER_SHAPE) != 0) ||
                                    shape.IsSolid() != ((flags & eSIMULATION_SHAPE) != 0)))
        actor->scene->ForgetShapePairs(shape, false);
    shape.flags = flags;
    actor->RebuildBody();
    if (inWorld)
        actor->AddToWorld();
}

void Shape::setFlag(ShapeFlag flag, bool value)
{
    // Adding the trigger flag to a simulation shape is refused by setFlags; clear the other flag
    // first.
    setFlags(value ? uint8_t(Impl().flags | flag) : uint8_t(Impl().flags & ~flag));
}

uint8_t Shape::getFlags() const
{
    return Impl().flags;
}

void Shape::setContactOffset(float offset)
{
    // Read when reports are made, as part of the distance below which a contact point counts, so a
    // change works from the next report on.
    Impl().contactOffset = offset;
}

float Shape::getContactOffset() const
{
    return Impl().contactOffset;
}

void Shape::setRestOffset(float offset)
{
    Impl().restOffset = offset;
}

float Shape::getRestOffset() const
{
    return Impl().restOffset;
}

void Shape::setMaterials(Material* const* materials, uint16_t count)
{
    ShapeImpl& shape = Impl();
    // The first material is used for the whole shape; an empty list or a null array leaves the
    // shape without one.
    Material* material = count > 0 && materials != nullptr ? materials[0] : nullptr;
    // Retain comes before Drop so that setting the same material again takes the count from 1 to 2
    // and back to 1. The other order would reach 0 and could delete a released material while it
    // is being set.
    MaterialRef::Retain(material);
    MaterialRef::Drop(shape.material);
    shape.material = material;
}

Material* Shape::getMaterial() const
{
    return Impl().material;
}

RigidActor* Shape::getActor() const
{
    return Impl().actor->face;
}

uint64_t Shape::getId() const
{
    return Impl().id;
}

uint32_t ContactPair::extractContacts(ContactPairPoint* buffer, uint32_t size) const
{
    // Copies at most size points and returns how many were copied, not how many there are.
    const uint32_t count = std::min<uint32_t>(contactCount, size);
    if (count > 0)
        std::memcpy(buffer, points, count * sizeof(ContactPairPoint));
    return count;
}

// --- Actors --------------------------------------------------------------------------------------

void ActorImpl::RebuildBody()
{
    // Derives the body's collision shape from the shape list. Callers take the actor out of the
    // world first, since Bullet does not expect a body in a world to change its shape unannounced;
    // AddToWorld then computes new bounds.
    solid.clear();
    for (ShapeImpl* shape : shapes)
    {
        if (shape->IsSolid())
            solid.push_back(shape);
    }
    btCollisionShape* bodyShape = nullptr;
    btCompoundShape* oldCompound = compound;
    compound = nullptr;
    // A lone shape whose pose matches the centre of mass needs no compound. With both at (0, 1, 0)
    // the product is the identity and the shape is used directly, while at (0, 2, 0) it needs a
    // child offset of (0, 1, 0).
    if (solid.size() == 1 && IsIdentity(cmass.inverse() * ToBt(solid[0]->localPose)))
        bodyShape = solid[0]->btShape;
    else if (!solid.empty())
    {
        // Above eight children the compound gets its own bounding tree; for fewer, Bullet goes
        // through the children one by one.
        compound = new btCompoundShape(solid.size() > 8);
        for (ShapeImpl* shape : solid)
            compound->addChildShape(cmass.inverse() * ToBt(shape->localPose), shape->btShape);
        bodyShape = compound;
    }
    else
    {
        // The body always needs some shape, so an actor with triggers alone, or with no shapes
        // yet, carries an empty one that is kept for reuse.
        if (empty == nullptr)
            empty = new btEmptyShape();
        bodyShape = empty;
    }
    // The body switches to the new shape before the old compound is deleted, so it never points to
    // freed memory. The compound does not own its children, and they survive its deletion.
    body->setCollisionShape(bodyShape);
    body->setUserIndex2((IsDynamic() ? kObjectDynamic : 0) | (compound != nullptr ? kObjectCompound : 0));
    delete oldCompound;
    UpdateMassProperties();
}

void ActorImpl::UpdateMassProperties()
{
    // Static actors were made with mass 0 and keep it.
    if (!IsDynamic())
        return;
    if (IsKinematic())
    {
        // Bullet marks a body static when its mass is set to 0. That bit is cleared again and the
        // kinematic one set, so the world keeps the body among its moving bodies.
        body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    else
    {
        // The way back from kinematic: the flag goes first, then the stored mass and inertia
        // return, as the kinematic state had zeroed them in the body but not in the actor.
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(mass, inertia);
    }
    body->updateInertiaTensor();
}

void ActorImpl::AddToWorld()
{
    // Calling this without a scene or twice has no effect, so callers need not track the state
    // themselves.
    if (scene == nullptr || bodyInWorld)
        return;
    // Both transforms are set. Bullet works out a kinematic body's velocity from the difference
    // between them, and an old interpolation transform would look like a jump.
    body->setWorldTransform(BodyTransform());
    body->setInterpolationWorldTransform(BodyTransform());
    // All group and mask bits are set, which leaves the decision on pairs to OverlapFilter.
    scene->world->addRigidBody(body, -1, -1);
    // Bullet's insertion leaves out the contact threshold that its bounds updates add.
    scene->queryBoundsStale = true;
    // Joining the world gives a body the world's gravity, so it has to be cleared after the
    // insertion and not before.
    if (gravityDisabled || !IsDynamic())
        body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    // A kinematic body is moved by its owner and not by forces; without this state Bullet could
    // put it to sleep between moves.
    if (IsKinematic())
        body->setActivationState(DISABLE_DEACTIVATION);
    bodyInWorld = true;
    // A disabled actor keeps its setting when it joins a scene or is rebuilt; its trigger objects
    // are parked as they are added below.
    if (parked)
        ParkObject(*body);
    for (ShapeImpl* shape : shapes)
    {
        if (shape->IsTrigger())
            AddTriggerObject(*shape);
    }
}

// Changes the kind, the activation state and the filter bits together. The kind hides the object
// from the kit's own tests, the state keeps the step away from it, and the zero bits stop new
// pairs in the broad phase.
void ActorImpl::ParkObject(btCollisionObject& object)
{
    if (object.getUserIndex() == kBodyLink)
        object.setUserIndex(kParkedBodyLink);
    else if (object.getUserIndex() == kTriggerLink)
        object.setUserIndex(kParkedTriggerLink);
    object.forceActivationState(DISABLE_SIMULATION);
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
    {
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        // A body without solid shapes never has pairs to drop.
        const bool pairless = &object == body && solid.empty();
        // Takes the contacts off the pairs made before parking; NearCallback then turns those
        // pairs away because of the parked kind.
        if (scene != nullptr && !pairless)
            scene->Refilter(&object);
    }
}

void ActorImpl::UnparkObject(btCollisionObject& object)
{
    // Read before the index changes, as the activation state below depends on the kind that the
    // object had.
    const bool trigger = object.getUserIndex() == kParkedTriggerLink;
    if (object.getUserIndex() == kParkedBodyLink)
        object.setUserIndex(kBodyLink);
    else if (trigger)
        object.setUserIndex(kTriggerLink);
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
    {
        proxy->m_collisionFilterGroup = -1;
        proxy->m_collisionFilterMask = -1;
    }
    // The states the world gave the object when it joined.
    if (trigger ? IsDynamic() : IsKinematic())
        object.forceActivationState(DISABLE_DEACTIVATION);
    else
    {
        // The state is forced because an ordinary change of state does not leave the disabled
        // state; the activate call then also clears the time that Bullet has counted towards
        // sleep.
        object.forceActivationState(ACTIVE_TAG);
        object.activate(true);
    }
}

// The actor must be in a scene and its pose current, as both are used without a test. The trigger
// must not have an object yet, since the old one would be lost.
void ActorImpl::AddTriggerObject(ShapeImpl& shape)
{
    auto* object = new btCollisionObject();
    object->setCollisionShape(shape.btShape);
    object->setUserIndex(kTriggerLink);
    object->setUserIndex2(IsDynamic() ? kObjectDynamic : 0);
    object->setUserPointer(&shape);
    // A trigger makes contact points but pushes nothing. It counts as kinematic on a dynamic
    // actor, which moves it along, and as static otherwise.
    object->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (IsDynamic() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // Bullet skips a pair in which both objects are inactive; a moving trigger that stays awake
    // still meets sleeping bodies.
    if (IsDynamic())
        object->setActivationState(DISABLE_DEACTIVATION);
    object->setWorldTransform(ShapeWorldTransform(shape));
    scene->world->addCollisionObject(object, -1, -1);
    // Bullet's insertion leaves out the contact threshold that its bounds updates add.
    scene->queryBoundsStale = true;
    shape.triggerObject = object;
    if (parked)
        ParkObject(*object);
}

void ActorImpl::RemoveTriggerObject(ShapeImpl& shape)
{
    // Null means that the shape is no trigger or is out of the world, so RemoveFromWorld can call
    // this for all shapes.
    if (shape.triggerObject == nullptr)
        return;
    scene->world->removeCollisionObject(shape.triggerObject);
    delete shape.triggerObject;
    shape.triggerObject = nullptr;
}

void ActorImpl::RemoveFromWorld()
{
    if (scene == nullptr || !bodyInWorld)
        return;
    // Saves where the simulation has left the body. AddToWorld places the body from this pose, and
    // without the line a rebuild would throw the actor back to an older place.
    ReadPoseFromBody();
    scene->world->removeRigidBody(body);
    for (ShapeImpl* shape : shapes)
        RemoveTriggerObject(*shape);
    bodyInWorld = false;
}

void ActorImpl::SyncTriggers(bool updateBounds)
{
    // For a dynamic actor the triggers have to follow the body, so the pose is taken from it
    // first.
    ReadPoseFromBody();
    for (ShapeImpl* shape : shapes)
    {
        if (shape->triggerObject != nullptr)
        {
            // A move keeps the trigger's proxy and its pairs: its bounds follow, and the broad
            // phase finds the new pairs from them instead of the pairs piling up where it was.
            shape->triggerObject->setWorldTransform(ShapeWorldTransform(*shape));
            if (scene == nullptr)
                continue;
            if (updateBounds)
                scene->world->updateSingleAabb(shape->triggerObject);
            else
                scene->queryBoundsStale = true;
        }
    }
}

void ActorImpl::ApplyCcd()
{
    // Bullet treats a motion threshold of 0 as continuous detection switched off.
    if ((rigidBodyFlags & eENABLE_CCD) == 0)
    {
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
        return;
    }
    btVector3 centre;
    btScalar radius = 0.0f;
    body->getCollisionShape()->getBoundingSphere(centre, radius);
    // For a bounding radius of 1 the swept test starts when a step moves the body by more than
    // 0.5, and it uses a sphere of radius 0.2. The values come from the current shape and are set
    // when the actor joins a scene or a body flag changes.
    body->setCcdMotionThreshold(radius * 0.5f);
    body->setCcdSweptSphereRadius(radius * 0.2f);
}

ActorType RigidActor::getType() const
{
    return Impl().type;
}

Scene* RigidActor::getScene() const
{
    return Impl().scene;
}

Transform RigidActor::getGlobalPose() const
{
    // Logically const: the stored pose is a cached copy that is brought up to date from the body.
    ActorImpl& actor = const_cast<ActorImpl&>(Impl());
    actor.ReadPoseFromBody();
    return FromBt(actor.pose);
}

void RigidActor::setGlobalPose(const Transform& pose, bool autowake)
{
    ActorImpl& actor = Impl();
    actor.pose = ToBt(pose);
    // Writing both transforms makes this a teleport: a kinematic body gains no velocity from it,
    // unlike a move through setKinematicTarget.
    actor.body->setWorldTransform(actor.BodyTransform());
    actor.body->setInterpolationWorldTransform(actor.BodyTransform());
    // A disabled actor's objects take the pose alone: no pair or query sees their bounds, which
    // follow once when it is enabled again.
    if (actor.parked)
    {
        for (ShapeImpl* shape : actor.shapes)
        {
            if (shape->triggerObject != nullptr)
                shape->triggerObject->setWorldTransform(actor.ShapeWorldTransform(*shape));
        }
        return;
    }
    // This reads the pose back from the body, which was given the new transform just above, so the
    // order matters.
    actor.SyncTriggers();
    if (actor.bodyInWorld)
    {
        actor.scene->world->updateSingleAabb(actor.body);
        if (autowake && actor.IsDynamic())
            actor.body->activate(true);
    }
}

// Adds a shape that the actor owns. It returns null, after a report, for invalid geometry or for
// the simulation and trigger flags together. Adding a solid shape takes the body out of the world
// and back, which makes its pairs anew.
Shape* RigidActor::createShape(const Geometry& geometry, Material* const* materials, uint16_t count,
                               uint8_t flags, const Transform& localPose)
{
    if (!ValidGeometry(geometry))
    {
        Report(eINVALID_PARAMETER, "RigidActor::createShape: invalid geometry", __LINE__);
        return nullptr;
    }
    if ((flags & eSIMULATION_SHAPE) != 0 && (flags & eTRIGGER_SHAPE) != 0)
    {
        Report(eINVALID_PARAMETER,
               "RigidActor::createShape: a shape cannot be a simulation shape and a trigger", __LINE__);
        return nullptr;
    }
    ActorImpl& actor = Impl();
    ShapeImpl* shape = KitNew<ShapeImpl>();
    shape->actor = &actor;
    shape->id = g_NextShapeId.fetch_add(1, std::memory_order_relaxed);
    shape->geometry = GeometryHolder(geometry);
    meshes::Retain(shape->geometry);
    shape->btShape = MakeBulletShape(shape->geometry);
    // Set before the shape can enter a world, as the collision callbacks read it at the first
    // contact.
    shape->btShape->setUserPointer(shape);
    shape->flags = flags;
    shape->localPose = localPose;
    shape->setMaterials(materials, count);
    const bool inWorld = actor.bodyInWorld;
    // A trigger leaves the body as it is: only its own object joins the world.
    if (shape->IsTrigger())
    {
        actor.shapes.push_back(shape);
        if (inWorld)
        {
            // A dynamic actor's pose is where its body is now, the last step included.
            actor.ReadPoseFromBody();
            actor.AddTriggerObject(*shape);
        }
        return shape;
    }
    if (inWorld)
        actor.RemoveFromWorld();
    // Added after the removal and before the rebuild, so RebuildBody sees the new shape and
    // AddToWorld makes a complete body.
    actor.shapes.push_back(shape);
    actor.RebuildBody();
    if (inWorld)
        actor.AddToWorld();
    return shape;
}

// Detaching also frees the shape, so the caller's reference is dead afterwards. A shape of another
// actor is ignored.
void RigidActor::detachShape(Shape& detached, bool wakeOnLostTouch)
{
    ActorImpl& actor = Impl();
    ShapeImpl& shape = static_cast<ShapeImpl&>(detached);
    const auto found = std::find(actor.shapes.begin(), actor.shapes.end(), &shape);
    if (found == actor.shapes.end())
        return;
    const bool inWorld = actor.bodyInWorld;
    // A trigger's own object leaves alone; the body keeps its proxy and pairs.
    const bool trigger = shape.IsTrigger();
    if (inWorld)
    {
        if (trigger)
            actor.RemoveTriggerObject(shape);
        else
            actor.RemoveFromWorld();
    }
    // Pending reports and tracked pairs drop their pointers to the shape while it still exists,
    // because the lost report needs its id and its actor.
    if (actor.scene != nullptr)
        actor.scene->ForgetShapePairs(shape, false);
    actor.shapes.erase(found);
    if (!trigger)
        actor.RebuildBody();
    if (inWorld)
    {
        if (!trigger)
            actor.AddToWorld();
        if (wakeOnLostTouch && actor.IsDynamic())
            actor.body->activate(true);
    }
    // Last, when neither the world, the compound nor the reports point to the shape any more.
    MaterialRef::Drop(shape.material);
    delete shape.btShape;
    meshes::Release(shape.geometry);
    KitDelete(&shape);
}

// Switches the actor off without taking its objects out of the world, which keeps the broad-phase
// proxies. Outside a scene only the setting is stored, and AddToWorld applies it later.
void RigidActor::setSimulationDisabled(bool disabled)
{
    ActorImpl& actor = Impl();
    if (actor.parked == disabled)
        return;
    // The pairs end now with a lost report that carries no actor for this side, as if the actor
    // had left the scene.
    if (disabled && actor.scene != nullptr)
    {
        for (ShapeImpl* shape : actor.shapes)
            actor.scene->ForgetShapePairs(*shape, true);
    }
    actor.parked = disabled;
    if (!actor.bodyInWorld)
        return;
    if (disabled)
        actor.ParkObject(*actor.body);
    else
        actor.UnparkObject(*actor.body);
    // Triggers that join later are parked by AddTriggerObject itself.
    for (ShapeImpl* shape : actor.shapes)
    {
        if (shape->triggerObject == nullptr)
            continue;
        if (disabled)
            actor.ParkObject(*shape->triggerObject);
        else
            actor.UnparkObject(*shape->triggerObject);
    }
    // The proxies' bounds are brought up to date where the actor lies now.
    if (!disabled)
    {
        // A body without solid shapes pairs with nothing and answers no query: its bounds stay.
        if (!actor.solid.empty())
            actor.scene->world->updateSingleAabb(actor.body);
        actor.SyncTriggers(true);
    }
}

bool RigidActor::isSimulationDisabled() const
{
    return Impl().parked;
}

uint32_t RigidActor::getNbShapes() const
{
    return uint32_t(Impl().shapes.size());
}

uint32_t RigidActor::getShapes(Shape** buffer, uint32_t size, uint32_t start) const
{
    const auto& shapes = Impl().shapes;
    uint32_t count = 0;
    // Leaves out the first start shapes and fills at most size entries, so a caller can read the
    // list in portions.
    for (size_t i = start; i < shapes.size() && count < size; ++i)
        buffer[count++] = shapes[i];
    return count;
}

// Frees the actor, its shapes and its Bullet objects, and leaves its scene first. All pointers to
// the actor and to its shapes are dead afterwards.
void RigidActor::release()
{
    ActorImpl* actor = &Impl();
    // Must come first: it takes the body and the trigger objects out of the world and ends the
    // touch pairs, both of which need the shapes alive.
    if (actor->scene != nullptr)
        actor->scene->removeActor(*this, true);
    for (ShapeImpl* shape : actor->shapes)
    {
        MaterialRef::Drop(shape->material);
        delete shape->btShape;
        meshes::Release(shape->geometry);
        KitDelete(shape);
    }
    actor->shapes.clear();
    actor->solid.clear();
    delete actor->body;
    delete actor->compound;
    delete actor->empty;
    // Read before the ActorImpl is deleted, as the type is needed to delete the face as the class
    // it was made with.
    const bool dynamic = actor->IsDynamic();
    KitDelete(actor);
    if (dynamic)
        KitDelete(static_cast<RigidDynamic*>(this));
    else
        KitDelete(static_cast<RigidStatic*>(this));
}

void RigidDynamic::setMass(float mass)
{
    // The inertia stays as it is; setMassAndUpdateInertia derives it from the shapes. On a
    // kinematic actor the value is stored and reaches the body when the flag is cleared.
    Impl().mass = mass;
    Impl().UpdateMassProperties();
}

float RigidDynamic::getMass() const
{
    return Impl().mass;
}

void RigidDynamic::setMassAndUpdateInertia(float mass)
{
    ActorImpl& actor = Impl();
    actor.mass = mass;
    btVector3 inertia(1.0f, 1.0f, 1.0f);
    // Bullet computes the inertia from the body's current shape. Without solid shapes or with a
    // mass of 0 it stays at (1, 1, 1), so call this after the shapes were added.
    if (!actor.solid.empty() && mass > 0.0f)
        actor.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    actor.inertia = inertia;
    actor.UpdateMassProperties();
}

void RigidDynamic::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    Impl().inertia = ToBt(inertia);
    Impl().UpdateMassProperties();
}

Vec3 RigidDynamic::getMassSpaceInertiaTensor() const
{
    return FromBt(Impl().inertia);
}

void RigidDynamic::setCMassLocalPose(const Transform& pose)
{
    ActorImpl& actor = Impl();
    // The pose is derived from the body through the old centre of mass, so it must be read before
    // cmass changes. The actor itself stays where it is and the body's origin moves.
    actor.ReadPoseFromBody();
    const bool inWorld = actor.bodyInWorld;
    if (inWorld)
        actor.RemoveFromWorld();
    actor.cmass = ToBt(pose);
    actor.cmassIsIdentity = IsIdentity(actor.cmass);
    // The children's transforms are relative to the centre of mass, so the body's shape is built
    // again; a single shape may now need a compound or no longer need one.
    actor.RebuildBody();
    actor.body->setWorldTransform(actor.BodyTransform());
    actor.body->setInterpolationWorldTransform(actor.BodyTransform());
    if (inWorld)
        actor.AddToWorld();
}

Transform RigidDynamic::getCMassLocalPose() const
{
    return FromBt(Impl().cmass);
}

void RigidDynamic::setLinearVelocity(const Vec3& velocity, bool autowake)
{
    Impl().body->setLinearVelocity(ToBt(velocity));
    if (autowake && Impl().bodyInWorld)
        Impl().body->activate(true);
}

Vec3 RigidDynamic::getLinearVelocity() const
{
    return FromBt(Impl().body->getLinearVelocity());
}

void RigidDynamic::setAngularVelocity(const Vec3& velocity, bool autowake)
{
    Impl().body->setAngularVelocity(ToBt(velocity));
    if (autowake && Impl().bodyInWorld)
        Impl().body->activate(true);
}

Vec3 RigidDynamic::getAngularVelocity() const
{
    return FromBt(Impl().body->getAngularVelocity());
}

void RigidDynamic::setLinearDamping(float damping)
{
    Impl().body->setDamping(damping, Impl().body->getAngularDamping());
}

void RigidDynamic::setAngularDamping(float damping)
{
    Impl().body->setDamping(Impl().body->getLinearDamping(), damping);
}

void RigidDynamic::setRigidBodyFlag(RigidBodyFlag flag, bool value)
{
    ActorImpl& actor = Impl();
    const uint8_t flags =
        value ? uint8_t(actor.rigidBodyFlags | flag) : uint8_t(actor.rigidBodyFlags & ~flag);
    // Setting a flag to the value it has changes nothing and keeps a pending kinematic target.
    if (flags == actor.rigidBodyFlags)
        return;
    const bool inWorld = actor.bodyInWorld;
    // A change between kinematic and simulated alters which pairs are allowed, the activation
    // state and the gravity, and joining the world anew sets all three. Other flags leave the body
    // in place.
    if (inWorld && flag == eKINEMATIC)
        actor.RemoveFromWorld();
    actor.rigidBodyFlags = flags;
    // A target belongs to the kinematic state in which it was given and must not move the body
    // after a change.
    actor.hasKinematicTarget = false;
    actor.UpdateMassProperties();
    actor.ApplyCcd();
    if (inWorld && flag == eKINEMATIC)
    {
        actor.AddToWorld();
        actor.body->activate(true);
    }
}

uint8_t RigidDynamic::getRigidBodyFlags() const
{
    return Impl().rigidBodyFlags;
}

void RigidDynamic::setRigidDynamicLockFlags(uint8_t flags)
{
    ActorImpl& actor = Impl();
    actor.lockFlags = flags;
    // A factor of 0 removes all motion that the solver would add along that axis, while 1 leaves
    // it free.
    actor.body->setLinearFactor(btVector3((flags & eLOCK_LINEAR_X) ? 0.0f : 1.0f,
                                          (flags & eLOCK_LINEAR_Y) ? 0.0f : 1.0f,
                                          (flags & eLOCK_LINEAR_Z) ? 0.0f : 1.0f));
    actor.body->setAngularFactor(btVector3((flags & eLOCK_ANGULAR_X) ? 0.0f : 1.0f,
                                           (flags & eLOCK_ANGULAR_Y) ? 0.0f : 1.0f,
                                           (flags & eLOCK_ANGULAR_Z) ? 0.0f : 1.0f));
}

uint8_t RigidDynamic::getRigidDynamicLockFlags() const
{
    return Impl().lockFlags;
}

void RigidDynamic::setGravityDisabled(bool disabled)
{
    ActorImpl& actor = Impl();
    actor.gravityDisabled = disabled;
    int bodyFlags = actor.body->getFlags();
    // The body flag keeps the world's gravity away when the body joins a scene or the scene's
    // gravity changes. The present gravity is set separately, as the flag alone does not clear it.
    bodyFlags = disabled ? (bodyFlags | BT_DISABLE_WORLD_GRAVITY) : (bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
    actor.body->setFlags(bodyFlags);
    if (disabled)
        actor.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    else if (actor.scene != nullptr)
        actor.body->setGravity(actor.scene->world->getGravity());
}

bool RigidDynamic::isGravityDisabled() const
{
    return Impl().gravityDisabled;
}

void RigidDynamic::setKinematicTarget(const Transform& target)
{
    ActorImpl& actor = Impl();
    if (!actor.IsKinematic())
    {
        Report(eINVALID_OPERATION, "RigidDynamic::setKinematicTarget: the actor is not kinematic", __LINE__);
        return;
    }
    // Stored and not applied: RunStep moves the body at the start of the next step. A second
    // target before that replaces the first.
    actor.kinematicTarget = ToBt(target);
    actor.hasKinematicTarget = true;
}

bool RigidDynamic::getKinematicTarget(Transform& target) const
{
    const ActorImpl& actor = Impl();
    if (!actor.IsKinematic() || !actor.hasKinematicTarget)
        return false;
    target = FromBt(actor.kinematicTarget);
    return true;
}

bool RigidDynamic::isSleeping() const
{
    // Asks Bullet for the island state. A kinematic actor in a scene is kept from sleeping by
    // AddToWorld.
    return Impl().body->getActivationState() == ISLAND_SLEEPING;
}

void RigidDynamic::wakeUp()
{
    if (Impl().bodyInWorld)
        Impl().body->activate(true);
}

void RigidDynamic::addForce(const Vec3& force, ForceMode mode, bool autowake)
{
    ActorImpl& actor = Impl();
    // A kinematic body has no mass for Bullet, so forces are ignored and not stored.
    if (actor.IsKinematic())
        return;
    if (mode == ForceMode::eIMPULSE)
        actor.body->applyCentralImpulse(ToBt(force));
    else
        actor.body->applyCentralForce(ToBt(force));
    if (autowake && actor.bodyInWorld)
        actor.body->activate(true);
}

void RigidDynamic::putToSleep()
{
    if (!Impl().IsKinematic())
    {
        // The velocities are cleared so that the body does not go on with its old motion when
        // something wakes it.
        Impl().body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        Impl().body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        Impl().body->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidDynamic::setSleepThreshold(float threshold)
{
    Impl().sleepThreshold = threshold;
    // Kept in the actor for the getter, because Bullet holds just the speeds derived from it.
    ApplySleepThreshold(*Impl().body, threshold);
}

float RigidDynamic::getSleepThreshold() const
{
    return Impl().sleepThreshold;
}

void RigidDynamic::setMaxAngularVelocity(float velocity)
{
    // Stored here and applied by KitWorld in each step; the present velocity is not changed by
    // this call.
    Impl().maxAngularVelocity = velocity;
}

float RigidDynamic::getMaxAngularVelocity() const
{
    return Impl().maxAngularVelocity;
}

void RigidDynamic::setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations)
{
    // RunStep takes the largest position count among the awake simulated actors for the whole
    // step, so a high value for one actor costs time for all.
    Impl().positionIterations = positionIterations;
    Impl().velocityIterations = velocityIterations;
}

void RigidDynamic::getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const
{
    positionIterations = Impl().positionIterations;
    velocityIterations = Impl().velocityIterations;
}

// --- Scene ---------------------------------------------------------------------------------------

SceneImpl& Scene::Impl()
{
    return static_cast<SceneImpl&>(*this);
}
const SceneImpl& Scene::Impl() const
{
    return static_cast<const SceneImpl&>(*this);
}

void StepTask::run()
{
    scene->RunStep();
}

void StepTask::release()
{
    // All that is needed from the scene is read before the flag is set. Once stepDone is visible,
    // the waiting thread may clear completion, start another step or release the scene.
    SceneImpl* owner = scene;
    LightCpuTask* completion = owner->completion;
    owner->stepDone.store(true, std::memory_order_release);
    if (completion != nullptr)
        completion->removeReference();
}

// Does the work of one step, on the dispatcher's thread if there is one. Before Bullet steps,
// kinematic bodies go to their targets and the triggers to their actors; the reports are made
// later, in fetchResults.
void SceneImpl::RunStep()
{
    for (ActorImpl* actor : actors)
    {
        if (actor->IsKinematic() && actor->hasKinematicTarget && actor->bodyInWorld)
        {
            // The interpolation transform is left at the old place on purpose. Bullet derives the
            // kinematic velocity from the difference, so bodies that rest on the actor are carried
            // or pushed.
            actor->pose = actor->kinematicTarget;
            actor->body->setWorldTransform(actor->BodyTransform());
            actor->hasKinematicTarget = false;
        }
        // Trigger objects follow their dynamic actor from where the last step left it.
        if (actor->IsDynamic() && actor->HasTriggerObjects())
            actor->SyncTriggers(false);
    }
    // Bullet's solver has one iteration count: the step takes the largest position iteration
    // count of the awake simulated bodies (a body asking for more gets them, with its neighbours).
    uint32_t iterations = 0;
    // With awake actors that ask for 4 and 8 iterations the step uses 8. Sleeping and kinematic
    // actors do not count.
    for (const ActorImpl* actor : actors)
    {
        if (actor->IsSimulatedDynamic() && actor->bodyInWorld && actor->body->isActive())
            iterations = std::max(iterations, actor->positionIterations);
    }
    // With no awake body the solver keeps the count of the step before.
    if (iterations > 0)
        world->getSolverInfo().m_numIterations = int(iterations);
    // Zero substeps tell Bullet to advance once by the whole time and not in fixed parts. A time
    // of 0 or less skips the step, though the kinematic targets above have been applied.
    if (stepDelta > 0.0f)
        world->stepSimulation(stepDelta, 0, stepDelta);
    // Stepping moves bodies, so queries have to refresh the bounds before they trust them.
    queryBoundsStale = true;
}

// Starts a step. With a dispatcher the call returns while the step may still be running, and the
// world must be left alone until checkResults answers true. Without one the step is complete on
// return, but fetchResults is still needed.
void Scene::simulate(float dt, LightCpuTask* completion)
{
    SceneImpl& scene = Impl();
    if (scene.stepStarted)
    {
        Report(eINVALID_OPERATION, "Scene::simulate: the last step's results were not fetched", __LINE__);
        return;
    }
    scene.stepStarted = true;
    // Cleared before the task is submitted; otherwise the flag from the last step could pass for
    // the end of this one.
    scene.stepDone.store(false, std::memory_order_release);
    scene.stepDelta = dt;
    scene.completion = completion;
    // Keeps the completion from running until StepTask::release gives the reference back.
    if (completion != nullptr)
        completion->addReference();
    scene.stepTask.scene = &scene;
    if (scene.desc.cpuDispatcher != nullptr)
        scene.desc.cpuDispatcher->submitTask(scene.stepTask);
    else
    {
        // The same order that a dispatcher has to keep: release signals the end, so it must follow
        // run.
        scene.stepTask.run();
        scene.stepTask.release();
    }
}

bool Scene::checkResults(bool block)
{
    SceneImpl& scene = Impl();
    // Without a step in flight there is nothing to wait for, so a blocking call returns at once.
    if (!scene.stepStarted)
        return false;
    // Waits by yielding and does not sleep, which suits a short remainder of a step.
    while (block && !scene.stepDone.load(std::memory_order_acquire))
        std::this_thread::yield();
    return scene.stepDone.load(std::memory_order_acquire);
}

bool Scene::fetchResults(bool block)
{
    SceneImpl& scene = Impl();
    if (!checkResults(block))
        return false;
    // The step counts as fetched before the event callbacks run from GenerateReports, and these
    // run on the thread that called fetchResults.
    scene.stepStarted = false;
    scene.completion = nullptr;
    scene.GenerateReports();
    return true;
}

// Call this while the shape and its actor still exist and before a shape changes its kind.
// Afterwards neither the tracked pairs nor the pending reports point to the shape. With
// actorRemoved set, the new reports leave out the actor too.
void SceneImpl::ForgetShapePairs(ShapeImpl& shape, bool actorRemoved)
{
    // Reports already pending for the shape's pairs lose their pointer to it.
    for (TriggerPair& pair : removedTriggers)
    {
        if (pair.triggerShape == &shape)
        {
            pair.triggerShape = nullptr;
            pair.flags |= eREMOVED_SHAPE_TRIGGER;
        }
        if (pair.otherShape == &shape)
        {
            pair.otherShape = nullptr;
            pair.flags |= eREMOVED_SHAPE_OTHER;
        }
    }
    for (size_t i = 0; i < removedContacts.size(); ++i)
    {
        // A pending report can lose its other side later: after shape 0 went away, removing shape
        // 1 as well leaves both pointers null with both flags set. The shape ids stay in the
        // report.
        for (int side = 0; side < 2; ++side)
        {
            if (removedContacts[i].shapes[side] == &shape)
            {
                removedContacts[i].shapes[side] = nullptr;
                removedContacts[i].flags |= side == 0 ? eREMOVED_SHAPE_0 : eREMOVED_SHAPE_1;
                if (actorRemoved)
                {
                    removedContactHeaders[i].actors[side] = nullptr;
                    removedContactHeaders[i].flags |= side == 0 ? eREMOVED_ACTOR_0 : eREMOVED_ACTOR_1;
                }
            }
        }
    }
    for (auto it = tracked.begin(); it != tracked.end();)
    {
        TrackedPair& pair = it->second;
        if (pair.shapes[0] != &shape && pair.shapes[1] != &shape)
        {
            ++it;
            continue;
        }
        // Pairs that did not ask for lost reports are dropped without a word.
        if ((pair.pairFlags & eNOTIFY_TOUCH_LOST) != 0)
        {
            const int side = pair.shapes[0] == &shape ? 0 : 1;
            if (pair.trigger)
            {
                TriggerPair report;
                // GenerateReports stores a trigger pair with the trigger first, so index 0 is the
                // trigger. The ids are copied because the pointer is about to be cleared.
                report.triggerShape = pair.shapes[0];
                report.triggerActor = pair.shapes[0]->actor->face;
                report.otherShape = pair.shapes[1];
                report.otherActor = pair.shapes[1]->actor->face;
                report.triggerShapeId = pair.shapes[0]->id;
                report.otherShapeId = pair.shapes[1]->id;
                report.status = eNOTIFY_TOUCH_LOST;
                if (side == 0)
                {
                    report.triggerShape = nullptr;
                    report.flags |= eREMOVED_SHAPE_TRIGGER;
                    if (actorRemoved)
                        report.triggerActor = nullptr;
                }
                else
                {
                    report.otherShape = nullptr;
                    report.flags |= eREMOVED_SHAPE_OTHER;
                    if (actorRemoved)
                        report.otherActor = nullptr;
                }
                removedTriggers.push_back(report);
            }
            else
            {
                ContactPair report;
                ContactPairHeader header;
                for (int s = 0; s < 2; ++s)
                {
                    report.shapes[s] = pair.shapes[s];
                    report.shapeIds[s] = pair.shapes[s]->id;
                    header.actors[s] = pair.shapes[s]->actor->face;
                }
                report.shapes[side] = nullptr;
                report.flags |= side == 0 ? eREMOVED_SHAPE_0 : eREMOVED_SHAPE_1;
                if (actorRemoved)
                {
                    header.actors[side] = nullptr;
                    header.flags |= side == 0 ? eREMOVED_ACTOR_0 : eREMOVED_ACTOR_1;
                }
                report.events = eNOTIFY_TOUCH_LOST;
                removedContacts.push_back(report);
                removedContactHeaders.push_back(header);
            }
        }
        // erase returns the next entry, so the loop goes on without stepping itself.
        it = tracked.erase(it);
    }
}

// Turns the contacts of the last step into reports in three stages: gather the touching points per
// shape pair, compare the pairs with those tracked before, and then call the user. Pairs removed
// since the last report come first.
void SceneImpl::GenerateReports()
{
    struct Current
    {
        ShapeImpl* shapes[2];
        std::vector<ContactPairPoint> points;
    };
    // Touching pairs of this step. One pair may collect points from more than one manifold, and a
    // manifold between compounds may feed several pairs.
    std::unordered_map<PairKey, Current, PairKeyHash> current;
    if (!tracked.empty())
        current.reserve(tracked.size() + 16);

    const int manifoldCount = dispatcher->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        // Bullet keeps a manifold while the bounds overlap, so one without points is no touch.
        const int pointCount = manifold->getNumContacts();
        if (pointCount == 0)
            continue;
        const btCollisionObject* b0 = manifold->getBody0();
        const btCollisionObject* b1 = manifold->getBody1();
        if (!IsBodyOrTrigger(b0) || !IsBodyOrTrigger(b1))
            continue;
        // The filter's verdict of the last shape pair seen in this manifold.
        const ShapeImpl* lastShapes[2] = {nullptr, nullptr};
        bool lastNotifies = false;
        // Two single shapes: one verdict for the whole manifold, before any point is read.
        const ShapeImpl* single0 = SingleShapeOf(b0);
        const ShapeImpl* single1 = SingleShapeOf(b1);
        if (single0 != nullptr && single1 != nullptr)
        {
            uint32_t pairFlags = 0;
            const bool notifies =
                (Filter(*single0, *single1, pairFlags) &&
                 (pairFlags & (eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_PERSISTS | eNOTIFY_TOUCH_LOST)) != 0) ||
                (!tracked.empty() && (tracked.find(PairKey{single0->id, single1->id}) != tracked.end() ||
                                      tracked.find(PairKey{single1->id, single0->id}) != tracked.end()));
            if (!notifies)
                continue;
            lastShapes[0] = single0;
            lastShapes[1] = single1;
            lastNotifies = true;
        }
        for (int p = 0; p < pointCount; ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            ShapeImpl* s0 = ShapeOfPoint(b0, point.m_index0);
            ShapeImpl* s1 = ShapeOfPoint(b1, point.m_index1);
            if (s0 == nullptr || s1 == nullptr)
                continue;
            if (s0 != lastShapes[0] || s1 != lastShapes[1])
            {
                // Pairs that ask for no report and are not tracked are skipped before any
                // bookkeeping.
                uint32_t pairFlags = 0;
                // Points of one shape pair often follow each other, so the verdict is kept and
                // asked anew when the pair changes.
                lastShapes[0] = s0;
                lastShapes[1] = s1;
                lastNotifies = (Filter(*s0, *s1, pairFlags) &&
                                (pairFlags &
                                 (eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_PERSISTS | eNOTIFY_TOUCH_LOST)) != 0) ||
                               (!tracked.empty() && (tracked.find(PairKey{s0->id, s1->id}) != tracked.end() ||
                                                     tracked.find(PairKey{s1->id, s0->id}) != tracked.end()));
            }
            if (!lastNotifies)
                continue;
            const bool trigger = s0->IsTrigger() || s1->IsTrigger();
            // Two solid shapes count as touching within the sum of their contact offsets: with the
            // default of 0.02 each, a point at distance 0.03 counts and one at 0.05 does not. A
            // trigger needs a real touch, at distance 0 or less.
            const float threshold = trigger ? 0.0f : s0->contactOffset + s1->contactOffset;
            if (point.getDistance() > threshold)
                continue;
            // A pair keeps the orientation it was first seen in; a trigger shape comes first.
            bool flip = s1->IsTrigger() && !s0->IsTrigger();
            // If the trigger has id 7 and comes second after shape 3, flip is set and the key is
            // (7, 3), so index 0 is the trigger in the report.
            PairKey key{flip ? s1->id : s0->id, flip ? s0->id : s1->id};
            // Bullet may list the two bodies in the other order than before. If (3, 7) is tracked
            // and this step gives (7, 3), the pair is flipped back to (3, 7); otherwise it would
            // be reported as lost and found at once.
            const auto known = tracked.find(PairKey{key.second, key.first});
            if (known != tracked.end() && tracked.find(key) == tracked.end())
            {
                flip = !flip;
                key = PairKey{key.second, key.first};
            }
            auto [entry, inserted] = current.try_emplace(key);
            if (inserted)
            {
                entry->second.shapes[0] = flip ? s1 : s0;
                entry->second.shapes[1] = flip ? s0 : s1;
            }
            ContactPairPoint out;
            // Bullet keeps one point on each surface; the report gives the middle between them.
            const btVector3 middle = 0.5f * (point.getPositionWorldOnA() + point.getPositionWorldOnB());
            out.position = FromBt(middle);
            out.separation = point.getDistance();
            // Bullet's normal points from the second body to the first. It is negated with a flip,
            // so in the report it always points towards shape 0, and the impulse follows it.
            const btVector3 normal = flip ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            out.normal = FromBt(normal);
            out.impulse = FromBt(normal * point.getAppliedImpulse());
            entry->second.points.push_back(out);
        }
    }

    // The pending reports are moved out and the members cleared, so removals that the callbacks
    // cause are collected for the next report.
    std::vector<TriggerPair> triggers = std::move(removedTriggers);
    removedTriggers.clear();
    std::vector<ContactPair> contacts = std::move(removedContacts);
    std::vector<ContactPairHeader> headers = std::move(removedContactHeaders);
    removedContacts.clear();
    removedContactHeaders.clear();
    // Points of the reported contact pairs, one range per pair (pointers are set once complete).
    points.clear();
    // One range for each contact in the list. The removed pairs at its start have no points and
    // get empty ranges, which keeps the indices equal.
    std::vector<std::pair<size_t, size_t>> ranges(contacts.size(), {0, 0});

    std::unordered_map<PairKey, TrackedPair, PairKeyHash> next;
    next.reserve(current.size());
    for (auto& [key, pair] : current)
    {
        ShapeImpl* s0 = pair.shapes[0];
        ShapeImpl* s1 = pair.shapes[1];
        uint32_t pairFlags = 0;
        // The shader is asked again in the reported orientation. A pair that it now drops does not
        // reach next, so further below it counts as lost.
        if (!Filter(*s0, *s1, pairFlags))
            continue;
        const uint32_t notify =
            pairFlags & (eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_PERSISTS | eNOTIFY_TOUCH_LOST);
        if (notify == 0)
            continue;
        const bool trigger = s0->IsTrigger() || s1->IsTrigger();
        const auto previous = tracked.find(key);
        const bool isNew = previous == tracked.end();
        // Tracked even when no event is due now, so that a later lost or persisting event can be
        // told.
        next.emplace(key, TrackedPair{{s0, s1}, pairFlags, trigger});
        if (trigger)
        {
            // Triggers report found and lost; a touch that goes on is not repeated.
            if (isNew && (pairFlags & eNOTIFY_TOUCH_FOUND) != 0)
            {
                TriggerPair report;
                report.triggerShape = s0;
                report.triggerActor = s0->actor->face;
                report.otherShape = s1;
                report.otherActor = s1->actor->face;
                report.triggerShapeId = s0->id;
                report.otherShapeId = s1->id;
                report.status = eNOTIFY_TOUCH_FOUND;
                triggers.push_back(report);
            }
            continue;
        }
        uint16_t events = 0;
        // A new pair can only be found and a known one can only persist. A pair that did not ask
        // for the event that applies is skipped, but it stays tracked.
        if (isNew && (pairFlags & eNOTIFY_TOUCH_FOUND) != 0)
            events |= eNOTIFY_TOUCH_FOUND;
        if (!isNew && (pairFlags & eNOTIFY_TOUCH_PERSISTS) != 0)
            events |= eNOTIFY_TOUCH_PERSISTS;
        if (events == 0)
            continue;
        ContactPair report;
        ContactPairHeader header;
        for (int s = 0; s < 2; ++s)
        {
            report.shapes[s] = pair.shapes[s];
            report.shapeIds[s] = pair.shapes[s]->id;
            header.actors[s] = pair.shapes[s]->actor->face;
        }
        report.events = events;
        report.flags = eHAS_IMPULSES;
        size_t first = points.size();
        if ((pairFlags & eNOTIFY_CONTACT_POINTS) != 0)
            points.insert(points.end(), pair.points.begin(), pair.points.end());
        // Offset and count are kept and not a pointer, because points may move in memory while
        // more are added.
        ranges.emplace_back(first, points.size() - first);
        contacts.push_back(report);
        headers.push_back(header);
    }
    // What was tracked and is not in next has stopped touching. The flags of the earlier step
    // decide whether that is reported.
    for (auto& [key, pair] : tracked)
    {
        if (next.find(key) != next.end() || (pair.pairFlags & eNOTIFY_TOUCH_LOST) == 0)
            continue;
        if (pair.trigger)
        {
            TriggerPair report;
            report.triggerShape = pair.shapes[0];
            report.triggerActor = pair.shapes[0]->actor->face;
            report.otherShape = pair.shapes[1];
            report.otherActor = pair.shapes[1]->actor->face;
            report.triggerShapeId = pair.shapes[0]->id;
            report.otherShapeId = pair.shapes[1]->id;
            report.status = eNOTIFY_TOUCH_LOST;
            triggers.push_back(report);
            continue;
        }
        ContactPair report;
        ContactPairHeader header;
        for (int s = 0; s < 2; ++s)
        {
            report.shapes[s] = pair.shapes[s];
            report.shapeIds[s] = pair.shapes[s]->id;
            header.actors[s] = pair.shapes[s]->actor->face;
        }
        report.events = eNOTIFY_TOUCH_LOST;
        ranges.emplace_back(points.size(), 0);
        contacts.push_back(report);
        headers.push_back(header);
    }
    // Done before the callback test and the callbacks, so the tracking stays right without a
    // callback. An actor released from within one then finds the new table.
    tracked = std::move(next);

    SimulationEventCallback* callback = desc.simulationEventCallback;
    if (callback == nullptr)
        return;
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        // The points no longer grow, so the pointers are final now. They are valid during the
        // callback only, as the next report clears the buffer. The count is cut to 16 bits.
        contacts[i].points = ranges[i].second > 0 ? points.data() + ranges[i].first : nullptr;
        contacts[i].contactCount = uint16_t(std::min<size_t>(ranges[i].second, 0xFFFF));
        callback->onContact(headers[i], &contacts[i], 1);
    }
    if (!triggers.empty())
        callback->onTrigger(triggers.data(), uint32_t(triggers.size()));
}

void Scene::release()
{
    SceneImpl* scene = &Impl();
    // A step on another thread must be over before the world goes. Its reports are not delivered.
    if (scene->stepStarted)
        checkResults(true);
    // The controllers own actors in this scene, so they go first; the loop below would otherwise
    // free those actors under them.
    if (scene->controllers != nullptr)
        scene->controllers->release();
    // Releasing an actor removes it from the list through removeActor, so the loop comes to an
    // end. The actors are freed with the scene and are not handed back to the caller.
    while (!scene->actors.empty())
        scene->actors.back()->face->release();
    scene->tracked.clear();
    // The world uses its solver, broad phase and dispatcher while it is being destroyed, so it
    // goes before them, and the rest follows in reverse order of creation.
    delete scene->world;
    delete scene->solver;
    delete scene->broadphase;
    delete scene->dispatcher;
    delete scene->configuration;
    KitDelete(scene);
}

void Scene::addActor(RigidActor& added)
{
    SceneImpl& scene = Impl();
    ActorImpl& actor = added.Impl();
    // An actor is in one scene at a time; it must leave the first one before it can join another.
    if (actor.scene != nullptr)
    {
        Report(eINVALID_OPERATION, "Scene::addActor: the actor is in a scene already", __LINE__);
        return;
    }
    // AddToWorld returns without effect while the scene pointer is null, so the pointer is set
    // first.
    actor.scene = &scene;
    scene.actors.push_back(&actor);
    actor.AddToWorld();
    actor.ApplyCcd();
}

void Scene::removeActor(RigidActor& removed, bool wakeOnLostTouch)
{
    SceneImpl& scene = Impl();
    ActorImpl& actor = removed.Impl();
    // An actor of another scene or of none is ignored.
    if (actor.scene != &scene)
        return;
    // Before the body leaves, since the reports read the shapes' actor. The scene pointer is
    // cleared last because RemoveFromWorld works through it.
    for (ShapeImpl* shape : actor.shapes)
        scene.ForgetShapePairs(*shape, true);
    actor.RemoveFromWorld();
    scene.actors.erase(std::find(scene.actors.begin(), scene.actors.end(), &actor));
    actor.scene = nullptr;
}

uint32_t Scene::getNbActors(uint32_t typeFlags) const
{
    uint32_t count = 0;
    for (const ActorImpl* actor : Impl().actors)
    {
        if ((typeFlags & (actor->IsDynamic() ? eRIGID_DYNAMIC_FLAG : eRIGID_STATIC_FLAG)) != 0)
            ++count;
    }
    return count;
}

uint32_t Scene::getActors(uint32_t typeFlags, RigidActor** buffer, uint32_t size, uint32_t start) const
{
    uint32_t index = 0;
    uint32_t count = 0;
    for (const ActorImpl* actor : Impl().actors)
    {
        if ((typeFlags & (actor->IsDynamic() ? eRIGID_DYNAMIC_FLAG : eRIGID_STATIC_FLAG)) == 0)
            continue;
        // start counts actors of the wanted types and not positions in the list. For static,
        // dynamic, dynamic with the dynamic flag and start 1, the third actor is the first one
        // returned.
        if (index++ < start)
            continue;
        if (count == size)
            break;
        buffer[count++] = actor->face;
    }
    return count;
}

void Scene::setGravity(const Vec3& gravity)
{
    Impl().desc.gravity = gravity;
    // The world passes the new gravity on to its bodies, apart from those that have gravity
    // disabled.
    Impl().world->setGravity(ToBt(gravity));
}

Vec3 Scene::getGravity() const
{
    return Impl().desc.gravity;
}

void Scene::setBounceThresholdVelocity(float velocity)
{
    Impl().desc.bounceThresholdVelocity = velocity;
    // Kept twice: the description serves the getter, and the solver reads its own copy in the next
    // step.
    Impl().world->getSolverInfo().m_restitutionVelocityThreshold = velocity;
}

float Scene::getBounceThresholdVelocity() const
{
    return Impl().desc.bounceThresholdVelocity;
}

uint32_t Scene::getFlags() const
{
    return Impl().desc.flags;
}

void Scene::setSimulationEventCallback(SimulationEventCallback* callback)
{
    Impl().desc.simulationEventCallback = callback;
}

SimulationEventCallback* Scene::getSimulationEventCallback() const
{
    return Impl().desc.simulationEventCallback;
}

void Scene::getSimulationStatistics(SimulationStatistics& statistics) const
{
    statistics = SimulationStatistics();
    for (const ActorImpl* actor : Impl().actors)
    {
        if (!actor->IsDynamic())
            ++statistics.nbStaticBodies;
        else if (actor->IsKinematic())
            ++statistics.nbKinematicBodies;
        else
        {
            ++statistics.nbDynamicBodies;
            if (actor->body->isActive())
                ++statistics.nbActiveDynamicBodies;
        }
    }
}

TaskManager* Scene::getTaskManager() const
{
    return const_cast<TaskManager*>(&Impl().taskManager);
}

// For filter data that changed outside the kit, such as what the shader's own data points to. The
// pairs of the body and of its triggers are asked again at the next step.
void Scene::resetFiltering(RigidActor& actor)
{
    ActorImpl& impl = actor.Impl();
    if (impl.scene != &Impl() || !impl.bodyInWorld)
        return;
    Impl().Refilter(impl.body);
    for (ShapeImpl* shape : impl.shapes)
        Impl().Refilter(shape->triggerObject);
}

// --- Physics -------------------------------------------------------------------------------------

Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale)
{
    // Errors go through the foundation that was given, which is there even if the physics object
    // is not.
    if (version != kPhysicsVersion)
    {
        foundation.error(eINVALID_PARAMETER, __FILE__, __LINE__, "CreatePhysics: wrong version");
        return nullptr;
    }
    if (g_Physics != nullptr)
    {
        foundation.error(eINVALID_OPERATION, __FILE__, __LINE__,
                         "CreatePhysics: a physics object exists already");
        return nullptr;
    }
    g_Physics = new (RawAllocate(sizeof(Physics))) Physics(scale);
    g_Physics->m_Materials = KitNew<Physics::MaterialTable>();
    // These Bullet hooks are global to the process, which is one reason for allowing a single
    // physics object. Physics::release clears them again.
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
    gContactAddedCallback = &CombineMaterials;
    return g_Physics;
}

void Physics::release()
{
    if (g_Physics != this)
        return;
    // Materials that shapes still hold are left for the second loop; a material is in the list, in
    // the use map or in both, and this split deletes it once.
    for (Material* material : m_Materials->materials)
    {
        if (m_Materials->uses.find(material) == m_Materials->uses.end())
            KitDelete(material);
    }
    for (auto& [material, count] : m_Materials->uses)
        KitDelete(material);
    KitDelete(m_Materials);
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
    // Cleared before the object is deleted, so that material calls made later find null and do
    // nothing.
    g_Physics = nullptr;
    KitDelete(this);
}

// Builds the Bullet world from its parts, which the scene keeps and frees itself, as Bullet does
// not own them.
Scene* Physics::createScene(const SceneDesc& desc)
{
    SceneImpl* scene = KitNew<SceneImpl>();
    scene->physics = this;
    scene->desc = desc;
    scene->configuration = new btDefaultCollisionConfiguration();
    scene->dispatcher = new btCollisionDispatcher(scene->configuration);
    // Puts the kit's filter between Bullet's broad phase and narrow phase.
    scene->dispatcher->setNearCallback(&NearCallback);
    scene->broadphase = new btDbvtBroadphase();
    // The filter is a member of the scene and so lives as long as the broad phase that points to
    // it.
    scene->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&scene->overlapFilter);
    scene->solver = new btSequentialImpulseConstraintSolver();
    scene->world = new KitWorld(scene->dispatcher, scene->broadphase, scene->solver,
                                               scene->configuration);
    scene->world->setGravity(ToBt(desc.gravity));
    scene->world->getSolverInfo().m_restitutionVelocityThreshold = desc.bounceThresholdVelocity;
    return scene;
}

namespace
{
// Makes the face, the ActorImpl and the Bullet body and links the three. The actor belongs to no
// scene yet, and its body starts with an empty shape.
template <class Face> Face* CreateActor(ActorType type, const Transform& pose)
{
    Face* face = KitNew<Face>();
    ActorImpl* actor = KitNew<ActorImpl>();
    ActorImpl::Attach(*face, actor);
    actor->face = face;
    actor->type = type;
    actor->pose = ToBt(pose);
    actor->empty = new btEmptyShape();
    // Mass 0 makes a Bullet body static; dynamic actors start with mass 1 and inertia (1, 1, 1)
    // until the caller sets others.
    const float mass = type == ActorType::eRIGID_DYNAMIC ? 1.0f : 0.0f;
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, actor->empty,
                                                  mass > 0.0f ? btVector3(1, 1, 1) : btVector3(0, 0, 0));
    info.m_startWorldTransform = actor->BodyTransform();
    actor->body = new btRigidBody(info);
    actor->body->setUserIndex(kBodyLink);
    actor->body->setUserPointer(actor);
    // Bullet calls the contact-added hook for objects with this flag, and CombineMaterials depends
    // on that call.
    actor->body->setCollisionFlags(actor->body->getCollisionFlags() |
                                   btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (type == ActorType::eRIGID_DYNAMIC)
        ApplySleepThreshold(*actor->body, actor->sleepThreshold);
    // Sets the shape, the dynamic bit in the second user index and the mass properties, the same
    // way as after a later change of shapes.
    actor->RebuildBody();
    return face;
}
} // namespace

RigidStatic* Physics::createRigidStatic(const Transform& pose)
{
    return CreateActor<RigidStatic>(ActorType::eRIGID_STATIC, pose);
}

RigidDynamic* Physics::createRigidDynamic(const Transform& pose)
{
    return CreateActor<RigidDynamic>(ActorType::eRIGID_DYNAMIC, pose);
}

Material* Physics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    Material* material = KitNew<Material>();
    material->setStaticFriction(staticFriction);
    material->setDynamicFriction(dynamicFriction);
    material->setRestitution(restitution);
    // The list holds the material until Material::release or the physics object's release. It has
    // no use count before a shape takes it.
    m_Materials->materials.push_back(material);
    return material;
}

uint32_t Physics::getNbMaterials() const
{
    return uint32_t(m_Materials->materials.size());
}

uint32_t Physics::getMaterials(Material** buffer, uint32_t size, uint32_t start) const
{
    uint32_t count = 0;
    for (size_t i = start; i < m_Materials->materials.size() && count < size; ++i)
        buffer[count++] = m_Materials->materials[i];
    return count;
}

// --- Character controllers -----------------------------------------------------------------------

bool CapsuleControllerDesc::isValid() const
{
    // The step may be as high as the whole capsule, which is its height plus both caps: 2.0 for a
    // height of 1 and a radius of 0.5. The contact offset must be above 0, because the sweeps use
    // it to keep a gap.
    return scaleCoeff >= 0.0f && volumeGrowth >= 1.0f && density >= 0.0f && slopeLimit >= 0.0f &&
           stepOffset >= 0.0f && contactOffset > 0.0f && material != nullptr && radius > 0.0f &&
           height > 0.0f && stepOffset <= height + 2.0f * radius;
}

struct ControllerManager::List
{
    std::vector<Controller*> controllers;
};

// One manager for each scene. The scene remembers it so that Scene::release can free the
// controllers before the actors.
ControllerManager* CreateControllerManager(Scene& scene)
{
    SceneImpl& impl = static_cast<SceneImpl&>(scene);
    if (impl.controllers != nullptr)
    {
        Report(eINVALID_OPERATION, "CreateControllerManager: the scene has a controller manager", __LINE__);
        return nullptr;
    }
    ControllerManager* manager = KitNew<ControllerManager>();
    manager->m_Scene = &scene;
    manager->m_Controllers = KitNew<ControllerManager::List>();
    impl.controllers = manager;
    return manager;
}

void ControllerManager::release()
{
    // Each controller takes itself off the list when released, so the loop ends. The scene's
    // pointer is cleared before the manager is freed.
    while (!m_Controllers->controllers.empty())
        m_Controllers->controllers.back()->release();
    KitDelete(m_Controllers);
    static_cast<SceneImpl*>(m_Scene)->controllers = nullptr;
    KitDelete(this);
}

uint32_t ControllerManager::getNbControllers() const
{
    return uint32_t(m_Controllers->controllers.size());
}

Controller* ControllerManager::getController(uint32_t index) const
{
    return index < m_Controllers->controllers.size() ? m_Controllers->controllers[index] : nullptr;
}

namespace
{
// Turns the kit capsule's X axis onto the world's up axis (Y).
constexpr Quat kUprightCapsule{0.0f, 0.0f, 0.70710678f, 0.70710678f};

// Controllers keep their position in the extended type; Bullet gets it converted to its own
// scalar.
btVector3 ToBtPosition(const ExtendedVec3& p)
{
    return btVector3(btScalar(p.x), btScalar(p.y), btScalar(p.z));
}
} // namespace

// A controller is a kinematic actor with one capsule, moved by Controller::move and not by the
// solver. The actor belongs to the controller and must not be released by others.
Controller* ControllerManager::createController(const CapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        Report(eINVALID_PARAMETER, "ControllerManager::createController: invalid controller description",
               __LINE__);
        return nullptr;
    }
    Controller* controller = KitNew<Controller>();
    controller->m_Manager = this;
    controller->m_Report = desc.reportCallback;
    controller->m_UserData = desc.userData;
    controller->m_Position = desc.position;
    controller->m_Radius = desc.radius;
    controller->m_Height = desc.height;
    controller->m_SlopeLimit = desc.slopeLimit;
    controller->m_StepOffset = desc.stepOffset;
    controller->m_ContactOffset = desc.contactOffset;
    const Transform pose(FromBt(ToBtPosition(desc.position)));
    RigidDynamic* actor = g_Physics->createRigidDynamic(pose);
    actor->setRigidBodyFlag(eKINEMATIC, true);
    // Marks the actor as a controller's, so that the sweeps of other controllers can tell it from
    // an ordinary body and apply the controller filter.
    static_cast<RigidActor*>(actor)->Impl().controller = controller;
    Material* material = desc.material;
    controller->m_Actor = actor;
    // The description's height is the length between the cap centres, so half of it goes into the
    // geometry and the caps come on top.
    controller->m_Shape = actor->createShape(CapsuleGeometry(desc.radius, desc.height * 0.5f), &material, 1,
                                             eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
    controller->m_Shape->setLocalPose(Transform(Vec3(), kUprightCapsule));
    controller->m_Shape->setContactOffset(desc.contactOffset);
    // Added last, when the actor is kinematic and its capsule is upright, so the world never holds
    // it in a half-made state.
    m_Scene->addActor(*actor);
    m_Controllers->controllers.push_back(controller);
    return controller;
}

void Controller::release()
{
    auto& list = m_Manager->m_Controllers->controllers;
    // Off the list first; ControllerManager::release relies on that.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_Actor->release();
    KitDelete(this);
}

bool Controller::setPosition(const ExtendedVec3& position)
{
    m_Position = position;
    // A teleport without any sweep: the capsule can be placed inside other shapes.
    m_Actor->setGlobalPose(Transform(FromBt(ToBtPosition(position))), false);
    return true;
}

void Controller::RebuildShape()
{
    // The centre stays where it is, so a taller capsule grows both up and down.
    m_Shape->setGeometry(CapsuleGeometry(m_Radius, m_Height * 0.5f));
}

void Controller::setRadius(float radius)
{
    m_Radius = radius;
    RebuildShape();
}

void Controller::setHeight(float height)
{
    m_Height = height;
    RebuildShape();
}

// Sweeps the moving controller's inflated capsule and slides it through the three passes.
struct ControllerMover
{
    Controller& controller;
    SceneImpl& scene;
    const ControllerFilters& filters;
    btCapsuleShape capsule;
    uint8_t flags = 0;

    // The sweep uses a Y-axis capsule whose radius is larger by the contact offset, so a stop
    // leaves that gap around the real capsule. The filters are held by reference, which is enough
    // for the one move that the object lives for.
    ControllerMover(Controller& c, const ControllerFilters& f)
        : controller(c), scene(static_cast<SceneImpl&>(c.m_Manager->getScene())), filters(f),
          capsule(c.m_Radius + c.m_ContactOffset, c.m_Height)
    {
    }

    // Takes the hits of one sweep and keeps the nearest one that passes the filters. Use a new one
    // for each sweep, as the closest fraction must start at 1 and the hit shape at null.
    struct Callback final : btCollisionWorld::ConvexResultCallback
    {
        ControllerMover* mover = nullptr;
        btVector3 direction;
        const btCollisionObject* hitObject = nullptr;
        ShapeImpl* hitShape = nullptr;
        btVector3 hitNormal;
        btVector3 hitPoint;

        // The cheap tests, made per object before any shape is swept: the controller's own actor,
        // the wanted actor types and the filter between controllers.
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() != kBodyLink)
                return false; // trigger objects and foreign objects
            const auto* actor = static_cast<const ActorImpl*>(object->getUserPointer());
            if (actor->face == mover->controller.m_Actor)
                return false;
            const uint16_t query = mover->filters.mFilterFlags;
            if ((query & (actor->IsDynamic() ? eQUERY_DYNAMIC : eQUERY_STATIC)) == 0)
                return false;
            if (actor->controller != nullptr && mover->filters.mCCTFilterCallback != nullptr &&
                !mover->filters.mCCTFilterCallback->filter(mover->controller, *actor->controller))
                return false;
            return true;
        }

        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                 bool normalInWorldSpace) override
        {
            const btCollisionObject* object = result.m_hitCollisionObject;
            const auto* actor = static_cast<const ActorImpl*>(object->getUserPointer());
            ShapeImpl* shape = nullptr;
            // For a convex child of a compound Bullet passes the child's index in m_triangleIndex.
            // Without shape information -1 gives no shape, and the hit is ignored below.
            if (actor->compound != nullptr)
                shape = ShapeOfPoint(object, result.m_localShapeInfo != nullptr
                                                 ? result.m_localShapeInfo->m_triangleIndex
                                                 : -1);
            else
                shape = SingleShapeOf(object);
            // Returning 1 without storing anything lets the hit pass as if there had been none,
            // since m_closestHitFraction stays as it is.
            if (shape == nullptr || (shape->flags & eSCENE_QUERY_SHAPE) == 0 || shape->IsTrigger())
                return 1.0f;
            // Bullet gives the normal either in the world or in the object's frame, and the flag
            // tells which one it is.
            btVector3 normal = normalInWorldSpace
                                   ? result.m_hitNormalLocal
                                   : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            if (normal.length2() < 1e-12f)
                return 1.0f;
            normal.normalize();
            // A surface the motion only grazes is not in the way.
            if (normal.dot(direction) > -1e-4f)
                return 1.0f;
            const uint16_t query = mover->filters.mFilterFlags;
            const FilterData data =
                mover->filters.mFilterData != nullptr ? *mover->filters.mFilterData : FilterData();
            QueryFilterCallback* filter = mover->filters.mFilterCallback;
            if (filter != nullptr && (query & eQUERY_PREFILTER) != 0)
            {
                // The filter gets a copy of the flags, so changes that it makes do not reach the
                // rest of the sweep.
                uint16_t flagsOut = query;
                if (filter->preFilter(data, shape, actor->face, flagsOut) == QueryHitType::eNONE)
                    return 1.0f;
            }
            if (filter != nullptr && (query & eQUERY_POSTFILTER) != 0)
            {
                SweepHit hit;
                hit.shape = shape;
                hit.actor = actor->face;
                hit.position = FromBt(result.m_hitPointLocal);
                hit.normal = FromBt(normal);
                // The filter sees each hit that Bullet reports, not just the nearest, so it may be
                // asked about surfaces that the move never reaches.
                if (filter->postFilter(data, hit) == QueryHitType::eNONE)
                    return 1.0f;
            }
            // The comparison guards against hits that come from a farther object; at equal
            // fractions the later hit is kept.
            if (result.m_hitFraction <= m_closestHitFraction)
            {
                m_closestHitFraction = result.m_hitFraction;
                hitObject = object;
                hitShape = shape;
                hitNormal = normal;
                hitPoint = result.m_hitPointLocal;
            }
            return result.m_hitFraction;
        }
    };

    // The objects whose bounds the sweep crosses and that the callback lets collide.
    struct Candidates final : btCollisionWorld::ConvexResultCallback
    {
        const Callback* filter = nullptr;
        // Mutable because Bullet calls needsCollision as a const method and the objects are
        // gathered there.
        mutable std::vector<const btCollisionObject*> objects;
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            // Always answering false keeps Bullet from its own narrow phase: the world sweep only
            // supplies the objects, and Sweep tests them one by one.
            if (filter->needsCollision(proxy))
                objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return false;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override { return 1.0f; }
    };

    // Hands the hits of a sweep made about `origin` to the callback at their world points.
    struct Shifted final : btCollisionWorld::ConvexResultCallback
    {
        Callback* target = nullptr;
        btVector3 origin;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
        {
            // The sweep ran with its start at the origin, so the start is added back to get the
            // world point. The normal needs no change, as nothing was rotated.
            result.m_hitPointLocal += origin;
            const btScalar fraction = target->addSingleResult(result, normalInWorldSpace);
            m_closestHitFraction = target->m_closestHitFraction;
            return fraction;
        }
    };

    // Sweeps the capsule against one box about the sweep's start, cut down to the part of it the
    // sweep can reach: the sweep's arithmetic then has the precision of the capsule's size and of
    // the distance run from the start, not that of the box's size or of the distance from the
    // world's origin (a ground box thousands of units long, far along the track, otherwise reports
    // the ground the capsule rests on as in the way, or lets it sink through). False when the box
    // lies out of reach.
    bool SweepBox(const btCollisionObject& object, const btBoxShape& box, const btVector3& from,
                  const btVector3& motion, Shifted& shifted)
    {
        // Only the translation changes: the box is placed relative to the sweep's start, which
        // becomes the origin.
        btTransform local = object.getWorldTransform();
        local.setOrigin(local.getOrigin() - from);
        const btTransform start(btQuaternion::getIdentity(), btVector3(0.0f, 0.0f, 0.0f));
        const btTransform end(btQuaternion::getIdentity(), motion);
        btVector3 low, high, endLow, endHigh;
        // The box around the capsule at both ends of the motion encloses the whole sweep.
        capsule.getAabb(start, low, high);
        capsule.getAabb(end, endLow, endHigh);
        low.setMin(endLow);
        high.setMax(endHigh);
        // The reach in the box's own frame, a unit wider on every side than the swept capsule.
        const btTransform inverse = local.inverse();
        btVector3 reachLow(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 reachHigh(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        // The bits of the counter choose low or high on each axis, which gives all eight corners.
        // Their bounds in the box's frame enclose the sweep even if the box is rotated.
        for (int corner = 0; corner < 8; ++corner)
        {
            const btVector3 point((corner & 1) != 0 ? high.x() : low.x(), (corner & 2) != 0 ? high.y() : low.y(),
                                  (corner & 4) != 0 ? high.z() : low.z());
            const btVector3 inBox = inverse * point;
            reachLow.setMin(inBox);
            reachHigh.setMax(inBox);
        }
        const btVector3 pad(1.0f, 1.0f, 1.0f);
        const btVector3 half = box.getHalfExtentsWithMargin();
        // The reach is cut with the box itself. If a box with a half extent of 1000 is reached
        // from 9.4 to 10.6 on an axis, the piece runs from 8.4 to 11.6: centre 10 and half extent
        // 1.6.
        btVector3 cutLow = reachLow - pad;
        btVector3 cutHigh = reachHigh + pad;
        cutLow.setMax(-half);
        cutHigh.setMin(half);
        // An axis without overlap means that the box cannot be reached; it also keeps a box of
        // negative size from being built.
        for (int axis = 0; axis < 3; ++axis)
            if (cutLow[axis] >= cutHigh[axis])
                return false;
        // A piece of the box keeps the surface within reach, since the cut faces lie a unit beyond
        // the swept capsule or coincide with the real ones. The margin is that of the whole box.
        btBoxShape cut((cutHigh - cutLow) * 0.5f);
        cut.setMargin(box.getMargin());
        const btTransform placed = local * btTransform(btQuaternion::getIdentity(), (cutLow + cutHigh) * 0.5f);
        // Hits on objects tested before narrow this sweep too, so a farther box cannot replace a
        // nearer hit.
        shifted.m_closestHitFraction = shifted.target->m_closestHitFraction;
        // The real object is passed along with the cut shape, so the callback finds the actor and
        // the kit shape as usual.
        btCollisionWorld::objectQuerySingle(&capsule, start, end, const_cast<btCollisionObject*>(&object), &cut,
                                            placed, shifted, 0.0f);
        return true;
    }

    // Sweeps from the position along the motion; false without a hit, else the free distance.
    bool Sweep(const btVector3& from, const btVector3& motion, float& freeDistance, Callback& callback)
    {
        // A motion of almost no length has no direction to divide out and counts as free.
        const float length = motion.length();
        if (length < 1e-7f)
            return false;
        callback.mover = this;
        callback.direction = motion / length;
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + motion);
        // Two stages: the broad phase gathers the objects, then each is swept alone, boxes through
        // the cut and other shapes as they are.
        Candidates candidates;
        candidates.filter = &callback;
        scene.world->convexSweepTest(&capsule, start, end, candidates, 0.0f);
        Shifted shifted;
        shifted.target = &callback;
        shifted.origin = from;
        for (const btCollisionObject* object : candidates.objects)
        {
            const btCollisionShape* shape = object->getCollisionShape();
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
                SweepBox(*object, *static_cast<const btBoxShape*>(shape), from, motion, shifted);
            else
                btCollisionWorld::objectQuerySingle(&capsule, start, end, const_cast<btCollisionObject*>(object),
                                                    shape, object->getWorldTransform(), callback, 0.0f);
        }
        if (callback.hitShape == nullptr)
            return false;
        // Stops 0.0001 short of the hit, so the next sweep does not start in contact. For a length
        // of 2 and a fraction of 0.25 the free distance is 0.4999.
        freeDistance = std::max(callback.m_closestHitFraction * length - 1e-4f, 0.0f);
        return true;
    }

    // A hit of the current attempt, delivered when the move is over.
    struct PendingHit
    {
        bool controllerHit = false;
        ControllerShapeHit shape;
        ControllersHit other;
    };
    // The list belongs to one attempt. Passes clears it, so the hits of an attempt that is
    // repeated without the lift never reach the user.
    std::vector<PendingHit> pending;

    // Records the hit instead of calling the user, whose code could change the world or release
    // the controller in the middle of the move.
    void ReportHit(const Callback& callback, const btVector3& direction, float length)
    {
        if (controller.m_Report == nullptr)
            return;
        const ActorImpl* actor = static_cast<const ActorImpl*>(callback.hitObject->getUserPointer());
        PendingHit entry;
        // Both kinds of hit share the fields of ControllerHit; the branch picks the one to fill,
        // and controllerHit tells Deliver later which it was.
        ControllerHit& hit = actor->controller != nullptr ? static_cast<ControllerHit&>(entry.other)
                                                          : static_cast<ControllerHit&>(entry.shape);
        hit.controller = &controller;
        hit.worldPos = ExtendedVec3(callback.hitPoint.x(), callback.hitPoint.y(), callback.hitPoint.z());
        hit.worldNormal = FromBt(callback.hitNormal);
        hit.dir = FromBt(direction);
        hit.length = length;
        if (actor->controller != nullptr)
        {
            entry.controllerHit = true;
            entry.other.other = actor->controller;
        }
        else
        {
            entry.shape.shape = callback.hitShape;
            entry.shape.actor = actor->face;
        }
        pending.push_back(entry);
    }

    // Reads the report pointer first and then uses just the pending list, because a callback may
    // release the controller. The list is empty when no report was set, so the null pointer is not
    // called.
    void Deliver()
    {
        UserControllerHitReport* report = controller.m_Report;
        for (const PendingHit& entry : pending)
        {
            if (entry.controllerHit)
                report->onControllerHit(entry.other);
            else
                report->onShapeHit(entry.shape);
        }
    }

    // A straight sweep without sliding; answers the distance moved, and the hit normal in `normal`.
    float Straight(btVector3& position, const btVector3& motion, bool& hit, btVector3& normal,
                   btVector3& point)
    {
        // Used for the up and down passes. The normal and the point are written only on a hit, so
        // the caller must test the flag first.
        Callback callback;
        float free = 0.0f;
        hit = Sweep(position, motion, free, callback);
        if (!hit)
        {
            position += motion;
            return motion.length();
        }
        const float length = motion.length();
        // The motion has length here, since Sweep never reports a hit for a motion near zero.
        position += motion / length * free;
        normal = callback.hitNormal;
        point = callback.hitPoint;
        ReportHit(callback, motion / length, length);
        return free;
    }

    // The horizontal pass: moves until something is in the way, then goes on with the part of the
    // motion that runs along the surface, up to eight times. The bound ends the loop in corners
    // where the slide goes back and forth.
    void Side(btVector3& position, btVector3 motion, float minDistance)
    {
        const float slopeLimit = controller.m_SlopeLimit;
        for (int iteration = 0; iteration < 8; ++iteration)
        {
            const float length = motion.length();
            // What is left is shorter than the caller cares about; this also protects the division
            // by the length below.
            if (length < std::max(minDistance, 1e-6f))
                return;
            Callback callback;
            float free = 0.0f;
            if (!Sweep(position, motion, free, callback))
            {
                position += motion;
                return;
            }
            const btVector3 direction = motion / length;
            position += direction * free;
            ReportHit(callback, direction, length);
            btVector3 normal = callback.hitNormal;
            // The slope limit is compared with the normal's upward part, which is the cosine of
            // the slope: 0.707 allows slopes up to 45 degrees. On a walkable surface the normal
            // stays as it is, and the slide leads up the slope.
            if (normal.y() < slopeLimit)
            {
                // Too steep to walk on: a vertical wall for the slide.
                flags |= eCOLLISION_SIDES;
                normal.setY(0.0f);
                // The normal was vertical, as below a ceiling, so no wall direction is left to
                // slide along.
                if (normal.length2() < 1e-8f)
                    return;
                normal.normalize();
            }
            // Takes the part into the surface out of the remaining way. Moving 1 along X, stopped
            // after 0.4 by a wall with the normal (-0.707, 0, 0.707), leaves (0.6, 0, 0), which
            // becomes (0.3, 0, 0.3).
            const btVector3 rest = direction * (length - free);
            motion = rest - normal * rest.dot(normal);
        }
    }

    // Whether the surface under a contact point is walkable: a capsule resting on the edge of a
    // step touches it with a slanted normal although the step's top is flat. A short vertical ray
    // just outside the contact point (away from the capsule's axis) reads the surface itself.
    bool WalkableUnder(const btVector3& centre, const btVector3& point)
    {
        // The contact point is moved 0.005 away from the axis, past the edge of a step and onto
        // its top. A point right below the axis has no outward direction and is used as it is.
        btVector3 outward(point.x() - centre.x(), 0.0f, point.z() - centre.z());
        outward = outward.length2() > 1e-12f ? outward.normalized() * 0.005f : btVector3(0.0f, 0.0f, 0.0f);
        const btVector3 from = point + outward + btVector3(0.0f, 0.25f, 0.0f);
        const btVector3 to = point + outward - btVector3(0.0f, 0.25f, 0.0f);
        // The closest hit on any body other than the controller's own actor; trigger and parked
        // objects are left out by their kind.
        struct Ray final : btCollisionWorld::ClosestRayResultCallback
        {
            Ray(const btVector3& a, const btVector3& b, const RigidActor* self)
                : ClosestRayResultCallback(a, b), own(self)
            {
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return object->getUserIndex() == kBodyLink &&
                       static_cast<const ActorImpl*>(object->getUserPointer())->face != own;
            }
            const RigidActor* own;
        } ray(from, to, controller.m_Actor);
        scene.world->rayTest(from, to, ray);
        // No surface within 0.25 below or above the point counts as not walkable.
        return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= controller.m_SlopeLimit;
    }

    // The three passes from the start; false when the down pass landed on a steep surface after a
    // lift (the caller repeats without the lift).
    bool Passes(btVector3& position, const btVector3& displacement, float minDistance, float lift,
                bool allowRetry)
    {
        // Each attempt starts with no flags and no hits, so a repeated move reports the second
        // attempt alone.
        flags = 0;
        pending.clear();
        const btVector3 up(0.0f, 1.0f, 0.0f);
        const float upPart = displacement.y();
        const btVector3 side(displacement.x(), 0.0f, displacement.z());
        bool hit = false;
        btVector3 normal(0.0f, 1.0f, 0.0f);
        btVector3 point;
        // The lift raises the capsule over low steps before the horizontal pass. A displacement of
        // (1, -0.1, 0) with a lift of 0.35 goes up 0.35, sideways 1 and then down 0.45.
        const float upward = std::max(upPart, 0.0f) + lift;
        float lifted = 0.0f;
        if (upward > 0.0f)
        {
            const float moved = Straight(position, up * upward, hit, normal, point);
            if (hit && upPart > 0.0f)
                flags |= eCOLLISION_UP;
            // The height gained beyond the wanted upward motion, which the down pass has to take
            // back. If a ceiling stops a lift of 0.35 after 0.2, only 0.2 is taken back.
            lifted = std::max(moved - std::max(upPart, 0.0f), 0.0f);
        }
        Side(position, side, minDistance);
        const float downward = std::max(-upPart, 0.0f) + lifted;
        if (downward > 0.0f)
        {
            Straight(position, -up * downward, hit, normal, point);
            if (hit)
            {
                flags |= eCOLLISION_DOWN;
                // Landing higher above the move's foot than a step, or on a steep surface, after
                // a lift: the lift (or a slide over an edge) climbed what the capsule may not.
                const float footLevel = float(controller.m_Position.y) - controller.m_Height * 0.5f -
                                        controller.m_Radius - controller.m_ContactOffset;
                // Measured from the foot of the capsule before the move, as m_Position is written
                // after the passes. With the foot at 0, landing at 0.3 after a purely horizontal
                // move has climbed 0.3, which a step offset of 0.35 allows.
                const float climbed = point.y() - footLevel - std::max(upPart, 0.0f);
                if (allowRetry && lift > 0.0f &&
                    (climbed > controller.m_StepOffset + controller.m_ContactOffset ||
                     (normal.y() < controller.m_SlopeLimit && !WalkableUnder(position, point))))
                    return false;
            }
        }
        return true;
    }
};

uint8_t Controller::move(const Vec3& displacement, float minDistance, float elapsedTime,
                         const ControllerFilters& filters, const void*)
{
    m_LastElapsed = elapsedTime;
    SceneImpl& scene = static_cast<SceneImpl&>(m_Manager->getScene());
    // The step owns the world until it is done. After that a move is allowed even before
    // fetchResults.
    if (scene.stepStarted && !scene.stepDone.load(std::memory_order_acquire))
    {
        Report(eINVALID_OPERATION, "Controller::move: the scene is stepping", __LINE__);
        return 0;
    }
    // Every other change of a pose or a shape in the world refreshes its own bounds.
    scene.UpdateQueryBounds();
    ControllerMover mover(*this, filters);
    const btVector3 start = ToBtPosition(m_Position);
    const btVector3 motion = ToBt(displacement);
    // Without a sideways part worth moving there is no step to climb, so the lift is left out and
    // a capsule that falls or jumps is not raised.
    const bool sideways = btVector3(motion.x(), 0.0f, motion.z()).length() >= std::max(minDistance, 1e-6f);
    const float lift = sideways ? m_StepOffset + m_ContactOffset : 0.0f;
    btVector3 position = start;
    // The second attempt starts from the same place without the lift and may not fail, so the
    // capsule stops at what it must not climb.
    if (!mover.Passes(position, motion, minDistance, lift, true))
    {
        position = start;
        mover.Passes(position, motion, minDistance, 0.0f, false);
    }
    m_Position = ExtendedVec3(position.x(), position.y(), position.z());
    // The actor follows the controller's position, so other queries and controllers see it in the
    // new place at once.
    m_Actor->setGlobalPose(Transform(FromBt(position)), false);
    // The report may release this controller: nothing of it is touched afterwards.
    const uint8_t flags = mover.flags;
    mover.Deliver();
    return flags;
}

// --- Ray casts -----------------------------------------------------------------------------------

QueryHitType QueryFilterCallback::postFilterRay(const FilterData& filterData, const RaycastHit& hit)
{
    // Lets a filter written for sweeps judge ray hits too. The triangle index and the barycentric
    // values have no place in a sweep hit and are not passed on.
    SweepHit sweep;
    sweep.shape = hit.shape;
    sweep.actor = hit.actor;
    sweep.position = hit.position;
    sweep.normal = hit.normal;
    sweep.distance = hit.distance;
    return postFilter(filterData, sweep);
}

namespace
{
struct RayCandidate
{
    RaycastHit hit;
    bool block = false;
};

// The triangle's corners in the world, for a triangle mesh shape at the transform.
void TriangleCorners(const ShapeImpl& shape, uint32_t triangle, const btTransform& world,
                     btVector3 corners[3])
{
    // The index is the one that Bullet reported for the triangle, before meshes::RemapTriangle.
    // The mesh's scale is applied to each vertex before the transform.
    const TriangleMesh& mesh = *shape.geometry.triangleMesh.triangleMesh;
    const Vec3& s = shape.geometry.triangleMesh.scale.scale;
    const Vec3* vertices = mesh.getVertices();
    for (int k = 0; k < 3; ++k)
    {
        // Three indices belong to each triangle, stored with 16 or 32 bits; reading them with the
        // wrong width would give other vertices.
        const uint32_t index =
            mesh.has16BitIndices()
                ? static_cast<const uint16_t*>(mesh.getTriangles())[3 * triangle + uint32_t(k)]
                : static_cast<const uint32_t*>(mesh.getTriangles())[3 * triangle + uint32_t(k)];
        const Vec3& v = vertices[index];
        corners[k] = world * btVector3(v.x * s.x, v.y * s.y, v.z * s.z);
    }
}

// Gathers the filtered candidates of a ray: every one (touches), or only the closest block. With
// any-hit it stops at the first block. Compound bodies are tested shape by shape, so that every
// hit names its shape and a triangle mesh's hit its triangle.
struct RayGatherer final : btCollisionWorld::RayResultCallback
{
    btVector3 from;
    btVector3 to;
    float length = 0.0f;
    const FilterData* data = nullptr;
    uint16_t queryFlags = 0;
    QueryFilterCallback* filter = nullptr;
    // Chosen by the caller before the ray starts. In this mode touches are discarded and the ray
    // gets shorter with each nearer block; otherwise all candidates are collected at full length.
    bool closestOnly = false;
    std::vector<RayCandidate> candidates;
    RayCandidate closest;
    bool hasClosest = false;
    // Set by an any-hit block. Bullet may still offer objects after it, and they are turned away
    // with this flag.
    bool stopped = false;

    // Forwards the hits of one shape of a compound body.
    struct ShapeForwarder final : btCollisionWorld::RayResultCallback
    {
        RayGatherer* owner = nullptr;
        ShapeImpl* shape = nullptr;
        btTransform world;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
        {
            // The shape and its transform come from the forwarder, because the result names the
            // body and not the child.
            owner->AddCandidate(*shape, world, result, normalInWorldSpace);
            // Both callbacks must agree on the closest fraction, so that the rest of this shape is
            // tested with the shortened ray.
            m_closestHitFraction = owner->m_closestHitFraction;
            return m_closestHitFraction;
        }
    };

    // Filters by the object's bits alone, so an unwanted actor is never looked at.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (stopped)
            return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!IsBodyOrTrigger(object))
            return false;
        const int kind = object->getUserIndex2();
        if ((queryFlags & ((kind & kObjectDynamic) != 0 ? eQUERY_DYNAMIC : eQUERY_STATIC)) == 0)
            return false;
        if ((kind & kObjectCompound) != 0 && object->getUserIndex() == kBodyLink)
        {
            // A compound is tested on the spot, child by child, and then declined, so that Bullet
            // does not test it a second time as a whole. The cast is needed because Bullet's
            // method is const.
            const_cast<RayGatherer*>(this)->TestShapes(*ActorOfObject(object), object);
            return false;
        }
        return true;
    }

    // Tests the solid shapes of one compound body against the ray. Each starts from the closest
    // fraction so far, so in closest mode a shape behind a known block costs little.
    void TestShapes(const ActorImpl& actor, const btCollisionObject* object)
    {
        const btTransform rayFrom(btQuaternion::getIdentity(), from);
        const btTransform rayTo(btQuaternion::getIdentity(), to);
        for (ShapeImpl* shape : actor.solid)
        {
            if (stopped)
                return;
            if ((shape->flags & eSCENE_QUERY_SHAPE) == 0)
                continue;
            ShapeForwarder forward;
            forward.owner = this;
            forward.shape = shape;
            forward.world = actor.ShapeWorldTransform(*shape);
            // The flags hold the back-face setting for triangles, which would otherwise apply to
            // single shapes only.
            forward.m_flags = m_flags;
            forward.m_closestHitFraction = m_closestHitFraction;
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(object),
                                            shape->btShape, forward.world, forward);
        }
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_collisionObject;
        ShapeImpl* shape = object->getUserIndex() == kTriggerLink
                               ? static_cast<ShapeImpl*>(object->getUserPointer())
                               : SingleShapeOf(object);
        // Returning the present fraction leaves the ray as it was, which is how a hit is ignored
        // here.
        if (shape == nullptr)
            return m_closestHitFraction;
        // A body's single shape, or a trigger object's, sits where its object is.
        return AddCandidate(*shape, object->getWorldTransform(), result, normalInWorldSpace);
    }

    // Common end of both paths: filters the hit, fills in its details and decides whether it
    // blocks. The returned fraction tells Bullet how far the ray still has to reach.
    btScalar AddCandidate(ShapeImpl& shape, const btTransform& world,
                          btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace)
    {
        if ((shape.flags & eSCENE_QUERY_SHAPE) == 0 || stopped)
            return m_closestHitFraction;
        const ActorImpl* actor = shape.actor;
        const FilterData queryData = data != nullptr ? *data : FilterData();
        // Without a filter each hit blocks. The pre-filter can make it a touch or drop it, and a
        // post-filter has the last word over the type.
        QueryHitType type = QueryHitType::eBLOCK;
        if (filter != nullptr && (queryFlags & eQUERY_PREFILTER) != 0)
        {
            uint16_t flagsOut = queryFlags;
            type = filter->preFilter(queryData, &shape, actor->face, flagsOut);
            if (type == QueryHitType::eNONE)
                return m_closestHitFraction;
        }
        RayCandidate candidate;
        candidate.hit.shape = &shape;
        candidate.hit.actor = actor->face;
        // The fraction refers to the length cut in GatherRay, so the length kept there must be the
        // one used for the segment.
        candidate.hit.distance = result.m_hitFraction * length;
        const btVector3 point = from.lerp(to, result.m_hitFraction);
        candidate.hit.position = FromBt(point);
        btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal : world.getBasis() * result.m_hitNormalLocal;
        // A normal of almost no length is passed on as it is, since it has no direction to
        // normalise.
        if (normal.length2() > 1e-12f)
            normal.normalize();
        candidate.hit.normal = FromBt(normal);
        if (shape.geometry.type == GeometryType::eTRIANGLEMESH && result.m_localShapeInfo != nullptr &&
            result.m_localShapeInfo->m_triangleIndex >= 0)
        {
            const uint32_t triangle = uint32_t(result.m_localShapeInfo->m_triangleIndex);
            // Callers get the number that RemapTriangle gives, while the corners below need
            // Bullet's own index, so both are used side by side.
            candidate.hit.faceIndex =
                meshes::RemapTriangle(*shape.geometry.triangleMesh.triangleMesh, triangle);
            // Barycentric u, v of the point: point = (1 - u - v) a + u b + v c.
            btVector3 corners[3];
            TriangleCorners(shape, triangle, world, corners);
            // For the corners (0, 0, 0), (2, 0, 0), (0, 2, 0) and the point (0.5, 1, 0): d11 = d22
            // = 4, d12 = 0, d1 = 1 and d2 = 2, so the denominator is 16, u = 0.25 and v = 0.5.
            const btVector3 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0],
                            d = point - corners[0];
            const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
            const float d1 = d.dot(e1), d2 = d.dot(e2);
            const float denominator = d11 * d22 - d12 * d12;
            // A triangle without area has no such coordinates, so u and v keep their initial
            // values.
            if (std::fabs(denominator) > 1e-30f)
            {
                candidate.hit.u = (d22 * d1 - d12 * d2) / denominator;
                candidate.hit.v = (d11 * d2 - d12 * d1) / denominator;
            }
        }
        if (filter != nullptr && (queryFlags & eQUERY_POSTFILTER) != 0)
        {
            type = filter->postFilterRay(queryData, candidate.hit);
            if (type == QueryHitType::eNONE)
                return m_closestHitFraction;
        }
        candidate.block = type == QueryHitType::eBLOCK;
        // One block answers an any-hit query, however far away it is, and the fraction is returned
        // so that Bullet cuts the ray there.
        if (candidate.block && (queryFlags & eQUERY_ANY_HIT) != 0)
        {
            stopped = true;
            closest = candidate;
            hasClosest = true;
            m_closestHitFraction = result.m_hitFraction;
            return result.m_hitFraction;
        }
        if (closestOnly)
        {
            // Only a nearer block matters from here on: Bullet skips farther candidates.
            if (candidate.block && (!hasClosest || candidate.hit.distance < closest.hit.distance))
            {
                closest = candidate;
                hasClosest = true;
                m_closestHitFraction = result.m_hitFraction;
            }
            return m_closestHitFraction;
        }
        candidates.push_back(candidate);
        // Every candidate is wanted: the fraction stays, so Bullet keeps reporting.
        return m_closestHitFraction;
    }
};

bool GatherRay(const SceneImpl& scene, const Vec3& origin, const Vec3& direction, float distance,
               uint16_t hitFlags, const FilterData& data, uint16_t queryFlags, QueryFilterCallback* filter,
               RayGatherer& gatherer)
{
    // Written as a negation so that NaN is refused along with zero and negative distances. An
    // infinite distance is turned into the largest float and shortened below.
    if (!(distance > 0.0f) || !std::isfinite(distance))
    {
        if (!(distance > 0.0f))
            return false;
        distance = 3.4028235e38f;
    }
    // Bullet's broadphase works on finite segments: very long rays are cut to a reach far beyond
    // any scene.
    const float reach = std::min(distance, 1e18f);
    // The direction is expected to have unit length; otherwise the distances, which are fractions
    // of the reach, would not be in world units.
    gatherer.from = ToBt(origin);
    gatherer.to = gatherer.from + ToBt(direction) * reach;
    gatherer.length = reach;
    gatherer.data = &data;
    gatherer.queryFlags = queryFlags;
    gatherer.filter = filter;
    // Triangle meshes are one-sided unless both sides are asked for.
    if ((hitFlags & eHIT_MESH_BOTH_SIDES) == 0)
        gatherer.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    // The ray starts from the broad phase, so moved objects would be missed with old bounds.
    scene.UpdateQueryBounds();
    scene.world->rayTest(gatherer.from, gatherer.to, gatherer);
    return true;
}

// Clears the details that were not asked for, so callers cannot come to rely on them. The shape,
// the actor, the distance and the face index are always filled.
void FillHitDetails(RaycastHit& hit, uint16_t hitFlags)
{
    if ((hitFlags & eHIT_POSITION) == 0)
        hit.position = Vec3();
    if ((hitFlags & eHIT_NORMAL) == 0)
        hit.normal = Vec3();
    if ((hitFlags & eHIT_UV) == 0)
        hit.u = hit.v = 0.0f;
}
} // namespace

bool Scene::raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastHit& hit,
                    uint16_t hitFlags, const FilterData& filterData, uint16_t queryFlags,
                    QueryFilterCallback* filter) const
{
    // Finds the nearest block. Touches are ignored, and hit is left untouched when the answer is
    // false.
    RayGatherer gatherer;
    gatherer.closestOnly = true;
    if (!GatherRay(Impl(), origin, unitDirection, distance, hitFlags, filterData, queryFlags, filter,
                   gatherer) ||
        !gatherer.hasClosest)
        return false;
    hit = gatherer.closest.hit;
    FillHitDetails(hit, hitFlags);
    return true;
}

bool Scene::raycastTouches(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastHit* buffer,
                           uint32_t bufferSize, RaycastTouchCallback& callback, RaycastHit* block,
                           uint16_t hitFlags, const FilterData& filterData, uint16_t queryFlags,
                           QueryFilterCallback* filter) const
{
    // Reports the touches in front of the nearest block, or all of them without one. They come in
    // the order in which Bullet found them and not by distance.
    RayGatherer gatherer;
    if (buffer == nullptr || bufferSize == 0 ||
        !GatherRay(Impl(), origin, unitDirection, distance, hitFlags, filterData, queryFlags, filter,
                   gatherer))
        return false;
    // Points into the candidate list, which no longer changes at this stage.
    const RayCandidate* closestBlock = nullptr;
    for (const RayCandidate& candidate : gatherer.candidates)
    {
        if (candidate.block &&
            (closestBlock == nullptr || candidate.hit.distance < closestBlock->hit.distance))
            closestBlock = &candidate;
    }
    uint32_t count = 0;
    for (const RayCandidate& candidate : gatherer.candidates)
    {
        // A touch at the same distance as the block is still reported; one behind it is not.
        if (candidate.block ||
            (closestBlock != nullptr && candidate.hit.distance > closestBlock->hit.distance))
            continue;
        buffer[count] = candidate.hit;
        FillHitDetails(buffer[count], hitFlags);
        // The buffer is handed over whenever it is full and then used again: ten touches with room
        // for four arrive as 4, 4 and 2. The callback must copy what it wants to keep.
        if (++count == bufferSize)
        {
            // The callback has seen enough. The answer still tells whether something blocked, but
            // the block itself is not written in this case.
            if (!callback.processTouches(buffer, count))
                return closestBlock != nullptr;
            count = 0;
        }
    }
    if (count > 0)
        callback.processTouches(buffer, count);
    if (closestBlock != nullptr && block != nullptr)
    {
        *block = closestBlock->hit;
        FillHitDetails(*block, hitFlags);
    }
    return closestBlock != nullptr;
}

// --- Geometry queries and overlaps ---------------------------------------------------------------

namespace
{
// The separation of two convex shapes (negative: the depth they overlap by), the normal on b
// pointing towards a and the nearest point on b.
struct ConvexSeparation
{
    bool valid = false;
    float distance = 0.0f;
    btVector3 normalOnB{0.0f, 1.0f, 0.0f};
    btVector3 pointOnB{0.0f, 0.0f, 0.0f};
};

ConvexSeparation SeparateConvex(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                                const btTransform& tb)
{
    // Closest-point search between two convex shapes. The second solver takes over when they
    // overlap, because the first works on the distance and needs the depth from elsewhere.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector detector(a, b, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector output;
    detector.getClosestPoints(input, output, nullptr);
    ConvexSeparation result;
    // Without a result the values are not filled, so callers must test valid before they read the
    // distance.
    if (!output.m_hasResult)
        return result;
    result.valid = true;
    result.distance = output.m_distance;
    result.normalOnB = output.m_normalOnBInWorld;
    result.pointOnB = output.m_pointInWorld;
    return result;
}

// The closest separation of a convex shape from the triangles of a concave one near it.
struct TriangleSeparation final : btTriangleCallback
{
    const btConvexShape* convex = nullptr;
    btTransform convexTransform;
    btTransform concaveTransform;
    ConvexSeparation best;
    void processTriangle(btVector3* triangle, int, int) override
    {
        // The triangle's corners are in the concave shape's frame, so that shape's transform
        // places it. The margin is 0, so the triangle is not thickened.
        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(0.0f);
        const ConvexSeparation s = SeparateConvex(convex, convexTransform, &shape, concaveTransform);
        // The smallest signed distance wins, so among overlapping triangles the deepest one is
        // kept.
        if (s.valid && (!best.valid || s.distance < best.distance))
            best = s;
    }
};

ConvexSeparation Separate(const btConvexShape* convex, const btTransform& convexTransform,
                          const btCollisionShape* other, const btTransform& otherTransform, float reach)
{
    // Two convex shapes are compared directly, whatever their distance; the reach matters for
    // concave shapes alone.
    if (other->isConvex())
        return SeparateConvex(convex, convexTransform, static_cast<const btConvexShape*>(other),
                              otherTransform);
    // Shapes that are neither convex nor concave, such as the empty one, have no answer, and
    // callers take that as no overlap.
    if (!other->isConcave())
        return ConvexSeparation();
    TriangleSeparation collect;
    collect.convex = convex;
    collect.convexTransform = convexTransform;
    collect.concaveTransform = otherTransform;
    // The convex shape's box in the concave shape's frame, grown by the reach.
    btVector3 minimum, maximum;
    // Only triangles near the convex shape are visited. With a reach of 0, a shape whose box meets
    // no triangle gives an invalid result, which means apart.
    convex->getAabb(otherTransform.inverse() * convexTransform, minimum, maximum);
    const btVector3 grow(reach, reach, reach);
    static_cast<const btConcaveShape*>(other)->processAllTriangles(&collect, minimum - grow, maximum + grow);
    return collect.best;
}

// Owns a Bullet shape for the length of one query. Copying is forbidden because two owners would
// delete it twice.
struct TemporaryShape
{
    explicit TemporaryShape(const Geometry& geometry) : shape(MakeBulletShape(GeometryHolder(geometry))) {}
    ~TemporaryShape() { delete shape; }
    TemporaryShape(const TemporaryShape&) = delete;
    TemporaryShape& operator=(const TemporaryShape&) = delete;
    btCollisionShape* shape = nullptr;
};
} // namespace

bool OverlapGeometry(const Geometry& geometry0, const Transform& pose0, const Geometry& geometry1,
                     const Transform& pose1)
{
    if (!ValidGeometry(geometry0) || !ValidGeometry(geometry1))
        return false;
    TemporaryShape a(geometry0);
    TemporaryShape b(geometry1);
    // The first geometry has to be convex, while the second may be a triangle mesh. Two meshes
    // always give false.
    if (a.shape == nullptr || b.shape == nullptr || !a.shape->isConvex())
        return false;
    const ConvexSeparation s =
        Separate(static_cast<btConvexShape*>(a.shape), ToBt(pose0), b.shape, ToBt(pose1), 0.0f);
    // Surfaces that just touch, at distance 0, count as overlapping.
    return s.valid && s.distance <= 0.0f;
}

bool SweepGeometry(const Vec3& unitDirection, float distance, const Geometry& geometry0,
                   const Transform& pose0, const Geometry& geometry1, const Transform& pose1, SweepHit& hit,
                   uint16_t hitFlags)
{
    // A distance of 0 is allowed and tests the start alone. Negative, NaN and infinite distances
    // are refused before hit is touched.
    if (!ValidGeometry(geometry0) || !ValidGeometry(geometry1) || !(distance >= 0.0f) ||
        !std::isfinite(distance))
        return false;
    TemporaryShape a(geometry0);
    TemporaryShape b(geometry1);
    if (a.shape == nullptr || b.shape == nullptr || !a.shape->isConvex())
        return false;
    const auto* cast = static_cast<const btConvexShape*>(a.shape);
    const btTransform start = ToBt(pose0);
    const btTransform target = ToBt(pose1);
    const btVector3 direction = ToBt(unitDirection);
    // From here on an earlier content of hit is gone, even if the answer is false.
    hit = SweepHit();
    // A start that overlaps already.
    const ConvexSeparation initial = Separate(cast, start, b.shape, target, 0.0f);
    if (initial.valid && initial.distance <= 0.0f)
    {
        // With the depth requested, the distance is negative by the depth of the overlap and the
        // normal points out of geometry 1. Without it the hit lies at distance 0, with the normal
        // against the motion and the start as its position.
        if ((hitFlags & eHIT_MTD) != 0)
        {
            hit.distance = initial.distance;
            hit.normal = FromBt(initial.normalOnB);
            hit.position = FromBt(initial.pointOnB);
        }
        else
        {
            hit.distance = 0.0f;
            hit.normal = FromBt(-direction);
            hit.position = FromBt(start.getOrigin());
        }
        return true;
    }
    // The direction should have unit length; a squared length under 0.5 means that there is none
    // to sweep along.
    if (!(distance > 0.0f) || direction.length2() < 0.5f)
        return false;
    btTransform end = start;
    end.setOrigin(start.getOrigin() + direction * distance);
    // Bullet's sweep wants a collision object around the target. This one lives on the stack and
    // never enters a world.
    btCollisionObject object;
    object.setCollisionShape(b.shape);
    object.setWorldTransform(target);
    btCollisionWorld::ClosestConvexResultCallback result(start.getOrigin(), end.getOrigin());
    btCollisionWorld::objectQuerySingle(cast, start, end, &object, b.shape, target, result, 0.0f);
    if (!result.hasHit())
        return false;
    // The fraction refers to the whole motion: 0.25 of a distance of 8 is a hit at 2.
    hit.distance = result.m_closestHitFraction * distance;
    btVector3 normal = result.m_hitNormalWorld;
    if (normal.length2() > 1e-12f)
        normal.normalize();
    hit.normal = FromBt(normal);
    hit.position = FromBt(result.m_hitPointWorld);
    return true;
}

namespace
{
// The collision objects whose broad-phase box meets the query's box.
struct BoxCandidates final : btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Going on after each object collects all of them; the exact tests follow in
        // Scene::overlap.
        return true;
    }
};
} // namespace

uint32_t Scene::overlap(const Geometry& geometry, const Transform& pose, OverlapHit* hits, uint32_t maxHits,
                        const FilterData& filterData, uint16_t queryFlags, QueryFilterCallback* filter) const
{
    const SceneImpl& scene = Impl();
    if (!ValidGeometry(geometry))
        return 0;
    TemporaryShape query(geometry);
    // The separation test needs a convex query shape. Convex meshes can be used, triangle meshes
    // cannot.
    if (query.shape == nullptr || !query.shape->isConvex())
    {
        Report(eINVALID_PARAMETER, "Scene::overlap: the query geometry must be convex", __LINE__);
        return 0;
    }
    scene.UpdateQueryBounds();
    // The world box selects the candidates, so the bounds in the broad phase were refreshed just
    // before. It is larger than a rotated shape, and the exact test below sorts out the rest.
    const Bounds3 bounds = GetWorldBounds(geometry, pose, 1.0f);
    BoxCandidates candidates;
    scene.broadphase->aabbTest(ToBt(bounds.minimum), ToBt(bounds.maximum), candidates);
    const btTransform queryTransform = ToBt(pose);
    uint32_t count = 0;
    for (const btCollisionObject* object : candidates.objects)
    {
        // Null for parked and foreign objects, which do not answer queries.
        ActorImpl* actor = ActorOfObject(object);
        if (actor == nullptr || (queryFlags & (actor->IsDynamic() ? eQUERY_DYNAMIC : eQUERY_STATIC)) == 0)
            continue;
        // A trigger object carries its one shape; a body its solid shapes.
        ShapeImpl* single = object->getUserIndex() == kTriggerLink
                                ? static_cast<ShapeImpl*>(object->getUserPointer())
                                : nullptr;
        const size_t shapeCount = single != nullptr ? 1 : actor->solid.size();
        for (size_t i = 0; i < shapeCount; ++i)
        {
            ShapeImpl* shape = single != nullptr ? single : actor->solid[i];
            if ((shape->flags & eSCENE_QUERY_SHAPE) == 0)
                continue;
            // The returned type matters only as far as none drops the shape: touches and blocks
            // are both written as hits.
            QueryHitType type = QueryHitType::eBLOCK;
            if (filter != nullptr && (queryFlags & eQUERY_PREFILTER) != 0)
            {
                uint16_t flagsOut = queryFlags;
                type = filter->preFilter(filterData, shape, actor->face, flagsOut);
                if (type == QueryHitType::eNONE)
                    continue;
            }
            const ConvexSeparation s = Separate(static_cast<btConvexShape*>(query.shape), queryTransform,
                                                shape->btShape, actor->ShapeWorldTransform(*shape), 0.0f);
            // No valid separation means that the shapes are apart or cannot be compared; in both
            // cases there is no hit.
            if (!s.valid || s.distance > 0.0f)
                continue;
            // The post-filter takes a sweep hit, so the overlap is passed as one, with the nearest
            // point and the normal on the found shape.
            if (filter != nullptr && (queryFlags & eQUERY_POSTFILTER) != 0)
            {
                SweepHit found;
                found.shape = shape;
                found.actor = actor->face;
                found.position = FromBt(s.pointOnB);
                found.normal = FromBt(s.normalOnB);
                type = filter->postFilter(filterData, found);
                if (type == QueryHitType::eNONE)
                    continue;
            }
            // Once the array is full, further overlaps are neither stored nor counted, so a result
            // equal to maxHits may mean that there are more. Without an array the answer is 0.
            if (count < maxHits && hits != nullptr)
            {
                hits[count].shape = shape;
                hits[count].actor = actor->face;
                // An overlap concerns the whole shape and names no face, so the largest value
                // stands in the field.
                hits[count].faceIndex = 0xFFFFFFFFu;
                ++count;
            }
        }
    }
    return count;
}
} // namespace physkit
