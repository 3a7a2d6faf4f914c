/*
 * Builds the mesh of each light volume kind and checks its geometry by reading it back. One table
 * drives a single loop: a mesh is made, its name, normal channel and triangle count are compared
 * with its row, and it is destroyed before the next. The faces' winding gives the normals that are
 * tested. Kinds outside the range are tried last and yield a null mesh or an empty name.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/LightVolumeMeshes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"

namespace
{
class LightVolumeMeshTest : public MeshTest
{
};
} // namespace

// Every face faces outward (its normal points away from the volume's centre) and the spheres'
// faces lie at least at distance 1 from the origin, so a light's range is covered.
TEST_F(LightVolumeMeshTest, VolumesFaceOutwardAndTheSpheresHoldTheUnitSphere)
{
    struct Case
    {
        int32_t kind;
        const char* name;
        // A point strictly inside the volume. One lying in a face's plane would make that face's
        // dot product 0 and fail the strict test below.
        Vector3f centre;
        bool holdsUnitSphere;
        int triangles;
    };
    const Case cases[] = {{kLightVolumeIcosahedron, "icosahedron.fbx", Vector3f(0, 0, 0), true, 20},
                          {kLightVolumeIcosphere, "icosphere.fbx", Vector3f(0, 0, 0), true, 80},
                          {kLightVolumePyramid, "pyramid.fbx", Vector3f(0, 0, 0.75f), false, 6},
                          {kLightVolumeCube, "Cube.fbx", Vector3f(0, 0, 0), false, 12}};
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeLightVolumeMesh(c.kind);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(std::string(mesh->GetName()), c.name);
        EXPECT_EQ(std::string(GetLightVolumeMeshName(c.kind)), c.name);
        EXPECT_TRUE(mesh->HasChannel(kVertexChannelNormal)) << c.name;
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->ExtractVertexArray(positions.data());
        std::vector<int> triangles;
        mesh->GetTriangles(triangles, 0);
        ASSERT_EQ(int(triangles.size()), c.triangles * 3) << c.name;
        float nearest = 1e9f;
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        {
            const Vector3f& a = positions[size_t(triangles[i])];
            const Vector3f n =
                Cross(positions[size_t(triangles[i + 1])] - a, positions[size_t(triangles[i + 2])] - a);
            EXPECT_GT(Dot(n, a - c.centre), 0.0f) << c.name << " triangle " << i / 3;
            // A unit normal times a corner is the distance of the face's plane from the origin,
            // whichever corner is taken: a face in the plane z = 1 gives 1. The smallest over the
            // faces is the radius of the sphere the volume holds.
            nearest = std::min(nearest, Dot(NormalizeSafe(n), a));
        }
        if (c.holdsUnitSphere)
        {
            EXPECT_NEAR(nearest, 1.0f, 1e-4f) << c.name;
        }
        Destroy(mesh);
    }
    EXPECT_EQ(MakeLightVolumeMesh(kLightVolumeMeshKindCount), nullptr);
    EXPECT_STREQ(GetLightVolumeMeshName(-1), "");
}
