#pragma once
// What the core asks of the 3D physics module through its module slot (GetIPhysics,
// ModuleInterfaces.h): the collision meshes made from meshes. The module extends it with its own
// operations.
#include <cstddef>

class Mesh;

// The physics module's collision mesh (opaque to the engine).
using CollisionMeshHandle = void*;

class IPhysics
{
public:
    enum CollisionMeshKind : int
    {
        kTriangleCollisionMesh = 0,
        kConvexCollisionMesh = 1,
    };

    virtual ~IPhysics() = default;
    // A collision mesh cooked from the mesh's positions and triangles (null when none can be made).
    virtual CollisionMeshHandle CookCollisionMesh(Mesh& mesh, int kind) = 0;
    virtual void ReleaseTriangleCollisionMesh(CollisionMeshHandle mesh) = 0;
    virtual void ReleaseConvexCollisionMesh(CollisionMeshHandle mesh) = 0;
    // A collision mesh from baked bytes of a serialized mesh.
    virtual CollisionMeshHandle CreateCollisionMeshFromBakedData(bool convex, const void* bytes,
                                                                 size_t size) = 0;
};
