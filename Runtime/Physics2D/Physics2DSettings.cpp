/*
 * Holds the project-wide 2D physics settings and pushes them to their users: gravity into the live
 * Box2D world, solver limits into one process-wide record. Class start-up creates the world and
 * class clean-up destroys it, so the world does not depend on a settings object being there.
 * Values come from Reset or Transfer, CheckConsistency brings them into range, and AwakeFromLoad
 * applies them. Writing a gravity or solver field directly has no effect outside the object until
 * ApplyGravity or ApplySolverSettings runs; the layer matrix is read in place and needs no push.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"
#include <algorithm>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
constexpr uint32_t kAllLayers2D = 0xFFFFFFFFu;
constexpr float kDegreesToRadians2D = 0.017453292f;
constexpr TransferMetaFlags kVector2MetaFlag = 0x200000;

// NaN fails both comparisons and comes back unchanged.
float ClampSetting(float value, float low, float high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}
} // namespace

Physics2DSolverTunables& GetPhysics2DSolverTunables()
{
    // Built on the first call with the defaults of the struct, so the record can be read before
    // any settings object has pushed values.
    static Physics2DSolverTunables tunables;
    return tunables;
}

Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(label)
{
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetManagerPtrFromContext(ManagerContext::kPhysics2DSettings));
}

void Physics2DSettings::InitializeClass()
{
    // Transfer asks only for m_ChangeStopsCallbacks, so data stored under the older field name
    // depends on this rename.
    RegisterAllowedFieldRename("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    EngineCallbacks::Get().objectsDestroyed.Register(&Physics2DWorld::RecreateIfEmpty);
    Physics2DWorld::Create();
}

void Physics2DSettings::CleanupClass()
{
    // Unregister before the world goes, so that a later round of object destruction cannot call
    // RecreateIfEmpty after clean-up.
    EngineCallbacks::Get().objectsDestroyed.Unregister(&Physics2DWorld::RecreateIfEmpty);
    Physics2DWorld::Destroy();
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2DReference>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // Reset pushes the solver record but not gravity; the world keeps its gravity until
    // AwakeFromLoad or ApplyGravity.
    ApplySolverSettings();
    // The resize sets the row count and the fill then overwrites rows that held an older mask, so
    // after a reset all layer pairs collide.
    m_LayerCollisionMatrix.resize_initialized(kPhysics2DLayerCount, kAllLayers2D);
    std::fill(m_LayerCollisionMatrix.begin(), m_LayerCollisionMatrix.end(), kAllLayers2D);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(1, m_VelocityIterations);
    m_PositionIterations = std::max(1, m_PositionIterations);
    // The lower bound keeps these values above zero: a stored m_TimeToSleep of 0 becomes 0.0001.
    for (float* value :
         {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
          &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
          &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = ClampSetting(*value, 0.0001f, 1000000.0f);
    m_MinPenetrationForPenalty = ClampSetting(m_MinPenetrationForPenalty, 0.0001f, 1.0f);
}

void Physics2DSettings::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // This also wakes sleeping bodies when the loaded gravity is unchanged, because ApplyGravity
    // does not compare it with the old value.
    ApplyGravity();
    ApplySolverSettings();
}

bool Physics2DSettings::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const
{
    // The check must come before the lookup: the layers serve as row index and shift count, and
    // shifting a 32-bit word by 32 or more is undefined.
    if (layerA < 0 || layerA >= kPhysics2DLayerCount || layerB < 0 || layerB >= kPhysics2DLayerCount)
    {
        const FormatBuffer text(kIgnoreLayerCollision2DMessage, kPhysics2DLayerCount - 1);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // For layers 3 and 5 this tests bit 5 (0x20) of row 3; a clear bit means ignored. Only one row
    // is read, which relies on both rows agreeing.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void Physics2DSettings::IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kPhysics2DLayerCount || layerB < 0 || layerB >= kPhysics2DLayerCount)
    {
        const FormatBuffer text(kIgnoreLayerCollision2DMessage, kPhysics2DLayerCount - 1);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Both directions are written to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of
    // row 3 and bit 3 of row 5. For equal layers the same bit is written twice, with the same
    // result.
    for (auto [row, bit] : {std::pair{layerA, layerB}, std::pair{layerB, layerA}})
    {
        if (ignore)
            m_LayerCollisionMatrix[row] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[row] |= 1u << bit;
    }
}

void Physics2DSettings::ApplyGravity()
{
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Without gravity a resting body gains no new acceleration, so sleepers are left alone.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // Box2D does not wake bodies when gravity changes, so a sleeper would hang in place.
        // Bodies already awake are skipped because SetAwake(true) would restart their sleep timer.
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
    }
}

void Physics2DSettings::ApplySolverSettings()
{
    // Angles are stored in degrees and pushed in radians: 8 becomes about 0.1396. The squares are
    // derived here, so they must be pushed together with their limits. polygonRadius has no
    // setting and keeps its default.
    Physics2DSolverTunables& tunables = GetPhysics2DSolverTunables();
    tunables.linearSlop = m_MinPenetrationForPenalty;
    tunables.velocityThreshold = m_VelocityThreshold;
    tunables.maxLinearCorrection = m_MaxLinearCorrection;
    tunables.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians2D;
    tunables.maxTranslation = m_MaxTranslationSpeed;
    tunables.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    tunables.maxRotation = m_MaxRotationSpeed * kDegreesToRadians2D;
    tunables.maxRotationSquared = tunables.maxRotation * tunables.maxRotation;
    tunables.baumgarte = m_BaumgarteScale;
    tunables.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tunables.timeToSleep = m_TimeToSleep;
    tunables.linearSleepTolerance = m_LinearSleepTolerance;
    tunables.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians2D;
}

template <class TransferFunction> void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    // The call order is the stored field order, so moving a line changes the data layout.
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kVector2MetaFlag);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    bool versionOne = false;
    // Only a converting reader can ask for the stored version; other transfers use the current
    // names.
    if constexpr (TransferFunction::IsConvertingReader())
        versionOne = transfer.IsStoredVersion(1);
    transfer.Transfer(m_QueriesHitTriggers, versionOne ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders,
                      versionOne ? "m_RaycastsStartInColliders" : "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    // Three bools precede the matrix, so the stream is aligned before its 32-bit words.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // Restricted to reading, so that writing never alters the object. A matrix stored with 8 rows
    // keeps them and gains rows 8 to 31.
    if constexpr (TransferFunction::IsReading())
    {
        // Every layer lookup indexes the matrix directly.
        if (m_LayerCollisionMatrix.size() < size_t(kPhysics2DLayerCount))
            m_LayerCollisionMatrix.resize_initialized(kPhysics2DLayerCount, kAllLayers2D);
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void RegisterClass_Physics2DSettings()
{
    RegisterObjectClass<Physics2DSettings>(
        Physics2DSettings::kPersistentTypeID,
        {&Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass});
}
