// Trails: the trail module's recording, expiry and ring growth, its vertex count and checks, the
// trail rings of reused particle slots, and the trail geometry job's ribbons (vertex count and
// joins, texture coordinates, colours, widths, the leading point of world-space trails).
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleTrailGeometryJob.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestArrays.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// A trail module over n particles with trail rings, and the main settings and state it reads.
struct TrailFixture
{
    explicit TrailFixture(size_t n)
    {
        FillTestParticles(particles, n);
        particles.SetUsesTrails(true);
        trail.SetEnabled(true);
    }
    void Step(float dt, size_t from = 0) { trail.Update(settings, state, particles, from, dt); }
    // The points of particle i from oldest to newest.
    std::vector<Vector3f> Points(size_t i) const
    {
        const ParticleTrails& t = particles.trails;
        std::vector<Vector3f> out;
        for (int32_t k = 0; k < t.count[i]; ++k)
        {
            const ParticleTrailPoint& p =
                t.points[i * t.pointsPerParticle +
                         (uint32_t(t.start[i]) + uint32_t(k)) % t.pointsPerParticle];
            out.emplace_back(p.values[0], p.values[1], p.values[2]);
        }
        return out;
    }
    void Move(size_t i, float x) { particles.position[0][i] = x; }

    ParticleArrays particles;
    TrailModule trail;
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
};

// Gives particle i the stored points (oldest first) at time 0.
void StoreTrailPoints(ParticleArrays& particles, size_t i, const std::vector<Vector3f>& points)
{
    ParticleTrails& t = particles.trails;
    while (t.pointsPerParticle < points.size())
        t.Resize(t.particleCapacity, int32_t(t.pointsPerParticle * 2));
    t.start[i] = 0;
    t.count[i] = int32_t(points.size());
    t.head[i] = int32_t(points.size()) - 1;
    for (size_t k = 0; k < points.size(); ++k)
        t.points[i * t.pointsPerParticle + k] =
            ParticleTrailPoint{{points[k].x, points[k].y, points[k].z, 0.0f}};
}

// A trail job over the given particles and module, identity matrices, no size or colour modules.
struct RibbonFixture
{
    explicit RibbonFixture(size_t n)
    {
        FillTestParticles(particles, n);
        particles.SetUsesTrails(true);
        trail.SetEnabled(true);
        job.renderData.particles = &particles;
        job.renderData.trailModule = &trail;
    }
    // The vertices of the job run through GenerateParticleTrailGeometry with room for `room`.
    std::vector<TrailVertex> Generate(uint32_t room)
    {
        std::vector<TrailVertex> vertices(room, TrailVertex{-1, -1, -1, ColorRGBA32(1, 2, 3, 4), -1, -1});
        GeometryJobInstruction instruction;
        instruction.vertexData = reinterpret_cast<uint8_t*>(vertices.data());
        instruction.vertexCount = room;
        instruction.vertexStride = sizeof(TrailVertex);
        ParticleTrailGeometryJob copy = job;
        ParticleTrailGeometryJobList list{&instruction, &copy};
        // The job gives back a reference: hold one of our own.
        particles.AddRef();
        GenerateParticleTrailGeometry(&list, 0);
        EXPECT_EQ(particles.refCount.load(), 1);
        EXPECT_EQ(copy.renderData.particles, nullptr);
        return vertices;
    }
    uint32_t Needed()
    {
        trail.ComputeVertexCount(particles);
        return trail.vertexCount;
    }

    ParticleArrays particles;
    TrailModule trail;
    ParticleTrailGeometryJob job;
};

float RibbonHalfWidth(const TrailVertex& a, const TrailVertex& b)
{
    return 0.5f *
           std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
} // namespace

// --- Trail module --------------------------------------------------------------------------------

TEST(ParticleTrailModule, AParticleRecordsAPointOnlyWhenItMovesFartherThanTheMinimumDistance)
{
    TrailFixture t(1);
    for (int step = 0; step < 5; ++step)
        t.Step(0.1f);
    EXPECT_EQ(t.Points(0).size(), 1u) << "a particle at rest records one point";
    t.Move(0, 0.1f);
    t.Step(0.1f);
    EXPECT_EQ(t.Points(0).size(), 1u) << "0.1 is within the minimum distance 0.2";
    t.Move(0, 0.5f);
    t.Step(0.1f);
    ASSERT_EQ(t.Points(0).size(), 2u);
    EXPECT_EQ(t.Points(0)[1].x, 0.5f);

    // With no minimum distance a still particle still records nothing more; a moving one every step.
    t.trail.minVertexDistance = 0.0f;
    t.Step(0.1f);
    EXPECT_EQ(t.Points(0).size(), 2u);
    t.Move(0, 0.51f);
    t.Step(0.1f);
    EXPECT_EQ(t.Points(0).size(), 3u);
    // A particle at the end of its life records nothing.
    t.particles.agePercent[0] = 100.0f;
    t.Move(0, 3.0f);
    t.Step(0.1f);
    EXPECT_EQ(t.Points(0).size(), 3u);
}

TEST(ParticleTrailModule, PointsOlderThanTheTrailLifetimeExpireFromTheOldestEnd)
{
    // Lifetime 0.5 of a 4-second particle: points older than 2 seconds by the module's clock go.
    TrailFixture t(1);
    t.trail.lifetime.scalar = 0.5f;
    t.trail.lifetime.BuildOptimizedCurves();
    t.particles.invStartLifetime[0] = 0.25f;
    t.Step(1.0f); // point at 1
    t.Move(0, 1.0f);
    t.Step(0.5f); // point at 1.5
    ASSERT_EQ(t.Points(0).size(), 2u);
    t.Step(1.5f); // clock 3: 3 > 1 + 2 is false
    EXPECT_EQ(t.Points(0).size(), 2u) << "exactly 2 seconds old stays";
    t.Step(0.25f); // clock 3.25: the first point goes
    ASSERT_EQ(t.Points(0).size(), 1u);
    EXPECT_EQ(t.Points(0)[0].x, 1.0f);
    // At the end of its life the particle records nothing new, and its last point expires.
    t.particles.agePercent[0] = 100.0f;
    t.Step(0.5f);
    EXPECT_EQ(t.Points(0).size(), 0u);
    EXPECT_FLOAT_EQ(t.trail.trailTime, 3.75f);
}

TEST(ParticleTrailModule, TheFifthPointGrowsEveryRingToEightKeepingTheOrder)
{
    TrailFixture t(3);
    EXPECT_EQ(t.particles.trails.pointsPerParticle, 4u);
    for (int step = 0; step < 4; ++step)
    {
        for (size_t i = 0; i < 3; ++i)
            t.Move(i, float(step) + float(i) * 10.0f);
        t.Step(0.1f);
    }
    // Particle 1 keeps its two newest points and wraps its ring with two more.
    t.particles.trails.start[1] = 2;
    t.particles.trails.count[1] = 2;
    for (float x : {14.0f, 15.0f})
    {
        t.Move(1, x);
        t.Step(0.1f);
    }
    EXPECT_EQ(t.particles.trails.pointsPerParticle, 4u);
    EXPECT_EQ(t.particles.trails.start[1], 2);
    // Particle 0's fifth point grows every ring.
    t.Move(0, 4.0f);
    t.Step(0.1f);
    EXPECT_EQ(t.particles.trails.pointsPerParticle, 8u);
    const std::vector<float> expected[3] = {{0, 1, 2, 3, 4}, {12, 13, 14, 15}, {20, 21, 22, 23}};
    for (size_t i = 0; i < 3; ++i)
    {
        const std::vector<Vector3f> points = t.Points(i);
        ASSERT_EQ(points.size(), expected[i].size()) << i;
        for (size_t k = 0; k < points.size(); ++k)
            EXPECT_EQ(points[k].x, expected[i][k]) << i << " point " << k;
    }
}

TEST(ParticleTrailModule, RatioGivesTheSameParticlesTrailsEveryFrame)
{
    TrailFixture t(200);
    t.trail.ratio = 0.5f;
    t.Step(0.1f);
    std::vector<bool> first(200);
    size_t trailed = 0;
    for (size_t i = 0; i < 200; ++i)
    {
        first[i] = t.particles.trails.count[i] > 0;
        trailed += first[i] ? 1 : 0;
        EXPECT_EQ(first[i], ParticleRandom01(t.particles.randomSeed[i] + kParticleRandomTrailRatio) <= 0.5f)
            << i;
        t.Move(i, 1.0f);
    }
    EXPECT_GT(trailed, 70u);
    EXPECT_LT(trailed, 130u);
    t.Step(0.1f);
    for (size_t i = 0; i < 200; ++i)
        EXPECT_EQ(t.particles.trails.count[i], first[i] ? 2 : 0) << i;
    t.trail.ratio = 0.0f;
    t.Move(0, 5.0f);
    const int32_t before = t.particles.trails.count[0];
    t.Step(0.1f);
    EXPECT_EQ(t.particles.trails.count[0], before);
}

TEST(ParticleTrailModule, VertexCountIsTwicePointsPlusFourPerTrailAndChecksClamp)
{
    TrailFixture t(4);
    t.trail.ComputeVertexCount(t.particles);
    EXPECT_EQ(t.trail.vertexCount, 0u);
    StoreTrailPoints(t.particles, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    t.trail.ComputeVertexCount(t.particles);
    EXPECT_EQ(t.trail.vertexCount, 10u);

    TrailModule module;
    module.ratio = 3.0f;
    module.lifetime.scalar = -1.0f;
    module.minVertexDistance = -2.0f;
    module.widthOverTrail.scalar = -0.5f;
    module.CheckConsistency();
    EXPECT_EQ(module.ratio, 1.0f);
    EXPECT_EQ(module.lifetime.scalar, 0.0f);
    EXPECT_EQ(module.minVertexDistance, 0.0f);
    EXPECT_EQ(module.widthOverTrail.scalar, 0.0f);
    module.ratio = std::nanf("");
    module.CheckConsistency();
    EXPECT_EQ(module.ratio, 0.0f);

    // The stored form keeps every setting, in its order.
    TrailModule stored;
    stored.ratio = 0.25f;
    stored.textureMode = kParticleTrailTextureTile;
    stored.inheritParticleColor = false;
    stored.colorOverTrail.maxColor = ColorRGBA32(1, 2, 3, 4);
    TypeTree tree;
    TransferTest::GenerateTypeTree(stored, tree);
    std::vector<std::string> fields;
    for (TypeTreeIterator child = TypeTreeIterator(&tree, 0).Children(); child; child = child.Next())
        fields.push_back(child.Name());
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "enabled", "ratio", "lifetime", "minVertexDistance", "textureMode", "worldSpace",
                          "dieWithParticles", "sizeAffectsWidth", "sizeAffectsLifetime",
                          "inheritParticleColor", "colorOverLifetime", "widthOverTrail", "colorOverTrail"}));
    TrailModule read;
    TransferTest::ReadFromBytes(read, TransferTest::WriteToBytes(stored), false);
    EXPECT_EQ(read.ratio, 0.25f);
    EXPECT_EQ(read.textureMode, kParticleTrailTextureTile);
    EXPECT_FALSE(read.inheritParticleColor);
    EXPECT_EQ(read.colorOverTrail.maxColor, ColorRGBA32(1, 2, 3, 4));
}

TEST(ParticleTrailModule, AParticleBornIntoAFreedSlotStartsWithoutATrail)
{
    // The last particle dies with its trail; the next birth takes its slot, directly (slot 4,
    // the start of a block of four) or moved down into the gap after the live ones (slot 1).
    for (size_t n : {5u, 2u})
    {
        ParticleArrays particles;
        FillTestParticles(particles, n);
        particles.SetUsesTrails(true);
        StoreTrailPoints(particles, n - 1, {{7, 7, 7}, {8, 8, 8}});
        particles.agePercent[n - 1] = 101.0f;
        size_t count = particles.GetParticleCount();
        particles.SweepDeadParticles(count, 0);
        ASSERT_EQ(particles.GetParticleCount(), n - 1);
        size_t added = 1, oldCount = 0;
        const size_t start = particles.AddParticles(100, added, oldCount);
        particles.CompactNewBlock(start, oldCount, added);
        ASSERT_EQ(particles.GetParticleCount(), n);
        EXPECT_EQ(particles.trails.count[n - 1], 0) << n << ": the dead particle's points";
        EXPECT_EQ(particles.trails.count[0], 0) << n;
    }
}

// --- Trail geometry ------------------------------------------------------------------------------

TEST(ParticleTrailGeometry, OneStoredPointGivesSixVerticesWithTheEndsWrittenTwice)
{
    RibbonFixture r(2);
    r.particles.position[0][0] = 1.0f;
    StoreTrailPoints(r.particles, 0, {{0, 0, 0}});
    ASSERT_EQ(r.Needed(), 6u);
    const std::vector<TrailVertex> v = r.Generate(6);
    EXPECT_EQ(std::memcmp(&v[0], &v[1], sizeof(TrailVertex)), 0);
    EXPECT_EQ(std::memcmp(&v[4], &v[5], sizeof(TrailVertex)), 0);
    // The leading pair at the particle (x = 1), the last at the stored point (x = 0).
    EXPECT_FLOAT_EQ((v[1].x + v[2].x) * 0.5f, 1.0f);
    EXPECT_FLOAT_EQ((v[3].x + v[4].x) * 0.5f, 0.0f);
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[2].v, 0.0f);
    EXPECT_NEAR(RibbonHalfWidth(v[1], v[2]), 0.5f, 1e-5f);

    // Two particles join into one strip; a third without points takes nothing.
    RibbonFixture two(3);
    StoreTrailPoints(two.particles, 0, {{0, 0, 0}, {0, 1, 0}});
    StoreTrailPoints(two.particles, 2, {{5, 0, 0}});
    two.particles.position[0][2] = 6.0f;
    two.particles.position[1][0] = 2.0f;
    ASSERT_EQ(two.Needed(), 8u + 6u);
    const std::vector<TrailVertex> w = two.Generate(16);
    EXPECT_EQ(std::memcmp(&w[7], &w[6], sizeof(TrailVertex)), 0);
    EXPECT_EQ(std::memcmp(&w[8], &w[9], sizeof(TrailVertex)), 0);
    EXPECT_FLOAT_EQ((w[9].x + w[10].x) * 0.5f, 6.0f);
    // Room beyond the strips repeats its last vertex.
    EXPECT_EQ(std::memcmp(&w[15], &w[13], sizeof(TrailVertex)), 0);
}

TEST(ParticleTrailGeometry, TextureCoordinatesStretchOrTileAlongTheTrail)
{
    for (int mode : {kParticleTrailTextureStretch, kParticleTrailTextureTile})
    {
        RibbonFixture r(1);
        r.trail.textureMode = mode;
        r.particles.position[0][0] = 0.0f;
        StoreTrailPoints(r.particles, 0, {{10, 0, 0}, {4, 0, 0}});
        const std::vector<TrailVertex> v = r.Generate(r.Needed());
        const float end = mode == kParticleTrailTextureTile ? 10.0f : 1.0f;
        EXPECT_FLOAT_EQ(v[1].u, 0.0f) << mode;
        EXPECT_FLOAT_EQ(v[3].u, 0.4f * end) << mode;
        EXPECT_FLOAT_EQ(v[6].u, end) << mode;
    }
}

TEST(ParticleTrailGeometry, ColoursComeFromTheParticleAndBothGradients)
{
    struct Case
    {
        bool inherit;
        bool colorModule;
        ColorRGBA32 expected;
    };
    for (const Case& c : {Case{false, false, {255, 255, 255, 255}}, Case{true, false, {200, 100, 50, 255}},
                          Case{true, true, {100, 50, 25, 128}}})
    {
        RibbonFixture r(1);
        r.particles.color[0] = ColorRGBA32(200, 100, 50, 255).GetUInt32();
        StoreTrailPoints(r.particles, 0, {{1, 0, 0}});
        r.job.inheritParticleColor = c.inherit;
        ColorModule colorModule;
        colorModule.SetEnabled(c.colorModule);
        colorModule.gradient.minMaxState = kMMGColor;
        colorModule.gradient.maxColor = ColorRGBA32(128, 128, 128, 128);
        r.job.renderData.colorModule = &colorModule;
        for (const TrailVertex& v : r.Generate(r.Needed()))
            EXPECT_EQ(v.color, c.expected) << c.inherit << c.colorModule;
    }
    // The trail colour runs along the trail; the lifetime colour multiplies it.
    RibbonFixture r(1);
    r.job.inheritParticleColor = false;
    r.trail.colorOverTrail.minMaxState = kMMGGradient;
    const GradientColorKey keys[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(0, 0, 0, 1), 1.0f}};
    r.trail.colorOverTrail.maxGradient.SetColorKeys(keys, 2);
    r.trail.colorOverLifetime.maxColor = ColorRGBA32(255, 0, 255, 255);
    StoreTrailPoints(r.particles, 0, {{1, 0, 0}});
    const std::vector<TrailVertex> v = r.Generate(r.Needed());
    EXPECT_EQ(v[1].color, ColorRGBA32(255, 0, 255, 255));
    EXPECT_LE(v[4].color.r, 1);
    EXPECT_EQ(v[4].color.g, 0);
}

TEST(ParticleTrailGeometry, WidthsFollowTheCurveTheSizeAndTheMeanSystemScale)
{
    struct Case
    {
        Vector3f scale;
        float size;
        bool sizeAffectsWidth;
        float halfWidth;
    };
    for (const Case& c : {Case{{1, 1, 1}, 1.0f, true, 0.5f}, Case{{2, 2, 2}, 1.0f, true, 1.0f},
                          Case{{1, 1, 8}, 1.0f, true, 1.0f}, Case{{1, 1, 1}, 3.0f, true, 1.5f},
                          Case{{1, 1, 1}, 3.0f, false, 0.5f}, Case{{-1, 1, 1}, 1.0f, true, 0.5f}})
    {
        RibbonFixture r(1);
        r.job.systemScale = c.scale;
        r.job.sizeAffectsWidth = c.sizeAffectsWidth;
        r.particles.size[0][0] = c.size;
        StoreTrailPoints(r.particles, 0, {{1, 0, 0}});
        const std::vector<TrailVertex> v = r.Generate(r.Needed());
        EXPECT_NEAR(RibbonHalfWidth(v[1], v[2]), c.halfWidth, 1e-5f) << c.scale.z << " size " << c.size;
    }
    // The size module scales the width; the width curve thins the trail towards its end.
    RibbonFixture r(1);
    SizeModule sizeModule;
    sizeModule.SetEnabled(true);
    sizeModule.curve.minMaxState = kMMCScalar;
    sizeModule.curve.scalar = 4.0f;
    r.job.renderData.sizeModule = &sizeModule;
    r.trail.widthOverTrail.minMaxState = kMMCCurve;
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f, -1.0f, -1.0f), Keyframe(1.0f, 0.0f, -1.0f, -1.0f)};
    r.trail.widthOverTrail.maxCurve.SetKeys(keys, 2);
    r.trail.widthOverTrail.BuildOptimizedCurves();
    StoreTrailPoints(r.particles, 0, {{2, 0, 0}, {1, 0, 0}});
    const std::vector<TrailVertex> v = r.Generate(r.Needed());
    EXPECT_NEAR(RibbonHalfWidth(v[1], v[2]), 2.0f, 1e-5f);
    EXPECT_NEAR(RibbonHalfWidth(v[3], v[4]), 1.0f, 1e-5f);
    EXPECT_NEAR(RibbonHalfWidth(v[5], v[6]), 0.0f, 1e-5f);
}

TEST(ParticleTrailGeometry, AWorldSpaceTrailOfADeadParticleLeadsFromItsNewestPoint)
{
    RibbonFixture r(1);
    r.job.worldSpaceInLocalSystem = true;
    r.job.systemLocalToWorldMatrix.SetTranslate(Vector3f(100.0f, 0.0f, 0.0f));
    r.particles.position[0][0] = 1.0f;
    StoreTrailPoints(r.particles, 0, {{0, 0, 0}, {3, 0, 0}});
    std::vector<TrailVertex> v = r.Generate(r.Needed());
    EXPECT_FLOAT_EQ((v[1].x + v[2].x) * 0.5f, 101.0f) << "a live particle leads from its world position";
    r.particles.agePercent[0] = 100.00001f;
    r.job.systemLocalToWorldMatrix.SetTranslate(Vector3f(500.0f, 0.0f, 0.0f));
    v = r.Generate(r.Needed());
    EXPECT_FLOAT_EQ((v[1].x + v[2].x) * 0.5f, 3.0f) << "the dead one stays on its newest point";
}

TEST(ParticleTrailGeometry, LongTrailsAndTooLittleRoomWriteWithinTheInstruction)
{
    RibbonFixture r(2);
    std::vector<Vector3f> points;
    for (int k = 0; k < 300; ++k)
        points.emplace_back(float(k), float(k % 2), 0.0f);
    StoreTrailPoints(r.particles, 0, points);
    StoreTrailPoints(r.particles, 1, {{0, 5, 0}});
    ASSERT_EQ(r.particles.trails.pointsPerParticle, 512u);
    const uint32_t needed = r.Needed();
    ASSERT_EQ(needed, 2u * 300 + 4 + 6);
    const std::vector<TrailVertex> all = r.Generate(needed + 1);
    for (uint32_t k = 0; k < needed; ++k)
        ASSERT_TRUE(std::isfinite(all[k].x) && std::isfinite(all[k].y)) << k;
    EXPECT_FLOAT_EQ(all[604 + 5].u, 1.0f);
    // Room for the long ribbon only: the short one is left out and nothing is written past.
    const std::vector<TrailVertex> cut = r.Generate(2 * 300 + 4 + 3);
    EXPECT_EQ(std::memcmp(&cut[604], &cut[603], sizeof(TrailVertex)), 0);
    EXPECT_EQ(std::memcmp(&cut[606], &cut[603], sizeof(TrailVertex)), 0);
}

// --- Trails in the system's update ---------------------------------------------------------------

TEST_F(ParticleEngineTest, ADeadParticleKeptForItsTrailStaysUntilItsLastPointExpires)
{
    ParticleSystem& system = MakeSystem("Trailed");
    system.GetEmissionModule().SetEnabled(false);
    system.GetShapeModule().SetEnabled(false);
    system.Stop(0);
    TrailModule& trail = system.GetTrailModule();
    trail.SetEnabled(true);
    trail.dieWithParticles = false;
    trail.lifetime.scalar = 0.5f;
    trail.lifetime.BuildOptimizedCurves();
    system.EnsureOptionalArrays();
    GiveParticles(system, 1);
    ParticleArrays& p = system.GetParticles();
    p.velocity[0][0] = 1.0f;
    p.invStartLifetime[0] = 1.0f;

    // Four steps of 0.25 s through a one-second life record a point each while alive.
    int32_t most = 0;
    for (int step = 0; step < 4; ++step)
    {
        system.SimulateStep(0, 0.25f, nullptr);
        most = std::max(most, p.trails.count[0]);
    }
    EXPECT_EQ(most, 3) << "the points of 0.25, 0.5 and 0.75 s; none once the life is over";
    trail.ComputeVertexCount(p);
    EXPECT_EQ(trail.vertexCount, 2u * uint32_t(p.trails.count[0]) + 4u);
    const float diedAt = p.position[0][0];
    int steps = 0;
    while (p.GetParticleCount() == 1 && steps < 10)
    {
        system.SimulateStep(0, 0.25f, nullptr);
        ++steps;
        if (p.GetParticleCount() == 1)
        {
            EXPECT_EQ(p.position[0][0], diedAt) << "kept in place, step " << steps;
            EXPECT_GT(p.agePercent[0], 100.0f);
        }
    }
    EXPECT_EQ(p.GetParticleCount(), 0u);
    EXPECT_GE(steps, 2) << "removed only after its points expired";
    EXPECT_LE(steps, 4);
}

// The bounds take the oldest point of each trail in simulation space: a world-space trail of a
// local-space system at (50, 0, 0) whose points all lie at the particle (world x = 50) keeps the
// box at the particle, x within 50 -+ 0.71 in the world, not stretched from 50 to 100.
TEST_F(ParticleEngineTest, AWorldSpaceTrailOfALocalSystemJoinsTheBoundsInSimulationSpace)
{
    struct Case
    {
        const char* what;
        int32_t moveWithTransform;
        bool worldSpaceTrail;
        Vector3f oldestPoint; // as the trail stores it
    };
    const Case cases[] = {
        {"a world-space trail of a local system", 0, true, Vector3f(50.0f, 0.0f, 0.0f)},
        {"a local trail of a local system", 0, false, Vector3f(0.0f, 0.0f, 0.0f)},
        {"a world-space trail of a world-space system", 1, true, Vector3f(50.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem("Trailed");
        system.GetEmissionModule().SetEnabled(false);
        system.GetSettings().moveWithTransform = c.moveWithTransform;
        system.GetState().proceduralBlocked = true;
        SetPosition(*system.GetGameObject().GetTransform(), Vector3f(50.0f, 0.0f, 0.0f));
        TrailModule& trail = system.GetTrailModule();
        trail.SetEnabled(true);
        trail.worldSpace = c.worldSpaceTrail;
        system.EnsureOptionalArrays();
        GiveParticles(system, 1);
        ParticleArrays& p = system.GetParticles();
        if (c.moveWithTransform == 1)
            p.position[0][0] = 50.0f;
        StoreTrailPoints(p, 0, {c.oldestPoint, c.oldestPoint});
        system.UpdateSimulationTransforms(*system.GetGameObject().GetTransform());
        system.UpdateBounds();
        const AABB world = system.GetWorldBounds();
        EXPECT_NEAR(world.GetCenter().x, 50.0f, 1e-4f) << c.what;
        EXPECT_NEAR(world.GetExtent().x, 0.71f, 1e-4f) << c.what;
    }
}

TEST(ParticleTrailGeometry, TheRendererHookReadsWorldSpacePointsThroughTheViewMatrix)
{
    // System space to view: +10 in x; the system sits at +5 in the world. A stored point at world
    // x = 5 is the system's origin: x = 10 in view space, or 15 when taken as a system-space point.
    for (bool worldSpace : {true, false})
    {
        RibbonFixture r(1);
        r.trail.worldSpace = worldSpace;
        r.trail.sizeAffectsWidth = false;
        StoreTrailPoints(r.particles, 0, {{5, 0, 0}});
        ParticleTrailJobInput input;
        input.renderData = r.job.renderData;
        input.pointToViewMatrix.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
        input.systemLocalToWorldMatrix.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
        input.worldSpaceInLocalSystem = true;
        const uint32_t count = r.Needed();
        std::vector<TrailVertex> vertices(count);
        r.particles.AddRef();
        GenerateParticleTrailsForRenderer(input, reinterpret_cast<uint8_t*>(vertices.data()), count);
        EXPECT_EQ(r.particles.refCount.load(), 1);
        EXPECT_EQ(input.renderData.particles, nullptr);
        EXPECT_FLOAT_EQ((vertices[3].x + vertices[4].x) * 0.5f, worldSpace ? 10.0f : 15.0f) << worldSpace;
        // The leading point: the particle at the system's origin, in the world at 5 when kept in
        // world space.
        EXPECT_FLOAT_EQ((vertices[1].x + vertices[2].x) * 0.5f, 10.0f) << worldSpace;
    }
}
