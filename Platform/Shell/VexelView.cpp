/*
 * Keeps the main display's surface in step with the view's bounds and the engine's settings. A
 * layout change only sets a mark and reports the size; the rebuild comes later, from
 * RecreateGLESSurfaceIfNeeded or DidRotate, and both go through RecreateGLESSurface, which clears
 * the mark on each of its paths. Rotation updates the orientation, which goes to the engine with
 * the next size report, and the engine's answer replaces it.
 */
#include "Platform/Shell/VexelView.h"
#include "Platform/Shell/OrientationSupport.h"
#include "Platform/Shell/RenderPluginDelegate.h"

namespace
{
// 0 passes through as unknown and 4 stays 4, while 5 becomes 1.
int32_t ClampOrientation(int32_t orientation)
{
    return orientation >= 5 ? 1 : orientation;
}
} // namespace

VexelView::VexelView(float width, float height, float scale, VexelViewHost& host, DisplayEngine& engine)
    : VexelRenderingView(width, height), m_Host(host), m_Engine(engine)
{
    m_MultipleTouch = true;
    m_ExclusiveTouch = true;
    // The scale must be set before the size is reported, because OnUpdateSurfaceSize multiplies by
    // it: 320 x 480 points at scale 2 are reported as 640 x 960 pixels.
    SetContentScaleFactor(scale);
    OnUpdateSurfaceSize(width, height);
}

std::unique_ptr<VexelView> VexelView::FromMainScreen(const ShellScreen& screen, VexelViewHost& host,
                                                     DisplayEngine& engine)
{
    return std::make_unique<VexelView>(screen.boundsWidth, screen.boundsHeight, ScreenScaleFactor(&screen),
                                       host, engine);
}

void VexelView::OnUpdateSurfaceSize(float width, float height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    // The cast drops the fraction: 333.5 points at scale 1.5 give 500.25, reported as 500.
    const uint32_t pixelWidth = uint32_t(width * ContentScaleFactor());
    const uint32_t pixelHeight = uint32_t(height * ContentScaleFactor());
    m_CurOrientation = m_Engine.ReportViewSizeAndOrientation(int32_t(pixelWidth), int32_t(pixelHeight),
                                                             ContentOrientation());
}

void VexelView::LayoutSubviews()
{
    // Exact float comparison works here because the stored values are the very ones last reported,
    // not recomputed ones.
    if (m_SurfaceWidth != BoundsWidth() || m_SurfaceHeight != BoundsHeight())
    {
        m_RecreateView = true;
        OnUpdateSurfaceSize(BoundsWidth(), BoundsHeight());
    }
}

void VexelView::WillRotateToOrientation(int32_t to, int32_t from)
{
    const int32_t clampedTo = ClampOrientation(to);
    const int32_t clampedFrom = ClampOrientation(from);
    // From an unknown orientation there is no turn to compute, so the target is taken as it is.
    // Otherwise the turn between the two is applied to the content orientation, which may differ
    // from the one being left.
    if (from != 0)
        m_CurOrientation =
            OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(clampedFrom, clampedTo));
    else
        m_CurOrientation = clampedTo;
}

void VexelView::DidRotate()
{
    if (!m_RecreateView)
        return;
    RecreateGLESSurface();
    // The repaint inside RecreateGLESSurface is not presented; this second one runs with
    // presenting switched back on.
    if (m_Host.IsEngineStarted() && !m_Host.IsEnginePaused())
        m_Host.RepaintFrame();
}

RenderingSurfaceParams VexelView::WantedParams()
{
    RenderingSurfaceParams params;
    m_Engine.GetRenderingSize(params.targetWidth, params.targetHeight);
    params.msaaSamples = m_Engine.GetQualityAntiAliasing(0);
    params.srgb = m_Engine.IsLinearColorSpace() ? 1 : 0;
    params.disableDepthAndStencil = m_Engine.GetDisableDepthAndStencilSetting();
    params.useCVTextureCache = 0;
    return params;
}

void VexelView::RecreateGLESSurfaceIfNeeded()
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* display = manager != nullptr ? manager->MainDisplay() : nullptr;
    const VexelDisplaySurfaceBase* surface = display != nullptr ? display->Surface() : nullptr;
    // With no surface there are no values to compare, so only the mark can cause a rebuild.
    if (surface == nullptr)
    {
        if (m_RecreateView)
            RecreateGLESSurface();
        return;
    }
    const RenderingSurfaceParams wanted = WantedParams();
    // The Metal test must come first: it keeps the cast to the GLES type from being reached for a
    // Metal surface. Without multisampling the sample count is left out, since a surface holding 1
    // against a wanted 4 would otherwise be rebuilt on every call.
    const bool multisample =
        surface->api == kDisplayAPIMetal ||
        IsMultisamplingSupportedGLES(*static_cast<const VexelDisplaySurfaceGLES*>(surface));
    if (m_RecreateView || surface->targetWidth != uint32_t(wanted.targetWidth) ||
        surface->targetHeight != uint32_t(wanted.targetHeight) ||
        surface->disableDepthAndStencil != wanted.disableDepthAndStencil || surface->srgb != wanted.srgb ||
        (multisample && surface->msaaSamples != wanted.msaaSamples))
        RecreateGLESSurface();
}

void VexelView::RecreateGLESSurface()
{
    DisplayManager* manager = DisplayManager::Instance();
    DisplayConnection* display = manager != nullptr ? manager->MainDisplay() : nullptr;
    if (!m_Host.IsGraphicsReady() || display == nullptr)
    {
        m_RecreateView = false;
        return;
    }
    RenderingSurfaceParams params = WantedParams();
    RenderPluginDelegate* renderDelegate = m_Host.RenderDelegate();
    // The hook gets the address of params, so it has to run before RecreateSurface for its edits
    // to count.
    if (renderDelegate != nullptr && renderDelegate->Answers(kRenderHookBeforeSurfaceRecreate))
        renderDelegate->OnBeforeMainDisplaySurfaceRecreate(&params);
    display->RecreateSurface(params);
    // No surface record without a rendering API: nothing becomes the back buffer.
    if (const VexelDisplaySurfaceBase* surface = display->Surface())
        m_Engine.SetMainDisplayBackBuffer(surface->engineColorBuffer, surface->engineDepthBuffer);
    // The delegate is looked up again: the first hook may have replaced it.
    renderDelegate = m_Host.RenderDelegate();
    if (renderDelegate != nullptr && renderDelegate->Answers(kRenderHookAfterSurfaceRecreate))
        renderDelegate->OnAfterMainDisplaySurfaceRecreate();
    if (m_Host.IsEngineStarted())
    {
        // Presenting is switched back on even when the engine is paused and no repaint runs. An
        // early return between the two calls would leave it off.
        m_Host.SetSkipPresent(true);
        if (!m_Host.IsEnginePaused())
            m_Host.RepaintFrame();
        m_Host.SetSkipPresent(false);
    }
    m_RecreateView = false;
}

void VexelView::ForwardTouches(const std::vector<TouchEvent>& touches,
                               const std::vector<uint64_t>& allTouches)
{
    // The copy lives only for this call, so the pointers given to ProcessTouches must not be kept.
    std::vector<TouchEvent> changed = touches;
    for (TouchEvent& touch : changed)
        touch.view = this;
    ProcessTouches(changed.data(), changed.size(), allTouches.data(), allTouches.size());
}

void VexelView::TouchesBegan(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches)
{
    // The four callbacks make the same call and pass no phase, so any difference between them has
    // to be carried by the TouchEvent records.
    ForwardTouches(touches, allTouches);
}

void VexelView::TouchesMoved(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches)
{
    ForwardTouches(touches, allTouches);
}

void VexelView::TouchesEnded(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches)
{
    ForwardTouches(touches, allTouches);
}

void VexelView::TouchesCancelled(const std::vector<TouchEvent>& touches,
                                 const std::vector<uint64_t>& allTouches)
{
    ForwardTouches(touches, allTouches);
}
