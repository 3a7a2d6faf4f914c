#pragma once
// A fake frame for the screenshot tests, standing in for the screen manager, the render device
// and the render loop until they land. Every rendered pass (RenderCameras) gets a number k from
// 0; the back buffer then reads pixel (row r, column c) as (r, c, k, 255 - k), so a test can tell
// which pass and which pixel ended up where. It records what the capture did to the cameras, the
// textures and the device state.
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Screenshot/ScreenshotServices.h"

class FakeScreenshotFrame : public IScreenshotScreen, public IScreenshotDevice, public IScreenshotScene
{
public:
    struct Camera
    {
        bool alive = true;
        bool orthographic = false;
        Rectf viewport{0.0f, 0.0f, 1.0f, 1.0f};
        Rectf pixelRect;
        bool customProjection = false;
        Matrix4x4f projection{};
        std::vector<Matrix4x4f> projectionsSet; // every custom projection, in order
        int destroyAfterPasses = -1;            // dies once this many passes have rendered
    };
    struct Texture
    {
        bool alive = true;
        float mipMapBias = 0.0f;
        int32_t mipCount = 1;
        bool is2D = true;
        std::vector<float> biasesSet;
    };

    FakeScreenshotFrame(int32_t width, int32_t height);
    // Installs the fake as all three services; the destructor removes them.
    void Install();
    ~FakeScreenshotFrame() override;

    // The automatic projection of every camera: the identity with a recognisable entry.
    static Matrix4x4f AutomaticProjection();

    int32_t width;
    int32_t height;
    bool readbackFails = false;
    bool sRGBWrite = true;
    int32_t anisotropyMinimum = 1;
    int32_t anisotropyMaximum = 9;
    std::map<int32_t, Camera> cameras;
    std::map<int32_t, Texture> textures;

    int passesRendered = 0;
    int readbacks = 0;
    std::vector<bool> sRGBDuringGUI;
    std::vector<int32_t> anisotropyDuringPasses;
    std::vector<int> displayRenderedAfterPass;

    // IScreenshotScreen
    int32_t GetScreenWidth() const override { return width; }
    int32_t GetScreenHeight() const override { return height; }

    // IScreenshotDevice
    bool ReadbackPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* rgba) override;
    bool GetSRGBWrite() const override { return sRGBWrite; }
    void SetSRGBWrite(bool enabled) override { sRGBWrite = enabled; }
    void GetAnisotropicLimits(int32_t& minimum, int32_t& maximum) const override;
    void SetAnisotropicLimits(int32_t minimum, int32_t maximum) override;

    // IScreenshotScene
    void GetOnScreenCameras(dynamic_array<int32_t>& ids) override;
    bool IsCameraAlive(int32_t id) override { return cameras.count(id) != 0 && cameras[id].alive; }
    Rectf GetCameraViewport(int32_t id) override { return cameras[id].viewport; }
    void SetCameraViewport(int32_t id, const Rectf& viewport) override;
    void ResetCameraProjection(int32_t id) override;
    Rectf GetCameraPixelRect(int32_t id) override { return cameras[id].pixelRect; }
    bool IsCameraOrthographic(int32_t id) override { return cameras[id].orthographic; }
    Matrix4x4f GetCameraProjection(int32_t id) override { return cameras[id].projection; }
    void SetCameraCustomProjection(int32_t id, const Matrix4x4f& projection) override;
    void GetTextures(dynamic_array<int32_t>& ids) override;
    bool IsTextureAlive(int32_t id) override { return textures.count(id) != 0 && textures[id].alive; }
    float GetTextureMipMapBias(int32_t id) override { return textures[id].mipMapBias; }
    void SetTextureMipMapBias(int32_t id, float bias) override;
    int32_t GetTextureMipCount(int32_t id) override { return textures[id].mipCount; }
    bool IsTexture2D(int32_t id) override { return textures[id].is2D; }
    void RenderCameras() override;
    void RenderGUI() override { sRGBDuringGUI.push_back(sRGBWrite); }
    void DisplayRendered() override { displayRenderedAfterPass.push_back(passesRendered); }

    // Viewport changes made to a camera after it died (there should be none).
    int changesToDeadCameras = 0;

private:
    ScreenshotServices m_Services;
};
