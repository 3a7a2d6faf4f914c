#pragma once
// Shadow map preparation: once per light with a shadow map in a camera's frame, PrepareShadowMap
// waits for the light's caster culling, lets the registered modules see the casters (the
// after-culling and per-renderer-type callbacks), builds the light's ShadowMapJobHeader (cull data
// copy, shadow settings, cascade split borders, the casters' render node queue, map size and
// format) and schedules the cascade fitting job. A null result means no shadow map for the light
// this frame: empty receiver bounds, no caster, no usable cube format for a point light, or a
// caster queue that received no node. No message is logged for any of them.
//
// Thread rules: main thread. It blocks on the light's caster culling fence and on the node-queue
// jobs; the callbacks run on the main thread.
#include <cstdint>
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2f.h"

class CullResults;
struct GraphicsCaps;
class SharedLightData;
class ShadowMapJobHeader;
struct ActiveLight;

// Shadow-map texel counts.
constexpr int32_t kMinSpotShadowMapSize = 16;
constexpr int32_t kMinDirectionalShadowMapSize = 32;
constexpr int32_t kMinPointShadowMapSize = 16;
constexpr int32_t kOtherLightShadowMapSize = 128;
// Devices with less video memory (MB) get the smaller limits.
constexpr float kShadowMapLargeMemoryMB = 480.0f;

// Empty: min all +infinity or max all -infinity (one finite component makes it not empty).
bool IsEmptyShadowReceiverBounds(const MinMaxAABB& bounds);

// The smallest power of two >= v (v >= 1); 0 stays 0.
uint32_t NextShadowMapPowerOfTwo(uint32_t v);

// The edge length of the light's map: the custom resolution (>= 1) rounded up to a power of two,
// else the automatic size from the camera's pixels (and the light's screen share for spot and
// point lights) shifted down by the resolution shift; clamped below by the type's minimum and
// above by the memory and device limits.
int32_t CalculateShadowMapSize(const ShadowCullData& data, int32_t lightType, const Vector2f& screenSize,
                               int32_t resolutionShift, int32_t customResolution);

// The cascade count and the split borders of the header: directional lights on perspective
// cameras get the quality level's cascades when the tier uses cascaded maps, every other case one
// cascade; the slots beyond the count continue by factors of 1.01.
void CalculateShadowCascadeSplits(ShadowMapJobHeader& header, int32_t lightType, const ShadowQuality& quality,
                                  bool tierUsesCascades);

// The render-texture format of a point light's cube map: format 0 when the device stores cube
// shadow maps as colour (it must support format 0), else the first supported of 14, 12 and 15;
// -1 when the device cannot render to cubemaps or none fits.
int32_t ChooseCubeShadowMapFormat(const GraphicsCaps& caps);

// Calls the per-renderer-type callbacks (types 0..9) with the casters of each type, the render
// manager's current camera and the light's world-to-local matrix.
void InvokeShadowCasterTypeCallbacks(const IndexList lists[kSceneNodeListCount], const ShadowCullData& data,
                                     const SharedLightData& light);

// The light's header with its cascade job scheduled, or null. receiverBounds must stay valid until
// the header's cascadeFence is done.
ShadowMapJobHeader* PrepareShadowMap(CullResults& results, const ActiveLight& light,
                                     const MinMaxAABB& receiverBounds);
