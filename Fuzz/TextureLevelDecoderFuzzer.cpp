// Feeds the software texture decoders (through the decoder entry point and the whole-image
// adapter) levels of any size, each side and the destination's row length and height taken from
// the whole 32-bit range, into a destination of exactly the size they describe: a decoder that
// writes a byte outside it (a row step or size computed in 32 bits, a block on the edge) is caught.
// Small destinations are heap blocks the address sanitizer bounds; larger ones (rows of up to 2^31
// pixels) are reserved address space whose untouched pages cost nothing, ending at the exact size
// against an inaccessible page.
#include <sys/mman.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// The compressed formats with a decoder, and a few without one.
const int32_t kFormats[] = {10, 11, 12, 24, 30, 31, 32, 33, 34, 35, 41, 42, 43, 44, 45,
                            46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};

// Heap destinations up to this size; reserved ones up to the next (the adapter fills its whole
// destination, so it gets heap destinations only).
constexpr uint64_t kMaxHeapBytes = uint64_t(64) << 20;
constexpr uint64_t kMaxReservedBytes = uint64_t(64) << 30;

int32_t ReadInt(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, 4);
    return int32_t(value);
}

// A destination of exactly `bytes` bytes with no accessible byte before or after it.
class ExactDestination
{
public:
    explicit ExactDestination(uint64_t bytes)
    {
        if (bytes <= kMaxHeapBytes)
        {
            m_Heap = static_cast<uint8_t*>(std::malloc(bytes == 0 ? 1 : size_t(bytes)));
            m_Data = m_Heap;
            return;
        }
        const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
        const uint64_t rounded = (bytes + page - 1) / page * page;
        m_MappedBytes = size_t(rounded + 2 * page);
        void* mapped =
            mmap(nullptr, m_MappedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED)
            return;
        m_Mapped = static_cast<uint8_t*>(mapped);
        if (mprotect(m_Mapped + page, size_t(rounded), PROT_READ | PROT_WRITE) != 0)
            return;
        m_Data = m_Mapped + page + (rounded - bytes);
    }
    ~ExactDestination()
    {
        std::free(m_Heap);
        if (m_Mapped != nullptr)
            munmap(m_Mapped, m_MappedBytes);
    }
    ExactDestination(const ExactDestination&) = delete;
    ExactDestination& operator=(const ExactDestination&) = delete;

    uint8_t* Data() const { return m_Data; }

private:
    uint8_t* m_Heap = nullptr;
    uint8_t* m_Mapped = nullptr;
    size_t m_MappedBytes = 0;
    uint8_t* m_Data = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Format, level width and height, destination row length and height, mode; then the blocks.
    if (size < 18)
        return 0;
    const int32_t format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int32_t width = ReadInt(data + 1);
    const int32_t height = ReadInt(data + 5);
    const int32_t rowLength = ReadInt(data + 9);
    const int32_t destinationHeight = ReadInt(data + 13);
    const bool adapter = (data[17] & 1) != 0;
    const int32_t destinationFormat = (data[17] & 2) != 0 ? kTexFormatRGBAHalf : kTexFormatRGBA32;
    const uint8_t* blocks = data + 18;
    const size_t blockBytes = size - 18;

    const uint64_t pixelBytes = adapter && destinationFormat == kTexFormatRGBAHalf ? 8 : 4;
    uint64_t destinationBytes = 0;
    if (rowLength > 0 && destinationHeight > 0)
    {
        // Both below 2^31: the product of the three fits in 66 bits, so compare by division.
        const uint64_t limit = adapter ? kMaxHeapBytes : kMaxReservedBytes;
        if (uint64_t(rowLength) > limit / pixelBytes / uint64_t(destinationHeight))
            return 0;
        destinationBytes = uint64_t(rowLength) * uint64_t(destinationHeight) * pixelBytes;
    }
    ExactDestination destination(destinationBytes);
    if (destination.Data() == nullptr)
        return 0;
    if (adapter)
    {
        DecompressTextureImage(format, destinationFormat, width, height, blocks, blockBytes, rowLength,
                               destinationHeight, destination.Data());
        return 0;
    }
    if (!DecompressNativeTextureFormat(format, width, height, blocks, blockBytes, rowLength,
                                       destinationHeight, destination.Data()))
        return 0;
    // The rows must be those of the same level decoded with packed rows: a row step computed wrongly
    // (rows overlapping inside the destination) shows here even where it stays inside.
    const int32_t rows = height < destinationHeight ? height : destinationHeight;
    const size_t rowBytes = size_t(width) * 4;
    if (rowBytes * size_t(rows) > kMaxHeapBytes)
        return 0;
    std::vector<uint8_t> packed(rowBytes * size_t(rows));
    if (!DecompressNativeTextureFormat(format, width, height, blocks, blockBytes, width, rows, packed.data()))
        abort();
    for (int32_t row = 0; row < rows; ++row)
        if (std::memcmp(destination.Data() + uint64_t(row) * uint64_t(rowLength) * 4,
                        packed.data() + row * rowBytes, rowBytes) != 0)
            abort();
    return 0;
}
