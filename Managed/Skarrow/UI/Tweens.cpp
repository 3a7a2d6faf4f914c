// The tween components (Tweens.decl): where each value lives, how a sampled factor becomes a value
// and the Begin helpers. The property writes are engine calls and widget setters only; no script
// code runs inside OnUpdate apart from the panel's own bookkeeping.
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/TweenSupport.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/TweenAlpha.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/TweenFieldOfView.h"
#include "Skarrow/TweenHeight.h"
#include "Skarrow/TweenOrthographicSize.h"
#include "Skarrow/TweenPosition.h"
#include "Skarrow/TweenRotation.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/TweenTransform.h"
#include "Skarrow/TweenVolume.h"
#include "Skarrow/TweenWidth.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Light.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SpriteRenderer.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/Tweens.usages.h"

namespace
{
using SkarrowTween::Mix;
using SkarrowUI::Alive;

// The cast compiles for any T, so the compiler does not check it. It holds only while the tween
// struct starts with the fields of Skarrow_UITweener_t, which is what lets the base constructor
// and Sample work on the same object.
template <class T> Skarrow_UITweener_t* Base(T* tween)
{
    return reinterpret_cast<Skarrow_UITweener_t*>(tween);
}

// Switches the component off through its enabled flag; the tween object and its from, to and
// cached targets stay as they are. Both JumpWhenInstant and CachedSource stop a tween this way.
template <class T> void Disable(T* tween)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(tween), false, nullptr);
}

// Step 3 of the Begin helpers: a duration of 0 or less jumps to `to` and stops the tween.
template <class T> T* JumpWhenInstant(T* tween, float duration)
{
    // The null test lets a Begin helper hand over its result unchecked. A positive duration skips
    // the block, and the tween is left to run over time.
    if (tween != nullptr && duration <= 0.0f)
    {
        // Factor 1 with the finished flag set puts the tween at its end in one call. Since from *
        // 0 + to * 1 gives to, the components built on Mix land on the target itself. This needs
        // from and to to be filled in already, so the Begin helpers call this function last.
        Skarrow_UITweener_Sample(Base(tween), 1.0f, true, nullptr);
        // Checked again after sampling, so that a tween which is gone by then is not touched.
        if (Alive(tween))
            Disable(tween);
    }
    // The caller gets the tween back even when it has just been stopped, so a non-null result does
    // not mean that it is still running.
    return tween;
}

// Returns the object's transform and looks it up again only when the stored one is missing or no
// longer alive. The position, rotation and scale tweens go through here on their reads and writes,
// which saves a lookup per update. TweenTransform fills its own mTrans instead, because it has to
// record the start pose at the same moment.
template <class T> VexelEngine_Transform_t* CachedTransform(T* self)
{
    // Alive is used rather than a plain null test, so a stored reference whose object is gone is
    // replaced too.
    if (!Alive(self->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    return self->mTrans;
}

// The table refresh after each written value: the nearest table on the object or above lays out
// again at its next update; without one the refresh is switched off for good.
template <class T> void RefreshTable(T* self, QorvClass* tableClass)
{
    // Tested first, so a tween without the option, or one that found no table earlier, pays
    // nothing for the parent search.
    if (!self->updateTable)
        return;
    // The search up the parents runs only while no live table is stored. An object that is moved
    // under another table therefore keeps refreshing the first one for as long as that one lives.
    if (!Alive(self->mTable))
        self->mTable = SkarrowUI::InParents<Skarrow_UITable_t>(SkarrowUI::TransformOf(self), tableClass);
    if (!Alive(self->mTable))
    {
        // A stored table that is no longer alive is dropped here as well. With updateTable cleared
        // next to it, later updates leave at the first test, and a table added afterwards is
        // picked up only once something sets updateTable again.
        self->mTable = nullptr;
        self->updateTable = false;
        return;
    }
    // Only a request is set here, so the layout work is not done inside the tween's own update.
    Skarrow_UITable_set_repositionNow(self->mTable, true, nullptr);
}

// Alpha is left out on purpose of the sum: WriteColor uses it to tell whether a light gives off
// any colour, so (0, 0, 0, 1) counts as 0 in spite of its full alpha.
float SumRGB(const ColorRGBAf& c)
{
    return c.r + c.g + c.b;
}

// TweenAlpha's targets, found once.
void CacheAlpha(Skarrow_TweenAlpha_t* self, QorvClass* rectClass, QorvClass* spriteRendererClass,
                QorvClass* rendererClass)
{
    // The flag, not the stored references, decides whether to search. If the target is destroyed
    // later, no new one is looked for: ReadAlpha then returns its default and WriteAlpha does
    // nothing.
    if (self->mCached)
        return;
    // Set before the search, so a search that finds nothing also counts as done and is not
    // repeated on each update.
    self->mCached = true;
    // The rect and the sprite renderer are both looked up, and both may be present. ReadAlpha and
    // WriteAlpha test the rect first, so it wins and the sprite is then left alone.
    self->mRect = SkarrowUI::ComponentOf<Skarrow_UIRect_t>(self, rectClass);
    self->mSr = SkarrowUI::ComponentOf<VexelEngine_SpriteRenderer_t>(self, spriteRendererClass);
    if (!Alive(self->mRect) && !Alive(self->mSr))
    {
        // The renderer itself is not stored; only its material is needed later. This branch is
        // reached only if the object has neither a rect nor a sprite renderer.
        auto* renderer = SkarrowUI::ComponentOf<VexelEngine_Renderer_t>(self, rendererClass);
        if (Alive(renderer))
            self->mMat = VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr);
        // Last resort, when no material was found either: a rect among the children. It goes into
        // the same field as the object's own rect, so the read and write paths need no extra case.
        if (!Alive(self->mMat))
            self->mRect = reinterpret_cast<Skarrow_UIRect_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
                reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(rectClass), nullptr));
    }
}

// Tests the targets in the same order as WriteAlpha, so that a value read as the start belongs to
// the thing that will be written. CacheAlpha has to run first, or the fields are still empty.
float ReadAlpha(Skarrow_TweenAlpha_t* self)
{
    if (Alive(self->mRect))
        return qorv::codegen::CallVirtual<float>(self->mRect, Skarrow_UIRect_get_alpha_Slot);
    if (Alive(self->mSr))
        return VexelEngine_SpriteRenderer_get_color(self->mSr, nullptr).a;
    if (Alive(self->mMat))
        return VexelEngine_Material_get_color(self->mMat, nullptr).a;
    // Without any target the object counts as fully opaque, so a Begin on it stores 1 as the
    // start.
    return 1.0f;
}

// Writes to the first live target only. The rect takes an alpha directly through its virtual
// setter, while sprite and material have only a whole colour, which has to be read, changed and
// written back.
void WriteAlpha(Skarrow_TweenAlpha_t* self, float value)
{
    if (Alive(self->mRect))
        qorv::codegen::CallVirtual<void>(self->mRect, Skarrow_UIRect_set_alpha_Slot, value);
    else if (Alive(self->mSr))
    {
        // The current colour is fetched anew for each write, so red, green and blue changes made
        // by other code during the tween are kept and only alpha is replaced.
        ColorRGBAf c = VexelEngine_SpriteRenderer_get_color(self->mSr, nullptr);
        c.a = value;
        VexelEngine_SpriteRenderer_set_color(self->mSr, c, nullptr);
    }
    else if (Alive(self->mMat))
    {
        ColorRGBAf c = VexelEngine_Material_get_color(self->mMat, nullptr);
        c.a = value;
        VexelEngine_Material_set_color(self->mMat, c, nullptr);
    }
}

// TweenColor's target, found once: the first of widget, sprite renderer, renderer's material,
// light; else a widget among the active children.
void CacheColor(Skarrow_TweenColor_t* self, QorvClass* widgetClass, QorvClass* spriteRendererClass,
                QorvClass* rendererClass, QorvClass* lightClass)
{
    // As with CacheAlpha, one search is all there is: a target that dies later is not replaced,
    // and reads then give the default colour.
    if (self->mCached)
        return;
    self->mCached = true;
    self->mWidget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, widgetClass);
    // Leaving at the first hit means that at most one kind of target is stored by this search.
    // That is why ReadColor and WriteColor may test the material before the sprite although the
    // search goes the other way round.
    if (Alive(self->mWidget))
        return;
    self->mSr = SkarrowUI::ComponentOf<VexelEngine_SpriteRenderer_t>(self, spriteRendererClass);
    if (Alive(self->mSr))
        return;
    auto* renderer = SkarrowUI::ComponentOf<VexelEngine_Renderer_t>(self, rendererClass);
    if (Alive(renderer))
    {
        // A live renderer ends the search whether or not it yields a material. An object with a
        // renderer therefore does not fall through to its light or to a child widget.
        self->mMat = VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr);
        return;
    }
    self->mLight = SkarrowUI::ComponentOf<VexelEngine_Light_t>(self, lightClass);
    if (Alive(self->mLight))
        return;
    // Reached only when the object itself has no widget, sprite renderer, renderer or light. The
    // result may be null, which the readers and writers cover with their Alive tests.
    self->mWidget = reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(widgetClass), nullptr));
}

// Depends on CacheColor having run. The order of the tests matches WriteColor; keep the two alike,
// so that the start colour comes from the target that is written.
ColorRGBAf ReadColor(Skarrow_TweenColor_t* self)
{
    if (Alive(self->mWidget))
        return Skarrow_UIWidget_get_color(self->mWidget, nullptr);
    if (Alive(self->mMat))
        return VexelEngine_Material_get_color(self->mMat, nullptr);
    if (Alive(self->mSr))
        return VexelEngine_SpriteRenderer_get_color(self->mSr, nullptr);
    if (Alive(self->mLight))
        return VexelEngine_Light_get_color(self->mLight, nullptr);
    // Opaque black stands in when there is no target at all, so a Begin on such an object fades
    // from black in its stored values, with nothing to show it.
    return ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

// The first live target gets the whole colour, alpha included. A light has a second step, because
// its enabled flag follows the brightness of the colour.
void WriteColor(Skarrow_TweenColor_t* self, ColorRGBAf value)
{
    if (Alive(self->mWidget))
        Skarrow_UIWidget_set_color(self->mWidget, value, nullptr);
    else if (Alive(self->mMat))
        VexelEngine_Material_set_color(self->mMat, value, nullptr);
    else if (Alive(self->mSr))
        VexelEngine_SpriteRenderer_set_color(self->mSr, value, nullptr);
    else if (Alive(self->mLight))
    {
        VexelEngine_Light_set_color(self->mLight, value, nullptr);
        // A light that is as good as black is switched off and comes back by itself once the
        // colour rises. With (0.003, 0.003, 0.003) the sum is 0.009 and the light goes off; with
        // (0.01, 0.01, 0) it is 0.02 and the light is on. Code that switches the light by hand is
        // overruled at the next write.
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->mLight),
                                                  SumRGB(value) > 0.01f, nullptr);
    }
}

// Shared by the field of view and orthographic size tweens. Unlike the alpha and colour searches
// there is no done flag: while no camera is found the lookup is repeated on each call, so a camera
// added later is picked up. The result may be missing, and callers test it with Alive.
template <class T> VexelEngine_Camera_t* CachedCamera(T* self, QorvClass* cameraClass)
{
    if (!Alive(self->mCam))
        self->mCam = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, cameraClass);
    return self->mCam;
}

// Same scheme as CachedCamera, for the height and width tweens: a missing widget is searched for
// again on the next call, and the caller has to test the result.
template <class T> Skarrow_UIWidget_t* CachedWidget(T* self, QorvClass* widgetClass)
{
    if (!Alive(self->mWidget))
        self->mWidget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, widgetClass);
    return self->mWidget;
}

// Computes in float and rounds only at the end, so steps smaller than a pixel are not lost. From
// 100 to 110 at factor 0.33 gives 67 + 36.3 = 103.3, so 103. The factor is not clamped: at 1.1 the
// same pair gives -10 + 121 = 111, one pixel past the target.
int32_t RoundedPixels(int32_t from, int32_t to, float f)
{
    return VexelEngine_Mathf_RoundToInt(float(from) * (1.0f - f) + float(to) * f, nullptr);
}

// The worldSpace flag picks world or local coordinates here and in WritePosition. It must have its
// final value before a start position is read, otherwise from and to are measured in different
// spaces.
Vector3f ReadPosition(Skarrow_TweenPosition_t* self)
{
    VexelEngine_Transform_t* t = CachedTransform(self);
    return self->worldSpace ? VexelEngine_Transform_get_position(t, nullptr)
                            : VexelEngine_Transform_get_localPosition(t, nullptr);
}

// Has three ways to move the object. An anchored rect in local space is shifted, since its place
// comes from its anchors; otherwise the transform is set directly, in world or local space. The
// rect comes from Awake, so before Awake has run, or without a rect on the object, the direct way
// is taken.
void WritePosition(Skarrow_TweenPosition_t* self, Vector3f value)
{
    VexelEngine_Transform_t* t = CachedTransform(self);
    if (Alive(self->mRect) && !self->worldSpace && Skarrow_UIRect_get_isAnchored(self->mRect, nullptr))
    {
        const Vector3f now = VexelEngine_Transform_get_localPosition(t, nullptr);
        // ShiftRect takes an offset, not a position, so the current local position is subtracted.
        // Going from (10, 20) to (15, 18) passes 5 and -2. Only x and y are handed on; a change of
        // z in the tween has no effect on this path.
        Skarrow_PLIXMath_ShiftRect(self->mRect, value.x - now.x, value.y - now.y, nullptr);
    }
    else if (self->worldSpace)
        VexelEngine_Transform_set_position(t, value, nullptr);
    else
        VexelEngine_Transform_set_localPosition(t, value, nullptr);
}

// Takes the quaternion by value, because the engine getter wants a pointer and most callers pass a
// temporary, which has no address to give.
Vector3f Euler(Quaternionf q)
{
    return VexelEngine_Quaternion_get_eulerAngles(&q, nullptr);
}

// Counterpart of Euler. Going through both keeps the orientation but not necessarily the same
// three angles, as different angles can describe one orientation.
Quaternionf FromEuler(Vector3f e)
{
    return VexelEngine_Quaternion_Euler_VexelEngine_Vector3(e, nullptr);
}

// Finds the audio source on the object and keeps it. Reads and writes of the volume come through
// here, so either can trigger the error path below.
VexelEngine_AudioSource_t* CachedSource(Skarrow_TweenVolume_t* self, QorvClass* sourceClass)
{
    if (!Alive(self->mSource))
    {
        self->mSource = SkarrowUI::ComponentOf<VexelEngine_AudioSource_t>(self, sourceClass);
        if (!Alive(self->mSource))
        {
            // The tween itself is passed along as the context of the message. Nothing remembers
            // the failure, so a later call searches again and, if there is still no source, logs
            // again.
            GAME_LOG_ERROR(qorv::codegen::NewString("TweenVolume: there is no audio source to tween on this object"),
                           self);
            // Without a source there is nothing to tween, so the component turns itself off. The
            // function still returns the missing source, and the callers have to test it.
            Disable(self);
        }
    }
    return self->mSource;
}
} // namespace

// TweenAlpha

extern "C" void Skarrow_TweenAlpha_ctor(Skarrow_TweenAlpha_t* self, const QorvMethod*)
{
    // The base constructor runs before the fields of this class are set, as in the other
    // constructors here, so the defaults below are the last word on from and to.
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    self->from = 1.0f;
    self->to = 1.0f;
}

// Makes sure that the target has been searched for, then reads it. Even a plain read can thus fill
// the cached fields. Functions here that use QORV_CLASS begin with the method prologue; keep it
// ahead of the first use.
extern "C" float Skarrow_TweenAlpha_get_value(Skarrow_TweenAlpha_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenAlpha_get_value);
    CacheAlpha(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIRect"), QORV_CLASS("VexelEngine.SpriteRenderer"),
               QORV_CLASS("VexelEngine.Renderer"));
    return ReadAlpha(self);
}

// Does its own search first, so a value can be written without a read or a Begin before it.
// Without a target the write is dropped silently.
extern "C" void Skarrow_TweenAlpha_set_value(Skarrow_TweenAlpha_t* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenAlpha_set_value);
    CacheAlpha(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIRect"), QORV_CLASS("VexelEngine.SpriteRenderer"),
               QORV_CLASS("VexelEngine.Renderer"));
    WriteAlpha(self, value);
}

extern "C" void Skarrow_TweenAlpha_OnUpdate(Skarrow_TweenAlpha_t* self, float factor, bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_TweenAlpha_set_value(self, SkarrowTween::ClampedLerp(self->from, self->to, factor), nullptr);
}

// Copies the live alpha into from, so the tween starts at what is on screen now. Without a target,
// from becomes 1.
extern "C" void Skarrow_TweenAlpha_SetStartToCurrentValue(Skarrow_TweenAlpha_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenAlpha_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenAlpha_SetEndToCurrentValue(Skarrow_TweenAlpha_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenAlpha_get_value(self, nullptr);
}

// The pattern of most Begin helpers: get the tween for the object, take the current value as the
// start, store the target, then jump if the duration is not positive. A null tween is passed back
// as null.
extern "C" Skarrow_TweenAlpha_t* Skarrow_TweenAlpha_Begin(VexelEngine_GameObject_t* go, float duration, float alpha,
                                                          const QorvMethod*)
{
    Skarrow_TweenAlpha_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenAlpha(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    // Read before anything is sampled. Once the tween has written a value, the original alpha
    // could no longer be taken from the target.
    tween->from = Skarrow_TweenAlpha_get_value(tween, nullptr);
    tween->to = alpha;
    return JumpWhenInstant(tween, duration);
}

// TweenColor

extern "C" void Skarrow_TweenColor_ctor(Skarrow_TweenColor_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    // Both ends are opaque white, so a tween that is enabled without being set up turns its target
    // white instead of fading it.
    self->from = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->to = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

// Triggers the one-time search like the alpha getter and falls back to opaque black when nothing
// was found.
extern "C" ColorRGBAf Skarrow_TweenColor_get_value(Skarrow_TweenColor_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenColor_get_value);
    CacheColor(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("VexelEngine.SpriteRenderer"),
               QORV_CLASS("VexelEngine.Renderer"), QORV_CLASS("VexelEngine.Light"));
    return ReadColor(self);
}

extern "C" void Skarrow_TweenColor_set_value(Skarrow_TweenColor_t* self, ColorRGBAf value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenColor_set_value);
    CacheColor(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("VexelEngine.SpriteRenderer"),
               QORV_CLASS("VexelEngine.Renderer"), QORV_CLASS("VexelEngine.Light"));
    WriteColor(self, value);
}

// Passes the interpolated colour through the setter, so a light target also gets its on and off
// switching on each update.
extern "C" void Skarrow_TweenColor_OnUpdate(Skarrow_TweenColor_t* self, float factor, bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_TweenColor_set_value(self, VexelEngine_Color_Lerp(self->from, self->to, factor, nullptr), nullptr);
}

extern "C" void Skarrow_TweenColor_SetStartToCurrentValue(Skarrow_TweenColor_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenColor_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenColor_SetEndToCurrentValue(Skarrow_TweenColor_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenColor_get_value(self, nullptr);
}

// Takes over the target's present colour as the start, alpha included, so alpha is tweened
// together with red, green and blue.
extern "C" Skarrow_TweenColor_t* Skarrow_TweenColor_Begin(VexelEngine_GameObject_t* go, float duration,
                                                          ColorRGBAf color, const QorvMethod*)
{
    Skarrow_TweenColor_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenColor(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = Skarrow_TweenColor_get_value(tween, nullptr);
    tween->to = color;
    return JumpWhenInstant(tween, duration);
}

// TweenFieldOfView

extern "C" void Skarrow_TweenFieldOfView_ctor(Skarrow_TweenFieldOfView_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    self->from = 45.0f;
    self->to = 45.0f;
}

// Gives 0 when there is no camera. SetStartToCurrentValue and Begin store that 0 like a real
// reading.
extern "C" float Skarrow_TweenFieldOfView_get_value(Skarrow_TweenFieldOfView_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenFieldOfView_get_value);
    VexelEngine_Camera_t* cam = CachedCamera(qorv::codegen::NullCheck(self), QORV_CLASS("VexelEngine.Camera"));
    return Alive(cam) ? VexelEngine_Camera_get_fieldOfView_Wrapper(cam, nullptr) : 0.0f;
}

extern "C" void Skarrow_TweenFieldOfView_set_value(Skarrow_TweenFieldOfView_t* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenFieldOfView_set_value);
    VexelEngine_Camera_t* cam = CachedCamera(qorv::codegen::NullCheck(self), QORV_CLASS("VexelEngine.Camera"));
    if (Alive(cam))
        VexelEngine_Camera_set_fieldOfView_Wrapper(cam, value, nullptr);
}

// Mix does not clamp, so a curve that goes past 1 carries the view past its target for a moment:
// from 40 to 60 at factor 1.1 gives -4 + 66 = 62.
extern "C" void Skarrow_TweenFieldOfView_OnUpdate(Skarrow_TweenFieldOfView_t* self, float factor, bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_TweenFieldOfView_set_value(self, Mix(self->from, self->to, factor), nullptr);
}

extern "C" void Skarrow_TweenFieldOfView_SetStartToCurrentValue(Skarrow_TweenFieldOfView_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenFieldOfView_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenFieldOfView_SetEndToCurrentValue(Skarrow_TweenFieldOfView_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenFieldOfView_get_value(self, nullptr);
}

// The start is read from the camera on the object itself; CachedCamera does not look at parents or
// children.
extern "C" Skarrow_TweenFieldOfView_t* Skarrow_TweenFieldOfView_Begin(VexelEngine_GameObject_t* go, float duration,
                                                                      float to, const QorvMethod*)
{
    Skarrow_TweenFieldOfView_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenFieldOfView(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = Skarrow_TweenFieldOfView_get_value(tween, nullptr);
    tween->to = to;
    return JumpWhenInstant(tween, duration);
}

// TweenOrthographicSize

extern "C" void Skarrow_TweenOrthographicSize_ctor(Skarrow_TweenOrthographicSize_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    self->from = 1.0f;
    self->to = 1.0f;
}

// Uses the same camera lookup as the field of view tween, but each component keeps its own mCam,
// so the two do not share state.
extern "C" float Skarrow_TweenOrthographicSize_get_value(Skarrow_TweenOrthographicSize_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenOrthographicSize_get_value);
    VexelEngine_Camera_t* cam = CachedCamera(qorv::codegen::NullCheck(self), QORV_CLASS("VexelEngine.Camera"));
    return Alive(cam) ? VexelEngine_Camera_get_orthographicSize_Wrapper(cam, nullptr) : 0.0f;
}

extern "C" void Skarrow_TweenOrthographicSize_set_value(Skarrow_TweenOrthographicSize_t* self, float value,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenOrthographicSize_set_value);
    VexelEngine_Camera_t* cam = CachedCamera(qorv::codegen::NullCheck(self), QORV_CLASS("VexelEngine.Camera"));
    if (Alive(cam))
        VexelEngine_Camera_set_orthographicSize_Wrapper(cam, value, nullptr);
}

// Unclamped like the field of view. A curve that drops below 0 gives a size smaller than from:
// between 1 and 5, factor -0.1 gives 1.1 - 0.5 = 0.6.
extern "C" void Skarrow_TweenOrthographicSize_OnUpdate(Skarrow_TweenOrthographicSize_t* self, float factor, bool,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_TweenOrthographicSize_set_value(self, Mix(self->from, self->to, factor), nullptr);
}

extern "C" void Skarrow_TweenOrthographicSize_SetStartToCurrentValue(Skarrow_TweenOrthographicSize_t* self,
                                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenOrthographicSize_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenOrthographicSize_SetEndToCurrentValue(Skarrow_TweenOrthographicSize_t* self,
                                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenOrthographicSize_get_value(self, nullptr);
}

extern "C" Skarrow_TweenOrthographicSize_t* Skarrow_TweenOrthographicSize_Begin(VexelEngine_GameObject_t* go,
                                                                                float duration, float to,
                                                                                const QorvMethod*)
{
    Skarrow_TweenOrthographicSize_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenOrthographicSize(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = Skarrow_TweenOrthographicSize_get_value(tween, nullptr);
    tween->to = to;
    return JumpWhenInstant(tween, duration);
}

// TweenHeight and TweenWidth

extern "C" void Skarrow_TweenHeight_ctor(Skarrow_TweenHeight_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    // Whole numbers, as heights are integers; fractions exist only inside RoundedPixels.
    self->from = 100;
    self->to = 100;
}

extern "C" int32_t Skarrow_TweenHeight_get_value(Skarrow_TweenHeight_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenHeight_get_value);
    Skarrow_UIWidget_t* w = CachedWidget(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"));
    return Alive(w) ? Skarrow_UIWidget_get_height(w, nullptr) : 0;
}

// Changes the widget only. The table refresh belongs to OnUpdate, so code that sets the value by
// hand has to ask the table for a new layout itself.
extern "C" void Skarrow_TweenHeight_set_value(Skarrow_TweenHeight_t* self, int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenHeight_set_value);
    Skarrow_UIWidget_t* w = CachedWidget(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"));
    if (Alive(w))
        Skarrow_UIWidget_set_height(w, value, nullptr);
}

extern "C" void Skarrow_TweenHeight_OnUpdate(Skarrow_TweenHeight_t* self, float factor, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenHeight_OnUpdate);
    qorv::codegen::NullCheck(self);
    // The height is written before the table is asked to lay out again, so the request belongs to
    // the new size.
    Skarrow_TweenHeight_set_value(self, RoundedPixels(self->from, self->to, factor), nullptr);
    RefreshTable(self, QORV_CLASS("Skarrow.UITable"));
}

extern "C" void Skarrow_TweenHeight_SetStartToCurrentValue(Skarrow_TweenHeight_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenHeight_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenHeight_SetEndToCurrentValue(Skarrow_TweenHeight_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenHeight_get_value(self, nullptr);
}

// Takes a widget instead of a game object; the tween is started on the widget's object.
extern "C" Skarrow_TweenHeight_t* Skarrow_TweenHeight_Begin(Skarrow_UIWidget_t* widget, float duration, int32_t height,
                                                            const QorvMethod*)
{
    Skarrow_TweenHeight_t* tween =
        Skarrow_UITweener_Begin__Skarrow_TweenHeight(SkarrowUI::GameObjectOf(widget), duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    // Read straight from the widget that was passed in, so the tween's own cached widget is not
    // needed yet; it is looked up at the first write.
    tween->from = Skarrow_UIWidget_get_height(widget, nullptr);
    tween->to = height;
    return JumpWhenInstant(tween, duration);
}

extern "C" void Skarrow_TweenWidth_ctor(Skarrow_TweenWidth_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    self->from = 100;
    self->to = 100;
}

// Gives 0 without a widget, as the height does, and SetStartToCurrentValue and
// SetEndToCurrentValue then store that 0.
extern "C" int32_t Skarrow_TweenWidth_get_value(Skarrow_TweenWidth_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenWidth_get_value);
    Skarrow_UIWidget_t* w = CachedWidget(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"));
    return Alive(w) ? Skarrow_UIWidget_get_width(w, nullptr) : 0;
}

extern "C" void Skarrow_TweenWidth_set_value(Skarrow_TweenWidth_t* self, int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenWidth_set_value);
    Skarrow_UIWidget_t* w = CachedWidget(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"));
    if (Alive(w))
        Skarrow_UIWidget_set_width(w, value, nullptr);
}

// Runs the same two steps as the height tween: write the rounded width, then ask the table for a
// new layout if updateTable is set.
extern "C" void Skarrow_TweenWidth_OnUpdate(Skarrow_TweenWidth_t* self, float factor, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenWidth_OnUpdate);
    qorv::codegen::NullCheck(self);
    Skarrow_TweenWidth_set_value(self, RoundedPixels(self->from, self->to, factor), nullptr);
    RefreshTable(self, QORV_CLASS("Skarrow.UITable"));
}

extern "C" void Skarrow_TweenWidth_SetStartToCurrentValue(Skarrow_TweenWidth_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenWidth_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenWidth_SetEndToCurrentValue(Skarrow_TweenWidth_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenWidth_get_value(self, nullptr);
}

// Mirrors the height helper, with the start width taken from the given widget rather than through
// get_value.
extern "C" Skarrow_TweenWidth_t* Skarrow_TweenWidth_Begin(Skarrow_UIWidget_t* widget, float duration, int32_t width,
                                                          const QorvMethod*)
{
    Skarrow_TweenWidth_t* tween =
        Skarrow_UITweener_Begin__Skarrow_TweenWidth(SkarrowUI::GameObjectOf(widget), duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = Skarrow_UIWidget_get_width(widget, nullptr);
    tween->to = width;
    return JumpWhenInstant(tween, duration);
}

// TweenPosition

extern "C" void Skarrow_TweenPosition_ctor(Skarrow_TweenPosition_t* self, const QorvMethod*)
{
    // Only the base part is set up here. No defaults are given to from and to, so they have to be
    // filled in before the tween runs.
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
}

// Looks for the rect once and does not repeat it later, so a rect added after this point is not
// used and WritePosition sets the transform directly.
extern "C" void Skarrow_TweenPosition_Awake(Skarrow_TweenPosition_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenPosition_Awake);
    qorv::codegen::NullCheck(self)->mRect = SkarrowUI::ComponentOf<Skarrow_UIRect_t>(self, QORV_CLASS("Skarrow.UIRect"));
}

extern "C" Vector3f Skarrow_TweenPosition_get_value(Skarrow_TweenPosition_t* self, const QorvMethod*)
{
    return ReadPosition(qorv::codegen::NullCheck(self));
}

extern "C" void Skarrow_TweenPosition_set_value(Skarrow_TweenPosition_t* self, Vector3f value, const QorvMethod*)
{
    WritePosition(qorv::codegen::NullCheck(self), value);
}

// All three axes use the same unclamped factor. From (0, 0, 0) to (100, 40, 0), factor 0.25 gives
// (25, 10, 0). WritePosition then decides which space or rect that point applies to.
extern "C" void Skarrow_TweenPosition_OnUpdate(Skarrow_TweenPosition_t* self, float factor, bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    WritePosition(self, Mix(self->from, self->to, factor));
}

extern "C" void Skarrow_TweenPosition_SetStartToCurrentValue(Skarrow_TweenPosition_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = ReadPosition(self);
}

extern "C" void Skarrow_TweenPosition_SetEndToCurrentValue(Skarrow_TweenPosition_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = ReadPosition(self);
}

// Leaves worldSpace as the component has it, so pos is read in whichever space that flag names.
// Use the overload with the extra argument when the space matters.
extern "C" Skarrow_TweenPosition_t* Skarrow_TweenPosition_Begin_VexelEngine_GameObject_Single_VexelEngine_Vector3(
    VexelEngine_GameObject_t* go, float duration, Vector3f pos, const QorvMethod*)
{
    Skarrow_TweenPosition_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenPosition(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = ReadPosition(tween);
    tween->to = pos;
    return JumpWhenInstant(tween, duration);
}

extern "C" Skarrow_TweenPosition_t*
Skarrow_TweenPosition_Begin_VexelEngine_GameObject_Single_VexelEngine_Vector3_Boolean(VexelEngine_GameObject_t* go,
                                                                                      float duration, Vector3f pos,
                                                                                      bool worldSpace,
                                                                                      const QorvMethod*)
{
    Skarrow_TweenPosition_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenPosition(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    // Has to come before ReadPosition, which uses the flag to choose between world and local
    // coordinates. In the other order the start could be local while the target is in world space.
    tween->worldSpace = worldSpace;
    tween->from = ReadPosition(tween);
    tween->to = pos;
    return JumpWhenInstant(tween, duration);
}

// TweenRotation

extern "C" void Skarrow_TweenRotation_ctor(Skarrow_TweenRotation_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
}

// Works on the local rotation only; there is no world space option as for the position.
extern "C" Quaternionf Skarrow_TweenRotation_get_value(Skarrow_TweenRotation_t* self, const QorvMethod*)
{
    return VexelEngine_Transform_get_localRotation(CachedTransform(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_TweenRotation_set_value(Skarrow_TweenRotation_t* self, Quaternionf value, const QorvMethod*)
{
    VexelEngine_Transform_set_localRotation(CachedTransform(qorv::codegen::NullCheck(self)), value, nullptr);
}

// Offers two kinds of interpolation between the same Euler angles, chosen by quaternionLerp. Both
// end in one quaternion, which is written as the local rotation.
extern "C" void Skarrow_TweenRotation_OnUpdate(Skarrow_TweenRotation_t* self, float factor, bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Quaternionf q;
    // With the flag set, only the two end orientations count. Without it each angle is
    // interpolated on its own, so a full turn is possible: y from 0 to 360 gives 180 at factor
    // 0.5, although both ends are the same orientation.
    if (self->quaternionLerp)
        q = VexelEngine_Quaternion_Slerp(FromEuler(self->from), FromEuler(self->to), factor, nullptr);
    else
        q = FromEuler(Vector3f(VexelEngine_Mathf_Lerp(self->from.x, self->to.x, factor, nullptr),
                               VexelEngine_Mathf_Lerp(self->from.y, self->to.y, factor, nullptr),
                               VexelEngine_Mathf_Lerp(self->from.z, self->to.z, factor, nullptr)));
    Skarrow_TweenRotation_set_value(self, q, nullptr);
}

// The fields hold Euler angles while the live value is a quaternion, so it is converted. The
// angles may differ from those once used to set the rotation, which matters when the angles are
// interpolated one by one.
extern "C" void Skarrow_TweenRotation_SetStartToCurrentValue(Skarrow_TweenRotation_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Euler(Skarrow_TweenRotation_get_value(self, nullptr));
}

extern "C" void Skarrow_TweenRotation_SetEndToCurrentValue(Skarrow_TweenRotation_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Euler(Skarrow_TweenRotation_get_value(self, nullptr));
}

extern "C" Skarrow_TweenRotation_t* Skarrow_TweenRotation_Begin(VexelEngine_GameObject_t* go, float duration,
                                                                Quaternionf rot, const QorvMethod*)
{
    Skarrow_TweenRotation_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenRotation(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = Euler(Skarrow_TweenRotation_get_value(tween, nullptr));
    // The target comes in as a quaternion and is stored as angles. Turns of more than a full
    // circle cannot be asked for this way; for those, set from and to directly.
    tween->to = Euler(rot);
    return JumpWhenInstant(tween, duration);
}

// TweenScale

extern "C" void Skarrow_TweenScale_ctor(Skarrow_TweenScale_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    // Scale 1 on all axes at both ends, so an unset tween shows the object at its plain size
    // instead of shrinking it to nothing.
    self->from = Vector3f(1.0f, 1.0f, 1.0f);
    self->to = Vector3f(1.0f, 1.0f, 1.0f);
}

extern "C" Vector3f Skarrow_TweenScale_get_value(Skarrow_TweenScale_t* self, const QorvMethod*)
{
    return VexelEngine_Transform_get_localScale(CachedTransform(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_TweenScale_set_value(Skarrow_TweenScale_t* self, Vector3f value, const QorvMethod*)
{
    VexelEngine_Transform_set_localScale(CachedTransform(qorv::codegen::NullCheck(self)), value, nullptr);
}

// Writes the scale first and then asks the table for a new layout, like the height and width
// tweens. Mix is not clamped, so bouncing curves may grow the object past its target.
extern "C" void Skarrow_TweenScale_OnUpdate(Skarrow_TweenScale_t* self, float factor, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenScale_OnUpdate);
    qorv::codegen::NullCheck(self);
    Skarrow_TweenScale_set_value(self, Mix(self->from, self->to, factor), nullptr);
    RefreshTable(self, QORV_CLASS("Skarrow.UITable"));
}

extern "C" void Skarrow_TweenScale_SetStartToCurrentValue(Skarrow_TweenScale_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenScale_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenScale_SetEndToCurrentValue(Skarrow_TweenScale_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenScale_get_value(self, nullptr);
}

// Start and target are both local scales; the scale of parents does not enter into them.
extern "C" Skarrow_TweenScale_t* Skarrow_TweenScale_Begin(VexelEngine_GameObject_t* go, float duration, Vector3f scale,
                                                          const QorvMethod*)
{
    Skarrow_TweenScale_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenScale(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = Skarrow_TweenScale_get_value(tween, nullptr);
    tween->to = scale;
    return JumpWhenInstant(tween, duration);
}

// TweenTransform

extern "C" void Skarrow_TweenTransform_ctor(Skarrow_TweenTransform_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
}

// Moves the object towards another transform in position, rotation and scale at once. The ends are
// read from the live transforms on each update, so a target that moves during the tween is
// followed.
extern "C" void Skarrow_TweenTransform_OnUpdate(Skarrow_TweenTransform_t* self, float factor, bool isFinished,
                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Without a live target nothing is written, and the start pose is not recorded either; that
    // waits for the first update that has a target.
    if (!Alive(self->to))
        return;
    // The start pose is recorded together with the transform, before the first write. Taken later,
    // it would already contain the tween's own movement. It stays the same for as long as mTrans
    // is alive.
    if (!Alive(self->mTrans))
    {
        self->mTrans = SkarrowUI::TransformOf(self);
        self->mPos = VexelEngine_Transform_get_position(self->mTrans, nullptr);
        self->mRot = VexelEngine_Transform_get_rotation(self->mTrans, nullptr);
        self->mScale = VexelEngine_Transform_get_localScale(self->mTrans, nullptr);
    }
    // Tested on each update: if the from transform goes away in the middle of the tween, the
    // recorded pose takes its place.
    const bool hasFrom = Alive(self->from);
    const Vector3f fromPos = hasFrom ? VexelEngine_Transform_get_position(self->from, nullptr) : self->mPos;
    const Vector3f fromScale = hasFrom ? VexelEngine_Transform_get_localScale(self->from, nullptr) : self->mScale;
    const Quaternionf fromRot = hasFrom ? VexelEngine_Transform_get_rotation(self->from, nullptr) : self->mRot;
    // Position and rotation are in world space, but scale is the local one. Objects under
    // differently scaled parents can therefore end with equal local scales and still differ in
    // size.
    VexelEngine_Transform_set_position(self->mTrans,
                                       Mix(fromPos, VexelEngine_Transform_get_position(self->to, nullptr), factor), nullptr);
    VexelEngine_Transform_set_localScale(
        self->mTrans, Mix(fromScale, VexelEngine_Transform_get_localScale(self->to, nullptr), factor), nullptr);
    VexelEngine_Transform_set_rotation(
        self->mTrans,
        VexelEngine_Quaternion_Slerp(fromRot, VexelEngine_Transform_get_rotation(self->to, nullptr), factor, nullptr),
        nullptr);
    // Comes after the three writes, so the object already has its final pose when it is attached
    // to the target. It happens only on an update that is marked as finished.
    if (self->parentWhenFinished && isFinished)
        VexelEngine_Transform_set_parent(self->mTrans, self->to, nullptr);
}

extern "C" Skarrow_TweenTransform_t* Skarrow_TweenTransform_Begin_VexelEngine_GameObject_Single_VexelEngine_Transform(
    VexelEngine_GameObject_t* go, float duration, VexelEngine_Transform_t* to, const QorvMethod*)
{
    // A null start makes OnUpdate use the pose that the object had when it was first recorded.
    return Skarrow_TweenTransform_Begin_VexelEngine_GameObject_Single_VexelEngine_Transform_VexelEngine_Transform(
        go, duration, nullptr, to, nullptr);
}

extern "C" Skarrow_TweenTransform_t*
Skarrow_TweenTransform_Begin_VexelEngine_GameObject_Single_VexelEngine_Transform_VexelEngine_Transform(
    VexelEngine_GameObject_t* go, float duration, VexelEngine_Transform_t* from, VexelEngine_Transform_t* to,
    const QorvMethod*)
{
    Skarrow_TweenTransform_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenTransform(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    // Stored as given, null included. No current value is read here, unlike in most other Begin
    // helpers, because OnUpdate records the object's own pose itself.
    tween->from = from;
    tween->to = to;
    return JumpWhenInstant(tween, duration);
}

// TweenVolume

extern "C" void Skarrow_TweenVolume_ctor(Skarrow_TweenVolume_t* self, const QorvMethod*)
{
    Skarrow_UITweener_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    self->from = 1.0f;
    self->to = 1.0f;
}

// More than a plain getter: if the object has no audio source, it logs an error and disables the
// tween.
extern "C" VexelEngine_AudioSource_t* Skarrow_TweenVolume_get_audioSource(Skarrow_TweenVolume_t* self,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TweenVolume_get_audioSource);
    return CachedSource(qorv::codegen::NullCheck(self), QORV_CLASS("VexelEngine.AudioSource"));
}

// Goes through the getter above, so reading the volume also fills mSource. Begin relies on that. A
// missing source reads as 0.
extern "C" float Skarrow_TweenVolume_get_value(Skarrow_TweenVolume_t* self, const QorvMethod*)
{
    VexelEngine_AudioSource_t* source = Skarrow_TweenVolume_get_audioSource(self, nullptr);
    return Alive(source) ? VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr) : 0.0f;
}

extern "C" void Skarrow_TweenVolume_set_value(Skarrow_TweenVolume_t* self, float value, const QorvMethod*)
{
    VexelEngine_AudioSource_t* source = Skarrow_TweenVolume_get_audioSource(self, nullptr);
    if (Alive(source))
        VexelEngine_AudioSource_set_volume_Wrapper(source, value, nullptr);
}

extern "C" void Skarrow_TweenVolume_OnUpdate(Skarrow_TweenVolume_t* self, float factor, bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_TweenVolume_set_value(self, Mix(self->from, self->to, factor), nullptr);
    // Tested on the field directly, since the write just before has already done the lookup. Going
    // through the getter again would log a second error for a missing source.
    if (Alive(self->mSource))
        VexelEngine_Behaviour_set_enabled_Wrapper(
            reinterpret_cast<VexelEngine_Behaviour_t*>(self->mSource),
            VexelEngine_AudioSource_get_volume_Wrapper(self->mSource, nullptr) > 0.01f, nullptr);
}

extern "C" void Skarrow_TweenVolume_SetStartToCurrentValue(Skarrow_TweenVolume_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->from = Skarrow_TweenVolume_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenVolume_SetEndToCurrentValue(Skarrow_TweenVolume_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->to = Skarrow_TweenVolume_get_value(self, nullptr);
}

// Starts the tween at the present volume and, for an audible target, also gets the source playing.
extern "C" Skarrow_TweenVolume_t* Skarrow_TweenVolume_Begin(VexelEngine_GameObject_t* go, float duration,
                                                            float targetVolume, const QorvMethod*)
{
    Skarrow_TweenVolume_t* tween = Skarrow_UITweener_Begin__Skarrow_TweenVolume(go, duration, nullptr);
    if (tween == nullptr)
        return nullptr;
    tween->from = Skarrow_TweenVolume_get_value(tween, nullptr);
    tween->to = targetVolume;
    // mSource has been filled by the volume read above, so no new lookup is needed. A target of 0
    // is a fade-out and leaves the source's playing state alone.
    if (targetVolume > 0.0f && Alive(tween->mSource))
    {
        // Enabled before Play, because an earlier fade to silence leaves the source switched off
        // by OnUpdate.
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(tween->mSource), true,
                                                  nullptr);
        VexelEngine_AudioSource_Play_Managed(tween->mSource, nullptr);
    }
    return tween;
}

// The older accessors of `value`.

extern "C" float Skarrow_TweenAlpha_get_alpha(Skarrow_TweenAlpha_t* self, const QorvMethod*)
{
    // Forwards to value, so the one-time target search and the default of 1 apply here too.
    return Skarrow_TweenAlpha_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenAlpha_set_alpha(Skarrow_TweenAlpha_t* self, float value, const QorvMethod*)
{
    Skarrow_TweenAlpha_set_value(self, value, nullptr);
}

extern "C" ColorRGBAf Skarrow_TweenColor_get_color(Skarrow_TweenColor_t* self, const QorvMethod*)
{
    return Skarrow_TweenColor_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenColor_set_color(Skarrow_TweenColor_t* self, ColorRGBAf value, const QorvMethod*)
{
    Skarrow_TweenColor_set_value(self, value, nullptr);
}

extern "C" float Skarrow_TweenFieldOfView_get_fieldOfView(Skarrow_TweenFieldOfView_t* self, const QorvMethod*)
{
    return Skarrow_TweenFieldOfView_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenFieldOfView_set_fieldOfView(Skarrow_TweenFieldOfView_t* self, float value, const QorvMethod*)
{
    Skarrow_TweenFieldOfView_set_value(self, value, nullptr);
}

extern "C" int32_t Skarrow_TweenHeight_get_height(Skarrow_TweenHeight_t* self, const QorvMethod*)
{
    // Gives the widget's height, not a field of the tween, and 0 when there is no widget.
    return Skarrow_TweenHeight_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenHeight_set_height(Skarrow_TweenHeight_t* self, int32_t value, const QorvMethod*)
{
    Skarrow_TweenHeight_set_value(self, value, nullptr);
}

extern "C" float Skarrow_TweenOrthographicSize_get_orthographicSize(Skarrow_TweenOrthographicSize_t* self, const QorvMethod*)
{
    return Skarrow_TweenOrthographicSize_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenOrthographicSize_set_orthographicSize(Skarrow_TweenOrthographicSize_t* self, float value, const QorvMethod*)
{
    Skarrow_TweenOrthographicSize_set_value(self, value, nullptr);
}

extern "C" Vector3f Skarrow_TweenPosition_get_position(Skarrow_TweenPosition_t* self, const QorvMethod*)
{
    // Local or world coordinates, depending on worldSpace, just as for value.
    return Skarrow_TweenPosition_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenPosition_set_position(Skarrow_TweenPosition_t* self, Vector3f value, const QorvMethod*)
{
    // Follows the same path as the tween's own writes, so an anchored rect is shifted in x and y
    // and its z is left alone.
    Skarrow_TweenPosition_set_value(self, value, nullptr);
}

extern "C" Quaternionf Skarrow_TweenRotation_get_rotation(Skarrow_TweenRotation_t* self, const QorvMethod*)
{
    return Skarrow_TweenRotation_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenRotation_set_rotation(Skarrow_TweenRotation_t* self, Quaternionf value, const QorvMethod*)
{
    Skarrow_TweenRotation_set_value(self, value, nullptr);
}

extern "C" Vector3f Skarrow_TweenScale_get_scale(Skarrow_TweenScale_t* self, const QorvMethod*)
{
    return Skarrow_TweenScale_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenScale_set_scale(Skarrow_TweenScale_t* self, Vector3f value, const QorvMethod*)
{
    Skarrow_TweenScale_set_value(self, value, nullptr);
}

extern "C" float Skarrow_TweenVolume_get_volume(Skarrow_TweenVolume_t* self, const QorvMethod*)
{
    // Shares the side effects of the source lookup: on an object without a source, this read logs
    // an error and disables the tween.
    return Skarrow_TweenVolume_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenVolume_set_volume(Skarrow_TweenVolume_t* self, float value, const QorvMethod*)
{
    // Sets the volume only. The source's enabled flag is adjusted in OnUpdate, so setting 0 here
    // does not switch the source off.
    Skarrow_TweenVolume_set_value(self, value, nullptr);
}

extern "C" int32_t Skarrow_TweenWidth_get_width(Skarrow_TweenWidth_t* self, const QorvMethod*)
{
    return Skarrow_TweenWidth_get_value(self, nullptr);
}

extern "C" void Skarrow_TweenWidth_set_width(Skarrow_TweenWidth_t* self, int32_t value, const QorvMethod*)
{
    // Does not ask the table for a new layout; only OnUpdate does that.
    Skarrow_TweenWidth_set_value(self, value, nullptr);
}
