#include "Runtime/Graphics/LightmapSettings.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/EnlightenInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int32_t kAdditiveLoadMode = 1;

// The built-in black texture's id (0 before the built-in textures exist).
int32_t BlackTextureID()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(*Texture::GetTypeStatic(), textures);
    for (Object* candidate : textures)
    {
        if (std::strcmp(candidate->GetName(), "VexelBlack") == 0)
            return static_cast<Texture*>(candidate)->GetTextureID();
    }
    return 0;
}

// The texture id render code binds for a lightmap texture: its own, or the black texture's when
// the texture is missing (looked up once per rebuild: -1 until then).
int32_t LightmapTextureID(const PPtr<Texture>& texture, int32_t& blackTextureID)
{
    if (const Texture* object = static_cast<Texture*>(Object::IDToPointer(texture.GetInstanceID())))
        return object->GetTextureID();
    if (blackTextureID < 0)
        blackTextureID = BlackTextureID();
    return blackTextureID;
}

void OnSceneLoadedEvent(int32_t sceneHandle, AwakeFromLoadQueue& queue, int32_t loadMode)
{
    LightmapSettings* active = GetLightmapSettingsPtr();
    if (active == nullptr)
        return;
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (int32_t bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
    {
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucketItems(bucket))
        {
            if (Object* object = Object::IDToPointer(item.instanceID))
                objects.push_back(object);
        }
    }
    active->OnSceneLoaded(sceneHandle, objects, loadMode);
    if (IGIRuntime* gi = GetIGIRuntime())
        gi->UpdateSceneGIData(sceneHandle);
}

// The settings that were active at the last change of the active scene (instance id), still
// alive when the active scene changes again unless their scene was unloaded before.
int32_t s_LastActiveSettingsID = 0;

// A new active scene's settings take over everything the previous active settings hold: the
// lightmaps of every loaded scene were appended there, and the renderers' indices point into them.
void OnActiveSceneChangedEvent(int32_t previousHandle, int32_t newHandle)
{
    LightmapSettings* active = GetLightmapSettingsPtr();
    Object* previous = Object::IDToPointer(s_LastActiveSettingsID);
    if (active != nullptr && previous != nullptr && previous != active && previous->Is<LightmapSettings>())
        active->CopyFrom(*static_cast<LightmapSettings*>(previous));
    s_LastActiveSettingsID = active != nullptr ? active->GetInstanceID() : 0;
}

void OnSceneUnloadedEvent(int32_t sceneHandle)
{
    LightmapSettings* active = GetLightmapSettingsPtr();
    if (active == nullptr)
        return;
    active->OnSceneUnloaded(sceneHandle);
    if (IGIRuntime* gi = GetIGIRuntime())
        gi->UpdateGIData("");
}
} // namespace

const char* GetLightmapsModeName(int32_t mode)
{
    switch (mode)
    {
    case kLightmapsModeNonDirectional:
        return "Non-Directional";
    case kLightmapsModeDirectional:
        return "Directional";
    case kLightmapsModeDirectionalSpecular:
        return "Directional Specular";
    default:
        return "Unknown";
    }
}

template <class TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(lightmap, "m_Lightmap", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(indirectLightmap, "m_IndirectLightmap", "PPtr<Texture2D>");
}

bool GISettings::operator==(const GISettings& o) const
{
    return bounceScale == o.bounceScale && indirectOutputScale == o.indirectOutputScale &&
           albedoBoost == o.albedoBoost && temporalCoherenceThreshold == o.temporalCoherenceThreshold &&
           environmentLightingMode == o.environmentLightingMode &&
           enableBakedLightmaps == o.enableBakedLightmaps &&
           enableRealtimeLightmaps == o.enableRealtimeLightmaps;
}

template <class TransferFunction> void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(bounceScale, "m_BounceScale");
    transfer.Transfer(indirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(albedoBoost, "m_AlbedoBoost");
    transfer.Transfer(temporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(environmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(enableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(enableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version 1 stored whether the environment was lit dynamically.
        if (transfer.IsStoredVersionAtMost(1))
        {
            uint8_t dynamicEnvironment = 0;
            transfer.TransferWithTypeString(dynamicEnvironment, "m_DynamicEnv", "bool");
            environmentLightingMode = transfer.DidReadLastProperty() ? uint32_t(dynamicEnvironment ^ 1) : 0;
        }
    }
}

SK_INSTANTIATE_TRANSFER(LightmapData)
SK_INSTANTIATE_TRANSFER(GISettings)

SharedLightmapSettingsData::SharedLightmapSettingsData(const SharedLightmapSettingsData& other)
    : ThreadSharedObject(other), bakedMode(other.bakedMode), lightmapsMode(other.lightmapsMode),
      textureIDs(other.textureIDs), realtimeEntries(other.realtimeEntries)
{
}

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
}

LightmapSettings::~LightmapSettings()
{
    ThreadSharedObject::Release(m_SharedData, GetSharedDataLabel());
}

MemLabelId LightmapSettings::GetSharedDataLabel()
{
    return kMemRenderer;
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

void LightmapSettings::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    RebuildSharedData();
}

SharedLightmapSettingsData& LightmapSettings::MakeSharedDataPrivate()
{
    if (m_SharedData == nullptr)
        m_SharedData = SK_NEW(SharedLightmapSettingsData, GetSharedDataLabel())();
    else if (m_SharedData->GetRefCount() != 1)
    {
        SharedLightmapSettingsData* copy =
            SK_NEW(SharedLightmapSettingsData, GetSharedDataLabel())(*m_SharedData);
        ThreadSharedObject::Release(m_SharedData, GetSharedDataLabel());
        m_SharedData = copy;
    }
    return *m_SharedData;
}

const SharedLightmapSettingsData& LightmapSettings::GetSharedData()
{
    if (m_SharedData == nullptr)
        MakeSharedDataPrivate();
    return *m_SharedData;
}

const SharedLightmapSettingsData* LightmapSettings::AcquireSharedData()
{
    const SharedLightmapSettingsData& data = GetSharedData();
    data.AddRef();
    return &data;
}

int32_t LightmapSettings::GetLightmapsMode() const
{
    return m_SharedData != nullptr ? m_SharedData->lightmapsMode : int32_t(kLightmapsModeDirectional);
}

void LightmapSettings::SetLightmapsMode(int32_t mode)
{
    MakeSharedDataPrivate().lightmapsMode = mode;
}

void LightmapSettings::RebuildSharedData()
{
    SharedLightmapSettingsData& data = MakeSharedDataPrivate();
    data.textureIDs.clear();
    data.textureIDs.reserve(m_Lightmaps.size());
    int32_t blackTextureID = -1;
    for (const LightmapData& lightmap : m_Lightmaps)
        data.textureIDs.push_back(
            LightmapTextureIDs{LightmapTextureID(lightmap.lightmap, blackTextureID),
                               LightmapTextureID(lightmap.indirectLightmap, blackTextureID)});
}

void LightmapSettings::SetRealtimeLightmapEntries(const RealtimeLightmapEntry* entries, size_t count)
{
    SharedLightmapSettingsData& data = MakeSharedDataPrivate();
    data.realtimeEntries.assign(entries, entries + count);
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildSharedData();
}

void LightmapSettings::AppendLightmaps(int32_t sceneHandle, const LightmapData* lightmaps, int32_t count)
{
    if (count <= 0)
        return;
    if (int64_t(m_Lightmaps.size()) + count > kMaxLightmaps)
    {
        const EngineString text =
            Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", int(count),
                   int(kMaxLightmaps));
        SK_LOG_ERROR(text.c_str());
        return;
    }
    const int32_t first = int32_t(m_Lightmaps.size());
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps, lightmaps + count);
    AddSceneRange(m_SceneLightmapRanges, sceneHandle, first, count);
    RebuildSharedData();
}

IndexShift LightmapSettings::RemoveSceneLightmaps(int32_t sceneHandle)
{
    const int32_t index = FindSceneRange(m_SceneLightmapRanges, sceneHandle);
    if (index < 0)
        return IndexShift();
    const SceneRange range = m_SceneLightmapRanges[size_t(index)];
    const int32_t first = std::clamp(range.first, 0, int32_t(m_Lightmaps.size()));
    const int32_t end = int32_t(std::clamp<int64_t>(int64_t(range.first) + std::max(range.count, 0), first,
                                                    int64_t(m_Lightmaps.size())));
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + end);
    m_SceneLightmapRanges.erase(m_SceneLightmapRanges.begin() + index);
    for (size_t i = size_t(index); i < m_SceneLightmapRanges.size(); ++i)
        m_SceneLightmapRanges[i].first -= end - first;
    RebuildSharedData();
    return IndexShift{end, -(end - first)};
}

void ShiftRendererLightmapIndices(BaseRenderer& renderer, const LightmapIndexShift& shift)
{
    const uint16_t baked = renderer.GetLightmapIndex();
    if (baked < LightmapSettings::kLightmapInEditor)
        renderer.SetLightmapIndex(uint16_t(baked + shift.bakedOffset));
    const uint16_t realtime = renderer.GetLightmapIndexDynamic();
    if (realtime < LightmapSettings::kLightmapInEditor)
        renderer.SetLightmapIndexDynamic(uint16_t(realtime + shift.realtimeOffset));
}

void LightmapSettings::OnSceneLoaded(int32_t sceneHandle, const dynamic_array<Object*>& sceneObjects,
                                     int32_t loadMode)
{
    if (loadMode != kAdditiveLoadMode)
    {
        m_EnlightenSceneMapping.SetSingleSceneRange(sceneHandle);
        m_SceneLightmapRanges.clear();
        if (!m_Lightmaps.empty())
            AddSceneRange(m_SceneLightmapRanges, sceneHandle, 0, int32_t(m_Lightmaps.size()));
        return;
    }
    LightmapSettings* loaded = nullptr;
    for (Object* object : sceneObjects)
    {
        if (object != this && object->Is<LightmapSettings>())
        {
            loaded = static_cast<LightmapSettings*>(object);
            break;
        }
    }
    if (loaded == nullptr)
        return;
    EnlightenSceneMapping& loadedMapping = loaded->m_EnlightenSceneMapping;
    if (!loaded->m_Lightmaps.empty() || !loadedMapping.GetSystems().empty())
    {
        if (loaded->GetLightmapsMode() != GetLightmapsMode())
        {
            const EngineString text = Format(
                "The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: "
                "%s. Will use: %s.",
                GetLightmapsModeName(GetLightmapsMode()), GetLightmapsModeName(loaded->GetLightmapsMode()),
                GetLightmapsModeName(GetLightmapsMode()));
            SK_LOG_WARNING(text.c_str());
        }
        const LightmapIndexShift shift{int32_t(m_Lightmaps.size()),
                                       int32_t(m_EnlightenSceneMapping.GetSystemAtlases().size())};
        if (shift.bakedOffset != 0 || shift.realtimeOffset != 0)
        {
            for (Object* object : sceneObjects)
            {
                if (object->Is<Renderer>())
                    ShiftRendererLightmapIndices(*static_cast<Renderer*>(object), shift);
            }
        }
        AppendLightmaps(sceneHandle, loaded->m_Lightmaps.data(), int32_t(loaded->m_Lightmaps.size()));
        if (!loadedMapping.GetSystems().empty())
        {
            if (FindSceneRange(loadedMapping.GetSceneRanges(), sceneHandle) < 0)
                loadedMapping.SetSingleSceneRange(sceneHandle);
            m_EnlightenSceneMapping.Append(sceneHandle, loadedMapping);
        }
    }
    if (loaded->m_LightProbes.GetInstanceID() != 0 &&
        Object::IDToPointer(loaded->m_LightProbes.GetInstanceID()))
        m_LightProbes = loaded->m_LightProbes;
}

void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle)
{
    IndexShift atlases;
    const int32_t range = FindSceneRange(m_EnlightenSceneMapping.GetSceneRanges(), sceneHandle);
    if (range >= 0)
        atlases = m_EnlightenSceneMapping.RemoveSceneRange(range);
    const IndexShift lightmaps = RemoveSceneLightmaps(sceneHandle);
    if (atlases.delta == 0 && lightmaps.delta == 0)
        return;
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    CollectSceneRenderers(renderers);
    for (Renderer* renderer : renderers)
    {
        const uint16_t realtime = renderer->GetLightmapIndexDynamic();
        if (atlases.delta != 0 && realtime < kLightmapInEditor && realtime >= atlases.firstIndexAfter)
            renderer->SetLightmapIndexDynamic(uint16_t(realtime + atlases.delta));
        const uint16_t baked = renderer->GetLightmapIndex();
        if (lightmaps.delta != 0 && baked < kLightmapInEditor && baked >= lightmaps.firstIndexAfter)
            renderer->SetLightmapIndex(uint16_t(baked + lightmaps.delta));
    }
}

void LightmapSettings::CopyFrom(LightmapSettings& source)
{
    if (&source == this)
        return;
    m_LightProbes = source.m_LightProbes;
    m_Lightmaps = source.m_Lightmaps;
    m_SceneLightmapRanges = source.m_SceneLightmapRanges;
    m_EnlightenSceneMapping = source.m_EnlightenSceneMapping;
    m_RuntimeCPUUsage = source.m_RuntimeCPUUsage;
    m_GISettings = source.m_GISettings;
    RebuildSharedData();
    const SharedLightmapSettingsData& entries = source.GetSharedData();
    SetRealtimeLightmapEntries(entries.realtimeEntries.data(), entries.realtimeEntries.size());
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    const Texture* texture =
        m_Lightmaps.empty()
            ? nullptr
            : static_cast<Texture*>(Object::IDToPointer(m_Lightmaps[0].lightmap.GetInstanceID()));
    if (texture == nullptr)
        return GetTextureDecodeValues(0, false);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace && texture->GetStoredColorSpace() != 0;
    return GetTextureDecodeValues(texture->GetUsageMode(), linear);
}

Vector4f LightmapSettings::GetDefaultDecodeValues()
{
    return GetActiveColorSpace() != kGammaColorSpace ? Vector4f(5.0f, 1.0f, 0.0f, 0.0f)
                                                     : Vector4f(5.0f, 0.45454547f, 0.0f, 0.0f);
}

template <class TransferFunction> void LightmapSettings::NormalizeModes(TransferFunction& transfer)
{
    bool oldLayout = false;
    if constexpr (TransferFunction::IsConvertingReader())
        oldLayout = transfer.IsStoredVersionAtMost(1);
    if (!oldLayout && GetSharedData().bakedMode != 2)
        return;
    MakeSharedDataPrivate().bakedMode = 1;
    m_GISettings.enableBakedLightmaps = true;
    m_GISettings.enableRealtimeLightmaps = false;
}

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializationVersion);
    // A walk that may write into the shared data never writes into a record another holder has.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        MakeSharedDataPrivate();
    else
        GetSharedData();
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.TransferWithTypeString(m_LightProbes, "m_LightProbes", "PPtr<LightProbes>");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    int32_t mode = m_SharedData->lightmapsMode;
    transfer.Transfer(mode, "m_LightmapsMode");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (TransferFunction::IsConvertingReader())
        {
            if (transfer.IsStoredVersionAtMost(3))
                mode = kLightmapsModeDirectional;
        }
        m_SharedData->lightmapsMode = mode;
    }
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    NormalizeModes(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

void LightmapSettings::InitializeClass()
{
    EngineCallbacks::Get().sceneLoaded.Register(&OnSceneLoadedEvent);
    EngineCallbacks::Get().sceneUnloaded.Register(&OnSceneUnloadedEvent);
    EngineCallbacks::Get().activeSceneChanged.Register(&OnActiveSceneChangedEvent);
    s_LastActiveSettingsID = 0;
}

void LightmapSettings::CleanupClass()
{
    EngineCallbacks::Get().sceneLoaded.Unregister(&OnSceneLoadedEvent);
    EngineCallbacks::Get().sceneUnloaded.Unregister(&OnSceneUnloadedEvent);
    EngineCallbacks::Get().activeSceneChanged.Unregister(&OnActiveSceneChangedEvent);
    s_LastActiveSettingsID = 0;
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return static_cast<LightmapSettings*>(GetManagerPtrFromContext(ManagerContext::kLightmapSettings));
}

GISettings* GetGISettingsPtr()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->GetGISettings() : nullptr;
}

void RegisterClass_LightmapSettings()
{
    RegisterObjectClass<LightmapSettings>(
        LightmapSettings::kPersistentTypeID,
        {&LightmapSettings::InitializeClass, nullptr, &LightmapSettings::CleanupClass});
}
