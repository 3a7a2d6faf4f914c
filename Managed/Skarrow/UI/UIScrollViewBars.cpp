// Skarrow.UIScrollView (UIScrollView.decl): content bounds and overflow, the scroll bars in both
// directions and positioning by fractions. While the view writes a bar, `ignoreBarEvents` is set so
// that the bar's change callback does not move the content back; the flag is cleared even when a
// callback raises. Bar writes run script code: the view is checked again after them.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIScrollViewBars.usages.h"

namespace UIScrollViewBarBodies
{
using SkarrowUI::Alive;
using View = Skarrow_UIScrollView_t;

// Sets `ignoreBarEvents` for its lifetime, when the view is still alive at its end.
class IgnoreBars
{
public:
    explicit IgnoreBars(View* view) : m_View(view) { m_View->ignoreBarEvents = true; }
    ~IgnoreBars()
    {
        if (Alive(m_View))
            m_View->ignoreBarEvents = false;
    }
    IgnoreBars(const IgnoreBars&) = delete;
    IgnoreBars& operator=(const IgnoreBars&) = delete;

private:
    View* m_View;
};

AABB Bounds(View* self)
{
    return qorv::codegen::CallVirtual<AABB>(self, Skarrow_UIScrollView_get_contentBounds_Slot);
}

bool Soft(View* self)
{
    return Skarrow_UIPanel_get_clipping(self->cachedPanel, nullptr) == Skarrow_UIPanel_Clipping_SoftClip;
}

Skarrow_UIPanel_t* Panel(View* self, QorvClass* panelClass)
{
    if (!Alive(self->cachedPanel))
        self->cachedPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self, panelClass);
    return self->cachedPanel;
}

// Whether the content, with soft edges on both sides, is more than half a pixel larger than the
// panel (halves to even: an excess of exactly 0.5 does not count).
bool Overflows(View* self, bool horizontal)
{
    const AABB b = Bounds(self);
    float size = horizontal ? b.GetExtent().x * 2.0f : b.GetExtent().y * 2.0f;
    if (Soft(self))
    {
        const Vector2f soft = Skarrow_UIPanel_get_clipSoftness(self->cachedPanel, nullptr);
        size += 2.0f * (horizontal ? soft.x : soft.y);
    }
    const float panelSize = horizontal ? Skarrow_UIPanel_get_width(self->cachedPanel, nullptr)
                                       : Skarrow_UIPanel_get_height(self->cachedPanel, nullptr);
    return SkarrowUIRound::HalfEven(size - panelSize) > 0;
}

extern "C" AABB Skarrow_UIScrollView_get_contentBounds(View* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!self->boundsValid)
    {
        self->boundsValid = true;
        self->cachedTransform = SkarrowUI::TransformOf(self);
        self->cachedBounds = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(
            self->cachedTransform, self->cachedTransform, nullptr);
    }
    return self->cachedBounds;
}

extern "C" void Skarrow_UIScrollView_MarkBoundsDirty(View* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->boundsValid = false;
}

extern "C" bool Skarrow_UIScrollView_get_overflowsHorizontally(View* self, const QorvMethod*)
{
    return Overflows(qorv::codegen::NullCheck(self), true);
}

extern "C" bool Skarrow_UIScrollView_get_overflowsVertically(View* self, const QorvMethod*)
{
    return Overflows(qorv::codegen::NullCheck(self), false);
}

extern "C" bool Skarrow_UIScrollView_get_needsScrolling(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_get_needsScrolling);
    if (!qorv::codegen::NullCheck(self)->lockWhenFits)
        return true;
    Skarrow_UIPanel_t* panel = Panel(self, QORV_CLASS("Skarrow.UIPanel"));
    const Vector4f clip = Skarrow_UIPanel_get_finalClipRegion(panel, nullptr);
    const AABB b = Bounds(self);
    const Vector3f lo = b.GetMin();
    const Vector3f hi = b.GetMax();
    const float hx = clip.z == 0.0f ? float(VexelEngine_Screen_get_width_Wrapper(nullptr)) : clip.z * 0.5f;
    const float hy = clip.w == 0.0f ? float(VexelEngine_Screen_get_height_Wrapper(nullptr)) : clip.w * 0.5f;
    if (Skarrow_UIScrollView_get_movesHorizontally(self, nullptr) && (lo.x < clip.x - hx || hi.x > clip.x + hx))
        return true;
    if (Skarrow_UIScrollView_get_movesVertically(self, nullptr) && (lo.y < clip.y - hy || hi.y > clip.y + hy))
        return true;
    return false;
}

extern "C" void Skarrow_UIScrollView_HookBars(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_HookBars);
    qorv::codegen::NullCheck(self);
    Skarrow_UIProgressBar_t* bars[2] = {self->horizontalBar, self->verticalBar};
    for (Skarrow_UIProgressBar_t* bar : bars)
    {
        if (!Alive(self) || !Alive(bar))
            continue;
        auto* callback =
            qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
        Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIScrollView::HandleBarChanged")),
                                            nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            bar->onChange, callback, nullptr);
        // Tells the bar's object and its children that a scroll view drives the bar.
        VexelEngine_GameObject_BroadcastMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            SkarrowUI::GameObjectOf(bar), qorv::codegen::NewString("OnScrollViewHooked"), nullptr,
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
        if (!Alive(self) || !Alive(bar))
            continue;
        Skarrow_UIProgressBar_set_alpha(
            bar, self->barVisibility == Skarrow_UIScrollView_BarVisibility_Always ? 1.0f : 0.0f, nullptr);
    }
}

extern "C" void Skarrow_UIScrollView_HandleBarChanged(View* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->ignoreBarEvents)
        return;
    IgnoreBars guard(self);
    const float x = Alive(self->horizontalBar) ? Skarrow_UIProgressBar_get_value(self->horizontalBar, nullptr) : 0.0f;
    const float y = Alive(self->verticalBar) ? Skarrow_UIProgressBar_get_value(self->verticalBar, nullptr) : 0.0f;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_SetScrollFraction_Slot, x, y, false);
}

extern "C" void Skarrow_UIScrollView_SyncBars(View* self, const QorvMethod*)
{
    qorv::codegen::CallVirtual<void>(qorv::codegen::NullCheck(self), Skarrow_UIScrollView_SyncBars_Boolean_Slot, true);
}

extern "C" void Skarrow_UIScrollView_SyncBars_Boolean(View* self, bool recalculateBounds, const QorvMethod*)
{
    if (!Alive(qorv::codegen::NullCheck(self)->cachedPanel))
        return;
    if (!Alive(self->horizontalBar) && !Alive(self->verticalBar))
    {
        if (recalculateBounds)
            self->boundsValid = false;
        return;
    }
    if (recalculateBounds)
    {
        self->boundsValid = false;
        self->needsMove = qorv::codegen::CallVirtual<bool>(self, Skarrow_UIScrollView_get_needsScrolling_Slot);
    }
    const AABB b = Bounds(self);
    const Vector3f lo = b.GetMin();
    const Vector3f hi = b.GetMax();
    const Vector2f soft = Skarrow_UIPanel_get_clipSoftness(self->cachedPanel, nullptr);
    if (Alive(self->horizontalBar) && hi.x > lo.x)
    {
        const Vector4f clip = Skarrow_UIPanel_get_finalClipRegion(self->cachedPanel, nullptr);
        int32_t n = SkarrowUIRound::HalfEven(clip.z);
        if ((n & 1) != 0)
            n -= 1;
        float half = float(n / 2);
        if (Soft(self))
            half -= soft.x;
        Skarrow_UIScrollView_SyncBar(self, self->horizontalBar, (clip.x - half) - lo.x, hi.x - (clip.x + half),
                                     hi.x - lo.x, half * 2.0f, false, nullptr);
        if (!Alive(self) || !Alive(self->cachedPanel))
            return;
    }
    if (Alive(self->verticalBar) && hi.y > lo.y)
    {
        const Vector4f clip = Skarrow_UIPanel_get_finalClipRegion(self->cachedPanel, nullptr);
        int32_t n = SkarrowUIRound::HalfEven(clip.w);
        if ((n & 1) != 0)
            n -= 1;
        float half = float(n / 2);
        if (Soft(self))
            half -= soft.y;
        Skarrow_UIScrollView_SyncBar(self, self->verticalBar, (clip.y - half) - lo.y, hi.y - (clip.y + half),
                                     hi.y - lo.y, half * 2.0f, true, nullptr);
    }
}

extern "C" void Skarrow_UIScrollView_SyncBar(View* self, Skarrow_UIProgressBar_t* bar, float contentMin,
                                             float contentMax, float contentSize, float viewSize, bool inverted,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_SyncBar);
    if (!Alive(bar))
        return;
    IgnoreBars guard(qorv::codegen::NullCheck(self));
    const bool fits = !(viewSize < contentSize);
    float a;
    float c;
    if (!fits)
    {
        a = Clamp01(contentMin / contentSize);
        c = Clamp01(contentMax / contentSize);
    }
    else
    {
        a = Clamp01(-contentMin / contentSize);
        c = Clamp01(-contentMax / contentSize);
    }
    float excess = a + c;
    const float value = inverted ? (excess > 0.001f ? 1.0f - a / excess : 0.0f)
                                 : (excess > 0.001f ? a / excess : 1.0f);
    Skarrow_UIProgressBar_set_value(bar, value, nullptr);
    if (!Alive(self) || !Alive(bar))
        return;
    // While the content fits the fractions are divided once more, so the handle nearly fills the bar.
    if (fits && contentSize > 0.0f)
    {
        a = Clamp01(a / contentSize);
        c = Clamp01(c / contentSize);
        excess = a + c;
    }
    if (auto* scroll = qorv::codegen::IsInst<Skarrow_UIScrollBar_t>(reinterpret_cast<QorvObject*>(bar),
                                                                    QORV_CLASS("Skarrow.UIScrollBar")))
        Skarrow_UIScrollBar_set_handleSize(scroll, 1.0f - excess, nullptr);
}

extern "C" void Skarrow_UIScrollView_SetScrollFraction(View* self, float x, float y, bool barsOnly,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_SetScrollFraction);
    Skarrow_UIPanel_t* panel = Panel(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIPanel"));
    Skarrow_UIScrollView_StopSpring(self, nullptr);
    const AABB b = Bounds(self);
    const Vector3f lo = b.GetMin();
    const Vector3f hi = b.GetMax();
    if (lo.x == hi.x || lo.y == hi.y)
        return;
    const Vector4f clip = Skarrow_UIPanel_get_finalClipRegion(panel, nullptr);
    const float hx = clip.z * 0.5f;
    const float hy = clip.w * 0.5f;
    float left = lo.x + hx;
    float right = hi.x - hx;
    float bottom = lo.y + hy;
    float top = hi.y - hy;
    if (Soft(self))
    {
        const Vector2f soft = Skarrow_UIPanel_get_clipSoftness(panel, nullptr);
        left -= soft.x;
        right += soft.x;
        bottom -= soft.y;
        top += soft.y;
    }
    const float ox = left + (right - left) * Clamp01(x);
    const float oy = top + (bottom - top) * Clamp01(y);
    const bool horizontal = Skarrow_UIScrollView_get_movesHorizontally(self, nullptr);
    const bool vertical = Skarrow_UIScrollView_get_movesVertically(self, nullptr);
    if (!barsOnly)
    {
        Vector3f pos = VexelEngine_Transform_get_localPosition(self->cachedTransform, nullptr);
        if (horizontal)
            pos.x += clip.x - ox;
        if (vertical)
            pos.y += clip.y - oy;
        VexelEngine_Transform_set_localPosition(self->cachedTransform, pos, nullptr);
    }
    const float cx = horizontal ? ox : clip.x;
    const float cy = vertical ? oy : clip.y;
    const Vector4f base = Skarrow_UIPanel_get_baseClipRegion(panel, nullptr);
    Skarrow_UIPanel_set_clipOffset(panel, Vector2f(cx - base.x, cy - base.y), nullptr);
    if (barsOnly && Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_SyncBars_Boolean_Slot, self->dragTouchId == -10);
}

extern "C" void Skarrow_UIScrollView_ResetClippingPosition(View* self, const QorvMethod*)
{
    if (!Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(
                                                               qorv::codegen::NullCheck(self)),
                                                           nullptr))
        return;
    self->boundsValid = false;
    const Vector2f p = Skarrow_PLIXMath_PivotFraction(self->contentAnchor, nullptr);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_SetScrollFraction_Slot, p.x, 1.0f - p.y, false);
    if (Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_SetScrollFraction_Slot, p.x, 1.0f - p.y, true);
}

extern "C" void Skarrow_UIScrollView_ReapplyBarPositions(View* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->ignoreBarEvents || (!Alive(self->horizontalBar) && !Alive(self->verticalBar)))
        return;
    IgnoreBars guard(self);
    self->boundsValid = false;
    const Vector2f p = Skarrow_PLIXMath_PivotFraction(self->contentAnchor, nullptr);
    const float x = Alive(self->horizontalBar) ? Skarrow_UIProgressBar_get_value(self->horizontalBar, nullptr) : p.x;
    const float y = Alive(self->verticalBar) ? Skarrow_UIProgressBar_get_value(self->verticalBar, nullptr) : 1.0f - p.y;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_SetScrollFraction_Slot, x, y, false);
    if (Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_SyncBars_Boolean_Slot, true);
}
} // namespace UIScrollViewBarBodies
