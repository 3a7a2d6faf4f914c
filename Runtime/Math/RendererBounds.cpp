/*
 * Asks for bounds through a hook table looked up afresh on every use, and turns a missing hook, a
 * refusal or a zero extent into the zero box.
 */
#include "Runtime/Math/RendererBounds.h"
#include "Runtime/Engine/EngineServices.h"

namespace
{
// Stands in when no table is installed, so callers need only test the member.
const RendererBoundsHooks kNoHooks = {nullptr, nullptr};

const RendererBoundsHooks& Hooks()
{
    const RendererBoundsHooks* hooks = GetEngineServices().rendererBounds;
    return hooks != nullptr ? *hooks : kNoHooks;
}
} // namespace

bool GetRendererWorldBounds(GameObject& gameObject, AABB& bounds)
{
    AABB worldBounds;
    if (Hooks().getWorldBounds != nullptr && Hooks().getWorldBounds(gameObject, worldBounds) &&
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
    if (Hooks().getLocalBounds != nullptr &&
        Hooks().getLocalBounds(gameObject, localBounds, rootLocalToWorld, rendererMatrix) &&
        localBounds.m_Extent != Vector3f::zero)
    {
        // Joining the matrices first refits the box to the axes once; two passes could enlarge it
        // further.
        TransformAABB(localBounds, rootLocalToWorld * rendererMatrix, bounds);
        return true;
    }
    bounds = AABB::zero;
    return false;
}
