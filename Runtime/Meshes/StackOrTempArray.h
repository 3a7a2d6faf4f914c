#pragma once
// A scratch array of `count` elements: on the stack when it takes fewer than StackBytes bytes,
// else in temporary memory. Elements are default-constructed in the heap case and left as they
// are on the stack; the caller writes them before reading.
#include <cstddef>
#include "Runtime/Memory/DynamicArray.h"

template <class T, size_t StackBytes> class StackOrTempArray
{
public:
    explicit StackOrTempArray(size_t count) : m_Heap(kMemTempAlloc)
    {
        if (count * sizeof(T) < StackBytes)
            m_Data = m_Stack;
        else
        {
            m_Heap.resize_initialized(count, T());
            m_Data = m_Heap.data();
        }
    }
    StackOrTempArray(const StackOrTempArray&) = delete;
    StackOrTempArray& operator=(const StackOrTempArray&) = delete;
    T* data() { return m_Data; }

private:
    T m_Stack[StackBytes / sizeof(T) + 1];
    dynamic_array<T> m_Heap;
    T* m_Data;
};
