#include "Player/Display/PlayerDisplayEngine.h"
#include <algorithm>
#include "Player/Display/DisplayListScripting.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Screenshot/Screenshot.h"

namespace
{
constexpr int32_t kMaxDisplaySamples = 4;

// Fills a wrapper record from the description; the GL objects are set by the caller.
void DescribeSurface(RenderSurfaceBase& surface, bool isColor, const DisplaySurfaceDesc& desc)
{
    surface.width = desc.width;
    surface.height = desc.height;
    surface.depth = std::max(desc.depth, 1);
    surface.samples = std::max(desc.samples, 1);
    surface.dim = kTexDim2D;
    surface.colorSurface = isColor ? 1 : 0;
    surface.backBuffer = 0;
    surface.flags = 0;
}

// The texture-table entry of a wrapped display texture goes with its wrapper.
void ForgetWrappedTexture(RenderSurfaceGLES& surface)
{
    if (surface.textureID == 0)
        return;
    TextureTableGLES& table = GetTextureTableGLES();
    if (const TextureRecordGLES* record = table.Find(surface.textureID);
        record != nullptr && record->external)
        table.Erase(surface.textureID);
}
} // namespace

int32_t GetQualityAntiAliasing(const QualitySettings* settings, int32_t fallback)
{
    const int32_t value = settings != nullptr && !settings->GetLevels().empty()
                              ? settings->GetCurrent().antiAliasing
                              : fallback;
    return std::clamp(value, 0, kMaxDisplaySamples);
}

void GetRenderingSize(int32_t& width, int32_t& height)
{
    const ScreenState& state = GetScreenState();
    const bool requested = state.requestedWidth > 0 && state.requestedHeight > 0;
    width = requested ? state.requestedWidth : state.width;
    height = requested ? state.requestedHeight : state.height;
}

RenderSurfaceBase* CreateSurfaceWithoutStorage(GfxDeviceGLES* device, RenderSurfaceBase* surface,
                                               bool isColor, const DisplaySurfaceDesc& desc)
{
    const int32_t api = VexelSelectedRenderingAPI();
    if (surface == nullptr)
    {
        if ((api != kDisplayAPIOpenGLES2 && api != kDisplayAPIOpenGLES3) || device == nullptr)
            return nullptr;
        surface = device->AllocRenderSurface(isColor);
    }
    else if (device != nullptr)
    {
        device->DestroyRenderSurfacePlatform(surface);
        ForgetWrappedTexture(*static_cast<RenderSurfaceGLES*>(surface));
    }
    RenderSurfaceGLES& gles = *static_cast<RenderSurfaceGLES*>(surface);
    DescribeSurface(gles, isColor, desc);
    gles.textureID = 0;
    gles.textureName = 0;
    gles.renderbuffer = 0;
    gles.stencilRenderbuffer = 0;
    gles.sharedCounter = nullptr;
    gles.flags |= kSurfaceNoStorage;
    return surface;
}

void PlayerDisplayEngine::SyncDeviceContext()
{
    if (m_Device == nullptr)
        return;
    const uintptr_t current = CurrentContextGLES();
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    if (current == 0 || m_Device->Contexts() == nullptr)
        return;
    const uintptr_t key = current == GetMainGLESContext() ? kGLPlatformCurrentContext : current;
    if (dispatch.CurrentContext() == current && m_Device->Contexts()->Current() != nullptr)
        return;
    m_Device->Contexts()->MakeCurrent(dispatch, key);
    m_Device->InvalidateState();
}

bool PlayerDisplayEngine::GLESHasExtension(const char* name)
{
    return m_Device != nullptr && m_Device->Dispatch().HasExtension(name);
}

void PlayerDisplayEngine::BindFramebufferGLES(int32_t target, uint32_t name)
{
    if (m_Device == nullptr)
        return;
    SyncDeviceContext();
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    dispatch.BindFramebuffer(target == 1 ? 1 : 0, FramebufferHandleGLES{name, dispatch.CurrentContext()});
    // The device's target binding is no longer what GL has bound.
    m_Device->Framebuffers().ForceRebind();
}

RenderSurfaceBase* PlayerDisplayEngine::CreateColorOrDepthSurfaceGLES(RenderSurfaceBase* surface,
                                                                      bool isColor, uint32_t texture,
                                                                      uint32_t renderbuffer, uint32_t format,
                                                                      const DisplaySurfaceDesc& desc)
{
    if (m_Device == nullptr)
        return nullptr;
    SyncDeviceContext();
    if (surface == nullptr)
        surface = m_Device->AllocRenderSurface(isColor);
    else
    {
        // The framebuffers made of the old GL objects go first.
        m_Device->DestroyRenderSurfacePlatform(surface);
        ForgetWrappedTexture(*static_cast<RenderSurfaceGLES*>(surface));
    }
    RenderSurfaceGLES& gles = *static_cast<RenderSurfaceGLES*>(surface);
    DescribeSurface(gles, isColor, desc);
    gles.sharedCounter = nullptr; // not the owner: the display deletes its GL objects
    gles.textureName = texture;
    gles.renderbuffer = texture != 0 ? 0 : renderbuffer;
    gles.stencilRenderbuffer = 0;
    gles.format = int32_t(format);
    gles.formatRow = 0;
    gles.textureID = 0;
    if (texture != 0)
    {
        gles.textureID = m_Device->CreateTextureID();
        TextureRecordGLES& record = GetTextureTableGLES().FindOrInsert(gles.textureID);
        record.name = texture;
        record.width = desc.width;
        record.height = desc.height;
        record.external = true;
    }
    return surface;
}

RenderSurfaceBase* PlayerDisplayEngine::CreateSurfaceWithoutStorage(RenderSurfaceBase* surface, bool isColor,
                                                                    const DisplaySurfaceDesc& desc)
{
    SyncDeviceContext();
    return ::CreateSurfaceWithoutStorage(m_Device, surface, isColor, desc);
}

void PlayerDisplayEngine::DestroySurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || m_Device == nullptr)
        return;
    SyncDeviceContext();
    ForgetWrappedTexture(*static_cast<RenderSurfaceGLES*>(surface));
    RenderSurfaceHandle handle = surface;
    m_Device->DestroyRenderSurface(handle);
}

void PlayerDisplayEngine::RegisterFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                                         uint32_t framebuffer)
{
    if (m_Device == nullptr)
        return;
    SyncDeviceContext();
    m_Device->Framebuffers().RegisterExternalFramebuffer(color, depth, framebuffer);
}

void PlayerDisplayEngine::BlitToSystemSurfaces(RenderSurfaceBase* src, RenderSurfaceBase* dstColor,
                                               RenderSurfaceBase* dstDepth)
{
    if (src == nullptr || dstColor == nullptr || m_Device == nullptr)
        return;
    SyncDeviceContext();
    FramebufferManagerGLES& framebuffers = m_Device->Framebuffers();
    const FramebufferHandleGLES source = framebuffers.GetSurfaceFramebuffer(src);
    RenderTargetSetup destinationSetup;
    destinationSetup.color[0] = dstColor;
    destinationSetup.colorCount = 1;
    destinationSetup.depth = dstDepth;
    destinationSetup.cubemapFace = -1;
    const FramebufferHandleGLES destination = framebuffers.GetOrCreateFramebuffer(destinationSetup);
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    dispatch.BindFramebuffer(1, source);
    dispatch.BindFramebuffer(0, destination);
    const bool sameSize = src->width == dstColor->width && src->height == dstColor->height;
    // Bilinear scaling samples each destination pixel's centre in the source, as a textured draw of
    // the source over the destination does.
    dispatch.gl.glBlitFramebuffer(0, 0, src->width, src->height, 0, 0, dstColor->width, dstColor->height,
                                  GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    framebuffers.ForceRebind();
}

void PlayerDisplayEngine::MakeMainDisplayContextCurrent()
{
    if (const uintptr_t context = MainDisplayContextGLES(); context != 0)
        MakeContextCurrentGLES(context);
    SyncDeviceContext();
}

void PlayerDisplayEngine::ForgetDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SyncDeviceContext();
    if (m_Device != nullptr)
        m_Device->Dispatch().gl.glFinish();
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // Over a copy: a camera leaving its target moves between the lists.
    std::vector<int32_t> cameras(manager->GetOnscreenCameras().begin(), manager->GetOnscreenCameras().end());
    cameras.insert(cameras.end(), manager->GetOffscreenCameras().begin(),
                   manager->GetOffscreenCameras().end());
    for (int32_t id : cameras)
    {
        Camera* camera = dynamic_cast<Camera*>(Object::IDToPointer(id));
        if (camera == nullptr)
            continue;
        const bool usesColor = color != nullptr && camera->GetTargetColorBufferCount() > 0 &&
                               camera->GetTargetColorBuffer(0) == color;
        const bool usesDepth = depth != nullptr && camera->GetTargetDepthBuffer() == depth;
        if (usesColor || usesDepth)
            camera->SetTargetTexture(nullptr);
    }
}

void PlayerDisplayEngine::UpdateDisplayList(const std::vector<const ShellScreen*>& available)
{
    m_DisplayList = available;
    ++m_DisplayListUpdates;
    RaiseDisplaysChanged();
    RecreateScriptDisplayList(available);
}

bool PlayerDisplayEngine::IsScreenshotPending()
{
    return IsScreenshotRequested();
}

void PlayerDisplayEngine::CaptureScreenshotFromBoundFramebuffer(int32_t width, int32_t height)
{
    const DisplayFunctionsGLES& gl = GetDisplayFunctionsGLES();
    CapturePendingScreenshotFromFrame(width, height,
                                      [&](uint8_t* rgba)
                                      {
                                          if (gl.glReadPixels == nullptr)
                                              return false;
                                          gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                                                          rgba);
                                          return true;
                                      });
}

int32_t PlayerDisplayEngine::GetDisableDepthAndStencilSetting()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->disableDepthAndStencilBuffers ? 1 : 0;
}

void PlayerDisplayEngine::GetRenderingSize(int32_t& width, int32_t& height)
{
    ::GetRenderingSize(width, height);
}

int32_t PlayerDisplayEngine::ReportViewSizeAndOrientation(int32_t width, int32_t height, int32_t orientation)
{
    return UpdateScreenSize(width, height, orientation);
}

int32_t PlayerDisplayEngine::GetQualityAntiAliasing(int32_t fallback)
{
    return ::GetQualityAntiAliasing(GetQualitySettingsPtr(), fallback);
}

bool PlayerDisplayEngine::IsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

void PlayerDisplayEngine::SetMainDisplayBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color == nullptr || m_Device == nullptr)
        return;
    SyncDeviceContext();
    InitGLESSurfaceState(IsLinearColorSpace(), GetGraphicsCaps().hasSRGBReadWrite);
    m_Device->SetSRGBWrite(GetGLESSurfaceState().srgbWrite);
    m_Device->SetBackBufferColorDepthSurface(color, depth);
    SetScreenSize(color->width, color->height);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.cubemapFace = -1;
    m_Device->SetRenderTargets(setup);
}
