/*
 * Gives render surfaces their GL storage and takes it away again. A surface with a texture id gets
 * a texture, which is also entered in the texture table under that id; one without an id gets a
 * renderbuffer. Creation first settles the format row, then the counter, sample count and size,
 * and only then allocates, so a surface flagged as having no storage still ends up with valid
 * fields. Surfaces can share GL names through aliasing: they point at one heap counter, and the
 * names are deleted when the last holder is destroyed.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include <algorithm>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Counts the levels down to 1 by halving the largest side, rounding down: 1024 x 512 gives 11, and
// 5 x 3 gives 3 (5, 2, 1). Sizes of 1 or less give 1.
int32_t FullMipCount(int32_t width, int32_t height, int32_t depth)
{
    int32_t size = std::max(std::max(width, height), depth);
    int32_t count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// Must run before any allocation, as the storage calls use the clamped values as they stand. An
// existing counter is kept, so preparing a surface again does not disturb its sharing.
void PrepareSurface(GfxDeviceGLES& device, RenderSurfaceGLES& surface)
{
    if (surface.sharedCounter == nullptr)
    {
        surface.sharedCounter = static_cast<int32_t*>(SK_MALLOC(kMemGfxDevice, sizeof(int32_t)));
        *surface.sharedCounter = 1;
    }
    // The limit is raised to at least 1 because std::clamp needs its upper bound not to lie below
    // the lower one. With a limit of 4, a request for 8 samples becomes 4 and a request for 0
    // becomes 1.
    const int32_t maxSamples = std::max(1, GetGraphicsCaps().gles.maxSamples);
    surface.samples = std::clamp(surface.samples, 1, maxSamples);
    surface.width = std::max(surface.width, 1);
    surface.height = std::max(surface.height, 1);
    surface.depth = std::max(surface.depth, 1);
}

GLuint CreateRenderbuffer(GLDispatchGLES& dispatch, int32_t samples, const GLFormatRowGLES& row,
                          int32_t width, int32_t height)
{
    const GLEntryPointsGLES& gl = dispatch.gl;
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    // Multisampled storage needs the capability as well as the entry point; otherwise the buffer
    // is allocated single-sampled.
    if (samples > 1 && GetGraphicsCaps().hasMultiSample && gl.glRenderbufferStorageMultisample != nullptr)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, row.internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, row.internalFormat, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

// A texture of the surface's dimension, size and format row, with a full mip chain when asked.
void CreateSurfaceTexture(GLDispatchGLES& dispatch, RenderSurfaceGLES& surface, const GLFormatRowGLES& row)
{
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLenum target = dispatch.tables.TextureTarget(surface.dim);
    const bool volume =
        surface.dim == kTexDim3D || surface.dim == kTexDim2DArray || surface.dim == kTexDimCubeArray;
    // GL counts the layers of a cube array in faces, so a depth of 2 means 12 layers.
    const int32_t layers = surface.dim == kTexDimCubeArray ? surface.depth * 6 : surface.depth;
    // Only a 3D texture shrinks in depth from level to level. Array layers keep their number, so
    // they must not lengthen the chain.
    const int32_t mips =
        (surface.flags & kSurfaceMipmaps) != 0
            ? FullMipCount(surface.width, surface.height, surface.dim == kTexDim3D ? surface.depth : 1)
            : 1;
    gl.glGenTextures(1, &surface.textureName);
    dispatch.BindTexture(0, surface.textureName, surface.dim);
    if (volume)
    {
        if (gl.glTexStorage3D != nullptr)
            gl.glTexStorage3D(target, mips, row.internalFormat, surface.width, surface.height, layers);
    }
    else if (gl.glTexStorage2D != nullptr && dispatch.Level() >= 2)
        gl.glTexStorage2D(target, mips, row.internalFormat, surface.width, surface.height);
    else
    {
        // Without immutable storage each level of each face is specified on its own. The max with
        // 1 keeps the short side valid: 8 x 2 runs 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        const int faces = surface.dim == kTexDimCube ? 6 : 1;
        for (int face = 0; face < faces; ++face)
            for (int32_t level = 0; level < mips; ++level)
                gl.glTexImage2D(faces == 6 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target, level,
                                GLint(row.internalFormat), std::max(1, surface.width >> level),
                                std::max(1, surface.height >> level), 0, row.format, row.type, nullptr);
    }
    // GL's default minification filter expects mip levels, so a single-level texture would be
    // incomplete when sampled without this.
    if (surface.dim == kTexDim2D)
    {
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}
} // namespace

bool CreateColorSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, int32_t renderTextureFormat)
{
    // A format without a row is refused before any field of the surface is written.
    int row = GLEnumTablesGLES::RenderTextureFormatRow(renderTextureFormat);
    SK_REFUSE_IF(row < 0, false, "OpenGL ES: render texture format %d has no GL format", renderTextureFormat);
    if ((surface.flags & kSurfaceSRGB) != 0)
        row = GLEnumTablesGLES::SRGBRow(row);
    surface.format = renderTextureFormat;
    surface.formatRow = row;
    PrepareSurface(device, surface);
    if ((surface.flags & kSurfaceNoStorage) != 0)
        return true;
    GLDispatchGLES& dispatch = device.Dispatch();
    const GLFormatRowGLES& formatRow = dispatch.tables.Row(row);
    // A texture name that is already set is kept and only registered, so no second texture is
    // created over it.
    if (surface.textureID != 0)
    {
        if (surface.textureName == 0)
            CreateSurfaceTexture(dispatch, surface, formatRow);
        RegisterSurfaceTextureGLES(dispatch, surface);
    }
    else if (surface.renderbuffer == 0)
        surface.renderbuffer =
            CreateRenderbuffer(dispatch, surface.samples, formatRow, surface.width, surface.height);
    return true;
}

// Row 0 stands for no depth format here: the surface is prepared and the call succeeds without
// allocating anything.
bool CreateDepthSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, int32_t depthKind)
{
    surface.format = depthKind;
    surface.formatRow = GLEnumTablesGLES::DepthFormatRow(depthKind);
    PrepareSurface(device, surface);
    if ((surface.flags & kSurfaceNoStorage) != 0 || surface.formatRow == 0)
        return true;
    GLDispatchGLES& dispatch = device.Dispatch();
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLFormatRowGLES& row = dispatch.tables.Row(surface.formatRow);
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (surface.textureID != 0)
    {
        if (surface.textureName == 0)
            CreateSurfaceTexture(dispatch, surface, row);
        RegisterSurfaceTextureGLES(dispatch, surface);
        // Turns sampling into a depth comparison: the result passes where the reference is less
        // than or equal to the stored depth. Multisampled surfaces are left out.
        if ((surface.flags & kSurfaceDepthCompare) != 0 && surface.samples < 2)
        {
            const GLenum target = dispatch.tables.TextureTarget(surface.dim);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        return true;
    }
    if (surface.renderbuffer == 0)
        surface.renderbuffer =
            CreateRenderbuffer(dispatch, surface.samples, row, surface.width, surface.height);
    // When depth and stencil cannot share one packed buffer, stencil gets a renderbuffer of its
    // own, with the same size and sample count so that both fit one framebuffer.
    if (row.IsDepthStencil() && !gles.noSeparateStencilWithPackedDepth && !gles.hasPackedDepthStencil &&
        surface.stencilRenderbuffer == 0)
        surface.stencilRenderbuffer =
            CreateRenderbuffer(dispatch, surface.samples, dispatch.tables.Row(GLEnumTablesGLES::kStencilRow),
                               surface.width, surface.height);
    return true;
}

// Releases this surface's hold on the storage. A null counter means it holds nothing, so a second
// call has no effect.
void DestroySurfaceStorageGLES(GLDispatchGLES& dispatch, RenderSurfaceGLES& surface)
{
    if (surface.sharedCounter == nullptr)
        return;
    // The id's entry goes with the record; an entry the id got from elsewhere stays.
    TextureTableGLES& table = GetTextureTableGLES();
    if (const TextureRecordGLES* record = table.Find(surface.textureID))
        if (surface.textureName != 0 && record->surfaceStorage && record->name == surface.textureName)
            table.Erase(surface.textureID);
    // With two holders the first call takes the counter from 2 to 1 and leaves the GL objects
    // alive; the second reaches 0 and deletes them.
    if (--*surface.sharedCounter < 1)
    {
        SK_FREE(kMemGfxDevice, surface.sharedCounter);
        const GLEntryPointsGLES& gl = dispatch.gl;
        if (surface.textureName != 0)
        {
            // GL may hand out a deleted name again, so the dispatch has to drop it before the
            // deletion.
            dispatch.ForgetTexture(surface.textureName);
            gl.glDeleteTextures(1, &surface.textureName);
        }
        if (surface.renderbuffer != 0)
            gl.glDeleteRenderbuffers(1, &surface.renderbuffer);
        if (surface.stencilRenderbuffer != 0)
            gl.glDeleteRenderbuffers(1, &surface.stencilRenderbuffer);
    }
    // Cleared even while other holders remain, as this surface no longer counts as one of them.
    surface.sharedCounter = nullptr;
    surface.textureName = 0;
    surface.renderbuffer = 0;
    surface.stencilRenderbuffer = 0;
}

// Makes the surface a further holder of the source's storage. Its previous names and counter are
// overwritten, so it should come in holding none. A source without a counter is copied without
// counting.
void AliasSurfaceStorageGLES(RenderSurfaceGLES& surface, const RenderSurfaceGLES& source)
{
    surface.sharedCounter = source.sharedCounter;
    surface.textureName = source.textureName;
    surface.renderbuffer = source.renderbuffer;
    surface.stencilRenderbuffer = source.stencilRenderbuffer;
    surface.format = source.format;
    surface.formatRow = source.formatRow;
    if (surface.sharedCounter != nullptr)
        ++*surface.sharedCounter;
}

// Replaces the whole table entry for the id, so nothing from an earlier texture lingers. Without
// an id or a texture name there is nothing to enter.
void RegisterSurfaceTextureGLES(const GLDispatchGLES& dispatch, const RenderSurfaceGLES& surface)
{
    if (surface.textureID == 0 || surface.textureName == 0)
        return;
    TextureRecordGLES record;
    record.name = surface.textureName;
    record.dimension = surface.dim;
    record.formatRow = surface.formatRow;
    record.width = surface.width;
    record.height = surface.height;
    record.depth = surface.dim == kTexDimCube        ? 6
                   : surface.dim == kTexDimCubeArray ? surface.depth * 6
                                                     : surface.depth;
    // Has to match the level count used when the texture was created.
    record.mipCount =
        (surface.flags & kSurfaceMipmaps) != 0
            ? FullMipCount(surface.width, surface.height, surface.dim == kTexDim3D ? surface.depth : 1)
            : 1;
    record.imageFormat = dispatch.tables.Row(surface.formatRow).internalFormat;
    // Marks the entry as backed by a surface; destruction erases only entries with this mark and
    // the same GL name.
    record.surfaceStorage = true;
    GetTextureTableGLES().FindOrInsert(surface.textureID) = record;
}
