#pragma once
// Block header of the system-heap allocators (VexelDefaultAllocator, IphoneNewLabelAllocator and
// the large allocations of DynamicHeapAllocator), widened for 64-bit:
//
//   B                         base returned by the system heap
//   [padding: 0xAA bytes ...  | 64-bit padding length]   only when padding != 0
//   P - 16: 32-bit label tag, 32-bit check word 0x5EA1B10C
//   P - 8 : 64-bit (requested size << 1) | has-padding bit
//   P     : user bytes
//
// The allocator obtains size + alignment + 15 bytes (a 16-byte header where a 32-bit layout has a
// 4-byte one and obtains size + alignment + 3); padding = (alignment - 1) AND -(B + 16), so P = B + padding
// + 16. Alignment is at least 16 so that every padding is a multiple of 8 and holds its length word.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Memory/MemoryLabels.h"

namespace SystemHeapBlock
{
constexpr size_t kHeaderSize = 16;
constexpr size_t kMinAlignment = 16;
constexpr uint32_t kCheckWord = 0x5EA1B10Cu;
constexpr uint8_t kPaddingByte = 0xAA;
// Bookkeeping counted per block at the default alignment: alignment + header - 1 (19 = 16 + 4 - 1
// on a 32-bit layout).
constexpr size_t kDefaultOverhead = kMinAlignment + kHeaderSize - 1;
// Largest size a header can describe (one bit goes to the padding flag).
constexpr size_t kMaxSize = SIZE_MAX >> 1;

inline size_t EffectiveAlignment(size_t alignment)
{
    return alignment < kMinAlignment ? kMinAlignment : alignment;
}

// Bytes to obtain from the system for a block; false when the sum does not fit.
inline bool ObtainedSize(size_t size, size_t alignment, size_t& out)
{
    if (size > kMaxSize)
        return false;
    return !__builtin_add_overflow(size, alignment + kHeaderSize - 1, &out);
}

inline size_t PaddingFor(uintptr_t base, size_t alignment)
{
    return (alignment - 1) & (0 - (base + kHeaderSize));
}

inline uint64_t& SizeWord(const void* p)
{
    return *reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 8);
}
inline int32_t& LabelWord(const void* p)
{
    return *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 16);
}
inline uint32_t& CheckWord(const void* p)
{
    return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 12);
}

// Writes the header into a block obtained at base; returns the user pointer.
inline void* WriteHeader(void* base, size_t size, size_t alignment, MemLabelId label = -1)
{
    uintptr_t b = reinterpret_cast<uintptr_t>(base);
    size_t padding = PaddingFor(b, alignment);
    uint8_t* p = static_cast<uint8_t*>(base) + padding + kHeaderSize;
    if (padding != 0)
    {
        std::memset(base, kPaddingByte, padding - 8);
        *reinterpret_cast<uint64_t*>(p - kHeaderSize - 8) = padding;
    }
    SizeWord(p) = (uint64_t(size) << 1) | (padding != 0 ? 1u : 0u);
    LabelWord(p) = label;
    CheckWord(p) = kCheckWord;
    return p;
}

inline size_t GetSize(const void* p)
{
    return size_t(SizeWord(p) >> 1);
}

inline size_t GetPadding(const void* p)
{
    if ((SizeWord(p) & 1u) == 0)
        return 0;
    return size_t(*reinterpret_cast<const uint64_t*>(static_cast<const uint8_t*>(p) - kHeaderSize - 8));
}

inline void* GetBase(const void* p)
{
    return static_cast<uint8_t*>(const_cast<void*>(p)) - kHeaderSize - GetPadding(p);
}
} // namespace SystemHeapBlock
