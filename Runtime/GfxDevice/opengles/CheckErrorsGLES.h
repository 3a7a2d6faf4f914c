#pragma once
// GL diagnostics and program building of the OpenGL ES device: draining the GL error queue with
// readable reports, creating shaders and programs, and reporting failed compiles and links. A
// failed compile or link deletes the GL object and leaves its name 0xFFFFFFFF, so callers test the
// returned bool and never use a half-made program.
//
// Thread rules: the thread that owns the GL context.
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

// At most this many errors are reported per drain; the rest stay queued.
constexpr int kMaxGLErrorReports = 11;

// Reports every pending GL error (context text, ": ", the error's text; the text alone without a
// context) with the file and line, log mode 2. True only when no error was pending.
bool CheckErrorsGLES(GLDispatchGLES& dispatch, const char* context, const char* file, int line);
// The report text of a GL error code.
const char* GetGLErrorText(GLenum error);

// Stage index: 0 vertex, 1 tessellation control, 2 tessellation evaluation, 3 geometry,
// 4 fragment, 5 compute.
GLuint CreateShaderGLES(GLDispatchGLES& dispatch, int stage, const char* source);
bool CheckShaderGLES(GLDispatchGLES& dispatch, GLuint& shader);
void DeleteShaderGLES(GLDispatchGLES& dispatch, GLuint& shader);
// Attaches every name that is not 0; linking is the caller's call.
GLuint CreateProgramGLES(GLDispatchGLES& dispatch, GLuint vertex, GLuint tessControl, GLuint tessEvaluation,
                         GLuint geometry, GLuint fragment);
GLuint CreateComputeProgramGLES(GLDispatchGLES& dispatch, GLuint compute);
bool CheckProgramGLES(GLDispatchGLES& dispatch, GLuint& program);
// Unbinds the program first when it is current.
void DeleteProgramGLES(GLDispatchGLES& dispatch, GLuint& program);
