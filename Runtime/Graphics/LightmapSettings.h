#pragma once
// LightmapSettings: the per-scene manager (level manager slot 26, persistent type id 157) that
// holds the baked lightmaps of the loaded scenes, the light-probe asset, the global-illumination
// settings and the real-time lightmap scene mapping. Renderers refer to lightmaps by index (the
// baked index and the real-time index of their renderer data; 0xFFFE and 0xFFFF mean none). When
// a scene is loaded additively its lightmaps are appended and the indices of its renderers
// shifted; when a scene is unloaded its lightmaps are removed and the later indices shifted back.
// The list holds at most 65533 lightmaps.
//
// Render code reads the texture ids of the lightmap pairs through SharedLightmapSettingsData.
//
// Concurrency invariant: the settings write only into shared data whose reference count is 1
// (a shared record is copied first, and the copy replaces it); other holders, which take their
// reference on the main thread through AcquireSharedData, only read, and their record never
// changes under them.
//
// Stored form (version 7): "m_EnlightenSceneMapping", "m_LightProbes", "m_Lightmaps",
// "m_LightmapsMode" (held in the shared data), "m_GISettings", "m_RuntimeCPUUsage". Files up to
// version 3 read the lightmaps mode as 1 (directional).
//
// Thread rules: main thread; the shared data's count changes atomically.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class Texture;
class AwakeFromLoadQueue;

// One lightmap: the baked texture and the indirect texture (stored as "PPtr<Texture2D>").
struct LightmapData
{
    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    bool operator==(const LightmapData& o) const
    {
        return lightmap == o.lightmap && indirectLightmap == o.indirectLightmap;
    }

    PPtr<Texture> lightmap;
    PPtr<Texture> indirectLightmap;
};

// Global-illumination settings (stored as "GISettings", version 2; version 1 stored the bool
// "m_DynamicEnv" in place of the environment lighting mode).
struct GISettings
{
    static const char* GetTypeString() { return "GISettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    bool operator==(const GISettings& o) const;

    // Real-time lightmaps are on and either the environment is lit in real time (mode 0) or
    // baked lightmaps are off.
    bool UseRealtimeEnvironmentLighting() const
    {
        return enableRealtimeLightmaps && (environmentLightingMode == 0 || !enableBakedLightmaps);
    }

    float bounceScale = 1.0f;
    float indirectOutputScale = 1.0f;
    float albedoBoost = 1.0f;
    float temporalCoherenceThreshold = 1.0f;
    uint32_t environmentLightingMode = 0;
    bool enableBakedLightmaps = true;
    bool enableRealtimeLightmaps = true;
};

// The texture ids render code binds for one lightmap.
struct LightmapTextureIDs
{
    int32_t lightmap;
    int32_t indirectLightmap;
};

// Three words whose meaning the global-illumination runtime gives.
struct RealtimeLightmapEntry
{
    uint32_t words[3];
};

enum LightmapsMode : int32_t
{
    kLightmapsModeNonDirectional = 0,
    kLightmapsModeDirectional = 1,
    kLightmapsModeDirectionalSpecular = 2,
};
const char* GetLightmapsModeName(int32_t mode);

// The lightmap data render code may hold across changes (see the invariant above). A copy starts
// with a count of 1 and duplicates both arrays.
class SharedLightmapSettingsData : public ThreadSharedObject
{
public:
    SharedLightmapSettingsData() = default;
    SharedLightmapSettingsData(const SharedLightmapSettingsData& other);

    // A second mode word: 2 is turned back into 1 (with baked lightmaps only) by every walk of
    // the settings.
    int32_t bakedMode = 1;
    int32_t lightmapsMode = kLightmapsModeDirectional;
    dynamic_array<LightmapTextureIDs> textureIDs{kMemDynamicArray};
    dynamic_array<RealtimeLightmapEntry> realtimeEntries{kMemDynamicArray};
};

// What scene loads and unloads change in the renderers' lightmap indices.
struct LightmapIndexShift
{
    int32_t bakedOffset = 0;
    int32_t realtimeOffset = 0;
};

class LightmapSettings : public LevelGameManager
{
    SK_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::LightmapSettings;
    static constexpr int32_t kSerializationVersion = 7;
    static constexpr int32_t kMaxLightmaps = 65533;
    // Lightmap indices that stand for no lightmap.
    static constexpr uint16_t kNoLightmap = 0xFFFF;
    static constexpr uint16_t kLightmapInEditor = 0xFFFE;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;

    // One texture-id pair per lightmap; a missing texture takes the built-in black texture.
    void RebuildSharedData();
    void SetRealtimeLightmapEntries(const RealtimeLightmapEntry* entries, size_t count);
    // The shared data with one more reference, for render code that keeps it across a frame; the
    // holder releases it with ThreadSharedObject::Release(data, GetSharedDataLabel()).
    const SharedLightmapSettingsData* AcquireSharedData();
    static MemLabelId GetSharedDataLabel();
    const SharedLightmapSettingsData& GetSharedData();

    // Appends a scene's lightmaps and records its range; over the limit nothing is appended and
    // the error is logged.
    void AppendLightmaps(int32_t sceneHandle, const LightmapData* lightmaps, int32_t count);
    // Removes the scene's lightmaps: (first index after the removed range, -count), or (-1, 0)
    // when the scene has none.
    IndexShift RemoveSceneLightmaps(int32_t sceneHandle);

    // What happens after a scene's objects were loaded (loadMode 1 additive) and after a scene
    // was unloaded; the scene events call these with the scene's objects.
    void OnSceneLoaded(int32_t sceneHandle, const dynamic_array<Object*>& sceneObjects, int32_t loadMode);
    void OnSceneUnloaded(int32_t sceneHandle);
    // Takes another scene's settings over: when the active scene changes, the new active settings
    // take those of the previous active scene (while they are alive).
    void CopyFrom(LightmapSettings& source);

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<SceneRange>& GetSceneLightmapRanges() const { return m_SceneLightmapRanges; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    GISettings& GetGISettings() { return m_GISettings; }
    int32_t GetLightmapsMode() const;
    void SetLightmapsMode(int32_t mode);
    PPtr<Object> GetLightProbes() const { return m_LightProbes; }
    void SetLightProbes(PPtr<Object> probes) { m_LightProbes = probes; }
    int32_t GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(int32_t percent) { m_RuntimeCPUUsage = percent; }

    // The decode values of lightmap 0's texture (its usage mode; its colour space only in linear
    // colour space); those of usage 0 in gamma without a lightmap or its texture.
    Vector4f GetLightmapDecodeValues() const;
    // (5, 1, 0) when the active colour space is not gamma (0), else (5, 0.45454547, 0).
    static Vector4f GetDefaultDecodeValues();

    // The scene events; registered when the class is initialised, removed at its clean-up.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~LightmapSettings() override;

private:
    // The shared data with a count of 1, copied first when another holder has it.
    SharedLightmapSettingsData& MakeSharedDataPrivate();
    template <class TransferFunction> void NormalizeModes(TransferFunction& transfer);

    SharedLightmapSettingsData* m_SharedData = nullptr;
    PPtr<Object> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{kMemDynamicArray};
    dynamic_array<SceneRange> m_SceneLightmapRanges{kMemDynamicArray};
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    int32_t m_RuntimeCPUUsage = 25;
};

// The active scene's lightmap settings (manager slot 26); null when there is none.
LightmapSettings* GetLightmapSettingsPtr();
// The active settings' global-illumination settings; null without settings.
GISettings* GetGISettingsPtr();
// Shifts a renderer's lightmap indices: the baked index and the real-time index each gain their
// offset unless they stand for no lightmap (0xFFFE, 0xFFFF).
void ShiftRendererLightmapIndices(class BaseRenderer& renderer, const LightmapIndexShift& shift);

void RegisterClass_LightmapSettings();
