#pragma once
// The deferred shading loop's bookkeeping of objects: the stencil bits of the layers some light
// excludes (LayerStencilBits), the classification of the sorted opaque objects into G-buffer
// objects and forward leftovers (ClassifyDeferredObjects, the body of the loop's classification
// job), the object order (CompareDeferredObjects) and the G-buffer pass's chunks.
//
// Thread rules: plain functions over the data they are given; the classification writes only its
// output and the leftover list, so it runs as a job once the sort job that permuted the order is
// done, and nobody reads its outputs before its fence.
#include <cstdint>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

class Shader;
struct RenderNode;

// Stencil bits of the deferred path (8-bit stencil buffer).
enum : uint32_t
{
    kDeferredStencilNonBackground = 0x80,  // covered by a deferred object
    kDeferredStencilNotLightmapped = 0x40, // neither lightmapped nor lit by light probes
    kDeferredStencilBeyondShadows = 0x20,  // beyond the shadow distance
    kDeferredStencilScratch = 0x10,        // the light and probe volumes' marking bit
    kDeferredStencilGBufferWriteMask = 0xEF,
};

// The stencil bits 3..0 of the first four layers of the excluded mask, from layer 0 upward.
struct LayerStencilBits
{
    uint32_t excludedLayerMask = 0;
    int32_t stencilBit[32];
    // The layers in the mask (may exceed 4).
    int32_t count = 0;

    LayerStencilBits();
    void Build(uint32_t mask);
};

// The layers at least one light excludes: the complement of the AND of the lights' culling masks,
// leaving lights with mask 0 out; 0 without such a light.
uint32_t CalculateExcludedLayerMask(const uint32_t* cullingMasks, int32_t count);

// The G-buffer pass's chunks: chunk size max(objects / jobs + 1, 128), ranges [first, end) while
// first < objects, at least one (empty) range for no objects.
struct GBufferChunkRange
{
    int32_t first = 0;
    int32_t end = 0;
};
void SplitGBufferChunks(int32_t objectCount, int32_t jobs, dynamic_array<GBufferChunkRange>& out);

// The G-buffer's targets for one camera render: formats 0, 0, then 8 for targets 2 and 3 where the
// device has render-texture format 8 (else 0); with HDR target 3 is the camera target, so three
// temporary targets. The camera's clear flags 4 (clear nothing) keep depth and stencil: the targets
// are bound with flags 4 and only the colours are cleared (clear flag 1), else flags 12 and colour,
// depth and stencil (7); HDR adds target flag 1. The colours clear to (0, 0, 0, 0).
struct GBufferTargetPlan
{
    int32_t formats[4] = {0, 0, 0, 0};
    int32_t temporaryTargets = 4;
    bool cameraTargetIsLightingBuffer = false;
    uint32_t targetFlags = 12;
    uint32_t clearFlags = 7;
};
GBufferTargetPlan PlanGBufferTargets(bool hdr, bool supportsFormat8, int32_t cameraClearFlags);

// The first sub-shader of the shader's runtime record with a pass of light mode "DEFERRED"; -1
// without one.
int32_t FindDeferredSubShader(const Shader& shader);
// The first sub-shader with a pass of that light mode; -1 without one ("PREPASSBASE" finds the
// legacy deferred sub-shader).
int32_t FindSubShaderWithLightMode(const Shader& shader, int32_t lightMode);

// Object flags of the classification, one byte per position in the sorted order.
enum : uint8_t
{
    kDeferredObjectInShadowRange = 1,
    kDeferredObjectDrawnForward = 2,
};

struct DeferredClassificationInput
{
    const RenderObjectData* objects = nullptr;
    const RenderNode* nodes = nullptr;
    // Positions into objects, in sorted order.
    const uint32_t* order = nullptr;
    int32_t count = 0;
    float shadowDistance = 0.0f;
    Matrix4x4f viewMatrix;
    // The main light is mixed (its lightmapping mode is 1): lightmapped or probe-lit objects are
    // drawn forward.
    bool mixedMainLight = false;
    bool lightProbesAvailable = false;
    bool customProbesAvailable = false;
    // The deferred sub-shader of an object whose own index is -1 (FindDeferredSubShader when null).
    int32_t (*deferredSubShader)(const Shader& shader) = nullptr;
};

struct DeferredClassification
{
    dynamic_array<uint8_t> flags{kMemTempJobAlloc};
    // Empty: minimum +inf, maximum -inf on every axis.
    Vector3f receiverMin;
    Vector3f receiverMax;
    bool forwardObjectsReceiveShadows = false;

    DeferredClassification();
    bool HasReceiverBounds() const;
};

// Appends the objects drawn forward to leftovers, in sorted order, and fills out.
void ClassifyDeferredObjects(const DeferredClassificationInput& input,
                             dynamic_array<RenderObjectData>& leftovers, DeferredClassification& out);

// The deferred loop's object order: true when a goes before b.
struct CompareDeferredObjects
{
    const RenderObjectData* objects = nullptr;
    const RenderNode* nodes = nullptr;
    bool frontToBack = true;
    bool operator()(uint32_t a, uint32_t b) const;
};
