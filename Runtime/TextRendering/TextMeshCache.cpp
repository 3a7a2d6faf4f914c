/*
 * Keeps text layouts in two parallel vectors, one of entries and one of their lookup keys, which
 * are created together by the first add and freed together by a flush. Additions and removals
 * change both at the same index, so a position found in the keys is valid for the entries. A key
 * is only a hash: GetTextMeshGenerator still compares the entry in full. Entries leave through
 * their virtual Discard, which may recycle the object instead of deleting it.
 */
#include "Runtime/TextRendering/TextMeshCache.h"
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
// The entries' lookup keys, index for index with s_Cache.
std::vector<uint32_t>* s_Keys = nullptr;
} // namespace

void CachedTextMesh::Discard()
{
    SK_DELETE(this, kMemFont);
}

// Ignores null. The key is copied here, so a later change to the mesh's lookupKey is not seen, and
// a mesh must not be added twice, as each entry is discarded once.
void AddToTextMeshCache(CachedTextMesh* mesh)
{
    if (mesh == nullptr)
        return;
    if (s_Cache == nullptr)
    {
        s_Cache = SK_NEW(std::vector<CachedTextMesh*>, kMemFont)();
        s_Keys = SK_NEW(std::vector<uint32_t>, kMemFont)();
    }
    s_Cache->push_back(mesh);
    s_Keys->push_back(mesh->lookupKey);
}

size_t GetTextMeshCacheSize()
{
    return s_Cache != nullptr ? s_Cache->size() : 0;
}

CachedTextMesh* GetTextMeshCacheEntry(size_t index)
{
    return s_Cache != nullptr && index < s_Cache->size() ? (*s_Cache)[index] : nullptr;
}

// With no cache it returns 0, which equals the size, so callers can test for the end in one way. A
// start at or past the end skips both loops.
size_t FindTextMeshCacheKey(uint32_t key, size_t from)
{
    if (s_Keys == nullptr)
        return 0;
    const size_t count = s_Keys->size();
    const uint32_t* keys = s_Keys->data();
    size_t i = from;
#if defined(__SSE2__)
    // Eight keys a step in two vector compares, one branch for the eight.
    const __m128i wanted = _mm_set1_epi32(int32_t(key));
    // Only tells that a block holds a match, not where. With 20 keys and a match at 13, the block
    // from 0 passes, the block from 8 breaks, and the loop below walks from 8 to 13. Loads are
    // unaligned because the start may be any index.
    for (; i + 8 <= count; i += 8)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + i + 4));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi32(a, wanted), _mm_cmpeq_epi32(b, wanted));
        if (_mm_movemask_epi8(hits) != 0)
            break;
    }
#endif
    for (; i < count; ++i)
        if (keys[i] == key)
            return i;
    return count;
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
            // The next entry slides into position i, so i advances only when nothing is erased.
            s_Cache->erase(s_Cache->begin() + std::ptrdiff_t(i));
            s_Keys->erase(s_Keys->begin() + std::ptrdiff_t(i));
            mesh->Discard();
        }
        else
            ++i;
    }
}

void FlushTextMeshCache()
{
    // Both pointers are tested again on each pass, since a Discard may change the cache; the
    // vectors are freed only once it is empty.
    while (s_Cache != nullptr && !s_Cache->empty())
    {
        CachedTextMesh* mesh = s_Cache->back();
        s_Cache->pop_back();
        s_Keys->pop_back();
        mesh->Discard();
    }
    if (s_Cache != nullptr)
    {
        SK_DELETE(s_Cache, kMemFont);
        SK_DELETE(s_Keys, kMemFont);
        s_Cache = nullptr;
        s_Keys = nullptr;
    }
}

void RefreshAllTextMeshes()
{
    FlushTextMeshCache();
}

void RebuildAllFontTextures()
{
    // The fonts are collected before the first reset, and one flush then serves them all.
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(*Font::GetTypeStatic(), fonts);
    for (Object* font : fonts)
        static_cast<Font*>(font)->GetImpl().ResetCachedTexture();
    RefreshAllTextMeshes();
}
} // namespace TextRendering
