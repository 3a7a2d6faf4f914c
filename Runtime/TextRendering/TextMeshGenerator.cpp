#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <emmintrin.h>
#include <string>
#include <utility>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/HtmlColor.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/Utilities/NumberText.h"
#include "Runtime/Utilities/StringFormat.h"

namespace TextRendering
{
namespace
{
constexpr uint32_t kTextChannelMask = 13; // position, colour, texture coordinate 0
constexpr uint32_t kTextMeshHideFlags = 61;

// ---- Rich-text markup --------------------------------------------------------------------------

char LowByte(char16_t c)
{
    const char byte = char(c & 0xff);
    return byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte;
}

struct TagName
{
    const char* name;
    uint32_t flag;
};
constexpr TagName kTagNames[] = {{"b", kFormatBold},
                                 {"i", kFormatItalic},
                                 {"color", kFormatColor},
                                 {"size", kFormatSize},
                                 {"material", kFormatMaterial},
                                 {"quad", kFormatQuad},
                                 {"x", 0},
                                 {"y", 0},
                                 {"width", 0},
                                 {"height", 0}};

// The length of the name at p when it is followed by "=" (opening tags only), ">" or, for "quad",
// a space; 0 otherwise.
int32_t MatchName(const char16_t* text, int32_t length, int32_t p, const char* name, bool closing, bool quad)
{
    const int32_t n = int32_t(std::strlen(name));
    if (p + n > length)
        return 0;
    for (int32_t k = 0; k < n; ++k)
        if (LowByte(text[p + k]) != name[k])
            return 0;
    if (p + n >= length)
        return 0;
    const char16_t after = text[p + n];
    if (after == u'>' || (after == u'=' && !closing) || (quad && after == u' '))
        return n;
    return 0;
}

std::string Unquote(std::string value)
{
    if (value.size() > 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

void SetRunValue(TextFormatRun& run, const char* name, const std::string& raw)
{
    const std::string value = Unquote(raw);
    if (std::strcmp(name, "color") == 0)
    {
        ParseHtmlColor(value, run.color);
        run.flags |= kFormatColor;
    }
    else if (std::strcmp(name, "size") == 0)
    {
        run.size = StringToInt(value.c_str());
        run.flags |= kFormatSize;
    }
    else if (std::strcmp(name, "material") == 0)
    {
        run.material = StringToInt(value.c_str());
        run.flags |= kFormatMaterial;
    }
    else
    {
        float number = 0.0f;
        std::sscanf(value.c_str(), "%f", &number);
        if (std::strcmp(name, "x") == 0)
            run.quadX = number;
        else if (std::strcmp(name, "y") == 0)
            run.quadY = number;
        else if (std::strcmp(name, "width") == 0)
            run.quadWidth = number;
        else if (std::strcmp(name, "height") == 0)
            run.quadHeight = number;
    }
}

// Whether every closing run closes the innermost open run of the same flags.
bool RunsNest(const dynamic_array<TextFormatRun>& runs)
{
    dynamic_array<uint32_t> open(kMemTempAlloc);
    for (const TextFormatRun& run : runs)
    {
        if ((run.flags & kFormatClosingTag) == 0)
        {
            open.push_back(run.flags);
            continue;
        }
        if (open.size() == 0 || (open[open.size() - 1] | kFormatClosingTag) != run.flags)
            return false;
        open.pop_back();
    }
    return open.size() == 0;
}

void ParseRichText(const char16_t* text, int32_t length, dynamic_array<TextFormatRun>& runs)
{
    runs.clear();
    for (int32_t p = 0; p < length;)
    {
        if (text[p] != u'<')
        {
            ++p;
            continue;
        }
        const bool closing = p + 1 < length && text[p + 1] == u'/';
        const int32_t nameStart = p + 1 + (closing ? 1 : 0);
        const TagName* tag = nullptr;
        int32_t nameLength = 0;
        for (const TagName& candidate : kTagNames)
        {
            nameLength =
                MatchName(text, length, nameStart, candidate.name, closing, candidate.flag == kFormatQuad);
            if (nameLength != 0)
            {
                tag = &candidate;
                break;
            }
        }
        if (tag == nullptr)
        {
            ++p;
            continue;
        }
        TextFormatRun run;
        run.startIndex = p;
        run.flags = tag->flag | (closing ? uint32_t(kFormatClosingTag) : 0u);
        int32_t q = nameStart + nameLength;
        if (!closing && tag->flag == kFormatQuad)
        {
            // Attributes name=value, each value ending at a space or ">".
            while (q < length && text[q] != u'>')
            {
                const TagName* attribute = nullptr;
                int32_t attributeLength = 0;
                for (const TagName& candidate : kTagNames)
                {
                    const int32_t n = int32_t(std::strlen(candidate.name));
                    if (q + n < length && text[q + n] == u'=')
                    {
                        bool same = true;
                        for (int32_t k = 0; k < n && same; ++k)
                            same = LowByte(text[q + k]) == candidate.name[k];
                        if (same)
                        {
                            attribute = &candidate;
                            attributeLength = n;
                            break;
                        }
                    }
                }
                if (attribute == nullptr)
                {
                    ++q;
                    continue;
                }
                q += attributeLength + 1;
                std::string value;
                while (q < length && text[q] != u' ' && text[q] != u'>')
                    value.push_back(char(text[q++] & 0xff));
                SetRunValue(run, attribute->name, value);
            }
        }
        else if (!closing && q < length && text[q] == u'=')
        {
            ++q;
            std::string value;
            while (q < length && text[q] != u'>')
                value.push_back(char(text[q++] & 0xff));
            if (tag->flag == kFormatColor || tag->flag == kFormatSize || tag->flag == kFormatMaterial)
                SetRunValue(run, tag->name, value);
        }
        else
        {
            while (q < length && text[q] != u'>')
                ++q;
        }
        const int32_t end = q < length ? q + 1 : length;
        run.length = end - p;
        runs.push_back(run);
        if ((run.flags & kFormatQuad) != 0 && !closing)
        {
            TextFormatRun close = run;
            close.length = 0;
            close.flags |= kFormatClosingTag;
            runs.push_back(close);
        }
        p = end;
    }
    if (!RunsNest(runs))
        runs.clear();
}

// ---- Layout --------------------------------------------------------------------------------------

// A glyph as the layout places it: its quad's edges relative to the pen, its advance and its
// texture corners in vertex order.
struct PreparedGlyph
{
    float left, right, top, bottom, advance;
    Vector2f uv[4];
    // The corners' offsets in vertex order, (x, y) of each: what the fast path adds to the pen.
    alignas(16) float corners[8];
};

// The prepared printable ASCII glyphs of one font state and format, kept across layouts: valid
// while every input of the preparation is the same (the font's cache version, which no other
// cache shares, the key, the pixel settings, the tracking, the padding and the texture's texel).
struct PreparedGlyphMemo
{
    const FontImpl* impl = nullptr;
    uint32_t version = 0;
    int32_t size = 0;
    uint32_t style = 0;
    int32_t offset = 0;
    float pixelsPerPoint = 0.0f;
    bool pixelCorrect = false;
    float tracking = 0.0f;
    int32_t padding = 0;
    bool haveTexel = false;
    float texelU = 0.0f, texelV = 0.0f;
    bool known[128] = {};
    PreparedGlyph glyphs[128];
};
PreparedGlyphMemo s_PreparedGlyphs;

class TextLayout
{
public:
    TextLayout(Font& font, const TextMeshSettings& settings, const char16_t* text, int32_t length,
               TextLayoutScratch& scratch)
        : m_Font(font), m_Impl(font.GetImpl()), m_Settings(settings), m_Text(text), m_Length(length),
          m_Runs(scratch.runs), m_Formats(scratch.formats), m_Advance(scratch.advance), m_Size(scratch.sizes)
    {
        m_Runs.clear();
        m_Formats.clear();
    }

    void Run(dynamic_array<TextVertex>& vertices, dynamic_array<Vector2f>& cursors, Rectf& textRect,
             int32_t& materialCount, dynamic_array<uint16_t>* indices);

private:
    float Snap(float v) const
    {
        if (!m_Settings.pixelCorrect)
            return v;
        const float ppp = m_Settings.pixelsPerPoint;
        // At one pixel per point the scaling is exact: the same value without the division.
        if (ppp == 1.0f)
            return std::floor(v + 0.5f);
        return std::floor(v * ppp + 0.5f) / ppp;
    }
    float Scaled(float metric, int32_t size) const
    {
        const int32_t own = m_Font.m_FontSize;
        if (size != 0 && own != 0)
            return metric * float(std::min(size, kMaximumFontSize)) / float(own);
        return metric;
    }
    const TextFormat& Top() const { return m_Formats[m_Formats.size() - 1]; }
    TextVertex* Quad(int32_t i) { return &m_Vertices[size_t(i) * 4]; }
    void PlaceAtPen(int32_t i)
    {
        TextVertex* q = Quad(i);
        for (int k = 0; k < 4; ++k)
        {
            q[k].position = Vector3f(m_PenX, m_PenY + m_Drop, 0.0f);
            q[k].color = Top().color;
            q[k].uv = Vector2f(0.0f, 0.0f);
        }
    }
    void Move(int32_t first, int32_t last, float dx, float dy)
    {
        if (dx == 0.0f && dy == 0.0f)
            return;
        for (int32_t i = first; i <= last && i <= m_N; ++i)
        {
            TextVertex* q = Quad(i);
            for (int k = 0; k < 4; ++k)
            {
                q[k].position.x += dx;
                q[k].position.y += dy;
            }
            m_Cursor[size_t(i)].x += dx;
            m_Cursor[size_t(i)].y += dy;
        }
    }
    [[gnu::always_inline]] void AddTriangles(int32_t i, int32_t material)
    {
        dynamic_array<uint16_t>& list = m_Indices[material];
        const uint16_t base = uint16_t(4 * i);
        const size_t at = list.size();
        list.resize_uninitialized(at + 6);
        uint16_t* out = list.data() + at;
        out[0] = uint16_t(base + 1);
        out[1] = uint16_t(base + 2);
        out[2] = base;
        out[3] = uint16_t(base + 2);
        out[4] = uint16_t(base + 3);
        out[5] = base;
    }
    void StartWordIfAfterSpace(int32_t i)
    {
        if (m_SpaceCount != 0)
        {
            m_SpaceCount = 0;
            m_WordStart = i;
            m_WordStartX = m_PenX;
        }
    }
    // The font's glyph, through a table of the ASCII glyphs of the last format asked for (the
    // font's cache does not change during a layout).
    const CharacterInfo* FindGlyph(char16_t c, const TextFormat& format)
    {
        // The text's printable ASCII characters were stamped in the text's one format: the
        // font's table has them.
        if (m_Stamped != nullptr && c >= 32 && c < 128)
            return m_StampedGlyphs + (m_Stamped[c] - 1);
        if (c >= 128)
            return m_Impl.FindGlyph(c, format.size, format.style, m_Settings.pixelsPerPoint);
        if (format.size != m_TableSize || format.style != m_TableStyle)
        {
            m_TableSize = format.size;
            m_TableStyle = format.style;
            std::memset(m_TableKnown, 0, sizeof(m_TableKnown));
            std::memset(static_cast<void*>(m_Table), 0, sizeof(m_Table));
        }
        if (m_Table[c] == nullptr && !m_TableKnown[c])
        {
            m_Table[c] = m_Impl.FindGlyph(c, format.size, format.style, m_Settings.pixelsPerPoint);
            m_TableKnown[c] = true;
        }
        return m_Table[c];
    }
    void ApplyRuns(int32_t& i);
    // A glyph's quad relative to the pen and its advance (null glyph: nothing drawn, no advance).
    void Prepare(const CharacterInfo* glyph, PreparedGlyph& out) const;
    void Regular(int32_t i, char16_t c);
    // Lays out the run of spaces and printable ASCII characters from i, wrapping lines on the
    // way, for a text of one format without kerning whose glyphs are prepared (m_Fast); the first
    // index left.
    [[gnu::noinline]] int32_t FastRun(int32_t i);
    void UpdateSpaceAdvance(const TextFormat& format);
    void Space(int32_t i);
    void Tab(int32_t i);
    void LineFeed(int32_t i);
    void WrapLine(int32_t i);
    void AlignLine(int32_t first, int32_t last);
    // The pen's move at the end of a line whose largest character size is largest.
    float LineMove(int32_t largest);
    // For character i that wraps its line: when i starts the line, the line ends empty.
    void DropForWrapAtLineStart(int32_t i);
    // Moves the line's characters to their base line; the move for characters carried to the
    // next line.
    float FinishLine(int32_t first, int32_t end);

    Font& m_Font;
    FontImpl& m_Impl;
    const TextMeshSettings& m_Settings;
    const char16_t* m_Text;
    int32_t m_Length;

    dynamic_array<TextFormatRun>& m_Runs;
    size_t m_NextRun = 0;
    dynamic_array<TextFormat>& m_Formats;
    dynamic_array<uint16_t>* m_Indices = nullptr;
    int32_t m_N = 0;
    int32_t m_P = 0;
    float m_TabWidth = 0.0f;
    TextVertex* m_Vertices = nullptr;
    // The caller's cursor array, written in place: one cursor per character and one past the end.
    Vector2f* m_Cursor = nullptr;
    dynamic_array<float>& m_Advance;
    dynamic_array<int32_t>& m_Size;
    // The font's table of the stamped ASCII glyphs (positions in its cache plus one) and the
    // cache's first entry, for a text without markup; null otherwise.
    const uint32_t* m_Stamped = nullptr;
    const CharacterInfo* m_StampedGlyphs = nullptr;
    // The prepared printable ASCII glyphs of the text's one format, with m_Stamped; null otherwise.
    PreparedGlyphMemo* m_Memo = nullptr;
    bool m_Fast = false;

    float m_PenX = 0.0f, m_PenY = 0.0f;
    // How much lower than the pen the current line's characters are placed: the line's move that
    // its end would make (0 while it is not known in advance).
    float m_Drop = 0.0f;
    // LineMove's answer for a line of the text's size after the first, with the previous line's
    // descent it was made for.
    bool m_SteadyMoveKnown = false;
    float m_SteadyMoveDescent = 0.0f;
    float m_SteadyMove = 0.0f;
    // The snapped ascent and descent of the last size FinishLine met.
    int32_t m_LineMetricsSize = -1;
    float m_LineAscent = 0.0f, m_LineDescent = 0.0f;
    // How far below the pen's start the first line's characters are placed.
    float m_FirstLineDrop = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WordStartX = 0.0f;
    int32_t m_LineStart = 0;
    int32_t m_WordStart = 0;
    int32_t m_LineLast = -1;
    int32_t m_SpaceCount = 0;
    int32_t m_Previous = -1; // none
    float m_Widest = 0.0f;
    float m_Top = FLT_MAX;
    float m_Bottom = -FLT_MAX;
    float m_PreviousDescent = 0.0f;
    int32_t m_Lines = 0;
    int32_t m_TableSize = -1;
    uint32_t m_TableStyle = 0;
    // A glyph in the table is known; a null entry only once its look-up found nothing. Both are
    // cleared when the table takes a format (m_TableSize starts at none).
    bool m_TableKnown[128];
    const CharacterInfo* m_Table[128];
    // The advance of a space in the last format that had one.
    int32_t m_SpaceSize = -1;
    uint32_t m_SpaceStyle = 0;
    float m_SpaceAdvance = 0.0f;
    // The snapped ascent at the size of the last character placed.
    int32_t m_AscentSize = -1;
    float m_AscentAtSize = 0.0f;
    // Half a texel of the font texture in u and v, read once per layout; zero without a texture.
    bool m_HaveTexel = false;
    float m_TexelU = 0.0f, m_TexelV = 0.0f;
};

void TextLayout::ApplyRuns(int32_t& i)
{
    while (m_NextRun < m_Runs.size() && m_Runs[m_NextRun].startIndex <= i)
    {
        const TextFormatRun& run = m_Runs[m_NextRun++];
        const bool closing = (run.flags & kFormatClosingTag) != 0;
        if (closing)
        {
            if (m_Formats.size() > 1)
                m_Formats.pop_back();
        }
        else
        {
            TextFormat entry = Top();
            if ((run.flags & kFormatBold) != 0)
                entry.style |= kFontStyleBold;
            if ((run.flags & kFormatItalic) != 0)
                entry.style |= kFontStyleItalic;
            if ((run.flags & kFormatColor) != 0)
                entry.color = run.color;
            if ((run.flags & kFormatSize) != 0)
                entry.size = run.size;
            if ((run.flags & kFormatMaterial) != 0)
                entry.material = run.material;
            m_Formats.push_back(entry);
        }
        const int32_t end = std::min(run.startIndex + run.length, m_N);
        if (!closing && (run.flags & kFormatQuad) != 0 && i < m_N)
        {
            const float q = Top().size != 0 ? Snap(float(Top().size)) : Snap(float(m_Font.m_FontSize));
            const float width = Snap(q * run.quadWidth / run.quadHeight);
            TextVertex* v = Quad(i);
            const Vector3f corners[4] = {
                Vector3f(m_PenX, m_PenY - q, 0.0f), Vector3f(m_PenX + width, m_PenY - q, 0.0f),
                Vector3f(m_PenX + width, m_PenY, 0.0f), Vector3f(m_PenX, m_PenY, 0.0f)};
            const Vector2f uvs[4] = {Vector2f(run.quadX, run.quadY + run.quadHeight),
                                     Vector2f(run.quadX + run.quadWidth, run.quadY + run.quadHeight),
                                     Vector2f(run.quadX + run.quadWidth, run.quadY),
                                     Vector2f(run.quadX, run.quadY)};
            for (int k = 0; k < 4; ++k)
            {
                v[k].position = corners[k];
                v[k].uv = uvs[k];
                v[k].color = Top().color;
            }
            AddTriangles(i, Top().material);
            m_Cursor[size_t(i)] = Vector2f(m_PenX, m_PenY);
            m_Advance[size_t(i)] = width;
            m_Size[size_t(i)] = int32_t(q);
            StartWordIfAfterSpace(i);
            if (m_Settings.wrapWidth > 0.0f && m_PenX + width > m_Settings.wrapWidth)
                WrapLine(i);
            m_PenX += width;
            m_LineWidth += width;
            m_WordWidth += width;
            m_Previous = 0;
            ++i;
        }
        for (; i < end; ++i)
        {
            PlaceAtPen(i);
            m_Cursor[size_t(i)] = Vector2f(m_PenX, m_PenY);
            m_Advance[size_t(i)] = 0.0f;
            m_Size[size_t(i)] = 0;
        }
    }
}

void TextLayout::Prepare(const CharacterInfo* glyph, PreparedGlyph& out) const
{
    const float ppp = m_Settings.pixelsPerPoint;
    Rectf vert(0.0f, 0.0f, 0.0f, 0.0f), uv(0.0f, 0.0f, 0.0f, 0.0f);
    bool flipped = false;
    float rawAdvance = 0.0f;
    if (glyph != nullptr)
    {
        vert = glyph->vert;
        uv = glyph->uv;
        flipped = glyph->flipped;
        rawAdvance = m_Impl.m_Tracking * glyph->advance;
    }
    const float adv = Snap(rawAdvance);
    if (vert.width == 0.0f)
    {
        vert.width = adv;
        vert.height = 0.0f;
    }
    float left = Snap(vert.x), right = Snap(vert.x + vert.width);
    float top = Snap(-vert.y), bottom = Snap(-(vert.y + vert.height));
    if (m_Impl.m_CharacterPadding == 0)
    {
        if (m_HaveTexel)
        {
            const float du = std::copysign(m_TexelU, uv.width);
            const float dv = std::copysign(m_TexelV, uv.height);
            uv.x -= du / 2.0f;
            uv.width += du;
            uv.y -= dv / 2.0f;
            uv.height += dv;
            const float half = 0.5f / ppp;
            left -= half;
            right += half;
            top -= half;
            bottom += half;
        }
    }
    out.left = left;
    out.right = right;
    out.top = top;
    out.bottom = bottom;
    out.advance = adv;
    const float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    std::memcpy(out.corners, corners, sizeof(corners));
    out.uv[0] = Vector2f(uv.x, uv.y + uv.height);
    out.uv[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
    out.uv[2] = Vector2f(uv.x + uv.width, uv.y);
    out.uv[3] = Vector2f(uv.x, uv.y);
    if (flipped)
        std::swap(out.uv[0], out.uv[2]);
}

void TextLayout::Regular(int32_t i, char16_t c)
{
    const TextFormat& format = Top();
    PreparedGlyph local;
    const PreparedGlyph* prepared = &local;
    if (m_Memo != nullptr && c >= 32 && c < 128)
    {
        if (!m_Memo->known[c])
        {
            Prepare(FindGlyph(c, format), m_Memo->glyphs[c]);
            m_Memo->known[c] = true;
        }
        prepared = &m_Memo->glyphs[c];
    }
    else
        Prepare(FindGlyph(c, format), local);
    const PreparedGlyph& p = *prepared;
    const float adv = p.advance;
    m_Advance[size_t(i)] = adv;
    if (!m_Impl.m_KerningValues.empty() && m_Previous >= 0)
    {
        auto found = m_Impl.m_KerningValues.find({uint16_t(m_Previous), uint16_t(c)});
        if (found != m_Impl.m_KerningValues.end())
        {
            float k = found->second;
            if (m_P != 0 && format.size != 0 && m_Font.m_FontSize != 0)
                k *= float(format.size) / float(m_Font.m_FontSize);
            k = Snap(k);
            m_PenX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }
    const bool wraps = m_Settings.wrapWidth > 0.0f && m_PenX + adv > m_Settings.wrapWidth;
    if (wraps)
        DropForWrapAtLineStart(i);
    const float penX = m_PenX, penY = m_PenY, drop = m_Drop;
    const ColorRGBA32 color = format.color;
    const float top = (penY + p.top) + drop, bottom = (penY + p.bottom) + drop;
    TextVertex* q = Quad(i);
    q[0].position = Vector3f(penX + p.left, top, 0.0f);
    q[1].position = Vector3f(penX + p.right, top, 0.0f);
    q[2].position = Vector3f(penX + p.right, bottom, 0.0f);
    q[3].position = Vector3f(penX + p.left, bottom, 0.0f);
    for (int k = 0; k < 4; ++k)
    {
        q[k].uv = p.uv[k];
        q[k].color = color;
    }
    AddTriangles(i, format.material);
    StartWordIfAfterSpace(i);
    if (wraps)
        WrapLine(i);
    m_WordWidth += adv;
    m_PenX += adv;
    m_LineWidth += adv;
    m_Previous = int32_t(c);
}

void TextLayout::UpdateSpaceAdvance(const TextFormat& format)
{
    if (format.size != m_SpaceSize || format.style != m_SpaceStyle)
    {
        m_SpaceSize = format.size;
        m_SpaceStyle = format.style;
        m_SpaceAdvance =
            Snap(m_Impl.GetCharacterAdvance(u' ', format.size, format.style, m_Settings.pixelsPerPoint));
    }
}

int32_t TextLayout::FastRun(int32_t i)
{
    // What the main loop, Regular and Space do for these characters, with the running state in
    // locals (stores of vertices may not be assumed apart from the layout's own fields). The
    // characters' sizes are not kept: a text without markup has one, which FinishLine knows.
    const TextFormat& format = Top();
    const int32_t size = format.size;
    if (size != m_AscentSize)
    {
        m_AscentSize = size;
        m_AscentAtSize = Snap(Scaled(m_Impl.m_Ascent, size));
    }
    UpdateSpaceAdvance(format);
    const float spaceAdvance = m_SpaceAdvance;
    const float ascent = m_AscentAtSize;
    const float wrapWidth = m_Settings.wrapWidth;
    const ColorRGBA32 color = format.color;
    const int32_t n = m_N;
    const char16_t* const text = m_Text;
    PreparedGlyphMemo& memo = *m_Memo;
    Vector2f* const cursors = m_Cursor;
    float* const advances = m_Advance.data();
    TextVertex* const vertices = m_Vertices;
    dynamic_array<uint16_t>& triangles = m_Indices[format.material];
    const size_t triangleStart = triangles.size();
    triangles.resize_uninitialized(triangleStart + 6 * size_t(n - i));
    uint16_t* triangleOut = triangles.data() + triangleStart;
    float penX = m_PenX, lineWidth = m_LineWidth, wordWidth = m_WordWidth, wordStartX = m_WordStartX;
    int32_t wordStart = m_WordStart, lineLast = m_LineLast, spaceCount = m_SpaceCount;
    const int32_t start = i;
    // Only centred and right-aligned lines read the advances (at their ends).
    const bool keepAdvances = m_Settings.alignment == 1 || m_Settings.alignment == 2;
    // The line's base line and drop change only where a line wraps.
    float penY = m_PenY, drop = m_Drop;
    float cursorY = (penY - ascent) + drop, spaceY = penY + drop;
    // A quad's four vertices are six 16-byte stores: positions from the pen plus the corners,
    // joined to the texture corners and the colour (z 0) by shuffles. Adding -0 leaves a lane as
    // it is, so each coordinate takes exactly the scalar additions.
    static_assert(sizeof(TextVertex) == 24, "vertices of position, colour and texture corner");
    uint32_t colorBits;
    std::memcpy(&colorBits, &color, sizeof(colorBits));
    const __m128 zeroColor = _mm_castsi128_ps(_mm_setr_epi32(0, int32_t(colorBits), 0, 0));
    const __m128 spaceOffsets = _mm_setr_ps(-0.0f, -0.0f, spaceAdvance, -0.0f);
    __m128 dropLanes = _mm_setr_ps(-0.0f, drop, -0.0f, drop);
    for (; i < n; ++i)
    {
        const char16_t c = text[i];
        TextVertex* const q = vertices + 4 * size_t(i);
        if (c == u' ')
        {
            cursors[i] = Vector2f(penX, cursorY);
            // (x, y) of the first two corners, then of the last two.
            const __m128 first = _mm_add_ps(_mm_setr_ps(penX, spaceY, penX, spaceY), spaceOffsets);
            const __m128 last = _mm_shuffle_ps(first, first, _MM_SHUFFLE(3, 0, 1, 2));
            float* out = reinterpret_cast<float*>(q);
            const __m128 zero = _mm_setzero_ps();
            _mm_storeu_ps(out, _mm_movelh_ps(first, zeroColor));
            _mm_storeu_ps(out + 4, _mm_shuffle_ps(zero, first, _MM_SHUFFLE(3, 2, 1, 0)));
            _mm_storeu_ps(out + 8, zeroColor);
            _mm_storeu_ps(out + 12, _mm_movelh_ps(last, zeroColor));
            _mm_storeu_ps(out + 16, _mm_shuffle_ps(zero, last, _MM_SHUFFLE(3, 2, 1, 0)));
            _mm_storeu_ps(out + 20, zeroColor);
            if (keepAdvances)
                advances[i] = spaceAdvance;
            if (spaceCount == 0)
                lineLast = i - 1;
            ++spaceCount;
            lineWidth += spaceAdvance;
            penX += spaceAdvance;
            wordWidth = 0.0f;
            continue;
        }
        if (c < 33 || c >= 128)
            break;
        if (!memo.known[c]) [[unlikely]]
        {
            Prepare(FindGlyph(c, format), memo.glyphs[c]);
            memo.known[c] = true;
        }
        const PreparedGlyph& p = memo.glyphs[c];
        const float adv = p.advance;
        const uint16_t base = uint16_t(4 * i);
        if (wrapWidth > 0.0f && penX + adv > wrapWidth) [[unlikely]]
        {
            // The character that wraps the line, as Regular places it, with the layout's state
            // handed over for the wrap and taken back after it.
            m_PenX = penX;
            m_LineWidth = lineWidth;
            m_WordWidth = wordWidth;
            m_WordStartX = wordStartX;
            m_WordStart = wordStart;
            m_LineLast = lineLast;
            m_SpaceCount = spaceCount;
            cursors[i] = Vector2f(penX, cursorY);
            advances[i] = adv;
            DropForWrapAtLineStart(i);
            const float top = (penY + p.top) + m_Drop, bottom = (penY + p.bottom) + m_Drop;
            q[0] = TextVertex{Vector3f(penX + p.left, top, 0.0f), color, p.uv[0]};
            q[1] = TextVertex{Vector3f(penX + p.right, top, 0.0f), color, p.uv[1]};
            q[2] = TextVertex{Vector3f(penX + p.right, bottom, 0.0f), color, p.uv[2]};
            q[3] = TextVertex{Vector3f(penX + p.left, bottom, 0.0f), color, p.uv[3]};
            triangleOut[0] = uint16_t(base + 1);
            triangleOut[1] = uint16_t(base + 2);
            triangleOut[2] = base;
            triangleOut[3] = uint16_t(base + 2);
            triangleOut[4] = uint16_t(base + 3);
            triangleOut[5] = base;
            triangleOut += 6;
            StartWordIfAfterSpace(i);
            WrapLine(i);
            penX = m_PenX + adv;
            lineWidth = m_LineWidth + adv;
            wordWidth = m_WordWidth + adv;
            wordStartX = m_WordStartX;
            wordStart = m_WordStart;
            lineLast = m_LineLast;
            spaceCount = m_SpaceCount;
            penY = m_PenY;
            drop = m_Drop;
            cursorY = (penY - ascent) + drop;
            spaceY = penY + drop;
            dropLanes = _mm_setr_ps(-0.0f, drop, -0.0f, drop);
            continue;
        }
        cursors[i] = Vector2f(penX, cursorY);
        if (keepAdvances)
            advances[i] = adv;
        {
            const __m128 pen = _mm_setr_ps(penX, penY, penX, penY);
            const __m128 first = _mm_add_ps(_mm_add_ps(pen, _mm_load_ps(p.corners)), dropLanes);
            const __m128 last = _mm_add_ps(_mm_add_ps(pen, _mm_load_ps(p.corners + 4)), dropLanes);
            const __m128 uvFirst = _mm_loadu_ps(&p.uv[0].x);
            const __m128 uvLast = _mm_loadu_ps(&p.uv[2].x);
            float* out = reinterpret_cast<float*>(q);
            _mm_storeu_ps(out, _mm_movelh_ps(first, zeroColor));
            _mm_storeu_ps(out + 4, _mm_shuffle_ps(uvFirst, first, _MM_SHUFFLE(3, 2, 1, 0)));
            _mm_storeu_ps(out + 8, _mm_shuffle_ps(zeroColor, uvFirst, _MM_SHUFFLE(3, 2, 1, 0)));
            _mm_storeu_ps(out + 12, _mm_movelh_ps(last, zeroColor));
            _mm_storeu_ps(out + 16, _mm_shuffle_ps(uvLast, last, _MM_SHUFFLE(3, 2, 1, 0)));
            _mm_storeu_ps(out + 20, _mm_shuffle_ps(zeroColor, uvLast, _MM_SHUFFLE(3, 2, 1, 0)));
        }
        triangleOut[0] = uint16_t(base + 1);
        triangleOut[1] = uint16_t(base + 2);
        triangleOut[2] = base;
        triangleOut[3] = uint16_t(base + 2);
        triangleOut[4] = uint16_t(base + 3);
        triangleOut[5] = base;
        triangleOut += 6;
        if (spaceCount != 0)
        {
            spaceCount = 0;
            wordStart = i;
            wordStartX = penX;
        }
        wordWidth += adv;
        penX += adv;
        lineWidth += adv;
    }
    triangles.resize_uninitialized(size_t(triangleOut - triangles.data()));
    // The last character placed that is not a space.
    for (int32_t k = i - 1; k >= start; --k)
        if (text[k] != u' ')
        {
            m_Previous = int32_t(text[k]);
            break;
        }
    m_PenX = penX;
    m_LineWidth = lineWidth;
    m_WordWidth = wordWidth;
    m_WordStartX = wordStartX;
    m_WordStart = wordStart;
    m_LineLast = lineLast;
    m_SpaceCount = spaceCount;
    return i;
}

void TextLayout::Space(int32_t i)
{
    const TextFormat& format = Top();
    UpdateSpaceAdvance(format);
    const float adv = m_SpaceAdvance;
    PlaceAtPen(i);
    TextVertex* q = Quad(i);
    q[1].position.x += adv;
    q[2].position.x += adv;
    m_Advance[size_t(i)] = adv;
    if (m_SpaceCount == 0)
        m_LineLast = i - 1;
    ++m_SpaceCount;
    m_LineWidth += adv;
    m_PenX += adv;
    m_WordWidth = 0.0f;
}

void TextLayout::Tab(int32_t i)
{
    if (m_SpaceCount == 0)
        m_LineLast = i;
    ++m_SpaceCount;
    const float k = std::floor(m_PenX / m_TabWidth) + 1.0f;
    const float stop = Snap(k * m_TabWidth);
    m_Advance[size_t(i)] = stop - m_PenX;
    m_PenX = m_LineWidth = stop;
    const bool wraps = m_Settings.wrapWidth > 0.0f && k * m_TabWidth > m_Settings.wrapWidth;
    if (wraps)
        DropForWrapAtLineStart(i);
    PlaceAtPen(i);
    m_WordWidth = 0.0f;
    if (wraps)
        WrapLine(i);
}

void TextLayout::LineFeed(int32_t i)
{
    PlaceAtPen(i);
    m_Advance[size_t(i)] = 0.0f;
    AlignLine(m_LineStart, i - 1);
    m_Widest = std::max(m_Widest, m_LineWidth);
    FinishLine(m_LineStart, i + 1);
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_WordWidth = 0.0f;
    m_WordStartX = 0.0f;
    m_SpaceCount = 0;
    m_LineStart = m_WordStart = m_LineLast = i + 1;
}

void TextLayout::WrapLine(int32_t i)
{
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordStartX = m_PenX;
        m_WordWidth = 0.0f;
        m_LineLast = i - 1;
    }
    AlignLine(m_LineStart, m_LineLast);
    m_Widest = std::max(m_Widest, m_WordStartX);
    const float down = FinishLine(m_LineStart, m_WordStart);
    // The carried word was laid out on the finished line's base line: it moves with the pen.
    Move(m_WordStart, i, -m_WordStartX, down);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    m_LineLast = m_WordStart;
}

void TextLayout::AlignLine(int32_t first, int32_t last)
{
    if (first > last)
        return;
    const float start = m_Cursor[size_t(first)].x;
    // The line's end, for the alignments that read it (the fast path keeps advances for those).
    auto end = [&] { return m_Cursor[size_t(last)].x + m_Advance[size_t(last)]; };
    float offset = 0.0f;
    switch (m_Settings.alignment)
    {
    case 1:
        offset = -Snap((start + end()) / 2.0f);
        break;
    case 2:
        offset = -Snap(end());
        break;
    default:
        offset = -Snap(start);
        break;
    }
    Move(first, last, offset, 0.0f);
}

float TextLayout::LineMove(int32_t largest)
{
    // Lines after the first of one size after a line of that size all move alike.
    const bool steady = m_Lines != 0 && largest == m_P;
    if (steady && m_SteadyMoveKnown && m_SteadyMoveDescent == m_PreviousDescent)
        return m_SteadyMove;
    const float a = Snap(Scaled(m_Impl.m_Ascent, largest));
    const float d = Snap(Scaled(m_Impl.m_Descent, largest));
    const float h = Snap(Scaled(m_Font.m_LineSpacing, largest));
    const float offset =
        m_Lines == 0 ? Snap(a) : Snap(m_Settings.lineSpacing * ((h - (a - d)) + (a - m_PreviousDescent)));
    // The first line's characters already stand the drop lower.
    const float move = m_Lines == 0 ? offset - m_FirstLineDrop : offset;
    if (steady)
    {
        m_SteadyMoveKnown = true;
        m_SteadyMoveDescent = m_PreviousDescent;
        m_SteadyMove = move;
    }
    return move;
}

void TextLayout::DropForWrapAtLineStart(int32_t i)
{
    // The line this character wraps out of stays empty: it moves the pen by an empty line's
    // move, which the character takes instead of the line's expected drop.
    if (m_Runs.size() == 0 && i == m_LineStart)
    {
        m_Drop = LineMove(0);
        m_Cursor[size_t(i)].y = (m_PenY - m_AscentAtSize) + m_Drop;
    }
}

float TextLayout::FinishLine(int32_t first, int32_t end)
{
    int32_t largest = 0;
    if (m_Runs.size() == 0)
        largest = first < end && first <= m_N ? m_P : 0;
    else
        for (int32_t k = first; k < end && k <= m_N; ++k)
            largest = std::max(largest, m_Size[size_t(k)]);
    if (largest != m_LineMetricsSize)
    {
        m_LineMetricsSize = largest;
        m_LineAscent = Snap(Scaled(m_Impl.m_Ascent, largest));
        m_LineDescent = Snap(Scaled(m_Impl.m_Descent, largest));
    }
    const float a = m_LineAscent;
    const float d = m_LineDescent;
    const float move = LineMove(largest);
    // The line's characters stand the drop lower already: with the drop expected, nothing moves.
    Move(first, end - 1, 0.0f, move - m_Drop);
    m_PenY += move;
    m_Top = std::min(m_Top, m_PenY - a);
    m_Bottom = std::max(m_Bottom, m_PenY - d);
    m_PreviousDescent = d;
    ++m_Lines;
    // A text without markup has one size: its next line's move is known now (unless that line
    // ends empty, which DropForWrapAtLineStart handles), and its characters are placed that much
    // lower as they come. A character carried onto the next line takes its drop.
    const float moved = move - m_Drop;
    m_Drop = m_Runs.size() == 0 ? LineMove(m_P) : 0.0f;
    return moved + m_Drop;
}

void TextLayout::Run(dynamic_array<TextVertex>& vertices, dynamic_array<Vector2f>& cursors, Rectf& textRect,
                     int32_t& materialCount, dynamic_array<uint16_t>* indices)
{
    m_Indices = indices;
    const int32_t capacity = 4 * (m_Length + 1);
    // Every quad is written: the characters' in the loop, those past a cut at the pen.
    vertices.resize_uninitialized(size_t(capacity));
    m_Vertices = vertices.data();
    m_P = m_Settings.fontSize != 0 ? m_Settings.fontSize : m_Font.m_FontSize;
    m_Formats.push_back(TextFormat{uint32_t(m_Settings.fontStyle), m_Settings.color, m_P, 0});
    const int32_t tabSize = int32_t(m_Settings.tabSize);

    materialCount = 1;
    if (m_Settings.richText)
    {
        ParseRichText(m_Text, m_Length, m_Runs);
        for (TextFormatRun& run : m_Runs)
        {
            if ((run.flags & kFormatSize) != 0 && run.size == 0)
                run.size = m_P;
            if ((run.flags & (kFormatMaterial | kFormatQuad)) != 0)
            {
                if (run.material >= kTextMeshMaxMaterials)
                {
                    SK_LOG_WARNING(Format(kTextMaterialsWarningFormat, kTextMeshMaxMaterials).c_str());
                    run.material = 0;
                }
                materialCount = std::max(materialCount, run.material + 1);
            }
        }
    }

    const float ppp = m_Settings.pixelsPerPoint;
    const uint32_t style = uint32_t(m_Settings.fontStyle);
    const char16_t space = u' ';
    // A text without markup whose glyphs the font holds finds its printable ASCII glyphs in the
    // font's table of the stamped key. Its space, when cached, needs only the stamp that its
    // request would make.
    bool stamped = false;
    if (m_Runs.size() == 0 && m_Impl.StampCachedCharacters(&space, 1, m_P, ppp, style))
        stamped = m_Impl.StampCachedCharacters(m_Text, m_Length, m_P, ppp, style);
    else
    {
        m_Impl.RequestCharacters(&space, 1, m_P, ppp, style);
        stamped = m_Runs.size() == 0 && m_Impl.StampCachedCharacters(m_Text, m_Length, m_P, ppp, style);
    }
    if (stamped)
    {
        m_Stamped = m_Impl.StampedAsciiPositions(m_P, style, ppp);
        m_StampedGlyphs = m_Impl.m_CharacterCache.data();
    }
    else
        m_Impl.RequestCharacters(m_Text, m_Length, m_P, ppp, style, m_Runs.data(), int32_t(m_Runs.size()));
    // The space's glyph of the text's format, from the stamped table when the stamps found it.
    const float spaceAdvance = m_Stamped != nullptr && m_Stamped[u' '] != 0
                                   ? m_Impl.m_Tracking * m_StampedGlyphs[m_Stamped[u' '] - 1].advance
                                   : m_Impl.GetCharacterAdvance(u' ', m_P, style, ppp);
    // The same query as Space makes for the text's first format.
    m_SpaceSize = m_P;
    m_SpaceStyle = style;
    m_SpaceAdvance = Snap(spaceAdvance);
    m_TabWidth = std::floor(float(tabSize) * (spaceAdvance != 0.0f ? spaceAdvance : 4.0f));
    if (m_TabWidth <= 0.0f)
        m_TabWidth = 4.0f;

    m_N = std::min(m_Length, capacity / 4 - 1);
    if (4 * m_N + 4 > 65535)
    {
        SK_LOG_ERROR(kTextTooLongError);
        m_N = kTextMeshMaxCharacters;
    }
    m_Indices[0].reserve(size_t(m_N) * 6);
    if (Texture* texture = m_Font.GetTexture())
    {
        m_HaveTexel = true;
        m_TexelU = 1.0f / float(texture->GetDataWidth());
        m_TexelV = 1.0f / float(texture->GetDataHeight());
    }
    if (m_Stamped != nullptr)
    {
        PreparedGlyphMemo& memo = s_PreparedGlyphs;
        if (memo.impl != &m_Impl || memo.version != m_Impl.m_CacheVersion || memo.size != m_P ||
            memo.style != style || memo.offset != m_Impl.m_AsciiStartOffset || memo.pixelsPerPoint != ppp ||
            memo.pixelCorrect != m_Settings.pixelCorrect || memo.tracking != m_Impl.m_Tracking ||
            memo.padding != m_Impl.m_CharacterPadding || memo.haveTexel != m_HaveTexel ||
            memo.texelU != m_TexelU || memo.texelV != m_TexelV)
        {
            memo.impl = &m_Impl;
            memo.version = m_Impl.m_CacheVersion;
            memo.size = m_P;
            memo.style = style;
            memo.offset = m_Impl.m_AsciiStartOffset;
            memo.pixelsPerPoint = ppp;
            memo.pixelCorrect = m_Settings.pixelCorrect;
            memo.tracking = m_Impl.m_Tracking;
            memo.padding = m_Impl.m_CharacterPadding;
            memo.haveTexel = m_HaveTexel;
            memo.texelU = m_TexelU;
            memo.texelV = m_TexelV;
            std::memset(memo.known, 0, sizeof(memo.known));
        }
        m_Memo = &memo;
        m_Fast = m_Runs.size() == 0 && m_Impl.m_KerningValues.empty();
    }
    // Every character's cursor, advance and size are written as it is placed.
    cursors.resize_uninitialized(size_t(m_N) + 1);
    m_Cursor = cursors.data();
    m_Advance.resize_uninitialized(size_t(m_N) + 1);
    m_Size.resize_uninitialized(size_t(m_N) + 1);
    // Without markup every character has the text's size, so the first line's drop is known before
    // its characters are placed: they are placed on its base line instead of being moved there.
    if (m_Runs.size() == 0)
    {
        m_FirstLineDrop = Snap(Snap(Scaled(m_Impl.m_Ascent, m_P)));
        m_PenY = m_FirstLineDrop;
    }

    for (int32_t i = 0; i <= m_N;)
    {
        ApplyRuns(i);
        if (i > m_N)
            break;
        if (m_Fast && i < m_N)
            i = FastRun(i);
        const char16_t c = i < m_N ? m_Text[i] : u'\n';
        const int32_t size = Top().size;
        m_Size[size_t(i)] = size;
        if (size != m_AscentSize)
        {
            m_AscentSize = size;
            m_AscentAtSize = Snap(Scaled(m_Impl.m_Ascent, size));
        }
        m_Cursor[size_t(i)] = Vector2f(m_PenX, (m_PenY - m_AscentAtSize) + m_Drop);
        switch (c)
        {
        case u'\t':
            Tab(i);
            break;
        case u' ':
            Space(i);
            break;
        case u'\n':
            LineFeed(i);
            break;
        default:
            Regular(i, c);
            break;
        }
        ++i;
    }
    // Characters past the cut keep their vertices at the end of the text.
    m_Drop = 0.0f;
    for (int32_t i = m_N + 1; i < capacity / 4; ++i)
        PlaceAtPen(i);

    const float top = Snap(m_Top);
    textRect.y = top;
    textRect.height = Snap(m_Bottom) - top;
    const float widest = Snap(m_Widest);
    textRect.width = widest;
    textRect.x = m_Settings.alignment == 1   ? -Snap(m_Widest / 2.0f)
                 : m_Settings.alignment == 2 ? -widest
                                             : 0.0f;
}

// Discarded generators kept for the next layouts: at most kPoolSize, each with at most
// kPooledVertices vertices of storage.
constexpr int32_t kPoolSize = 128;
constexpr size_t kPooledVertices = 4 * 256;
TextMeshGenerator* s_Pool[kPoolSize] = {};
int32_t s_PoolCount = 0;

Font* s_BuiltinFont = nullptr;
int32_t s_BuiltinFontID = 0;

Font* BuiltinFont()
{
    if (s_BuiltinFontID != 0 && Object::IDToPointer(s_BuiltinFontID) == s_BuiltinFont &&
        s_BuiltinFont != nullptr)
        return s_BuiltinFont;
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    s_BuiltinFont = resources != nullptr ? resources->GetResource<Font>("Arial.ttf") : nullptr;
    s_BuiltinFontID = s_BuiltinFont != nullptr ? s_BuiltinFont->GetInstanceID() : 0;
    return s_BuiltinFont;
}
} // namespace

TextMeshGenerator::TextMeshGenerator()
    : m_Indices{dynamic_array<uint16_t>(kMemUtility), dynamic_array<uint16_t>(kMemUtility),
                dynamic_array<uint16_t>(kMemUtility), dynamic_array<uint16_t>(kMemUtility),
                dynamic_array<uint16_t>(kMemUtility), dynamic_array<uint16_t>(kMemUtility),
                dynamic_array<uint16_t>(kMemUtility), dynamic_array<uint16_t>(kMemUtility)},
      m_Text(kMemUTF16String), m_CursorPositions(kMemUtility), m_Vertices(kMemUtility),
      m_Scratch{dynamic_array<TextFormatRun>(kMemUtility), dynamic_array<TextFormat>(kMemUtility),
                dynamic_array<float>(kMemUtility), dynamic_array<int32_t>(kMemUtility)}
{
}

TextMeshGenerator::~TextMeshGenerator()
{
    if (m_Mesh != nullptr)
        Object::DeleteObjectInternal(m_Mesh);
}

void TextMeshGenerator::Discard()
{
    if (s_PoolCount == kPoolSize || m_Vertices.capacity() > kPooledVertices)
    {
        SK_DELETE(this, kMemFont);
        return;
    }
    if (m_Mesh != nullptr)
    {
        Object::DeleteObjectInternal(m_Mesh);
        m_Mesh = nullptr;
    }
    m_MeshStale = true;
    s_Pool[s_PoolCount++] = this;
}

void ReleaseTextMeshGeneratorPool()
{
    while (s_PoolCount > 0)
        SK_DELETE(s_Pool[--s_PoolCount], kMemFont);
}

bool TextMeshGenerator::Matches(int32_t font, const TextMeshSettings& s, const char16_t* text,
                                int32_t length) const
{
    const TextMeshSettings& m = m_Settings;
    if (m_Font != font)
        return false;
    if (s.anchor != kTextAnchorAny && (m.anchor != s.anchor || m.alignment != s.alignment))
        return false;
    if (m.wrapWidth != s.wrapWidth || m.tabSize != s.tabSize || m.lineSpacing != s.lineSpacing)
        return false;
    if (int32_t(m_Text.size()) != length ||
        (length != 0 &&
         (m_Text[0] != text[0] || std::memcmp(m_Text.data(), text, sizeof(char16_t) * size_t(length)) != 0)))
        return false;
    return m.fontSize == s.fontSize && m.fontStyle == s.fontStyle && m.pixelsPerPoint == s.pixelsPerPoint &&
           m.richText == s.richText && m.pixelCorrect == s.pixelCorrect && m.color.r == s.color.r &&
           m.color.g == s.color.g && m.color.b == s.color.b && m.color.a == s.color.a;
}

void TextMeshGenerator::Generate(Font& font, const char16_t* text, int32_t length,
                                 const TextMeshSettings& settings)
{
    Generate(font, text, length, settings, HashText(text, length));
}

void TextMeshGenerator::Generate(Font& font, const char16_t* text, int32_t length,
                                 const TextMeshSettings& settings, uint32_t textHash)
{
    m_Font = font.GetInstanceID();
    m_Settings = settings;
    if (m_Settings.anchor == kTextAnchorAny)
        m_Settings.anchor = 0;
    m_Text.assign(text, text + length);
    m_TextHash = textHash;
    lookupKey = m_TextHash;

    for (dynamic_array<uint16_t>& list : m_Indices)
        list.clear();
    TextLayout layout(font, m_Settings, text, length, m_Scratch);
    layout.Run(m_Vertices, m_CursorPositions, m_TextRect, m_MaterialCount, m_Indices);

    const uint32_t count = std::min(uint32_t(m_Vertices.size()), kTextMeshMaxVertices);
    m_Vertices.resize_uninitialized(count);
    m_MeshStale = true;
}

uint32_t TextMeshGenerator::HashText(const char16_t* text, int32_t length)
{
    // Eight characters a step in two independent lanes (one multiply and fold per 8 bytes each),
    // then four, then the last characters; the lanes are folded together at the end.
    constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdull;
    uint64_t hash = 0x9e3779b97f4a7c15ull ^ uint64_t(uint32_t(length));
    uint64_t second = 0xc4ceb9fe1a85ec53ull;
    int32_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint64_t words[2];
        std::memcpy(words, text + i, sizeof(words));
        hash = (hash ^ words[0]) * kMultiplier;
        hash ^= hash >> 32;
        second = (second ^ words[1]) * kMultiplier;
        second ^= second >> 32;
    }
    for (; i + 4 <= length; i += 4)
    {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof(word));
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    for (; i < length; ++i)
    {
        hash = (hash ^ uint64_t(text[i])) * kMultiplier;
        hash ^= hash >> 32;
    }
    hash = (hash ^ second) * kMultiplier;
    hash ^= hash >> 32;
    return uint32_t(hash);
}

Mesh* TextMeshGenerator::GetMesh() const
{
    if (m_MeshStale)
        BuildMesh();
    return m_Mesh;
}

void TextMeshGenerator::BuildMesh() const
{
    m_MeshStale = false;
    const uint32_t count = uint32_t(m_Vertices.size());
    if (m_Mesh == nullptr)
    {
        m_Mesh = static_cast<Mesh*>(
            Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Mesh->Reset();
        m_Mesh->AwakeFromLoad(4);
        m_Mesh->SetHideFlags(kTextMeshHideFlags);
    }
    else
        m_Mesh->Clear(false);
    m_Mesh->ResizeVertices(count, kTextChannelMask);
    // The mesh's default layout of the three channels is the text vertex: one copy.
    if (!m_Mesh->SetInterleavedVertexData(m_Vertices.data(), count, uint32_t(sizeof(TextVertex))))
    {
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        dynamic_array<Vector2f> uvs(kMemTempAlloc);
        positions.resize_uninitialized(count);
        colors.resize_uninitialized(count);
        uvs.resize_uninitialized(count);
        for (uint32_t v = 0; v < count; ++v)
        {
            positions[v] = m_Vertices[v].position;
            colors[v] = m_Vertices[v].color;
            uvs[v] = m_Vertices[v].uv;
        }
        m_Mesh->SetVertices(positions.data(), count);
        m_Mesh->SetColors32(colors.data(), int(count));
        m_Mesh->SetUv(0, &uvs.data()->x, 2, int(count));
    }
    m_Mesh->SetSubMeshCount(uint32_t(m_MaterialCount), false);
    for (int32_t k = 0; k < m_MaterialCount; ++k)
    {
        if (m_Indices[k].size() != 0)
            m_Mesh->SetIndices(m_Indices[k].data(), uint32_t(m_Indices[k].size()), uint32_t(k), 0,
                               kMeshIndices16Bit | kMeshIndicesDontRecalculateBounds);
    }
    const Rectf& r = m_TextRect;
    m_Mesh->SetLocalAABB(AABB(Vector3f(r.x + r.width / 2.0f, r.y + r.height / 2.0f, 0.0f),
                              Vector3f(r.width / 2.0f, r.height / 2.0f, 0.0f)));
    m_Mesh->SetChannelsDirty(m_Mesh->GetChannelsMask(), true);
}

TextMeshGenerator* GetTextMeshGenerator(const char16_t* text, int32_t length, Font* font,
                                        const TextMeshSettings& requested)
{
    if (font == nullptr)
        font = BuiltinFont();
    if (font == nullptr || length < 0 || (text == nullptr && length != 0))
        return nullptr;
    TextMeshSettings settings = requested;
    const bool dynamic = font->GetImpl().IsDynamic();
    if (dynamic)
        settings.fontSize = std::min(settings.fontSize, kMaximumFontSize);
    else
    {
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    if (settings.anchor >= 0 && settings.anchor <= 8 && settings.alignment == kTextAlignmentOfAnchor)
        settings.alignment = settings.anchor % 3;

    const int32_t fontID = font->GetInstanceID();
    const int32_t frame = GetTextMeshFrameCount();
    const uint32_t hash = TextMeshGenerator::HashText(text, length);
    const size_t count = GetTextMeshCacheSize();
    for (size_t k = FindTextMeshCacheKey(hash, 0); k < count; k = FindTextMeshCacheKey(hash, k + 1))
    {
        TextMeshGenerator* entry = GetTextMeshCacheEntry(k)->AsTextMeshGenerator();
        if (entry != nullptr && entry->GetTextHash() == hash &&
            entry->Matches(fontID, settings, text, length))
        {
            entry->lastUsedFrame = frame;
            return entry;
        }
    }
    if (!dynamic && (requested.fontSize != 0 || requested.fontStyle != 0))
        SK_LOG_WARNING(kTextSizeOverrideWarning);
    TextMeshGenerator* generator =
        s_PoolCount > 0 ? s_Pool[--s_PoolCount] : SK_NEW(TextMeshGenerator, kMemFont)();
    generator->Generate(*font, text, length, settings, hash);
    generator->lastUsedFrame = frame;
    AddToTextMeshCache(generator);
    return generator;
}

Vector2f GetTextAnchorOffset(const Rectf& rect, float textHeight, int32_t anchor, bool pixelCorrect)
{
    const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const float middle = (y + (y + h) - textHeight) * 0.5f;
    const float bottom = y + h - textHeight;
    Vector2f out(0.0f, 0.0f);
    switch (anchor)
    {
    case 0:
        out = Vector2f(x, y);
        break;
    case 1:
        out = Vector2f(x + w * 0.5f, y);
        break;
    case 2:
        out = Vector2f(x + w, y);
        break;
    case 3:
        out = Vector2f(x, middle);
        break;
    case 4:
        out = Vector2f(x + w * 0.5f, middle);
        break;
    case 5:
        out = Vector2f(x + w, middle);
        break;
    case 6:
        out = Vector2f(x, bottom);
        break;
    case 7:
        out = Vector2f((x + (x + w)) * 0.5f, bottom);
        break;
    case 8:
        out = Vector2f(x + w, bottom);
        break;
    default:
        return Vector2f(0.0f, 0.0f);
    }
    if (pixelCorrect)
        out = Vector2f(std::floor(out.x + 0.5f), std::floor(out.y + 0.5f));
    return out;
}

Vector2f GetTextCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index)
{
    const dynamic_array<Vector2f>& cursors = generator.GetCursorPositions();
    if (cursors.size() == 0)
        return Vector2f(0.0f, 0.0f);
    index = std::clamp(index, 0, std::min(generator.GetTextLength(), kTextMeshMaxCharacters));
    index = std::min(index, int32_t(cursors.size()) - 1);
    const Vector2f offset =
        GetTextAnchorOffset(rect, generator.GetTextRect().height, generator.GetSettings().anchor,
                            generator.GetSettings().pixelCorrect);
    return Vector2f(cursors[size_t(index)].x + offset.x, cursors[size_t(index)].y + offset.y);
}

int32_t GetTextCursorIndex(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    const TextMeshSettings& settings = generator.GetSettings();
    const Vector2f offset =
        GetTextAnchorOffset(rect, generator.GetTextRect().height, settings.anchor, settings.pixelCorrect);
    const Vector2f q(point.x - offset.x, point.y - offset.y);
    Font* font = dynamic_cast<Font*>(Object::IDToPointer(generator.GetFontInstanceID()));
    float lineHeight = 0.0f;
    if (font != nullptr)
    {
        lineHeight = font->m_LineSpacing;
        const int32_t size = settings.fontSize;
        if (size != 0 && font->m_FontSize != 0)
            lineHeight = lineHeight * float(std::min(size, kMaximumFontSize)) / float(font->m_FontSize);
    }
    if (settings.pixelCorrect)
        lineHeight = std::floor(lineHeight + 0.5f);
    const dynamic_array<Vector2f>& cursors = generator.GetCursorPositions();
    int32_t lo = 0, hi = int32_t(cursors.size()) - 1;
    while (lo <= hi)
    {
        const int32_t mid = (lo + hi) / 2;
        const Vector2f c = cursors[size_t(mid)];
        if (c.y <= q.y - lineHeight)
            lo = mid + 1;
        else if (c.y <= q.y)
        {
            const bool rightOnLine = mid + 1 < int32_t(cursors.size()) && cursors[size_t(mid) + 1].y == c.y;
            const float rightX = rightOnLine ? cursors[size_t(mid) + 1].x : 10000.0f;
            if ((c.x + rightX) / 2.0f < q.x)
            {
                lo = mid + 1;
                continue;
            }
            const bool leftOnLine = mid > 0 && cursors[size_t(mid) - 1].y == c.y;
            const float leftX = leftOnLine ? cursors[size_t(mid) - 1].x : -10000.0f;
            if ((leftX + c.x) / 2.0f <= q.x)
                return mid;
            hi = mid - 1;
        }
        else
            hi = mid - 1;
    }
    return std::max(hi, 0);
}
} // namespace TextRendering
