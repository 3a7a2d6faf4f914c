/*
 * Places newly emitted particles on or in a shape and turns their start speed into a velocity
 * along the shape's direction. Emit and EmitFromMesh work out positions and directions in groups
 * of four and hand each group to ApplyShapeToParticles, which writes them to the particle arrays.
 * For the mesh shapes SetUpMesh finds the mesh and builds a triangle table, PrepareUpdate must
 * then take the mesh data and skinning snapshot before emission, and ReleaseFrameData gives both
 * back. All draws come from one seeded generator, so a change in their number or order changes
 * every later particle.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinDeformation.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Modules/ShapeApproximations.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
constexpr float kTwoPi = 6.28318530718f;
constexpr float kHalfPi = 1.57079632679f;
// Squared lengths up to this count as zero: a vector shorter than about 0.0032 is not normalized,
// which keeps the reciprocal square roots finite.
constexpr float kMinSqr = 0.00001f;
// Also a squared length: a rotation axis candidate must be longer than 0.1 to be used.
constexpr float kMinAxisCandidateSqr = 0.01f;
constexpr float kMinRadius = 0.01f;
// Keeps the volume shapes' inner radius and the cone bases' centre off the exact centre: the
// radius is drawn from [0.005, 1] of the volume (or area).
constexpr float kInnerShare = 0.995f;

float DegreesToRadians(float degrees)
{
    return degrees / 360.0f * kTwoPi;
}

float SignedHalf(float coordinate, float half)
{
    // Testing the sign bit sends -0 to the negative side and +0 to the positive one, so the result
    // lies on one of the two faces and not between them.
    return std::signbit(coordinate) ? -half : half;
}

// A unit vector on the sphere from two draws: z = 1 - 2 u1, phi = 2 pi (1 - u2).
void SpherePoint(float u1, float u2, float n[3])
{
    // Even steps in z cut the sphere into bands of equal area, so the points do not crowd at the
    // poles. A u1 of 0.25 gives z = 0.5 and a ring radius s of about 0.866.
    const float z = 1.0f - 2.0f * u1;
    const float phi = kTwoPi * (1.0f - u2);
    const float s = ShapeMath::Sqrt(std::max(1.0f - z * z, 0.0f));
    n[0] = s * ShapeMath::Cos(phi);
    n[1] = s * ShapeMath::Sin(phi);
    n[2] = z;
}

// A point of the unit disc at distance sqrt(1 - 0.995 u) from the centre, in direction phi.
void DiscPoint(float u1, float u2, float& x, float& y)
{
    const float phi = kTwoPi * (1.0f - u1);
    // The square root spreads the points evenly over the area; a plain linear radius would crowd
    // them at the centre. A draw of 0 gives the rim and a draw of 1 about 0.071 of the radius.
    const float r = ShapeMath::Sqrt(1.0f - kInnerShare * u2);
    x = r * ShapeMath::Cos(phi);
    y = r * ShapeMath::Sin(phi);
}

void RimPoint(float u1, float& x, float& y)
{
    const float phi = kTwoPi * (1.0f - u1);
    const float c = ShapeMath::Cos(phi), s = ShapeMath::Sin(phi);
    // Sine and cosine are polynomial approximations, so their squares add up to only nearly 1.
    // Dividing by the length puts the point on the rim.
    const float q = c * c + s * s;
    if (q > kMinSqr)
    {
        const float k = ShapeMath::ReciprocalSqrt(q);
        x = c * k;
        y = s * k;
    }
    else
        x = y = 0.0f;
}
} // namespace

void ShapeModule::Reset()
{
    SetEnabled(true);
    type = kShapeConeBase;
    radius = 1.0f;
    angle = 25.0f;
    length = 5.0f;
    boxX = boxY = boxZ = 1.0f;
    arc = 360.0f;
    placementMode = 0;
    meshMaterialIndex = 0;
    meshNormalOffset = 0.0f;
    meshScale = 1.0f;
    useMeshMaterialIndex = false;
    useMeshColors = true;
    alignToDirection = false;
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    meshCenter = meshExtents = Vector3f(0.0f, 0.0f, 0.0f);
    totalArea = 0.0f;
    // With no resolved mesh EmitFromMesh does nothing, and the next PrepareUpdate of a mesh shape
    // that holds no frame data runs SetUpMesh again.
    resolvedMesh = nullptr;
}

void ShapeModule::CheckConsistency()
{
    // Moves an unknown stored type to the nearest known one, so -1 becomes 0, and the switches
    // over the type meet a value in range.
    type = std::clamp(type, 0, int32_t(kShapeTypeCount) - 1);
    placementMode = std::clamp(placementMode, 0, 2);
    // Written so that a stored NaN ends inside the range too.
    auto clampFloat = [](float& value, float low, float high)
    {
        if (!(value >= low))
            value = low;
        else if (value > high)
            value = high;
    };
    clampFloat(angle, 0.0f, 90.0f);
    // The negated test catches NaN too: a radius of 0, -3 or NaN becomes 0.01. The same form below
    // turns a negative or NaN length or box size into 0.
    if (!(radius > kMinRadius))
        radius = kMinRadius;
    for (float* value : {&length, &boxX, &boxY, &boxZ})
        if (!(*value > 0.0f))
            *value = 0.0f;
    clampFloat(arc, 0.0f, 360.0f);
    clampFloat(randomDirectionAmount, 0.0f, 1.0f);
    clampFloat(sphericalDirectionAmount, 0.0f, 1.0f);
    if (resolvedMesh != nullptr)
    {
        // The upper limit needs the sub-mesh count, so without a mesh the index stays as loaded
        // and SetUpMesh limits it later. The inner max keeps the clamp's bounds in order for a
        // mesh with no sub-meshes, where last is -1.
        const int32_t last = int32_t(resolvedMesh->GetSubMeshCount()) - 1;
        meshMaterialIndex = std::clamp(meshMaterialIndex, 0, std::max(last, 0));
    }
}

void ShapeModule::AwakeFromLoad(Object& newOwner, const ParticleSystemSettings& settings)
{
    // The order matters: Detach drops the link and frame data of an earlier load before a new mesh
    // is looked up, and the owner must be set before SetUpMesh, which links to the mesh only when
    // there is one.
    Detach();
    owner = &newOwner;
    meshUser.owner = owner;
    SetUpMesh();
    ResetRandomSeed(settings);
}

void ShapeModule::ResetRandomSeed(const ParticleSystemSettings& settings)
{
    // Restarting from the system's seed makes the shape's draws repeat, as long as the same calls
    // follow in the same order.
    random.SetSeed(uint32_t(settings.randomSeed));
}

void ShapeModule::Detach()
{
    // Drops the link to the mesh and the frame data but leaves resolvedMesh and the triangle
    // table, so a caller that wants those gone clears them itself, as OnMeshDeleted does.
    meshUser.Unlink();
    ReleaseFrameData();
}

void ShapeModule::SetUpMesh()
{
    // Cleared first, so that a type without a mesh or a reference that leads nowhere ends with no
    // mesh and empty bounds instead of those of the previous source.
    resolvedMesh = nullptr;
    meshCenter = meshExtents = Vector3f(0.0f, 0.0f, 0.0f);
    if (type == kShapeFromMesh)
        resolvedMesh = mesh;
    else if (type == kShapeFromMeshRenderer)
    {
        if (MeshRenderer* renderer = meshRenderer)
            resolvedMesh = renderer->GetCachedMesh() != nullptr ? renderer->GetCachedMesh()
                                                                : PPtr<Mesh>(renderer->GetMeshID());
    }
    else if (type == kShapeFromSkinnedMeshRenderer)
    {
        if (SkinnedMeshRenderer* renderer = skinnedMeshRenderer)
            resolvedMesh = renderer->GetMesh();
    }
    if (resolvedMesh == nullptr)
        return;
    const AABB& bounds = resolvedMesh->GetLocalAABB();
    meshCenter = bounds.GetCenter();
    meshExtents = bounds.GetExtent();
    // The link is made only for a module with an owner, which AwakeFromLoad sets before it calls
    // this method.
    if (owner != nullptr)
        resolvedMesh->AddObjectUser(meshUser);
    const int32_t last = int32_t(resolvedMesh->GetSubMeshCount()) - 1;
    // Limited before the table is built, because BuildTriangleTable picks its sub-mesh by this
    // index when useMeshMaterialIndex is on.
    meshMaterialIndex = std::clamp(meshMaterialIndex, 0, std::max(last, 0));
    BuildTriangleTable();
}

namespace
{
// The material colour of sub-mesh `subMesh` of a renderer: "_Color", else "_TintColor", else
// white; channels clamped to 0..1 and rounded to bytes.
ColorRGBA32 RendererSubMeshColor(const Renderer* renderer, uint32_t subMesh)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    // White is the neutral result: emission multiplies particle colours by this one, so a sub-mesh
    // without a material or a known colour property leaves them as they are.
    if (renderer == nullptr || int32_t(subMesh) >= renderer->GetMaterialCount())
        return white;
    Material* material = renderer->GetMaterial(int32_t(subMesh));
    if (material == nullptr)
        return white;
    // Static, so the two names are set up on the first call and reused by later ones.
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kTintColor("_TintColor");
    ColorRGBAf c;
    if (material->HasProperty(kColor.index))
        c = material->GetColor(kColor.index);
    else if (material->HasProperty(kTintColor.index))
        c = material->GetColor(kTintColor.index);
    else
        return white;
    // Adding 0.5 before the cut rounds to nearest, so 0.5 becomes 128. The clamp comes first
    // because a channel of 2 would give 510, which does not fit a byte.
    auto toByte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
}

Vector3f ReadPosition(const uint8_t* data, uint32_t stride, uint32_t vertex)
{
    Vector3f v;
    // Copies bytes, so the address needs no float alignment. The caller must have checked that the
    // channel holds three floats and that the vertex is in range; the cast to size_t keeps the
    // offset from wrapping at 32 bits.
    std::memcpy(&v, data + size_t(stride) * vertex, sizeof(v));
    return v;
}

// One corner of the mesh deformed as the skinning snapshot says: the active blend shapes, then the
// bone matrix of the vertex (its one bone's, or the weighted sum of two or four bones' matrices).
void SkinCorner(const SkinMeshInfo& skin, uint32_t vertex, Vector3f& p, Vector3f& n)
{
    if (skin.activeBlendShapeCount > 0 && skin.blendShapeData != nullptr)
    {
        const uint32_t none = 0xFFFFFFFFu;
        // The blend shape routine works on four vertices at a time, so this one goes into lane 0
        // and the other three lanes are marked empty. Each array holds four x, then four y, then
        // four z, which is why the results are read back from 0, 4 and 8.
        const uint32_t indices[4] = {vertex, none, none, none};
        float positions[12] = {p.x, 0, 0, 0, p.y, 0, 0, 0, p.z, 0, 0, 0};
        float normals[12] = {n.x, 0, 0, 0, n.y, 0, 0, 0, n.z, 0, 0, 0};
        ApplyBlendShapesToFourVertices(skin, indices, positions, normals);
        p = Vector3f(positions[0], positions[4], positions[8]);
        n = Vector3f(normals[0], normals[4], normals[8]);
    }
    // Without usable bone data the corner keeps its blend shape result.
    if (skin.boneCount <= 0 || skin.influences == nullptr || skin.boneMatrices == nullptr)
        return;
    const uint32_t bones = uint32_t(skin.boneCount);
    Matrix4x4f m;
    if (skin.bonesPerVertex == 1)
    {
        const int32_t bone = static_cast<const BoneInfluence1*>(skin.influences)[vertex].boneIndex;
        // One unsigned test covers both ends: a bone of -1 turns into 4294967295 and fails as
        // well. The corner then stays without bone movement.
        if (uint32_t(bone) >= bones)
            return;
        m = skin.boneMatrices[bone];
    }
    else
    {
        // A count other than 1 or 2 is read as four influences per vertex.
        const int count = skin.bonesPerVertex == 2 ? 2 : 4;
        const float* weights = nullptr;
        const int32_t* boneIndices = nullptr;
        if (count == 2)
        {
            const BoneInfluence2& b = static_cast<const BoneInfluence2*>(skin.influences)[vertex];
            weights = b.weight;
            boneIndices = b.boneIndex;
        }
        else
        {
            const BoneInfluence4& b = static_cast<const BoneInfluence4*>(skin.influences)[vertex];
            weights = b.weight;
            boneIndices = b.boneIndex;
        }
        for (int e = 0; e < 16; ++e)
            m[e] = 0.0f;
        for (int k = 0; k < count; ++k)
        {
            // The sum is collected in m, and p and n are not touched until it is complete, so a
            // bad index on a later bone leaves the corner unskinned and not half blended.
            if (uint32_t(boneIndices[k]) >= bones)
                return;
            const Matrix4x4f& bone = skin.boneMatrices[boneIndices[k]];
            for (int e = 0; e < 16; ++e)
                m[e] += weights[k] * bone[e];
        }
    }
    p = m.MultiplyPoint3(p);
    // The normal may come out with a length other than 1; ApplyShapeToParticles normalizes the
    // direction it is given.
    n = m.MultiplyVector3(n);
}

// x / 255 with rounding, for x up to 255 * 255.
uint32_t Divide255(uint32_t x)
{
    // Needs no division: 65025 (255 * 255) gives 65153, plus 254 is 65407, and the last shift
    // leaves 255. At the rounding point 127 gives 0 and 128 gives 1.
    return (x + 128u + ((x + 128u) >> 8)) >> 8;
}
} // namespace

// Fills the table that EmitFromMesh draws from, in two passes: the first checks the sub-meshes and
// counts their triangles, so the table gets its size once, and the second writes the records and
// sums their areas. Both passes must accept exactly the same triangles. A mesh that cannot be used
// is dropped altogether, and no partial table is left.
void ShapeModule::BuildTriangleTable()
{
    totalArea = 0.0f;
    if (resolvedMesh == nullptr)
    {
        triangles.clear();
        return;
    }
    const Mesh& m = *resolvedMesh;
    const VertexData& vertices = m.GetVertexData();
    const ChannelInfo& positionChannel = vertices.GetChannel(0);
    const uint8_t* positions = vertices.GetChannelDataPtr(0);
    const uint32_t positionStride = vertices.GetChannelStride(0);
    const bool floatPositions =
        positions != nullptr && positionChannel.format == kVertexFormatFloat && positionChannel.dimension >= 3;
    const uint32_t subMeshCount = m.GetSubMeshCount();
    const uint16_t* indices = m.GetSharedData().GetIndices();
    const uint32_t indexTotal = m.GetSharedData().GetIndexCount();
    auto inUse = [&](uint32_t k) { return !useMeshMaterialIndex || int32_t(k) == meshMaterialIndex; };
    auto forget = [&]()
    {
        // Since resolvedMesh ends up null, a later PrepareUpdate tries SetUpMesh again, so a mesh
        // that has become usable by then is picked up.
        meshUser.Unlink();
        resolvedMesh = nullptr;
        totalArea = 0.0f;
        triangles.clear();
    };
    // Count the triangles; any unusable sub-mesh in use makes the whole mesh unusable.
    dynamic_array<uint32_t> counts(kMemTempAlloc);
    counts.resize(subMeshCount);
    size_t total = 0;
    for (uint32_t k = 0; k < subMeshCount; ++k)
    {
        counts[k] = 0;
        if (!inUse(k))
            continue;
        const SubMesh& sub = m.GetSubMesh(k);
        // Indices are 16 bits wide, so a start at byte 12 is index 6.
        const uint32_t first = sub.firstByte / 2;
        const bool hasIndices =
            sub.indexCount == 0 || (indices != nullptr && first + sub.indexCount <= indexTotal);
        if (!hasIndices ||
            (sub.topology != kMeshTopologyTriangles && sub.topology != kMeshTopologyTriangleStrip))
        {
            forget();
            return;
        }
        if (sub.topology == kMeshTopologyTriangles)
            counts[k] = sub.indexCount / 3;
        else
            for (uint32_t i = 0; i + 2 < sub.indexCount; ++i)
            {
                // Strips repeat an index to join separate runs, and the triples this makes have no
                // area. In 0 1 2 2 3 only the first of three triples counts.
                const uint16_t* t = indices + first + i;
                counts[k] += (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) ? 1u : 0u;
            }
        total += counts[k];
    }
    // Areas and emission need three floats per position.
    if (total != 0 && !floatPositions)
    {
        // A mesh with no triangles in use does not come here: it stays resolved with an empty
        // table, and EmitFromMesh returns early.
        forget();
        return;
    }
    // The new records hold no set values, so the second pass has to write as many as were counted.
    triangles.resize_uninitialized(total);
    size_t next = 0;
    const uint32_t vertexCount = m.GetVertexCount();
    for (uint32_t k = 0; k < subMeshCount; ++k)
    {
        if (!inUse(k) || counts[k] == 0)
            continue;
        // White stays for a plain mesh, which has no renderer to take materials from, and when
        // mesh colours are off.
        ColorRGBA32 color(255, 255, 255, 255);
        if (useMeshColors && type == kShapeFromMeshRenderer)
            color = RendererSubMeshColor(static_cast<MeshRenderer*>(meshRenderer), k);
        else if (useMeshColors && type == kShapeFromSkinnedMeshRenderer)
            color = RendererSubMeshColor(static_cast<SkinnedMeshRenderer*>(skinnedMeshRenderer), k);
        const SubMesh& sub = m.GetSubMesh(k);
        const uint16_t* s0 = indices + sub.firstByte / 2;
        auto add = [&](uint16_t a, uint16_t b, uint16_t c)
        {
            MeshTriangleRecord& r = triangles[next++];
            r.color = color;
            r.index[0] = a;
            r.index[1] = b;
            r.index[2] = c;
            r.area = 0.0f;
            // An index beyond the vertices gives an area of 0 instead of a read past the data. The
            // record stays in the table, because it was counted, and sorts to the end.
            if (a < vertexCount && b < vertexCount && c < vertexCount)
            {
                const Vector3f pa = ReadPosition(positions, positionStride, a);
                // Half the length of the cross product of two edges is the area: legs of 2 and 3
                // at a right angle give 3.
                r.area = 0.5f * Magnitude(Cross(ReadPosition(positions, positionStride, b) - pa,
                                                ReadPosition(positions, positionStride, c) - pa));
            }
            totalArea += r.area;
        };
        if (sub.topology == kMeshTopologyTriangles)
            for (uint32_t i = 0; i + 2 < sub.indexCount; i += 3)
                add(s0[i], s0[i + 1], s0[i + 2]);
        else
            for (uint32_t i = 0; i + 2 < sub.indexCount; ++i)
            {
                const uint16_t* t = s0 + i;
                // Has to match the test of the counting pass; accepting more triples here would
                // write past the end of the table.
                if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
                    continue;
                // The winding flips with each step along a strip. Swapping the first two corners
                // of odd triples evens it out: in 0 1 2 3 the second triangle is stored as 2 1 3.
                if ((i & 1u) == 0)
                    add(t[0], t[1], t[2]);
                else
                    add(t[1], t[0], t[2]);
            }
    }
    // With the largest areas first, the running sum in EmitFromMesh reaches most targets after few
    // records. Records of equal area may end up in any order.
    std::sort(triangles.begin(), triangles.end(),
              [](const MeshTriangleRecord& a, const MeshTriangleRecord& b) { return a.area > b.area; });
}

// Tells whether the renderer a shape depends on can still be reached; the other types have no
// renderer and pass.
bool ShapeModule::SourceResolves() const
{
    if (type == kShapeFromMeshRenderer)
        return static_cast<MeshRenderer*>(meshRenderer) != nullptr;
    if (type == kShapeFromSkinnedMeshRenderer)
        return static_cast<SkinnedMeshRenderer*>(skinnedMeshRenderer) != nullptr;
    return true;
}

void ShapeModule::PrepareUpdate(const Matrix4x4f&)
{
    if (type != kShapeFromMesh && type != kShapeFromMeshRenderer && type != kShapeFromSkinnedMeshRenderer)
        return;
    // Mesh data in hand means the frame is already prepared. Acquiring it again would take a
    // second reference, while ReleaseFrameData gives back just one.
    if (meshData != nullptr)
        return;
    // A destroyed renderer takes its mesh with it.
    if (!SourceResolves())
    {
        // Clearing the mesh sends control through SetUpMesh below, which finds no renderer, so the
        // method ends without frame data and nothing is emitted.
        meshUser.Unlink();
        resolvedMesh = nullptr;
        meshCenter = meshExtents = Vector3f(0.0f, 0.0f, 0.0f);
    }
    if (resolvedMesh == nullptr)
        SetUpMesh();
    if (resolvedMesh == nullptr)
        return;
    // The renderer's bones and blend shapes as they are now, in the space of the renderer's
    // transform, which places the emission (the emitter matrix is built from it). Taken first:
    // preparing it may give the mesh new shared data (its bone-weight caches).
    if (type == kShapeFromSkinnedMeshRenderer)
        if (SkinnedMeshRenderer* renderer = skinnedMeshRenderer)
            if (GameObject* gameObject = renderer->GetGameObjectPtr())
                if (const Transform* transform = gameObject->QueryComponent<Transform>())
                    skinSnapshot = renderer->PrepareSkinSnapshot(transform->GetWorldToLocalMatrix());
    // This reference keeps the data alive for emission until ReleaseFrameData releases it.
    meshData = resolvedMesh->AcquireSharedMeshData();
    // A snapshot of other mesh data than the data emitted from is of no use.
    if (skinSnapshot != nullptr && skinSnapshot->meshData != meshData)
    {
        // Emission then goes on with the undeformed mesh, because fetch skips SkinCorner when
        // there is no snapshot.
        SkinnedMeshRenderer::FreeSkinSnapshot(skinSnapshot);
        skinSnapshot = nullptr;
    }
}

void ShapeModule::ReleaseFrameData()
{
    if (meshData != nullptr)
        ThreadSharedObject::Release(meshData, kSharedMeshDataLabel);
    // Setting the pointer to null prevents a second release and lets the next PrepareUpdate
    // acquire data again.
    meshData = nullptr;
    SkinnedMeshRenderer::FreeSkinSnapshot(skinSnapshot);
    skinSnapshot = nullptr;
}

void ShapeModule::OnMeshDeleted()
{
    // Detach comes first, while the link and the frame data are still there to be dropped; the
    // rest clears what Detach leaves behind.
    Detach();
    resolvedMesh = nullptr;
    meshCenter = meshExtents = Vector3f(0.0f, 0.0f, 0.0f);
    triangles.clear();
    totalArea = 0.0f;
}

void ShapeModule::OnMeshChanged()
{
    if (resolvedMesh == nullptr)
        return;
    const AABB& bounds = resolvedMesh->GetLocalAABB();
    meshCenter = bounds.GetCenter();
    meshExtents = bounds.GetExtent();
    // Areas, indices and sub-meshes may all differ now, so the table is built anew. Frame data
    // taken earlier is not exchanged here.
    BuildTriangleTable();
}

// Picks a triangle for each new particle, then a point on it, and reads corners from the mesh data
// that PrepareUpdate acquired. Particle colours are multiplied by the mesh or material colour.
// Without a mesh, frame data or triangles the particles stay as they are and no random numbers are
// drawn.
void ShapeModule::EmitFromMesh(ParticleArrays& particles, size_t first, const Matrix4x4f& emitter,
                               const Vector3f& scale, bool writeAxis)
{
    const size_t count = particles.GetParticleCount();
    if (resolvedMesh == nullptr || meshData == nullptr || triangles.empty() || first >= count)
        return;
    const VertexData& vertices = meshData->vertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    const uint8_t* positions = vertices.GetChannelDataPtr(0);
    const uint32_t positionStride = vertices.GetChannelStride(0);
    if (positions == nullptr || vertices.GetChannel(0).format != kVertexFormatFloat ||
        vertices.GetChannel(0).dimension < 3)
        return;
    // Normals are optional: without them each direction is zero, and ApplyShapeToParticles
    // replaces that by +x.
    const uint8_t* normals = nullptr;
    uint32_t normalStride = 0;
    if (vertices.HasChannel(1) && vertices.GetChannel(1).format == kVertexFormatFloat &&
        vertices.GetChannel(1).dimension >= 3)
    {
        normals = vertices.GetChannelDataPtr(1);
        normalStride = vertices.GetChannelStride(1);
    }
    // Vertex colours as bytes; without them (or without "m_UseMeshColors") a stride of 0: the
    // record's colour stands for every vertex.
    const uint8_t* colors = nullptr;
    uint32_t colorStride = 0;
    if (useMeshColors && vertices.HasChannel(2) && vertices.GetChannel(2).format == kVertexFormatUNorm8 &&
        vertices.GetChannel(2).dimension == 4)
    {
        colors = vertices.GetChannelDataPtr(2);
        colorStride = colors != nullptr ? vertices.GetChannelStride(2) : 0;
    }
    const uint32_t triangleCount = uint32_t(triangles.size());
    struct Corner
    {
        Vector3f p, n;
        ColorRGBA32 c;
    };
    auto fetch = [&](uint16_t vertex, const MeshTriangleRecord& record)
    {
        Corner k;
        // The table and the frame data are taken at different moments, so the index is checked
        // against the data read here; one out of range falls back to vertex 0.
        const uint32_t v = vertex < vertexCount ? vertex : 0u;
        k.p = ReadPosition(positions, positionStride, v);
        k.n = normals != nullptr ? ReadPosition(normals, normalStride, v) : Vector3f(0.0f, 0.0f, 0.0f);
        if (colorStride != 0)
            std::memcpy(&k.c, colors + size_t(colorStride) * v, sizeof(k.c));
        else
            k.c = record.color;
        if (skinSnapshot != nullptr)
            SkinCorner(*skinSnapshot, v, k.p, k.n);
        return k;
    };
    // Each particle's target area; the first record whose running sum reaches it.
    auto chooseByArea = [&](const float u[4], uint32_t chosen[4])
    {
        float target[4];
        bool found[4] = {false, false, false, false};
        int left = 4;
        for (int i = 0; i < 4; ++i)
        {
            // Makes the chance of a triangle proportional to its area. With areas 6, 3 and 1 a
            // draw of 0.3 gives a target of 7; the running sum goes 6, 9, so the second triangle
            // is chosen.
            target[i] = totalArea * (1.0f - u[i]);
            // The last record is the fallback. The total was summed in mesh order and the running
            // sum goes in sorted order, so rounding can leave it just short of the target.
            chosen[i] = triangleCount - 1;
        }
        float sum = 0.0f;
        for (uint32_t t = 0; t < triangleCount && left != 0; ++t)
        {
            sum += triangles[t].area;
            for (int i = 0; i < 4; ++i)
                if (!found[i] && sum >= target[i])
                {
                    found[i] = true;
                    chosen[i] = t;
                    --left;
                }
        }
    };

    for (size_t group = first; group < count; group += 4)
    {
        float p[3][4], d[3][4];
        ColorRGBA32 c[4];
        if (placementMode == kShapePlacementVertex)
        {
            // Here the triangle is picked without regard to area, then one of its three corners. A
            // vertex shared by many triangles therefore comes up more often.
            uint32_t w1[4], w2[4];
            random.Get(w1);
            random.Get(w2);
            for (int i = 0; i < 4; ++i)
            {
                const MeshTriangleRecord& record = triangles[w1[i] % triangleCount];
                const Corner k = fetch(record.index[w2[i] % 3u], record);
                for (int a = 0; a < 3; ++a)
                {
                    p[a][i] = k.p[a];
                    d[a][i] = k.n[a];
                }
                c[i] = k.c;
            }
        }
        else
        {
            float u1[4], u2[4], u3[4];
            uint32_t chosen[4];
            random.GetFloat(u1);
            chooseByArea(u1, chosen);
            random.GetFloat(u2);
            // An edge point needs one number less, so the edge mode also moves the generator on by
            // less than the surface mode.
            if (placementMode != kShapePlacementEdge)
                random.GetFloat(u3);
            for (int i = 0; i < 4; ++i)
            {
                const MeshTriangleRecord& record = triangles[chosen[i]];
                const Corner k[3] = {fetch(record.index[0], record), fetch(record.index[1], record),
                                     fetch(record.index[2], record)};
                float w[3];
                if (placementMode == kShapePlacementEdge)
                {
                    // t runs once round the outline: 0 is corner 0, 1 is corner 1, 2 is corner 2
                    // and 3 is corner 0 again. At t = 1.25 the weights are 0, 0.75 and 0.25. Each
                    // edge gets a third of the draws whatever its length.
                    const float t = 3.0f * (1.0f - u2[i]);
                    auto clamp01 = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
                    w[0] = clamp01(1.0f - t) + clamp01(t - 2.0f);
                    w[1] = clamp01(t) - clamp01(t - 1.0f);
                    w[2] = clamp01(t - 1.0f) - clamp01(t - 2.0f);
                }
                else
                    ShapeTriangleWeights(u2[i], u3[i], w);
                for (int a = 0; a < 3; ++a)
                {
                    p[a][i] = w[0] * k[0].p[a] + w[1] * k[1].p[a] + w[2] * k[2].p[a];
                    d[a][i] = w[0] * k[0].n[a] + w[1] * k[1].n[a] + w[2] * k[2].n[a];
                }
                const ColorRGBA32 corners[3] = {k[0].c, k[1].c, k[2].c};
                // Without vertex colours the three corners share the record's colour, and using it
                // directly avoids the small rounding loss of the blend.
                c[i] = colorStride != 0 ? BlendMeshColors(corners, w) : record.color;
            }
        }
        // The normal offset is added after meshScale and so is not scaled by it. With no normals d
        // is 0 and the offset has no effect.
        for (int i = 0; i < 4; ++i)
            for (int a = 0; a < 3; ++a)
                p[a][i] = p[a][i] * meshScale + d[a][i] * meshNormalOffset;
        ApplyShapeToParticles(particles, group, p, d, emitter, scale, randomDirectionAmount,
                              sphericalDirectionAmount, writeAxis);
        // The last group may be short: with first = 4 and a count of 10 the group at 8 has 2
        // lanes. The other two were computed but must not be written.
        const size_t lanes = std::min<size_t>(4, count - group);
        for (size_t i = 0; i < lanes; ++i)
        {
            ColorRGBA32 particle;
            particle.SetUInt32(particles.color[group + i]);
            const uint8_t from[4] = {c[i].r, c[i].g, c[i].b, c[i].a};
            uint8_t* to[4] = {&particle.r, &particle.g, &particle.b, &particle.a};
            // A channel of 200 times a mesh value of 128 gives 25600 / 255, stored as 100; a mesh
            // value of 255 changes nothing.
            for (int a = 0; a < 4; ++a)
                *to[a] = uint8_t(Divide255(uint32_t(*to[a]) * from[a]));
            particles.color[group + i] = particle.GetUInt32();
        }
    }
}

ColorRGBA32 BlendMeshColors(const ColorRGBA32 corners[3], const float w[3])
{
    uint32_t out[4] = {0, 0, 0, 0};
    for (int k = 0; k < 3; ++k)
    {
        const uint32_t weight = uint32_t(std::clamp(w[k], 0.0f, 1.0f) * 255.0f);
        const uint8_t channel[4] = {corners[k].r, corners[k].g, corners[k].b, corners[k].a};
        for (int a = 0; a < 4; ++a)
            out[a] = std::min(255u, out[a] + Divide255(uint32_t(channel[a]) * weight));
    }
    return ColorRGBA32(uint8_t(out[0]), uint8_t(out[1]), uint8_t(out[2]), uint8_t(out[3]));
}

// Turns two draws from 0..1 into corner weights that add up to 1 and cover the triangle evenly. A
// pair from the far half of the square is mirrored back: 0.75 and 0.5 become 0.25 and 0.5, which
// leaves 0.25 for the third. Unmirrored, the third weight would be -0.25 and the point outside.
void ShapeTriangleWeights(float a, float b, float w[3])
{
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    w[0] = a;
    w[1] = b;
    w[2] = 1.0f - a - b;
}

// --- Emission ------------------------------------------------------------------------------------

void ShapeModule::Emit(ParticleArrays& particles, size_t first, const Matrix4x4f& emitter, const Vector3f& scale,
                       bool writeAxis)
{
    const size_t count = particles.GetParticleCount();
    if (type == kShapeFromMesh || type == kShapeFromMeshRenderer || type == kShapeFromSkinnedMeshRenderer)
    {
        EmitFromMesh(particles, first, emitter, scale, writeAxis);
        return;
    }
    // Tested before the first draw, so a call with nothing to do leaves the generator where it
    // was.
    if (first >= count || type < 0 || type >= kShapeTypeCount)
        return;
    const float A = DegreesToRadians(angle);
    const float sinA = ShapeMath::Sin(A), cosA = ShapeMath::Cos(A);
    const float arcAngle = DegreesToRadians(arc);
    const float R = radius, L = length;
    // Half sizes, because the box is centred on the origin.
    const float h[3] = {boxX * 0.5f, boxY * 0.5f, boxZ * 0.5f};
    const float blend = randomDirectionAmount;
    // The cone bases mix the random amount into their own directions further down, so the final
    // call passes 0 for them; otherwise it would be applied twice and could leave the cone.
    const bool coneBase = type == kShapeConeBase || type == kShapeConeBaseRim;
    // Each draw fills all four lanes, also in a short last group, so the generator moves on by
    // whole groups: one particle uses as many numbers as four.
    for (size_t group = first; group < count; group += 4)
    {
        float p[3][4], d[3][4];
        float u1[4], u2[4], u3[4], u4[4];
        uint32_t w[4];
        switch (type)
        {
        case kShapeSphereVolume:
        case kShapeHemisphereVolume:
            random.GetFloat(u1);
            random.GetFloat(u2);
            random.GetFloat(u3);
            for (int i = 0; i < 4; ++i)
            {
                float n[3];
                SpherePoint(u1[i], u2[i], n);
                // The cube root gives an even spread through the volume, since the volume within a
                // radius grows with its cube. A draw of 0 gives the surface and a draw of 1 about
                // 0.17 of the radius.
                const float rho = ShapeMath::CubeRoot(1.0f - kInnerShare * u3[i]);
                for (int a = 0; a < 3; ++a)
                    p[a][i] = d[a][i] = R * rho * n[a];
            }
            break;
        case kShapeSphereSurface:
        case kShapeHemisphereSurface:
            random.GetFloat(u1);
            random.GetFloat(u2);
            for (int i = 0; i < 4; ++i)
            {
                float n[3];
                SpherePoint(u1[i], u2[i], n);
                for (int a = 0; a < 3; ++a)
                    p[a][i] = d[a][i] = R * n[a];
            }
            break;
        case kShapeConeBase:
        case kShapeConeBaseRim:
        {
            float x[4], y[4];
            random.GetFloat(u1);
            if (type == kShapeConeBase)
            {
                random.GetFloat(u2);
                for (int i = 0; i < 4; ++i)
                    DiscPoint(u1[i], u2[i], x[i], y[i]);
            }
            else
                for (int i = 0; i < 4; ++i)
                    RimPoint(u1[i], x[i], y[i]);
            float bx[4], by[4];
            // Without a random amount the direction leans outwards from the particle's own spot on
            // the base.
            std::memcpy(bx, x, sizeof(bx));
            std::memcpy(by, y, sizeof(by));
            if (blend > 0.0f)
            {
                random.GetFloat(u3);
                random.GetFloat(u4);
                for (int i = 0; i < 4; ++i)
                {
                    float x2, y2;
                    DiscPoint(u3[i], u4[i], x2, y2);
                    // Moves the lean towards that of a second random disc point, and not the
                    // position. As both points lie in the disc, the mix does too, and the
                    // direction stays within the cone's angle.
                    bx[i] = x[i] + (x2 - x[i]) * blend;
                    by[i] = y[i] + (y2 - y[i]) * blend;
                }
            }
            for (int i = 0; i < 4; ++i)
            {
                p[0][i] = R * x[i];
                p[1][i] = R * y[i];
                p[2][i] = 0.0f;
                // On the rim the lean is the full cone angle; nearer the centre it shrinks, down
                // to nearly straight along z.
                d[0][i] = sinA * bx[i];
                d[1][i] = sinA * by[i];
                d[2][i] = cosA;
            }
            break;
        }
        case kShapeBoxVolume:
        case kShapeBoxSurface:
        case kShapeBoxEdges:
            random.GetFloat(u1);
            random.GetFloat(u2);
            random.GetFloat(u3);
            // The choice of face or edge takes one more draw, which the volume does not need.
            if (type != kShapeBoxVolume)
                random.Get(w);
            for (int i = 0; i < 4; ++i)
            {
                const float u[3] = {u1[i], u2[i], u3[i]};
                for (int a = 0; a < 3; ++a)
                    p[a][i] = h[a] * (1.0f - 2.0f * u[a]);
                if (type != kShapeBoxVolume)
                {
                    const int k = int(w[i] % 3u);
                    // For a surface the chosen axis k is pushed to a face; for edges the other two
                    // are and k stays free. With k = 1 a surface point gets y = +h or -h, while an
                    // edge point gets that for x and z and keeps its y.
                    for (int a = 0; a < 3; ++a)
                        if ((type == kShapeBoxSurface) == (a == k))
                            p[a][i] = SignedHalf(p[a][i], h[a]);
                }
                // Box particles leave along +z wherever they start.
                d[0][i] = 0.0f;
                d[1][i] = 0.0f;
                d[2][i] = 1.0f;
            }
            break;
        case kShapeConeVolume:
        case kShapeConeSurface:
            random.GetFloat(u1);
            random.GetFloat(u2);
            if (type == kShapeConeVolume)
                random.GetFloat(u3);
            for (int i = 0; i < 4; ++i)
            {
                float x, y;
                if (type == kShapeConeVolume)
                    DiscPoint(u1[i], u2[i], x, y);
                else
                    RimPoint(u1[i], x, y);
                const float dir[3] = {sinA * x, sinA * y, cosA};
                const float sqr = dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2];
                // Needed for the position alone: it makes the direction a unit vector, so that the
                // travel below is a true distance. The direction itself is normalized later.
                const float k = sqr > kMinSqr ? ShapeMath::ReciprocalSqrt(sqr) : 0.0f;
                // The volume has spent u2 on the disc radius and uses u3 here; the surface takes
                // the rim point from u1 alone, so u2 is free.
                const float travel = L * (type == kShapeConeVolume ? u3[i] : u2[i]);
                const float base[3] = {R * x, R * y, 0.0f};
                for (int a = 0; a < 3; ++a)
                {
                    d[a][i] = dir[a];
                    p[a][i] = base[a] + dir[a] * k * travel;
                }
            }
            break;
        case kShapeCircleArea:
        case kShapeCircleRim:
            random.GetFloat(u1);
            if (type == kShapeCircleArea)
                random.GetFloat(u2);
            for (int i = 0; i < 4; ++i)
            {
                // An arc of 180 degrees keeps the points on the half circle with y at or above 0,
                // starting from +x.
                const float theta = arcAngle * (1.0f - u1[i]);
                // The distance is linear in the draw, so unlike DiscPoint this puts more points
                // near the centre. It runs from R down to 0.005, which is a length and not a share
                // of R.
                const float rho = type == kShapeCircleArea ? R * (1.0f - u2[i]) + 0.005f * u2[i] : R;
                p[0][i] = d[0][i] = rho * ShapeMath::Cos(theta);
                p[1][i] = d[1][i] = rho * ShapeMath::Sin(theta);
                p[2][i] = d[2][i] = 0.0f;
            }
            break;
        case kShapeLineSegment:
            random.GetFloat(u1);
            for (int i = 0; i < 4; ++i)
            {
                // The segment runs along x from -R to R, and its particles leave along +y.
                p[0][i] = R * (1.0f - 2.0f * u1[i]);
                p[1][i] = p[2][i] = 0.0f;
                d[0][i] = d[2][i] = 0.0f;
                d[1][i] = 1.0f;
            }
            break;
        default:
            return;
        }
        // Folds the lower half of a full sphere up, which keeps the spread even. The direction has
        // to be folded with the position, or half the particles would fly down through the base.
        if (type == kShapeHemisphereVolume || type == kShapeHemisphereSurface)
            for (int i = 0; i < 4; ++i)
            {
                p[2][i] = std::fabs(p[2][i]);
                d[2][i] = std::fabs(d[2][i]);
            }
        ApplyShapeToParticles(particles, group, p, d, emitter, scale, coneBase ? 0.0f : blend,
                              sphericalDirectionAmount, writeAxis);
    }
}

// Last step for every shape: normalizes the directions, mixes in random and outward ones, then
// scales and rotates the result into the arrays. Positions are added to those already there, so
// the translation, which is not taken from the matrix, has to be in them beforehand. It draws
// random numbers only for a random amount above 0.
void ShapeModule::ApplyShapeToParticles(ParticleArrays& particles, size_t groupStart, const float p[3][4],
                                        const float d[3][4], const Matrix4x4f& emitter, const Vector3f& scale,
                                        float randomDirection, float sphericalDirection, bool writeAxis)
{
    const size_t count = particles.GetParticleCount();
    if (groupStart >= count)
        return;
    const int lanes = int(std::min<size_t>(4, count - groupStart));
    float dir[3][4], pos[3][4];
    for (int i = 0; i < 4; ++i)
    {
        const float sqr = d[0][i] * d[0][i] + d[1][i] * d[1][i] + d[2][i] * d[2][i];
        const bool usable = sqr > kMinSqr;
        const float k = usable ? ShapeMath::ReciprocalSqrt(sqr) : 0.0f;
        // A direction too short to normalize becomes +x, so that the particle keeps its speed and
        // no division by zero occurs.
        dir[0][i] = usable ? d[0][i] * k : 1.0f;
        dir[1][i] = usable ? d[1][i] * k : 0.0f;
        dir[2][i] = usable ? d[2][i] * k : 0.0f;
    }
    if (randomDirection > 0.0f)
    {
        float u1[4], u2[4];
        random.GetFloat(u1);
        random.GetFloat(u2);
        for (int i = 0; i < 4; ++i)
        {
            float n[3];
            SpherePoint(u1[i], u2[i], n);
            // A straight mix that is not normalized again: halfway between +x and +y the length is
            // about 0.71, and the velocity below shrinks with it.
            for (int a = 0; a < 3; ++a)
                dir[a][i] = dir[a][i] + (n[a] - dir[a][i]) * randomDirection;
        }
    }
    if (sphericalDirection > 0.0f)
        for (int i = 0; i < 4; ++i)
        {
            // The outward direction is taken from the point before scaling. As this mix comes
            // after the random one, an amount of 1 replaces the random direction entirely.
            const float sqr = p[0][i] * p[0][i] + p[1][i] * p[1][i] + p[2][i] * p[2][i];
            const bool usable = sqr > kMinSqr;
            const float k = usable ? ShapeMath::ReciprocalSqrt(sqr) : 0.0f;
            const float c[3] = {usable ? p[0][i] * k : 1.0f, usable ? p[1][i] * k : 0.0f, usable ? p[2][i] * k : 0.0f};
            for (int a = 0; a < 3; ++a)
                dir[a][i] = dir[a][i] + (c[a] - dir[a][i]) * sphericalDirection;
        }
    // The scale applies to positions alone, so an uneven scale stretches the shape without bending
    // the directions.
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 4; ++i)
            pos[a][i] = p[a][i] * scale[a];

    // Placement and velocity by the 3x3 part of the emitter matrix.
    float placed[3][4];
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 4; ++i)
            placed[r][i] =
                emitter.Get(r, 0) * pos[0][i] + emitter.Get(r, 1) * pos[1][i] + emitter.Get(r, 2) * pos[2][i];
    float* position[3] = {particles.position[0].data() + groupStart, particles.position[1].data() + groupStart,
                          particles.position[2].data() + groupStart};
    float* velocity[3] = {particles.velocity[0].data() + groupStart, particles.velocity[1].data() + groupStart,
                          particles.velocity[2].data() + groupStart};
    for (int i = 0; i < lanes; ++i)
    {
        // The speed is the length of the velocity already stored, so the caller has to set it
        // before. A velocity of (0, 0, 5) with direction +x becomes (5, 0, 0) before the matrix is
        // applied.
        const float speed = ShapeMath::Sqrt(velocity[0][i] * velocity[0][i] + velocity[1][i] * velocity[1][i] +
                                            velocity[2][i] * velocity[2][i]);
        const float v[3] = {dir[0][i] * speed, dir[1][i] * speed, dir[2][i] * speed};
        for (int r = 0; r < 3; ++r)
        {
            position[r][i] += placed[r][i];
            velocity[r][i] = emitter.Get(r, 0) * v[0] + emitter.Get(r, 1) * v[1] + emitter.Get(r, 2) * v[2];
        }
    }

    if (particles.uses3DRotation && alignToDirection)
        for (int i = 0; i < lanes; ++i)
        {
            const size_t index = groupStart + size_t(i);
            const float x = dir[0][i], y = dir[1][i], z = dir[2][i];
            // The angles come from the direction before the emitter matrix. For +z the turn about
            // x is 0 and the turn about y is pi. When the direction is nearly vertical the x and z
            // parts are too small to give an angle about y, so fixed quarter turns are used.
            const float planar = x * x + z * z;
            if (planar > kMinSqr)
            {
                const float l = ShapeMath::Sqrt(planar);
                particles.rotation[0][index] += ShapeMath::Atan2(-y, l);
                particles.rotation[1][index] += ShapeMath::Atan2(x, -z);
            }
            else if (y != 0.0f)
            {
                const float turn = y > 0.0f ? -kHalfPi : kHalfPi;
                particles.rotation[0][index] += turn;
                particles.rotation[1][index] += turn;
            }
        }
    if (particles.usesAxisOfRotation && writeAxis)
        for (int i = 0; i < lanes; ++i)
        {
            const size_t index = groupStart + size_t(i);
            // The axis comes from the x and y parts of the direction. If these are too short, as
            // for a direction along z, the rotated position supplies one at right angles to it,
            // and a particle near the origin ends with +y.
            Vector3f candidate(dir[0][i], -dir[1][i], 0.0f);
            if (SqrMagnitude(candidate) <= kMinAxisCandidateSqr)
                candidate = Vector3f(0.0f, placed[2][i], -placed[0][i]);
            const float csqr = SqrMagnitude(candidate);
            candidate = csqr > kMinAxisCandidateSqr ? candidate * ShapeMath::ReciprocalSqrt(csqr)
                                                    : Vector3f(0.0f, 1.0f, 0.0f);
            for (int a = 0; a < 3; ++a)
                particles.axisOfRotation[a][index] = candidate[a];
        }
}

// --- Bounds --------------------------------------------------------------------------------------

void ShapeModule::ComputeEmissionBounds(Vector3f& outMin, Vector3f& outMax, const Vector3f& scale,
                                        Vector2f& distances) const
{
    // Works in three steps: the box of the start points, the box of the possible directions, and
    // the first stretched by the second times the travel distances, where distances.x is the near
    // and distances.y the far one.
    const float R = radius, L = length;
    const Vector3f h(boxX * 0.5f, boxY * 0.5f, boxZ * 0.5f);
    const float a = DegreesToRadians(angle);
    const float s = std::sin(a);
    Vector3f min, max;
    switch (type)
    {
    case kShapeSphereVolume:
    case kShapeSphereSurface:
        min = Vector3f(-R, -R, -R);
        max = Vector3f(R, R, R);
        break;
    case kShapeHemisphereVolume:
    case kShapeHemisphereSurface:
        min = Vector3f(-R, -R, 0.0f);
        max = Vector3f(R, R, R);
        break;
    case kShapeConeBase:
    case kShapeConeBaseRim:
        min = Vector3f(-R, -R, -0.0f);
        max = Vector3f(R, R, 0.0f);
        break;
    case kShapeBoxVolume:
    case kShapeBoxSurface:
    case kShapeBoxEdges:
        min = -h;
        max = h;
        break;
    case kShapeFromMesh:
    case kShapeFromMeshRenderer:
    case kShapeFromSkinnedMeshRenderer:
        min = meshCenter - meshExtents;
        max = meshCenter + meshExtents;
        break;
    case kShapeConeVolume:
    case kShapeConeSurface:
    {
        // A particle starting on the rim and going the full length reaches furthest sideways: R =
        // 1, L = 5 and 30 degrees give 1 + 5 * 0.5 = 3.5.
        const float e = R + L * s;
        min = Vector3f(-e, -e, -0.0f);
        max = Vector3f(e, e, L * std::cos(a));
        break;
    }
    case kShapeCircleArea:
    case kShapeCircleRim:
        // The 0.1 gives a flat shape some depth, as it does for the line below.
        min = Vector3f(-R, -R, -0.1f);
        max = Vector3f(R, R, 0.1f);
        break;
    default: // line segment
        min = Vector3f(-R, -0.1f, -0.1f);
        max = Vector3f(R, 0.1f, 0.1f);
        break;
    }
    min = Scale(min, scale);
    max = Scale(max, scale);

    Vector3f dmin, dmax;
    // A random amount can point a particle anywhere, so the full direction box is used. The box is
    // symmetric, so the sign of a distance means nothing and is dropped. Cone bases are left out
    // because their random lean stays inside the cone.
    if (randomDirectionAmount > 0.0f && type != kShapeConeBase && type != kShapeConeBaseRim)
    {
        dmin = Vector3f(-1.0f, -1.0f, -1.0f);
        dmax = Vector3f(1.0f, 1.0f, 1.0f);
        distances = Vector2f(std::fabs(distances.x), std::fabs(distances.y));
    }
    else
        switch (type)
        {
        case kShapeHemisphereVolume:
        case kShapeHemisphereSurface:
            dmin = Vector3f(-1.0f, -1.0f, 0.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeConeBase:
        case kShapeConeBaseRim:
        case kShapeConeVolume:
        case kShapeConeSurface:
            dmin = Vector3f(-s, -s, 0.0f);
            // The upper z is 1 and not the cosine, since particles near the centre leave almost
            // straight along z.
            dmax = Vector3f(s, s, 1.0f);
            break;
        case kShapeBoxVolume:
        case kShapeBoxSurface:
        case kShapeBoxEdges:
            dmin = Vector3f(0.0f, 0.0f, 0.0f);
            dmax = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        case kShapeLineSegment:
            dmin = Vector3f(0.0f, 0.0f, 0.0f);
            dmax = Vector3f(0.0f, 1.0f, 0.0f);
            break;
        default:
            dmin = Vector3f(-1.0f, -1.0f, -1.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        }
    const float near = distances.x, far = distances.y;
    for (int k = 0; k < 3; ++k)
    {
        // A sphere of radius 1 and a far distance of 5 give -6 to 6. Taking the larger of old and
        // new keeps a negative distance from shrinking the box.
        max[k] = std::max(max[k], max[k] + dmax[k] * far);
        min[k] = std::min(min[k], min[k] + dmin[k] * far);
        // The near distance may be negative, which swaps the roles of the two direction ends, so
        // both are tried: -2 with a z direction of 0 to 1 brings the lower z to -2 or below.
        min[k] = std::min({min[k], dmin[k] * near, dmax[k] * near});
        max[k] = std::max({max[k], dmin[k] * near, dmax[k] * near});
    }
    outMin = min;
    outMax = max;
}

// Grows the caller's box instead of replacing it, so min and max must hold a valid box on entry.
// The distances come by value because ComputeEmissionBounds may overwrite them with their absolute
// values.
void ShapeModule::GetBounds(Vector3f& min, Vector3f& max, const Vector3f& scale, Vector2f distances) const
{
    Vector3f shapeMin, shapeMax;
    ComputeEmissionBounds(shapeMin, shapeMax, scale, distances);
    min = Min(min, shapeMin);
    max = Max(max, shapeMax);
}

// --- Stored form ---------------------------------------------------------------------------------

template <class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    // A pass that remaps object references needs just these three; the other stored members are
    // plain values.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(meshRenderer, "m_MeshRenderer");
        transfer.Transfer(skinnedMeshRenderer, "m_SkinnedMeshRenderer");
    }
    else
    {
        transfer.SetVersion(3);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(meshRenderer, "m_MeshRenderer");
        transfer.Transfer(skinnedMeshRenderer, "m_SkinnedMeshRenderer");
        transfer.Transfer(meshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(meshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(meshScale, "m_MeshScale");
        transfer.Transfer(useMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(useMeshColors, "m_UseMeshColors");
        transfer.Transfer(alignToDirection, "alignToDirection");
        // Pads after the run of bools, so that the float that follows is stored aligned.
        transfer.Align();
        transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
        if constexpr (TransferFunction::IsConvertingReader())
            if (transfer.IsStoredVersionAtMost(2))
            {
                // Data up to version 2 held a switch where an amount is stored now: true becomes 1
                // and false becomes 0. If the switch is absent as well, the amount is 1.
                bool randomDirection = true;
                transfer.Transfer(randomDirection, "randomDirection");
                randomDirectionAmount = !transfer.DidReadLastProperty() || randomDirection ? 1.0f : 0.0f;
            }
        transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
    }
}

SK_INSTANTIATE_TRANSFER(ShapeModule)
