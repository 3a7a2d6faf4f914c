#pragma once
// The sky as the GI solver sees it: a hash of everything that defines the ambient lighting of the
// render settings (EnvironmentHash: all zero when the environment is not used), and the 8 x 8 x 6
// texels of linear colour (faces +X, -X, +Y, -Y, +Z, -Z, rows top first, RGBA floats) built from
// the ambient colours (BuildEnvironment).
//
// Thread rules: main thread.
#include <cstdint>
#include <vector>
#include "Runtime/Utilities/Hash128.h"

class RenderSettings;
struct GISettings;

constexpr int32_t kGIEnvironmentResolution = 8;
constexpr int32_t kGIEnvironmentFaces = 6;

// All zero without settings or when the GI settings do not light the environment in real time.
Hash128 EnvironmentHash(const RenderSettings* render, const GISettings* gi);

// Fills R x R x 6 texels. Gradient mode (1): equator, equator, sky, ground, equator, equator;
// flat colour (other modes, and skybox mode without a skybox material): the sky colour; each
// colour converted to linear (the intensity scales only captured skies), alpha 1. False for skybox mode with
// a skybox material: the sky is not captured, so the environment is cleared.
bool BuildEnvironment(const RenderSettings& render, int32_t resolution, std::vector<float>& out);
