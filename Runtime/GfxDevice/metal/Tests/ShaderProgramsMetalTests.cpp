#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "TestSupport/ConsoleCapture.h"

namespace
{
Matrix4x4f MatrixAt(const mtl::BufferPtr& buffer, uint32_t offset)
{
    Matrix4x4f value;
    std::memcpy(value.GetPtr(), static_cast<const uint8_t*>(buffer->contents()) + offset, sizeof(Matrix4x4f));
    return value;
}
void ExpectMatrixNear(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << i;
}
} // namespace

// Every draw writes the per-object matrices its vertex program reads into its own block; the block
// of the draw before keeps the matrices that draw had.
TEST_F(MetalDeviceTest, EachDrawWritesTheBuiltinMatricesItsProgramReads)
{
    InitBuiltinShaderParams();
    UsePrograms();
    GpuProgramParameters parameters;
    const int32_t globals = parameters.AddConstantBuffer("Globals", 192, 0);
    parameters.AddMatrixParam("glstate_matrix_mvp", 0, 0, 0, 4, 4, globals, nullptr);
    parameters.AddMatrixParam("vexel_ObjectToWorld", 64, 0, 0, 4, 4, globals, nullptr);
    parameters.AddMatrixParam("vexel_WorldToObject", 128, 0, 0, 4, 4, globals, nullptr);
    parameters.Finish();
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    parameters.PrepareValues(nullptr, 0, stream);
    SetProgramsWith(&parameters, stream.data());

    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    projection.SetPerspective(60.0f, 4.0f / 3.0f, 0.5f, 100.0f);
    m_Device->SetViewMatrix(view);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetWorldMatrix(world);
    const uint32_t first = m_Device->GetConstantRing().GetOffset(kShaderStageVertex, 0);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);

    Matrix4x4f worldView, mvp;
    MultiplyMatrices4x4(view, world, worldView);
    MultiplyMatrices4x4(m_Device->GetDeviceProjectionMatrix(), worldView, mvp);
    const mtl::BufferPtr& ring = m_Device->GetConstantRing().GetCurrentBuffer();
    ExpectMatrixNear(mvp, MatrixAt(ring, first));
    ExpectMatrixNear(world, MatrixAt(ring, first + 64));
    Matrix4x4f inverse;
    inverse.SetTranslate(Vector3f(-1.0f, -2.0f, -3.0f));
    ExpectMatrixNear(inverse, MatrixAt(ring, first + 128));
    EXPECT_TRUE(Recorded("render.setVertexBuffer obj " + std::to_string(first) + " 0"));

    // The next draw moves the object: its block gets the new matrix, the first block keeps its own.
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(-4.0f, 0.0f, 0.0f));
    m_Device->SetWorldMatrix(moved);
    const uint32_t second = m_Device->GetConstantRing().GetOffset(kShaderStageVertex, 0);
    ASSERT_NE(first, second);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ExpectMatrixNear(moved, MatrixAt(ring, second + 64));
    ExpectMatrixNear(world, MatrixAt(ring, first + 64));
    EXPECT_TRUE(Recorded("render.setVertexBuffer obj " + std::to_string(second) + " 0"));
    SetProgramsWith(nullptr, nullptr);
}

// A program's buffer parameters bind compute buffers to the vertex and fragment stages, which see
// their data behind the hidden counter.
TEST_F(MetalDeviceTest, BufferParametersBindComputeBuffersBehindTheirCounter)
{
    UsePrograms();
    m_Device->CreateComputeBuffer(5, 4, 16, 2); // with a counter
    m_Device->CreateComputeBuffer(6, 4, 16, 0);
    GpuProgramParameters vertexParameters, fragmentParameters;
    vertexParameters.AddBufferParam("_Points", 3, nullptr, -1, 0);
    vertexParameters.Finish();
    fragmentParameters.AddBufferParam("_Colors", 2, nullptr, -1, 0);
    fragmentParameters.AddBufferParam("_Unused", 4, nullptr, -1, 0);
    fragmentParameters.Finish();
    ShaderPropertySheet sheet;
    sheet.SetBuffer(FastPropertyName("_Points").index, 5);
    sheet.SetBuffer(FastPropertyName("_Colors").index, 6);
    sheet.SetBuffer(FastPropertyName("_Unused").index, 12345); // no such compute buffer
    const ShaderPropertySheet* sources[1] = {&sheet};
    dynamic_array<uint8_t> vertexValues(kMemTempAlloc), fragmentValues(kMemTempAlloc);
    vertexParameters.PrepareValues(sources, 1, vertexValues);
    fragmentParameters.PrepareValues(sources, 1, fragmentValues);
    const size_t before = CurrentCommands().size();
    SetProgramsWith(&vertexParameters, vertexValues.data(), &fragmentParameters, fragmentValues.data());
    EXPECT_TRUE(Recorded("render.setVertexBuffer obj 4 3"));
    EXPECT_TRUE(Recorded("render.setFragmentBuffer obj 0 2"));
    EXPECT_EQ(before + 2, CurrentCommands().size());
    SetProgramsWith(nullptr, nullptr);
}

// Property sheets set between draws write the installed programs' values into the current block.
TEST_F(MetalDeviceTest, ShaderPropertiesWriteIntoTheCurrentBlock)
{
    UsePrograms();
    GpuProgramParameters parameters;
    const int32_t buffer = parameters.AddConstantBuffer("Material", 64, 0);
    parameters.AddValueParam("_Tint", 16, 0, 0, 1, 4, buffer, 0, nullptr);
    parameters.AddValueParam("_Gloss", 32, 0, 3, 1, 1, buffer, 0, nullptr); // half precision
    parameters.Finish();
    ShaderPropertySheet initial;
    initial.SetVector(FastPropertyName("_Tint").index, Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    const ShaderPropertySheet* sources[1] = {&initial};
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    parameters.PrepareValues(sources, 1, stream);
    SetProgramsWith(nullptr, nullptr, &parameters, stream.data());
    const uint32_t offset = m_Device->GetConstantRing().GetOffset(kShaderStageFragment, 0);
    const uint8_t* contents =
        static_cast<const uint8_t*>(m_Device->GetConstantRing().GetCurrentBuffer()->contents()) + offset;

    ShaderPropertySheet changed;
    changed.SetFloat(FastPropertyName("_Gloss").index, 1.0f);
    m_Device->SetShaderPropertiesCopied(changed);
    uint16_t gloss;
    std::memcpy(&gloss, contents + 32, 2);
    EXPECT_EQ(0x3C00, gloss);
    float tint[4];
    std::memcpy(tint, contents + 16, sizeof(tint));
    EXPECT_EQ(0.5f, tint[1]); // untouched by the sparse sheet
    // An empty sheet writes nothing and opens nothing.
    m_Device->EndRenderPass();
    m_Device->SetShaderPropertiesCopied(ShaderPropertySheet());
    EXPECT_FALSE(m_Device->IsRenderPassOpen());
    SetProgramsWith(nullptr, nullptr);
}

// Program creation: type 23 is a vertex program, 24 a fragment program; a source whose entry point
// is missing gives a program that is marked not supported, without a function.
// A program blob names its entry point from byte 4 and starts its source at the offset its first
// four bytes give; a blob whose offset lies outside it, whose name runs into the source, or whose
// entry point the source lacks gives a program marked not supported.
TEST_F(MetalDeviceTest, ProgramBlobsTakeTheirSourceFromTheirOffsetAndNeedTheirEntryPoint)
{
    const std::string vertex =
        MakeMetalProgramBlob("vert", "vertex float4 vert(uint id [[vertex_id]]) { return float4(0); }\n");
    const std::string fragment = MakeMetalProgramBlob("frag", "fragment half4 frag() { return half4(1); }\n");
    ASSERT_EQ(std::string("\x09\0\0\0vert\0", 9), vertex.substr(0, 9)) << "offset 9, then the name";
    std::string padded = fragment; // a source offset further on: the bytes between are skipped
    padded[0] = char(12);
    padded.insert(9, 3, '\0');
    std::string outside = fragment; // the offset at the blob's end
    outside[0] = char(fragment.size());
    std::string unterminated = fragment; // the name's terminator lies behind the offset
    unterminated[0] = char(6);
    struct Case
    {
        int32_t type;
        std::string blob;
        bool measuredAsText; // passed with size 0
        bool supported;
        const char* message;
    };
    const Case cases[] = {
        {kGpuProgramMetalVertex, vertex, false, true, nullptr},
        {kGpuProgramMetalFragment, fragment, false, true, nullptr},
        {kGpuProgramMetalFragment, padded, false, true, nullptr},
        {kGpuProgramMetalFragment,
         MakeMetalProgramBlob("other", "fragment half4 frag() { return half4(1); }\n"), false, false,
         "Failed to get shader entry point 'other'"},
        {kGpuProgramMetalVertex, MakeMetalProgramBlob("vert", "int x;\n"), false, false, "Metal:"},
        {kGpuProgramMetalFragment, outside, false, false, "holds no entry point and source"},
        {kGpuProgramMetalFragment, unterminated, false, false, "holds no entry point and source"},
        // Measured as a text, a blob ends at its first zero byte; a text is no blob.
        {kGpuProgramMetalVertex, vertex, true, false, "holds no entry point and source"},
        {kGpuProgramMetalVertex, "vert\nvertex float4 vert() { return float4(0); }\n", true, false,
         "holds no entry point and source"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        GpuProgramCreateOutput output;
        const int32_t kind = c.type == kGpuProgramMetalVertex ? kShaderStageVertex : kShaderStageFragment;
        GpuProgram* program = m_Device->CreateBackendGpuProgram(
            c.type, c.blob.data(), output, c.measuredAsText ? 0u : uint32_t(c.blob.size()));
        ASSERT_NE(nullptr, program);
        EXPECT_EQ(c.supported, program->IsSupported()) << (c.message != nullptr ? c.message : "");
        EXPECT_EQ(kind, program->GetProgramKind());
        EXPECT_EQ(c.supported, static_cast<GpuProgramMetal*>(program)->GetFunction() != nullptr);
        if (c.message != nullptr)
        {
            EXPECT_NE(std::string::npos, console.Text().find(c.message)) << console.Text();
        }
        m_Device->DestroyGpuProgram(program);
    }
}

// The debug switch is off by default: programs and pipelines are made silently. On, each program
// made prints its source and each pipeline made names its two programs.
TEST_F(MetalDeviceTest, TheDebugSwitchPrintsProgramSourcesAndPipelines)
{
    ASSERT_FALSE(IsMetalDebugLogging());
    {
        ConsoleCapture console;
        UsePrograms();
        m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        EXPECT_EQ(std::string::npos, console.Text().find("CreateFromShadrixSource"));
        EXPECT_EQ(std::string::npos, console.Text().find("pipeline vertex:"));
    }
    m_Device->DestroyGpuProgram(m_Vertex);
    m_Device->DestroyGpuProgram(m_Fragment);
    // Off again whatever the expectations below say.
    struct DebugOn
    {
        DebugOn() { SetMetalDebugLogging(true); }
        ~DebugOn() { SetMetalDebugLogging(false); }
    };
    std::string text;
    {
        DebugOn on;
        ConsoleCapture console;
        UsePrograms();
        m_Device->SetWireframe(true); // a pipeline key of its own
        m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        text = console.Text();
    }
    EXPECT_NE(std::string::npos, text.find("CreateFromShadrixSource 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("vertex float4 vert(uint id [[vertex_id]])")) << text;
    EXPECT_NE(std::string::npos, text.find("fragment half4 frag()")) << text;
    EXPECT_NE(std::string::npos, text.find("pipeline vertex: 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("'vert', fragment: 0x")) << text;
    EXPECT_NE(std::string::npos, text.find("'frag'\n")) << text;
}
