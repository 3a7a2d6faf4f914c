/*
 * Keeps a font's glyph table and a sorted lookup cache over it, and fills both on demand for
 * dynamic fonts. A text request is reduced to unique keys of index, size, style and scale; glyphs
 * not yet cached are added to the font texture, and when it runs full it is grown, reset and
 * filled again from the first key. Queries normalise their size and style the same way and search
 * the cache, while frame stamps record which glyphs are in use. Loading reads the stored fields
 * first; the awake step then converts old grid fonts, builds the cache and opens the faces, in
 * that order.
 */
#include "Runtime/TextRendering/Font.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <freetype/ftbitmap.h>
#include <freetype/ftoutln.h>
#include "Runtime/Cil/Bindings/FontBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/TextRendering/FontFaces.h"
#include "Runtime/TextRendering/FreeTypeLibrary.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/Utilities/StringFormat.h"

namespace TextRendering
{
namespace
{
// Nesting of texture rebuilds: the outermost one sends the notification.
int32_t s_RebuildNesting = 0;
// Only ever goes up, so a caller can compare two readings to learn whether a notification was sent
// in between.
uint64_t s_RebuiltNotifications = 0;

// Identity of one cached glyph. The index is the character after case conversion and with the
// font's start offset subtracted, not the raw character.
struct CacheKey
{
    uint32_t index;
    int32_t size;
    uint32_t style;
    float scale;
};

// Index ascending, size ascending, style descending, scale ascending.
bool KeyLess(const CacheKey& a, const CacheKey& b)
{
    // The cache searches, the merge and the sorted request list all depend on this one order, so a
    // change here must hold for them all. With equal index and size, style 3 comes before style 0.
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return a.style > b.style;
    return a.scale < b.scale;
}

CacheKey KeyOf(const CharacterInfo& info)
{
    return {info.index, info.size, info.style, info.scale};
}

// Neither key orders before the other (KeyLess both ways, in one pass).
inline bool SameKey(const CacheKey& a, const CacheKey& b)
{
    return a.index == b.index && a.size == b.size && a.style == b.style && !(a.scale < b.scale) &&
           !(b.scale < a.scale);
}

// Inserts a key into a sorted unique list; true when it was new.
bool InsertKey(std::vector<CacheKey>& keys, const CacheKey& key)
{
    // The lower bound is the first key not ordered before the new one, so a duplicate can only sit
    // exactly there.
    auto at = std::lower_bound(keys.begin(), keys.end(), key, KeyLess);
    if (at != keys.end() && SameKey(*at, key))
        return false;
    keys.insert(at, key);
    return true;
}

// round() with halves up, for the non-negative values of texture sizes.
int32_t RoundHalfUp(double value)
{
    // 2.5 gives 3 and 2.4 gives 2.
    return int32_t(std::floor(value + 0.5));
}

void NotifyTextureRebuilt(Font& font)
{
    // Counted before the callback runs, so a handler that reads the count already sees its own
    // notification included.
    ++s_RebuiltNotifications;
    InvokeFontTextureRebuilt(font);
}

const CachedPropertyName kMainTex{"_MainTex"};
} // namespace

int32_t GetFontFrameCount()
{
    // Without a time manager each glyph is stamped with frame 0, and all of them then count as
    // used in the current frame.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

uint64_t GetFontTextureRebuiltNotificationCount()
{
    return s_RebuiltNotifications;
}

// ---- CharacterInfo ---------------------------------------------------------------------------

template <class TransferFunction> void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // Stays false for readers that don't convert, since only a converting reader can meet data of
    // another version.
    bool storedAsOtherVersion = false;
    if constexpr (TransferFunction::IsConvertingReader())
        storedAsOtherVersion = !transfer.IsStoredVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    // Data of another version takes its advance from the glyph's width, which is why this has to
    // follow the read of vert.
    if (storedAsOtherVersion)
        advance = vert.width;
    if constexpr (TransferFunction::IsReading())
    {
        // These four are not stored. Size 0 is a placeholder that RebuildCharacterCache replaces
        // with the font's own size.
        size = 0;
        style = 0;
        scale = 1.0f;
        lastUsedFrame = 0;
    }
}

// ---- FontImpl --------------------------------------------------------------------------------

uint32_t NextCharacterCacheVersion()
{
    // One counter serves all fonts, so a version names one state of one font's cache. It starts at
    // 1.
    static uint32_t s_Versions = 0;
    return ++s_Versions;
}

FontImpl::FontImpl(Font& owner) : m_CharacterRects(kMemFont), m_CharacterCache(kMemFont), m_Owner(owner)
{
    m_CacheVersion = NextCharacterCacheVersion();
    m_FaceMap = SK_NEW(FaceMap, kMemFont)();
    ResetFreeCorners();
}

FontImpl::~FontImpl()
{
    // Freed under the same label the constructor allocated it with.
    SK_DELETE(m_FaceMap, kMemFont);
}

// Puts back only the three settings that shape character lookup; the glyph table, the cache and
// the faces stay as they are.
void FontImpl::Reset()
{
    m_Tracking = 1.0f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// Maps a character to its table index. Mode 1 raises ASCII letters and mode 2 lowers them; both
// first cut the character to its low eight bits read as signed, so 0xE9 becomes -23 while 'a' (97)
// becomes 65 in mode 1.
int32_t FontImpl::GetCharacterIndex(uint32_t character) const
{
    int32_t code = int32_t(character);
    if (m_ConvertCase == 1)
    {
        code = int8_t(uint8_t(character));
        if (code >= 'a' && code <= 'z')
            code -= 32;
    }
    else if (m_ConvertCase == 2)
    {
        code = int8_t(uint8_t(character));
        if (code >= 'A' && code <= 'Z')
            code += 32;
    }
    // With a start offset of 32, 'A' (65) has index 33. The result can be negative; callers cast
    // it to uint32_t for the key, and adding the offset back restores the code.
    return code - m_AsciiStartOffset;
}

void FontImpl::NormalizeSizeAndStyle(int32_t& size, uint32_t& style, uint32_t* flags) const
{
    // Zero asks for the font's own size. Resolving it before any lookup matters because cached
    // entries carry the real size in their key.
    if (size == 0)
        size = m_Owner.m_FontSize;
    if (size > kMaximumFontSize)
        size = kMaximumFontSize;
    // A dynamic font can render any size and style, so its request passes unchanged apart from the
    // default and the upper limit.
    if (IsDynamic())
        return;
    if (size != m_Owner.m_FontSize)
    {
        size = 0;
        if (flags != nullptr)
            *flags |= kFontQuerySizeOverridden;
    }
    if (style != 0)
    {
        style = 0;
        if (flags != nullptr)
            *flags |= kFontQueryStyleOverridden;
    }
}

// Looks a key up in two steps: a small hashed table remembers where a key was last found, and a
// binary search covers the rest. The returned pointer points into the cache array and must not be
// kept across an insert.
const CharacterInfo* FontImpl::FindCached(uint32_t index, int32_t size, uint32_t style, float scale) const
{
    const CacheKey key{index, size, style, scale};
    const CharacterInfo* begin = m_CharacterCache.begin();
    const CharacterInfo* end = m_CharacterCache.end();
    uint32_t scaleBits = 0;
    // The hash needs the scale's bits, not its value. 0.0 and -0.0 compare equal yet may hash to
    // different slots, which costs a search but never a wrong result.
    std::memcpy(&scaleBits, &scale, sizeof(scaleBits));
    const uint32_t slot =
        (index * 2654435761u ^ uint32_t(size) * 40503u ^ style * 977u ^ scaleBits) % kLookupSlots;
    const uint32_t guess = m_LookupPositions[slot];
    // The remembered position can be stale, since inserts shift entries and a clear shortens the
    // array. It is therefore bounds-checked and its full key compared before it is used.
    if (guess < m_CharacterCache.size() && SameKey(KeyOf(begin[guess]), key))
        return begin + guess;
    const CharacterInfo* at = std::lower_bound(begin, end, key,
                                               [](const CharacterInfo& info, const CacheKey& k)
                                               { return KeyLess(KeyOf(info), k); });
    if (at == end || !SameKey(KeyOf(*at), key))
        return nullptr;
    m_LookupPositions[slot] = uint32_t(at - begin);
    return at;
}

// Lets callers update the frame stamp of a cached entry. The key fields must not be changed
// through this pointer, because the array's sort order depends on them.
CharacterInfo* FontImpl::FindMutable(uint32_t index, int32_t size, uint32_t style, float scale)
{
    return const_cast<CharacterInfo*>(FindCached(index, size, style, scale));
}

void FontImpl::InsertIntoCache(const CharacterInfo& info)
{
    const CacheKey key = KeyOf(info);
    CharacterInfo* at = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), key,
                                         [](const CharacterInfo& entry, const CacheKey& k)
                                         { return KeyLess(KeyOf(entry), k); });
    // The first entry with a key wins. A later duplicate is dropped and the version stays, so
    // positions remembered elsewhere remain valid.
    if (at != m_CharacterCache.end() && SameKey(KeyOf(*at), key))
        return;
    const size_t position = size_t(at - m_CharacterCache.begin());
    m_CharacterCache.insert(m_CharacterCache.begin() + position, info);
    // An insert shifts the entries behind it, so the version has to change to discard the ASCII
    // position table.
    m_CacheVersion = NextCharacterCacheVersion();
}

void FontImpl::GetCharacterInfo(uint32_t character, int32_t size, uint32_t style, float scale, Rectf& vert,
                                Rectf& uv, bool& flipped, uint32_t* flags) const
{
    NormalizeSizeAndStyle(size, style, flags);
    const CharacterInfo* info = FindCached(uint32_t(GetCharacterIndex(character)), size, style, scale);
    if (info == nullptr)
    {
        // A glyph that isn't cached yields zero rectangles, which callers cannot tell from an
        // empty glyph; HasCharacter answers that question.
        vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        uv = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

// Besides answering, this stamps the glyph with the current frame. RequestCharacters relies on the
// stamp to decide which glyphs to place again after the texture overflows.
bool FontImpl::HasCharacter(uint32_t character, int32_t size, uint32_t style, float scale, uint32_t* flags)
{
    NormalizeSizeAndStyle(size, style, flags);
    CharacterInfo* info = FindMutable(uint32_t(GetCharacterIndex(character)), size, style, scale);
    if (info == nullptr)
        return false;
    info->lastUsedFrame = GetFontFrameCount();
    return true;
}

float FontImpl::GetCharacterAdvance(uint32_t character, int32_t size, uint32_t style, float scale,
                                    uint32_t* flags) const
{
    NormalizeSizeAndStyle(size, style, flags);
    const CharacterInfo* info = FindCached(uint32_t(GetCharacterIndex(character)), size, style, scale);
    // An advance of 10 with tracking 1.5 gives 15. A glyph that isn't cached gives 0.
    return info != nullptr ? m_Tracking * info->advance : 0.0f;
}

const CharacterInfo* FontImpl::FindGlyph(uint32_t character, int32_t size, uint32_t style, float scale) const
{
    NormalizeSizeAndStyle(size, style, nullptr);
    return FindCached(uint32_t(GetCharacterIndex(character)), size, style, scale);
}

int32_t FontImpl::GetCharacterIndexAtPosition(const char16_t* text, int32_t count, float x, int32_t size,
                                              uint32_t style)
{
    RequestCharacters(text, count, 0, 1.0f, kFontStyleNormal);
    float sum = 0.0f;
    // Adds up advances until the sum passes x. With three advances of 10, x = 15 returns 1, x = 10
    // also returns 1 because the comparison is strict, and x = 30 returns the count. A zero
    // advance, which is also what an uncached glyph gives, ends the walk with -1.
    for (int32_t i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style, 1.0f);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > x)
            return i;
    }
    return count;
}

void FontImpl::AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, uint32_t character,
                                bool flipped, int32_t size, uint32_t style, float scale)
{
    CharacterInfo info;
    // Only the offset is subtracted here, with no case conversion, so the character has to arrive
    // already converted for its key to match later queries.
    info.index = uint32_t(int32_t(character) - m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    // Stored as the real size, so that the key equals the one a normalised query builds.
    info.size = size == 0 ? m_Owner.m_FontSize : size;
    info.style = style;
    info.scale = scale;
    info.lastUsedFrame = GetFontFrameCount();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    // While inserts are deferred the entry exists in the table alone, and lookups don't find it
    // until MergePendingCacheEntries runs.
    if (!m_DeferCacheInserts)
        InsertIntoCache(info);
}

// Copies the table entries from the pending start onwards into the cache and merges them in one
// pass. They must already be in key order among themselves and have no twin in the cache: the
// merge needs both halves sorted and removes no duplicates.
void FontImpl::MergePendingCacheEntries()
{
    // The table may have become shorter than the remembered start; the clamp leaves nothing
    // pending in that case.
    if (m_PendingCacheStart > m_CharacterRects.size())
        m_PendingCacheStart = m_CharacterRects.size();
    const size_t cached = m_CharacterCache.size();
    for (size_t i = m_PendingCacheStart; i < m_CharacterRects.size(); ++i)
        m_CharacterCache.push_back(m_CharacterRects[i]);
    m_PendingCacheStart = m_CharacterRects.size();
    // With nothing appended, the version is kept and the ASCII position table stays usable.
    if (m_CharacterCache.size() == cached)
        return;
    m_CacheVersion = NextCharacterCacheVersion();
    // With 50 cached entries and 3 new ones, the halves are [0, 50) and [50, 53).
    std::inplace_merge(m_CharacterCache.begin(), m_CharacterCache.begin() + cached, m_CharacterCache.end(),
                       [](const CharacterInfo& a, const CharacterInfo& b)
                       { return KeyLess(KeyOf(a), KeyOf(b)); });
}

void FontImpl::RebuildCharacterCache()
{
    m_CharacterCache.clear();
    m_CacheVersion = NextCharacterCacheVersion();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // An index of all ones means that the entry takes its own place in the table, so entry 5
        // gets index 5.
        if (info.index == 0xffffffffu)
            info.index = uint32_t(i);
        // Loaded entries arrive with size 0. The font size has to be filled in before the insert
        // because it is part of the sort key.
        if (info.size == 0)
            info.size = m_Owner.m_FontSize;
        InsertIntoCache(info);
    }
}

// Fast path for text whose glyphs are all cached: it stamps them and returns true. It returns
// false at the first glyph it cannot find; those stamped by then belong to the text anyway, so the
// slower path can simply start over.
bool FontImpl::StampCachedCharacters(const char16_t* text, int32_t count, int32_t size, float scale,
                                     uint32_t style, const CharacterInfo** asciiGlyphs)
{
    if (!IsDynamic() || m_Owner.GetTexture() == nullptr)
        return false;
    const int32_t keySize = std::min(size == 0 ? m_Owner.m_FontSize : size, kMaximumFontSize);
    const int32_t frame = GetFontFrameCount();
    // The position table holds for one size, style, scale, offset and cache version. Any change
    // clears it, as its positions would then point at other glyphs.
    if (m_AsciiSize != keySize || m_AsciiStyle != style || m_AsciiScale != scale ||
        m_AsciiOffset != m_AsciiStartOffset || m_AsciiVersion != m_CacheVersion)
    {
        m_AsciiSize = keySize;
        m_AsciiStyle = style;
        m_AsciiScale = scale;
        m_AsciiOffset = m_AsciiStartOffset;
        m_AsciiVersion = m_CacheVersion;
        std::memset(m_AsciiPositions, 0, sizeof(m_AsciiPositions));
    }
    // Nothing is inserted while this function runs, so the pointer and the positions counted from
    // it hold to the end.
    CharacterInfo* const cache = m_CharacterCache.data();
    // The printable ASCII characters the text has, each looked up and stamped once after the
    // text: the loop over the text only lists them.
    bool present[128] = {};
    // Codes 32 to 127 make 96 entries. The extra one is needed because the loop below writes
    // before it counts: once all 96 are listed, a repeated character still writes to listed[96].
    char16_t listed[97];
    int32_t listedCount = 0;
    auto other = [&](char16_t c)
    {
        const int32_t index = GetCharacterIndex(c);
        // Codes below 32, such as a newline, need no glyph and pass without a lookup.
        if (uint16_t(m_AsciiStartOffset + index) >= 32)
        {
            CharacterInfo* info = FindMutable(uint32_t(index), keySize, style, scale);
            if (info == nullptr)
                return false;
            info->lastUsedFrame = frame;
            if (c < 128 && asciiGlyphs != nullptr)
                asciiGlyphs[c] = info;
        }
        return true;
    };
    // The text's start, where most characters are new: listed without a branch (a character is
    // listed again until it is counted).
    const int32_t head = std::min(count, 128);
    int32_t i = 0;
    for (; i < head; ++i)
    {
        const char16_t c = text[i];
        if (c >= 32 && c < 128)
        {
            // Always written, but kept only if the count moves on. For "aab" the second 'a' lands
            // in slot 1 uncounted, and 'b' then overwrites it.
            listed[listedCount] = c;
            listedCount += present[c] ? 0 : 1;
            present[c] = true;
        }
        else if (!other(c))
            return false;
    }
    // The rest, where most characters were met before.
    for (; i < count; ++i)
    {
        const char16_t c = text[i];
        if (c >= 32 && c < 128)
        {
            if (!present[c]) [[unlikely]]
            {
                present[c] = true;
                listed[listedCount++] = c;
            }
        }
        else if (!other(c))
            return false;
    }
    for (int32_t k = 0; k < listedCount; ++k)
    {
        const char16_t c = listed[k];
        // Through the table: one read, no search.
        uint32_t position = m_AsciiPositions[c];
        if (position == 0)
        {
            CharacterInfo* info = FindMutable(uint32_t(int32_t(c) - m_AsciiStartOffset), keySize, style, scale);
            if (info == nullptr)
                return false;
            // Stored plus one, because 0 in the cleared table means not looked up yet. The entry
            // at position 0 is therefore kept as 1.
            position = uint32_t(info - cache) + 1;
            m_AsciiPositions[c] = position;
        }
        CharacterInfo* info = cache + (position - 1);
        info->lastUsedFrame = frame;
        // The pointers handed out point into the cache and hold only until its next change.
        if (asciiGlyphs != nullptr) [[unlikely]]
            asciiGlyphs[c] = info;
    }
    return true;
}

// Makes sure every glyph of the text is in the texture. The keys are gathered, sorted and made
// unique, then added one by one; a failed add grows and resets the texture and starts again at the
// first key. Static fonts have nothing to do and report success; false means the texture could not
// be set up.
bool FontImpl::RequestCharacters(const char16_t* text, int32_t count, int32_t size, float scale,
                                 uint32_t style, const TextFormatRun* runs, int32_t runCount)
{
    if (!IsDynamic())
        return true;
    if (m_Owner.GetTexture() == nullptr && !ResetCachedTexture())
        return false;
    // The byte budget covers the whole request, including any restart after an overflow. The log
    // flag is renewed with it, so one request logs at most one refusal.
    m_GlyphBytesLeft = kMaximumRenderedGlyphBytes;
    m_GlyphRefusalLogged = false;
    // A text without markup whose glyphs are all cached only stamps them with the frame.
    if (runCount == 0 && StampCachedCharacters(text, count, size, scale, style))
        return true;

    std::vector<CacheKey> requested;
    double area = 0.0;
    int32_t largest = 0;
    // Adds a key during overflow handling. Only a key that is new to the list adds to the area, so
    // none is counted twice.
    auto request = [&](const CacheKey& key)
    {
        if (InsertKey(requested, key))
        {
            area += double(key.size) * double(key.size);
            largest = std::max(largest, key.size);
        }
    };
    // A negative count would turn into a huge size_t, hence the lower bound of 0.
    requested.reserve(size_t(std::max(count, 0)));

    // A stack of formats whose bottom entry is the caller's own style and size. It is never
    // popped, so a surplus closing tag has no effect.
    std::vector<TextFormat> formats(1);
    formats[0].style = style;
    formats[0].size = size;
    int32_t run = 0;
    for (int32_t i = 0; i < count;)
    {
        // Applies every tag that starts at or before the current position, which requires the runs
        // to be ordered by start index.
        while (run < runCount && runs[run].startIndex <= i)
        {
            const TextFormatRun& tag = runs[run];
            if ((tag.flags & kFormatClosingTag) != 0)
            {
                if (formats.size() > 1)
                    formats.pop_back();
            }
            else
            {
                // An opening tag copies the current format and changes only what it names, so
                // nested tags combine and a closing tag restores the outer format.
                TextFormat next = formats.back();
                if ((tag.flags & kFormatBold) != 0)
                    next.style |= kFontStyleBold;
                if ((tag.flags & kFormatItalic) != 0)
                    next.style |= kFontStyleItalic;
                if ((tag.flags & kFormatSize) != 0)
                    next.size = tag.size;
                formats.push_back(next);
            }
            // Skips the markup itself: a tag at 3 with length 3 moves i to 6. The sum is formed in
            // 64 bits and clamped so that it cannot overflow, and the maximum keeps i from moving
            // backwards.
            i = std::max(i, int32_t(std::min<int64_t>(int64_t(tag.startIndex) + std::max(tag.length, 0),
                                                      std::numeric_limits<int32_t>::max())));
            ++run;
        }
        if (i >= count)
            break;
        // Size 0 and the upper limit are resolved as in NormalizeSizeAndStyle; otherwise the same
        // glyph could appear under two keys.
        int32_t keySize = formats.back().size == 0 ? m_Owner.m_FontSize : formats.back().size;
        keySize = std::min(keySize, kMaximumFontSize);
        requested.push_back({uint32_t(GetCharacterIndex(text[i])), keySize, formats.back().style, scale});
        ++i;
    }
    // The text's keys, sorted and unique; each counts once in the area.
    std::sort(requested.begin(), requested.end(), KeyLess);
    // Removes neighbours only, so it depends on the sort just before it.
    requested.erase(std::unique(requested.begin(), requested.end(), SameKey), requested.end());
    for (const CacheKey& key : requested)
    {
        // Each glyph is estimated as a square of its size: size 16 counts as 256. The figure is
        // used only if the texture overflows.
        area += double(key.size) * double(key.size);
        largest = std::max(largest, key.size);
    }

    bool rebuilt = false;
    bool failedBefore = false;
    const int32_t frame = GetFontFrameCount();
    // The keys are visited in cache order and none is cached yet when it is added, so the new
    // glyphs join the cache in one merge (before the overflow counts the cache, and at the end).
    m_DeferCacheInserts = true;
    m_PendingCacheStart = m_CharacterRects.size();
    for (size_t k = 0; k < requested.size();)
    {
        const CacheKey key = requested[k];
        // Turns the index back into a character code: index 33 with offset 32 gives 65.
        const uint16_t code = uint16_t(m_AsciiStartOffset + int32_t(key.index));
        // The order matters: codes below 32 need no glyph, a cached glyph is stamped by
        // HasCharacter, and only what is left is added to the texture.
        if (code < 32 || HasCharacter(code, key.size, key.style, key.scale) ||
            AddCharacterToTexture(code, key.size, key.scale, key.style))
        {
            ++k;
            continue;
        }
        // The texture is full: grow it, rebuild it and place every requested glyph again.
        MergePendingCacheEntries();
        if (!failedBefore)
        {
            failedBefore = true;
            double cachedArea = 0.0;
            for (const CharacterInfo& info : m_CharacterCache)
                cachedArea += double(info.size) * double(info.size);
            // Measures how much glyph area the full texture really held per pixel. Squares adding
            // up to 131072 in a 256x256 texture give a density of 2, which is also the assumption
            // when nothing is cached.
            const double density = m_CharacterCache.empty() || cachedArea == 0.0
                                       ? 2.0
                                       : cachedArea / (double(m_TexWidth) * double(m_TexHeight));
            // Glyphs stamped this frame may belong to other texts, so they join the request and
            // are placed again. Those with an older stamp are not requested.
            for (const CharacterInfo& info : m_CharacterCache)
                if (info.lastUsedFrame == frame)
                    request(KeyOf(info));
            // The area plus a tenth in reserve: 300000 at density 2 needs 165000 pixels, more than
            // the 65536 of a 256x256 texture.
            const double needed = std::floor(area / density * 1.1 + 0.5);
            const int32_t glyph = RoundHalfUp(double(scale) * largest);
            // Growing ahead to the estimate avoids a reset for each step. The limit on both sides
            // ends the loop even when the estimate is out of reach.
            while (double(m_TexWidth) * double(m_TexHeight) < needed && m_TexWidth <= (1u << 20) &&
                   m_TexHeight <= (1u << 20))
                GrowTexture(glyph);
        }
        else
            GrowTexture(RoundHalfUp(double(scale) * largest));
        if (!ResetCachedTexture())
        {
            // Cleared on this exit too; otherwise later additions would never reach the cache.
            m_DeferCacheInserts = false;
            return false;
        }
        // After the reset the whole table counts as pending, and the walk restarts because every
        // requested glyph has to be placed anew.
        m_PendingCacheStart = 0;
        rebuilt = true;
        k = 0;
    }
    // Must come before the meshes are refreshed, since until then the new glyphs cannot be found
    // by lookups.
    MergePendingCacheEntries();
    m_DeferCacheInserts = false;

    if (rebuilt)
    {
        // A rebuild triggered inside the refresh still sees a nonzero nesting after its own
        // decrement and stays silent, so listeners hear once, when all meshes are up to date.
        ++s_RebuildNesting;
        RefreshAllTextMeshes();
        --s_RebuildNesting;
        if (s_RebuildNesting == 0)
            NotifyTextureRebuilt(m_Owner);
    }
    return true;
}

// Renders one character with FreeType and returns its metrics in unscaled units. Failures return
// the glyph as it was default-constructed. The pixels are borrowed from the face's slot or the
// scratch bitmap, so they must be copied before the next glyph is rendered.
RasterizedGlyph FontImpl::RasterizeGlyph(uint32_t character, int32_t size, float scale, uint32_t style)
{
    RasterizedGlyph glyph;
    if (size == 0)
        size = m_Owner.m_FontSize;
    // Written as a negation so that a NaN scale is refused as well.
    if (!(scale > 0.0f) || size <= 0)
        return glyph;
    FT_Face face = FindFaceForNames(*m_FaceMap, m_FontNames, m_FallbackFonts, int32_t(style), character);
    if (face == nullptr)
    {
        BuiltinResourceManager* resources = GetBuiltinResourceManager();
        Font* builtin = resources != nullptr && resources->IsReady()
                            ? resources->GetResource<Font>("Arial.ttf")
                            : nullptr;
        // If this font is itself the built-in one, its faces have just been searched and a second
        // pass would find nothing new.
        if (builtin != nullptr && builtin != &m_Owner)
        {
            FontImpl& impl = builtin->GetImpl();
            face = FindFaceForNames(*impl.m_FaceMap, impl.m_FontNames, impl.m_FallbackFonts, int32_t(style),
                                    character);
        }
    }
    if (face == nullptr)
        return glyph;

    FT_Matrix transform;
    // FreeType matrices are 16.16 fixed point, so 81920 widens by 1.25 and the 16384 below slants
    // by 0.25. Each is applied only when the face doesn't already have that style.
    transform.xx =
        (style & kFontStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0 ? 81920 : 65536;
    transform.xy =
        (style & kFontStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 ? 16384 : 0;
    transform.yx = 0;
    transform.yy = 65536;
    // Set for every glyph, because a face keeps its transform and would otherwise carry the
    // widening or slant over to the next one.
    FT_Set_Transform(face, &transform, nullptr);
    // FreeType takes sizes in 1/64 points, and at 72 dpi a point is a pixel: size 16 with scale 2
    // gives 2048, or 32 pixels.
    const double height = double(size) * double(scale) * 64.0;
    if (height >= double(std::numeric_limits<int32_t>::max()) ||
        FT_Set_Char_Size(face, 0, FT_F26Dot6(height), 72, 72) != 0)
        return glyph;
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, character);
    // Index 0 means that the face has no such character; returning here avoids drawing its
    // placeholder box.
    if (glyphIndex == 0)
        return glyph;

    // Unhinted loading serves modes 0 and 3, and also an unknown mode after its error is logged.
    FT_Int32 loadFlags = FT_LOAD_NO_HINTING;
    switch (m_FontRenderingMode)
    {
    case 0:
    case 3:
        break;
    case 1:
        loadFlags = FT_LOAD_DEFAULT;
        break;
    case 2:
        loadFlags = FT_LOAD_TARGET_MONO;
        break;
    default:
        SK_LOG_ERROR("Unknown font rendering mode.");
        break;
    }
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        // The bitmap the outline renders to covers its control box, rounded out to whole pixels.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // Coordinates are in 1/64 pixels; the maximum is rounded up and the minimum down. From -10
        // to 650 gives 11 - (-1) = 12 pixels.
        const int64_t width = ((int64_t(box.xMax) + 63) >> 6) - (int64_t(box.xMin) >> 6);
        const int64_t rows = ((int64_t(box.yMax) + 63) >> 6) - (int64_t(box.yMin) >> 6);
        // Charged before rendering, so that the memory for a refused bitmap is never allocated.
        if (!TakeGlyphBudget(width, rows, character))
            return glyph;
    }
    else if (slot->format == FT_GLYPH_FORMAT_BITMAP)
    {
        // A strike's bitmap is loaded already; its grey copy is not made beyond the bound.
        if (!TakeGlyphBudget(slot->bitmap.width, slot->bitmap.rows, character))
            return glyph;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, m_FontRenderingMode == 2 ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap* bitmap = &slot->bitmap;
    // A damaged font can give a glyph with a size but no pixels: it is refused like a failed
    // render instead of being read or converted.
    if (bitmap->buffer == nullptr && bitmap->rows != 0 && bitmap->width != 0)
        return glyph;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY && bitmap->buffer != nullptr)
    {
        FT_Bitmap& scratch = GetScratchBitmap();
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &scratch, 4) != 0)
            return glyph;
        // Brings converted pixels to the full 0 to 255 range. With 2 grays a value of 1 becomes
        // 255; with 4 grays a value of 2 becomes 170.
        if (scratch.num_grays != 256 && scratch.num_grays > 1)
        {
            const size_t bytes = size_t(scratch.rows) * size_t(std::abs(scratch.pitch));
            for (size_t i = 0; i < bytes; ++i)
                scratch.buffer[i] =
                    uint8_t(unsigned(float(scratch.buffer[i]) * 255.0f / float(scratch.num_grays - 1)));
        }
        bitmap = &scratch;
    }
    // Undoes the render scale: a bitmap 20 pixels wide rendered at scale 2 is reported 10 units
    // wide.
    const float k = 1.0f / scale;
    glyph.width = bitmap->width;
    glyph.rows = bitmap->rows;
    glyph.pitch = uint32_t(std::abs(bitmap->pitch));
    // The rectangle starts at the glyph's top edge and has a negative height, because y grows
    // upwards.
    glyph.vert = Rectf(k * float(slot->bitmap_left), k * float(slot->bitmap_top), k * float(glyph.width),
                       -k * float(glyph.rows));
    // The advance is in 1/64 pixels and is rounded to a whole unit: 1184 at scale 2 is 9.25, hence
    // 9.
    glyph.advance = std::floor(k * float(slot->metrics.horiAdvance) / 64.0f + 0.5f);
    // A space has an advance but no pixels, so its pointer is null.
    glyph.pixels = glyph.rows * glyph.width == 0 ? nullptr : bitmap->buffer;
    return glyph;
}

// Decides whether a glyph may be rendered and, if so, takes one byte per pixel from the request's
// budget. A refusal leaves the budget unchanged.
bool FontImpl::TakeGlyphBudget(int64_t width, int64_t rows, uint32_t character)
{
    const int32_t device = GetGraphicsCaps().maxTextureSize;
    // When the device reports no texture limit, only the built-in one applies.
    const int64_t side = device > 0 ? std::min(device, kMaximumGlyphSide) : kMaximumGlyphSide;
    // An empty box costs nothing, so blank characters pass even when the budget is used up.
    const int64_t bytes = width > 0 && rows > 0 ? width * rows : 0;
    const bool fits = width <= side && rows <= side && bytes <= m_GlyphBytesLeft;
    if (fits)
    {
        m_GlyphBytesLeft -= bytes;
        return true;
    }
    if (!m_GlyphRefusalLogged)
    {
        m_GlyphRefusalLogged = true;
        const EngineString text =
            width > side || rows > side
                ? Format("The font '%s' asks for a glyph of %lldx%lld pixels for the character U+%04X, above "
                         "the %lld pixels a side a font texture holds; the glyph is left empty.",
                         m_Owner.GetName(), static_cast<long long>(width), static_cast<long long>(rows),
                         unsigned(character), static_cast<long long>(side))
                : Format("The font '%s' has rendered %lld MB of glyph bitmaps for one text; the glyph of "
                         "the character U+%04X and the rest of the text's new glyphs are left empty.",
                         m_Owner.GetName(), static_cast<long long>(kMaximumRenderedGlyphBytes >> 20),
                         unsigned(character));
        SK_LOG_ERROR(text.c_str());
    }
    return false;
}

// Turns cell units into pixels. The pixel scale arrives as the negated column count: -16 with a
// 256 pixel wide texture gives 0.0625, so each cell becomes 16 wide and an advance of 1 becomes
// 16. The result is positive, which keeps the conversion from running a second time.
void FontImpl::ConvertLegacyGridFont()
{
    Texture* texture = m_Owner.GetTexture();
    const float scale = texture != nullptr && texture->GetDataWidth() > 0
                            ? -m_PixelScale / float(texture->GetDataWidth())
                            : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
        info.advance /= scale;
    }
    m_Owner.m_LineSpacing /= scale;
}

void FontImpl::AwakeFromLoad(int32_t mode)
{
    // Has to come before the cache is built, because the cache holds copies of the entries changed
    // here.
    if (m_PixelScale < 0.0f)
        ConvertLegacyGridFont();
    RebuildCharacterCache();
    if (IsDynamic())
    {
        // The names are what the faces are looked up by, so a default is put in before the faces
        // are set up.
        if (m_FontNames.empty())
        {
            SK_LOG_ERROR("Font does not contain font names!");
            m_FontNames.emplace_back("Arial");
        }
        SetupFontFaces();
        ResetCachedTexture();
        // Mode 0 both notifies here and refreshes the meshes below; mode 1 only notifies; mode 2
        // only refreshes.
        if (mode == 0 || (mode & 1) != 0)
            NotifyTextureRebuilt(m_Owner);
    }
    if ((mode & 1) == 0)
        RefreshAllTextMeshes();
}

// ---- Font ------------------------------------------------------------------------------------

Font::Font(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_Impl = SK_NEW(FontImpl, label)(*this);
}

Font::~Font()
{
    SK_DELETE(m_Impl, GetMemoryLabel());
}

void Font::Reset()
{
    Super::Reset();
    m_Impl->Reset();
    m_LineSpacing = 0.1f;
}

void Font::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    m_Impl->AwakeFromLoad(mode);
}

// The font's own texture comes first, then the main texture of its default material. Null when
// there is neither.
Texture* Font::GetTexture() const
{
    if (Texture* texture = m_Texture)
        return texture;
    if (Material* material = m_DefaultMaterial)
        return material->GetTexture(kMainTex.Get());
    return nullptr;
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    // Stays at the current version unless a converting reader finds an older one, so the upgrade
    // steps below are skipped for current data.
    int16_t storedVersion = kSerializedVersion;
    if constexpr (TransferFunction::IsConvertingReader())
    {
        for (int16_t v = 1; v < kSerializedVersion; ++v)
            if (transfer.IsStoredVersion(v))
                storedVersion = v;
    }
    FontImpl& impl = *m_Impl;
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    // Version 1 stored the spacing as the part above 1: 0.2 becomes 1.2. The descent correction
    // further down uses the adjusted value.
    if (storedVersion == 1)
        m_LineSpacing += 1.0f;
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // The size is an integer in memory but a float in the stored data, so it passes through a
    // local in both directions.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaHidden);
    if constexpr (TransferFunction::IsReading())
    {
        // Truncated toward zero; what no int32 holds reads as 0.
        m_FontSize = fontSize > -2147483648.0f && fontSize < 2147483648.0f ? int32_t(fontSize) : 0;
    }
    transfer.Transfer(m_Texture, "m_Texture", kMetaHidden);
    transfer.Align();
    transfer.Transfer(impl.m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(impl.m_Tracking, "m_Tracking");
    transfer.Transfer(impl.m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(impl.m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(impl.m_ConvertCase, "m_ConvertCase");
    // A dynamic font's glyphs are rasterised again after loading: its table is stored empty.
    if constexpr (TransferFunction::IsWriting())
    {
        if (impl.IsDynamic())
        {
            dynamic_array<CharacterInfo> empty(kMemTempAlloc);
            transfer.Transfer(empty, "m_CharacterRects");
        }
        else
            transfer.Transfer(impl.m_CharacterRects, "m_CharacterRects");
    }
    else
        transfer.Transfer(impl.m_CharacterRects, "m_CharacterRects");
    if constexpr (TransferFunction::IsReading())
    {
        // Glyphs found in the stored data of a dynamic font are dropped, since no texture
        // placement made at run time stands behind them.
        if (impl.IsDynamic())
            impl.m_CharacterRects.clear();
    }
    transfer.Transfer(impl.m_KerningValues, "m_KerningValues", kMetaHidden);
    transfer.Transfer(impl.m_PixelScale, "m_PixelScale", kMetaHidden);
    transfer.Align();
    // Faces opened over the embedded bytes read them in place: they go before the bytes change.
    if constexpr (TransferFunction::IsReading())
        impl.GetFaceMap().Clear();
    transfer.Transfer(impl.m_FontData, "m_FontData", kMetaHidden);
    transfer.Align();
    transfer.Transfer(impl.m_Ascent, "m_Ascent", kMetaHidden);
    transfer.Transfer(impl.m_Descent, "m_Descent", kMetaHidden);
    // Versions up to 4 derive the descent: an ascent of 12 with a line spacing of 15 gives -3.
    // Both values must have been read by this point.
    if (storedVersion <= 4)
        impl.m_Descent = impl.m_Ascent - m_LineSpacing;
    transfer.Transfer(impl.m_DefaultStyle, "m_DefaultStyle", kMetaHidden);
    transfer.Transfer(impl.m_FontNames, "m_FontNames", kMetaHidden);
    transfer.Transfer(impl.m_FallbackFonts, "m_FallbackFonts", kMetaHidden);
    transfer.Align();
    transfer.Transfer(impl.m_FontRenderingMode, "m_FontRenderingMode");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (storedVersion <= 3)
        {
            bool gridFont = false;
            transfer.Transfer(gridFont, "m_GridFont");
            if (transfer.DidReadLastProperty() && gridFont)
            {
                int32_t columns = 0, rows = 0;
                transfer.Transfer(columns, "m_FontCountX");
                transfer.Transfer(rows, "m_FontCountY");
                std::vector<std::pair<int32_t, float>> kerning;
                transfer.Transfer(kerning, "m_PerCharacterKerning");
                // A grid covers at most the 16-bit cell positions its rows and columns are read as.
                constexpr int64_t kMaximumCells = 32768;
                // The product is formed in 64 bits, so large stored counts cannot wrap around and
                // slip under the limit.
                if (columns <= 0 || rows <= 0 || int64_t(columns) * rows > kMaximumCells)
                    SK_LOG_ERROR_OBJ(
                        Format("Font '%s' refused its grid of %d x %d cells", GetName(), columns, rows)
                            .c_str(),
                        GetInstanceID());
                else
                {
                    // The negative sign marks the font for ConvertLegacyGridFont, which
                    // AwakeFromLoad runs later, when the texture's width can be asked for.
                    impl.m_PixelScale = -float(columns);
                    const int32_t cells = columns * rows;
                    for (int32_t i = 0; i < cells; ++i)
                    {
                        const int16_t r = int16_t(i / columns);
                        const int16_t c = int16_t(i % columns);
                        CharacterInfo info;
                        info.index = uint32_t(i);
                        // Cells are counted from the top left while v grows upwards. In a 16x16
                        // grid, cell 17 is row 1, column 1, and starts at u 0.0625, v 0.875.
                        info.uv = Rectf(float(c) / float(columns), 1.0f - float(r + 1) / float(rows),
                                        1.0f / float(columns), 1.0f / float(rows));
                        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
                        info.advance = 1.0f;
                        // Pairs are keyed by character code: with offset 32, code 65 sets the
                        // advance of cell 33. If a code occurs twice, the last pair wins.
                        for (const auto& pair : kerning)
                            if (pair.first - impl.m_AsciiStartOffset == i)
                                info.advance = pair.second;
                        impl.m_CharacterRects.push_back(info);
                    }
                }
            }
        }
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Font)

void RegisterClass_Font()
{
    RegisterObjectClass<Font>(ClassID::TextRenderingFont,
                              {&InitializeTextRendering, nullptr, &CleanupTextRendering});
}
} // namespace TextRendering
