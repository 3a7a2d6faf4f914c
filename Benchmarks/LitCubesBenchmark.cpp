// A thousand lit, textured cubes on Mesa, in the same run: culled and rendered through the camera
// (Camera::Cull, Camera::Render with the engine's forward loop: lists, light choice, built-in
// values, pass application, DrawBuffers) against the same draws as raw OpenGL ES calls
// (LitCubeGridBenchmark.h). The scene is the data builder's lit cube scene with 999 more cubes in
// a 40 x 25 grid, all of the scene's one material.
#include "Benchmarks/LitCubeGridBenchmark.h"

namespace
{
constexpr lit_cube_grid::Grid kGrid{40, 25, 60.0f, 0};

void LitCubesThroughTheCamera(benchmark::State& state)
{
    lit_cube_grid::CubesThroughTheCamera(state, kGrid);
}

void LitCubesAsRawGLCalls(benchmark::State& state)
{
    lit_cube_grid::CubesAsRawGLCalls(state, kGrid);
}
} // namespace

BENCHMARK(LitCubesThroughTheCamera)->Unit(benchmark::kMillisecond);
BENCHMARK(LitCubesAsRawGLCalls)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
