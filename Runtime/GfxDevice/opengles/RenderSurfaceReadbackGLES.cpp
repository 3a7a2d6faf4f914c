// The OpenGL ES device's operations that move pixels out of render targets: multisample resolves,
// grabs into render textures and readback into engine images.
#include <cstdio>
#include <vector>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// DrawReadBuffer indices: 1 the back buffer, 3 colour attachment 0.
constexpr int kReadBackBuffer = 1;
constexpr int kReadColorAttachment0 = 3;

// Bytes per pixel of the image formats ReadbackImage can fill. A result of 0 marks a format it
// refuses, so adding a case here is what admits a format, and BlitImage must then be able to
// convert to it from RGBA32 and RGBAFloat.
int32_t ReadbackPixelSize(int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatRGB24:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        return 4;
    case kTexFormatRGB565:
        return 2;
    case kTexFormatRGBAHalf:
        return 8;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return 16;
    default:
        return 0;
    }
}

// An unchecked downcast: it holds only for records of this device, and a null pointer stays null.
const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}
} // namespace

// Copies a multisampled bound colour target into a new surface of the same size that glReadPixels
// can read. Null means no copy was made and the caller reads the bound framebuffer itself. A
// non-null result belongs to the caller, who must destroy it. The draw framebuffer binding may
// differ on return.
RenderSurfaceBase* GfxDeviceGLES::ResolveBoundColorForReading()
{
    FramebufferManagerGLES& framebuffers = Framebuffers();
    const RenderTargetSetup& bound = framebuffers.Bound();
    const RenderSurfaceGLES* source = AsGLES(bound.colorCount > 0 ? bound.color[0] : nullptr);
    if (source == nullptr || !GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().hasMultiSampleAutoResolve)
        return nullptr;
    bool multisampled = source->samples > 1;
    if (source->backBuffer != 0)
    {
        // GL_SAMPLE_BUFFERS describes the framebuffer bound for drawing, so the back buffer has to
        // be bound there before the query. Its answer replaces the sample count in the record.
        m_Dispatch.BindFramebuffer(0, framebuffers.BoundFramebuffer());
        multisampled = m_Dispatch.GetInteger(GL_SAMPLE_BUFFERS) > 0;
    }
    if (!multisampled)
        return nullptr;
    const int32_t format =
        source->backBuffer != 0 ? GetGraphicsCaps().gles.defaultRenderTextureFormat : source->format;
    // Only the sRGB flag carries over, so the copy keeps the encoding of its source; flags such as
    // kSurfaceMipmaps have no use in a copy that is read once.
    const uint32_t flags = source->backBuffer == 0 ? (source->flags & kSurfaceSRGB) : 0;
    // The full source size is kept, so a pixel position in the bound target is the same position
    // in the copy.
    RenderSurfaceBase* resolved = CreateRenderColorSurface(CreateTextureID(), source->width, source->height,
                                                           1, 1, kTexDim2D, format, flags);
    // A placeholder has no storage to blit into, so it is released here and not handed to the
    // caller.
    if (IsPlaceholderSurface(resolved))
    {
        DestroyRenderSurface(resolved);
        return nullptr;
    }
    const RectInt rect{0, 0, source->width, source->height};
    // The default framebuffer has no colour attachments, so the read buffer is chosen by the kind
    // of source.
    framebuffers.Blit(framebuffers.BoundFramebuffer(), framebuffers.GetSurfaceFramebuffer(resolved),
                      source->backBuffer != 0 ? kReadBackBuffer : kReadColorAttachment0, rect, rect, 0,
                      FramebufferHandleGLES());
    return resolved;
}

// Reads a rectangle of the bound colour target, starting at (x, y), into the image at the
// destination position. The pixels go straight into the image when format and row layout agree
// with what GL writes, otherwise through a temporary image that is converted. False is returned
// only by the checks at the top, before any GL state changes.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t destinationX, int32_t destinationY)
{
    SK_REFUSE_UNLESS(image.IsValid(), false, "ReadbackImage: the image has no pixels");
    SK_REFUSE_IF(width <= 0 || height <= 0, false, "ReadbackImage: nothing to read (%d x %d)", width, height);
    // The rectangle must fit the image: GL writes width x height pixels at the destination.
    SK_REFUSE_IF(destinationX < 0 || destinationY < 0 || int64_t(destinationX) + width > image.GetWidth() ||
                     int64_t(destinationY) + height > image.GetHeight(),
                 false, "ReadbackImage: %d x %d pixels at (%d, %d) do not fit a %d x %d image", width, height,
                 destinationX, destinationY, image.GetWidth(), image.GetHeight());
    const int32_t pixelSize = ReadbackPixelSize(image.GetFormat());
    SK_REFUSE_IF(pixelSize == 0, false, "ReadbackImage: images of format %d cannot be read back",
                 image.GetFormat());

    FramebufferManagerGLES& framebuffers = Framebuffers();
    // Pending target changes go first; bindings saved before them would belong to the previous
    // target, and restoring those at the end would undo the change.
    framebuffers.ApplyPending();
    const FramebufferHandleGLES previousRead = m_Dispatch.BoundFramebuffer(1);
    const FramebufferHandleGLES previousDraw = m_Dispatch.BoundFramebuffer(0);
    RenderSurfaceBase* resolved = ResolveBoundColorForReading();
    // ResolveBoundColorForReading may have moved the draw binding, so it is put back before the
    // read source is chosen.
    m_Dispatch.BindFramebuffer(0, previousDraw);
    m_Dispatch.BindFramebuffer(1, resolved != nullptr ? framebuffers.GetSurfaceFramebuffer(resolved)
                                                      : framebuffers.BoundFramebuffer());

    // Floating-point targets are read as four floats, all others as 8-bit RGBA.
    const RenderTargetSetup& bound = framebuffers.Bound();
    // The type is taken from the bound target even when a resolved copy is read, since the copy
    // was created in the same format. The back buffer is tested first because its format row is 0
    // and does not describe it.
    const RenderSurfaceGLES* source = AsGLES(bound.colorCount > 0 ? bound.color[0] : nullptr);
    const bool floatSource =
        source != nullptr && source->backBuffer == 0 && m_Dispatch.tables.Row(source->formatRow).IsFloat();
    const int32_t readFormat = floatSource ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const GLenum readType = floatSource ? GL_FLOAT : GL_UNSIGNED_BYTE;
    const int32_t readPixelSize = floatSource ? 16 : 4;

    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL packs rows without gaps here, so a direct read needs image rows of exactly the read
    // width. Reading 64 pixels into a 64 wide RGBA32 image gives 256 == 64 * 4 and goes direct;
    // reading 32 gives 128 against 256, and a direct read would put the second row in the middle
    // of the first.
    if (image.GetFormat() == readFormat && image.GetRowBytes() == width * readPixelSize)
        gl.glReadPixels(x, y, width, height, GL_RGBA, readType,
                        image.GetRowPtr(destinationY) + int64_t(destinationX) * pixelSize);
    else
    {
        Image buffer(width, height, readFormat);
        gl.glReadPixels(x, y, width, height, GL_RGBA, readType, buffer.GetImageData());
        // The clipped reference points into the pixels of the image, so the blit writes the result
        // in place and converts to the image's format, for example from RGBA32 to RGB565.
        ImageReference destination = image.ClipImage(destinationX, destinationY, width, height);
        ImageReference::BlitImage(buffer, destination, kBlitCopy);
    }
    if (resolved != nullptr)
        DestroyRenderSurface(resolved);
    // Restored after the copy is destroyed, so the final read binding is the saved one whatever
    // the destruction did to it.
    m_Dispatch.BindFramebuffer(1, previousRead);
    return true;
}

// Copies a rectangle of the bound colour target to the origin of a texture-backed colour surface.
// It prefers a framebuffer blit, then a GL copy into the texture, then a round trip through
// memory. The second handle is ignored, and an unusable destination or empty rectangle returns
// silently.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x,
                                          int32_t y, int32_t width, int32_t height)
{
    RenderSurfaceGLES* destination = static_cast<RenderSurfaceGLES*>(color);
    if (destination == nullptr || destination->backBuffer != 0 || destination->textureName == 0 ||
        width <= 0 || height <= 0)
        return;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPending();
    const FramebufferHandleGLES previousRead = m_Dispatch.BoundFramebuffer(1);
    const FramebufferHandleGLES previousDraw = m_Dispatch.BoundFramebuffer(0);
    const RenderTargetSetup& bound = framebuffers.Bound();
    const RenderSurfaceGLES* source = AsGLES(bound.colorCount > 0 ? bound.color[0] : nullptr);
    if (source == nullptr)
        return;
    // The record of the back buffer holds format row 0, so row 3 stands in for it; the fallback
    // below treats a source of row 3 the same way.
    const GLFormatRowGLES& sourceRow = m_Dispatch.tables.Row(source->backBuffer != 0 ? 3 : source->formatRow);
    const GLFormatRowGLES& destinationRow = m_Dispatch.tables.Row(destination->formatRow);
    // GL rejects blits between integer and non-integer colour formats, so such pairs must not
    // reach the blit.
    const bool sameKind = sourceRow.IsInteger() == destinationRow.IsInteger();
    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;

    if (gles.hasBlitFramebuffer && gl.glBlitFramebuffer != nullptr && sameKind)
    {
        // A blit of equal rectangles also resolves a multisampled source.
        framebuffers.Blit(framebuffers.BoundFramebuffer(), framebuffers.GetSurfaceFramebuffer(destination),
                          source->backBuffer != 0 ? kReadBackBuffer : kReadColorAttachment0,
                          RectInt{x, y, width, height}, RectInt{0, 0, width, height}, 0,
                          FramebufferHandleGLES());
    }
    else
    {
        m_Dispatch.BindFramebuffer(1, framebuffers.BoundFramebuffer());
        // Both glCopyTexSubImage2D and glTexSubImage2D write to the bound texture, so the
        // destination is bound once for either path.
        m_Dispatch.BindTexture(0, destination->textureName, kTexDim2D);
        // Float formats are copied only to the same row or internal format; other formats need
        // only agree on being integer or not.
        const bool copyable = &sourceRow == &destinationRow ||
                              destinationRow.internalFormat == sourceRow.internalFormat ||
                              (sameKind && !sourceRow.IsFloat() && !destinationRow.IsFloat());
        if (copyable)
            gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        else if (source->backBuffer != 0 || source->formatRow == 3)
        {
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
            // The vector has no row padding, so both transfers use alignment 1. At alignment 8 a
            // row of 3 pixels, 12 bytes, would take 16 and overrun the vector.
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                               pixels.data());
        }
        else
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Unsupported render texture format :%d",
                          source->formatRow);
            // Nothing is copied in this case, but control still reaches the restoring of both
            // bindings below.
            LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
        }
    }
    m_Dispatch.BindFramebuffer(1, previousRead);
    m_Dispatch.BindFramebuffer(0, previousDraw);
}

// Resolves one colour surface into another by a blit over the destination's full size. The source
// may be a texture or a renderbuffer, the destination must be a texture. Bad handles are logged
// before the capability check, so they are reported even on devices where no blit follows.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr || source->colorSurface == 0 ||
        destination->colorSurface == 0)
    {
        LogMessage("RenderTexture: Resolving non-color surfaces.", 0, __FILE__, __LINE__, 512);
        return;
    }
    const RenderSurfaceGLES* from = AsGLES(source);
    const RenderSurfaceGLES* to = AsGLES(destination);
    if ((from->renderbuffer == 0 && from->textureName == 0) || to->textureName == 0)
    {
        LogMessage("RenderTexture: Resolving NULL buffers.", 0, __FILE__, __LINE__, 512);
        return;
    }
    if (!GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().hasMultiSampleAutoResolve)
        return;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPending();
    const RectInt rect{0, 0, to->width, to->height};
    framebuffers.Blit(framebuffers.GetSurfaceFramebuffer(source),
                      framebuffers.GetSurfaceFramebuffer(destination), kReadColorAttachment0, rect, rect, 0,
                      FramebufferHandleGLES());
}

// Copies the depth of the bound target into the given surface, which may be a texture or a
// renderbuffer. The first handle is ignored: the source is whatever depth is bound once pending
// changes are applied.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depth)
{
    const RenderSurfaceGLES* to = AsGLES(depth);
    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    if (to == nullptr || to->backBuffer != 0 || (to->textureName == 0 && to->renderbuffer == 0) ||
        gl.glBlitFramebuffer == nullptr)
        return;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPending();
    // Without bound depth there is nothing to copy, and a surface cannot be blitted onto itself.
    if (framebuffers.Bound().depth == nullptr || framebuffers.Bound().depth == depth)
        return;
    // Depth blits copy equal rectangles of equal formats with nearest filtering.
    const RectInt rect{0, 0, to->width, to->height};
    constexpr int kClearBitsDepth = 1;
    constexpr int kKeepReadBuffer = 1;
    // The colour blits pass 0 where this one passes kClearBitsDepth, which is what makes it a
    // depth copy.
    framebuffers.Blit(framebuffers.BoundFramebuffer(), framebuffers.GetSurfaceFramebuffer(depth),
                      kKeepReadBuffer, rect, rect, kClearBitsDepth, FramebufferHandleGLES());
}
