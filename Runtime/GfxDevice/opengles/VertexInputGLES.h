#pragma once
// Vertex declarations of the OpenGL ES device and the set-up of GL vertex attributes for a draw.
//
// Attribute locations are not fixed per channel: a GLSL program binds the attribute names it uses
// to consecutive locations in channel order (BindVertexAttributesGLES), so the location of a
// channel is the number of the program's channels below it. A channel the layout places in the
// stream after the given ones is fed from one of the device's default vertex streams (8-byte
// elements; the second for normals and tangents, the first for the others).
//
// Thread rules: the declaration cache is the base cache's (VertexDeclarationCache.h); the
// attribute set-up runs on the thread that owns the GL context.
#include <cstdint>
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

class alignas(16) VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const ChannelInfoArray& layout) : VertexDeclaration(layout) {}
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// One vertex stream of a draw: its GL buffer (0 = none) and stride in bytes.
struct VertexStreamGLES
{
    GLuint buffer = 0;
    uint32_t stride = 0;
};

// Where the default vertex streams come from: the GL buffer of default stream `which` (0 or 1)
// holding at least `vertexCount` elements, 0 when there is none.
struct DefaultVertexStreamsGLES
{
    GLuint (*get)(void* user, int which, int vertexCount) = nullptr;
    void* user = nullptr;
};

// The GL component type of a vertex channel format (float, half float, packed colour bytes,
// signed bytes, 32-bit unsigned integers); GL_FLOAT for an unknown code.
GLenum VertexFormatTypeGLES(const GLDispatchGLES& dispatch, uint32_t format);

// Points the program's attribute locations at the streams (offsets advanced by firstVertex
// strides) and disables every other location from 1 up to the attribute limit. A channel beyond
// the limit logs "OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i)."
void SetupVertexInputGLES(GLDispatchGLES& dispatch, uint32_t attributeMask,
                          const VertexDeclaration& declaration, const VertexStreamGLES* streams,
                          uint32_t firstVertex, int streamCount, int vertexCount,
                          const DefaultVertexStreamsGLES& defaults);
