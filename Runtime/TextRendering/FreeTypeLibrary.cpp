/*
 * Starts and stops the FreeType library on top of the engine's allocator. InitializeTextRendering
 * creates it with the hooks from GetFontMemoryRecord, and CleanupTextRendering ends it after the
 * scratch bitmap, whose buffer belongs to it. A small list pairs each library with its manager
 * block, which has to outlive the library. The library, generation and scratch bitmap are shared
 * by the whole process without a lock.
 */
#include "Runtime/TextRendering/FreeTypeLibrary.h"
#include <cstring>
#include <freetype/ftbitmap.h>
#include <utility>
#include <vector>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/TextRendering/FontFaces.h"

namespace TextRendering
{
namespace
{
constexpr size_t kFontAlignment = 16;

FT_Library s_Library = nullptr;
bool s_LibraryCreated = false;
uint32_t s_Generation = 1;
FT_Bitmap s_ScratchBitmap;
// The memory manager of each library these functions made (FreeType keeps it out of reach).
using ManagerList = std::vector<std::pair<FT_Library, FT_Memory>>;
ManagerList* s_Managers = nullptr;

void RememberManager(FT_Library library, FT_Memory manager)
{
    if (s_Managers == nullptr)
        s_Managers = SK_NEW(ManagerList, kMemFont)();
    s_Managers->emplace_back(library, manager);
}

FT_Memory ForgetManager(FT_Library library)
{
    if (s_Managers == nullptr)
        return nullptr;
    FT_Memory manager = nullptr;
    for (size_t i = 0; i < s_Managers->size(); ++i)
        if ((*s_Managers)[i].first == library)
        {
            manager = (*s_Managers)[i].second;
            s_Managers->erase(s_Managers->begin() + std::ptrdiff_t(i));
            break;
        }
    if (s_Managers->empty())
    {
        // The list itself goes with the last library, so it holds no memory between a stop and the
        // next start.
        SK_DELETE(s_Managers, kMemFont);
        s_Managers = nullptr;
    }
    return manager;
}
bool s_ScratchBitmapCreated = false;

void* FontAllocate(FT_Memory, long size)
{
    return AllocateWithLabel(size_t(size), kFontAlignment, kMemFont, kAllocateMayFail, __FILE__, __LINE__);
}

void FontFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemFont);
}

void* FontReallocate(FT_Memory, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, size_t(newSize), kFontAlignment, kMemFont, kAllocateMayFail, __FILE__,
                               __LINE__);
}
} // namespace

FT_MemoryRec_ GetFontMemoryRecord()
{
    FT_MemoryRec_ record;
    record.user = nullptr;
    record.alloc = &FontAllocate;
    record.free = &FontFree;
    record.realloc = &FontReallocate;
    return record;
}

FT_Error InitFreeTypeLibrary(FT_Library* library, const FT_MemoryRec_& memory,
                             void* (*allocateManager)(size_t))
{
    *library = nullptr;
    // A block from allocateManager is later freed through FreeWithLabel as well, so it must come
    // from the same allocator and label.
    void* block = allocateManager != nullptr
                      ? allocateManager(sizeof(FT_MemoryRec_))
                      : AllocateWithLabel(sizeof(FT_MemoryRec_), kFontAlignment, kMemFont, kAllocateMayFail,
                                          __FILE__, __LINE__);
    if (block == nullptr)
    {
        SK_LOG_ERROR("FT_Init_FreeType: cannot allocate memory manager");
        return kFreeTypeOutOfMemory;
    }
    FT_Memory manager = static_cast<FT_Memory>(block);
    // The library keeps the pointer to its manager, so it gets its own copy; the caller's record
    // may be a temporary, as in InitializeTextRendering.
    std::memcpy(manager, &memory, sizeof(FT_MemoryRec_));
    const FT_Error error = FT_New_Library(manager, library);
    if (error != 0)
    {
        FreeWithLabel(manager, kMemFont);
        *library = nullptr;
        return error;
    }
    // FT_New_Library makes a library without modules; until the font drivers are added here, no
    // face can be opened.
    FT_Add_Default_Modules(*library);
    RememberManager(*library, manager);
    return 0;
}

FT_Error DoneFreeTypeLibrary(FT_Library library)
{
    if (library == nullptr)
        return 0;
    FT_Memory manager = ForgetManager(library);
    FT_Done_Library(library);
    // Freed last, because FT_Done_Library releases its own blocks through this manager's hooks.
    if (manager != nullptr)
        FreeWithLabel(manager, kMemFont);
    return 0;
}

void InitializeTextRendering()
{
    CreateFontRegistries();
    ++s_Generation;
    if (InitFreeTypeLibrary(&s_Library, GetFontMemoryRecord()) != 0)
    {
        SK_LOG_ERROR("Could not initialize FreeType");
        s_Library = nullptr;
    }
    // Set even after a failed start: the clean-up then still changes the generation, and
    // DoneFreeTypeLibrary does nothing for null.
    s_LibraryCreated = true;
    RegisterAllowedFieldRename("CharacterInfo", "width", "advance");
}

void CleanupTextRendering()
{
    if (s_ScratchBitmapCreated)
    {
        FT_Bitmap_Done(s_Library, &s_ScratchBitmap);
        s_ScratchBitmapCreated = false;
    }
    // Faces of fonts still alive belong to the library: their maps close them first.
    if (s_LibraryCreated)
    {
        // FT_Done_Library closes the faces still open, so the generation changes first and their
        // holders can tell that they must not close them again.
        ++s_Generation;
        DoneFreeTypeLibrary(s_Library);
        s_Library = nullptr;
        s_LibraryCreated = false;
    }
    DeleteFontRegistries();
}

FT_Library GetFreeTypeLibrary()
{
    return s_Library;
}

uint32_t GetFreeTypeGeneration()
{
    return s_Generation;
}

FT_Bitmap& GetScratchBitmap()
{
    // CleanupTextRendering clears the flag, so the bitmap is initialised afresh after a restart.
    if (!s_ScratchBitmapCreated)
    {
        FT_Bitmap_Init(&s_ScratchBitmap);
        s_ScratchBitmapCreated = true;
    }
    return s_ScratchBitmap;
}
} // namespace TextRendering
