/*
 * Forwards RapidJSON's allocation calls to kMemTempAlloc, handling zero sizes itself.
 */
#include "Runtime/Serialize/JSONTypes.h"
#include "Runtime/Memory/Memory.h"

void* JSONTempAllocator::Malloc(size_t size)
{
    if (size == 0)
        return nullptr;
    return SK_MALLOC(kMemTempAlloc, size);
}

void* JSONTempAllocator::Realloc(void* original, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        Free(original);
        return nullptr;
    }
    // The original may be null here, as when JSONWrite first grows its text.
    return SK_REALLOC(kMemTempAlloc, original, newSize);
}

void JSONTempAllocator::Free(void* pointer)
{
    if (pointer != nullptr)
        SK_FREE(kMemTempAlloc, pointer);
}
