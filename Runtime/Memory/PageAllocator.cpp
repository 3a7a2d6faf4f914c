/*
 * Hands out pages under one label and cuts small blocks from them by bumping a cursor. The pool
 * records the pages so that FreeAllPages can release them together; single blocks are not
 * released. A cursor holds a raw pointer into its current page, so after FreeAllPages it has to be
 * started again before use.
 */
#include "Runtime/Memory/PageAllocator.h"
#include <cstdio>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

PageAllocator::PageAllocator(const char* name, MemLabelId label) : m_Label(label), m_Name(name)
{
    for (void*& p : m_Pages)
        p = nullptr;
}

PageAllocator::~PageAllocator()
{
    FreeAllPages();
}

void* PageAllocator::AllocatePage(size_t size)
{
    // The atomic increment gives concurrent callers different entries of m_Pages. Past the limit
    // the counter keeps growing, which is why GetPageCount clamps it.
    int index = m_PageCount.fetch_add(1);
    if (index < kMaxPages)
    {
        void* page = AllocateWithLabel(size, kPageAlignment, m_Label, 0, __FILE__, 37);
        m_Pages[index] = page;
        return page;
    }
    // The engine's byte formatter: "%01.1f MB" of the size in MB.
    char maximum[64];
    std::snprintf(maximum, sizeof(maximum), "%01.1f MB",
                  double(kMaxPages) * double(kDefaultPageSize) / (1024.0 * 1024.0));
    char message[256];
    std::snprintf(message, sizeof(message), "%s Page Allocator out of memory. Maximum allowed memory: %s",
                  m_Name, maximum);
    LogMessage(message, 0, __FILE__, 28, kLogModeErrorAndScript);
    return nullptr;
}

void PageAllocator::FreeAllPages()
{
    int count = GetPageCount();
    for (int i = 0; i < count; ++i)
    {
        FreeWithLabel(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0);
}

void PageCursorNewPage(PageCursor& cursor, size_t size)
{
    cursor.page = static_cast<uint8_t*>(cursor.allocator->AllocatePage(size));
    cursor.used = 0;
    cursor.capacity = cursor.page ? size : 0;
}

void PageCursorStart(PageCursor& cursor, PageAllocator& allocator)
{
    cursor.allocator = &allocator;
    PageCursorNewPage(cursor, PageAllocator::kDefaultPageSize);
}

void* PageCursorAllocate(PageCursor& cursor, size_t size)
{
    // Within 3 of SIZE_MAX the rounding below would wrap to 0. Otherwise 10 becomes 12, for
    // example.
    if (size > SIZE_MAX - 3)
        return nullptr;
    size = (size + 3) & ~size_t(3);
    // used stays at or below capacity, so the subtraction cannot wrap. A request that does not fit
    // abandons the tail of the current page.
    if (cursor.page == nullptr || size > cursor.capacity - cursor.used)
    {
        PageCursorNewPage(cursor,
                          size > PageAllocator::kDefaultPageSize ? size : PageAllocator::kDefaultPageSize);
        if (cursor.page == nullptr)
            return nullptr;
    }
    void* p = cursor.page + cursor.used;
    cursor.used += size;
    return p;
}
