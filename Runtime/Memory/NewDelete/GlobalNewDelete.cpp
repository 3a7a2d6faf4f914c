// Global operator new/delete routed through the memory manager under label 8 ("NewDelete").
// Linked into every executable unless SKARROW_OVERRIDE_NEW is off (sanitizer builds).
//
// Throwing forms: size 0 is taken as 4; on failure the new-handler is called and the request
// repeated while one is installed, else std::bad_alloc is thrown. Non-throwing forms return null
// (their size is passed unchanged). Alignment is 16, or the std::align_val_t given.
#include <new>
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kNewAlignment = 16;

inline void* NewThrowing(size_t size, size_t alignment, const char* file)
{
    if (size == 0)
        size = 4;
    for (;;)
    {
        void* p = GetMemoryManager().Allocate(size, alignment, kMemNewDelete, 0, file, 0);
        if (p != nullptr)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

inline void* NewNoThrow(size_t size, size_t alignment, const char* file) noexcept
{
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, 0, file, 0);
}

inline void Delete(void* ptr) noexcept
{
    if (ptr != nullptr)
        GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
} // namespace

// Lets tests see whether this file is linked (a weak reference elsewhere resolves to it).
extern "C" bool SkarrowGlobalNewDeleteLinked()
{
    return true;
}

void* operator new(size_t size)
{
    return NewThrowing(size, kNewAlignment, "Overloaded New");
}
void* operator new[](size_t size)
{
    return NewThrowing(size, kNewAlignment, "Overloaded New[]");
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, kNewAlignment, "Overloaded New");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, kNewAlignment, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t al)
{
    return NewThrowing(size, size_t(al), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t al)
{
    return NewThrowing(size, size_t(al), "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, size_t(al), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, size_t(al), "Overloaded New[]");
}

void operator delete(void* ptr) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, size_t) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, size_t) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
