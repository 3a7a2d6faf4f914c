#pragma once
// What the OpenGL ES benchmarks share: a program linked from two shader texts through the device's
// entry points (the shaders are deleted once linked).
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"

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
