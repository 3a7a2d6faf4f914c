#pragma once
// On-demand and cubemap camera rendering: the snapshot of device and shader state taken around an
// on-demand render (CameraRenderState), a camera's own matrix state (CameraMatrices), the view
// bases of the six cubemap faces, and the texts cubemap rendering logs. The operations themselves
// are members of Camera (Camera::SaveRenderState, RestoreRenderState, RenderImmediately,
// RenderToCubemap; CameraOnDemandRender.cpp).
//
// Cubemap faces 0 to 5 are +X, -X, +Y, -Y, +Z, -Z; face i's view matrix has the three rows of
// CubemapFaceBases[i] as its rotation rows, times a translation by minus the camera position. A
// face mask bit i selects face i.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3f.h"

// Nine floats per face, row by row: face i's rows are (b[0], b[1], b[2]), (b[3], b[4], b[5]),
// (b[6], b[7], b[8]).
extern const float CubemapFaceBases[6][9];
// The world-to-camera matrix of face `face` for a camera at `position`.
Matrix4x4f GetCubemapFaceViewMatrix(int face, const Vector3f& position);

// The texts of Camera::RenderToCubemap (errors).
extern const char* const
    kCubemapNotReadableMessage; // "Unable to render to cubemap, make sure it's marked as'Readable'"
extern const char* const
    kCubemapFormatMessage; // "Unsupported cubemap format - needs to be RGBA32, ARGB32 or RGB24"
extern const char* const kRenderTextureNotCubeMessage; // "Render texture must be a cubemap"
extern const char* const
    kNoCubemapTargetMessage; // "A valid Cubemap texture or render texture must be provided"
extern const char* const
    kCubemapTemporaryMessage; // "Error while rendering to cubemap - failed to get temporary render texture"

// One texture value of the pass context: whether the name was set and its slot.
struct SavedTextureValue
{
    bool present = false;
    ShaderPropertyTexture slot;
};

// What an on-demand render changes on the device and in the pass context.
struct CameraRenderState
{
    RectInt viewport;
    RectInt scissorRect;
    bool scissorEnabled = false;
    // Instance ids: the active render texture (0: the back buffer) and the current camera.
    int32_t activeRenderTexture = 0;
    int32_t currentCamera = 0;
    bool sRGBWrite = false;
    Matrix4x4f viewMatrix;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    // "_CameraDepthTexture" and "_CameraDepthNormalsTexture".
    SavedTextureValue depthTexture;
    SavedTextureValue depthNormalsTexture;
};

// A camera's own matrix state, saved and restored by the render loops.
struct CameraMatrices
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f secondProjection;
    bool implicitWorldToCamera = true;
    bool implicitProjection = true;
    bool implicitSecondProjection = true;
};

// Render flags of Camera::RenderImmediately.
enum CameraImmediateRenderFlags : uint32_t
{
    // The script Render call's flags.
    kRenderImmediateScript = 4,
    // Leaves the device and pass-context state as the render leaves it (no snapshot).
    kRenderImmediateKeepState = 16,
};
