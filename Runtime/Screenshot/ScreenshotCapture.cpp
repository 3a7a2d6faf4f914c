/*
 * Turns a recorded request into an image and hands it to the writer thread. A non-empty path in
 * the lazily created state marks a request as pending, and both capture entry points do nothing
 * without one. A factor below 2 reads one finished frame, through the device or the caller's
 * reader; a larger one renders factor x factor shifted passes and interleaves them. Encoding and
 * file output happen in the writer, so a capture reports just read or render failures.
 */
#include <cmath>
#include <cstring>
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Screenshot/Screenshot.h"
#include "Runtime/Screenshot/ScreenshotImage.h"
#include "Runtime/Screenshot/ScreenshotServices.h"
#include "Runtime/Screenshot/ScreenshotWriter.h"

namespace
{
// The anisotropic filtering level both limits get while super-sampled passes render.
constexpr int32_t kSuperSampleAnisotropy = 16;

// Created by the first GetState call and freed by ReleaseScreenshotState. Destroying it also joins
// the writer thread, through the writer's destructor.
struct ScreenshotState
{
    EngineString pendingPath{kMemTexture}; // empty: no capture pending
    int32_t superSize = 0;
    ScreenshotWriter writer;
};

ScreenshotState* s_State = nullptr;

ScreenshotState& GetState()
{
    if (s_State == nullptr)
        s_State = SK_NEW(ScreenshotState, kMemTexture)();
    return *s_State;
}

// A plain file name: scripts may not name another folder, or climb out of Documents.
bool IsPlainFileName(const char* name)
{
    // The null test must come first, as the other tests read the string. The ".." test matches
    // anywhere, so "a..b.png" is refused too.
    return name != nullptr && name[0] != '\0' && std::strcmp(name, ".") != 0 &&
           std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

// What is put back after the passes. The camera is kept by id, not by pointer, because rendering a
// pass may destroy it.
struct CameraState
{
    int32_t id;
    Rectf viewport;
};

// The bias a texture had before the passes, again keyed by id so that a destroyed texture can be
// skipped.
struct TextureState
{
    int32_t id;
    float mipMapBias;
};

// Moves every remembered camera's projection by a sub-pixel offset: (column, row) offset of the
// pass within the s x s grid.
void OffsetCameraProjections(IScreenshotScene& scene, const dynamic_array<CameraState>& cameras,
                             int32_t factor, int32_t column, int32_t row)
{
    for (const CameraState& camera : cameras)
    {
        if (!scene.IsCameraAlive(camera.id))
            continue;
        // Start from the camera's own projection, or the offsets of successive passes would add
        // up.
        scene.ResetCameraProjection(camera.id);
        const Rectf pixels = scene.GetCameraPixelRect(camera.id);
        Matrix4x4f projection = scene.GetCameraProjection(camera.id);
        // Offsets in clip space: (i / s - 0.5) pixels of a camera half as wide as its pixel rect.
        // A camera without pixels gets no offset rather than an infinite one.
        const float dx =
            pixels.width > 0.0f ? (float(column) / float(factor) - 0.5f) / (pixels.width * 0.5f) : 0.0f;
        // Clip space spans 2 units, so one pixel of a 100 pixel high camera is 0.02. With factor
        // 2, row 0 gives (0 - 0.5) / 50 = -0.01, half a pixel, and row 1 gives 0.
        const float dy =
            pixels.height > 0.0f ? (float(row) / float(factor) - 0.5f) / (pixels.height * 0.5f) : 0.0f;
        if (scene.IsCameraOrthographic(camera.id))
        {
            // An orthographic projection has w = 1, so the shift goes straight into the
            // translation elements.
            projection[12] -= dx;
            projection[13] -= dy;
        }
        else
        {
            // These elements are multiplied by view z and the result is divided by w = -z, which
            // flips the sign. Adding here therefore moves the picture the same way as subtracting
            // does in the orthographic case.
            projection[8] += dx;
            projection[9] += dy;
        }
        scene.SetCameraCustomProjection(camera.id, projection);
    }
}

void RenderPass(IScreenshotDevice& device, IScreenshotScene& scene)
{
    scene.RenderCameras();
    // The GUI is drawn in gamma space whatever the frame's setting.
    const bool sRGBWrite = device.GetSRGBWrite();
    // Read after the cameras have rendered and put back before the listeners run, so they see the
    // setting the cameras left.
    device.SetSRGBWrite(false);
    scene.RenderGUI();
    device.SetSRGBWrite(sRGBWrite);
    scene.DisplayRendered();
}

// The device writes 4 bytes per pixel, so the image must already be created as RGBA32 at the size
// to read.
bool ReadbackInto(IScreenshotDevice& device, ScreenshotImage& image)
{
    return device.ReadbackPixels(0, 0, image.GetWidth(), image.GetHeight(), image.GetPixels());
}

// Renders factor x factor passes with sub-pixel offsets and interleaves them into `result`.
bool CaptureSuperSampled(IScreenshotDevice& device, IScreenshotScene& scene, int32_t width, int32_t height,
                         int32_t factor, ScreenshotImage& result)
{
    ScreenshotImage pass;
    // The 64-bit products are tested before the 32-bit ones in Create are evaluated: a side of
    // 134217728 with factor 16 would be 2^31, one more than int32_t holds. Nothing has been
    // changed yet, so returning here needs no restoring.
    if (int64_t(width) * factor > INT32_MAX || int64_t(height) * factor > INT32_MAX ||
        !result.Create(width * factor, height * factor, ScreenshotImageFormat::kRGBA32) ||
        !pass.Create(width, height, ScreenshotImageFormat::kRGBA32))
        return false;

    const bool sRGBWrite = device.GetSRGBWrite();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    scene.GetOnScreenCameras(ids);
    // The list is taken once, before the first pass; a camera created during the passes is neither
    // shifted nor restored.
    dynamic_array<CameraState> cameras(kMemTempAlloc);
    for (int32_t id : ids)
        cameras.push_back(CameraState{id, scene.GetCameraViewport(id)});

    // Sharper textures to match the finer sampling: one mip level less, and log2(s) more.
    ids.clear();
    scene.GetTextures(ids);
    dynamic_array<TextureState> textures(kMemTempAlloc);
    // Factor 2 gives -2 and factor 4 gives -3; a negative bias selects a more detailed mip level.
    const float biasChange = -1.0f - std::log2(float(factor));
    for (int32_t id : ids)
    {
        const float bias = scene.GetTextureMipMapBias(id);
        // The old bias is remembered before it is changed. Textures without mips or of another
        // type keep theirs, and restoring simply sets the same value again.
        textures.push_back(TextureState{id, bias});
        if (scene.GetTextureMipCount(id) > 1 && scene.IsTexture2D(id))
            scene.SetTextureMipMapBias(id, bias + biasChange);
    }

    int32_t minimumAnisotropy = 0;
    int32_t maximumAnisotropy = 0;
    device.GetAnisotropicLimits(minimumAnisotropy, maximumAnisotropy);
    device.SetAnisotropicLimits(kSuperSampleAnisotropy, kSuperSampleAnisotropy);

    // A failed pass ends both loops through this flag instead of returning, so the restoring code
    // below still runs.
    bool captured = true;
    for (int32_t row = 0; row < factor && captured; ++row)
    {
        for (int32_t column = 0; column < factor && captured; ++column)
        {
            // One pass image serves all the passes, so it must be interleaved before the next
            // read-back overwrites it. Factor 2 renders 4 passes, each filling a quarter of the
            // result.
            OffsetCameraProjections(scene, cameras, factor, column, row);
            RenderPass(device, scene);
            captured =
                ReadbackInto(device, pass) && InterleaveSuperSamplePass(pass, factor, column, row, result);
        }
    }

    device.SetAnisotropicLimits(minimumAnisotropy, maximumAnisotropy);
    for (const TextureState& texture : textures)
        if (scene.IsTextureAlive(texture.id))
            scene.SetTextureMipMapBias(texture.id, texture.mipMapBias);
    for (const CameraState& camera : cameras)
    {
        if (!scene.IsCameraAlive(camera.id))
            continue; // destroyed during the passes: nothing to restore
        scene.SetCameraViewport(camera.id, camera.viewport);
        // Drops the offset left by the last pass.
        scene.ResetCameraProjection(camera.id);
    }
    device.SetSRGBWrite(sRGBWrite);
    return captured;
}

// Factors 0 and 1 both mean a plain read-back, which works without a scene; from 2 on the scene is
// required.
bool CaptureFrame(int32_t factor, ScreenshotImage& image)
{
    const ScreenshotServices& services = GetScreenshotServices();
    if (services.screen == nullptr || services.device == nullptr)
        return false;
    const int32_t width = services.screen->GetScreenWidth();
    const int32_t height = services.screen->GetScreenHeight();
    if (factor < 2)
        return image.Create(width, height, ScreenshotImageFormat::kRGBA32) &&
               ReadbackInto(*services.device, image);
    return services.scene != nullptr &&
           CaptureSuperSampled(*services.device, *services.scene, width, height, factor, image);
}
} // namespace

bool RequestScreenshot(const char* fileName, int32_t superSize)
{
    // All refusals come before the state is touched, so a refused request leaves an earlier
    // pending one as it was.
    SK_REFUSE_UNLESS(IsPlainFileName(fileName), false,
                     "Screenshot refused: the file name '%s' must be a plain file name inside the Documents "
                     "folder (no path separator and no \"..\").",
                     fileName != nullptr ? fileName : "");
    const EngineString documents = GetPersistentDataPath();
    EngineString path(kMemTexture);
    SK_REFUSE_IF(documents.empty(), false, "Screenshot refused: the application has no Documents folder.");
    if (!AppendPathNameInsideFolder(documents, EngineString(fileName), path))
        return false;
    ScreenshotState& state = GetState();
    state.pendingPath = path;
    // For example -3 becomes 0 and 40 becomes 16.
    state.superSize =
        superSize < 0 ? 0 : (superSize > kMaxScreenshotSuperSize ? kMaxScreenshotSuperSize : superSize);
    return true;
}

bool IsScreenshotRequested()
{
    return s_State != nullptr && !s_State->pendingPath.empty();
}

// Creates the state when there is none, so there is always a string to refer to. The reference
// ends with ReleaseScreenshotState.
const EngineString& GetPendingScreenshotPath()
{
    return GetState().pendingPath;
}

int32_t GetPendingScreenshotSuperSize()
{
    return GetState().superSize;
}

void CapturePendingScreenshot()
{
    if (!IsScreenshotRequested())
        return;
    ScreenshotState& state = GetState();
    // A copy, so the output name stays fixed even if the pending path changes while the frame
    // renders.
    const EngineString path(state.pendingPath);
    ScreenshotImage image;
    // Start first waits for an earlier write, so a second capture in quick succession blocks here
    // until that file is done.
    if (CaptureFrame(state.superSize, image))
        state.writer.Start(path, image);
    else
        SK_LOG_ERROR("Failed to capture screen shot");
    state.pendingPath.clear();
}

bool CapturePendingScreenshotFromFrame(int32_t width, int32_t height,
                                       const std::function<bool(uint8_t* rgba)>& readBottomUp)
{
    if (!IsScreenshotRequested())
        return false;
    ScreenshotState& state = GetState();
    // The passes take their size from the screen service and their pixels from the device; width,
    // height and the reader are not used here.
    if (state.superSize >= 2)
    {
        const EngineString path(state.pendingPath);
        ScreenshotImage image;
        const bool captured = CaptureFrame(state.superSize, image);
        if (captured)
            state.writer.Start(path, image);
        else
            SK_LOG_ERROR("Failed to capture screen shot");
        state.pendingPath.clear();
        return captured;
    }
    const EngineString path(state.pendingPath);
    state.pendingPath.clear();
    ScreenshotImage image;
    dynamic_array<uint8_t> rows(kMemTexture);
    // An empty std::function tests false, so a missing reader counts as a failed capture and is
    // not called.
    bool captured = width > 0 && height > 0 && readBottomUp &&
                    image.Create(width, height, ScreenshotImageFormat::kRGBA32);
    if (captured)
    {
        rows.resize_uninitialized(image.GetRowBytes() * size_t(height));
        captured = readBottomUp(rows.data());
    }
    if (!captured)
    {
        SK_LOG_ERROR("Failed to capture screen shot");
        return false;
    }
    // Turns the rows over, since the image starts at the top: with height 3, row 0 comes from row
    // 2, row 1 from itself and row 2 from row 0.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.GetPixels() + size_t(y) * image.GetRowBytes(),
                    rows.data() + size_t(height - 1 - y) * image.GetRowBytes(), image.GetRowBytes());
    state.writer.Start(path, image);
    return true;
}

void WaitForScreenshotWriter()
{
    if (s_State != nullptr)
        s_State->writer.Wait();
}

void ReleaseScreenshotState()
{
    if (s_State == nullptr)
        return;
    // The job uses the writer inside this state, so it must end before the state is freed.
    // Clearing the pointer lets a later request create a new one.
    s_State->writer.Wait();
    SK_DELETE(s_State, kMemTexture);
    s_State = nullptr;
}
