// Particle geometry up to vertices: the vertex streams and their random values, the draw orders,
// the render attributes, the geometry job's index lists, batches and references, and billboard
// quads checked against hand-computed vertex arrays.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSortOrder.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"

namespace
{
// Live particles at the origin, size 1, half their life, white, seeds 100 + i.
void Fill(ParticleArrays& particles, size_t n)
{
    particles.Resize(n);
    // The count is rounded up to a multiple of four, so 5 particles get 8 slots. The geometry is
    // written in blocks of four, and filling the spare slots as well means that a read of the
    // padding finds defined values.
    const size_t capacity = (n + 3) & ~size_t(3);
    particles.Reserve(capacity);
    for (size_t i = 0; i < capacity; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] = 0.0f;
            particles.velocity[a][i] = 0.0f;
            particles.animatedVelocity[a][i] = 0.0f;
            // The size and rotation arrays of an axis are written only where they have storage,
            // since an array without it has no slot to write to. A test that switches to three
            // sizes or three angles afterwards cannot count on this function for the axes skipped
            // here.
            if (particles.size[a].has_storage())
                particles.size[a][i] = 1.0f;
            if (particles.rotation[a].has_storage())
                particles.rotation[a][i] = 0.0f;
        }
        particles.color[i] = 0xFFFFFFFFu;
        particles.randomSeed[i] = uint32_t(100 + i);
        // Ages run on a scale where 100 and above means dead, so 50 is a live particle halfway
        // through. The inverse lifetime of 0.5 stands for a life of 2.
        particles.agePercent[i] = 50.0f;
        particles.invStartLifetime[i] = 0.5f;
    }
}

// Copies the bits instead of converting the value, so that the sort test can state a depth as the
// unsigned key it becomes: Bits(-5.0f) is 0xC0A00000. Reading the float through a cast pointer
// would break the aliasing rules.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// A billboard job over local particles (no reference taken) in World alignment with no size limit.
struct Billboards
{
    ParticleArrays particles;
    ParticleGeometryJob job;
    std::vector<uint8_t> vertices;

    // The job points at the particles member of this same object, so a Billboards must stay where
    // it was built: the job of a copy would still point at the first object's particles. Tests may
    // change particles and job freely between construction and Generate.
    explicit Billboards(size_t n, uint32_t mask = kParticleDefaultStreamMask)
    {
        Fill(particles, n);
        job.renderData.particles = &particles;
        job.rendererData.renderAlignment = kParticleAlignWorld;
        job.rendererData.effectiveStreamMask = int32_t(mask);
    }
    // Runs even when Generate was not called, so freeing attributes that hold no memory has to be
    // harmless.
    ~Billboards() { FreeParticleRenderAttributes(job.attributes); }

    // Attributes from the particles, then the chosen instance.
    void Generate(bool sort = false)
    {
        // Generate may run again on the same object once particles have changed, and freeing first
        // keeps the earlier arrays from leaking. The order after that is fixed: allocate, fill,
        // sort, write vertices, because the later steps work on arrays that the earlier ones set
        // up.
        FreeParticleRenderAttributes(job.attributes);
        const size_t n = particles.GetParticleCount();
        // The frame array is requested only when the sheet flag is set, so a test has to set
        // geometryFlags before this call.
        AllocateParticleRenderAttributes(job.attributes, n, job.geometryFlags & kParticleGeometrySheetActive,
                                         particles.uses3DSize, sort);
        FillParticleRenderAttributes(job.renderData, particles, job.attributes);
        if (sort)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            SortParticlesForRendering(identity, identity, particles, kParticleSortOldestFirst, job.attributes);
        }
        const size_t stride = GetParticleVertexStride(uint32_t(job.rendererData.effectiveStreamMask));
        // Each started block of four particles takes 16 vertices, and 64 bytes of 0xCD follow as a
        // guard. With 5 particles and a stride of 36 that is 2 * 16 * 36 + 64 = 1216 bytes, and a
        // changed byte from 1152 on shows a write past the end.
        vertices.assign(((n + 3) / 4) * 16 * stride + 64, 0xCD);
        GenerateBillboardGeometry(vertices.data(), job);
    }
    size_t Stride() const { return GetParticleVertexStride(uint32_t(job.rendererData.effectiveStreamMask)); }
    // The offset counts bytes from the start of the vertex, not streams or floats. The value is
    // copied out because the buffer is only an array of bytes.
    float At(size_t vertex, size_t byteOffset) const
    {
        float value;
        std::memcpy(&value, vertices.data() + vertex * Stride() + byteOffset, 4);
        return value;
    }
    // Works for the masks used here because the position is the first stream of a vertex, at bytes
    // 0 to 11.
    Vector3f Position(size_t vertex) const { return Vector3f(At(vertex, 0), At(vertex, 4), At(vertex, 8)); }
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 2e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
// The memory manager and the classes the particle data need.
class ParticleGeometry : public ParticleEngineTest
{
};
} // namespace

TEST(ParticleVertexStreams, StridesOffsetsAndRandomValues)
{
    struct Case
    {
        uint32_t mask;
        uint32_t stride;
        uint32_t bit;
        uint32_t offset;
    };
    // Mask 27 packs into 36 bytes, with the colour at 24 and the UV at 28. Tangent, centre and UV2
    // take 16 bytes each, which gives 36 + 16 = 52 and 12 + 16 = 28. The layout does not follow
    // the bit values: 0x4 is lower than 0x8 and 0x10, yet its stream starts at 36, after theirs.
    const Case cases[] = {
        {27, 36, kParticleStreamUV, 28},
        {27, 36, kParticleStreamColor, 24},
        {27 | 0x4, 52, kParticleStreamTangent, 36},
        {0x1 | 0x40, 28, kParticleStreamCenter, 12},
        {27 | 0x20, 52, kParticleStreamUV2, 36},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetParticleVertexStride(c.mask), c.stride) << c.mask;
        EXPECT_EQ(GetParticleStreamOffset(c.mask, c.bit), c.offset) << c.mask;
    }
    // The centre bit alone gains bit 0x1, the position, so a sanitized mask describes a vertex
    // that starts with its position.
    EXPECT_EQ(SanitizeParticleStreamMask(0x40), 0x41u);

    float random[4];
    ComputeParticleRandomStream(12345, 10.0f, random);
    EXPECT_FLOAT_EQ(random[0], 0.28629854f);
    EXPECT_FLOAT_EQ(random[1], 0.89348352f);
    EXPECT_FLOAT_EQ(random[2], 0.44936866f);
    EXPECT_FLOAT_EQ(random[3], 0.08989013f);
    // The largest masked value gives exactly 1.0, 0 gives 0.
    EXPECT_EQ(float(0x7FFFFF) * Rand::kFloatScale, 1.0f);
    float same[4];
    // Near 10 neighbouring floats lie about 0.000001 apart, so 10.00002 is a different age from
    // 10.0. The seed is the same, which is why the first value must repeat exactly.
    ComputeParticleRandomStream(12345, 10.00002f, same);
    EXPECT_EQ(same[0], random[0]);
    EXPECT_NE(same[3], random[3]) << "the fourth value follows the age";
}

TEST_F(ParticleGeometry, KeysPaddingAndOrder)
{
    struct Case
    {
        const char* name;
        uint16_t mode;
        std::vector<float> ages;
        std::vector<uint32_t> order;
    };
    // Mode 3 puts the highest age first and mode 2 the lowest. The order is padded to a multiple
    // of four by repeating the last entry: ages 5, 1, 4, 2, 3 in mode 3 give indices 0, 2, 4, 3,
    // 1, and then 1 three more times.
    const Case cases[] = {
        {"one particle padded to four", 3, {10}, {0, 0, 0, 0}},
        {"two oldest first", 3, {10, 20}, {1, 0, 0, 0}},
        {"three youngest first", 2, {10, 30, 20}, {0, 2, 1, 1}},
        {"five padded to eight", 3, {5, 1, 4, 2, 3}, {0, 2, 4, 3, 1, 1, 1, 1}},
    };
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleArrays particles;
        Fill(particles, c.ages.size());
        for (size_t i = 0; i < c.ages.size(); ++i)
            particles.agePercent[i] = c.ages[i];
        ParticleRenderAttributes attributes;
        // The last argument asks for the sort order array, which the sort then writes into; the
        // sheet frames and separate sizes are not needed here.
        AllocateParticleRenderAttributes(attributes, c.ages.size(), false, false, true);
        SortParticlesForRendering(identity, identity, particles, c.mode, attributes);
        // The loop runs over the expected order, which is longer than the particle count, so the
        // padding entries are checked too.
        for (size_t k = 0; k < c.order.size(); ++k)
            EXPECT_EQ(attributes.sortOrder[k].index, c.order[k]) << k;
        FreeParticleRenderAttributes(attributes);
    }

    // Mode 2 above 100 gives key 0; mode 1 clamps particles at or behind the camera plane.
    ParticleArrays particles;
    Fill(particles, 3);
    // In this mode a higher age gives a lower key. Past 100 the key stops at 0, the smallest
    // unsigned value, instead of wrapping round to a huge one, so the particle comes last in
    // descending key order.
    particles.agePercent[0] = 150.0f;
    ParticleSortPair pairs[4];
    // With these coefficients the depth is -z: z = 5 gives -5, z = -1 gives 1 and z = 0 gives 0.
    // Only the first is in front of the plane; the other two share the clamped key.
    const float plane[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    ComputeParticleSortKeys(pairs, plane, particles, kParticleSortYoungestFirst);
    EXPECT_EQ(pairs[0].key, 0u);
    particles.position[2][0] = 5.0f;  // in front: depth -5
    particles.position[2][1] = -1.0f; // behind
    particles.position[2][2] = 0.0f;  // on the plane
    ComputeParticleSortKeys(pairs, plane, particles, kParticleSortFarthestFirst);
    // The key is the bit pattern of the depth read as unsigned. Among negative floats a larger
    // distance gives larger bits, 0xC0A00000 against 0xB4000000 here, so descending keys put the
    // farthest particle first. A positive depth has no sign bit and would break that order, hence
    // the clamp.
    EXPECT_EQ(pairs[0].key, Bits(-5.0f));
    EXPECT_EQ(pairs[1].key, 0xB4000000u);
    EXPECT_EQ(pairs[2].key, 0xB4000000u);
}

TEST_F(ParticleGeometry, LargeListsEndInDescendingKeyOrder)
{
    for (size_t n : {32u, 100u, 5000u})
    {
        // Seeding with n makes every run sort the same list, so a failure can be repeated.
        std::mt19937 generator{uint32_t(n)};
        std::vector<ParticleSortPair> pairs(n);
        // Only 50 different keys are drawn, so the lists of 100 and 5000 are bound to hold
        // duplicates, and the partitioning has to cope with long runs of equal keys.
        for (size_t i = 0; i < n; ++i)
            pairs[i] = ParticleSortPair{uint32_t(i), uint32_t(generator() % 50)};
        std::vector<uint32_t> keys;
        for (const ParticleSortPair& p : pairs)
            keys.push_back(p.key);
        // A small budget forces the heap sort on part of the ranges.
        for (ptrdiff_t budget : {ptrdiff_t(n), ptrdiff_t(2)})
        {
            // Each budget starts from a fresh copy of the unsorted pairs; sorting the result of
            // the first pass again would test an already ordered list.
            std::vector<ParticleSortPair> sorted = pairs;
            SortParticleKeys(sorted.data(), sorted.data() + n, budget);
            std::vector<uint32_t> expected = keys;
            std::sort(expected.begin(), expected.end(), std::greater<>());
            // Only the keys are compared, because pairs with equal keys may end up in either
            // order.
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(sorted[i].key, expected[i]) << n << " at " << i;
        }
    }
}

TEST_F(ParticleGeometry, SizesAliasWithoutThreeSizesAndColoursMultiply)
{
    ParticleArrays particles;
    Fill(particles, 2);
    particles.color[0] = 0x80FF40C0u;
    ColorModule colorModule;
    ColorBySpeedModule bySpeed;
    // In this state the gradient yields one constant colour, taken from maxColor, which lets each
    // case below choose the factor directly.
    colorModule.gradient.minMaxState = kMMGColor;
    bySpeed.gradient.minMaxState = kMMGColor;
    SizeModule sizeModule;
    sizeModule.curve.minMaxState = kMMCScalar;
    sizeModule.curve.scalar = 3.0f;
    sizeModule.curve.BuildOptimizedCurves();
    ParticleRenderData modules;
    modules.colorModule = &colorModule;
    modules.colorBySpeedModule = &bySpeed;
    modules.sizeModule = &sizeModule;

    struct Case
    {
        const char* name;
        bool color, speed;
        ColorRGBA32 colorValue, speedValue;
        uint32_t expected;
    };
    // Red sits in the lowest byte and alpha in the highest. The alpha is cast before the shift
    // because 128 << 24 does not fit a signed int. The expected values are channel products over
    // 255: 192 * 128 / 255 is 96, 64 * 128 / 255 is 32 and 128 * 128 / 255 is 64.
    auto pack = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return uint32_t(r) | g << 8 | b << 16 | uint32_t(a) << 24; };
    // Stored (0xC0, 0x40, 0xFF, 0x80).
    const Case cases[] = {
        {"no module", false, false, {}, {}, pack(0xC0, 0x40, 0xFF, 0x80)},
        {"colour module", true, false, {128, 255, 0, 255}, {}, pack(96, 64, 0, 128)},
        {"by-speed module", false, true, {}, {255, 128, 255, 128}, pack(192, 32, 255, 64)},
        {"both", true, true, {128, 255, 0, 255}, {255, 128, 255, 128}, pack(96, 32, 0, 64)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The two modules are shared by all cases, so both switches and both colours are set every
        // time; otherwise a case would inherit them from the one before.
        colorModule.SetEnabled(c.color);
        colorModule.gradient.maxColor = c.colorValue;
        bySpeed.SetEnabled(c.speed);
        bySpeed.gradient.maxColor = c.speedValue;
        ParticleRenderAttributes attributes;
        AllocateParticleRenderAttributes(attributes, 2, false, false, false);
        FillParticleRenderAttributes(modules, particles, attributes);
        EXPECT_EQ(attributes.color[0], c.expected);
        EXPECT_EQ(particles.color[0], 0x80FF40C0u) << "the stored colour stays";
        FreeParticleRenderAttributes(attributes);
    }

    // With both colour modules off again, the rest of the test sees the size module alone.
    colorModule.SetEnabled(false);
    bySpeed.SetEnabled(false);
    sizeModule.SetEnabled(true);
    ParticleRenderAttributes attributes;
    // Without three sizes the y and z pointers are the x array itself, not copies. A change to the
    // x sizes therefore shows in all three, and the memory behind them must be freed only once.
    AllocateParticleRenderAttributes(attributes, 2, false, false, false);
    EXPECT_EQ(attributes.sizeY, attributes.size);
    EXPECT_EQ(attributes.sizeZ, attributes.size);
    EXPECT_EQ(attributes.frame, nullptr);
    EXPECT_EQ(attributes.sortOrder, nullptr);
    FillParticleRenderAttributes(modules, particles, attributes);
    // The stored size 1 times the constant 3 gives 3 in the attributes, read here through the y
    // alias, while the particle's own size stays 1. Scaling the stored value instead would
    // compound from frame to frame.
    EXPECT_EQ(attributes.sizeY[1], 3.0f) << "one axis scaled shows in all three";
    EXPECT_EQ(particles.size[0][1], 1.0f);
    FreeParticleRenderAttributes(attributes);
    ParticleRenderAttributes none;
    // A count of zero allocates nothing even with every option requested, so there is nothing to
    // free afterwards.
    AllocateParticleRenderAttributes(none, 0, true, true, true);
    EXPECT_EQ(none.color, nullptr);
}

TEST_F(ParticleGeometry, QuadIndexListsAndMeshBatchLimits)
{
    struct Case
    {
        uint32_t indexCount;
        size_t lastQuadAt;
        uint16_t last[6];
    };
    // A quad has 4 vertices and 6 indices. 16384 quads use 65536 vertices, the most that 16-bit
    // indices can address: the last quad starts at vertex 16383 * 4 = 65532 and ends at 65535. One
    // more quad would wrap to 0.
    const Case cases[] = {{6, 0, {0, 1, 2, 0, 2, 3}},
                          {16384 * 6, 16383 * 6, {65532, 65533, 65534, 65532, 65534, 65535}}};
    for (const Case& c : cases)
    {
        // Six extra entries hold a marker, room for exactly one more quad, so a loop that runs one
        // quad too far changes the entry checked below.
        std::vector<uint16_t> indices(c.indexCount + 6, 0xBEEF);
        WriteParticleQuadIndices(indices.data(), c.indexCount);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(indices[c.lastQuadAt + k], c.last[k]) << c.indexCount;
        EXPECT_EQ(indices[c.indexCount], 0xBEEF) << "nothing past the count";
    }
    // Five indices do not make a whole quad, so nothing is written, not even the first triangle.
    std::vector<uint16_t> five(6, 0xBEEF);
    WriteParticleQuadIndices(five.data(), 5);
    EXPECT_EQ(five[0], 0xBEEF);

    // The second number is how many meshes are admitted before the first refusal. For 100 vertices
    // it is 20 only because the loop ends there; that case shows that small meshes are not refused
    // early.
    for (auto [vertices, drawn] : {std::pair{40000u, 8}, std::pair{65535u, 7}, std::pair{100u, 20}})
    {
        ParticleMeshBatcher batcher;
        int admitted = 0;
        for (int i = 0; i < 20 && batcher.Admit(vertices); ++i)
            ++admitted;
        EXPECT_EQ(admitted, drawn) << vertices;
    }
}

TEST_F(ParticleGeometry, WorldQuadsMatchHandComputedVertices)
{
    Billboards b(1);
    // Centre (1, 2, 3) and size 2 give corners one unit away on x and y. Only the x size is set,
    // and it serves for the height as well because three sizes are off.
    b.particles.position[0][0] = 1.0f;
    b.particles.position[1][0] = 2.0f;
    b.particles.position[2][0] = 3.0f;
    b.particles.size[0][0] = 2.0f;
    b.job.normalBend[0] = 1.0f; // normals are the corner directions
    b.Generate();
    // The corners run top left, top right, bottom right, bottom left, and the texture coordinates
    // and normals below are listed in the same order. The quad lies in the plane z = 3, as World
    // alignment uses the world x and y axes.
    const Vector3f corners[4] = {{0, 3, 3}, {2, 3, 3}, {2, 1, 3}, {0, 1, 3}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const float r = 0.70710677f;
    const Vector3f normals[4] = {{-r, r, 0}, {r, r, 0}, {r, -r, 0}, {-r, -r, 0}};
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        ExpectNear(b.Position(j), corners[j]);
        ExpectNear(Vector3f(b.At(j, 12), b.At(j, 16), b.At(j, 20)), normals[j]);
        uint32_t color;
        // 36 is the stride of the default mask and 24 its colour offset. The colour is compared as
        // an integer, because four bytes of 0xFF read as a float are a NaN, which equals nothing.
        std::memcpy(&color, b.vertices.data() + j * 36 + 24, 4);
        EXPECT_EQ(color, 0xFFFFFFFFu);
        EXPECT_EQ(b.At(j, 28), uv[j][0]);
        EXPECT_EQ(b.At(j, 32), uv[j][1]);
    }

    // Rotation pi/2: the quad's x axis is -(world y), its y axis world x.
    b.particles.rotation[2][0] = std::numbers::pi_v<float> / 2.0f;
    // The top left corner is minus the quad's x axis plus its y axis, so it moves to (1, 2, 3) +
    // (0, 1, 0) + (1, 0, 0) = (2, 3, 3). The opposite corner lands at (0, 1, 3).
    b.Generate();
    ExpectNear(b.Position(0), Vector3f(1, 2, 3) + Vector3f(0, 1, 0) + Vector3f(1, 0, 0), 1e-3f);
    ExpectNear(b.Position(2), Vector3f(1, 2, 3) - Vector3f(0, 1, 0) - Vector3f(1, 0, 0), 1e-3f);
    // Three angles (0, 0, pi/2) give the same quad.
    b.particles.SetUses3DRotation(true);
    b.particles.rotation[2][0] = std::numbers::pi_v<float> / 2.0f;
    // Taken before the next Generate, which overwrites the vertex buffer that Position reads from.
    const Vector3f twoD = b.Position(0);
    b.Generate();
    ExpectNear(b.Position(0), twoD, 1e-5f);
}

TEST_F(ParticleGeometry, SizeLimitsFollowTheDepth)
{
    struct Case
    {
        float depth;
        float halfExtent;
    };
    // The upper limit is 0.5 per unit of depth. At depth 4 it is 2, so size 1 stays and the half
    // extent is 0.5; at depth 1 it is 0.5 and halves the quad; at depth -1 the quad collapses to
    // nothing.
    for (const Case& c : {Case{4.0f, 0.5f}, Case{1.0f, 0.25f}, Case{-1.0f, 0.0f}})
    {
        SCOPED_TRACE(c.depth);
        Billboards b(1, kParticleDefaultStreamMask | kParticleStreamSize);
        // The particle sits at the origin, so the constant term alone is its depth.
        b.job.depthCoefficients[3] = c.depth;
        b.job.sizeClampPerspective[0] = 0.1f;
        b.job.sizeClampPerspective[1] = 0.5f;
        // The constant part of the maximum is set to 0 so that only the part that grows with depth
        // limits the size. Billboards otherwise start without a limit.
        b.job.sizeClampOrthographic[1] = 0.0f;
        b.Generate();
        EXPECT_NEAR(b.Position(1).x, c.halfExtent, 1e-6f);
        EXPECT_NEAR(b.Position(1).y, c.halfExtent, 1e-6f);
        // The size stream must carry the size after limiting, twice the half extent, not the size
        // stored in the particle.
        const size_t size = GetParticleStreamOffset(b.job.rendererData.effectiveStreamMask, kParticleStreamSize);
        EXPECT_NEAR(b.At(0, size), 2.0f * c.halfExtent, 1e-6f);
    }
}

TEST_F(ParticleGeometry, DeadZeroSizedAndCameraParticlesCollapseWithoutNaN)
{
    struct Case
    {
        const char* name;
        int32_t alignment;
        float size;
        float age;
        float minimum;
    };
    // Each case reaches zero extent by another route. Age 100 already counts as dead, and a
    // minimum of 0.2 must not enlarge a particle of size 0, where the ratio of limited to actual
    // size would be 0 / 0.
    const Case cases[] = {
        {"dead at exactly 100", kParticleAlignWorld, 1.0f, 100.0f, 0.0f},
        {"size 0 under a minimum size (0 / 0)", kParticleAlignView, 0.0f, 50.0f, 0.2f},
        {"size 0 facing", kParticleAlignFacing, 0.0f, 50.0f, 0.0f},
        {"at the camera, facing", kParticleAlignFacing, 1.0f, 100.0f, 0.0f},
    };
    // The tangent and centre streams are added so that the check for finite values covers them
    // besides the position, normal and texture coordinates.
    const uint32_t mask = kParticleDefaultStreamMask | kParticleStreamTangent | kParticleStreamCenter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Billboards b(1, mask);
        b.job.rendererData.renderAlignment = c.alignment;
        // A bend above zero brings the corner directions into the normals, and a collapsed quad
        // has no corner directions to take them from.
        b.job.normalBend[0] = 0.7f;
        b.job.sizeClampOrthographic[0] = c.minimum;
        b.particles.size[0][0] = c.size;
        b.particles.agePercent[0] = c.age;
        b.Generate();
        for (int j = 0; j < 4; ++j)
        {
            ExpectNear(b.Position(j), Vector3f(0, 0, 0));
            for (size_t offset = 0; offset < b.Stride(); offset += 4)
            {
                // White is 0xFFFFFFFF, which read as a float is a NaN, so the colour has to be
                // left out of the check.
                if (offset != 24) // the colour bytes
                {
                    EXPECT_TRUE(std::isfinite(b.At(j, offset))) << "vertex " << j << " byte " << offset;
                }
            }
        }
    }
}

TEST_F(ParticleGeometry, FiveParticlesFillTwoBlocksAndTheTailRepeatsTheLastQuad)
{
    for (bool sort : {false, true})
    {
        SCOPED_TRACE(sort ? "sorted" : "storage order");
        Billboards b(5);
        for (int i = 0; i < 5; ++i)
        {
            b.particles.position[0][i] = float(i * 10);
            b.particles.agePercent[i] = float(50 - i); // oldest first keeps storage order
        }
        // The slots past the live count hold other values that must not reach the vertices.
        for (int i = 5; i < 8; ++i)
            b.particles.position[0][i] = 1e6f;
        b.Generate(sort);
        // Five particles fill two blocks of four, which makes 32 vertices of 36 bytes, so byte
        // 1152 is the first of the guard.
        const size_t written = 32 * 36;
        EXPECT_EQ(b.vertices[written], 0xCD) << "32 vertices, no more";
        // The last byte belongs to the v coordinate of a bottom left corner, which is 0, so it
        // cannot be mistaken for the fill value.
        EXPECT_NE(b.vertices[written - 1], 0xCD);
        // Vertices 16 to 19 are the quad of the fifth particle, and the three padding quads must
        // repeat it corner by corner: vertex 22 equals vertex 16 + 22 % 4 = 18. Both the sorted
        // and the storage order path have to do this.
        for (size_t v = 20; v < 32; ++v)
            ExpectNear(b.Position(v), b.Position(16 + v % 4));
    }
}

TEST_F(ParticleGeometry, SheetFramesAndTheNextFrameBlend)
{
    Billboards b(1, kParticleDefaultStreamMask | kParticleStreamUV2);
    // The flags hold the tile counts, 2 across in the low bits and 2 down in the shifted ones.
    // They have to agree with the frame count of 4 and the tile size of 0.5 set below.
    b.job.geometryFlags = 2u | (2u << kParticleGeometryTilesYShift) | kParticleGeometryAnimateUV |
                          kParticleGeometryBlendNextFrame | kParticleGeometrySheetActive;
    b.job.uvFrameCount = 4.0f;
    b.job.uvTileSize[0] = 0.5f;
    b.job.uvTileSize[1] = 0.5f;
    // These steps stand in for Generate, because the frame value has to be replaced after the fill
    // and before the vertices are written.
    FreeParticleRenderAttributes(b.job.attributes);
    AllocateParticleRenderAttributes(b.job.attributes, 1, true, false, false);
    FillParticleRenderAttributes(b.job.renderData, b.particles, b.job.attributes);
    // The frame is a fraction of the whole sheet: 0.6 * 4 = 2.4, which shows frame 2 and blends
    // 0.4 of the way to frame 3.
    b.job.attributes.frame[0] = 0.6f;
    b.vertices.assign(16 * b.Stride(), 0);
    GenerateBillboardGeometry(b.vertices.data(), b.job);
    // Frames count from the top left tile, row by row. Frame 2 is the left tile of the lower row,
    // with u from 0 to 0.5 and v from 0 to 0.5, and frame 3 is the tile to its right.
    const float uv[4][2] = {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}};
    const float next[4][2] = {{0.5f, 0.5f}, {1, 0.5f}, {1, 0}, {0.5f, 0}};
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_FLOAT_EQ(b.At(j, 28), uv[j][0]);
        EXPECT_FLOAT_EQ(b.At(j, 32), uv[j][1]);
        EXPECT_FLOAT_EQ(b.At(j, 36), next[j][0]);
        EXPECT_FLOAT_EQ(b.At(j, 40), next[j][1]);
        // After the next frame's coordinates at bytes 36 and 40, the stream carries the blend
        // weight and then the unrounded frame position.
        EXPECT_NEAR(b.At(j, 44), 0.4f, 1e-6f);
        EXPECT_FLOAT_EQ(b.At(j, 48), 2.4f);
    }
}

// Both writers get the same job and their outputs are compared byte for byte, with no tolerance. A
// change to the arithmetic in one of them, even a reordered operation that rounds differently, has
// to be made in the other too.
TEST_F(ParticleGeometry, FourParticlesAtATimeWriteTheBytesOfTheOneByOneWriter)
{
    enum Values
    {
        kSpread,    // positions, sizes, angles and ages drawn at random
        kEdgeCases, // angles at and around the wrap points, zero and tiny sizes, dead particles
    };
    enum TexCoords
    {
        kDefaultTexCoords,
        kFlipped,
        kSheet,
    };
    struct Case
    {
        const char* name;
        size_t count;
        int32_t alignment;
        bool sort;
        Values values;
        bool pivot;
        bool threeSizes;
        bool sizeLimits;
        TexCoords texCoords;
        uint32_t mask;
    };
    constexpr uint32_t kFixed = kParticleDefaultStreamMask;
    // The counts lie on both sides of the block size of four, from empty through partly filled
    // blocks to 403. Facing alignment and the additional streams have cases of their own, since
    // they ask for more than the default layout.
    const Case cases[] = {
        {"no particles", 0, kParticleAlignView, false, kSpread, false, false, false, kDefaultTexCoords,
         kFixed},
        {"one particle, view", 1, kParticleAlignView, false, kSpread, false, false, false, kDefaultTexCoords,
         kFixed},
        {"three sorted", 3, kParticleAlignView, true, kSpread, false, false, true, kDefaultTexCoords, kFixed},
        {"four, world", 4, kParticleAlignWorld, false, kSpread, false, false, false, kDefaultTexCoords,
         kFixed},
        {"five sorted, local", 5, kParticleAlignLocal, true, kSpread, false, false, true, kDefaultTexCoords,
         kFixed},
        {"seven with a pivot", 7, kParticleAlignView, false, kSpread, true, false, false, kDefaultTexCoords,
         kFixed},
        {"thirteen, three sizes", 13, kParticleAlignWorld, true, kSpread, false, true, true,
         kDefaultTexCoords, kFixed},
        {"edge values, view", 22, kParticleAlignView, false, kEdgeCases, false, false, false,
         kDefaultTexCoords, kFixed},
        {"edge values sorted with limits", 22, kParticleAlignView, true, kEdgeCases, false, false, true,
         kDefaultTexCoords, kFixed},
        {"edge values, pivot and three sizes", 22, kParticleAlignLocal, false, kEdgeCases, true, true, true,
         kDefaultTexCoords, kFixed},
        {"flipped corners", 9, kParticleAlignView, true, kSpread, false, false, false, kFlipped, kFixed},
        {"sheet frames", 10, kParticleAlignWorld, false, kSpread, false, false, false, kSheet, kFixed},
        {"many sorted", 403, kParticleAlignView, true, kSpread, false, false, true, kDefaultTexCoords,
         kFixed},
        {"facing", 6, kParticleAlignFacing, false, kSpread, true, false, false, kDefaultTexCoords, kFixed},
        {"more streams", 6, kParticleAlignView, false, kSpread, false, false, false, kDefaultTexCoords,
         kFixed | kParticleStreamCenter | kParticleStreamTangent},
    };
    // The 12 angles, 6 sizes and 5 ages are picked by index modulo the table length, so 22
    // particles use every entry at least once. The ages shift against the angles, which pairs an
    // angle with different ages.
    const float edgeAngles[] = {0.0f,       -0.0f,  1.5707964f, -1.5707964f, 3.1415927f, -3.1415927f,
                                6.2831855f, 1e-30f, 0.7853982f, 100000.0f,   -3e7f,      4e9f};
    const float edgeSizes[] = {0.0f, 1e-30f, 1.0f, 1e30f, 0.25f, 3.0f};
    const float edgeAges[] = {0.0f, 50.0f, 99.999f, 100.0f, 150.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Billboards b(c.count, c.mask);
        if (c.threeSizes)
            b.particles.SetUses3DSize(true);
        // The seed depends on the count alone, so a case draws the same particles on every run.
        std::mt19937 generator{uint32_t(c.count * 31 + 7)};
        std::uniform_real_distribution<float> spread(-20.0f, 20.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t i = 0; i < c.count; ++i)
        {
            for (int a = 0; a < 3; ++a)
                b.particles.position[a][i] = spread(generator);
            const bool edge = c.values == kEdgeCases;
            b.particles.size[0][i] = edge ? edgeSizes[i % std::size(edgeSizes)] : 2.0f * unit(generator);
            if (c.threeSizes)
            {
                // The y size is taken one entry further along the table, so that width and height
                // differ within a particle and a mix-up of the two would show.
                b.particles.size[1][i] =
                    edge ? edgeSizes[(i + 1) % std::size(edgeSizes)] : 2.0f * unit(generator);
                b.particles.size[2][i] = unit(generator);
            }
            b.particles.rotation[2][i] = edge ? edgeAngles[i % std::size(edgeAngles)] : spread(generator);
            // Random ages stay below 99, so the spread cases hold live particles only; dead ones
            // come from the table of edge ages.
            b.particles.agePercent[i] = edge ? edgeAges[i % std::size(edgeAges)] : 99.0f * unit(generator);
            b.particles.color[i] = uint32_t(generator());
            b.particles.randomSeed[i] = uint32_t(generator());
        }
        ParticleGeometryJob& job = b.job;
        job.rendererData.renderAlignment = c.alignment;
        // Translation, rotation and unequal scale are all non-trivial, so a swapped axis or a
        // skipped matrix term changes the vertices. The same scale is repeated in systemScale
        // below.
        job.systemToWorldMatrix.SetTRS(Vector3f(1.0f, -2.0f, 3.5f),
                                       Quaternionf(0.18257418f, 0.36514837f, 0.54772256f, 0.73029674f),
                                       Vector3f(1.5f, 0.75f, 2.0f));
        job.inverseViewMatrix.SetTRS(Vector3f(0.0f, 4.0f, -30.0f),
                                     Quaternionf(0.0f, 0.38268343f, 0.0f, 0.9238795f), Vector3f(1, 1, 1));
        job.systemRotationMatrix.SetTR(Vector3f(0, 0, 0), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
        job.systemScale = Vector3f(1.5f, 0.75f, 2.0f);
        job.depthCoefficients[0] = 0.1f;
        job.depthCoefficients[1] = -0.2f;
        job.depthCoefficients[2] = 0.9f;
        job.depthCoefficients[3] = 12.0f;
        if (c.sizeLimits)
        {
            job.sizeClampPerspective[0] = 0.05f;
            job.sizeClampPerspective[1] = 0.08f;
            job.sizeClampOrthographic[0] = 0.01f;
            job.sizeClampOrthographic[1] = 0.0f;
        }
        job.normalBend[0] = 0.70710677f;
        job.normalBend[1] = 0.1f;
        job.normalBend[2] = -0.2f;
        job.normalBend[3] = 0.3f;
        if (c.pivot)
            job.rendererData.pivot = Vector3f(0.25f, -0.5f, 0.125f);
        // The job keeps only a pointer to this module, so it has to live until both writers have
        // run. It is declared in the loop body for that reason and not inside the branch that uses
        // it.
        UVModule uv;
        if (c.texCoords == kFlipped)
        {
            uv.flipU = 0.5f;
            uv.flipV = 0.3f;
            job.renderData.uvModule = &uv;
            job.geometryFlags |= kParticleGeometryFlipActive;
        }
        if (c.texCoords == kSheet)
        {
            // A sheet of 3 by 2 tiles, so the frame count is 6 and a tile measures 1/3 by 1/2.
            job.geometryFlags = 3u | (2u << kParticleGeometryTilesYShift) | kParticleGeometryAnimateUV |
                                kParticleGeometrySheetActive;
            job.uvFrameCount = 6.0f;
            job.uvTileSize[0] = 1.0f / 3.0f;
            job.uvTileSize[1] = 0.5f;
        }

        // The attributes are prepared by hand here, because the sort mode differs from the one in
        // Generate and both writers must read the very same arrays.
        AllocateParticleRenderAttributes(job.attributes, c.count, c.texCoords == kSheet, c.threeSizes,
                                         c.sort);
        FillParticleRenderAttributes(job.renderData, b.particles, job.attributes);
        // The fractions run from 0 to 6/7 and stay below 1, so the highest frame position is 6 / 7
        // * 6, about 5.14, still inside the last of the six frames.
        if (job.attributes.frame != nullptr)
            for (size_t i = 0; i < c.count; ++i)
                job.attributes.frame[i] = float(i % 7) / 7.0f;
        if (c.sort)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            SortParticlesForRendering(identity, identity, b.particles, kParticleSortFarthestFirst,
                                      job.attributes);
        }
        b.vertices.assign(((c.count + 3) / 4) * 16 * b.Stride() + 64, 0xCD);
        GenerateBillboardGeometry(b.vertices.data(), job);
        // Filled with the same 0xCD as the first buffer, so the comparison of the whole length
        // also catches a byte that only one writer touches.
        std::vector<uint8_t> oneByOne(b.vertices.size(), 0xCD);
        GenerateBillboardGeometryOneByOne(oneByOne.data(), job);
        const auto mismatch = std::mismatch(b.vertices.begin(), b.vertices.end(), oneByOne.begin());
        EXPECT_TRUE(mismatch.first == b.vertices.end())
            << "first differing byte " << (mismatch.first - b.vertices.begin()) << " (vertex "
            << (mismatch.first - b.vertices.begin()) / ptrdiff_t(b.Stride()) << ")";
        const size_t written = ((c.count + 3) / 4) * 16 * b.Stride();
        EXPECT_EQ(b.vertices[written], 0xCD) << "16 vertices per block, no more";
        // Two writers that both did nothing would match, so the written range must hold something
        // other than the fill value. With no particles the range is empty, all_of returns true,
        // and that is the expected result.
        EXPECT_EQ(std::all_of(b.vertices.begin(), b.vertices.begin() + ptrdiff_t(written),
                              [](uint8_t v) { return v == 0xCD; }),
                  c.count == 0);
    }
}

TEST_F(ParticleGeometry, StreamsOfAMaskWithoutPositionStayInTheirStride)
{
    // A mask with the centre only is written with the position first: 28 bytes per vertex.
    Billboards b(1, SanitizeParticleStreamMask(kParticleStreamCenter));
    b.particles.position[1][0] = 7.0f;
    b.Generate();
    EXPECT_EQ(b.Stride(), 28u);
    for (int j = 0; j < 4; ++j)
    {
        // The centre follows the 12 bytes of the position, so its y is at byte 16. The fourth
        // float, at byte 24, is the number of the corner within the quad.
        EXPECT_FLOAT_EQ(b.At(j, 16), 7.0f);
        EXPECT_FLOAT_EQ(b.At(j, 24), float(j));
    }
    EXPECT_EQ(b.vertices[16 * 28], 0xCD);
}

TEST_F(ParticleGeometry, JobsGiveTheirReferenceBackAndTheLastDestroysTheData)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, 3);
    // Three particles are padded to one block of four, hence 16 vertices of 36 bytes. The zero
    // fill lets the check on x below tell that something was written.
    std::vector<uint8_t> vertices(16 * 36, 0);
    GeometryJobInstruction instructions[2];
    instructions[0].vertexData = vertices.data();
    instructions[0].vertexCount = 16;
    instructions[0].vertexStride = 36;
    ParticleGeometryJob jobs[2];
    // The system holds one reference itself and each AcquireRenderData takes another, which makes
    // 3 with both jobs prepared.
    jobs[0].renderData = system.AcquireRenderData();
    jobs[0].rendererData.effectiveStreamMask = int32_t(kParticleDefaultStreamMask);
    jobs[1].renderData = system.AcquireRenderData();
    ParticleGeometryJobList list{instructions, jobs};
    ParticleArrays& particles = system.GetParticles();
    EXPECT_EQ(particles.refCount.load(), 3);
    GenerateParticleGeometry(&list, 0);
    EXPECT_EQ(particles.refCount.load(), 2);
    // The pointer is cleared along with the reference, so the finished job can no longer reach
    // particles it does not hold.
    EXPECT_EQ(jobs[0].renderData.particles, nullptr);
    EXPECT_EQ(jobs[0].attributes.color, nullptr) << "the attributes are freed";
    float x;
    std::memcpy(&x, vertices.data() + 36, 4);
    EXPECT_NE(x, 0.0f) << "vertices written";
    // An instruction without memory writes nothing and still gives the reference back.
    GenerateParticleGeometry(&list, 1);
    EXPECT_EQ(particles.refCount.load(), 1);
}
