/*
 * Compiles and links GLSL program texts on the machine's own OpenGL ES driver and reads back which
 * textures and uniform block members the linked program uses. Begin makes a context current and
 * fills the shared function table s_GL, which the helpers below call through, so it has to succeed
 * before Link. Link splits one text into its stages, compiles both, links them and hands the
 * program to Reflect, keeping no GL object afterwards. End, also run by the destructor, destroys
 * the context only if Begin created it.
 */
#include "Tools/DataBuilder/ShaderCompileCheck.h"
// Must stand before the gl3.h include: it keeps the header from declaring the GL functions, so
// calls go through the pointers in s_GL and not through a linked GL library.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Memory/EngineString.h"

namespace
{
// Entry points fetched at run time. The pointers are null until Load has run.
struct GLFunctions
{
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLGETACTIVEUNIFORMPROC GetActiveUniform;
    PFNGLGETACTIVEUNIFORMSIVPROC GetActiveUniformsiv;
    PFNGLGETACTIVEUNIFORMBLOCKIVPROC GetActiveUniformBlockiv;
    PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC GetActiveUniformBlockName;

    // Looks up every entry point even after one is missing, and returns true only if none came
    // back null.
    bool Load()
    {
        bool ok = true;
        auto get = [&](auto& function, const char* name)
        {
            // The cast takes its type from the member passed in, so each pointer gets its own
            // signature from one lambda.
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(GetGLESProcAddress(name));
            ok = ok && function != nullptr;
        };
        get(CreateShader, "glCreateShader");
        get(ShaderSource, "glShaderSource");
        get(CompileShader, "glCompileShader");
        get(GetShaderiv, "glGetShaderiv");
        get(GetShaderInfoLog, "glGetShaderInfoLog");
        get(DeleteShader, "glDeleteShader");
        get(CreateProgram, "glCreateProgram");
        get(AttachShader, "glAttachShader");
        get(LinkProgram, "glLinkProgram");
        get(GetProgramiv, "glGetProgramiv");
        get(GetProgramInfoLog, "glGetProgramInfoLog");
        get(DeleteProgram, "glDeleteProgram");
        get(GetActiveUniform, "glGetActiveUniform");
        get(GetActiveUniformsiv, "glGetActiveUniformsiv");
        get(GetActiveUniformBlockiv, "glGetActiveUniformBlockiv");
        get(GetActiveUniformBlockName, "glGetActiveUniformBlockName");
        return ok;
    }
};

GLFunctions s_GL;

// Returns a shader the caller must delete, or 0 after deleting it and putting the driver's message
// in `log`. On success `log` is left untouched.
GLuint Compile(GLenum stage, const std::string& source, std::string& log)
{
    const GLuint shader = s_GL.CreateShader(stage);
    const char* chars = source.c_str();
    const GLint length = GLint(source.size());
    s_GL.ShaderSource(shader, 1, &chars, &length);
    s_GL.CompileShader(shader);
    GLint status = 0;
    s_GL.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return shader;
    GLint size = 0;
    s_GL.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
    // The driver may report a log length of 0; one byte keeps the buffer valid and the message
    // then reads as empty.
    std::string text(size_t(size > 0 ? size : 1), '\0');
    s_GL.GetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    // Assigning through c_str() cuts the text at the first NUL, dropping the terminator that the
    // reported length includes.
    log = text.c_str();
    s_GL.DeleteShader(shader);
    return 0;
}

// (base type, rows, columns, matrix) of a GL uniform type; false for types that are not values.
bool ValueShape(GLenum type, int32_t& base, int32_t& rows, int32_t& columns, bool& matrix)
{
    struct Shape
    {
        GLenum type;
        int32_t base, rows, columns;
        bool matrix;
    };
    // Vectors count as one row: vec3 gives rows 1, columns 3. GL names matrices columns first, so
    // GL_FLOAT_MAT2x3 gives rows 3, columns 2.
    static const Shape kShapes[] = {
        {GL_FLOAT, 0, 1, 1, false},        {GL_FLOAT_VEC2, 0, 1, 2, false},  {GL_FLOAT_VEC3, 0, 1, 3, false},
        {GL_FLOAT_VEC4, 0, 1, 4, false},   {GL_INT, 1, 1, 1, false},         {GL_INT_VEC2, 1, 1, 2, false},
        {GL_INT_VEC3, 1, 1, 3, false},     {GL_INT_VEC4, 1, 1, 4, false},    {GL_BOOL, 2, 1, 1, false},
        {GL_UNSIGNED_INT, 5, 1, 1, false}, {GL_FLOAT_MAT2, 0, 2, 2, true},   {GL_FLOAT_MAT3, 0, 3, 3, true},
        {GL_FLOAT_MAT4, 0, 4, 4, true},    {GL_FLOAT_MAT2x3, 0, 3, 2, true}, {GL_FLOAT_MAT2x4, 0, 4, 2, true},
        {GL_FLOAT_MAT3x2, 0, 2, 3, true},  {GL_FLOAT_MAT3x4, 0, 4, 3, true}, {GL_FLOAT_MAT4x2, 0, 2, 4, true},
        {GL_FLOAT_MAT4x3, 0, 3, 4, true},
    };
    for (const Shape& shape : kShapes)
        if (shape.type == type)
        {
            base = shape.base;
            rows = shape.rows;
            columns = shape.columns;
            matrix = shape.matrix;
            return true;
        }
    return false;
}

// Expects `reflection` to arrive empty, because the driver's block index is used directly as the
// position in `blocks`. Blocks are therefore gathered first, and members are added to them in the
// uniform loop.
void Reflect(GLuint program, GLSLReflection& reflection)
{
    GLint blockCount = 0;
    s_GL.GetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint b = 0; b < blockCount; ++b)
    {
        char name[1024] = {};
        s_GL.GetActiveUniformBlockName(program, GLuint(b), sizeof(name), nullptr, name);
        GLint size = 0;
        s_GL.GetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        reflection.blocks.push_back({name, size, {}});
    }
    GLint uniformCount = 0;
    s_GL.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint u = 0; u < uniformCount; ++u)
    {
        char name[1024] = {};
        GLint size = 0;
        GLenum type = 0;
        s_GL.GetActiveUniform(program, GLuint(u), sizeof(name), nullptr, &size, &type, name);
        std::string text(name);
        // Tests for the prefix only, which skips the built-in uniforms.
        if (text.rfind("gl_", 0) == 0)
            continue;
        // GL reports an array under its first element: "weights[0]" with size 8 becomes "weights"
        // with size 8. Only a trailing "[0]" is removed, so "lights[2].color" stays as it is.
        const bool array = text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0;
        if (array)
            text.resize(text.size() - 3);
        const GLuint index = GLuint(u);
        // The block index stays -1 for a uniform outside any block.
        GLint block = -1, offset = 0;
        s_GL.GetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
        s_GL.GetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        // Samplers are handled before the block test, since they belong to no block and would be
        // dropped there. Their index is their order among the samplers found, not the GL uniform
        // index.
        if (const int32_t dimension = SamplerDimensionGLES(type); dimension != kTexDimNone)
        {
            reflection.textures.push_back({text, int32_t(reflection.textures.size()), dimension});
            continue;
        }
        int32_t base = 0, rows = 0, columns = 0;
        bool matrix = false;
        // Plain uniforms outside a block, and types missing from kShapes, are left out of the
        // reflection.
        if (block < 0 || size_t(block) >= reflection.blocks.size() ||
            !ValueShape(type, base, rows, columns, matrix))
            continue;
        // The array size is 0 for a non-array, so an array of one element stays distinct: "a[0]"
        // of size 1 stores 1, "a" of size 1 stores 0.
        reflection.blocks[size_t(block)].members.push_back(
            {text, base, rows, columns, matrix, array || size > 1 ? int32_t(size) : 0, offset});
    }
}
} // namespace

bool IsGLESProgramCheckAvailable()
{
    // Asks only for a display; Begin can still fail afterwards.
    return IsGLESDisplayAvailable();
}

GLESProgramCheck::~GLESProgramCheck()
{
    End();
}

bool GLESProgramCheck::Begin(std::string& error)
{
    // A repeated Begin succeeds without touching the context or the function table.
    if (m_Active)
        return true;
    if (GetMainGLESContext() == 0)
    {
        if (!IsGLESDisplayAvailable() || !CreateMasterGraphicsContext(kPlatformAPIOpenGLES3))
        {
            error = "no OpenGL ES context can be made on this machine";
            return false;
        }
        // Set only for a context created here; one that already existed is borrowed, and End
        // leaves it alive.
        m_OwnsContext = true;
    }
    else if (!MakeMasterContextCurrent())
    {
        error = "the OpenGL ES context cannot be made current";
        return false;
    }
    if (!s_GL.Load())
    {
        error = "the OpenGL ES driver lacks an entry point the check needs";
        // Destroys a context made just above, so a failed Begin leaves none of its own behind.
        End();
        return false;
    }
    m_Active = true;
    return true;
}

void GLESProgramCheck::End()
{
    // The flag is cleared below, so calling End again, as the destructor does, destroys nothing
    // twice.
    if (m_OwnsContext)
        DestroyMasterGraphicsContext();
    m_OwnsContext = false;
    m_Active = false;
}

bool GLESProgramCheck::Link(const std::string& source, GLSLReflection& reflection, std::string& error)
{
    if (!m_Active)
    {
        error = "the check has not begun";
        return false;
    }
    // The stages as the OpenGL ES device forms them.
    if (source.find("#ifdef VERTEX") == std::string::npos ||
        source.find("#ifdef FRAGMENT") == std::string::npos)
    {
        error = "the text has no \"#ifdef VERTEX\" or no \"#ifdef FRAGMENT\" block";
        return false;
    }
    // The vertex stage is read from slot 0 and the fragment stage from slot 4.
    GlslStageSourcesGLES stages;
    SplitProgramStagesGLES(source.c_str(), stages);
    const std::string vertexSource(stages.sources[0].c_str(), stages.sources[0].size());
    const std::string fragmentSource(stages.sources[4].c_str(), stages.sources[4].size());
    std::string log;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (vertex == 0)
    {
        error = "the vertex stage does not compile:\n" + log;
        return false;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fragment == 0)
    {
        // The vertex shader already exists here and would leak on this early return.
        s_GL.DeleteShader(vertex);
        error = "the fragment stage does not compile:\n" + log;
        return false;
    }
    const GLuint program = s_GL.CreateProgram();
    s_GL.AttachShader(program, vertex);
    s_GL.AttachShader(program, fragment);
    s_GL.LinkProgram(program);
    // GL only marks attached shaders for deletion; they live on until the program is deleted, so
    // the link result stays usable.
    s_GL.DeleteShader(vertex);
    s_GL.DeleteShader(fragment);
    GLint status = 0;
    s_GL.GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        GLint size = 0;
        s_GL.GetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
        std::string text(size_t(size > 0 ? size : 1), '\0');
        s_GL.GetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
        s_GL.DeleteProgram(program);
        error = std::string("the program does not link:\n") + text.c_str();
        return false;
    }
    // Has to run before the program is deleted, as it queries the linked program.
    Reflect(program, reflection);
    s_GL.DeleteProgram(program);
    return true;
}
