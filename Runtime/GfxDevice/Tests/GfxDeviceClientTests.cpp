// The threaded client and its worker: calls recorded on the calling thread replay on the real
// device behind the render thread exactly as direct calls would.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/CurrentThread.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// A small ring, so that commands wrap around it many times and large uploads are chunked.
constexpr uint32_t kTestRingSize = 64 * 1024;

// The whole state is one 32-bit word, so equal seeds give equal sequences on every platform. The
// replay comparison rests on this: the direct device and the client are driven separately and have
// to receive identical calls.
struct Random
{
    uint32_t state;
    uint32_t Next()
    {
        // The unsigned arithmetic wraps modulo 2^32 by definition, which is the modulus this
        // linear congruential step relies on. A signed type here would overflow with undefined
        // behavior.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. What remains is below 2^24 and therefore also fits a positive int.
        return state >> 8;
    }
    // n has to be positive, since zero would divide by zero. The result lies in 0 to n - 1; a
    // Next() of 1005 with n 22 gives 1005 - 45 * 22 = 15.
    int Below(int n) { return int(Next() % uint32_t(n)); }
};

// The elements are multiples of one half below 105, which a float holds exactly, so matrices
// compare equal without a tolerance. Seed 5 gives 5.0 in element 0, 5.5 in element 1 and 12.5 in
// element 15.
Matrix4x4f MakeMatrix(uint32_t seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = float(seed % 97) + float(i) * 0.5f;
    return m;
}

// Drives a device with a fixed pseudo-random sequence of calls (state objects created first, as a
// client hands out one record per distinct descriptor).
void DriveDevice(GfxDevice& device, int calls, uint32_t seed)
{
    // Choices depend only on this generator and the arguments, never on what the device answers. A
    // branch on a returned pointer or on a device query could send the direct device and the
    // client down different sequences.
    Random random{seed};
    const DeviceBlendState* blends[3];
    const DeviceDepthState* depths[2];
    const DeviceStencilState* stencils[2];
    const DeviceRasterState* rasters[2];
    for (int i = 0; i < 3; ++i)
    {
        GfxBlendStateDesc desc;
        // The flags 0, 1 and 2 keep the three descriptors distinct. Equal descriptors would share
        // one record in the client, and the creation calls would then no longer match those of a
        // direct device one for one.
        desc.flags = uint32_t(i);
        blends[i] = device.CreateBlendState(desc);
    }
    for (int i = 0; i < 2; ++i)
    {
        GfxDepthStateDesc depth;
        depth.depthFunc = uint8_t(2 + i);
        depths[i] = device.CreateDepthState(depth);
        GfxStencilStateDesc stencil;
        stencil.enabled = uint8_t(i);
        stencils[i] = device.CreateStencilState(stencil);
        GfxRasterStateDesc raster;
        raster.cullMode = i;
        rasters[i] = device.CreateRasterState(raster);
    }
    GfxBuffer* vertexBuffer = device.CreateVertexBuffer();
    GfxBuffer* indexBuffer = device.CreateIndexBuffer();
    // The size is above half the test ring (32,768 bytes), so a full upload has to be split. It
    // also covers the furthest read below: a buffer update with value 999 starts at byte 999 and
    // takes 7992 bytes, ending at 8991.
    std::vector<uint8_t> bytes(40000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 31u + seed);

    for (int call = 0; call < calls; ++call)
    {
        // The value is drawn before the selector, and the matrix cases draw once more after both.
        // Changing this order changes the whole sequence for a seed, though equally for both
        // devices.
        const int value = random.Below(1000);
        // The selector runs from 0 to 21. Cases 0 to 20 are spelled out, so 21 is what reaches the
        // default.
        switch (random.Below(22))
        {
        case 0:
            device.SetViewport(RectInt{value, value + 1, 640, 480});
            break;
        case 1:
            device.SetScissorRect(RectInt{0, value, 32, 16});
            break;
        case 2:
            device.DisableScissor();
            break;
        case 3:
            device.SetWorldMatrix(MakeMatrix(random.Next()));
            break;
        case 4:
            device.SetViewMatrix(MakeMatrix(random.Next()));
            break;
        case 5:
            device.SetProjectionMatrix(MakeMatrix(random.Next()));
            break;
        case 6:
        {
            const float color[4] = {float(value), 0.25f, 0.5f, 1.0f};
            device.Clear(uint32_t(value & 7), color, 1.0f, value);
            break;
        }
        case 7:
            // The remainders index the arrays filled above: value 5 picks blends[2] and depths[1].
            // The pointers came from this same device, so the client is handed its own records and
            // has to translate them for the real device.
            device.SetBlendState(blends[value % 3]);
            device.SetDepthState(depths[value % 2]);
            break;
        case 8:
            device.SetStencilState(stencils[value % 2], value);
            device.SetRasterState(rasters[value % 2]);
            break;
        case 9:
        {
            GfxTextureBinding bindings[4];
            for (int i = 0; i < 4; ++i)
                bindings[i] = {i, -1, value + i};
            // The count runs from 1 to 4 while all four entries are filled, so no uninitialised
            // binding is ever sent. Value 6 sends 1 + 6 % 4 = 3 bindings.
            device.SetTextures(kShaderStageFragment, 1 + value % 4, bindings);
            break;
        }
        case 10:
            device.SetTextureParams(value, 2, 1, 0, 4, 0.5f, (value & 1) != 0, 0, 2);
            break;
        case 11:
            device.SetSRGBWrite((value & 1) != 0);
            device.SetWireframe((value & 2) != 0);
            device.SetWindingInverted((value & 4) != 0);
            break;
        case 12:
            // Every third value sends an empty name, so a string without characters also has to
            // cross the ring and leave the reader at the start of the next command.
            device.SetTextureName(value, value % 3 == 0 ? "" : "a texture");
            break;
        case 13:
            // The size runs from 0 to 3996 bytes. Value 0 gives an empty block, which must be
            // replayed as a call and not be lost on the way.
            device.UpdateConstantBuffer(value, uint32_t(value * 4), bytes.data());
            break;
        case 14:
            device.ImmediateBegin(value % 2 == 0 ? 0 : 1);
            for (int v = 0; v < 6; ++v)
            {
                device.ImmediateColor(1.0f, 0.0f, float(v), 1.0f);
                device.ImmediateVertex(float(v), float(value), 0.0f);
            }
            device.ImmediateFlush();
            break;
        case 15:
            // The source starts at an offset of value bytes, so it is often unaligned, and value 0
            // makes the update empty. Both the start and the length vary, so a block copied from
            // the wrong place shows in the comparison.
            device.UpdateBuffer(vertexBuffer, 0, 1, uint32_t(value * 8), bytes.data() + value);
            break;
        case 16:
        {
            const GfxDevice::VertexStreamSource stream = {vertexBuffer, 16};
            DrawBuffersRange range;
            range.firstIndexByte = uint32_t(value);
            range.indexCount = 6;
            // Odd values pass no index buffer, so the null pointer has to survive the trip as well
            // as the wrapper's translation to the real buffer. The stream and the range are
            // locals, and the client must have taken their contents by the time the call returns.
            device.DrawBuffers(value % 2 == 0 ? indexBuffer : nullptr, &stream, 1, &range, 1, nullptr, 3u);
            break;
        }
        case 17:
        {
            // Now and then an upload above half the ring, which travels in chunks.
            const uint32_t size = value % 50 == 0 ? uint32_t(bytes.size()) : uint32_t(value * 3);
            // Values 0, 50, 100 and so on up to 950 send all 40,000 bytes. The others send value *
            // 3, at most 2997 bytes, which fits the ring in one piece.
            device.UploadTexture2D(value, 2, bytes.data(), size, 16, 16, 4, 1, 0, 0, 0);
            break;
        }
        case 18:
            // The three frame calls stay together in one case, so that a frame is never begun
            // twice or presented without an end, whatever the generator picks next.
            device.BeginFrame();
            device.EndFrame();
            device.PresentFrame();
            break;
        case 19:
            device.SetGlobalDepthBias(float(value), 0.5f);
            break;
        case 20:
            device.InvalidateState();
            device.SetInvertProjectionMatrix((value & 1) != 0);
            break;
        default:
            // The ids are arbitrary and may name textures that no upload has used. Only the call
            // and its argument are compared.
            device.DeleteTexture(value);
            break;
        }
    }
    // The buffers go last, because any pass of the loop may still use them. Through a client the
    // deletions are recorded behind the draws and so replay after them.
    device.DeleteBuffer(vertexBuffer);
    device.DeleteBuffer(indexBuffer);
}

// Each test gets at most one client here, held in m_Client. The fixture resets the graphics caps
// around the test, so values one device leaves there do not reach the next test.
class GfxDeviceClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override
    {
        // The client is destroyed before the caps are reset, so its render thread is no longer at
        // work on a device by then. A test that destroys or abandons the client itself sets
        // m_Client to null first, otherwise it would be deleted twice.
        SK_DELETE(m_Client, kMemGfxDevice);
        ResetGraphicsCaps();
    }
    // A threaded client in front of a recording device (which the client's worker owns).
    RecordingGfxDevice& MakeClient(bool threaded = true, RecordingGfxDevice* real = nullptr)
    {
        // A test that needs a special device passes its own, allocated with the same label.
        // Ownership passes to the client, so the test must not delete it.
        if (real == nullptr)
            real = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
        m_Client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(threaded, threaded ? 1u : 0u, kTestRingSize);
        EXPECT_TRUE(m_Client->AttachRealDevice(real));
        // The reference is good only while m_Client lives. With a render thread its recording is
        // also written from that thread, so tests call Finish, or hold the ownership, before they
        // read it.
        return *real;
    }
    // Owned by the fixture through a raw pointer, so that a test whose render thread hangs can
    // give the client up by setting this to null. A smart pointer would run the destructor and
    // hang as well.
    GfxDeviceClient* m_Client = nullptr;
};

// Presents slowly, so that a caller that does not wait for the present is caught.
class SlowPresentDevice : public RecordingGfxDevice
{
public:
    SlowPresentDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    void PresentFrame() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RecordingGfxDevice::PresentFrame();
        // The count rises only after the pause and the recorded present. The release order pairs
        // with the acquire load in the test, so a test that reads 1 also sees what the present
        // wrote.
        presents.fetch_add(1, std::memory_order_release);
    }
    std::atomic<int> presents{0};
};
} // namespace

TEST_F(GfxDeviceClientTest, TenThousandCallsReplayBehindTheRenderThreadAsDirectCalls)
{
    RecordingGfxDevice direct(kGfxRendererMetal);
    DriveDevice(direct, 10000, 7);
    // Finish is recorded like other device calls, so the direct device needs one too, or its list
    // would be one entry shorter than the replayed one.
    direct.Finish();

    RecordingGfxDevice& real = MakeClient();
    // Without this check the test could pass without testing anything: a client that is not
    // serializing hands the calls straight to the device, and the lists would match trivially.
    ASSERT_TRUE(m_Client->IsSerializing());
    DriveDevice(*m_Client, 10000, 7);
    // Finish returns once the render thread has replayed everything before it. Only then may this
    // thread read the real device's recording.
    m_Client->Finish();

    const std::vector<std::string> expected = direct.DeviceCalls();
    const std::vector<std::string> replayed = real.DeviceCalls();
    // The sizes are compared first and fatally, since the loop below indexes both lists by the
    // length of one. Comparing entry by entry then names the first call that differs instead of
    // printing two lists of thousands.
    ASSERT_EQ(replayed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(replayed[i], expected[i]) << "call " << i;
    EXPECT_GT(real.CountOf("UploadTexture2D"), 0u);
}

namespace
{
// Runs body on a thread of its own and answers whether it ended within the limit. A body that hangs
// is left running on its detached thread, so that a hang fails the test instead of stopping it.
bool EndsWithin(std::chrono::seconds limit, const std::function<void()>& body)
{
    // The promise is shared between this function and the runner. If the wait times out, this
    // function returns while the detached thread still runs, and a promise on this stack would be
    // gone when the body finally ends and sets it.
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
        // A std::thread that is destroyed while joinable terminates the process, so the runner has
        // to be detached here. From then on the body must not touch locals of the caller, and
        // callers therefore capture pointers by value or refer to static data.
        runner.detach();
        return false;
    }
    // The promise is set as the runner's last act, so the join returns promptly. It also makes
    // everything the body did visible to the caller, which reads the results next.
    runner.join();
    return true;
}

// One call whose variable-size data (40,000 bytes and more) exceeds half of the test ring.
struct LargeBlockCase
{
    const char* name;
    // A plain function pointer suffices because the lambdas in the table capture nothing. It takes
    // the base type, so the same call drives the recording device and the client.
    void (*call)(GfxDevice& device);
};

const LargeBlockCase kLargeBlockCases[] = {
    {"draw ranges",
     [](GfxDevice& device)
     {
         // The count follows from the size of the struct, so the block stays near 40,000 bytes,
         // well above the 32,768 of half the ring, even if the struct gains fields.
         std::vector<DrawBuffersRange> ranges(40000 / sizeof(DrawBuffersRange));
         for (size_t i = 0; i < ranges.size(); ++i)
         {
             ranges[i].firstIndexByte = uint32_t(i * 6);
             ranges[i].indexCount = 6;
         }
         device.DrawBuffers(nullptr, nullptr, 0, ranges.data(), int(ranges.size()), nullptr, 1u);
     }},
    {"texture bindings",
     [](GfxDevice& device)
     {
         std::vector<GfxTextureBinding> bindings(3400);
         // The first and last values differ for each entry, so a piece that is lost, repeated or
         // put back in the wrong order changes the recorded call.
         for (size_t i = 0; i < bindings.size(); ++i)
             bindings[i] = {int32_t(i), -1, int32_t(1000 + i)};
         device.SetTextures(kShaderStageFragment, int(bindings.size()), bindings.data());
     }},
    {"texture name", [](GfxDevice& device) { device.SetTextureName(7, std::string(40000, 'n').c_str()); }},
    {"program name",
     [](GfxDevice& device)
     {
         // Only the address matters: it stands in for a program pointer and is never read through.
         // Being static, it is the same for the direct call and the replayed one.
         static int programStandIn;
         // The 39,999 characters and the terminator make 40,000 bytes. The temporary string dies
         // at the end of this statement, so the command has to carry the characters; a recorded
         // pointer would refer to freed memory by the time of the replay.
         device.SetGpuProgramName(reinterpret_cast<GpuProgram*>(&programStandIn),
                                  std::string(39999, 'p').c_str());
     }},
    {"constant buffer",
     [](GfxDevice& device)
     {
         std::vector<uint8_t> bytes(40000, 0x5a);
         device.UpdateConstantBuffer(3, uint32_t(bytes.size()), bytes.data());
     }},
};

// Small commands that leave the writer past the middle of the test ring, so that the large block
// that follows has to wrap to its start.
void FillPastTheMiddle(GfxDevice& device)
{
    for (int i = 0; i < 1500; ++i)
        device.SetViewport(RectInt{i, 0, 64, 48});
}
} // namespace

TEST_F(GfxDeviceClientTest, BlocksLargerThanHalfTheRingPassAndReplayAsDirectCalls)
{
    for (const LargeBlockCase& c : kLargeBlockCases)
    {
        // The trace adds the case name to every failure in this round, which the comparisons at
        // the end would not show by themselves.
        SCOPED_TRACE(c.name);
        RecordingGfxDevice direct(kGfxRendererMetal);
        FillPastTheMiddle(direct);
        c.call(direct);
        // The viewport after the block checks that the reader stands where the next command
        // starts. If writer and reader disagreed by a few bytes on the block's length or padding,
        // this command would be misread.
        direct.SetViewport(RectInt{1, 2, 3, 4});
        direct.Finish();

        RecordingGfxDevice& real = MakeClient();
        // The body captures a copy of the pointer and not the fixture, because m_Client is set to
        // null when the body hangs. The case is captured by reference, which is sound since the
        // table is static and outlives a detached thread.
        GfxDeviceClient* client = m_Client;
        const bool ended = EndsWithin(std::chrono::seconds(10),
                                      [client, &c]
                                      {
                                          FillPastTheMiddle(*client);
                                          c.call(*client);
                                          client->SetViewport(RectInt{1, 2, 3, 4});
                                          client->Finish();
                                      });
        if (!ended)
        {
            // Both threads wait on each other: the client cannot be destroyed.
            m_Client = nullptr;
            ADD_FAILURE() << "the writer and the render thread stopped on a " << c.name << " block";
            continue;
        }
        // The comparison has to come before the deletion, as the client owns the real device and
        // the reference dies with it.
        EXPECT_EQ(real.DeviceCalls(), direct.DeviceCalls());
        SK_DELETE(m_Client, kMemGfxDevice);
        m_Client = nullptr;
    }
}

TEST_F(GfxDeviceClientTest, EveryTextureBindingOfACallReplays)
{
    std::vector<GfxTextureBinding> bindings(70);
    // The three numbers differ for each entry: entry 69 is {69, 70, 569}. A list cut off at some
    // fixed number of slots, or one with entries exchanged, therefore cannot match the direct
    // recording.
    for (int i = 0; i < 70; ++i)
        bindings[size_t(i)] = {i, i + 1, 500 + i};
    RecordingGfxDevice direct(kGfxRendererMetal);
    direct.SetTextures(kShaderStageVertex, 70, bindings.data());
    direct.Finish();

    RecordingGfxDevice& real = MakeClient();
    m_Client->SetTextures(kShaderStageVertex, 70, bindings.data());
    m_Client->Finish();
    EXPECT_EQ(real.DeviceCalls(), direct.DeviceCalls());
}

TEST_F(GfxDeviceClientTest, SmallStateCallsArePublishedOncePerBatch)
{
    MakeClient();
    GfxCommandWriter& writer = m_Client->GetWriter();
    // This empties the stream, including whatever the set-up recorded, so that the byte count
    // below starts at zero.
    m_Client->Finish();
    ASSERT_EQ(writer.GetUnpublished(), 0u);
    for (int i = 0; i < 100; ++i)
        m_Client->SetViewport(RectInt{i, 0, 8, 8});
    // A viewport takes 20 bytes in the stream, its command id and four 32-bit numbers. The 100
    // calls make 2000 bytes, and all of them are still unpublished, so the count also shows that
    // 2000 stays under a batch.
    EXPECT_EQ(writer.GetUnpublished(), 100u * 20u) << "no publication per call";
    // A whole batch later the writer has published by itself.
    for (uint32_t i = 0; i < kStreamPublishBatch / 20u; ++i)
        m_Client->SetViewport(RectInt{int(i), 1, 8, 8});
    // Had nothing been published, the count would now exceed the batch. A smaller count thus
    // proves a publication, without fixing at which call it happened.
    EXPECT_LT(writer.GetUnpublished(), kStreamPublishBatch);
    m_Client->Finish();
}

namespace
{
// Counts the viewports it replays, readable from any thread.
class ViewportCountingDevice : public RecordingGfxDevice
{
public:
    ViewportCountingDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    void SetViewport(const RectInt& rect) override
    {
        RecordingGfxDevice::SetViewport(rect);
        // The call is counted after it has been recorded. The test polls this number while the
        // render thread works, since the recording itself cannot be read from another thread until
        // Finish.
        viewports.fetch_add(1, std::memory_order_release);
    }
    std::atomic<int> viewports{0};
};

// Holds the render thread once at one step of its way to sleep, until the test lets it go.
struct RenderThreadHold
{
    // The one step at which to stop the render thread. It is set before the hook is installed and
    // not changed afterwards, so it needs no atomic.
    CommandRingBuffer::WaitStep step;
    // Counts how often the render thread reached the step. The test waits for it to leave zero,
    // and the hook blocks only on the visit that raises it from zero.
    std::atomic<int> held{0};
    std::atomic<bool> release{false};
};

void HoldRenderThread(void* userData, bool isWriter, CommandRingBuffer::WaitStep step)
{
    RenderThreadHold& hold = *static_cast<RenderThreadHold*>(userData);
    // The order of the tests matters: the counter is raised only for the render thread at the
    // chosen step, so that the writer or another step cannot use up the single hold. Later visits
    // find a count above zero and pass, and the render thread runs normally after its release.
    if (isWriter || step != hold.step || hold.held.fetch_add(1) != 0)
        return;
    // It polls with short sleeps and not on a condition, so the hook brings no wake-up of its own
    // that might hide a lost one in the ring.
    while (!hold.release.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}
} // namespace

// The writer publishes a whole batch with one store, by itself, while the render thread is held at
// each racy step of its way to sleep: after its last look but before its flag (it must find the
// batch when it looks again behind the flag), and after that look but before it sleeps (the
// publication must find the flag and wake it). A lost wake-up leaves the batch unplayed until the
// next explicit publication, which the test never makes before it checks.
TEST_F(GfxDeviceClientTest, ABatchPublishedWhileTheRenderThreadGoesToSleepWakesIt)
{
    for (CommandRingBuffer::WaitStep step :
         {CommandRingBuffer::kWaitStepBeforeSleep, CommandRingBuffer::kWaitStepBeforeFlag})
    {
        const char* what =
            step == CommandRingBuffer::kWaitStepBeforeFlag ? "before its flag" : "before its sleep";
        // Kept alive (leaked) when the render thread hangs, since its hook still points at it.
        auto* hold = new RenderThreadHold;
        hold->step = step;
        ViewportCountingDevice* real = SK_NEW(ViewportCountingDevice, kMemGfxDevice)();
        // MakeClient is not used here because the spin count and the hook have to be in place
        // before the device is attached. Otherwise the render thread could pass the step, or fall
        // asleep, before the hook exists.
        m_Client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u, kTestRingSize);
        // Without spinning, the render thread heads for sleep as soon as it finds the ring empty,
        // so it reaches the held step quickly and does not pick up the batch while still spinning.
        m_Client->GetMainStream().SetSpinCount(0);
        m_Client->GetMainStream().SetWaitStepHook(&HoldRenderThread, hold);
        ASSERT_TRUE(m_Client->AttachRealDevice(real));
        // The batch must not be written until the render thread stands at the step. Written
        // earlier, it would be seen by an ordinary look and the race would not happen.
        while (hold->held.load() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));

        // One batch and one more call: the call after the batch publishes it.
        constexpr int kBatch = int(kStreamPublishBatch / 20u) + 1;
        // The bound is inclusive, so kBatch + 1 viewports are written. The first kBatch take more
        // bytes than a batch: if a batch were 4096 bytes, kBatch would be 205 and its calls 4100
        // bytes. The extra call finds the batch full and publishes it, while itself staying
        // behind.
        for (int i = 0; i <= kBatch; ++i)
            m_Client->SetViewport(RectInt{i, 0, 8, 8});
        EXPECT_LT(m_Client->GetWriter().GetUnpublished(), kStreamPublishBatch)
            << "the batch went out by itself";
        // The render thread goes on only after the batch is published, which places the writer's
        // store exactly between the two halves of its way to sleep.
        hold->release.store(true, std::memory_order_release);

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The wait is for kBatch and not kBatch + 1, since the last viewport is still unpublished.
        // Calling Finish here would publish again and wake the render thread, which would hide a
        // lost wake-up.
        while (real->viewports.load(std::memory_order_acquire) < kBatch &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(real->viewports.load(), kBatch) << "held " << what << ": the wake-up was lost";
        GfxDeviceClient* client = m_Client;
        // If the wake-up was lost for good, Finish would block this thread forever, so it runs
        // under a time limit on a thread of its own.
        if (!EndsWithin(std::chrono::seconds(10), [client] { client->Finish(); }))
        {
            m_Client = nullptr;
            FAIL() << "held " << what << ": Finish never saw the render thread again";
        }
        // Finish published the one viewport left behind, so the count is now complete: nothing was
        // lost and nothing was replayed twice.
        EXPECT_EQ(real->viewports.load(), kBatch + 1) << what;
        SK_DELETE(m_Client, kMemGfxDevice);
        m_Client = nullptr;
        // The hold goes after the client, because the hook may still be called with its address
        // until the render thread has ended.
        delete hold;
    }
}

TEST_F(GfxDeviceClientTest, NullStateObjectsReplayAsNull)
{
    RecordingGfxDevice direct(kGfxRendererMetal);
    RecordingGfxDevice& real = MakeClient();
    // One loop drives both devices through the base class, so that the two sequences cannot drift
    // apart. The casts give the list a common element type.
    for (GfxDevice* device : {static_cast<GfxDevice*>(&direct), static_cast<GfxDevice*>(m_Client)})
    {
        device->SetBlendState(nullptr);
        device->SetDepthState(nullptr);
        // The reference value still has to arrive when the state itself is null, so the command
        // cannot simply be dropped for a null state.
        device->SetStencilState(nullptr, 3);
        device->SetRasterState(nullptr);
        device->Finish();
    }
    EXPECT_EQ(real.DeviceCalls(), direct.DeviceCalls());
}

namespace
{
// Finishes after a pause, so that a caller that waits for completion has long stopped spinning.
class SlowFinishDevice : public RecordingGfxDevice
{
public:
    SlowFinishDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    void Finish() override
    {
        // The flag is set by the calling thread between two Finish calls, when the render thread
        // has nothing to do, so each Finish on the device sees a definite setting.
        if (slow.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RecordingGfxDevice::Finish();
    }
    std::atomic<bool> slow{false};
};
} // namespace

TEST_F(GfxDeviceClientTest, AWaitForCompletionEndsWhetherTheSignalComesDuringOrAfterItsSpin)
{
    SlowFinishDevice* real = SK_NEW(SlowFinishDevice, kMemGfxDevice)();
    MakeClient(true, real);
    GfxDeviceClient* client = m_Client;
    const bool ended = EndsWithin(std::chrono::seconds(10),
                                  [client, real]
                                  {
                                      // Signalled while the caller still spins, then long after it
                                      // went to sleep, then during its spin again: each wait takes
                                      // its own signal and no other.
                                      client->Finish();
                                      real->slow.store(true, std::memory_order_release);
                                      client->Finish();
                                      real->slow.store(false, std::memory_order_release);
                                      // The viewport checks the last wait. If that Finish took a
                                      // signal left over from an earlier one, it could return
                                      // before the viewport had been replayed, and the recording
                                      // would not be complete.
                                      client->SetViewport(RectInt{5, 6, 7, 8});
                                      client->Finish();
                                  });
    if (!ended)
    {
        m_Client = nullptr;
        FAIL() << "a wait for completion missed its signal";
    }
    // Three waits lead to three calls on the device; a Finish answered from an old signal without
    // a round trip would leave the count lower.
    EXPECT_EQ(real->CountOf("Finish"), 3u);
    EXPECT_EQ(real->Find("SetViewport"), std::vector<std::string>{"SetViewport(5,6,7,8)"})
        << "the last Finish waited for the viewport before it";
}

namespace
{
// Keeps the bytes of every property sheet it is given.
class PropertyNotingDevice : public RecordingGfxDevice
{
public:
    PropertyNotingDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        RecordingGfxDevice::SetShaderPropertiesCopied(properties);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        properties.WriteTo(bytes);
        // The bytes are copied into a vector that the device keeps, as both the sheet and the
        // array live only for this call. The test can then compare exactly what arrived.
        sheets.emplace_back(bytes.begin(), bytes.end());
    }
    std::vector<std::vector<uint8_t>> sheets;
};

// Builds a sheet with one property of each of several kinds. Id 1 is set twice, and the second
// value replaces the first, so six setters leave five properties, and a replay that sent both
// values would not match.
ShaderPropertySheet MakeSheet()
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(1, 0.5f);
    const float vectors[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    sheet.SetArray(2, kShaderPropVector, vectors, 3);
    sheet.SetMatrix(3, MakeMatrix(5));
    sheet.SetTexture(4, 77, 3);
    sheet.SetBuffer(5, intptr_t(0x1234));
    sheet.SetFloat(1, 0.25f);
    return sheet;
}
} // namespace

TEST_F(GfxDeviceClientTest, ShaderPropertiesTravelWithTheirCommandWithoutTakingTheDevice)
{
    PropertyNotingDevice* real = SK_NEW(PropertyNotingDevice, kMemGfxDevice)();
    MakeClient(true, real);
    m_Client->Finish();
    // The raw recording holds entries that DeviceCalls leaves out, among them the ownership
    // changes. The difference between the two sizes therefore grows whenever the device changes
    // threads. It is taken after a Finish, so the hand-over at start-up is already included.
    const size_t handOvers = real->recorded.size() - real->DeviceCalls().size();
    const ShaderPropertySheet sheet = MakeSheet();
    m_Client->SetShaderPropertiesCopied(sheet);
    m_Client->SetShaderPropertiesCopied(ShaderPropertySheet()); // nothing to send
    m_Client->Finish();
    // An unchanged difference shows that the properties went through the ring as data. Had the
    // client taken the device to set them, the release and acquire entries would have raised it.
    EXPECT_EQ(real->recorded.size() - real->DeviceCalls().size(), handOvers)
        << "the device changed threads for the properties";
    dynamic_array<uint8_t> expected(kMemTempAlloc);
    ASSERT_TRUE(sheet.WriteTo(expected));
    ASSERT_EQ(real->sheets.size(), 1u);
    // The comparison uses the written form and not the objects, so order, ids, array lengths and
    // values all have to match, including the later value of id 1.
    EXPECT_EQ(real->sheets[0], std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(GfxDeviceClientTest, CubeAndVolumeUploadsTravelWithTheirBytesWithoutTakingTheDevice)
{
    RecordingGfxDevice direct(kGfxRendererMetal);
    RecordingGfxDevice& real = MakeClient();
    m_Client->Finish();
    const size_t handOvers = real.recorded.size() - real.DeviceCalls().size();
    // The cube's six faces exceed half the test ring, so they travel in chunks.
    std::vector<uint8_t> bytes(6 * 8192);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 13u + 5u);
    for (GfxDevice* device : {static_cast<GfxDevice*>(&direct), static_cast<GfxDevice*>(m_Client)})
    {
        // The cube has six faces of 8192 bytes, 49,152 in all, so the size argument is per face
        // and the client has to multiply it before it copies. The null sources that follow check
        // that an upload without data is still replayed as one.
        device->UploadTextureCube(3, bytes.data(), 8192, 64, 4, 1, 0, 1);
        device->UploadTextureCube(4, nullptr, 8192, 64, 4, 1, 0, 0);
        // 999 bytes is not a multiple of four, so writer and reader have to agree on how the
        // stream goes on after an odd length, or the next upload would be misread.
        device->UploadTexture3D(5, bytes.data(), 999, 8, 8, 4, 4, 1, 0);
        device->UploadTexture3D(6, nullptr, 0, 8, 8, 4, 4, 1, 0);
        device->Finish();
    }
    EXPECT_EQ(real.recorded.size() - real.DeviceCalls().size(), handOvers) << "the device changed threads";
    std::vector<std::string> replayed = real.DeviceCalls();
    // The client was finished once before the loop, to get a stable count of hand-overs. That call
    // stands at the front of the replayed list and has no partner in the direct one.
    replayed.erase(replayed.begin()); // the first Finish
    EXPECT_EQ(replayed, direct.DeviceCalls());
}

TEST(ShaderPropertySheet, BytesThatEndInsideAPropertyAreRefused)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(MakeSheet().WriteTo(bytes));
    ShaderPropertySheet copy;
    ASSERT_TRUE(copy.ReadFrom(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(copy.GetPropertyCount(), 5);
    LogCapture log;
    // The complete bytes were accepted just above, so only the length differs in these calls. The
    // last cut lacks a single byte, which shows that the end of the final property is checked too
    // and not just its start.
    for (uint32_t cut : {4u, 12u + 2u, uint32_t(bytes.size()) - 1u})
    {
        EXPECT_FALSE(copy.ReadFrom(bytes.data(), cut)) << cut;
    }
    // One error for each of the three cuts: a refused sheet is reported, and reported once.
    EXPECT_EQ(log.Count(kLogTypeError), 3u);
}

TEST_F(GfxDeviceClientTest, WithoutARenderThreadCallsGoStraightToTheDevice)
{
    RecordingGfxDevice& real = MakeClient(false);
    EXPECT_FALSE(m_Client->IsSerializing());
    m_Client->SetViewport(RectInt{1, 2, 3, 4});
    // The recording is read without a Finish, which is allowed only because no other thread
    // touches the device here.
    ASSERT_EQ(real.recorded.size(), 1u) << "no thread: the call ran at once";
    EXPECT_EQ(real.recorded[0], "SetViewport(1,2,3,4)");
    // Without a render thread there is nothing to wait for, so both calls answer 0, the value that
    // NextFence leaves out of the sequence of real fences.
    EXPECT_EQ(m_Client->InsertCPUFence(), 0u);
    EXPECT_EQ(m_Client->GetNextCPUFence(), 0u);
}

TEST_F(GfxDeviceClientTest, TheSecondBeginFrameWaitsForThePresentOfTheFirst)
{
    SlowPresentDevice* real = SK_NEW(SlowPresentDevice, kMemGfxDevice)();
    MakeClient(true, real);
    m_Client->BeginFrame();
    m_Client->EndFrame();
    m_Client->PresentFrame();
    // The present takes at least 100 milliseconds on the render thread, and PresentFrame only
    // records it. A client that waited inside PresentFrame would already read 1 here.
    EXPECT_EQ(real->presents.load(), 0) << "the first frame's present runs on the render thread";
    // This call has to block until the render thread has presented the first frame. That keeps the
    // caller at most one frame ahead, and the count must be 1 as soon as it returns.
    m_Client->BeginFrame();
    EXPECT_EQ(real->presents.load(std::memory_order_acquire), 1);
    m_Client->EndFrame();
    m_Client->PresentFrame();
    m_Client->Finish();
    EXPECT_EQ(real->presents.load(), 2);
}

TEST_F(GfxDeviceClientTest, EqualStateDescriptorsShareOneRecordAndOneCreation)
{
    RecordingGfxDevice& real = MakeClient();
    GfxBlendStateDesc desc;
    desc.flags = 2;
    const DeviceBlendState* first = m_Client->CreateBlendState(desc);
    // An equal descriptor gives the same pointer back, so callers may compare states by address.
    // Changing the flags to 3 then has to give another record.
    EXPECT_EQ(m_Client->CreateBlendState(desc), first);
    desc.flags = 3;
    EXPECT_NE(m_Client->CreateBlendState(desc), first);
    // This is read before Finish, when the render thread may not yet have created the real state,
    // so the descriptor has to be stored on the calling side.
    EXPECT_EQ(first->desc.flags, 2u) << "the record answers its descriptor at once";
    m_Client->Finish();
    // Three calls with two distinct descriptors lead to two creations: the repeated one sends no
    // command.
    EXPECT_EQ(real.CountOf("CreateBlendState"), 2u);
}

TEST_F(GfxDeviceClientTest, NestedOwnershipHandsTheDeviceOverOnce)
{
    RecordingGfxDevice& real = MakeClient();
    m_Client->Finish();
    // Attaching the device already caused hand-overs, so the counts are taken as a baseline once
    // the stream is idle, and only the increase is checked.
    const size_t acquiresBefore = real.CountOf("AcquireThreadOwnership");
    const size_t releasesBefore = real.CountOf("ReleaseThreadOwnership");
    m_Client->AcquireThreadOwnership();
    m_Client->AcquireThreadOwnership();
    EXPECT_FALSE(m_Client->IsSerializing());
    m_Client->SetViewport(RectInt{5, 6, 7, 8});
    // The recording can be read at once, because this thread holds the device and the render
    // thread stays away from it until the last release.
    EXPECT_EQ(real.recorded.back(), "SetViewport(5,6,7,8)") << "held: the call ran on this thread";
    m_Client->ReleaseThreadOwnership();
    // After one of the two releases the device is still held. Calls would otherwise be recorded
    // again while this thread believes it talks to the device directly.
    EXPECT_FALSE(m_Client->IsSerializing());
    m_Client->ReleaseThreadOwnership();
    EXPECT_TRUE(m_Client->IsSerializing());
    // The render thread takes the device back on its own time. Finish makes sure that it has done
    // so before the counts are compared.
    m_Client->Finish();
    // The render thread gave the device up once and took it back once; this thread took it once.
    EXPECT_EQ(real.CountOf("ReleaseThreadOwnership"), releasesBefore + 2);
    EXPECT_EQ(real.CountOf("AcquireThreadOwnership"), acquiresBefore + 2);
}

TEST_F(GfxDeviceClientTest, CPUFencesCountAndRefuseFencesNotYetHandedOut)
{
    MakeClient();
    EXPECT_EQ(m_Client->GetNextCPUFence(), 1u);
    const GfxCPUFence first = m_Client->InsertCPUFence();
    const GfxCPUFence second = m_Client->InsertCPUFence();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    m_Client->WaitOnCPUFence(second);

    LogCapture log;
    // Fence 3 has not been handed out, so no command would ever reach it and a wait would not end.
    // The call has to log the error and return instead.
    m_Client->WaitOnCPUFence(second + 1);
    EXPECT_TRUE(log.Contains(kCPUFenceInvalidMessage));

    // The fence number wraps from the largest int to the smallest, and -1 steps over 0 to 1. A
    // fence of 0 would look like the answer of a client without a render thread.
    EXPECT_EQ(GfxDeviceWorker::NextFence(INT_MAX), INT_MIN);
    EXPECT_EQ(GfxDeviceWorker::NextFence(-1), 1) << "0 is never a fence";
}

TEST_F(GfxDeviceClientTest, BufferWritesStageTheWholeBufferAndEmptyWritesSendNothing)
{
    RecordingGfxDevice& real = MakeClient();
    GfxBuffer* buffer = m_Client->CreateVertexBuffer();
    // Without source data this only gives the buffer its size, 64 bytes. The client has to
    // remember that size, as it decides how much the next write stages.
    m_Client->UpdateBuffer(buffer, 0, 1, 64, nullptr);
    // Offset 0 and size 0 ask for the whole buffer, so the staging memory holds all 64 bytes and
    // the real device is later asked for the range 0 to 64. The real buffer itself is not mapped
    // on this thread.
    uint8_t* staging = static_cast<uint8_t*>(m_Client->BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(staging, nullptr);
    for (int i = 0; i < 64; ++i)
        staging[i] = uint8_t(i);
    m_Client->EndBufferWrite(buffer, 64);
    ASSERT_NE(m_Client->BeginBufferWrite(buffer, 8, 8), nullptr);
    // Ending with 0 bytes written discards the write. The real device therefore records one begin
    // and one end, although the client was asked for two of each.
    m_Client->EndBufferWrite(buffer, 0);
    m_Client->DeleteBuffer(buffer);
    m_Client->Finish();
    EXPECT_EQ(real.Find("BeginBufferWrite"), std::vector<std::string>{"BeginBufferWrite(#1,0,64)"});
    EXPECT_EQ(real.CountOf("EndBufferWrite"), 1u);
    EXPECT_EQ(real.CountOf("DeleteBuffer"), 1u);
}

TEST_F(GfxDeviceClientTest, MismatchedColorAndDepthSizesAreReportedAndBound)
{
    RecordingGfxDevice& real = MakeClient();
    RenderSurfaceHandle color = m_Client->CreateRenderColorSurface(30, 256, 256, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth =
        m_Client->CreateRenderDepthSurface(31, 128, 128, 1, kTexDim2D, kDepthFormat24Stencil, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    LogCapture log;
    m_Client->SetRenderTargets(setup);
    // The mismatch of 256 and 128 is reported on the calling thread, inside the call. It does not
    // stop the binding: the client's own getters answer the new surfaces at once.
    EXPECT_TRUE(log.Contains(kSurfaceSizeMismatchMessage));
    EXPECT_EQ(m_Client->GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(m_Client->GetActiveRenderDepthSurface(), depth);
    m_Client->Finish();
    // The render thread bound the real surfaces behind the client's records.
    EXPECT_EQ(real.GetActiveRenderColorSurface(0), m_Client->GetRealRenderSurface(color));
    // The two sides name different objects: the client answers its records, the real device the
    // surfaces behind them. GetRealRenderSurface translates between the two and is used after
    // Finish, when the render thread has made the real ones.
    EXPECT_EQ(real.GetActiveRenderDepthSurface(), m_Client->GetRealRenderSurface(depth));
    m_Client->DestroyRenderSurface(color);
    m_Client->DestroyRenderSurface(depth);
    m_Client->Finish();
}

TEST(GfxDeviceWorker, UnknownIdsAreReportedWithThePreviousCommandAndQuitEndsTheRun)
{
    // Writer and reader run one after the other on this thread. That works because all commands
    // together are far smaller than the 4096 bytes of the ring, so the writer never has to wait
    // for room that nobody would free.
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, 4096));
    GfxCommandWriter writer(ring);
    writer.WriteCommand(kGfxCmdClear);
    const float color[4] = {0, 0, 0, 1};
    // The values have to follow in the order in which the worker reads them for a clear: flags,
    // color block, depth, stencil. The stream carries no field names, so a change of order would
    // put the reader out of step.
    writer.WriteValue(uint32_t(7));
    writer.WriteBlock(color, sizeof(color));
    writer.WriteValue(1.0f);
    writer.WriteValue(int32_t(0));
    // The unknown ids are written without data. The worker cannot know the length of a command it
    // does not handle, so it skips only the id, and the next word is taken as the next command.
    writer.WriteValue(int32_t(10002));
    writer.WriteValue(int32_t(20000));
    writer.WriteCommand(kGfxCmdQuit);
    writer.WriteCommand(kGfxCmdSetViewport);
    writer.WriteValue(RectInt{1, 1, 1, 1});
    writer.Publish();

    RecordingGfxDevice* real = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
    GfxDeviceWorker worker(ring);
    worker.SetRealDevice(real);
    LogCapture log;
    // Run returns when it reads Quit and not when the ring is empty. The viewport written behind
    // Quit is published too, so its absence below shows that Quit itself ended the loop.
    worker.Run();
    EXPECT_TRUE(log.Contains("Gfx command not handled: 10002 (Last command: 10004)"));
    // The previous command named here is 10002, itself unknown: an id is noted as the last command
    // even when it was not handled.
    EXPECT_TRUE(log.Contains("Gfx command not handled: 20000 (Last command: 10002)"));
    EXPECT_EQ(real->CountOf("Clear"), 1u);
    EXPECT_EQ(real->CountOf("SetViewport"), 0u) << "nothing after Quit runs";
    EXPECT_EQ(worker.GetLastCommand(), kGfxCmdQuit);
}

TEST(GfxDeviceWorker, BufferWritesOutsideTheRealBufferAreRefused)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, 4096));
    RecordingGfxDevice* real = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
    // The command carries the address of this wrapper, and the worker goes from there to the real
    // buffer. The wrapper therefore has to live until Run has returned.
    ThreadedBuffer wrapper(kGfxBufferVertex);
    wrapper.real = real->CreateVertexBuffer();
    // This gives the real buffer 16 bytes, the limit that the cases below are measured against.
    real->UpdateBuffer(wrapper.real, 0, 0, 16, nullptr);
    const uint8_t data[17] = {};
    GfxCommandWriter writer(ring);
    struct Case
    {
        uint32_t offset, size;
    };
    // The first write ends exactly at byte 16 and fits. The second ends at 17, the third at 8 + 9
    // = 17, and the fourth is empty but starts at 17, behind the end. A check of the size alone
    // would let the last two through.
    const Case cases[] = {{0, 16}, {0, 17}, {8, 9}, {17, 0}};
    for (const Case& c : cases)
    {
        writer.WriteCommand(kGfxCmdEndBufferWrite);
        writer.WritePointer(&wrapper);
        writer.WriteValue(c.offset);
        writer.WriteValue(c.size);
        // The block follows even for the writes that will be refused. The worker has to read past
        // it in that case too, or the data would be taken for the next command. The source is 17
        // bytes long, the largest size used.
        writer.WriteBlock(data, c.size);
    }
    writer.WriteCommand(kGfxCmdQuit);
    writer.Publish();

    GfxDeviceWorker worker(ring);
    worker.SetRealDevice(real);
    LogCapture log;
    worker.Run();
    int refusals = 0;
    for (const CapturedLog& entry : log.Messages())
        refusals += entry.message == kIllegalBufferWriteMessage ? 1 : 0;
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(real->CountOf("EndBufferWrite"), 1u) << "only the write that fits";
    // The buffer is made and deleted by the real device directly, while the worker that holds the
    // device is still in scope.
    real->DeleteBuffer(wrapper.real);
}

TEST(GfxDeviceCreation, AThreadedCreationPutsTheClientInFrontOfTheBackEnd)
{
    ResetGraphicsCaps();
    // The service is a plain function pointer, so the lambda below cannot capture anything. A
    // static local is reachable without a capture and hands the created device back to the test.
    static RecordingGfxDevice* s_Backend = nullptr;
    ScopedEngineService<GfxDevice* (*)(int32_t)> backend(&EngineServices::createGfxDeviceBackend,
                                                         [](int32_t renderer) -> GfxDevice*
                                                         {
                                                             s_Backend = SK_NEW(RecordingGfxDevice,
                                                                                kMemGfxDevice)(renderer);
                                                             return s_Backend;
                                                         });
    GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, kGfxCreateThreaded);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device, s_Backend);
    EXPECT_EQ(GetRealGfxDevice(), s_Backend);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(GetGfxThreadingState(), kGfxClientThreaded);
    // The render thread takes the device over in its own time. After Finish it has run commands
    // and therefore owns the device, which the next check depends on.
    device->Finish();
    EXPECT_FALSE(IsRealGfxDeviceThread()) << "the render thread owns the real device";
    {
        // DestroyGfxDevice takes no argument, so the device is put into the engine's service slot
        // for this block, and the former entry returns when the block ends.
        ScopedEngineService<GfxDevice*> global(&EngineServices::gfxDevice, device);
        DestroyGfxDevice();
    }
    EXPECT_EQ(GetGfxThreadingState(), kGfxNoClient);
    EXPECT_TRUE(IsRealGfxDeviceThread());

    LogCapture log;
    EXPECT_EQ(CreateGfxDevice(kGfxRendererMetal, kGfxCreateClientOnly), nullptr);
    EXPECT_EQ(CreateGfxDevice(kGfxRendererNone, kGfxCreateThreaded), nullptr) << "no back-end for it";
    // A refused creation must not leave the threading state half changed, as GetGfxThreadingState
    // would then report a client that does not exist.
    EXPECT_EQ(GetGfxThreadingState(), kGfxNoClient);
}

namespace
{
// Notes which thread created programs and read pixels back.
class ThreadNotingDevice : public RecordingGfxDevice
{
public:
    ThreadNotingDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    GpuProgram* CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreateOutput& output,
                                 uint32_t sourceSize = 0) override
    {
        programThread = std::this_thread::get_id();
        // The text is copied, because the pointer belongs to the caller or to the stream and may
        // not outlive this call.
        programSource = source;
        programSourceSize = sourceSize;
        programType_ = programType;
        // The result is a made-up address that nobody reads through. It contains the program type,
        // so type 5 gives 0x1005 and the test can tell that its argument went out and the answer
        // came back.
        return reinterpret_cast<GpuProgram*>(uintptr_t(0x1000 + programType));
    }
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destinationX, int32_t destinationY) override
    {
        readbackThread = std::this_thread::get_id();
        RecordingGfxDevice::ReadbackImage(image, x, y, width, height, destinationX, destinationY);
        // The answer depends on the width and not on the base class, so the test can ask for both
        // outcomes and see that each one gets back to the caller.
        return width > 0;
    }
    std::thread::id programThread;
    std::string programSource;
    uint32_t programSourceSize = 0;
    int32_t programType_ = 0;
    std::thread::id readbackThread;
};
} // namespace

TEST_F(GfxDeviceClientTest, ProgramsAndReadBacksRunOnTheRenderThreadWhileTheCallerWaits)
{
    ThreadNotingDevice* real = SK_NEW(ThreadNotingDevice, kMemGfxDevice)();
    MakeClient(true, real);
    m_Client->SetViewport(RectInt{0, 0, 8, 8});
    GpuProgramCreateOutput output;
    // The caller needs the pointer, so this call cannot just be recorded: it waits until the
    // render thread has run the creation. Hence the fields the device noted may be read right
    // after it, without a Finish.
    GpuProgram* program = m_Client->CreateGpuProgram(5, "void main() {}", output, 14);
    EXPECT_EQ(reinterpret_cast<GpuProgram*>(uintptr_t(0x1005)), program);
    EXPECT_NE(std::this_thread::get_id(), real->programThread);
    EXPECT_EQ("void main() {}", real->programSource);
    EXPECT_EQ(14u, real->programSourceSize) << "the data's size reaches the render thread";
    // Everything recorded before the request ran before it.
    EXPECT_EQ(1u, real->CountOf("SetViewport"));

    ImageReference image;
    EXPECT_TRUE(m_Client->ReadbackImage(image, 1, 2, 3, 4, 5, 6));
    EXPECT_FALSE(m_Client->ReadbackImage(image, 0, 0, 0, 4, 0, 0));
    EXPECT_NE(std::this_thread::get_id(), real->readbackThread);
    EXPECT_EQ(real->Find("ReadbackImage")[0], "ReadbackImage(1,2,3,4,5,6)");

    // Holding the device, the caller creates programs itself.
    m_Client->AcquireThreadOwnership();
    // The source size is left out and defaults to 0. The output is reused, and the program is
    // created on this thread with no trip through the ring.
    m_Client->CreateGpuProgram(6, "", output);
    EXPECT_EQ(std::this_thread::get_id(), real->programThread);
    m_Client->ReleaseThreadOwnership();
    m_Client->Finish();
}

TEST_F(GfxDeviceClientTest, SurfacesAreClientRecordsWhoseRealSurfacesTheRenderThreadMakes)
{
    RecordingGfxDevice& real = MakeClient();
    EXPECT_EQ(sizeof(ClientRenderSurface), m_Client->GetRenderSurfaceSize(true));
    RenderSurfaceHandle color = m_Client->CreateRenderColorSurface(40, 32, 16, 1, 1, kTexDim2D, 0, 0x80);
    RenderSurfaceHandle alias = m_Client->CreateRenderSurfaceAlias(41, color);
    // The old flags are masked and the new ones added: 0x80 & ~3 keeps 0x80, and | 2 makes 0x82.
    // The third argument is thus the bits to keep, not the bits to change.
    m_Client->UpdateRenderSurfaceFlags(color, 2, ~3u);
    EXPECT_EQ(0x82u, color->flags) << "the client's record follows at once";
    m_Client->SetRenderSurfaceName(color, "named");
    m_Client->Finish();
    RenderSurfaceBase* realColor = m_Client->GetRealRenderSurface(color);
    ASSERT_NE(nullptr, realColor);
    EXPECT_NE(color, realColor);
    EXPECT_EQ(40, realColor->textureID);
    EXPECT_EQ(32, realColor->width);
    EXPECT_EQ(0x82u, realColor->flags);
    EXPECT_EQ(41, m_Client->GetRealRenderSurface(alias)->textureID) << "the alias keeps its own id";
    EXPECT_EQ(real.Find("AliasRenderSurfaceTexture"),
              std::vector<std::string>{"AliasRenderSurfaceTexture(#2,41,40)"});
    EXPECT_EQ(real.Find("SetRenderSurfaceName"), std::vector<std::string>{"SetRenderSurfaceName(#1,named)"});
    // The alias goes before the surface it was made from. Both are real surfaces on the device, so
    // two platform destructions are expected at the end.
    m_Client->DestroyRenderSurface(alias);
    m_Client->DestroyRenderSurface(color);
    // The handle is cleared in the caller's variable right away, although the real surface may
    // still be waiting for its destruction on the render thread.
    EXPECT_EQ(nullptr, color);
    m_Client->Finish();
    EXPECT_EQ(2u, real.CountOf("DestroyRenderSurfacePlatform"));
}

TEST_F(GfxDeviceClientTest, DynamicGeometryIsStagedAndFilledIntoTheRealBufferOnTheRenderThread)
{
    RecordingGfxDevice& real = MakeClient();
    DynamicVBO& vbo = m_Client->GetDynamicVBO();
    // Runs one chunk through its whole life: ask for room, write, release with the counts really
    // written, draw. The counts asked for and the counts written are separate, as a caller may use
    // less than it asked for.
    auto fill =
        [&](uint32_t vertices, uint32_t indices, uint32_t written, uint32_t writtenIndices, uint8_t seed)
    {
        DynamicVBOChunkHandle chunk;
        EXPECT_TRUE(vbo.GetChunk(12, vertices, indices, 1, chunk));
        // The bytes count up from the seed and wrap at 256, so both the first byte and any later
        // one show whether the right part of the chunk arrived.
        for (uint32_t i = 0; i < 12 * written; ++i)
            chunk.vertices[i] = uint8_t(seed + i);
        for (uint32_t i = 0; i < writtenIndices; ++i)
            chunk.indices[i] = uint16_t(i);
        vbo.ReleaseChunk(chunk, written, writtenIndices);
        vbo.DrawChunk(chunk, 0x5, nullptr);
    };
    // Asks for 4 vertices and writes 3, so only 3 * 12 = 36 bytes may reach the real buffer, with
    // the values 1 to 36.
    fill(4, 0, 3, 0, 1);
    // Large enough to be shipped in pieces through the small ring.
    fill(20000, 6, 10000, 6, 7);
    // Nothing written, or indices asked for but none written: nothing reaches the render thread.
    fill(4, 0, 0, 0, 3);
    fill(4, 6, 4, 0, 3);
    m_Client->Finish();

    auto& realVBO = static_cast<NullDynamicVBO&>(real.GetDynamicVBO());
    // Two of the four chunks were empty or lacked their indices, so two draws remain. The client
    // drops the others on its own side, together with their release.
    ASSERT_EQ(2u, realVBO.drawn.size());
    EXPECT_EQ(2, realVBO.releasedChunks);
    EXPECT_EQ(3u, realVBO.drawn[0].vertexCount);
    EXPECT_EQ(1u, realVBO.drawn[0].topology);
    EXPECT_EQ(0x5u, realVBO.drawn[0].channelMask);
    ASSERT_EQ(36u, realVBO.drawn[0].vertices.size());
    EXPECT_EQ(1, realVBO.drawn[0].vertices[0]);
    EXPECT_EQ(36, realVBO.drawn[0].vertices[35]);
    ASSERT_EQ(120000u, realVBO.drawn[1].vertices.size());
    // Checking every byte of the 120,000 would be slow to no purpose. The step of 997 shares no
    // factor with 256, so the samples fall on all positions of the repeating pattern.
    for (size_t i = 0; i < realVBO.drawn[1].vertices.size(); i += 997)
        ASSERT_EQ(uint8_t(7 + i), realVBO.drawn[1].vertices[i]) << i;

    // Holding the device, chunks go to the real buffer at once.
    m_Client->AcquireThreadOwnership();
    fill(2, 0, 2, 0, 9);
    // This is checked before any Finish: while the caller holds the device the draw has to be
    // there as soon as the call returns.
    EXPECT_EQ(3u, realVBO.drawn.size());
    m_Client->ReleaseThreadOwnership();
    m_Client->Finish();
}

namespace
{
// Counts its declaration look-ups and remembers the thread that made them.
class DeclarationCountingDevice : public RecordingGfxDevice
{
public:
    DeclarationCountingDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& channels) override
    {
        // Relaxed order is enough for a count alone. The test reads it, and the plain thread id
        // beside it, after a Finish, which orders the two threads.
        lookups.fetch_add(1, std::memory_order_relaxed);
        lookupThread = std::this_thread::get_id();
        return RecordingGfxDevice::GetVertexDeclaration(channels);
    }
    std::atomic<int> lookups{0};
    std::thread::id lookupThread;
};

ChannelInfoArray PositionNormalLayout()
{
    // Clearing the layout first gives the unused channels defined zeros. The layout is used as a
    // key for finding the shared wrapper and is compared byte by byte in the test below, so stray
    // values would make equal layouts differ.
    ChannelInfoArray layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {0, 12, 0, 3};
    return layout;
}
} // namespace

TEST_F(GfxDeviceClientTest, AVertexDeclarationUsedByTwoDrawsIsResolvedOnceOnTheRenderThread)
{
    auto* counting = SK_NEW(DeclarationCountingDevice, kMemGfxDevice)();
    MakeClient(true, counting);
    VertexDeclaration* declaration = m_Client->GetVertexDeclaration(PositionNormalLayout());
    ASSERT_NE(nullptr, declaration);
    EXPECT_EQ(declaration, m_Client->GetVertexDeclaration(PositionNormalLayout()))
        << "one wrapper per layout";
    // Asking for a declaration only gives a wrapper. The real one is looked up at the first draw
    // that uses it, on the thread that then has the device.
    EXPECT_EQ(0, counting->lookups.load()) << "the client thread never asks the real device";

    GfxBuffer* vertices = m_Client->CreateVertexBuffer();
    const GfxDevice::VertexStreamSource stream{vertices, 24};
    DrawBuffersRange range = {};
    range.vertexCount = 3;
    // The first use of the wrapper, through an ordinary draw. The dynamic chunk below is the
    // second use and goes through another command, and both have to share one look-up.
    m_Client->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 3);
    DynamicVBO& vbo = m_Client->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(24, 3, 0, 0, chunk));
    std::memset(chunk.vertices, 0, 72);
    vbo.ReleaseChunk(chunk, 3, 0);
    vbo.DrawChunk(chunk, 3, declaration);
    m_Client->Finish();

    EXPECT_EQ(1, counting->lookups.load());
    EXPECT_NE(std::this_thread::get_id(), counting->lookupThread);
    // GetReal answers what has already been resolved for this device and asks for nothing, so the
    // look-up count is not disturbed by the check itself.
    VertexDeclaration* real = static_cast<ThreadedVertexDeclaration*>(declaration)->GetReal(*counting);
    ASSERT_NE(nullptr, real);
    EXPECT_NE(declaration, real);
    EXPECT_EQ(0, std::memcmp(&real->GetLayout(), &declaration->GetLayout(), sizeof(ChannelInfoArray)));
    const std::vector<std::string> draws = counting->Find("DrawBuffers");
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find("#2"))
        << draws[0] << ": the real declaration reaches the device";

    // Holding the device, the client resolves it itself with the same answer.
    m_Client->AcquireThreadOwnership();
    m_Client->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 3);
    m_Client->ReleaseThreadOwnership();
    m_Client->DeleteBuffer(vertices);
    m_Client->Finish();
    // The draw on this thread found the declaration that the render thread had stored in the
    // wrapper, so the count stays at 1 and both draws are recorded with the same text.
    EXPECT_EQ(1, counting->lookups.load());
    const std::vector<std::string> after = counting->Find("DrawBuffers");
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ(after[0], after[1]);
}

namespace
{
// Remembers the declaration its last draw got.
class DeclarationDrawDevice : public DeclarationCountingDevice
{
public:
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override
    {
        // The pointer is kept so that the test can compare it with what the wrapper stores. It
        // belongs to the device and is only compared, never deleted here.
        drawnDeclaration = declaration;
        DeclarationCountingDevice::DrawBuffers(indexBuffer, vertexStreams, streamCount, ranges, rangeCount,
                                               declaration, channelMask);
    }
    VertexDeclaration* drawnDeclaration = nullptr;
};

// One complete draw with a buffer of its own. The Finish at the end means that look-up counts and
// the drawn declaration can be read as soon as this returns, with or without a render thread.
void DrawWithDeclaration(GfxDeviceClient& client, VertexDeclaration* declaration)
{
    GfxBuffer* vertices = client.CreateVertexBuffer();
    const GfxDevice::VertexStreamSource stream{vertices, 24};
    DrawBuffersRange range = {};
    range.vertexCount = 3;
    client.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 3);
    client.DeleteBuffer(vertices);
    client.Finish();
}
} // namespace

// Clients share one wrapper per layout, but each real device gets its own declaration behind it;
// a destroyed client's device gives its place in the wrappers up.
TEST_F(GfxDeviceClientTest, AWrapperSharedByTwoClientsResolvesToEachRealDevicesOwnDeclaration)
{
    // Clients without render threads: the process has one render thread at most, and the render
    // thread's own resolution is the test above.
    auto* first = SK_NEW(DeclarationDrawDevice, kMemGfxDevice)();
    MakeClient(false, first);
    auto* second = SK_NEW(DeclarationDrawDevice, kMemGfxDevice)();
    GfxDeviceClient* other = SK_NEW(GfxDeviceClient, kMemGfxDevice)(false, 0u, kTestRingSize);
    ASSERT_TRUE(other->AttachRealDevice(second));
    VertexDeclaration* wrapper = m_Client->GetVertexDeclaration(PositionNormalLayout());
    // Both clients get the same pointer, so the real declaration cannot be kept in a single field
    // of the wrapper. It is stored per device, and the draws below check that the two do not mix.
    ASSERT_EQ(wrapper, other->GetVertexDeclaration(PositionNormalLayout())) << "one process-wide wrapper";
    auto& threaded = *static_cast<ThreadedVertexDeclaration*>(wrapper);

    DrawWithDeclaration(*m_Client, wrapper);
    DrawWithDeclaration(*other, wrapper);
    DrawWithDeclaration(*other, wrapper);
    EXPECT_EQ(1, first->lookups.load());
    // The second client drew twice, so a count of 1 shows that its answer was kept and not
    // overwritten by the first device's.
    EXPECT_EQ(1, second->lookups.load()) << "asked once of the second device too";
    ASSERT_NE(nullptr, first->drawnDeclaration);
    ASSERT_NE(nullptr, second->drawnDeclaration);
    EXPECT_NE(first->drawnDeclaration, second->drawnDeclaration);
    EXPECT_EQ(first->drawnDeclaration, threaded.GetReal(*first));
    EXPECT_EQ(second->drawnDeclaration, threaded.GetReal(*second));
    // This also destroys the second device, after which neither that pointer nor its declaration
    // may be used. The wrapper has to drop its entry, since a later device could be created at the
    // same address and would get a dead declaration.
    SK_DELETE(other, kMemGfxDevice);

    // The second device's place is free again: three more devices are kept beside the first, a
    // fifth is asked on every use and still gets its own declaration.
    std::vector<GfxDeviceClient*> clients;
    std::vector<DeclarationDrawDevice*> devices;
    for (int i = 0; i < ThreadedVertexDeclaration::kDeviceSlots; ++i)
    {
        devices.push_back(SK_NEW(DeclarationDrawDevice, kMemGfxDevice)());
        clients.push_back(SK_NEW(GfxDeviceClient, kMemGfxDevice)(false, 0u, kTestRingSize));
        ASSERT_TRUE(clients.back()->AttachRealDevice(devices.back()));
        // Drawing twice tells the two outcomes apart: a device with a place in the wrapper is
        // asked once, one without a place is asked at each draw.
        DrawWithDeclaration(*clients.back(), wrapper);
        DrawWithDeclaration(*clients.back(), wrapper);
    }
    for (int i = 0; i < ThreadedVertexDeclaration::kDeviceSlots; ++i)
    {
        // The first device still holds one place, so all but the last of these clients find one.
        // With four places, the clients 0, 1 and 2 are kept and client 3 is not.
        const bool kept = i < ThreadedVertexDeclaration::kDeviceSlots - 1;
        EXPECT_EQ(kept ? 1 : 2, devices[size_t(i)]->lookups.load()) << i;
        // For the device without a place the wrapper has nothing to answer and gives null. It
        // still drew with a declaration of its own, as the next check shows.
        EXPECT_EQ(kept ? devices[size_t(i)]->drawnDeclaration : nullptr,
                  threaded.GetReal(*devices[size_t(i)]))
            << i;
        EXPECT_NE(nullptr, devices[size_t(i)]->drawnDeclaration);
        EXPECT_NE(first->drawnDeclaration, devices[size_t(i)]->drawnDeclaration);
    }
    for (GfxDeviceClient* client : clients)
        SK_DELETE(client, kMemGfxDevice);
    // The first device's entry has to survive both the crowding and the removal of the others. A
    // count still at 1 shows that it was never pushed out and asked for again.
    DrawWithDeclaration(*m_Client, wrapper);
    EXPECT_EQ(1, first->lookups.load());
}

namespace
{
// Makes real pose buffers and remembers what reached them.
class PoseBufferDevice : public RecordingGfxDevice
{
public:
    PoseBufferDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    GfxBuffer* CreateGPUSkinPoseBuffer() override
    {
        ++created;
        return SK_NEW(NullGfxBuffer, kMemGfxDevice)(kGfxBufferVertex);
    }
    void DeleteGPUSkinPoseBuffer(GfxBuffer* buffer) override
    {
        ++deleted;
        SK_DELETE(buffer, kMemGfxDevice);
    }
    void UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* bones, int boneCount) override
    {
        // Element 12 of the last bone is noted, which the test sets to the bone's index, so one
        // number shows both the count and that the end of the data arrived. An empty update notes
        // -1 and does not index before the array.
        updates.push_back(boneCount > 0 ? bones[boneCount - 1][12] : -1.0f);
        lastBoneCount = boneCount;
    }
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData, GfxBuffer* poseBuffer,
                   GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags,
                   bool flush) override
    {
        skinnedWithPose = poseBuffer;
        skinnedVertices = vertexCount;
        skinnedStride = source.stride;
        skinnedChannels = channelFlags;
    }
    int created = 0;
    int deleted = 0;
    int lastBoneCount = 0;
    int skinnedVertices = 0;
    uint32_t skinnedStride = 0;
    uint32_t skinnedChannels = 0;
    GfxBuffer* skinnedWithPose = nullptr;
    std::vector<float> updates;
};
} // namespace

TEST_F(GfxDeviceClientTest, PoseBuffersAreWrappersWhoseRealBuffersTheRenderThreadMakesFillsAndDeletes)
{
    // The wrapper is also used when there is no render thread, so both ways have to give the same
    // results. Each round has its own device and client.
    for (bool threaded : {true, false})
    {
        auto* device = SK_NEW(PoseBufferDevice, kMemGfxDevice)();
        MakeClient(threaded, device);
        GfxBuffer* pose = m_Client->CreateGPUSkinPoseBuffer();
        ASSERT_NE(nullptr, pose);
        // Many bones: the matrices travel in pieces through the small ring.
        std::vector<Matrix4x4f> bones(2000);
        for (size_t i = 0; i < bones.size(); ++i)
        {
            bones[i].SetIdentity();
            bones[i][12] = float(i);
        }
        // At 16 floats a matrix, 2000 matrices take 128,000 bytes, nearly twice the ring. The
        // writer therefore depends on the render thread reading while it is still writing. The
        // device notes 1999 for this update and 2 for the next.
        m_Client->UpdateSkinPoseBuffer(pose, bones.data(), 2000);
        m_Client->UpdateSkinPoseBuffer(pose, bones.data(), 3);
        // The count is read from the wrapper before any Finish, so it has to follow the last
        // update on the calling thread.
        EXPECT_EQ(3, static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->GetBoneCount());
        m_Client->SkinOnGPU(GfxDevice::VertexStreamSource{nullptr, 40}, nullptr, pose, nullptr, 12, 4, 0x83u,
                            true);
        m_Client->Finish();
        // The render thread fills this field when it makes the real buffer, so it may be read only
        // after the Finish above.
        GfxBuffer* real = static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->real;
        EXPECT_NE(nullptr, real);
        EXPECT_EQ(real, device->skinnedWithPose) << "skinning reads the real pose buffer";
        EXPECT_EQ(12, device->skinnedVertices);
        EXPECT_EQ(40u, device->skinnedStride);
        EXPECT_EQ(0x83u, device->skinnedChannels);
        EXPECT_EQ((std::vector<float>{1999.0f, 2.0f}), device->updates);
        m_Client->DeleteGPUSkinPoseBuffer(pose);
        m_Client->Finish();
        EXPECT_EQ(1, device->created);
        EXPECT_EQ(1, device->deleted);
        // Deleting the client also deletes the device, so this comes after the last check that
        // reads it. The null keeps TearDown from deleting the client again.
        SK_DELETE(m_Client, kMemGfxDevice);
        m_Client = nullptr;
    }
}

namespace
{
// The job's body. The vertex address is filled in by the device when the buffer is mapped, and it
// stays null when no mapping was made, in which case there is nothing to write.
void FillGeometryOutput(void* userData)
{
    GeometryJobOutput& output = *static_cast<GeometryJobOutput*>(userData);
    if (output.vertices != nullptr)
        std::memset(output.vertices, 0x5A, output.vertexBytes);
}

// The user data shared by a set of dynamic jobs. It has to outlive the jobs, so tests end the
// fence and call Finish before it leaves scope.
struct DynamicJobs
{
    DynamicGeometryJobHeader headers[2];
    std::atomic<int> cleanups{0};
};

// Each job writes values made from its index: job 0 fills its vertices with 1 and its indices with
// 10, job 1 with 2 and 11. The vertices and indices of a job are checked separately for null.
void FillDynamicJob(void* userData, uint32_t index)
{
    const DynamicGeometryJobHeader& job = static_cast<DynamicJobs*>(userData)->headers[index];
    if (job.vertices != nullptr)
        std::memset(job.vertices, int(index + 1), size_t(job.vertexCount) * job.stride);
    for (uint32_t i = 0; job.indices != nullptr && i < job.indexCount; ++i)
        job.indices[i] = uint16_t(10 + index);
}

// Runs on whichever thread finishes the set, hence the atomic count. It is expected once per set
// and not once per job.
void CountDynamicCleanup(void* userData)
{
    static_cast<DynamicJobs*>(userData)->cleanups.fetch_add(1);
}
} // namespace

// Buffer jobs scheduled through the client write into the real device's mapping, not into a copy;
// a handle ends once, also when the render thread scheduled it and the caller ends it while holding
// the device.
TEST_F(GfxDeviceClientTest, GeometryJobsWriteIntoTheRealBufferAndEachHandleEndsOnce)
{
    CreateJobQueue("Geometry Job Test", kJobWorkerThreadName, 1);
    RecordingGfxDevice& real = MakeClient();
    GfxBuffer* buffer = m_Client->CreateVertexBuffer();
    const std::vector<uint8_t> zeros(64, 0);
    m_Client->UpdateBuffer(buffer, 0, 1, 64, zeros.data());
    // The real buffer is made by the render thread, so the wrapper's real pointer below is set
    // only after this.
    m_Client->Finish();
    auto* realBuffer = static_cast<NullGfxBuffer*>(static_cast<ThreadedBuffer*>(buffer)->real);
    ASSERT_NE(nullptr, realBuffer);
    size_t ends = 0;
    for (const bool endWhileHolding : {false, true})
    {
        SCOPED_TRACE(endWhileHolding ? "ended while holding the device" : "ended on the render thread");
        // The test clears the real memory directly. That is allowed because the render thread is
        // idle after a Finish and no job is running.
        std::fill(realBuffer->bytes.begin(), realBuffer->bytes.end(), 0);
        GeometryJobOutput output;
        GeometryBufferJob job;
        // A new handle for each round, since a handle can be ended only once and an old one would
        // send nothing.
        job.fence = m_Client->AllocateGeometryJobFence();
        job.output = &output;
        job.vertexBuffer = buffer;
        job.vertexOffset = 16;
        job.vertexBytes = 32;
        m_Client->ScheduleGeometryJobs(&FillGeometryOutput, &job, 1);
        // The job was scheduled through the stream, so the render thread started it. Taking the
        // device means that the caller then has to end a handle which the other thread began.
        if (endWhileHolding)
            m_Client->AcquireThreadOwnership();
        m_Client->EndGeometryJob(job.fence);
        // The handle is ended again on purpose. The count of ended writes may still rise by one
        // only, as a second end would close a mapping that is no longer open.
        m_Client->EndGeometryJob(job.fence);
        if (endWhileHolding)
            m_Client->ReleaseThreadOwnership();
        m_Client->Finish();
        ++ends;
        // The output points into the real buffer at the requested offset. With a staging copy in
        // between, the bytes would be right but the address would not.
        EXPECT_EQ(realBuffer->bytes.data() + 16, output.vertices) << "the job writes the real mapping";
        EXPECT_EQ(ends, real.CountOf("EndBufferWrite"));
        // The job covers bytes 16 to 47, 32 in all. The neighbours 15 and 48 have to stay 0, which
        // catches an offset that is ignored or a length that is too large.
        EXPECT_EQ(0, realBuffer->bytes[15]);
        EXPECT_EQ(0x5A, realBuffer->bytes[16]);
        EXPECT_EQ(0x5A, realBuffer->bytes[47]);
        EXPECT_EQ(0, realBuffer->bytes[48]);
    }
    // A handle never scheduled, or one that EndAllGeometryJobs already ended, sends nothing.
    const uint32_t unused = m_Client->AllocateGeometryJobFence();
    m_Client->EndAllGeometryJobs();
    m_Client->EndGeometryJob(unused);
    m_Client->Finish();
    EXPECT_EQ(ends, real.CountOf("EndBufferWrite"));
    m_Client->DeleteBuffer(buffer);
    m_Client->Finish();
    DestroyJobQueue();
}

// Dynamic jobs through the client fill a chunk of the real device's dynamic buffer at their own
// offsets; the chunk the caller draws after ending the handle is that one.
TEST_F(GfxDeviceClientTest, DynamicGeometryJobsFillTheRealChunkThatTheCallerDraws)
{
    CreateJobQueue("Geometry Job Test", kJobWorkerThreadName, 1);
    RecordingGfxDevice& real = MakeClient();
    DynamicJobs jobs;
    jobs.headers[0].vertexCount = 3;
    jobs.headers[0].stride = 12;
    jobs.headers[0].indexCount = 3;
    jobs.headers[1].vertexCount = 2;
    jobs.headers[1].stride = 16;
    jobs.headers[1].indexCount = 3;
    const uint32_t fence = m_Client->AllocateGeometryJobFence();
    DynamicVBOChunkHandle chunk;
    m_Client->ScheduleDynamicGeometryJobs(&FillDynamicJob, &CountDynamicCleanup, &jobs, jobs.headers, 2,
                                          fence, 0, chunk);
    // The handle is given out during the call, although the render thread makes the chunk later.
    // An id of -1 would mean that there is no chunk to draw.
    EXPECT_NE(-1, chunk.id);
    // The end comes before the draw in the stream, so the render thread waits for the jobs and
    // releases the chunk before it draws from it.
    m_Client->EndGeometryJob(fence);
    m_Client->GetDynamicVBO().DrawChunk(chunk, 0x1, nullptr);
    m_Client->Finish();
    EXPECT_EQ(1, jobs.cleanups.load());
    auto& realVBO = static_cast<NullDynamicVBO&>(real.GetDynamicVBO());
    ASSERT_EQ(1u, realVBO.drawn.size());
    const std::vector<uint8_t>& bytes = realVBO.drawn[0].vertices;
    // The jobs take 3 * 12 = 36 and 2 * 16 = 32 bytes. The common stride 48 is the least common
    // multiple of 12 and 16. The first job starts at 0, the second at the next multiple, 48, and
    // ends at 80, which is rounded up to 96.
    ASSERT_EQ(96u, bytes.size()) << "two vertices of the jobs' common stride 48";
    EXPECT_EQ(1, bytes[35]);
    EXPECT_EQ(0, bytes[36]) << "the gap up to the second job's stride";
    EXPECT_EQ(2, bytes[48]);
    EXPECT_EQ(2, bytes[79]);
    // The index ranges follow each other without a gap, three from each job, and the values are
    // those the jobs wrote: no base vertex is added to them.
    EXPECT_EQ((std::vector<uint16_t>{10, 10, 10, 11, 11, 11}), realVBO.drawn[0].indices);
    DestroyJobQueue();
}

namespace
{
// A real device whose dynamic buffer keeps a record per chunk handle, as the real devices' does.
class AppendingVBODevice : public RecordingGfxDevice
{
public:
    AppendingVBODevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    DynamicVBO* CreateDynamicVBO() override
    {
        // The null buffer only keeps a list of draws. This one can be asked for the record behind
        // a handle, which the test needs to tell whether the client's handles are the ones the
        // real chunks are stored under.
        return SK_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 1024, 256);
    }
};

// Writes 0x40 and 40 where the other fill function writes 1 and 10, so a chunk filled by the wrong
// set is recognised by its contents.
void FillSecondSet(void* userData, uint32_t index)
{
    const DynamicGeometryJobHeader& job = static_cast<DynamicJobs*>(userData)->headers[index];
    if (job.vertices != nullptr)
        std::memset(job.vertices, 0x40 + int(index), size_t(job.vertexCount) * job.stride);
    for (uint32_t i = 0; job.indices != nullptr && i < job.indexCount; ++i)
        job.indices[i] = uint16_t(40 + index);
}
} // namespace

// Two sets of dynamic jobs scheduled through the client before either ends: the render thread
// fills each set's own real chunk under the client's handle, so that each draw of a handle the
// caller got draws that set's geometry with its own counts.
TEST_F(GfxDeviceClientTest, InterleavedDynamicJobSetsEachFillTheRealChunkOfTheirOwnHandle)
{
    CreateJobQueue("Geometry Job Test", kJobWorkerThreadName, 1);
    AppendingVBODevice* real = SK_NEW(AppendingVBODevice, kMemGfxDevice)();
    MakeClient(true, real);
    DynamicJobs first, second;
    first.headers[0].vertexCount = 3;
    first.headers[0].stride = 12;
    first.headers[0].indexCount = 3;
    second.headers[0].vertexCount = 2;
    second.headers[0].stride = 16;
    second.headers[0].indexCount = 6;
    // Both handles exist before either set is scheduled, and both sets are open at the same time.
    // A client that remembered only the latest chunk would lose the first one here.
    const uint32_t firstFence = m_Client->AllocateGeometryJobFence();
    const uint32_t secondFence = m_Client->AllocateGeometryJobFence();
    DynamicVBOChunkHandle firstChunk, secondChunk;
    m_Client->ScheduleDynamicGeometryJobs(&FillDynamicJob, &CountDynamicCleanup, &first, first.headers, 1,
                                          firstFence, 0, firstChunk);
    m_Client->ScheduleDynamicGeometryJobs(&FillSecondSet, &CountDynamicCleanup, &second, second.headers, 1,
                                          secondFence, 0, secondChunk);
    EXPECT_NE(firstChunk.id, secondChunk.id);
    m_Client->EndGeometryJob(firstFence);
    m_Client->EndGeometryJob(secondFence);
    DrawBuffersRange range;
    range.vertexCount = 3;
    range.indexCount = 3;
    // The range is rewritten for the second draw right after this call, so its values have to be
    // copied into the command and not referred to.
    m_Client->GetDynamicVBO().DrawChunkRanges(firstChunk, 0x1, nullptr, &range, 1);
    range.vertexCount = 2;
    range.indexCount = 6;
    m_Client->GetDynamicVBO().DrawChunkRanges(secondChunk, 0x1, nullptr, &range, 1);
    m_Client->Finish();
    EXPECT_EQ(1, first.cleanups.load());
    EXPECT_EQ(1, second.cleanups.load());
    EXPECT_EQ(2u, real->CountOf("DrawBuffers")) << "each handle names a real chunk";

    auto& vbo = static_cast<GenericDynamicVBO&>(real->GetDynamicVBO());
    const GenericDynamicVBO::ChunkRecord* a = vbo.FindChunkRecord(firstChunk);
    const GenericDynamicVBO::ChunkRecord* b = vbo.FindChunkRecord(secondChunk);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // The counts are those of the headers: 3 vertices and 3 indices for the first set, 2 and 6 for
    // the second. Equal counts in both records would mean that one set had overwritten the other.
    EXPECT_EQ(3u, a->vertexCount);
    EXPECT_EQ(3u, a->indexCount);
    EXPECT_EQ(2u, b->vertexCount);
    EXPECT_EQ(6u, b->indexCount);
    ASSERT_NE(nullptr, a->vertexBuffer);
    ASSERT_NE(nullptr, b->vertexBuffer);
    // The first set is 3 * 12 = 36 bytes, so offset 35 is its last byte. The second is 2 * 16 = 32
    // bytes with its last at 31. Both are counted from where each chunk starts in its buffer.
    EXPECT_EQ(1, static_cast<NullGfxBuffer*>(a->vertexBuffer)->bytes[a->vertexByteOffset + 35]);
    EXPECT_EQ(0x40, static_cast<NullGfxBuffer*>(b->vertexBuffer)->bytes[b->vertexByteOffset + 31]);
    DestroyJobQueue();
}

namespace
{
class HandleVBO : public NullDynamicVBO
{
public:
    // Makes handle creation callable from the test. Although the method is const, each call uses
    // up a number of the process-wide sequence.
    DynamicVBOChunkHandle Next() const { return NewChunkHandle(); }
};
} // namespace

// A buffer made off the main thread tags its handles with bit 31 of the frame; the client's buffer
// never does, wherever it was made, since the render thread matches its handles to real chunks.
TEST_F(GfxDeviceClientTest, HandlesOfBuffersMadeOffTheMainThreadCarryBit31OfTheFrameTag)
{
    // Whether a buffer counts as made off the main thread is judged against the registered main
    // thread, so the test's own thread is registered first.
    CurrentThread::SetAsMainThread();
    HandleVBO onMain;
    std::unique_ptr<HandleVBO> offMain;
    std::thread([&] { offMain.reset(new HandleVBO()); }).join();
    onMain.NewFrame(5);
    offMain->NewFrame(5);
    const DynamicVBOChunkHandle a = onMain.Next();
    const DynamicVBOChunkHandle b = offMain->Next();
    EXPECT_EQ(5u, a.frame);
    // The frame is still 5, with bit 31 set on top: 0x80000000 | 5. Handles of the two buffers
    // thus differ in their tag even within the same frame.
    EXPECT_EQ(0x80000005u, b.frame);
    EXPECT_EQ(a.id + 1, b.id) << "one process-wide sequence";

    MakeClient();
    DynamicVBO* clientVBO = nullptr;
    // The client's buffer is asked for first on another thread, the case in which an ordinary
    // buffer would be tagged. The join comes before the pointer is read.
    std::thread([&] { clientVBO = &m_Client->GetDynamicVBO(); }).join();
    EXPECT_FALSE(clientVBO->IsCreatedOffMainThread());
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(clientVBO->GetChunk(12, 4, 0, 0, chunk));
    EXPECT_EQ(0u, chunk.frame & 0x80000000u);
    // Releasing with nothing written gives the chunk back and sends nothing to the render thread.
    clientVBO->ReleaseChunk(chunk, 0, 0);
}

// Every client hands out the same wrapper for a layout, and the cache lives as long as a client.
TEST_F(GfxDeviceClientTest, ClientsShareOneVertexDeclarationCacheThatTheLastClientDestroys)
{
    MakeClient(false);
    auto* second = SK_NEW(GfxDeviceClient, kMemGfxDevice)(false, 0u, kTestRingSize);
    ASSERT_TRUE(second->AttachRealDevice(SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal)));
    // Each client holds one reference to the shared cache from the time it is made, whether or not
    // it has asked for a declaration yet.
    EXPECT_EQ(2, ThreadedVertexDeclarationCache::GetSharedReferenceCount());
    const ChannelInfoArray layout = PositionNormalLayout();
    VertexDeclaration* declaration = m_Client->GetVertexDeclaration(layout);
    ASSERT_NE(nullptr, declaration);
    EXPECT_EQ(declaration, second->GetVertexDeclaration(layout));
    // One client giving up its cached declarations must not take away the wrapper that the other
    // still holds, and the same pointer has to come back below.
    second->ReleaseCachedVertexDeclarations();
    SK_DELETE(second, kMemGfxDevice);
    EXPECT_EQ(1, ThreadedVertexDeclarationCache::GetSharedReferenceCount());
    EXPECT_EQ(declaration, m_Client->GetVertexDeclaration(layout)) << "kept while a client lives";
    SK_DELETE(m_Client, kMemGfxDevice);
    m_Client = nullptr;
    EXPECT_EQ(0, ThreadedVertexDeclarationCache::GetSharedReferenceCount());
}

namespace
{
std::atomic<bool> s_InLastRelease{false};
std::atomic<bool> s_FinishLastRelease{false};
// Called from within the last release, while the cache is going away. It first reports that this
// point is reached and then stays there until the test lets it go on, which keeps the short window
// open.
void HoldLastRelease()
{
    s_InLastRelease.store(true, std::memory_order_release);
    while (!s_FinishLastRelease.load(std::memory_order_acquire))
        std::this_thread::yield();
}
} // namespace

// A client made while the last one is destroying the shared cache waits for the destruction and
// gets a new cache, not the one going away.
TEST(ThreadedVertexDeclarationCache, AnAcquireDuringTheLastReleaseGetsANewCache)
{
    ThreadedVertexDeclarationCache::s_LastReleaseHook = &HoldLastRelease;
    // The flags are static and keep their values between runs in one process. Left at true, they
    // would let a repeated run pass the hook without stopping.
    s_InLastRelease = false;
    s_FinishLastRelease = false;
    ThreadedVertexDeclarationCache* first = &ThreadedVertexDeclarationCache::AcquireShared();
    std::thread releaser([] { ThreadedVertexDeclarationCache::ReleaseShared(); });
    // The second acquire may start only once the release is under way. Earlier it would simply add
    // a reference, and the release would no longer be the last.
    while (!s_InLastRelease.load(std::memory_order_acquire))
        std::this_thread::yield();
    std::atomic<ThreadedVertexDeclarationCache*> acquired{nullptr};
    std::thread acquirer([&] { acquired.store(&ThreadedVertexDeclarationCache::AcquireShared()); });
    // The pause gives the acquirer time to return wrongly. If it has not even started by then, the
    // check passes without having seen anything, so a slow machine cannot make this test fail
    // falsely.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(nullptr, acquired.load()) << "handed out the cache being destroyed";
    s_FinishLastRelease.store(true, std::memory_order_release);
    releaser.join();
    acquirer.join();
    // The hook is taken out after both threads have ended, so that no other thread reads it
    // meanwhile, and later releases, also those of other tests, run without it.
    ThreadedVertexDeclarationCache::s_LastReleaseHook = nullptr;
    ASSERT_NE(nullptr, acquired.load());
    EXPECT_EQ(1, ThreadedVertexDeclarationCache::GetSharedReferenceCount());
    ChannelInfoArray layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    // The new cache is checked by use and not by its address, since the allocator may well place
    // it where the old one was.
    EXPECT_NE(nullptr, acquired.load()->GetVertexDeclaration(layout));
    (void)first;
    ThreadedVertexDeclarationCache::ReleaseShared();
    EXPECT_EQ(0, ThreadedVertexDeclarationCache::GetSharedReferenceCount());
}

// Ranges of a dynamic chunk travel with its draw; a first range without vertices draws nothing.
TEST_F(GfxDeviceClientTest, DynamicChunkDrawsCarryTheirRangesToTheRealBuffer)
{
    RecordingGfxDevice& real = MakeClient();
    DynamicVBO& vbo = m_Client->GetDynamicVBO();
    auto& realVBO = static_cast<NullDynamicVBO&>(real.GetDynamicVBO());
    DrawBuffersRange ranges[2];
    ranges[0].indexCount = 3;
    ranges[0].vertexCount = 3;
    // The second range begins after three 16-bit indices, hence byte 6. Its values differ from the
    // first range's, so a replay that repeated the first one would be noticed.
    ranges[1].firstIndexByte = 6;
    ranges[1].indexCount = 3;
    ranges[1].firstVertex = 3;
    ranges[1].vertexCount = 3;
    for (const bool holding : {false, true})
    {
        SCOPED_TRACE(holding ? "holding the device" : "through the render thread");
        // The list of draws grows over both rounds, so each round looks at the entry behind the
        // ones that were there before.
        const size_t before = realVBO.drawn.size();
        if (holding)
            m_Client->AcquireThreadOwnership();
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(12, 6, 6, 0, chunk));
        std::memset(chunk.vertices, 1, 72);
        for (uint16_t i = 0; i < 6; ++i)
            chunk.indices[i] = i;
        vbo.ReleaseChunk(chunk, 6, 6);
        vbo.DrawChunkRanges(chunk, 0x1, nullptr, ranges, 2);
        DrawBuffersRange empty;
        // The empty range has no vertices by default. It is sent only through the render thread,
        // and the count below still expects a single new draw for the round.
        if (!holding)
            vbo.DrawChunkRanges(chunk, 0x1, nullptr, &empty, 1);
        if (holding)
            m_Client->ReleaseThreadOwnership();
        m_Client->Finish();
        ASSERT_EQ(before + 1, realVBO.drawn.size()) << "a first range without vertices records nothing";
        const std::vector<DrawBuffersRange>& drawnRanges = realVBO.drawn[before].ranges;
        ASSERT_EQ(2u, drawnRanges.size());
        EXPECT_EQ(6u, drawnRanges[1].firstIndexByte);
        EXPECT_EQ(3u, drawnRanges[1].firstVertex);
        // The vertex count is that of the whole chunk, 6, and not that of a range, since the
        // ranges are kept beside it.
        EXPECT_EQ(6u, realVBO.drawn[before].vertexCount);
    }
}

// When the real buffer cannot give the render thread a chunk, the draw of that chunk draws
// nothing instead of the chunk released before it.
TEST_F(GfxDeviceClientTest, ADynamicDrawWhoseChunkTheRealBufferRefusedDrawsNothing)
{
    RecordingGfxDevice& real = MakeClient();
    DynamicVBO& vbo = m_Client->GetDynamicVBO();
    auto& realVBO = static_cast<NullDynamicVBO&>(real.GetDynamicVBO());
    // The seed marks the chunk, and the Finish at the end leaves the render thread idle, so the
    // test may read the real buffer's list and change its settings between two calls.
    auto fillAndDraw = [&](uint8_t seed)
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(12, 2, 0, 0, chunk));
        std::memset(chunk.vertices, seed, 24);
        vbo.ReleaseChunk(chunk, 2, 0);
        vbo.DrawChunk(chunk, 0x1, nullptr);
        m_Client->Finish();
    };
    fillAndDraw(1);
    ASSERT_EQ(1u, realVBO.drawn.size());
    // From here on the real buffer gives out no chunks. The client cannot know this and records
    // its chunk and draw as usual, so the render thread has to notice that there is nothing to
    // draw.
    realVBO.refuseChunks = true;
    fillAndDraw(2);
    EXPECT_EQ(1u, realVBO.drawn.size()) << "the earlier chunk drawn again";
    realVBO.refuseChunks = false;
    fillAndDraw(3);
    ASSERT_EQ(2u, realVBO.drawn.size());
    // The value 3 shows that drawing resumed with the new chunk. The refused one, filled with 2,
    // must not turn up late.
    EXPECT_EQ(3, realVBO.drawn[1].vertices[0]);
}

namespace
{
// Holds the render thread in a viewport at x 77 until the gate opens.
class GatedViewportDevice : public RecordingGfxDevice
{
public:
    GatedViewportDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    void SetViewport(const RectInt& rect) override
    {
        // Only this one x value waits, so other viewports pass with the gate closed. The test has
        // to open the gate before it calls Finish, or both threads would wait for each other.
        while (rect.x == 77 && !gateOpen.load(std::memory_order_acquire))
            std::this_thread::yield();
        RecordingGfxDevice::SetViewport(rect);
    }
    std::atomic<bool> gateOpen{false};
};

// Adds nothing to its base: the test needs only an object whose reference count can be watched.
struct SharedTexturePixels : ThreadSharedObject
{
};
} // namespace

// A texture's shared pixels are released behind the commands before the release, which may still
// read them, and once only: a release made while a display list records goes to the render thread
// directly and is no part of the list.
TEST_F(GfxDeviceClientTest, SharedTextureDataIsReleasedBehindTheCommandsBeforeItAndOnce)
{
    GatedViewportDevice* real = SK_NEW(GatedViewportDevice, kMemGfxDevice)();
    MakeClient(true, real);
    SharedTexturePixels* pixels = SK_NEW(SharedTexturePixels, kMemTexture)();
    // The object starts with one reference, and these two make three, one for each of the releases
    // in the test. The count can then be read after each step while the object still lives.
    pixels->AddRef();
    pixels->AddRef();
    m_Client->SetViewport(RectInt(77, 0, 8, 8));
    // Flush publishes without waiting. The render thread has to reach the gated viewport, but a
    // Finish would never return while the gate is closed.
    m_Client->Flush();
    m_Client->ReleaseSharedTextureData(pixels);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // All three references are still there: the release stands behind the viewport on which the
    // render thread is held. A release made on the calling thread would show 2 already.
    EXPECT_EQ(3, pixels->GetRefCount()) << "released before the render thread passed the commands before it";

    m_Client->BeginRecording();
    m_Client->SetViewport(RectInt(5, 0, 8, 8));
    m_Client->ReleaseSharedTextureData(pixels);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list, nullptr));
    // The list is called twice. If the release had become part of the list, each call would drop a
    // reference, and the count at the end would be wrong or the object gone.
    list->Call(nullptr);
    list->Call(nullptr);
    real->gateOpen.store(true, std::memory_order_release);
    m_Client->Finish();
    // Three references less the one released before the recording and the one released during it
    // leave 1. It is read after Finish, when the render thread has passed both releases.
    EXPECT_EQ(1, pixels->GetRefCount()) << "each release dropped one reference, whatever the list's calls";
    EXPECT_EQ(4u, real->CountOf("SetViewport"));
    GfxDisplayList::Release(list);
    // Without a render thread the release is immediate; the last reference destroys the pixels.
    m_Client->AcquireThreadOwnership();
    m_Client->ReleaseSharedTextureData(pixels);
    m_Client->ReleaseThreadOwnership();
}

namespace
{
// Holds its declaration lookup until the gate opens.
class GatedDeclarationDevice : public RecordingGfxDevice
{
public:
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& channels) override
    {
        // This is set before the wait, so the test knows that the resolve has found no stored
        // answer and is now asking the device.
        asked.store(true, std::memory_order_release);
        while (!gateOpen.load(std::memory_order_acquire))
            std::this_thread::yield();
        return RecordingGfxDevice::GetVertexDeclaration(channels);
    }
    std::atomic<bool> asked{false};
    std::atomic<bool> gateOpen{false};
};
} // namespace

// Two render threads resolve one wrapper for their own devices at once: the one that asked its
// device first but claims a place second must take another place, not the one just claimed.
TEST(ThreadedVertexDeclarationSlots, ARacingResolveForAnotherDeviceClaimsAPlaceOfItsOwn)
{
    ThreadedVertexDeclaration wrapper(PositionNormalLayout());
    GatedDeclarationDevice slow;
    RecordingGfxDevice fast;
    VertexDeclaration* slowAnswer = nullptr;
    std::thread slowThread([&] { slowAnswer = wrapper.Resolve(slow); });
    // The slow resolve has to be inside its device before the fast one starts. Otherwise the fast
    // one could be stored first, and the slow one would see the taken place from the beginning.
    while (!slow.asked.load(std::memory_order_acquire))
        std::this_thread::yield();
    // This resolve runs from start to end while the other is held, so it claims the place that was
    // free when the slow one began.
    VertexDeclaration* fastAnswer = wrapper.Resolve(fast);
    slow.gateOpen.store(true, std::memory_order_release);
    // The join makes slowAnswer readable here, as it is a plain variable written by the other
    // thread.
    slowThread.join();
    ASSERT_NE(nullptr, slowAnswer);
    ASSERT_NE(nullptr, fastAnswer);
    // Both answers have to be found again under their own device. Had the slow resolve written to
    // the place it first saw free, the fast device's entry would be lost.
    EXPECT_EQ(fastAnswer, wrapper.GetReal(fast));
    EXPECT_EQ(slowAnswer, wrapper.GetReal(slow));
    EXPECT_EQ(fastAnswer, wrapper.Resolve(fast));
    // Forgetting one device clears its entry only. The other has to remain, since its device is
    // still in use.
    wrapper.Forget(fast);
    EXPECT_EQ(nullptr, wrapper.GetReal(fast));
    EXPECT_EQ(slowAnswer, wrapper.GetReal(slow));
}
