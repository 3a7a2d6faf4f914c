#pragma once
// How the text tests draw glyph meshes on the OpenGL ES device: a program that multiplies the
// vertex colour by the glyph's coverage (the one-byte font texture reads as alpha), no culling, no
// depth test or writes, blending by the source alpha and no stencil.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// Vertex colour times the glyph's coverage.
constexpr const char* kCoverageTextProgram = R"(#version 300 es
precision highp float;
uniform mat4 _MVP;
uniform sampler2D _MainTex;
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
out vec4 vertexColor;
out vec2 texcoord;
void main()
{
    vertexColor = color;
    texcoord = uv;
    gl_Position = _MVP * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 vertexColor;
in vec2 texcoord;
out vec4 fragColor;
void main()
{
    fragColor = vec4(vertexColor.rgb, vertexColor.a * texture(_MainTex, texcoord).a);
}
#endif
)";

// Sets the device's raster, depth, blend and stencil states for drawing text.
inline void SetTextDrawingStates(GfxDeviceGLES& device)
{
    GfxRasterStateDesc raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthStateDesc depth;
    depth.depthWrite = 0;
    depth.depthFunc = 0; // always
    device.SetDepthState(device.CreateDepthState(depth));
    GfxBlendStateDesc blend;
    blend.targets[0].srcBlend = 5;  // source alpha
    blend.targets[0].dstBlend = 10; // one minus source alpha
    blend.targets[0].srcBlendAlpha = 1;
    blend.targets[0].dstBlendAlpha = 10;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetStencilState(device.CreateStencilState(GfxStencilStateDesc()), 0);
}
