// Two-level segregated-fit allocator, written for this engine from the published
// description of the algorithm (Masmano et al.; the single-pool layout of its common
// implementation).
#include "Runtime/Memory/tlsf.h"
#include <cstdio>
#include <cstring>

namespace
{
constexpr unsigned kSLLog2 = 5;
constexpr unsigned kSLCount = 1u << kSLLog2;
constexpr unsigned kAlignLog2 = 3;
constexpr size_t kAlign = size_t(1) << kAlignLog2;
constexpr unsigned kFLMax = 30;
constexpr unsigned kFLShift = kSLLog2 + kAlignLog2;
constexpr unsigned kFLCount = kFLMax - kFLShift + 1;
constexpr size_t kSmallBlockSize = size_t(1) << kFLShift;

static_assert(kFLCount == 23, "first-level classes");

struct Block
{
    Block* prevPhys; // valid only while the previous physical block is free
    size_t size;     // payload bytes; bit 0 free, bit 1 previous free
    Block* nextFree; // valid only while this block is free
    Block* prevFree;
};

constexpr size_t kFreeBit = 1, kPrevFreeBit = 2;
constexpr size_t kHeaderOverhead = sizeof(size_t);
constexpr size_t kStartOffset = offsetof(Block, size) + sizeof(size_t);
constexpr size_t kBlockSizeMin = sizeof(Block) - sizeof(Block*);
constexpr size_t kBlockSizeMax = size_t(1) << kFLMax;

struct Control
{
    Block nullBlock;
    uint32_t flBitmap;
    uint32_t slBitmap[kFLCount];
    Block* blocks[kFLCount][kSLCount];
};

inline int Ffs(uint32_t w)
{
    return w ? __builtin_ctz(w) : -1;
}
inline int FlsSize(size_t s)
{
    return s ? 63 - __builtin_clzll(s) : -1;
}

inline size_t BlockSize(const Block* b)
{
    return b->size & ~(kFreeBit | kPrevFreeBit);
}
inline void SetSize(Block* b, size_t s)
{
    b->size = s | (b->size & (kFreeBit | kPrevFreeBit));
}
inline bool IsLast(const Block* b)
{
    return BlockSize(b) == 0;
}
inline bool IsFree(const Block* b)
{
    return (b->size & kFreeBit) != 0;
}
inline void SetFree(Block* b)
{
    b->size |= kFreeBit;
}
inline void SetUsed(Block* b)
{
    b->size &= ~kFreeBit;
}
inline bool IsPrevFree(const Block* b)
{
    return (b->size & kPrevFreeBit) != 0;
}
inline void SetPrevFree(Block* b)
{
    b->size |= kPrevFreeBit;
}
inline void SetPrevUsed(Block* b)
{
    b->size &= ~kPrevFreeBit;
}

inline Block* FromPtr(const void* p)
{
    return reinterpret_cast<Block*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(p)) - kStartOffset);
}
inline void* ToPtr(const Block* b)
{
    return reinterpret_cast<uint8_t*>(const_cast<Block*>(b)) + kStartOffset;
}
inline Block* OffsetToBlock(const void* p, ptrdiff_t off)
{
    return reinterpret_cast<Block*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(p)) + off);
}
inline Block* Next(const Block* b)
{
    return OffsetToBlock(ToPtr(b), ptrdiff_t(BlockSize(b) - kHeaderOverhead));
}
inline Block* LinkNext(Block* b)
{
    Block* n = Next(b);
    n->prevPhys = b;
    return n;
}
inline void MarkAsFree(Block* b)
{
    Block* n = LinkNext(b);
    SetPrevFree(n);
    SetFree(b);
}
inline void MarkAsUsed(Block* b)
{
    SetPrevUsed(Next(b));
    SetUsed(b);
}

inline size_t AlignUp(size_t x, size_t a)
{
    return (x + (a - 1)) & ~(a - 1);
}
inline size_t AlignDown(size_t x, size_t a)
{
    return x - (x & (a - 1));
}
inline uint8_t* AlignPtr(const void* p, size_t a)
{
    uintptr_t v = (reinterpret_cast<uintptr_t>(p) + (a - 1)) & ~uintptr_t(a - 1);
    return reinterpret_cast<uint8_t*>(v);
}

// A request as the pool serves it: rounded to the alignment and at least the least block;
// 0 for 0 or anything the pool can never hold.
inline size_t AdjustRequest(size_t size, size_t align)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    size_t a = AlignUp(size, align);
    if (a >= kBlockSizeMax)
        return 0;
    return a < kBlockSizeMin ? kBlockSizeMin : a;
}

inline void MappingInsert(size_t size, int& fl, int& sl)
{
    if (size < kSmallBlockSize)
    {
        fl = 0;
        sl = int(size / (kSmallBlockSize / kSLCount));
    }
    else
    {
        int f = FlsSize(size);
        sl = int(size >> (f - int(kSLLog2))) ^ int(kSLCount);
        fl = f - int(kFLShift - 1);
    }
}

// Rounds a request up to the next list boundary so that any block in the found list fits.
inline void MappingSearch(size_t size, int& fl, int& sl)
{
    if (size >= kSLCount)
        size += (size_t(1) << (FlsSize(size) - int(kSLLog2))) - 1;
    MappingInsert(size, fl, sl);
}

Block* SearchSuitable(Control* c, int& fl, int& sl)
{
    uint32_t slMap = c->slBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        uint32_t flMap = c->flBitmap & (fl + 1 < 32 ? (~0u << (fl + 1)) : 0u);
        if (flMap == 0)
            return nullptr;
        fl = Ffs(flMap);
        slMap = c->slBitmap[fl];
    }
    sl = Ffs(slMap);
    return c->blocks[fl][sl];
}

void RemoveFree(Control* c, Block* b, int fl, int sl)
{
    Block* prev = b->prevFree;
    Block* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (c->blocks[fl][sl] == b)
    {
        c->blocks[fl][sl] = next;
        if (next == &c->nullBlock)
        {
            c->slBitmap[fl] &= ~(1u << sl);
            if (c->slBitmap[fl] == 0)
                c->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFree(Control* c, Block* b, int fl, int sl)
{
    Block* current = c->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &c->nullBlock;
    current->prevFree = b;
    c->blocks[fl][sl] = b;
    c->flBitmap |= 1u << fl;
    c->slBitmap[fl] |= 1u << sl;
}

void BlockRemove(Control* c, Block* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), fl, sl);
    RemoveFree(c, b, fl, sl);
}

void BlockInsert(Control* c, Block* b)
{
    int fl, sl;
    MappingInsert(BlockSize(b), fl, sl);
    InsertFree(c, b, fl, sl);
}

inline bool CanSplit(const Block* b, size_t size)
{
    return BlockSize(b) >= sizeof(Block) + size;
}

Block* Split(Block* b, size_t size)
{
    Block* remaining = OffsetToBlock(ToPtr(b), ptrdiff_t(size - kHeaderOverhead));
    size_t remainSize = BlockSize(b) - (size + kHeaderOverhead);
    SetSize(remaining, remainSize);
    SetSize(b, size);
    MarkAsFree(remaining);
    return remaining;
}

Block* Absorb(Block* prev, Block* b)
{
    prev->size += BlockSize(b) + kHeaderOverhead;
    LinkNext(prev);
    return prev;
}

Block* MergePrev(Control* c, Block* b)
{
    if (IsPrevFree(b))
    {
        Block* prev = b->prevPhys;
        BlockRemove(c, prev);
        b = Absorb(prev, b);
    }
    return b;
}

Block* MergeNext(Control* c, Block* b)
{
    Block* next = Next(b);
    if (IsFree(next))
    {
        BlockRemove(c, next);
        b = Absorb(b, next);
    }
    return b;
}

void TrimFree(Control* c, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        LinkNext(b);
        SetPrevFree(remaining);
        BlockInsert(c, remaining);
    }
}

void TrimUsed(Control* c, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* remaining = Split(b, size);
        SetPrevUsed(remaining);
        remaining = MergeNext(c, remaining);
        BlockInsert(c, remaining);
    }
}

Block* TrimFreeLeading(Control* c, Block* b, size_t size)
{
    Block* remaining = b;
    if (CanSplit(b, size))
    {
        remaining = Split(b, size - kHeaderOverhead);
        SetPrevFree(remaining);
        LinkNext(b);
        BlockInsert(c, b);
    }
    return remaining;
}

Block* LocateFree(Control* c, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, fl, sl);
    if (fl >= int(kFLCount))
        return nullptr;
    Block* b = SearchSuitable(c, fl, sl);
    if (b != nullptr)
        RemoveFree(c, b, fl, sl);
    return b;
}

void* PrepareUsed(Control* c, Block* b, size_t size)
{
    if (b == nullptr)
        return nullptr;
    TrimFree(c, b, size);
    MarkAsUsed(b);
    return ToPtr(b);
}

void ConstructControl(Control* c)
{
    c->nullBlock.prevPhys = nullptr;
    c->nullBlock.size = 0;
    c->nullBlock.nextFree = &c->nullBlock;
    c->nullBlock.prevFree = &c->nullBlock;
    c->flBitmap = 0;
    for (unsigned i = 0; i < kFLCount; ++i)
    {
        c->slBitmap[i] = 0;
        for (unsigned j = 0; j < kSLCount; ++j)
            c->blocks[i][j] = &c->nullBlock;
    }
}

inline uint8_t* PoolStart(tlsf_t t)
{
    return static_cast<uint8_t*>(t) + sizeof(Control);
}
inline Block* FirstBlock(tlsf_t t)
{
    return OffsetToBlock(PoolStart(t), -ptrdiff_t(kHeaderOverhead));
}

void DefaultWalker(void* ptr, size_t size, int used, void*)
{
    std::printf("\t%p %s size: %zx (%p)\n", ptr, used ? "used" : "free", size,
                static_cast<void*>(FromPtr(ptr)));
}
} // namespace

size_t tlsf_size()
{
    return sizeof(Control);
}
size_t tlsf_pool_overhead()
{
    return 2 * kHeaderOverhead;
}
size_t tlsf_align_size()
{
    return kAlign;
}
size_t tlsf_block_size_min()
{
    return kBlockSizeMin;
}
size_t tlsf_block_size_max()
{
    return kBlockSizeMax;
}
size_t tlsf_pool_size_min()
{
    return sizeof(Control) + 2 * kHeaderOverhead + kBlockSizeMin;
}
size_t tlsf_pool_size_max()
{
    return sizeof(Control) + 2 * kHeaderOverhead + kBlockSizeMax;
}

tlsf_t tlsf_create(void* mem, size_t bytes)
{
    if (mem == nullptr || (reinterpret_cast<uintptr_t>(mem) % kAlign) != 0)
    {
        std::printf("tlsf_create: Memory must be aligned to %zu bytes.\n", kAlign);
        return nullptr;
    }
    if (bytes < tlsf_pool_size_min() || bytes > tlsf_pool_size_max())
    {
        std::printf("tlsf_create: Pool size must be between %zu and %zu bytes.\n", tlsf_pool_size_min(),
                    tlsf_pool_size_max());
        return nullptr;
    }
    Control* c = static_cast<Control*>(mem);
    ConstructControl(c);
    size_t poolBytes = AlignDown(bytes - sizeof(Control) - 2 * kHeaderOverhead, kAlign);
    // The first block's previous-block pointer overlaps the control's last bytes; it is never
    // read because the first block's previous block counts as used.
    Block* b = FirstBlock(mem);
    b->size = 0;
    SetSize(b, poolBytes);
    SetFree(b);
    SetPrevUsed(b);
    BlockInsert(c, b);
    Block* end = LinkNext(b);
    end->size = 0;
    SetUsed(end);
    SetPrevFree(end);
    return mem;
}

void tlsf_release_pool(tlsf_t) {}

void* tlsf_allocate_aligned(tlsf_t tlsf, size_t alignment, size_t size)
{
    Control* c = static_cast<Control*>(tlsf);
    size_t adjust = AdjustRequest(size, kAlign);
    if (adjust == 0)
        return nullptr;
    if (alignment <= kAlign)
        return PrepareUsed(c, LocateFree(c, adjust), adjust);
    if ((alignment & (alignment - 1)) != 0 || alignment >= kBlockSizeMax)
        return nullptr;

    const size_t gapMinimum = sizeof(Block);
    size_t withGap = AdjustRequest(adjust + alignment + gapMinimum, alignment);
    if (withGap == 0)
        return nullptr;
    Block* b = LocateFree(c, withGap);
    if (b != nullptr)
    {
        uint8_t* ptr = static_cast<uint8_t*>(ToPtr(b));
        uint8_t* aligned = AlignPtr(ptr, alignment);
        size_t gap = size_t(aligned - ptr);
        if (gap != 0 && gap < gapMinimum)
        {
            size_t gapRemain = gapMinimum - gap;
            size_t offset = gapRemain > alignment ? gapRemain : alignment;
            aligned = AlignPtr(aligned + offset, alignment);
            gap = size_t(aligned - ptr);
        }
        if (gap != 0)
            b = TrimFreeLeading(c, b, gap);
    }
    return PrepareUsed(c, b, adjust);
}

void tlsf_release(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* c = static_cast<Control*>(tlsf);
    Block* b = FromPtr(ptr);
    MarkAsFree(b);
    b = MergePrev(c, b);
    b = MergeNext(c, b);
    BlockInsert(c, b);
}

void* tlsf_resize(tlsf_t tlsf, void* ptr, size_t alignment, size_t size)
{
    Control* c = static_cast<Control*>(tlsf);
    if (ptr != nullptr && size == 0)
    {
        tlsf_release(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_allocate_aligned(tlsf, alignment, size);

    Block* b = FromPtr(ptr);
    Block* next = Next(b);
    size_t cursize = BlockSize(b);
    size_t combined = cursize + BlockSize(next) + kHeaderOverhead;
    size_t adjust = AdjustRequest(size, kAlign);
    if (adjust == 0)
        return nullptr; // never fits a pool; the block stays as it is
    bool misaligned = alignment > kAlign && (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) != 0;
    if (misaligned || (adjust > cursize && (!IsFree(next) || adjust > combined)))
    {
        void* p = tlsf_allocate_aligned(tlsf, alignment, size);
        if (p != nullptr)
        {
            std::memcpy(p, ptr, cursize < size ? cursize : size);
            tlsf_release(tlsf, ptr);
        }
        return p;
    }
    if (adjust > cursize)
    {
        MergeNext(c, b);
        MarkAsUsed(b);
    }
    TrimUsed(c, b, adjust);
    return ptr;
}

size_t tlsf_payload_size(const void* ptr)
{
    return ptr ? BlockSize(FromPtr(ptr)) : 0;
}

int tlsf_verify(tlsf_t tlsf)
{
    Control* c = static_cast<Control*>(tlsf);
    int status = 0;
    auto check = [&status](bool ok) { status -= ok ? 0 : 1; };
    for (int i = 0; i < int(kFLCount); ++i)
    {
        for (int j = 0; j < int(kSLCount); ++j)
        {
            bool flBit = (c->flBitmap >> i) & 1u;
            bool slBit = (c->slBitmap[i] >> j) & 1u;
            Block* b = c->blocks[i][j];
            if (!flBit)
                check(c->slBitmap[i] == 0);
            if (!slBit)
            {
                check(b == &c->nullBlock);
                continue;
            }
            check(b != &c->nullBlock);
            for (int guard = 0; b != &c->nullBlock && guard < 1 << 24; ++guard, b = b->nextFree)
            {
                int fl, sl;
                check(IsFree(b));
                check(!IsPrevFree(b));
                check(!IsFree(Next(b)));
                check(IsPrevFree(Next(b)));
                check(BlockSize(b) >= kBlockSizeMin);
                MappingInsert(BlockSize(b), fl, sl);
                check(fl == i && sl == j);
            }
        }
    }
    // Physical walk: each block's previous-free bit matches its predecessor.
    Block* prev = nullptr;
    for (Block* b = FirstBlock(tlsf); b && !IsLast(b); b = Next(b))
    {
        if (prev != nullptr)
        {
            check(IsPrevFree(b) == IsFree(prev));
            check(!(IsFree(prev) && IsFree(b))); // free neighbours are always merged
        }
        prev = b;
    }
    return status;
}

void tlsf_visit_blocks(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = DefaultWalker;
    for (Block* b = FirstBlock(tlsf); b && !IsLast(b); b = Next(b))
        walker(ToPtr(b), BlockSize(b), !IsFree(b), user);
}

bool tlsf_pool_contains(tlsf_t tlsf, size_t poolBytes, const void* ptr)
{
    const uint8_t* p = static_cast<const uint8_t*>(ptr);
    const uint8_t* first = static_cast<const uint8_t*>(ToPtr(FirstBlock(tlsf)));
    const uint8_t* end = static_cast<const uint8_t*>(tlsf) + poolBytes;
    return p >= first && p < end;
}
