#pragma once
// How an engine mesh becomes a kit mesh: the collision data (welded positions and 16-bit triangle
// indices) extracted from the mesh, cooked by the kit's cooking library through a MemoryStream
// (convex hulls of at most 256 vertices, optionally inflated by the skin width; triangle meshes
// with 16-bit indices, winding flipped under a mirroring transform) and created back from it.
// The meshes are kit objects (physkit::ConvexMesh or physkit::TriangleMesh) with one reference
// for the caller.
//
// Texts (naming the mesh, with its context: hierarchy path of the mesh's owner, asset path and
// name): kNonAccessibleMeshMessage, kNonFiniteVertexMessage, kNoIndicesMessage,
// kIndexBeyondVerticesMessage, kUnsupportedTopologyMessage (kKeepQuadsHint for quads);
// kConvexCookingFailedMessage when no hull can be cooked.
//
// Thread rules: main thread (the cooking parameters are process-wide).
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

class Mesh;
namespace physkit
{
class OutputStream;
}

constexpr const char* kNonAccessibleMeshMessage =
    "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. ";
constexpr const char* kNonFiniteVertexMessage =
    "Failed extracting collision mesh because vertex at index %i contains a non-finite value (%f, %f, %f).";
constexpr const char* kNoIndicesMessage = "Failed getting triangles. Submesh %u has no indices.";
constexpr const char* kIndexBeyondVerticesMessage =
    "Failed getting triangles. Submesh %u has an index beyond the vertices.";
constexpr const char* kUnsupportedTopologyMessage =
    "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either "
    "\"%s\" or \"%s\".";
constexpr const char* kKeepQuadsHint =
    " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
constexpr const char* kConvexCookingFailedMessage = "Failed to create Convex Mesh from source mesh \"%s\". "
                                                    "Source mesh is likely have too many smooth surface "
                                                    "regions. Please reduce the surface smoothness of the "
                                                    "source mesh. Alternatively turn on Inflate Mesh and "
                                                    "increase the Skin Width sufficiently for this mesh.";

// Transform flags of the cooking calls (the transform's TransformType bits).
constexpr uint32_t kCookNonUniformScale = 2;
constexpr uint32_t kCookMirrored = 4;

// The welded positions and triangle indices of every sub-mesh; false (logged) when the mesh's
// data cannot give them.
bool ExtractCollisionMeshData(const Mesh& mesh, dynamic_array<Vector3f>& vertices,
                              dynamic_array<uint16_t>& indices);
// Cooks the mesh (its vertices first transformed by the matrix, when one is given) into the
// stream; false on failure.
bool CookMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f* matrix, uint32_t transformFlags,
              physkit::OutputStream& stream);
// A new kit mesh cooked with the skin width, or null.
void* CreateKitMeshFromMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f* matrix,
                            uint32_t transformFlags, float skinWidth);
// The cooked bytes (target platform 2 with the flag, else 0), or an emptied array on failure.
void CookMeshToBytes(const Mesh& mesh, bool convex, bool platformFlag, dynamic_array<uint8_t>& bytes);
// A kit mesh of the kind from cooked bytes; null (the kit's refusal logged) for bytes that are not
// one.
void* CreateMeshFromCookedData(bool convex, const void* data, uint32_t length);
// Drops the caller's reference of a kit mesh of the kind (nothing for null).
void ReleaseKitMesh(bool convex, void* mesh);
// The primitive count over all sub-meshes (triangles / 3, strip - 2, quads / 4 x 2, lines / 2,
// line strip - 1, points).
uint32_t CountMeshPrimitives(const Mesh& mesh);
