#pragma once
// The deferred reflections' plan for one reflection probe box: its box scale, whether it is drawn
// as a full-screen quad ("_LightAsQuad" 1, the box holds the whole view depth range), whether its
// volume is marked in the stencil first (the box crosses neither the near nor the far plane),
// whether its back faces are drawn (front culling, depth compare Greater: the near plane lies in
// the box's sphere) and the stencil state of its draw; and the reflection buffer's format.
//
// Thread rules: plain values and functions.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

// 2 for an HDR camera on a device with render-texture format 2; else 8 when the device has format
// 8; else 0.
int32_t ChooseReflectionBufferFormat(bool hdr, bool supportsFormat2, bool supportsFormat8);

struct ReflectionProbeBox
{
    Vector3f center;
    Vector3f extents;
    float blendDistance = 0.0f;
};

struct ReflectionProbeView
{
    Vector3f cameraPosition;
    // The camera's z axis in the world (the third column of its camera-to-world matrix).
    Vector3f axis;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

struct ReflectionProbePlan
{
    // The box matrix's scale on each axis: 2 (extents + blend distance).
    Vector3f boxScale;
    bool asQuad = false;
    bool markVolume = false;
    bool drawBackFaces = false;
    GfxStencilStateDesc stencil;
    uint8_t stencilReference = 0;
    // "vexel_SpecCube1_ProbePosition": the blend distance, at least 0.001, in w.
    Vector4f blendValues;
};

ReflectionProbePlan PlanReflectionProbe(const ReflectionProbeBox& box, const ReflectionProbeView& view);

// The deferred reflections' probe order (later probes are drawn over earlier ones): true when a
// goes first, that is when its importance is lower, or, of equal importance, when its box's size
// (squared length of its extents) is larger.
bool CompareReflectionProbes(const Vector3f& extentsA, int32_t importanceA, const Vector3f& extentsB,
                             int32_t importanceB);
