/*
 * Gathers the records of the registered light probe proxy volumes into render data that can be
 * copied and searched by index. Update rebuilds the list in registration order, so a volume's
 * position in m_Volumes is also its record's index. Clear decides at the same time whether volumes
 * can be used, from the scene's probes and the graphics capabilities, and FindVolumeIndex answers
 * -1 when they cannot. A callback registered for the manager's lifetime flags volumes when the
 * light probes change.
 */
#include "Runtime/Graphics/LightProbeProxyVolume.h"
#include <algorithm>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
LightProbeProxyVolumeManager* s_ProxyVolumeManager = nullptr;
constexpr int32_t kMinimumProxyVolumeShaderLevel = 40;
} // namespace

LightProbeProxyVolumeRenderData::LightProbeProxyVolumeRenderData() : records(kMemRenderer) {}

LightProbeProxyVolumeRenderData::LightProbeProxyVolumeRenderData(const LightProbeProxyVolumeRenderData& other)
    : records(kMemRenderer), supported(other.supported)
{
    SetRecords(other.records.data(), other.records.size());
}

LightProbeProxyVolumeRenderData&
LightProbeProxyVolumeRenderData::operator=(const LightProbeProxyVolumeRenderData& other)
{
    // SetRecords empties the destination first, so assigning an object to itself would lose its
    // records.
    if (this != &other)
    {
        SetRecords(other.records.data(), other.records.size());
        supported = other.supported;
    }
    return *this;
}

bool LightProbeProxyVolumeRenderData::CopyRecord(int32_t index, LightProbeProxyVolumeRecord& out) const
{
    if (index < 0 || size_t(index) >= records.size())
        return false;
    out = records[size_t(index)];
    return true;
}

// The source must not point into this object's own records, which are emptied before copying. A
// null source leaves the list empty.
void LightProbeProxyVolumeRenderData::SetRecords(const LightProbeProxyVolumeRecord* source, size_t count)
{
    records.resize_uninitialized(0);
    if (source == nullptr)
        return;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
        records.push_back(source[i]);
}

// Support is worked out afresh here and not reset to false: it needs scene probes, at least one of
// them, and a capable device.
void LightProbeProxyVolumeRenderData::Clear()
{
    records.resize_uninitialized(0);
    const LightProbes* probes = GetSceneLightProbes();
    supported = probes != nullptr && probes->GetProbeCount() > 0 && IsLightProbeProxyVolumeSupported();
}

// Only usage 2 selects a volume, and the index must lie within the records of the last rebuild.
int16_t LightProbeProxyVolumeRenderData::FindVolumeIndex(uint32_t lightProbeUsage, int32_t volumeIndex) const
{
    if (!supported || lightProbeUsage != 2 || volumeIndex < 0 || size_t(volumeIndex) >= records.size())
        return -1;
    return int16_t(volumeIndex);
}

LightProbeProxyVolumeManager::LightProbeProxyVolumeManager() : m_Volumes(kMemDynamicArray) {}

void LightProbeProxyVolumeManager::Update()
{
    if (m_Volumes.empty())
        return;
    m_RenderData.Clear();
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        LightProbeProxyVolume& volume = *m_Volumes[i];
        volume.needsUpdate = false;
        m_RenderData.records.push_back(volume.record);
    }
}

// Adding a volume twice has no effect. The list holds plain pointers that Update and
// OnLightProbesChanged follow, so a volume must be removed before it is destroyed.
void LightProbeProxyVolumeManager::AddVolume(LightProbeProxyVolume& volume)
{
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
        m_Volumes.push_back(&volume);
}

void LightProbeProxyVolumeManager::RemoveVolume(LightProbeProxyVolume& volume)
{
    LightProbeProxyVolume** found = std::find(m_Volumes.begin(), m_Volumes.end(), &volume);
    // Later volumes move down one place: removing the first of three turns indices 1 and 2 into 0
    // and 1, while the render data keeps the old order until it is rebuilt.
    if (found != m_Volumes.end())
        m_Volumes.erase(found);
}

LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager()
{
    return s_ProxyVolumeManager;
}

void CreateLightProbeProxyVolumeManager()
{
    if (s_ProxyVolumeManager != nullptr)
        return;
    s_ProxyVolumeManager = SK_NEW(LightProbeProxyVolumeManager, kMemDefault)();
    // The early return above keeps a second call from registering the callback again.
    EngineCallbacks::Get().lightProbesChanged.Register(&OnLightProbesChanged);
}

void DestroyLightProbeProxyVolumeManager()
{
    if (s_ProxyVolumeManager == nullptr)
        return;
    EngineCallbacks::Get().lightProbesChanged.Unregister(&OnLightProbesChanged);
    SK_DELETE(s_ProxyVolumeManager, kMemDefault);
    s_ProxyVolumeManager = nullptr;
}

void OnLightProbesChanged()
{
    if (s_ProxyVolumeManager == nullptr)
        return;
    // Only volumes with refresh mode 0 react to the change; the others keep their flag as it was.
    for (LightProbeProxyVolume* volume : s_ProxyVolumeManager->m_Volumes)
        if (volume->refreshMode == 0)
            volume->needsUpdate = true;
}

bool IsLightProbeProxyVolumeSupported()
{
    // Either of the two texture formats is enough, but 3D textures and the shader level are both
    // required.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.has3DTextures &&
           (caps.supportsTextureFormat[kTexFormatRGBAHalf] ||
            caps.supportsTextureFormat[kTexFormatRGBAFloat]) &&
           caps.shaderLevel >= kMinimumProxyVolumeShaderLevel;
}
