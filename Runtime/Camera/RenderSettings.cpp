/*
 * Turns a scene's stored lighting settings into the state that shaders, lights and reflection
 * probes read. Apply is the full push and calls the separate update methods in turn; it runs from
 * AwakeFromLoad and from the scene-change callback that InitializeClass registers. Ambient light
 * takes two routes: UpdateAmbientProbe builds the runtime probe, while SetupAmbient writes the
 * colours to a device. Writing a public field does not by itself refresh the derived state; the
 * matching update method or Apply has to run afterwards.
 */
#include "Runtime/Camera/RenderSettings.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightProbeProxyVolume.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{
// density / sqrt(ln 2) and density / ln 2.
constexpr float kFogExpFactor = 1.2011224f;
// These factors let a base-2 exponential give base-e falloff: 2^-(d * density / ln 2) equals e^-(d
// * density), and 2^-((d * density / sqrt(ln 2))^2) equals e^-((d * density)^2).
constexpr float kFogExp2Factor = 1.4426950f;

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

ColorRGBAf ToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a);
}

// Linear only when the active colour space is linear.
ColorRGBAf ForColorSpace(const ColorRGBAf& c)
{
    return GetActiveColorSpace() == kLinearColorSpace ? ToLinear(c) : c;
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int32_t index = 0;
    if (FindBuiltinVectorParam(name, &index))
        device.GetBuiltinParamValues().vectors[index] = value;
}

void SetGlobalVector(const char* name, const Vector4f& value)
{
    GetGlobalShaderState().properties.SetVector(FastPropertyName(name).index, value);
}

// Both arguments go unused because the settings are looked up afresh. The free pool entries are
// released even when the new scene has no settings.
void ApplyActiveRenderSettings(int32_t, int32_t)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->Apply();
    // The realtime probes' free textures belong to the scene that went.
    if (ReflectionProbeContext* probes = GetReflectionProbeContext())
        probes->ReleaseFreePoolEntries(true);
}
// The built-in resource "Soft.psd" as a Texture2D, 0 when the resources lack it (nothing is loaded
// or logged here).
int32_t BuiltinSpotCookieID()
{
    const BuiltinResourceManager* resources = GetBuiltinResourceManager();
    return resources != nullptr ? resources->GetResourceInstanceID(*Texture2D::GetTypeStatic(), "Soft.psd")
                                : 0;
}
} // namespace

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode) : Super(label, mode)
{
    // Reset leaves both probes alone, so they are cleared here.
    m_AmbientProbe.Clear();
    m_RuntimeAmbientProbe.Clear();
    Reset();
}

void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = 0;
    m_HaloStrength = kDefaultHaloStrength;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    // The built-in "Soft.psd" cookie is not among this system's built-in resources.
    m_SpotCookie = PPtr<Texture2D>();
    m_HaloTexture = PPtr<Texture2D>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = PPtr<Texture>();
    m_IndirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = Clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = Clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // Keeps the linear range from being empty or reversed, since ComputeFog divides by it: start
    // 50 with end 20 gives end 50.01.
    m_LinearFogEnd = std::max(m_LinearFogEnd, m_LinearFogStart + 0.01f);
    m_ReflectionBounces = std::min(std::max(m_ReflectionBounces, 1), 5);
}

void RenderSettings::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // Apply writes global state, so settings of a scene that is not active must not apply
    // themselves; they get their turn through ApplyActiveRenderSettings when that scene becomes
    // active.
    if (mode == 0 && GetRenderSettingsPtr() == this)
        Apply();
}

void RenderSettings::Apply()
{
    // 1. Global shader values of lights drawn without a light of their own.
    ShaderPropertySheet& globals = GetGlobalShaderState().properties;
    SetTexture(globals, FastPropertyName("_LightTextureB0").index, GetAttenuationTexture());
    SetTexture(globals, FastPropertyName("_LightTexture0").index, GetWhiteTexture());
    SetTexture(globals, FastPropertyName("_ShadowMapTexture").index, GetWhiteTexture());
    globals.SetFloat(FastPropertyName("_LightAsQuad").index, 0.0f);
    SetGlobalVector("_LightPos", Vector4f(0, 0, 0, 1));
    SetGlobalVector("_LightDir", Vector4f(0, 0, 1, 0));
    SetGlobalVector("_LightColor", Vector4f(0, 0, 0, 0));
    SetGlobalVector("vexel_Lightmap_HDR", Vector4f(0, 0, 0, 0));
    SetGlobalVector("vexel_DynamicLightmap_HDR", Vector4f(0, 0, 0, 0));
    // 2. The default spot cookie.
    if (m_SpotCookie.Dereference() == nullptr)
        m_SpotCookie = PPtr<Texture2D>(BuiltinSpotCookieID());
    // 3. to 6.
    UpdateAmbientProbe();
    UpdateFog();
    UpdateHaloTexture();
    UpdateLightHalosAndFlares(0);
    // 7.
    if (ReflectionProbeContext* probes = GetReflectionProbeContext())
    {
        // The default reflection and its intensity are set before the rebuild so that the rebuilt
        // data can take them in. A mode other than 0 selects the custom texture.
        probes->SetDefaultReflection(m_DefaultReflectionMode == 0
                                         ? m_GeneratedSkyboxReflection.GetInstanceID()
                                         : m_CustomReflection.GetInstanceID());
        probes->SetDefaultIntensity(m_ReflectionIntensity);
        probes->RebuildProbeData();
    }
    // 8.
    UpdateIndirectSpecularColor();
}

// Chooses among three sources: the stored probe scaled by the intensity (mode 0 with a skybox
// material that resolves), the stored probe unscaled (mode 4), or a probe built from the colours,
// which also ignores the intensity. Mode 0 without a skybox ends up as flat sky colour.
void RenderSettings::UpdateAmbientProbe()
{
    const bool hasSkybox = m_SkyboxMaterial.Dereference() != nullptr;
    if (m_AmbientMode == 0 && hasSkybox)
    {
        m_RuntimeAmbientProbe.Clear();
        // The intensity is kept as a gamma value and has to become a linear weight; 1 stays 1.
        m_RuntimeAmbientProbe.AddWeighted(m_AmbientProbe, GammaToLinear(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == 4)
    {
        m_RuntimeAmbientProbe = m_AmbientProbe;
        return;
    }
    // Linear in either colour space, unlike the colours SetupAmbient writes, which go through
    // ForColorSpace.
    const ColorRGBAf sky = ToLinear(m_AmbientSkyColor);
    ColorRGBAf equator = ToLinear(m_AmbientEquatorColor);
    ColorRGBAf ground = ToLinear(m_AmbientGroundColor);
    if (m_AmbientMode == 0 || m_AmbientMode == 3)
        equator = ground = sky;
    m_RuntimeAmbientProbe.Clear();
    m_RuntimeAmbientProbe.AddAmbient(equator.r, equator.g, equator.b);
    // The equator colour is the base from all directions and the two vertical lights add only the
    // difference to it, which may be negative: with equator red 0.2, sky red 0.5 adds 0.3 from
    // above and ground red 0.1 adds -0.1 from below. In the flat case both differences are zero.
    m_RuntimeAmbientProbe.AddDirectionalLight(Vector3f(0, 1, 0), sky.r - equator.r, sky.g - equator.g,
                                              sky.b - equator.b);
    m_RuntimeAmbientProbe.AddDirectionalLight(Vector3f(0, -1, 0), ground.r - equator.r, ground.g - equator.g,
                                              ground.b - equator.b);
}

FogValues RenderSettings::ComputeFog() const
{
    FogValues fog;
    const int32_t mode = m_Fog ? m_FogMode : 0;
    // With fog off the FogValues defaults go out: start 10000, end 20000, zero density and params,
    // and keyword -1, which enables nothing.
    if (mode == 0)
        return fog;
    fog.start = m_LinearFogStart;
    fog.end = m_LinearFogEnd;
    fog.density = m_FogDensity;
    if (mode == 1)
    {
        const float d = fog.end - fog.start;
        // The z and w params describe a linear factor, distance * z + w, that is 1 at the start
        // and 0 at the end: for 0 to 300, z is -1/300 and w is 1, so distance 150 gives 0.5. A
        // range under 0.0001 yields 0 for both instead of a division by zero or a huge quotient.
        const float inv = std::fabs(d) >= 0.0001f ? 1.0f / d : 0.0f;
        fog.params.z = -inv;
        fog.params.w = fog.end * inv;
    }
    fog.params.x = fog.density * kFogExpFactor;
    fog.params.y = fog.density * kFogExp2Factor;
    fog.keyword = mode == 1   ? kKeywordFogLinear
                  : mode == 2 ? kKeywordFogExp
                  : mode == 3 ? kKeywordFogExp2
                              : -1;
    return fog;
}

void RenderSettings::UpdateFog()
{
    const FogValues fog = ComputeFog();
    // Without a device the built-in values are skipped, yet the keywords below are still brought
    // up to date.
    if (GfxDevice* device = GetGfxDevice())
    {
        SetBuiltinVector(*device, "vexel_FogStart", Vector4f(fog.start, fog.start, fog.start, fog.start));
        SetBuiltinVector(*device, "vexel_FogEnd", Vector4f(fog.end, fog.end, fog.end, fog.end));
        SetBuiltinVector(*device, "vexel_FogDensity",
                         Vector4f(fog.density, fog.density, fog.density, fog.density));
        SetBuiltinVector(*device, "vexel_FogColor", ToVector(ForColorSpace(m_FogColor)));
        SetBuiltinVector(*device, "vexel_FogParams", fog.params);
    }
    ShaderKeywordSet& keywords = GetGlobalShaderState().keywords;
    // All three go off first so that a changed mode cannot leave two fog keywords on.
    keywords.Disable(kKeywordFogLinear);
    keywords.Disable(kKeywordFogExp);
    keywords.Disable(kKeywordFogExp2);
    if (fog.keyword >= 0)
        keywords.Enable(fog.keyword);
}

void RenderSettings::UpdateHaloTexture()
{
    const Texture2D* halo = m_HaloTexture.Dereference();
    SetTexture(GetGlobalShaderState().properties, FastPropertyName("_HaloFalloff").index,
               halo != nullptr ? halo : GetHaloTexture());
}

void RenderSettings::UpdateLightHalosAndFlares(int32_t selector)
{
    // Lights draw no lens flares, so only the halo half (selectors 0 and 1) changes anything.
    const LightManager* lights = GetLightManagerPtr();
    if (selector == 2 || lights == nullptr)
        return;
    for (Light* light : lights->GetLights())
        light->UpdateHalo();
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (m_SkyboxMaterial.Dereference() == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
        return;
    }
    // Indices 0, 9 and 18 are the constant coefficients of red, green and blue, with nine
    // coefficients per channel. The stored probe is read, not the runtime one, so the ambient
    // intensity has no effect here. Alpha carries the reflection intensity and stays out of the
    // gamma conversion below.
    ColorRGBAf c(m_AmbientProbe.sh[0] * m_ReflectionIntensity, m_AmbientProbe.sh[9] * m_ReflectionIntensity,
                 m_AmbientProbe.sh[18] * m_ReflectionIntensity, m_ReflectionIntensity);
    if (GetActiveColorSpace() == kGammaColorSpace)
        c = ColorRGBAf(LinearToGamma(c.r), LinearToGamma(c.g), LinearToGamma(c.b), c.a);
    m_IndirectSpecularColor = c;
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    UpdateFog();
}

ColorRGBAf RenderSettings::GetAmbientLightColor() const
{
    // Converted before halving, because the gamma curve is not linear and the other order would
    // give another colour. Alpha is halved too. In gamma space the default sky red of 0.212 gives
    // 0.106.
    const ColorRGBAf c = ForColorSpace(m_AmbientSkyColor);
    return ColorRGBAf(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f);
}

void RenderSettings::SetupAmbient(GfxDevice& device) const
{
    SetBuiltinVector(device, "glstate_lightmodel_ambient", ToVector(GetAmbientLightColor()));
    SetBuiltinVector(device, "vexel_AmbientSky", ToVector(ForColorSpace(m_AmbientSkyColor)));
    SetBuiltinVector(device, "vexel_AmbientEquator", ToVector(ForColorSpace(m_AmbientEquatorColor)));
    SetBuiltinVector(device, "vexel_AmbientGround", ToVector(ForColorSpace(m_AmbientGroundColor)));
    // UpdateIndirectSpecularColor already leaves this colour in the active colour space, so
    // ForColorSpace is not applied to it.
    SetBuiltinVector(device, "vexel_IndirectSpecColor", ToVector(m_IndirectSpecularColor));
}

// One template serves every transfer direction, so the field names, order and alignment here
// define the stored layout. The runtime probe is not stored because UpdateAmbientProbe rebuilds
// it.
template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(7);
    transfer.Transfer(m_Fog, "m_Fog");
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.TransferWithTypeString(m_CustomReflection, "m_CustomReflection", "PPtr<Cubemap>");
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.TransferWithTypeString(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection",
                                    "PPtr<Cubemap>");
    transfer.Transfer(m_Sun, "m_Sun");
    transfer.Transfer(m_IndirectSpecularColor, "m_IndirectSpecularColor");
    // Compiled only for converting readers. The steps run oldest first and their order matters:
    // the first may set mode 3, which the second tests, and the last scales by the intensity the
    // third has converted. Version 1 data passes through all four checks.
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            ColorRGBAf ambient = m_AmbientSkyColor;
            transfer.Transfer(ambient, "m_AmbientLight");
            if (transfer.DidReadLastProperty())
            {
                m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
                m_AmbientMode = 3;
            }
        }
        if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == 3)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.IsStoredVersionAtMost(5))
        {
            // UpdateAmbientProbe puts the intensity through GammaToLinear, so a stored linear
            // value is converted the other way to keep its effect.
            if (m_AmbientMode != 1 && GetActiveColorSpace() == kLinearColorSpace)
                m_AmbientIntensity = LinearToGamma(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGamma(m_ReflectionIntensity);
        }
        if (transfer.IsStoredVersionAtMost(6))
        {
            // UpdateAmbientProbe does not apply the intensity to the colours, so it is folded into
            // them here: intensity 0.5 turns a red of 0.4 into 0.2, and alpha scales along with
            // it.
            for (ColorRGBAf* c : {&m_AmbientSkyColor, &m_AmbientEquatorColor, &m_AmbientGroundColor})
                *c = ColorRGBAf(c->r * m_AmbientIntensity, c->g * m_AmbientIntensity,
                                c->b * m_AmbientIntensity, c->a * m_AmbientIntensity);
        }
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::InitializeClass()
{
    // Transfer asks for m_AmbientLight and m_AmbientIntensity; the other name in each pair lets
    // data stored under it be found.
    RegisterAllowedFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterAllowedFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    CreateReflectionProbeContext();
    CreateLightProbeProxyVolumeManager();
    // Registered last, since the callback uses the reflection-probe context created above.
    EngineCallbacks::Get().activeSceneChanged.Register(&ApplyActiveRenderSettings);
}

void RenderSettings::CleanupClass()
{
    // Unregistered first, so a scene change cannot call in once the contexts are being destroyed.
    EngineCallbacks::Get().activeSceneChanged.Unregister(&ApplyActiveRenderSettings);
    DestroyLightProbeProxyVolumeManager();
    DestroyReflectionProbeContext();
}

RenderSettings* GetRenderSettingsPtr()
{
    Object* object = GetManagerPtrFromContext(ManagerContext::kRenderSettings);
    // The type is checked before the cast, so an object of another class in that slot counts as no
    // settings.
    return object != nullptr && object->Is<RenderSettings>() ? static_cast<RenderSettings*>(object) : nullptr;
}

void RegisterClass_RenderSettings()
{
    RegisterObjectClass<RenderSettings>(
        RenderSettings::kPersistentTypeID,
        {&RenderSettings::InitializeClass, nullptr, &RenderSettings::CleanupClass});
}
