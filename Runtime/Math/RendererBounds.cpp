#include "Runtime/Math/RendererBounds.h"

namespace
{
RendererBoundsHooks g_Hooks = {nullptr, nullptr};
} // namespace

void SetRendererBoundsHooks(const RendererBoundsHooks* hooks)
{
    g_Hooks = hooks != nullptr ? *hooks : RendererBoundsHooks{nullptr, nullptr};
}

bool GetRendererWorldBounds(GameObject& gameObject, AABB& bounds)
{
    AABB worldBounds;
    if (g_Hooks.getWorldBounds != nullptr && g_Hooks.getWorldBounds(gameObject, worldBounds) &&
        worldBounds.m_Extent != Vector3f::zero)
    {
        bounds = worldBounds;
        return true;
    }
    bounds = AABB::zero;
    return false;
}

bool GetRendererBoundsFromLocal(GameObject& gameObject, AABB& bounds)
{
    AABB localBounds;
    Matrix4x4f rootLocalToWorld;
    Matrix4x4f rendererMatrix;
    if (g_Hooks.getLocalBounds != nullptr &&
        g_Hooks.getLocalBounds(gameObject, localBounds, rootLocalToWorld, rendererMatrix) &&
        localBounds.m_Extent != Vector3f::zero)
    {
        TransformAABB(localBounds, rootLocalToWorld * rendererMatrix, bounds);
        return true;
    }
    bounds = AABB::zero;
    return false;
}
