// Display lists of the threaded client: recorded once, played with each call's property values,
// on the render thread and without one.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// A program of a given kind (the stage it serves).
class KindProgram : public GpuProgram
{
public:
    explicit KindProgram(int32_t kind) { m_ImplementationValue = kind; }
};

// Records the values each SetShadersMainThread receives for the first stage as text, value by
// value: "name=v,v,...;" per parameter of the global list.
class ShaderValuesDevice : public RecordingGfxDevice
{
public:
    ShaderValuesDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override
    {
        threads.push_back(std::this_thread::get_id());
        shaderValues.push_back(parameters[0] != nullptr && values[0] != nullptr
                                   ? Decode(*parameters[0], values[0])
                                   : std::string("none"));
    }
    // A viewport at x 77 holds the render thread until the gate opens.
    void SetViewport(const RectInt& rect) override
    {
        while (rect.x == 77 && !gateOpen.load(std::memory_order_acquire))
            std::this_thread::yield();
        RecordingGfxDevice::SetViewport(rect);
    }
    std::vector<std::string> shaderValues;
    std::vector<std::thread::id> threads;
    std::atomic<bool> gateOpen{true};

private:
    static std::string Decode(const GpuProgramParameters& parameters, const uint8_t* values)
    {
        const auto& list = parameters.GetGlobalValues();
        std::string text;
        const uint8_t* p = values;
        for (;;)
        {
            uint32_t word;
            std::memcpy(&word, p, 4);
            p += 4;
            if (word == 0xFFFFu)
                return text;
            const uint32_t index = word & 0xFFFFu;
            const uint32_t count = word >> 16;
            const uint32_t floats =
                count * (index < uint32_t(list.classCounts[0])                         ? 1u
                         : index < uint32_t(list.classCounts[0] + list.classCounts[1]) ? 4u
                                                                                       : 16u);
            FastPropertyName name;
            name.index = list.values[index].nameID;
            text += name.GetName();
            text += "=";
            for (uint32_t i = 0; i < floats; ++i, p += 4)
            {
                float value;
                std::memcpy(&value, p, 4);
                text += (i != 0 ? "," : "") + FormatFloat(value);
            }
            text += ";";
        }
    }
    static std::string FormatFloat(float value)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%g", double(value));
        return buffer;
    }
};

class DisplayListTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        InitBuiltinShaderParams();
        m_Parameters.AddValueParam("_Cutoff", 0, 0, kShaderParamFloat, 1, 1, -1, 0, nullptr);
        m_Parameters.AddValueParam("_Weights", 1, 4, kShaderParamFloat, 1, 1, -1, 0, nullptr);
        m_Parameters.AddValueParam("_Tint", 2, 0, kShaderParamFloat, 1, 4, -1, 0, nullptr);
        m_Parameters.AddMatrixParam("_Xform", 3, 0, kShaderParamFloat, 4, 4, -1, nullptr);
        m_Parameters.Finish();
        m_Device = SK_NEW(ShaderValuesDevice, kMemGfxDevice)();
        m_Client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(GetParam(), GetParam() ? 1u : 0u, 64 * 1024);
        ASSERT_TRUE(m_Client->AttachRealDevice(m_Device));
    }
    void TearDown() override
    {
        SK_DELETE(m_Client, kMemGfxDevice);
        ResetGraphicsCaps();
    }

    // Sets the test program with every parameter's values from sheet, as a material would.
    void SetShaders(const ShaderPropertySheet& sheet)
    {
        const ShaderPropertySheet* sources[1] = {&sheet};
        m_Values.clear();
        m_Parameters.PrepareValues(sources, 1, m_Values);
        GpuProgram* programs[kShaderStageCount] = {&m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {&m_Parameters};
        const uint8_t* values[kShaderStageCount] = {m_Values.data()};
        m_Client->SetShadersMainThread(programs, parameters, values);
    }

    // A list of one viewport followed by the calls body makes.
    template <class Body> GfxDisplayList* Record(int viewport, const Body& body)
    {
        m_Client->BeginRecording();
        m_Client->SetViewport(RectInt(viewport, 0, 8, 8));
        body();
        GfxDisplayList* list = nullptr;
        EXPECT_TRUE(m_Client->EndRecording(&list, nullptr));
        return list;
    }

    std::vector<std::string> Viewports() const
    {
        std::vector<std::string> found;
        for (const std::string& entry : m_Device->Find("SetViewport"))
            found.push_back(entry.substr(12, entry.find(',') - 12));
        return found;
    }

    GpuProgramParameters m_Parameters;
    dynamic_array<uint8_t> m_Values;
    KindProgram m_Program{0};
    ShaderValuesDevice* m_Device = nullptr;
    GfxDeviceClient* m_Client = nullptr;
};

// Runs body on a thread of its own and answers whether it ended within the limit; a body that hangs
// is left on its detached thread.
bool EndsWithin(std::chrono::seconds limit, const std::function<void()>& body)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread runner(
        [body, done]
        {
            body();
            done->set_value();
        });
    if (ended.wait_for(limit) != std::future_status::ready)
    {
        runner.detach();
        return false;
    }
    runner.join();
    return true;
}

const float kMatrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
const char* const kIdentityText = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1";
} // namespace

TEST_P(DisplayListTest, AListReplaysWithEachCallsValues)
{
    ShaderPropertySheet recorded;
    recorded.SetFloat(FastPropertyName("_Cutoff").index, 0.5f);
    const float weights[4] = {1, 2, 3, 4};
    recorded.SetArray(FastPropertyName("_Weights").index, kShaderPropFloat, weights, 4);
    recorded.SetVector(FastPropertyName("_Tint").index, Vector4f(1, 0, 0, 1));
    Matrix4x4f matrix;
    std::memcpy(matrix.GetPtr(), kMatrix, sizeof(kMatrix));
    recorded.SetMatrix(FastPropertyName("_Xform").index, matrix);

    m_Client->BeginRecording();
    SetShaders(recorded);
    m_Client->SetViewport(RectInt(1, 2, 3, 4));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list, &recorded));
    ASSERT_NE(nullptr, list);

    // Fewer array elements than the program reads, and no matrix: zeros and identity fill in.
    ShaderPropertySheet second;
    second.SetFloat(FastPropertyName("_Cutoff").index, 0.25f);
    const float two[2] = {7, 8};
    second.SetArray(FastPropertyName("_Weights").index, kShaderPropFloat, two, 2);
    second.SetVector(FastPropertyName("_Tint").index, Vector4f(0, 1, 0, 1));
    list->Call(&second);
    ShaderPropertySheet third;
    third.SetFloat(FastPropertyName("_Cutoff").index, 0.75f);
    list->Call(&third);
    m_Client->Finish();

    const std::vector<std::string> expected = {
        "_Cutoff=0.5;_Weights=1,2,3,4;_Tint=1,0,0,1;_Xform=2,0,0,0,0,2,0,0,0,0,2,0,1,2,3,1;",
        std::string("_Cutoff=0.25;_Weights=7,8,0,0;_Tint=0,1,0,1;_Xform=") + kIdentityText + ";",
        std::string("_Cutoff=0.75;_Weights=0,0,0,0;_Tint=0,0,0,0;_Xform=") + kIdentityText + ";",
    };
    EXPECT_EQ(expected, m_Device->shaderValues);
    EXPECT_EQ(3u, m_Device->CountOf("SetViewport"));
    for (std::thread::id thread : m_Device->threads)
        EXPECT_EQ(GetParam(), thread != std::this_thread::get_id()) << "played where the device lives";
    EXPECT_TRUE(m_Client->IsShaderActive(ShaderStage(0))) << "the list's programs count as active";
    GfxDisplayList::Release(list);
}

// Outside a recording the programs travel as a command with a copy of their values (the caller
// reuses its buffer at once) and play where the device lives; the device is never handed over.
TEST_P(DisplayListTest, ProgramsSetOutsideARecordingCarryACopyOfTheirValues)
{
    m_Client->Finish();
    const size_t handOvers = m_Device->CountOf("AcquireThreadOwnership");
    for (float cutoff : {1.0f, 2.0f})
    {
        ShaderPropertySheet sheet;
        sheet.SetFloat(FastPropertyName("_Cutoff").index, cutoff);
        SetShaders(sheet);
    }
    m_Client->Finish();
    ASSERT_EQ(2u, m_Device->shaderValues.size());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(0u, m_Device->shaderValues[size_t(i)].find("_Cutoff=" + std::to_string(i + 1) + ";"))
            << m_Device->shaderValues[size_t(i)];
    for (std::thread::id thread : m_Device->threads)
        EXPECT_EQ(GetParam(), thread != std::this_thread::get_id()) << "played where the device lives";
    EXPECT_EQ(handOvers, m_Device->CountOf("AcquireThreadOwnership")) << "the device changed threads";
    EXPECT_TRUE(m_Client->IsShaderActive(ShaderStage(0)));
}

// The render thread is held before it plays any of three queued calls, and the owner drops its
// reference meanwhile: each call still plays with its own values and the list lives until the last
// call has ended.
TEST_P(DisplayListTest, CallsQueuedBeforeTheRenderThreadPlaysKeepTheirOwnValues)
{
    if (!GetParam())
        GTEST_SKIP() << "only a render thread plays calls later";
    ShaderPropertySheet sheet;
    m_Client->BeginRecording();
    SetShaders(sheet);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list, &sheet));
    m_Client->Finish();

    m_Device->gateOpen.store(false, std::memory_order_release);
    m_Client->SetViewport(RectInt(77, 0, 8, 8));
    for (float cutoff : {1.0f, 2.0f, 3.0f})
    {
        sheet.SetFloat(FastPropertyName("_Cutoff").index, cutoff);
        list->Call(&sheet);
    }
    EXPECT_EQ(4, list->GetRefCount()) << "the owner and three queued calls";
    GfxDisplayList::Release(list);
    m_Device->gateOpen.store(true, std::memory_order_release);
    m_Client->Finish();

    ASSERT_EQ(4u, m_Device->shaderValues.size());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(0u, m_Device->shaderValues[size_t(i)].find("_Cutoff=" + std::to_string(i) + ";"))
            << m_Device->shaderValues[size_t(i)];
}

TEST_P(DisplayListTest, RecordingAnUploadGivesNoListAndUploadsOnce)
{
    const uint8_t pixels[16] = {};
    m_Client->BeginRecording();
    m_Client->SetViewport(RectInt(5, 0, 8, 8));
    m_Client->UploadTexture2D(12, kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(uintptr_t(1));
    EXPECT_FALSE(m_Client->EndRecording(&list, nullptr));
    EXPECT_EQ(nullptr, list);
    m_Client->Finish();
    EXPECT_EQ(1u, m_Device->CountOf("UploadTexture2D"));
    EXPECT_EQ(1u, m_Device->CountOf("SetViewport"));

    // The next recording starts clean.
    GfxDisplayList* clean = Record(6, [] {});
    ASSERT_NE(nullptr, clean);
    GfxDisplayList::Release(clean);
}

TEST_P(DisplayListTest, ListsCallingListsPlayThreeLevelsDeepAndRefuseAFifth)
{
    GfxDisplayList* third = Record(3, [] {});
    GfxDisplayList* second = Record(2, [&] { third->Call(nullptr); });
    GfxDisplayList* first = Record(1, [&] { second->Call(nullptr); });
    first->Call(nullptr);
    m_Client->SetViewport(RectInt(9, 0, 8, 8));
    m_Client->Finish();
    // Each recording plays once when it ends, then the outer list once more.
    EXPECT_EQ((std::vector<std::string>{"3", "2", "3", "1", "2", "3", "1", "2", "3", "9"}), Viewports());
    EXPECT_EQ(2, third->GetRefCount()) << "its owner and the list that calls it";

    // Five levels: the deepest is beyond the playback views; the levels above it play and the
    // stream stays in step.
    LogCapture log;
    GfxDisplayList* fourth = Record(4, [&] { first->Call(nullptr); });
    GfxDisplayList* fifth = Record(5, [&] { fourth->Call(nullptr); });
    m_Client->SetViewport(RectInt(9, 0, 8, 8));
    m_Client->Finish();
    EXPECT_TRUE(log.Contains("display lists nest at most 4 deep"));
    const std::vector<std::string> all = Viewports();
    const std::vector<std::string> tail(all.end() - 9, all.end());
    EXPECT_EQ((std::vector<std::string>{"4", "1", "2", "3", "5", "4", "1", "2", "9"}), tail);
    for (GfxDisplayList* list : {fifth, fourth, first, second, third})
        GfxDisplayList::Release(list);
}

// A recording begun inside another one is a list of its own; ending it plays it into the outer
// recording, so the outer list calls it. Nesting stops at the render thread's playback depth.
TEST_P(DisplayListTest, RecordingsNestAndTheOuterListCallsTheInnerOne)
{
    GfxDisplayList* inner = nullptr;
    GfxDisplayList* outer = Record(1,
                                   [&]
                                   {
                                       inner = Record(2, [] {});
                                       m_Client->SetViewport(RectInt(3, 0, 8, 8));
                                   });
    ASSERT_NE(nullptr, inner);
    ASSERT_NE(nullptr, outer);
    EXPECT_FALSE(m_Client->IsRecording());
    outer->Call(nullptr);
    inner->Call(nullptr);
    m_Client->SetViewport(RectInt(9, 0, 8, 8));
    m_Client->Finish();
    // The inner list played into nothing but the outer recording, which then played twice.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "1", "2", "3", "2", "9"}), Viewports());
    EXPECT_EQ(2, inner->GetRefCount()) << "its owner and the outer list that calls it";
    GfxDisplayList::Release(outer);
    EXPECT_EQ(1, inner->GetRefCount());
    GfxDisplayList::Release(inner);

    // Four levels record; a fifth is refused and its calls go to the fourth.
    LogCapture log;
    GfxDisplayList* lists[4] = {};
    for (int level = 0; level < 4; ++level)
    {
        m_Client->BeginRecording();
        m_Client->SetViewport(RectInt(10 + level, 0, 8, 8));
    }
    m_Client->BeginRecording();
    EXPECT_TRUE(log.Contains("recordings nest at most 4 deep"));
    m_Client->SetViewport(RectInt(20, 0, 8, 8));
    for (int level = 3; level >= 0; --level)
        EXPECT_TRUE(m_Client->EndRecording(&lists[level], nullptr));
    EXPECT_FALSE(m_Client->IsRecording());
    GfxDisplayList* none = nullptr;
    EXPECT_FALSE(m_Client->EndRecording(&none, nullptr));
    m_Client->SetViewport(RectInt(9, 0, 8, 8));
    m_Client->Finish();
    const std::vector<std::string> all = Viewports();
    const std::vector<std::string> tail(all.end() - 6, all.end());
    EXPECT_EQ((std::vector<std::string>{"10", "11", "12", "13", "20", "9"}), tail);
    for (GfxDisplayList* list : lists)
        GfxDisplayList::Release(list);
}

// Something that must run once inside an inner recording makes the outer recording uncacheable:
// no outer list would replay it.
TEST_P(DisplayListTest, AnUncacheableInnerRecordingMakesTheOuterOneUncacheable)
{
    const uint8_t pixels[16] = {};
    m_Client->BeginRecording();
    m_Client->SetViewport(RectInt(1, 0, 8, 8));
    m_Client->BeginRecording();
    m_Client->UploadTexture2D(12, kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);
    GfxDisplayList* inner = nullptr;
    EXPECT_FALSE(m_Client->EndRecording(&inner, nullptr));
    EXPECT_EQ(nullptr, inner);
    EXPECT_TRUE(m_Client->IsRecording());
    GfxDisplayList* outer = nullptr;
    EXPECT_FALSE(m_Client->EndRecording(&outer, nullptr));
    EXPECT_EQ(nullptr, outer);
    m_Client->Finish();
    EXPECT_EQ(1u, m_Device->CountOf("UploadTexture2D"));
    EXPECT_EQ((std::vector<std::string>{"1"}), Viewports());
}

// Calls whose answers the caller needs at once run at once, also while recording, and are not
// part of the list.
TEST_P(DisplayListTest, AScreenshotOrAProgramAskedForWhileRecordingIsAnsweredAtOnce)
{
    GfxDeviceClient* client = m_Client;
    GfxDisplayList* list = nullptr;
    const bool ended = EndsWithin(std::chrono::seconds(10),
                                  [client, &list]
                                  {
                                      uint8_t pixels[4 * 4 * 4] = {};
                                      client->BeginRecording();
                                      client->SetViewport(RectInt(1, 0, 8, 8));
                                      client->CaptureScreenshot(0, 0, 4, 4, pixels);
                                      GpuProgramCreateOutput output;
                                      client->CreateGpuProgram(6, "", output);
                                      client->EndRecording(&list, nullptr);
                                  });
    if (!ended)
    {
        m_Client = nullptr; // still held by the hanging thread
        FAIL() << "waited for the render thread while recording";
    }
    ASSERT_NE(nullptr, list);
    list->Call(nullptr);
    m_Client->Finish();
    EXPECT_EQ(1u, m_Device->CountOf("CaptureScreenshot"));
    EXPECT_EQ(2u, m_Device->CountOf("SetViewport"));
    GfxDisplayList::Release(list);
}

INSTANTIATE_TEST_SUITE_P(RenderThread, DisplayListTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Threaded" : "Direct"; });

namespace
{
int32_t PatchedFloat(ThreadedDisplayList& list, const ShaderPropertySheet& source,
                     const BuiltinShaderParamValues& builtins)
{
    float value = -1.0f;
    list.ResolvePatchValues(kPatchFloats, &source, builtins, reinterpret_cast<uint8_t*>(&value));
    return int32_t(value);
}
} // namespace

// A patch remembers where its property was found, but a source whose property there has another
// name still gives the patch its own property; a built-in texture patch takes the device's
// built-in texture.
TEST(DisplayListPatches, CachedIndicesAreCheckedAndBuiltinTexturesComeFromTheDevice)
{
    ResetGraphicsCaps();
    auto* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(false, 0u);
    ASSERT_TRUE(client->AttachRealDevice(SK_NEW(RecordingGfxDevice, kMemGfxDevice)()));
    const int32_t x = FastPropertyName("_PatchX").index;
    const int32_t y = FastPropertyName("_PatchY").index;
    const int32_t z = FastPropertyName("_PatchZ").index;
    RecordingContext context;
    ShaderParamPatch floatPatch;
    floatPatch.nameID = y;
    context.patches.Add(kPatchFloats, floatPatch);
    ShaderParamPatch texturePatch;
    texturePatch.nameID = int32_t(kBuiltinTextureTag | 3u);
    texturePatch.unit = 2;
    texturePatch.arrayCount = 1;
    context.patches.Add(kPatchTextures, texturePatch);
    uint8_t bytes[64] = {};
    auto* list = SK_NEW(ThreadedDisplayList, kMemGfxDevice)(*client, bytes, sizeof(bytes), context);
    BuiltinShaderParamValues builtins;
    builtins.textures[3].values[0] = 77;

    ShaderPropertySheet first;
    first.SetFloat(x, 1.0f);
    first.SetFloat(y, 2.0f);
    EXPECT_EQ(2, PatchedFloat(*list, first, builtins));
    EXPECT_EQ(first.FindPropertyIndex(y, kShaderPropFloat),
              list->GetPatches().patches[kPatchFloats][0].valueIndex);
    ShaderPropertySheet second;
    second.SetFloat(y, 3.0f);
    second.SetFloat(z, 4.0f);
    EXPECT_EQ(3, PatchedFloat(*list, second, builtins)) << "not the property at the remembered index";
    EXPECT_EQ(3, PatchedFloat(*list, second, builtins));

    GfxTextureBinding binding;
    list->ResolvePatchValues(kPatchTextures, &first, builtins, reinterpret_cast<uint8_t*>(&binding));
    EXPECT_EQ(2, binding.textureUnit);
    EXPECT_EQ(1, binding.samplerUnit);
    EXPECT_EQ(77, binding.textureID);
    GfxDisplayList::Release(list);
    SK_DELETE(client, kMemGfxDevice);
}

// A program counts for the stage its kind names, one of both vertex and fragment for both, and a
// program set for a stage it does not serve counts for none.
TEST(ClientStageFlags, ProgramsCountForTheStagesTheirKindNames)
{
    ResetGraphicsCaps();
    auto* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(false, 0u);
    ASSERT_TRUE(client->AttachRealDevice(SK_NEW(RecordingGfxDevice, kMemGfxDevice)()));
    struct Case
    {
        int stage;
        int32_t kind;
        std::vector<int> active;
    };
    const Case kCases[] = {
        {kShaderStageVertex, kGpuProgramKindVertexFragment, {kShaderStageVertex, kShaderStageFragment}},
        {kShaderStageFragment, kShaderStageVertex, {}},
        {kShaderStageHull, kShaderStageHull, {kShaderStageHull}},
        {kShaderStageDomain, -1, {}},
    };
    for (const Case& c : kCases)
    {
        KindProgram program(c.kind);
        GpuProgram* programs[kShaderStageCount] = {};
        programs[c.stage] = &program;
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        client->SetShadersMainThread(programs, parameters, values);
        std::vector<int> active;
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            if (client->IsShaderActive(ShaderStage(stage)))
                active.push_back(stage);
        EXPECT_EQ(c.active, active) << "stage " << c.stage << ", kind " << c.kind;
    }
    SK_DELETE(client, kMemGfxDevice);
}
