// Skarrow.UIWidget (UIWidget.decl): size, pivot, colour and depth rules, rectangle queries, the life
// with its panel, anchoring and the per-frame geometry update; and the panel link
// (UIWidgetPanelLink.h).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/Skarrow/UI/UIWidgetChecks.h"
#include "Managed/Skarrow/UI/UIWidgetFields.h"
#include "Managed/Skarrow/UI/UIWidgetPanelLink.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/BoxCollider2D.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIWidget.usages.h"

namespace SkarrowUIPanelLink
{
namespace
{
// The table of panel calls that every widget goes through. It starts as the built-in one, and the
// pointer is kept without ownership, so an installed table must outlive its use.
const Calls* g_Installed = &PanelCalls();
}
// Passing null puts the built-in table back instead of leaving widgets without one.
void Install(const Calls* calls)
{
    g_Installed = calls != nullptr ? calls : &PanelCalls();
}
const Calls* Installed()
{
    return g_Installed;
}
} // namespace SkarrowUIPanelLink

namespace
{
using Widget = Skarrow_UIWidget_t;
using Rect = Skarrow_UIRect_t;
using Anchor = Skarrow_UIRect_AnchorPoint_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;
using Vector4List = Skarrow_BufferList_1_VexelEngine_Vector4_t;

// Values of keepAspectRatio. Free lets both sides vary and records their ratio; the other two name
// the side that leads, and the other side is computed from it.
constexpr int32_t kFree = 0;
constexpr int32_t kBasedOnWidth = 1;
constexpr int32_t kBasedOnHeight = 2;

Rect* AsRect(Widget* w)
{
    return reinterpret_cast<Rect*>(w);
}

const SkarrowUIPanelLink::Calls* Link()
{
    return SkarrowUIPanelLink::Installed();
}

// An anchor counts only when its target is a live object: a null anchor, an unset target and a
// destroyed target are all treated as no anchor on that side.
bool HasTarget(const Anchor* anchor)
{
    return anchor != nullptr && SkarrowUI::Alive(anchor->target);
}

float LerpClamped(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

VexelEngine_Transform_t* TransformOf(Widget* w)
{
    return SkarrowWidgetChecks::CachedTransform(w);
}

// Asked through the virtual slot, so a subclass that needs a larger minimum is respected by the
// setters, SetRect and OnAnchor.
int32_t MinWidth(Widget* w)
{
    return qorv::codegen::CallVirtual<int32_t>(w, Skarrow_UIWidget_get_minWidth_Slot);
}

int32_t MinHeight(Widget* w)
{
    return qorv::codegen::CallVirtual<int32_t>(w, Skarrow_UIWidget_get_minHeight_Slot);
}

// Goes through the slot so that a subclass's own version of the call runs, not just the one below.
void MarkAsChangedVirtual(Widget* w)
{
    qorv::codegen::CallVirtual<void>(w, Skarrow_UIWidget_MarkAsChanged_Slot);
}

using SkarrowWidgetChecks::ActiveAndEnabled;
using SkarrowWidgetChecks::HasVertices;

bool IsPlaying()
{
    return VexelEngine_Application_get_isPlaying_Wrapper(nullptr);
}

int32_t FrameCount()
{
    return VexelEngine_Time_get_frameCount_Wrapper(nullptr);
}

// The local rectangle (x0, y0, x1, y1) around the pivot.
struct LocalBox
{
    // Left, bottom, right and top in the widget's own space, where the pivot is the origin.
    float x0, y0, x1, y1;
};
// Inline: returned through the stack its four floats are read back wider than they were written,
// which stalls the load on the widget's per-frame fill.
[[gnu::always_inline]] inline LocalBox BoxOf(Widget* w)
{
    const SkarrowWidgetChecks::PivotFractions o = SkarrowWidgetChecks::PivotFraction(w->mPivot);
    LocalBox box;
    box.x0 = -o.x * float(w->mWidth);
    box.y0 = -o.y * float(w->mHeight);
    box.x1 = box.x0 + float(w->mWidth);
    box.y1 = box.y0 + float(w->mHeight);
    return box;
}

// Gives a reference into mCorners, the one array shared by the local corners, the world corners
// and GetSides. Each of those overwrites what the previous one returned, so a caller must copy the
// points it wants to keep.
Vector3f& Corner(Widget* w, int i)
{
    return qorv::codegen::ArrayElement<Vector3f>(w->mCorners, i);
}

// The four numbers are offsets of the edges, not sizes: a positive right value moves the right
// edge outwards, while a positive left value moves the left edge inwards.
void Expand(Widget* w, float left, float bottom, float right, float top)
{
    Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single(w, left, bottom, right, top, nullptr);
}

float OwnAlpha(Widget* w)
{
    return qorv::codegen::CallVirtual<float>(w, Skarrow_UIRect_get_alpha_Slot);
}

// Multiplies the widget's own alpha by the final alpha of its parent rectangle, which in turn may
// ask its own parent. A parent at 0.5 and an own alpha of 0.8 give 0.4. Without a live parent the
// own alpha is the result.
float ParentFinalAlpha(Widget* w, int32_t frame, float own)
{
    Rect* parent = Skarrow_UIRect_get_parent(AsRect(w), nullptr);
    if (!SkarrowUI::Alive(parent))
        return own;
    return qorv::codegen::CallVirtual<float>(parent, Skarrow_UIRect_CalculateFinalAlpha_Slot, frame) * own;
}

// The widget's local points (x0, y0, 0) and (x1, y1, 0) in its panel's space.
void PanelCorners(Widget* w, Vector3f& v0, Vector3f& v1)
{
    const LocalBox box = BoxOf(w);
    VexelEngine_Transform_t* t = TransformOf(w);
    v0 = VexelEngine_Transform_TransformPoint_Single_Single_Single(t, box.x0, box.y0, 0.0f, nullptr);
    v1 = VexelEngine_Transform_TransformPoint_Single_Single_Single(t, box.x1, box.y1, 0.0f, nullptr);
    // Without a live panel the two points stay in world space.
    if (Link() != nullptr && SkarrowUI::Alive(w->panel))
    {
        const Matrix4x4f m = Link()->worldToLocal(w->panel);
        v0 = m.MultiplyPoint3(v0);
        v1 = m.MultiplyPoint3(v1);
    }
}

// Callers compare the square with a squared tolerance, which saves the root.
float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Builds the matrix at most once per frame number. Code that knows the transform has moved sets
// mMatrixFrame to -1, which makes the next call build it again even within the same frame.
void RefreshLocalToPanel(Widget* w, int32_t frame)
{
    if (w->mMatrixFrame == frame)
        return;
    const Matrix4x4f toWorld = VexelEngine_Transform_get_localToWorldMatrix(TransformOf(w), nullptr);
    const Matrix4x4f toPanel =
        Link() != nullptr && SkarrowUI::Alive(w->panel) ? Link()->worldToLocal(w->panel) : Matrix4x4f::identity;
    // The right-hand matrix applies first: a local point goes to world space and then into the
    // panel. With no live panel the left one is the identity, so the result is plain
    // local-to-world.
    w->mLocalToPanel = toPanel * toWorld;
    w->mMatrixFrame = frame;
}

bool GenerateNormals(Widget* w)
{
    return Link() != nullptr && SkarrowUI::Alive(w->panel) && Link()->generateNormals(w->panel);
}

// Asks the panel for a visibility test only when the answer can matter: the widget hides off
// screen, or the panel reports cumulative clipping. Otherwise, and also without a panel, the
// widget counts as visible.
bool ByPanel(Widget* w)
{
    if (Link() == nullptr || !SkarrowUI::Alive(w->panel))
        return true;
    if (w->hideIfOffScreen || Link()->hasCumulativeClipping(w->panel))
        return Link()->isVisible(w->panel, w);
    return true;
}
} // namespace

// --- construction ------------------------------------------------------------------------------------

extern "C" void Skarrow_UIWidget_ctor(Widget* self, const QorvMethod*)
{
    // Sets the defaults of a new widget: white, centred, 100x100, with a full draw region. OnInit
    // relies on the 100x100 default to recognise a widget whose size was never set.
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_ctor);
    qorv::codegen::NullCheck(self);
    self->mColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->mPivot = Skarrow_UIWidget_Pivot_Center;
    self->mWidth = 100;
    self->mHeight = 100;
    self->aspectRatio = 1.0f;
    // The geometry object is created here and reused for the widget's fills: UpdateGeometry clears
    // it and fills it again instead of making a new one.
    self->geometry = qorv::codegen::New<Skarrow_UIGeometry_t>(QORV_CLASS("Skarrow.UIGeometry"));
    Skarrow_UIGeometry_ctor(self->geometry, nullptr);
    self->fillGeometry = true;
    self->mPlayMode = true;
    self->mDrawRegion = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    self->mLocalToPanel = Matrix4x4f::zero;
    self->mIsVisibleByAlpha = true;
    self->mIsVisibleByPanel = true;
    self->mIsInFront = true;
    // Four places, one for each corner or side; the rectangle queries write into this array and
    // allocate nothing.
    self->mCorners = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Vector3"), 4);
    // Frame numbers are not negative, so -1 matches no frame and forces the first alpha and matrix
    // to be computed.
    self->mAlphaFrameID = -1;
    self->mMatrixFrame = -1;
    // The base constructor runs after the field values are set, as is usual for managed field
    // initialisers.
    Skarrow_UIRect_ctor(AsRect(self), nullptr);
}

// --- colour and alpha --------------------------------------------------------------------------------

extern "C" ColorRGBAf Skarrow_UIWidget_get_color(Widget* self, const QorvMethod*)
{
    return SkarrowUIFields::Color(self);
}

extern "C" void Skarrow_UIWidget_set_color(Widget* self, ColorRGBAf value, const QorvMethod*)
{
    // This is a reference to the stored colour, not a copy. The alpha comparison below therefore
    // has to come before the assignment; after it, the two values would be equal and the change
    // would go unnoticed.
    const ColorRGBAf& c = qorv::codegen::NullCheck(self)->mColor;
    if (c.r == value.r && c.g == value.g && c.b == value.b && c.a == value.a)
        return;
    const bool alphaChanged = c.a != value.a;
    self->mColor = value;
    // The flag asks for the children to be included. Alpha is multiplied down the hierarchy, so a
    // new alpha concerns them, while a change of red, green or blue concerns this widget alone.
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_Invalidate_Slot, alphaChanged);
}

extern "C" float Skarrow_UIWidget_get_alpha(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mColor.a;
}

extern "C" void Skarrow_UIWidget_set_alpha(Widget* self, float value, const QorvMethod*)
{
    // An equal value ends here, so code may set the same alpha every frame without causing a
    // rebuild.
    if (qorv::codegen::NullCheck(self)->mColor.a == value)
        return;
    self->mColor.a = value;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_Invalidate_Slot, true);
}

extern "C" bool Skarrow_UIWidget_get_isVisible(Widget* self, const QorvMethod*)
{
    return SkarrowWidgetChecks::IsVisible(qorv::codegen::NullCheck(self));
}

extern "C" bool Skarrow_UIWidget_get_hasVertices(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The geometry may be null here, which counts as having no vertices.
    return self->geometry != nullptr && HasVertices(self->geometry);
}

// --- pivot, depth, size ------------------------------------------------------------------------------

extern "C" int32_t Skarrow_UIWidget_get_rawPivot(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mPivot;
}

extern "C" void Skarrow_UIWidget_set_rawPivot(Widget* self, int32_t value, const QorvMethod*)
{
    // Changes the pivot without touching the transform: the object stays where it is and the
    // rectangle shifts around it. set_pivot does the opposite and moves the object so that the
    // rectangle stays.
    if (qorv::codegen::NullCheck(self)->mPivot == value)
        return;
    self->mPivot = value;
    if (self->autoResizeBoxCollider)
        Skarrow_UIWidget_ResizeCollider(self, nullptr);
    MarkAsChangedVirtual(self);
}

extern "C" int32_t Skarrow_UIWidget_get_pivot(Widget* self, const QorvMethod*)
{
    return SkarrowUIFields::Pivot(self);
}

extern "C" void Skarrow_UIWidget_set_pivot(Widget* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mPivot == value)
        return;
    // Copied by value on purpose. Both corner queries can return the same shared array, so a
    // reference would show the new corner after the second call and the difference would be zero.
    const Vector3f before = qorv::codegen::ArrayElement<Vector3f>(
        qorv::codegen::CallVirtual<QorvArray*>(self, Skarrow_UIRect_get_worldCorners_Slot), 0);
    self->mPivot = value;
    self->mChanged = true;
    const Vector3f after = qorv::codegen::ArrayElement<Vector3f>(
        qorv::codegen::CallVirtual<QorvArray*>(self, Skarrow_UIRect_get_worldCorners_Slot), 0);
    VexelEngine_Transform_t* t = TransformOf(self);
    // Kept aside because a world-space move under a rotated parent can alter the local z as well.
    const float localZ = VexelEngine_Transform_get_localPosition(t, nullptr).z;
    Vector3f world = VexelEngine_Transform_get_position(t, nullptr);
    // Moves the object by the distance the bottom-left corner jumped. For an unscaled 100 wide
    // widget going from a left to a centred pivot, the corner goes from 0 to -50, so the object
    // moves by +50 and the corner is back in place.
    world.x += before.x - after.x;
    world.y += before.y - after.y;
    VexelEngine_Transform_set_position(t, world, nullptr);
    Vector3f local = VexelEngine_Transform_get_localPosition(t, nullptr);
    // Local x and y are rounded to whole units, so the corner can end up a fraction away from
    // where it was. The depth is put back exactly as it was.
    local.x = float(SkarrowUIRound::HalfEven(local.x));
    local.y = float(SkarrowUIRound::HalfEven(local.y));
    local.z = localZ;
    VexelEngine_Transform_set_localPosition(t, local, nullptr);
}

extern "C" int32_t Skarrow_UIWidget_get_depth(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mDepth;
}

extern "C" void Skarrow_UIWidget_set_depth(Widget* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mDepth == value)
        return;
    // One table is used for the whole change, so that removal and addition go to the same panel
    // code.
    const SkarrowUIPanelLink::Calls* link = Link();
    if (link != nullptr && SkarrowUI::Alive(self->panel))
        link->removeWidget(self->panel, self);
    self->mDepth = value;
    if (link != nullptr && SkarrowUI::Alive(self->panel))
    {
        link->addWidget(self->panel, self);
        // Outside play mode the panel is sorted and its draw calls are rebuilt at once, so the new
        // order does not wait for a later update.
        if (!IsPlaying() && SkarrowUI::Alive(self->panel))
        {
            link->sortWidgets(self->panel);
            link->rebuildAllDrawCalls(self->panel);
        }
    }
}

extern "C" int32_t Skarrow_UIWidget_get_raycastDepth(Widget* self, const QorvMethod*)
{
    // A query with a side effect: a widget without a live panel first tries to get one, since the
    // panel's depth is part of the answer.
    if (!SkarrowUI::Alive(qorv::codegen::NullCheck(self)->panel))
        Skarrow_UIWidget_CreatePanel(self, nullptr);
    if (Link() != nullptr && SkarrowUI::Alive(self->panel))
        return self->mDepth + Link()->depth(self->panel) * 1000;
    return self->mDepth;
}

extern "C" Vector2f Skarrow_UIWidget_get_pivotOffset(Widget* self, const QorvMethod*)
{
    return Skarrow_PLIXMath_PivotFraction(qorv::codegen::NullCheck(self)->mPivot, nullptr);
}

extern "C" int32_t Skarrow_UIWidget_get_width(Widget* self, const QorvMethod*)
{
    return SkarrowUIFields::Width(self);
}

extern "C" int32_t Skarrow_UIWidget_get_height(Widget* self, const QorvMethod*)
{
    return SkarrowUIFields::Height(self);
}

extern "C" void Skarrow_UIWidget_set_width(Widget* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The request is raised to the minimum before it is compared, so asking for 0 on a widget
    // already at its minimum width changes nothing.
    const int32_t least = MinWidth(self);
    if (value < least)
        value = least;
    // When height leads the aspect ratio, the width is a derived value and a request to set it is
    // ignored.
    if (value == self->mWidth || self->keepAspectRatio == kBasedOnHeight)
        return;
    // Without horizontal anchors the size is simply stored. With them, OnAnchor derives the width
    // from the edges on each pass, so a stored width would be overwritten; the edges are moved
    // instead.
    if (!Skarrow_UIRect_get_isAnchoredHorizontally(AsRect(self), nullptr))
    {
        Skarrow_UIWidget_SetDimensions(self, value, self->mHeight, nullptr);
        return;
    }
    const int32_t d = value - self->mWidth;
    // Pivots are numbered row by row in threes, so the remainder is the column: 0 left, 1 middle,
    // 2 right. The edge at the pivot stays and the opposite one moves.
    const int32_t column = self->mPivot % 3;
    if (HasTarget(self->leftAnchor) && HasTarget(self->rightAnchor))
    {
        if (column == 0)
            Expand(self, 0.0f, 0.0f, float(d), 0.0f);
        else if (column == 2)
            Expand(self, float(self->mWidth - value), 0.0f, 0.0f, 0.0f);
        else
        {
            // A middle pivot moves both edges by the same whole amount, so the change is made even
            // by rounding it down. From 100 to 107, d is 7 and even is 6, which is 3 on each side
            // and a width of 106. From 100 to 99, d is -1 and even is -2, which gives 98. A growth
            // of 1 does nothing.
            const int32_t even = d & ~1;
            if (even != 0)
                Expand(self, float(-even / 2), 0.0f, float(even / 2), 0.0f);
        }
    }
    else if (HasTarget(self->leftAnchor))
        Expand(self, 0.0f, 0.0f, float(d), 0.0f);
    else
        Expand(self, float(self->mWidth - value), 0.0f, 0.0f, 0.0f);
}

extern "C" void Skarrow_UIWidget_set_height(Widget* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t least = MinHeight(self);
    if (value < least)
        value = least;
    // Mirrors set_width: when width leads the aspect ratio, the height is derived and cannot be
    // set directly.
    if (value == self->mHeight || self->keepAspectRatio == kBasedOnWidth)
        return;
    if (!Skarrow_UIRect_get_isAnchoredVertically(AsRect(self), nullptr))
    {
        Skarrow_UIWidget_SetDimensions(self, self->mWidth, value, nullptr);
        return;
    }
    const int32_t d = value - self->mHeight;
    // Dividing by three gives the row: 0 top, 1 middle, 2 bottom. With a top pivot the bottom edge
    // moves, with a bottom pivot the top edge moves.
    const int32_t row = self->mPivot / 3;
    if (HasTarget(self->bottomAnchor) && HasTarget(self->topAnchor))
    {
        if (row == 0)
            Expand(self, 0.0f, float(self->mHeight - value), 0.0f, 0.0f);
        else if (row == 2)
            Expand(self, 0.0f, 0.0f, 0.0f, float(d));
        else
        {
            // Same even split as for the width: from 50 to 55, d is 5 and even is 4, so each edge
            // moves by 2 and the height becomes 54.
            const int32_t even = d & ~1;
            if (even != 0)
                Expand(self, 0.0f, float(-even / 2), 0.0f, float(even / 2));
        }
    }
    else if (HasTarget(self->bottomAnchor))
        Expand(self, 0.0f, 0.0f, 0.0f, float(d));
    else
        Expand(self, 0.0f, float(self->mHeight - value), 0.0f, 0.0f);
}

extern "C" void Skarrow_UIWidget_SetDimensions(Widget* self, int32_t w, int32_t h, const QorvMethod*)
{
    // Stores a size directly, with no minimum applied; set_width and set_height have raised their
    // value before they call this. In the free mode 200x100 also records a ratio of 2. If height
    // leads with that ratio, a call with any width and height 60 stores 120x60.
    if (qorv::codegen::NullCheck(self)->mWidth == w && self->mHeight == h)
        return;
    self->mWidth = w;
    self->mHeight = h;
    // A height of 0 has no ratio: the last one stays rather than becoming infinite or undefined.
    if (self->keepAspectRatio == kFree)
    {
        if (h != 0)
            self->aspectRatio = float(w) / float(h);
    }
    else if (self->keepAspectRatio == kBasedOnHeight)
        self->mWidth = SkarrowUIRound::HalfEven(float(h) * self->aspectRatio);
    else if (self->keepAspectRatio == kBasedOnWidth)
        self->mHeight = SkarrowUIRound::HalfEven(float(w) / self->aspectRatio);
    // Makes the next UpdateTransform take the panel corners afresh and call the change callback,
    // even though the transform itself has not moved.
    self->mMoved = true;
    // The collider follows before the change is announced, so code reacting to the mark finds both
    // in step.
    if (self->autoResizeBoxCollider)
        Skarrow_UIWidget_ResizeCollider(self, nullptr);
    MarkAsChangedVirtual(self);
}

extern "C" Vector4f Skarrow_UIWidget_get_drawRegion(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mDrawRegion;
}

extern "C" void Skarrow_UIWidget_set_drawRegion(Widget* self, Vector4f value, const QorvMethod*)
{
    const Vector4f& r = qorv::codegen::NullCheck(self)->mDrawRegion;
    // The comparison is exact, so a repeated value costs neither a collider update nor a refill.
    if (r.x == value.x && r.y == value.y && r.z == value.z && r.w == value.w)
        return;
    self->mDrawRegion = value;
    if (self->autoResizeBoxCollider)
        Skarrow_UIWidget_ResizeCollider(self, nullptr);
    MarkAsChangedVirtual(self);
}

extern "C" bool Skarrow_UIWidget_get_isVisibleByAlpha(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mIsVisibleByAlpha;
}

extern "C" bool Skarrow_UIWidget_get_isVisibleByPanel(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mIsVisibleByPanel;
}

extern "C" bool Skarrow_UIWidget_get_isInFront(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mIsInFront;
}

extern "C" int32_t Skarrow_UIWidget_get_matrixFrame(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMatrixFrame;
}

extern "C" Matrix4x4f Skarrow_UIWidget_get_localToPanel(Widget* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mLocalToPanel;
}

// --- rectangle queries -------------------------------------------------------------------------------

extern "C" QorvArray* Skarrow_UIWidget_get_localCorners(Widget* self, const QorvMethod*)
{
    const LocalBox b = BoxOf(qorv::codegen::NullCheck(self));
    // Corners run bottom left, top left, top right, bottom right. Code below relies on this order,
    // above all on 0 and 2 being opposite corners.
    Corner(self, 0) = Vector3f(b.x0, b.y0, 0.0f);
    Corner(self, 1) = Vector3f(b.x0, b.y1, 0.0f);
    Corner(self, 2) = Vector3f(b.x1, b.y1, 0.0f);
    Corner(self, 3) = Vector3f(b.x1, b.y0, 0.0f);
    return self->mCorners;
}

extern "C" QorvArray* Skarrow_UIWidget_get_worldCorners(Widget* self, const QorvMethod*)
{
    const LocalBox b = BoxOf(qorv::codegen::NullCheck(self));
    VexelEngine_Transform_t* t = TransformOf(self);
    // Same corner order as the local query, with each point taken to world space by the widget's
    // transform, so rotation and scale are included.
    const float xs[4] = {b.x0, b.x0, b.x1, b.x1};
    const float ys[4] = {b.y0, b.y1, b.y1, b.y0};
    for (int i = 0; i < 4; ++i)
        Corner(self, i) = VexelEngine_Transform_TransformPoint_Single_Single_Single(t, xs[i], ys[i], 0.0f, nullptr);
    return self->mCorners;
}

extern "C" Vector2f Skarrow_UIWidget_get_localSize(Widget* self, const QorvMethod*)
{
    // Asked through the slot, so a subclass with its own corners gets a size that matches them.
    // The points are copied out of the array and nothing is kept.
    QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(qorv::codegen::NullCheck(self),
                                                               Skarrow_UIRect_get_localCorners_Slot);
    const Vector3f c0 = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
    const Vector3f c2 = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
    return Vector2f(c2.x - c0.x, c2.y - c0.y);
}

extern "C" Vector3f Skarrow_UIWidget_get_localCenter(Widget* self, const QorvMethod*)
{
    QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(qorv::codegen::NullCheck(self),
                                                               Skarrow_UIRect_get_localCorners_Slot);
    const Vector3f c0 = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
    const Vector3f c2 = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
    // The midpoint of two opposite corners. It equals the pivot's origin only for a centred pivot:
    // a 100x50 widget with its origin at the bottom left has its centre at (50, 25).
    return Vector3f((c0.x + c2.x) * 0.5f, (c0.y + c2.y) * 0.5f, (c0.z + c2.z) * 0.5f);
}

extern "C" Vector3f Skarrow_UIWidget_get_worldCenter(Widget* self, const QorvMethod*)
{
    // The centre is found in local space and then transformed, so it follows the object's rotation
    // and scale.
    const Vector3f c = Skarrow_UIWidget_get_localCenter(self, nullptr);
    return VexelEngine_Transform_TransformPoint_Single_Single_Single(TransformOf(self), c.x, c.y, c.z, nullptr);
}

extern "C" Vector4f Skarrow_UIWidget_get_drawingDimensions(Widget* self, const QorvMethod*)
{
    const LocalBox b = BoxOf(qorv::codegen::NullCheck(self));
    const Vector4f& r = self->mDrawRegion;
    // The draw region holds fractions of the rectangle: left, bottom, right, top. The default ends
    // take the box edge as it stands, which avoids rounding in the interpolation. With a box from
    // -50 to 50, a region of 0.25 to 0.75 gives -25 to 25; fractions outside 0..1 stop at the
    // edge.
    const float x = r.x == 0.0f ? b.x0 : LerpClamped(b.x0, b.x1, r.x);
    const float y = r.y == 0.0f ? b.y0 : LerpClamped(b.y0, b.y1, r.y);
    const float z = r.z == 1.0f ? b.x1 : LerpClamped(b.x0, b.x1, r.z);
    const float w = r.w == 1.0f ? b.y1 : LerpClamped(b.y0, b.y1, r.w);
    // The result leaves in two register halves: it is put together in one vector store, so that
    // the two loads that read it back are forwarded from that store instead of stalling on four
    // narrower ones.
    return SkarrowWidgetChecks::PackedVector4(x, y, z, w);
}

extern "C" QorvArray* Skarrow_UIWidget_GetSides(Widget* self, VexelEngine_Transform_t* relativeTo, const QorvMethod*)
{
    const LocalBox b = BoxOf(qorv::codegen::NullCheck(self));
    const float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    VexelEngine_Transform_t* t = TransformOf(self);
    // Midpoints of the sides, in the order left, top, right, bottom. The anchor code depends on
    // it: it reads x from sides 0 and 2 and y from sides 3 and 1.
    const float xs[4] = {b.x0, cx, b.x1, cx};
    const float ys[4] = {cy, b.y1, cy, b.y0};
    const bool relative = SkarrowUI::Alive(relativeTo);
    for (int i = 0; i < 4; ++i)
    {
        Vector3f p = VexelEngine_Transform_TransformPoint_Single_Single_Single(t, xs[i], ys[i], 0.0f, nullptr);
        // With a live reference transform the points end in its local space, otherwise they stay
        // in world space.
        if (relative)
            p = VexelEngine_Transform_InverseTransformPoint(relativeTo, p, nullptr);
        Corner(self, i) = p;
    }
    return self->mCorners;
}

namespace
{
AABB BoundsOver(const Vector3f* points)
{
    // Starts from the first point rather than from zero, so a rectangle far from the origin does
    // not get a box stretched to it.
    Vector3f lo = points[0], hi = points[0];
    for (int i = 1; i < 4; ++i)
    {
        lo = Vector3f(std::fmin(lo.x, points[i].x), std::fmin(lo.y, points[i].y), std::fmin(lo.z, points[i].z));
        hi = Vector3f(std::fmax(hi.x, points[i].x), std::fmax(hi.y, points[i].y), std::fmax(hi.z, points[i].z));
    }
    // The box is given as a centre and half sizes: points from x -50 to 50 give centre 0 and half
    // size 50.
    return AABB(Vector3f((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f),
                Vector3f((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f));
}
} // namespace

extern "C" AABB Skarrow_UIWidget_CalculateBounds(Widget* self, const QorvMethod*)
{
    // A null parent selects the local branch, so the bounds come out in the widget's own space.
    return Skarrow_UIWidget_CalculateBounds_VexelEngine_Transform(self, nullptr, nullptr);
}

extern "C" AABB Skarrow_UIWidget_CalculateBounds_VexelEngine_Transform(Widget* self,
                                                                      VexelEngine_Transform_t* relativeParent,
                                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Vector3f points[4];
    // No parent, or a destroyed one, means bounds in the widget's own space, without its scale or
    // rotation.
    if (!SkarrowUI::Alive(relativeParent))
    {
        QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(self, Skarrow_UIRect_get_localCorners_Slot);
        for (int i = 0; i < 4; ++i)
            points[i] = qorv::codegen::ArrayElement<Vector3f>(corners, i);
        return BoundsOver(points);
    }
    // Corners go from world space into the parent's space one by one. The box is then built around
    // all four, since a widget rotated against the parent has its extremes at different corners.
    const Matrix4x4f toParent = VexelEngine_Transform_get_worldToLocalMatrix(relativeParent, nullptr);
    QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(self, Skarrow_UIRect_get_worldCorners_Slot);
    for (int i = 0; i < 4; ++i)
        points[i] = toParent.MultiplyPoint3(qorv::codegen::ArrayElement<Vector3f>(corners, i));
    return BoundsOver(points);
}

extern "C" void Skarrow_UIWidget_SetRect(Widget* self, float x, float y, float width, float height, const QorvMethod*)
{
    const Vector2f o = Skarrow_UIWidget_get_pivotOffset(qorv::codegen::NullCheck(self), nullptr);
    // x and y name the lower left corner, while the transform sits at the pivot, so the pivot's
    // place inside the rectangle is what gets stored as the position.
    const float px = LerpClamped(x, x + width, o.x);
    const float py = LerpClamped(y, y + height, o.y);
    int32_t fw = SkarrowUIRound::HalfUp(width);
    int32_t fh = SkarrowUIRound::HalfUp(height);
    // A centred pivot needs an even size so that both halves are whole numbers. A requested width
    // of 101 becomes 100.
    if (o.x == 0.5f)
        fw &= ~1;
    if (o.y == 0.5f)
        fh &= ~1;
    VexelEngine_Transform_t* t = TransformOf(self);
    const Vector3f at = VexelEngine_Transform_get_localPosition(t, nullptr);
    // The position is rounded to whole units and z is kept. For x 10, width 100 and a centred
    // pivot, px is 60.
    VexelEngine_Transform_set_localPosition(
        t, Vector3f(std::floor(px + 0.5f), std::floor(py + 0.5f), at.z), nullptr);
    if (fw < MinWidth(self))
        fw = MinWidth(self);
    if (fh < MinHeight(self))
        fh = MinHeight(self);
    // The setters keep their own rules: the side derived from the aspect ratio ignores its call,
    // and an anchored axis moves its edges instead of storing a size.
    Skarrow_UIWidget_set_width(self, fw, nullptr);
    Skarrow_UIWidget_set_height(self, fh, nullptr);
    if (!Skarrow_UIRect_get_isAnchored(AsRect(self), nullptr))
        return;
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(TransformOf(self), nullptr);
    // Each side with a live target has its anchor set to the requested edge in the parent's space.
    // OnAnchor computes the rectangle from the anchors, so the new one has to be written there
    // too. Sides without a target are left alone.
    if (HasTarget(self->leftAnchor))
        Skarrow_UIRect_AnchorPoint_SetHorizontal(self->leftAnchor, parent, x, nullptr);
    if (HasTarget(self->rightAnchor))
        Skarrow_UIRect_AnchorPoint_SetHorizontal(self->rightAnchor, parent, x + width, nullptr);
    if (HasTarget(self->bottomAnchor))
        Skarrow_UIRect_AnchorPoint_SetVertical(self->bottomAnchor, parent, y, nullptr);
    if (HasTarget(self->topAnchor))
        Skarrow_UIRect_AnchorPoint_SetVertical(self->topAnchor, parent, y + height, nullptr);
}

// --- materials, sizes and colliders ------------------------------------------------------------------

namespace
{
[[noreturn]] void ThrowNotImplemented(QorvObject* self, QorvClass* exceptionClass, const QorvMethod* ctor,
                                      const char* what)
{
    // The message starts with the name of the object's actual class, so an error from a subclass
    // names that subclass.
    const std::string message = std::string(qorv::vm::Class::GetName(self->klass)) + what;
    QorvObject* error = qorv::codegen::New(exceptionClass);
    qorv::codegen::CallMethod<void>(ctor, error, qorv::codegen::NewString(message.c_str()));
    qorv::codegen::Throw(error);
}
} // namespace

extern "C" VexelEngine_Material_t* Skarrow_UIWidget_get_material(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The base widget has no material. Its texture and shader are therefore null as well, and
    // UpdateGeometry fills nothing until a subclass supplies a shader.
    return nullptr;
}

extern "C" void Skarrow_UIWidget_set_material(Widget* self, VexelEngine_Material_t*, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_set_material);
    ThrowNotImplemented(reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)),
                        QORV_CLASS("System.NotImplementedException"),
                        QORV_METHOD("System.NotImplementedException::.ctor(System.String)"),
                        ": the material cannot be set on this widget");
}

extern "C" VexelEngine_Texture_t* Skarrow_UIWidget_get_mainTexture(Widget* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_get_mainTexture);
    // Read through the virtual material, so a subclass that overrides only the material gets its
    // texture here as well.
    auto* material = qorv::codegen::CallVirtual<VexelEngine_Material_t*>(qorv::codegen::NullCheck(self),
                                                                         Skarrow_UIWidget_get_material_Slot);
    // A missing or destroyed material gives null instead of an error.
    if (!SkarrowUI::Alive(material))
        return nullptr;
    return qorv::codegen::CallMethod<VexelEngine_Texture_t*>(QORV_METHOD("VexelEngine.Material::get_mainTexture"),
                                                             material);
}

extern "C" void Skarrow_UIWidget_set_mainTexture(Widget* self, VexelEngine_Texture_t*, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_set_mainTexture);
    ThrowNotImplemented(reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)),
                        QORV_CLASS("System.NotImplementedException"),
                        QORV_METHOD("System.NotImplementedException::.ctor(System.String)"),
                        ": the main texture cannot be set on this widget");
}

extern "C" VexelEngine_Shader_t* Skarrow_UIWidget_get_shader(Widget* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_get_shader);
    auto* material = qorv::codegen::CallVirtual<VexelEngine_Material_t*>(qorv::codegen::NullCheck(self),
                                                                         Skarrow_UIWidget_get_material_Slot);
    // Null here makes UpdateGeometry treat the widget as having nothing to draw.
    if (!SkarrowUI::Alive(material))
        return nullptr;
    return qorv::codegen::CallMethod<VexelEngine_Shader_t*>(QORV_METHOD("VexelEngine.Material::get_shader"), material);
}

extern "C" void Skarrow_UIWidget_set_shader(Widget* self, VexelEngine_Shader_t*, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_set_shader);
    ThrowNotImplemented(reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)),
                        QORV_CLASS("System.NotImplementedException"),
                        QORV_METHOD("System.NotImplementedException::.ctor(System.String)"),
                        ": the shader cannot be set on this widget");
}

extern "C" Vector2f Skarrow_UIWidget_get_relativeSize(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Vector2f(1.0f, 1.0f);
}

extern "C" int32_t Skarrow_UIWidget_get_minWidth(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The smallest width accepted by the setters and by anchoring. It is even, so a centred pivot
    // can still split it into whole halves.
    return 2;
}

extern "C" int32_t Skarrow_UIWidget_get_minHeight(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return 2;
}

extern "C" Vector4f Skarrow_UIWidget_get_border(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The base widget has no border, and the setter below drops its value without an error, unlike
    // the material, texture and shader setters.
    return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

extern "C" void Skarrow_UIWidget_set_border(Widget* self, Vector4f, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" bool Skarrow_UIWidget_get_hasBoxCollider(Widget* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_get_hasBoxCollider);
    qorv::codegen::NullCheck(self);
    // The 2D collider is looked up only when no live 3D one is found.
    if (SkarrowUI::Alive(SkarrowUI::ComponentOf<QorvObject>(self, QORV_CLASS("VexelEngine.BoxCollider"))))
        return true;
    return SkarrowUI::Alive(SkarrowUI::ComponentOf<QorvObject>(self, QORV_CLASS("VexelEngine.BoxCollider2D")));
}

extern "C" void Skarrow_UIWidget_ResizeCollider(Widget* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWidget_ResizeCollider);
    // An inactive widget keeps its collider as it is.
    if (!Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(
            reinterpret_cast<VexelEngine_Behaviour_t*>(qorv::codegen::NullCheck(self)), nullptr))
        return;
    // The collider covers the drawn rectangle in the object's own space; its depth stays.
    const Vector4f d = qorv::codegen::CallVirtual<Vector4f>(self, Skarrow_UIWidget_get_drawingDimensions_Slot);
    const Vector3f center((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0.0f);
    auto* box = SkarrowUI::ComponentOf<VexelEngine_BoxCollider_t>(self, QORV_CLASS("VexelEngine.BoxCollider"));
    if (SkarrowUI::Alive(box))
    {
        // Size and centre are read first because only x and y are replaced; the thickness and the
        // z offset come from the existing collider. Drawn edges (-50, -25, 50, 25) give centre (0,
        // 0) and size 100x50.
        const Vector3f size = VexelEngine_BoxCollider_get_size(box, nullptr);
        const Vector3f at = VexelEngine_BoxCollider_get_center(box, nullptr);
        VexelEngine_BoxCollider_set_center(box, Vector3f(center.x, center.y, at.z), nullptr);
        VexelEngine_BoxCollider_set_size(box, Vector3f(d.z - d.x, d.w - d.y, size.z), nullptr);
        return;
    }
    auto* box2D = SkarrowUI::ComponentOf<VexelEngine_BoxCollider2D_t>(self, QORV_CLASS("VexelEngine.BoxCollider2D"));
    if (SkarrowUI::Alive(box2D))
        VexelEngine_BoxCollider2D_set_size(box2D, Vector2f(d.z - d.x, d.w - d.y), nullptr);
}

// --- ordering ----------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_UIWidget_PanelCompareFunc(Widget* left, Widget* right, const QorvMethod*)
{
    qorv::codegen::NullCheck(left);
    qorv::codegen::NullCheck(right);
    // Lower depth comes first. At equal depth widgets are grouped by material, so those sharing
    // one end up next to each other in a sorted list.
    if (left->mDepth < right->mDepth)
        return -1;
    if (left->mDepth > right->mDepth)
        return 1;
    auto* leftMat = qorv::codegen::CallVirtual<VexelEngine_Material_t*>(left, Skarrow_UIWidget_get_material_Slot);
    auto* rightMat = qorv::codegen::CallVirtual<VexelEngine_Material_t*>(right, Skarrow_UIWidget_get_material_Slot);
    // A destroyed material counts as none, and at equal depth widgets with a material come before
    // those without.
    const bool hasLeft = SkarrowUI::Alive(leftMat), hasRight = SkarrowUI::Alive(rightMat);
    if (!hasLeft && !hasRight)
        return 0;
    if (leftMat == rightMat)
        return 0;
    if (!hasRight)
        return -1;
    if (!hasLeft)
        return 1;
    // The instance id has no meaning as an order; it is just a stable way to separate two
    // different materials.
    const int32_t a = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(leftMat), nullptr);
    const int32_t b = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(rightMat), nullptr);
    return a < b ? -1 : (a > b ? 1 : 0);
}

extern "C" int32_t Skarrow_UIWidget_FullCompareFunc(Widget* left, Widget* right, const QorvMethod*)
{
    qorv::codegen::NullCheck(left);
    qorv::codegen::NullCheck(right);
    Rect* a = left->panel;
    Rect* b = right->panel;
    // Panels decide only when both are live and different: first by panel depth, then by instance
    // id so that two panels of equal depth do not mix their widgets. In the other cases the
    // widgets are compared directly.
    if (a != b && SkarrowUI::Alive(a) && SkarrowUI::Alive(b) && Link() != nullptr)
    {
        const int32_t da = Link()->depth(a), db = Link()->depth(b);
        if (da != db)
            return da < db ? -1 : 1;
        const int32_t ia = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(a), nullptr);
        const int32_t ib = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(b), nullptr);
        if (ia != ib)
            return ia < ib ? -1 : 1;
    }
    return Skarrow_UIWidget_PanelCompareFunc(left, right, nullptr);
}

// --- alpha and visibility ----------------------------------------------------------------------------

extern "C" float Skarrow_UIWidget_CalculateFinalAlpha(Widget* self, int32_t frameID, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mAlphaFrameID != frameID)
    {
        // The frame is recorded before the work. If the parent's pass asks this widget again in
        // the same frame, it gets the alpha held so far instead of starting over.
        self->mAlphaFrameID = frameID;
        Skarrow_UIWidget_UpdateFinalAlpha(self, frameID, nullptr);
    }
    return self->finalAlpha;
}

extern "C" void Skarrow_UIWidget_UpdateFinalAlpha(Widget* self, int32_t frameID, const QorvMethod*)
{
    // A widget hidden by alpha, or placed behind by OnAnchor, has a final alpha of 0 and does not
    // ask its parent.
    if (!qorv::codegen::NullCheck(self)->mIsVisibleByAlpha || !self->mIsInFront)
    {
        self->finalAlpha = 0.0f;
        return;
    }
    const float own = OwnAlpha(self);
    // The parent's pass is game code of another rectangle: this widget is looked at again after it.
    const float value = ParentFinalAlpha(self, frameID, own);
    if (SkarrowUI::Alive(self))
        self->finalAlpha = value;
}

extern "C" float Skarrow_UIWidget_CalculateCumulativeAlpha(Widget* self, int32_t frameID, const QorvMethod*)
{
    // Leaves the visibility flags out of the calculation. Invalidate decides visibility from this
    // value; if it used the final alpha, a hidden widget would read 0 and could not become visible
    // again.
    return ParentFinalAlpha(qorv::codegen::NullCheck(self), frameID, OwnAlpha(self));
}

extern "C" bool Skarrow_UIWidget_UpdateVisibility(Widget* self, bool visibleByAlpha, bool visibleByPanel,
                                                 const QorvMethod*)
{
    // The result tells whether either flag changed. A change also marks the widget, so the next
    // UpdateGeometry fills or clears its vertices.
    if (qorv::codegen::NullCheck(self)->mIsVisibleByAlpha == visibleByAlpha && self->mIsVisibleByPanel == visibleByPanel)
        return false;
    self->mChanged = true;
    self->mIsVisibleByAlpha = visibleByAlpha;
    self->mIsVisibleByPanel = visibleByPanel;
    return true;
}

extern "C" void Skarrow_UIWidget_Invalidate(Widget* self, bool includeChildren, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mChanged = true;
    // Drops the alpha cached for this frame, so a later request in the same frame computes it
    // again.
    self->mAlphaFrameID = -1;
    // Without a panel the marks are enough; visibility is worked out when CreatePanel has found
    // one and calls this again.
    if (!SkarrowUI::Alive(self->panel))
        return;
    const bool byPanel = ByPanel(self);
    const int32_t frame = FrameCount();
    // At or below 0.001 the widget counts as invisible: an own alpha of 0.5 under a parent at
    // 0.001 gives 0.0005 and hides it.
    const bool byAlpha = Skarrow_UIWidget_CalculateCumulativeAlpha(self, frame, nullptr) > 0.001f;
    if (!SkarrowUI::Alive(self))
        return;
    // The flags must be stored first, because UpdateFinalAlpha reads them and returns 0 for a
    // hidden widget.
    Skarrow_UIWidget_UpdateVisibility(self, byAlpha, byPanel, nullptr);
    Skarrow_UIWidget_UpdateFinalAlpha(self, frame, nullptr);
    // The base version carries the change on to the children; it is called directly, since the
    // virtual slot could lead back here.
    if (includeChildren && SkarrowUI::Alive(self))
        Skarrow_UIRect_Invalidate(AsRect(self), true, nullptr);
}

// --- the panel ---------------------------------------------------------------------------------------

extern "C" void Skarrow_UIWidget_SetDirty(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // With a panel, the panel is asked to refill this widget. Without one, a panel is looked for
    // only if the widget is visible and already has vertices to show.
    if (Link() != nullptr && SkarrowUI::Alive(self->panel))
    {
        Link()->refill(self->panel, self);
        return;
    }
    if (Skarrow_UIWidget_get_isVisible(self, nullptr) && Skarrow_UIWidget_get_hasVertices(self, nullptr))
        Skarrow_UIWidget_CreatePanel(self, nullptr);
}

extern "C" void Skarrow_UIWidget_MarkAsChanged(Widget* self, const QorvMethod*)
{
    // In play mode a widget already marked has nothing left to do: its activity is not asked.
    if (qorv::codegen::NullCheck(self)->mPlayMode && self->mChanged)
        return;
    if (!ActiveAndEnabled(self))
        return;
    self->mChanged = true;
    // Nothing between the two steps can disable the widget: its activity is asked once.
    if (!self->mPlayMode && SkarrowUI::Alive(self->panel))
    {
        Skarrow_UIWidget_SetDirty(self, nullptr);
        Skarrow_UIWidget_CheckLayer(self, nullptr);
    }
}

extern "C" Rect* Skarrow_UIWidget_CreatePanel(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const SkarrowUIPanelLink::Calls* link = Link();
    // Nothing is created before the widget has started, and a widget with a live panel simply gets
    // that panel back. This makes repeated calls from OnStart, OnUpdate and raycastDepth harmless.
    if (link == nullptr || !self->mStarted || SkarrowUI::Alive(self->panel))
        return SkarrowUI::Alive(self->panel) ? self->panel : nullptr;
    if (!VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
        return nullptr;
    VexelEngine_GameObject_t* go = Skarrow_UIRect_get_cachedGameObject(AsRect(self), nullptr);
    if (!Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(go, nullptr))
        return nullptr;
    // Finding may build a UI root, which runs game code: the widget is checked again after it.
    Rect* found = link->find(TransformOf(self), true, VexelEngine_GameObject_get_layer_Wrapper(go, nullptr));
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(found))
        return nullptr;
    // The panel is stored before the later steps because CheckLayer and Invalidate both return
    // early when it is missing.
    self->panel = found;
    self->mParentFound = false;
    link->addWidget(found, self);
    // Checked again after the panel's code has run and before the widget's fields are used
    // further.
    if (!SkarrowUI::Alive(self))
        return nullptr;
    Skarrow_UIWidget_CheckLayer(self, nullptr);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_Invalidate_Slot, true);
    return SkarrowUI::Alive(self) ? self->panel : nullptr;
}

extern "C" void Skarrow_UIWidget_RemoveFromPanel(Widget* self, const QorvMethod*)
{
    Rect* panel = qorv::codegen::NullCheck(self)->panel;
    // The link is cleared before the panel is told, so the widget already counts as having no
    // panel while the removal runs. A second call finds null and does nothing.
    self->panel = nullptr;
    if (Link() != nullptr && SkarrowUI::Alive(panel))
        Link()->removeWidget(panel, self);
}

extern "C" void Skarrow_UIWidget_CheckLayer(Widget* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(qorv::codegen::NullCheck(self)->panel))
        return;
    VexelEngine_GameObject_t* mine = Skarrow_UIRect_get_cachedGameObject(AsRect(self), nullptr);
    VexelEngine_GameObject_t* theirs = SkarrowUI::GameObjectOf(self->panel);
    // The widget takes over the panel's layer, not the other way round. It is written only when
    // different.
    const int32_t layer = VexelEngine_GameObject_get_layer_Wrapper(theirs, nullptr);
    if (VexelEngine_GameObject_get_layer_Wrapper(mine, nullptr) != layer)
        VexelEngine_GameObject_set_layer_Wrapper(mine, layer, nullptr);
}

// --- life cycle --------------------------------------------------------------------------------------

extern "C" void Skarrow_UIWidget_Awake(Widget* self, const QorvMethod*)
{
    // The play mode is stored for MarkAsChanged, which uses it to choose between waiting and
    // refilling at once; UpdateTransform refreshes it on each pass.
    qorv::codegen::NullCheck(self)->mGo = SkarrowUI::GameObjectOf(self);
    self->mPlayMode = IsPlaying();
}

extern "C" void Skarrow_UIWidget_OnInit(Widget* self, const QorvMethod*)
{
    Skarrow_UIRect_OnInit(AsRect(qorv::codegen::NullCheck(self)), nullptr);
    // A panel left from before is dropped, so that the widget is added afresh when CreatePanel
    // next runs.
    Skarrow_UIWidget_RemoveFromPanel(self, nullptr);
    self->mMoved = true;
    // The default size together with a large scale points to a widget whose size was kept in its
    // scale. A scale of (200, 50, 1) has a length of about 206 and is converted to 200x50 with
    // scale 1. A scale of (1, 1, 1) has a length of about 1.73 and stays.
    if (self->mWidth == 100 && self->mHeight == 100)
    {
        VexelEngine_Transform_t* t = TransformOf(self);
        const Vector3f s = VexelEngine_Transform_get_localScale(t, nullptr);
        if (std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z) > 8.0f)
        {
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIWidget_UpgradeLegacyScale_Slot);
            // The conversion is virtual, so a subclass may run its own code there; the widget is
            // checked before it is used again.
            if (!SkarrowUI::Alive(self))
                return;
            // The scale is reset only after the conversion, which still has to read it. Left as it
            // was, it would enlarge the new size a second time.
            VexelEngine_Transform_set_localScale(TransformOf(self), Vector3f(1.0f, 1.0f, 1.0f), nullptr);
        }
    }
    Skarrow_UIRect_Update(AsRect(self), nullptr);
}

extern "C" void Skarrow_UIWidget_UpgradeLegacyScale(Widget* self, const QorvMethod*)
{
    const Vector3f s = VexelEngine_Transform_get_localScale(TransformOf(qorv::codegen::NullCheck(self)), nullptr);
    // A mirrored object has a negative scale, so the sign is dropped: -200 becomes a width of 200.
    self->mWidth = std::abs(SkarrowUIRound::HalfEven(s.x));
    self->mHeight = std::abs(SkarrowUIRound::HalfEven(s.y));
    Skarrow_UIWidget_ResizeCollider(self, nullptr);
}

extern "C" void Skarrow_UIWidget_OnStart(Widget* self, const QorvMethod*)
{
    // The first attempt to join a panel. If it fails, OnUpdate tries again for as long as no live
    // panel is there.
    Skarrow_UIWidget_CreatePanel(qorv::codegen::NullCheck(self), nullptr);
}

extern "C" void Skarrow_UIWidget_OnUpdate(Widget* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(qorv::codegen::NullCheck(self)->panel))
        Skarrow_UIWidget_CreatePanel(self, nullptr);
}

extern "C" void Skarrow_UIWidget_OnDisable(Widget* self, const QorvMethod*)
{
    // The widget leaves its panel before the base class handles the disabling.
    Skarrow_UIWidget_RemoveFromPanel(qorv::codegen::NullCheck(self), nullptr);
    Skarrow_UIRect_OnDisable(AsRect(self), nullptr);
}

extern "C" void Skarrow_UIWidget_OnDestroy(Widget* self, const QorvMethod*)
{
    // After OnDisable the panel link is already null and this does nothing; it matters when the
    // widget still has a panel.
    Skarrow_UIWidget_RemoveFromPanel(qorv::codegen::NullCheck(self), nullptr);
}

extern "C" void Skarrow_UIWidget_OnApplicationPause(Widget* self, bool paused, const QorvMethod*)
{
    // Marks the widget on return from a pause, not on entering it.
    if (!paused)
        MarkAsChangedVirtual(qorv::codegen::NullCheck(self));
}

// --- anchoring ---------------------------------------------------------------------------------------

namespace
{
// A side from one anchor: the target rectangle's sides mixed by the relative place, or the plain
// target's local position; plus the anchor's pixels. axis 0 is x (sides 0 and 2), 1 is y (3 and 1).
bool AnchorEdge(Widget* self, Anchor* anchor, VexelEngine_Transform_t* parent, int axis, float& edge)
{
    QorvArray* sides = Skarrow_UIRect_AnchorPoint_GetSides(anchor, parent, nullptr);
    if (sides != nullptr && qorv::codegen::ArrayLength(sides) >= 4)
    {
        // For x the low and high sides are left and right, for y they are bottom and top. With
        // sides at -400 and 400, a relative place of 0.25 and 10 pixels, the edge is -190.
        const Vector3f& low = qorv::codegen::ArrayElement<Vector3f>(sides, axis == 0 ? 0 : 3);
        const Vector3f& high = qorv::codegen::ArrayElement<Vector3f>(sides, axis == 0 ? 2 : 1);
        edge = Skarrow_PLIXMath_Mix(axis == 0 ? low.x : low.y, axis == 0 ? high.x : high.y, anchor->relative, nullptr) +
               float(anchor->absolute);
        return true;
    }
    // A target without a rectangle is treated as a point, and the relative place has no effect.
    const Vector3f p = Skarrow_UIRect_GetLocalPos(AsRect(self), anchor, parent, nullptr);
    edge = (axis == 0 ? p.x : p.y) + float(anchor->absolute);
    return false;
}
} // namespace

extern "C" void Skarrow_UIWidget_OnAnchor(Widget* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Transform_t* t = TransformOf(self);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(t, nullptr);
    const Vector3f pos = VexelEngine_Transform_get_localPosition(t, nullptr);
    const Vector2f o = Skarrow_UIWidget_get_pivotOffset(self, nullptr);
    float lt, bt, rt, tt;
    Anchor* left = self->leftAnchor;
    Anchor* right = self->rightAnchor;
    Anchor* bottom = self->bottomAnchor;
    Anchor* top = self->topAnchor;
    // When all four anchors share one target, its sides are fetched once and serve all four edges.
    // The other branch has to ask for each side separately.
    if (left != nullptr && right != nullptr && bottom != nullptr && top != nullptr && left->target == bottom->target &&
        left->target == right->target && left->target == top->target)
    {
        QorvArray* sides = Skarrow_UIRect_AnchorPoint_GetSides(left, parent, nullptr);
        if (sides != nullptr && qorv::codegen::ArrayLength(sides) >= 4)
        {
            const Vector3f s0 = qorv::codegen::ArrayElement<Vector3f>(sides, 0);
            const Vector3f s1 = qorv::codegen::ArrayElement<Vector3f>(sides, 1);
            const Vector3f s2 = qorv::codegen::ArrayElement<Vector3f>(sides, 2);
            const Vector3f s3 = qorv::codegen::ArrayElement<Vector3f>(sides, 3);
            lt = Skarrow_PLIXMath_Mix(s0.x, s2.x, left->relative, nullptr) + float(left->absolute);
            rt = Skarrow_PLIXMath_Mix(s0.x, s2.x, right->relative, nullptr) + float(right->absolute);
            bt = Skarrow_PLIXMath_Mix(s3.y, s1.y, bottom->relative, nullptr) + float(bottom->absolute);
            tt = Skarrow_PLIXMath_Mix(s3.y, s1.y, top->relative, nullptr) + float(top->absolute);
            self->mIsInFront = true;
        }
        else
        {
            // All four edges are offsets from a single point, so the size comes from the pixel
            // values alone: -50 on the left and 50 on the right give a width of 100.
            const Vector3f p = Skarrow_UIRect_GetLocalPos(AsRect(self), left, parent, nullptr);
            lt = p.x + float(left->absolute);
            rt = p.x + float(right->absolute);
            bt = p.y + float(bottom->absolute);
            tt = p.y + float(top->absolute);
            // A target with negative z puts a widget that hides off screen behind.
            // UpdateFinalAlpha then returns 0 for it.
            self->mIsInFront = !self->hideIfOffScreen || p.z >= 0.0f;
        }
    }
    else
    {
        self->mIsInFront = true;
        // Left is settled before right and bottom before top, because an edge without a target is
        // placed one current width or height away from its partner. An edge with a target on one
        // side only thus moves the widget or stretches it towards the free side's old place.
        if (HasTarget(left))
            AnchorEdge(self, left, parent, 0, lt);
        else
            lt = pos.x - o.x * float(self->mWidth);
        if (HasTarget(right))
            AnchorEdge(self, right, parent, 0, rt);
        else
            rt = lt + float(self->mWidth);
        if (HasTarget(bottom))
            AnchorEdge(self, bottom, parent, 1, bt);
        else
            bt = pos.y - o.y * float(self->mHeight);
        if (HasTarget(top))
            AnchorEdge(self, top, parent, 1, tt);
        else
            tt = bt + float(self->mHeight);
        // The anchor calls above may have run other objects' code, so the widget is looked at once
        // more before its fields are written.
        if (!SkarrowUI::Alive(self))
            return;
    }
    // The object goes to the pivot's place between the edges, rounded to whole units: edges -30
    // and 70 with a centred pivot give 20. The depth is kept.
    const Vector3f newPos(float(SkarrowUIRound::HalfEven(LerpClamped(lt, rt, o.x))),
                          float(SkarrowUIRound::HalfEven(LerpClamped(bt, tt, o.y))), pos.z);
    int32_t w = SkarrowUIRound::HalfUp(rt - lt);
    int32_t h = SkarrowUIRound::HalfUp(tt - bt);
    // The leading side keeps its anchored size and the other follows: 200x100 with height leading
    // and a ratio of 1.6 becomes 160x100. A ratio of 0 is skipped, which also avoids dividing by
    // it.
    if (self->keepAspectRatio != kFree && self->aspectRatio != 0.0f)
    {
        if (self->keepAspectRatio == kBasedOnHeight)
            w = SkarrowUIRound::HalfEven(float(h) * self->aspectRatio);
        else
            h = SkarrowUIRound::HalfEven(float(w) / self->aspectRatio);
    }
    // Applied after the aspect ratio, so the minimum wins when the two disagree.
    if (w < MinWidth(self))
        w = MinWidth(self);
    if (h < MinHeight(self))
        h = MinHeight(self);
    // The limit is on the squared distance, so movements below about 0.03 units are ignored and
    // the transform is not touched.
    if (SquaredDistance(pos, newPos) > 0.001f)
    {
        VexelEngine_Transform_set_localPosition(t, newPos, nullptr);
        // A widget placed behind is not marked: its final alpha is 0, so there is nothing to fill.
        if (self->mIsInFront)
            self->mChanged = true;
    }
    if (w != self->mWidth || h != self->mHeight)
    {
        // The fields are written directly. The width and height setters would move the anchors of
        // an anchored widget, and the anchors are the input of this method.
        self->mWidth = w;
        self->mHeight = h;
        if (self->mIsInFront)
            self->mChanged = true;
        if (self->autoResizeBoxCollider)
            Skarrow_UIWidget_ResizeCollider(self, nullptr);
    }
}

// --- the per-frame update ----------------------------------------------------------------------------

extern "C" bool Skarrow_UIWidget_UpdateTransform(Widget* self, int32_t frame, const QorvMethod*)
{
    (void)frame;
    // Runs before UpdateGeometry, which consumes and clears the moved and changed marks set up to
    // here. The result tells whether there is work for it.
    qorv::codegen::NullCheck(self)->mPlayMode = IsPlaying();
    VexelEngine_Transform_t* t = TransformOf(self);
    // A widget already marked as moved needs no comparison: its corners are stored as the new
    // reference, and the transform's change flag is cleared so that the same change is not handled
    // twice.
    if (self->mMoved)
    {
        self->mMatrixFrame = -1;
        VexelEngine_Transform_set_hasChanged_Wrapper(t, false, nullptr);
        PanelCorners(self, self->mOldV0, self->mOldV1);
    }
    else
    {
        // In a panel whose widgets are static the transform is not even asked, so movement goes
        // unnoticed unless something else sets mMoved.
        const bool isStatic = Link() != nullptr && SkarrowUI::Alive(self->panel) && Link()->widgetsAreStatic(self->panel);
        if (!isStatic && VexelEngine_Transform_get_hasChanged_Wrapper(t, nullptr))
        {
            self->mMatrixFrame = -1;
            VexelEngine_Transform_set_hasChanged_Wrapper(t, false, nullptr);
            Vector3f v0, v1;
            PanelCorners(self, v0, v1);
            // Corners are compared in the panel's space, so a widget that moves along with its
            // panel does not count as moved. The limit of 0.000001 is squared and stands for 0.001
            // units at either corner.
            if (SquaredDistance(v0, self->mOldV0) > 0.000001f || SquaredDistance(v1, self->mOldV1) > 0.000001f)
            {
                self->mMoved = true;
                self->mOldV0 = v0;
                self->mOldV1 = v1;
            }
        }
    }
    if (self->mMoved && self->onChange != nullptr)
    {
        // The callback is outside code and may destroy the widget, in which case there is nothing
        // left to update.
        Skarrow_UIWidget_OnDimensionsChanged_Invoke(self->onChange, nullptr);
        if (!SkarrowUI::Alive(self))
            return false;
    }
    return self->mMoved || self->mChanged;
}

extern "C" bool Skarrow_UIWidget_UpdateGeometry(Widget* self, int32_t frame, const QorvMethod*)
{
    // The final alpha of this frame when it was taken already (no call), else taken now.
    const float a = qorv::codegen::NullCheck(self)->mAlphaFrameID == frame
                        ? self->finalAlpha
                        : Skarrow_UIWidget_CalculateFinalAlpha(self, frame, nullptr);
    if (!SkarrowUI::Alive(self))
        return false;
    // A different alpha than last time needs a refill, since a fill may put the alpha into the
    // vertex colours. It covers changes made in a parent, which leave no mark on this widget.
    if (self->mIsVisibleByAlpha && a != self->mLastAlpha)
        self->mChanged = true;
    self->mLastAlpha = a;
    Skarrow_UIGeometry_t* geometry = self->geometry;
    if (self->mChanged)
    {
        auto* shader = qorv::codegen::CallVirtual<VexelEngine_Shader_t*>(self, Skarrow_UIWidget_get_shader_Slot);
        if (a > 0.001f && self->mIsVisibleByAlpha && SkarrowUI::Alive(shader))
        {
            // Remembered before the clear. If the fill produces nothing, the caller still has to
            // hear of a change when there were vertices before, or the old ones would stay in the
            // draw call.
            const bool had = HasVertices(geometry);
            // With fillGeometry off the existing vertices are kept and just transformed again.
            if (self->fillGeometry)
            {
                Skarrow_UIGeometry_Clear(geometry, nullptr);
                // The fill is a subclass's code; the widget is looked at again after it.
                qorv::codegen::CallVirtual<void>(self, Skarrow_UIWidget_OnFill_Slot, geometry->verts, geometry->uvs,
                                                 geometry->cols);
                if (!SkarrowUI::Alive(self))
                    return false;
                // Read again because the fill may have replaced the geometry object.
                geometry = self->geometry;
            }
            if (HasVertices(geometry))
            {
                RefreshLocalToPanel(self, frame);
                // The fill writes in the widget's own space; this step brings the vertices into
                // the panel's space, with normals only if the panel wants them.
                Skarrow_UIGeometry_ApplyTransform(geometry, self->mLocalToPanel, GenerateNormals(self), nullptr);
                self->mMoved = false;
                self->mChanged = false;
                return true;
            }
            self->mChanged = false;
            return had;
        }
        // The widget has become invisible or lost its shader. If it had vertices, the result is
        // true so that the panel rebuilds without them; otherwise nothing has changed for the
        // panel.
        if (HasVertices(geometry))
        {
            if (self->fillGeometry)
                Skarrow_UIGeometry_Clear(geometry, nullptr);
            self->mMoved = false;
            self->mChanged = false;
            return true;
        }
        self->mMoved = false;
        self->mChanged = false;
        return false;
    }
    // Moved but not changed: the vertices are still right in local space, so they are transformed
    // again without the cost of a fill.
    if (self->mMoved && HasVertices(geometry))
    {
        RefreshLocalToPanel(self, frame);
        Skarrow_UIGeometry_ApplyTransform(geometry, self->mLocalToPanel, GenerateNormals(self), nullptr);
        self->mMoved = false;
        self->mChanged = false;
        return true;
    }
    // Neither case applied, so both marks are cleared and the panel has nothing to rebuild.
    self->mMoved = false;
    self->mChanged = false;
    return false;
}

extern "C" void Skarrow_UIWidget_WriteToBuffers(Widget* self, Vector3List* v, Vector2List* u, Color32List* c,
                                               Vector3List* n, Vector4List* t, const QorvMethod*)
{
    // Passes the geometry on to the panel's lists; the data is what the last UpdateGeometry left
    // there, so that has to run first.
    Skarrow_UIGeometry_WriteToBuffers(qorv::codegen::NullCheck(self)->geometry, v, u, c, n, t, nullptr);
}

extern "C" void Skarrow_UIWidget_MakePixelPerfect(Widget* self, const QorvMethod*)
{
    VexelEngine_Transform_t* t = TransformOf(qorv::codegen::NullCheck(self));
    const Vector3f p = VexelEngine_Transform_get_localPosition(t, nullptr);
    VexelEngine_Transform_set_localPosition(t, Skarrow_PLIXTools_Round(p, nullptr), nullptr);
    const Vector3f s = VexelEngine_Transform_get_localScale(t, nullptr);
    // The scale becomes 1 on each axis, but a mirrored x or y stays mirrored: (-1.3, 2, 5) becomes
    // (-1, 1, 1). The size fields are not touched.
    VexelEngine_Transform_set_localScale(t, Vector3f(s.x < 0.0f ? -1.0f : 1.0f, s.y < 0.0f ? -1.0f : 1.0f, 1.0f),
                                         nullptr);
}

extern "C" void Skarrow_UIWidget_OnFill(Widget* self, Vector3List*, Vector2List*, Color32List*, const QorvMethod*)
{
    // The base widget adds no vertices, so UpdateGeometry finds nothing to draw unless a subclass
    // fills the lists.
    qorv::codegen::NullCheck(self);
}
