// Reads arbitrary bytes as the stored fields of the quality settings, the lightmap settings or
// light probes (first byte: bits 0-1 the read mode of ObjectTransferFuzzing.h, bit 2 the lightmap
// settings, bit 3 light probes).
// Quality settings: after the consistency check at least one level exists, the current index lies
// among them and every value is inside its range (clamping again changes nothing). Lightmap
// settings: the shared data has one texture pair per lightmap, every scene-mapping lookup stays
// inside the arrays whatever indices were stored, and removing the whole mapping as one scene's
// range empties it. Light probes: the cell walk from every start cell stays inside the cells
// whatever was stored, the load check leaves only a sound tetrahedralization, and every stored
// probe-set key finds the index of a record with that key. What was read must write and read
// back the same bytes.
#include <cstdint>
#include <cstring>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/Object.h"

namespace
{
using fuzzing::Check;

// The stored bytes of a level: clamping is compared on them, so that a NaN in a value without a
// range compares equal to itself.
dynamic_array<uint8_t> LevelBytes(QualitySetting& level)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    writer.GetCachedWriter().InitWrite(memory);
    SerializeTraits<QualitySetting>::Transfer(level, writer);
    writer.CompleteWriting();
    return bytes;
}

void CheckQuality(const uint8_t* data, size_t size, int mode)
{
    QualitySettings* settings = fuzzing::ReadNewObject<QualitySettings>(data, size, mode);
    settings->CheckConsistency();
    const dynamic_array<QualitySetting>& levels = settings->GetLevels();
    Check(!levels.empty());
    Check(settings->GetCurrentIndex() >= 0 && size_t(settings->GetCurrentIndex()) < levels.size());
    for (const QualitySetting& level : levels)
    {
        QualitySetting stored = level;
        QualitySetting clamped = level;
        clamped.Clamp();
        const dynamic_array<uint8_t> before = LevelBytes(stored), after = LevelBytes(clamped);
        Check(before.size() == after.size() && std::memcmp(before.data(), after.data(), before.size()) == 0);
    }
    fuzzing::CheckWritesBackUnchanged(*settings);
    Object::DestroyAndFree(settings);
}

void CheckLightmaps(const uint8_t* data, size_t size, int mode)
{
    LightmapSettings* settings = fuzzing::ReadNewObject<LightmapSettings>(data, size, mode);
    fuzzing::CheckWritesBackUnchanged(*settings);

    settings->RebuildSharedData();
    Check(settings->GetSharedData().textureIDs.size() == settings->GetLightmaps().size());
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const int32_t systems = int32_t(mapping.GetSystems().size());
    for (int32_t i = -1; i <= systems && i < 64; ++i)
    {
        mapping.GetRendererInformationForSystem(i);
        mapping.GetSystemRendererCount(i);
    }
    Vector4f scaleOffset;
    for (size_t i = 0; i < mapping.GetRenderers().size() && i < 64; ++i)
    {
        const int32_t id = mapping.GetRenderers()[i].renderer.GetInstanceID();
        Check(mapping.GetRendererInformation(id) != nullptr);
        mapping.GetInputSystemHashForRenderer(id);
        mapping.GetTerrainChunks(id);
        mapping.GetTerrainChunkScaleOffset(id, Hash128(), scaleOffset);
    }
    for (size_t i = 0; i < mapping.GetSystems().size() && i < 64; ++i)
        mapping.GetSystemAtlasByInputHash(mapping.GetSystems()[i].inputSystemHash);
    mapping.SetSingleSceneRange(1);
    mapping.RemoveSceneRange(0);
    Check(mapping.GetSystems().empty());
    Check(mapping.GetSceneRanges().empty());

    Object::DestroyAndFree(settings);
}
// Walks from every start cell (and from outside the cells) towards the first probes and a few
// fixed points, blending the coefficients of where each walk ends.
void WalkEveryCell(const LightProbes& probes)
{
    const LightProbeData& data = probes.GetData();
    const int32_t cells = data.GetTetrahedronCount();
    Vector3f targets[12] = {Vector3f(0, 0, 0), Vector3f(1, 2, 3), Vector3f(-5, 0.5f, 8),
                            Vector3f(1e6f, -1e6f, 0)};
    int32_t targetCount = 4;
    for (size_t i = 0; i < data.positions.size() && targetCount < 12; ++i)
        targets[targetCount++] = data.positions[i];
    SphericalHarmonicsL2 blended;
    for (int32_t start = -1; start <= cells && start < 32; ++start)
        for (int32_t t = 0; t < targetCount; ++t)
        {
            const LightProbeInterpolation found = probes.Interpolate(targets[t], start);
            Check(cells == 0 ? found.tetrahedron == -1 : found.tetrahedron >= 0 && found.tetrahedron < cells);
            probes.BlendCoefficients(found, blended);
        }
}

void CheckLightProbes(const uint8_t* data, size_t size, int mode)
{
    LightProbes* probes = fuzzing::ReadNewObject<LightProbes>(data, size, mode);
    fuzzing::CheckWritesBackUnchanged(*probes);

    WalkEveryCell(*probes);
    probes->AwakeFromLoad(0);
    int32_t badCell = 0;
    Check(probes->GetData().IsTetrahedralizationValid(badCell));
    WalkEveryCell(*probes);
    // Each stored key finds the index word of a record with that key.
    const dynamic_array<LightProbeSetIndex>& sets = probes->GetData().probeSets;
    for (size_t i = 0; i < sets.size() && i < 64; ++i)
    {
        const int32_t found = probes->FindProbeSetIndex(sets[i].key);
        bool matches = false;
        for (const LightProbeSetIndex& other : sets)
            matches = matches || (other.key == sets[i].key && other.index == found);
        Check(matches);
    }

    Object::DestroyAndFree(probes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] & 3;
    if ((data[0] & 8) != 0)
        CheckLightProbes(data + 1, size - 1, mode);
    else if ((data[0] & 4) != 0)
        CheckLightmaps(data + 1, size - 1, mode);
    else
        CheckQuality(data + 1, size - 1, mode);
    return 0;
}
