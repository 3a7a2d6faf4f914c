#pragma once
// Physics2DSettings (global manager slot 16, persistent id 19): every tunable of 2D physics:
// gravity, the default 2D material, solver iterations, the solver's correction and speed limits,
// the sleep tolerances, the query flags, whether a change made inside a contact callback stops the
// remaining callbacks, and the 32 x 32 layer collision matrix (bit j of word i set: layers i and j
// collide). Stored with class version 2; version-1 data names the two query flags
// "m_RaycastsHitTriggers" and "m_RaycastsStartInColliders".
//
// The solver tunables are process-wide (Physics2DSolverTunables). Box2D's Debian build compiles
// them in, so the step uses the library's own values; the record keeps what the settings ask for.
//
// Text: "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d" (31).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

constexpr const char* kIgnoreLayerCollision2DMessage =
    "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d";
constexpr int32_t kPhysics2DLayerCount = 32;

struct PhysicsMaterial2DReference
{
    static const char* GetTypeString() { return "PhysicsMaterial2D"; }
};

// The solver tunables the settings push (angles in radians).
struct Physics2DSolverTunables
{
    float linearSlop = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f * 0.017453292f;
    float maxTranslation = 100.0f;
    float maxTranslationSquared = 10000.0f;
    float maxRotation = 360.0f * 0.017453292f;
    float maxRotationSquared = (360.0f * 0.017453292f) * (360.0f * 0.017453292f);
    float baumgarte = 0.2f;
    float toiBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f * 0.017453292f;
    float polygonRadius = 0.01f;
};
Physics2DSolverTunables& GetPhysics2DSolverTunables();

class Physics2DSettings : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::Physics2DSettings;

    Physics2DSettings(MemLabelId label, ObjectCreationMode mode);

    // Class initialise: the field rename, the world-rebuild callback, the world. Clean-up: the world.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void CheckConsistency() override;

    // True when the layers do not collide; a layer outside 0..31 logs the error above, false.
    bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const;
    void IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore);
    // The world's gravity := m_Gravity; a non-zero gravity wakes every sleeping dynamic body whose
    // gravity scale is not zero.
    void ApplyGravity();
    void ApplySolverSettings();

    Vector2f m_Gravity{0.0f, -9.81f};
    PPtr<PhysicsMaterial2DReference> m_DefaultMaterial;
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f;
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f;
    float m_MinPenetrationForPenalty = 0.01f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_QueriesStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    // Always at least 32 words: loading pads a short matrix with words of all bits set.
    dynamic_array<uint32_t> m_LayerCollisionMatrix;

protected:
    ~Physics2DSettings() override = default;
};

// Manager slot 16, or null.
Physics2DSettings* GetPhysics2DSettingsPtr();

void RegisterClass_Physics2DSettings();
