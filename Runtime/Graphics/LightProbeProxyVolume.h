#pragma once
// LightProbeProxyVolumeManager: the one registry of light probe proxy volumes and of the render
// data derived from them each frame. A renderer whose light-probe usage is 2 asks to be lit
// through a proxy volume instead of by blending the probes at its position: the render loops hand
// its volume's record to the shaders ("vexel_ProbeVolumeSH", "vexel_ProbeVolumeWorldToObject",
// "vexel_ProbeVolumeParams", "vexel_ProbeVolumeMin", "vexel_ProbeVolumeSizeInv"). No component
// of this system registers a volume (engine code may register one with its record), so in scenes
// the list stays empty, the per-frame Update leaves the render data as it is, and every renderer
// that asks for usage 2 finds no volume and blends probes instead (BaseRenderer::SetupProbes).
//
// The render-settings class creates the manager when it is initialised and destroys it at its
// clean-up; the manager's OnLightProbesChanged sits in EngineCallbacks::lightProbesChanged
// meanwhile. RenderManager::UpdateAllRenderers calls Update once per frame.
//
// Thread rules: main thread only; cameras copy the render data for their render loops.
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

// What the render loops hand the shaders of one volume, fields in order: the volume's SH texture
// (a 3D texture id), a float parameter, the bounds' centre and extents, the world-to-object
// matrix, and a flag. The default record (MakeDefaultProbeVolumeRecord, Runtime/RenderLoops) has
// the default 3D texture, parameter 1, centre 0, extents +infinity, the identity and the flag set.
struct LightProbeProxyVolumeRecord
{
    int32_t texture = 0;
    float parameter = 1.0f;
    Vector3f centre = Vector3f(0, 0, 0);
    Vector3f extents = Vector3f(0, 0, 0);
    Matrix4x4f worldToObject = Matrix4x4f::identity;
    bool flag = true;
};

// A registered volume: what the manager reads of it.
struct LightProbeProxyVolume
{
    // 0: refreshed automatically, so a change of the light probes marks it for an update.
    int32_t refreshMode = 0;
    bool needsUpdate = true;
    // What its owner made of it for the shaders.
    LightProbeProxyVolumeRecord record;
};

// The per-frame render data: one record per volume, and whether volumes can be drawn at all.
struct LightProbeProxyVolumeRenderData
{
    dynamic_array<LightProbeProxyVolumeRecord> records;
    bool supported = false;

    LightProbeProxyVolumeRenderData();
    LightProbeProxyVolumeRenderData(const LightProbeProxyVolumeRenderData& other);
    LightProbeProxyVolumeRenderData& operator=(const LightProbeProxyVolumeRenderData& other);
    // Empties the records; supported becomes: the scene's light probes have a probe and the
    // device can draw volumes (IsLightProbeProxyVolumeSupported).
    void Clear();
    // The record index of a renderer: -1 when volumes are not supported, when the renderer's
    // light-probe usage is not 2 or when it has no volume of its own.
    int16_t FindVolumeIndex(uint32_t lightProbeUsage, int32_t volumeIndex) const;
    // The record of an index FindVolumeIndex gave; false, out untouched, for -1 or one out of range.
    bool CopyRecord(int32_t index, LightProbeProxyVolumeRecord& out) const;
    // The records become a copy of source's (count of them).
    void SetRecords(const LightProbeProxyVolumeRecord* source, size_t count);
};

class LightProbeProxyVolumeManager
{
public:
    LightProbeProxyVolumeManager();
    LightProbeProxyVolumeManager(const LightProbeProxyVolumeManager&) = delete;
    LightProbeProxyVolumeManager& operator=(const LightProbeProxyVolumeManager&) = delete;

    // Nothing with an empty list (the render data keeps its contents); otherwise the render data
    // is cleared and each volume, in list order, is updated and gets one record.
    void Update();

    // A volume joins or leaves the list (the caller owns it and removes it before it goes).
    void AddVolume(LightProbeProxyVolume& volume);
    void RemoveVolume(LightProbeProxyVolume& volume);
    const dynamic_array<LightProbeProxyVolume*>& GetVolumes() const { return m_Volumes; }
    const LightProbeProxyVolumeRenderData& GetRenderData() const { return m_RenderData; }

private:
    friend void OnLightProbesChanged();

    dynamic_array<LightProbeProxyVolume*> m_Volumes;
    LightProbeProxyVolumeRenderData m_RenderData;
};

// Null before CreateLightProbeProxyVolumeManager and after DestroyLightProbeProxyVolumeManager.
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager();
void CreateLightProbeProxyVolumeManager();
void DestroyLightProbeProxyVolumeManager();
// Marks every automatically refreshed volume for an update (nothing without the manager).
void OnLightProbesChanged();
// The device reports 3D textures, one of the volumes' floating-point formats (RGBAHalf,
// RGBAFloat) and a shader level of at least 40.
bool IsLightProbeProxyVolumeSupported();
