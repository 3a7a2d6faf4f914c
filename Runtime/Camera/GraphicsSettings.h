#pragma once
// GraphicsSettings: the project-wide manager that says how the renderer does its built-in work
// (class "GraphicsSettings", persistent id 30, global manager slot 6, GetGraphicsSettings). It
// holds, for eight built-in features, whether the feature is used and which shader does its work;
// the always-included shaders (kept loaded by their references alone) and the shader variant
// collections listed for warm-up; the default material of sprite renderers; and per graphics tier
// the rendering path of cameras that follow the settings and whether directional shadows use
// cascades.
//
// Stored form (version 9), after the manager base: "m_Deferred", "m_DeferredReflections",
// "m_ScreenSpaceShadows", "m_LegacyDeferred", "m_DepthNormals", "m_MotionVectors", "m_LightHalo",
// "m_LensFlare" ("BuiltinShaderSettings" {"m_Mode" "int", "m_Shader" "PPtr<Shader>"}; depth-normals
// before motion vectors, the reverse of their order in memory), "m_AlwaysIncludedShaders" (vector
// of "PPtr<Shader>"), "m_PreloadedShaders" (vector of "PPtr<ShaderVariantCollection>"),
// "m_SpritesDefaultMaterial" ("PPtr<Material>"), "m_TierSettings_Tier1" to "_Tier3"
// ("TierGraphicsSettings" {"renderingPath" "int", "useCascadedShadowMaps" "bool", aligned}). There
// are no conversions: a field the stored data lacks keeps its value.
//
// EnsureBuiltinShaderMaterial turns a built-in shader reference into the material of the feature:
// a shader with fewer passes in its active sub-shader than the feature needs logs "This custom
// render path shader needs to have at least %i passes." (every call) and leaves the material as it
// was; otherwise one material (hide flags 61) is made per slot and re-pointed when the shader
// changes.
//
// While the class is initialised, the player's start-up warms up the preloaded collections once the
// global managers are loaded, before the first scene (EngineCallbacks::beforeFirstScene).
//
// Thread rules: loaded on the loading thread with the global managers, then main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Material;
class Shader;
class ShaderVariantCollection;

// One built-in feature: 0 turns it off; any other mode uses the shader (all alike).
struct BuiltinShaderSettings
{
    SK_DECLARE_SERIALIZE(BuiltinShaderSettings)

    int32_t m_Mode = 1;
    PPtr<Shader> m_Shader;
};

enum BuiltinShaderType : int32_t
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
    kBuiltinShaderScreenSpaceShadows = 3,
    kBuiltinShaderDepthNormals = 4,
    kBuiltinShaderMotionVectors = 5,
    kBuiltinShaderLightHalo = 6,
    kBuiltinShaderLensFlare = 7,
    kBuiltinShaderTypeCount = 8,
};

// The passes the features' shaders need at least.
enum : int32_t
{
    kDeferredShaderPassCount = 2,
    kDeferredReflectionsShaderPassCount = 1,
    kLegacyDeferredShaderPassCount = 2,
    kScreenSpaceShadowsShaderPassCount = 1,
    kMotionVectorsShaderPassCount = 3,
    kLightHaloShaderPassCount = 1,
    kLensFlareShaderPassCount = 1,
};

struct TierGraphicsSettings
{
    SK_DECLARE_SERIALIZE(TierGraphicsSettings)

    // The path of cameras that defer to the settings (the camera maps and downgrades it).
    int32_t renderingPath = 0;
    bool useCascadedShadowMaps = false;
};

constexpr int32_t kGraphicsTierCount = 3;

extern const char* const kBuiltinShaderPassCountMessage;

class GraphicsSettings : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::GraphicsSettings;
    static constexpr int32_t kSerializationVersion = 9;

    GraphicsSettings(MemLabelId label, ObjectCreationMode mode);

    // Every mode back to 1 and every tier to {0, false}; the shader references, both lists and the
    // sprites material stay.
    void ResetDefaults() override;

    // The record of a feature; a type outside 0..7 gives the deferred one.
    BuiltinShaderSettings& GetBuiltinShaderSettings(int32_t type);
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int32_t type) const;
    // The sprites' default material for kind 0; a null reference for every other kind.
    PPtr<Material> GetDefaultMaterial(int32_t kind) const;
    void SetSpritesDefaultMaterial(const PPtr<Material>& material) { m_SpritesDefaultMaterial = material; }

    // The record of a tier (clamped to 0..2), and of the device's active tier.
    TierGraphicsSettings& GetTierSettings(int32_t tier);
    const TierGraphicsSettings& GetTierSettings(int32_t tier) const;
    const TierGraphicsSettings& GetActiveTierSettings() const;

    dynamic_array<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    dynamic_array<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() { return m_PreloadedShaders; }
    // Warms up each preloaded collection that resolves, in list order (each runs once per process
    // and collection). The player's start-up calls it once the global managers are loaded.
    void WarmUpPreloadedShaders();

protected:
    ~GraphicsSettings() override = default;

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<PPtr<Shader>> m_AlwaysIncludedShaders{kMemRenderer};
    dynamic_array<PPtr<ShaderVariantCollection>> m_PreloadedShaders{kMemRenderer};
    PPtr<Material> m_SpritesDefaultMaterial;
    TierGraphicsSettings m_TierSettings[kGraphicsTierCount];
};

// Manager slot 6, for callers that require it.
GraphicsSettings& GetGraphicsSettings();
// Null when no graphics settings are loaded.
GraphicsSettings* GetGraphicsSettingsPtr();

// Makes `slot` a material of the shader the reference names (see the header); nothing happens
// when the reference does not resolve. True when the slot holds a material of the shader after the
// call.
bool EnsureBuiltinShaderMaterial(const PPtr<Shader>& shader, Material*& slot, int32_t minimumPassCount);

void RegisterClass_GraphicsSettings();
