// The device operations that the threaded client forwards beyond state, draws and uploads of 2D,
// cube and volume textures: texture arrays, copies, sparse tiles, names, native objects, compute,
// procedural draws, optional modules, the asynchronous upload and the release of shared data.
// Called through the client, each reaches the real device on the render thread in the order called
// with the values a direct call gives; those that answer something answer the real device's value.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/ComputeKernelDescription.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/AsyncResourceUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// Half of this is 32768 bytes, the limit that the larger uploads below are sized to exceed.
constexpr uint32_t kTestRingSize = 64 * 1024;

// Adds nothing to the shared base. The drivers allocate one, hand it to a release operation and do
// not touch it again, so letting go of it is up to the receiving side.
struct SharedBlock : ThreadSharedObject
{
};

// What the operations that answer something answered.
struct Answers
{
    GfxDevice::SparseTileSize tile;
    uint8_t bufferBytes[8] = {};
    // The zero and false defaults differ from the values the tests expect, such as 5 for the
    // kernel and 0x40 for the width, so an answer that was not brought back can't pass for a right
    // one.
    uint32_t kernelCodeSize = 0;
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    bool vertexPointer = false;
    bool indexPointer = false;
    intptr_t computePointer = 0;
};

std::vector<uint8_t> Pattern(size_t size)
{
    // Each value is cut to eight bits: index 36 gives 255 and index 37 gives 262, stored as 6.
    // Every call yields the same bytes, so the direct run and the client runs upload equal data.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7u + 3u);
    return bytes;
}

// Every forwarded operation once (some twice, with and without data), between operations whose
// forwarding other tests cover, so that an operation that went astray shows as a missing entry.
Answers DriveForwardedOperations(GfxDevice& device)
{
    Answers answers;
    // Large enough for the biggest upload here, three slices of 12000 bytes, which is 36000.
    const std::vector<uint8_t> bytes = Pattern(40000);
    // Serves as a non-null address and is not used as a program here. Being static, it has the
    // same address in the direct run and in the client runs, so their logs stay comparable.
    static int programStandIn;
    GpuProgram* namedProgram = reinterpret_cast<GpuProgram*>(&programStandIn);

    GfxBuffer* index = device.CreateIndexBuffer();
    device.UpdateBuffer(index, 0, 0, 64, bytes.data());
    RenderSurfaceHandle surface = device.CreateRenderColorSurface(50, 16, 16, 1, 1, kTexDim2D, 0, 0);
    device.RegisterNativeTexture(51, 0x1234);
    // The first array exceeds half the test ring: it travels in chunks.
    device.UploadTexture2DArray(52, bytes.data(), 12000, 32, 32, 3, 4, 1, 0, 1);
    device.UploadTextureCubeArray(53, bytes.data(), 512, 2, 16, 4, 1, 0, 0);
    // The same operation without data: the null pointer has to arrive as null even though a slice
    // size of 4096 is given.
    device.UploadTexture2DArray(54, nullptr, 4096, 32, 32, 3, 4, 1, 0, 0);
    device.GenerateMips(surface);
    device.CopyTexture(52, 55);
    device.CopyTextureElement(52, 1, 0, 55, 2, 0);
    device.CopyTextureRegion(52, 1, 0, 2, 3, 8, 9, 55, 2, 0, 4, 5);
    // The answer is needed at once, so the client has to wait for the real device here. The test
    // expects a width worked out from the texture id: 60 % 7 + 1 = 5.
    answers.tile = device.CreateSparseTexture(60, 256, 256, 4, 9);
    device.UploadSparseTextureTile(60, 1, 2, 0, bytes.data(), 256, 64);
    device.UploadSparseTextureTile(60, 1, 3, 0, nullptr, 0, 64);
    device.SetViewport(RectInt{1, 2, 3, 4});
    device.SetBufferName(index, "indices");
    device.SetGpuProgramName(namedProgram, "skinning");
    // Reduced to whether there is a pointer at all, while the compute pointer below is kept as a
    // value and compared with that of the direct run.
    answers.vertexPointer = device.GetNativeVertexBufferPointer(index) != 0;
    answers.indexPointer = device.GetNativeIndexBufferPointer(index) != 0;
    answers.computePointer = device.GetNativeComputeBufferPointer(700);

    const uint8_t code[] = {1, 2, 3, 4, 5};
    ComputeProgramHandle program = device.CreateComputeProgram(code, sizeof(code));
    device.SetComputeProgram(program);
    ComputeKernelDescription kernel;
    device.ResolveComputeProgramResources(program, &kernel, true);
    // The test expects the length of the code array, 5, in this field, which shows that the code
    // reached the device whole and that the description came back filled.
    answers.kernelCodeSize = kernel.workGroupSize[0];
    device.CreateComputeBuffer(700, 16, 4, 0);
    device.SetComputeBufferData(700, bytes.data(), 64);
    // Reads back from the buffer that was just given 64 pattern bytes. The call has to see the
    // effect of the earlier commands, so it also depends on their order.
    device.GetComputeBufferData(700, answers.bufferBytes, sizeof(answers.bufferBytes));
    device.SetComputeBufferCounterValue(700, 3);
    device.CopyComputeBufferCount(700, 701, 8);
    device.SetRandomWriteTargetTexture(1, 57);
    device.SetRandomWriteTargetBuffer(2, 700);
    ComputeBufferID constants[2] = {};
    const uint32_t sizes[2] = {64, 32};
    // The ranges lie end to end: 64 bytes from offset 0, then 32 bytes from offset 64, 96 in
    // total.
    const uint32_t offsets[2] = {0, 64};
    const int32_t bindIndices[2] = {0, 1};
    device.CreateComputeConstantBuffers(2, sizes, constants);
    device.UpdateComputeConstantBuffers(2, constants, 0x3u, bytes.data(), sizes, offsets, bindIndices);
    // The same operation with every optional array null, so the client must not read sizes,
    // offsets or indices when there is no data.
    device.UpdateComputeConstantBuffers(2, constants, 0x2u, nullptr, nullptr, nullptr, nullptr);
    device.SetComputeUniforms(program, 2, bytes.data(), 16);
    const int32_t textureIDs[2] = {57, 58};
    const int32_t textureUnits[2] = {3, 4};
    const ComputeBufferID buffers[1] = {700};
    const int32_t bufferBindings[1] = {5};
    const ComputeBufferID randomWriteBuffers[2] = {700, 0};
    const int32_t randomWriteTextures[2] = {0, 57};
    // The second index has its top bit set and is negative as a signed number; it has to arrive
    // with its bits unchanged.
    const int32_t randomWriteIndices[2] = {1, int32_t(0x80000002u)};
    device.UpdateComputeResources(2, textureIDs, textureUnits, 1, buffers, bufferBindings, 2,
                                  randomWriteBuffers, randomWriteTextures, randomWriteIndices);
    // No textures, and no texture array for the random write entry either: null arrays have to
    // pass next to arrays that are filled.
    device.UpdateComputeResources(0, nullptr, nullptr, 1, buffers, bufferBindings, 1, randomWriteBuffers,
                                  nullptr, randomWriteIndices);
    device.DispatchComputeProgram(program, 4, 2, 1);
    device.DispatchComputeProgramIndirect(program, 701, 12);
    device.ClearRandomWriteTargets();
    device.DestroyComputeConstantBuffers(2, constants);
    device.DestroyComputeBuffer(700);
    // Takes the handle by reference and sets it to 0, through the client as well as directly, so
    // the caller is not left with the id of a destroyed program.
    device.DestroyComputeProgram(program);
    EXPECT_EQ(program, 0u) << "the caller's handle is cleared";

    device.DrawNullGeometry(0, 6, 2);
    device.DrawNullGeometryIndirect(1, 701, 0);
    device.DrawIndexedNullGeometry(0, index, 12, 1, 3);
    device.DrawIndexedNullGeometryIndirect(3, index, 701, 20);
    device.ForwardToOptionalModule(3, 77);
    device.AsyncResourceUpload(2, 4);
    device.SyncAsyncResourceUpload(58, 0x40, 3, 4);
    device.UploadTextureCube(59, bytes.data(), 64, 4, 4, 1, 1, 0);
    // The new object is handed over in the call and no pointer to it is kept here, so it must not
    // be deleted by the test. The same goes for the argument in the next call.
    device.ReleaseSharedTextureData(SK_NEW(SharedBlock, kMemTexture)());
    device.ReleaseAsyncCommandArg(SK_NEW(GfxDeviceAsyncCommandArg, kMemTempJobAlloc)());
    device.UnregisterNativeTexture(51);
    // The size is packed into one number, width in the low half and height in the high half:
    // 0x00300040 gives a width of 0x40 (64) and a height of 0x30 (48).
    device.OnBackBufferRecreated(0x00300040u);
    // Read without a Finish in between, so the size must already be right in the client's own
    // surface when the call above returns.
    answers.backBufferWidth = device.GetBackBufferColorSurface()->width;
    answers.backBufferHeight = device.GetBackBufferColorSurface()->height;
    device.DestroyRenderSurface(surface);
    device.DeleteBuffer(index);
    // Waits for the render thread to catch up; the tests read the device's log right after this
    // function returns.
    device.Finish();
    return answers;
}

// Atomic because the callback may run on the render thread while the test reads the total on its
// own.
std::atomic<int> g_PluginEvents{0};
void CountPluginEvent(int eventID)
{
    // Adds the event's number instead of 1, so one total checks two things: event 9 run once gives
    // 9, run twice gives 18, and another event gives another sum.
    g_PluginEvents.fetch_add(eventID);
}

// The state, surface, frame, statistics, plug-in and immediate-mode operations that travel as
// commands of their own, each once, with values no default holds.
void DriveCommandOperations(GfxDevice& device)
{
    const std::vector<uint8_t> bytes = Pattern(40000);
    static int subProgramStandIn;
    ShaderSubProgram* subProgram = reinterpret_cast<ShaderSubProgram*>(&subProgramStandIn);

    device.SetMaxBufferedFrames(2);
    device.BlendBarrier();
    device.SetUserBackfaceMode(true);
    device.SetForceCullMode(kCullFront);
    device.UpdateViewProjectionMatrix();
    device.DestroySubProgram(subProgram);
    device.ReleaseSharedMeshData(SK_NEW(SharedBlock, kMemVertexData)());

    RenderSurfaceHandle color = device.CreateRenderColorSurface(80, 16, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle resolved = device.CreateRenderColorSurface(81, 16, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(82, 16, 8, 1, kTexDim2D, 1, 0);
    device.ResolveColorSurface(color, resolved);
    device.ResolveDepthIntoTexture(resolved, depth);
    device.GrabIntoRenderTexture(resolved, depth, 1, 2, 3, 4);
    device.CopyRenderSurfaceDesc(resolved, color);
    device.SetBackBufferColorDepthSurface(color, depth);
    // The second upload exceeds half the test ring: it travels in chunks.
    device.UploadTextureSubData2D(83, bytes.data(), 64, 1, 2, 3, 4, 4, 4, 1);
    // 100 by 90 at 4 bytes each is 36000 bytes, above the limit of 32768 and within the 40000
    // bytes of the pattern.
    device.UploadTextureSubData2D(83, bytes.data(), 36000, 0, 0, 0, 100, 90, 4, 0);

    // The calls up to ImmediateFlush form one group: the normal and the texture coordinates are
    // set before the vertex they belong to.
    device.ImmediateBegin(2, nullptr);
    // These fractions are exact in binary, as are the coordinates below, so passing through the
    // stream and being written as text brings no rounding.
    device.ImmediateNormal(0.25f, 0.5f, 0.75f);
    device.ImmediateTexCoordAll(0.125f, 0.375f, 0.625f);
    device.ImmediateTexCoord(1, 0.5f, 0.25f, 1.5f);
    device.ImmediateVertex(1.0f, 2.0f, 3.0f);
    device.ImmediateFlush();

    device.SendPluginDeviceEvent(5);
    device.IssuePluginEvent(&CountPluginEvent, 9);
    device.SetStereoTarget(1);
    device.SetStereoMode(2);
    device.SetActiveDisplay(1);
    device.ResetFrameStats();
    device.BeginFrameStats();
    device.AddBatchingStats(3, 4, 5);
    device.EndFrameStats();
    device.SaveStats();
    device.RestoreStats();
    device.BeginFrame();
    device.NewDynamicVBOFrame(3);
    device.EndFrame();
    device.PresentFrameWithHint(7);
    device.Flush();
    device.ReloadResources();
    device.DestroyRenderSurface(depth);
    device.DestroyRenderSurface(resolved);
    device.DestroyRenderSurface(color);
    // The callback's total and the device's log are read after this call, so every command has to
    // have run by then.
    device.Finish();
}

// Each with its arguments, as a direct call records them.
const char* const kCommandOperations[] = {
    "SetMaxBufferedFrames(2)",
    "BlendBarrier()",
    "SetUserBackfaceMode(1)",
    "SetForceCullMode(1)",
    "UpdateViewProjectionMatrix()",
    "DestroySubProgram(",
    "ReleaseSharedMeshData(",
    "ResolveColorSurface(",
    "ResolveDepthIntoTexture(",
    "GrabIntoRenderTexture(",
    "CopyRenderSurfaceDesc(",
    "SetBackBufferColorDepthSurface(",
    "UploadTextureSubData2D(83,",
    "ImmediateNormal(",
    "ImmediateTexCoordAll(",
    "ImmediateTexCoord(1,",
    "SendPluginDeviceEvent(5)",
    "IssuePluginEvent(",
    "SetStereoTarget(1)",
    "SetStereoMode(2)",
    "SetActiveDisplay(1)",
    "ResetFrameStats()",
    "BeginFrameStats()",
    "AddBatchingStats(3,4,5)",
    "EndFrameStats()",
    "SaveStats()",
    "RestoreStats()",
    "NewDynamicVBOFrame(3)",
    "PresentFrameWithHint(7)",
    "Flush()",
    "ReloadResources()",
};

// The recording device with an 8 x 8 back buffer.
class BackBufferDevice : public RecordingGfxDevice
{
public:
    // Starts at a size other than the 64 by 48 set by OnBackBufferRecreated, so the test can tell
    // a new size from one that was left as it was.
    BackBufferDevice() : RecordingGfxDevice(kGfxRendererMetal)
    {
        m_BackBufferColor->width = 8;
        m_BackBufferColor->height = 8;
    }
};

class GfxDeviceClientForwardingTest : public ::testing::Test
{
protected:
    // The capabilities are global and one test below changes them, so they are reset before and
    // after each test to keep tests from affecting one another.
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override
    {
        // Tests that delete the client themselves set the pointer to null, which keeps it from
        // being deleted a second time here.
        SK_DELETE(m_Client, kMemGfxDevice);
        ResetGraphicsCaps();
    }
    // Creates the real device and a client around it, with or without a render thread. The fixture
    // deletes the client but not the device, so the returned reference should be used only while
    // that client exists. A second call overwrites m_Client, so the earlier client has to be
    // deleted first.
    RecordingGfxDevice& MakeClient(bool threaded)
    {
        RecordingGfxDevice* real = SK_NEW(BackBufferDevice, kMemGfxDevice)();
        m_Client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(threaded, threaded ? 1u : 0u, kTestRingSize);
        EXPECT_TRUE(m_Client->AttachRealDevice(real));
        return *real;
    }
    GfxDeviceClient* m_Client = nullptr;
};

const char* const kForwardedOperations[] = {
    "RegisterNativeTexture",
    "UnregisterNativeTexture",
    "UploadTexture2DArray",
    "UploadTextureCubeArray",
    "GenerateMips",
    "CopyTexture",
    "CopyTextureElement",
    "CopyTextureRegion",
    "CreateSparseTexture",
    "UploadSparseTextureTile",
    "SetBufferName",
    "SetGpuProgramName",
    "GetNativeVertexBufferPointer",
    "GetNativeIndexBufferPointer",
    "GetNativeComputeBufferPointer",
    "CreateComputeProgram",
    "SetComputeProgram",
    "ResolveComputeProgramResources",
    "CreateComputeBuffer",
    "SetComputeBufferData",
    "GetComputeBufferData",
    "SetComputeBufferCounterValue",
    "CopyComputeBufferCount",
    "SetRandomWriteTargetTexture",
    "SetRandomWriteTargetBuffer",
    "CreateComputeConstantBuffers",
    "UpdateComputeConstantBuffers",
    "SetComputeUniforms",
    "UpdateComputeResources",
    "DispatchComputeProgram",
    "DispatchComputeProgramIndirect",
    "ClearRandomWriteTargets",
    "DestroyComputeConstantBuffers",
    "DestroyComputeBuffer",
    "DestroyComputeProgram",
    "DrawNullGeometry",
    "DrawNullGeometryIndirect",
    "DrawIndexedNullGeometry",
    "DrawIndexedNullGeometryIndirect",
    "ForwardToOptionalModule",
    "AsyncResourceUpload",
    "SyncAsyncResourceUpload",
    "ReleaseSharedTextureData",
    "ReleaseAsyncCommandArg",
    "OnBackBufferRecreated",
};
} // namespace

TEST_F(GfxDeviceClientForwardingTest, EveryForwardedOperationReachesTheRealDeviceInOrderAsADirectCall)
{
    // The reference run: the same driver function called on a recording device with no client in
    // between.
    BackBufferDevice direct;
    const Answers expected = DriveForwardedOperations(direct);

    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "render thread" : "no render thread");
        RecordingGfxDevice& real = MakeClient(threaded);
        const Answers answers = DriveForwardedOperations(*m_Client);
        const std::vector<std::string> calls = real.DeviceCalls();
        EXPECT_EQ(calls, direct.DeviceCalls());
        // Two logs that both lack an operation would still be equal, so each name is also looked
        // for by itself.
        for (const char* operation : kForwardedOperations)
            EXPECT_GE(real.CountOf(operation), 1u) << operation << " did not reach the device";

        // Answers of the real device, brought back to the caller.
        EXPECT_EQ(answers.tile.width, 60 % 7 + 1);
        EXPECT_EQ(answers.tile.height, 4);
        for (size_t i = 0; i < sizeof(answers.bufferBytes); ++i)
            EXPECT_EQ(answers.bufferBytes[i], expected.bufferBytes[i]) << i;
        // A literal instead of the direct run's answer, so a wrong value shared by both runs is
        // noticed too.
        EXPECT_EQ(answers.kernelCodeSize, 5u);
        EXPECT_EQ(answers.backBufferWidth, 0x40);
        EXPECT_EQ(answers.backBufferHeight, 0x30);
        EXPECT_TRUE(answers.vertexPointer && answers.indexPointer);
        EXPECT_EQ(answers.computePointer, expected.computePointer);
        // The next round makes a new client in the same member, so this one has to go first, and
        // the pointer is cleared for TearDown.
        SK_DELETE(m_Client, kMemGfxDevice);
        m_Client = nullptr;
    }
}

TEST_F(GfxDeviceClientForwardingTest, CommandOperationsReachTheRealDeviceWithTheirArguments)
{
    g_PluginEvents = 0;
    BackBufferDevice direct;
    DriveCommandOperations(direct);
    // Checks the reference run first; with a wrong total here, the comparisons below would mean
    // nothing.
    ASSERT_EQ(g_PluginEvents.load(), 9);
    const std::vector<std::string> expected = direct.DeviceCalls();
    // Searching backwards from position 0 can match only at the start of a call, so "Flush()" is
    // not satisfied by "ImmediateFlush()". The table holds whole calls where the arguments are
    // plain numbers and just the beginning elsewhere.
    for (const char* operation : kCommandOperations)
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                [&](const std::string& call) { return call.rfind(operation, 0) == 0; }))
            << operation << " is not recorded by the device";

    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "render thread" : "no render thread");
        // Set back for each mode, otherwise the total would run on from 9 to 18.
        g_PluginEvents = 0;
        RecordingGfxDevice& real = MakeClient(threaded);
        DriveCommandOperations(*m_Client);
        const std::vector<std::string> calls = real.DeviceCalls();
        // Ends the test when the sizes differ, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_EQ(calls[i], expected[i]) << "call " << i;
        EXPECT_EQ(g_PluginEvents.load(), 9) << "the plug-in callback ran once with its event";
        SK_DELETE(m_Client, kMemGfxDevice);
        m_Client = nullptr;
    }
}

TEST_F(GfxDeviceClientForwardingTest, OperationsThatNeedTheDeviceTakeItFromTheRenderThreadOnce)
{
    RecordingGfxDevice& real = MakeClient(true);
    // Lets the start of the client finish first, so the count taken next holds the releases of the
    // setup and the difference below holds those of the two operations.
    m_Client->Finish();
    const size_t releasesBefore = real.CountOf("ReleaseThreadOwnership");
    const uint8_t code[] = {9, 9};
    ComputeProgramHandle program = m_Client->CreateComputeProgram(code, sizeof(code));
    // Unlike the creation before it, this call runs on the calling thread, which has to take the
    // device over. The program handle must be resolved to the real one by then, so the creation
    // has to be complete.
    m_Client->SetComputeUniforms(program, 1, code, 2);
    m_Client->Finish();
    // The render thread made the program before the calling thread took the device for the uniforms.
    const std::vector<std::string> calls = real.DeviceCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].rfind("CreateComputeProgram(", 0), 0u);
    // The expected text borrows everything after the colon from the call itself, so the comparison
    // covers the name, the real program #1 and the numbers 1 and 2. Without a colon, find gives
    // npos, adding 1 wraps to 0, and the whole call is appended, so the check fails.
    EXPECT_EQ(calls[2], "SetComputeUniforms(#1,1,2:" + calls[2].substr(calls[2].find(':') + 1))
        << "the real program";
    // A difference and not a total, so releases made while the client started up don't count.
    EXPECT_EQ(real.CountOf("ReleaseThreadOwnership") - releasesBefore, 2u)
        << "once by the render thread, once by the calling thread";
    m_Client->DestroyComputeProgram(program);
}

TEST_F(GfxDeviceClientForwardingTest, RandomWriteTargetsAreMirroredWhereComputeExists)
{
    MakeClient(true);
    m_Client->SetRandomWriteTargetTexture(0, 5);
    EXPECT_FALSE(m_Client->HasActiveRandomWriteTarget()) << "no compute shaders";
    // The target was set while this was false, yet it counts as soon as the flag is true: the
    // client notes the target in either case, and the query is what looks at the capability.
    GetGraphicsCaps().hasComputeShaders = true;
    EXPECT_TRUE(m_Client->HasActiveRandomWriteTarget());
    m_Client->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Client->HasActiveRandomWriteTarget());
    // Checked after the clear, so the answer comes from the buffer alone and not from the texture
    // set before.
    m_Client->SetRandomWriteTargetBuffer(1, 9);
    EXPECT_TRUE(m_Client->HasActiveRandomWriteTarget());
}

TEST_F(GfxDeviceClientForwardingTest, ComputeRecordsAreRefusedOrEmptyWhereTheRealDeviceGivesNone)
{
    // Without a render thread the creation runs directly, so the device's refusal can be returned
    // as a 0 handle from the same call.
    MakeClient(false);
    LogCapture log;
    const uint8_t failing[] = {0};
    EXPECT_EQ(m_Client->CreateComputeProgram(failing, 1), 0u) << "a direct creation the device refused";
    // One set of 17 is above what a single command holds. The call is refused as a whole: it logs
    // one error and leaves the ids at 0.
    uint32_t sizes[17] = {};
    ComputeBufferID ids[17] = {};
    m_Client->CreateComputeConstantBuffers(17, sizes, ids);
    EXPECT_EQ(log.Count(kLogTypeError), 1u) << "more buffers than one command carries";
    EXPECT_EQ(ids[0], 0);
    // Ids the client never handed out name no buffer: nothing reaches the device.
    const ComputeBufferID unknown[1] = {12345};
    m_Client->DestroyComputeConstantBuffers(1, unknown);
    // Still the error from the 17 buffers: an id that names nothing is skipped without a message
    // of its own.
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

TEST_F(GfxDeviceClientForwardingTest, ArrayUploadsMakeARecordingUncacheableButProceduralDrawsReplay)
{
    RecordingGfxDevice& real = MakeClient(true);
    // Exactly two slices of 128 bytes, as much as the upload below takes.
    const std::vector<uint8_t> bytes = Pattern(256);
    m_Client->BeginRecording();
    m_Client->UploadTexture2DArray(5, bytes.data(), 128, 8, 4, 2, 4, 1, 0, 0);
    GfxDisplayList* list = nullptr;
    // The recording fails as a list but its commands are not lost: the upload is still played, as
    // the count at the end shows.
    EXPECT_FALSE(m_Client->EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);

    // Started straight after the failed one, so an uncacheable recording must not affect the next.
    m_Client->BeginRecording();
    m_Client->DrawNullGeometry(0, 3, 1);
    m_Client->DispatchComputeProgram(0, 1, 1, 1);
    ASSERT_TRUE(m_Client->EndRecording(&list, nullptr));
    list->Call(nullptr);
    // The list belongs to the caller, who has to release it. This happens before Finish, so
    // playing it must not depend on the caller's reference while the render thread catches up.
    GfxDisplayList::Release(list);
    m_Client->Finish();
    EXPECT_EQ(real.CountOf("UploadTexture2DArray"), 1u) << "played once at the end of its recording";
    EXPECT_EQ(real.CountOf("DrawNullGeometry"), 2u) << "the recording's play and the call";
    // Replayed just like the draw: once when the recording ended and once by the call.
    EXPECT_EQ(real.CountOf("DispatchComputeProgram"), 2u);
}

// Naming a texture, a render surface, a buffer or a program while recording makes the recording
// uncacheable: no list comes back, and the name reaches the real device once, when the recording
// ends, with its text.
TEST_F(GfxDeviceClientForwardingTest, NamingAnObjectMakesARecordingUncacheable)
{
    RecordingGfxDevice& real = MakeClient(true);
    static int programStandIn;
    GpuProgram* program = reinterpret_cast<GpuProgram*>(&programStandIn);
    GfxBuffer* buffer = m_Client->CreateVertexBuffer();
    RenderSurfaceHandle surface = m_Client->CreateRenderColorSurface(70, 8, 8, 1, 1, kTexDim2D, 0, 0);
    // Pairs the name the device logs with the call that causes it, so all four go through the same
    // steps.
    struct Case
    {
        const char* operation;
        std::function<void()> name;
    };
    const Case cases[] = {
        {"SetTextureName", [&] { m_Client->SetTextureName(71, "Skarrow/Coin"); }},
        {"SetRenderSurfaceName", [&] { m_Client->SetRenderSurfaceName(surface, "Skarrow/Coin"); }},
        {"SetBufferName", [&] { m_Client->SetBufferName(buffer, "Skarrow/Coin"); }},
        {"SetGpuProgramName", [&] { m_Client->SetGpuProgramName(program, "Skarrow/Coin"); }},
    };
    for (const Case& c : cases)
    {
        m_Client->BeginRecording();
        m_Client->SetViewport(RectInt{1, 2, 3, 4});
        c.name();
        // Starts as null and must still be null afterwards, so a failed recording leaves the
        // caller nothing to release.
        GfxDisplayList* list = nullptr;
        EXPECT_FALSE(m_Client->EndRecording(&list, nullptr)) << c.operation;
        EXPECT_EQ(list, nullptr) << c.operation;
        m_Client->Finish();
        const std::vector<std::string> calls = real.Find(c.operation);
        // The device is shared by the cases, but each looks for its own operation, so one entry is
        // expected every time.
        ASSERT_EQ(calls.size(), 1u) << c.operation;
        EXPECT_NE(calls[0].find(",Skarrow/Coin)"), std::string::npos) << calls[0];
        // The object before the name must be a real one: a client handle that was not turned into
        // the device's object would appear here as null.
        EXPECT_EQ(calls[0].find("(null,"), std::string::npos) << calls[0];
    }
    m_Client->DestroyRenderSurface(surface);
    m_Client->DeleteBuffer(buffer);
    m_Client->Finish();
}

namespace
{
// The upload hooks, which note the thread they ran on.
std::atomic<int> g_Steps{0};
std::atomic<int> g_Syncs{0};
// Starts true and is set to false by the first hook that runs on the calling thread. Later hooks
// don't set it back, so one such run is enough to be seen.
std::atomic<bool> g_OffCallingThread{true};
// Not atomic, so it has to be set before a client with a render thread exists; the hooks read it
// on that thread.
std::thread::id g_CallingThread;

void NoteThread()
{
    if (std::this_thread::get_id() == g_CallingThread)
        g_OffCallingThread.store(false);
}

const AsyncResourceUploadHooks kUploadHooks = {
    [](GfxDevice&, int32_t timeSlice, int32_t bufferSize, int32_t stopTextureID)
    {
        NoteThread();
        EXPECT_EQ(timeSlice, 2);
        EXPECT_EQ(bufferSize, 4);
        // AsyncResourceUpload is called with a time slice and a buffer size only; the hook gets 0
        // as the texture to stop at.
        EXPECT_EQ(stopTextureID, 0);
        g_Steps.fetch_add(1);
    },
    [](GfxDevice&, int32_t textureID, uintptr_t request, int32_t version, int32_t bufferSize)
    {
        NoteThread();
        EXPECT_EQ(textureID, 31);
        EXPECT_EQ(request, uintptr_t(0x1000));
        EXPECT_EQ(version, 7);
        EXPECT_EQ(bufferSize, 8);
        g_Syncs.fetch_add(1);
    },
};
} // namespace

TEST_F(GfxDeviceClientForwardingTest, TheAsynchronousUploadStepsOnTheRenderThread)
{
    // Installs the hooks for the rest of this test's scope, before the client is made, so that
    // they are in place for the first upload.
    ScopedEngineService<const AsyncResourceUploadHooks*> hooks(&EngineServices::asyncResourceUpload,
                                                               &kUploadHooks);
    g_CallingThread = std::this_thread::get_id();
    g_Steps = 0;
    g_Syncs = 0;
    g_OffCallingThread = true;
    MakeClient(true);
    m_Client->AsyncResourceUpload(2, 4);
    m_Client->SyncAsyncResourceUpload(31, 0x1000, 7, 8);
    m_Client->Finish();
    // Read after Finish, when both commands have run on the render thread.
    EXPECT_EQ(g_Steps.load(), 1);
    EXPECT_EQ(g_Syncs.load(), 1);
    EXPECT_TRUE(g_OffCallingThread.load());

    // While the calling thread holds the device the step runs at once, on that thread.
    m_Client->AcquireThreadOwnership();
    m_Client->AsyncResourceUpload(2, 4);
    // Checked without a Finish, which shows that the step had run by the time the call returned.
    EXPECT_EQ(g_Steps.load(), 2);
    EXPECT_FALSE(g_OffCallingThread.load());
    m_Client->ReleaseThreadOwnership();
}

TEST_F(GfxDeviceClientForwardingTest, CurrentTargetSizeAndSurfaceCountersComeFromTheClientRecords)
{
    MakeClient(true);
    EXPECT_EQ(m_Client->GetCurrentTargetWidth(), 0) << "no target";
    RenderSurfaceHandle color = m_Client->CreateRenderColorSurface(70, 32, 24, 1, 1, kTexDim2D, 0, 0);
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = color;
    m_Client->SetRenderTargets(setup);
    // Asked before any Finish, so the size comes from what the client noted when the surface was
    // created and set as a target.
    EXPECT_EQ(m_Client->GetCurrentTargetWidth(), 32);
    EXPECT_EQ(m_Client->GetCurrentTargetHeight(), 24);
    // Written straight into the client's record, which is what the handle points to, so that the
    // reset has something to clear. This first reset finds the surface through the active targets,
    // the second one is given the handle.
    static_cast<ClientRenderSurface*>(color)->contentState = 2;
    m_Client->ResetActiveSurfaceCounters();
    EXPECT_EQ(static_cast<ClientRenderSurface*>(color)->contentState, 0);
    static_cast<ClientRenderSurface*>(color)->contentState = 3;
    m_Client->ResetSurfaceCounter(color);
    EXPECT_EQ(static_cast<ClientRenderSurface*>(color)->contentState, 0);
    // A record without a size gives its real surface's.
    m_Client->Finish();
    // The Finish before this matters: the real surface must exist, since it is the one that still
    // holds the width of 32 once the client's record says 0.
    color->width = 0;
    EXPECT_EQ(m_Client->GetCurrentTargetWidth(), 32);
    // Afterwards the client counts no target as active, so the width is 0 again as it was at the
    // start, even though the surface itself still exists and is destroyed below.
    m_Client->CopyBuiltinState(*m_Client->GetRealDevice());
    EXPECT_EQ(m_Client->GetActiveRenderTargetCount(), 0);
    EXPECT_EQ(m_Client->GetCurrentTargetWidth(), 0);
    m_Client->DestroyRenderSurface(color);
    m_Client->Finish();
}
