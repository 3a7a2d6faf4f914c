#pragma once
// ShadowMapCache: the shadow maps one camera render has drawn, by light, so that every pass of the
// render (the deferred lights, the forward leftovers, a second forward run) draws each light's map
// once. A record holds the texture (the shadow map, or a directional light's screen-space shadow
// texture), the four world-to-shadow matrices and the cascade split data. The camera's RenderLoop
// keeps the cache; RenderLoop::Cleanup, after the camera's render, hands the textures back to the
// temporary pool.
//
// Thread rules: main thread (the loops look records up and store them before their chunks run).
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"

class RenderTexture;
class SharedLightData;

struct CachedShadowMap
{
    // The light's shared data identifies it (the frame's active lights hold a reference on it).
    const SharedLightData* light = nullptr;
    RenderTexture* texture = nullptr;
    Matrix4x4f worldToShadow[kMaxShadowCascades] = {Matrix4x4f::identity, Matrix4x4f::identity,
                                                    Matrix4x4f::identity, Matrix4x4f::identity};
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1] = {};
    int32_t cascadeCount = 1;
    // The texture is a directional light's screen-space shadow texture.
    bool screenSpace = false;
};

class ShadowMapCache
{
public:
    ShadowMapCache() = default;
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;
    ~ShadowMapCache() { Clear(); }

    // The light's record, or null (also for a null light).
    const CachedShadowMap* Find(const SharedLightData* light) const;
    // Keeps the record and owns its texture from now on; a second record of the same light replaces
    // the first (whose texture goes back to the pool). Refuses (false) a record without a light or
    // texture.
    bool Store(const CachedShadowMap& record);
    // Every texture back to the temporary pool; the cache is empty afterwards.
    void Clear();
    size_t GetCount() const { return m_Records.size(); }

private:
    dynamic_array<CachedShadowMap> m_Records{kMemRenderer};
};

// The values of the cascades kept with a record, from the header of the map just drawn.
void FillCachedShadowMap(CachedShadowMap& record, const ShadowMapJobHeader& header, RenderTexture* texture,
                         bool screenSpace);
