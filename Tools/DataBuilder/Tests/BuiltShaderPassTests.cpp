// A shader made by the shader builder, built into its runtime shader on the OpenGL ES device on
// Mesa and applied: the pass binds its linked program and its state objects, which the GL calls of
// the device's dispatch table show.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include "Runtime/Archives/Compression.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "Tools/DataBuilder/Tests/BuiltShaderTestSupport.h"

using namespace Shadrix;

namespace
{
// What the counting forwarders of the dispatch table saw.
struct SeenGL
{
    // Entries stand in call order, so back() is the value the driver was handed last.
    std::vector<GLuint> programs;
    std::vector<GLenum> sourceFactors;
    std::vector<GLenum> depthFunctions;
    // Reading a face that was not set through operator[] yields 0, which is neither GL_EQUAL nor
    // GL_ALWAYS, so a missing call fails the expectation instead of passing unnoticed.
    std::map<GLenum, GLenum> stencilFunction; // face -> last function
    std::map<GLenum, GLint> stencilReference;
    std::map<GLenum, GLenum> stencilPass; // face -> last depth-pass operation
};
SeenGL s_Seen;
// The table's own entry points, kept at namespace scope because a GL function pointer carries no
// user data through which a forwarder could find its fixture.
PFNGLUSEPROGRAMPROC s_UseProgram;
PFNGLBLENDFUNCSEPARATEPROC s_BlendFunc;
PFNGLDEPTHFUNCPROC s_DepthFunc;
PFNGLSTENCILFUNCSEPARATEPROC s_StencilFunc;
PFNGLSTENCILOPSEPARATEPROC s_StencilOp;

// Each forwarder records its arguments and then calls the saved entry point, so the driver's state
// stays real while the test watches. GL_APIENTRY has to match the calling convention of the
// table's pointers.
void GL_APIENTRY SeeUseProgram(GLuint program)
{
    s_Seen.programs.push_back(program);
    s_UseProgram(program);
}
void GL_APIENTRY SeeBlendFunc(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha)
{
    // The colour source factor is enough here, as it is the one the tests drive through _SrcBlend.
    s_Seen.sourceFactors.push_back(src);
    s_BlendFunc(src, dst, srcAlpha, dstAlpha);
}
void GL_APIENTRY SeeDepthFunc(GLenum function)
{
    s_Seen.depthFunctions.push_back(function);
    s_DepthFunc(function);
}
void GL_APIENTRY SeeStencilFunc(GLenum face, GLenum function, GLint reference, GLuint mask)
{
    s_Seen.stencilFunction[face] = function;
    s_Seen.stencilReference[face] = reference;
    s_StencilFunc(face, function, reference, mask);
}
void GL_APIENTRY SeeStencilOp(GLenum face, GLenum fail, GLenum depthFail, GLenum pass)
{
    s_Seen.stencilPass[face] = pass;
    s_StencilOp(face, fail, depthFail, pass);
}

using ShaderPtr = std::unique_ptr<Shader, BuiltShaderDeleter>;

class BuiltShaderPassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        // The engine reaches the device through this service slot, so the slot is filled before
        // the shader is built and its runtime shader made.
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        RenderTargetSetup setup;
        setup.color[0] = m_Device->GetBackBufferColorSurface();
        setup.depth = m_Device->GetBackBufferDepthSurface();
        setup.colorCount = 1;
        m_Device->SetRenderTargets(setup);

        m_Shader.reset(
            BuildShader(std::string(SKARROW_SHADER_BUILDER_TEST_DATA) + "/PassState.json", nullptr));
        ASSERT_NE(m_Shader, nullptr);
        // The program blob has to be filled before EnsureRuntimeShader builds from it. A failed
        // assertion inside the helper returns from the helper alone; SetUp then goes on, and
        // HasFatalFailure() in DeviceReady reports it.
        UnpackBuiltPlatform(*m_Shader, 9);
        m_Shader->MarkForRebuild();
        ASSERT_NE(m_Shader->EnsureRuntimeShader(), nullptr);
        ASSERT_TRUE(m_Shader->IsSupported());

        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        // Recording starts after the render targets are set and the shader is built, so their GL
        // calls are not counted as part of a pass.
        s_Seen = SeenGL();
        // The entry points are saved before the table is overwritten. In the other order each
        // forwarder would hold its own address and call itself without end.
        s_UseProgram = gl.glUseProgram;
        s_BlendFunc = gl.glBlendFuncSeparate;
        s_DepthFunc = gl.glDepthFunc;
        s_StencilFunc = gl.glStencilFuncSeparate;
        s_StencilOp = gl.glStencilOpSeparate;
        gl.glUseProgram = &SeeUseProgram;
        gl.glBlendFuncSeparate = &SeeBlendFunc;
        gl.glDepthFunc = &SeeDepthFunc;
        gl.glStencilFuncSeparate = &SeeStencilFunc;
        gl.glStencilOpSeparate = &SeeStencilOp;
    }
    void TearDown() override
    {
        // s_UseProgram stays null until a SetUp has saved the entry points; writing back before
        // that would put null pointers into the table.
        if (m_Device != nullptr && s_UseProgram != nullptr)
        {
            GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
            gl.glUseProgram = s_UseProgram;
            gl.glBlendFuncSeparate = s_BlendFunc;
            gl.glDepthFunc = s_DepthFunc;
            gl.glStencilFuncSeparate = s_StencilFunc;
            gl.glStencilOpSeparate = s_StencilOp;
        }
        // The order follows ownership: the shader and the default runtime shader go while the
        // device still exists to take back their GPU programs, and the service slot is emptied
        // before the device it points to is deleted.
        m_Shader.reset();
        Shader::DestroyDefaultRuntimeShader();
        m_Service.reset();
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        // The capabilities and the master context live outside the device object, so they are
        // reset separately and the next test starts from a fresh state.
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        StopTestEngine();
    }
    // The pointer checks alone would not do: m_Shader is already set when SetUp asserts that the
    // shader is supported, so a failure there shows only in HasFatalFailure().
    bool DeviceReady() const
    {
        return m_Device != nullptr && m_Shader != nullptr && !IsSkipped() && !HasFatalFailure();
    }
    // Dereferences the runtime shader without a check, so it may be called only once DeviceReady()
    // has returned true.
    Pass& ThePass() { return *m_Shader->GetRuntimeShader()->GetSubShader(0).GetPass(0); }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    ShaderPtr m_Shader;
};
} // namespace

TEST_F(BuiltShaderPassTest, APassBindsItsLinkedProgramAndItsStateObjects)
{
    if (!DeviceReady())
        return;
    Pass& pass = ThePass();
    ShaderPropertySheet material;
    // Out of range on purpose. The value passes through three forms: 12 in the property sheet, 10
    // in the blend description, and GL_ONE_MINUS_SRC_ALPHA in the GL call.
    material.SetFloat(FastPropertyName("_SrcBlend").index, 12.0f);
    dynamic_array<FastPropertyName> properties(kMemTempAlloc);
    GatherStateProperties(pass.state, m_Shader->GetRuntimeShader()->defaultProperties, properties);
    EXPECT_FALSE(pass.state.readsUndeclaredProperties) << "the shader declares _SrcBlend";
    // The key is computed from the values of the properties the pass state reads, here with the
    // material's _SrcBlend. The same key must go to ApplyPass and to FindStateObjects below, or
    // the lookup would ask for other state objects.
    const uint32_t key = ComputeStateKey(properties, &material, nullptr);

    GlobalShaderState& context = GetGlobalShaderState();
    SubProgram* chosen[kProgramSlotCount];
    const uint32_t* channels =
        ApplyPass(pass, key, &material, context, m_Shader->GetInstanceID(), nullptr, chosen);
    ASSERT_NE(chosen[kProgramSlotVertex], nullptr);
    // Compares addresses, not contents: the channel mask returned must be the one held by the
    // chosen vertex program.
    ASSERT_EQ(channels, chosen[kProgramSlotVertex]->GetChannelMaskPointer());
    const auto* program =
        dynamic_cast<const GlslGpuProgramGLES*>(chosen[kProgramSlotVertex]->GetGpuProgram());
    // The dynamic_cast gives null if the chosen subprogram holds another kind of GPU program, so
    // this also proves that the GLSL path was taken.
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->Program(), 0u) << "linked on the driver";
    ASSERT_FALSE(s_Seen.programs.empty());
    EXPECT_EQ(s_Seen.programs.back(), program->Program());

    StateObjects cached;
    ASSERT_TRUE(pass.state.FindStateObjects(key, cached));
    EXPECT_EQ(cached.blend->desc.targets[0].srcBlend, 10) << "a factor of 12 is clamped to 10";
    ASSERT_FALSE(s_Seen.sourceFactors.empty());
    EXPECT_EQ(s_Seen.sourceFactors.back(), GLenum(GL_ONE_MINUS_SRC_ALPHA));
    ASSERT_FALSE(s_Seen.depthFunctions.empty());
    EXPECT_EQ(s_Seen.depthFunctions.back(), GLenum(GL_ALWAYS));
    // The material sets nothing but _SrcBlend, so the depth function, the stencil functions and
    // the reference of 5 come from the shader's own pass state.
    EXPECT_EQ(s_Seen.stencilFunction[GL_FRONT], GLenum(GL_EQUAL));
    EXPECT_EQ(s_Seen.stencilFunction[GL_BACK], GLenum(GL_EQUAL)) << "the builder fills both faces";
    EXPECT_EQ(s_Seen.stencilReference[GL_FRONT], 5);
}

TEST_F(BuiltShaderPassTest, AMaterialSetsThePassWithItsOwnValues)
{
    if (!DeviceReady())
        return;
    Material* material = Material::CreateMaterial(m_Shader.get(), 0);
    ASSERT_NE(material, nullptr);
    ASSERT_TRUE(material->IsBuilt());
    EXPECT_EQ(material->GetPassCount(), 1);
    // Factor 5 (source alpha): a property the pass state reads, so the state key follows it.
    material->SetFloat(FastPropertyName("_SrcBlend").index, 5.0f);
    // Emptied so that back() below can only come from SetPass, not from GL calls made while the
    // material was created.
    s_Seen.programs.clear();
    s_Seen.sourceFactors.clear();
    const uint32_t* channels = material->SetPass(0, GetGlobalShaderState(), 0);
    EXPECT_NE(channels, nullptr);
    ASSERT_FALSE(s_Seen.programs.empty());
    EXPECT_NE(s_Seen.programs.back(), 0u) << "the linked program is used";
    ASSERT_FALSE(s_Seen.sourceFactors.empty());
    EXPECT_EQ(s_Seen.sourceFactors.back(), GLenum(GL_SRC_ALPHA));
    EXPECT_NE(material->GetSharedData()->stateKey, 0u);
    // The material uses the fixture's shader, so it goes before TearDown deletes that shader.
    DestroyObjectImmediate(material);
}

TEST_F(BuiltShaderPassTest, TheGeneralStencilSetReachesTheFacesTheCullModeDraws)
{
    if (!DeviceReady())
        return;
    Pass& pass = ThePass();
    // Both face sets get the comparison 8, which reaches GL as GL_ALWAYS. A face that shows
    // GL_EQUAL must therefore have taken its values from the general set.
    for (StencilOpValues* face : {&pass.state.stencilOpFront, &pass.state.stencilOpBack})
        *face = StencilOpValues{StateValue{8.0f, {}}, StateValue{}, StateValue{}, StateValue{}};
    struct Case
    {
        float cull;
        GLenum front;
        GLenum back;
    };
    // Cull 2 leaves the front faces drawn, cull 1 the back faces and cull 0 both; a face that is
    // not drawn keeps the GL_ALWAYS of its own set.
    const Case cases[] = {{2, GL_EQUAL, GL_ALWAYS}, {1, GL_ALWAYS, GL_EQUAL}, {0, GL_EQUAL, GL_EQUAL}};
    // State objects are cached per key, so each case takes a new one (100, 101, 102). With a
    // shared key the second case would find the objects made for the first cull mode.
    uint32_t key = 100;
    for (const Case& c : cases)
    {
        pass.state.culling.value = c.cull;
        s_Seen.stencilFunction.clear();
        GlobalShaderState context;
        // A key the pass has no state objects for takes the first entry: make them first.
        EnsureStateObjects(*m_Shader->GetRuntimeShader(), key, nullptr, &context.properties);
        // The postfix increment hands ApplyPass the key that EnsureStateObjects has just filled,
        // and moves on only for the next case.
        ApplyPass(pass, key++, nullptr, context, 0, nullptr, nullptr);
        EXPECT_EQ(s_Seen.stencilFunction[GL_FRONT], c.front) << "cull " << c.cull;
        EXPECT_EQ(s_Seen.stencilFunction[GL_BACK], c.back) << "cull " << c.cull;
        // Looks at a face that took the general set, the front for cull 2 and 0 and the back for
        // cull 1, to show that the depth-pass operation travels with the comparison.
        EXPECT_EQ(s_Seen.stencilPass[c.front == GLenum(GL_EQUAL) ? GLenum(GL_FRONT) : GLenum(GL_BACK)],
                  GLenum(GL_REPLACE));
    }
}

TEST_F(BuiltShaderPassTest, DeltaTimesReachTheDevicesBuiltInValues)
{
    if (!DeviceReady())
        return;
    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("vexel_DeltaTime", &index));
    SetShaderTimeValues(*m_Device, 10.0, 1.0f, 1.0f);
    // The delta of 1 s is limited to 0.2, and y is the inverse of the limited value: 1 / 0.2 = 5,
    // not 1 / 1. At the other end 0.001 is raised to 0.005, which gives 1 / 0.005 = 200.
    EXPECT_FLOAT_EQ(m_Device->GetBuiltinParamValues().vectors[index].x, 0.2f);
    EXPECT_FLOAT_EQ(m_Device->GetBuiltinParamValues().vectors[index].y, 5.0f);
    SetShaderTimeValues(*m_Device, 10.0, 0.001f, 0.001f);
    EXPECT_FLOAT_EQ(m_Device->GetBuiltinParamValues().vectors[index].x, 0.005f);
    EXPECT_FLOAT_EQ(m_Device->GetBuiltinParamValues().vectors[index].y, 200.0f);
}
