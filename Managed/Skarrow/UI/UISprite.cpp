// Skarrow.UISprite (UISprite.decl): the atlas and sprite name, the cached sprite record, the drawn
// rectangle without the padding, the minimum size that keeps the border, pixel-perfect sizing and
// the fill from the sprite's texture rectangles.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIBasicSpriteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/Skarrow/UI/UIWidgetFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"
#include "Skarrow/UISprite.usages.h"

namespace
{
using Sprite = Skarrow_UISprite_t;
using Basic = Skarrow_UIBasicSprite_t;
using Widget = Skarrow_UIWidget_t;
using Atlas = Skarrow_UIAtlas_t;
using SpriteData = Skarrow_UISpriteData_t;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, SpriteData*>;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;

// The cast moves no address, so it holds only while the sprite struct begins with the widget's
// fields in the same layout.
Widget* AsWidget(Sprite* s)
{
    return reinterpret_cast<Widget*>(s);
}

Basic* AsBasic(Sprite* s)
{
    return reinterpret_cast<Basic*>(s);
}

using SkarrowTools::Alive;

// Null and zero length count as the same thing, so callers need no separate null test on the name.
bool Empty(QorvString* s)
{
    return s == nullptr || s->length == 0;
}

// These two types stretch the whole picture. That is why they alone scale the padding in the
// drawing dimensions and may snap to the native size even when the record has a border.
bool SimpleOrFilled(int32_t type)
{
    return type == Skarrow_UIBasicSprite_Type_Simple || type == Skarrow_UIBasicSprite_Type_Filled;
}

// A t outside 0 to 1 stops at the nearer end, so a draw region beyond that range can't push an
// edge past its limits.
float LerpClamped(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

// Smallest even size that still shows the border plus the padding, never below base. With pixel
// size 1, borders 5 and 6 and paddings 2 and 2, 11 + 4 = 15 becomes 16; a base of 12 gives 16, a
// base of 20 stays 20. Other types than Sliced and Advanced keep no border, so base goes back
// untouched.
int32_t MinSize(Sprite* self, bool horizontal, int32_t base)
{
    const int32_t type = SkarrowBasicSprite::TypeOf(AsBasic(self));
    if (type != Skarrow_UIBasicSprite_Type_Sliced && type != Skarrow_UIBasicSprite_Type_Advanced)
        return base;
    const float ps = SkarrowBasicSprite::PixelSize(AsBasic(self));
    const Vector4f b = SkarrowBasicSprite::Border(AsBasic(self));
    // The border vector runs left, bottom, right, top, so x and z make the width and y and w the
    // height. Border and padding are rounded separately, which can differ by one from rounding
    // their sum.
    int32_t w = SkarrowUIRound::HalfEven(horizontal ? b.x * ps + b.z * ps : b.y * ps + b.w * ps);
    if (SpriteData* sp = Skarrow_UISprite_GetAtlasSprite(self, nullptr))
        w += SkarrowUIRound::HalfEven(ps * float(horizontal ? sp->paddingLeft + sp->paddingRight
                                                          : sp->paddingTop + sp->paddingBottom));
    if ((w & 1) == 1)
        ++w;
    return w > base ? w : base;
}
} // namespace

extern "C" void Skarrow_UISprite_ctor(Sprite* self, const QorvMethod*)
{
    Skarrow_UIBasicSprite_ctor(AsBasic(qorv::codegen::NullCheck(self)), nullptr);
    // Starting as true keeps OnInit from hiding the centre, unless something sets the flag to
    // false before it runs.
    self->legacyFillCenter = true;
}

extern "C" VexelEngine_Material_t* Skarrow_UISprite_get_material(Sprite* self, const QorvMethod*)
{
    Atlas* atlas = qorv::codegen::NullCheck(self)->mAtlas;
    // The material is looked up through the atlas on each call and never stored here, so changing
    // the atlas changes the material too.
    return Alive(atlas) ? Skarrow_UIAtlas_get_spriteMaterial(atlas, nullptr) : nullptr;
}

extern "C" void Skarrow_UISprite_set_material(Sprite* self, VexelEngine_Material_t* value, const QorvMethod*)
{
    // The material is the atlas's: the widget base refuses it.
    Skarrow_UIWidget_set_material(AsWidget(self), value, nullptr);
}

extern "C" Atlas* Skarrow_UISprite_get_atlas(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mAtlas;
}

extern "C" void Skarrow_UISprite_set_atlas(Sprite* self, Atlas* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mAtlas == value)
        return;
    // Runs while mAtlas still holds the old atlas, because get_material reads that field and would
    // otherwise answer with the new atlas's material during the removal.
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    // Tested after the call and before any write: a sprite that is no longer alive keeps its old
    // atlas, name and record.
    if (!Alive(self))
        return;
    self->mAtlas = value;
    // The cached record belongs to the old atlas and must not outlive the switch.
    self->spriteResolved = false;
    self->cachedSprite = nullptr;
    // A sprite without a name adopts the first one in the new atlas. A sprite that has a name
    // keeps it, even if the new atlas may not contain it.
    if (Empty(self->mSpriteName) && Alive(value))
    {
        SpriteList* list = Skarrow_UIAtlas_get_spriteList(value, nullptr);
        if (list != nullptr && SpriteListOps::Count(list) > 0)
        {
            SpriteData* first = SpriteListOps::Get(list, 0);
            Skarrow_UISprite_SetAtlasSprite(self, first, nullptr);
            if (first != nullptr)
                self->mSpriteName = first->name;
        }
    }
    if (!Empty(self->mSpriteName))
    {
        QorvString* name = self->mSpriteName;
        // Cleared first, since set_spriteName returns early on an equal name. With the field null,
        // the same name goes through as a change, drops the cached record and sets mChanged, so
        // the next lookup searches the new atlas.
        self->mSpriteName = nullptr;
        Skarrow_UISprite_set_spriteName(self, name, nullptr);
        SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
    }
}

extern "C" QorvString* Skarrow_UISprite_get_spriteName(Sprite* self, const QorvMethod*)
{
    return SkarrowUIFields::SpriteName(self);
}

// Stores the name only and searches no atlas; GetAtlasSprite or OnFill finds the record later.
// Names are compared by content, so an equal string in another object changes nothing and keeps
// the cached record.
extern "C" void Skarrow_UISprite_set_spriteName(Sprite* self, QorvString* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Empty(value))
    {
        if (Empty(self->mSpriteName))
            return;
        self->mSpriteName = qorv::codegen::NewString("");
    }
    else
    {
        if (qorv::codegen::StringView(value) == qorv::codegen::StringView(self->mSpriteName) &&
            self->mSpriteName != nullptr)
            return;
        self->mSpriteName = value;
    }
    self->cachedSprite = nullptr;
    self->spriteResolved = false;
    self->mChanged = true;
}

// Returns the cached record or finds it by name, falling back to the first sprite in the atlas
// when there is no name. Although it reads like a getter, a successful search goes through
// SetAtlasSprite, which writes the name and sets mChanged.
extern "C" SpriteData* Skarrow_UISprite_GetAtlasSprite(Sprite* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A resolved flag without a record (set by the per-frame step) looks again as well.
    if (self->spriteResolved && self->cachedSprite != nullptr)
        return self->cachedSprite;
    // Unresolved means that the name or atlas has changed, so a record still held is stale.
    // Clearing it here keeps the early returns below from leaving it behind.
    if (!self->spriteResolved)
        self->cachedSprite = nullptr;
    Atlas* atlas = self->mAtlas;
    if (!Alive(atlas))
        return nullptr;
    if (!Empty(self->mSpriteName))
    {
        SpriteData* sp = Skarrow_UIAtlas_GetSprite(atlas, self->mSpriteName, nullptr);
        // An unknown name doesn't fall back to the first sprite. The name stays, and the sprite
        // stays unresolved if it was, so a later call searches again.
        if (sp == nullptr)
            return nullptr;
        Skarrow_UISprite_SetAtlasSprite(self, sp, nullptr);
        return self->cachedSprite;
    }
    SpriteList* list = Skarrow_UIAtlas_get_spriteList(atlas, nullptr);
    if (list != nullptr && SpriteListOps::Count(list) > 0)
    {
        SpriteData* first = SpriteListOps::Get(list, 0);
        Skarrow_UISprite_SetAtlasSprite(self, first, nullptr);
        if (first == nullptr)
            return nullptr;
        self->mSpriteName = first->name;
    }
    // For an empty or null list this is null, because both ways past the cache test leave
    // cachedSprite null.
    return self->cachedSprite;
}

// Makes a record current and takes over its name, so name and record agree. With null, the name
// comes from the record held so far and the record is dropped; the resolved flag is still set, but
// GetAtlasSprite searches again because it also wants a record.
extern "C" void Skarrow_UISprite_SetAtlasSprite(Sprite* self, SpriteData* sp, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mChanged = true;
    self->spriteResolved = true;
    if (sp != nullptr)
    {
        self->cachedSprite = sp;
        self->mSpriteName = sp->name;
        return;
    }
    // The old record must be read before the next line clears it.
    self->mSpriteName = self->cachedSprite != nullptr ? self->cachedSprite->name : qorv::codegen::NewString("");
    self->cachedSprite = nullptr;
}

extern "C" bool Skarrow_UISprite_get_isValid(Sprite* self, const QorvMethod*)
{
    // Runs the full lookup, with its side effects on the cache, the name and mChanged.
    return Skarrow_UISprite_GetAtlasSprite(self, nullptr) != nullptr;
}

extern "C" bool Skarrow_UISprite_get_fillCenter(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->centerType != Skarrow_UIBasicSprite_AdvancedType_Invisible;
}

extern "C" void Skarrow_UISprite_set_fillCenter(Sprite* self, bool value, const QorvMethod*)
{
    // Compares the yes or no answer, not the type: a centre that is neither Sliced nor Invisible
    // already reads as true, so setting true leaves its type alone. The getter also does the null
    // check that the lines below rely on.
    if (value == Skarrow_UISprite_get_fillCenter(self, nullptr))
        return;
    self->centerType = value ? Skarrow_UIBasicSprite_AdvancedType_Sliced : Skarrow_UIBasicSprite_AdvancedType_Invisible;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" Vector4f Skarrow_UISprite_get_border(Sprite* self, const QorvMethod*)
{
    SpriteData* sp = Skarrow_UISprite_GetAtlasSprite(self, nullptr);
    if (sp == nullptr)
        return Skarrow_UIWidget_get_border(AsWidget(self), nullptr);
    // Order is left, bottom, right, top, in unscaled sprite pixels; MinSize and the drawing
    // dimensions multiply by the pixel size themselves.
    return Vector4f(float(sp->borderLeft), float(sp->borderBottom), float(sp->borderRight), float(sp->borderTop));
}

extern "C" void Skarrow_UISprite_set_border(Sprite* self, Vector4f value, const QorvMethod*)
{
    // The border is the sprite record's.
    Skarrow_UIWidget_set_border(AsWidget(self), value, nullptr);
}

extern "C" float Skarrow_UISprite_get_pixelSize(Sprite* self, const QorvMethod*)
{
    Atlas* atlas = qorv::codegen::NullCheck(self)->mAtlas;
    // Without a live atlas, 1 leaves border and padding sizes unscaled.
    return Alive(atlas) ? Skarrow_UIAtlas_get_pixelSize(atlas, nullptr) : 1.0f;
}

extern "C" int32_t Skarrow_UISprite_get_minWidth(Sprite* self, const QorvMethod*)
{
    return MinSize(qorv::codegen::NullCheck(self), true, Skarrow_UIWidget_get_minWidth(AsWidget(self), nullptr));
}

extern "C" int32_t Skarrow_UISprite_get_minHeight(Sprite* self, const QorvMethod*)
{
    return MinSize(qorv::codegen::NullCheck(self), false, Skarrow_UIWidget_get_minHeight(AsWidget(self), nullptr));
}

// Returns left, bottom, right and top relative to the pivot, with padding taken off and the draw
// region applied. A width of 100 with a pivot offset of 0.5 starts as -50 to 50.
extern "C" Vector4f Skarrow_UISprite_get_drawingDimensions(Sprite* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const Vector2f offset = Skarrow_UIWidget_get_pivotOffset(AsWidget(self), nullptr);
    const float width = float(self->mWidth), height = float(self->mHeight);
    float x0 = -offset.x * width, y0 = -offset.y * height;
    float x1 = x0 + width, y1 = y0 + height;
    const int32_t type = SkarrowBasicSprite::TypeOf(AsBasic(self));
    const float ps = SkarrowBasicSprite::PixelSize(AsBasic(self));
    SpriteData* sp = Skarrow_UISprite_GetAtlasSprite(self, nullptr);
    // Tiled sprites ignore the padding and start from the full widget rectangle.
    if (sp != nullptr && type != Skarrow_UIBasicSprite_Type_Tiled)
    {
        int32_t padLeft = sp->paddingLeft, padBottom = sp->paddingBottom, padRight = sp->paddingRight,
                padTop = sp->paddingTop;
        // Simple sprites keep raw pixels, since fx and fy below already convert them to widget
        // units. Sliced and Advanced keep factors of 1, so the pixel size has to be applied here.
        if (type != Skarrow_UIBasicSprite_Type_Simple && ps != 1.0f)
        {
            padLeft = SkarrowUIRound::HalfEven(ps * float(padLeft));
            padBottom = SkarrowUIRound::HalfEven(ps * float(padBottom));
            padRight = SkarrowUIRound::HalfEven(ps * float(padRight));
            padTop = SkarrowUIRound::HalfEven(ps * float(padTop));
        }
        const int32_t w = sp->width + padLeft + padRight;
        const int32_t h = sp->height + padBottom + padTop;
        float fx = 1.0f, fy = 1.0f;
        if (w > 0 && h > 0 && SimpleOrFilled(type))
        {
            // An odd total gives its spare pixel to the right or top padding, while w and h stay
            // as computed. Width 29 with paddings 1 and 1 makes w 31, so padRight becomes 2; on a
            // widget 62 wide fx is 2, and the edges move in by 2 and 4.
            if ((w & 1) != 0)
                ++padRight;
            if ((h & 1) != 0)
                ++padTop;
            fx = (1.0f / float(w)) * width;
            fy = (1.0f / float(h)) * height;
        }
        // A flipped picture carries its padding to the opposite side, so left and right, or bottom
        // and top, trade places.
        const int32_t flip = self->mFlip;
        if (flip == Skarrow_UIBasicSprite_Flip_Horizontally || flip == Skarrow_UIBasicSprite_Flip_Both)
        {
            x0 += float(padRight) * fx;
            x1 -= float(padLeft) * fx;
        }
        else
        {
            x0 += float(padLeft) * fx;
            x1 -= float(padRight) * fx;
        }
        if (flip == Skarrow_UIBasicSprite_Flip_Vertically || flip == Skarrow_UIBasicSprite_Flip_Both)
        {
            y0 += float(padTop) * fy;
            y1 -= float(padBottom) * fy;
        }
        else
        {
            y0 += float(padBottom) * fy;
            y1 -= float(padTop) * fy;
        }
    }
    Vector4f br(0.0f, 0.0f, 0.0f, 0.0f);
    if (Alive(self->mAtlas))
    {
        const Vector4f b = SkarrowBasicSprite::Border(AsBasic(self));
        br = Vector4f(b.x * ps, b.y * ps, b.z * ps, b.w * ps);
    }
    // The border's total size is kept out of the region's range, so the region can't squeeze the
    // result below it. From -50 to 50 with fw 20, the right edge runs from -30 to 50: a region z
    // of 0.5 puts it at 10, and 0 leaves exactly 20 beside a left edge at -50.
    const float fw = br.x + br.z, fh = br.y + br.w;
    const Vector4f& r = self->mDrawRegion;
    return Vector4f(LerpClamped(x0, x1 - fw, r.x), LerpClamped(y0, y1 - fh, r.y), LerpClamped(x0 + fw, x1, r.z),
                    LerpClamped(y0 + fh, y1, r.w));
}

extern "C" bool Skarrow_UISprite_get_premultipliedAlpha(Sprite* self, const QorvMethod*)
{
    Atlas* atlas = qorv::codegen::NullCheck(self)->mAtlas;
    return Alive(atlas) && Skarrow_UIAtlas_get_premultipliedAlpha(atlas, nullptr);
}

extern "C" void Skarrow_UISprite_MakePixelPerfect(Sprite* self, const QorvMethod*)
{
    if (!Skarrow_UISprite_get_isValid(self, nullptr))
        return;
    // The widget's own step runs first; where one of the tests below returns, its result stands.
    Skarrow_UIWidget_MakePixelPerfect(AsWidget(self), nullptr);
    if (!Alive(self))
        return;
    const int32_t type = SkarrowBasicSprite::TypeOf(AsBasic(self));
    if (type == Skarrow_UIBasicSprite_Type_Tiled)
        return;
    SpriteData* sp = Skarrow_UISprite_GetAtlasSprite(self, nullptr);
    if (sp == nullptr || SkarrowBasicSprite::MainTexture(AsBasic(self)) == nullptr)
        return;
    // Sliced and Advanced sprites with a border are meant to be stretched, so they keep their
    // size.
    if (!SimpleOrFilled(type) && Skarrow_UISpriteData_get_hasBorder(sp, nullptr))
        return;
    const float ps = SkarrowBasicSprite::PixelSize(AsBasic(self));
    // Padding counts towards the native size. With pixel size 1, 29 + 1 + 1 = 31 becomes 32 after
    // the even step. The sum is rounded once here, unlike in MinSize.
    int32_t x = SkarrowUIRound::HalfEven(ps * float(sp->width + sp->paddingLeft + sp->paddingRight));
    int32_t y = SkarrowUIRound::HalfEven(ps * float(sp->height + sp->paddingTop + sp->paddingBottom));
    if ((x & 1) == 1)
        ++x;
    if ((y & 1) == 1)
        ++y;
    Skarrow_UIWidget_set_width(AsWidget(self), x, nullptr);
    // Setting the width calls into the widget, so the sprite is tested again before the height is
    // set.
    if (Alive(self))
        Skarrow_UIWidget_set_height(AsWidget(self), y, nullptr);
}

extern "C" void Skarrow_UISprite_OnInit(Sprite* self, const QorvMethod*)
{
    // Turns a false flag into an invisible centre once. The flag is then set, so a later OnInit
    // can't undo a centre turned on through set_fillCenter.
    if (!qorv::codegen::NullCheck(self)->legacyFillCenter)
    {
        self->legacyFillCenter = true;
        self->centerType = Skarrow_UIBasicSprite_AdvancedType_Invisible;
    }
    Skarrow_UIWidget_OnInit(AsWidget(self), nullptr);
}

extern "C" void Skarrow_UISprite_OnUpdate(Sprite* self, const QorvMethod*)
{
    Skarrow_UIWidget_OnUpdate(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // Any change drops the record, so the next fill or lookup finds it afresh by name. The flag
    // goes up without a record, which keeps this block from running on every update once mChanged
    // has been cleared; an unresolved sprite also marks itself changed.
    if (self->mChanged || !self->spriteResolved)
    {
        self->spriteResolved = true;
        self->cachedSprite = nullptr;
        self->mChanged = true;
    }
}

extern "C" void Skarrow_UISprite_OnFill(Sprite* self, Vector3List* verts, Vector2List* uvs, Color32List* cols,
                                        const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Texture_t* tex = SkarrowBasicSprite::MainTexture(AsBasic(self));
    if (tex == nullptr)
        return;
    if (self->cachedSprite == nullptr)
    {
        if (!Alive(self->mAtlas))
            return;
        // Searches directly rather than through GetAtlasSprite, so filling doesn't set mChanged
        // again, rewrite the name or fall back to the first sprite.
        self->cachedSprite = Skarrow_UIAtlas_GetSprite(self->mAtlas, self->mSpriteName, nullptr);
        if (self->cachedSprite == nullptr)
            return;
    }
    SpriteData* sp = self->cachedSprite;
    const int32_t tw = SkarrowBasicSprite::TextureWidth(tex), th = SkarrowBasicSprite::TextureHeight(tex);
    const Rectf outerPx(float(sp->x), float(sp->y), float(sp->width), float(sp->height));
    // The inner rectangle is the outer one less its borders, with y starting at the top border. A
    // sprite at 10, 20 sized 64 by 32 with borders left 4, right 6, top 3 and bottom 5 gives 14,
    // 23 sized 54 by 24.
    const Rectf innerPx(float(sp->x + sp->borderLeft), float(sp->y + sp->borderTop),
                        float(sp->width - sp->borderLeft - sp->borderRight),
                        float(sp->height - sp->borderBottom - sp->borderTop));
    const Rectf outer = Skarrow_PLIXMath_PixelsToUV(outerPx, tw, th, nullptr);
    const Rectf inner = Skarrow_PLIXMath_PixelsToUV(innerPx, tw, th, nullptr);
    // Taken before Fill adds to the list, which may already hold other vertices. If it holds 40,
    // the callback gets 40 as the start of this sprite's own.
    const int32_t offset = qorv::codegen::NullCheck(verts)->count;
    Skarrow_UIBasicSprite_Fill(AsBasic(self), verts, uvs, cols, outer, inner, nullptr);
    if (Alive(self) && self->onPostFill != nullptr)
        Skarrow_UIWidget_OnPostFillCallback_Invoke(self->onPostFill, AsWidget(self), offset, verts, uvs, cols, nullptr);
}
