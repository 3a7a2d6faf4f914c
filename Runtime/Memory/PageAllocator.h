#pragma once
// PageAllocator: a pool of up to 8,192 pages allocated under one label (alignment
// 128) for per-frame data that the render code fills by bumping a cursor and frees all at once.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

class PageAllocator
{
public:
    static constexpr int kMaxPages = 8192;
    static constexpr size_t kDefaultPageSize = 32768;
    static constexpr size_t kPageAlignment = 128;

    PageAllocator(const char* name, MemLabelId label);
    ~PageAllocator();
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // A page of size bytes, or null (logged) once 8,192 pages are out.
    void* AllocatePage(size_t size);
    // Frees every page; must not run while pages are being allocated.
    void FreeAllPages();

    int GetPageCount() const
    {
        int n = m_PageCount.load();
        return n < kMaxPages ? n : kMaxPages;
    }
    MemLabelId GetLabel() const { return m_Label; }
    const char* GetName() const { return m_Name; }

private:
    MemLabelId m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages];
    std::atomic<int> m_PageCount{0};
};

// The record the render code keeps per task to fill pages.
struct PageCursor
{
    uint8_t* page = nullptr;
    size_t used = 0;
    size_t capacity = 0;
    PageAllocator* allocator = nullptr;
};

// Takes a 32,768-byte page.
void PageCursorStart(PageCursor& cursor, PageAllocator& allocator);
// Takes a page of size bytes and resets the used bytes.
void PageCursorNewPage(PageCursor& cursor, size_t size);
// Size rounded up to a multiple of 4; a new page of max(32,768, size) when it does not fit.
// Null when no page can be had.
void* PageCursorAllocate(PageCursor& cursor, size_t size);
