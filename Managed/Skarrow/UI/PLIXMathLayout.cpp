// Skarrow.PLIXMath (PLIXMath.decl): pivot fractions, moving and resizing widgets by whole pixels, the
// bounds of widget hierarchies and conversions between screen, world and UI-local positions.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/Skarrow/UI/UIWidgetChecks.h"
#include "Managed/Skarrow/UI/UIWidgetPanelLink.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/PLIXMathLayout.usages.h"

namespace
{
using Widget = Skarrow_UIWidget_t;

// Passed as the maximum by the overloads without limits. It is still a real bound: a larger size
// is cut to 100000.
constexpr int32_t kNoLimit = 100000;

float LerpClamped(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

Vector3f Add(Vector3f a, Vector3f b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}

// Sets z to 0 as well as scaling x and y, so averaged edge shifts stay in the plane.
Vector3f Scale(Vector3f a, float s)
{
    return Vector3f(a.x * s, a.y * s, 0.0f);
}
} // namespace

extern "C" Vector2f Skarrow_PLIXMath_PivotFraction(int32_t pivot, const QorvMethod*)
{
    const SkarrowWidgetChecks::PivotFractions f = SkarrowWidgetChecks::PivotFraction(pivot);
    return Vector2f(f.x, f.y);
}

extern "C" int32_t Skarrow_PLIXMath_PivotFromFraction(Vector2f fraction, const QorvMethod*)
{
    // Pivots are numbered row by row from the top left, so y = 1 is row 0: (0.5, 1) gives 1 and
    // (1, 0) gives 2 x 3 + 2 = 8. The comparisons are exact, so a fraction such as 0.25 counts as
    // the middle.
    const int32_t column = fraction.x == 0.0f ? 0 : (fraction.x == 1.0f ? 2 : 1);
    const int32_t row = fraction.y == 1.0f ? 0 : (fraction.y == 0.0f ? 2 : 1);
    return row * 3 + column;
}

extern "C" void Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single_Int32_Int32_Int32_Int32(
    Widget* w, float left, float bottom, float right, float top, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
    int32_t maxHeight, const QorvMethod*)
{
    // Each of the four amounts is how far that edge moves along the widget's own axes, positive to
    // the right or up. A left of -10 therefore widens the widget by 10, and a left of 10 narrows
    // it. The position is moved along, so that edges with amount 0 stay in place.
    qorv::codegen::NullCheck(w);
    const Vector2f piv = Skarrow_UIWidget_get_pivotOffset(w, nullptr);
    VexelEngine_Transform_t* t = Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr);
    const Quaternionf rot = VexelEngine_Transform_get_localRotation(t, nullptr);
    int32_t iLeft = SkarrowUIRound::HalfUp(left);
    int32_t iBottom = SkarrowUIRound::HalfUp(bottom);
    int32_t iRight = SkarrowUIRound::HalfUp(right);
    int32_t iTop = SkarrowUIRound::HalfUp(top);
    // With a centred pivot and one still edge, the pivot moves by half of the other edge's amount,
    // so that amount must be even to keep whole positions. Clearing the lowest bit rounds down: 5
    // becomes 4 and -5 becomes -6.
    if (piv.x == 0.5f && (iLeft == 0 || iRight == 0))
    {
        iLeft &= ~1;
        iRight &= ~1;
    }
    if (piv.y == 0.5f && (iBottom == 0 || iTop == 0))
    {
        iBottom &= ~1;
        iTop &= ~1;
    }
    // The amounts are in the widget's axes, but localPosition is in the parent's, so each shift is
    // rotated by the local rotation.
    auto turned = [&](int32_t x, int32_t y) { return RotateVectorByQuat(rot, Vector3f(float(x), float(y), 0.0f)); };
    const Vector3f vTL = turned(iLeft, iTop), vTR = turned(iRight, iTop), vBL = turned(iLeft, iBottom),
                   vBR = turned(iRight, iBottom), vL = turned(iLeft, 0), vR = turned(iRight, 0), vT = turned(0, iTop),
                   vB = turned(0, iBottom);
    // The pivot point must travel with the edges it sits on. A corner pivot takes its corner's
    // shift; a centred axis takes the mean of its two edges. For a centre pivot and right = 10 the
    // offset is 5, while the width grows by 10. The pivot fractions are compared exactly, and a
    // pair other than these nine leaves the offset at zero.
    Vector3f offset(0.0f, 0.0f, 0.0f);
    if (piv.x == 0.0f && piv.y == 1.0f)
        offset = vTL;
    else if (piv.x == 1.0f && piv.y == 0.0f)
        offset = vBR;
    else if (piv.x == 0.0f && piv.y == 0.0f)
        offset = vBL;
    else if (piv.x == 1.0f && piv.y == 1.0f)
        offset = vTR;
    else if (piv.x == 0.0f && piv.y == 0.5f)
        offset = Add(vL, Scale(Add(vT, vB), 0.5f));
    else if (piv.x == 1.0f && piv.y == 0.5f)
        offset = Add(vR, Scale(Add(vT, vB), 0.5f));
    else if (piv.x == 0.5f && piv.y == 1.0f)
        offset = Add(vT, Scale(Add(vL, vR), 0.5f));
    else if (piv.x == 0.5f && piv.y == 0.0f)
        offset = Add(vB, Scale(Add(vL, vR), 0.5f));
    else if (piv.x == 0.5f && piv.y == 0.5f)
        offset = Scale(Add(Add(vL, vR), Add(vT, vB)), 0.5f);
    // A rotation out of the plane can give the shift a depth; clearing it leaves the depth to the
    // widget's own position.
    offset.z = 0.0f;

    // The caller's minimum can raise the widget's own minimum but not go below it.
    const int32_t ownMinWidth = qorv::codegen::CallVirtual<int32_t>(w, Skarrow_UIWidget_get_minWidth_Slot);
    const int32_t ownMinHeight = qorv::codegen::CallVirtual<int32_t>(w, Skarrow_UIWidget_get_minHeight_Slot);
    if (minWidth < ownMinWidth)
        minWidth = ownMinWidth;
    if (minHeight < ownMinHeight)
        minHeight = ownMinHeight;
    int32_t finalWidth = w->mWidth + iRight - iLeft;
    int32_t finalHeight = w->mHeight + iTop - iBottom;
    // Collects, in the widget's axes, the correction for an offset computed from a size that the
    // limits then change.
    Vector3f constraint(0.0f, 0.0f, 0.0f);
    int32_t limited = finalWidth < minWidth ? minWidth : (finalWidth > maxWidth ? maxWidth : finalWidth);
    if (limited != finalWidth)
    {
        // Positive when the size was raised to the minimum, negative when cut to the maximum. If
        // the left edge was moved, the right one has to hold. With width 100, pivot x 0 and left =
        // 99 the width 1 becomes 2, d is 1, and the shift of 99 is corrected to 98, so the right
        // edge stays at 100. With left at 0 the left edge holds instead.
        const float d = float(limited - finalWidth);
        if (iLeft != 0)
            constraint.x -= LerpClamped(d, 0.0f, piv.x);
        else
            constraint.x += LerpClamped(0.0f, d, piv.x);
        finalWidth = limited;
    }
    limited = finalHeight < minHeight ? minHeight : (finalHeight > maxHeight ? maxHeight : finalHeight);
    if (limited != finalHeight)
    {
        // The same for the height: the top edge holds if the bottom was moved, otherwise the
        // bottom edge does.
        const float d = float(limited - finalHeight);
        if (iBottom != 0)
            constraint.y -= LerpClamped(d, 0.0f, piv.y);
        else
            constraint.y += LerpClamped(0.0f, d, piv.y);
        finalHeight = limited;
    }
    // The correction is in the widget's axes and is rotated before it is added; offset has been
    // rotated already.
    const Vector3f pos = Add(Add(VexelEngine_Transform_get_localPosition(t, nullptr), offset),
                             RotateVectorByQuat(rot, constraint));
    VexelEngine_Transform_set_localPosition(t, pos, nullptr);
    // A centred pivot needs an even size, so that both halves are whole: 101 becomes 100.
    if (piv.x == 0.5f)
        finalWidth &= ~1;
    if (piv.y == 0.5f)
        finalHeight &= ~1;
    Skarrow_UIWidget_SetDimensions(w, finalWidth, finalHeight, nullptr);
    // Without anchors, position and size are all there is to set. Otherwise the anchors have to be
    // rewritten to match the new rectangle.
    if (!Skarrow_UIRect_get_isAnchored(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr))
        return;
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(t, nullptr);
    // Left and bottom edge in the parent's space, found from the pivot: position 50, pivot 0.5 and
    // width 20 give a left edge of 40 and a right edge of 60.
    const float x = pos.x - piv.x * float(finalWidth);
    const float y = pos.y - piv.y * float(finalHeight);
    // A side without a living target has nothing to be measured against, so its anchor is left as
    // it is.
    auto targeted = [](Skarrow_UIRect_AnchorPoint_t* a) { return a != nullptr && SkarrowUI::Alive(a->target); };
    if (targeted(w->leftAnchor))
        Skarrow_UIRect_AnchorPoint_SetHorizontal(w->leftAnchor, parent, x, nullptr);
    if (targeted(w->rightAnchor))
        Skarrow_UIRect_AnchorPoint_SetHorizontal(w->rightAnchor, parent, x + float(finalWidth), nullptr);
    if (targeted(w->bottomAnchor))
        Skarrow_UIRect_AnchorPoint_SetVertical(w->bottomAnchor, parent, y, nullptr);
    if (targeted(w->topAnchor))
        Skarrow_UIRect_AnchorPoint_SetVertical(w->topAnchor, parent, y + float(finalHeight), nullptr);
}

extern "C" void Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single(
    Widget* w, float left, float bottom, float right, float top, const QorvMethod*)
{
    // Without explicit limits the smallest size is 2 x 2, unless the widget's own minimum is
    // larger.
    Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single_Int32_Int32_Int32_Int32(
        w, left, bottom, right, top, 2, 2, kNoLimit, kNoLimit, nullptr);
}

extern "C" void Skarrow_PLIXMath_ResizeFromPivot_Skarrow_UIWidget_Skarrow_UIWidget_Pivot_Single_Single_Int32_Int32_Int32_Int32(
    Widget* w, int32_t pivot, float x, float y, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
    int32_t maxHeight, const QorvMethod*)
{
    qorv::codegen::NullCheck(w);
    // For the centre pivot x and y are the wanted size, not a movement as for the other pivots.
    if (pivot == 4)
    {
        const int32_t dx = SkarrowUIRound::HalfEven(x - float(w->mWidth));
        const int32_t dy = SkarrowUIRound::HalfEven(y - float(w->mHeight));
        // True when both differences are 0 or 1, too little to share between two sides. A negative
        // difference becomes a huge unsigned number, so shrinking by 1 still goes on.
        if ((uint32_t(dx) | uint32_t(dy)) < 2u)
            return;
        // Each side takes half, rounded down, so the change in size is even: 5 gives 2 per side
        // and a growth of 4, while -5 gives -3 per side and a loss of 6. Equal and opposite
        // amounts keep the centre in place.
        const int32_t hx = dx >> 1, hy = dy >> 1;
        Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single_Int32_Int32_Int32_Int32(
            w, float(-hx), float(-hy), float(hx), float(hy), minWidth, minHeight, kNoLimit, kNoLimit, nullptr);
        return;
    }
    // An unknown pivot changes nothing.
    if (pivot < 0 || pivot > 8)
        return;
    VexelEngine_Transform_t* t = Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr);
    const Quaternionf rot = VexelEngine_Transform_get_localRotation(t, nullptr);
    // The movement comes in the parent's axes, while ExpandWidget expects the widget's own, hence
    // the inverse rotation. For a widget turned by 90 degrees about z, a movement of (10, 0)
    // becomes (0, -10).
    const Vector3f v = RotateVectorByQuat(Inverse(rot), Vector3f(x, y, 0.0f));
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    // Uses the numbering of PivotFromFraction: column 0 moves the left edge and column 2 the
    // right, row 0 the top and row 2 the bottom. Pivot 8 moves right and bottom, while pivot 5
    // moves the right edge alone. The amounts left at 0 keep the opposite edges fixed.
    switch (pivot)
    {
    case 0: left = v.x; top = v.y; break;
    case 1: top = v.y; break;
    case 2: right = v.x; top = v.y; break;
    case 3: left = v.x; break;
    case 5: right = v.x; break;
    case 6: left = v.x; bottom = v.y; break;
    case 7: bottom = v.y; break;
    case 8: bottom = v.y; right = v.x; break;
    default: break;
    }
    Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single_Int32_Int32_Int32_Int32(
        w, left, bottom, right, top, minWidth, minHeight, maxWidth, maxHeight, nullptr);
}

extern "C" void Skarrow_PLIXMath_ResizeFromPivot_Skarrow_UIWidget_Skarrow_UIWidget_Pivot_Single_Single(
    Widget* w, int32_t pivot, float x, float y, const QorvMethod*)
{
    Skarrow_PLIXMath_ResizeFromPivot_Skarrow_UIWidget_Skarrow_UIWidget_Pivot_Single_Single_Int32_Int32_Int32_Int32(
        w, pivot, x, y, 2, 2, kNoLimit, kNoLimit, nullptr);
}

// --- bounds of widget hierarchies --------------------------------------------------------------------

namespace
{
constexpr float kFloatMax = 3.402823466e+38f;

struct Extent
{
    // Starts inside out, with the low corner at the largest float and the high corner at the
    // smallest, so the first point replaces both.
    Vector3f lo{kFloatMax, kFloatMax, kFloatMax};
    Vector3f hi{-kFloatMax, -kFloatMax, -kFloatMax};
    // Tells an extent with points from an untouched one, whose corners are still inside out;
    // LocalWidgetBounds relies on it.
    bool found = false;
    void Grow(const Vector3f& p)
    {
        // fmin and fmax return the other operand for a NaN, so a NaN coordinate leaves the limits
        // as they are.
        lo = Vector3f(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = Vector3f(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
        found = true;
    }
    AABB Bounds() const
    {
        // AABB takes a centre and half sizes, not two corners: limits 0 and 10 on an axis give
        // centre 5 and half size 5.
        return AABB(Vector3f((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f),
                    Vector3f((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f));
    }
};

const AABB kZeroBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

bool Enabled(void* behaviour)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

// Adds up to four corners and accepts a null or shorter array. With a null matrix the points stay
// in world space; otherwise they are converted first.
void GrowByCorners(Extent& extent, QorvArray* corners, const Matrix4x4f* toLocal)
{
    for (int32_t i = 0; corners != nullptr && i < 4 && i < qorv::codegen::ArrayLength(corners); ++i)
    {
        const Vector3f& p = qorv::codegen::ArrayElement<Vector3f>(corners, i);
        extent.Grow(toLocal != nullptr ? toLocal->MultiplyPoint3(p) : p);
    }
}

// Walks the hierarchy depth first and grows one shared extent by the corners of the enabled
// widgets, converted with toLocal. Returning early leaves out the whole branch below t, not just t
// itself.
void Accumulate(VexelEngine_Transform_t* t, bool considerInactive, bool isRoot, const Matrix4x4f& toLocal,
                Extent& extent, bool considerChildren, QorvClass* widgetClass)
{
    if (!SkarrowUI::Alive(t))
        return;
    if (!considerInactive && !Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(SkarrowUI::GameObjectOf(t), nullptr))
        return;
    const SkarrowUIPanelLink::Calls* link = SkarrowUIPanelLink::Installed();
    // The start of the walk is not tested for a panel, so measuring a clipping panel itself gives
    // the size of its content instead of its clip area. With no link installed, panels get no
    // special treatment.
    if (!isRoot && link != nullptr)
    {
        Skarrow_UIRect_t* panel = link->panelOn(t);
        if (SkarrowUI::Alive(panel))
        {
            // A disabled panel takes its whole branch out of the bounds.
            if (!Enabled(panel))
                return;
            // A clipping panel counts with its own rectangle, and its children are not visited, so
            // content reaching beyond the clip area does not enlarge the bounds.
            if (link->clipping(panel) != 0)
            {
                GrowByCorners(extent, qorv::codegen::CallVirtual<QorvArray*>(panel, Skarrow_UIRect_get_worldCorners_Slot),
                              &toLocal);
                return;
            }
        }
    }
    auto* widget = SkarrowUI::ComponentOf<Widget>(t, widgetClass);
    if (SkarrowUI::Alive(widget) && Enabled(widget))
    {
        GrowByCorners(extent, qorv::codegen::CallVirtual<QorvArray*>(widget, Skarrow_UIRect_get_worldCorners_Slot),
                      &toLocal);
        // Stops at a start object that has an enabled widget. The recursion below passes true, so
        // the flag affects the first level alone; a start without such a widget still has its
        // children measured.
        if (!considerChildren)
            return;
    }
    // Life and child count are read anew on each pass, so the loop stays within the current
    // hierarchy if the nested calls change it.
    for (int32_t i = 0; SkarrowUI::Alive(t) && i < VexelEngine_Transform_get_childCount_Wrapper(t, nullptr); ++i)
        Accumulate(VexelEngine_Transform_GetChild_Wrapper(t, i, nullptr), considerInactive, false, toLocal, extent, true,
                   widgetClass);
}
} // namespace

extern "C" AABB Skarrow_PLIXMath_WorldWidgetBounds(VexelEngine_Transform_t* trans, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXMath_WorldWidgetBounds);
    if (!SkarrowUI::Alive(trans))
        return kZeroBounds;
    QorvArray* widgets = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(trans), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), false,
        nullptr);
    // With no widgets the result is an empty box at the transform's own position, not at the
    // origin.
    if (widgets == nullptr || qorv::codegen::ArrayLength(widgets) == 0)
        return AABB(VexelEngine_Transform_get_position(trans, nullptr), Vector3f(0.0f, 0.0f, 0.0f));
    Extent extent;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(widgets); ++i)
    {
        auto* w = qorv::codegen::ArrayElement<Widget*>(widgets, i);
        // Destroyed and disabled widgets add no corners. The null matrix keeps the corners in
        // world space.
        if (SkarrowUI::Alive(w) && Enabled(w))
            GrowByCorners(extent, qorv::codegen::CallVirtual<QorvArray*>(w, Skarrow_UIRect_get_worldCorners_Slot), nullptr);
    }
    return extent.Bounds();
}

extern "C" AABB Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean(
    VexelEngine_Transform_t* relativeTo, VexelEngine_Transform_t* content, bool considerInactive, bool considerChildren,
    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean);
    // Both transforms are needed, one for the content and one for the space of the result; if
    // either is missing the bounds are zero.
    if (!SkarrowUI::Alive(content) || !SkarrowUI::Alive(relativeTo))
        return kZeroBounds;
    // Read once and passed down, so all corners of the walk are converted by the same matrix.
    const Matrix4x4f toLocal = VexelEngine_Transform_get_worldToLocalMatrix(relativeTo, nullptr);
    Extent extent;
    Accumulate(content, considerInactive, true, toLocal, extent, considerChildren, QORV_CLASS("Skarrow.UIWidget"));
    // Without this test a hierarchy with no enabled widget would return the inside-out starting
    // values of the extent.
    return extent.found ? extent.Bounds() : kZeroBounds;
}

extern "C" AABB Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(VexelEngine_Transform_t* trans,
                                                                        const QorvMethod*)
{
    // Measures the content in its own space, leaving out inactive objects and including children.
    return Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean(
        trans, trans, false, true, nullptr);
}

extern "C" AABB Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_Boolean(VexelEngine_Transform_t* trans,
                                                                                bool considerInactive,
                                                                                const QorvMethod*)
{
    return Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean(
        trans, trans, considerInactive, true, nullptr);
}

extern "C" AABB Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(
    VexelEngine_Transform_t* relativeTo, VexelEngine_Transform_t* content, const QorvMethod*)
{
    // The same defaults, with the result in the space of relativeTo.
    return Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean(
        relativeTo, content, false, true, nullptr);
}

extern "C" void Skarrow_PLIXMath_ShiftWidget(Widget* w, float x, float y, const QorvMethod*)
{
    // The rounding, the null check and the anchor update are done in ShiftRect, which works on the
    // UIRect view of the widget.
    Skarrow_PLIXMath_ShiftRect(reinterpret_cast<Skarrow_UIRect_t*>(w), x, y, nullptr);
}

// --- screen, world and UI-local positions ------------------------------------------------------------

namespace
{
// Picks the camera by the layer of the transform's object. The result may be missing, so the
// callers test it with Alive before use.
VexelEngine_Camera_t* CameraOfLayer(VexelEngine_Transform_t* t)
{
    return SkarrowUI::CameraForLayer(VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(t), nullptr));
}

// The world point of uiCam where worldCam sees worldPos.
Vector3f ThroughCameras(Vector3f worldPos, VexelEngine_Camera_t* worldCam, VexelEngine_Camera_t* uiCam)
{
    // The viewport position links the two cameras, as it is relative to a camera's view and not to
    // the world. Its z is handed on too, so the depth seen by worldCam is the depth used for
    // uiCam. Both cameras are required.
    const Vector3f viewport = VexelEngine_Camera_WorldToViewportPoint(qorv::codegen::NullCheck(worldCam), worldPos, nullptr);
    return VexelEngine_Camera_ViewportToWorldPoint(qorv::codegen::NullCheck(uiCam), viewport, nullptr);
}
} // namespace

extern "C" Vector2f Skarrow_PLIXMath_ScreenToLocal(Vector2f pos, VexelEngine_Transform_t* relativeTo, const QorvMethod*)
{
    VexelEngine_Camera_t* camera = CameraOfLayer(qorv::codegen::NullCheck(relativeTo));
    // Without a camera there is no conversion, and the caller gets the screen position back
    // unchanged.
    if (!SkarrowUI::Alive(camera))
        return pos;
    const Vector3f world = VexelEngine_Camera_ScreenToWorldPoint(camera, Vector3f(pos.x, pos.y, 0.0f), nullptr);
    // The result is in the space of relativeTo itself, so it fits its children's local positions;
    // ScreenToParentLocal gives the one for relativeTo's own.
    const Vector3f local = VexelEngine_Transform_InverseTransformPoint(relativeTo, world, nullptr);
    return Vector2f(local.x, local.y);
}

extern "C" Vector2f Skarrow_PLIXMath_ScreenToParentLocal(Vector2f pos, VexelEngine_Transform_t* relativeTo,
                                                         const QorvMethod*)
{
    VexelEngine_Camera_t* camera = CameraOfLayer(qorv::codegen::NullCheck(relativeTo));
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(relativeTo, nullptr);
    if (!SkarrowUI::Alive(camera))
        return pos;
    const Vector3f world = VexelEngine_Camera_ScreenToWorldPoint(camera, Vector3f(pos.x, pos.y, 0.0f), nullptr);
    // A transform without a parent has its local position in world space, so the world point is
    // used directly.
    const Vector3f local =
        SkarrowUI::Alive(parent) ? VexelEngine_Transform_InverseTransformPoint(parent, world, nullptr) : world;
    return Vector2f(local.x, local.y);
}

extern "C" Vector3f Skarrow_PLIXMath_WorldToUILocal(Vector3f worldPos, VexelEngine_Camera_t* worldCam,
                                                    VexelEngine_Camera_t* uiCam, VexelEngine_Transform_t* relativeTo,
                                                    const QorvMethod*)
{
    // Done before relativeTo is looked at, so both cameras must be given even when relativeTo is
    // missing; the world point of uiCam is then returned.
    const Vector3f point = ThroughCameras(worldPos, worldCam, uiCam);
    if (!SkarrowUI::Alive(relativeTo))
        return point;
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(relativeTo, nullptr);
    // Converts to the parent's space, so the result can be set as the localPosition of relativeTo.
    return SkarrowUI::Alive(parent) ? VexelEngine_Transform_InverseTransformPoint(parent, point, nullptr) : point;
}

extern "C" void Skarrow_PLIXMath_PlaceOver_VexelEngine_Transform_VexelEngine_Vector3_VexelEngine_Camera_VexelEngine_Camera(
    VexelEngine_Transform_t* trans, Vector3f worldPos, VexelEngine_Camera_t* worldCam, VexelEngine_Camera_t* uiCam,
    const QorvMethod*)
{
    const Vector3f point = ThroughCameras(worldPos, worldCam, uiCam);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(qorv::codegen::NullCheck(trans), nullptr);
    // The position is set in local terms and so has to be in the parent's space, or in world space
    // when there is no parent. All three coordinates are replaced, including the depth that came
    // through the cameras.
    VexelEngine_Transform_set_localPosition(
        trans, SkarrowUI::Alive(parent) ? VexelEngine_Transform_InverseTransformPoint(parent, point, nullptr) : point,
        nullptr);
}

extern "C" void Skarrow_PLIXMath_PlaceOver_VexelEngine_Transform_VexelEngine_Vector3_VexelEngine_Camera(
    VexelEngine_Transform_t* trans, Vector3f worldPos, VexelEngine_Camera_t* worldCam, const QorvMethod*)
{
    // The camera that shows trans is found by its layer; when there is none, trans stays where it
    // is.
    VexelEngine_Camera_t* uiCam = CameraOfLayer(qorv::codegen::NullCheck(trans));
    if (SkarrowUI::Alive(uiCam))
        Skarrow_PLIXMath_PlaceOver_VexelEngine_Transform_VexelEngine_Vector3_VexelEngine_Camera_VexelEngine_Camera(
            trans, worldPos, worldCam, uiCam, nullptr);
}

extern "C" void Skarrow_PLIXMath_PlaceOver_VexelEngine_Transform_VexelEngine_Transform(VexelEngine_Transform_t* trans,
                                                                                       VexelEngine_Transform_t* target,
                                                                                       const QorvMethod*)
{
    // The two cameras come from the layers of the two objects, so trans and target may be shown by
    // different ones. If either camera is missing, nothing moves.
    VexelEngine_Camera_t* uiCam = CameraOfLayer(qorv::codegen::NullCheck(trans));
    VexelEngine_Camera_t* worldCam = CameraOfLayer(qorv::codegen::NullCheck(target));
    if (SkarrowUI::Alive(uiCam) && SkarrowUI::Alive(worldCam))
        Skarrow_PLIXMath_PlaceOver_VexelEngine_Transform_VexelEngine_Vector3_VexelEngine_Camera_VexelEngine_Camera(
            trans, VexelEngine_Transform_get_position(target, nullptr), worldCam, uiCam, nullptr);
}
