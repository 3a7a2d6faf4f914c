#pragma once
// Full-screen and pixel orthographic matrices and the records that save and restore the render
// device's matrices around full-screen draws (blits, skyboxes, quads), so that a camera's matrices
// and its clip-plane values ("vexel_CameraWorldClipPlanes0".."5") are intact afterwards.
// DeviceMVPMatricesState (DrawHelpers.h) saves world, view and projection; DeviceViewProjMatricesState
// view and projection. Both restore when their scope ends, also when it is left early.
//
// Thread rules: the thread that uses the device.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Rectf.h"

class GfxDevice;

// The six planes (left, right, bottom, top, near, far) of a view-projection matrix, normals inward
// and of unit length.
void CalculateProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);
// Writes the planes of the device's projection x view into its clip-plane built-ins.
void SetDeviceCameraClipPlanes(GfxDevice& device);
// Orthographic over the rectangle, near -1, far 100.
Matrix4x4f CalculatePixelOrthoMatrix(const Rectf& rect);
void LoadPixelOrthoMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity);
// The whole screen of the screen manager in pixels: viewport (0, 0, width + 0.5 and height + 0.5
// truncated), the pixel orthographic matrix over it and an identity view. Nothing without a
// screen manager.
void SetupPixelCorrectFullScreen(GfxDevice& device);
// The device viewport: x, y rounded half up, width and height from the rounded right and top edges.
RectInt RoundViewportRect(const Rectf& rect);
void SetViewportFromRect(const Rectf& rect, GfxDevice& device);

class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
