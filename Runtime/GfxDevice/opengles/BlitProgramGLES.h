#pragma once
// BlitProgramGLES: a lazily built full-screen program that copies a texture into the bound target,
// optionally converting linear colour to sRGB. One triangle covers the viewport: its corners reach
// x = 3 and y = 3, so texture coordinates run 0 to 1 inside the viewport.
//
// Thread rules: the thread that owns the GL context.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/Memory/EngineString.h"

class GfxDeviceGLES;

// The vertex and fragment sources for a context level, output index (0 opaque, 1 with the
// texture's alpha) and sRGB conversion.
void BuildBlitProgramSources(int32_t level, int outputIndex, bool sRGB, EngineString& vertex,
                             EngineString& fragment);

class BlitProgramGLES
{
public:
    // Builds once; answers whether a program exists. Compile and link results are not checked: a
    // GL that gives no program name makes no buffers and answers false.
    bool Build(GfxDeviceGLES& device, int outputIndex, bool sRGB);
    bool IsBuilt() const { return m_Program != 0; }
    // Draws the texture into the bound target; uvOffsetAndScale (x, y offset, w, h scale) defaults
    // to (0, 0, 1, 1).
    void Draw(GfxDeviceGLES& device, int32_t textureID, const float* uvOffsetAndScale = nullptr);
    // Copies the source rectangle of a texture of the given size into the destination rectangle
    // of the bound target; viewport and scissor come back afterwards.
    void DrawRect(GfxDeviceGLES& device, int32_t textureID, int32_t sourceWidth, int32_t sourceHeight,
                  const RectInt& source, const RectInt& destination);
    void Destroy(GLDispatchGLES& dispatch);

private:
    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TexLocation = -1;
    GLint m_UVLocation = -1;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
};
