#include "Runtime/TextRendering/TextMeshCache.h"
#include <cstddef>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRendering
{
namespace
{
// Null until the first entry; the flush frees it.
std::vector<CachedTextMesh*>* s_Cache = nullptr;
} // namespace

void AddToTextMeshCache(CachedTextMesh* mesh)
{
    if (mesh == nullptr)
        return;
    if (s_Cache == nullptr)
        s_Cache = SK_NEW(std::vector<CachedTextMesh*>, kMemFont)();
    s_Cache->push_back(mesh);
}

size_t GetTextMeshCacheSize()
{
    return s_Cache != nullptr ? s_Cache->size() : 0;
}

CachedTextMesh* GetTextMeshCacheEntry(size_t index)
{
    return s_Cache != nullptr && index < s_Cache->size() ? (*s_Cache)[index] : nullptr;
}

int32_t GetTextMeshFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetRenderedFrameCount() : 0;
}

void TrimTextMeshCache()
{
    if (s_Cache == nullptr)
        return;
    const int32_t frame = GetTextMeshFrameCount();
    // Entries leave the list before they are deleted: a destructor may touch the cache.
    for (size_t i = 0; i < s_Cache->size();)
    {
        CachedTextMesh* mesh = (*s_Cache)[i];
        if (frame - mesh->lastUsedFrame > kTextMeshCacheMaxUnusedFrames)
        {
            s_Cache->erase(s_Cache->begin() + std::ptrdiff_t(i));
            SK_DELETE(mesh, kMemFont);
        }
        else
            ++i;
    }
}

void FlushTextMeshCache()
{
    while (s_Cache != nullptr && !s_Cache->empty())
    {
        CachedTextMesh* mesh = s_Cache->back();
        s_Cache->pop_back();
        SK_DELETE(mesh, kMemFont);
    }
    if (s_Cache != nullptr)
    {
        SK_DELETE(s_Cache, kMemFont);
        s_Cache = nullptr;
    }
}

void RefreshAllTextMeshes()
{
    FlushTextMeshCache();
}

void RebuildAllFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(*Font::GetTypeStatic(), fonts);
    for (Object* font : fonts)
        static_cast<Font*>(font)->GetImpl().ResetCachedTexture();
    RefreshAllTextMeshes();
}
} // namespace TextRendering
