#pragma once
// Screen-space shadow collection: after a directional light's cascaded shadow map is drawn,
// RenderScreenSpaceShadows draws one full-screen quad with the built-in screen-space shadow shader
// of the graphics settings into a pooled screen-sized texture ("Screenspace ShadowMap", cleared to
// (1, 0, 1, 0)): the shader reads the map as "_ShadowMapTexture", rebuilds each pixel's world
// position from depth along the far-plane rays it gets in the quad's normals, picks the cascade and
// filters. Its sub-shaders are told apart by the tag "ShadowmapFilter" ("PCF_5x5",
// "PCF_5x5_FORCE_INV_PROJECTION_IN_PS", "HardShadow_FORCE_INV_PROJECTION_IN_PS"; sub-shader 0
// when none carries the wanted value). The receivers then sample the texture with "SHADOWS_SCREEN".
//
// Thread rules: main thread. The shader's material is kept by instance id (it may be gone by the
// next use).
#include <cstdint>
#include "Runtime/Shaders/GlobalShaderState.h"

class Camera;
class RenderTexture;
class Shader;
class SharedLightData;
class Matrix4x4f;

// The camera's projection is set by hand and is not affine (elements 3, 7, 11 not all 0 or 15 not 1).
bool NeedsInverseProjectionInPixelShader(bool projectionAutomatic, const Matrix4x4f& projection);
// Soft 5x5 filtering: a soft light (type 2), the quality level allows soft shadows (>= 2) with a
// shadow distance above 0, and the device's shader level is at least 30.
bool UseSoftScreenSpaceShadowFilter(int32_t shadowType, int32_t qualityShadows, float shadowDistance,
                                    int32_t shaderLevel);
// The sub-shader the quad draws with (0 when no sub-shader carries the wanted filter).
int32_t ChooseScreenSpaceShadowSubShader(const Shader& shader, bool soft5x5, bool forceInverseProjection);

// The screen-space shadow texture, or null (no built-in shader material: logged once). shadowMap
// is released to the pool in both cases.
RenderTexture* RenderScreenSpaceShadows(Camera& camera, SharedLightData& light, RenderTexture* shadowMap,
                                        int32_t shadowType, int32_t projection, ShaderPassContext& context);
