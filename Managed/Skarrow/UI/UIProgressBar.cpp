// Skarrow.UIProgressBar (UIProgressBar.decl). The change callbacks are script code: the class-wide
// `current` is restored even when they raise, and the bar is looked at again only when alive.
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/Skarrow/UI/UIWidgetFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UIWidgetContainer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIProgressBar.usages.h"

namespace UIProgressBarBodies
{
using SkarrowUI::Alive;
using Bar = Skarrow_UIProgressBar_t;
using ChangeListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t, Skarrow_EventDelegate_t*>;

// Splits the four fill directions by axis. ForceUpdate and LocalToValue treat a false answer as
// vertical, so a new direction would need a case here as well as in the switches on mFill.
bool Horizontal(const Bar* bar)
{
    return bar->mFill == Skarrow_UIProgressBar_FillDirection_LeftToRight ||
           bar->mFill == Skarrow_UIProgressBar_FillDirection_RightToLeft;
}

// True for the two directions that grow towards lower coordinates. Code that measures from the
// left or bottom edge turns its fraction t into 1 - t for these, so 0.25 of a right-to-left bar
// lies at 0.75 from the left.
bool Inverted(const Bar* bar)
{
    return bar->mFill == Skarrow_UIProgressBar_FillDirection_RightToLeft ||
           bar->mFill == Skarrow_UIProgressBar_FillDirection_TopToBottom;
}

// The value the rest of the class shows and returns, as opposed to the raw mValue. Failed
// conversions in ScreenToValue and LocalToValue also fall back to it, so a caller then gets the
// current reading.
float Stepped(const Bar* bar)
{
    return SkarrowUIFields::ProgressValue(bar);
}

float WidgetAlpha(Skarrow_UIWidget_t* w)
{
    return qorv::codegen::CallVirtual<float>(w, Skarrow_UIWidget_get_alpha_Slot);
}

// Sets a widget's alpha and switches its 3D collider (else its 2D collider) on exactly when the
// resulting alpha is above 0.001.
void SetWidgetAlpha(Skarrow_UIWidget_t* w, float alpha, QorvClass* collider3D, QorvClass* collider2D)
{
    // The setter goes through the virtual slot, so script code may run here and destroy the
    // widget; hence the Alive test before w is used again.
    qorv::codegen::CallVirtual<void>(w, Skarrow_UIWidget_set_alpha_Slot, alpha);
    if (!Alive(w))
        return;
    // The alpha is read back instead of reusing the argument, because an override may store
    // something else than it was given. The colliders follow what the widget reports.
    const bool on = WidgetAlpha(w) > 0.001f;
    // The 2D collider is looked up just when no live 3D one is found, so a widget carrying both
    // has its 3D collider switched and its 2D one left as it was.
    if (auto* c = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(w, collider3D); Alive(c))
        VexelEngine_Collider_set_enabled_Wrapper(c, on, nullptr);
    else if (auto* c2 = SkarrowUI::ComponentOf<VexelEngine_Behaviour_t>(w, collider2D); Alive(c2))
        VexelEngine_Behaviour_set_enabled_Wrapper(c2, on, nullptr);
}

// Runs the change list with the bar as the class-wide current one.
void RunChange(Bar* self, Skarrow_UIProgressBar_StaticFields* statics)
{
    // The destructor clears the class-wide current on normal return and on an exception alike. It
    // touches the statics and not the bar, so it still works when a callback destroys the bar.
    // Without it Start would keep seeing a non-null current and hold back the first notification
    // of later bars.
    struct Scope
    {
        Skarrow_UIProgressBar_StaticFields* s;
        ~Scope() { s->current = nullptr; }
    } scope{statics};
    statics->current = self;
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange, nullptr);
}

extern "C" void Skarrow_UIProgressBar_ctor(Bar* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIProgressBar_ctor);
    Skarrow_UIWidgetContainer_ctor(reinterpret_cast<Skarrow_UIWidgetContainer_t*>(qorv::codegen::NullCheck(self)),
                                   nullptr);
    // A new bar starts full and with an empty listener list, so set_value(1) on it changes nothing
    // and returns early.
    self->mValue = 1.0f;
    self->onChange = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t,
                                           Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
}

extern "C" VexelEngine_Transform_t* Skarrow_UIProgressBar_get_cachedTransform(Bar* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The lookup is repeated when the cached transform is no longer alive, so the field may be
    // null or stale before this call and should be read through this getter.
    if (!Alive(self->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    return self->mTrans;
}

extern "C" VexelEngine_Camera_t* Skarrow_UIProgressBar_get_cachedCamera(Bar* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The camera is chosen by the layer of the bar's object at the time of the lookup and kept for
    // as long as that camera lives. A later change of layer does not by itself start a new lookup.
    if (!Alive(self->mCam))
        self->mCam = Skarrow_PLIXTools_CameraForLayer(
            VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(self), nullptr), nullptr);
    return self->mCam;
}

extern "C" Skarrow_UIWidget_t* Skarrow_UIProgressBar_get_foregroundWidget(Bar* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFG;
}

// Only marks the bar dirty; the redraw waits for the next Update. Swapping foreground and
// background in one frame therefore costs one ForceUpdate. Assigning the same widget again marks
// nothing.
extern "C" void Skarrow_UIProgressBar_set_foregroundWidget(Bar* self, Skarrow_UIWidget_t* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mFG != value)
    {
        self->mFG = value;
        self->mIsDirty = true;
    }
}

extern "C" Skarrow_UIWidget_t* Skarrow_UIProgressBar_get_backgroundWidget(Bar* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mBG;
}

extern "C" void Skarrow_UIProgressBar_set_backgroundWidget(Bar* self, Skarrow_UIWidget_t* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mBG != value)
    {
        self->mBG = value;
        self->mIsDirty = true;
    }
}

extern "C" int32_t Skarrow_UIProgressBar_get_fillDirection(Bar* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFill;
}

// Unlike the widget setters this redraws at once, through the virtual slot, so a subclass's
// ForceUpdate sees the new direction before the call returns. It does not notify the change
// listeners, since the value stays the same.
extern "C" void Skarrow_UIProgressBar_set_fillDirection(Bar* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mFill == value)
        return;
    self->mFill = value;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIProgressBar_ForceUpdate_Slot);
}

extern "C" float Skarrow_UIProgressBar_get_value(Bar* self, const QorvMethod*)
{
    return Stepped(qorv::codegen::NullCheck(self));
}

// Clamps, stores, redraws and then notifies, in that order, so listeners find the bar already
// showing the new value. An input of 1.7 becomes 1, and on a bar already at 1 the call ends there
// without redraw or callbacks.
extern "C" void Skarrow_UIProgressBar_set_value(Bar* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIProgressBar_set_value);
    const float v = Clamp01(value);
    if (qorv::codegen::NullCheck(self)->mValue == v)
        return;
    // Without steps the shown value is the value, which differs.
    const bool stepped = self->numberOfSteps > 1;
    // The shown value has to be taken before mValue is overwritten, as it is computed from the
    // bar's fields. A bar without steps skips this work and passes 0, which is never compared.
    const float before = stepped ? Stepped(self) : 0.0f;
    // The raw value is stored even when the shown step stays the same. Small drags from OnPan can
    // thus add up inside one step until they cross into the next; returning before this store
    // would lose them.
    self->mValue = v;
    if (stepped && before == Stepped(self))
        return;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIProgressBar_ForceUpdate_Slot);
    // ForceUpdate is virtual and may destroy the bar, so its listener list is read only after this
    // test.
    if (!Alive(self))
        return;
    // The listeners first: a bar without any (most of them) asks nothing of its object, and one with
    // an empty list makes no call.
    if (self->onChange != nullptr && ChangeListOps::Count(self->onChange) > 0 &&
        Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange, nullptr) &&
        Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
        RunChange(self, Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar")));
}

// The foreground answers first, then the background; the thumb is not asked, although set_alpha
// writes to it. A bar with neither widget reports fully opaque.
extern "C" float Skarrow_UIProgressBar_get_alpha(Bar* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Alive(self->mFG))
        return WidgetAlpha(self->mFG);
    if (Alive(self->mBG))
        return WidgetAlpha(self->mBG);
    return 1.0f;
}

extern "C" void Skarrow_UIProgressBar_set_alpha(Bar* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIProgressBar_set_alpha);
    qorv::codegen::NullCheck(self);
    QorvClass* c3 = QORV_CLASS("VexelEngine.Collider");
    QorvClass* c2 = QORV_CLASS("VexelEngine.Collider2D");
    // A widget's alpha setter may be a script's override: the bar is checked again after each.
    if (Alive(self->mFG))
        SetWidgetAlpha(self->mFG, value, c3, c2);
    if (Alive(self) && Alive(self->mBG))
        SetWidgetAlpha(self->mBG, value, c3, c2);
    if (Alive(self) && Alive(self->thumb))
    {
        // The thumb field is a transform, so its widget has to be looked up on the same object. A
        // thumb without a widget keeps its alpha and its colliders.
        auto* w = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self->thumb, QORV_CLASS("Skarrow.UIWidget"));
        if (Alive(w))
            SetWidgetAlpha(w, value, c3, c2);
    }
}

extern "C" bool Skarrow_UIProgressBar_get_isHorizontal(Bar* self, const QorvMethod*)
{
    return Horizontal(qorv::codegen::NullCheck(self));
}

extern "C" bool Skarrow_UIProgressBar_get_isInverted(Bar* self, const QorvMethod*)
{
    return Inverted(qorv::codegen::NullCheck(self));
}

// Runs the two overridable hooks around the collider setup, sends one initial notification, then
// draws. Upgrade comes first so that an override can still fill in fields such as mBG before they
// are read here.
extern "C" void Skarrow_UIProgressBar_Start(Bar* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIProgressBar_Start);
    qorv::codegen::CallVirtual<void>(qorv::codegen::NullCheck(self), Skarrow_UIProgressBar_Upgrade_Slot);
    if (Alive(self->mBG))
        self->mBG->autoResizeBoxCollider = true;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIProgressBar_OnStart_Slot);
    if (!Alive(self))
        return;
    auto* statics = Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar"));
    // A non-null current means that another bar's callbacks are running right now, for example
    // when one of them created this bar. The initial notification is then left out, since
    // RunChange would replace current and clear it under the outer callback. An empty list still
    // goes through RunChange here.
    if (statics->current == nullptr && self->onChange != nullptr)
    {
        RunChange(self, statics);
        if (!Alive(self))
            return;
    }
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIProgressBar_ForceUpdate_Slot);
}

// Carries out the redraw that the widget setters asked for. ForceUpdate itself clears mIsDirty, so
// an override that does not call the base has to clear it, or the redraw repeats on each Update.
extern "C" void Skarrow_UIProgressBar_Update(Bar* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mIsDirty)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIProgressBar_ForceUpdate_Slot);
}

// Turns a screen point into a bar fraction by casting a ray through it onto the bar's plane, then
// handing the local hit point to the virtual LocalToValue. It stores nothing; a caller passes the
// result to set_value, which also clamps it.
extern "C" float Skarrow_UIProgressBar_ScreenToValue(Bar* self, Vector2f screenPos, const QorvMethod*)
{
    VexelEngine_Transform_t* t = Skarrow_UIProgressBar_get_cachedTransform(self, nullptr);
    VexelEngine_Camera_t* cam = Skarrow_UIProgressBar_get_cachedCamera(self, nullptr);
    if (!Alive(t) || !Alive(cam))
        return Stepped(self);
    const Vector3f origin = VexelEngine_Transform_get_position(t, nullptr);
    const Vector3f normal = VexelEngine_Transform_TransformDirection(t, Vector3f(0.0f, 0.0f, -1.0f), nullptr);
    const VexelEngine_Ray_t ray =
        VexelEngine_Camera_ScreenPointToRay(cam, Vector3f(screenPos.x, screenPos.y, 0.0f), nullptr);
    // The plane through the bar's position facing back; a ray parallel to it or pointing away misses.
    const float facing = Dot(ray.m_Direction, normal);
    // With the ray running along (0, 0, 1), a normal of (0, 0, -1) and the bar 10 units ahead,
    // facing is -1 and distance is -10. Their quotient is 10, the length to travel along the ray
    // to reach the plane.
    const float distance = Dot(origin - ray.m_Origin, normal);
    // The facing test has to come first, as it keeps the division from running with a divisor near
    // zero.
    if (std::fabs(facing) < 1e-6f || distance / facing < 0.0f)
        return Stepped(self);
    const Vector3f hit = ray.m_Origin + ray.m_Direction * (distance / facing);
    const Vector3f local = VexelEngine_Transform_InverseTransformPoint(t, hit, nullptr);
    // Dropping z loses nothing: the plane passes through the bar's position across its own z axis,
    // so the hit has a local z of about 0.
    return qorv::codegen::CallVirtual<float>(self, Skarrow_UIProgressBar_LocalToValue_Slot, Vector2f(local.x, local.y));
}

// Overridable hook that does nothing here; Start calls it before anything else.
extern "C" void Skarrow_UIProgressBar_Upgrade(Bar*, const QorvMethod*)
{
}

// Overridable hook that does nothing here; Start calls it before the first notification and the
// first drawing.
extern "C" void Skarrow_UIProgressBar_OnStart(Bar*, const QorvMethod*)
{
}

// Measures how far the point lies between two opposite corners of the foreground. With corners at
// x -100 and 100, a point at x 50 gives 150 / 200 = 0.75, or 0.25 when the direction is inverted.
// The result is not clamped: x 150 gives 1.25.
extern "C" float Skarrow_UIProgressBar_LocalToValue(Bar* self, Vector2f localPos, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mFG))
        return Stepped(self);
    QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(self->mFG, Skarrow_UIWidget_get_localCorners_Slot);
    if (corners == nullptr || qorv::codegen::ArrayLength(corners) < 4)
        return Stepped(self);
    const Vector3f c0 = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
    const Vector3f c2 = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
    // The corners are in the foreground's space; the point is in the bar's.
    VexelEngine_Transform_t* bar = Skarrow_UIProgressBar_get_cachedTransform(self, nullptr);
    // When the bar is its own foreground both transforms are equal and the point needs no
    // conversion. Otherwise it goes through world space, which also takes in any scale or offset
    // between the two objects.
    VexelEngine_Transform_t* fg = SkarrowUI::TransformOf(self->mFG);
    Vector3f p(localPos.x, localPos.y, 0.0f);
    if (fg != bar)
        p = VexelEngine_Transform_InverseTransformPoint(
            fg, VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(bar, p, nullptr), nullptr);
    const float span = Horizontal(self) ? c2.x - c0.x : c2.y - c0.y;
    // A foreground with no extent along the fill axis has no fraction to give, and the division
    // below would fail to yield a number.
    if (span == 0.0f)
        return Stepped(self);
    const float t = Horizontal(self) ? (p.x - c0.x) / span : (p.y - c0.y) / span;
    return Inverted(self) ? 1.0f - t : t;
}

// Redraws the bar from its shown value in three steps: the foreground's fill, the thumb's place,
// and last the hiding of an empty foreground. It sends no change notification.
extern "C" void Skarrow_UIProgressBar_ForceUpdate(Bar* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIProgressBar_ForceUpdate);
    // Cleared before the work, so that a setter called by script code during the redraw marks the
    // bar dirty again and Update picks it up.
    qorv::codegen::NullCheck(self)->mIsDirty = false;
    bool turnOff = false;
    const float v = Stepped(self);
    if (Alive(self->mFG))
    {
        auto* sprite = qorv::codegen::IsInst<Skarrow_UIBasicSprite_t>(reinterpret_cast<QorvObject*>(self->mFG),
                                                                      QORV_CLASS("Skarrow.UIBasicSprite"));
        if (sprite != nullptr && Skarrow_UIBasicSprite_get_type(sprite, nullptr) == Skarrow_UIBasicSprite_Type_Filled)
        {
            // Direction and inversion are passed on for the two straight fill types. A sprite with
            // another fill direction keeps its own setup and receives just the amount below.
            const int32_t dir = Skarrow_UIBasicSprite_get_fillDirection(sprite, nullptr);
            if (dir == Skarrow_UIBasicSprite_FillDirection_Horizontal ||
                dir == Skarrow_UIBasicSprite_FillDirection_Vertical)
            {
                Skarrow_UIBasicSprite_set_fillDirection(sprite,
                                                        Horizontal(self) ? Skarrow_UIBasicSprite_FillDirection_Horizontal
                                                                         : Skarrow_UIBasicSprite_FillDirection_Vertical,
                                                        nullptr);
                Skarrow_UIBasicSprite_set_invert(sprite, Inverted(self), nullptr);
            }
            Skarrow_UIBasicSprite_set_fillAmount(sprite, v, nullptr);
        }
        else
        {
            // The region reads as left, bottom, right, top in fractions of the widget. For a value
            // of 0.25, right-to-left gives (0.75, 0, 1, 1), its right quarter, and bottom-to-top
            // gives (0, 0, 1, 0.25), its lowest quarter.
            Vector4f region;
            switch (self->mFill)
            {
            case Skarrow_UIProgressBar_FillDirection_RightToLeft: region = Vector4f(1.0f - v, 0.0f, 1.0f, 1.0f); break;
            case Skarrow_UIProgressBar_FillDirection_BottomToTop: region = Vector4f(0.0f, 0.0f, 1.0f, v); break;
            case Skarrow_UIProgressBar_FillDirection_TopToBottom: region = Vector4f(0.0f, 1.0f - v, 1.0f, 1.0f); break;
            default: region = Vector4f(0.0f, 0.0f, v, 1.0f); break;
            }
            Skarrow_UIWidget_set_drawRegion(self->mFG, region, nullptr);
            // Switched on with each redraw, because an earlier one may have hidden the widget at
            // value 0. The filled-sprite branch leaves the enabled state alone.
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->mFG), true,
                                                      nullptr);
            turnOff = v < 0.001f;
        }
    }
    if (Alive(self->thumb) && (Alive(self->mFG) || Alive(self->mBG)))
    {
        // The thumb travels along the foreground, or along the background when the bar has no live
        // foreground.
        Skarrow_UIWidget_t* w = Alive(self->mFG) ? self->mFG : self->mBG;
        QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(w, Skarrow_UIWidget_get_localCorners_Slot);
        if (corners != nullptr && qorv::codegen::ArrayLength(corners) >= 4)
        {
            Vector3f c[4];
            for (int32_t i = 0; i < 4; ++i)
                c[i] = qorv::codegen::ArrayElement<Vector3f>(corners, i);
            const Vector4f border = qorv::codegen::CallVirtual<Vector4f>(w, Skarrow_UIWidget_get_border_Slot);
            // Moves the corners inwards by the border, so the thumb's track ends where the inner
            // area does. The signs show the layout: corner 0 is bottom left, 1 top left, 2 top
            // right, 3 bottom right, and the border holds left, bottom, right, top.
            c[0].x += border.x;
            c[1].x += border.x;
            c[2].x -= border.z;
            c[3].x -= border.z;
            c[0].y += border.y;
            c[1].y -= border.w;
            c[2].y -= border.w;
            c[3].y += border.y;
            VexelEngine_Transform_t* wt = SkarrowUI::TransformOf(w);
            for (Vector3f& corner : c)
                corner = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(wt, corner, nullptr);
            // The track runs from the low to the high edge whatever the direction, so an inverted
            // bar counts from the other end. With edges at x -100 and 100, a right-to-left bar at
            // 0.25 puts the thumb at t 0.75, which is x 50.
            const float t = Inverted(self) ? 1.0f - v : v;
            Vector3f a, b;
            if (Horizontal(self))
            {
                // The track's ends are the middles of the left and right edges for a horizontal
                // bar, and of the bottom and top edges for a vertical one, so the thumb stays
                // centred across the bar.
                a = Lerp(c[0], c[1], 0.5f);
                b = Lerp(c[2], c[3], 0.5f);
            }
            else
            {
                a = Lerp(c[0], c[3], 0.5f);
                b = Lerp(c[1], c[2], 0.5f);
            }
            Skarrow_UIProgressBar_SetThumbPosition(self, Lerp(a, b, Clamp01(t)), nullptr);
        }
    }
    // Done after the thumb is placed, so the foreground is still enabled while its corners and
    // border are read. It is tested again because the virtual calls in between may have destroyed
    // it.
    if (turnOff && Alive(self->mFG))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->mFG), false,
                                                  nullptr);
}

// Under a parent the thumb is placed in the parent's space on whole units with z 0; without one it
// takes the world position unrounded.
extern "C" void Skarrow_UIProgressBar_SetThumbPosition(Bar* self, Vector3f worldPos, const QorvMethod*)
{
    VexelEngine_Transform_t* thumb = qorv::codegen::NullCheck(self)->thumb;
    if (!Alive(thumb))
        return;
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(thumb, nullptr);
    if (!Alive(parent))
    {
        const Vector3f now = VexelEngine_Transform_get_position(thumb, nullptr);
        // Squared lengths are compared, hence the squared limit, which saves a root. A thumb
        // already in place is not written to again.
        if (SqrMagnitude(now - worldPos) > 0.00001f * 0.00001f)
            VexelEngine_Transform_set_position(thumb, worldPos, nullptr);
        return;
    }
    Vector3f local = VexelEngine_Transform_InverseTransformPoint(parent, worldPos, nullptr);
    // Rounding happens in the parent's space, so the thumb moves in steps of whole local units
    // even while the value moves smoothly.
    local = Vector3f(float(SkarrowUIRound::HalfEven(local.x)), float(SkarrowUIRound::HalfEven(local.y)), 0.0f);
    const Vector3f now = VexelEngine_Transform_get_localPosition(thumb, nullptr);
    if (SqrMagnitude(now - local) > 0.001f * 0.001f)
        VexelEngine_Transform_set_localPosition(thumb, local, nullptr);
}

extern "C" void Skarrow_UIProgressBar_OnPan(Bar* self, Vector2f delta, const QorvMethod*)
{
    if (!VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(qorv::codegen::NullCheck(self)),
                                                   nullptr))
        return;
    // Starts from the raw value and not the shown step; otherwise a stepped bar would fall back to
    // its step after each small drag and never leave it.
    float v = self->mValue;
    switch (self->mFill)
    {
    // The delta is added directly, so it counts in fractions of the whole bar, not in pixels. From
    // 0.5, a delta.x of 0.1 leads to 0.4 on a right-to-left bar and to 0.6 on a left-to-right one.
    case Skarrow_UIProgressBar_FillDirection_RightToLeft: v -= delta.x; break;
    case Skarrow_UIProgressBar_FillDirection_BottomToTop: v += delta.y; break;
    case Skarrow_UIProgressBar_FillDirection_TopToBottom: v -= delta.y; break;
    default: v += delta.x; break;
    }
    Skarrow_UIProgressBar_set_value(self, Clamp01(v), nullptr);
}
} // namespace UIProgressBarBodies
