/*
 * Answers a capture's questions from plain fields and maps that a test fills in beforehand.
 * RenderCameras advances the pass count, ReadbackPixels derives its pixels from that count, and
 * the camera and texture setters store the new value next to a history that the test compares
 * afterwards.
 */
#include "Runtime/Screenshot/Tests/FakeScreenshotFrame.h"
#include "Runtime/Engine/EngineServices.h"

FakeScreenshotFrame::FakeScreenshotFrame(int32_t inWidth, int32_t inHeight) : width(inWidth), height(inHeight)
{
}

// The services point into this object, so it has to stay alive and in place while it is installed.
void FakeScreenshotFrame::Install()
{
    m_Services.screen = this;
    m_Services.device = this;
    m_Services.scene = this;
    GetEngineServices().screenshot = &m_Services;
}

FakeScreenshotFrame::~FakeScreenshotFrame()
{
    // A frame installed later keeps its place, since the pointer is cleared only while it still
    // refers to this object.
    if (GetEngineServices().screenshot == &m_Services)
        GetEngineServices().screenshot = nullptr;
}

Matrix4x4f FakeScreenshotFrame::AutomaticProjection()
{
    Matrix4x4f projection;
    projection.SetIdentity();
    // Entries 8, 9, 12 and 13, where sub-pixel offsets go, keep the identity's zero.
    projection[10] = -1.5f;
    return projection;
}

bool FakeScreenshotFrame::ReadbackPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* rgba)
{
    // Counted before the checks, so a refused read counts too.
    ++readbacks;
    if (readbackFails || x != 0 || y != 0 || w > width || h > height)
        return false;
    // The pass rendered last; a plain capture reads the frame rendered before it (pass 0).
    const int pass = passesRendered == 0 ? 0 : passesRendered - 1;
    for (int32_t row = 0; row < h; ++row)
    {
        for (int32_t column = 0; column < w; ++column, rgba += 4)
        {
            rgba[0] = uint8_t(row);
            rgba[1] = uint8_t(column);
            rgba[2] = uint8_t(pass);
            rgba[3] = uint8_t(255 - pass);
        }
    }
    return true;
}

void FakeScreenshotFrame::GetAnisotropicLimits(int32_t& minimum, int32_t& maximum) const
{
    minimum = anisotropyMinimum;
    maximum = anisotropyMaximum;
}

void FakeScreenshotFrame::SetAnisotropicLimits(int32_t minimum, int32_t maximum)
{
    anisotropyMinimum = minimum;
    anisotropyMaximum = maximum;
}

void FakeScreenshotFrame::GetOnScreenCameras(dynamic_array<int32_t>& ids)
{
    // The map yields ids in ascending order, and they are appended to what the caller's array
    // holds.
    for (const auto& [id, camera] : cameras)
        if (camera.alive)
            ids.push_back(id);
}

void FakeScreenshotFrame::SetCameraViewport(int32_t id, const Rectf& viewport)
{
    Camera& camera = cameras[id];
    if (!camera.alive)
        ++changesToDeadCameras;
    camera.viewport = viewport;
}

void FakeScreenshotFrame::ResetCameraProjection(int32_t id)
{
    Camera& camera = cameras[id];
    if (!camera.alive)
        ++changesToDeadCameras;
    // A reset leaves projectionsSet alone, so that history holds custom projections and nothing
    // else.
    camera.customProjection = false;
    camera.projection = AutomaticProjection();
}

void FakeScreenshotFrame::SetCameraCustomProjection(int32_t id, const Matrix4x4f& projection)
{
    Camera& camera = cameras[id];
    if (!camera.alive)
        ++changesToDeadCameras;
    camera.customProjection = true;
    camera.projection = projection;
    camera.projectionsSet.push_back(projection);
}

void FakeScreenshotFrame::GetTextures(dynamic_array<int32_t>& ids)
{
    for (const auto& [id, texture] : textures)
        if (texture.alive)
            ids.push_back(id);
}

void FakeScreenshotFrame::SetTextureMipMapBias(int32_t id, float bias)
{
    textures[id].mipMapBias = bias;
    // Restoring an unchanged bias is recorded as well.
    textures[id].biasesSet.push_back(bias);
}

void FakeScreenshotFrame::RenderCameras()
{
    anisotropyDuringPasses.push_back(anisotropyMaximum);
    ++passesRendered;
    // Checked after the count rises: with destroyAfterPasses at 2 the camera still takes part in
    // the second pass. A negative value keeps it alive.
    for (auto& [id, camera] : cameras)
        if (camera.destroyAfterPasses >= 0 && passesRendered >= camera.destroyAfterPasses)
            camera.alive = false;
}
