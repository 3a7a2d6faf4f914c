/*
 * Builds the GLSL text, GL program, buffers and fixed render states of a full-screen copy, then
 * draws with them. BuildBlitProgramSources fills the format strings below, Build compiles and
 * links the result and keeps the names in the object, and Draw binds these and issues one
 * triangle. DrawRect wraps Draw with a temporary viewport and a uv transform. Build must have
 * succeeded before a draw has any effect, because Draw returns at once while the program name is
 * 0.
 */
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/FormatBuffer.h"

namespace
{
// Each vertex is x, y, u, v. The mapping is u = (x + 1) / 2, so the corner at x = 3 has u = 2 and
// the right viewport edge at x = 1 gets u = 1; v follows y in the same way.
const float kVertices[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kIndices[3] = {0, 1, 2};

// This header leaves DECLARE_FRAG_COLOR undefined, so the #ifdef in the fragment source drops the
// output declaration and the shader writes the built-in gl_FragColor.
const char* const kES2Header =
    "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT "
    "varying\n#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
const char* const kHeader =
    "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define "
    "DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n#define "
    "SAMPLE_TEXTURE_2D texture\n";
const char* const kVertexFormat =
    "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\nVARYING_OUT "
    "vec2 "
    "texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n    texCoord = vertex.zw * "
    "uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
const char* const kFragmentFormat =
    "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n    "
    "DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n    vec4 c = "
    "SAMPLE_TEXTURE_2D(tex, "
    "texCoord);\n    FRAG_COLOR = %s;\n}\n";
// step yields 1 for a component at or above 0.00313, so mix picks the power curve there and the
// linear segment below it. For example 0.5 becomes about 0.735, and 0.002 becomes 0.002 * 12.92 =
// 0.0258.
const char* const kLinearToSRGB =
    "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * "
    "1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\n";
} // namespace

void BuildBlitProgramSources(int32_t level, int outputIndex, bool sRGB, EngineString& vertex,
                             EngineString& fragment)
{
    // GLSL wants #version ahead of everything but white space and comments, so both formats begin
    // with this string. Level 3 gives "#version 300 es" with the in/out header, while level 1
    // gives an empty line and the attribute/varying header.
    const char* version = level >= 5 ? "#version 150" : level >= 2 ? "#version 300 es" : "";
    const char* header = level == 1 ? kES2Header : kHeader;
    const char* output = outputIndex == 0 ? (sRGB ? "vec4(LinearToSRGB(c.rgb), 1.0)" : "vec4(c.rgb, 1.0)")
                                          : (sRGB ? "vec4(LinearToSRGB(c.rgb), c.a)" : "c");
    FormatBuffer text(kVertexFormat, version, header);
    vertex = text.Text();
    text.Format(kFragmentFormat, version, header, sRGB ? kLinearToSRGB : "", output);
    fragment = text.Text();
}

bool BlitProgramGLES::Build(GfxDeviceGLES& device, int outputIndex, bool sRGB)
{
    if (m_Program != 0)
        return true;
    GLDispatchGLES& dispatch = device.Dispatch();
    const GLEntryPointsGLES& gl = dispatch.gl;
    EngineString vertexSource(kMemGfxDevice), fragmentSource(kMemGfxDevice);
    BuildBlitProgramSources(device.GetContextLevel(), outputIndex, sRGB, vertexSource, fragmentSource);
    GLuint vertex = CreateShaderGLES(dispatch, kGLESStageVertex, vertexSource.c_str());
    GLuint fragment = CreateShaderGLES(dispatch, kGLESStageFragment, fragmentSource.c_str());
    m_Program = CreateProgramGLES(dispatch, vertex, 0, 0, 0, fragment);
    // An attribute location takes effect at the next link, so this must precede glLinkProgram;
    // Draw relies on "vertex" sitting at location 0.
    gl.glBindAttribLocation(m_Program, 0, "vertex");
    gl.glLinkProgram(m_Program);
    // Shaders attached to a program are merely flagged here; GL frees them once the program goes.
    DeleteShaderGLES(dispatch, vertex);
    DeleteShaderGLES(dispatch, fragment);
    m_TexLocation = gl.glGetUniformLocation(m_Program, "tex");
    m_UVLocation = gl.glGetUniformLocation(m_Program, "uvOffsetAndScale");
    if (m_Program == 0)
        return false;
    gl.glGenBuffers(1, &m_VertexBuffer);
    dispatch.BindBuffer(m_VertexBuffer, kGLBufferArray);
    // glBufferData writes to whatever is bound at the named target, so the target chosen here has
    // to be the one BindBuffer used for this buffer.
    gl.glBufferData(dispatch.tables.BufferTarget(dispatch.Caps().gles.useBufferTargetByUsage
                                                     ? kGLBufferArray
                                                     : dispatch.Caps().gles.genericBufferTarget),
                    sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    gl.glGenBuffers(1, &m_IndexBuffer);
    dispatch.BindElementArrayBuffer(m_IndexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    dispatch.BindElementArrayBuffer(0);

    // Depth writes are off, so a blit leaves the depth contents of the target alone.
    GfxDepthStateDesc depth;
    depth.depthWrite = 0;
    depth.depthFunc = 8;
    m_Depth = device.CreateDepthState(depth);
    m_Stencil = device.CreateStencilState(GfxStencilStateDesc());
    m_Blend = device.CreateBlendState(GfxBlendStateDesc());
    GfxRasterStateDesc raster;
    raster.cullMode = kCullOff;
    m_Raster = device.CreateRasterState(raster);
    return true;
}

void BlitProgramGLES::Draw(GfxDeviceGLES& device, int32_t textureID, const float* uvOffsetAndScale)
{
    if (m_Program == 0)
        return;
    // A draw binds the requested render target first.
    device.Framebuffers().ApplyPending();
    GLDispatchGLES& dispatch = device.Dispatch();
    const GLEntryPointsGLES& gl = dispatch.gl;
    dispatch.UseProgram(m_Program, false);
    device.MarkBuiltinMatricesDirty();
    dispatch.VertexAttribPointer(0, m_VertexBuffer, 4, GL_FLOAT, false, false, 0, 0);
    dispatch.BindElementArrayBuffer(m_IndexBuffer);
    dispatch.BindTexture(0, GLuint(device.GetNativeTexturePointer(textureID)), kTexDim2D);
    // A sampler object left on unit 0 would override the texture's own filter and wrap settings,
    // so it is unbound.
    if (dispatch.Caps().gles.hasSamplerObjects)
        dispatch.BindSampler(0, 0);
    gl.glUniform1i(m_TexLocation, 0);
    const float identity[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    gl.glUniform4fv(m_UVLocation, 1, uvOffsetAndScale != nullptr ? uvOffsetAndScale : identity);
    device.SetBlendState(m_Blend);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetRasterState(m_Raster);
    dispatch.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    dispatch.BindElementArrayBuffer(0);
}

void BlitProgramGLES::DrawRect(GfxDeviceGLES& device, int32_t textureID, int32_t sourceWidth,
                               int32_t sourceHeight, const RectInt& source, const RectInt& destination)
{
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // Offset and scale are fractions of the texture: source (64, 0, 128, 128) of a 256 x 256
    // texture gives (0.25, 0, 0.5, 0.5). The size check above keeps the divisors positive.
    const float uv[4] = {float(source.x) / float(sourceWidth), float(source.y) / float(sourceHeight),
                         float(source.width) / float(sourceWidth),
                         float(source.height) / float(sourceHeight)};
    // The state is read before it is changed. The triangle fills whatever the viewport is, so the
    // viewport places the copy, and an active scissor would cut it.
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    device.SetViewport(destination);
    device.DisableScissor();
    Draw(device, textureID, uv);
    device.SetViewport(viewport);
    if (scissor)
        device.SetScissorRect(scissorRect);
}

// DeleteProgramGLES leaves the invalid name, not 0, in m_Program, which IsBuilt would take for a
// program. The reset to a default object restores 0, so a later Build starts afresh.
void BlitProgramGLES::Destroy(GLDispatchGLES& dispatch)
{
    DeleteProgramGLES(dispatch, m_Program);
    if (m_VertexBuffer != 0)
        dispatch.gl.glDeleteBuffers(1, &m_VertexBuffer);
    if (m_IndexBuffer != 0)
        dispatch.gl.glDeleteBuffers(1, &m_IndexBuffer);
    *this = BlitProgramGLES();
}
