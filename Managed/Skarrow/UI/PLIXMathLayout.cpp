// Skarrow.PLIXMath (PLIXMath.decl): pivot fractions and moving and resizing widgets by whole pixels.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Transform.h"

namespace
{
using Widget = Skarrow_UIWidget_t;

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

Vector3f Scale(Vector3f a, float s)
{
    return Vector3f(a.x * s, a.y * s, 0.0f);
}
} // namespace

extern "C" Vector2f Skarrow_PLIXMath_PivotFraction(int32_t pivot, const QorvMethod*)
{
    static const float xs[9] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
    static const float ys[9] = {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
    if (pivot < 0 || pivot > 8)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(xs[pivot], ys[pivot]);
}

extern "C" int32_t Skarrow_PLIXMath_PivotFromFraction(Vector2f fraction, const QorvMethod*)
{
    const int32_t column = fraction.x == 0.0f ? 0 : (fraction.x == 1.0f ? 2 : 1);
    const int32_t row = fraction.y == 1.0f ? 0 : (fraction.y == 0.0f ? 2 : 1);
    return row * 3 + column;
}

extern "C" void Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single_Int32_Int32_Int32_Int32(
    Widget* w, float left, float bottom, float right, float top, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
    int32_t maxHeight, const QorvMethod*)
{
    qorv::codegen::NullCheck(w);
    const Vector2f piv = Skarrow_UIWidget_get_pivotOffset(w, nullptr);
    VexelEngine_Transform_t* t = Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr);
    const Quaternionf rot = VexelEngine_Transform_get_localRotation(t, nullptr);
    int32_t iLeft = SkarrowUIRound::HalfUp(left);
    int32_t iBottom = SkarrowUIRound::HalfUp(bottom);
    int32_t iRight = SkarrowUIRound::HalfUp(right);
    int32_t iTop = SkarrowUIRound::HalfUp(top);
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
    auto turned = [&](int32_t x, int32_t y) { return RotateVectorByQuat(rot, Vector3f(float(x), float(y), 0.0f)); };
    const Vector3f vTL = turned(iLeft, iTop), vTR = turned(iRight, iTop), vBL = turned(iLeft, iBottom),
                   vBR = turned(iRight, iBottom), vL = turned(iLeft, 0), vR = turned(iRight, 0), vT = turned(0, iTop),
                   vB = turned(0, iBottom);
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
    offset.z = 0.0f;

    const int32_t ownMinWidth = qorv::codegen::CallVirtual<int32_t>(w, Skarrow_UIWidget_get_minWidth_Slot);
    const int32_t ownMinHeight = qorv::codegen::CallVirtual<int32_t>(w, Skarrow_UIWidget_get_minHeight_Slot);
    if (minWidth < ownMinWidth)
        minWidth = ownMinWidth;
    if (minHeight < ownMinHeight)
        minHeight = ownMinHeight;
    int32_t finalWidth = w->mWidth + iRight - iLeft;
    int32_t finalHeight = w->mHeight + iTop - iBottom;
    Vector3f constraint(0.0f, 0.0f, 0.0f);
    int32_t limited = finalWidth < minWidth ? minWidth : (finalWidth > maxWidth ? maxWidth : finalWidth);
    if (limited != finalWidth)
    {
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
        const float d = float(limited - finalHeight);
        if (iBottom != 0)
            constraint.y -= LerpClamped(d, 0.0f, piv.y);
        else
            constraint.y += LerpClamped(0.0f, d, piv.y);
        finalHeight = limited;
    }
    const Vector3f pos = Add(Add(VexelEngine_Transform_get_localPosition(t, nullptr), offset),
                             RotateVectorByQuat(rot, constraint));
    VexelEngine_Transform_set_localPosition(t, pos, nullptr);
    if (piv.x == 0.5f)
        finalWidth &= ~1;
    if (piv.y == 0.5f)
        finalHeight &= ~1;
    Skarrow_UIWidget_SetDimensions(w, finalWidth, finalHeight, nullptr);
    if (!Skarrow_UIRect_get_isAnchored(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr))
        return;
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(t, nullptr);
    const float x = pos.x - piv.x * float(finalWidth);
    const float y = pos.y - piv.y * float(finalHeight);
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
    Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single_Int32_Int32_Int32_Int32(
        w, left, bottom, right, top, 2, 2, kNoLimit, kNoLimit, nullptr);
}

extern "C" void Skarrow_PLIXMath_ResizeFromPivot_Skarrow_UIWidget_Skarrow_UIWidget_Pivot_Single_Single_Int32_Int32_Int32_Int32(
    Widget* w, int32_t pivot, float x, float y, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
    int32_t maxHeight, const QorvMethod*)
{
    qorv::codegen::NullCheck(w);
    if (pivot == 4)
    {
        const int32_t dx = SkarrowUIRound::HalfEven(x - float(w->mWidth));
        const int32_t dy = SkarrowUIRound::HalfEven(y - float(w->mHeight));
        if ((uint32_t(dx) | uint32_t(dy)) < 2u)
            return;
        const int32_t hx = dx >> 1, hy = dy >> 1;
        Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single_Int32_Int32_Int32_Int32(
            w, float(-hx), float(-hy), float(hx), float(hy), minWidth, minHeight, kNoLimit, kNoLimit, nullptr);
        return;
    }
    if (pivot < 0 || pivot > 8)
        return;
    VexelEngine_Transform_t* t = Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(w), nullptr);
    const Quaternionf rot = VexelEngine_Transform_get_localRotation(t, nullptr);
    const Vector3f v = RotateVectorByQuat(Inverse(rot), Vector3f(x, y, 0.0f));
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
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
