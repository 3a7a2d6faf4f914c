/*
 * Repairs sampling settings, lowers them to what the device can filter, and passes the result on.
 * CheckConsistency and the two Adjust methods overwrite the stored fields, so a filter mode they
 * lower stays lowered, while Apply is const and limits wrap and anisotropy in local copies. The
 * global anisotropy limits are process-wide atomics read anew by each Apply, so a changed limit
 * reaches a texture only when its settings are applied again.
 */
#include "Runtime/Graphics/GLTextureSettings.h"
#include <atomic>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"

namespace
{
std::atomic<int32_t> s_MinimumAniso{1};
std::atomic<int32_t> s_MaximumAniso{16};
} // namespace

void GLTextureSettings::CheckConsistency()
{
    filterMode = filterMode < kTexFilterNearest     ? kTexFilterNearest
                 : filterMode > kTexFilterTrilinear ? kTexFilterTrilinear
                                                    : filterMode;
    wrapMode = wrapMode < kTexWrapRepeat  ? kTexWrapRepeat
               : wrapMode > kTexWrapClamp ? kTexWrapClamp
                                          : wrapMode;
}

void GLTextureSettings::AdjustForTextureFormat(int32_t textureFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsHalfTextureFormat(textureFormat) && !caps.hasHalfFloatFiltering) ||
        (IsFloatTextureFormat(textureFormat) && !caps.hasFloatFiltering))
        filterMode = kTexFilterNearest;
}

void GLTextureSettings::AdjustForRenderTextureFormat(int32_t renderTextureFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    switch (renderTextureFormat)
    {
    case kRTFormatDepth:
    case kRTFormatRGBAHalf:
    case kRTFormatShadowMap:
    case kRTFormatRGHalf:
    case kRTFormatRHalf:
        if (!caps.hasHalfFloatFiltering)
            filterMode = kTexFilterNearest;
        break;
    case kRTFormatRGBAFloat:
    case kRTFormatRGFloat:
    case kRTFormatRFloat:
        if (!caps.hasFloatFiltering)
            filterMode = kTexFilterNearest;
        break;
    case kRTFormatRGBAInt:
    case kRTFormatRGInt:
    case kRTFormatRInt:
        filterMode = kTexFilterNearest;
        break;
    default:
        break;
    }
    // Depth passes two tests: the half-float one in the switch and this one. It keeps its filter
    // mode only when the device has both capabilities.
    if (renderTextureFormat == kRTFormatDepth && !caps.hasDepthTextureFiltering)
        filterMode = kTexFilterNearest;
}

void GLTextureSettings::Apply(GfxDevice& device, int32_t textureID, int32_t dimension, bool hasMips,
                              int32_t colorSpace, int32_t compareMode, bool notPowerOfTwo) const
{
    int32_t wrap = wrapMode;
    if (notPowerOfTwo && dimension == 2 && GetGraphicsCaps().npotSupport < 2)
        wrap = kTexWrapClamp;
    int32_t level = aniso;
    // A stored 0 opts out of the global minimum, whereas a stored 1 does not. With limits 4 and 8,
    // a filtered texture storing 0 gets 1, one storing 1 gets 4 and one storing 16 gets 8.
    if (filterMode == kTexFilterNearest || aniso == 0)
        level = 1;
    else
    {
        const int32_t minimum = s_MinimumAniso.load(std::memory_order_relaxed);
        const int32_t maximum = s_MaximumAniso.load(std::memory_order_relaxed);
        level = level < minimum ? minimum : level;
        // Applied last, so the maximum wins if the limits cross: with minimum 8 and maximum 4, a
        // stored 2 becomes 8, then 4.
        level = level > maximum ? maximum : level;
    }
    device.SetTextureParams(textureID, dimension, filterMode, wrap, level, mipBias, hasMips, colorSpace,
                            compareMode);
}

void GLTextureSettings::SetGlobalAnisoLimits(int32_t minimum, int32_t maximum)
{
    if (minimum < 1)
        ReportAssertionFailure("gUserMinAniso < 1", __FILE__, __LINE__);
    if (maximum > 16)
        ReportAssertionFailure("gUserMaxAniso > 16", __FILE__, __LINE__);
    // Each limit is atomic by itself, not as a pair, so a reader on another thread may see the new
    // minimum with the old maximum.
    s_MinimumAniso.store(minimum, std::memory_order_relaxed);
    s_MaximumAniso.store(maximum, std::memory_order_relaxed);
}

void GLTextureSettings::GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum)
{
    minimum = s_MinimumAniso.load(std::memory_order_relaxed);
    maximum = s_MaximumAniso.load(std::memory_order_relaxed);
}
