/*
 * Holds the project-wide graphics settings: which shader serves each built-in role, the settings
 * per hardware tier, the shaders to preload and the default sprite material. They are serialised
 * through the Transfer templates and reached through the manager context. Class initialisation
 * connects them to the engine by creating the halo manager, registering the shader warm-up before
 * the first scene and publishing the sprite material hook; clean-up undoes this in reverse.
 * EnsureBuiltinShaderMaterial turns a shader reference into a usable material for its callers.
 */
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Halos.h"
#include <algorithm>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

// The number is the minimum the caller of EnsureBuiltinShaderMaterial asked for, not the count the
// shader has.
const char* const kBuiltinShaderPassCountMessage =
    "This custom render path shader needs to have at least %i passes.";

namespace
{
constexpr uint32_t kBuiltinMaterialHideFlags = 61;

// Out-of-range tiers take the nearest valid one: -1 becomes 0 and kGraphicsTierCount becomes
// kGraphicsTierCount - 1, so the result can index m_TierSettings directly.
int32_t ClampTier(int32_t tier)
{
    return std::clamp(tier, 0, kGraphicsTierCount - 1);
}

void WarmUpPreloadedShadersAtStartup()
{
    // The manager is looked up when the callback fires, not when it is registered, so its absence
    // just means no warm-up.
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmUpPreloadedShaders();
}

// Answers 0 when there is no settings manager.
int32_t SpritesDefaultMaterialID()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr ? settings->GetDefaultMaterial(0).GetInstanceID() : 0;
}

void InitializeGraphicsSettingsClass()
{
    CreateHaloManager();
    EngineCallbacks::Get().beforeFirstScene.Register(&WarmUpPreloadedShadersAtStartup);
    GetEngineServices().spritesDefaultMaterial = &SpritesDefaultMaterialID;
}

void CleanupGraphicsSettingsClass()
{
    // Cleared only while it still points here, so a hook put in place by someone else survives
    // this clean-up.
    if (GetEngineServices().spritesDefaultMaterial == &SpritesDefaultMaterialID)
        GetEngineServices().spritesDefaultMaterial = nullptr;
    EngineCallbacks::Get().beforeFirstScene.Unregister(&WarmUpPreloadedShadersAtStartup);
    DestroyHaloManager();
}
} // namespace

template <class TransferFunction> void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    // The quoted names are the serialised keys, so renaming one cuts existing data off from its
    // field.
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

SK_INSTANTIATE_TRANSFER(BuiltinShaderSettings)

template <class TransferFunction> void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderingPath, "renderingPath");
    transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
    // Pads after the last field, so that the next tier written after this one starts aligned.
    transfer.Align();
}

SK_INSTANTIATE_TRANSFER(TierGraphicsSettings)

GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

void GraphicsSettings::ResetDefaults()
{
    Super::ResetDefaults();
    // Resets the mode alone; the shader references are not touched here.
    for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
        GetBuiltinShaderSettings(type).m_Mode = 1;
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
}

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version is declared before this class's own fields are transferred.
    transfer.SetVersion(kSerializationVersion);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_ScreenSpaceShadows, "m_ScreenSpaceShadows");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_DepthNormals, "m_DepthNormals");
    transfer.Transfer(m_MotionVectors, "m_MotionVectors");
    transfer.Transfer(m_LightHalo, "m_LightHalo");
    transfer.Transfer(m_LensFlare, "m_LensFlare");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
    // Array indices start at 0 but the serialised names at 1, so index 0 is stored as Tier1.
    transfer.Transfer(m_TierSettings[0], "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings[1], "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings[2], "m_TierSettings_Tier3");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int32_t type)
{
    // A type without a case gets the deferred entry, so the result always refers to a real member,
    // but writing through it with a wrong type changes the deferred settings.
    switch (type)
    {
    case kBuiltinShaderDeferredReflections:
        return m_DeferredReflections;
    case kBuiltinShaderLegacyDeferred:
        return m_LegacyDeferred;
    case kBuiltinShaderScreenSpaceShadows:
        return m_ScreenSpaceShadows;
    case kBuiltinShaderDepthNormals:
        return m_DepthNormals;
    case kBuiltinShaderMotionVectors:
        return m_MotionVectors;
    case kBuiltinShaderLightHalo:
        return m_LightHalo;
    case kBuiltinShaderLensFlare:
        return m_LensFlare;
    default:
        return m_Deferred;
    }
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int32_t type) const
{
    // Casting const away is only a way to share the switch: the other overload modifies nothing,
    // and the result is const again.
    return const_cast<GraphicsSettings*>(this)->GetBuiltinShaderSettings(type);
}

PPtr<Material> GraphicsSettings::GetDefaultMaterial(int32_t kind) const
{
    // Only kind 0, the sprite material, exists; other kinds give an empty reference.
    return kind == 0 ? m_SpritesDefaultMaterial : PPtr<Material>();
}

TierGraphicsSettings& GraphicsSettings::GetTierSettings(int32_t tier)
{
    return m_TierSettings[ClampTier(tier)];
}

const TierGraphicsSettings& GraphicsSettings::GetTierSettings(int32_t tier) const
{
    return m_TierSettings[ClampTier(tier)];
}

void GraphicsSettings::WarmUpPreloadedShaders()
{
    // Entries whose collection cannot be resolved are skipped, and the rest are still warmed up.
    for (size_t i = 0; i < m_PreloadedShaders.size(); ++i)
        if (ShaderVariantCollection* collection = m_PreloadedShaders[i].Dereference())
            WarmUp(*collection);
}

const TierGraphicsSettings& GraphicsSettings::GetActiveTierSettings() const
{
    // The tier is read from the caps at each call, so a change of the active tier takes effect at
    // once.
    return GetTierSettings(GetGraphicsCaps().activeTier);
}

GraphicsSettings& GetGraphicsSettings()
{
    // Requires the manager to exist; code that may run without it goes through
    // GetGraphicsSettingsPtr, which also checks the type.
    return *static_cast<GraphicsSettings*>(GetManagerFromContext(ManagerContext::kGraphicsSettings));
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kGraphicsSettings);
    return manager != nullptr && manager->Is<GraphicsSettings>() ? static_cast<GraphicsSettings*>(manager)
                                                                 : nullptr;
}

// Answers true only when slot holds a material using the referenced shader. On entry slot must be
// null or point to a live material, as it is dereferenced here. A missing shader or one with too
// few passes leaves slot unchanged, so callers have to go by the answer and not by slot being set.
bool EnsureBuiltinShaderMaterial(const PPtr<Shader>& reference, Material*& slot, int32_t minimumPassCount)
{
    Shader* shader = reference.Dereference();
    if (shader == nullptr)
        return false;
    const Shadrix::RuntimeShader* runtime = shader->GetRuntimeShader();
    const Shadrix::SubShader* active = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // Counts the passes of the active sub-shader: with a minimum of 2, a shader whose active
    // sub-shader has 1 pass is refused, as is one without an active sub-shader.
    if (active == nullptr || active->GetPassCount() < minimumPassCount)
    {
        SK_LOG_ERROR_OBJ(Format(kBuiltinShaderPassCountMessage, minimumPassCount).c_str(),
                         shader->GetInstanceID());
        return false;
    }
    // An existing material is switched to the new shader instead of being replaced, so pointers to
    // it stay valid when the setting changes.
    if (slot == nullptr)
        slot = Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
    else if (slot->GetShaderInstanceID() != shader->GetInstanceID())
        slot->SetShader(shader);
    // Still null when the material could not be created.
    return slot != nullptr;
}

void RegisterClass_GraphicsSettings()
{
    // The halo manager lives with the class: halos draw with its halo shader.
    RegisterObjectClass<GraphicsSettings>(
        GraphicsSettings::kPersistentTypeID,
        {&InitializeGraphicsSettingsClass, nullptr, &CleanupGraphicsSettingsClass});
}
