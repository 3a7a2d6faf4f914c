/*
 * Tests the application of a pass: turning its render state into device state objects, caching
 * those objects by key, binding programs with their values, grabs, time values and hashes. A
 * typical test builds a pass, fills property sheets for the material or the global context, calls
 * ApplyPass or CreateStateObjects, and then looks at what the device double recorded. The fixture
 * tests get a started engine and a ProgramDevice installed as the engine's device. The tests that
 * use ValueRecordingDevice start and stop the engine themselves and call InitBuiltinShaderParams
 * before they look up or add built-in parameters.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GrabPassServices.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "TestSupport/TestRuntime.h"

using namespace Shadrix;

namespace
{
// Lets unique_ptr give a pass back through its own Release instead of delete. A PassPtr local to a
// test body goes before TearDown, so the fixture's device still exists at that point.
struct PassReleaser
{
    void operator()(Pass* pass) const { pass->Release(); }
};
using PassPtr = std::unique_ptr<Pass, PassReleaser>;

// Records the grabs pass application asks for.
class RecordingGrabs : public IGrabPasses
{
public:
    void GrabNow(FastPropertyName name, GlobalShaderState&) override { grabbedNow.push_back(name.index); }
    void ApplyPreparedGrab(FastPropertyName name, GlobalShaderState&, GrabRecordMap&) override
    {
        applied.push_back(name.index);
    }
    // One list per entry point, in call order, so that a test can tell a fresh grab from the use
    // of a prepared one.
    std::vector<int32_t> grabbedNow;
    std::vector<int32_t> applied;
};

// gtest builds a new fixture object for each test, so the device's counters and recorded calls
// begin anew and no test sees those of another.
class PassApplicationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Device = std::make_unique<ProgramDevice>(kGfxRendererOpenGLES3x);
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the scoped service was given a plain pointer to the device, so it
        // goes first, and both go before the engine stops.
        m_Service.reset();
        m_Device.reset();
        StopTestEngine();
    }

    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};

StateValue Named(const char* property)
{
    StateValue value;
    value.name = FastPropertyName(property);
    return value;
}
StateValue Constant(float constant)
{
    StateValue value;
    value.value = constant;
    return value;
}
} // namespace

TEST_F(PassApplicationTest, BlendFactorsFromPropertiesAreClampedToTheFactorRange)
{
    struct Case
    {
        float property;
        uint8_t factor;
    };
    // 12 shows the upper bound 10 and -3 the lower bound 0. 5.7 gives 5, so the fraction is cut
    // off, not rounded, and 10 itself is still inside the range.
    const Case cases[] = {{12.0f, 10}, {-3.0f, 0}, {5.7f, 5}, {10.0f, 10}};
    ShaderState state;
    state.rtBlend[0].srcBlend = Named("_SrcBlend");
    for (const Case& c : cases)
    {
        ShaderPropertySheet material;
        material.SetFloat(FastPropertyName("_SrcBlend").index, c.property);
        const StateObjects objects = CreateStateObjects(state, *m_Device, &material, nullptr);
        ASSERT_NE(objects.blend, nullptr);
        EXPECT_EQ(objects.blend->desc.targets[0].srcBlend, c.factor) << "property " << c.property;
    }
    ShaderPropertySheet global;
    global.SetFloat(FastPropertyName("_SrcBlend").index, 7.0f);
    EXPECT_EQ(CreateStateObjects(state, *m_Device, nullptr, &global).blend->desc.targets[0].srcBlend, 7)
        << "the global sheet supplies what the material lacks";
}

TEST_F(PassApplicationTest, ValuesBecomeDescriptorsWithTheirDefaultsAndClamps)
{
    // Values beyond a range land on its end: the depth function 12 becomes 8 and the cull mode 7
    // becomes 2. Colour mask 40 tells clamping from masking, as 40 & 15 would give 8 and not 15.
    // The depth bias -3.9 is cut toward zero to -3, where rounding down would give -4.
    ShaderState state;
    state.rtBlend[0].colMask = Constant(40);
    state.rtBlend[0].blendOp = Constant(50);
    state.zTest = Constant(12);
    state.zWrite = Constant(0);
    state.culling = Constant(7);
    state.offsetUnits = Constant(-3.9f);
    state.offsetFactor = Constant(1.5f);
    state.alphaToMask = Constant(1);
    const StateObjects objects = CreateStateObjects(state, *m_Device, nullptr, nullptr);
    EXPECT_EQ(objects.blend->desc.targets[0].writeMask, 15);
    EXPECT_EQ(objects.blend->desc.targets[0].blendOp, 35);
    EXPECT_EQ(objects.blend->desc.flags, 2u) << "alpha to coverage, one target";
    EXPECT_EQ(objects.depth->desc.depthFunc, 8);
    EXPECT_EQ(objects.depth->desc.depthWrite, 0);
    EXPECT_EQ(objects.raster->desc.cullMode, 2);
    EXPECT_EQ(objects.raster->desc.depthBias, -3);
    EXPECT_FLOAT_EQ(objects.raster->desc.slopeScaledDepthBias, 1.5f);
    EXPECT_EQ(objects.stencil->desc.enabled, 0) << "no stencil set is set";
}

TEST_F(PassApplicationTest, TheGeneralStencilSetFillsTheFacesTheCullModeDraws)
{
    struct Case
    {
        float cull;
        bool front;
        bool back;
    };
    // Cull mode 1 leaves the back face to draw and 2 the front face; with 0 both are drawn. The
    // general set (3 and 2) must show up on the drawn faces, while a face that is not drawn keeps
    // the 8 and 0 of its own set.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
    for (const Case& c : cases)
    {
        ShaderState state;
        state.culling = Constant(c.cull);
        state.stencilOp.comp = Constant(3);
        state.stencilOp.pass = Constant(2);
        state.stencilOpFront.comp = Constant(8);
        state.stencilOpBack.comp = Constant(8);
        const GfxStencilStateDesc desc = CreateStateObjects(state, *m_Device, nullptr, nullptr).stencil->desc;
        EXPECT_EQ(desc.enabled, 1) << "cull " << c.cull;
        EXPECT_EQ(desc.frontFunc, c.front ? 3 : 8) << "cull " << c.cull;
        EXPECT_EQ(desc.frontPass, c.front ? 2 : 0) << "cull " << c.cull;
        EXPECT_EQ(desc.backFunc, c.back ? 3 : 8) << "cull " << c.cull;
    }
    // Here the back face's own set reads its comparison from the material, and the 6 has to
    // survive beside a general set that holds 8.
    ShaderState faces;
    faces.stencilOp.comp = Constant(8);
    faces.stencilOpFront.comp = Constant(8);
    faces.stencilOpBack.comp = Named("_BackCompare");
    // 300 is clamped to 255; cutting it to its low byte would give 44.
    faces.stencilReadMask = Constant(300);
    ShaderPropertySheet material;
    material.SetFloat(FastPropertyName("_BackCompare").index, 6.0f);
    const GfxStencilStateDesc desc = CreateStateObjects(faces, *m_Device, &material, nullptr).stencil->desc;
    EXPECT_EQ(desc.enabled, 1) << "a set with a property name counts as set";
    EXPECT_EQ(desc.backFunc, 6);
    EXPECT_EQ(desc.frontFunc, 8);
    EXPECT_EQ(desc.readMask, 255);
}

TEST_F(PassApplicationTest, StateKeysHashTheListedFloats)
{
    dynamic_array<FastPropertyName> none(kMemTempAlloc);
    EXPECT_EQ(ComputeStateKey(none, nullptr, nullptr), 0u);
    dynamic_array<FastPropertyName> listed(kMemTempAlloc);
    listed.push_back(FastPropertyName("_SrcBlend"));
    listed.push_back(FastPropertyName("_ZWrite"));
    // a and b agree on the listed names and b alone holds an extra one, which must not enter the
    // key. c differs from a in _SrcBlend only, 1 against 5, and must give another key.
    ShaderPropertySheet a, b, c;
    for (ShaderPropertySheet* sheet : {&a, &b})
    {
        sheet->SetFloat(FastPropertyName("_SrcBlend").index, 5.0f);
        sheet->SetFloat(FastPropertyName("_ZWrite").index, 1.0f);
    }
    b.SetFloat(FastPropertyName("_Unlisted").index, 9.0f);
    c.SetFloat(FastPropertyName("_SrcBlend").index, 1.0f);
    c.SetFloat(FastPropertyName("_ZWrite").index, 1.0f);
    EXPECT_EQ(ComputeStateKey(listed, &a, nullptr), ComputeStateKey(listed, &b, nullptr));
    EXPECT_NE(ComputeStateKey(listed, &a, nullptr), ComputeStateKey(listed, &c, nullptr));

    // Beyond the stack buffer the key lives in a temporary allocation, with the same result.
    dynamic_array<FastPropertyName> many(kMemTempAlloc);
    for (int i = 0; i < 600; ++i)
        many.push_back(FastPropertyName("_SrcBlend"));
    EXPECT_EQ(ComputeStateKey(many, &a, nullptr), ComputeStateKey(many, &b, nullptr));
}

TEST_F(PassApplicationTest, CachedStateObjectsServeDeclaredPropertiesAndUndeclaredOnesAreMadeEachTime)
{
    PassPtr pass(MakePass("Always"));
    // An empty sheet of defaults declares no property at all. The flag still comes out false at
    // first, because the state does not yet read any property by name.
    ShaderPropertySheet defaults;
    dynamic_array<FastPropertyName> shaderProperties(kMemTempAlloc);
    GatherStateProperties(pass->state, &defaults, shaderProperties);
    EXPECT_FALSE(pass->state.readsUndeclaredProperties);
    GlobalShaderState context;
    ApplyPass(*pass, 0, nullptr, context, 0, nullptr, nullptr);
    // Taken after the first application, which fills the entry for key 0, so the next two must
    // leave the count alone.
    const int made = m_Device->blendStatesMade;
    ApplyPass(*pass, 0, nullptr, context, 0, nullptr, nullptr);
    ApplyPass(*pass, 0, nullptr, context, 0, nullptr, nullptr);
    EXPECT_EQ(m_Device->blendStatesMade, made) << "the cache entry serves";
    EXPECT_EQ(pass->state.GetStateObjectsCount(), 1u);

    // The state is changed after key 0 was cached, so the entry left from before would answer with
    // the old blend factor. Gathering again updates the flag, and ApplyPass then goes round the
    // cache: two applications make two blend states, and the pass keeps its one entry.
    pass->state.rtBlend[0].srcBlend = Named("_GlobalOnly");
    GatherStateProperties(pass->state, &defaults, shaderProperties);
    EXPECT_TRUE(pass->state.readsUndeclaredProperties);
    ASSERT_EQ(shaderProperties.size(), 1u);
    context.properties.SetFloat(FastPropertyName("_GlobalOnly").index, 5.0f);
    ApplyPass(*pass, 0, nullptr, context, 0, nullptr, nullptr);
    ApplyPass(*pass, 0, nullptr, context, 0, nullptr, nullptr);
    EXPECT_EQ(m_Device->blendStatesMade, made + 2) << "made anew at every application";
    EXPECT_EQ(pass->state.GetStateObjectsCount(), 1u);
}

TEST_F(PassApplicationTest, EnsureStateObjectsFillsEveryPassOnceAKey)
{
    RuntimeShader* shader =
        MakeRuntimeShader("Test/Ensure", {MakeSubShader({MakePass("Always"), MakePass("ForwardBase")}),
                                          MakeSubShader({MakePass("Always")})});
    shader->GetSubShader(1).GetPass(0)->state.rtBlend[0].srcBlend = Named("_SrcBlend");
    ShaderPropertySheet material;
    material.SetFloat(FastPropertyName("_SrcBlend").index, 5.0f);
    // Key 11 is asked for twice and must add one entry; key 12 adds the second, although the sheet
    // is unchanged. Each pass of both sub-shaders therefore ends with 2.
    EnsureStateObjects(*shader, 11, &material, nullptr);
    EnsureStateObjects(*shader, 11, &material, nullptr);
    EnsureStateObjects(*shader, 12, &material, nullptr);
    for (const SubShader* subShader : shader->subShaders)
        for (const Pass* pass : subShader->passes)
            EXPECT_EQ(pass->state.GetStateObjectsCount(), 2u);
    StateObjects found;
    ASSERT_TRUE(shader->GetSubShader(1).GetPass(0)->state.FindStateObjects(12, found));
    EXPECT_EQ(found.key, 12u);
    EXPECT_EQ(found.blend->desc.targets[0].srcBlend, 5);
    ASSERT_TRUE(shader->GetSubShader(1).GetPass(0)->state.FindStateObjects(99, found));
    EXPECT_EQ(found.key, 11u) << "an unknown key takes the first entry";
    SK_DELETE(shader, kMemShader);
}

TEST_F(PassApplicationTest, ApplyingBindsTheProgramsAndStatesAndAnswersTheChannelMask)
{
    PassPtr pass(MakePass("Always"));
    pass->state.stencilRef = Named("_Ref");
    pass->state.culling = Constant(0);
    ShaderPropertySheet material;
    material.SetFloat(FastPropertyName("_Ref").index, 4.0f);
    GlobalShaderState context;
    SubProgram* chosen[kProgramSlotCount];
    const int setPasses = m_Device->GetFrameStats().counters[GfxDeviceStats::kSetPassCalls];
    const uint32_t* mask = ApplyPass(*pass, 0, &material, context, 0, nullptr, chosen);
    SubProgram* vertex = pass->state.GetProgram(kProgramSlotVertex)->GetVariant(0);
    EXPECT_EQ(chosen[kProgramSlotVertex], vertex);
    // The pointers are compared, not the masks: the caller gets the address of the vertex
    // program's own mask, so the result must not be used after that program is gone.
    EXPECT_EQ(mask, vertex->GetChannelMaskPointer());
    EXPECT_EQ(m_Device->boundPrograms[kShaderStageVertex], vertex->GetGpuProgram());
    EXPECT_NE(m_Device->boundPrograms[kShaderStageVertex], nullptr);
    EXPECT_EQ(m_Device->GetFrameStats().counters[GfxDeviceStats::kSetPassCalls], setPasses + 1);
    ASSERT_EQ(m_Device->stencilReferences.size(), 1u);
    EXPECT_EQ(m_Device->stencilReferences[0], 4);
    ASSERT_NE(m_Device->rasterState, nullptr);
    EXPECT_EQ(m_Device->rasterState->desc.cullMode, 0);

    // With the switch off the reference still has to reach the device, but by the call that sets
    // it alone; the first list must stay at one entry.
    context.useStencilState = false;
    ApplyPass(*pass, 0, &material, context, 0, nullptr, nullptr);
    EXPECT_EQ(m_Device->stencilReferences.size(), 1u) << "no stencil state object this time";
    ASSERT_EQ(m_Device->referencesAlone.size(), 1u);
    EXPECT_EQ(m_Device->referencesAlone[0], 4);
}

TEST_F(PassApplicationTest, AGrabPassGrabsAndAnswersNullWithTheProgramsCleared)
{
    RecordingGrabs grabs;
    ScopedEngineService<IGrabPasses*> service(&EngineServices::grabPasses, &grabs);
    PassPtr grab(Pass::Create(kPassGrab));
    grab->grabTextureName = FastPropertyName("_Behind");
    GlobalShaderState context;
    SubProgram* chosen[kProgramSlotCount];
    // A non-null mark in every slot, never dereferenced, shows that ApplyPass writes null itself
    // and does not just leave the array as it was.
    for (SubProgram*& slot : chosen)
        slot = reinterpret_cast<SubProgram*>(uintptr_t(1));
    EXPECT_EQ(ApplyPass(*grab, 0, nullptr, context, 0, nullptr, chosen), nullptr);
    for (SubProgram* slot : chosen)
        EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(grabs.grabbedNow.size(), 1u);
    EXPECT_EQ(grabs.grabbedNow[0], FastPropertyName("_Behind").index);
    // A non-null record map is what switches ApplyPass to prepared grabs. The recorder ignores the
    // argument, so any address serves here. The call also passes null for the chosen programs,
    // which ApplyPass has to accept.
    GrabRecordMap* records = reinterpret_cast<GrabRecordMap*>(&grabs); // only passed through
    EXPECT_EQ(ApplyPass(*grab, 0, nullptr, context, 0, records, nullptr), nullptr);
    EXPECT_EQ(grabs.applied.size(), 1u) << "prepared grabs are applied, not grabbed anew";
    EXPECT_EQ(grabs.grabbedNow.size(), 1u);
}

TEST_F(PassApplicationTest, TimeValuesClampTheDeltaTimes)
{
    struct Case
    {
        float delta;
        float expectedDelta;
    };
    // The range is 0.005 to 0.2: 1.0 is cut to 0.2 with the inverse 5, 0.001 is raised to 0.005
    // with the inverse 200, and 0.05 passes unchanged with the inverse 20.
    const Case cases[] = {{1.0f, 0.2f}, {0.001f, 0.005f}, {0.05f, 0.05f}};
    int32_t deltaIndex = -1, timeIndex = -1, piIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("vexel_DeltaTime", &deltaIndex));
    ASSERT_TRUE(FindBuiltinVectorParam("_Time", &timeIndex));
    ASSERT_TRUE(FindBuiltinVectorParam("_PiTime", &piIndex));
    for (const Case& c : cases)
    {
        SetShaderTimeValues(*m_Device, 4.0, c.delta, c.delta);
        const Vector4f& delta = m_Device->GetBuiltinParamValues().vectors[deltaIndex];
        EXPECT_FLOAT_EQ(delta.x, c.expectedDelta) << c.delta;
        EXPECT_FLOAT_EQ(delta.y, 1.0f / c.expectedDelta) << c.delta;
        EXPECT_FLOAT_EQ(delta.z, c.expectedDelta) << c.delta;
        EXPECT_FLOAT_EQ(delta.w, 1.0f / c.expectedDelta) << c.delta;
    }
    // At time 4.0 the x component is 4 / 20 = 0.2 and w is 4 * 3 = 12. The x of _PiTime is what
    // remains of 4 after taking off pi once, about 0.8584.
    const Vector4f& time = m_Device->GetBuiltinParamValues().vectors[timeIndex];
    EXPECT_FLOAT_EQ(time.x, 0.2f);
    EXPECT_FLOAT_EQ(time.w, 12.0f);
    const Vector4f& pi = m_Device->GetBuiltinParamValues().vectors[piIndex];
    EXPECT_NEAR(pi.x, 4.0f - 3.14159265f, 1e-5f);
}

namespace
{
// Keeps the value stream of the vertex stage bound last.
class ValueRecordingDevice : public ProgramDevice
{
public:
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override
    {
        ProgramDevice::SetShadersMainThread(programs, parameters, values);
        // Cleared first, so a binding without vertex values leaves an empty stream and not the one
        // before. The bytes are copied because the caller's buffer need not outlive the call.
        vertexValues.clear();
        if (parameters[kShaderStageVertex] != nullptr && values[kShaderStageVertex] != nullptr)
            vertexValues.assign(values[kShaderStageVertex],
                                values[kShaderStageVertex] + parameters[kShaderStageVertex]->GetValuesSize());
    }
    std::vector<uint8_t> vertexValues;
};

// The floats of the parameter written at `position` of the stream (its header skipped).
std::vector<float> FloatsAt(const std::vector<uint8_t>& stream, size_t position, size_t count)
{
    // Starts as zeros and stays so when the range does not fit the stream, so a test that expects
    // zeros has to check the stream's size as well.
    std::vector<float> floats(count);
    if (position + 4 + count * 4 <= stream.size())
        std::memcpy(floats.data(), stream.data() + position + 4, count * 4);
    return floats;
}
} // namespace

// The light, camera and ambient values the device holds reach the programs; they win over a sheet
// that holds the same tagged name, and plain names still come from the material.
TEST(PassApplicationBuiltinValues, ProgramsReadTheDevicesBuiltinVectorsAndMatrices)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    InitBuiltinShaderParams();
    {
        // The block ends the life of the pass, the service and the device, in that order, before
        // StopTestEngine runs.
        ValueRecordingDevice device;
        ScopedEngineService<GfxDevice*> service(&EngineServices::gfxDevice, &device);
        PassPtr pass(MakePass("ForwardBase"));
        SubProgram* vertex = pass->state.GetProgram(kProgramSlotVertex)->GetVariant(0);
        GpuProgramParameters& read = vertex->GetParameters();
        // Sorted floats first, then vectors, then matrices: the stream follows that order.
        read.AddValueParam("_Plain", 0, 0, 0, 1, 4, -1, 0, nullptr);
        read.AddValueParam("_WorldSpaceLightPos0", 1, 0, 0, 1, 4, -1, 0, nullptr);
        read.AddValueParam("glstate_lightmodel_ambient", 2, 0, 0, 1, 4, -1, 0, nullptr);
        read.AddMatrixParam("vexel_WorldToCamera", 3, 0, 0, 4, 4, -1, nullptr);
        read.Finish();

        int32_t lightIndex = -1, ambientIndex = -1, matrixIndex = -1;
        ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightIndex));
        ASSERT_TRUE(FindBuiltinVectorParam("glstate_lightmodel_ambient", &ambientIndex));
        ASSERT_TRUE(FindBuiltinMatrixParam("vexel_WorldToCamera", &matrixIndex));
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        values.vectors[lightIndex] = Vector4f(0.25f, 0.5f, -0.75f, 0.0f);
        values.vectors[ambientIndex] = Vector4f(0.1f, 0.2f, 0.3f, 1.0f);
        // A pure scale has its numbers on the diagonal, at 0, 5, 10 and 15, so the checks below do
        // not depend on row or column order.
        values.matrices[matrixIndex].SetScale(Vector3f(2, 3, 4));

        ShaderPropertySheet material;
        material.SetVector(FastPropertyName("_Plain").index, Vector4f(7, 8, 9, 10));
        GlobalShaderState context;
        // A rival value under the built-in's name; if the sheet won, the stream would hold four
        // nines.
        context.properties.SetVector(FastPropertyName("_WorldSpaceLightPos0").index, Vector4f(9, 9, 9, 9));
        ApplyPass(*pass, 0, &material, context, 0, nullptr, nullptr);

        const std::vector<uint8_t>& stream = device.vertexValues;
        // A vector takes a 4-byte header and 16 bytes of floats, so the parameters start at 0, 20,
        // 40 and, for the matrix, 60.
        const size_t vector = 4 + 16, header = 0;
        EXPECT_EQ(FloatsAt(stream, header, 4), (std::vector<float>{7, 8, 9, 10}));
        EXPECT_EQ(FloatsAt(stream, vector, 4), (std::vector<float>{0.25f, 0.5f, -0.75f, 0.0f}))
            << "the device's light position, not the global sheet's";
        EXPECT_EQ(FloatsAt(stream, 2 * vector, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
        const std::vector<float> matrix = FloatsAt(stream, 3 * vector, 16);
        EXPECT_EQ(matrix[0], 2.0f);
        EXPECT_EQ(matrix[5], 3.0f);
        EXPECT_EQ(matrix[10], 4.0f);
        EXPECT_EQ(matrix[15], 1.0f);
    }
    StopTestEngine();
}

// The pass hash sees the values the pass is applied with: the device's built-in values too.
TEST(PassApplicationBuiltinValues, PassHashesFollowTheDevicesBuiltinValues)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    InitBuiltinShaderParams();
    {
        ValueRecordingDevice device;
        ScopedEngineService<GfxDevice*> service(&EngineServices::gfxDevice, &device);
        PassPtr pass(MakePass("ShadowCaster"));
        GpuProgramParameters& read =
            pass->state.GetProgram(kProgramSlotVertex)->GetVariant(0)->GetParameters();
        read.AddValueParam("_WorldSpaceLightPos0", 0, 0, 0, 1, 4, -1, 0, nullptr);
        read.Finish();
        int32_t lightIndex = -1;
        ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightIndex));
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        GlobalShaderState context;
        ShaderPropertySheet material;
        // Default-constructed and left alone, like the sheet and the context, so the light vector
        // is the only input that changes between the hashes. ComputePassHash gets no device
        // argument; the vector reaches it through the engine service set above.
        const ShaderKeywordSet keywords;
        values.vectors[lightIndex] = Vector4f(1, 2, 3, 0);
        const uint32_t first = ComputePassHash(pass->state, keywords, &material, context);
        // Equal input must give an equal hash, or the inequality below would prove nothing.
        EXPECT_EQ(first, ComputePassHash(pass->state, keywords, &material, context));
        values.vectors[lightIndex] = Vector4f(4, 5, 6, 1);
        EXPECT_NE(first, ComputePassHash(pass->state, keywords, &material, context));
    }
    StopTestEngine();
}

// A program whose values outgrow the room on the stack still gets all of them.
TEST(PassApplicationBuiltinValues, ValuesLargerThanTheStackRoomReachTheProgram)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    InitBuiltinShaderParams();
    {
        ValueRecordingDevice device;
        ScopedEngineService<GfxDevice*> service(&EngineServices::gfxDevice, &device);
        PassPtr pass(MakePass("ForwardBase"));
        GpuProgramParameters& read =
            pass->state.GetProgram(kProgramSlotVertex)->GetVariant(0)->GetParameters();
        // _Plain takes 20 bytes and _Many 4 + 300 * 16 = 4804, together 4824, which is beyond the
        // 4096 asserted below.
        constexpr int32_t kElements = 300;
        read.AddValueParam("_Plain", 0, 0, 0, 1, 4, -1, 0, nullptr);
        read.AddValueParam("_Many", 1, kElements, 0, 1, 4, -1, 0, nullptr);
        read.Finish();
        ASSERT_GT(read.GetValuesSize(), 4096u);

        ShaderPropertySheet material;
        material.SetVector(FastPropertyName("_Plain").index, Vector4f(7, 8, 9, 10));
        GlobalShaderState context;
        ApplyPass(*pass, 0, &material, context, 0, nullptr, nullptr);

        const std::vector<uint8_t>& stream = device.vertexValues;
        // Needed for the last check: FloatsAt answers zeros for a range that does not fit, so a
        // stream cut short would pass as zero-filled.
        ASSERT_EQ(stream.size(), size_t(read.GetValuesSize()));
        EXPECT_EQ(FloatsAt(stream, 0, 4), (std::vector<float>{7, 8, 9, 10}));
        uint32_t header = 0;
        // Byte 20 is where _Plain ends, 4 + 16. The upper half of the word carries the element
        // count, so the value is 300 * 65536 + 1 = 19660801.
        std::memcpy(&header, stream.data() + 20, sizeof(header));
        EXPECT_EQ(header, (uint32_t(kElements) << 16) | 1u) << "the array's header follows";
        EXPECT_EQ(FloatsAt(stream, 20, size_t(kElements) * 4),
                  std::vector<float>(size_t(kElements) * 4, 0.0f))
            << "a missing array is written zero-filled";
    }
    StopTestEngine();
}
