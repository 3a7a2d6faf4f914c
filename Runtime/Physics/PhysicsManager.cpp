/*
 * Runs the 3D physics world by keeping the kit objects in module-level pointers and driving them
 * through one manager object. Start-up builds foundation, physics object, scene and material in
 * that order, and shut-down takes them apart in reverse. Three player-loop phases carry each
 * frame: restore simulated poses before fixed steps, simulate and write back per step, then show
 * poses between steps. Settings live in the manager's fields and reach the scene through
 * AwakeFromLoad or a setter, so a rebuilt scene needs them applied again. The filter shader is
 * static and finds the layer matrix through the manager pointer.
 */
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/CharacterController.h"
#include <algorithm>
#include <cmath>
#include <string>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/TransformPath.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/LogMessageOnce.h"

namespace
{
// The kit objects of the process, held by the module beside the manager object.
physkit::Foundation* s_Foundation = nullptr;
physkit::Physics* s_Physics = nullptr;
physkit::Scene* s_Scene = nullptr;
physkit::Material* s_DefaultMaterial = nullptr;
// Shared by the process, not kept per manager, so the static getter can answer without a manager
// object.
bool s_ColliderTransformMessagesEnabled = true;

// One set bit per layer: a matrix row with this value collides with all 32 layers.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// The meta flag of the engine's small vector types in type trees.
constexpr TransferMetaFlags kGravityMetaFlag = 0x200000;

physkit::Vec3 ToKit(const Vector3f& v)
{
    return physkit::Vec3(v.x, v.y, v.z);
}

// Needs s_Physics and leaves the new scene in s_Scene without releasing an old one, so callers
// release first. Gravity and material get fixed start values here; a manager's own settings must
// be applied afterwards.
void CreatePhysicsScene(bool adaptiveForce, bool pcm)
{
    const physkit::TolerancesScale& scale = s_Physics->getTolerancesScale();
    physkit::SceneDesc desc(scale);
    desc.gravity = physkit::Vec3(0.0f, -9.81f, 0.0f);
    desc.filterShader = &PhysicsManager::FilterShader;
    // These margins scale with the tolerances set in InitializePhysics (length 1, speed 10),
    // giving 0.01, 0.025 and 0.04 for the lengths and 2.0 for the bounce velocity, which equals
    // the default of m_BounceThreshold.
    desc.meshContactMargin = 0.01f * scale.length;
    desc.contactCorrelationDistance = 0.025f * scale.length;
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.frictionOffsetThreshold = 0.04f * scale.length;
    desc.flags = physkit::eSCENE_ENABLE_CCD | (adaptiveForce ? physkit::eSCENE_ADAPTIVE_FORCE : 0u) |
                 (pcm ? physkit::eSCENE_ENABLE_PCM : 0u);
    desc.cpuDispatcher = &GetPhysicsKitGlue().dispatcher;
    desc.solverBatchSize = 32;
    desc.nbContactDataBlocks = 0;
    desc.maxNbContactDataBlocks = 65536;
    desc.contactReportStreamBufferSize = 8192;
    desc.ccdMaxPasses = 1;
    desc.wakeCounterResetValue = 0.4f;
    // The box is about 1.7e38 wide on each axis, so its size still fits in a float.
    const float bound = 8.5070586e37f;
    desc.sanityBounds =
        physkit::Bounds3{physkit::Vec3(-bound, -bound, -bound), physkit::Vec3(bound, bound, bound)};
    s_Scene = s_Physics->createScene(desc);
    // The controller manager is made once s_Scene is set and is released before the scene in
    // ReleasePhysicsScene; keep the two in that nesting.
    CharacterController::CreateCharacterControllerManager();
    s_Scene->setGravity(physkit::Vec3(0.0f, -9.81f, 0.0f));
    // The material outlives a scene: ReleasePhysicsScene leaves it alone, so a rebuild reuses the
    // object and only puts its start values back. Creating another one would leave the first in
    // the kit's material list.
    if (s_DefaultMaterial == nullptr)
        s_DefaultMaterial = s_Physics->createMaterial(1.0f, 1.0f, 0.01f);
    else
    {
        s_DefaultMaterial->setStaticFriction(1.0f);
        s_DefaultMaterial->setDynamicFriction(1.0f);
        s_DefaultMaterial->setRestitution(0.01f);
    }
}

// Components that still hold kit objects of the scene forget them before the scene frees them.
void ForgetKitObjectsOfScene()
{
    // Static actors count too: they carry collider shapes although no Rigidbody belongs to them.
    const uint32_t typeFlags = physkit::eRIGID_STATIC_FLAG | physkit::eRIGID_DYNAMIC_FLAG;
    dynamic_array<physkit::RigidActor*> actors(kMemTempAlloc);
    // The array is sized from the count first, because getActors fills a buffer the caller
    // provides; the same pattern serves the shapes below, whose array is reused from actor to
    // actor.
    actors.resize_uninitialized(s_Scene->getNbActors(typeFlags));
    s_Scene->getActors(typeFlags, actors.data(), uint32_t(actors.size()));
    dynamic_array<physkit::Shape*> shapes(kMemTempAlloc);
    for (physkit::RigidActor* actor : actors)
    {
        shapes.resize_uninitialized(actor->getNbShapes());
        actor->getShapes(shapes.data(), uint32_t(shapes.size()));
        for (physkit::Shape* shape : shapes)
        {
            // A shape without user data has no collider to tell.
            if (shape->userData != nullptr)
                static_cast<Collider*>(shape->userData)->ForgetShapeOfReleasedScene();
        }
        // The dynamic check must come before the cast, since only a dynamic actor's user data is
        // read as a Rigidbody here.
        if (actor->isRigidDynamic() && actor->userData != nullptr)
            static_cast<Rigidbody*>(actor->userData)->ForgetActorOfReleasedScene();
    }
}

// Does nothing harmful when there is no scene. The components drop their pointers while the
// scene's actors can still be listed, and only then is the scene released; the other order would
// leave them with dangling pointers.
void ReleasePhysicsScene()
{
    if (s_Scene != nullptr)
    {
        CharacterController::ReleaseCharacterControllerManager();
        ForgetKitObjectsOfScene();
        s_Scene->release();
    }
    s_Scene = nullptr;
}

// Poses are put back only in frames where a fixed step is due. In other frames the transforms keep
// the poses last shown, and InterpolatePhase overwrites them.
void RestorePhase()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const IPlayerLoopTime* time = GetEngineServices().playerLoopTime;
    if (manager != nullptr && IsWorldPlayingThisFrame() && time != nullptr && time->IsFixedStepDue())
        manager->RestoreRigidbodyPoses();
}

void SimulatePhase()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && IsWorldPlayingThisFrame())
        manager->SimulateStep();
}

void InterpolatePhase()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && IsWorldPlayingThisFrame())
        manager->InterpolateRigidbodies();
}

// One table serves both installing and removing the phases, so a phase added here is handled at
// start-up and shut-down alike.
constexpr struct
{
    int32_t slot;
    PlayerLoopFunction function;
} kPhysicsPhases[] = {
    {kPlayerLoopPhysicsBeforeFixedSteps, &RestorePhase},
    {kPlayerLoopPhysicsFixedStep, &SimulatePhase},
    {kPlayerLoopPhysicsPostStep, &InterpolatePhase},
};

// Falls back to 0.02 seconds, 50 steps a second, when there is no time manager.
float FixedDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}
} // namespace

// --- Accessors -----------------------------------------------------------------------------------

PhysicsManager& GetPhysicsManager()
{
    // Dereferences the context slot without a check; code that may run before the manager exists
    // should use GetPhysicsManagerPtr.
    return *static_cast<PhysicsManager*>(GetManagerFromContext(ManagerContext::kPhysicsManager));
}

// Gives null while the kit is not running, even if a manager object sits in the context. Callers
// thus need one null check to cover both cases.
PhysicsManager* GetPhysicsManagerPtr()
{
    return s_Physics != nullptr
               ? static_cast<PhysicsManager*>(GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
               : nullptr;
}

physkit::Scene* GetPhysicsScene()
{
    return s_Scene;
}

physkit::Physics* GetPhysicsSDK()
{
    return s_Physics;
}

physkit::Material* GetDefaultPhysicsMaterial()
{
    if (s_Physics == nullptr)
        return nullptr;
    // Asks for at most one material, starting at index 0; any count other than 1 means there is
    // none and yields null.
    physkit::Material* material = nullptr;
    return s_Physics->getMaterials(&material, 1, 0) == 1 ? material : nullptr;
}

// --- Start-up and shut-down ----------------------------------------------------------------------

void PhysicsManager::InitializePhysics()
{
    // Old field names are registered before the kit starts, so stored settings still load under
    // them when the start fails and the function returns early. The old names must match the
    // stored text exactly, odd spelling included. Two different old names lead to
    // m_DefaultSolverVelocityIterations.
    RegisterAllowedFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterAllowedFieldRename("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterAllowedFieldRename("PhysicsManager", "m_SolverVelocityIterationCount",
                               "m_DefaultSolverVelocityIterations");
    RegisterAllowedFieldRename("PhysicsManager", "m_SolverVelocityIterations",
                               "m_DefaultSolverVelocityIterations");
    RegisterAllowedFieldRename("PhysicsManager", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");

    PhysicsKitGlue& glue = GetPhysicsKitGlue();
    s_Foundation = physkit::CreateFoundation(physkit::kPhysicsVersion, glue.allocator, glue.errorStream);
    if (s_Foundation == nullptr)
    {
        LogMessage(kCouldNotLoadPhysicsMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return;
    }
    s_Foundation->setErrorLevel(-131);
    // These scales feed the margins in CreatePhysicsScene; changing length or speed changes
    // contact and bounce behaviour with them.
    physkit::TolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    s_Physics = physkit::CreatePhysics(physkit::kPhysicsVersion, *s_Foundation, scale);
    if (s_Physics == nullptr)
    {
        LogMessage(kCouldNotLoadPhysicsMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        // The foundation is given back so that a failed start leaves both pointers null. Other
        // functions test s_Physics alone to know whether physics runs.
        s_Foundation->release();
        s_Foundation = nullptr;
        return;
    }
    // The arguments equal the field defaults of m_EnableAdaptiveForce and m_EnablePCM. Values
    // loaded later take effect when RecreateSceneIfEmpty next builds a scene, as they are creation
    // flags.
    CreatePhysicsScene(false, true);
    for (const auto& phase : kPhysicsPhases)
        GetPlayerLoopCallbacks().slots[phase.slot] = phase.function;
    EngineCallbacks::Get().objectsDestroyed.Register(&PhysicsManager::RecreateSceneIfEmpty);
    s_ColliderTransformMessagesEnabled = true;
}

// Also copes with a failed start: the phases and the callback are removed first, and the kit part
// is skipped when s_Physics is null.
void PhysicsManager::CleanupPhysics()
{
    for (const auto& phase : kPhysicsPhases)
    {
        // A slot is emptied only if it still holds this module's function, so a function installed
        // there by other code stays.
        if (GetPlayerLoopCallbacks().slots[phase.slot] == phase.function)
            GetPlayerLoopCallbacks().slots[phase.slot] = nullptr;
    }
    EngineCallbacks::Get().objectsDestroyed.Unregister(&PhysicsManager::RecreateSceneIfEmpty);
    if (s_Physics == nullptr)
        return;
    // The scene stops reporting to the manager before it is torn down, so the release cannot call
    // into it.
    if (s_Scene != nullptr)
        s_Scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    // Must become null along with the kit: CreatePhysicsScene tests this pointer, and a stale one
    // would be written to at the next start.
    s_DefaultMaterial = nullptr;
    s_Physics->release();
    s_Physics = nullptr;
    // The foundation goes last because the physics object was created on top of it.
    s_Foundation->release();
    s_Foundation = nullptr;
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    if (s_Physics == nullptr || s_Scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
    {
        // The pairs are dropped before the actors are counted, so they are gone even when the
        // scene still has actors and is kept.
        manager->m_StayPairs.clear();
        manager->m_OtherPairs.clear();
        manager->m_StayRemovals.clear();
        manager->m_OtherRemovals.clear();
    }
    // Results are fetched before the actors are counted and the scene is possibly released.
    s_Scene->fetchResults(true);
    if (s_Scene->getNbActors(physkit::eRIGID_DYNAMIC_FLAG) != 0 ||
        s_Scene->getNbActors(physkit::eRIGID_STATIC_FLAG) != 0)
        return;
    s_Scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    // Without a manager the flags fall back to false and true, the same pair InitializePhysics
    // uses.
    CreatePhysicsScene(manager != nullptr && manager->m_EnableAdaptiveForce,
                       manager == nullptr || manager->m_EnablePCM);
    if (manager != nullptr)
    {
        // A new scene has no event receiver and holds the start gravity and material values.
        // AwakeFromLoad(0) brings back the manager's gravity and bounce threshold and, for the
        // manager in the context, the material values.
        s_Scene->setSimulationEventCallback(manager);
        manager->AwakeFromLoad(0);
    }
}

// --- The manager object --------------------------------------------------------------------------

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_TriggerQueue(kMemPhysics), m_CollisionQueue(kMemPhysics),
      m_StayRemovals(kMemPhysics), m_OtherRemovals(kMemPhysics), m_LayerCollisionMatrix(kMemPhysics)
{
    // All 32 rows exist from construction on, which FilterShader relies on when it indexes by
    // layer.
    m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerMatrixRows, kAllLayers);
    m_QueryTouchBuffer.resize_initialized(kQueryTouchBufferSize, physkit::RaycastHit());
    m_RaycastAllHits.reserve(kQueryTouchBufferSize);
    // A running kit implies a scene, since InitializePhysics creates both, so s_Scene is used
    // without its own check. The manager constructed last becomes the event receiver.
    if (s_Physics != nullptr)
    {
        ApplyDefaultMaterial();
        s_Scene->setSimulationEventCallback(nullptr);
        s_Scene->setSimulationEventCallback(this);
    }
    // False when the Rigidbody type was never registered, in which case InterpolateRigidbodies has
    // nothing to do and returns at once.
    m_RigidbodiesAvailable = TypeContainer<Rigidbody>::rtti.typeIndex != kUndefinedTypeIndex;
}

PhysicsManager::~PhysicsManager()
{
    // Records still waiting in the queue belong to the manager and are freed with the label
    // kMemPhysics.
    for (CollisionRecord* record : m_CollisionQueue)
        SK_DELETE(record, kMemPhysics);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (s_Physics == nullptr)
        return;
    // Only fields change here; the scene sees gravity and bounce threshold at the next
    // AwakeFromLoad.
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerMatrixRows, kAllLayers);
    // The resize settles the row count, while the fill overwrites rows that were already there;
    // otherwise ignored layers would survive the reset.
    std::fill(m_LayerCollisionMatrix.begin(), m_LayerCollisionMatrix.end(), kAllLayers);
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_StayPairs.clear();
    m_OtherPairs.clear();
    m_StayRemovals.clear();
    m_OtherRemovals.clear();
}

void PhysicsManager::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    if (s_Scene == nullptr)
        return;
    // Gravity and bounce threshold are pushed here because Transfer reads them into fields without
    // touching the scene.
    s_Scene->setGravity(ToKit(m_Gravity));
    s_Scene->setBounceThresholdVelocity(m_BounceThreshold);
    // The default material is shared by the process, so only the manager in the context slot may
    // set it when loaded.
    if (GetManagerPtrFromContext(ManagerContext::kPhysicsManager) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::CleanupBeforeDestroy()
{
    ReleaseLists();
    Super::CleanupBeforeDestroy();
}

// The list nodes live in other objects, such as the bodies' interpolation nodes and the colliders'
// warnings. Clearing unlinks them without deleting their owners, so none stays tied to a list head
// that is about to vanish.
void PhysicsManager::ReleaseLists()
{
    m_InterpolationList.Clear();
    for (OwnerList<Rigidbody>& list : m_DepthLists)
        list.Clear();
    m_PendingWarnings.Clear();
    // Another manager may have taken over the callback since construction; it is removed only if
    // it is still this one.
    if (s_Scene != nullptr && s_Scene->getSimulationEventCallback() == this)
        s_Scene->setSimulationEventCallback(nullptr);
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (s_Scene != nullptr)
        s_Scene->setGravity(ToKit(gravity));
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (s_Physics == nullptr)
        return;
    // Written as a negated comparison so that NaN is refused as well; a test for offset <= 0 would
    // let it through.
    if (!(offset > 0.0f))
    {
        LogMessage(kDefaultContactOffsetMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // The values set below replace the 1, 1 and 0.01 that CreatePhysicsScene leaves in the
    // material.
    physkit::Material* material = GetDefaultPhysicsMaterial();
    if (material == nullptr)
        return;
    // Physic materials resolve to none: the built-in values apply.
    material->setDynamicFriction(0.6f);
    material->setStaticFriction(0.6f);
    material->setRestitution(0.0f);
}

// --- Layer matrix and filtering ------------------------------------------------------------------

bool PhysicsManager::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const
{
    // Both numbers need the check: the first indexes the rows, and the second is a shift count,
    // which is undefined for 32 or more.
    if (layer1 < 0 || layer1 >= kPhysicsLayerMatrixRows || layer2 < 0 || layer2 >= kPhysicsLayerMatrixRows)
    {
        LogMessage(FormatBuffer(kLayerNumbersMessage, kPhysicsLayerMatrixRows - 1).Text(), 0, __FILE__,
                   __LINE__, kLogModeErrorAndScript);
        return false;
    }
    // A clear bit means ignored. For layers 8 and 10 this tests bit 0x400 of row 8.
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0;
}

void PhysicsManager::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kPhysicsLayerMatrixRows || layer2 < 0 || layer2 >= kPhysicsLayerMatrixRows)
    {
        LogMessage(FormatBuffer(kLayerNumbersMessage, kPhysicsLayerMatrixRows - 1).Text(), 0, __FILE__,
                   __LINE__, kLogModeErrorAndScript);
        return;
    }
    // An unchanged relation returns here, sparing the walk over all dynamic actors below.
    if (ignore == ((m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0))
        return;
    if (ignore)
    {
        // Both rows change together, because FilterShader reads only the row of the first shape
        // and the kit may name either shape first. Ignoring layers 8 and 10 clears 0x400 in row 8
        // and 0x100 in row 10. With equal layers both lines touch the same bit.
        m_LayerCollisionMatrix[size_t(layer1)] &= ~(1u << layer2);
        m_LayerCollisionMatrix[size_t(layer2)] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[size_t(layer1)] |= 1u << layer2;
        m_LayerCollisionMatrix[size_t(layer2)] |= 1u << layer1;
    }
    if (s_Scene == nullptr)
        return;
    // Existing pairs were filtered under the old matrix, so the shapes of dynamic actors on either
    // layer are filtered again.
    const uint32_t actorCount = s_Scene->getNbActors(physkit::eRIGID_DYNAMIC_FLAG);
    dynamic_array<physkit::RigidActor*> actors(kMemTempAlloc);
    actors.resize_uninitialized(actorCount);
    s_Scene->getActors(physkit::eRIGID_DYNAMIC_FLAG, actors.data(), actorCount);
    dynamic_array<physkit::Shape*> shapes(kMemTempAlloc);
    for (physkit::RigidActor* actor : actors)
    {
        shapes.resize_uninitialized(actor->getNbShapes());
        actor->getShapes(shapes.data(), uint32_t(shapes.size()));
        for (physkit::Shape* shape : shapes)
        {
            const physkit::FilterData data = shape->getSimulationFilterData();
            const int32_t layer = int32_t(data.word0 & 0xFF);
            // The data goes back unchanged, since the layer relation is kept in the matrix and not
            // in the shape; the write is there to have the shape filtered anew.
            if (layer == layer1 || layer == layer2)
                shape->setSimulationFilterData(data);
        }
    }
}

// Decides for one pair of shapes. The tests that suppress it run from cheap to costly: a bit test,
// a matrix lookup, then the colliders' ignore sets. A pair that passes gets its flags, to which
// either shape can add. It must not change any state, as it also runs on the kit's task.
uint16_t PhysicsManager::FilterShader(uint32_t attributes0, physkit::FilterData data0, uint32_t attributes1,
                                      physkit::FilterData data1, uint32_t& pairFlags, const void*, uint32_t)
{
    if (((data0.word2 | data1.word2) & kCollisionsDisabledBit) != 0)
        return physkit::eFILTER_SUPPRESS;
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // Masking with 31 keeps the index within the 32 rows, although the layer field is 8 bits
        // wide.
        const uint32_t layer0 = data0.word0 & 31;
        const uint32_t layer1 = data1.word0 & 31;
        if ((manager->m_LayerCollisionMatrix[layer0] & (1u << layer1)) == 0)
            return physkit::eFILTER_SUPPRESS;
    }
    // AnyIgnoreSets spares the two object lookups when no collider ignores another. An id of 0
    // names no collider and skips the test.
    if (Collider::AnyIgnoreSets() && data0.word1 != 0 && data1.word1 != 0)
    {
        // Either side's set: the relation does not depend on which shape the kit names first.
        const Collider* first = LiveObjectOfID<Collider>(int32_t(data0.word1));
        // A lookup can give null, so each side is checked before its set is asked.
        const Collider* second = LiveObjectOfID<Collider>(int32_t(data1.word1));
        if ((first != nullptr && first->IsIgnoring(int32_t(data1.word1))) ||
            (second != nullptr && second->IsIgnoring(int32_t(data0.word1))))
            return physkit::eFILTER_SUPPRESS;
    }
    // One trigger among the two shapes is enough to treat the pair as a trigger pair.
    const bool trigger = ((attributes0 | attributes1) & physkit::eFILTER_TRIGGER) != 0;
    pairFlags = trigger ? 0x414u : 0x401u;
    // The shift drops the layer byte and moves the requested flags into place:
    // kCollisionStayRequest, 0x21C00, becomes 0x21C. As the words are combined with OR, a request
    // from either side counts for the pair.
    pairFlags |= (data0.word0 | data1.word0) >> 8;
    // Shifting by 2 lays one shape's continuous-collision wish over the other's body kind. A
    // dynamic shape wishing it against static bodies has word2 6, and 6 >> 2 is 1, which matches a
    // static shape's 1 but not a dynamic shape's 2. The mask leaves out bits 2 and 3, where one
    // shape's wish would meet shifted bits that are no body kind.
    if ((((data1.word2 & (data0.word2 >> 2)) | (data0.word2 & (data1.word2 >> 2))) & 0x3FF3) != 0)
        pairFlags |= 0x801u;
    return physkit::eFILTER_DEFAULT;
}

// --- Bookkeeping ---------------------------------------------------------------------------------

void PhysicsManager::AddRigidbodyToDepthList(int32_t depth, OwnerListNode<Rigidbody>& node)
{
    // Depths 0 to 62 have a list each, while 63 and deeper share list 63, where parents are no
    // longer sure to come before children. A negative depth goes to list 0.
    if (depth > kPhysicsDepthListCount - 2)
    {
        LogMessage(kTooDeepHierarchyMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        depth = kPhysicsDepthListCount - 1;
    }
    m_DepthLists[std::max(depth, 0)].PushFront(node);
}

void PhysicsManager::AddPendingWarning(PendingPhysicsWarning& warning)
{
    m_PendingWarnings.PushFront(warning.node);
}

bool PhysicsManager::GetColliderTransformMessagesEnabled()
{
    return s_ColliderTransformMessagesEnabled;
}

void PhysicsManager::SetColliderTransformMessagesEnabled(bool enabled)
{
    s_ColliderTransformMessagesEnabled = enabled;
}

void PhysicsManager::LogPendingWarnings()
{
    m_PendingWarnings.ForEach(
        [](OwnerListNode<PendingPhysicsWarning>& node)
        {
            const PendingPhysicsWarning& warning = *node.owner;
            std::string text = warning.message != nullptr ? warning.message : "";
            // The warning keeps an id, not a pointer, so a component destroyed in the meantime
            // gives null and the text is logged without a path.
            const Vexel::Component* component = LiveObjectOfID<Vexel::Component>(warning.contextInstanceID);
            if (component != nullptr && component->GetGameObjectPtr() != nullptr)
            {
                const Transform* transform = component->GetGameObject().GetTransform();
                const EngineString path =
                    transform != nullptr ? CalculateTransformPath(transform, nullptr) : EngineString();
                if (!path.empty())
                {
                    const std::string context = std::string("Scene hierarchy path \"") + path.c_str() + "\"";
                    // The path becomes part of the text that is logged once, so the same message
                    // from two different paths appears twice.
                    text = text.empty() ? context : text + " " + context;
                }
            }
            LogMessageOnce(text.c_str(), warning.isWarning ? kLogModeWarning : kLogModeErrorAndScript,
                           warning.contextInstanceID);
        });
    // Unlinks all warnings only after the walk, so the list does not change while ForEach is
    // running.
    m_PendingWarnings.Clear();
}

// --- Steps ---------------------------------------------------------------------------------------

void PhysicsManager::RestoreRigidbodyPoses()
{
    // InterpolateRigidbodies left these transforms at in-between poses. Fixed-step code must see
    // the simulated ones, so they are copied back from the actors, and silently, because nothing
    // moved as far as the simulation is concerned.
    m_InterpolationList.ForEach(
        [](OwnerListNode<Rigidbody>& node)
        {
            Rigidbody& body = *node.owner;
            physkit::RigidDynamic* actor = body.GetActor();
            if (actor == nullptr || actor->isSleeping() || body.GetGameObjectPtr() == nullptr)
                return;
            Transform* transform = body.GetGameObject().GetTransform();
            if (transform == nullptr)
                return;
            const physkit::Transform pose = actor->getGlobalPose();
            SetPositionAndRotationSilently(*transform, FromKit(pose.p), FromKit(pose.q));
        });
}

void PhysicsManager::SimulateStep()
{
    // Warnings come before every early return, so they are logged even in a step with nothing to
    // simulate.
    LogPendingWarnings();
    if (s_Physics == nullptr || s_Scene == nullptr)
        return;
    // The pose before the step must be taken now, as the simulation overwrites it; it is the start
    // point of the blend in InterpolateRigidbodies. Extrapolated bodies need no earlier pose.
    // Clearing skipInterpolation limits a skip to the time until the next step.
    m_InterpolationList.ForEach(
        [](OwnerListNode<Rigidbody>& node)
        {
            Rigidbody& body = *node.owner;
            RigidbodyInterpolationNode& interpolation = body.GetInterpolationNode();
            interpolation.skipInterpolation = false;
            if (body.GetInterpolation() == kRigidbodyInterpolate && body.GetActor() != nullptr)
            {
                const physkit::Transform pose = body.GetActor()->getGlobalPose();
                interpolation.previousPosition = FromKit(pose.p);
                interpolation.previousRotation = FromKit(pose.q);
            }
        });
    physkit::SimulationStatistics statistics;
    s_Scene->getSimulationStatistics(statistics);
    // Kinematic bodies step too: their triggers hear the shapes they are moved through, and one
    // placed or turned through its Rigidbody reaches its pose in the step, its transform following
    // in the write-back (without the step the transform kept its old pose, which the next
    // transform change put back into the body).
    if (statistics.nbDynamicBodies == 0 && statistics.nbKinematicBodies == 0)
        return;
    ++m_SimulatedSteps;
    CompletionTask& completion = GetPhysicsKitGlue().completionTask;
    // The order matters: the task is prepared before simulate receives it, this function's
    // reference is dropped after that, and results are fetched only once Wait has returned. No
    // transform is written while the kit is still working.
    completion.Prepare(*s_Scene);
    s_Scene->simulate(FixedDeltaTime(), &completion);
    completion.removeReference();
    completion.Wait();
    s_Scene->fetchResults(true);
    // The write-back moves transforms that carry colliders. With messages on, those colliders
    // would treat the kit's own result as a move from outside.
    SetColliderTransformMessagesEnabled(false);
    WriteBackRigidbodies();
    SetColliderTransformMessagesEnabled(true);
    // Messages go out after the write-back, so receivers find the transforms at the new poses.
    // Collider messages are on again by then, so an object moved by a receiver still informs its
    // colliders.
    DispatchSimulationEvents();
    PurgeRemovedTriggerPairs();
}

void PhysicsManager::WriteBackRigidbodies()
{
    // Lists run from shallow to deep because moving a parent transform carries its children along.
    // Each nested body is placed after its parent and so ends at its own simulated pose.
    for (OwnerList<Rigidbody>& list : m_DepthLists)
    {
        list.ForEach(
            [](OwnerListNode<Rigidbody>& node)
            {
                Rigidbody& body = *node.owner;
                physkit::RigidDynamic* actor = body.GetActor();
                // A sleeping body did not move in the step, so its transform is left alone and no
                // change message is sent.
                if (actor == nullptr || actor->isSleeping() || body.GetGameObjectPtr() == nullptr)
                    return;
                // A kinematic body whose target came from its transform already stands there.
                if (body.GetIsKinematic() && (body.GetStateFlags() & 1) != 0)
                    return;
                Transform* transform = body.GetGameObject().GetTransform();
                if (transform == nullptr)
                    return;
                const physkit::Transform pose = actor->getGlobalPose();
                if (body.GetInterpolation() != kRigidbodyInterpolateNone)
                {
                    SetPositionAndRotationSilently(*transform, FromKit(pose.p), FromKit(pose.q));
                    SendTransformChanged(*transform, kTransformChangedPosition | kTransformChangedRotation);
                }
                else
                    SetPositionAndRotation(*transform, FromKit(pose.p), FromKit(pose.q));
            });
    }
}

float PhysicsManager::InterpolationFactor(double frameTime, double fixedTime, float fixedDeltaTime)
{
    // A zero, negative or NaN step gives 1, which selects the current simulated pose and avoids
    // the division.
    if (!(fixedDeltaTime > 0.0f))
        return 1.0f;
    // With a frame time of 1.03, a fixed time of 1.02 and a step of 0.02, the result is 0.5. The
    // clamp holds the pose at the last step when the frame runs further ahead.
    const double t = (frameTime - fixedTime) / double(fixedDeltaTime);
    return float(std::clamp(t, 0.0, 1.0));
}

void PhysicsManager::InterpolateRigidbodies()
{
    if (!m_RigidbodiesAvailable || s_Scene == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    // The poses written below are for display only; colliders that followed them would disturb the
    // simulated state.
    SetColliderTransformMessagesEnabled(false);
    const double frameTime = time->GetFrameTime().currentTime;
    const double fixedTime = time->GetFixedTime().currentTime;
    const float t = InterpolationFactor(frameTime, fixedTime, time->GetFixedDeltaTime());
    // Unlike t this is in seconds and is not clamped; extrapolation multiplies velocities by it.
    const float dt = float(frameTime - fixedTime);
    m_InterpolationList.ForEach(
        [t, dt](OwnerListNode<Rigidbody>& node)
        {
            Rigidbody& body = *node.owner;
            physkit::RigidDynamic* actor = body.GetActor();
            RigidbodyInterpolationNode& interpolation = body.GetInterpolationNode();
            // A body flagged to skip keeps its transform as it is until SimulateStep clears the
            // flag.
            if (interpolation.skipInterpolation || actor == nullptr || actor->isSleeping() ||
                body.GetGameObjectPtr() == nullptr)
                return;
            Transform* transform = body.GetGameObject().GetTransform();
            if (transform == nullptr)
                return;
            const physkit::Transform pose = actor->getGlobalPose();
            const Vector3f current = FromKit(pose.p);
            const Quaternionf currentRotation = FromKit(pose.q);
            if (body.GetInterpolation() == kRigidbodyInterpolate)
            {
                // Blends from the pose before the last step to the current one, so the body is
                // shown up to one step late. From x 1 to x 2 with t 0.5 it stands at 1.5.
                const Vector3f position =
                    interpolation.previousPosition + (current - interpolation.previousPosition) * t;
                const Quaternionf rotation = Slerp(interpolation.previousRotation, currentRotation, t);
                SetPositionAndRotation(*transform, position, rotation);
            }
            else if (body.GetInterpolation() == kRigidbodyExtrapolate)
            {
                // Runs ahead of the last step instead: at 5 units a second and dt 0.01 the body is
                // shown 0.05 units further on.
                const Vector3f position = current + FromKit(actor->getLinearVelocity()) * dt;
                const Vector3f omega = FromKit(actor->getAngularVelocity());
                const float length = Magnitude(omega);
                Quaternionf rotation = currentRotation;
                // A body that barely turns keeps its rotation; the division by length below would
                // fail for zero.
                if (length > 1e-5f)
                {
                    // Builds the turn made during dt as a quaternion, which takes half the angle.
                    // Dividing by length makes the axis a unit vector. At 2 radians a second about
                    // y and dt 0.01, half is 0.01, so y is about 0.01 and w about 0.99995.
                    const float half = 0.5f * length * dt;
                    const Vector3f axis = omega * (std::sin(half) / length);
                    Quaternionf q(axis.x, axis.y, axis.z, std::cos(half));
                    q = Magnitude(q) > 1e-5f ? Normalize(q) : Quaternionf::identity;
                    // The extra turn stands on the left because the angular velocity is given
                    // along world axes.
                    rotation = q * currentRotation;
                }
                SetPositionAndRotation(*transform, position, rotation);
            }
        });
    SetColliderTransformMessagesEnabled(true);
}

// --- Serialization -------------------------------------------------------------------------------

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    // The sequence of the calls below is the stored layout, so fields must keep their names and
    // order.
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kGravityMetaFlag);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    // Values that need a check pass through locals. When writing, they carry the field's value
    // out; when reading, the field changes only in the block at the end.
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int32_t iterations = m_DefaultSolverIterations;
    transfer.Transfer(iterations, "m_DefaultSolverIterations");
    int32_t velocityIterations = m_DefaultSolverVelocityIterations;
    transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Transfer(m_EnablePCM, "m_EnablePCM");
    // The four bools before this take one byte each, so the stream is aligned again before the
    // matrix.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if constexpr (TransferFunction::IsReading())
    {
        // Without the kit these three settings keep their present values, as in Reset.
        if (s_Physics != nullptr)
        {
            m_SleepThreshold = sleepThreshold;
            // Stored counts are forced into 1 to 255: 0 becomes 1 and 300 becomes 255.
            m_DefaultSolverIterations = std::clamp(iterations, 1, 255);
            m_DefaultSolverVelocityIterations = std::clamp(velocityIterations, 1, 255);
        }
        // Goes through the setter, so a stored offset of zero or less logs the message and leaves
        // the present one in place.
        SetDefaultContactOffset(contactOffset);
        // Short matrices get rows of all bits, so every layer lookup stays inside the matrix.
        if (m_LayerCollisionMatrix.size() < size_t(kPhysicsLayerMatrixRows))
            m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerMatrixRows, kAllLayers);
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void RegisterClass_PhysicsManager()
{
    // Ties kit start-up and shut-down to the class's own initialise and clean-up callbacks; the
    // middle callback is unused.
    RegisterObjectClass<PhysicsManager>(
        PhysicsManager::kPersistentTypeID,
        {&PhysicsManager::InitializePhysics, nullptr, &PhysicsManager::CleanupPhysics});
}
