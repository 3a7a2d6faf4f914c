#pragma once
// World bounds of a game object's renderer, for the script API ("Renderer.bounds") and for sizing
// colliders from renderers. The renderer module answers for its Renderer component through hooks
// that it installs at start-up (EngineServices::rendererBounds, a table that must outlive its
// installation); while none are installed, or for a game object without a Renderer, the queries
// answer false with the zero box. A null member answers for its own query only.
//
// Thread rules: the queries run on the main thread.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"

class GameObject;

struct RendererBoundsHooks
{
    // The Renderer's world bounds; false when the game object has no Renderer.
    bool (*getWorldBounds)(GameObject& gameObject, AABB& worldBounds);
    // First brings the Renderer's bounds up to date when its pending-bounds flags are set (and
    // clears them); then answers its local bounds, the local-to-world matrix of its root transform
    // and the Renderer's own transform matrix. False when the game object has no Renderer.
    bool (*getLocalBounds)(GameObject& gameObject, AABB& localBounds, Matrix4x4f& rootLocalToWorld,
                           Matrix4x4f& rendererMatrix);
};

// The Renderer's world bounds; true when their extent is not zero. Otherwise the zero box and
// false.
bool GetRendererWorldBounds(GameObject& gameObject, AABB& bounds);

// The Renderer's local bounds carried to world space by TransformAABB with the root transform's
// local-to-world matrix times the Renderer's own matrix; true when the local extent is not zero.
// Otherwise the zero box and false.
bool GetRendererBoundsFromLocal(GameObject& gameObject, AABB& bounds);
