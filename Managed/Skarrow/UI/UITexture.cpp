// Skarrow.UITexture (UITexture.decl): texture, material and shader with the in-place swap of a draw
// call the widget has alone, the drawn rectangle that keeps odd-sized texels whole, the fixed
// aspect and the fill of the texture rectangle.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIBasicSpriteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIDrawCall.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"
#include "Skarrow/UITexture.usages.h"

namespace
{
using Tex = Skarrow_UITexture_t;
using Basic = Skarrow_UIBasicSprite_t;
using Widget = Skarrow_UIWidget_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;

Widget* AsWidget(Tex* t)
{
    return reinterpret_cast<Widget*>(t);
}

Basic* AsBasic(Tex* t)
{
    return reinterpret_cast<Basic*>(t);
}

using SkarrowTools::Alive;

float LerpClamped(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

int32_t Even(int32_t v)
{
    return (v & 1) == 1 ? v + 1 : v;
}

// The draw call the widget has to itself when it takes its texture from no material.
Skarrow_UIDrawCall_t* OwnDrawCall(Tex* self)
{
    Skarrow_UIDrawCall_t* dc = self->drawCall;
    if (!Alive(dc) || dc->widgetCount != 1 || self->mMat != nullptr)
        return nullptr;
    return dc;
}

bool Same(const Vector4f& a, const Vector4f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

extern "C" void Skarrow_UITexture_ctor(Tex* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    self->mBorder = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    self->mPMA = -1;
    Skarrow_UIBasicSprite_ctor(AsBasic(self), nullptr);
}

extern "C" VexelEngine_Texture_t* Skarrow_UITexture_get_mainTexture(Tex* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITexture_get_mainTexture);
    qorv::codegen::NullCheck(self);
    if (Alive(self->mTexture))
        return self->mTexture;
    if (Alive(self->mMat))
        return qorv::codegen::CallMethod<VexelEngine_Texture_t*>(QORV_METHOD("VexelEngine.Material::get_mainTexture"),
                                                                 self->mMat);
    return nullptr;
}

extern "C" void Skarrow_UITexture_set_mainTexture(Tex* self, VexelEngine_Texture_t* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mTexture == value)
        return;
    if (Skarrow_UIDrawCall_t* dc = OwnDrawCall(self))
    {
        self->mTexture = value;
        Skarrow_UIDrawCall_set_mainTexture(dc, value, nullptr);
        return;
    }
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    if (!Alive(self))
        return;
    self->mTexture = value;
    self->mPMA = -1;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" VexelEngine_Material_t* Skarrow_UITexture_get_material(Tex* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMat;
}

extern "C" void Skarrow_UITexture_set_material(Tex* self, VexelEngine_Material_t* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mMat == value)
        return;
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    if (!Alive(self))
        return;
    self->mShader = nullptr;
    self->mMat = value;
    self->mPMA = -1;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" VexelEngine_Shader_t* Skarrow_UITexture_get_shader(Tex* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITexture_get_shader);
    qorv::codegen::NullCheck(self);
    if (Alive(self->mMat))
        return qorv::codegen::CallMethod<VexelEngine_Shader_t*>(QORV_METHOD("VexelEngine.Material::get_shader"),
                                                                self->mMat);
    if (!Alive(self->mShader))
        self->mShader =
            VexelEngine_Shader_Find_Wrapper(qorv::codegen::NewString(SkarrowUIShaders::kDefaultShaderName), nullptr);
    return self->mShader;
}

extern "C" void Skarrow_UITexture_set_shader(Tex* self, VexelEngine_Shader_t* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mShader == value)
        return;
    if (Skarrow_UIDrawCall_t* dc = OwnDrawCall(self))
    {
        self->mShader = value;
        Skarrow_UIDrawCall_set_shader(dc, value, nullptr);
        return;
    }
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    if (!Alive(self))
        return;
    self->mShader = value;
    self->mMat = nullptr;
    self->mPMA = -1;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" bool Skarrow_UITexture_get_premultipliedAlpha(Tex* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITexture_get_premultipliedAlpha);
    qorv::codegen::NullCheck(self);
    if (self->mPMA == -1)
    {
        auto* mat = qorv::codegen::CallVirtual<VexelEngine_Material_t*>(self, Skarrow_UIWidget_get_material_Slot);
        VexelEngine_Shader_t* shader =
            Alive(mat) ? qorv::codegen::CallMethod<VexelEngine_Shader_t*>(
                             QORV_METHOD("VexelEngine.Material::get_shader"), mat)
                       : nullptr;
        self->mPMA = SkarrowBasicSprite::IsPremultipliedShader(shader) ? 1 : 0;
    }
    return self->mPMA == 1;
}

extern "C" Vector4f Skarrow_UITexture_get_border(Tex* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mBorder;
}

extern "C" void Skarrow_UITexture_set_border(Tex* self, Vector4f value, const QorvMethod*)
{
    if (Same(qorv::codegen::NullCheck(self)->mBorder, value))
        return;
    self->mBorder = value;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" Rectf Skarrow_UITexture_get_uvRect(Tex* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mRect;
}

extern "C" void Skarrow_UITexture_set_uvRect(Tex* self, Rectf value, const QorvMethod*)
{
    if (SkarrowBasicSprite::SameRect(qorv::codegen::NullCheck(self)->mRect, value))
        return;
    self->mRect = value;
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" bool Skarrow_UITexture_get_fixedAspect(Tex* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFixedAspect;
}

extern "C" void Skarrow_UITexture_set_fixedAspect(Tex* self, bool value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mFixedAspect == value)
        return;
    self->mFixedAspect = value;
    self->mDrawRegion = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    SkarrowBasicSprite::MarkAsChanged(AsBasic(self));
}

extern "C" Vector4f Skarrow_UITexture_get_drawingDimensions(Tex* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const Vector2f offset = Skarrow_UIWidget_get_pivotOffset(AsWidget(self), nullptr);
    const float w = float(self->mWidth), h = float(self->mHeight);
    float x0 = -offset.x * w, y0 = -offset.y * h;
    float x1 = x0 + w, y1 = y0 + h;
    const int32_t type = SkarrowBasicSprite::TypeOf(AsBasic(self));
    if (Alive(self->mTexture) && type != Skarrow_UIBasicSprite_Type_Tiled)
    {
        const int32_t tw = SkarrowBasicSprite::TextureWidth(self->mTexture);
        const int32_t th = SkarrowBasicSprite::TextureHeight(self->mTexture);
        int32_t padX = 0, padY = 0;
        float sx = 1.0f, sy = 1.0f;
        if (tw > 0 && th > 0 && (type == Skarrow_UIBasicSprite_Type_Simple || type == Skarrow_UIBasicSprite_Type_Filled))
        {
            padX = tw % 2;
            padY = th % 2;
            sx = w / float(tw);
            sy = h / float(th);
        }
        const int32_t flip = self->mFlip;
        if (flip == Skarrow_UIBasicSprite_Flip_Horizontally || flip == Skarrow_UIBasicSprite_Flip_Both)
            x0 += float(padX) * sx;
        else
            x1 -= float(padX) * sx;
        if (flip == Skarrow_UIBasicSprite_Flip_Vertically || flip == Skarrow_UIBasicSprite_Flip_Both)
            y0 += float(padY) * sy;
        else
            y1 -= float(padY) * sy;
    }
    float fw = 0.0f, fh = 0.0f;
    if (!self->mFixedAspect)
    {
        const Vector4f b = SkarrowBasicSprite::Border(AsBasic(self));
        fw = b.x + b.z;
        fh = b.y + b.w;
    }
    const Vector4f& dr = self->mDrawRegion;
    return Vector4f(LerpClamped(x0, x1 - fw, dr.x), LerpClamped(y0, y1 - fh, dr.y), LerpClamped(x0 + fw, x1, dr.z),
                    LerpClamped(y0 + fh, y1, dr.w));
}

extern "C" void Skarrow_UITexture_MakePixelPerfect(Tex* self, const QorvMethod*)
{
    Skarrow_UIWidget_MakePixelPerfect(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    const int32_t type = SkarrowBasicSprite::TypeOf(AsBasic(self));
    if (type == Skarrow_UIBasicSprite_Type_Tiled)
        return;
    VexelEngine_Texture_t* tex = SkarrowBasicSprite::MainTexture(AsBasic(self));
    if (tex == nullptr)
        return;
    if ((type == Skarrow_UIBasicSprite_Type_Sliced || type == Skarrow_UIBasicSprite_Type_Advanced) &&
        Skarrow_UIBasicSprite_get_hasBorder(AsBasic(self), nullptr))
        return;
    const int32_t w = Even(SkarrowBasicSprite::TextureWidth(tex));
    const int32_t h = Even(SkarrowBasicSprite::TextureHeight(tex));
    Skarrow_UIWidget_set_width(AsWidget(self), w, nullptr);
    if (Alive(self))
        Skarrow_UIWidget_set_height(AsWidget(self), h, nullptr);
}

extern "C" void Skarrow_UITexture_OnUpdate(Tex* self, const QorvMethod*)
{
    Skarrow_UIWidget_OnUpdate(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    if (!Alive(self) || !self->mFixedAspect)
        return;
    VexelEngine_Texture_t* tex = SkarrowBasicSprite::MainTexture(AsBasic(self));
    if (tex == nullptr)
        return;
    const float tw = float(Even(SkarrowBasicSprite::TextureWidth(tex)));
    const float th = float(Even(SkarrowBasicSprite::TextureHeight(tex)));
    const float w = float(self->mWidth), h = float(self->mHeight);
    // A texture or widget without area keeps the whole region.
    if (!(tw > 0.0f) || !(th > 0.0f) || !(w > 0.0f) || !(h > 0.0f))
        return;
    const float widgetAspect = w / h, textureAspect = tw / th;
    if (textureAspect < widgetAspect)
    {
        const float x = (w - h * textureAspect) / w * 0.5f;
        Skarrow_UIWidget_set_drawRegion(AsWidget(self), Vector4f(x, 0.0f, 1.0f - x, 1.0f), nullptr);
    }
    else
    {
        const float y = (h - w / textureAspect) / h * 0.5f;
        Skarrow_UIWidget_set_drawRegion(AsWidget(self), Vector4f(0.0f, y, 1.0f, 1.0f - y), nullptr);
    }
}

extern "C" void Skarrow_UITexture_OnFill(Tex* self, Vector3List* verts, Vector2List* uvs, Color32List* cols,
                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Texture_t* tex = SkarrowBasicSprite::MainTexture(AsBasic(self));
    if (tex == nullptr)
        return;
    const float tw = float(SkarrowBasicSprite::TextureWidth(tex)), th = float(SkarrowBasicSprite::TextureHeight(tex));
    // A texture without area has no texture coordinates.
    if (!(tw > 0.0f) || !(th > 0.0f))
        return;
    const Rectf& r = self->mRect;
    const Rectf outerPx(r.x * tw, r.y * th, tw * r.width, th * r.height);
    const Vector4f b = SkarrowBasicSprite::Border(AsBasic(self));
    const float ix0 = outerPx.x + b.x, iy0 = outerPx.y + b.y;
    const float ix1 = outerPx.x + outerPx.width - b.z, iy1 = outerPx.y + outerPx.height - b.w;
    const Rectf outer(outerPx.x / tw, outerPx.y / th, outerPx.width / tw, outerPx.height / th);
    const Rectf inner(ix0 / tw, iy0 / th, (ix1 - ix0) / tw, (iy1 - iy0) / th);
    const int32_t offset = qorv::codegen::NullCheck(verts)->count;
    Skarrow_UIBasicSprite_Fill(AsBasic(self), verts, uvs, cols, outer, inner, nullptr);
    if (Alive(self) && self->onPostFill != nullptr)
        Skarrow_UIWidget_OnPostFillCallback_Invoke(self->onPostFill, AsWidget(self), offset, verts, uvs, cols, nullptr);
}
