#pragma once
// What the OpenGL ES benchmarks share: the device started or the benchmark skipped, and a program
// linked from two shader texts through the device's entry points (the shaders are deleted once
// linked).
#include <benchmark/benchmark.h>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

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
