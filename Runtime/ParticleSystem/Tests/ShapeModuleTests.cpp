// The shape module: its stored settings (clamped and upgraded), its emission bounds, and where
// the primitive shapes place 10,000 particles of a fixed seed and in which directions.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ParticleSystem/Modules/ShapeApproximations.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// The shape module as versions 2 and 3 stored it (only the fields the cases need).
struct StoredShapeModule
{
    int16_t version = 3;
    int32_t type = 4;
    float radius = 1.0f;
    float angle = 25.0f;
    float boxY = 1.0f;
    // Version 2: -1 leaves the flag out, 0 and 1 store it.
    int32_t randomDirection = -1;
    float randomDirectionAmount = 0.0f;

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(boxY, "boxY");
        if (version <= 2)
        {
            if (randomDirection >= 0)
            {
                bool flag = randomDirection == 1;
                transfer.Transfer(flag, "randomDirection");
                transfer.Align();
            }
        }
        else
            transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
    }
};

struct StoredSystemWithShape
{
    StoredShapeModule shape;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(shape, "ShapeModule");
    }
};

constexpr size_t kSampleCount = 10000;

class ShapeModuleTest : public ParticleEngineTest
{
protected:
    ShapeModuleTest() { registerClasses = &RegisterClass_Mesh; }

    ParticleSystem& Read(const StoredShapeModule& stored)
    {
        StoredSystemWithShape written{stored};
        TypeTree tree;
        TransferTest::GenerateTypeTree(written, tree);
        const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);
        ParticleSystem& system = MakeSystem("Stored");
        bool outOfBounds = true;
        TransferTest::ReadConvertingFromBytes(system, tree, bytes, 0, &outOfBounds);
        EXPECT_FALSE(outOfBounds);
        return system;
    }

    // Emits kSampleCount particles from `shape` at the origin, each with the unit velocity (0, 0, 1).
    static void EmitSamples(ShapeModule& shape, ParticleArrays& p, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        p.ClearParticles();
        size_t count = kSampleCount, oldCount = 0;
        p.AddParticles(uint32_t(kSampleCount), count, oldCount);
        p.Resize(kSampleCount);
        for (size_t i = 0; i < kSampleCount; ++i)
            for (int a = 0; a < 3; ++a)
            {
                p.position[a][i] = 0.0f;
                p.velocity[a][i] = a == 2 ? 1.0f : 0.0f;
            }
        shape.ResetRandom(1234);
        shape.Emit(p, 0, Matrix4x4f::identity, scale, false);
    }

    static Vector3f Position(const ParticleArrays& p, size_t i)
    {
        return Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
    }
    static Vector3f Velocity(const ParticleArrays& p, size_t i)
    {
        return Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
    }
};
} // namespace

TEST_F(ShapeModuleTest, StoredSettingsAreClampedAndVersion2DirectionsUpgraded)
{
    struct Case
    {
        const char* name;
        std::function<void(StoredShapeModule&)> store;
        std::function<void(const ShapeModule&)> check;
    };
    const Case cases[] = {
        {"version 2 with randomDirection false gives 0",
         [](StoredShapeModule& s)
         {
             s.version = 2;
             s.randomDirection = 0;
         },
         [](const ShapeModule& m) { EXPECT_EQ(m.randomDirectionAmount, 0.0f); }},
        {"version 2 with randomDirection true gives 1",
         [](StoredShapeModule& s)
         {
             s.version = 2;
             s.randomDirection = 1;
         },
         [](const ShapeModule& m) { EXPECT_EQ(m.randomDirectionAmount, 1.0f); }},
        {"version 2 without the flag gives 1", [](StoredShapeModule& s) { s.version = 2; },
         [](const ShapeModule& m) { EXPECT_EQ(m.randomDirectionAmount, 1.0f); }},
        {"version 3 is read as stored", [](StoredShapeModule& s) { s.randomDirectionAmount = 0.25f; },
         [](const ShapeModule& m) { EXPECT_EQ(m.randomDirectionAmount, 0.25f); }},
        {"type 20 becomes 16", [](StoredShapeModule& s) { s.type = 20; },
         [](const ShapeModule& m) { EXPECT_EQ(m.type, kShapeBoxEdges); }},
        {"angle 120 becomes 90", [](StoredShapeModule& s) { s.angle = 120.0f; },
         [](const ShapeModule& m) { EXPECT_EQ(m.angle, 90.0f); }},
        {"angle -5 becomes 0", [](StoredShapeModule& s) { s.angle = -5.0f; },
         [](const ShapeModule& m) { EXPECT_EQ(m.angle, 0.0f); }},
        {"radius 0 becomes 0.01", [](StoredShapeModule& s) { s.radius = 0.0f; },
         [](const ShapeModule& m) { EXPECT_EQ(m.radius, 0.01f); }},
        {"boxY -2 becomes 0", [](StoredShapeModule& s) { s.boxY = -2.0f; },
         [](const ShapeModule& m) { EXPECT_EQ(m.boxY, 0.0f); }},
        {"an amount above 1 becomes 1", [](StoredShapeModule& s) { s.randomDirectionAmount = 3.0f; },
         [](const ShapeModule& m) { EXPECT_EQ(m.randomDirectionAmount, 1.0f); }},
        {"a NaN angle becomes 0", [](StoredShapeModule& s) { s.angle = std::nanf(""); },
         [](const ShapeModule& m) { EXPECT_EQ(m.angle, 0.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredShapeModule stored;
        c.store(stored);
        ParticleSystem& system = Read(stored);
        c.check(system.GetShapeModule());
    }
}

TEST_F(ShapeModuleTest, TheMaterialIndexIsClampedToTheResolvedMeshOnly)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(mesh, nullptr);
    objects.push_back(mesh->GetInstanceID());
    mesh->Reset();
    mesh->SetSubMeshCount(3, false);
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeFromMesh;
    shape.meshMaterialIndex = 7;
    shape.CheckConsistency();
    EXPECT_EQ(shape.meshMaterialIndex, 7) << "no mesh resolved yet";
    shape.mesh = mesh;
    shape.AwakeFromLoad(system, system.GetSettings());
    ASSERT_EQ(shape.GetResolvedMesh(), mesh);
    EXPECT_EQ(mesh->CountUsers(), 1u) << "the module listens to its mesh";
    shape.CheckConsistency();
    EXPECT_EQ(shape.meshMaterialIndex, 2);
    shape.Detach();
    EXPECT_EQ(mesh->CountUsers(), 0u);
}

TEST_F(ShapeModuleTest, EmissionBoundsOfTheDefaultConeAndTheRandomDirectionDistances)
{
    ShapeModule shape;
    Vector3f min, max;
    Vector2f distances(0.0f, 0.0f);
    shape.ComputeEmissionBounds(min, max, Vector3f(1, 1, 1), distances);
    EXPECT_EQ(min, Vector3f(-1.0f, -1.0f, 0.0f));
    EXPECT_TRUE(std::signbit(min.z)) << "the base's lower z is -0";
    EXPECT_EQ(max, Vector3f(1.0f, 1.0f, 0.0f));

    shape.type = kShapeSphereVolume;
    shape.randomDirectionAmount = 0.5f;
    distances = Vector2f(-2.0f, 3.0f);
    shape.ComputeEmissionBounds(min, max, Vector3f(1, 1, 1), distances);
    EXPECT_EQ(distances, Vector2f(2.0f, 3.0f));
    EXPECT_EQ(min, Vector3f(-4.0f, -4.0f, -4.0f));
    EXPECT_EQ(max, Vector3f(4.0f, 4.0f, 4.0f));
}

TEST_F(ShapeModuleTest, ApproximationsMatchTheirFunctions)
{
    for (float x = -7.0f; x <= 7.0f; x += 0.01f)
    {
        EXPECT_NEAR(ShapeMath::Sin(x), std::sin(x), 2e-6f) << x;
        EXPECT_NEAR(ShapeMath::Cos(x), std::cos(x), 2e-6f) << x;
    }
    EXPECT_EQ(ShapeMath::CubeRoot(1.0f), 1.0f);
    EXPECT_NEAR(ShapeMath::CubeRoot(0.5f), 0.798f, 0.001f);
    EXPECT_NEAR(ShapeMath::CubeRoot(0.005f), 0.172f, 0.002f);
    EXPECT_FLOAT_EQ(ShapeMath::Atan2(0.0f, -1.0f), 3.14159265f);
    for (float y : {-3.0f, -0.5f, 0.0f, 0.7f, 4.0f})
        for (float x : {-2.0f, -0.3f, 0.4f, 5.0f})
            EXPECT_NEAR(ShapeMath::Atan2(y, x), std::atan2(y, x), 1e-5f) << y << " " << x;
}

TEST_F(ShapeModuleTest, PrimitiveShapesPlaceAndDirectTenThousandParticles)
{
    ParticleSystem& system = MakeSystem();
    ParticleArrays& p = system.GetParticles();
    ShapeModule& shape = system.GetShapeModule();
    struct Case
    {
        const char* name;
        std::function<void(ShapeModule&)> setup;
        std::function<void(const Vector3f& position, const Vector3f& direction)> check;
    };
    const Case cases[] = {
        {"a sphere volume never starts nearer the centre than about 0.172 R",
         [](ShapeModule& s)
         {
             s.type = kShapeSphereVolume;
             s.radius = 2.0f;
         },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_GE(Magnitude(pos), 0.171f * 2.0f);
             EXPECT_LE(Magnitude(pos), 2.0f * 1.0001f);
             EXPECT_NEAR(Dot(dir, pos / Magnitude(pos)), 1.0f, 1e-4f) << "outwards";
         }},
        {"a hemisphere stays at z >= 0", [](ShapeModule& s) { s.type = kShapeHemisphereSurface; },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_GE(pos.z, 0.0f);
             EXPECT_GE(dir.z, 0.0f);
             EXPECT_NEAR(Magnitude(pos), 1.0f, 1e-4f);
         }},
        {"a cone base of angle 0 directs everything along +z",
         [](ShapeModule& s)
         {
             s.type = kShapeConeBase;
             s.angle = 0.0f;
         },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_NEAR(dir.x, 0.0f, 1e-6f);
             EXPECT_NEAR(dir.y, 0.0f, 1e-6f);
             EXPECT_NEAR(dir.z, 1.0f, 1e-6f);
             EXPECT_EQ(pos.z, 0.0f);
             EXPECT_GE(Magnitude(pos), 0.0707f) << "never nearer the axis than sqrt(0.005) R";
             EXPECT_LE(Magnitude(pos), 1.0001f);
         }},
        {"a cone base of angle 90 leaves radially",
         [](ShapeModule& s)
         {
             s.type = kShapeConeBase;
             s.angle = 90.0f;
         },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_NEAR(dir.z, 0.0f, 1e-5f);
             EXPECT_NEAR(Dot(dir, pos / Magnitude(pos)), 1.0f, 1e-4f);
             EXPECT_GE(Magnitude(pos), 0.0707f);
         }},
        {"a cone base with a full random direction stays inside the cone",
         [](ShapeModule& s)
         {
             s.type = kShapeConeBase;
             s.angle = 25.0f;
             s.randomDirectionAmount = 1.0f;
         },
         [](const Vector3f&, const Vector3f& dir)
         { EXPECT_GE(dir.z / Magnitude(dir), std::cos(25.0f * 3.14159265f / 180.0f) - 1e-4f); }},
        {"a circle of arc 90 fills the first quadrant",
         [](ShapeModule& s)
         {
             s.type = kShapeCircleArea;
             s.arc = 90.0f;
         },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_GE(pos.x, -1e-6f);
             EXPECT_GE(pos.y, -1e-6f);
             EXPECT_EQ(pos.z, 0.0f);
             EXPECT_EQ(dir.z, 0.0f);
         }},
        {"a circle of arc 0 lies on +x",
         [](ShapeModule& s)
         {
             s.type = kShapeCircleArea;
             s.arc = 0.0f;
         },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_GT(pos.x, 0.0f);
             EXPECT_EQ(pos.y, 0.0f);
             EXPECT_NEAR(dir.x, 1.0f, 1e-6f);
         }},
        {"a box surface (2, 2, 2) puts one coordinate exactly on a face",
         [](ShapeModule& s)
         {
             s.type = kShapeBoxSurface;
             s.boxX = s.boxY = s.boxZ = 2.0f;
         },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             int onFace = 0;
             for (int a = 0; a < 3; ++a)
             {
                 onFace += std::fabs(pos[a]) == 1.0f;
                 EXPECT_LE(std::fabs(pos[a]), 1.0f);
             }
             EXPECT_GE(onFace, 1);
             EXPECT_EQ(dir, Vector3f(0.0f, 0.0f, 1.0f));
         }},
        {"box edges put two coordinates on faces",
         [](ShapeModule& s)
         {
             s.type = kShapeBoxEdges;
             s.boxX = s.boxY = s.boxZ = 2.0f;
         },
         [](const Vector3f& pos, const Vector3f&)
         {
             int onFace = 0;
             for (int a = 0; a < 3; ++a)
                 onFace += std::fabs(pos[a]) == 1.0f;
             EXPECT_GE(onFace, 2);
         }},
        {"a flat box volume stays on y = 0",
         [](ShapeModule& s)
         {
             s.type = kShapeBoxVolume;
             s.boxY = 0.0f;
         },
         [](const Vector3f& pos, const Vector3f&) { EXPECT_EQ(pos.y, 0.0f); }},
        {"a line segment directs along +y",
         [](ShapeModule& s)
         {
             s.type = kShapeLineSegment;
             s.radius = 3.0f;
         },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_EQ(dir, Vector3f(0.0f, 1.0f, 0.0f));
             EXPECT_LE(std::fabs(pos.x), 3.0f);
             EXPECT_EQ(pos.y, 0.0f);
         }},
        {"a zero local position with a full spherical direction leaves along +x",
         [](ShapeModule& s)
         {
             s.type = kShapeBoxVolume;
             s.boxX = s.boxY = s.boxZ = 0.0f;
             s.sphericalDirectionAmount = 1.0f;
         },
         [](const Vector3f&, const Vector3f& dir) { EXPECT_EQ(dir, Vector3f(1.0f, 0.0f, 0.0f)); }},
        {"the mesh types without a mesh place nothing", [](ShapeModule& s) { s.type = kShapeFromMesh; },
         [](const Vector3f& pos, const Vector3f& dir)
         {
             EXPECT_EQ(pos, Vector3f(0.0f, 0.0f, 0.0f));
             EXPECT_EQ(dir, Vector3f(0.0f, 0.0f, 1.0f));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        shape.Reset();
        c.setup(shape);
        EmitSamples(shape, p);
        ASSERT_EQ(p.GetParticleCount(), kSampleCount);
        for (size_t i = 0; i < kSampleCount && !HasFailure(); ++i)
            c.check(Position(p, i), Velocity(p, i));
    }
}

TEST_F(ShapeModuleTest, RandomDirectionShortensAndScaleStretchesPositionsOnly)
{
    ParticleSystem& system = MakeSystem();
    ParticleArrays& p = system.GetParticles();
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeSphereVolume;
    shape.randomDirectionAmount = 0.5f;
    EmitSamples(shape, p);
    size_t shorter = 0;
    for (size_t i = 0; i < kSampleCount; ++i)
    {
        EXPECT_LE(Magnitude(Velocity(p, i)), 1.0001f);
        shorter += Magnitude(Velocity(p, i)) < 0.99f;
    }
    EXPECT_GT(shorter, kSampleCount / 2) << "a half blend is in general shorter than the start speed";

    shape.randomDirectionAmount = 0.0f;
    EmitSamples(shape, p);
    std::vector<Vector3f> positions, velocities;
    for (size_t i = 0; i < kSampleCount; ++i)
    {
        positions.push_back(Position(p, i));
        velocities.push_back(Velocity(p, i));
    }
    EmitSamples(shape, p, Vector3f(2.0f, 1.0f, 1.0f));
    for (size_t i = 0; i < kSampleCount && !HasFailure(); ++i)
    {
        EXPECT_EQ(Position(p, i), Vector3f(positions[i].x * 2.0f, positions[i].y, positions[i].z));
        EXPECT_EQ(Velocity(p, i), velocities[i]);
    }
}

TEST_F(ShapeModuleTest, AlignmentTurnsRotationsTowardsTheDirectionAndAxesFollowIt)
{
    ParticleSystem& system = MakeSystem();
    ParticleArrays& p = system.GetParticles();
    p.SetUses3DRotation(true);
    p.SetUsesAxisOfRotation();
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeLineSegment;
    shape.alignToDirection = true;
    size_t count = 4, oldCount = 0;
    p.AddParticles(4, count, oldCount);
    for (size_t i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][i] = p.rotation[a][i] = 0.0f;
            p.velocity[a][i] = a == 2 ? 1.0f : 0.0f;
        }
    shape.Emit(p, 0, Matrix4x4f::identity, Vector3f(1, 1, 1), true);
    for (size_t i = 0; i < 4; ++i)
    {
        // Straight up: both angles turn by -pi/2; the axis (dx, -dy, 0) is (0, -1, 0).
        EXPECT_FLOAT_EQ(p.rotation[0][i], -1.57079632679f);
        EXPECT_FLOAT_EQ(p.rotation[1][i], -1.57079632679f);
        EXPECT_EQ(Vector3f(p.axisOfRotation[0][i], p.axisOfRotation[1][i], p.axisOfRotation[2][i]),
                  Vector3f(0.0f, -1.0f, 0.0f));
    }
}
