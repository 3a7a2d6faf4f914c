// Skarrow.UISlider, UIScrollBar, UISliderColors and UISoundVolume (UIProgressBar.decl). Value
// writes run the bar's change callbacks (script code); handlers touch the bar again only when it
// is alive.
#include <cmath>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UISlider.h"
#include "Skarrow/UISliderColors.h"
#include "Skarrow/UISoundVolume.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UISlider.usages.h"

namespace UISliderBodies
{
using SkarrowUI::Alive;
using Bar = Skarrow_UIProgressBar_t;
using Slider = Skarrow_UISlider_t;
using ScrollBar = Skarrow_UIScrollBar_t;

Bar* AsBar(void* p)
{
    return static_cast<Bar*>(p);
}

float Lerp01(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

template <class C> bool HasCollider(C* component, QorvClass* c3, QorvClass* c2)
{
    return Alive(SkarrowUI::ComponentOf<VexelEngine_Component_t>(component, c3)) ||
           Alive(SkarrowUI::ComponentOf<VexelEngine_Component_t>(component, c2));
}

// Adds the slider's press and drag handlers to the listener of the object.
void Hook(Slider* self, VexelEngine_GameObject_t* go, const QorvMethod* press, const QorvMethod* drag,
          QorvClass* boolDelegate, QorvClass* vectorDelegate)
{
    Skarrow_UIEventListener_t* listener = Skarrow_UIEventListener_Get(go, nullptr);
    if (!Alive(listener))
        return;
    auto* onPress = qorv::codegen::New<Skarrow_UIEventListener_BoolDelegate_t>(boolDelegate);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(onPress), reinterpret_cast<QorvObject*>(self),
                                     press);
    listener->onPress = reinterpret_cast<Skarrow_UIEventListener_BoolDelegate_t*>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(listener->onPress), reinterpret_cast<QorvDelegate*>(onPress)));
    auto* onDrag = qorv::codegen::New<Skarrow_UIEventListener_VectorDelegate_t>(vectorDelegate);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(onDrag), reinterpret_cast<QorvObject*>(self), drag);
    listener->onDrag = reinterpret_cast<Skarrow_UIEventListener_VectorDelegate_t*>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(listener->onDrag), reinterpret_cast<QorvDelegate*>(onDrag)));
}

// False under the controller scheme; else the event system's camera becomes the bar's drag camera.
bool TakeEvent(Slider* self, QorvClass* cameraClass)
{
    if (Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller)
        return false;
    AsBar(qorv::codegen::NullCheck(self))->mCam = Skarrow_UICamera_Statics(cameraClass)->currentCamera;
    return true;
}

float EventValue(Slider* self)
{
    return Skarrow_UIProgressBar_ScreenToValue(AsBar(self), Skarrow_UICamera_get_lastEventPosition(nullptr), nullptr);
}

void SetValue(void* bar, float v)
{
    Skarrow_UIProgressBar_set_value(AsBar(bar), v, nullptr);
}

void DragFinished(Slider* self)
{
    if (Alive(self) && AsBar(self)->onDragFinished != nullptr)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(AsBar(self)->onDragFinished));
}

// UISlider

extern "C" void Skarrow_UISlider_ctor(Slider* self, const QorvMethod*)
{
    Skarrow_UIProgressBar_ctor(AsBar(qorv::codegen::NullCheck(self)), nullptr);
    self->legacyValue = 1.0f;
    self->legacyDirection = 2;
}

extern "C" bool Skarrow_UISlider_get_isColliderEnabled(Slider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISlider_get_isColliderEnabled);
    auto* c = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    if (Alive(c))
        return VexelEngine_Collider_get_enabled_Wrapper(c, nullptr);
    auto* c2 = SkarrowUI::ComponentOf<VexelEngine_Behaviour_t>(self, QORV_CLASS("VexelEngine.Collider2D"));
    return Alive(c2) && VexelEngine_Behaviour_get_enabled_Wrapper(c2, nullptr);
}

extern "C" float Skarrow_UISlider_get_sliderValue(Slider* self, const QorvMethod*)
{
    return Skarrow_UIProgressBar_get_value(AsBar(self), nullptr);
}

extern "C" void Skarrow_UISlider_set_sliderValue(Slider* self, float value, const QorvMethod*)
{
    SetValue(self, value);
}

extern "C" bool Skarrow_UISlider_get_inverted(Slider* self, const QorvMethod*)
{
    return Skarrow_UIProgressBar_get_isInverted(AsBar(self), nullptr);
}

extern "C" void Skarrow_UISlider_set_inverted(Slider*, bool, const QorvMethod*)
{
}

extern "C" void Skarrow_UISlider_Upgrade(Slider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISlider_Upgrade);
    if (qorv::codegen::NullCheck(self)->legacyDirection == 2)
        return;
    Bar* bar = AsBar(self);
    bar->mValue = self->legacyValue;
    if (Alive(self->legacyForeground))
        bar->mFG = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self->legacyForeground, QORV_CLASS("Skarrow.UIWidget"));
    if (self->legacyDirection == 0)
        bar->mFill = self->legacyInverted ? Skarrow_UIProgressBar_FillDirection_RightToLeft
                                          : Skarrow_UIProgressBar_FillDirection_LeftToRight;
    else
        bar->mFill = self->legacyInverted ? Skarrow_UIProgressBar_FillDirection_TopToBottom
                                          : Skarrow_UIProgressBar_FillDirection_BottomToTop;
    self->legacyDirection = 2;
}

extern "C" void Skarrow_UISlider_OnStart(Slider* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISlider_OnStart);
    Bar* bar = AsBar(qorv::codegen::NullCheck(self));
    QorvClass* c3 = QORV_CLASS("VexelEngine.Collider");
    QorvClass* c2 = QORV_CLASS("VexelEngine.Collider2D");
    QorvClass* boolDelegate = QORV_CLASS("Skarrow.UIEventListener/BoolDelegate");
    QorvClass* vectorDelegate = QORV_CLASS("Skarrow.UIEventListener/VectorDelegate");
    VexelEngine_GameObject_t* bg = Alive(bar->mBG) && HasCollider(bar->mBG, c3, c2) ? SkarrowUI::GameObjectOf(bar->mBG)
                                                                                   : SkarrowUI::GameObjectOf(self);
    Hook(self, bg, QORV_METHOD("Skarrow.UISlider::OnPressBackground"), QORV_METHOD("Skarrow.UISlider::OnDragBackground"),
         boolDelegate, vectorDelegate);
    if (Alive(bar->thumb) && HasCollider(bar->thumb, c3, c2) &&
        (!Alive(bar->mFG) || SkarrowUI::TransformOf(bar->mFG) != bar->thumb))
        Hook(self, SkarrowUI::GameObjectOf(bar->thumb), QORV_METHOD("Skarrow.UISlider::OnPressForeground"),
             QORV_METHOD("Skarrow.UISlider::OnDragForeground"), boolDelegate, vectorDelegate);
}

extern "C" void Skarrow_UISlider_OnPressBackground(Slider* self, VexelEngine_GameObject_t*, bool isPressed,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISlider_OnPressBackground);
    if (!TakeEvent(self, QORV_CLASS("Skarrow.UICamera")))
        return;
    SetValue(self, EventValue(self));
    if (!isPressed)
        DragFinished(self);
}

extern "C" void Skarrow_UISlider_OnDragBackground(Slider* self, VexelEngine_GameObject_t*, Vector2f,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISlider_OnDragBackground);
    if (!TakeEvent(self, QORV_CLASS("Skarrow.UICamera")))
        return;
    SetValue(self, EventValue(self));
}

extern "C" void Skarrow_UISlider_OnPressForeground(Slider* self, VexelEngine_GameObject_t*, bool isPressed,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISlider_OnPressForeground);
    if (!TakeEvent(self, QORV_CLASS("Skarrow.UICamera")))
        return;
    Bar* bar = AsBar(self);
    if (isPressed)
        bar->mOffset = Alive(bar->mFG) ? Skarrow_UIProgressBar_get_value(bar, nullptr) - EventValue(self) : 0.0f;
    else
        DragFinished(self);
}

extern "C" void Skarrow_UISlider_OnDragForeground(Slider* self, VexelEngine_GameObject_t*, Vector2f,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISlider_OnDragForeground);
    if (!TakeEvent(self, QORV_CLASS("Skarrow.UICamera")))
        return;
    SetValue(self, AsBar(self)->mOffset + EventValue(self));
}

extern "C" void Skarrow_UISlider_OnPan(Slider* self, Vector2f delta, const QorvMethod*)
{
    if (VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(qorv::codegen::NullCheck(self)),
                                                  nullptr) &&
        Skarrow_UISlider_get_isColliderEnabled(self, nullptr))
        Skarrow_UIProgressBar_OnPan(AsBar(self), delta, nullptr);
}

// UIScrollBar

extern "C" void Skarrow_UIScrollBar_ctor(ScrollBar* self, const QorvMethod*)
{
    Skarrow_UISlider_ctor(reinterpret_cast<Slider*>(qorv::codegen::NullCheck(self)), nullptr);
    self->sizeValue = 1.0f;
    self->legacyScrollDirection = 2;
}

extern "C" float Skarrow_UIScrollBar_get_handleSize(ScrollBar* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->sizeValue;
}

extern "C" void Skarrow_UIScrollBar_set_handleSize(ScrollBar* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollBar_set_handleSize);
    const float v = Clamp01(value);
    if (qorv::codegen::NullCheck(self)->sizeValue == v)
        return;
    self->sizeValue = v;
    Bar* bar = AsBar(self);
    bar->mIsDirty = true;
    if (!Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
        return;
    auto* statics = Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar"));
    if (statics->current == nullptr && bar->onChange != nullptr)
    {
        struct Scope
        {
            Skarrow_UIProgressBar_StaticFields* s;
            ~Scope() { s->current = nullptr; }
        } scope{statics};
        statics->current = bar;
        Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(bar->onChange, nullptr);
    }
    if (Alive(self))
        qorv::codegen::CallVirtual<void>(bar, Skarrow_UIProgressBar_ForceUpdate_Slot);
}

extern "C" float Skarrow_UIScrollBar_get_scrollPosition(ScrollBar* self, const QorvMethod*)
{
    return Skarrow_UIProgressBar_get_value(AsBar(self), nullptr);
}

extern "C" void Skarrow_UIScrollBar_set_scrollPosition(ScrollBar* self, float value, const QorvMethod*)
{
    SetValue(self, value);
}

extern "C" void Skarrow_UIScrollBar_Upgrade(ScrollBar* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->legacyScrollDirection == 2)
        return;
    Bar* bar = AsBar(self);
    const bool inverted = reinterpret_cast<Slider*>(self)->legacyInverted;
    bar->mValue = self->legacyScroll;
    if (self->legacyScrollDirection == 0)
        bar->mFill = inverted ? Skarrow_UIProgressBar_FillDirection_RightToLeft
                              : Skarrow_UIProgressBar_FillDirection_LeftToRight;
    else
        bar->mFill = inverted ? Skarrow_UIProgressBar_FillDirection_BottomToTop
                              : Skarrow_UIProgressBar_FillDirection_TopToBottom;
    self->legacyScrollDirection = 2;
}

extern "C" void Skarrow_UIScrollBar_OnStart(ScrollBar* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollBar_OnStart);
    auto* slider = reinterpret_cast<Slider*>(qorv::codegen::NullCheck(self));
    Skarrow_UISlider_OnStart(slider, nullptr);
    if (!Alive(self))
        return;
    Bar* bar = AsBar(self);
    if (!Alive(bar->mFG) || SkarrowUI::GameObjectOf(bar->mFG) == SkarrowUI::GameObjectOf(self) ||
        !HasCollider(bar->mFG, QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("VexelEngine.Collider2D")))
        return;
    Hook(slider, SkarrowUI::GameObjectOf(bar->mFG), QORV_METHOD("Skarrow.UISlider::OnPressForeground"),
         QORV_METHOD("Skarrow.UISlider::OnDragForeground"), QORV_CLASS("Skarrow.UIEventListener/BoolDelegate"),
         QORV_CLASS("Skarrow.UIEventListener/VectorDelegate"));
    bar->mFG->autoResizeBoxCollider = true;
}

extern "C" float Skarrow_UIScrollBar_LocalToValue(ScrollBar* self, Vector2f localPos, const QorvMethod*)
{
    Bar* bar = AsBar(qorv::codegen::NullCheck(self));
    if (!Alive(bar->mFG))
        return Skarrow_UIProgressBar_LocalToValue(bar, localPos, nullptr);
    const float half = Clamp01(self->sizeValue) * 0.5f;
    QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(bar->mFG, Skarrow_UIWidget_get_localCorners_Slot);
    if (corners == nullptr || qorv::codegen::ArrayLength(corners) < 4)
        return Skarrow_UIProgressBar_get_value(bar, nullptr);
    Vector3f c[4];
    for (int32_t i = 0; i < 4; ++i)
        c[i] = qorv::codegen::ArrayElement<Vector3f>(corners, i);
    const bool horizontal = Skarrow_UIProgressBar_get_isHorizontal(bar, nullptr);
    float lo, hi;
    if (horizontal)
    {
        lo = Lerp01(c[0].x, c[2].x, half);
        hi = Lerp01(c[0].x, c[2].x, 1.0f - half);
    }
    else
    {
        lo = Lerp01(c[0].y, c[1].y, half);
        hi = Lerp01(c[3].y, c[2].y, 1.0f - half);
    }
    const float d = hi - lo;
    if (d == 0.0f)
        return Skarrow_UIProgressBar_get_value(bar, nullptr);
    const float p = horizontal ? localPos.x : localPos.y;
    return Skarrow_UIProgressBar_get_isInverted(bar, nullptr) ? (hi - p) / d : (p - lo) / d;
}

extern "C" void Skarrow_UIScrollBar_ForceUpdate(ScrollBar* self, const QorvMethod*)
{
    Bar* bar = AsBar(qorv::codegen::NullCheck(self));
    if (!Alive(bar->mFG))
    {
        Skarrow_UIProgressBar_ForceUpdate(bar, nullptr);
        return;
    }
    bar->mIsDirty = false;
    const float half = Clamp01(self->sizeValue) * 0.5f;
    const float pos = Lerp01(half, 1.0f - half, Skarrow_UIProgressBar_get_value(bar, nullptr));
    const float lo = pos - half;
    const float hi = pos + half;
    Vector4f region;
    switch (bar->mFill)
    {
    case Skarrow_UIProgressBar_FillDirection_RightToLeft: region = Vector4f(1.0f - hi, 0.0f, 1.0f - lo, 1.0f); break;
    case Skarrow_UIProgressBar_FillDirection_BottomToTop: region = Vector4f(0.0f, lo, 1.0f, hi); break;
    case Skarrow_UIProgressBar_FillDirection_TopToBottom: region = Vector4f(0.0f, 1.0f - hi, 1.0f, 1.0f - lo); break;
    default: region = Vector4f(lo, 0.0f, hi, 1.0f); break;
    }
    Skarrow_UIWidget_set_drawRegion(bar->mFG, region, nullptr);
    if (Alive(bar->thumb))
    {
        const Vector4f d = qorv::codegen::CallVirtual<Vector4f>(bar->mFG, Skarrow_UIWidget_get_drawingDimensions_Slot);
        const Vector3f centre((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0.0f);
        Skarrow_UIProgressBar_SetThumbPosition(
            bar, VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(SkarrowUI::TransformOf(bar->mFG), centre, nullptr),
            nullptr);
    }
}

// UISliderColors

extern "C" void Skarrow_UISliderColors_ctor(Skarrow_UISliderColors_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISliderColors_ctor);
    QorvArray* colors = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Color"), 3);
    qorv::codegen::ArrayElement<ColorRGBAf>(colors, 0) = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    qorv::codegen::ArrayElement<ColorRGBAf>(colors, 1) = ColorRGBAf(1.0f, 0.92156863f, 0.015686275f, 1.0f);
    qorv::codegen::ArrayElement<ColorRGBAf>(colors, 2) = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    qorv::codegen::NullCheck(self)->colors = colors;
}

extern "C" void Skarrow_UISliderColors_Start(Skarrow_UISliderColors_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISliderColors_Start);
    qorv::codegen::NullCheck(self)->mBar =
        SkarrowUI::ComponentOf<Skarrow_UIProgressBar_t>(self, QORV_CLASS("Skarrow.UIProgressBar"));
    self->mSprite = SkarrowUI::ComponentOf<Skarrow_UIBasicSprite_t>(self, QORV_CLASS("Skarrow.UIBasicSprite"));
    Skarrow_UISliderColors_Update(self, nullptr);
}

extern "C" void Skarrow_UISliderColors_Update(Skarrow_UISliderColors_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->sprite) || self->colors == nullptr || qorv::codegen::ArrayLength(self->colors) == 0)
        return;
    const int32_t count = qorv::codegen::ArrayLength(self->colors);
    float val = Alive(self->mBar) ? Skarrow_UIProgressBar_get_value(self->mBar, nullptr)
                : Alive(self->mSprite) ? Skarrow_UIBasicSprite_get_fillAmount(self->mSprite, nullptr)
                                       : 0.0f;
    val *= float(count - 1);
    const int32_t i = int32_t(std::floor(val));
    ColorRGBAf c = qorv::codegen::ArrayElement<ColorRGBAf>(self->colors, 0);
    if (i < 0)
        c = qorv::codegen::ArrayElement<ColorRGBAf>(self->colors, 0);
    else if (i + 1 < count)
    {
        const ColorRGBAf a = qorv::codegen::ArrayElement<ColorRGBAf>(self->colors, i);
        const ColorRGBAf b = qorv::codegen::ArrayElement<ColorRGBAf>(self->colors, i + 1);
        const float t = Clamp01(val - float(i));
        c = ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    }
    else if (i >= count)
        c = qorv::codegen::ArrayElement<ColorRGBAf>(self->colors, count - 1);
    else
        c = qorv::codegen::ArrayElement<ColorRGBAf>(self->colors, i);
    c.a = Skarrow_UIWidget_get_color(self->sprite, nullptr).a;
    Skarrow_UIWidget_set_color(self->sprite, c, nullptr);
}

// UISoundVolume

extern "C" void Skarrow_UISoundVolume_Awake(Skarrow_UISoundVolume_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISoundVolume_Awake);
    QorvClass* sliderClass = QORV_CLASS("Skarrow.UISlider");
    auto* slider = SkarrowUI::ComponentOf<Slider>(self, sliderClass);
    if (!Alive(slider))
        slider = reinterpret_cast<Slider*>(VexelEngine_GameObject_AddComponent_System_Type(
            SkarrowUI::GameObjectOf(self), SkarrowUI::TypeOf(sliderClass), nullptr));
    if (!Alive(slider) || !Alive(self))
        return;
    SetValue(slider, Skarrow_PLIXTools_get_SoundVolume(nullptr));
    if (!Alive(self) || !Alive(slider))
        return;
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UISoundVolume::OnChange")),
                                        nullptr);
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        AsBar(slider)->onChange, callback, nullptr);
}

extern "C" void Skarrow_UISoundVolume_OnChange(Skarrow_UISoundVolume_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISoundVolume_OnChange);
    Bar* current = Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar"))->current;
    if (Alive(current))
        Skarrow_PLIXTools_set_SoundVolume(Skarrow_UIProgressBar_get_value(current, nullptr), nullptr);
}

extern "C" void Skarrow_UISoundVolume_ctor(Skarrow_UISoundVolume_t*, const QorvMethod*)
{
}
} // namespace UISliderBodies
