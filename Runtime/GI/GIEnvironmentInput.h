#pragma once
// The sky as the GI solver sees it: a hash of everything that defines the ambient lighting of the
// render settings (EnvironmentHash: all zero when the environment is not used), and the 8 x 8 x 6
// texels of linear colour (faces +X, -X, +Y, -Y, +Z, -Z, rows top first, RGBA floats) built from
// the ambient colours or captured from the skybox (BuildEnvironment).
//
// Thread rules: main thread.
#include <cstdint>
#include <vector>
#include "Runtime/Utilities/Hash128.h"

class Material;
class RenderSettings;
struct GISettings;

constexpr int32_t kGIEnvironmentResolution = 8;
constexpr int32_t kGIEnvironmentFaces = 6;

// All zero without settings or when the GI settings do not light the environment in real time.
Hash128 EnvironmentHash(const RenderSettings* render, const GISettings* gi);

// Fills R x R x 6 texels. Skybox mode (0) with a skybox material: the captured sky
// (CaptureEnvironment); gradient mode (1): equator, equator, sky, ground, equator, equator; flat
// colour (other modes, and skybox mode without a skybox material): the sky colour; each colour
// converted to linear (the intensity scales only captured skies), alpha 1. False when the sky
// cannot be captured: the environment is then cleared.
bool BuildEnvironment(const RenderSettings& render, int32_t resolution, std::vector<float>& out);

// Renders the render settings' skybox material into the six faces from the origin (a 90 degree
// perspective of aspect 1, near 0.1, far 10, front faces wound the other way as for every cube
// face view; a six-sided sky draws only the pass of the face, 2, 3, 4, 5, 0, 1 for +X .. -Z, any
// other sky the whole material), on the render device inside a frame (begun and ended here when
// none runs), into a temporary R x R texture of the default format, and reads each face back rows
// top first. The face's bytes c (0..1) become ToLinear(m_AmbientIntensity x c), alpha 1; the
// rendering state is put back. False without a skybox material, a render device with a back-end,
// a device in a valid state or a temporary texture.
bool CaptureEnvironment(const RenderSettings& render, int32_t resolution, std::vector<float>& out);

// The skybox material's content hash: a 16-byte hash of each saved property (its name id and its
// value: a texture's instance id with its scale and offset, a float, a colour), sorted and hashed
// together, then the material's GI flags and its shader's name. All zero for no material.
Hash128 MaterialContentHash(const Material* material);
