#pragma once
// Inside the kit: what the shapes and queries of PhysicsKit.cpp need of the meshes of
// PhysicsKitMeshes.cpp. Includes Bullet; never included by the kit's users.
#include <btBulletCollisionCommon.h>
#include "Platform/PhysicsKit/PhysicsKit.h"

namespace physkit::meshes
{
// A valid mesh geometry: a mesh and finite, non-zero scale factors.
bool IsValidGeometry(const Geometry& geometry);
// A new Bullet shape for a convex or triangle mesh geometry (the mesh keeps its own data; the shape
// only refers to it while the geometry holds a reference), or null.
btCollisionShape* MakeBulletShape(const GeometryHolder& geometry);
// The mesh's local bounds under the geometry's scale.
Bounds3 ScaledLocalBounds(const Geometry& geometry);
// One reference more, or less, on the mesh a holder names (nothing for other geometries).
void Retain(const GeometryHolder& geometry);
void Release(const GeometryHolder& geometry);
// The triangle index in the source description for a triangle of the mesh.
uint32_t RemapTriangle(const TriangleMesh& mesh, uint32_t triangle);
} // namespace physkit::meshes
