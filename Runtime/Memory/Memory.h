#pragma once
// The engine's labelled allocation API. Every allocation names a memory label (MemoryLabels.h)
// and its call site; the memory manager routes it to the allocator serving that label.
//
//   void* p = SK_MALLOC(kMemDefault, 256);          SK_FREE(kMemDefault, p);
//   Foo* f = SK_NEW(Foo, kMemBaseObject)(args);     SK_DELETE(f, kMemBaseObject);
//
// Alignment is widened to at least 16 by the manager. Options bit 0 (kAllocateMayFail) lets
// an allocation fail with null and no out-of-memory report.
#include <cstddef>
#include <cstdint>
#include <new>
#include "Runtime/Memory/MemoryLabels.h"

enum AllocateOptions : uint32_t
{
    kAllocateOptionNone = 0,
    kAllocateMayFail = 1u << 0,
};

constexpr size_t kDefaultMemoryAlignment = 16;

void* AllocateWithLabel(size_t size, size_t alignment, MemLabelId label, uint32_t options, const char* file,
                        int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, uint32_t options,
                          const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelId label);
// `count` blocks of `size` bytes in one request (MemoryManager::AllocateRun): answers how many were
// made into `blocks`, all of them unless memory ran out. Each block is freed with FreeWithLabel on
// its own, in any order.
size_t AllocateRunWithLabel(size_t size, size_t alignment, MemLabelId label, size_t count, void** blocks,
                            uint32_t options, const char* file, int line);

// The allocation behind labelled new-expressions (options 0: failure is reported, then
// std::bad_alloc is thrown by the new-expression helpers below).
void* NewWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line);
void DeleteWithLabel(void* ptr, MemLabelId label);

// Placement tag for labelled new-expressions. The matching placement delete releases the
// memory under the same label when a constructor throws.
struct LabelNewTag
{
    MemLabelId label;
    size_t alignment;
    const char* file;
    int line;
};

void* operator new(size_t size, const LabelNewTag& tag);
void operator delete(void* ptr, const LabelNewTag& tag) noexcept;

// Labelled new-expression that may fail: the allocation uses the may-fail option, so exhaustion
// gives a null result (the constructor does not run) with no report and no exception.
struct LabelNewMayFailTag
{
    MemLabelId label;
    size_t alignment;
    const char* file;
    int line;
};

void* operator new(size_t size, const LabelNewMayFailTag& tag) noexcept;
void operator delete(void* ptr, const LabelNewMayFailTag& tag) noexcept;

template <class T> inline void DestroyWithLabel(T* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    DeleteWithLabel(const_cast<void*>(static_cast<const volatile void*>(ptr)), label);
}

#define SK_MALLOC(label, size) AllocateWithLabel((size), kDefaultMemoryAlignment, (label), 0, __FILE__, __LINE__)
#define SK_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (align), (label), 0, __FILE__, __LINE__)
#define SK_REALLOC(label, ptr, size) \
    ReallocateWithLabel((ptr), (size), kDefaultMemoryAlignment, (label), 0, __FILE__, __LINE__)
#define SK_FREE(label, ptr) FreeWithLabel((ptr), (label))
#define SK_NEW(T, label) new (LabelNewTag{(label), alignof(T), __FILE__, __LINE__}) T
#define SK_NEW_MAYFAIL(T, label) new (LabelNewMayFailTag{(label), alignof(T), __FILE__, __LINE__}) T
#define SK_DELETE(ptr, label) DestroyWithLabel((ptr), (label))
