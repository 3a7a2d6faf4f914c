// Skarrow.LayoutMeasure, WidthFitter, HeightFitter and RefreshModeBehaviour (ContentFitters.decl).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CountdownTimer.h"
#include "Skarrow/HeightFitter.h"
#include "Skarrow/LayoutMeasure.h"
#include "Skarrow/RefreshModeBehaviour.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidthFitter.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ContentFitters.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowContentFitters
{
// The measurement along x (axis 0) or y (axis 1); form 0 plain, 1 the variant false, 2 the
// variant true.
float Measure(VexelEngine_Transform_t* t, int32_t spacing, int32_t form, int axis, QorvClass* widgetClass)
{
    // Measures the direct children of t that are active themselves and carry a widget;
    // grandchildren are not visited. Two children 100 and 50 wide with spacing 10 give 160 in form
    // 0 (150 + 10 * 1) and 170 in form 1 (150 + 10 * 2). Form 2 ignores spacing and returns the
    // distance between the outermost edges.
    if (!SkarrowUI::Alive(t))
        return 0.0f;
    float sum = 0.0f;
    int32_t counted = 0;
    // The infinities make the first counted child set both bounds, whatever its coordinates are.
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(t, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(t, i, nullptr);
        // The child's own active flag is tested, not its state in the hierarchy, so a layout under
        // a hidden parent can still be measured.
        if (!SkarrowUI::Alive(child) ||
            !VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(child), nullptr))
            continue;
        auto* widget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(child, widgetClass);
        if (!SkarrowUI::Alive(widget))
            continue;
        const float size = float(axis == 0 ? Skarrow_UIWidget_get_width(widget, nullptr)
                                           : Skarrow_UIWidget_get_height(widget, nullptr));
        const Vector2f pivot = Skarrow_UIWidget_get_pivotOffset(widget, nullptr);
        const Vector3f at = VexelEngine_Transform_get_localPosition(child, nullptr);
        // The pivot is a fraction of the size. A child at x = 200, 50 wide, with pivot 0.5 spans
        // 175 to 225. Edges are in the parent's local space, and the child's own scale is not
        // taken into account.
        const float lowEdge = (axis == 0 ? at.x - pivot.x * size : at.y - pivot.y * size);
        low = std::min(low, lowEdge);
        high = std::max(high, lowEdge + size);
        sum += size;
        ++counted;
    }
    // Without this return, form 0 would yield minus one spacing and form 2 would subtract
    // infinities.
    if (counted == 0)
        return 0.0f;
    if (form == 0)
        return sum + float(spacing) * float(counted - 1);
    if (form == 1)
        return sum + float(spacing) * float(counted);
    // With one child spanning -50 to 50 and another 175 to 225, the result is 275, gap included.
    return high - low;
}

// The nearest integer, halves to the even neighbour.
int32_t RoundToInt(float value)
{
    // Under the default rounding mode 100.5 becomes 100 and 101.5 becomes 102.
    return int32_t(std::nearbyint(value));
}

// Logs text as a warning, with context passed along as the object it concerns. The text is copied
// into a new managed string for the logger.
void Warn(const char* text, void* context)
{
    VexelEngine_Debug_LogWarning_Object_VexelEngine_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                                                          reinterpret_cast<VexelEngine_Object_t*>(context), nullptr);
}

// The fit of either fitter: both classes have the same fields in the same order.
template <class F>
void Fit(F* self, int axis, const char* centerWarning, const char* edgeWarning, QorvClass* tableClass,
         QorvClass* widgetClass)
{
    // The search up the parents runs once per fitter, even when it finds nothing, so a table that
    // becomes a parent later is not picked up.
    if (!self->layoutSought)
    {
        self->layoutSought = true;
        self->layout = SkarrowUI::InParents<Skarrow_UITable_t>(SkarrowUI::TransformOf(self), tableClass);
    }
    if (SkarrowUI::Alive(self->layout))
    {
        // The table places its children before the measurement, because mode 2 reads their
        // positions. The call is virtual and may run code that destroys the fitter, hence the
        // check after it.
        qorv::codegen::CallVirtual<void>(self->layout, Skarrow_UITable_Reposition_Slot);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // The mode doubles as the form given to Measure. Any value outside 0 to 2 measures 0, and the
    // size then comes from extra and minimum alone.
    const int32_t mode = self->mode;
    const float measured = mode >= 0 && mode <= 2 ? Measure(SkarrowUI::TransformOf(self), self->spacing, mode, axis, widgetClass)
                                                  : 0.0f;
    // With applySize off the table has still been repositioned, but no widget is resized or moved.
    if (!self->applySize)
        return;
    Skarrow_UIWidget_t* widget = self->target;
    // Remembers that the fitter falls back to the widget on its own object, which matters for the
    // warning below.
    const bool ownWidget = !SkarrowUI::Alive(widget);
    if (ownWidget)
        widget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, widgetClass);
    if (!SkarrowUI::Alive(widget))
        return;
    // The extra is added before the lower bound is applied: measured 160, extra 20 and minimum 200
    // give 180, raised to 200.
    const float s = std::max(measured + self->extra, self->minimum);
    if (axis == 0)
        Skarrow_UIWidget_set_width(widget, RoundToInt(s), nullptr);
    else
        Skarrow_UIWidget_set_height(widget, RoundToInt(s), nullptr);
    // Mode 0 and unknown modes stop after the resize; modes 1 and 2 also move the widget.
    if (mode != 1 && mode != 2)
        return;
    // Moving the fitter's own widget also moves the children that were just measured, since they
    // hang below it.
    if (ownWidget)
        Warn(mode == 1 ? centerWarning : edgeWarning, self);
    // The widget's centre coordinate on the fitted axis becomes half the size, negative in mode 2:
    // for s = 200, mode 1 writes 100 and mode 2 writes -100. The unrounded s is used here, so
    // 160.5 sets a size of 160 but an offset of 80.25.
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(widget);
    // The whole vector is read first because it is written back whole; the other two coordinates
    // keep their values.
    Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
    (axis == 0 ? at.x : at.y) = (mode == 2 ? -0.5f : 0.5f) * s;
    VexelEngine_Transform_set_localPosition(transform, at, nullptr);
}

// Gates the mode-dependent refreshes below, which do nothing while the application is not playing.
// Refresh and its deferred call do not consult it.
bool Playing()
{
    return VexelEngine_Application_get_isPlaying_Wrapper(nullptr);
}

// Dispatches through the virtual slot, so a derived class's override runs instead of the empty
// base method. An override may destroy the behaviour, so callers that touch self afterwards check
// it again.
void Apply(Skarrow_RefreshModeBehaviour_t* self)
{
    qorv::codegen::CallVirtual<void>(self, Skarrow_RefreshModeBehaviour_Apply_Slot);
}
} // namespace SkarrowContentFitters

// Sum of the widths plus one spacing between neighbours; no counted child gives 0.
extern "C" float Skarrow_LayoutMeasure_ChildrenWidth_VexelEngine_Transform_Int32(VexelEngine_Transform_t* t,
                                                                                int32_t spacing, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayoutMeasure_ChildrenWidth_VexelEngine_Transform_Int32);
    return SkarrowContentFitters::Measure(t, spacing, 0, 0, QORV_CLASS("Skarrow.UIWidget"));
}

// With variant false one spacing is added per child, including the last. With variant true the
// result is the extent from the lowest to the highest edge, and spacing has no effect.
extern "C" float Skarrow_LayoutMeasure_ChildrenWidth_VexelEngine_Transform_Int32_Boolean(VexelEngine_Transform_t* t,
                                                                                        int32_t spacing, bool variant,
                                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayoutMeasure_ChildrenWidth_VexelEngine_Transform_Int32_Boolean);
    return SkarrowContentFitters::Measure(t, spacing, variant ? 2 : 1, 0, QORV_CLASS("Skarrow.UIWidget"));
}

// The y-axis counterpart of the plain width: heights are summed, with one spacing fewer than there
// are counted children.
extern "C" float Skarrow_LayoutMeasure_ChildrenHeight_VexelEngine_Transform_Int32(VexelEngine_Transform_t* t,
                                                                                 int32_t spacing, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayoutMeasure_ChildrenHeight_VexelEngine_Transform_Int32);
    return SkarrowContentFitters::Measure(t, spacing, 0, 1, QORV_CLASS("Skarrow.UIWidget"));
}

// Chooses between the two forms as the width overload does, but reads heights and y positions.
extern "C" float Skarrow_LayoutMeasure_ChildrenHeight_VexelEngine_Transform_Int32_Boolean(VexelEngine_Transform_t* t,
                                                                                         int32_t spacing, bool variant,
                                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayoutMeasure_ChildrenHeight_VexelEngine_Transform_Int32_Boolean);
    return SkarrowContentFitters::Measure(t, spacing, variant ? 2 : 1, 1, QORV_CLASS("Skarrow.UIWidget"));
}

extern "C" void Skarrow_WidthFitter_ctor(Skarrow_WidthFitter_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Axis 0 of the shared fit. The two texts are the warnings for modes 1 and 2 when no live target
// is set.
extern "C" void Skarrow_WidthFitter_Fit(Skarrow_WidthFitter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidthFitter_Fit);
    SkarrowContentFitters::Fit(NullCheck(self), 0, "WidthFitter: no target in mode 1, the own widget is centred",
                               "WidthFitter: no target in mode 2, the own widget is placed", QORV_CLASS("Skarrow.UITable"),
                               QORV_CLASS("Skarrow.UIWidget"));
}

extern "C" void Skarrow_HeightFitter_ctor(Skarrow_HeightFitter_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Axis 1 of the shared fit: heights are measured and y is the coordinate that moves.
extern "C" void Skarrow_HeightFitter_Fit(Skarrow_HeightFitter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HeightFitter_Fit);
    SkarrowContentFitters::Fit(NullCheck(self), 1, "HeightFitter: no target in mode 1, the own widget is centred",
                               "HeightFitter: no target in mode 2, the own widget is placed", QORV_CLASS("Skarrow.UITable"),
                               QORV_CLASS("Skarrow.UIWidget"));
}

extern "C" void Skarrow_RefreshModeBehaviour_ctor(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Empty on purpose of dispatch: the refresh methods call the virtual slot, and a class without an
// override simply does nothing.
extern "C" void Skarrow_RefreshModeBehaviour_Apply(Skarrow_RefreshModeBehaviour_t*, const QorvMethod*) {}

// Applies at once and, unless skipDeferred is set, once more on the next frame. It looks at
// neither the mode nor the playing state.
extern "C" void Skarrow_RefreshModeBehaviour_Refresh(Skarrow_RefreshModeBehaviour_t* self, bool skipDeferred,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RefreshModeBehaviour_Refresh);
    SkarrowContentFitters::Apply(NullCheck(self));
    if (skipDeferred)
        return;
    // The action keeps a reference to the behaviour until the next frame, which is why
    // ApplyDeferred tests whether it is still alive.
    Skarrow_CountdownTimer_NextFrame(
        SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                         QORV_METHOD("Skarrow.RefreshModeBehaviour::ApplyDeferred")),
        nullptr);
}

// The next frame's apply: the behaviour may have been destroyed in between.
extern "C" void Skarrow_RefreshModeBehaviour_ApplyDeferred(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod*)
{
    if (SkarrowUI::Alive(self))
        SkarrowContentFitters::Apply(self);
}

// Applies on enable for every mode except 0. Modes 2 and 3 also log a warning, because
// RefreshIfModeTwo and RefreshIfModeThree apply them again.
extern "C" void Skarrow_RefreshModeBehaviour_RefreshOnEnable(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RefreshModeBehaviour_RefreshOnEnable);
    if (!SkarrowContentFitters::Playing() || NullCheck(self)->mode == 0)
        return;
    // The mode is read before the apply, so the decision to warn rests on the value that led to it
    // even if an override changes the field.
    const int32_t mode = self->mode;
    SkarrowContentFitters::Apply(self);
    if ((mode != 2 && mode != 3) || !SkarrowUI::Alive(self))
        return;
    QorvString* name =
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
    std::u16string text(u"RefreshModeBehaviour: ");
    // A null name leaves the prefix and the suffix, so the warning is still logged.
    if (name != nullptr)
        text += qorv::codegen::StringView(name);
    text += u" applies on enable and again later";
    VexelEngine_Debug_LogWarning_Object_VexelEngine_Object(
        reinterpret_cast<QorvObject*>(qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()))),
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
}

extern "C" void Skarrow_RefreshModeBehaviour_RefreshIfModeOne(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RefreshModeBehaviour_RefreshIfModeOne);
    if (SkarrowContentFitters::Playing() && NullCheck(self)->mode == 1)
        SkarrowContentFitters::Apply(self);
}

// Applies once, and a second time when pending is set after the first run, so an override can ask
// for another pass.
extern "C" void Skarrow_RefreshModeBehaviour_RefreshIfModeTwo(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RefreshModeBehaviour_RefreshIfModeTwo);
    if (!SkarrowContentFitters::Playing() || NullCheck(self)->mode != 2)
        return;
    SkarrowContentFitters::Apply(self);
    if (SkarrowUI::Alive(self) && self->pending)
    {
        // Cleared before the second pass: if that pass sets pending again, the request stays for
        // the next call instead of being lost or looping here.
        self->pending = false;
        SkarrowContentFitters::Apply(self);
    }
}

extern "C" void Skarrow_RefreshModeBehaviour_RefreshIfModeThree(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RefreshModeBehaviour_RefreshIfModeThree);
    if (SkarrowContentFitters::Playing() && NullCheck(self)->mode == 3)
        SkarrowContentFitters::Apply(self);
}

// Enabling goes through RefreshOnEnable, so mode 0 stays idle and modes 2 and 3 give their
// warning.
extern "C" void Skarrow_RefreshModeBehaviour_OnEnable(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod*)
{
    Skarrow_RefreshModeBehaviour_RefreshOnEnable(self, nullptr);
}

// Start acts in mode 1 alone; the other modes pass through here without an apply.
extern "C" void Skarrow_RefreshModeBehaviour_Start(Skarrow_RefreshModeBehaviour_t* self, const QorvMethod*)
{
    Skarrow_RefreshModeBehaviour_RefreshIfModeOne(self, nullptr);
}
