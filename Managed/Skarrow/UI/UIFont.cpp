// Skarrow.UIFont, Skarrow.BitmapFontData, Skarrow.BitmapGlyph and Skarrow.FontSymbol (UIFont.decl):
// the replacement chain, the font's sources (own material, atlas sprite, dynamic font), the
// premultiplied and packed shader answers, the symbols and their sprites, and the uv rectangle and
// glyph trimming for a font drawn from an atlas sprite.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIBasicSpriteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Rectf.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/FontSymbol.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISpriteData.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "Skarrow/UIFont.usages.h"

namespace
{
using Font = Skarrow_UIFont_t;
using FontData = Skarrow_BitmapFontData_t;
using Glyph = Skarrow_BitmapGlyph_t;
using Symbol = Skarrow_FontSymbol_t;
using Atlas = Skarrow_UIAtlas_t;
using SpriteData = Skarrow_UISpriteData_t;
using GlyphList = System_Collections_Generic_List_1_Skarrow_BitmapGlyph_t;
using SymbolList = System_Collections_Generic_List_1_Skarrow_FontSymbol_t;
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;
using GlyphListOps = qorv::corlib::ListOps<GlyphList, Glyph*>;
using SymbolListOps = qorv::corlib::ListOps<SymbolList, Symbol*>;
using SkarrowUIRound::HalfEven;

// Premultiplied-alpha and packed-font shaders carry these in their names.
constexpr std::u16string_view kPackedMarker = u"Packed";
// A chain longer than this is taken to loop through three or more fonts.
constexpr int kMaxChain = 64;

using SkarrowTools::Alive;

// Null and zero length count alike here, unlike in SameText.
bool Empty(QorvString* s)
{
    return s == nullptr || s->length == 0;
}

// Compares by content, not by reference. Null equals only null, so a null name and an empty name
// are different texts.
bool SameText(QorvString* a, QorvString* b)
{
    return (a == nullptr) == (b == nullptr) && qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// Finds the font that really holds the data: most accessors below read and write the fields of
// this font, not of the one they were called on. A destroyed replacement ends the walk as a null
// one does. In a loop the walk stops after kMaxChain hops, at whichever font it has then reached,
// so the result is non-null but depends on the starting font.
Font* ChainEnd(Font* self)
{
    Font* at = qorv::codegen::NullCheck(self);
    for (int hops = 0; hops < kMaxChain && Alive(at->mReplacement); ++hops)
        at = at->mReplacement;
    return at;
}

// A null list counts as empty, which lets callers loop over it without a null check of their own.
int32_t SymbolCount(SymbolList* list)
{
    return list != nullptr ? SymbolListOps::Count(list) : 0;
}

// The symbol of exactly that sequence in the font's own list, or null.
Symbol* FindSymbol(Font* self, QorvString* sequence)
{
    for (int32_t i = 0, n = SymbolCount(self->mSymbols); i < n; ++i)
    {
        Symbol* s = SymbolListOps::Get(self->mSymbols, i);
        if (s != nullptr && SameText(s->sequence, sequence))
            return s;
    }
    return nullptr;
}

// Drops what each symbol has cached, so that its next Validate looks the sprite up again. Null
// entries are passed over.
void MarkSymbolsChanged(SymbolList* list)
{
    for (int32_t i = 0, n = SymbolCount(list); i < n; ++i)
        if (Symbol* s = SymbolListOps::Get(list, i))
            Skarrow_FontSymbol_MarkAsChanged(s, nullptr);
}

// A case-sensitive search anywhere in the shader's name. A missing or destroyed material or shader
// answers false, so callers can pass on whatever get_material gave them.
bool ShaderNameHolds(VexelEngine_Material_t* material, std::u16string_view marker,
                     const QorvMethod* getShader)
{
    if (!Alive(material))
        return false;
    auto* shader = qorv::codegen::CallMethod<VexelEngine_Shader_t*>(getShader, material);
    if (!Alive(shader))
        return false;
    QorvString* name =
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(shader), nullptr);
    return qorv::codegen::StringView(name).find(marker) != std::u16string_view::npos;
}
} // namespace

// --- BitmapGlyph -------------------------------------------------------------------------------

extern "C" void Skarrow_BitmapGlyph_ctor(Glyph* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The list holds flat pairs of previous character and amount. With [65, -2, 86, -1], asking for 86
// compares index 0, then index 2, and returns the -1 at index 3. Character 0 stands for no
// previous character and gets no kerning, as does a character that is not listed.
extern "C" int32_t Skarrow_BitmapGlyph_GetKerning(Glyph* self, int32_t previousChar, const QorvMethod*)
{
    IntList* pairs = qorv::codegen::NullCheck(self)->kerning;
    if (previousChar == 0 || pairs == nullptr)
        return 0;
    // The test on i + 1 keeps the read of the amount in range when the list has odd length.
    for (int32_t i = 0, n = IntListOps::Count(pairs); i + 1 < n; i += 2)
        if (IntListOps::Get(pairs, i) == previousChar)
            return IntListOps::Get(pairs, i + 1);
    return 0;
}

// Overwrites the amount of a listed character, or else appends a new pair, so a character added
// here does not get a second entry. The list is created on first use, since a glyph without
// kerning keeps it null.
extern "C" void Skarrow_BitmapGlyph_SetKerning(Glyph* self, int32_t previousChar, int32_t amount,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BitmapGlyph_SetKerning);
    qorv::codegen::NullCheck(self);
    if (self->kerning == nullptr)
        self->kerning = IntListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    IntList* pairs = self->kerning;
    for (int32_t i = 0, n = IntListOps::Count(pairs); i + 1 < n; i += 2)
        if (IntListOps::Get(pairs, i) == previousChar)
        {
            // The amount is written straight into the backing array, so the version is raised by
            // hand, as a List does for its own changes, to let running enumerators notice.
            qorv::codegen::ArrayElement<int32_t>(pairs->_items, i + 1) = amount;
            ++pairs->_version;
            return;
        }
    // A stored list of odd length keeps its pairs aligned: the stray last value is dropped.
    if (IntListOps::Count(pairs) % 2 != 0)
    {
        // With [65, -2, 86] stored, adding 86 and -1 first cuts the list to [65, -2] and then
        // gives [65, -2, 86, -1]. Without the cut, the new values would sit one place off and be
        // read as the wrong halves of pairs.
        --pairs->_size;
        ++pairs->_version;
    }
    IntListOps::Add(pairs, previousChar);
    IntListOps::Add(pairs, amount);
}

// Clips the glyph's rectangle to the given bounds. A cut on the left or top also moves the offset,
// so the remaining pixels stay where they were drawn; a cut on the right or bottom only shortens
// the size. Example: x 2, width 10, bounds 4 to 10 give x 4, width 6 and offsetX raised by 2.
// Trimming again to the same bounds changes nothing.
extern "C" void Skarrow_BitmapGlyph_Trim(Glyph* self, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The far edges are taken before any cut. They stay right afterwards, because a left or top
    // cut moves the start and shrinks the size by the same amount.
    int32_t x1 = self->x + self->width, y1 = self->y + self->height;
    if (self->x < xMin)
    {
        const int32_t cut = xMin - self->x;
        self->x += cut;
        self->width -= cut;
        self->offsetX += cut;
    }
    if (self->y < yMin)
    {
        const int32_t cut = yMin - self->y;
        self->y += cut;
        self->height -= cut;
        self->offsetY += cut;
    }
    if (x1 > xMax)
        self->width -= x1 - xMax;
    if (y1 > yMax)
        self->height -= y1 - yMax;
    // A glyph wholly outside keeps no area.
    if (self->width < 0)
        self->width = 0;
    if (self->height < 0)
        self->height = 0;
}

// --- BitmapFontData ----------------------------------------------------------------------------

extern "C" void Skarrow_BitmapFontData_ctor(FontData* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BitmapFontData_ctor);
    qorv::codegen::NullCheck(self)->mSize = 16;
    self->mSaved = GlyphListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BitmapGlyph>"));
}

// One entry in the glyph list is enough. Neither the texture size nor the sprite name plays a
// part.
extern "C" bool Skarrow_BitmapFontData_get_isValid(FontData* self, const QorvMethod*)
{
    return Skarrow_BitmapFontData_get_glyphCount(self, nullptr) > 0;
}

extern "C" int32_t Skarrow_BitmapFontData_get_charSize(FontData* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSize;
}

extern "C" void Skarrow_BitmapFontData_set_charSize(FontData* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mSize = value;
}

extern "C" int32_t Skarrow_BitmapFontData_get_baseOffset(FontData* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mBase;
}

extern "C" void Skarrow_BitmapFontData_set_baseOffset(FontData* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mBase = value;
}

extern "C" int32_t Skarrow_BitmapFontData_get_texWidth(FontData* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mWidth;
}

extern "C" void Skarrow_BitmapFontData_set_texWidth(FontData* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mWidth = value;
}

extern "C" int32_t Skarrow_BitmapFontData_get_texHeight(FontData* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mHeight;
}

extern "C" void Skarrow_BitmapFontData_set_texHeight(FontData* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mHeight = value;
}

// A null list counts as zero, so loops bounded by this count do not touch mSaved when it is null.
extern "C" int32_t Skarrow_BitmapFontData_get_glyphCount(FontData* self, const QorvMethod*)
{
    GlyphList* list = qorv::codegen::NullCheck(self)->mSaved;
    return list != nullptr ? GlyphListOps::Count(list) : 0;
}

extern "C" QorvString* Skarrow_BitmapFontData_get_spriteName(FontData* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSpriteName;
}

extern "C" void Skarrow_BitmapFontData_set_spriteName(FontData* self, QorvString* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mSpriteName = value;
}

// Hands out the list itself, not a copy: changes made by the caller change the font data, and
// Clear empties the list the caller holds.
extern "C" GlyphList* Skarrow_BitmapFontData_get_glyphs(FontData* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSaved;
}

// Searches the list from the front, so the cost grows with the number of glyphs, and the first of
// several glyphs with the same index wins. A miss gives null, or with createIfMissing a new glyph
// that has only its index set and is already stored in the list.
extern "C" Glyph* Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(FontData* self, int32_t index,
                                                                bool createIfMissing, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BitmapFontData_GetGlyph_Int32_Boolean);
    qorv::codegen::NullCheck(self);
    for (int32_t i = 0, n = Skarrow_BitmapFontData_get_glyphCount(self, nullptr); i < n; ++i)
    {
        Glyph* g = GlyphListOps::Get(self->mSaved, i);
        if (g != nullptr && g->index == index)
            return g;
    }
    if (!createIfMissing)
        return nullptr;
    // The list may be null even though the constructor makes one; get_glyphCount has treated it as
    // empty up to here.
    if (self->mSaved == nullptr)
        self->mSaved = GlyphListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BitmapGlyph>"));
    auto* made = qorv::codegen::New<Glyph>(QORV_CLASS("Skarrow.BitmapGlyph"));
    Skarrow_BitmapGlyph_ctor(made, nullptr);
    made->index = index;
    GlyphListOps::Add(self->mSaved, made);
    return made;
}

extern "C" Glyph* Skarrow_BitmapFontData_GetGlyph_Int32(FontData* self, int32_t index, const QorvMethod*)
{
    return Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(self, index, false, nullptr);
}

// Empties the list in place and keeps its backing array, so whoever holds the list from get_glyphs
// sees it empty too.
extern "C" void Skarrow_BitmapFontData_Clear(FontData* self, const QorvMethod*)
{
    GlyphList* list = qorv::codegen::NullCheck(self)->mSaved;
    if (list == nullptr)
        return;
    // The slots are nulled so that the array no longer keeps the glyphs alive. The loop is bounded
    // by _size, which is why the size is reset only after it.
    for (int32_t i = 0; i < list->_size; ++i)
        qorv::codegen::ArrayElement<Glyph*>(list->_items, i) = nullptr;
    list->_size = 0;
    ++list->_version;
}

// Applies the same bounds to each glyph, in the pixel space the glyph positions use. The glyphs
// are changed for good: widening the bounds later does not bring cut pixels back.
extern "C" void Skarrow_BitmapFontData_Trim(FontData* self, int32_t xMin, int32_t yMin, int32_t xMax,
                                            int32_t yMax, const QorvMethod*)
{
    for (int32_t i = 0, n = Skarrow_BitmapFontData_get_glyphCount(self, nullptr); i < n; ++i)
        if (Glyph* g = GlyphListOps::Get(self->mSaved, i))
            Skarrow_BitmapGlyph_Trim(g, xMin, yMin, xMax, yMax, nullptr);
}

// --- FontSymbol --------------------------------------------------------------------------------

extern "C" void Skarrow_FontSymbol_ctor(Symbol* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The length is cached on first use, with 0 meaning not known yet. A sequence replaced by one of
// another length is therefore noticed only after MarkAsChanged has set mLength back to 0.
extern "C" int32_t Skarrow_FontSymbol_get_length(Symbol* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mLength == 0 && self->sequence != nullptr)
        self->mLength = self->sequence->length;
    return self->mLength;
}

// This value, like the other metrics and the uv rectangle below, is whatever Validate last stored.
// The getter does not validate, so call Validate first.
extern "C" int32_t Skarrow_FontSymbol_get_offsetX(Symbol* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mOffsetX;
}

extern "C" int32_t Skarrow_FontSymbol_get_offsetY(Symbol* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mOffsetY;
}

extern "C" int32_t Skarrow_FontSymbol_get_width(Symbol* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mWidth;
}

extern "C" int32_t Skarrow_FontSymbol_get_height(Symbol* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mHeight;
}

extern "C" int32_t Skarrow_FontSymbol_get_advance(Symbol* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mAdvance;
}

extern "C" Rectf Skarrow_FontSymbol_get_uvRect(Symbol* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mUV;
}

// Only the valid flag and the length are reset. The sprite and metrics keep their old values until
// Validate fills them again.
extern "C" void Skarrow_FontSymbol_MarkAsChanged(Symbol* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mIsValid = false;
    self->mLength = 0;
}

// Resolves the sprite name against the atlas once and caches the sprite, its uv rectangle and its
// metrics. While mIsValid is set, the atlas argument is checked for being alive but not looked up
// again, so moving to another atlas needs MarkAsChanged first. A failed attempt leaves mIsValid
// false, and the next call tries again.
extern "C" bool Skarrow_FontSymbol_Validate(Symbol* self, Atlas* atlas, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(atlas))
        return false;
    if (!self->mIsValid)
    {
        if (Empty(self->spriteName))
            return false;
        self->mSprite = Skarrow_UIAtlas_GetSprite(atlas, self->spriteName, nullptr);
        if (self->mSprite == nullptr)
            return false;
        VexelEngine_Texture_t* tex = Skarrow_UIAtlas_get_texture(atlas, nullptr);
        if (!Alive(tex))
        {
            // The sprite was found but its uv rectangle cannot be worked out without a texture
            // size, so the sprite is dropped instead of being kept half resolved.
            self->mSprite = nullptr;
            return false;
        }
        const int32_t tw = SkarrowBasicSprite::TextureWidth(tex), th = SkarrowBasicSprite::TextureHeight(tex);
        SpriteData* sp = self->mSprite;
        self->mUV = Skarrow_PLIXMath_PixelsToUV(
            Rectf(float(sp->x), float(sp->y), float(sp->width), float(sp->height)), tw, th, nullptr);
        self->mOffsetX = sp->paddingLeft;
        self->mOffsetY = sp->paddingTop;
        self->mWidth = sp->width;
        self->mHeight = sp->height;
        // The pen moves by the untrimmed width: padding 2 on the left, width 16 and padding 1 on
        // the right advance by 19, while mWidth stays 16 for the drawn part.
        self->mAdvance = sp->paddingLeft + sp->width + sp->paddingRight;
        // Set last, after all metrics are filled, since the flag makes later calls skip this
        // block.
        self->mIsValid = true;
    }
    return self->mSprite != nullptr;
}

// --- UIFont ------------------------------------------------------------------------------------

extern "C" void Skarrow_UIFont_ctor(Font* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_ctor);
    qorv::codegen::NullCheck(self);
    self->mUVRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    self->mFont = qorv::codegen::New<FontData>(QORV_CLASS("Skarrow.BitmapFontData"));
    Skarrow_BitmapFontData_ctor(self->mFont, nullptr);
    self->mSymbols = SymbolListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.FontSymbol>"));
    self->mDynamicFontSize = 16;
    // In mPMA and mPacked, -1 means not worked out yet, 0 means no and 1 means yes. Zero would
    // already read as a finished answer, so both must be set here.
    self->mPMA = -1;
    self->mPacked = -1;
}

extern "C" FontData* Skarrow_UIFont_get_fontData(Font* self, const QorvMethod*)
{
    return ChainEnd(self)->mFont;
}

extern "C" void Skarrow_UIFont_set_fontData(Font* self, FontData* value, const QorvMethod*)
{
    ChainEnd(self)->mFont = value;
}

// Without font data at the end of the chain the answer is 1, not 0; the height getter does the
// same.
extern "C" int32_t Skarrow_UIFont_get_texWidth(Font* self, const QorvMethod*)
{
    FontData* data = ChainEnd(self)->mFont;
    return data != nullptr ? data->mWidth : 1;
}

// Without font data the value is dropped; no data object is created to hold it.
extern "C" void Skarrow_UIFont_set_texWidth(Font* self, int32_t value, const QorvMethod*)
{
    if (FontData* data = ChainEnd(self)->mFont)
        data->mWidth = value;
}

extern "C" int32_t Skarrow_UIFont_get_texHeight(Font* self, const QorvMethod*)
{
    FontData* data = ChainEnd(self)->mFont;
    return data != nullptr ? data->mHeight : 1;
}

extern "C" void Skarrow_UIFont_set_texHeight(Font* self, int32_t value, const QorvMethod*)
{
    if (FontData* data = ChainEnd(self)->mFont)
        data->mHeight = value;
}

extern "C" bool Skarrow_UIFont_get_hasSymbols(Font* self, const QorvMethod*)
{
    return SymbolCount(ChainEnd(self)->mSymbols) > 0;
}

// This is the live list of the font at the end of the chain and may be null; SymbolCount allows
// for that.
extern "C" SymbolList* Skarrow_UIFont_get_symbols(Font* self, const QorvMethod*)
{
    return ChainEnd(self)->mSymbols;
}

extern "C" Atlas* Skarrow_UIFont_get_atlas(Font* self, const QorvMethod*)
{
    return ChainEnd(self)->mAtlas;
}

// Switches the atlas of the font at the end of the chain, takes over the atlas's material and
// brings the uv rectangle up to date before labels are told. Passing null or a destroyed atlas
// leaves mMat as it was.
extern "C" void Skarrow_UIFont_set_atlas(Font* self, Atlas* value, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    if (end->mAtlas == value)
        return;
    // The cached premultiplied answer belongs to the former material and must be worked out
    // afresh.
    end->mPMA = -1;
    end->mAtlas = value;
    if (Alive(value))
    {
        end->mMat = Skarrow_UIAtlas_get_spriteMaterial(value, nullptr);
        // get_sprite looks a sprite up only while mSprite is null, so a sprite of the former atlas
        // would otherwise be kept.
        end->mSprite = nullptr;
        // Called for its side effects: it refreshes mUVRect, trims the glyphs and marks the
        // symbols. The sprite itself is cleared again by MarkAsChanged below and found anew on the
        // next request.
        Skarrow_UIFont_get_sprite(end, nullptr);
    }
    Skarrow_UIFont_MarkAsChanged(end, nullptr);
}

// Looks the sprite up on first use and keeps it until MarkAsChanged clears it. It needs a live
// atlas, font data and a sprite name; if one of them is missing, the result is whatever mSprite
// holds, normally null.
extern "C" SpriteData* Skarrow_UIFont_get_sprite(Font* self, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    if (end->mSprite == nullptr && Alive(end->mAtlas) && end->mFont != nullptr &&
        !Empty(end->mFont->mSpriteName))
    {
        end->mSprite = Skarrow_UIAtlas_GetSprite(end->mAtlas, end->mFont->mSpriteName, nullptr);
        // When the stored name is not in the atlas, the name of the font object itself is tried. A
        // hit that way leaves mSpriteName unchanged.
        if (end->mSprite == nullptr)
            end->mSprite = Skarrow_UIAtlas_GetSprite(
                end->mAtlas,
                VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(end), nullptr),
                nullptr);
        // mSprite must already be set, because UpdateUVRect returns at once without it. If both
        // names failed, the sprite name is cleared, so later calls stop at the test above instead
        // of searching the atlas each time; set_spriteName starts the search again.
        if (end->mSprite != nullptr)
            Skarrow_UIFont_UpdateUVRect(end, nullptr);
        else
            end->mFont->mSpriteName = nullptr;
        // Symbols take their sprites from an atlas as well, so what they cached is dropped along
        // with the font's own sprite.
        MarkSymbolsChanged(end->mSymbols);
    }
    return end->mSprite;
}

extern "C" Rectf Skarrow_UIFont_get_uvRect(Font* self, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    // Asking for the sprite is more than a test: the lookup may rewrite mUVRect, so it has to come
    // before the rectangle is read. Without a sprite the whole texture is returned.
    if (Alive(end->mAtlas) && Skarrow_UIFont_get_sprite(end, nullptr) != nullptr)
        return end->mUVRect;
    return Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}

extern "C" void Skarrow_UIFont_set_uvRect(Font* self, Rectf value, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    // With a sprite the rectangle is derived from that sprite, so a value from outside is ignored.
    if (Skarrow_UIFont_get_sprite(end, nullptr) != nullptr)
        return;
    if (SkarrowBasicSprite::SameRect(end->mUVRect, value))
        return;
    end->mUVRect = value;
    Skarrow_UIFont_MarkAsChanged(end, nullptr);
}

// Sources are tried in a fixed order: the atlas's material, then the font's own material, then
// that of the dynamic font, else null. Only live objects count, so a destroyed atlas falls through
// to the next source.
extern "C" VexelEngine_Material_t* Skarrow_UIFont_get_material(Font* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_get_material);
    Font* end = ChainEnd(self);
    if (Alive(end->mAtlas))
        return Skarrow_UIAtlas_get_spriteMaterial(end->mAtlas, nullptr);
    if (Alive(end->mMat))
    {
        if (Alive(end->mDynamicFont))
        {
            VexelEngine_Material_t* fontMaterial =
                VexelEngine_Font_get_material_Wrapper(end->mDynamicFont, nullptr);
            // Glyphs of a dynamic font live in that font's texture, so a separate material has to
            // show the same one. It is copied on each call, which picks up a texture the font has
            // changed since. A material that is the font's own already has it and is skipped.
            if (Alive(fontMaterial) && fontMaterial != end->mMat)
                VexelEngine_Material_set_mainTexture(
                    end->mMat,
                    qorv::codegen::CallMethod<VexelEngine_Texture_t*>(
                        QORV_METHOD("VexelEngine.Material::get_mainTexture"), fontMaterial),
                    nullptr);
        }
        return end->mMat;
    }
    if (Alive(end->mDynamicFont))
        return VexelEngine_Font_get_material_Wrapper(end->mDynamicFont, nullptr);
    return nullptr;
}

// An equal reference returns early, which spares the search through all labels in MarkAsChanged.
// Otherwise the cached premultiplied answer is dropped, as it came from the former material's
// shader.
extern "C" void Skarrow_UIFont_set_material(Font* self, VexelEngine_Material_t* value, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    if (end->mMat == value)
        return;
    end->mPMA = -1;
    end->mMat = value;
    Skarrow_UIFont_MarkAsChanged(end, nullptr);
}

// An atlas gives its own answer and bypasses the cache. Otherwise the shader name is searched once
// and the result kept in mPMA until something sets it back to -1.
extern "C" bool Skarrow_UIFont_get_premultipliedAlphaShader(Font* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_get_premultipliedAlphaShader);
    Font* end = ChainEnd(self);
    if (Alive(end->mAtlas))
        return Skarrow_UIAtlas_get_premultipliedAlpha(end->mAtlas, nullptr);
    if (end->mPMA == -1)
        end->mPMA = ShaderNameHolds(Skarrow_UIFont_get_material(end, nullptr),
                                    SkarrowBasicSprite::kPremultipliedMarker,
                                    QORV_METHOD("VexelEngine.Material::get_shader"))
                        ? 1
                        : 0;
    return end->mPMA == 1;
}

extern "C" bool Skarrow_UIFont_get_premultipliedAlpha(Font* self, const QorvMethod*)
{
    return Skarrow_UIFont_get_premultipliedAlphaShader(self, nullptr);
}

// A font on a live atlas is not treated as packed, whatever its shader. Without an atlas the
// shader name decides, and the result is kept in mPacked.
extern "C" bool Skarrow_UIFont_get_packedFontShader(Font* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_get_packedFontShader);
    Font* end = ChainEnd(self);
    if (Alive(end->mAtlas))
        return false;
    if (end->mPacked == -1)
        end->mPacked = ShaderNameHolds(Skarrow_UIFont_get_material(end, nullptr), kPackedMarker,
                                       QORV_METHOD("VexelEngine.Material::get_shader"))
                           ? 1
                           : 0;
    return end->mPacked == 1;
}

extern "C" VexelEngine_Texture2D_t* Skarrow_UIFont_get_texture(Font* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_get_texture);
    VexelEngine_Material_t* material = Skarrow_UIFont_get_material(self, nullptr);
    if (!Alive(material))
        return nullptr;
    auto* tex = qorv::codegen::CallMethod<VexelEngine_Texture_t*>(
        QORV_METHOD("VexelEngine.Material::get_mainTexture"), material);
    // A main texture of some other class comes back as null instead of being passed on under the
    // wrong type.
    return qorv::codegen::IsInst<VexelEngine_Texture2D_t>(reinterpret_cast<QorvObject*>(tex),
                                                          QORV_CLASS("VexelEngine.Texture2D"));
}

extern "C" QorvString* Skarrow_UIFont_get_spriteName(Font* self, const QorvMethod*)
{
    FontData* data = ChainEnd(self)->mFont;
    return data != nullptr ? data->mSpriteName : nullptr;
}

// Does nothing without font data or when the text is the same. Otherwise MarkAsChanged clears
// mSprite, and the next get_sprite looks up the new name.
extern "C" void Skarrow_UIFont_set_spriteName(Font* self, QorvString* value, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    if (end->mFont == nullptr || SameText(end->mFont->mSpriteName, value))
        return;
    end->mFont->mSpriteName = value;
    Skarrow_UIFont_MarkAsChanged(end, nullptr);
}

extern "C" bool Skarrow_UIFont_get_isValid(Font* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Alive(self->mDynamicFont) ||
           (self->mFont != nullptr && Skarrow_BitmapFontData_get_isValid(self->mFont, nullptr));
}

extern "C" int32_t Skarrow_UIFont_get_defaultSize(Font* self, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    // A dynamic font has its size in mDynamicFontSize, and that field also serves when there is no
    // font data. Only a bitmap font with data reports the size stored there: with mSize 24 and
    // mDynamicFontSize 16 it answers 24.
    if (Alive(end->mDynamicFont) || end->mFont == nullptr)
        return end->mDynamicFontSize;
    return end->mFont->mSize;
}

extern "C" void Skarrow_UIFont_set_defaultSize(Font* self, int32_t value, const QorvMethod*)
{
    ChainEnd(self)->mDynamicFontSize = value;
}

extern "C" int32_t Skarrow_UIFont_get_size(Font* self, const QorvMethod*)
{
    return Skarrow_UIFont_get_defaultSize(self, nullptr);
}

extern "C" void Skarrow_UIFont_set_size(Font* self, int32_t value, const QorvMethod*)
{
    Skarrow_UIFont_set_defaultSize(self, value, nullptr);
}

extern "C" bool Skarrow_UIFont_get_isDynamic(Font* self, const QorvMethod*)
{
    return Alive(ChainEnd(self)->mDynamicFont);
}

// This is the direct link of this very font, not the end of the chain, and it may be null.
extern "C" Font* Skarrow_UIFont_get_replacement(Font* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mReplacement;
}

// Makes this font forward to another one, or with null stop forwarding. A font that forwards gives
// up its own material, data and dynamic font, and these are not restored when the replacement is
// taken away again.
extern "C" void Skarrow_UIFont_set_replacement(Font* self, Font* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A font cannot replace itself: passing it in is the same as passing null.
    Font* rep = value == self ? nullptr : value;
    if (self->mReplacement == rep)
        return;
    // Breaks a loop of two. If A forwards to B and B is now told to forward to A, A's link is
    // cleared first, leaving only B to A.
    if (rep != nullptr && rep->mReplacement == self)
        rep->mReplacement = nullptr;
    // Labels are told twice when a link already exists: here while the former chain can still be
    // walked, and at the end for the new one. After the link is overwritten, the fonts of the
    // former chain could no longer be reached from this one.
    if (self->mReplacement != nullptr)
        Skarrow_UIFont_MarkAsChanged(self, nullptr);
    self->mReplacement = rep;
    if (rep != nullptr)
    {
        self->mPMA = -1;
        self->mMat = nullptr;
        self->mFont = nullptr;
        self->mDynamicFont = nullptr;
    }
    Skarrow_UIFont_MarkAsChanged(self, nullptr);
}

extern "C" VexelEngine_Font_t* Skarrow_UIFont_get_dynamicFont(Font* self, const QorvMethod*)
{
    return ChainEnd(self)->mDynamicFont;
}

extern "C" void Skarrow_UIFont_set_dynamicFont(Font* self, VexelEngine_Font_t* value, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    if (end->mDynamicFont == value)
        return;
    // The former dynamic font may have come with its own material, so mMat is dropped with it. The
    // plain null test also covers a dynamic font that has since been destroyed.
    if (end->mDynamicFont != nullptr)
        Skarrow_UIFont_set_material(end, nullptr, nullptr);
    end->mDynamicFont = value;
    Skarrow_UIFont_MarkAsChanged(end, nullptr);
}

extern "C" int32_t Skarrow_UIFont_get_dynamicFontStyle(Font* self, const QorvMethod*)
{
    return ChainEnd(self)->mDynamicFontStyle;
}

extern "C" void Skarrow_UIFont_set_dynamicFontStyle(Font* self, int32_t value, const QorvMethod*)
{
    Font* end = ChainEnd(self);
    if (end->mDynamicFontStyle == value)
        return;
    end->mDynamicFontStyle = value;
    Skarrow_UIFont_MarkAsChanged(end, nullptr);
}

extern "C" VexelEngine_Texture_t* Skarrow_UIFont_get_dynamicTexture(Font* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_get_dynamicTexture);
    Font* end = ChainEnd(self);
    if (!Alive(end->mDynamicFont))
        return nullptr;
    // This reads the dynamic font's own material, not mMat, so the result is the texture the
    // glyphs are really drawn into.
    VexelEngine_Material_t* material = VexelEngine_Font_get_material_Wrapper(end->mDynamicFont, nullptr);
    if (!Alive(material))
        return nullptr;
    return qorv::codegen::CallMethod<VexelEngine_Texture_t*>(
        QORV_METHOD("VexelEngine.Material::get_mainTexture"), material);
}

// Clears the cached sprite of each live font in the chain, makes labels on related fonts take
// their font anew, then drops the symbols' caches. It searches all loaded labels and is costly,
// which is why most setters return early when nothing changes.
extern "C" void Skarrow_UIFont_MarkAsChanged(Font* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_MarkAsChanged);
    qorv::codegen::NullCheck(self);
    // Each font of the chain once, so a loop through several fonts ends.
    Font* chain[kMaxChain + 1];
    int count = 0;
    for (Font* at = self; count <= kMaxChain && Alive(at); at = at->mReplacement)
    {
        // The walk ends at the first font met twice. The array has room for kMaxChain + 1 fonts,
        // and the loop condition stops it at that size.
        if (std::find(chain, chain + count, at) != chain + count)
            break;
        at->mSprite = nullptr;
        chain[count++] = at;
    }
    // Every enabled label on a font related to any font of the chain lays its text out again.
    QorvArray* found = qorv::codegen::CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")));
    const int32_t n = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // Resetting a font may run other code: each label is checked again before it is touched.
        auto* label = qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(found, i);
        if (!Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(label),
                                                               nullptr))
            continue;
        // The font is remembered here because the label loses it below and must get the same one
        // back.
        Font* used = Skarrow_UILabel_get_bitmapFont(label, nullptr);
        bool related = false;
        // Testing the whole chain reaches more labels than testing this font alone. Say bitmap
        // fonts A and B both forward to C: A and B do not refer to each other, but B refers to C,
        // so a change to A also reaches labels on B.
        for (int c = 0; c < count && !related; ++c)
            related = Skarrow_UIFont_CheckIfRelated(chain[c], used, nullptr);
        if (!related)
            continue;
        // Taking the font off first means the second assignment brings a font that differs from
        // the one the label then holds. The label may be destroyed in between, hence the check.
        Skarrow_UILabel_set_bitmapFont(label, nullptr, nullptr);
        if (Alive(label))
            Skarrow_UILabel_set_bitmapFont(label, used, nullptr);
    }
    // The resets above may have destroyed this font, so it is checked before its chain is walked
    // again.
    if (Alive(self))
        MarkSymbolsChanged(ChainEnd(self)->mSymbols);
}

// True when the given font is this one or can be reached from it by following replacements. Only
// references are compared, so destroyed fonts on the way do not stop the search, and the hop limit
// ends it in a loop. Null is referred to by no font.
extern "C" bool Skarrow_UIFont_References(Font* self, Font* font, const QorvMethod*)
{
    Font* at = qorv::codegen::NullCheck(self);
    if (font == nullptr)
        return false;
    for (int hops = 0; hops <= kMaxChain && at != nullptr; ++hops)
    {
        if (at == font)
            return true;
        at = at->mReplacement;
    }
    return false;
}

// Related means the same font, or one forwarding to the other in either direction, or two dynamic
// fonts whose first font name is the same. The last case links separate font objects that draw on
// the same typeface. Null on either side is unrelated.
extern "C" bool Skarrow_UIFont_CheckIfRelated(Font* a, Font* b, const QorvMethod*)
{
    if (a == nullptr || b == nullptr)
        return false;
    if (Skarrow_UIFont_get_isDynamic(a, nullptr) && Skarrow_UIFont_get_isDynamic(b, nullptr))
    {
        QorvArray* na =
            VexelEngine_Font_get_fontNames_Wrapper(Skarrow_UIFont_get_dynamicFont(a, nullptr), nullptr);
        QorvArray* nb =
            VexelEngine_Font_get_fontNames_Wrapper(Skarrow_UIFont_get_dynamicFont(b, nullptr), nullptr);
        if (na != nullptr && nb != nullptr && qorv::codegen::ArrayLength(na) > 0 &&
            qorv::codegen::ArrayLength(nb) > 0 &&
            SameText(qorv::codegen::ArrayElement<QorvString*>(na, 0),
                     qorv::codegen::ArrayElement<QorvString*>(nb, 0)))
            return true;
    }
    return a == b || Skarrow_UIFont_References(a, b, nullptr) || Skarrow_UIFont_References(b, a, nullptr);
}

// Finds a symbol whose sequence starts exactly at offset. For "Hi :)" with offset 3 and length 5,
// a symbol ":)" has length 2, fits into the 2 characters left, and matches. List order decides: if
// ":" stands before ":)", the shorter one is returned. The symbols come from this font's own list,
// the atlas from the end of its chain.
extern "C" Symbol* Skarrow_UIFont_MatchSymbol(Font* self, QorvString* text, int32_t offset,
                                              int32_t textLength, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t count = SymbolCount(self->mSymbols);
    if (count == 0 || text == nullptr)
        return nullptr;
    // The text length a caller passes never reaches past the text itself.
    if (textLength > text->length)
        textLength = text->length;
    // This guard also keeps the subtraction below above zero and the start of substr inside the
    // text.
    if (offset < 0 || offset >= textLength)
        return nullptr;
    const std::u16string_view chars = qorv::codegen::StringView(text);
    for (int32_t i = 0; i < count; ++i)
    {
        Symbol* sym = SymbolListOps::Get(self->mSymbols, i);
        if (sym == nullptr)
            continue;
        const int32_t length = Skarrow_FontSymbol_get_length(sym, nullptr);
        // An empty sequence would match at every position, and a longer one would read beyond the
        // part of the text the caller allowed.
        if (length == 0 || length > textLength - offset)
            continue;
        if (chars.substr(size_t(offset), size_t(length)) != qorv::codegen::StringView(sym->sequence))
            continue;
        // Validation comes last, as it may need an atlas lookup. A symbol whose sprite cannot be
        // found is passed over, so a later one in the list may still match.
        if (Skarrow_FontSymbol_Validate(sym, Skarrow_UIFont_get_atlas(self, nullptr), nullptr))
            return sym;
    }
    return nullptr;
}

// A sequence already in the list only gets a new sprite name, so adding it twice does not create a
// second symbol. The list is created if it is null.
extern "C" void Skarrow_UIFont_AddSymbol(Font* self, QorvString* sequence, QorvString* spriteName,
                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIFont_AddSymbol);
    qorv::codegen::NullCheck(self);
    Symbol* sym = FindSymbol(self, sequence);
    if (sym == nullptr)
    {
        sym = qorv::codegen::New<Symbol>(QORV_CLASS("Skarrow.FontSymbol"));
        Skarrow_FontSymbol_ctor(sym, nullptr);
        sym->sequence = sequence;
        if (self->mSymbols == nullptr)
            self->mSymbols =
                SymbolListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.FontSymbol>"));
        SymbolListOps::Add(self->mSymbols, sym);
    }
    sym->spriteName = spriteName;
    // The symbol may still hold the sprite of its former name, and labels may show it, so the
    // change has to be announced.
    Skarrow_UIFont_MarkAsChanged(self, nullptr);
}

extern "C" void Skarrow_UIFont_RemoveSymbol(Font* self, QorvString* sequence, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Symbol* sym = FindSymbol(self, sequence))
    {
        SymbolList* list = self->mSymbols;
        int32_t at = 0;
        // The search ends without a bounds check, because FindSymbol has just taken the symbol
        // from this same list.
        while (SymbolListOps::Get(list, at) != sym)
            ++at;
        Symbol** items = &qorv::codegen::ArrayElement<Symbol*>(list->_items, 0);
        // Closes the gap by moving the later pointers down one place; memmove is needed because
        // the ranges overlap. With 5 symbols and position 1, 5 - 1 - 1 = 3 pointers move; for the
        // last symbol nothing does.
        std::memmove(items + at, items + at + 1, sizeof(Symbol*) * size_t(list->_size - at - 1));
        // The freed last slot is nulled so that the array does not keep a symbol alive beyond the
        // list's size.
        items[--list->_size] = nullptr;
        ++list->_version;
    }
    Skarrow_UIFont_MarkAsChanged(self, nullptr);
}

// Changes the text in place, so the symbol keeps its position in the list and its sprite name.
// Labels are told even when no symbol had the old text.
extern "C" void Skarrow_UIFont_RenameSymbol(Font* self, QorvString* before, QorvString* after,
                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Symbol* sym = FindSymbol(self, before))
        sym->sequence = after;
    Skarrow_UIFont_MarkAsChanged(self, nullptr);
}

// Checks the font's own sprite name and then those of its symbols, all at the end of the chain.
// Only names are compared, so no atlas is needed. A null or empty name counts as unused, which
// also keeps it from matching a font that has no sprite name.
extern "C" bool Skarrow_UIFont_UsesSprite(Font* self, QorvString* s, const QorvMethod*)
{
    if (Empty(s))
        return false;
    if (SameText(s, Skarrow_UIFont_get_spriteName(self, nullptr)))
        return true;
    SymbolList* list = Skarrow_UIFont_get_symbols(self, nullptr);
    for (int32_t i = 0, n = SymbolCount(list); i < n; ++i)
    {
        Symbol* sym = SymbolListOps::Get(list, i);
        if (sym != nullptr && SameText(s, sym->spriteName))
            return true;
    }
    return false;
}

// Derives mUVRect from the current sprite and needs mSprite set beforehand. Without a live atlas,
// sprite or texture the old rectangle stays.
extern "C" void Skarrow_UIFont_UpdateUVRect(Font* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mAtlas) || self->mSprite == nullptr)
        return;
    VexelEngine_Texture_t* tex = Skarrow_UIAtlas_get_texture(self->mAtlas, nullptr);
    if (!Alive(tex))
        return;
    SpriteData* sp = self->mSprite;
    // Glyph positions are measured in the image as it was before its empty border was cut off, so
    // the rectangle is widened by the padding. A sprite at x 100, width 50, with padding 4 on the
    // left and 6 on the right gives x 96 and width 60.
    const Rectf padded(float(sp->x - sp->paddingLeft), float(sp->y - sp->paddingTop),
                       float(sp->width + sp->paddingLeft + sp->paddingRight),
                       float(sp->height + sp->paddingTop + sp->paddingBottom));
    self->mUVRect = Skarrow_PLIXMath_PixelsToUV(padded, SkarrowBasicSprite::TextureWidth(tex),
                                                SkarrowBasicSprite::TextureHeight(tex), nullptr);
    // The widened rectangle may reach over neighbouring sprites in the atlas, so glyphs are
    // clipped to the sprite's real area. Without padding both areas are the same. This must follow
    // the assignment above, since Trim reads mUVRect.
    if (Skarrow_UISpriteData_get_hasPadding(sp, nullptr))
        Skarrow_UIFont_Trim(self, nullptr);
}

// Clips the stored glyphs to the part of the padded rectangle that the sprite really covers. It
// changes the font data itself; running it again with the same sprite and rectangle has no further
// effect.
extern "C" void Skarrow_UIFont_Trim(Font* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mAtlas) || self->mSprite == nullptr || self->mFont == nullptr)
        return;
    VexelEngine_Texture_t* tex = Skarrow_UIAtlas_get_texture(self->mAtlas, nullptr);
    if (!Alive(tex))
        return;
    SpriteData* sp = self->mSprite;
    const Rectf p = Skarrow_PLIXMath_UVToPixels(self->mUVRect, SkarrowBasicSprite::TextureWidth(tex),
                                                SkarrowBasicSprite::TextureHeight(tex), true, nullptr);
    const float sx0 = float(sp->x), sy0 = float(sp->y), sx1 = float(sp->x + sp->width),
                sy1 = float(sp->y + sp->height);
    // The bounds are relative to the corner of the padded rectangle, as glyph positions are. With
    // the sprite at 100 to 150 and the rectangle starting at 96, they run from 4 to 54, so a glyph
    // at x 2 with width 10 loses its first 2 pixels.
    Skarrow_BitmapFontData_Trim(self->mFont, HalfEven(sx0 - p.x), HalfEven(sy0 - p.y), HalfEven(sx1 - p.x),
                                HalfEven(sy1 - p.y), nullptr);
}
