// Skarrow.UI2DSprite and Skarrow.UI2DSpriteAnimation (UI2DSprite.decl): the engine sprite's padding
// left out of the drawn rectangle (scaled for simple and filled sprites), the fixed aspect, pixel-
// perfect sizing to even sizes and the fill from the sprite's trimmed rectangle; the flip-book that
// hands frames to a sprite renderer or to the widget's next sprite.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIBasicSpriteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/Skarrow/UI/UISpriteFillRules.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UI2DSprite.h"
#include "Skarrow/UI2DSpriteAnimation.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Sprite.h"
#include "VexelEngine/SpriteRenderer.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Time.h"
#include "Skarrow/UI2DSprite.usages.h"

namespace
{
using Sprite2D = Skarrow_UI2DSprite_t;
using Animation = Skarrow_UI2DSpriteAnimation_t;
using Basic = Skarrow_UIBasicSprite_t;
using Widget = Skarrow_UIWidget_t;
using EngineSprite = VexelEngine_Sprite_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;
using SkarrowUIRound::HalfEven;

// The reinterpret casts here and in AsBasic rest on the sprite's structure starting with the
// fields of its base types, so the pointer stays the same and only its type changes.
Widget* AsWidget(Sprite2D* s)
{
    return reinterpret_cast<Widget*>(s);
}

Basic* AsBasic(Sprite2D* s)
{
    return reinterpret_cast<Basic*>(s);
}

using SkarrowTools::Alive;

// Holding t to 0..1 keeps the result between the two ends, so a draw region outside that range
// cannot push an edge past the rectangle it is taken from.
float LerpClamped(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

// Odd values go up by one and even ones stay: 33 gives 34, 50 gives 50.
int32_t Even(int32_t v)
{
    return (v & 1) == 1 ? v + 1 : v;
}

bool SimpleOrFilled(int32_t type)
{
    return type == Skarrow_UIBasicSprite_Type_Simple || type == Skarrow_UIBasicSprite_Type_Filled;
}

// The untrimmed size of a sprite and the transparent pixels trimmed from each side, in pixels.
struct SpritePadding
{
    int32_t width = 0, height = 0;
    int32_t left = 0, bottom = 0, right = 0, top = 0;
};

// The right and top margins are what remains of the untrimmed size after the trimmed size and the
// left or bottom offset. A sprite 100 wide, trimmed to 90 with an offset of 4, has left 4 and
// right 6. Each value is rounded by itself, so callers work with whole pixels. The sprite must be
// alive, which callers check first.
SpritePadding PaddingOf(EngineSprite* sprite)
{
    const Rectf full = VexelEngine_Sprite_get_rect(sprite, nullptr);
    const Rectf trimmed = VexelEngine_Sprite_get_textureRect(sprite, nullptr);
    const Vector2f offset = VexelEngine_Sprite_get_textureRectOffset(sprite, nullptr);
    SpritePadding p;
    p.width = HalfEven(full.width);
    p.height = HalfEven(full.height);
    p.left = HalfEven(offset.x);
    p.bottom = HalfEven(offset.y);
    p.right = HalfEven(full.width - trimmed.width - offset.x);
    p.top = HalfEven(full.height - trimmed.height - offset.y);
    return p;
}

VexelEngine_Texture_t* SpriteTexture(EngineSprite* sprite)
{
    return reinterpret_cast<VexelEngine_Texture_t*>(VexelEngine_Sprite_get_texture_Wrapper(sprite, nullptr));
}
} // namespace

extern "C" void Skarrow_UI2DSprite_ctor(Sprite2D* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mBorder = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    self->mPixelSize = 1.0f;
    // -1 marks the premultiplied-alpha answer as not worked out yet; get_premultipliedAlpha
    // replaces it with 0 or 1 on first use.
    self->mPMA = -1;
    Skarrow_UIBasicSprite_ctor(AsBasic(self), nullptr);
}

extern "C" EngineSprite* Skarrow_UI2DSprite_get_sprite2D(Sprite2D* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSprite;
}

// The widget leaves its panel while it still holds the old sprite and joins one again after the
// new sprite is in place, so the assignment must stay between the two calls. Setting the sprite it
// already has does nothing, and then a waiting nextSprite is kept as well.
extern "C" void Skarrow_UI2DSprite_set_sprite2D(Sprite2D* self, EngineSprite* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mSprite == value)
        return;
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    if (!Alive(self))
        return;
    self->mSprite = value;
    // A frame still waiting from an animation is dropped here; otherwise the next OnUpdate would
    // put it in place of the sprite just set.
    self->nextSprite = nullptr;
    Skarrow_UIWidget_CreatePanel(AsWidget(self), nullptr);
}

extern "C" VexelEngine_Material_t* Skarrow_UI2DSprite_get_material(Sprite2D* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMat;
}

// A new material can bring another shader, because get_shader prefers the material's, so the
// stored premultiplied-alpha answer is thrown away together with the change.
extern "C" void Skarrow_UI2DSprite_set_material(Sprite2D* self, VexelEngine_Material_t* value,
                                                const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mMat == value)
        return;
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    if (!Alive(self))
        return;
    self->mMat = value;
    self->mPMA = -1;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

// A live material decides the shader, then the widget's own mShader, then the default shader found
// by name. The found default is stored straight into mShader, without the panel steps of
// set_shader, so later calls skip the lookup for as long as that shader is alive.
extern "C" VexelEngine_Shader_t* Skarrow_UI2DSprite_get_shader(Sprite2D* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UI2DSprite_get_shader);
    qorv::codegen::NullCheck(self);
    if (Alive(self->mMat))
        return qorv::codegen::CallMethod<VexelEngine_Shader_t*>(
            QORV_METHOD("VexelEngine.Material::get_shader"), self->mMat);
    if (!Alive(self->mShader))
        self->mShader = VexelEngine_Shader_Find_Wrapper(
            qorv::codegen::NewString(SkarrowUIShaders::kDefaultShaderName), nullptr);
    return self->mShader;
}

extern "C" void Skarrow_UI2DSprite_set_shader(Sprite2D* self, VexelEngine_Shader_t* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mShader == value)
        return;
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    if (!Alive(self))
        return;
    self->mShader = value;
    // While a live material is set, get_shader takes the shader from it, so a change of mShader
    // has no effect on the premultiplied-alpha answer.
    if (self->mMat == nullptr)
    {
        self->mPMA = -1;
        SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
    }
}

// The sprite's texture comes before the material's, and the result is null when neither is alive.
// Callers have to handle null: OnFill, for one, then draws nothing.
extern "C" VexelEngine_Texture_t* Skarrow_UI2DSprite_get_mainTexture(Sprite2D* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UI2DSprite_get_mainTexture);
    qorv::codegen::NullCheck(self);
    if (Alive(self->mSprite))
        return SpriteTexture(self->mSprite);
    if (Alive(self->mMat))
        return qorv::codegen::CallMethod<VexelEngine_Texture_t*>(
            QORV_METHOD("VexelEngine.Material::get_mainTexture"), self->mMat);
    return nullptr;
}

extern "C" void Skarrow_UI2DSprite_set_mainTexture(Sprite2D* self, VexelEngine_Texture_t* value,
                                                   const QorvMethod*)
{
    // The texture is the sprite's: the widget base refuses it.
    Skarrow_UIWidget_set_mainTexture(AsWidget(self), value, nullptr);
}

extern "C" bool Skarrow_UI2DSprite_get_premultipliedAlpha(Sprite2D* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mPMA == -1)
    {
        // The shader is asked for through the virtual slot, so a derived type's override counts.
        // If the widget is gone after that call, the answer is false and nothing is written to it.
        auto* shader =
            qorv::codegen::CallVirtual<VexelEngine_Shader_t*>(self, Skarrow_UIWidget_get_shader_Slot);
        if (!Alive(self))
            return false;
        self->mPMA = SkarrowBasicSprite::IsPremultipliedShader(shader) ? 1 : 0;
    }
    return self->mPMA == 1;
}

extern "C" float Skarrow_UI2DSprite_get_pixelSize(Sprite2D* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mPixelSize;
}

extern "C" Vector4f Skarrow_UI2DSprite_get_border(Sprite2D* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mBorder;
}

// Borders are distances inward from the edges, in texture pixels: x from the left, y from the
// bottom, z from the right and w from the top, as OnFill applies them.
extern "C" void Skarrow_UI2DSprite_set_border(Sprite2D* self, Vector4f value, const QorvMethod*)
{
    const Vector4f b = qorv::codegen::NullCheck(self)->mBorder;
    if (b.x == value.x && b.y == value.y && b.z == value.z && b.w == value.w)
        return;
    self->mBorder = value;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" bool Skarrow_UI2DSprite_get_fixedAspect(Sprite2D* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFixedAspect;
}

extern "C" void Skarrow_UI2DSprite_set_fixedAspect(Sprite2D* self, bool value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mFixedAspect == value)
        return;
    self->mFixedAspect = value;
    // The region goes back to the whole rectangle in both directions of the switch. Turned off,
    // this removes the bars left by the fixed aspect; turned on, OnUpdate works out a new region
    // from the sprite.
    self->mDrawRegion = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

// Returns left, bottom, right and top relative to the pivot. The widget's rectangle is first
// shrunk by the sprite's transparent margins, then cut to the draw region. With width 200, pivot
// 0.5 and a simple sprite 100 wide with margins left 4 and right 6, the scale is 2 and x runs from
// -100 + 8 = -92 to 100 - 12 = 88.
extern "C" Vector4f Skarrow_UI2DSprite_get_drawingDimensions(Sprite2D* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const Vector2f offset = Skarrow_UIWidget_get_pivotOffset(AsWidget(self), nullptr);
    const float w = float(self->mWidth), h = float(self->mHeight);
    float x0 = -offset.x * w, y0 = -offset.y * h;
    float x1 = x0 + w, y1 = y0 + h;
    const int32_t type = SkarrowBasicSprite::TypeOf(AsBasic(self));
    // Tiled sprites, and widgets without a live sprite, keep the full widget rectangle.
    if (Alive(self->mSprite) && type != Skarrow_UIBasicSprite_Type_Tiled)
    {
        SpritePadding p = PaddingOf(self->mSprite);
        // Types other than simple and filled keep a scale of 1, so their margins count as whole
        // widget units however far the widget is stretched.
        float px = 1.0f, py = 1.0f;
        // The size test also guards the divisions below against a sprite without width or height.
        if (p.width > 0 && p.height > 0 && SimpleOrFilled(type))
        {
            // An odd size gets one more pixel of margin on the right, and likewise on the top
            // below. MakePixelPerfect rounds odd sizes up to even ones, which makes the widget one
            // pixel larger than the sprite.
            if ((p.width & 1) != 0)
                ++p.right;
            if ((p.height & 1) != 0)
                ++p.top;
            px = w / float(p.width);
            py = h / float(p.height);
        }
        const int32_t flip = self->mFlip;
        // Flipping mirrors the picture, so its margins change sides too. With the numbers 4, 6 and
        // scale 2 from above, a horizontal flip gives -88 to 92 instead of -92 to 88.
        if (flip == Skarrow_UIBasicSprite_Flip_Horizontally || flip == Skarrow_UIBasicSprite_Flip_Both)
        {
            x0 += float(p.right) * px;
            x1 -= float(p.left) * px;
        }
        else
        {
            x0 += float(p.left) * px;
            x1 -= float(p.right) * px;
        }
        if (flip == Skarrow_UIBasicSprite_Flip_Vertically || flip == Skarrow_UIBasicSprite_Flip_Both)
        {
            y0 += float(p.top) * py;
            y1 -= float(p.bottom) * py;
        }
        else
        {
            y0 += float(p.bottom) * py;
            y1 -= float(p.top) * py;
        }
    }
    // The near edge moves only up to the far edge less both borders, and the far edge starts that
    // much in, so the result never gets narrower than its borders while the region's ends are in
    // order. For 0 to 200 with borders of 20 in total, a region from 0.5 to 0.5 still gives 90 to
    // 110. With a fixed aspect the borders count as 0, so the region's fractions apply to the
    // plain rectangle.
    float fw = 0.0f, fh = 0.0f;
    if (!self->mFixedAspect)
    {
        const Vector4f b = SkarrowBasicSprite::Border(AsBasic(self));
        const float ps = SkarrowBasicSprite::PixelSize(AsBasic(self));
        fw = (b.x + b.z) * ps;
        fh = (b.y + b.w) * ps;
    }
    const Vector4f& r = self->mDrawRegion;
    return Vector4f(LerpClamped(x0, x1 - fw, r.x), LerpClamped(y0, y1 - fh, r.y),
                    LerpClamped(x0 + fw, x1, r.z), LerpClamped(y0 + fh, y1, r.w));
}

// A waiting animation frame is taken over first, so the base update and the aspect step both work
// with the new sprite. The widget is tested again after each call that may have destroyed it.
extern "C" void Skarrow_UI2DSprite_OnUpdate(Sprite2D* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->nextSprite != nullptr)
    {
        EngineSprite* next = self->nextSprite;
        if (next != self->mSprite)
            Skarrow_UI2DSprite_set_sprite2D(self, next, nullptr);
        if (!Alive(self))
            return;
        // Needed when the waiting frame is the sprite already shown: the setter is not called
        // then, and the field would stay filled.
        self->nextSprite = nullptr;
    }
    Skarrow_UIWidget_OnUpdate(AsWidget(self), nullptr);
    if (!Alive(self) || !self->mFixedAspect || !Alive(self->mSprite) ||
        SkarrowBasicSprite::MainTexture(AsBasic(self)) == nullptr)
        return;
    const SpritePadding p = PaddingOf(self->mSprite);
    const float W = float(p.width + p.left + p.right), H = float(p.height + p.bottom + p.top);
    const float w = float(self->mWidth), h = float(self->mHeight);
    // A sprite or widget without area keeps the whole region.
    if (!(W > 0.0f) || !(H > 0.0f) || !(w > 0.0f) || !(h > 0.0f))
        return;
    const float a = W / H;
    // A picture narrower than the widget gets equal empty bars left and right. With aspect 0.5 in
    // a 200 by 200 widget, the picture is 100 wide, x is 100 / 200 * 0.5 = 0.25 and the region
    // runs from 0.25 to 0.75.
    if (a < w / h)
    {
        const float x = (w - h * a) / w * 0.5f;
        Skarrow_UIWidget_set_drawRegion(AsWidget(self), Vector4f(x, 0.0f, 1.0f - x, 1.0f), nullptr);
    }
    else
    {
        // The same for a picture at least as wide in proportion, with bars below and above: aspect
        // 2 in a 200 by 200 widget gives a height of 100 and y = 0.25. Equal aspects end here with
        // y = 0, which is the whole region.
        const float y = (h - w / a) / h * 0.5f;
        Skarrow_UIWidget_set_drawRegion(AsWidget(self), Vector4f(0.0f, y, 1.0f, 1.0f - y), nullptr);
    }
}

// After the base type's own step, the widget takes the sprite's untrimmed size rounded up to even
// numbers, so 33 by 50 becomes 34 by 50. The untrimmed size is used because get_drawingDimensions
// takes the transparent margins off again.
extern "C" void Skarrow_UI2DSprite_MakePixelPerfect(Sprite2D* self, const QorvMethod*)
{
    Skarrow_UIWidget_MakePixelPerfect(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    const int32_t type = SkarrowBasicSprite::TypeOf(AsBasic(self));
    if (type == Skarrow_UIBasicSprite_Type_Tiled)
        return;
    if (!Alive(self->mSprite) || SkarrowBasicSprite::MainTexture(AsBasic(self)) == nullptr)
        return;
    // Bordered types such as sliced sprites are meant to be stretched, so they keep the size the
    // base step left them with.
    if (!SimpleOrFilled(type) && Skarrow_UIBasicSprite_get_hasBorder(AsBasic(self), nullptr))
        return;
    // Both sizes are read before the first setter runs, since setting the width may destroy the
    // widget; the height is set only if it is still alive.
    const Rectf full = VexelEngine_Sprite_get_rect(self->mSprite, nullptr);
    const int32_t w = Even(HalfEven(full.width)), h = Even(HalfEven(full.height));
    Skarrow_UIWidget_set_width(AsWidget(self), w, nullptr);
    if (Alive(self))
        Skarrow_UIWidget_set_height(AsWidget(self), h, nullptr);
}

// Turns pixel rectangles into texture coordinates by dividing by the texture's size, then leaves
// the geometry to the base fill. For a 256 by 128 texture, a trimmed rectangle at 64, 32 of 128 by
// 64 and borders of 8, outer is 0.25, 0.25, 0.5, 0.5 and inner is 0.28125, 0.3125, 0.4375, 0.375.
extern "C" void Skarrow_UI2DSprite_OnFill(Sprite2D* self, Vector3List* verts, Vector2List* uvs,
                                          Color32List* cols, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Texture_t* tex = SkarrowBasicSprite::MainTexture(AsBasic(self));
    if (tex == nullptr)
        return;
    const float tw = float(SkarrowBasicSprite::TextureWidth(tex)),
                th = float(SkarrowBasicSprite::TextureHeight(tex));
    // A texture without area has no texture coordinates.
    if (!(tw > 0.0f) || !(th > 0.0f))
        return;
    // Without a live sprite the texture can come from the material, and then the whole of it is
    // drawn.
    const Rectf outerPx = Alive(self->mSprite) ? VexelEngine_Sprite_get_textureRect(self->mSprite, nullptr)
                                               : Rectf(0.0f, 0.0f, tw, th);
    const Vector4f b = self->mBorder;
    const float ix0 = outerPx.x + b.x, iy0 = outerPx.y + b.y;
    const float ix1 = outerPx.x + outerPx.width - b.z, iy1 = outerPx.y + outerPx.height - b.w;
    const Rectf outer(outerPx.x / tw, outerPx.y / th, outerPx.width / tw, outerPx.height / th);
    const Rectf inner(ix0 / tw, iy0 / th, (ix1 - ix0) / tw, (iy1 - iy0) / th);
    Skarrow_UIBasicSprite_Fill(AsBasic(self), verts, uvs, cols, outer, inner, nullptr);
}

// --- UI2DSpriteAnimation -----------------------------------------------------------------------

namespace
{
VexelEngine_Behaviour_t* AsBehaviour(Animation* a)
{
    return reinterpret_cast<VexelEngine_Behaviour_t*>(a);
}

// A missing array counts as empty, so callers need only the one test for 0.
int32_t FrameCount(Animation* self)
{
    return self->frames != nullptr ? qorv::codegen::ArrayLength(self->frames) : 0;
}

// mUpdate holds a time of this clock. The unscaled one keeps running while the game's time scale
// is 0, so such an animation plays on through a pause.
float Clock(Animation* self)
{
    return self->ignoreTimeScale ? VexelEngine_Time_get_unscaledTime_Wrapper(nullptr)
                                 : VexelEngine_Time_get_time_Wrapper(nullptr);
}

// A negative frame rate plays backwards and so begins at the last frame. Without frames that gives
// -1, which UpdateSprite never uses because it returns on an empty array.
int32_t FirstIndex(Animation* self)
{
    return self->framerate < 0 ? FrameCount(self) - 1 : 0;
}
} // namespace

extern "C" void Skarrow_UI2DSpriteAnimation_ctor(Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->framerate = 20;
    self->ignoreTimeScale = true;
    self->loop = true;
}

// Playing is the component's enabled flag and nothing more, so an enabled animation with a frame
// rate of 0 counts as playing although its frame stands still.
extern "C" bool Skarrow_UI2DSpriteAnimation_get_isPlaying(Animation* self, const QorvMethod*)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(AsBehaviour(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" int32_t Skarrow_UI2DSpriteAnimation_get_framesPerSecond(Animation* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->framerate;
}

// The sign sets the direction and 0 holds the current frame. The due time already in mUpdate
// stays, so a new rate first shows in the wait after the next frame change.
extern "C" void Skarrow_UI2DSpriteAnimation_set_framesPerSecond(Animation* self, int32_t value,
                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->framerate = value;
}

extern "C" void Skarrow_UI2DSpriteAnimation_Play(Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t count = FrameCount(self);
    if (count == 0)
        return;
    // Tells a finished run from a paused one. With 5 frames going forward, a finished run stands
    // at 4, its next step 5 is outside the array, and it starts over at 0; one paused at 2 goes on
    // from 2. A looping or still enabled animation keeps its index.
    if (!VexelEngine_Behaviour_get_enabled_Wrapper(AsBehaviour(self), nullptr) && !self->loop)
    {
        const int32_t next = self->framerate > 0 ? self->mIndex + 1 : self->mIndex - 1;
        if (next < 0 || next >= count)
            self->mIndex = FirstIndex(self);
    }
    VexelEngine_Behaviour_set_enabled_Wrapper(AsBehaviour(self), true, nullptr);
    // Enabling a component can run script code, so the animation may be gone by now.
    if (Alive(self))
        Skarrow_UI2DSpriteAnimation_UpdateSprite(self, nullptr);
}

// The index is kept, which lets Play carry on from the same frame.
extern "C" void Skarrow_UI2DSpriteAnimation_Pause(Animation* self, const QorvMethod*)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(AsBehaviour(qorv::codegen::NullCheck(self)), false, nullptr);
}

// Shows the first frame at once without enabling the component, so a paused animation stays paused
// on it.
extern "C" void Skarrow_UI2DSpriteAnimation_ResetToBeginning(Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mIndex = FirstIndex(self);
    Skarrow_UI2DSpriteAnimation_UpdateSprite(self, nullptr);
}

extern "C" void Skarrow_UI2DSpriteAnimation_Start(Animation* self, const QorvMethod*)
{
    Skarrow_UI2DSpriteAnimation_Play(self, nullptr);
}

// Moves on by at most one frame per call, once the due time has passed. UpdateSprite counts the
// next due time from the present, so lost time is not caught up: at 20 frames per second, due at
// 1.00 and called at 1.30, one frame is shown and the next is due at 1.35.
extern "C" void Skarrow_UI2DSpriteAnimation_Update(Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t count = FrameCount(self);
    if (count == 0)
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(AsBehaviour(self), false, nullptr);
        return;
    }
    if (self->framerate == 0)
        return;
    const float t = Clock(self);
    if (!(t > self->mUpdate))
        return;
    self->mUpdate = t;
    const int32_t next = self->framerate > 0 ? self->mIndex + 1 : self->mIndex - 1;
    // A run that does not loop stops before the index changes, so the last frame stays on screen
    // and Play can recognise the finished run by it.
    if (!self->loop && (next < 0 || next >= count))
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(AsBehaviour(self), false, nullptr);
        return;
    }
    // Wraps in both directions: with 5 frames, 5 becomes 0 and -1 becomes 4.
    self->mIndex = SkarrowSpriteFill::RepeatIndex(next, count);
    Skarrow_UI2DSpriteAnimation_UpdateSprite(self, nullptr);
}

extern "C" void Skarrow_UI2DSpriteAnimation_UpdateSprite(Animation* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UI2DSpriteAnimation_UpdateSprite);
    qorv::codegen::NullCheck(self);
    // The target is looked up on first use and again once neither known target is alive. One of
    // the two is enough; with neither, the component switches itself off.
    if (!Alive(self->mRenderer) && !Alive(self->mWidget))
    {
        self->mRenderer = SkarrowUI::ComponentOf<VexelEngine_SpriteRenderer_t>(
            self, QORV_CLASS("VexelEngine.SpriteRenderer"));
        self->mWidget = SkarrowUI::ComponentOf<Sprite2D>(self, QORV_CLASS("Skarrow.UI2DSprite"));
        if (!Alive(self->mRenderer) && !Alive(self->mWidget))
        {
            VexelEngine_Behaviour_set_enabled_Wrapper(AsBehaviour(self), false, nullptr);
            return;
        }
    }
    const float t = Clock(self);
    // The absolute value makes the wait positive for backward play: 20 and -20 both give 0.05
    // seconds. A rate of 0 is left out because it has no frame length to divide by.
    if (self->framerate != 0)
        self->mUpdate = t + std::fabs(1.0f / float(self->framerate));
    const int32_t count = FrameCount(self);
    if (count == 0)
        return;
    // An index out of the array (frames replaced by a shorter array) shows the wrapped frame.
    EngineSprite* frame = qorv::codegen::ArrayElement<EngineSprite*>(
        self->frames, SkarrowSpriteFill::RepeatIndex(self->mIndex, count));
    // A renderer comes first and gets the frame immediately. A widget only has it noted in
    // nextSprite, and its OnUpdate makes the change through set_sprite2D; a newer frame before
    // that replaces the waiting one. A null frame counts there as nothing waiting, so the widget
    // keeps its present sprite.
    if (Alive(self->mRenderer))
        VexelEngine_SpriteRenderer_set_sprite(self->mRenderer, frame, nullptr);
    else if (Alive(self->mWidget))
        self->mWidget->nextSprite = frame;
}
