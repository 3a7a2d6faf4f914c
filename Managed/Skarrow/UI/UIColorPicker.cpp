// Skarrow.UIColorPicker (UIColorPicker.decl). The change callbacks are script code that may destroy
// the picker: nothing of it is touched after them but the class-wide `current`, restored even when
// a callback raises.
#include <algorithm>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIColorPicker.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Keyframe.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIColorPicker.usages.h"

namespace SkarrowUIColorPickerBodies
{
using SkarrowUI::Alive;
using Picker = Skarrow_UIColorPicker_t;

float PickerClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float PickerLerp(float a, float b, float t)
{
    return a + (b - a) * PickerClamp01(t);
}

using SkarrowTools::CurrentScope;

// A curve through the eight values at 0, 1/7, ..., 1 with flat tangents.
VexelEngine_AnimationCurve_t* Curve(QorvClass* curveClass, const float (&values)[8])
{
    auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(curveClass);
    VexelEngine_AnimationCurve_ctor(curve, nullptr);
    for (int32_t i = 0; i < 8; ++i)
    {
        Keyframe key;
        VexelEngine_Keyframe_ctor_Single_Single_Single_Single(&key, float(i) / 7.0f, values[i], 0.0f, 0.0f, nullptr);
        VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe(curve, key, nullptr);
    }
    return curve;
}

// The texel's sample coordinates, as the texture is filled: one texel before the edge at 0.
Vector2f TexelSpot(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return Vector2f(float(x - 1) / float(width), float(y - 1) / float(height));
}

// Places the marker over the point of the picker's local space: the point seen through the event
// camera, on the marker's own camera when that differs.
void PlaceMarker(Picker* self, float x, float y, float z)
{
    if (!Alive(self->selectionWidget) || !Alive(self->mUITex))
        return;
    QorvArray* corners = Skarrow_UIWidget_get_localCorners(reinterpret_cast<Skarrow_UIWidget_t*>(self->mUITex), nullptr);
    const Vector3f c0 = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
    const Vector3f c2 = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
    // The lerp clamps its fraction, so the -0.005 that the colour search can yield puts the marker
    // on the edge and not outside it.
    const Vector3f local(PickerLerp(c0.x, c2.x, x), PickerLerp(c0.y, c2.y, y), z);
    Vector3f world = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(self->mTrans, local, nullptr);
    VexelEngine_Transform_t* marker = SkarrowUI::TransformOf(self->selectionWidget);
    VexelEngine_Camera_t* from = Alive(self->mCam) ? Skarrow_UICamera_get_cachedCamera(self->mCam, nullptr) : nullptr;
    // The marker may sit on another layer than the picker, so its camera is looked up from its own
    // layer.
    VexelEngine_Camera_t* to = SkarrowUI::CameraForLayer(
        VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(self->selectionWidget), nullptr));
    // Going through viewport coordinates makes the marker appear at the same place on screen under
    // the other camera. If either camera is missing, or both are the same, the world point is used
    // as it is.
    if (Alive(from) && Alive(to) && from != to)
    {
        world = VexelEngine_Camera_ViewportToWorldPoint(to, VexelEngine_Camera_WorldToViewportPoint(from, world, nullptr),
                                                        nullptr);
        // The conversion yields a depth that belongs to the other view, so the marker keeps its
        // own.
        world.z = VexelEngine_Transform_get_position(marker, nullptr).z;
    }
    VexelEngine_Transform_set_position(marker, world, nullptr);
}

// Listeners can read the static current to learn which picker changed. Position, marker and value
// must all be up to date by now, and callers make this their last use of the picker.
void Notify(Picker* self, QorvClass* pickerClass)
{
    auto* statics = Skarrow_UIColorPicker_Statics(pickerClass);
    CurrentScope scope(statics->current, self);
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange, nullptr);
}

bool Enabled(Picker* self)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr);
}
} // namespace SkarrowUIColorPickerBodies

using namespace SkarrowUIColorPickerBodies;

// The picker starts out white with an empty listener list. Start later looks up the place of
// whatever value holds by then.
extern "C" void Skarrow_UIColorPicker_ctor(Picker* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIColorPicker_ctor);
    qorv::codegen::NullCheck(self);
    self->value = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->onChange = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t,
                                           Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
}

// Maps a position to a colour: x picks the hue and y fades it to black below the middle and to
// white above. The painted image, pointer picks and the colour search all use it, so they agree
// with each other.
extern "C" ColorRGBAf Skarrow_UIColorPicker_Sample(float x, float y, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIColorPicker_Sample);
    auto* statics = Skarrow_UIColorPicker_Statics(QORV_CLASS("Skarrow.UIColorPicker"));
    // The curves are built on first use and shared by all pickers through the statics. The test on
    // mRed stands for all three, so they have to be set together.
    if (statics->mRed == nullptr)
    {
        // Read the three tables by column: red, yellow, green, cyan, blue, magenta, red again,
        // then mid grey at the right edge.
        static constexpr float kRed[8] = {1, 1, 0, 0, 0, 1, 1, 0.5f};
        static constexpr float kGreen[8] = {0, 1, 1, 1, 0, 0, 0, 0.5f};
        static constexpr float kBlue[8] = {0, 0, 0, 1, 1, 1, 0, 0.5f};
        statics->mRed = Curve(QORV_CLASS("VexelEngine.AnimationCurve"), kRed);
        statics->mGreen = Curve(QORV_CLASS("VexelEngine.AnimationCurve"), kGreen);
        statics->mBlue = Curve(QORV_CLASS("VexelEngine.AnimationCurve"), kBlue);
    }
    Vector3f c(VexelEngine_AnimationCurve_Evaluate_Wrapper(statics->mRed, x, nullptr),
               VexelEngine_AnimationCurve_Evaluate_Wrapper(statics->mGreen, x, nullptr),
               VexelEngine_AnimationCurve_Evaluate_Wrapper(statics->mBlue, x, nullptr));
    // At y 0.25 pure red becomes (0.5, 0, 0), and at 0.75 it becomes (1, 0.5, 0.5). Both halves
    // give the unchanged hue at 0.5, so there is no seam.
    if (y < 0.5f)
        c = c * (y * 2.0f);
    else
    {
        const float t = PickerClamp01(y * 2.0f - 1.0f);
        c = Vector3f(PickerLerp(c.x, 1.0f, t), PickerLerp(c.y, 1.0f, t), PickerLerp(c.z, 1.0f, t));
    }
    return ColorRGBAf(c.x, c.y, c.z, 1.0f);
}

// Finds the parts the other methods rely on, paints the palette at the widget's size and then
// selects the initial value. Until it has run, pointer picks do nothing and selecting a colour
// only stores it.
extern "C" void Skarrow_UIColorPicker_Start(Picker* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIColorPicker_Start);
    qorv::codegen::NullCheck(self);
    self->mTrans = SkarrowUI::TransformOf(self);
    self->mUITex = SkarrowUI::ComponentOf<Skarrow_UITexture_t>(self, QORV_CLASS("Skarrow.UITexture"));
    self->mCam = Skarrow_UICamera_FindCameraForLayer(
        VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(self), nullptr), nullptr);
    if (!Alive(self->mUITex))
        return;
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(self->mUITex);
    // The size is kept because the colour search walks the same texels later.
    self->mWidth = Skarrow_UIWidget_get_width(widget, nullptr);
    self->mHeight = Skarrow_UIWidget_get_height(widget, nullptr);
    const int32_t w = self->mWidth;
    const int32_t h = self->mHeight;
    // An empty widget gets no texture, and the initial value is neither located nor announced.
    if (w <= 0 || h <= 0)
        return;
    QorvArray* cols = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Color"), w * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            // Texels are stored row by row. With a width of 4, the texel at x 1, y 2 is entry 9.
            const Vector2f spot = TexelSpot(x, y, w, h);
            qorv::codegen::ArrayElement<ColorRGBAf>(cols, y * w + x) = Skarrow_UIColorPicker_Sample(spot.x, spot.y, nullptr);
        }
    auto* tex = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(tex, w, h, 3, false, nullptr);
    VexelEngine_Texture2D_SetPixels_VexelEngine_ColorArray(tex, cols, nullptr);
    VexelEngine_Texture_set_filterMode_Wrapper(reinterpret_cast<VexelEngine_Texture_t*>(tex), 2, nullptr);
    VexelEngine_Texture_set_wrapMode_Wrapper(reinterpret_cast<VexelEngine_Texture_t*>(tex), 1, nullptr);
    VexelEngine_Texture2D_Apply_Managed(tex, nullptr);
    // The picker made this texture, so it keeps the reference for OnDestroy to release.
    self->mTex = tex;
    Skarrow_UITexture_set_mainTexture(self->mUITex, reinterpret_cast<VexelEngine_Texture_t*>(tex), nullptr);
    // Comes last because it raises onChange. Listeners attached before Start therefore get one
    // call for the initial value.
    Skarrow_UIColorPicker_Select_VexelEngine_Color(self, self->value, nullptr);
}

extern "C" void Skarrow_UIColorPicker_OnDestroy(Picker* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Only the texture Start created is destroyed. Clearing the field makes a second call
    // harmless.
    if (Alive(self->mTex))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->mTex), nullptr);
    self->mTex = nullptr;
}

extern "C" void Skarrow_UIColorPicker_OnPress(Picker* self, bool pressed, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Acts on the press, not the release. A controller press is left out, since picking reads the
    // pointer position; OnPan moves the spot by steps instead.
    if (Enabled(self) && pressed &&
        Skarrow_UICamera_get_currentScheme(nullptr) != Skarrow_UICamera_ControlScheme_Controller)
        Skarrow_UIColorPicker_PickFromPointer(self, nullptr);
}

// The drag distance is ignored, because the pointer's absolute position is read afresh. No error
// builds up over a long drag.
extern "C" void Skarrow_UIColorPicker_OnDrag(Picker* self, Vector2f, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Enabled(self))
        Skarrow_UIColorPicker_PickFromPointer(self, nullptr);
}

extern "C" void Skarrow_UIColorPicker_OnPan(Picker* self, Vector2f delta, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Enabled(self))
        return;
    // The delta is a fraction of the widget, added to the last spot. From 0.95 a step of 0.1 stops
    // at 1.
    Skarrow_UIColorPicker_Select_VexelEngine_Vector2(
        self, Vector2f(PickerClamp01(self->mPos.x + delta.x), PickerClamp01(self->mPos.y + delta.y)), nullptr);
}

// Takes the pointer from screen to world to the picker's local space, then to a fraction between
// the widget's corners.
extern "C" void Skarrow_UIColorPicker_PickFromPointer(Picker* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIColorPicker_PickFromPointer);
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mUITex) || !Alive(self->mCam) || !Alive(self->mTrans))
        return;
    VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(self->mCam, nullptr);
    if (!Alive(camera))
        return;
    const Vector2f screen = Skarrow_UICamera_get_lastEventPosition(nullptr);
    const Vector3f world = VexelEngine_Camera_ScreenToWorldPoint(camera, Vector3f(screen.x, screen.y, 0.0f), nullptr);
    const Vector3f local = VexelEngine_Transform_InverseTransformPoint(self->mTrans, world, nullptr);
    QorvArray* corners = Skarrow_UIWidget_get_localCorners(reinterpret_cast<Skarrow_UIWidget_t*>(self->mUITex), nullptr);
    const Vector3f c0 = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
    const Vector3f c2 = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
    const float dx = c2.x - c0.x;
    const float dy = c2.y - c0.y;
    // With corners at -100 and 100, a local x of 50 gives 0.75. A pointer outside the widget is
    // held at the nearest edge, and a side of zero length gives 0 in place of a division by zero.
    self->mPos = Vector2f(dx != 0.0f ? PickerClamp01((local.x - c0.x) / dx) : 0.0f,
                          dy != 0.0f ? PickerClamp01((local.y - c0.y) / dy) : 0.0f);
    // Passes the pointer's local depth on, where the two Select methods use 0.
    PlaceMarker(self, self->mPos.x, self->mPos.y, local.z);
    self->value = Skarrow_UIColorPicker_Sample(self->mPos.x, self->mPos.y, nullptr);
    Notify(self, QORV_CLASS("Skarrow.UIColorPicker"));
}

// Also works before Start: no marker is placed then, but the position and value change and
// listeners are told.
extern "C" void Skarrow_UIColorPicker_Select_VexelEngine_Vector2(Picker* self, Vector2f v, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIColorPicker_Select_VexelEngine_Vector2);
    qorv::codegen::NullCheck(self);
    self->mPos = Vector2f(PickerClamp01(v.x), PickerClamp01(v.y));
    PlaceMarker(self, self->mPos.x, self->mPos.y, 0.0f);
    self->value = Skarrow_UIColorPicker_Sample(self->mPos.x, self->mPos.y, nullptr);
    Notify(self, QORV_CLASS("Skarrow.UIColorPicker"));
}

extern "C" Vector2f Skarrow_UIColorPicker_Select_VexelEngine_Color(Picker* self, ColorRGBAf c, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIColorPicker_Select_VexelEngine_Color);
    qorv::codegen::NullCheck(self);
    // Without a texture widget there is nothing to search, so the colour is only stored, with no
    // marker and no callback. Start picks it up later if it finds a widget.
    if (!Alive(self->mUITex))
    {
        self->value = c;
        return self->mPos;
    }
    const int32_t w = self->mWidth;
    const int32_t h = self->mHeight;
    // Far above any real distance, so the first texel always replaces it. If the size is zero the
    // loops don't run and the old position stands.
    float best = 3.0e38f;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            // The search samples each texel again, three curve lookups apiece. A 200 by 200 widget
            // costs 120,000 of them per call, which matters to a caller that selects colours
            // often.
            const Vector2f spot = TexelSpot(x, y, w, h);
            const ColorRGBAf s = Skarrow_UIColorPicker_Sample(spot.x, spot.y, nullptr);
            const float dr = s.r - c.r;
            const float dg = s.g - c.g;
            const float db = s.b - c.b;
            const float d = dr * dr + dg * dg + db * db;
            // Alpha plays no part in the distance. The strict comparison keeps the first of
            // several equal matches, counted row by row from y 0.
            if (d < best)
            {
                best = d;
                self->mPos = spot;
            }
        }
    // Copied now because a listener may destroy the picker, after which mPos can't be read for the
    // return value.
    const Vector2f picked = self->mPos;
    PlaceMarker(self, picked.x, picked.y, 0.0f);
    // Keeps the colour asked for, alpha included, not the nearest sample. The marker may thus
    // stand on a slightly different shade.
    self->value = c;
    Notify(self, QORV_CLASS("Skarrow.UIColorPicker"));
    return picked;
}
