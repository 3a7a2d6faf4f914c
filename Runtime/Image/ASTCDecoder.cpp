/*
 * Decodes a whole ASTC image to 8-bit RGBA through the astcenc library. DecodeASTCImage checks its
 * arguments, fetches the context for the block size, decodes into a tightly packed scratch buffer
 * and copies the rows out. Contexts are created on first use under one setup mutex and kept for
 * later calls. Each block size has its own decode mutex, so images of different sizes can decode
 * in parallel while those of one size take turns.
 */
#include "Runtime/Image/ASTCDecoder.h"
#include <astcenc.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include "Runtime/Image/Internal/ASTCDecoderTesting.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr unsigned kBlockSides[6] = {4, 5, 6, 8, 10, 12};
constexpr size_t kBlockBytes = 16;

struct ContextSlot
{
    std::atomic<astcenc_context*> context{nullptr};
    std::mutex decodeMutex;
};

ContextSlot s_Slots[6];
std::mutex s_SetupMutex;
std::atomic<int32_t> s_ContextCreations{0};
std::atomic<void (*)()> s_SetupHook{nullptr};
// The label of the decoded image before it is copied out (tests point it at a failing allocator).
std::atomic<MemLabelId> s_ScratchLabel{kMemTempAlloc};

void ReportCodecError(const char* file, int line)
{
    ConsolePrintf("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

astcenc_context* GetContext(int sizeIndex)
{
    ContextSlot& slot = s_Slots[sizeIndex];
    if (astcenc_context* context = slot.context.load(std::memory_order_acquire))
        return context;
    // Runs before the lock is taken, so several threads that all saw a null context can be inside
    // the hook together.
    if (void (*hook)() = s_SetupHook.load(std::memory_order_acquire))
        hook();
    std::lock_guard<std::mutex> lock(s_SetupMutex);
    // Another thread may have created the context while this one waited for the lock; without this
    // second look its pointer would be overwritten and leaked.
    if (astcenc_context* context = slot.context.load(std::memory_order_acquire))
        return context;
    const unsigned side = kBlockSides[sizeIndex];
    astcenc_config config;
    if (astcenc_config_init(ASTCENC_PRF_LDR, side, side, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                            &config) != ASTCENC_SUCCESS)
    {
        ReportCodecError(__FILE__, __LINE__);
        return nullptr;
    }
    astcenc_context* context = nullptr;
    if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS || context == nullptr)
    {
        ReportCodecError(__FILE__, __LINE__);
        return nullptr;
    }
    s_ContextCreations.fetch_add(1, std::memory_order_relaxed);
    // The release store pairs with the acquire loads above: a thread that sees the pointer also
    // sees the finished context.
    slot.context.store(context, std::memory_order_release);
    return context;
}
} // namespace

bool DecodeASTCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                     uint8_t* destination, int32_t destinationRowLength, int32_t destinationHeight)
{
    if (format < kTexFormatASTC_RGB_4x4 || format > kTexFormatASTC_RGBA_12x12)
        return false;
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationHeight <= 0 ||
        destinationRowLength < width)
        return false;
    // Six sizes repeat for RGB and RGBA, so an offset of 8 gives index 2, a side of 6.
    const int sizeIndex = (format - kTexFormatASTC_RGB_4x4) % 6;
    const size_t side = kBlockSides[sizeIndex];
    // Partial blocks count as whole ones: a 10x10 image in 4x4 blocks needs 3 * 3 = 9 blocks, or
    // 144 bytes.
    const size_t blocks = ((size_t(width) + side - 1) / side) * ((size_t(height) + side - 1) / side);
    // Dividing the source size avoids an overflow in blocks * 16. Surplus source bytes are
    // accepted and ignored.
    if (sourceSize / kBlockBytes < blocks)
        return false;
    astcenc_context* context = GetContext(sizeIndex);
    if (context == nullptr)
        return false;

    const size_t rowBytes = size_t(width) * 4;
    // Read once, so the buffer is freed with the label it was allocated with even if a test
    // changes the setting meanwhile.
    const MemLabelId label = s_ScratchLabel.load(std::memory_order_relaxed);
    uint8_t* pixels = static_cast<uint8_t*>(
        AllocateWithLabel(rowBytes * size_t(height), kDefaultMemoryAlignment, label, kAllocateMayFail, __FILE__, __LINE__));
    if (pixels == nullptr)
    {
        ConsolePrintf("ASTC: no memory to decode a %dx%d image\n", int(width), int(height));
        return false;
    }
    void* slices[1] = {pixels};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error result;
    {
        std::lock_guard<std::mutex> lock(s_Slots[sizeIndex].decodeMutex);
        result = astcenc_decompress_image(context, source, blocks * kBlockBytes, &image, &identity, 0);
        // The context must be reset before it can take another image, so this happens under the
        // lock and after a failed decode too.
        astcenc_decompress_reset(context);
    }
    if (result != ASTCENC_SUCCESS)
    {
        ReportCodecError(__FILE__, __LINE__);
        FreeWithLabel(pixels, label);
        return false;
    }
    // Surplus rows are dropped. The width needs no clipping, since a row length below it was
    // refused above; the row length counts pixels of 4 bytes.
    const int32_t rows = height < destinationHeight ? height : destinationHeight;
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(destination + size_t(y) * size_t(destinationRowLength) * 4, pixels + size_t(y) * rowBytes,
                    rowBytes);
    FreeWithLabel(pixels, label);
    return true;
}

void SetASTCScratchLabelForTests(MemLabelId label)
{
    s_ScratchLabel.store(label, std::memory_order_relaxed);
}

void SetASTCSetupTestHook(void (*hook)())
{
    s_SetupHook.store(hook, std::memory_order_release);
}

int32_t GetASTCContextCreationCount()
{
    return s_ContextCreations.load(std::memory_order_relaxed);
}

// Call only while no decode is running: the lock holds off context creation, not a decode in
// progress. The emptied slots are filled again on the next use, and the creation count is not
// reset.
void ReleaseASTCContextsForTests()
{
    std::lock_guard<std::mutex> lock(s_SetupMutex);
    for (ContextSlot& slot : s_Slots)
        if (astcenc_context* context = slot.context.exchange(nullptr))
            astcenc_context_free(context);
}
