#include "Runtime/Threads/AtomicTaggedCell.h"

// The 128-bit compare-and-swap instruction is enabled per function, so the rest of the build
// needs no -mcx16. Every x86-64 processor this engine runs on has cmpxchg16b.
#if defined(__x86_64__)
#define SK_CX16 __attribute__((target("cx16")))
#else
#define SK_CX16
#endif

namespace
{
using Word128 = unsigned __int128;

inline Word128 Pack(void* pointer, uint64_t tag)
{
    return (Word128(tag) << 64) | Word128(reinterpret_cast<uintptr_t>(pointer));
}

inline TaggedPointer Unpack(Word128 value)
{
    return TaggedPointer{reinterpret_cast<void*>(uintptr_t(uint64_t(value))), uint64_t(value >> 64)};
}

// The __sync builtins are full barriers and compile to lock cmpxchg16b inline.
SK_CX16 inline Word128 CompareAndSwap(Word128* cell, Word128 expected, Word128 desired)
{
    return __sync_val_compare_and_swap(cell, expected, desired);
}
} // namespace

SK_CX16 void AtomicTaggedCell::Store(void* pointer, uint64_t tag)
{
    Exchange(pointer, tag);
}

SK_CX16 TaggedPointer AtomicTaggedCell::Exchange(void* pointer, uint64_t tag)
{
    const Word128 desired = Pack(pointer, tag);
    const TaggedPointer loaded = Load();
    Word128 current = Pack(loaded.pointer, loaded.tag);
    for (;;)
    {
        const Word128 seen = CompareAndSwap(&m_Value, current, desired);
        if (seen == current)
            return Unpack(current);
        current = seen;
    }
}

SK_CX16 bool AtomicTaggedCell::CompareExchange(TaggedPointer& expected, TaggedPointer desired)
{
    const Word128 want = Pack(expected.pointer, expected.tag);
    const Word128 seen = CompareAndSwap(&m_Value, want, Pack(desired.pointer, desired.tag));
    if (seen == want)
        return true;
    expected = Unpack(seen);
    return false;
}

SK_CX16 bool AtomicTaggedCell::SetIfTagUnchanged(void* pointer, void** link, uint64_t tag)
{
    TaggedPointer current = Load();
    while (current.tag == tag)
    {
        *link = current.pointer;
        if (CompareExchange(current, TaggedPointer{pointer, tag}))
            return true;
    }
    return false;
}
