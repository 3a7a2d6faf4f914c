/*
 * Keeps at most one record per light, matched by pointer in a linear scan, and hands a texture
 * back to the pool when its record is replaced or cleared. FillCachedShadowMap only copies values
 * into a record; the cache takes over the texture when Store accepts it. The light is kept as a
 * bare pointer without a reference. A pointer from Find points into the array, so it must not be
 * used after a later Store or Clear.
 */
#include "Runtime/RenderLoops/ShadowMapCache.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"

namespace
{
void ReleaseToPool(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (TempBufferManager* pool = GetTempBufferManager())
        pool->ReleaseTempBuffer(texture);
}
} // namespace

const CachedShadowMap* ShadowMapCache::Find(const SharedLightData* light) const
{
    if (light == nullptr)
        return nullptr;
    for (const CachedShadowMap& record : m_Records)
        if (record.light == light)
            return &record;
    return nullptr;
}

bool ShadowMapCache::Store(const CachedShadowMap& record)
{
    if (record.light == nullptr || record.texture == nullptr)
        return false;
    for (CachedShadowMap& kept : m_Records)
        if (kept.light == record.light)
        {
            // Storing the same texture again must not release it, or the record would keep a
            // texture the pool can hand out.
            if (kept.texture != record.texture)
                ReleaseToPool(kept.texture);
            kept = record;
            return true;
        }
    m_Records.push_back(record);
    return true;
}

void ShadowMapCache::Clear()
{
    for (CachedShadowMap& record : m_Records)
        ReleaseToPool(record.texture);
    m_Records.clear();
}

void FillCachedShadowMap(CachedShadowMap& record, const ShadowMapJobHeader& header, RenderTexture* texture,
                         bool screenSpace)
{
    record.light = header.light;
    record.texture = texture;
    for (int32_t i = 0; i < kMaxShadowCascades; ++i)
    {
        record.worldToShadow[i] = header.cascadeMatrices[i];
        record.splitSpheres[i] = header.splitSpheres[i];
    }
    // There is one more border than cascades: four cascades have borders 0 to 4, hence the
    // inclusive bound.
    for (int32_t i = 0; i <= kMaxShadowCascades; ++i)
        record.splitDistances[i] = header.splitDistances[i];
    record.cascadeCount = header.cascadeCount;
    record.screenSpace = screenSpace;
}
