/*
 * Creates the device's vertex declarations and turns one, together with a draw's streams, into GL
 * attribute pointers. The set-up walks the channels in order, gives each one the program uses the
 * next location, and picks its buffer from the given streams or the default ones. Locations that
 * end up with a buffer are collected in a mask, and the final call uses that mask to switch off
 * leftovers.
 */
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const ChannelInfoArray& layout)
{
    // Allocated under kMemGfxDevice, the label DestroyVertexDeclaration frees with; the two have
    // to stay the same.
    return SK_NEW(VertexDeclarationGLES, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    SK_DELETE(declaration, kMemGfxDevice);
}

GLenum VertexFormatTypeGLES(const GLDispatchGLES& dispatch, uint32_t format)
{
    switch (format)
    {
    case kVertexFormatFloat16:
        // Taken from the dispatch tables because the half-float enum of the ES 2 extension differs
        // from the core one.
        return dispatch.tables.HalfFloatType();
    case kVertexFormatUNorm8:
        return GL_UNSIGNED_BYTE;
    case kVertexFormatSNorm8:
        return GL_BYTE;
    case kVertexFormatUInt32:
        return GL_UNSIGNED_INT;
    default:
        return GL_FLOAT;
    }
}

void SetupVertexInputGLES(GLDispatchGLES& dispatch, uint32_t attributeMask,
                          const VertexDeclaration& declaration, const VertexStreamGLES* streams,
                          uint32_t firstVertex, int streamCount, int vertexCount,
                          const DefaultVertexStreamsGLES& defaults)
{
    const int maxAttributes = dispatch.Caps().gles.maxVertexAttribs;
    const ChannelInfoArray& layout = declaration.GetLayout();
    int location = 0;
    uint32_t bound = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        if ((attributeMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = layout.channels[channel];
        // A stream index equal to streamCount means a default stream, and a higher one is skipped,
        // so streams is only indexed below streamCount.
        if (info.dimension != 0 && int(info.stream) <= streamCount)
        {
            GLuint buffer = 0;
            uint32_t stride = 0;
            bool use = true;
            if (int(info.stream) == streamCount)
            {
                if (vertexCount == 0)
                    use = false;
                else
                {
                    const int which =
                        channel == kVertexChannelNormal || channel == kVertexChannelTangent ? 1 : 0;
                    buffer = defaults.get != nullptr ? defaults.get(defaults.user, which, vertexCount) : 0;
                    stride = 8;
                }
            }
            else
            {
                buffer = streams[info.stream].buffer;
                stride = streams[info.stream].stride;
            }
            // With buffer 0 bound, GL could read the offset as a client memory address, so such a
            // channel gets no pointer and stays out of the mask.
            if (use && buffer != 0)
            {
                if (location < maxAttributes)
                {
                    const bool colour = info.format == kVertexFormatUNorm8;
                    // Colours are sent as four components whatever dimension the layout gives.
                    const GLint components = colour ? 4 : GLint(info.dimension);
                    // Folds the first vertex into the pointer: offset 12, stride 32 and
                    // firstVertex 10 give 332.
                    const uintptr_t offset = uintptr_t(info.offset) + uintptr_t(stride) * firstVertex;
                    dispatch.VertexAttribPointer(location, buffer, components,
                                                 VertexFormatTypeGLES(dispatch, info.format), colour,
                                                 info.format == kVertexFormatUInt32, GLsizei(stride), offset);
                    bound |= 1u << location;
                }
                else
                {
                    FormatBuffer text(
                        "OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n",
                        location, maxAttributes);
                    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
                }
            }
        }
        // Advances for each channel in the mask, even one left without a buffer, to stay in step
        // with the program's locations. Mask 0b1011 puts channels 0, 1 and 3 at 0, 1 and 2, and
        // channel 3 stays at 2 if channel 1 is absent from the layout.
        ++location;
    }
    dispatch.DisableVertexAttribArraysExcept(bound, maxAttributes);
}
