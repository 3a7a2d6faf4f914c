#pragma once
// The insertion step shared by the process-wide string registries (shader property names, shader
// tags): a string map from private key copies to ids, guarded by a ReadWriteLock.
//
// InternString looks text up under the read lock; on a miss it copies the text (label, 16-byte
// alignment), calls the test hook (when set) with no lock held, takes the write lock and looks
// again: when another thread inserted the text meanwhile its id is returned and the copy freed,
// otherwise newID(copy) chooses the id (and may record the copy) and the pair is inserted. The id
// kInternStringRefused (-1, which no registry hands out) from newID refuses the text: the copy is
// freed, nothing is inserted and -1 is returned. Other negative ids are ids like any other.
#include <cstdint>
#include <cstring>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/ReadWriteLock.h"

constexpr int32_t kInternStringRefused = -1;

template <class Map, class NewID>
int32_t InternString(ReadWriteLock& lock, Map& map, const char* text, MemLabelId label, void (*hook)(),
                     NewID&& newID)
{
    {
        ReadWriteLock::AutoReadLock read(lock);
        const auto found = map.find(text);
        if (found != map.end())
            return found->second;
    }
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(SK_MALLOC_ALIGNED(label, size, 16));
    std::memcpy(copy, text, size);
    if (hook != nullptr)
        hook();
    ReadWriteLock::AutoWriteLock write(lock);
    const auto found = map.find(text);
    if (found != map.end())
    {
        SK_FREE(label, copy);
        return found->second;
    }
    const int32_t id = newID(copy);
    if (id == kInternStringRefused)
    {
        SK_FREE(label, copy);
        return id;
    }
    map.emplace(copy, id);
    return id;
}
