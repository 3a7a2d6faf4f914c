/*
 * Turns one combined GLSL text into a linked GL program, records the program's inputs in a
 * GpuProgramParameters, and at draw time replays a byte stream of values against that record.
 * Construction runs Create, which splits the text, builds the stages and reflects the result while
 * the new program is current. The stream names inputs by their index in the reflected lists, so
 * its writer and ApplyGpuProgramGLES must agree on the same parameters. Loose scalars and vectors
 * pass through a per-program value cache, loose matrices go straight to GL, and block members go
 * to the constant buffer set.
 */
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The debug-label kind of GL programs (GLEnumTablesGLES::LabelObjectKind).
constexpr int kProgramLabelKind = 2;

// The file and line given to LogMessage are expanded here, so each message sent through this
// helper reports this place and not its caller's.
void LogErrorText(const char* text)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeError);
}

// Narrows a begin/end window from both sides and copies what is left. Text made only of blanks
// ends with begin equal to end and becomes empty.
void Trim(EngineString& text)
{
    const char* s = text.c_str();
    size_t begin = 0, end = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (begin < end && blank(s[begin]))
        ++begin;
    while (end > begin && blank(s[end - 1]))
        --end;
    // The new string is built in full before the assignment, which matters because s points into
    // the text being replaced.
    text = EngineString(s + begin, end - begin);
}

// Plain substring search with no notion of tokens: "texture2D" is also found inside "texture2DLod"
// or inside a comment of the shader.
bool Contains(const EngineString& text, const char* part)
{
    return std::strstr(text.c_str(), part) != nullptr;
}

// Takes the length separately because ParseUniformNameGLES shortens names by lowering a count,
// without writing a terminator. With "_World[0]" and length 9, the three bytes from offset 6 are
// compared with "[0]".
bool EndsWith(const char* text, size_t length, const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// The engine's attribute table: names in search order and the vertex channel each feeds.
struct AttributeRow
{
    const char* glesName;
    const char* inName;
    int channel;
};
// Row order decides the attribute locations, since BindVertexAttributesGLES numbers the names it
// finds in this order. Two rows may feed one channel, as the first two do with channel 0.
const AttributeRow kAttributes[] = {
    {"_glesVertex", "in_POSITION0", 0},         {"_glesInternalTessPos", "in_INTERNALTESSPOS0", 0},
    {"_glesNormal", "in_NORMAL0", 1},           {"_glesColor", "in_COLOR0", 2},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3}, {"_glesMultiTexCoord1", "in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5}, {"_glesMultiTexCoord3", "in_TEXCOORD3", 6},
    {"_glesTANGENT", "in_TANGENT0", 7},
};

// GL names its matrix types columns first, so 3 rows and 4 columns give kTypes[2][1],
// GL_FLOAT_MAT4x3. Both arguments must lie in 2 to 4, because they index the table unchecked;
// ParseUniformNameGLES tests the digits before it calls this.
GLenum FloatMatrixType(int rows, int columns)
{
    // Indexed by columns then rows (2 to 4).
    static const GLenum kTypes[3][3] = {
        {GL_FLOAT_MAT2, GL_FLOAT_MAT2x3, GL_FLOAT_MAT2x4},
        {GL_FLOAT_MAT3x2, GL_FLOAT_MAT3, GL_FLOAT_MAT3x4},
        {GL_FLOAT_MAT4x2, GL_FLOAT_MAT4x3, GL_FLOAT_MAT4},
    };
    return kTypes[columns - 2][rows - 2];
}

// Rows and columns of a float matrix type; false for other types.
bool MatrixShape(GLenum type, int& rows, int& columns)
{
    // Inverts FloatMatrixType by trying all nine shapes, so the table there stays the one place
    // that pairs shapes with GL types. The outputs are untouched when nothing matches.
    for (int c = 2; c <= 4; ++c)
        for (int r = 2; r <= 4; ++r)
            if (FloatMatrixType(r, c) == type)
            {
                rows = r;
                columns = c;
                return true;
            }
    return false;
}

// Separates image uniforms from the rest for ReflectProgramGLES, which records them only when the
// compute entry points are present.
bool IsImageType(GLenum type)
{
    switch (type)
    {
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
        return true;
    default:
        return false;
    }
}

// An atomic counter waiting for the shader-storage block of its name.
struct PendingCounter
{
    // The uniform's name without its "_counter" ending, which makes it equal to the name of the
    // storage block it belongs to.
    EngineString name;
    // Binding point of the atomic counter buffer, or -1 when the buffer index could not be
    // resolved.
    int32_t binding;
    // Byte offset of the counter inside its buffer, as reported by GL_UNIFORM_OFFSET.
    int32_t offset;
};

// Base type and columns of a scalar or vector type; false for other types.
bool VectorShape(GLenum type, int32_t& baseType, int& columns)
{
    struct Row
    {
        GLenum type;
        int32_t baseType;
        int columns;
    };
    static const Row kRows[] = {
        {GL_FLOAT, kShaderParamFloat, 1},
        {GL_FLOAT_VEC2, kShaderParamFloat, 2},
        {GL_FLOAT_VEC3, kShaderParamFloat, 3},
        {GL_FLOAT_VEC4, kShaderParamFloat, 4},
        {GL_INT, kShaderParamInt, 1},
        {GL_INT_VEC2, kShaderParamInt, 2},
        {GL_INT_VEC3, kShaderParamInt, 3},
        {GL_INT_VEC4, kShaderParamInt, 4},
        {GL_BOOL, kShaderParamBool, 1},
        {GL_BOOL_VEC2, kShaderParamBool, 2},
        {GL_BOOL_VEC3, kShaderParamBool, 3},
        {GL_BOOL_VEC4, kShaderParamBool, 4},
        {GL_UNSIGNED_INT, kShaderParamUInt, 1},
        {GL_UNSIGNED_INT_VEC2, kShaderParamUInt, 2},
        {GL_UNSIGNED_INT_VEC3, kShaderParamUInt, 3},
        {GL_UNSIGNED_INT_VEC4, kShaderParamUInt, 4},
    };
    // A linear search over sixteen rows is enough here, since it runs during reflection and not
    // for each draw. The outputs are written only on a match.
    for (const Row& row : kRows)
        if (row.type == type)
        {
            baseType = row.baseType;
            columns = row.columns;
            return true;
        }
    return false;
}
} // namespace

// ---- Sources

int32_t SamplerDimensionGLES(uint32_t type)
{
    // The result doubles as a test: ReflectProgramGLES uses it as a condition, where 0 means that
    // the uniform is not handled as a sampler. The dimension constants must therefore stay
    // nonzero.
    switch (type)
    {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
    case GL_SAMPLER_2D_MULTISAMPLE:
    case GL_INT_SAMPLER_2D_MULTISAMPLE:
    case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE:
        return kTexDim2D;
    case GL_SAMPLER_3D:
    case GL_INT_SAMPLER_3D:
    case GL_UNSIGNED_INT_SAMPLER_3D:
        return kTexDim3D;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
    case GL_INT_SAMPLER_CUBE:
    case GL_UNSIGNED_INT_SAMPLER_CUBE:
        return kTexDimCube;
    case GL_SAMPLER_2D_ARRAY:
        return kTexDim2DArray;
    case GL_SAMPLER_CUBE_MAP_ARRAY:
        return kTexDimCubeArray;
    default:
        return 0;
    }
}

// Cuts the guarded stage blocks out of the text one after another; what remains is shared by the
// stages and is put in front of each block. An empty source in the result means that the stage is
// absent, and Build decides by that which optional shaders to create.
void SplitProgramStagesGLES(const char* text, GlslStageSourcesGLES& out)
{
    // Search order: vertex, fragment, geometry, DOMAIN, HULL; each cut leaves the rest for the next.
    static const char* const kKeywords[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    // Maps each keyword to its stage number: 0 vertex, 1 hull, 2 domain, 3 geometry, 4 fragment.
    // The second keyword, FRAGMENT, thus fills blocks[4]. This array and kKeywords must be changed
    // together.
    static const int kStages[] = {0, 4, 3, 2, 1};
    EngineString blocks[kGlslStageCount];
    EngineString common = text;
    for (int i = 0; i < kGlslStageCount; ++i)
    {
        // The remainder needs a string of its own, because the input pointer refers to the
        // characters of common while the block is being extracted.
        EngineString rest;
        ExtractIfdefBlock(blocks[kStages[i]], kKeywords[i], common.c_str(), &rest);
        common = rest;
    }
    for (int stage = 0; stage < kGlslStageCount; ++stage)
    {
        out.sources[stage].clear();
        // Vertex and fragment are produced even when their block is empty. For the other stages a
        // block of at most two characters counts as no block, so the shared text alone does not
        // bring a geometry or tessellation stage into being.
        const bool optional = stage != 0 && stage != 4;
        if (optional && blocks[stage].size() <= 2)
            continue;
        out.sources[stage] = common;
        out.sources[stage].append(blocks[stage].c_str());
        // Trimming removes line ends left at the front; GLSL ES 3.00 requires #version to stand on
        // the first line.
        Trim(out.sources[stage]);
    }
}

// Moves head past leading white space and past lines starting with "#ext" or "#ver", then splices
// the insertion in at that point. For "#version 300 es\nvoid main()" head stops at 16, right
// behind the line end. Any other text, even a comment or a #define, ends the scan, so later
// directives are not searched for.
void InsertAfterDirectivesGLES(EngineString& source, const char* insertion)
{
    const char* s = source.c_str();
    const size_t length = source.size();
    size_t head = 0;
    for (;;)
    {
        while (head < length && std::isspace(static_cast<unsigned char>(s[head])))
            ++head;
        // The length test comes first and cannot wrap, as head never exceeds length.
        if (length - head >= 4 &&
            (std::strncmp(s + head, "#ext", 4) == 0 || std::strncmp(s + head, "#ver", 4) == 0))
        {
            while (head < length && s[head] != '\n' && s[head] != '\r')
                ++head;
            // Only one line-end character is skipped here. The '\n' of a "\r\n" pair is taken as
            // white space in the next round.
            if (head < length)
                ++head;
            continue;
        }
        break;
    }
    EngineString result(s, head);
    result.append(insertion);
    result.append(s + head);
    source = result;
}

// Edits the source in place, so it must be given a fresh copy of the stage text; a second pass
// over its own output would add the Adreno define twice. The retry flag is set after a failed
// compile and adds the renaming of the cube-map lookups.
void PrepareFragmentSourceGLES(EngineString& source, int32_t level, const GraphicsCapsGLES& gles, bool retry)
{
    // Fragment shaders in GLSL ES have no default precision for float, so a source that declares
    // none would not compile. The search covers the whole text, and a declaration found anywhere
    // in it suppresses the insertion.
    if (level >= kGLLevelES20 && level <= kGLLevelES31AEP && !Contains(source, "precision highp float") &&
        !Contains(source, "precision mediump float"))
        InsertAfterDirectivesGLES(source, gles.hasHighpFloatInFragment ? "precision highp float;\n"
                                                                       : "precision mediump float;\n");
    // This goes in at the same place as the precision line, directly behind the directives, and so
    // ends up ahead of it.
    if (gles.isAdreno)
        InsertAfterDirectivesGLES(source, "#define VEXEL_ADRENO_ES3 1\n");
    if (retry && gles.useTextureCubeLodWorkaround &&
        (Contains(source, "textureCubeLodEXT") || Contains(source, "textureCubeGradEXT")))
    {
        LogMessage("textureCubeLodEXT or textureCubeGradEXT usage detected.\n", 0, __FILE__, __LINE__,
                   kLogModeLog);
        LogMessage("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n", 0, __FILE__,
                   __LINE__, kLogModeLog);
        LogMessage(
            "replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
            "workaround.\n",
            0, __FILE__, __LINE__, kLogModeLog);
        // The text keeps its length: "EXT" becomes three spaces or "ARB".
        std::string text = source.c_str();
        for (size_t at = text.find("textureCube"); at != std::string::npos;
             at = text.find("textureCube", at + 1))
        {
            // "textureCube" has 11 characters, so suffix points at what follows it. For
            // "textureCubeLodEXT(" the three characters from suffix + 3 become spaces, giving
            // "textureCubeLod   (", which is still a valid call because GLSL allows white space
            // before the parenthesis.
            const size_t suffix = at + 11;
            if (text.compare(suffix, 6, "LodEXT") == 0)
                text.replace(suffix + 3, 3, "   ");
            else if (text.compare(suffix, 7, "GradEXT") == 0)
                text.replace(suffix + 4, 3, "ARB");
        }
        source = EngineString(text.c_str(), text.size());
    }
}

// Gives consecutive locations to the attribute names found in the vertex source and adds their
// channels to the mask. A source with _glesVertex, _glesNormal and _glesMultiTexCoord0 gets
// locations 0, 1 and 2 and the channel bits 0, 1 and 3, which is 0xB. It must run before
// glLinkProgram, since bound locations take effect only at the next link.
void BindVertexAttributesGLES(GLDispatchGLES& dispatch, const char* vertexSource, uint32_t& channelMask,
                              GLuint program)
{
    const int limit = dispatch.Caps().gles.maxVertexAttribs;
    GLuint location = 0;
    for (const AttributeRow& row : kAttributes)
    {
        for (const char* name : {row.glesName, row.inName})
        {
            // The source text is searched, not the compiled shader, so a name that is merely
            // mentioned also uses up a location.
            if (std::strstr(vertexSource, name) == nullptr)
                continue;
            // On reaching the limit the names bound so far stay bound and the rest are left to the
            // linker; the caller gets no failure from here, only the log entry.
            if (int(location) >= limit)
            {
                FormatBuffer text("Shader uses too many vertex attributes for this platform (max is %i)",
                                  limit);
                LogErrorText(text.Text());
                return;
            }
            dispatch.gl.glBindAttribLocation(program, location++, name);
            channelMask |= 1u << row.channel;
        }
    }
}

// ---- Reflection

bool ParseUniformNameGLES(const char* reported, int32_t reportedSize, GLenum reportedType,
                          UniformNameGLES& out)
{
    static const char kMatrixPrefix[] = "hlslcc_mtx";
    static const size_t kMatrixPrefixLength = sizeof(kMatrixPrefix) - 1;
    static const char kCompareSampler[] = "hlslcc_zcmp";
    static const size_t kCompareSamplerLength = sizeof(kCompareSampler) - 1;

    out.type = reportedType;
    out.size = reportedSize;
    // Bit 1 marks a matrix and bit 2 one that the shader declares as column vectors.
    // SetMatrixUniformGLES chooses between the matrix and the vector upload by bit 2.
    out.kindFlags = 1;
    const char* name = reported;
    size_t length = std::strlen(reported);

    if (std::strncmp(name, kMatrixPrefix, kMatrixPrefixLength) == 0)
    {
        // "hlslcc_mtx" R "x" C, then at least one character of the name.
        const bool wellFormed = length > kMatrixPrefixLength + 3 && name[kMatrixPrefixLength + 1] == 'x' &&
                                name[kMatrixPrefixLength] >= '2' && name[kMatrixPrefixLength] <= '4' &&
                                name[kMatrixPrefixLength + 2] >= '2' && name[kMatrixPrefixLength + 2] <= '4';
        if (!wellFormed)
        {
            FormatBuffer text("GLSL: malformed matrix parameter name '%s'", reported);
            LogErrorText(text.Text());
            return false;
        }
        const int rows = name[kMatrixPrefixLength] - '0';
        const int columns = name[kMatrixPrefixLength + 2] - '0';
        out.type = FloatMatrixType(rows, columns);
        // GL counts vectors, one for each column, while the parameter counts matrices: 8 reported
        // vectors of a 4-column matrix make 2.
        out.size = reportedSize / columns;
        name += kMatrixPrefixLength + 3;
        length -= kMatrixPrefixLength + 3;
        // For a single matrix the "[0]" belongs to its array of columns and must go, or the matrix
        // would look like an array. With more than one matrix it stays for the array test below.
        if (out.size == 1 && EndsWith(name, length, "[0]"))
            length -= 3;
        if (length == 0)
        {
            FormatBuffer text("GLSL: malformed matrix parameter name '%s'", reported);
            LogErrorText(text.Text());
            return false;
        }
        out.kindFlags = 3;
    }

    bool endsWithIndex = false;
    if (IsArrayUniformName(name, int(length), out.size, &endsWithIndex))
    {
        if (!endsWithIndex)
        {
            FormatBuffer text("GLSL: unsupported array parameter '%s'", reported);
            LogErrorText(text.Text());
            return false;
        }
        // Removes the trailing "[0]", so that an array is known by its bare name. A nonzero
        // arraySize later selects the 16-byte element spacing in blocks.
        length -= 3;
        out.arraySize = out.size;
    }
    else
    {
        out.arraySize = 0;
        // The comparison prefix is removed so that such a sampler is recorded under the name that
        // follows it.
        if (length >= kCompareSamplerLength &&
            std::strncmp(name, kCompareSampler, kCompareSamplerLength) == 0)
        {
            name += kCompareSamplerLength;
            length -= kCompareSamplerLength;
        }
    }
    out.name = EngineString(name, length);
    return true;
}

// Queries the linked program and appends what it finds to the parameters. The program must be
// current, because sampler units are set with glUniform1i, which acts on the program in use.
// Uniform blocks come first so that members can refer to them, and atomic counters are held back
// until the storage blocks they belong to are known.
void ReflectProgramGLES(GLDispatchGLES& dispatch, GLuint program, GpuProgramParameters& parameters,
                        ShaderPropertyNameSet* usedProperties)
{
    const GraphicsCapsGLES& gles = dispatch.Caps().gles;
    // Despite its name this does not say that the program is a compute program: it says that the
    // program-interface queries can be called, which the counter, image and storage-block steps
    // need.
    const bool compute =
        dispatch.Caps().hasComputeShaders && dispatch.gl.glGetProgramInterfaceiv != nullptr &&
        dispatch.gl.glGetProgramResourceiv != nullptr && dispatch.gl.glGetProgramResourceName != nullptr;
    GLEntryPointsGLES& gl = dispatch.gl;
    char name[1024];

    // GL numbers blocks from 0 within the program, while the parameters may already hold buffers.
    // With two present, block 1 belongs to buffer 3.
    int32_t firstBlock = int32_t(parameters.GetConstantBuffers().size());
    if (gles.hasUniformBuffers)
    {
        GLint blocks = 0;
        gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            gl.glGetActiveUniformBlockName(program, GLuint(i), sizeof(name), &length, name);
            GLint size = 0;
            gl.glGetActiveUniformBlockiv(program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            // Each block gets the binding point of its own index. ApplyGpuProgramGLES counts on
            // this when it looks up a buffer for that position.
            gl.glUniformBlockBinding(program, GLuint(i), GLuint(i));
            const bool instancing =
                std::strcmp(name, "VexelDrawCallInfo") == 0 || std::strncmp(name, "VexelInstancing", 15) == 0;
            parameters.AddConstantBuffer(name, size, instancing ? 1 : 0);
        }
    }

    std::vector<int32_t> counterBindings;
    if (compute)
    {
        GLint buffers = 0;
        gl.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &buffers);
        for (GLint i = 0; i < buffers; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            gl.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 1, &property, 1, nullptr,
                                      &binding);
            // One entry is added for every buffer, even when its binding stays -1, so that the
            // position in this list equals GL's counter buffer index.
            counterBindings.push_back(binding);
        }
    }
    std::vector<PendingCounter> counters;

    GLint uniforms = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    // Units continue behind the textures already recorded; an empty parameter set starts at unit
    // 0.
    int textureUnit = int(parameters.GetTextureParams().size());
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, GLuint(i), sizeof(name), &length, &size, &type, name);
        name[sizeof(name) - 1] = '\0';
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;
        // This variable has two meanings: a uniform location for loose uniforms and, after the
        // query below, a byte offset for block members and atomic counters, which have no
        // location. The same number ends up as parameter.index, and the presence of a current
        // buffer tells the setters which meaning applies.
        GLint location = gl.glGetUniformLocation(program, name);
        GLint blockIndex = -1;
        if (location == -1 && gles.hasUniformBuffers)
        {
            const GLuint index = GLuint(i);
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
        }
        GLint counterBuffer = -1;
        // Members of a uniform block cannot be atomic counters, so the query is made only for
        // uniforms outside blocks.
        if (blockIndex < 0 && compute)
        {
            // Active-uniform indices are the indices of the GL_UNIFORM resources.
            const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
            gl.glGetProgramResourceiv(program, GL_UNIFORM, GLuint(i), 1, &property, 1, nullptr,
                                      &counterBuffer);
        }

        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            if (!compute)
                continue;
            const size_t length = std::strlen(name);
            // "_counter" has 8 characters and at least one must precede it. "_Particles_counter"
            // has 18 and leaves the 10 of "_Particles" to be matched with a storage block.
            if (length < 9 || !EndsWith(name, length, "_counter"))
                continue;
            const bool known = counterBuffer >= 0 && size_t(counterBuffer) < counterBindings.size();
            counters.push_back(PendingCounter{EngineString(name, length - 8),
                                              known ? counterBindings[size_t(counterBuffer)] : -1, location});
            continue;
        }

        UniformNameGLES parsed;
        if (!ParseUniformNameGLES(name, size, type, parsed))
            continue;
        // -1 marks a uniform outside any block, whose index is then a location.
        const int32_t constantBuffer = blockIndex >= 0 ? firstBlock + blockIndex : -1;
        int32_t baseType = 0;
        int columns = 0, rows = 0;
        if (VectorShape(parsed.type, baseType, columns))
        {
            parameters.AddValueParam(parsed.name.c_str(), location, parsed.arraySize, baseType, 1, columns,
                                     constantBuffer, 0, usedProperties);
        }
        else if (MatrixShape(parsed.type, rows, columns))
        {
            parameters.AddValueParam(parsed.name.c_str(), location, parsed.arraySize, kShaderParamFloat, rows,
                                     columns, constantBuffer, parsed.kindFlags, usedProperties);
        }
        else if (const int dimension = SamplerDimensionGLES(parsed.type))
        {
            // The unit is stored in the program object here once, so drawing only has to bind
            // textures to units.
            gl.glUniform1i(location, textureUnit);
            parameters.AddTextureParam(parsed.name.c_str(), textureUnit, -1, dimension, usedProperties);
            ++textureUnit;
        }
        else if (IsImageType(parsed.type) && compute)
        {
            // In OpenGL ES the image unit is fixed by the binding in the shader's layout and
            // cannot be set through glUniform1i, so it is read back instead of assigned.
            GLint unit = 0;
            gl.glGetUniformiv(program, location, &unit);
            parameters.AddImageParam(parsed.name.c_str(), unit);
        }
    }

    if (compute)
    {
        // Shader-storage blocks in binding order, each with the counter of its name when one exists.
        struct Block
        {
            EngineString name;
            int32_t binding;
        };
        std::vector<Block> blocks;
        GLint count = 0;
        gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            GLsizei length = 0;
            gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), sizeof(name), &length,
                                        name);
            name[sizeof(name) - 1] = '\0';
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            gl.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &property, 1, nullptr,
                                      &binding);
            blocks.push_back(Block{EngineString(name), binding});
        }
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const Block& a, const Block& b) { return a.binding < b.binding; });
        // The buffer parameters are indexed by binding (random-write targets and program values
        // name a block by it): bindings without a block get empty entries. A binding outside the
        // storage bindings GL offers cannot be indexed and follows the table.
        int32_t next = 0;
        for (const Block& block : blocks)
        {
            // With blocks at bindings 1 and 3 this adds an empty entry 0, then the block, an empty
            // entry 2 and the second block, after which next is 4.
            if (block.binding >= 0 && block.binding < kGLMaxShaderStorageBindings)
                for (; next < block.binding; ++next)
                    parameters.AddEmptyBufferParam();
            int32_t counterBinding = -1, counterOffset = 0;
            for (auto it = counters.begin(); it != counters.end(); ++it)
                if (it->name == block.name)
                {
                    counterBinding = it->binding;
                    counterOffset = it->offset;
                    // A matched counter is taken out so that the loop over the remaining ones does
                    // not add it again. Erasing invalidates the iterator, hence the break right
                    // after it.
                    counters.erase(it);
                    break;
                }
            parameters.AddBufferParam(block.name.c_str(), block.binding, usedProperties, counterBinding,
                                      counterOffset);
            if (block.binding >= next)
                next = block.binding + 1;
        }
        // Counters without a storage block of their name still need a parameter; they get the
        // block binding -1 and carry only their counter binding and offset.
        for (const PendingCounter& counter : counters)
            parameters.AddBufferParam(counter.name.c_str(), -1, usedProperties, counter.binding,
                                      counter.offset);
    }
    // Comes after the last parameter has been added.
    parameters.Finish();
}

// ---- The program

GlslGpuProgramGLES* GlslGpuProgramGLES::s_First = nullptr;

// Links the object into the list of programs before building, so a program that fails to build is
// still a member and the destructor can unlink it the same way. A null or empty text makes an
// object without a GL program and skips the build.
GlslGpuProgramGLES::GlslGpuProgramGLES(GLDispatchGLES& dispatch, const char* text, uint32_t attributeMask,
                                       GpuProgramParameters& parameters, const char* shaderName)
    : m_Text(text != nullptr ? text : "", kMemShader),
      m_ShaderName(shaderName != nullptr ? shaderName : "", kMemShader), m_Label(kMemShader),
      m_Dispatch(dispatch), m_AttributeMask(attributeMask)
{
    m_ImplementationValue = kProgramKind;
    m_Next = s_First;
    if (s_First != nullptr)
        s_First->m_Previous = this;
    s_First = this;
    if (m_Text.empty())
        return;
    m_NotSupported = !Create(parameters);
}

// Runs build, reflection and cache layout in that order, each needing the result of the one
// before. False makes the caller mark the program as not supported.
bool GlslGpuProgramGLES::Create(GpuProgramParameters& parameters)
{
    GlslStageSourcesGLES stages;
    SplitProgramStagesGLES(m_Text.c_str(), stages);
    if (!Build(stages))
    {
        FormatBuffer note("Note: Creation of internal variant of shader '%s' failed.\n",
                          m_ShaderName.c_str());
        LogMessage(note.Text(), 0, __FILE__, __LINE__, kLogModeLog);
        return false;
    }
    // The new program is made current for the sampler assignments in the reflection. The former
    // one is put back so that building in the middle of other work does not change what the next
    // draw uses.
    const GLuint previous = m_Dispatch.CurrentProgram();
    m_Dispatch.UseProgram(m_Program, false);
    ReflectProgramGLES(m_Dispatch, m_Program, parameters, nullptr);
    m_Dispatch.UseProgram(previous, false);
    // The layout depends on the complete parameter list, so it follows the reflection. UploadTight
    // finds its cached values through the offsets set up here.
    ComputeUniformCacheLayout(m_Cache, parameters);
    if (int(parameters.GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
    {
        FormatBuffer text(
            "Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
            m_ShaderName.c_str());
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    return true;
}

// Repeats the build from the stored text. The old names are set to zero instead of being deleted,
// because they belonged to the lost context and the new one may give the same numbers to other
// objects.
void GlslGpuProgramGLES::RebuildAfterContextLoss()
{
    for (GLuint& shader : m_Shaders)
        shader = 0;
    m_Program = 0;
    if (m_Text.empty())
        return;
    // The parameters of the first build stay; this reflection only sets up the new GL program
    // (sampler units, block bindings) and the cache.
    GpuProgramParameters scratch;
    m_NotSupported = !Create(scratch);
    // Labels live in the GL object, so the new program needs its label set again.
    if (!m_Label.empty())
        SetLabel(m_Label.c_str());
}

// Remembers the label even when there is no GL program, so that a later rebuild can apply it. A
// null label changes nothing.
void GlslGpuProgramGLES::SetLabel(const char* label)
{
    if (label == nullptr)
        return;
    // Compares pointers, not text: RebuildAfterContextLoss passes this string's own characters,
    // and assigning a string from itself is avoided.
    if (m_Label.c_str() != label)
        m_Label = label;
    if (m_Program != 0 && m_Program != kGLInvalidName)
        m_Dispatch.SetObjectLabel(kProgramLabelKind, m_Program, label);
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // Without a predecessor this must be the head of the list, so the head moves on to the next
    // program.
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else if (s_First == this)
        s_First = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    for (GLuint& shader : m_Shaders)
        if (shader != 0 && shader != kGLInvalidName)
            DeleteShaderGLES(m_Dispatch, shader);
    if (m_Program != 0 && m_Program != kGLInvalidName)
        DeleteProgramGLES(m_Dispatch, m_Program);
}

// Compiles the stages that are present, links them and reads back what drawing needs. Optional
// stages that the device lacks fail at once, before any GL object is created. On false m_Program
// is 0 if it was 0 on entry, as it is for construction and rebuild.
bool GlslGpuProgramGLES::Build(const GlslStageSourcesGLES& stages)
{
    const GraphicsCapsGLES& gles = m_Dispatch.Caps().gles;
    const bool hasGeometry = !stages.sources[3].empty();
    const bool hasTessControl = !stages.sources[1].empty();
    const bool hasTessEvaluation = !stages.sources[2].empty();
    if ((hasGeometry && !gles.hasGeometryShaders) ||
        ((hasTessControl || hasTessEvaluation) && !gles.hasTessellation))
        return false;

    // Slots: 1 vertex, 2 fragment, 3 geometry, 4 tessellation control, 5 tessellation evaluation.
    EngineString vertex = stages.sources[0];
    // The vertex slot stays 0 in this case, and the test of the required shaders below turns that
    // into a failed build.
    if (!gles.hasVertexTextures && (Contains(vertex, "texture2D") || Contains(vertex, "tex2D")))
    {
        LogErrorText("GLES20: vprog textures are used, but not supported.\n");
    }
    else
    {
        if (gles.isAdreno)
            InsertAfterDirectivesGLES(vertex, "#define VEXEL_ADRENO_ES3 1\n");
        m_Shaders[1] = CreateShaderGLES(m_Dispatch, 0, vertex.c_str());
    }
    EngineString fragment = stages.sources[4];
    PrepareFragmentSourceGLES(fragment, m_Dispatch.Level(), gles);
    m_Shaders[2] = CreateShaderGLES(m_Dispatch, 4, fragment.c_str());
    // Only a fragment shader that failed its check is tried again, and only where the workaround
    // applies. The source is copied anew from the stages, because the first copy already contains
    // the inserted lines.
    if (m_Shaders[2] != 0 && !CheckShaderGLES(m_Dispatch, m_Shaders[2]) && gles.useTextureCubeLodWorkaround)
    {
        fragment = stages.sources[4];
        PrepareFragmentSourceGLES(fragment, m_Dispatch.Level(), gles, true);
        m_Shaders[2] = CreateShaderGLES(m_Dispatch, 4, fragment.c_str());
    }
    if (hasGeometry)
        m_Shaders[3] = CreateShaderGLES(m_Dispatch, 3, stages.sources[3].c_str());
    if (hasTessControl)
        m_Shaders[4] = CreateShaderGLES(m_Dispatch, 1, stages.sources[1].c_str());
    if (hasTessEvaluation)
        m_Shaders[5] = CreateShaderGLES(m_Dispatch, 2, stages.sources[2].c_str());

    // A failed check leaves the name kGLInvalidName; the fragment shader may have been checked above.
    bool compiled = m_Shaders[1] != 0 && m_Shaders[2] != 0;
    // Goes on after a failure so that the remaining shaders are checked too. Slots still at 0 are
    // stages not in use and do not count as failures.
    for (GLuint& shader : m_Shaders)
        if (shader != 0 && (shader == kGLInvalidName || !CheckShaderGLES(m_Dispatch, shader)))
            compiled = false;
    if (!compiled)
        return false;

    m_Program =
        CreateProgramGLES(m_Dispatch, m_Shaders[1], m_Shaders[4], m_Shaders[5], m_Shaders[3], m_Shaders[2]);
    if (m_Program == 0)
        return false;
    // Stands between creating and linking, since a location bound after the link would have no
    // effect on this program.
    BindVertexAttributesGLES(m_Dispatch, vertex.c_str(), m_AttributeMask, m_Program);
    m_Dispatch.gl.glLinkProgram(m_Program);
    if (!CheckProgramGLES(m_Dispatch, m_Program))
    {
        m_Program = 0;
        return false;
    }
    // The patch size is known only after linking. ApplyGpuProgramGLES hands it to the dispatch
    // before a tessellated draw.
    if (hasTessControl)
        m_Dispatch.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_TessOutputVertices);
    if (hasGeometry)
    {
        GLint input = 0;
        m_Dispatch.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        switch (input)
        {
        case GL_POINTS:
            m_GeometryInputTopology = kPrimitivePoints;
            break;
        case GL_LINES:
            m_GeometryInputTopology = kPrimitiveLines;
            break;
        case GL_LINE_STRIP:
            m_GeometryInputTopology = kPrimitiveLineStrip;
            break;
        case GL_TRIANGLES:
            m_GeometryInputTopology = kPrimitiveTriangles;
            break;
        case GL_TRIANGLE_STRIP:
            m_GeometryInputTopology = kPrimitiveTriangleStrip;
            break;
        // Input types with adjacency land here. The linked program is given up, so the caller sees
        // the same state as after a failed link.
        default:
            LogErrorText("GLSL shader program has a geometry shader with unsupported primitive input type");
            DeleteProgramGLES(m_Dispatch, m_Program);
            m_Program = 0;
            return false;
        }
    }
    // Set last, so that the stage flags change only for a program that passed every step.
    m_HasVertex = m_HasFragment = true;
    m_HasGeometry = hasGeometry;
    m_HasTessControl = hasTessControl;
    m_HasTessEvaluation = hasTessEvaluation;
    return true;
}

// ---- Values

namespace
{
// Values for one upload: up to 64 on the stack (a parameter of four matrices), a temporary
// array for more, so that the common uploads allocate nothing.
template <typename T> class ScratchValues
{
public:
    // Neither path initialises the values, so users must fill them before reading;
    // SetScalarUniformGLES clears its array for this reason.
    explicit ScratchValues(size_t count)
    {
        if (count > kInline)
        {
            m_Heap.resize_uninitialized(count);
            m_Data = m_Heap.data();
        }
    }
    // Copying is ruled out because m_Data may point at the object's own inline array, and a copy
    // would keep pointing into the source object.
    ScratchValues(const ScratchValues&) = delete;
    ScratchValues& operator=(const ScratchValues&) = delete;
    T* data() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    static constexpr size_t kInline = 64;
    T m_Inline[kInline];
    dynamic_array<T> m_Heap{kMemTempAlloc};
    T* m_Data = m_Inline;
};

// Compares bit patterns, not numbers: 0.0 and -0.0 differ, while a NaN equals itself if its bits
// agree. Above 64 values it reports a difference without looking, so an array of 17 four-component
// vectors is uploaded every time.
bool SameAsCache(float* cached, const float* values, int count)
{
    if (count > 64)
        return false;
    for (int i = 0; i < count; ++i)
        if (std::memcmp(&cached[i], &values[i], sizeof(float)) != 0)
            return false;
    return true;
}

// Expects the elements packed without gaps, columns values each: 3 elements of 2 columns are 6
// floats. An upload is skipped when the cache already holds the same values. The program must be
// current, as glUniform calls act on the program in use.
void UploadTight(UniformApplyGLES& context, const GpuProgramParameters::ValueParameter& parameter,
                 int32_t slot, const float* tight, int elements)
{
    const int columns = parameter.columns;
    const int components = columns * elements;
    // The slot is the parameter's position in its value list and finds the cached copy through the
    // layout made in Create; parameter.index is the GL location and is not used for this.
    float* cached = context.cache->values.data() + context.cache->offsets[size_t(context.firstValue + slot)];
    if (SameAsCache(cached, tight, components))
        return;
    std::memcpy(cached, tight, sizeof(float) * size_t(components));
    GLEntryPointsGLES& gl = context.dispatch->gl;
    if (parameter.type == kShaderParamFloat)
    {
        switch (columns)
        {
        case 1:
            gl.glUniform1fv(parameter.index, elements, tight);
            break;
        case 2:
            gl.glUniform2fv(parameter.index, elements, tight);
            break;
        case 3:
            gl.glUniform3fv(parameter.index, elements, tight);
            break;
        default:
            gl.glUniform4fv(parameter.index, elements, tight);
            break;
        }
        return;
    }
    // The cache keeps the floats as they came, and the integers exist only for the GL call. The
    // conversion cuts off the fraction, so 2.9 is uploaded as 2.
    ScratchValues<GLint> integers{size_t(components)};
    for (int i = 0; i < components; ++i)
        integers[size_t(i)] = GLint(tight[i]);
    switch (columns)
    {
    case 1:
        gl.glUniform1iv(parameter.index, elements, integers.data());
        break;
    case 2:
        gl.glUniform2iv(parameter.index, elements, integers.data());
        break;
    case 3:
        gl.glUniform3iv(parameter.index, elements, integers.data());
        break;
    default:
        gl.glUniform4iv(parameter.index, elements, integers.data());
        break;
    }
}

// Values of integer types go into blocks as integers.
void ConvertForBlock(const GpuProgramParameters::ValueParameter& parameter, float* values, int count)
{
    if (parameter.type == kShaderParamFloat)
        return;
    for (int i = 0; i < count; ++i)
    {
        const int32_t integer = int32_t(values[i]);
        // Stores the integer's bits in the float's place, because a block is raw memory that the
        // shader reads with its own type. The value 3 leaves the bytes of integer 3, not those of
        // 3.0f.
        std::memcpy(&values[i], &integer, sizeof(integer));
    }
}
} // namespace

// Sends one float per element. A loose uniform takes the data as it is; in a block,
// parameter.index is a byte offset and array elements are spread to 16 bytes, as the std140 layout
// demands.
void SetScalarUniformGLES(UniformApplyGLES& context, const GpuProgramParameters::ValueParameter& parameter,
                          int32_t slot, const float* data, int count)
{
    if (context.currentBuffer < 0)
    {
        UploadTight(context, parameter, slot, data, count);
        return;
    }
    // arraySize tells a true scalar from an array of which one element is set: only the scalar is
    // written as 4 bytes.
    if (count == 1 && parameter.arraySize == 0)
    {
        float value = data[0];
        ConvertForBlock(parameter, &value, 1);
        context.constantBuffers->Write(context.currentBuffer, parameter.index, &value, 4);
        return;
    }
    // Three elements become 12 floats, each value followed by three zeros, and 48 bytes are
    // written.
    ScratchValues<float> padded{size_t(count) * 4};
    std::memset(padded.data(), 0, sizeof(float) * size_t(count) * 4);
    for (int i = 0; i < count; ++i)
        padded[size_t(i) * 4] = data[i];
    for (int i = 0; i < count; ++i)
        ConvertForBlock(parameter, &padded[size_t(i) * 4], 1);
    context.constantBuffers->Write(context.currentBuffer, parameter.index, padded.data(), count * 16);
}

// The input always has four floats per element, whatever the parameter's width. Loose uniforms of
// fewer columns are packed first, because glUniform2fv and glUniform3fv read without gaps; in
// blocks the spacing of four already fits an array.
void SetVectorUniformGLES(UniformApplyGLES& context, const GpuProgramParameters::ValueParameter& parameter,
                          int32_t slot, const float* data, int count)
{
    const int columns = parameter.columns;
    if (context.currentBuffer < 0 && columns == 4)
    {
        UploadTight(context, parameter, slot, data, count);
        return;
    }
    if (context.currentBuffer < 0)
    {
        ScratchValues<float> tight{size_t(columns * count)};
        for (int i = 0; i < count; ++i)
            std::memcpy(&tight[size_t(i * columns)], data + i * 4, sizeof(float) * size_t(columns));
        UploadTight(context, parameter, slot, tight.data(), count);
        return;
    }
    ScratchValues<float> values{size_t(count) * 4};
    std::memcpy(values.data(), data, sizeof(float) * size_t(count) * 4);
    ConvertForBlock(parameter, values.data(), count * 4);
    // A single 3-column vector writes just 12 bytes, as std140 may place a scalar in the remaining
    // 4, which a full write would overwrite. Array elements own their whole 16 bytes.
    const int bytes = count == 1 && parameter.arraySize == 0 ? columns * 4 : count * 16;
    context.constantBuffers->Write(context.currentBuffer, parameter.index, values.data(), bytes);
}

// Takes 16 floats per matrix and writes each call through without consulting the value cache. Bit
// 2 of the flags selects the vector upload, which is needed where the shader declares an array of
// vectors, since GL rejects a matrix call for those.
void SetMatrixUniformGLES(UniformApplyGLES& context, const GpuProgramParameters::ValueParameter& parameter,
                          const float* data, int count)
{
    const bool columnVectors = (parameter.flags & 2) != 0;
    GLEntryPointsGLES& gl = context.dispatch->gl;
    if (parameter.rows == 3 && parameter.columns == 3)
    {
        ScratchValues<float> reduced{size_t(count) * 9};
        for (int m = 0; m < count; ++m)
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    reduced[size_t(m * 9 + c * 3 + r)] = data[m * 16 + c * 4 + r];
        if (context.currentBuffer >= 0)
            context.constantBuffers->Write(context.currentBuffer, parameter.index, reduced.data(),
                                           count * 36);
        else if (!columnVectors)
            gl.glUniformMatrix3fv(parameter.index, count, GL_FALSE, reduced.data());
        else
            gl.glUniform3fv(parameter.index, 3 * count, reduced.data());
        return;
    }
    if (parameter.rows == 4 && parameter.columns == 4)
    {
        if (context.currentBuffer >= 0)
            context.constantBuffers->Write(context.currentBuffer, parameter.index, data, count * 64);
        else if (!columnVectors)
            gl.glUniformMatrix4fv(parameter.index, count, GL_FALSE, data);
        else
            gl.glUniform4fv(parameter.index, 4 * count, data);
    }
}

namespace
{
// Copies the bytes instead of dereferencing, as the stream position need not be aligned for a
// 32-bit read, and moves the caller's pointer on by 4.
uint32_t ReadWord(const uint8_t*& stream)
{
    uint32_t word;
    std::memcpy(&word, stream, sizeof(word));
    stream += sizeof(word);
    return word;
}

// One list's section: headers (count << 16 | index) and values up to 0xFFFF.
const uint8_t* ApplySection(UniformApplyGLES& context, const GpuProgramParameters::ValueParameterList& list,
                            const uint8_t* stream)
{
    for (;;)
    {
        // 0x00020003 announces two elements for parameter 3. The low half 0xFFFF ends the section,
        // so that index can never name a parameter.
        const uint32_t header = ReadWord(stream);
        const uint32_t index = header & 0xFFFFu;
        if (index == 0xFFFFu)
            return stream;
        const int count = int(header >> 16);
        SK_ASSERT_MSG(index < list.values.size(), "value stream names parameter %u of %u", index,
                      uint32_t(list.values.size()));
        if (index >= list.values.size())
            return stream;
        const GpuProgramParameters::ValueParameter& parameter = list.values[index];
        const bool matrix = (parameter.flags & 1) != 0;
        // The stream spacing is 16 floats for a matrix, 1 for a scalar and 4 for a vector of any
        // other width; two 3-column vectors therefore take 8 floats. The skipping loop in
        // ApplyGpuProgramGLES must use the same rule.
        const size_t floatsEach = matrix ? 16 : parameter.columns == 1 ? 1 : 4;
        const size_t floats = floatsEach * size_t(count);
        ScratchValues<float> values{floats};
        // The values are copied out first, which gives the setters properly aligned floats.
        std::memcpy(values.data(), stream, floats * sizeof(float));
        stream += floats * sizeof(float);
        if (matrix)
            SetMatrixUniformGLES(context, parameter, values.data(), count);
        else if (parameter.columns == 1)
            SetScalarUniformGLES(context, parameter, int32_t(index), values.data(), count);
        else
            SetVectorUniformGLES(context, parameter, int32_t(index), values.data(), count);
    }
}
} // namespace

void BindProgramBufferGLES(UniformApplyGLES& context, const GpuProgramParameters::BufferParameter& parameter,
                           intptr_t computeBuffer)
{
    // A zero handle leaves the current binding as it is; nothing is unbound.
    if (computeBuffer != 0 && context.device != nullptr)
        context.device->BindProgramBuffer(ComputeBufferID(computeBuffer), parameter);
}

// Reads the stream in a fixed order: loose values, one section per constant buffer, texture
// bindings, then buffer bindings. Each part starts where the one before it ended, so all of them
// have to be consumed even when their data is not used. The returned position is where the next
// reader goes on.
const uint8_t* ApplyGpuProgramGLES(GfxDeviceGLES& device, GLDispatchGLES& dispatch,
                                   ConstantBufferSetGLES& constantBuffers, GlslGpuProgramGLES& program,
                                   const GpuProgramParameters& parameters, const uint8_t* stream)
{
    if (program.Program() == 0)
        return stream;
    // Must come before the first section, whose glUniform calls go to the program in use.
    dispatch.UseProgram(program.Program(), program.HasTessellation());
    if (program.HasTessellation())
        dispatch.SetPatchVertices(program.TessellationOutputVertices());
    constantBuffers.ResetBindPoints();

    UniformApplyGLES context;
    context.dispatch = &dispatch;
    context.cache = &program.Cache();
    context.constantBuffers = &constantBuffers;
    stream = ApplySection(context, parameters.GetGlobalValues(), stream);

    const dynamic_array<GpuProgramParameters::ConstantBuffer*>& buffers = parameters.GetConstantBuffers();
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // Blocks are bound at their own index (glUniformBlockBinding at reflection).
        context.currentBuffer = constantBuffers.Find(uint32_t(buffers[i]->nameID), buffers[i]->size, int(i));
        if (context.currentBuffer < 0)
        {
            // Without a registered buffer the section is read past.
            for (uint32_t header = ReadWord(stream); (header & 0xFFFFu) != 0xFFFFu; header = ReadWord(stream))
            {
                const uint32_t index = header & 0xFFFFu;
                if (index >= buffers[i]->list.values.size())
                    break;
                const GpuProgramParameters::ValueParameter& parameter = buffers[i]->list.values[index];
                const size_t floatsEach = (parameter.flags & 1) != 0 ? 16 : parameter.columns == 1 ? 1 : 4;
                // Moves over the values of one header without applying them, so that the section
                // of the next buffer is read from its true start.
                stream += floatsEach * size_t(header >> 16) * sizeof(float);
            }
            continue;
        }
        stream = ApplySection(context, buffers[i]->list, stream);
    }
    // Leaves the context in the state for loose uniforms, so the last block is no longer the
    // target.
    context.currentBuffer = -1;

    stream = ApplyTextureBindings(stream, device, kShaderStageFragment);
    context.device = &device;
    const dynamic_array<GpuProgramParameters::BufferParameter>& bufferParameters =
        parameters.GetBufferParams();
    // Each entry is a 32-bit index followed by a handle of pointer size, 12 bytes together where
    // pointers have 8. The handle may thus be unaligned and is copied with memcpy.
    for (uint32_t index = ReadWord(stream); index != 0xFFFFFFFFu; index = ReadWord(stream))
    {
        intptr_t handle;
        std::memcpy(&handle, stream, sizeof(handle));
        stream += sizeof(handle);
        // The handle has already been read past, so an index outside the list skips its binding
        // without disturbing the entries behind it.
        if (index < bufferParameters.size())
            BindProgramBufferGLES(context, bufferParameters[index], handle);
    }
    return stream;
}
