#pragma once
// The culling planes of SceneCullingParameters as a range job's local copy for the four-wide box
// test (scene culling and shadow-caster culling jobs). Reentrant; each job keeps its own copy.
#include <cmath>
#include <cstdint>
#include "Runtime/Camera/CullResults.h"

// The packed planes with their normals' absolute values, copied once per range into four-wide
// vectors (compiler vector extensions: SSE or NEON), so that the plane test of a box evaluates
// four planes per step on local data.
struct LocalCullingPlanes
{
    typedef float Float4 __attribute__((vector_size(16)));
    typedef int32_t Int4 __attribute__((vector_size(16)));

    struct Group
    {
        Float4 nx, ny, nz, d, ax, ay, az;
    };
    Group groups[(kMaxCullingPlanes + 3) / 4];
    int groupCount;

    explicit LocalCullingPlanes(const SceneCullingParameters& params)
        : groupCount(params.paddedPlaneCount / 4)
    {
        for (int g = 0; g < groupCount; ++g)
        {
            const PackedPlanes4& p = params.packedPlanes[g];
            Group& out = groups[g];
            for (int k = 0; k < 4; ++k)
            {
                out.nx[k] = p.nx[k];
                out.ny[k] = p.ny[k];
                out.nz[k] = p.nz[k];
                out.d[k] = p.d[k];
                out.ax[k] = std::fabs(p.nx[k]);
                out.ay[k] = std::fabs(p.ny[k]);
                out.az[k] = std::fabs(p.nz[k]);
            }
        }
    }

    // The same rule as IntersectAABBPlanesSoA: outside when behind one plane, touching passes.
    bool Passes(const AABB& box) const
    {
        const Vector3f& c = box.GetCenter();
        const Vector3f& e = box.GetExtent();
        const Float4 cx = {c.x, c.x, c.x, c.x}, cy = {c.y, c.y, c.y, c.y}, cz = {c.z, c.z, c.z, c.z};
        const Float4 ex = {e.x, e.x, e.x, e.x}, ey = {e.y, e.y, e.y, e.y}, ez = {e.z, e.z, e.z, e.z};
        const Float4 zero = {0, 0, 0, 0};
        Int4 behind = {0, 0, 0, 0};
        for (int g = 0; g < groupCount; ++g)
        {
            const Group& p = groups[g];
            const Float4 distance =
                p.nx * cx + p.ny * cy + p.nz * cz + p.d + p.ax * ex + p.ay * ey + p.az * ez;
            behind |= distance < zero;
        }
        return (behind[0] | behind[1] | behind[2] | behind[3]) == 0;
    }
};
