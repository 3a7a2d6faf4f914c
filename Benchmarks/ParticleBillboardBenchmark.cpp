// Billboard geometry for 100,000 particles (stream mask 27: position, normal, colour, texture
// coordinate; View alignment; drawn farthest first) through the geometry job's path (draw order,
// render attributes, the billboard writer) against a plain -O3 scalar loop that computes the same
// depth keys, orders them with std::sort and writes the same 36-byte vertices with libm sin and cos.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSortOrder.h"

namespace
{
// Times two ways of turning one set of 100,000 random particles into quads of four 36-byte
// vertices. A single Scene, built on first use, holds the particles, the job with its camera
// settings, and the output buffer that both benchmarks overwrite. GeometryJobBillboards runs the
// engine's steps on that job, while PlainSortedLoop writes its quads by hand with some of the
// job's settings spelled out as constants. A setting changed in the Scene constructor must
// therefore be changed in the loop as well.
constexpr size_t kParticles = 100000;

struct Scene
{
    ParticleArrays particles;
    ParticleGeometryJob job;
    std::vector<uint8_t> vertices;

    Scene()
    {
        particles.Resize(kParticles);
        // The fixed seed gives the same particles on repeated runs, so timings can be compared
        // between them.
        std::mt19937 generator{7};
        std::uniform_real_distribution<float> spread(-50.0f, 50.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t i = 0; i < kParticles; ++i)
        {
            for (int a = 0; a < 3; ++a)
                particles.position[a][i] = spread(generator);
            particles.size[0][i] = 0.5f + unit(generator);
            particles.rotation[2][i] = 6.0f * unit(generator);
            particles.color[i] = 0xFF8040C0u;
            particles.agePercent[i] = 100.0f * unit(generator) * 0.99f;
            particles.randomSeed[i] = uint32_t(i);
        }
        // A camera at (0, 0, -100) looking down +z: view = translation by +100 on z.
        job.viewMatrix.SetTranslate(Vector3f(0.0f, 0.0f, 100.0f));
        job.inverseViewMatrix.SetTranslate(Vector3f(0.0f, 0.0f, -100.0f));
        // Equal to the view matrix, so particle positions count as world positions; the plain loop
        // reads them that way too.
        job.systemToViewMatrix = job.viewMatrix;
        job.depthCoefficients[2] = 1.0f;
        // Together with coefficient 2 this makes depth z + 100, the view translation again: a
        // particle at z = -50 lies 50 in front of the camera.
        job.depthCoefficients[3] = 100.0f;
        job.sizeClampPerspective[0] = 0.0f;
        job.sizeClampPerspective[1] = 0.5f;
        job.normalBend[0] = 0.70710677f;
        job.rendererData.sortMode = kParticleSortFarthestFirst;
        job.rendererData.renderAlignment = kParticleAlignView;
        job.rendererData.effectiveStreamMask = int32_t(kParticleDefaultStreamMask);
        // The job only points at the particles beside it, so a copied or moved Scene would still
        // refer to the old object.
        job.renderData.particles = &particles;
        vertices.resize(kParticles * 4 * 36);
    }
};

// The benchmarks call this before their timed loops, so building the particles is not measured.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void GeometryJobBillboards(benchmark::State& state)
{
    Scene& scene = GetScene();
    ParticleGeometryJob& job = scene.job;
    for (auto _ : state)
    {
        // The attributes live for one iteration: sorting and filling write to them, the geometry
        // step reads them through the job, and they are freed last. Allocation and release thus
        // count in the time.
        AllocateParticleRenderAttributes(job.attributes, kParticles, false, false, true);
        Matrix4x4f inverse;
        InvertMatrix3DAffine(job.systemToViewMatrix, inverse);
        SortParticlesForRendering(job.systemToViewMatrix, inverse, scene.particles, kParticleSortFarthestFirst,
                                  job.attributes);
        FillParticleRenderAttributes(job.renderData, scene.particles, job.attributes);
        GenerateBillboardGeometry(scene.vertices.data(), job);
        FreeParticleRenderAttributes(job.attributes);
        benchmark::DoNotOptimize(scene.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}

struct PlainVertex
{
    float position[3];
    float normal[3];
    uint32_t color;
    float uv[2];
};
// The loop casts the byte buffer to this type, so padding would break the layout: 12 + 12 + 4 + 8
// = 36.
static_assert(sizeof(PlainVertex) == 36);

void PlainSortedLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    const ParticleArrays& p = scene.particles;
    const ParticleGeometryJob& job = scene.job;
    std::vector<std::pair<float, uint32_t>> keys(kParticles);
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
            keys[i] = {std::min(p.position[2][i] + 100.0f, -1.1920929e-7f) * -1.0f, uint32_t(i)};
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        auto* out = reinterpret_cast<PlainVertex*>(scene.vertices.data());
        const Vector3f right(job.inverseViewMatrix.Get(0, 0), job.inverseViewMatrix.Get(1, 0),
                             job.inverseViewMatrix.Get(2, 0));
        const Vector3f up(job.inverseViewMatrix.Get(0, 1), job.inverseViewMatrix.Get(1, 1),
                          job.inverseViewMatrix.Get(2, 1));
        const Vector3f forward(job.inverseViewMatrix.Get(0, 2), job.inverseViewMatrix.Get(1, 2),
                               job.inverseViewMatrix.Get(2, 2));
        for (size_t k = 0; k < kParticles; ++k)
        {
            const uint32_t i = keys[k].second;
            const Vector3f c(p.position[0][i], p.position[1][i], p.position[2][i]);
            const float depth = c.z + 100.0f;
            const float size = p.size[0][i];
            float h = 0.5f * size;
            // The job's upper clamp of 0.5 times the depth, halved again below because h is half a
            // side. Here it never bites: depth is at least 50, so the cap is 12.5, while h is at
            // most 0.75.
            const float hi = 0.5f * depth;
            if (hi >= 0.0f)
                h = std::min(h, 0.5f * hi);
            if (!(p.agePercent[i] < 100.0f))
                h = 0.0f;
            const float angle = p.rotation[2][i];
            const float s = std::sin(angle), co = std::cos(angle);
            // Half-sides of the quad, turned clockwise by the angle as the camera sees it: at 0 x
            // is right * h, at a quarter turn it is -up * h.
            const Vector3f x = (right * co - up * s) * h;
            const Vector3f y = (right * s + up * co) * h;
            const Vector3f corners[4] = {c - x + y, c + x + y, c + x - y, c - x - y};
            for (int j = 0; j < 4; ++j)
            {
                PlainVertex& v = out[k * 4 + j];
                std::memcpy(v.position, &corners[j].x, 12);
                Vector3f d = corners[j] - c;
                const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                // A particle collapsed to h = 0 has corners on its centre; the test avoids
                // dividing zero by zero.
                d = length > 0.0f ? d / length : Vector3f(0.0f, 0.0f, 0.0f);
                // The job's normalBend as a constant. d lies in the quad's plane, at right angles
                // to forward, so the two equal weights give a normal of length 1.
                const Vector3f n = forward * -0.70710677f + d * 0.70710677f;
                std::memcpy(v.normal, &n.x, 12);
                v.color = p.color[i];
                v.uv[0] = uv[j][0];
                v.uv[1] = uv[j][1];
            }
        }
        benchmark::DoNotOptimize(scene.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
} // namespace

BENCHMARK(GeometryJobBillboards)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSortedLoop)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
