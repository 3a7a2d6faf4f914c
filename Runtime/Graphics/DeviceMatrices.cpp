/*
 * Builds pixel-space projections and viewports for full-screen drawing and derives the camera's
 * clip planes from the device's matrices. A caller saves the view and projection in a
 * DeviceViewProjMatricesState, loads a pixel matrix and draws; the end of the scope puts the
 * matrices back and recomputes the planes from them.
 */
#include "Runtime/Graphics/DeviceMatrices.h"
#include <cmath>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/ScreenManager.h"

void CalculateProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    // A point is inside when -w <= x <= w, and likewise for y and z, so each plane is the last row
    // plus or minus another row. For an identity matrix the first is (1, 0, 0, 1), meaning x + 1
    // >= 0.
    const Vector4f sums[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f n(sums[i].x, sums[i].y, sums[i].z);
        const float length = Magnitude(n);
        // The distance is scaled along with the normal, or the plane would move. A zero normal
        // gives a zero plane instead of a division by zero.
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        planes[i] = Plane(n * scale, sums[i].w * scale);
    }
}

void SetDeviceCameraClipPlanes(GfxDevice& device)
{
    static int32_t first = -1;
    // The index is looked up until it is found and then kept; the six planes go into consecutive
    // entries from there.
    if (first < 0 && !FindBuiltinVectorParam("vexel_CameraWorldClipPlanes0", &first))
        return;
    Plane planes[6];
    CalculateProjectionPlanes(device.GetProjectionMatrix() * device.GetViewMatrix(), planes);
    for (int i = 0; i < 6; ++i)
        device.GetBuiltinParamValues().vectors[first + i] =
            Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
}

Matrix4x4f CalculatePixelOrthoMatrix(const Rectf& rect)
{
    Matrix4x4f m;
    m.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return m;
}

void LoadPixelOrthoMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity)
{
    device.SetProjectionMatrix(CalculatePixelOrthoMatrix(rect));
    if (setViewToIdentity)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void SetupPixelCorrectFullScreen(GfxDevice& device)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    const float width = float(screen->GetWidth());
    const float height = float(screen->GetHeight());
    device.SetViewport(RectInt{0, 0, int32_t(width + 0.5f), int32_t(height + 0.5f)});
    LoadPixelOrthoMatrix(Rectf(0.0f, 0.0f, width, height), device, true);
}

RectInt RoundViewportRect(const Rectf& rect)
{
    RectInt out;
    // Floor, unlike a plain cast, also rounds negatives down: -0.7 becomes -1, not 0.
    out.x = int32_t(std::floor(rect.x + 0.5f));
    out.y = int32_t(std::floor(rect.y + 0.5f));
    // Rounding the edges instead of the size keeps neighbours free of gaps. Spans 0 to 10.5 and
    // 10.5 to 21 become 0 to 11 and 11 to 21, with widths 11 and 10.
    out.width = int32_t(std::floor(rect.x + rect.width + 0.5f)) - out.x;
    out.height = int32_t(std::floor(rect.y + rect.height + 0.5f)) - out.y;
    return out;
}

void SetViewportFromRect(const Rectf& rect, GfxDevice& device)
{
    device.SetViewport(RoundViewportRect(rect));
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    // Must come last, since the planes are computed from the matrices just restored.
    SetDeviceCameraClipPlanes(m_Device);
}
