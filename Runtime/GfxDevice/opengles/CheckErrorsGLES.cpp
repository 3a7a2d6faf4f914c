/*
 * Wraps the creation, checking and deletion of GL shaders and programs, and turns GL errors and
 * failed builds into log text. Creation does not look at the outcome: a caller passes the name to
 * CheckShaderGLES or CheckProgramGLES, which report a failure, delete the object and overwrite the
 * caller's name. The deleting functions take the name by reference and leave kGLInvalidName in it,
 * so a repeated delete does nothing. TextBlock holds the logs and sources read back from GL while
 * they are printed.
 */
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include <initializer_list>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr int kLogModeDeviceError = 2;
constexpr GLenum kStackOverflow = 0x0503;
constexpr GLenum kStackUnderflow = 0x0504;

// The order is that of the stage index taken by GLEnumTablesGLES::ShaderStage; CheckShaderGLES
// uses one index for both.
const char* const kStageNames[6] = {"vertex shader",
                                    "tessellation control shader",
                                    "tessellation evaluation shader",
                                    "geometry evaluation shader",
                                    "fragment evaluation shader",
                                    "compute evaluation shader"};

// A GL text buffer under the device's label.
struct TextBlock
{
    // A negative size counts as 0. One extra byte is allocated and the first is set to zero, so
    // data is a valid empty string even if GL writes nothing into it.
    explicit TextBlock(GLint size) : length(size > 0 ? size : 0)
    {
        data = static_cast<char*>(
            AllocateWithLabel(size_t(length) + 1, 16, kMemGfxDevice, 0, __FILE__, __LINE__));
        data[0] = '\0';
    }
    ~TextBlock() { FreeWithLabel(data, kMemGfxDevice); }
    // The destructor frees data, so a copy would free it twice.
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    char* data;
    GLint length;
};
} // namespace

const char* GetGLErrorText(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM: enum argument out of range";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE: Numeric argument out of range";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION: Operation illegal in current state";
    case kStackOverflow:
        return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case kStackUnderflow:
        return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
    default:
        return "Unknown error";
    }
}

bool CheckErrorsGLES(GLDispatchGLES& dispatch, const char* context, const char* file, int line)
{
    // With no glGetError entry point nothing can be read, and the answer is true.
    if (dispatch.gl.glGetError == nullptr)
        return true;
    bool clean = true;
    // Each glGetError call takes one error off. The bound also ends the loop if GL keeps answering
    // with errors; after the 11th report the closing console line says that the count exceeds 10.
    for (int reports = 0; reports < kMaxGLErrorReports; ++reports)
    {
        const GLenum error = dispatch.gl.glGetError();
        if (error == GL_NO_ERROR)
            return clean;
        clean = false;
        FormatBuffer text;
        if (context != nullptr)
            text.Format("%s: %s", context, GetGLErrorText(error));
        else
            text.Format("%s", GetGLErrorText(error));
        LogMessage(text.Text(), 0, file, line, kLogModeDeviceError);
    }
    // Whatever is still queued stays there for the next drain.
    ConsolePrintf("GLES: error count exceeds %i, stop reporting errors\n", kMaxGLErrorReports - 1);
    return clean;
}

// The null length array makes GL read source up to its terminating zero. The compile status is
// left for CheckShaderGLES.
GLuint CreateShaderGLES(GLDispatchGLES& dispatch, int stage, const char* source)
{
    const GLuint shader = dispatch.gl.glCreateShader(GLEnumTablesGLES::ShaderStage(stage));
    dispatch.gl.glShaderSource(shader, 1, &source, nullptr);
    dispatch.gl.glCompileShader(shader);
    return shader;
}

// Answers true and leaves the name alone when the compile succeeded. Otherwise it prints the
// source, the stage and GL's info log, in that order, then deletes the shader.
bool CheckShaderGLES(GLDispatchGLES& dispatch, GLuint& shader)
{
    const GLEntryPointsGLES& gl = dispatch.gl;
    GLint status = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength == 0)
        LogMessage("GLSL compilation failed, no infolog provided", 0, __FILE__, __LINE__, kLogModeError);
    else
    {
        TextBlock log(logLength);
        gl.glGetShaderInfoLog(shader, log.length + 1, nullptr, log.data);
        GLint sourceLength = 0;
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            TextBlock source(sourceLength);
            gl.glGetShaderSource(shader, source.length + 1, nullptr, source.data);
            GLint type = 0;
            gl.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            const char* stageName = "";
            // GL reports the type as an enum, so the stage index is found by trying each one; an
            // unmatched type leaves the name empty.
            for (int stage = 0; stage < 6; ++stage)
                if (GLEnumTablesGLES::ShaderStage(stage) == GLenum(type))
                    stageName = kStageNames[stage];
            ConsolePrintf("-------- Shader compilation failed\n");
            PrintLongTextToConsole(source.data);
            ConsolePrintf("-------- failed compiling:\n");
            PrintLongTextToConsole(stageName);
        }
        ConsolePrintf("%s\n", log.data);
    }
    DeleteShaderGLES(dispatch, shader);
    return false;
}

// Both 0 and kGLInvalidName mean there is nothing to delete, and the name ends as kGLInvalidName
// in either case.
void DeleteShaderGLES(GLDispatchGLES& dispatch, GLuint& shader)
{
    if (shader != 0 && shader != kGLInvalidName)
        dispatch.gl.glDeleteShader(shader);
    shader = kGLInvalidName;
}

GLuint CreateProgramGLES(GLDispatchGLES& dispatch, GLuint vertex, GLuint tessControl, GLuint tessEvaluation,
                         GLuint geometry, GLuint fragment)
{
    const GLEntryPointsGLES& gl = dispatch.gl;
    const GLuint program = gl.glCreateProgram();
    // The hint applies to the next link, so it is set here, before the caller links.
    if (dispatch.Caps().gles.hasProgramBinaryRetrievableHint && gl.glProgramParameteri != nullptr)
        gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    for (GLuint shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.glAttachShader(program, shader);
    return program;
}

// Links right away, unlike CreateProgramGLES, whose callers may still have to bind attribute
// locations.
GLuint CreateComputeProgramGLES(GLDispatchGLES& dispatch, GLuint compute)
{
    const GLuint program = dispatch.gl.glCreateProgram();
    dispatch.gl.glAttachShader(program, compute);
    dispatch.gl.glLinkProgram(program);
    return program;
}

// Needs a program that has been linked. On failure it logs GL's text, or a fixed message when
// there is none, and deletes the program.
bool CheckProgramGLES(GLDispatchGLES& dispatch, GLuint& program)
{
    const GLEntryPointsGLES& gl = dispatch.gl;
    GLint status = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        TextBlock log(logLength);
        gl.glGetProgramInfoLog(program, log.length + 1, nullptr, log.data);
        FormatBuffer text("-------- GLSL link error: %s\n\n", log.data);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
    }
    else
        LogMessage("-------- GLSL link failed, no info log provided.", 0, __FILE__, __LINE__, kLogModeError);
    DeleteProgramGLES(dispatch, program);
    return false;
}

void DeleteProgramGLES(GLDispatchGLES& dispatch, GLuint& program)
{
    if (program == 0 || program == kGLInvalidName)
        return;
    // GL keeps a deleted program alive while it is current, so it is unbound first. The dispatch
    // must forget it as well: GL may reuse the name, and a new program could then pass for the one
    // already in use.
    if (dispatch.CurrentProgram() == program)
    {
        dispatch.ForgetProgram(program);
        dispatch.gl.glUseProgram(0);
    }
    dispatch.gl.glDeleteProgram(program);
    program = kGLInvalidName;
}
