// Drives the asynchronous texture upload with arbitrary side files and requests: the input's first
// word sizes the side file (its bytes follow the request records, repeated), then records of 16
// bytes give each request its width, height, format, mip count, kind (2D, converted 2D with a
// second texture, cubemap), file offset and the image size as a serialized file would claim it.
// Every request must finish (uploaded or refused) within a bounded number of steps, every upload
// must read only the bytes it names, and the ring buffer never grows past what the limit allows.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Engine/Engine.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Aborts with the failed condition's line.
void CheckAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "AsyncUploadFuzzer: check at line %d failed\n", line);
    std::abort();
}
// A macro rather than a plain call, so that __LINE__ expands where the check stands and the
// message names the failed check instead of this helper.
#define Check(condition) CheckAt((condition), __LINE__)

// A device that draws nothing and touches every byte it is handed, so that a read past the data
// shows up under the address sanitizer.
class TouchingDevice : public GfxDevice
{
public:
    // Gives the loaded bytes a use outside the loop, so the reads have a result. It is unsigned,
    // so a long sum just wraps.
    uint32_t checksum = 0;
    // Null data reads nothing whatever size says; with data present, each byte up to size is
    // loaded one at a time.
    void Touch(const uint8_t* data, uint64_t size)
    {
        for (uint64_t i = 0; data != nullptr && i < size; ++i)
            checksum += data[i];
    }
    // An upload may come without data, which passes. With data, dataSize has to cover the whole
    // mip chain: a 4x4 RGBA32 image with 3 mips needs 64 + 16 + 4 = 84 bytes. The comparison is in
    // 64 bits so that a dataSize above INT32_MAX doesn't turn negative.
    void UploadTexture2D(int32_t, int32_t, const uint8_t* data, uint32_t dataSize, int32_t width,
                         int32_t height, int32_t format, int32_t mipCount, uint32_t, int32_t,
                         int32_t) override
    {
        Check(data == nullptr || ComputeMipChainSize(width, height, format, mipCount) <= int64_t(dataSize));
        Touch(data, dataSize);
    }
    // faceDataSize counts one face, so the chain is checked against a single face while the touch
    // covers all six. The product is widened first: six faces of 0x30000000 bytes would wrap in 32
    // bits.
    void UploadTextureCube(int32_t, const uint8_t* data, uint32_t faceDataSize, int32_t size, int32_t format,
                           int32_t mipCount, uint32_t, int32_t) override
    {
        Check(data == nullptr || ComputeMipChainSize(size, size, format, mipCount) <= int64_t(faceDataSize));
        Touch(data, uint64_t(faceDataSize) * 6);
    }
    // From here on the overrides only satisfy the interface: work is dropped, and getters and
    // creators answer null, false, zero or an empty rectangle unless a plain answer is needed to
    // keep a caller going.
    void Clear(uint32_t, const float[4], float, int32_t) override {}
    const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc&) override { return nullptr; }
    const DeviceDepthState* CreateDepthState(const GfxDepthStateDesc&) override { return nullptr; }
    const DeviceStencilState* CreateStencilState(const GfxStencilStateDesc&) override { return nullptr; }
    const DeviceRasterState* CreateRasterState(const GfxRasterStateDesc&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int32_t) override {}
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() const override { return false; }
    void SetUserBackfaceMode(bool) override {}
    void SetForceCullMode(GfxCullMode) override {}
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWindingInverted(bool) override {}
    void SetViewport(const RectInt&) override {}
    RectInt GetViewport() const override { return RectInt(); }
    void SetScissorRect(const RectInt&) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return RectInt(); }
    void SetTextures(ShaderStage, int, const GfxTextureBinding*) override {}
    void SetTextureParams(int32_t, int32_t, int32_t, int32_t, int32_t, float, bool, int32_t, int32_t) override
    {
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet&) override {}
    void SetShadersMainThread(GpuProgram* const[kShaderStageCount],
                              const GpuProgramParameters* const[kShaderStageCount],
                              const uint8_t* const[kShaderStageCount]) override
    {
    }
    bool IsShaderActive(ShaderStage) const override { return false; }
    void DestroySubProgram(ShaderSubProgram*) override {}
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) const override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return nullptr; }
    int GetActiveRenderTargetCount() const override { return 0; }
    // Not zero like its neighbours: the device adds no fields of its own to a surface, so the base
    // type's size is the right one.
    size_t GetRenderSurfaceSize(bool) const override { return sizeof(RenderSurfaceBase); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int32_t) override { return false; }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, int32_t) override { return false; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override {}
    void UpdateRenderSurfaceFlags(RenderSurfaceBase*, uint32_t, uint32_t) override {}
    void UploadTextureSubData2D(int32_t, const uint8_t*, uint32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t, int32_t) override
    {
    }
    void UploadTexture3D(int32_t, const uint8_t*, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         uint32_t) override
    {
    }
    void DeleteTexture(int32_t) override {}
    bool IsFrameAllowed() const override { return true; }
    void BeginFrame() override {}
    void EndFrame() override {}
    void PresentFrame() override {}
    bool IsValidState() const override { return true; }
    void Finish() override {}
    bool CaptureScreenshot(int32_t, int32_t, int32_t, int32_t, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        return false;
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int32_t, int32_t, int32_t,
                               int32_t) override
    {
    }
    void BeforeDrawCall() override {}
    void ReloadResources() override {}
    DynamicVBO* CreateDynamicVBO() override { return nullptr; }
    void SetRenderTargets(const RenderTargetSetup&) override {}
};

// Takes the next value in the machine's byte order and moves both data and size past it. When
// fewer than sizeof(T) bytes are left it copies those and leaves the rest of the value zero, so it
// can't read past the input. The memcpy also allows any alignment.
template <class T> T Take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// Uncompressed and block-compressed formats are mixed so that converted requests take both
// branches of the decoded format below. A record picks an entry modulo the array's length, so
// adding or reordering entries changes what existing inputs mean.
const int32_t kFormats[] = {kTexFormatAlpha8,   kTexFormatRGB24,           kTexFormatRGBA32,
                            kTexFormatRGB565,   kTexFormatRGBAHalf,        kTexFormatDXT1,
                            kTexFormatETC_RGB4, kTexFormatASTC_RGB_4x4 + 3};

// Global because the exit handler's lambda captures nothing, and because requests hold a pointer
// into this string: it must not change once the first input runs.
std::string g_File;
TouchingDevice* g_Device = nullptr;
} // namespace

// libFuzzer calls this once, before the first input; the engine, device and file name made here
// are then shared by all inputs of the process.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Services: the asynchronous reader and the job workers.
    EngineStartOptions options;
    options.level = kEngineLevelServices;
    Check(StartEngine(options));
    // Set by hand, well above the 2047 that a record can ask for as a side.
    GetGraphicsCaps().maxTextureSize = 16384;
    const char* temporary = std::getenv("TMPDIR");
    // The process id keeps fuzzers running side by side from overwriting each other's file. An
    // empty TMPDIR counts as unset, otherwise the file would land in the root directory.
    g_File = std::string(temporary != nullptr && *temporary != 0 ? temporary : "/tmp") +
             "/async-upload-fuzz-" + std::to_string(getpid()) + ".resS";
    // The side file is rewritten for every input; it goes when the fuzzer exits.
    std::atexit([] { std::remove(g_File.c_str()); });
    g_Device = new TouchingDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The size word must be whole. An input of 4 to 19 bytes still writes a side file but leaves
    // less than one record, so no request is queued.
    if (size < 4)
        return 0;
    const uint8_t* input = data;
    size_t remaining = size;
    const uint32_t fileSize = Take<uint32_t>(input, remaining) % (1u << 20);
    // The side file: the rest of the input, repeated.
    {
        std::vector<uint8_t> bytes(fileSize);
        // input already stands at the first record, so the file begins with the records' own
        // bytes. With nothing left after the size word a counting pattern is used, which also
        // avoids a modulo by zero.
        for (uint32_t i = 0; i < fileSize; ++i)
            bytes[i] = remaining != 0 ? input[i % remaining] : uint8_t(i);
        FILE* file = std::fopen(g_File.c_str(), "wb");
        Check(file != nullptr);
        if (fileSize != 0)
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Closing flushes the buffered bytes, so it has to come before any request is queued
        // against the file.
        std::fclose(file);
    }
    // A new manager for each input, so the peak size and the tickets checked below belong to this
    // input alone.
    AsyncUploadManager manager;
    std::vector<AsyncUploadTicket> tickets;
    // The Takes below add up to 16 bytes (2 + 2 + 1 + 1 + 1 + 1 + 4 + 4), so a record is never cut
    // short. Change the 16 together with them.
    for (int i = 0; i < 12 && remaining >= 16; ++i)
    {
        const uint16_t width = Take<uint16_t>(input, remaining) % 2048;
        const uint16_t height = Take<uint16_t>(input, remaining) % 2048;
        const uint8_t formatIndex = Take<uint8_t>(input, remaining);
        const uint8_t mips = Take<uint8_t>(input, remaining);
        const uint8_t kind = Take<uint8_t>(input, remaining) % 3;
        const uint8_t images = Take<uint8_t>(input, remaining);
        const uint32_t offset = Take<uint32_t>(input, remaining);
        // Left as it comes, negative and huge values included: it stands for a size that the
        // file's contents needn't bear out.
        const int32_t claimed = Take<int32_t>(input, remaining);
        const int32_t format = kFormats[formatIndex % (sizeof(kFormats) / sizeof(kFormats[0]))];
        AsyncUploadRequest& request = *manager.GetFreeRequest();
        // The loop that waits rebuilds this ID from the ticket's index, which works because each
        // record pushes exactly one ticket. With at most 12 records the two ID ranges can't meet.
        request.textureID = 100 + i;
        request.secondTextureID = 200 + i;
        request.width = request.dataWidth = width;
        // Cube faces are square, so the height is ignored for them, though its bytes are still
        // consumed to keep the record layout the same.
        request.height = request.dataHeight = kind == 2 ? width : height;
        request.sourceFormat = format;
        request.imageSize = claimed;
        request.faceSize = claimed / 6;
        request.imageCount = 1 + images % 2;
        request.path = g_File.c_str();
        // Reaches up to 63 bytes past the end, so some reads start at or beyond it: a file of 1000
        // bytes gives offsets 0 to 1063. The 64 also keeps the divisor above zero for an empty
        // file.
        request.fileOffset = offset % (fileSize + 64);
        // The mip count runs from 1 to 12, one more than the 11 levels a side of 2047 can have.
        // The last argument is true just when there is more than one mip: mips 12 gives 1 and
        // false, 13 gives 2 and true.
        request.SetFields(1 + mips % 12, 1, kind == 2 ? 4 : 2, 0, 1, 0, 0, mips % 12 != 0);
        if (kind == 1)
        {
            request.flags |= kAsyncUploadConvert | kAsyncUploadSecondTexture;
            for (AsyncUploadImages* set : {&request.decodedImage, &request.sourceFormatImage})
            {
                // Rounds up to whole 4x4 blocks: 5 becomes 8, 8 stays 8 and 0 stays 0.
                set->width = (width + 3) & ~3;
                set->height = (height + 3) & ~3;
                set->imageCount = request.imageCount;
                // Only the decoded set of a compressed source becomes RGBA32; in the other cases
                // both sets keep the source format.
                set->format = set == &request.decodedImage && IsCompressedTextureFormat(format)
                                  ? kTexFormatRGBA32
                                  : format;
                // Unlike the claimed size, these sizes follow from the dimensions. The chain is
                // computed in 64 bits and clamped, so narrowing can't make it negative.
                const int64_t bytes =
                    ComputeMipChainSize(set->width, set->height, set->format, request.GetMipCount());
                set->imageSize = bytes < INT32_MAX ? int32_t(bytes) : INT32_MAX;
            }
        }
        tickets.push_back(manager.QueueUploadRequest(request));
    }
    // Every request finishes (a hang is the fuzzer's timeout); the ring stays within the limit.
    const int32_t bufferMB = 1 + int32_t(size % 3);
    for (size_t i = 0; i < tickets.size(); ++i)
    {
        manager.SyncAsyncResourceUpload(*g_Device, int32_t(100 + i), tickets[i], bufferMB);
        Check(AsyncUploadManager::IsTicketFinished(tickets[i]));
        // Checked after each wait against a bound that doesn't depend on bufferMB. Testing the
        // peak rather than the current size also catches growth that has already been undone.
        Check(manager.GetPeakRingBufferSize() <= 4u * kMaxAsyncUploadReadBytes);
    }
    // The next step finds the manager idle and frees the ring.
    manager.AsyncResourceUpload(*g_Device, 1000, bufferMB, 0);
    Check(manager.GetRingBuffer() == nullptr);
    return 0;
}
