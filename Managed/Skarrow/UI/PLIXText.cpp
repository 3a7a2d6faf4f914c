// Skarrow.PLIXText (PLIXText.decl): the layout settings, glyph access, wrapping and fitting over a
// dynamic font, and the markup's colour texts and tag removal, over the text engine
// (PLIXTextEngine.h). The settings live in the class's static fields; each call loads them into
// an engine state record of its own (plain data, no script references) and writes the derived
// values back.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/PLIXEngineFont.h"
#include "Managed/Skarrow/UI/PLIXTextEngine.h"
#include "Managed/Skarrow/UI/PLIXTextQueries.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/FontSymbol.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/PLIXText.usages.h"

namespace
{
namespace pt = SkarrowPLIXText;

// The text goes through NullCheck first, so an entry point that accepts null has to test for it
// before it calls here. The view owns no characters, and the string has to outlive it.
std::u16string_view View(QorvString* text)
{
    return qorv::codegen::StringView(qorv::codegen::NullCheck(text));
}

// The length passed on counts UTF-16 units, not bytes or whole characters, so a surrogate pair
// counts as two.
QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// A bitmap font's glyphs, symbols and texture read once from a toolkit font for one call.
class UIFontSource final : public pt::BitmapFontSource
{
public:
    // Copies what the text engine needs out of the script objects into plain vectors, so lookups
    // during a layout no longer touch the script lists. A null font data object or a null glyph
    // list leaves the glyph vectors empty, and the symbols are still read.
    explicit UIFontSource(Skarrow_UIFont_t* font)
    {
        using GlyphList = System_Collections_Generic_List_1_Skarrow_BitmapGlyph_t;
        using GlyphOps = qorv::corlib::ListOps<GlyphList, Skarrow_BitmapGlyph_t*>;
        using SymbolList = System_Collections_Generic_List_1_Skarrow_FontSymbol_t;
        using SymbolOps = qorv::corlib::ListOps<SymbolList, Skarrow_FontSymbol_t*>;
        m_TexWidth = Skarrow_UIFont_get_texWidth(font, nullptr);
        m_TexHeight = Skarrow_UIFont_get_texHeight(font, nullptr);
        m_Rect = Skarrow_UIFont_get_uvRect(font, nullptr);
        if (Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr))
        {
            if (GlyphList* glyphs = data->mSaved)
            {
                for (int32_t i = 0, n = GlyphOps::Count(glyphs); i < n; ++i)
                {
                    const Skarrow_BitmapGlyph_t* g = GlyphOps::Get(glyphs, i);
                    // Rejected glyphs are skipped before anything is stored. m_Codes, m_Glyphs and
                    // m_Kerning therefore grow together, and one index addresses the same glyph in
                    // the three of them.
                    if (g == nullptr || g->index < 0 || g->index > 0xFFFF)
                        continue;
                    pt::BitmapGlyphRecord r;
                    r.x = g->x;
                    r.y = g->y;
                    r.width = g->width;
                    r.height = g->height;
                    r.offsetX = g->offsetX;
                    r.offsetY = g->offsetY;
                    r.advance = g->advance;
                    r.channel = g->channel;
                    m_Codes.push_back(g->index);
                    m_Glyphs.push_back(r);
                    // An entry is added even for a glyph without kerning. Leaving it out would
                    // shift the pairs of the glyphs that follow, because Kerning finds the list by
                    // the glyph's position in m_Glyphs.
                    std::vector<int32_t>& pairs = m_Kerning.emplace_back();
                    if (g->kerning != nullptr)
                        for (int32_t k = 0, m = g->kerning->_size; k < m; ++k)
                            pairs.push_back(qorv::codegen::ArrayElement<int32_t>(g->kerning->_items, k));
                    // A list with fewer than two numbers holds no complete pair and does not
                    // switch kerning on for the font.
                    m_HasKerning = m_HasKerning || pairs.size() >= 2;
                }
            }
        }
        SymbolList* symbols = Skarrow_UIFont_get_symbols(font, nullptr);
        Skarrow_UIAtlas_t* atlas = Skarrow_UIFont_get_atlas(font, nullptr);
        for (int32_t i = 0, n = symbols != nullptr ? SymbolOps::Count(symbols) : 0; i < n; ++i)
        {
            Skarrow_FontSymbol_t* sym = SymbolOps::Get(symbols, i);
            // An empty sequence has to be dropped here, because MatchSymbol compares by prefix and
            // an empty one would match at any position. Validate runs after the null and length
            // tests and before the metrics below are read, and a symbol it rejects is left out.
            if (sym == nullptr || sym->sequence == nullptr || sym->sequence->length == 0 ||
                !Skarrow_FontSymbol_Validate(sym, atlas, nullptr))
                continue;
            pt::FontSymbolRecord r;
            // The sequence is copied into a string of the record's own, so MatchSymbol can compare
            // without the script object.
            r.sequence = std::u16string(qorv::codegen::StringView(sym->sequence));
            r.offsetX = Skarrow_FontSymbol_get_offsetX(sym, nullptr);
            r.offsetY = Skarrow_FontSymbol_get_offsetY(sym, nullptr);
            r.width = Skarrow_FontSymbol_get_width(sym, nullptr);
            r.height = Skarrow_FontSymbol_get_height(sym, nullptr);
            r.advance = Skarrow_FontSymbol_get_advance(sym, nullptr);
            r.uvRect = Skarrow_FontSymbol_get_uvRect(sym, nullptr);
            m_Symbols.push_back(std::move(r));
        }
    }
    // Searches from the front, so the first of two glyphs with the same code wins and a miss costs
    // a pass over the whole table. The pointer aims into m_Glyphs. It stays valid while this
    // source lives, since the vector does not change after construction.
    const pt::BitmapGlyphRecord* FindGlyph(int32_t ch) const override
    {
        for (size_t i = 0; i < m_Codes.size(); ++i)
            if (m_Codes[i] == ch)
                return &m_Glyphs[i];
        return nullptr;
    }
    // The glyph's pair for the previous character, as BitmapGlyph.GetKerning answers it.
    int32_t Kerning(const pt::BitmapGlyphRecord& glyph, int32_t previous) const override
    {
        // The record's address is turned back into its index, so the record must be one that
        // FindGlyph returned; a copy held elsewhere falls outside the range and gets 0. std::less
        // is used because a plain < on pointers of unrelated arrays has no defined order.
        const pt::BitmapGlyphRecord* first = m_Glyphs.data();
        if (previous == 0 || m_Glyphs.empty() || std::less<>()(&glyph, first) ||
            !std::less<>()(&glyph, first + m_Glyphs.size()))
            return 0;
        const std::vector<int32_t>& pairs = m_Kerning[size_t(&glyph - first)];
        // The list is flat: previous character, amount, previous character, amount. With {65, -2,
        // 86, -1} and previous 86, k reaches 2 and the answer is -1. The test on k + 1 ignores an
        // odd number left at the end.
        for (size_t k = 0; k + 1 < pairs.size(); k += 2)
            if (pairs[k] == previous)
                return pairs[k + 1];
        return 0;
    }
    bool HasKerning() const override { return m_HasKerning; }
    bool HasSymbols() const override { return !m_Symbols.empty(); }
    // The first symbol of the font's list whose sequence starts at index.
    const pt::FontSymbolRecord* MatchSymbol(std::u16string_view text, int32_t index) const override
    {
        if (index < 0 || size_t(index) >= text.size())
            return nullptr;
        // The list order decides, not the length: with ":" listed before ":)", the shorter one is
        // found first. Near the end of the text substr returns fewer characters, which then
        // compare unequal, so nothing is read past the end.
        for (const pt::FontSymbolRecord& r : m_Symbols)
            if (text.substr(size_t(index), r.sequence.size()) == r.sequence)
                return &r;
        return nullptr;
    }
    int32_t TextureWidth() const override { return m_TexWidth; }
    int32_t TextureHeight() const override { return m_TexHeight; }
    Rectf AtlasRect() const override { return m_Rect; }

private:
    // The character codes of m_Glyphs, index for index.
    std::vector<int32_t> m_Codes;
    std::vector<pt::BitmapGlyphRecord> m_Glyphs;
    // The kerning pairs of each glyph of m_Glyphs, at its index.
    std::vector<std::vector<int32_t>> m_Kerning;
    // True once a glyph with at least one complete kerning pair was read; the layout loops use it
    // to skip the Kerning call.
    bool m_HasKerning = false;
    std::vector<pt::FontSymbolRecord> m_Symbols;
    int32_t m_TexWidth = 1, m_TexHeight = 1;
    Rectf m_Rect{0, 0, 1, 1};
};

// The settings of the static fields in a state record of the call's own, with the dynamic font
// behind engineFont (none when it is null or its engine object is gone); the derived values and
// the markup alpha go back to the static fields when the call ends. A record per call keeps a
// layout that a texture-rebuilt handler starts in the middle of another (a request of glyphs runs
// those handlers at once) from sharing the outer call's scratch.
class LoadedSettings
{
public:
    // Loads the static fields into m_State and builds the font sources that the state points to. A
    // new setting needs a line here and one in the class constructor below, and one in the
    // destructor as well if the engine changes it.
    explicit LoadedSettings(Skarrow_PLIXText_StaticFields* statics) : m_Statics(statics)
    {
        pt::TextState& s = m_State;
        s.activeFont = nullptr;
        s.engineFont = nullptr;
        if (statics->engineFont != nullptr)
        {
            const QorvObject* wrapper = reinterpret_cast<const QorvObject*>(statics->engineFont);
            // The cast of a null pointer is null, so a lost engine object and an object of another
            // type both leave s.engineFont null.
            if (auto* font = dynamic_cast<TextRendering::Font*>(ScriptingWrapper::GetCachedPointer(wrapper)))
            {
                // The source is stored in this object and the state keeps a bare pointer to it, so
                // the state must not be used after this object ends.
                m_Source.emplace(*font);
                s.engineFont = &*m_Source;
            }
        }
        // Both fonts may be set at once. The engine's glyph functions test activeFont first, so
        // the bitmap font then supplies the glyphs.
        if (SkarrowUI::Alive(statics->bitmapFont))
        {
            // This reads the font's whole glyph and symbol lists. Each entry point that loads
            // settings pays that cost once per call while a bitmap font is set.
            m_Bitmap.emplace(statics->bitmapFont);
            s.activeFont = &*m_Bitmap;
        }
        s.fontSize = statics->fontSize;
        s.fontScale = statics->fontScale;
        s.densityScale = statics->densityScale;
        s.fontStyle = statics->fontStyle;
        s.alignment = pt::TextAlign(statics->alignment);
        s.tint = statics->tint;
        s.alignWidth = statics->alignWidth;
        s.alignHeight = statics->alignHeight;
        s.wrapWidth = statics->wrapWidth;
        s.wrapHeight = statics->wrapHeight;
        s.lineLimit = statics->lineLimit;
        s.gradientOn = statics->gradientOn;
        s.gradientBottomColor = statics->gradientBottomColor;
        s.gradientTopColor = statics->gradientTopColor;
        s.parseMarkup = statics->parseMarkup;
        s.letterSpacing = statics->letterSpacing;
        s.lineSpacing = statics->lineSpacing;
        s.premultipliedAlpha = statics->premultipliedAlpha;
        s.symbolColouring = pt::SymbolColouring(statics->symbolColouring);
        // The derived values are loaded too, because measuring and printing use them without
        // computing them. They are those of the last Refresh, so a changed font size or spacing
        // has no effect on them until Refresh runs again.
        s.pixelFontSize = statics->pixelFontSize;
        s.scaledLetterSpacing = statics->scaledLetterSpacing;
        s.lineHeight = statics->lineHeight;
        s.baselineOffset = statics->baselineOffset;
        s.symbolsOn = statics->symbolsOn;
        s.markupAlpha = statics->markupAlpha;
    }
    // Stores the five values that Refresh derives and the markup alpha, and leaves the plain
    // settings alone. When calls nest, the outer one ends last and its values are the ones that
    // remain.
    ~LoadedSettings()
    {
        const pt::TextState& s = m_State;
        m_Statics->pixelFontSize = s.pixelFontSize;
        m_Statics->scaledLetterSpacing = s.scaledLetterSpacing;
        m_Statics->lineHeight = s.lineHeight;
        m_Statics->baselineOffset = s.baselineOffset;
        m_Statics->symbolsOn = s.symbolsOn;
        m_Statics->markupAlpha = s.markupAlpha;
    }
    // A copied record would carry pointers to the font sources inside the object it was copied
    // from, so copying is ruled out.
    LoadedSettings(const LoadedSettings&) = delete;
    LoadedSettings& operator=(const LoadedSettings&) = delete;
    pt::TextState& State() { return m_State; }

private:
    Skarrow_PLIXText_StaticFields* m_Statics;
    // Holds pointers into m_Source and m_Bitmap below.
    pt::TextState m_State;
    std::optional<pt::EngineFontSource> m_Source;
    std::optional<UIFontSource> m_Bitmap;
};
} // namespace

// Takes the starting values from a freshly built TextState, so the defaults are written down in
// one place and the static fields cannot drift from them. The two fonts are set by hand, since the
// record holds engine side pointers where the static fields hold script objects.
extern "C" void Skarrow_PLIXText_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_cctor);
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    const pt::TextState defaults;
    statics->engineFont = nullptr;
    statics->bitmapFont = nullptr;
    statics->fontSize = defaults.fontSize;
    statics->fontScale = defaults.fontScale;
    statics->densityScale = defaults.densityScale;
    statics->fontStyle = defaults.fontStyle;
    // The static fields keep enumerations as plain integers; LoadedSettings casts them back
    // without a range check.
    statics->alignment = int32_t(defaults.alignment);
    statics->tint = defaults.tint;
    statics->alignWidth = defaults.alignWidth;
    statics->alignHeight = defaults.alignHeight;
    statics->wrapWidth = defaults.wrapWidth;
    statics->wrapHeight = defaults.wrapHeight;
    statics->lineLimit = defaults.lineLimit;
    statics->gradientOn = defaults.gradientOn;
    statics->gradientBottomColor = defaults.gradientBottomColor;
    statics->gradientTopColor = defaults.gradientTopColor;
    statics->parseMarkup = defaults.parseMarkup;
    statics->letterSpacing = defaults.letterSpacing;
    statics->lineSpacing = defaults.lineSpacing;
    statics->premultipliedAlpha = defaults.premultipliedAlpha;
    statics->symbolColouring = int32_t(defaults.symbolColouring);
    statics->pixelFontSize = defaults.pixelFontSize;
    statics->scaledLetterSpacing = defaults.scaledLetterSpacing;
    statics->lineHeight = defaults.lineHeight;
    statics->baselineOffset = defaults.baselineOffset;
    statics->symbolsOn = defaults.symbolsOn;
    statics->markupAlpha = defaults.markupAlpha;
}

// Recomputes the derived values, which reach the static fields when settings ends. With
// requestGlyphs false the sizes and spacings are updated and the baseline offset keeps its earlier
// value.
extern "C" void Skarrow_PLIXText_Refresh_Boolean(bool requestGlyphs, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_Refresh_Boolean);
    LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
    pt::Refresh(settings.State(), requestGlyphs);
}

extern "C" void Skarrow_PLIXText_Refresh(const QorvMethod*)
{
    Skarrow_PLIXText_Refresh_Boolean(true, nullptr);
}

// Asks for the glyphs at the pixel size and style now in the settings, so Refresh has to run after
// a size change and before this call. Null text requests nothing.
extern "C" void Skarrow_PLIXText_RequestGlyphs(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_RequestGlyphs);
    LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
    if (text != nullptr)
        pt::RequestGlyphs(settings.State(), qorv::codegen::StringView(text));
}

// The answer is in layout units without letter spacing. A prev of 0 means that no character
// precedes, and a result of 0 means that the font has no such glyph or that no font is set.
extern "C" float Skarrow_PLIXText_GlyphAdvance(int32_t ch, int32_t prev, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_GlyphAdvance);
    LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
    return pt::GlyphAdvance(settings.State(), ch, prev);
}

// Wraps into a native string first and makes the script string afterwards. The result is written
// even when the answer is false, so the caller receives the part that was laid out. Null text is
// treated as empty, which the engine lays out as its filler text.
extern "C" bool Skarrow_PLIXText_Wrap_String_StringRef_Boolean_Boolean(QorvString* text, QorvString** result,
                                                                       bool keepCharCount,
                                                                       bool wrapLineColours,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_Wrap_String_StringRef_Boolean_Boolean);
    bool fits = false;
    // Declared outside the block so it outlives the settings. The block ends before the script
    // string is made, so the static fields already hold the values written back by then.
    std::u16string wrapped;
    {
        LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
        fits = pt::Wrap(settings.State(),
                        text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text), wrapped,
                        keepCharCount, wrapLineColours);
    }
    *qorv::codegen::NullCheck(result) = NewText(wrapped);
    return fits;
}

// Passes false for keepCharCount, so line feeds may be inserted and the result can be longer than
// the text.
extern "C" bool Skarrow_PLIXText_Wrap_String_StringRef_Boolean(QorvString* text, QorvString** result,
                                                               bool wrapLineColours, const QorvMethod*)
{
    return Skarrow_PLIXText_Wrap_String_StringRef_Boolean_Boolean(text, result, false, wrapLineColours,
                                                                  nullptr);
}

// The index of the first character of the longest tail that fits the wrap width. Null text gives
// 0, the same answer as a text that fits whole.
extern "C" int32_t Skarrow_PLIXText_FittingTailStart(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_FittingTailStart);
    if (text == nullptr)
        return 0;
    LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
    return pt::FittingTailStart(settings.State(), qorv::codegen::StringView(text));
}

extern "C" QorvString* Skarrow_PLIXText_FittingTail(QorvString* text, const QorvMethod*)
{
    const int32_t start = Skarrow_PLIXText_FittingTailStart(text, nullptr);
    // A start of 0 returns the caller's own string instead of a copy. The start can also equal the
    // length, when the last character alone is too wide, and the tail is then an empty string.
    if (text == nullptr || start == 0)
        return text;
    return NewText(qorv::codegen::StringView(text).substr(size_t(start)));
}

extern "C" Vector2f Skarrow_PLIXText_MeasureText(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_MeasureText);
    if (text == nullptr)
        return Vector2f(0, 0);
    LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
    return pt::MeasureText(settings.State(), qorv::codegen::StringView(text));
}

extern "C" bool Skarrow_PLIXText_IsBlank(int32_t ch, const QorvMethod*)
{
    return pt::IsBlank(ch);
}

extern "C" bool Skarrow_PLIXText_IsHexDigit(int32_t ch, const QorvMethod*)
{
    return pt::IsHexDigit(ch);
}

// Removes the markup tags. Alpha tags are still parsed on the way, so markupAlpha may have changed
// when the settings are stored back.
extern "C" QorvString* Skarrow_PLIXText_StripSymbols(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_StripSymbols);
    if (text == nullptr)
        return nullptr;
    std::u16string stripped;
    {
        LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
        stripped = pt::StripSymbols(settings.State(), View(text));
    }
    // Stripping can do nothing but remove characters, so an equal length proves that the text is
    // unchanged and the original string is returned without a new one being made.
    return stripped.size() == size_t(qorv::codegen::StringView(text).size()) ? text : NewText(stripped);
}

// Tries to read one tag at the given index. On success the index moves past the tag; otherwise it
// keeps its value, so a caller can go on with the bracket as an ordinary character.
extern "C" bool Skarrow_PLIXText_ParseSymbol(QorvString* text, int32_t* index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_ParseSymbol);
    qorv::codegen::NullCheck(index);
    if (text == nullptr || *index < 0 || *index >= text->length)
        return false;
    LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
    // The engine advances a local copy. The caller's index is written once, after the parse has
    // succeeded and moved forward, so a loop built on this call makes progress on every true
    // answer.
    int32_t at = *index;
    if (!pt::ParseMarkup(settings.State(), View(text), at) || at <= *index)
        return false;
    *index = at;
    return true;
}

extern "C" ColorRGBAf Skarrow_PLIXText_ParseColor(QorvString* text, int32_t offset, const QorvMethod*)
{
    return pt::ParseColor(View(text), offset);
}

// The offset is that of the first digit, not of the bracket. Alpha comes back as 1, and characters
// that are missing or not hexadecimal read as the digit 15 instead of failing.
extern "C" ColorRGBAf Skarrow_PLIXText_ReadColor6(QorvString* text, int32_t offset, const QorvMethod*)
{
    return pt::ReadColor6(View(text), offset);
}

extern "C" ColorRGBAf Skarrow_PLIXText_ReadColor8(QorvString* text, int32_t offset, const QorvMethod*)
{
    return pt::ReadColor8(View(text), offset);
}

// Takes the index of the opening bracket and reads the two digits after it, unlike the colour
// readers above, which start at the first digit.
extern "C" float Skarrow_PLIXText_ReadAlphaTag(QorvString* text, int32_t index, const QorvMethod*)
{
    return pt::ReadAlphaTag(View(text), index);
}

extern "C" QorvString* Skarrow_PLIXText_EncodeColor_VexelEngine_Color(ColorRGBAf c, const QorvMethod*)
{
    return NewText(pt::EncodeColor(c));
}

extern "C" QorvString* Skarrow_PLIXText_EncodeColor6(ColorRGBAf c, const QorvMethod*)
{
    return NewText(pt::EncodeColor6(c));
}

extern "C" QorvString* Skarrow_PLIXText_EncodeColor8(ColorRGBAf c, const QorvMethod*)
{
    return NewText(pt::EncodeColor8(c));
}

extern "C" QorvString* Skarrow_PLIXText_AlphaTag(float alpha, const QorvMethod*)
{
    return NewText(pt::AlphaTag(alpha));
}

// Null text is treated as empty, which yields an opening colour tag followed directly by the
// closing one.
extern "C" QorvString* Skarrow_PLIXText_EncodeColor_String_VexelEngine_Color(QorvString* text, ColorRGBAf c,
                                                                             const QorvMethod*)
{
    return NewText(pt::EncodeColor(text == nullptr ? std::u16string_view() : View(text), c));
}

namespace
{
// Adds a finished native list to a script list item by item. A null list is an output the caller
// did not ask for. Callers run this after their settings block, so the derived values are stored
// before the script lists are filled.
template <class List, class Item, class AddFunction>
void AppendAll(List* list, const std::vector<Item>& items, AddFunction add)
{
    if (list == nullptr)
        return;
    for (const Item& item : items)
        add(list, item, nullptr);
}
} // namespace

extern "C" void Skarrow_PLIXText_FillGeometry(QorvString* text,
                                              Skarrow_BufferList_1_VexelEngine_Vector3_t* verts,
                                              Skarrow_BufferList_1_VexelEngine_Vector2_t* uvs,
                                              Skarrow_BufferList_1_VexelEngine_Color32_t* cols,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_FillGeometry);
    // verts is required and is checked before the text, so a null list is reported even when there
    // is nothing to print. The other two lists are optional.
    qorv::codegen::NullCheck(verts);
    if (text == nullptr)
        return;
    // The engine writes to empty vectors of this call, so aligning a line cannot move vertices
    // that the script lists already hold.
    std::vector<Vector3f> v;
    std::vector<Vector2f> u;
    std::vector<ColorRGBA32> c;
    {
        LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
        pt::FillGeometry(settings.State(), qorv::codegen::StringView(text), v, uvs != nullptr ? &u : nullptr,
                         cols != nullptr ? &c : nullptr);
    }
    AppendAll(verts, v, Skarrow_BufferList_1_Add_VexelEngine_Vector3);
    AppendAll(uvs, u, Skarrow_BufferList_1_Add_VexelEngine_Vector2);
    AppendAll(cols, c, Skarrow_BufferList_1_Add_VexelEngine_Color32);
}

// The caret is placed at end, while the highlight covers the range between start and end in either
// order. Null text still yields a caret, because the engine lays out its filler text for an empty
// one.
extern "C" void Skarrow_PLIXText_FillCaretAndSelection(QorvString* text, int32_t start, int32_t end,
                                                       Skarrow_BufferList_1_VexelEngine_Vector3_t* caret,
                                                       Skarrow_BufferList_1_VexelEngine_Vector3_t* highlight,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_FillCaretAndSelection);
    std::vector<Vector3f> caretVerts, highlightVerts;
    {
        LoadedSettings settings(Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText")));
        pt::FillCaretAndSelection(settings.State(),
                                  text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text),
                                  start, end, caret != nullptr ? &caretVerts : nullptr,
                                  highlight != nullptr ? &highlightVerts : nullptr);
    }
    AppendAll(caret, caretVerts, Skarrow_BufferList_1_Add_VexelEngine_Vector3);
    AppendAll(highlight, highlightVerts, Skarrow_BufferList_1_Add_VexelEngine_Vector3);
}

namespace
{
template <class List, class Item> std::vector<Item> ItemsOf(List* list)
{
    std::vector<Item> items;
    if (list == nullptr || list->items == nullptr)
        return items;
    // The count is limited to the array's real length, so a count that is too large cannot lead
    // the loop past the end.
    const int32_t count =
        std::min(list->count, qorv::codegen::ArrayLength(reinterpret_cast<QorvArray*>(list->items)));
    for (int32_t i = 0; i < count; ++i)
        items.push_back(qorv::codegen::ArrayElement<Item>(reinterpret_cast<QorvArray*>(list->items), i));
    return items;
}

// Shared frame of the two mapping calls: loads the settings, lets map fill native lists, ends the
// settings, then appends to the script lists. The caller passes the class it has looked up after
// its own prologue.
template <class MapFunction>
void MapCharacters(QorvClass* textClass, QorvString* text, Skarrow_BufferList_1_VexelEngine_Vector3_t* verts,
                   Skarrow_BufferList_1_Int32_t* indices, MapFunction map)
{
    std::vector<Vector3f> v;
    std::vector<int32_t> k;
    {
        LoadedSettings settings(Skarrow_PLIXText_Statics(textClass));
        map(settings.State(), text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text), v,
            k);
    }
    AppendAll(verts, v, Skarrow_BufferList_1_Add_VexelEngine_Vector3);
    AppendAll(indices, k, Skarrow_BufferList_1_Add_Int32);
}
} // namespace

// Writes one vertex for each index. The lists belong with CharacterNearest, which pairs them one
// to one.
extern "C" void Skarrow_PLIXText_MapCharacterPoints(QorvString* text,
                                                    Skarrow_BufferList_1_VexelEngine_Vector3_t* verts,
                                                    Skarrow_BufferList_1_Int32_t* indices,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_MapCharacterPoints);
    MapCharacters(QORV_CLASS("Skarrow.PLIXText"), text, verts, indices,
                  [](pt::TextState& s, std::u16string_view t, std::vector<Vector3f>& v,
                     std::vector<int32_t>& k) { pt::MapCharacterPoints(s, t, v, k); });
}

// Writes two vertices, opposite corners of a box, for each index. The lists belong with
// CharacterAtExact, which reads the vertices in twos.
extern "C" void Skarrow_PLIXText_MapCharacterBoxes(QorvString* text,
                                                   Skarrow_BufferList_1_VexelEngine_Vector3_t* verts,
                                                   Skarrow_BufferList_1_Int32_t* indices,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_MapCharacterBoxes);
    MapCharacters(QORV_CLASS("Skarrow.PLIXText"), text, verts, indices,
                  [](pt::TextState& s, std::u16string_view t, std::vector<Vector3f>& v,
                     std::vector<int32_t>& k) { pt::MapCharacterBoxes(s, t, v, k); });
}

// Works on the two lists alone and loads no settings, so the point must be in the same coordinates
// as the vertices, including changes the caller made to them.
extern "C" int32_t Skarrow_PLIXText_CharacterNearest(Skarrow_BufferList_1_VexelEngine_Vector3_t* verts,
                                                     Skarrow_BufferList_1_Int32_t* indices, Vector2f point,
                                                     const QorvMethod*)
{
    const std::vector<Vector3f> v = ItemsOf<Skarrow_BufferList_1_VexelEngine_Vector3_t, Vector3f>(verts);
    const std::vector<int32_t> k = ItemsOf<Skarrow_BufferList_1_Int32_t, int32_t>(indices);
    return pt::CharacterNearest(v, k, point);
}

extern "C" int32_t Skarrow_PLIXText_CharacterAtExact(Skarrow_BufferList_1_VexelEngine_Vector3_t* verts,
                                                     Skarrow_BufferList_1_Int32_t* indices, Vector2f point,
                                                     const QorvMethod*)
{
    const std::vector<Vector3f> v = ItemsOf<Skarrow_BufferList_1_VexelEngine_Vector3_t, Vector3f>(verts);
    const std::vector<int32_t> k = ItemsOf<Skarrow_BufferList_1_Int32_t, int32_t>(indices);
    return pt::CharacterAtExact(v, k, point);
}

// Native counterpart of the two mapping calls. The value of exact decides how many vertices belong
// to an index, so CharacterIndex must be given the same value for these lists. The entries are
// appended; the vectors are not cleared.
void SkarrowPLIXTextQueries::PrintCharacterPositions(Skarrow_PLIXText_StaticFields* statics, QorvString* text,
                                                     bool exact, std::vector<Vector3f>& verts,
                                                     std::vector<int32_t>& indices)
{
    LoadedSettings settings(qorv::codegen::NullCheck(statics));
    const std::u16string_view view = text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text);
    if (exact)
        pt::MapCharacterBoxes(settings.State(), view, verts, indices);
    else
        pt::MapCharacterPoints(settings.State(), view, verts, indices);
}

int32_t SkarrowPLIXTextQueries::CharacterIndex(const std::vector<Vector3f>& verts,
                                               const std::vector<int32_t>& indices, Vector2f point, bool exact)
{
    return exact ? pt::CharacterAtExact(verts, indices, point) : pt::CharacterNearest(verts, indices, point);
}
