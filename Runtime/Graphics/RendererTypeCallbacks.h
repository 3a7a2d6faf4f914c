#pragma once
// Per-renderer-type camera callbacks: a renderer class registers functions for its renderer type
// (0 to 9) that the render loops call with a list of renderers of that type: after a camera has
// culled (its visible renderers and its world-to-camera matrix), when shadow casters are gathered
// for a light (the casters and the light view's matrix), and for a single renderer drawn on its
// own (a list of one, the current camera and its world-to-camera matrix). Trails build their
// strips here.
//
// At most 64 callbacks per type; one more logs "Callback registration failed. Increase
// kMaxCallback." and is not stored.
//
// Thread rules: registration at class initialisation and clean-up, calls on the main thread.
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"

class BaseRenderer;

constexpr uint32_t kRendererCallbackTypeCount = 10;

// What the callbacks read of the camera that draws.
struct RendererCallbackCamera
{
    uint32_t cullingMask = 0xFFFFFFFFu;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
};

using RendererTypeCallback = void (*)(BaseRenderer* const* renderers, int32_t count,
                                      const RendererCallbackCamera& camera, const Matrix4x4f& worldToView);

// False for a type of 10 or above, or a full array.
bool RegisterRendererTypeCallback(uint32_t rendererType, RendererTypeCallback callback);
void UnregisterRendererTypeCallback(uint32_t rendererType, RendererTypeCallback callback);
// Calls the type's callbacks in registration order; answers how many ran.
int InvokeRendererTypeCallbacks(uint32_t rendererType, BaseRenderer* const* renderers, int32_t count,
                                const RendererCallbackCamera& camera, const Matrix4x4f& worldToView);
