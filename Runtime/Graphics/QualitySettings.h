#pragma once
// QualitySettings: the project-wide list of quality levels and the index of the current one
// (global manager slot 11, persistent type id 47). Render loops and shadow code read the current
// level's values when they need them; switching levels pushes the values other systems keep (the
// texture mip limit and the anisotropic filtering mode) and, when asked and the level's
// anti-aliasing or vertical sync differs, has the screen re-apply its resolution. The chosen level
// is remembered in the player preferences under "VexelGraphicsQuality", which overrides the
// stored current level when the settings load.
//
// Out-of-range indices and values are clamped, never reported (CheckConsistency).
//
// Stored form: "m_CurrentQuality", "m_QualitySettings" (vector of "QualitySetting"),
// "m_StrippedMaximumLODLevel" (version 5). The converting reader takes the older layouts: up to
// version 4 the current level is the stored "m_DefaultMobileQuality" (2 when absent) and six
// stored levels get the standard names; up to version 3 the levels were six fields named after
// the built-in levels, read over the built-in values (with shadowProjection 0 up to version 2).
//
// Thread rules: loaded on the loading thread with the global managers, then main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// One quality level. Stored as "QualitySetting", version 2 (version 1 stored the bool
// "syncToVBL" instead of vSyncCount).
struct QualitySetting
{
    SK_DECLARE_SERIALIZE(QualitySetting)

    enum BuiltinLevel : int32_t
    {
        kFastest,
        kFast,
        kSimple,
        kGood,
        kBeautiful,
        kFantastic,
        kBuiltinLevelCount
    };

    // The level defaults; a level that a longer stored list adds starts like this.
    QualitySetting();
    // The built-in level (its name and values).
    static QualitySetting Builtin(int32_t level);
    static const char* GetBuiltinName(int32_t level);
    // Clamps every value into its valid range.
    void Clamp();

    bool operator==(const QualitySetting& other) const;
    bool operator!=(const QualitySetting& other) const { return !(*this == other); }

    EngineString name{kMemString};
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;          // 0..2
    int32_t shadowResolution = 0; // 0..3
    int32_t shadowProjection = 1; // 0..1
    int32_t shadowCascades = 1;   // 1, 2 or 4
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
    int32_t blendWeights = 1;        // 1, 2 or 4
    int32_t textureQuality = 1;      // mip levels dropped, 0..10
    int32_t anisotropicTextures = 0; // 0..2
    int32_t antiAliasing = 0;        // 0, 2, 4 or 8
    int32_t vSyncCount = 0;          // 0..2
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;        // at least 0.01
    int32_t maximumLODLevel = 0; // 0..7
    int32_t particleRaycastBudget = 4;
    // Not stored; kept with the level for whoever needs a scale next to the LOD values.
    float reservedScale = 512.0f;
    int32_t asyncUploadTimeSlice = 2;  // milliseconds
    int32_t asyncUploadBufferSize = 4; // megabytes
};

class QualitySettings : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::QualitySettings;
    static constexpr int32_t kSerializationVersion = 5;
    static constexpr const char* kPreferenceKey = "VexelGraphicsQuality";

    QualitySettings(MemLabelId label, ObjectCreationMode mode);

    // The six built-in levels, the last one current.
    void Reset() override;
    // An empty list becomes one "Good" level; every level's values and the current index are
    // clamped.
    void CheckConsistency() override;
    // The current level becomes the stored preference (default: the loaded one), clamped, and its
    // settings are applied without the expensive ones.
    void AwakeFromLoad(int32_t mode) override;

    // Selects the level (clamped), stores it as the preference and applies its settings.
    void SetCurrentIndex(int32_t index, bool applyExpensiveChanges);
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    // Sets the level the stored form holds, leaving the preferences and the applied settings alone.
    void SetStoredIndex(int32_t index) { m_CurrentQuality = index; }
    // Pushes the current level's texture values; with applyExpensiveChanges, re-applies the screen
    // when its anti-aliasing or vertical sync differs from level `previous` (-1: none).
    void ApplySettings(int32_t previous, bool applyExpensiveChanges);
    // Has the screen re-apply its resolution (anti-aliasing or vertical sync changed).
    void ApplyScreenSettings();

    dynamic_array<EngineString> GetQualityNames() const;
    // The current level; the level defaults while the list is empty (before loading).
    const QualitySetting& GetCurrent() const;
    const dynamic_array<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    void SetLevels(const dynamic_array<QualitySetting>& levels);
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    // Stores the current level's anti-aliasing; a change is clamped and re-applies the screen.
    void SetAntiAliasing(int32_t value);
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    // A negative distance is stored as 0.
    void SetShadowDistance(float value);

    // The post-load step of scene loads applies the current level again
    // (EngineServices::reapplyQualityLevel, filled while the class is initialised).
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~QualitySettings() override = default;

private:
    dynamic_array<QualitySetting> m_QualitySettings{kMemDynamicArray};
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

// Manager slot 11; null before the global managers are loaded.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();

void RegisterClass_QualitySettings();
