// Skarrow.UIAtlas and Skarrow.UISpriteData (UIAtlas.decl): the replacement chain, the sprite lookup
// through its name index, the name searches, the older layout's conversion and the refresh of the
// sprite widgets drawn from an atlas; and the closed BufferList<string> of the name searches.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListBodies.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIBasicSpriteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Rectf.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UISprite.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"
#include "Skarrow/UIAtlas.usages.h"

SKARROW_BUFFER_LIST_BODIES(String, QorvString*)

extern "C" BufferListEnumerator_String* Skarrow_BufferList_1_GetEnumerator_String(
    BufferList_String* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_String);
    auto* made = qorv::codegen::New<BufferListEnumerator_String>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<string>"));
    Skarrow_BufferList_1_Enumerator_ctor_String(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

namespace
{
using Atlas = Skarrow_UIAtlas_t;
using SpriteData = Skarrow_UISpriteData_t;
using LegacySprite = Skarrow_UIAtlas_Sprite_t;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using LegacyList = System_Collections_Generic_List_1_Skarrow_UIAtlas_Sprite_t;
using SpriteIndex = System_Collections_Generic_Dictionary_2_String_Int32_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, SpriteData*>;
using LegacyListOps = qorv::corlib::ListOps<LegacyList, LegacySprite*>;
using SpriteIndexOps = qorv::corlib::DictionaryOps<SpriteIndex, QorvString*, int32_t>;
using NameList = Skarrow_BufferList_1_String_t;

// A chain longer than this is taken to loop through three or more atlases.
constexpr int kMaxChain = 64;

using SkarrowTools::Alive;

Atlas* ChainEnd(Atlas* self)
{
    Atlas* at = qorv::codegen::NullCheck(self);
    for (int hops = 0; hops < kMaxChain && Alive(at->mReplacement); ++hops)
        at = at->mReplacement;
    return at;
}

int32_t SpriteCount(Atlas* a)
{
    return a->mSprites != nullptr ? SpriteListOps::Count(a->mSprites) : 0;
}

SpriteData* SpriteAt(Atlas* a, int32_t i)
{
    return SpriteListOps::Get(a->mSprites, i);
}

bool Empty(QorvString* s)
{
    return s == nullptr || s->length == 0;
}

bool SameText(QorvString* a, QorvString* b)
{
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

char16_t Lower(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    // Latin-1 capitals and the Latin Extended-A pairs.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return char16_t(c + 32);
    if (c >= 0x100 && c <= 0x17F && (c & 1) == 0)
        return char16_t(c + 1);
    return c;
}

std::u16string LowerText(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        c = Lower(c);
    return out;
}

QorvString* DefaultSpriteName()
{
    return qorv::codegen::NewString("Sprite");
}
} // namespace

// --- UISpriteData ------------------------------------------------------------------------------

extern "C" void Skarrow_UISpriteData_ctor(SpriteData* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = DefaultSpriteName();
}

extern "C" bool Skarrow_UISpriteData_get_hasBorder(SpriteData* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return (self->borderLeft | self->borderRight | self->borderTop | self->borderBottom) != 0;
}

extern "C" bool Skarrow_UISpriteData_get_hasPadding(SpriteData* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return (self->paddingLeft | self->paddingRight | self->paddingTop | self->paddingBottom) != 0;
}

extern "C" void Skarrow_UISpriteData_SetRect(SpriteData* self, int32_t x, int32_t y, int32_t width, int32_t height,
                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->x = x;
    self->y = y;
    self->width = width;
    self->height = height;
}

extern "C" void Skarrow_UISpriteData_SetPadding(SpriteData* self, int32_t left, int32_t bottom, int32_t right,
                                                int32_t top, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->paddingLeft = left;
    self->paddingBottom = bottom;
    self->paddingRight = right;
    self->paddingTop = top;
}

extern "C" void Skarrow_UISpriteData_SetBorder(SpriteData* self, int32_t left, int32_t bottom, int32_t right,
                                               int32_t top, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->borderLeft = left;
    self->borderBottom = bottom;
    self->borderRight = right;
    self->borderTop = top;
}

extern "C" void Skarrow_UISpriteData_CopyFrom(SpriteData* self, SpriteData* sd, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(sd);
    self->name = sd->name;
    self->x = sd->x;
    self->y = sd->y;
    self->width = sd->width;
    self->height = sd->height;
    self->borderLeft = sd->borderLeft;
    self->borderRight = sd->borderRight;
    self->borderTop = sd->borderTop;
    self->borderBottom = sd->borderBottom;
    self->paddingLeft = sd->paddingLeft;
    self->paddingRight = sd->paddingRight;
    self->paddingTop = sd->paddingTop;
    self->paddingBottom = sd->paddingBottom;
}

extern "C" void Skarrow_UISpriteData_CopyBorderFrom(SpriteData* self, SpriteData* sd, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(sd);
    self->borderLeft = sd->borderLeft;
    self->borderRight = sd->borderRight;
    self->borderTop = sd->borderTop;
    self->borderBottom = sd->borderBottom;
}

// --- UIAtlas.Sprite ----------------------------------------------------------------------------

extern "C" void Skarrow_UIAtlas_Sprite_ctor(LegacySprite* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = DefaultSpriteName();
    self->outer = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    self->inner = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}

extern "C" bool Skarrow_UIAtlas_Sprite_get_hasPadding(LegacySprite* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->paddingLeft != 0.0f || self->paddingRight != 0.0f || self->paddingTop != 0.0f ||
           self->paddingBottom != 0.0f;
}

// --- UIAtlas -----------------------------------------------------------------------------------

extern "C" void Skarrow_UIAtlas_ctor(Atlas* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_ctor);
    qorv::codegen::NullCheck(self);
    self->mSprites = SpriteListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UISpriteData>"));
    self->sprites = LegacyListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UIAtlas.Sprite>"));
    self->mPixelSize = 1.0f;
    self->mCoordinates = Skarrow_UIAtlas_Coordinates_Pixels;
    self->mPMA = -1;
    self->mSpriteIndices = SpriteIndexOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Int32>"), 0, nullptr);
}

extern "C" VexelEngine_Material_t* Skarrow_UIAtlas_get_spriteMaterial(Atlas* self, const QorvMethod*)
{
    return ChainEnd(self)->material;
}

extern "C" void Skarrow_UIAtlas_set_spriteMaterial(Atlas* self, VexelEngine_Material_t* value, const QorvMethod*)
{
    Atlas* end = ChainEnd(self);
    if (!Alive(end->material))
    {
        end->mPMA = 0;
        end->material = value;
        return;
    }
    Skarrow_UIAtlas_MarkAsChanged(end, nullptr);
    if (!Alive(end))
        return;
    end->mPMA = -1;
    end->material = value;
    Skarrow_UIAtlas_MarkAsChanged(end, nullptr);
}

extern "C" bool Skarrow_UIAtlas_get_premultipliedAlpha(Atlas* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_get_premultipliedAlpha);
    Atlas* end = ChainEnd(self);
    if (end->mPMA == -1)
    {
        end->mPMA = 0;
        if (Alive(end->material))
        {
            auto* shader = qorv::codegen::CallMethod<VexelEngine_Shader_t*>(
                QORV_METHOD("VexelEngine.Material::get_shader"), end->material);
            if (SkarrowBasicSprite::IsPremultipliedShader(shader))
                end->mPMA = 1;
        }
    }
    return end->mPMA == 1;
}

extern "C" SpriteList* Skarrow_UIAtlas_get_spriteList(Atlas* self, const QorvMethod*)
{
    Atlas* end = ChainEnd(self);
    if (SpriteCount(end) == 0)
        Skarrow_UIAtlas_Upgrade(end, nullptr);
    return end->mSprites;
}

extern "C" void Skarrow_UIAtlas_set_spriteList(Atlas* self, SpriteList* value, const QorvMethod*)
{
    ChainEnd(self)->mSprites = value;
}

extern "C" VexelEngine_Texture_t* Skarrow_UIAtlas_get_texture(Atlas* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_get_texture);
    Atlas* end = ChainEnd(self);
    if (!Alive(end->material))
        return nullptr;
    return qorv::codegen::CallMethod<VexelEngine_Texture_t*>(QORV_METHOD("VexelEngine.Material::get_mainTexture"),
                                                             end->material);
}

extern "C" float Skarrow_UIAtlas_get_pixelSize(Atlas* self, const QorvMethod*)
{
    return ChainEnd(self)->mPixelSize;
}

extern "C" void Skarrow_UIAtlas_set_pixelSize(Atlas* self, float value, const QorvMethod*)
{
    Atlas* end = ChainEnd(self);
    // A NaN size counts as the smallest.
    const float v = !(value > 0.25f) ? 0.25f : (value > 4.0f ? 4.0f : value);
    if (end->mPixelSize == v)
        return;
    end->mPixelSize = v;
    Skarrow_UIAtlas_MarkAsChanged(end, nullptr);
}

extern "C" Atlas* Skarrow_UIAtlas_get_replacement(Atlas* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mReplacement;
}

extern "C" void Skarrow_UIAtlas_set_replacement(Atlas* self, Atlas* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Atlas* rep = value == self ? nullptr : value;
    if (rep == self->mReplacement)
        return;
    if (rep != nullptr && rep->mReplacement == self)
        rep->mReplacement = nullptr;
    if (self->mReplacement != nullptr)
    {
        Skarrow_UIAtlas_MarkAsChanged(self, nullptr);
        if (!Alive(self))
            return;
    }
    self->mReplacement = rep;
    if (rep != nullptr)
        self->material = nullptr;
    Skarrow_UIAtlas_MarkAsChanged(self, nullptr);
}

extern "C" void Skarrow_UIAtlas_MarkSpriteListAsChanged(Atlas* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_MarkSpriteListAsChanged);
    qorv::codegen::NullCheck(self);
    // A new index in place of clearing the old one: the dictionary has no clear step.
    self->mSpriteIndices = SpriteIndexOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Int32>"), SpriteCount(self), nullptr);
    for (int32_t i = 0, n = SpriteCount(self); i < n; ++i)
    {
        SpriteData* sd = SpriteAt(self, i);
        // Unnamed records cannot be found by name.
        if (sd != nullptr && sd->name != nullptr)
            SpriteIndexOps::Set(self->mSpriteIndices, sd->name, i);
    }
}

extern "C" SpriteData* Skarrow_UIAtlas_GetSprite(Atlas* self, QorvString* name, const QorvMethod*)
{
    Atlas* end = ChainEnd(self);
    if (Empty(name))
        return nullptr;
    if (SpriteCount(end) == 0)
        Skarrow_UIAtlas_Upgrade(end, nullptr);
    if (SpriteCount(end) == 0)
        return nullptr;
    if (end->mSpriteIndices == nullptr || SpriteIndexOps::Count(end->mSpriteIndices) != SpriteCount(end))
        Skarrow_UIAtlas_MarkSpriteListAsChanged(end, nullptr);
    int32_t index = -1;
    if (SpriteIndexOps::TryGetValue(end->mSpriteIndices, name, &index))
    {
        if (index >= 0 && index < SpriteCount(end))
            return SpriteAt(end, index);
        Skarrow_UIAtlas_MarkSpriteListAsChanged(end, nullptr);
        if (SpriteIndexOps::TryGetValue(end->mSpriteIndices, name, &index) && index >= 0 && index < SpriteCount(end))
            return SpriteAt(end, index);
        return nullptr;
    }
    for (int32_t i = 0, n = SpriteCount(end); i < n; ++i)
    {
        SpriteData* sd = SpriteAt(end, i);
        if (sd != nullptr && !Empty(sd->name) && SameText(sd->name, name))
        {
            Skarrow_UIAtlas_MarkSpriteListAsChanged(end, nullptr);
            return sd;
        }
    }
    return nullptr;
}

extern "C" QorvString* Skarrow_UIAtlas_GetRandomSprite(Atlas* self, QorvString* startsWith, const QorvMethod*)
{
    if (Skarrow_UIAtlas_GetSprite(self, startsWith, nullptr) != nullptr)
        return startsWith;
    Atlas* end = ChainEnd(self);
    const std::u16string_view prefix = qorv::codegen::StringView(startsWith);
    int32_t matches = 0;
    for (int32_t i = 0, n = SpriteCount(end); i < n; ++i)
    {
        SpriteData* sd = SpriteAt(end, i);
        if (sd != nullptr && sd->name != nullptr && qorv::codegen::StringView(sd->name).substr(0, prefix.size()) == prefix)
            ++matches;
    }
    if (matches == 0)
        return nullptr;
    const int32_t pick = VexelEngine_Random_Range_Int32_Int32(0, matches, nullptr);
    for (int32_t i = 0, n = SpriteCount(end), seen = 0; i < n; ++i)
    {
        SpriteData* sd = SpriteAt(end, i);
        if (sd != nullptr && sd->name != nullptr && qorv::codegen::StringView(sd->name).substr(0, prefix.size()) == prefix &&
            seen++ == pick)
            return sd->name;
    }
    return nullptr;
}

extern "C" void Skarrow_UIAtlas_SortAlphabetically(Atlas* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t n = SpriteCount(self);
    if (n < 2)
        return;
    SpriteData** first = &qorv::codegen::ArrayElement<SpriteData*>(self->mSprites->_items, 0);
    std::stable_sort(first, first + n, [](SpriteData* a, SpriteData* b) {
        const std::u16string_view x = a != nullptr ? qorv::codegen::StringView(a->name) : std::u16string_view();
        const std::u16string_view y = b != nullptr ? qorv::codegen::StringView(b->name) : std::u16string_view();
        const std::u16string lx = LowerText(x), ly = LowerText(y);
        return lx != ly ? lx < ly : x < y;
    });
    ++self->mSprites->_version;
}

namespace
{
NameList* NewNameList(QorvClass* klass)
{
    auto* list = qorv::codegen::New<NameList>(klass);
    Skarrow_BufferList_1_ctor_String(list, nullptr);
    return list;
}
} // namespace

extern "C" NameList* Skarrow_UIAtlas_GetListOfSprites(Atlas* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_GetListOfSprites);
    Atlas* end = ChainEnd(self);
    if (SpriteCount(end) == 0)
        Skarrow_UIAtlas_Upgrade(end, nullptr);
    NameList* list = NewNameList(QORV_CLASS("Skarrow.BufferList<System.String>"));
    for (int32_t i = 0, n = SpriteCount(end); i < n; ++i)
    {
        SpriteData* sd = SpriteAt(end, i);
        if (sd != nullptr && !Empty(sd->name))
            SkarrowBufferList::Add<NameList, QorvString*>(list, sd->name);
    }
    return list;
}

extern "C" NameList* Skarrow_UIAtlas_GetListOfSprites_String(Atlas* self, QorvString* match,
                                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_GetListOfSprites_String);
    Atlas* end = ChainEnd(self);
    if (Empty(match))
        return Skarrow_UIAtlas_GetListOfSprites(end, nullptr);
    if (SpriteCount(end) == 0)
        Skarrow_UIAtlas_Upgrade(end, nullptr);
    NameList* list = NewNameList(QORV_CLASS("Skarrow.BufferList<System.String>"));
    const std::u16string lowered = LowerText(qorv::codegen::StringView(match));
    for (int32_t i = 0, n = SpriteCount(end); i < n; ++i)
    {
        SpriteData* sd = SpriteAt(end, i);
        if (sd != nullptr && !Empty(sd->name) && LowerText(qorv::codegen::StringView(sd->name)) == lowered)
        {
            SkarrowBufferList::Add<NameList, QorvString*>(list, sd->name);
            return list;
        }
    }
    std::vector<std::u16string> words;
    for (size_t at = 0; at <= lowered.size();)
    {
        size_t space = lowered.find(u' ', at);
        if (space == std::u16string::npos)
            space = lowered.size();
        if (space > at)
            words.emplace_back(lowered.substr(at, space - at));
        at = space + 1;
    }
    for (int32_t i = 0, n = SpriteCount(end); i < n; ++i)
    {
        SpriteData* sd = SpriteAt(end, i);
        if (sd == nullptr || Empty(sd->name))
            continue;
        const std::u16string name = LowerText(qorv::codegen::StringView(sd->name));
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const std::u16string& w) { return name.find(w) != std::u16string::npos; });
        if (all)
            SkarrowBufferList::Add<NameList, QorvString*>(list, sd->name);
    }
    return list;
}

extern "C" bool Skarrow_UIAtlas_References(Atlas* self, Atlas* atlas, const QorvMethod*)
{
    Atlas* at = qorv::codegen::NullCheck(self);
    if (atlas == nullptr)
        return false;
    for (int hops = 0; hops <= kMaxChain && at != nullptr; ++hops)
    {
        if (at == atlas)
            return true;
        at = at->mReplacement;
    }
    return false;
}

extern "C" bool Skarrow_UIAtlas_CheckIfRelated(Atlas* a, Atlas* b, const QorvMethod*)
{
    if (a == nullptr || b == nullptr)
        return false;
    return a == b || Skarrow_UIAtlas_References(a, b, nullptr) || Skarrow_UIAtlas_References(b, a, nullptr);
}

extern "C" void Skarrow_UIAtlas_MarkAsChanged(Atlas* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_MarkAsChanged);
    qorv::codegen::NullCheck(self);
    // Each atlas of the chain once, so a loop through several atlases ends.
    Atlas* chain[kMaxChain + 1];
    int count = 0;
    for (Atlas* at = self; at != nullptr && count <= kMaxChain; at = at->mReplacement)
    {
        if (std::find(chain, chain + count, at) != chain + count)
            break;
        chain[count++] = at;
    }
    QorvArray* found = qorv::codegen::CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UISprite")));
    const int32_t n = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // Setting the atlas may run other code: each widget is checked again before it is touched.
        auto* sprite = qorv::codegen::ArrayElement<Skarrow_UISprite_t*>(found, i);
        if (!Alive(sprite))
            continue;
        Atlas* atlas = Skarrow_UISprite_get_atlas(sprite, nullptr);
        bool related = false;
        for (int c = 0; c < count && !related; ++c)
            related = Skarrow_UIAtlas_CheckIfRelated(chain[c], atlas, nullptr);
        if (!related)
            continue;
        Skarrow_UISprite_set_atlas(sprite, nullptr, nullptr);
        if (Alive(sprite))
            Skarrow_UISprite_set_atlas(sprite, atlas, nullptr);
    }
    // Every loaded font, assets outside the scene included, drawn from a related atlas.
    QorvArray* fonts = qorv::codegen::CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.Resources::FindObjectsOfTypeAll(System.Type)"),
        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIFont")));
    const int32_t fontCount = fonts != nullptr ? qorv::codegen::ArrayLength(fonts) : 0;
    for (int32_t i = 0; i < fontCount; ++i)
    {
        auto* font = qorv::codegen::ArrayElement<Skarrow_UIFont_t*>(fonts, i);
        if (!Alive(font))
            continue;
        Atlas* atlas = Skarrow_UIFont_get_atlas(font, nullptr);
        bool related = false;
        for (int c = 0; c < count && !related; ++c)
            related = Skarrow_UIAtlas_CheckIfRelated(chain[c], atlas, nullptr);
        if (!related)
            continue;
        Skarrow_UIFont_set_atlas(font, nullptr, nullptr);
        if (Alive(font))
            Skarrow_UIFont_set_atlas(font, atlas, nullptr);
    }
}

extern "C" bool Skarrow_UIAtlas_Upgrade(Atlas* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAtlas_Upgrade);
    Atlas* end = ChainEnd(self);
    if (end != self)
        return Skarrow_UIAtlas_Upgrade(end, nullptr);
    if (SpriteCount(end) != 0 || end->sprites == nullptr || LegacyListOps::Count(end->sprites) == 0 ||
        !Alive(end->material))
        return false;
    if (end->mSprites == nullptr)
        end->mSprites = SpriteListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UISpriteData>"));
    int32_t w = 512, h = 512;
    auto* tex = qorv::codegen::CallMethod<VexelEngine_Texture_t*>(QORV_METHOD("VexelEngine.Material::get_mainTexture"),
                                                                  end->material);
    if (Alive(tex))
    {
        w = qorv::codegen::CallVirtual<int32_t>(tex, VexelEngine_Texture_get_width_Slot);
        h = qorv::codegen::CallVirtual<int32_t>(tex, VexelEngine_Texture_get_height_Slot);
    }
    using SkarrowUIRound::HalfEven;
    for (int32_t i = 0, n = LegacyListOps::Count(end->sprites); i < n; ++i)
    {
        LegacySprite* old = LegacyListOps::Get(end->sprites, i);
        if (old == nullptr)
            continue;
        Rectf outer = old->outer, inner = old->inner;
        if (end->mCoordinates == Skarrow_UIAtlas_Coordinates_TexCoords)
        {
            outer = Skarrow_PLIXMath_UVToPixels(outer, w, h, true, nullptr);
            inner = Skarrow_PLIXMath_UVToPixels(inner, w, h, true, nullptr);
        }
        auto* sd = qorv::codegen::New<SpriteData>(QORV_CLASS("Skarrow.UISpriteData"));
        Skarrow_UISpriteData_ctor(sd, nullptr);
        sd->name = old->name;
        sd->x = HalfEven(outer.x);
        sd->y = HalfEven(outer.y);
        sd->width = HalfEven(outer.width);
        sd->height = HalfEven(outer.height);
        sd->paddingLeft = HalfEven(old->paddingLeft * outer.width);
        sd->paddingRight = HalfEven(old->paddingRight * outer.width);
        sd->paddingTop = HalfEven(old->paddingTop * outer.height);
        sd->paddingBottom = HalfEven(old->paddingBottom * outer.height);
        sd->borderLeft = HalfEven(inner.x - outer.x);
        sd->borderRight = HalfEven(outer.GetXMax() - inner.GetXMax());
        sd->borderBottom = HalfEven((outer.y + outer.height) - (inner.y + inner.height));
        sd->borderTop = HalfEven(inner.y - outer.y);
        SpriteListOps::Add(end->mSprites, sd);
    }
    end->sprites->_size = 0;
    ++end->sprites->_version;
    return true;
}
