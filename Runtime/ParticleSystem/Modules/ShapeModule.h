#pragma once
// ShapeModule: the emitter shape that places new particles and gives their start directions:
// spheres, hemispheres, cones, boxes, circles and line segments (the primitive types), and the
// mesh types, which place nothing while no mesh data is prepared.
// Constructed disabled, then Reset gives every member its default and sets enabled (true).
//
// Serialized as "ShapeModule" (version 3): the module base, "type", "radius", "angle", "length",
// "boxX", "boxY", "boxZ", "arc", "placementMode" (int), "m_Mesh", "m_MeshRenderer",
// "m_SkinnedMeshRenderer" (references), "m_MeshMaterialIndex" (int), "m_MeshNormalOffset",
// "m_MeshScale" (float), "m_UseMeshMaterialIndex", "m_UseMeshColors", "alignToDirection" (bool),
// aligned, "randomDirectionAmount", "sphericalDirectionAmount" (float). Version 2 and older had
// the flag "randomDirection" instead of the amount: true or absent gives 1, false 0.
//
// Read by the particle update job (Emit advances `random`); parameters change on the main thread
// only after the jobs completed; mesh resolution and the mesh messages run on the main thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class Matrix4x4f;
class MeshRenderer;
class SkinnedMeshRenderer;
class ParticleArrays;
struct SkinMeshInfo;
struct ParticleSystemSettings;

enum ParticleShapeType : int32_t
{
    kShapeSphereVolume = 0,
    kShapeSphereSurface = 1,
    kShapeHemisphereVolume = 2,
    kShapeHemisphereSurface = 3,
    kShapeConeBase = 4,
    kShapeBoxVolume = 5,
    kShapeFromMesh = 6,
    kShapeConeBaseRim = 7,
    kShapeConeVolume = 8,
    kShapeConeSurface = 9,
    kShapeCircleArea = 10,
    kShapeCircleRim = 11,
    kShapeLineSegment = 12,
    kShapeFromMeshRenderer = 13,
    kShapeFromSkinnedMeshRenderer = 14,
    kShapeBoxSurface = 15,
    kShapeBoxEdges = 16,
    kShapeTypeCount = 17,
};

// Where particles of the mesh types start: the placement modes.
enum ShapeMeshPlacement : int32_t
{
    kShapePlacementVertex = 0,
    kShapePlacementEdge = 1,
    kShapePlacementTriangle = 2,
};

// One triangle of the mesh types' table: its sub-mesh's colour, its area, its three vertices.
struct MeshTriangleRecord
{
    ColorRGBA32 color;
    float area;
    uint16_t index[3];
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule() : meshUser(nullptr) { Reset(); }
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

    // The defaults (cone of radius 1 and angle 25, length 5, unit box, full arc, no direction
    // blends, mesh scale 1, mesh colours used); enabled. The three references stay as they are.
    void Reset();
    // Clamps every parameter into its legal range; the material index only while a mesh is known.
    void CheckConsistency();
    // After load or creation: leaves the old mesh's user list, records the owner, resolves the
    // mesh of the mesh types (its bounds, its user list) and seeds the generator.
    void AwakeFromLoad(Object& owner, const ParticleSystemSettings& settings);
    // Seeds the generator from the settings' "randomSeed" again.
    void ResetRandomSeed(const ParticleSystemSettings& settings);
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }
    // Leaves the resolved mesh's user list.
    void Detach();
    // Main-thread preparation of the emission shape before the update job (the mesh resolved
    // again when the module has none), and the release of what it acquired after the job.
    void PrepareUpdate(const Matrix4x4f& worldToLocal);
    void ReleaseFrameData();
    // The mesh messages: the resolved mesh deleted (forgotten), the mesh changed.
    void OnMeshDeleted();
    void OnMeshChanged();

    // Places the particles [first, particle count): each position grows by M times the scaled
    // local position, each velocity takes M times the local direction at its own length; with
    // `writeAxis` the rotation axes follow the directions. M is the 3x3 part of `emitter`.
    void Emit(ParticleArrays& particles, size_t first, const Matrix4x4f& emitter, const Vector3f& scale,
              bool writeAxis);
    // The final step of every shape for one group of four at `groupStart` (lanes past the particle
    // count are not written): p and d are the local positions and directions, per axis.
    void ApplyShapeToParticles(ParticleArrays& particles, size_t groupStart, const float p[3][4],
                               const float d[3][4], const Matrix4x4f& emitter, const Vector3f& scale,
                               float randomDirection, float sphericalDirection, bool writeAxis);

    // Where emitted particles can be after travelling between `distances` x and y along their
    // directions, scaled per axis by `scale`; written to min and max. With a random direction
    // (outside the cone bases) both distances become their absolute values.
    void ComputeEmissionBounds(Vector3f& min, Vector3f& max, const Vector3f& scale, Vector2f& distances) const;
    // Grows the box by the emission bounds.
    void GetBounds(Vector3f& min, Vector3f& max, const Vector3f& scale, Vector2f distances) const;

    // The mesh that the current mesh type emits from, or null.
    Mesh* GetResolvedMesh() const { return resolvedMesh; }
    // The triangles of the sub-meshes in use, largest area first, and the sum of their areas
    // (totalArea). Built on the main thread when the mesh is set up or changes; a used sub-mesh
    // without indices or of another topology than triangles or a strip makes the mesh unusable
    // (forgotten, empty table).
    void BuildTriangleTable();
    const dynamic_array<MeshTriangleRecord>& GetTriangleTable() const { return triangles; }
    // The mesh branch of Emit for the particles [first, particle count): positions and normals in
    // the mesh's space, particle colours multiplied by the vertex or material colours. Nothing
    // (no draw either) without a prepared mesh or with an empty table.
    void EmitFromMesh(ParticleArrays& particles, size_t first, const Matrix4x4f& emitter, const Vector3f& scale,
                      bool writeAxis);
    // The resolved mesh's box (centre and extents; zero without a mesh).
    Vector3f meshCenter{0.0f, 0.0f, 0.0f};
    Vector3f meshExtents{0.0f, 0.0f, 0.0f};
    float totalArea = 0.0f;

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t type = kShapeConeBase;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f;
    float boxY = 1.0f;
    float boxZ = 1.0f;
    float arc = 360.0f;
    int32_t placementMode = 0;
    PPtr<Mesh> mesh;
    PPtr<MeshRenderer> meshRenderer;
    PPtr<SkinnedMeshRenderer> skinnedMeshRenderer;
    int32_t meshMaterialIndex = 0;
    float meshNormalOffset = 0.0f;
    float meshScale = 1.0f;
    bool useMeshMaterialIndex = false;
    bool useMeshColors = true;
    bool alignToDirection = false;
    float randomDirectionAmount = 0.0f;
    float sphericalDirectionAmount = 0.0f;
    Rand4 random;

private:
    // Resolves the mesh of the current mesh type and links to its user list.
    void SetUpMesh();

    // The mesh type's renderer reference resolves (always true for the other types).
    bool SourceResolves() const;

    Mesh* resolvedMesh = nullptr;
    // The counted reference on the mesh's shared data that the update reads (PrepareUpdate to
    // ReleaseFrameData).
    SharedMeshData* meshData = nullptr;
    // FromSkinnedMeshRenderer: the renderer's skinning snapshot over the same mesh data, held for
    // the same span (null when nothing deforms the mesh).
    SkinMeshInfo* skinSnapshot = nullptr;
    dynamic_array<MeshTriangleRecord> triangles{kMemParticles};
    Object* owner = nullptr;
    MeshUserNode meshUser;
};

// The corner weights of a point on a triangle from two draws a and b: (a, b, 1 - a - b), with both
// draws mirrored (1 - a, 1 - b) when they sum above 1, so that the point stays inside.
void ShapeTriangleWeights(float a, float b, float w[3]);
// The colour at corner weights w of a triangle whose corners have the given colours: each corner's
// weight becomes a byte (truncated), each channel its share (x / 255 rounded), the three added with
// saturation at 255.
ColorRGBA32 BlendMeshColors(const ColorRGBA32 corners[3], const float w[3]);
