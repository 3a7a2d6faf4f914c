/*
 * Backs labelled new-expressions, turning a null from NewWithLabel into std::bad_alloc and freeing
 * under the tag's label.
 */
#include "Runtime/Memory/Memory.h"

void* operator new(size_t size, const LabelNewTag& tag)
{
    void* p = NewWithLabel(size, tag.label, tag.alignment, tag.file, tag.line);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* ptr, const LabelNewTag& tag) noexcept
{
    DeleteWithLabel(ptr, tag.label);
}
