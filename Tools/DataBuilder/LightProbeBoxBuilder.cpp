// The baked light probes of the data builder (PlayerDataBuilder.h): eight probes at the corners of
// a box, the box cut into six tetrahedra around its diagonal, and one outer cell per hull triangle
// bounded by the rays that leave the corners away from the box's centre.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Math/Vector3f.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Corner i of the box: bit 0 +x, bit 1 +y, bit 2 +z.
Vector3f BoxCorner(const Vector3f& centre, const Vector3f& halfSize, int i)
{
    return centre + Vector3f((i & 1) ? halfSize.x : -halfSize.x, (i & 2) ? halfSize.y : -halfSize.y,
                             (i & 4) ? halfSize.z : -halfSize.z);
}

// The weights of corners 0-2 from the position relative to corner 3 (the inverse of the edge
// matrix, column by column).
void SetTetrahedronMatrix(Tetrahedron& cell, const Vector3f* positions)
{
    const Vector3f p3 = positions[cell.indices[3]];
    const Vector3f e0 = positions[cell.indices[0]] - p3, e1 = positions[cell.indices[1]] - p3,
                   e2 = positions[cell.indices[2]] - p3;
    const float det = Dot(e0, Cross(e1, e2));
    const Vector3f rows[3] = {Cross(e1, e2) / det, Cross(e2, e0) / det, Cross(e0, e1) / det};
    for (int r = 0; r < 3; ++r)
    {
        cell.matrix[r] = rows[r].x;
        cell.matrix[r + 3] = rows[r].y;
        cell.matrix[r + 6] = rows[r].z;
    }
}

// The normalised cubic t^3 + a t^2 + b t + c of an outer cell, whose root is the ray parameter at
// which the hull triangle moved out along its rays passes through the position: a, b and c are
// affine in the position (a = vector[0] + (matrix[0], matrix[3], matrix[6]) . p, and so on).
void SetOuterCellPolynomial(Tetrahedron& cell, const Vector3f* positions, const Vector3f* rays)
{
    const Vector3f p0 = positions[cell.indices[0]];
    const Vector3f r0 = rays[cell.indices[0]];
    const Vector3f e1 = positions[cell.indices[1]] - p0, e2 = positions[cell.indices[2]] - p0;
    const Vector3f d1 = rays[cell.indices[1]] - r0, d2 = rays[cell.indices[2]] - r0;
    // ((e1 + t d1) x (e2 + t d2)) . (p - p0 - t r0) = c3 t^3 + c2 t^2 + c1 t + c0.
    const Vector3f n0 = Cross(e1, e2), n1 = Cross(e1, d2) + Cross(d1, e2), n2 = Cross(d1, d2);
    const float c3 = -Dot(n2, r0);
    const Vector3f columns[3] = {n2 / c3, n1 / c3, n0 / c3};
    const float constants[3] = {(-Dot(n2, p0) - Dot(n1, r0)) / c3, (-Dot(n1, p0) - Dot(n0, r0)) / c3,
                                -Dot(n0, p0) / c3};
    for (int k = 0; k < 3; ++k)
    {
        cell.matrix[k] = columns[k].x;
        cell.matrix[k + 3] = columns[k].y;
        cell.matrix[k + 6] = columns[k].z;
        cell.vector[k] = constants[k];
    }
}

// A cell's face opposite corner i as its sorted corner ids (-1 stands for the outer cells' point
// at infinity).
std::array<int32_t, 3> FaceOf(const Tetrahedron& cell, int i)
{
    std::array<int32_t, 3> face{};
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (k != i)
            face[size_t(n++)] = k == 3 && cell.indices[3] < 0 ? -1 : cell.indices[k];
    std::sort(face.begin(), face.end());
    return face;
}
} // namespace

LightProbes* MakeBoxLightProbes(const Vector3f& centre, const Vector3f& halfSize,
                                const SphericalHarmonicsL2* corners)
{
    Object* object = Object::Produce(LightProbes::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    auto* probes = static_cast<LightProbes*>(object);
    probes->SetName("Box Light Probes");
    LightProbeData& data = probes->GetData();
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner = BoxCorner(centre, halfSize, i);
        data.positions.push_back(corner);
        data.hullRays.push_back(Normalize(corner - centre));
        probes->GetBakedCoefficients().push_back(corners[i]);
    }

    // Six tetrahedra share the diagonal from corner 0 to corner 7; the others go round it.
    const int32_t ring[7] = {1, 3, 2, 6, 4, 5, 1};
    std::vector<Tetrahedron> cells;
    for (int k = 0; k < 6; ++k)
    {
        Tetrahedron cell;
        const int32_t corner[4] = {ring[k], ring[k + 1], 7, 0};
        std::copy(corner, corner + 4, cell.indices);
        SetTetrahedronMatrix(cell, data.positions.data());
        cells.push_back(cell);
    }
    // The faces no other tetrahedron shares lie on the hull: one outer cell each, its triangle
    // wound so that (p2 - p0) x (p1 - p0) points out of the box.
    const size_t innerCount = cells.size();
    for (size_t c = 0; c < innerCount; ++c)
        for (int i = 0; i < 4; ++i)
        {
            const std::array<int32_t, 3> face = FaceOf(cells[c], i);
            bool shared = false;
            for (size_t o = 0; o < innerCount && !shared; ++o)
                for (int j = 0; j < 4 && o != c; ++j)
                    shared = shared || FaceOf(cells[o], j) == face;
            if (shared)
                continue;
            Tetrahedron outer;
            outer.indices[0] = face[0];
            outer.indices[1] = face[1];
            outer.indices[2] = face[2];
            outer.indices[3] = -1;
            const Vector3f p0 = data.positions[size_t(face[0])], p1 = data.positions[size_t(face[1])],
                           p2 = data.positions[size_t(face[2])];
            if (Dot(Cross(p2 - p0, p1 - p0), (p0 + p1 + p2) / 3.0f - centre) < 0.0f)
                std::swap(outer.indices[1], outer.indices[2]);
            SetOuterCellPolynomial(outer, data.positions.data(), data.hullRays.data());
            cells.push_back(outer);
        }
    // Neighbours: the cell across each face (outer cells meet across their hull edges).
    for (size_t c = 0; c < cells.size(); ++c)
        for (int i = 0; i < 4; ++i)
        {
            const std::array<int32_t, 3> face = FaceOf(cells[c], i);
            cells[c].neighbors[i] = int32_t(c);
            for (size_t o = 0; o < cells.size(); ++o)
            {
                if (o == c)
                    continue;
                bool found = false;
                for (int j = 0; j < 4 && !found; ++j)
                    found = FaceOf(cells[o], j) == face;
                if (found)
                {
                    cells[c].neighbors[i] = int32_t(o);
                    break;
                }
            }
        }
    for (const Tetrahedron& cell : cells)
        data.tetrahedra.push_back(cell);
    probes->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return probes;
}
