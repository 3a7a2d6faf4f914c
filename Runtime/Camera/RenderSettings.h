#pragma once
// RenderSettings: a scene's lighting environment (class "RenderSettings", persistent id 104, a
// level manager, manager index 25): fog, ambient light (three colours, a stored spherical-harmonics
// probe and an intensity), the skybox material, halo texture and strength, lens-flare strength and
// fade speed, the default spot cookie, the default reflection, the sun and the indirect specular
// colour. GetRenderSettings answers the active scene's.
//
// Apply pushes the scene-wide values into the global shader state (properties and fog keywords),
// the render device's built-in vectors and the reflection-probe context's default reflection
// (ReflectionProbeContext, created and destroyed with this class), and rebuilds the runtime ambient
// probe; it runs when the active scene's settings are loaded and when the active scene changes.
// SetupAmbient writes the ambient built-ins for a camera.
//
// Ambient modes: 0 skybox, 1 trilight (2 takes the trilight path too), 3 flat, 4 custom.
// Fog modes: 1 linear, 2 exponential, 3 exponential squared.
//
// Serialized as version 7; older data converts: version 1 stored one "m_AmbientLight" colour (all
// three colours, flat mode); up to 4 flat ambient took the equator colour; up to 5 the intensities
// were linear; up to 6 the colours were not yet multiplied by the intensity.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class GfxDevice;
class Material;
class Texture2D;
class Texture;
class Light;

// The halo strength of new settings (and of lights while no settings are loaded).
constexpr float kDefaultHaloStrength = 0.5f;

// The fog values UpdateFog writes, from the settings.
struct FogValues
{
    float start = 10000.0f;
    float end = 20000.0f;
    float density = 0.0f;
    Vector4f params{0, 0, 0, 0};
    // 0 none, else the keyword to enable.
    int32_t keyword = -1;
};

class RenderSettings : public LevelGameManager
{
    SK_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::RenderSettings;

    RenderSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    // Applies the settings when they are the active scene's (default awake mode only).
    void AwakeFromLoad(int32_t mode) override;

    void Apply();
    void UpdateAmbientProbe();
    void UpdateFog();
    // "_HaloFalloff": the halo texture, or the built-in halo texture when it does not resolve.
    void UpdateHaloTexture();
    // Selector 0 halos and flares, 1 halos only, 2 flares only (lights draw no flares).
    void UpdateLightHalosAndFlares(int32_t selector);
    void UpdateIndirectSpecularColor();
    void SetUseFog(bool fog);
    bool GetUseFog() const { return m_Fog; }
    // Ambient built-ins of the device.
    void SetupAmbient(GfxDevice& device) const;
    ColorRGBAf GetAmbientLightColor() const;
    // The default cookie of spot lights without one ("m_SpotCookie").
    const PPtr<Texture2D>& GetSpotCookieReference() const { return m_SpotCookie; }
    // The fog values of the current settings.
    FogValues ComputeFog() const;

    const SphericalHarmonicsL2& GetRuntimeAmbientProbe() const { return m_RuntimeAmbientProbe; }
    const ColorRGBAf& GetIndirectSpecularColor() const { return m_IndirectSpecularColor; }

    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity = 1.0f;
    int32_t m_AmbientMode = 0;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = 3;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
    float m_ReflectionIntensity = 1.0f;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 128;
    int32_t m_ReflectionBounces = 1;
    PPtr<Texture> m_CustomReflection;
    PPtr<Texture> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;
    ColorRGBAf m_IndirectSpecularColor{0, 0, 0, 1};

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~RenderSettings() override = default;

private:
    SphericalHarmonicsL2 m_RuntimeAmbientProbe;
};

// The active scene's settings, null when none is loaded.
RenderSettings* GetRenderSettingsPtr();

void RegisterClass_RenderSettings();
