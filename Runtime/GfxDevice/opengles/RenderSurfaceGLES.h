#pragma once
// RenderSurfaceGLES: the OpenGL ES device's render surface record, and the code that gives surfaces
// their GL storage and moves pixels out of render targets (resolves, grabs, readback).
//
// A surface with a texture id is stored in a GL texture of the surface's dimension (the GL name is
// kept in the record, so every record aliasing the texture shares it); a surface without one is a
// renderbuffer (with a separate stencil renderbuffer where the depth kind carries stencil and GL
// has no packed depth-stencil). Records aliasing one texture share a reference count: the last
// one destroyed deletes the GL objects.
//
// A surface stored in a texture is also a record of the process-wide texture table under its
// texture id (and so a texture the draw, copy, mip and compute code find by id like any other);
// every alias is registered under its own id. Destroying a surface record removes its id's entry.
//
// Thread rules: the thread that owns the GL context.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

struct RenderSurfaceGLES : RenderSurfaceBase
{
    // Shared by every record that aliases the same storage; null before the surface is prepared.
    int32_t* sharedCounter;
    // The GL texture of a surface with a texture id (0 for renderbuffer surfaces).
    GLuint textureName;
    // The colour or depth renderbuffer of a surface without a texture (0 otherwise).
    GLuint renderbuffer;
    // Render-texture format (colour surfaces) or depth kind (depth surfaces).
    int32_t format;
    // The format row of the storage (GLEnumTablesGLES rows); 0 for the back buffer.
    int32_t formatRow;
    // A separate stencil renderbuffer (0 when none).
    GLuint stencilRenderbuffer;
};

class GfxDeviceGLES;

// Render-surface flags read by the OpenGL ES code.
enum RenderSurfaceFlagsGLES : uint32_t
{
    kSurfaceMipmaps = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceDepthCompare = 0x8,
    kSurfaceNoStorage = 0x40,
    kSurfaceAutoMipmaps = 0x80,
};

// A surface that describes a target without storage (a placeholder).
inline bool IsPlaceholderSurface(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceNoStorage) != 0;
}

// Creates the storage of a colour surface in a render-texture format; false (nothing made) for a
// format without a GL row.
bool CreateColorSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, int32_t renderTextureFormat);
// Creates the storage of a depth surface of a depth kind (0 none, 1 16-bit, 2 24-bit with stencil).
bool CreateDepthSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES& surface, int32_t depthKind);
// Drops the record's share of the storage; the last share deletes the GL objects.
void DestroySurfaceStorageGLES(GLDispatchGLES& dispatch, RenderSurfaceGLES& surface);
// Makes `surface` another record of the storage of `source` (same GL objects, shared count).
void AliasSurfaceStorageGLES(RenderSurfaceGLES& surface, const RenderSurfaceGLES& source);
// Enters the surface's texture in the texture table under the surface's texture id (nothing for a
// surface without texture id or texture); the id's previous entry is replaced.
void RegisterSurfaceTextureGLES(const GLDispatchGLES& dispatch, const RenderSurfaceGLES& surface);
