#pragma once
// What the screenshot capture needs of its neighbours: the screen's size, the render device's
// back-buffer read-back and state, and the scene's cameras, textures and frame rendering. The
// render device, screen manager and render loop install their side (EngineServices::screenshot, a
// record that outlives its installation) when they exist; without a screen and a device no capture can be made (the request is dropped
// with an error), without a scene a super-sampled capture cannot render its passes.
//
// Cameras and textures are named by instance id: objects may be destroyed while a capture renders
// its passes, and an id that no longer names a live object is skipped.
//
// Thread rules: main thread; installed at start-up and removed at shutdown.
#include <cstdint>
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Engine/EngineServices.h"

class IScreenshotScreen
{
public:
    virtual ~IScreenshotScreen() = default;
    // The screen's size in pixels.
    virtual int32_t GetScreenWidth() const = 0;
    virtual int32_t GetScreenHeight() const = 0;
};

class IScreenshotDevice
{
public:
    virtual ~IScreenshotDevice() = default;
    // Reads width x height pixels of the back buffer, starting at pixel (x, y), into `rgba`: 4
    // bytes per pixel in the order r, g, b, a, rows one after another, the first row being the top
    // row of the picture. False when the pixels cannot be read.
    virtual bool ReadbackPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) = 0;
    virtual bool GetSRGBWrite() const = 0;
    virtual void SetSRGBWrite(bool enabled) = 0;
    // The global anisotropic filtering limits (minimum and maximum level).
    virtual void GetAnisotropicLimits(int32_t& minimum, int32_t& maximum) const = 0;
    virtual void SetAnisotropicLimits(int32_t minimum, int32_t maximum) = 0;
};

class IScreenshotScene
{
public:
    virtual ~IScreenshotScene() = default;

    // The cameras that render to the screen, in render order.
    virtual void GetOnScreenCameras(dynamic_array<int32_t>& cameraIDs) = 0;
    virtual bool IsCameraAlive(int32_t cameraID) = 0;
    // Normalized viewport rectangle (0..1 of the screen).
    virtual Rectf GetCameraViewport(int32_t cameraID) = 0;
    virtual void SetCameraViewport(int32_t cameraID, const Rectf& viewport) = 0;
    // Back to the projection the camera computes itself.
    virtual void ResetCameraProjection(int32_t cameraID) = 0;
    // The camera's rectangle in pixels.
    virtual Rectf GetCameraPixelRect(int32_t cameraID) = 0;
    virtual bool IsCameraOrthographic(int32_t cameraID) = 0;
    virtual Matrix4x4f GetCameraProjection(int32_t cameraID) = 0;
    virtual void SetCameraCustomProjection(int32_t cameraID, const Matrix4x4f& projection) = 0;

    // Every texture object (Texture and its derived classes).
    virtual void GetTextures(dynamic_array<int32_t>& textureIDs) = 0;
    virtual bool IsTextureAlive(int32_t textureID) = 0;
    virtual float GetTextureMipMapBias(int32_t textureID) = 0;
    // Sets the bias and applies the texture's settings.
    virtual void SetTextureMipMapBias(int32_t textureID, float bias) = 0;
    virtual int32_t GetTextureMipCount(int32_t textureID) = 0;
    virtual bool IsTexture2D(int32_t textureID) = 0;

    // One frame of display 0: the render hooks and the cameras.
    virtual void RenderCameras() = 0;
    // The immediate-mode GUI of display 0 (the capture switches sRGB writing off around it).
    virtual void RenderGUI() = 0;
    // Tells the display-rendered listeners of display 0 that the frame is complete.
    virtual void DisplayRendered() = 0;
};

struct ScreenshotServices
{
    IScreenshotScreen* screen = nullptr;
    IScreenshotDevice* device = nullptr;
    IScreenshotScene* scene = nullptr;
};

// The installed record, or an empty one.
inline const ScreenshotServices& GetScreenshotServices()
{
    static const ScreenshotServices kNone;
    const ScreenshotServices* services = GetEngineServices().screenshot;
    return services != nullptr ? *services : kNone;
}
