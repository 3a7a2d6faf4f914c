/*
 * Checks compute programs on the Metal test device, from creation to dispatch. Each test packs a
 * kernel and its threadgroup size into a blob, creates a program from it and compares what the
 * device logs or records with the expected text. Dispatches follow one order: set the program,
 * update constants and resources where needed, then dispatch. The capability flag is global state
 * that the fixture switches on and the creation test toggles.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

namespace
{
// A compute blob: the source, then the threadgroup size.
std::vector<uint8_t> ComputeBlob(const char* source, int32_t x, int32_t y, int32_t z)
{
    // The source goes in without its terminating zero, so the threadgroup size is exactly the last
    // 12 bytes of the blob.
    std::vector<uint8_t> blob(source, source + std::strlen(source));
    const int32_t size[3] = {x, y, z};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(size);
    blob.insert(blob.end(), bytes, bytes + sizeof(size));
    return blob;
}
const char kKernel[] = "kernel void computeMain(uint3 id [[thread_position_in_grid]]) {}\n";

// The device makes no compute program while hasComputeShaders is off, so the fixture turns it on
// for each test.
class MetalComputeTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        GetGraphicsCaps().hasComputeShaders = true;
    }
};
} // namespace

TEST_F(MetalComputeTest, ProgramsAreRefusedWithoutComputeOrWithTooLargeThreadgroups)
{
    struct Case
    {
        const char* source;
        int32_t x, y, z;
        const char* message; // null: the program is made
    };
    // The second case asks for 32 * 32 * 2 = 2048 threads, above the limit of 512; the first needs
    // only 8 * 8 * 1 = 64. The last two fail at different stages: one compiles but lacks
    // computeMain, the other gives no library.
    const Case cases[] = {
        {kKernel, 8, 8, 1, nullptr},
        {kKernel, 32, 32, 2,
         "Metal: Compute shader has 2048 threads in a threadgroup which is more than the supported max of "
         "512 "
         "in this device"},
        {"kernel void other() {}\n", 8, 8, 1, "Metal: Failed to get shader entry point"},
        {"int x;\n", 8, 8, 1, "Metal: Failed to create compute library"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case keeps a message of an earlier case from satisfying this one.
        ConsoleCapture console;
        const std::vector<uint8_t> blob = ComputeBlob(c.source, c.x, c.y, c.z);
        ComputeProgramHandle program = m_Device->CreateComputeProgram(blob.data(), uint32_t(blob.size()));
        EXPECT_EQ(c.message == nullptr, program != 0) << c.source;
        if (c.message != nullptr)
        {
            EXPECT_NE(std::string::npos, console.Text().find(c.message)) << console.Text();
        }
        // Destroying also has to clear the caller's handle, and it must accept the zero handle of
        // a refused program.
        m_Device->DestroyComputeProgram(program);
        EXPECT_EQ(0u, program);
    }
    // A refused program leaves no pipeline behind.
    EXPECT_EQ(0u, m_Device->GetComputePipelineCount());

    GetGraphicsCaps().hasComputeShaders = false;
    const std::vector<uint8_t> blob = ComputeBlob(kKernel, 8, 8, 1);
    EXPECT_EQ(0u, m_Device->CreateComputeProgram(blob.data(), uint32_t(blob.size())));
    LogCapture log;
    GetGraphicsCaps().hasComputeShaders = true;
    // Eleven bytes are one short of the three 32-bit sizes. The capability is on again, so the
    // refusal comes from the length alone.
    EXPECT_EQ(0u, m_Device->CreateComputeProgram(blob.data(), 11));
    EXPECT_TRUE(log.Contains("it has no threadgroup size"));
}

// A dispatch: the pass ends, a compute encoder takes the pipeline, the constant blocks at their
// positions in the list, the textures and buffers, then the threadgroups; the encoder ends with it.
TEST_F(MetalComputeTest, ADispatchBindsItsResourcesAndEndsItsEncoder)
{
    const std::vector<uint8_t> blob = ComputeBlob(kKernel, 4, 2, 1);
    ComputeProgramHandle program = m_Device->CreateComputeProgram(blob.data(), uint32_t(blob.size()));
    ASSERT_NE(0u, program);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    m_Device->UploadTexture2D(300, kTexDim2D, pixels.data(), uint32_t(pixels.size()), 4, 4, 4, 1, 0, 0, 0);
    m_Device->SetTextureName(300, "t300");
    m_Device->CreateComputeBuffer(31, 4, 4, 0);
    m_Device->CreateComputeBuffer(32, 4, 4, 2); // with a counter
    // Opens a render pass so that the check after SetComputeProgram shows that setting the program
    // closes it.
    m_Device->EnsureRenderPass();

    m_Device->SetComputeProgram(program);
    EXPECT_FALSE(m_Device->IsRenderPassOpen());
    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Block 0 takes floats 1 to 4 and block 1 floats 5 to 8; block 2 starts at offset 0 again and
    // so shares the bytes of block 0. The bind index of -1 leaves block 1 unbound. The others land
    // at their list positions 0 and 2, not at 5 and 0.
    const uint32_t sizes[3] = {16, 16, 16};
    const uint32_t offsets[3] = {0, 16, 0};
    const int32_t bindIndices[3] = {5, -1, 0};
    m_Device->UpdateComputeConstantBuffers(3, nullptr, 0, reinterpret_cast<const uint8_t*>(constants), sizes,
                                           offsets, bindIndices);
    const int32_t textures[1] = {300};
    // 0x20003 & 0xFFFF is 3, the unit that both the texture and its sampler are expected at.
    const int32_t units[1] = {0x20003}; // unit in the low 16 bits
    const ComputeBufferID buffers[1] = {31};
    const int32_t bindings[1] = {1};
    const ComputeBufferID randomWriteBuffers[2] = {32, 0};
    const int32_t randomWriteTextures[2] = {0, 300};
    // The top bit marks a texture target: 0x80000004 binds texture 300 at unit 4, while the plain
    // 2 binds buffer 32 at index 2.
    const int32_t randomWriteIndices[2] = {2, int32_t(0x80000004u)};
    m_Device->UpdateComputeResources(1, textures, units, 1, buffers, bindings, 2, randomWriteBuffers,
                                     randomWriteTextures, randomWriteIndices);
    m_Device->DispatchComputeProgram(program, 3, 2, 1);

    const ConstantRingMetal& ring = m_Device->GetConstantRing();
    const uint8_t* contents = static_cast<const uint8_t*>(ring.GetCurrentBuffer()->contents());
    float first[4], third[4];
    std::memcpy(first, contents + ring.GetOffset(0, 0), sizeof(first));
    std::memcpy(third, contents + ring.GetOffset(0, 2), sizeof(third));
    EXPECT_EQ(1.0f, first[0]);
    EXPECT_EQ(1.0f, third[0]); // its own bytes at offset 0
    std::vector<std::string> commands = CurrentCommands();
    // The comparison runs from here to the end of the list, so endEncoding must also be the last
    // command recorded.
    const auto begin = std::find(commands.begin(), commands.end(), "compute.begin");
    ASSERT_NE(commands.end(), begin);
    const std::vector<std::string> expected = {
        "compute.begin",
        "compute.setBuffer obj " + std::to_string(ring.GetOffset(0, 0)) + " 0",
        "compute.setBuffer obj " + std::to_string(ring.GetOffset(0, 2)) + " 2",
        "compute.setComputePipelineState computeMain",
        "compute.setTexture t300 3",
        "compute.setSamplerState obj 3",
        "compute.setBuffer obj 0 1",
        "compute.setBuffer obj 0 2",
        "compute.setTexture t300 4",
        "compute.setSamplerState obj 4",
        "compute.dispatchThreadgroups 3 2 1 / 4 2 1",
        "compute.endEncoding",
    };
    EXPECT_EQ(expected, std::vector<std::string>(begin, commands.end()));

    // The random-write buffer was written by this command buffer: reading it commits and waits.
    const uint64_t committed = m_Queue->CommittedCount();
    uint32_t back[4];
    m_Device->GetComputeBufferData(32, back, sizeof(back));
    // Exactly one commit is expected, and a new command buffer must be in place afterwards for
    // further work.
    EXPECT_EQ(committed + 1, m_Queue->CommittedCount());
    EXPECT_TRUE(m_Device->GetCurrentCommandBuffer());
    m_Device->DestroyComputeProgram(program);
}

// An indirect dispatch reads its group counts on the CPU, behind the buffer's counter.
TEST_F(MetalComputeTest, AnIndirectDispatchReadsItsGroupCountsFromTheBuffer)
{
    const std::vector<uint8_t> blob = ComputeBlob(kKernel, 8, 1, 1);
    ComputeProgramHandle program = m_Device->CreateComputeProgram(blob.data(), uint32_t(blob.size()));
    ASSERT_NE(0u, program);
    m_Device->CreateComputeBuffer(40, 6, 4, 4); // a counter, then six words
    // Byte offset 12 is word 3, so the group counts are 5, 6 and 7. They are the last 12 of the 24
    // data bytes, the furthest offset that still fits.
    const uint32_t arguments[6] = {0, 0, 0, 5, 6, 7};
    m_Device->SetComputeBufferData(40, arguments, sizeof(arguments));
    m_Device->SetComputeProgram(program);
    m_Device->DispatchComputeProgramIndirect(program, 40, 12);
    EXPECT_TRUE(Recorded("compute.dispatchThreadgroups 5 6 7 / 8 1 1"));
    LogCapture log;
    // The program is set again because the first dispatch ended its encoder.
    m_Device->SetComputeProgram(program);
    // The arguments would end at 16 + 12 = 28, past the 24 bytes of data. The counter in front
    // does not count as room.
    m_Device->DispatchComputeProgramIndirect(program, 40, 16);
    EXPECT_TRUE(log.Contains("12 bytes of arguments at offset 16 lie outside compute buffer 40"));
    m_Device->DestroyComputeProgram(program);
}
