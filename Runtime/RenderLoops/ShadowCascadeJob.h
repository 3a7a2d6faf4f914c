#pragma once
// The shadow cascade fitting job: turns one ShadowMapJobHeader's inputs into what drawing the map
// and the receiver constants need. It gathers the casters (each caster node's materials with a
// shadow-caster pass), unions their bounds, and fits the light's cameras: one perspective view
// for a spot light, six cube-face views for a point light, and for a directional light one
// orthographic camera per cascade, fitted to a slice of the camera's view frustum (stable fit: a
// bounding sphere; close fit: the slice clipped to the receivers), snapped to whole texels and
// placed in its tile of the atlas, with a per-caster mask of the cascades it can shadow.
//
// Thread rules: one job per header on a worker thread; it reads shared read-only data (the
// header's node queue, the light's record, materials and shaders) and writes only its own header.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class ShadowMapJobHeader;
class Shader;
class SharedMaterialData;
struct ShadowCascadeInfo;
struct ShadowCasterEntry;
struct ShadowCullData;

// The radius a cascade's sphere keeps while it is not fitted.
constexpr float kUnfittedCascadeRadius = -1e9f;

// Fits the header; completes the header's cascadeFence when it returns (as a scheduled job).
// The three steps it runs in order follow.
void ShadowMapCascadeJob(ShadowMapJobHeader* header);
// The light's type, range, shadow settings, position and forward axis into the header.
void TakeShadowLightValues(ShadowMapJobHeader& header);
// Caster entries and parts from the header's node queue, and the caster bounds: those inside the
// camera frustum for a directional light (all casters when none is inside), else all casters.
void GatherShadowCasters(ShadowMapJobHeader& header);
// The light cameras, matrices, spheres, atlas values and caster masks from the casters.
void FitShadowMapCascades(ShadowMapJobHeader& header);

// Copies the projection; reversed: negates elements 2, 6, 10 and 14 (the clip-z row).
void ApplyReversedDepth(bool reversed, const Matrix4x4f& projection, Matrix4x4f& out);

// The texture-space bias: x, y, z scaled by 0.5 and moved by 0.5.
Matrix4x4f GetShadowBiasMatrix();

// The near plane of a spot or point light's shadow projection: max(m_NearPlane, min(0.01 x
// range, 0.1)).
float GetLocalShadowNearPlane(float nearPlane, float range);

// The depth scale factor of the fit: 1 in the close fit; in the stable fit from the far corner of
// the stable projection and the sphere's forward factor of the camera.
float CalculateCascadeDepthScale(int32_t projection, const Matrix4x4f& stableProjection,
                                 const ShadowCullData& cd);

// Sets each caster's cascade mask: bit k cleared when the caster cannot shadow cascade k (outside
// its sphere in the light's plane in the stable fit; outside its caster planes with several
// cascades). One cascade in the close fit leaves every mask at 1.
void CalculateCascadeCasterMasks(ShadowCasterEntry* casters, size_t casterCount,
                                 const ShadowCascadeInfo* cascades, int cascadeCount,
                                 const Matrix4x4f& lightLocalToWorld, const Vector3f& lightDirection,
                                 const ShadowCullData& cd, int32_t projection);

// The sub-shader of shader that draws a caster with material (-1: none): the active one without a
// replacement shader; with one, 0 for a tag below 0, else the replacement's first sub-shader whose
// tag has the material's (or else the shader's) value of it.
int32_t FindShadowCasterSubShader(const Shader& shader, const Shader* replacement, int32_t replacementTag,
                                  const SharedMaterialData& material);

// The points a close-fit cascade is fitted to: the vertices of the slice (8 corners: near 0..3,
// far 4..7) clipped to the receiver box, and for each the point where the ray from it toward the
// light leaves the box. Answers the number written to out (room for kMaxCloseFitPoints).
constexpr int kMaxCloseFitPoints = 512;
int CalculateCloseFitPoints(const Vector3f sliceCorners[8], const Vector3f& lightDirection,
                            const Vector3f& receiverMin, const Vector3f& receiverMax, Vector3f* out);
