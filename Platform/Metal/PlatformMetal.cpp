/*
 * Keeps one process-wide record of the main display's Metal objects and of the settings they are
 * made from. The setters store values that InitializeMetalRendering later turns into a device, a
 * queue and three textures. The getters hand back shared pointers, so a caller can keep an object
 * alive past ShutdownMetalRendering. Shutdown drops the objects but keeps the settings, so the
 * next initialisation uses the same size and format. The frame counters are atomics and the
 * present record sits behind a mutex; the rest has no lock.
 */
#include "Platform/Metal/PlatformMetal.h"
#include <atomic>
#include <mutex>

namespace
{
struct MetalPlatformState
{
    bool requested = false;
    bool deviceAvailable = true;
    bool systemAtLeast8_1 = true;
    int32_t width = 1136;
    int32_t height = 640;
    mtl::PixelFormat drawableFormat = mtl::PixelFormatBGRA8Unorm;
    mtl::DevicePtr device;
    mtl::CommandQueuePtr queue;
    mtl::TexturePtr drawable;
    mtl::TexturePtr depth;
    mtl::TexturePtr stencil;
};
MetalPlatformState& State()
{
    static MetalPlatformState state;
    return state;
}
std::atomic<uint64_t> g_FramesStarted{0};
std::mutex g_PresentLock;
MetalPresentRecord g_LastPresent;
uint64_t g_Presents = 0;
std::atomic<uint64_t> g_FramesEnded{0};
} // namespace

void SetMetalPlatformRequested(bool requested)
{
    State().requested = requested;
}
bool IsMetalPlatformRequested()
{
    return State().requested;
}
int32_t GetMetalPlatformRenderingAPI()
{
    return State().requested ? kPlatformAPIMetal : 3;
}

void SetMetalSystemVersionAtLeast8_1(bool atLeast)
{
    State().systemAtLeast8_1 = atLeast;
}
bool IsMetalSystemVersionAtLeast8_1()
{
    return State().systemAtLeast8_1;
}

void SetMetalDeviceAvailable(bool available)
{
    State().deviceAvailable = available;
}

bool SetMetalScreenSize(int32_t width, int32_t height)
{
    // Both sides are checked before either is stored, so a refused 0 x 16 leaves the previous size
    // whole.
    if (width <= 0 || height <= 0)
        return false;
    State().width = width;
    State().height = height;
    return true;
}

void GetMetalScreenSize(int32_t& width, int32_t& height)
{
    width = State().width;
    height = State().height;
}

void InitializeMetalRendering()
{
    MetalPlatformState& state = State();
    // Returns before touching anything: objects made while a GPU was available stay until
    // shutdown.
    if (!state.deviceAvailable)
        return;
    if (!state.device)
        state.device = std::make_shared<mtl::Device>();
    if (!state.queue)
        state.queue = state.device->newCommandQueue();
    // Repeated calls are cheap, because textures are remade only when the size or format has
    // changed. Testing the drawable is enough, as depth and stencil are made along with it. After
    // SetMetalScreenSize(32, 16) the next call replaces all three and keeps the device and queue.
    if (!state.drawable || state.drawable->width() != uint32_t(state.width) ||
        state.drawable->height() != uint32_t(state.height) ||
        state.drawable->pixelFormat() != state.drawableFormat)
    {
        mtl::TextureDescriptor color;
        color.pixelFormat = state.drawableFormat;
        color.width = uint32_t(state.width);
        color.height = uint32_t(state.height);
        color.usage = 4;
        state.drawable = state.device->newTextureWithDescriptor(color);
        state.drawable->label = "drawable";
        // Copied from the colour descriptor so that size and usage match; only the format changes,
        // here and again for the stencil.
        mtl::TextureDescriptor depth = color;
        depth.pixelFormat = mtl::PixelFormatDepth32Float;
        state.depth = state.device->newTextureWithDescriptor(depth);
        state.depth->label = "drawableDepth";
        depth.pixelFormat = mtl::PixelFormatStencil8;
        state.stencil = state.device->newTextureWithDescriptor(depth);
        state.stencil->label = "drawableStencil";
    }
}

void ShutdownMetalRendering()
{
    MetalPlatformState& state = State();
    state.drawable.reset();
    state.depth.reset();
    state.stencil.reset();
    state.queue.reset();
    state.device.reset();
}

mtl::DevicePtr GetMetalDevice()
{
    return State().device;
}
mtl::CommandQueuePtr GetMainDisplayCommandQueue()
{
    return State().queue;
}
mtl::TexturePtr GetMainDisplayDrawable()
{
    return State().drawable;
}
mtl::TexturePtr GetMainDisplayDepthTexture()
{
    return State().depth;
}

void MetalStartFrameRendering()
{
    g_FramesStarted.fetch_add(1);
}
void MetalEndFrameRendering()
{
    g_FramesEnded.fetch_add(1);
}
uint64_t GetMetalFramesStarted()
{
    return g_FramesStarted.load();
}
uint64_t GetMetalFramesEnded()
{
    return g_FramesEnded.load();
}
mtl::TexturePtr GetMainDisplayStencilTexture()
{
    return State().stencil;
}

void SetMetalDrawablePixelFormat(mtl::PixelFormat format)
{
    State().drawableFormat = format;
}

void MetalPresentCallback(const MetalPresentRecord& record)
{
    // Record and count change under one lock. A caller that fetches them with two calls may still
    // see a present land in between.
    std::lock_guard<std::mutex> lock(g_PresentLock);
    g_LastPresent = record;
    ++g_Presents;
}
MetalPresentRecord GetLastMetalPresentRecord()
{
    std::lock_guard<std::mutex> lock(g_PresentLock);
    return g_LastPresent;
}
uint64_t GetMetalPresentCount()
{
    std::lock_guard<std::mutex> lock(g_PresentLock);
    return g_Presents;
}
