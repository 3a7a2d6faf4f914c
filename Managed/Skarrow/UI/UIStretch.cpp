// Skarrow.UIStretch (UIStretch.decl). Writing a widget's size or a panel's clip region and the
// screen-size hook run no script code of their own; the stretch touches only its own object.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIReferenceRect.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIStretch.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIStretch.usages.h"

namespace SkarrowUIStretchBodies
{
using SkarrowUI::Alive;
using Stretch = Skarrow_UIStretch_t;

// Nearest whole number, halves to the even neighbour.
int32_t RoundToInt(float v)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(v));
}

// The size of the reference: the rectangle's size, in the root's units for a camera rectangle.
bool Reference(Stretch* self, QorvClass* widgetClass, QorvClass* panelClass, float* w, float* h)
{
    float adjustment = 1.0f;
    Skarrow_UIWidget_t* wc = nullptr;
    Skarrow_UIPanel_t* pc = nullptr;
    VexelEngine_Transform_t* containerT = nullptr;
    // The container's widget is preferred, then its panel, then the bounds of the widgets below
    // it. The camera is used just when there is no live container.
    if (Alive(self->container))
    {
        containerT = VexelEngine_GameObject_get_transform_Wrapper(self->container, nullptr);
        wc = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(containerT, widgetClass);
        pc = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(containerT, panelClass);
    }
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(self->mTrans, nullptr);
    if (Alive(wc))
        self->mRect = SkarrowUIReference::FromBox(Skarrow_UIWidget_CalculateBounds_VexelEngine_Transform(wc, parent, nullptr));
    else if (Alive(pc))
        self->mRect = SkarrowUIReference::PanelRect(pc, self->mRoot);
    else if (containerT != nullptr)
        self->mRect = SkarrowUIReference::FromBox(
            Alive(parent)
                ? Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(parent, containerT, nullptr)
                : Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(containerT, nullptr));
    else if (Alive(self->uiCamera))
    {
        // mRect keeps the camera's pixel rectangle; the conversion further down changes the
        // returned width and height alone.
        self->mRect = VexelEngine_Camera_get_pixelRect(self->uiCamera, nullptr);
        if (Alive(self->mRoot))
            adjustment = Skarrow_UIRoot_get_pixelSizeAdjustment(self->mRoot, nullptr);
    }
    else
        return false;
    *w = self->mRect.width;
    *h = self->mRect.height;
    // The adjustment differs from 1 just when the live root supplied it, so mRoot can be used
    // here. With an active height of 720, a 1920 x 1440 rectangle becomes 960 x 720.
    if (adjustment != 1.0f && *h > 1.0f)
    {
        const float scale = float(Skarrow_UIRoot_get_activeHeight(self->mRoot, nullptr)) / *h;
        *w *= scale;
        *h *= scale;
    }
    return true;
}

// The keeping-ratio sizes: the full width (first) or the full height; z stays.
void KeepRatio(Vector3f& size, const Vector2f& initial, float w, float h, bool first)
{
    // With an initial size of 200 x 100 and a reference of 300 x 100, keeping the full width gives
    // 300 x 150 and keeping the full height gives 200 x 100.
    size.x = first ? w : initial.x * (h / initial.y);
    size.y = first ? initial.y * (w / initial.x) : h;
}

// Measures the reference, works out a size for the style and writes it to the sprite, widget,
// panel or local scale, in that order of preference. The early exits come before the component is
// disabled, so a run that found no reference is tried again by the next Update.
void Run(Stretch* self, QorvClass* widgetClass, QorvClass* panelClass)
{
    // A playing animation may be driving the same object, so the stretch waits until it has ended.
    if (Alive(self->mAnim) && VexelEngine_Animation_get_isPlaying_Wrapper(self->mAnim, nullptr))
        return;
    const int32_t style = self->style;
    if (style == Skarrow_UIStretch_Style_None)
        return;
    if (!Alive(self->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    float w = 0.0f;
    float h = 0.0f;
    if (!Reference(self, widgetClass, panelClass, &w, &h))
        return;

    // Starts from the current size, because the one-axis styles replace a single component.
    // Without a widget the local scale takes its place.
    Vector3f size = Alive(self->mWidget) ? Vector3f(float(Skarrow_UIWidget_get_width(self->mWidget, nullptr)),
                                                    float(Skarrow_UIWidget_get_height(self->mWidget, nullptr)), 0.0f)
                                         : VexelEngine_Transform_get_localScale(self->mTrans, nullptr);
    const Vector2f rel = self->relativeSize;
    const Vector2f initial = self->initialSize;
    const float r = initial.x / initial.y;
    const float screenRatio = w / h;
    switch (style)
    {
    case Skarrow_UIStretch_Style_Horizontal:
        size.x = rel.x * w;
        break;
    case Skarrow_UIStretch_Style_Vertical:
        size.y = rel.y * h;
        break;
    case Skarrow_UIStretch_Style_Both:
        size.x = rel.x * w;
        size.y = rel.y * h;
        break;
    // Both sides follow the height, so equal relative sizes give a square on a screen of any
    // shape.
    case Skarrow_UIStretch_Style_BasedOnHeight:
        size.x = rel.x * h;
        size.y = rel.y * h;
        break;
    case Skarrow_UIStretch_Style_FillKeepingRatio:
        // Covers the reference: when it is wider than the initial ratio, the width is matched and
        // the height may stick out.
        KeepRatio(size, initial, w, h, r < screenRatio);
        break;
    case Skarrow_UIStretch_Style_FitInternalKeepingRatio:
        // The opposite choice, so that the result fits inside: the width is matched when the
        // reference is the narrower of the two.
        KeepRatio(size, initial, w, h, screenRatio < r);
        break;
    default:
        break;
    }

    const Vector2f pad = self->borderPadding;
    // An axis the style does not stretch must not be written. It still holds its old size, and
    // taking the padding off again in each run would shrink it step by step.
    const bool setWidth = style != Skarrow_UIStretch_Style_Vertical;
    const bool setHeight = style != Skarrow_UIStretch_Style_Horizontal;
    // Tested before the plain widget because a sprite is a widget too, but its padding is scaled
    // by the atlas pixel size: a padding of 10 at 0.5 takes off 5 units.
    if (Alive(self->mSprite))
    {
        Skarrow_UIAtlas_t* atlas = Skarrow_UISprite_get_atlas(self->mSprite, nullptr);
        const float m = Alive(atlas) ? Skarrow_UIAtlas_get_pixelSize(atlas, nullptr) : 1.0f;
        auto* asWidget = reinterpret_cast<Skarrow_UIWidget_t*>(self->mSprite);
        if (setWidth)
            Skarrow_UIWidget_set_width(asWidget, RoundToInt(size.x - pad.x * m), nullptr);
        if (setHeight)
            Skarrow_UIWidget_set_height(asWidget, RoundToInt(size.y - pad.y * m), nullptr);
        // The size now lies in the widget's width and height, so the transform goes back to a
        // scale of 1; otherwise the stretch would count twice.
        size = Vector3f(1.0f, 1.0f, 1.0f);
    }
    else if (Alive(self->mWidget))
    {
        if (setWidth)
            Skarrow_UIWidget_set_width(self->mWidget, RoundToInt(size.x - pad.x), nullptr);
        if (setHeight)
            Skarrow_UIWidget_set_height(self->mWidget, RoundToInt(size.y - pad.y), nullptr);
        size = Vector3f(1.0f, 1.0f, 1.0f);
    }
    else if (Alive(self->mPanel))
    {
        // The region is read first so that its x and y, and an axis that is not stretched, are
        // written back unchanged.
        Vector4f clip = Skarrow_UIPanel_get_baseClipRegion(self->mPanel, nullptr);
        if (setWidth)
            clip.z = size.x - pad.x;
        if (setHeight)
            clip.w = size.y - pad.y;
        Skarrow_UIPanel_set_baseClipRegion(self->mPanel, clip, nullptr);
        size = Vector3f(1.0f, 1.0f, 1.0f);
    }
    else
    {
        // With no sprite, widget or panel, the size itself becomes the local scale and z keeps its
        // old value.
        if (setWidth)
            size.x -= pad.x;
        if (setHeight)
            size.y -= pad.y;
    }
    const Vector3f scale = VexelEngine_Transform_get_localScale(self->mTrans, nullptr);
    // Skips the write when nothing changed, since Update may come here every frame.
    if (scale.x != size.x || scale.y != size.y || scale.z != size.z)
        VexelEngine_Transform_set_localScale(self->mTrans, size, nullptr);
    // Outside play mode the component stays enabled and keeps following its reference. In play
    // mode, later changes of the screen size arrive through ScreenSizeChanged.
    if (self->runOnlyOnce && VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
}
} // namespace SkarrowUIStretchBodies

using namespace SkarrowUIStretchBodies;

extern "C" void Skarrow_UIStretch_ctor(Stretch* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->runOnlyOnce = true;
    self->relativeSize = Vector2f(1.0f, 1.0f);
    // A size of 1 x 1 gives the ratio styles a square and a divisor other than zero until real
    // values are set.
    self->initialSize = Vector2f(1.0f, 1.0f);
}

extern "C" void Skarrow_UIStretch_Awake(Stretch* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIStretch_Awake);
    qorv::codegen::NullCheck(self);
    self->mAnim = SkarrowUI::ComponentOf<VexelEngine_Animation_t>(self, QORV_CLASS("VexelEngine.Animation"));
    self->mTrans = SkarrowUI::TransformOf(self);
    self->mWidget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, QORV_CLASS("Skarrow.UIWidget"));
    self->mSprite = SkarrowUI::ComponentOf<Skarrow_UISprite_t>(self, QORV_CLASS("Skarrow.UISprite"));
    self->mPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self, QORV_CLASS("Skarrow.UIPanel"));
    self->mRect = Rectf();
    // Registered here and taken back in OnDestroy with the same object and method, so that the two
    // calls refer to the same handler.
    SkarrowUIReference::SetResizeHook(QORV_CLASS("Skarrow.UICamera"), QORV_CLASS("Skarrow.UICamera/OnScreenResize"),
                                      reinterpret_cast<QorvObject*>(self),
                                      QORV_METHOD("Skarrow.UIStretch::ScreenSizeChanged"), true);
}

extern "C" void Skarrow_UIStretch_OnDestroy(Stretch* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIStretch_OnDestroy);
    SkarrowUIReference::SetResizeHook(QORV_CLASS("Skarrow.UICamera"), QORV_CLASS("Skarrow.UICamera/OnScreenResize"),
                                      reinterpret_cast<QorvObject*>(self),
                                      QORV_METHOD("Skarrow.UIStretch::ScreenSizeChanged"), false);
}

extern "C" void Skarrow_UIStretch_ScreenSizeChanged(Stretch* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIStretch_ScreenSizeChanged);
    qorv::codegen::NullCheck(self);
    // The handler may be called for an object the engine has already destroyed, or before Start
    // has found the root and camera. Without runOnlyOnce nothing is done, because Update already
    // follows the size.
    if (Alive(self) && self->mStarted && self->runOnlyOnce)
        Run(self, QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("Skarrow.UIPanel"));
}

extern "C" void Skarrow_UIStretch_Start(Stretch* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIStretch_Start);
    qorv::codegen::NullCheck(self);
    // A widget container is turned into the general container once and then cleared. A container
    // that is already set wins, and widgetContainer is left as it is.
    if (!Alive(self->container) && Alive(self->widgetContainer))
    {
        self->container = SkarrowUI::GameObjectOf(self->widgetContainer);
        self->widgetContainer = nullptr;
    }
    // A camera that was already assigned is kept; otherwise one is looked up by the object's
    // layer.
    if (!Alive(self->uiCamera))
        self->uiCamera = SkarrowUI::CameraForLayer(
            VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(self), nullptr));
    // Has to be found before the run, which uses it for the panel rectangle and for converting the
    // camera's pixels.
    self->mRoot = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(self), QORV_CLASS("Skarrow.UIRoot"));
    Run(self, QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("Skarrow.UIPanel"));
    // Set last, so a screen change during the first run does not start a second one.
    self->mStarted = true;
}

extern "C" void Skarrow_UIStretch_Update(Stretch* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIStretch_Update);
    // Runs each frame while the component is enabled. The stretched axes are worked out anew from
    // the reference, so their padding does not add up over the frames.
    Run(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("Skarrow.UIPanel"));
}
