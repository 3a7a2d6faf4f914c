/*
 * Checks the path of a GLSL program from one combined text to a linked, reflected and applied GL
 * program. The plain tests work on strings alone: splitting into stages, patching fragment sources
 * and parsing uniform names. The fixture tests build programs on a real device and compare what
 * reflection, the uniform cache and the constant buffers hold with what the shader text declares.
 * Two of them swap an entry of the device's dispatch table for a function that writes to
 * file-level statics, so they reset those statics first and put the real entry back afterwards.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "TestSupport/RequireGLESDisplay.h"

// A stage's source is the text outside the stage blocks followed by the inside of its own block.
// The slots checked here are 0 for VERTEX, 3 for GEOMETRY and 4 for FRAGMENT; 1 and 2 have no
// block in this text and must stay empty.
TEST(GlslProgramText, StagesAreTheCommonPartAndTheirOwnBlock)
{
    // The fragment block holds a nested "#if 1" pair, so a splitter that stopped at the first
    // "#endif" would cut the stage short.
    const char* text = "#version 300 es\nuniform vec4 _Color;\n"
                       "#ifdef VERTEX\nvoid vs() {}\n#endif\n"
                       "#ifdef FRAGMENT\n#if 1\nvoid fs() {}\n#endif\n#endif\n"
                       "#ifdef GEOMETRY\n\n#endif\n";
    GlslStageSourcesGLES stages;
    SplitProgramStagesGLES(text, stages);
    // The common part keeps the line ends that followed each "#endif".
    const std::string common = "#version 300 es\nuniform vec4 _Color;\n\n\n\n";
    // The block's text starts with the line end after "#ifdef VERTEX" and loses the one before
    // "#endif", hence the leading newline and none at the end. In the common part, one newline
    // ends the _Color line and one is left by each of the three blocks, which makes four.
    EXPECT_EQ(std::string(stages.sources[0].c_str()), common + "\nvoid vs() {}");
    EXPECT_EQ(std::string(stages.sources[4].c_str()), common + "\n#if 1\nvoid fs() {}\n#endif");
    EXPECT_TRUE(stages.sources[3].empty()); // a block of 2 characters or less is no stage
    EXPECT_TRUE(stages.sources[1].empty());
    EXPECT_TRUE(stages.sources[2].empty());
}

// The precision line has to come after the leading directives, because GLSL wants #version first
// and #extension before other code.
TEST(GlslProgramText, FragmentSourcesGetAPrecisionLineAfterTheirDirectives)
{
    struct Case
    {
        const char* source;
        int32_t level;
        bool highp;
        const char* expected;
    };
    // The rows cover, in order: highp after both #version and #extension; mediump without highp
    // support, with leading blanks and a CRLF kept as they are while the added line ends in a
    // plain LF; a source that already has a precision statement, left unchanged even though it
    // comes after a declaration; and a desktop level, which gets no line.
    const Case cases[] = {
        {"#version 300 es\n#extension GL_EXT_a : enable\nvoid main() {}", kGLLevelES30, true,
         "#version 300 es\n#extension GL_EXT_a : enable\nprecision highp float;\nvoid main() {}"},
        {"  \n#version 100\r\nvoid main() {}", kGLLevelES20, false,
         "  \n#version 100\r\nprecision mediump float;\nvoid main() {}"},
        {"#version 300 es\nvoid f();\nprecision mediump float;\nvoid main() {}", kGLLevelES30, true,
         "#version 300 es\nvoid f();\nprecision mediump float;\nvoid main() {}"},
        {"#version 150\nvoid main() {}", kGLLevelCore32, true, "#version 150\nvoid main() {}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        GraphicsCapsGLES gles;
        gles.hasHighpFloatInFragment = c.highp;
        EngineString source = c.source;
        PrepareFragmentSourceGLES(source, c.level, gles);
        EXPECT_EQ(std::string(source.c_str()), c.expected);
    }
}

// The capability flag alone changes nothing; the renaming happens only when the last argument asks
// for the retry. The source already has a precision statement, so any difference in the result
// comes from the renaming.
TEST(GlslProgramText, TheCubeLodRetryRenamesTheExtensionCalls)
{
    GraphicsCapsGLES gles;
    gles.useTextureCubeLodWorkaround = true;
    const char* source = "precision mediump float;\nvoid main() { textureCubeLodEXT(s, v, 0.0); "
                         "textureCubeGradEXT(s, v, a, b); textureCube(s, v); }";
    EngineString first = source;
    PrepareFragmentSourceGLES(first, kGLLevelES20, gles);
    EXPECT_EQ(std::string(first.c_str()), source);

    // Created after the first call, so the message found below can only come from the retry.
    LogCapture log;
    EngineString retried = source;
    PrepareFragmentSourceGLES(retried, kGLLevelES20, gles, true);
    // Each replacement is as long as the name it replaces: "textureCubeLodEXT" has 17 characters
    // and becomes "textureCubeLod" plus 3 spaces. The plain textureCube call must not be touched.
    EXPECT_EQ(std::string(retried.c_str()),
              "precision mediump float;\nvoid main() { textureCubeLod   (s, v, 0.0); "
              "textureCubeGradARB(s, v, a, b); textureCube(s, v); }");
    EXPECT_TRUE(log.Contains("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers."));
}

// Reflection sees matrices as vector arrays with a prefixed name. Parsing turns these back into a
// matrix type and a bare name, and refuses names it can't reduce, with a logged message.
TEST(GlslProgramText, UniformNamesAreReducedOrRejected)
{
    struct Case
    {
        const char* reported;
        // Element count as GL reports it, so for a matrix it counts vectors, not matrices.
        int32_t size;
        GLenum type;
        bool accepted;
        const char* name;
        GLenum parsedType;
        // 0 means a single value, not an empty array.
        int32_t arraySize;
        // Expected kindFlags: 3 in the accepted matrix rows, 1 in the other accepted rows.
        uint8_t flags;
        const char* message;
    };
    // For matrices the array size is the reported size divided by the vectors per matrix: 8 vec4
    // for a 4x4 give 2, while 4 give exactly one matrix and so 0. The 3x2 row has 2 vec3, which is
    // GL_FLOAT_MAT2x3 since GL names columns first. A plain array is accepted only with its "[0]":
    // "_Weights" of size 3 is refused, "_Weights[0]" gives 3.
    const Case cases[] = {
        {"hlslcc_mtx4x4_Object[0]", 4, GL_FLOAT_VEC4, true, "_Object", GL_FLOAT_MAT4, 0, 3, nullptr},
        {"hlslcc_mtx4x4_Bones[0]", 8, GL_FLOAT_VEC4, true, "_Bones", GL_FLOAT_MAT4, 2, 3, nullptr},
        {"hlslcc_mtx3x2_Small[0]", 2, GL_FLOAT_VEC3, true, "_Small", GL_FLOAT_MAT2x3, 0, 3, nullptr},
        {"_Weights", 3, GL_FLOAT, false, nullptr, 0, 0, 0, "GLSL: unsupported array parameter '_Weights'"},
        {"_Weights[0]", 3, GL_FLOAT, true, "_Weights", GL_FLOAT, 3, 1, nullptr},
        {"hlslcc_zcmp_Shadow", 1, GL_SAMPLER_2D_SHADOW, true, "_Shadow", GL_SAMPLER_2D_SHADOW, 0, 1, nullptr},
        {"_Color", 1, GL_FLOAT_VEC4, true, "_Color", GL_FLOAT_VEC4, 0, 1, nullptr},
        // Shorter than the prefix, the digits and a name, or digits out of range: refused.
        {"hlslcc_mtx4x", 4, GL_FLOAT_VEC4, false, nullptr, 0, 0, 0,
         "GLSL: malformed matrix parameter name 'hlslcc_mtx4x'"},
        {"hlslcc_mtx4x4", 4, GL_FLOAT_VEC4, false, nullptr, 0, 0, 0,
         "GLSL: malformed matrix parameter name 'hlslcc_mtx4x4'"},
        {"hlslcc_mtx4x4[0]", 4, GL_FLOAT_VEC4, false, nullptr, 0, 0, 0,
         "GLSL: malformed matrix parameter name 'hlslcc_mtx4x4[0]'"},
        {"hlslcc_mtx", 1, GL_FLOAT_VEC4, false, nullptr, 0, 0, 0,
         "GLSL: malformed matrix parameter name 'hlslcc_mtx'"},
        {"hlslcc_mtx9x4_A", 4, GL_FLOAT_VEC4, false, nullptr, 0, 0, 0,
         "GLSL: malformed matrix parameter name 'hlslcc_mtx9x4_A'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reported);
        LogCapture log;
        // A copy of exactly the reported length, so that a read past it is caught by the sanitizers.
        std::vector<char> reported(c.reported, c.reported + std::strlen(c.reported) + 1);
        UniformNameGLES parsed;
        EXPECT_EQ(ParseUniformNameGLES(reported.data(), c.size, c.type, parsed), c.accepted);
        // The parsed fields are compared only for accepted names, so the nullptr and zero entries
        // of the refused rows are never read as expectations.
        if (c.accepted)
        {
            EXPECT_EQ(std::string(parsed.name.c_str()), c.name);
            EXPECT_EQ(parsed.type, c.parsedType);
            EXPECT_EQ(parsed.arraySize, c.arraySize);
            EXPECT_EQ(parsed.kindFlags, c.flags);
            EXPECT_EQ(log.Count(kLogTypeError), 0u);
        }
        else
        {
            EXPECT_TRUE(log.Contains(c.message));
        }
    }
}

// ---- On Mesa

namespace
{
// Location and name of each recorded call, in call order. It is static because a GL entry point is
// a plain function pointer and can't carry any state of the test.
std::vector<std::pair<GLuint, std::string>> s_BoundAttributes;
// Records without forwarding, so GL itself binds nothing while this is installed. It needs
// GL_APIENTRY to match the calling convention of the entry it replaces.
void GL_APIENTRY RecordBindAttribLocation(GLuint, GLuint location, const GLchar* name)
{
    s_BoundAttributes.emplace_back(location, name);
}
int s_Vector4Uploads = 0;
// The real entry point. It must be set before CountUniform4fv is installed, which calls through it
// unconditionally.
PFNGLUNIFORM4FVPROC s_Uniform4fv;
// Counts calls, not vectors: an upload of 17 elements adds 1. It forwards to GL, so the uniform
// values still change.
void GL_APIENTRY CountUniform4fv(GLint location, GLsizei count, const GLfloat* values)
{
    ++s_Vector4Uploads;
    s_Uniform4fv(location, count, values);
}

class GlslGpuProgramGLESTest : public GLESDeviceTest
{
protected:
    // The builtin shader params are initialised before any of the base class's setup runs.
    void SetUp() override
    {
        InitBuiltinShaderParams();
        GLESDeviceTest::SetUp();
    }
};

// Both stages use what is declared for them, since a GLSL linker may drop unused uniforms and
// reflection would then miss them. Reading _Big[16] keeps the array at its full 17 elements, as GL
// may report only up to the highest element used. PerDraw is std140, which fixes its layout: _Tint
// at byte 0, _Offset at 16, 32 bytes in total.
const char* const kProgramText = R"(#version 300 es
uniform vec4 _Color;
uniform float _Scale;
uniform vec4 hlslcc_mtx4x4_Object[4];
uniform vec4 _Big[17];
layout(std140) uniform PerDraw { vec4 _Tint; vec4 _Offset; };
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    uv = in_TEXCOORD0;
    vec4 p = hlslcc_mtx4x4_Object[0] * in_POSITION0.x + hlslcc_mtx4x4_Object[1] * in_POSITION0.y +
             hlslcc_mtx4x4_Object[2] * in_POSITION0.z + hlslcc_mtx4x4_Object[3];
    gl_Position = p * _Scale + _Offset + _Big[16];
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp sampler2DShadow hlslcc_zcmp_Shadow;
in vec2 uv;
out vec4 color;
void main()
{
    color = texture(_MainTex, uv) * _Color * _Tint * texture(hlslcc_zcmp_Shadow, vec3(uv, 0.5));
}
#endif
)";

// Finds a value by the id of its name and returns a pointer into the list, valid only while the
// list is unchanged. The slot is its position in the list, which also indexes the program's
// uniform cache; it is written only on a match, so callers preset it to -1.
const GpuProgramParameters::ValueParameter* FindValue(const GpuProgramParameters::ValueParameterList& list,
                                                      const char* name, int32_t* slot = nullptr)
{
    const int32_t id = FastPropertyName(name).index;
    for (size_t i = 0; i < list.values.size(); ++i)
        if (list.values[i].nameID == id)
        {
            if (slot != nullptr)
                *slot = int32_t(i);
            return &list.values[i];
        }
    return nullptr;
}
} // namespace

TEST_F(GlslGpuProgramGLESTest, AProgramWithBothStagesLinksAndReflectsItsUniforms)
{
    GpuProgramParameters parameters;
    LogCapture log;
    // The constructor compiles, links and fills the parameters, so everything below reads the
    // result of this one call.
    GlslGpuProgramGLES program(m_Device->Dispatch(), kProgramText, 0, parameters, "Test/Both");
    ASSERT_TRUE(program.IsSupported()) << (log.Messages().empty() ? "" : log.Messages()[0].message);
    EXPECT_NE(program.Program(), 0u);
    EXPECT_EQ(program.AttributeMask(), (1u << 0) | (1u << 3)); // position and the first texture coordinate

    const auto& global = parameters.GetGlobalValues();
    const GpuProgramParameters::ValueParameter* color = FindValue(global, "_Color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->columns, 4);
    EXPECT_EQ(color->rows, 1);
    // For a value outside any block, index is the GL uniform location; for a block member, such as
    // _Offset below, it is a byte offset.
    EXPECT_EQ(color->index, m_Device->Dispatch().gl.glGetUniformLocation(program.Program(), "_Color"));
    const GpuProgramParameters::ValueParameter* scale = FindValue(global, "_Scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->columns, 1);
    const GpuProgramParameters::ValueParameter* object = FindValue(global, "_Object");
    ASSERT_NE(object, nullptr);
    // The four vec4 of hlslcc_mtx4x4_Object have become one 4x4 matrix, so the array size is 0
    // rather than 4.
    EXPECT_EQ(object->rows, 4);
    EXPECT_EQ(object->columns, 4);
    EXPECT_EQ(object->arraySize, 0);
    EXPECT_EQ(object->flags, 3);
    const GpuProgramParameters::ValueParameter* big = FindValue(global, "_Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->arraySize, 17);

    ASSERT_EQ(parameters.GetConstantBuffers().size(), 1u);
    const GpuProgramParameters::ConstantBuffer& block = *parameters.GetConstantBuffers()[0];
    EXPECT_EQ(block.nameID, FastPropertyName("PerDraw").index);
    EXPECT_EQ(block.size, 32);
    const GpuProgramParameters::ValueParameter* offset = FindValue(block.list, "_Offset");
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->index, 16); // byte offset inside the block
    EXPECT_NE(FindValue(block.list, "_Tint"), nullptr);

    const auto& textures = parameters.GetTextureParams();
    ASSERT_EQ(textures.size(), 2u);
    // GL doesn't fix the order in which it lists active uniforms, so the names are looked up in
    // either order. The units, in contrast, follow the position in the list.
    std::vector<int32_t> names = {textures[0].nameID, textures[1].nameID};
    EXPECT_NE(std::find(names.begin(), names.end(), FastPropertyName("_MainTex").index), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), FastPropertyName("_Shadow").index), names.end());
    EXPECT_EQ(textures[0].textureUnit, 0);
    EXPECT_EQ(textures[1].textureUnit, 1);
    // Holds whichever sampler comes first, as both are 2D.
    EXPECT_EQ(textures[0].dimension, kTexDim2D);
}

TEST_F(GlslGpuProgramGLESTest, AFailedBuildLeavesTheProgramUnsupportedWithANote)
{
    GpuProgramParameters parameters;
    LogCapture log;
    GlslGpuProgramGLES program(m_Device->Dispatch(),
                               "#ifdef VERTEX\nnot glsl\n#endif\n#ifdef FRAGMENT\n#endif\n", 0, parameters,
                               "Test/Broken");
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(program.Program(), 0u);
    EXPECT_TRUE(log.Contains("Note: Creation of internal variant of shader 'Test/Broken' failed."));

    // An empty source counts as supported although it has no GL program, so IsSupported() alone
    // doesn't promise a non-zero Program().
    GlslGpuProgramGLES empty(m_Device->Dispatch(), "", 0, parameters);
    EXPECT_TRUE(empty.IsSupported());
    EXPECT_EQ(empty.Program(), 0u);
}

TEST_F(GlslGpuProgramGLESTest, AttributesBeyondTheLimitAreReportedAndTheRestBound)
{
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    // The expectations below are counted for a limit of 15, one less than the number of names in
    // the source.
    ASSERT_EQ(dispatch.Caps().gles.maxVertexAttribs, 15);
    const auto real = dispatch.gl.glBindAttribLocation;
    dispatch.gl.glBindAttribLocation = &RecordBindAttribLocation;
    s_BoundAttributes.clear();
    // 16 of the table's names: every one but "_glesTANGENT" and "in_TANGENT0".
    const char* source =
        "_glesVertex in_POSITION0 _glesInternalTessPos in_INTERNALTESSPOS0 _glesNormal "
        "in_NORMAL0 _glesColor in_COLOR0 _glesMultiTexCoord0 in_TEXCOORD0 _glesMultiTexCoord1 "
        "in_TEXCOORD1 _glesMultiTexCoord2 in_TEXCOORD2 _glesMultiTexCoord3 in_TEXCOORD3";
    uint32_t mask = 0;
    LogCapture log;
    // No GL program is created for this test; the recorder ignores the program name it is given.
    BindVertexAttributesGLES(dispatch, source, mask, 1);
    // Restored before the checks, since a failing ASSERT leaves the test at once and would keep
    // the recorder in the table.
    dispatch.gl.glBindAttribLocation = real;
    ASSERT_EQ(s_BoundAttributes.size(), 15u);
    // Locations are handed out without gaps, 0 to 14. The sixteenth name, in_TEXCOORD3, is the one
    // left out.
    for (GLuint i = 0; i < 15; ++i)
        EXPECT_EQ(s_BoundAttributes[i].first, i);
    EXPECT_EQ(s_BoundAttributes[14].second, "_glesMultiTexCoord3");
    EXPECT_TRUE(log.Contains("Shader uses too many vertex attributes for this platform (max is 15)"));
    // Several names share a channel, so 15 bound names set only 7 bits.
    EXPECT_EQ(mask, 0x7Fu); // channels 0 to 6
}

TEST_F(GlslGpuProgramGLESTest, IdenticalUniformValuesAreUploadedOnceButLongArraysAlways)
{
    GpuProgramParameters parameters;
    GlslGpuProgramGLES program(m_Device->Dispatch(), kProgramText, 0, parameters, "Test/Cache");
    ASSERT_TRUE(program.IsSupported());
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    // glUniform calls act on the current program, so it has to be in use before any value is set.
    dispatch.UseProgram(program.Program(), false);
    s_Uniform4fv = dispatch.gl.glUniform4fv;
    dispatch.gl.glUniform4fv = &CountUniform4fv;
    s_Vector4Uploads = 0;

    UniformApplyGLES context;
    context.dispatch = &dispatch;
    // The cache belongs to the program, as uniform values do in GL; the slot passed with each call
    // selects the entry to compare with.
    context.cache = &program.Cache();
    int32_t colorSlot = -1, bigSlot = -1;
    const auto& global = parameters.GetGlobalValues();
    const GpuProgramParameters::ValueParameter* color = FindValue(global, "_Color", &colorSlot);
    const GpuProgramParameters::ValueParameter* big = FindValue(global, "_Big", &bigSlot);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(big, nullptr);
    const float red[4] = {1, 0, 0, 1};
    // The first call uploads and fills the cache; the second finds the same four floats and makes
    // no GL call, so the count stays at 1.
    SetVectorUniformGLES(context, *color, colorSlot, red, 1);
    SetVectorUniformGLES(context, *color, colorSlot, red, 1);
    EXPECT_EQ(s_Vector4Uploads, 1);
    const float blue[4] = {0, 0, 1, 1};
    SetVectorUniformGLES(context, *color, colorSlot, blue, 1);
    EXPECT_EQ(s_Vector4Uploads, 2);

    std::vector<float> many(17 * 4, 2.0f); // 68 components: never compared
    // Two equal uploads of the long array both reach GL, taking the count from 2 to 4.
    SetVectorUniformGLES(context, *big, bigSlot, many.data(), 17);
    SetVectorUniformGLES(context, *big, bigSlot, many.data(), 17);
    EXPECT_EQ(s_Vector4Uploads, 4);
    dispatch.gl.glUniform4fv = s_Uniform4fv;
    // The program is taken out of use before its object goes out of scope.
    dispatch.UseProgram(0, false);
}

// Follows values from a property sheet through the prepared stream into the uniform cache and the
// constant buffer, and from there to GL at the draw call.
TEST_F(GlslGpuProgramGLESTest, AppliedValuesReachUniformsAndTheDevicesConstantBuffers)
{
    GpuProgramCreateOutput output;
    // Created through the device rather than directly, and the device's set then holds one
    // constant buffer, PerDraw.
    GpuProgram* created = m_Device->CreateBackendGpuProgram(kGpuProgramFirstGLSL, kProgramText, output);
    ASSERT_NE(created, nullptr);
    GlslGpuProgramGLES& program = *static_cast<GlslGpuProgramGLES*>(created);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& parameters = output.GetParameters();
    ConstantBufferSetGLES& constantBuffers = m_Device->ConstantBuffers();
    ASSERT_EQ(constantBuffers.Count(), 1);

    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color").index, Vector4f(1, 2, 3, 4));
    sheet.SetVector(FastPropertyName("_Tint").index, Vector4f(5, 6, 7, 8));
    sheet.SetFloat(FastPropertyName("_Scale").index, 2.0f);
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    const ShaderPropertySheet* sources[1] = {&sheet};
    // Writes the values the program needs into a flat byte stream, which ApplyGpuProgramGLES reads
    // back using the same parameters.
    parameters.PrepareValues(sources, 1, stream);

    GLDispatchGLES& dispatch = m_Device->Dispatch();
    const uint8_t* end =
        ApplyGpuProgramGLES(*m_Device, dispatch, constantBuffers, program, parameters, stream.data());
    // The returned pointer is where reading stopped. Ending exactly at the end of the stream shows
    // that writer and reader agree on its layout; a change to one needs the same change in the
    // other.
    EXPECT_EQ(end, stream.data() + stream.size());
    EXPECT_EQ(dispatch.CurrentProgram(), program.Program());

    int32_t colorSlot = -1;
    ASSERT_NE(FindValue(parameters.GetGlobalValues(), "_Color", &colorSlot), nullptr);
    // Cached values lie in one float array, and offsets gives the start of each slot in it.
    const float* cached = program.Cache().values.data() + program.Cache().offsets[size_t(colorSlot)];
    EXPECT_EQ(std::vector<float>(cached, cached + 4), (std::vector<float>{1, 2, 3, 4}));

    const int block = constantBuffers.Find(uint32_t(FastPropertyName("PerDraw").index), 32, -1);
    ASSERT_EQ(block, 0);
    EXPECT_EQ(constantBuffers.BindPoint(block), 0);
    const float* tint = reinterpret_cast<const float*>(constantBuffers.Data(block));
    EXPECT_EQ(std::vector<float>(tint, tint + 4), (std::vector<float>{5, 6, 7, 8}));
    // Applying only changes the copy in memory; the dirty flag marks that it still has to be sent
    // to GL.
    EXPECT_TRUE(constantBuffers.IsDirty(block));

    // Sends the dirty buffer and binds it, so the flag is cleared and GL reports the buffer at
    // bind point 0.
    m_Device->BeforeDrawCall();
    EXPECT_FALSE(constantBuffers.IsDirty(block));
    GLint bound = -1;
    dispatch.gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &bound);
    EXPECT_EQ(GLuint(bound), constantBuffers.Buffer(block)->Name());
    // Comes last because program and its cache, used above, belong to this object.
    m_Device->DestroyGpuProgram(created);
}

TEST_F(GlslGpuProgramGLESTest, GeometryAndTessellationStagesReportTheirTopologyAndVertexCount)
{
    // A reference to the global capabilities, so the flags set here are seen by the programs built
    // below.
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    gles.hasGeometryShaders = true;
    gles.hasTessellation = true;
    const char* geometryText = R"(#version 320 es
#ifdef VERTEX
in vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef GEOMETRY
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } EndPrimitive(); }
#endif
#ifdef FRAGMENT
out vec4 color;
void main() { color = vec4(1.0); }
#endif
)";
    GpuProgramParameters geometryParameters;
    GlslGpuProgramGLES geometry(m_Device->Dispatch(), geometryText, 0, geometryParameters, "Test/Geometry");
    ASSERT_TRUE(geometry.IsSupported());
    // Comes from "layout(triangles) in" in the geometry stage, just as the 3 output vertices
    // further down come from "layout(vertices = 3) out" in the HULL block.
    EXPECT_EQ(geometry.GeometryInputTopology(), kPrimitiveTriangles);

    const char* tessellationText = R"(#version 320 es
#ifdef VERTEX
in vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef HULL
layout(vertices = 3) out;
void main()
{
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelInner[0] = 1.0; gl_TessLevelOuter[0] = 1.0; gl_TessLevelOuter[1] = 1.0; gl_TessLevelOuter[2] = 1.0;
}
#endif
#ifdef DOMAIN
layout(triangles) in;
void main() { gl_Position = gl_in[0].gl_Position * gl_TessCoord.x + gl_in[1].gl_Position * gl_TessCoord.y +
                            gl_in[2].gl_Position * gl_TessCoord.z; }
#endif
#ifdef FRAGMENT
out vec4 color;
void main() { color = vec4(1.0); }
#endif
)";
    GpuProgramParameters tessellationParameters;
    GlslGpuProgramGLES tessellation(m_Device->Dispatch(), tessellationText, 0, tessellationParameters,
                                    "Test/Tessellation");
    ASSERT_TRUE(tessellation.IsSupported());
    EXPECT_TRUE(tessellation.HasTessellation());
    EXPECT_EQ(tessellation.TessellationOutputVertices(), 3);

    // Without the capability the stage is refused before anything is compiled.
    gles.hasGeometryShaders = false;
    LogCapture log;
    GpuProgramParameters refusedParameters;
    // Uses the same text that was built successfully above, so the cleared capability is the only
    // reason for the refusal.
    GlslGpuProgramGLES refused(m_Device->Dispatch(), geometryText, 0, refusedParameters, "Test/NoGeometry");
    EXPECT_FALSE(refused.IsSupported());
    EXPECT_TRUE(log.Contains("Note: Creation of internal variant of shader 'Test/NoGeometry' failed."));
}

TEST_F(GlslGpuProgramGLESTest, ComputeResourcesBecomeImageAndBufferParameters)
{
    GetGraphicsCaps().hasComputeShaders = true;
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    // A counter is paired with a storage block by name: "_Data_counter" belongs to the block
    // _Data. _Hits_counter has the suffix but no block, and _Loose has no suffix; the two cover
    // the unpaired cases.
    const char* source = R"(#version 310 es
layout(local_size_x = 1) in;
layout(binding = 0) uniform atomic_uint _Hits_counter;
layout(binding = 1, offset = 4) uniform atomic_uint _Data_counter;
layout(binding = 1, offset = 8) uniform atomic_uint _Loose;
layout(std430, binding = 2) buffer _Data { uint values[]; };
layout(std430, binding = 0) buffer _Other { uint others[]; };
layout(rgba8, binding = 3) uniform highp writeonly image2D _Target;
void main()
{
    uint i = atomicCounterIncrement(_Hits_counter) + atomicCounterIncrement(_Loose);
    values[i] = atomicCounterIncrement(_Data_counter);
    others[0] = 1u;
    imageStore(_Target, ivec2(0), vec4(1.0));
}
)";
    // Stage 5 is compute. The steps are done by hand here, and linking is a separate call between
    // creating the program and checking it.
    GLuint shader = CreateShaderGLES(dispatch, 5, source);
    ASSERT_TRUE(CheckShaderGLES(dispatch, shader));
    GLuint program = CreateComputeProgramGLES(dispatch, shader);
    dispatch.gl.glLinkProgram(program);
    ASSERT_TRUE(CheckProgramGLES(dispatch, program));
    dispatch.UseProgram(program, false);

    GpuProgramParameters parameters;
    ShaderPropertyNameSet used;
    ReflectProgramGLES(dispatch, program, parameters, &used);

    const auto& images = parameters.GetImageParams();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].nameID, FastPropertyName("_Target").index);
    EXPECT_EQ(images[0].unit, 3);
    // The image is reflected, yet its name isn't added to the used set, unlike the buffer name
    // checked at the end.
    EXPECT_FALSE(used.Contains(FastPropertyName("_Target").index));

    const auto& buffers = parameters.GetBufferParams();
    // Blocks at the index of their binding (binding 1 has none: an empty entry), then the
    // counters without a block.
    ASSERT_EQ(buffers.size(), 4u);
    EXPECT_EQ(buffers[0].nameID, FastPropertyName("_Other").index);
    EXPECT_EQ(buffers[0].binding, 0);
    EXPECT_EQ(buffers[0].counterBinding, -1);
    // Binding 1 is used only by atomic counters, whose binding points are separate from those of
    // storage blocks, so the entry exists just to keep index and binding equal.
    EXPECT_EQ(buffers[1].nameID, -1);
    EXPECT_EQ(buffers[1].binding, -1);
    EXPECT_EQ(buffers[1].counterBinding, -1);
    EXPECT_EQ(buffers[2].nameID, FastPropertyName("_Data").index);
    EXPECT_EQ(buffers[2].binding, 2);
    // Binding 1 and offset 4 are those declared for _Data_counter.
    EXPECT_EQ(buffers[2].counterBinding, 1);
    EXPECT_EQ(buffers[2].counterOffset, 4);
    // Reported without its "_counter" suffix. With four entries in total, _Loose gets none.
    EXPECT_EQ(buffers[3].nameID, FastPropertyName("_Hits").index); // a counter without block
    EXPECT_EQ(buffers[3].binding, -1);
    EXPECT_EQ(buffers[3].counterBinding, 0);
    EXPECT_EQ(buffers[3].counterOffset, 0);
    EXPECT_TRUE(used.Contains(FastPropertyName("_Data").index));

    // GL only marks a program for deletion while it is current, so it is unbound first.
    dispatch.UseProgram(0, false);
    DeleteProgramGLES(dispatch, program);
    DeleteShaderGLES(dispatch, shader);
}
