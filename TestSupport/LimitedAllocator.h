#pragma once
// LimitedAllocator: an allocator of the tests on the system heap that makes `remaining` blocks (16-byte
// aligned) and then fails, for the paths that must survive memory running out part of the way
// through a request (runs of blocks, runs of objects). It has no runs of its own: the base class's
// one-at-a-time run serves them. GetPtrSize answers the size given at construction.
#include <algorithm>
#include <cstdlib>
#include <vector>
#include "Runtime/Memory/BaseAllocator.h"

class LimitedAllocator : public BaseAllocator
{
public:
    LimitedAllocator(const char* name, int blocks, size_t reportedSize)
        : BaseAllocator(name), remaining(blocks), m_ReportedSize(reportedSize)
    {
    }
    ~LimitedAllocator() override
    {
        for (void* p : live)
            std::free(p);
    }
    void* Allocate(size_t size, size_t) override
    {
        if (remaining <= 0)
            return nullptr;
        --remaining;
        live.push_back(std::aligned_alloc(16, (size + 15) / 16 * 16));
        return live.back();
    }
    void* Reallocate(void*, size_t, size_t) override { return nullptr; }
    void Deallocate(void* ptr) override
    {
        live.erase(std::find(live.begin(), live.end(), ptr));
        std::free(ptr);
    }
    bool Contains(const void* ptr) const override { return std::find(live.begin(), live.end(), ptr) != live.end(); }
    size_t GetPtrSize(const void*) const override { return m_ReportedSize; }

    int remaining;
    std::vector<void*> live;

private:
    size_t m_ReportedSize;
};
