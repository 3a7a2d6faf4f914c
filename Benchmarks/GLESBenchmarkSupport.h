#pragma once
// What the OpenGL ES benchmarks share: the device started or the benchmark skipped, a program
// linked from two shader texts through the device's entry points (the shaders are deleted once
// linked), and a mesh's vertex layout for a raw draw.
#include <benchmark/benchmark.h>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Meshes/Mesh.h"

// The OpenGL ES 3 device with the built-in shader parameter names set up; null, the benchmark
// skipped with the reason, without an EGL display or when the device does not start.
inline GfxDeviceGLES* StartBenchmarkDeviceGLES(benchmark::State& state)
{
    if (!IsGLESDisplayAvailable())
    {
        state.SkipWithError("no EGL display");
        return nullptr;
    }
    InitBuiltinShaderParams();
    auto* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    if (device == nullptr)
        state.SkipWithError("the OpenGL ES device did not start");
    return device;
}

inline GLuint LinkBenchmarkProgramGLES(const GLEntryPointsGLES& gl, const char* vertex, const char* fragment)
{
    const GLuint vs = gl.glCreateShader(GL_VERTEX_SHADER);
    gl.glShaderSource(vs, 1, &vertex, nullptr);
    gl.glCompileShader(vs);
    const GLuint fs = gl.glCreateShader(GL_FRAGMENT_SHADER);
    gl.glShaderSource(fs, 1, &fragment, nullptr);
    gl.glCompileShader(fs);
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    gl.glLinkProgram(program);
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    return program;
}

// A vertex array over the mesh's buffers for the program's position, normal and first texture
// coordinate inputs (those the program lacks are left out), with the mesh's index buffer bound.
inline GLuint MakeBenchmarkMeshLayoutGLES(const GLEntryPointsGLES& gl, const Mesh& mesh, GLuint program)
{
    const SharedMeshRenderingData& buffers = mesh.GetRenderingData();
    const VertexData& vertices = mesh.GetVertexData();
    GLuint vao = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    const struct
    {
        int channel;
        const char* name;
    } attributes[] = {{kVertexChannelPosition, "in_POSITION0"},
                      {kVertexChannelNormal, "in_NORMAL0"},
                      {kVertexChannelTexCoord0, "in_TEXCOORD0"}};
    for (const auto& attribute : attributes)
    {
        const ChannelInfo& channel = vertices.GetChannel(attribute.channel);
        const GLint location = gl.glGetAttribLocation(program, attribute.name);
        const GfxDevice::VertexStreamSource& stream = buffers.streams[channel.stream];
        if (location < 0 || stream.buffer == nullptr)
            continue;
        gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<VertexBufferGLES*>(stream.buffer)->GetGLName());
        gl.glEnableVertexAttribArray(GLuint(location));
        gl.glVertexAttribPointer(GLuint(location), channel.dimension, GL_FLOAT, GL_FALSE,
                                 GLsizei(stream.stride),
                                 reinterpret_cast<const void*>(uintptr_t(channel.offset)));
    }
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<IndexBufferGLES*>(buffers.indexBuffer)->GetGLName());
    gl.glBindVertexArray(0);
    return vao;
}
