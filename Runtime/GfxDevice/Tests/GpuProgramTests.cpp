#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
class GpuProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitBuiltinShaderParams();
        ResetGraphicsCaps();
    }
    void TearDown() override { ResetGraphicsCaps(); }
};

struct StreamReader
{
    const uint8_t* p;
    uint32_t Word()
    {
        uint32_t value;
        std::memcpy(&value, p, 4);
        p += 4;
        return value;
    }
    float Float()
    {
        float value;
        std::memcpy(&value, p, 4);
        p += 4;
        return value;
    }
};
} // namespace

TEST_F(GpuProgramTest, ProgramTypesAreSupportedOnlyByTheirRenderers)
{
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(23)) << "no device: nothing is unsupported";

    NullRenderDevice gles(kGfxRendererOpenGLES3x);
    ScopedEngineService<GfxDevice*> slot(&EngineServices::gfxDevice, &gles);
    GetGraphicsCaps().gles.programKinds[0] = 4;
    GetGraphicsCaps().gles.programKindCount = 1;
    const struct
    {
        int32_t type;
        bool unsupported;
    } kCases[] = {{0, false}, {1, true},  {4, false}, {5, true},  {9, true},
                  {22, true}, {23, true}, {24, true}, {25, true}, {30, false}};
    for (const auto& c : kCases)
        EXPECT_EQ(IsGpuProgramTypeUnsupported(c.type), c.unsupported) << c.type;

    NullRenderDevice metal(kGfxRendererMetal);
    ScopedEngineService<GfxDevice*> metalSlot(&EngineServices::gfxDevice, &metal);
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(23));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(4));
}

TEST_F(GpuProgramTest, UnrecognisedTypesAreReportedAndUnsupportedOnesAreSilent)
{
    NullRenderDevice gles(kGfxRendererOpenGLES3x);
    ScopedEngineService<GfxDevice*> slot(&EngineServices::gfxDevice, &gles);
    LogCapture capture;
    GpuProgramCreateOutput output;
    EXPECT_EQ(gles.CreateGpuProgram(23, "", output), nullptr);
    EXPECT_EQ(gles.CreateGpuProgram(12, "", output), nullptr);
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(gles.CreateGpuProgram(30, "", output), nullptr);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, kGpuProgramUnrecognisedMessage);
}

TEST_F(GpuProgramTest, FinishSortsParametersIntoClassesAndSizesTheStream)
{
    GpuProgramParameters parameters;
    ShaderPropertyNameSet names;
    parameters.AddMatrixParam("_Transform", 7, 0, kShaderParamFloat, 4, 4, -1, &names);
    parameters.AddValueParam("_Color", 3, 0, kShaderParamFloat, 1, 4, -1, 0, &names);
    parameters.AddValueParam("_Cutoff", 2, 0, kShaderParamFloat, 1, 1, -1, 0, &names);
    parameters.AddValueParam("_Weights", 4, 3, kShaderParamFloat, 1, 4, -1, 0, &names);
    parameters.AddValueParam("_ProjectionParams", 5, 0, kShaderParamFloat, 1, 4, -1, 0, &names);
    parameters.AddMatrixParam("glstate_matrix_mvp", 9, 0, kShaderParamFloat, 4, 4, -1, &names);
    parameters.AddTextureParam("_MainTex", 0, -1, kTexDim2D, &names);
    parameters.Finish();

    const GpuProgramParameters::ValueParameterList& global = parameters.GetGlobalValues();
    EXPECT_EQ(global.classCounts[kShaderValueFloatClass], 1);
    EXPECT_EQ(global.classCounts[kShaderValueVectorClass], 3);
    EXPECT_EQ(global.classCounts[kShaderValueMatrixClass], 1);
    EXPECT_EQ(global.values[0].nameID, FastPropertyName("_Cutoff").index);
    EXPECT_EQ(parameters.GetBuiltinMatrix(0).bindingIndex, 9) << "the per-object matrix is bound, not listed";
    // 8 (float) + 20 + 4 + 16 * 3 + 20 (vectors) + 68 (matrix) + 4 (end) + 12 (texture) + 8
    EXPECT_EQ(parameters.GetValuesSize(), 8u + 20u + 52u + 20u + 68u + 4u + 12u + 8u);
    EXPECT_TRUE(names.Contains(FastPropertyName("_Color").index));
    EXPECT_FALSE(names.Contains(FastPropertyName("_ProjectionParams").index))
        << "built-ins stay out of the set";
    EXPECT_EQ(names.GetCount(), 5u);
}

TEST_F(GpuProgramTest, ChangedValuesStreamHoldsOnlyWhatTheSheetHas)
{
    GpuProgramParameters parameters;
    parameters.AddValueParam("_Cutoff", 2, 0, kShaderParamFloat, 1, 1, -1, 0, nullptr);
    parameters.AddValueParam("_Color", 3, 0, kShaderParamFloat, 1, 4, -1, 0, nullptr);
    parameters.AddValueParam("_Weights", 4, 3, kShaderParamFloat, 1, 4, -1, 0, nullptr);
    parameters.AddTextureParam("_MainTex", 1, 2, kTexDim2D, nullptr);
    parameters.AddTextureParam("_Missing", 3, 4, kTexDim2D, nullptr);
    parameters.Finish();

    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color").index, Vector4f(1, 2, 3, 4));
    const float weights[4] = {5, 6, 7, 8};
    sheet.SetArray(FastPropertyName("_Weights").index, kShaderPropVector, weights, 1);
    sheet.SetTexture(FastPropertyName("_MainTex").index, 0, kTexDim2D);
    ScopedEngineService<int32_t (*)(int32_t)> defaults(&EngineServices::defaultTextureID,
                                                       [](int32_t dimension) { return 100 + dimension; });

    dynamic_array<uint8_t> stream(kMemTempAlloc);
    WriteChangedShaderValues(parameters, sheet, stream);
    StreamReader r{stream.data()};
    EXPECT_EQ(r.Word(), (1u << 16) | 1u) << "_Color: one element, parameter 1";
    EXPECT_EQ(r.Float(), 1.0f);
    r.p += 12;
    EXPECT_EQ(r.Word(), (3u << 16) | 2u) << "_Weights: declared 3, one given";
    EXPECT_EQ(r.Float(), 5.0f);
    r.p += 12;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.Float(), 0.0f) << "the missing elements are zero";
    EXPECT_EQ(r.Word(), 0xFFFFu);
    EXPECT_EQ(r.Word(), 1u) << "one texture found";
    EXPECT_EQ(r.Word(), 1u);
    EXPECT_EQ(r.Word(), 2u);
    EXPECT_EQ(r.Word(), 102u) << "texture id 0 becomes the dimension's default texture";
    EXPECT_EQ(r.Word(), 0xFFFFFFFFu);
    EXPECT_EQ(size_t(r.p - stream.data()), stream.size());

    dynamic_array<uint8_t> all(kMemTempAlloc);
    const ShaderPropertySheet* sources[] = {&sheet};
    parameters.PrepareValues(sources, 1, all);
    EXPECT_EQ(all.size(), stream.size() + 8u) << "prepared values also hold _Cutoff (header and one float)";
}

// A texture of a built-in name (the reflection probe's cube, the default cube) that no sheet holds
// is bound to the device's built-in texture; one a sheet holds comes from the sheet; a built-in
// the device holds nothing for, and an ordinary name no sheet holds, bind nothing.
TEST_F(GpuProgramTest, ABuiltinTextureNoSheetHoldsComesFromTheDevice)
{
    int32_t specCube = -1, blackCube = -1, lightmap = -1;
    ASSERT_TRUE(FindBuiltinTextureParam("vexel_SpecCube0", &specCube));
    ASSERT_TRUE(FindBuiltinTextureParam("blackCube", &blackCube));
    ASSERT_TRUE(FindBuiltinTextureParam("vexel_Lightmap", &lightmap));
    GpuProgramParameters parameters;
    parameters.AddTextureParam("vexel_SpecCube0", 1, -1, kTexDimCube, nullptr);
    parameters.AddTextureParam("blackCube", 2, -1, kTexDimCube, nullptr);
    parameters.AddTextureParam("vexel_Lightmap", 3, -1, kTexDim2D, nullptr);
    parameters.AddTextureParam("_Missing", 4, -1, kTexDim2D, nullptr);
    parameters.Finish();
    BuiltinShaderParamValues device;
    device.textures[specCube].values[0] = 41;
    device.textures[blackCube].values[0] = 42;
    ShaderPropertySheet sheet;
    sheet.SetTexture(FastPropertyName("blackCube").index, 7, kTexDimCube);
    const ShaderPropertySheet* sources[] = {&sheet};
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    parameters.PrepareValues(sources, 1, stream, &device);
    // The texture list follows the value lists (here only their end words).
    StreamReader r{stream.data()};
    EXPECT_EQ(r.Word(), 0xFFFFu);
    EXPECT_EQ(r.Word(), 2u) << "two textures bound";
    EXPECT_EQ(r.Word(), 1u);
    r.p += 4;
    EXPECT_EQ(r.Word(), 41u) << "the device's reflection cube";
    EXPECT_EQ(r.Word(), 2u);
    r.p += 4;
    EXPECT_EQ(r.Word(), 7u) << "the sheet's texture wins";
    EXPECT_EQ(r.Word(), 0xFFFFFFFFu);
}

TEST_F(GpuProgramTest, TextureBindingListsGoToTheDevice)
{
    RecordingGfxDevice device;
    const uint32_t list[] = {2, 0, 0, 11, 1, 1, 12};
    const uint8_t* end =
        ApplyTextureBindings(reinterpret_cast<const uint8_t*>(list), device, kShaderStageFragment);
    EXPECT_EQ(end, reinterpret_cast<const uint8_t*>(list + 7));
    EXPECT_EQ(device.recorded, (std::vector<std::string>{"SetTextures(2,2,0,0,11;1,1,12)"}));
    const uint32_t empty[] = {0};
    ApplyTextureBindings(reinterpret_cast<const uint8_t*>(empty), device, kShaderStageFragment);
    EXPECT_EQ(device.recorded.size(), 1u);
}

TEST(GpuProgramText, ArrayUniformNames)
{
    bool endsWithIndex = false;
    EXPECT_TRUE(IsArrayUniformName("_Lights[0]", 10, 1, &endsWithIndex));
    EXPECT_TRUE(endsWithIndex);
    EXPECT_TRUE(IsArrayUniformName("_Lights", 7, 4, &endsWithIndex));
    EXPECT_FALSE(endsWithIndex);
    EXPECT_FALSE(IsArrayUniformName("[0]", 3, 1, &endsWithIndex)) << "too short for a name and an index";
    EXPECT_FALSE(IsArrayUniformName("_Color", 6, 1, nullptr));
}

TEST(GpuProgramText, IfdefBlocksAreCutAtTheirMatchingEndif)
{
    const char* source = "common\n#ifdef VERTEX\nvs1\n#if X\nnested\n#endif\nvs2\n#endif\nmiddle\n"
                         "#ifdef VERTEX_LIT\nnot this\n#endif\n#ifdef VERTEX\nvs3\n#endif\ntail";
    EngineString vertex(kMemTempAlloc);
    EngineString rest(kMemTempAlloc);
    ExtractIfdefBlock(vertex, "VERTEX", source, &rest);
    EXPECT_STREQ(vertex.c_str(), "\nvs1\n#if X\nnested\n#endif\nvs2\n\nvs3\n");
    EXPECT_STREQ(rest.c_str(), "common\n\nmiddle\n#ifdef VERTEX_LIT\nnot this\n#endif\n\ntail");

    EngineString none(kMemTempAlloc);
    EngineString whole(kMemTempAlloc);
    ExtractIfdefBlock(none, "FRAGMENT", source, &whole);
    EXPECT_TRUE(none.empty());
    EXPECT_STREQ(whole.c_str(), source);
}

TEST(GpuProgramText, UniformCacheStartsWithQuietNaNs)
{
    GpuProgramParameters parameters;
    parameters.AddValueParam("_A", 0, 0, kShaderParamFloat, 1, 4, -1, 0, nullptr);
    parameters.AddMatrixParam("_B", 1, 2, kShaderParamFloat, 4, 4, -1, nullptr);
    parameters.Finish();
    UniformCache cache;
    ComputeUniformCacheLayout(cache, parameters);
    ASSERT_EQ(cache.offsets.size(), 2u);
    EXPECT_EQ(cache.offsets[0], 0);
    EXPECT_EQ(cache.offsets[1], 4);
    ASSERT_EQ(cache.values.size(), 4u + 32u);
    uint32_t bits;
    std::memcpy(&bits, &cache.values[0], 4);
    EXPECT_EQ(bits, 0x7FC00000u);
}
