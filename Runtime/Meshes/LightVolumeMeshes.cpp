/*
 * Builds the corners and triangle indices of one light volume in local vectors, then pours them
 * into a newly produced mesh through its public setters. Spheres pass through icosahedron,
 * optional subdivision and outward scaling, while the pyramid and cube are written out directly.
 * Vertices must be set before normals and indices, because the mesh checks both against its vertex
 * count.
 */
#include "Runtime/Meshes/LightVolumeMeshes.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Object.h"

namespace
{
void MakeIcosahedron(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices)
{
    // The golden ratio, about 1.618: the twelve corners are the sign combinations of 1 and t on
    // two axes with 0 on the third, all equally far from the origin until normalising brings them
    // to length 1.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const float corners[12][3] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (const auto& c : corners)
        positions.push_back(NormalizeSafe(Vector3f(c[0], c[1], c[2])));
    const uint16_t faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                   {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                   {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                   {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (const auto& f : faces)
        indices.insert(indices.end(), {f[0], f[1], f[2]});
}

// Each triangle split into four, the new corners on the unit sphere.
void Subdivide(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices)
{
    std::vector<uint16_t> next;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const uint16_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Midpoints are not shared between neighbouring triangles, so each triangle adds three
        // corners: 12 corners and 20 faces become 72 corners and 80 faces, well inside 16-bit
        // indices.
        const auto mid = [&](uint16_t u, uint16_t v)
        {
            positions.push_back(NormalizeSafe((positions[u] + positions[v]) * 0.5f));
            return uint16_t(positions.size() - 1);
        };
        const uint16_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        // Three corner triangles and the middle one, each listed in the parent's winding so that
        // they still face outward.
        next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    indices.swap(next);
}

// Scales the corners so that the nearest face plane lies at distance 1 from the origin.
void PushFacesOutside(std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
{
    // With corners on the unit sphere no face plane lies farther than 1. For the plain icosahedron
    // the nearest is about 0.795, so the corners move out to about 1.258.
    float nearest = 1.0f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector3f& a = positions[indices[i]];
        const Vector3f n = NormalizeSafe(Cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a));
        nearest = std::min(nearest, std::fabs(Dot(n, a)));
    }
    const float scale = nearest > 1e-4f ? 1.0f / nearest : 1.0f;
    for (Vector3f& p : positions)
        p = p * scale;
}
} // namespace

const char* GetLightVolumeMeshName(int32_t kind)
{
    switch (kind)
    {
    case kLightVolumeIcosahedron:
        return "icosahedron.fbx";
    case kLightVolumeIcosphere:
        return "icosphere.fbx";
    case kLightVolumePyramid:
        return "pyramid.fbx";
    case kLightVolumeCube:
        return "Cube.fbx";
    default:
        return "";
    }
}

Mesh* MakeLightVolumeMesh(int32_t kind)
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    switch (kind)
    {
    case kLightVolumeIcosahedron:
    case kLightVolumeIcosphere:
        MakeIcosahedron(positions, indices);
        if (kind == kLightVolumeIcosphere)
            Subdivide(positions, indices);
        PushFacesOutside(positions, indices);
        break;
    case kLightVolumePyramid:
        positions = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1),
                     Vector3f(-1, 1, 1)};
        indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
        break;
    case kLightVolumeCube:
        // Bits 0, 1 and 2 of c choose the sign of x, y and z: corner 5 is (0.5, -0.5, 0.5).
        for (int32_t c = 0; c < 8; ++c)
            positions.push_back(Vector3f((c & 1) != 0 ? 0.5f : -0.5f, (c & 2) != 0 ? 0.5f : -0.5f,
                                         (c & 4) != 0 ? 0.5f : -0.5f));
        indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        break;
    default:
        return nullptr;
    }
    Object* object = Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    Mesh* mesh = static_cast<Mesh*>(object);
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName(GetLightVolumeMeshName(kind));
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    // Normals too, so that the light passes' programs find every channel they read.
    std::vector<Vector3f> normals;
    // Normals point from the origin through each corner, so they are shared by the faces that meet
    // there.
    for (const Vector3f& p : positions)
        normals.push_back(NormalizeSafe(p));
    mesh->SetNormals(normals.data(), int(normals.size()));
    // The mesh refuses indices that reach past its vertices, so this must follow SetVertices.
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}
