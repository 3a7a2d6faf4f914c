#pragma once
// The text mesh cache: text layouts kept across frames, each with the frame it was last used in,
// so that drawing the same text every frame does not lay it out again. The text mesh generator
// adds its layouts; the text rendering module trims the cache once per frame (the player loop's
// text hook), empties it after every scene load and device event, and whenever a font texture was
// rebuilt (RefreshAllTextMeshes), since cached layouts then point at glyphs that moved.
//
// Thread rules: main thread only.
#include <cstddef>
#include <cstdint>

namespace TextRendering
{
class TextMeshGenerator;

// One cached layout; the cache owns it and deletes it when it goes.
class CachedTextMesh
{
public:
    virtual ~CachedTextMesh() = default;
    // The entry as a text mesh generator; null for other layouts.
    virtual TextMeshGenerator* AsTextMeshGenerator() { return nullptr; }
    // The cache's end of the entry when it is trimmed or flushed: deletes it (label "Font").
    virtual void Discard();
    int32_t lastUsedFrame = 0;
    // The key the cache files the entry under (a generator's text hash), read when it is added.
    uint32_t lookupKey = 0;
};

// Layouts last used more than this many frames back are destroyed by the trim.
constexpr int32_t kTextMeshCacheMaxUnusedFrames = 5;

// Takes ownership (label "Font").
void AddToTextMeshCache(CachedTextMesh* mesh);
size_t GetTextMeshCacheSize();
// Entry index in the order of addition; null past the end.
CachedTextMesh* GetTextMeshCacheEntry(size_t index);
// The index of the first entry at or after `from` added with this lookup key; the cache size when
// there is none. The keys are scanned in one contiguous array, without touching the entries.
size_t FindTextMeshCacheKey(uint32_t key, size_t from);
// The frame that entries are stamped with: the time manager's rendered frame count, 0 without one.
int32_t GetTextMeshFrameCount();
// Destroys the entries last used more than kTextMeshCacheMaxUnusedFrames frames back.
void TrimTextMeshCache();
// Destroys every entry. An entry's destructor may add entries again; they go too.
void FlushTextMeshCache();
// Cached layouts are dropped (fonts call it after rebuilding their texture).
void RefreshAllTextMeshes();
// Every loaded font's texture is reset, then the layouts are dropped.
void RebuildAllFontTextures();
} // namespace TextRendering
