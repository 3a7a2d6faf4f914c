// Skarrow.WidgetAlphaDriver, WidgetColorDriver and WidgetSizeDriver (WidgetPropertyDrivers.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidgetAlphaDriver.h"
#include "Skarrow/WidgetColorDriver.h"
#include "Skarrow/WidgetSizeDriver.h"
#include "VexelEngine/Mathf.h"
#include "Skarrow/WidgetPropertyDrivers.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

// --- WidgetAlphaDriver ------------------------------------------------------------------------------------

extern "C" void Skarrow_WidgetAlphaDriver_ctor(Skarrow_WidgetAlphaDriver_t* self, const QorvMethod*)
{
    // Full alpha is the starting value, so a push made before anything else writes the field
    // leaves the targets opaque.
    NullCheck(self)->alpha = 1.0f;
}

// Copies the alpha field to the widget and the panel found by OnEnable. Nothing compares it with
// the last value sent, so each call overwrites an alpha set on those targets from elsewhere.
extern "C" void Skarrow_WidgetAlphaDriver_LateUpdate(Skarrow_WidgetAlphaDriver_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The two targets are independent: either may be missing, and if both are alive both get the
    // same value. The call goes through the virtual slot of UIRect, so the widget and the panel
    // each run their own setter.
    if (Alive(self->mWidget))
        qorv::codegen::CallVirtual<void>(self->mWidget, Skarrow_UIRect_set_alpha_Slot, self->alpha);
    if (Alive(self->mPanel))
        qorv::codegen::CallVirtual<void>(self->mPanel, Skarrow_UIRect_set_alpha_Slot, self->alpha);
}

// Looks both components up again on each enable, then pushes once straight away, so the current
// alpha applies without waiting for the next LateUpdate. The lookups have to come first, because
// the push reads the two fields they fill.
extern "C" void Skarrow_WidgetAlphaDriver_OnEnable(Skarrow_WidgetAlphaDriver_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetAlphaDriver_OnEnable);
    NullCheck(self);
    self->mWidget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, QORV_CLASS("Skarrow.UIWidget"));
    self->mPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self, QORV_CLASS("Skarrow.UIPanel"));
    Skarrow_WidgetAlphaDriver_LateUpdate(self, nullptr);
}

// --- WidgetColorDriver ------------------------------------------------------------------------------------

extern "C" void Skarrow_WidgetColorDriver_ctor(Skarrow_WidgetColorDriver_t* self, const QorvMethod*)
{
    NullCheck(self)->color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

extern "C" void Skarrow_WidgetColorDriver_LateUpdate(Skarrow_WidgetColorDriver_t* self, const QorvMethod*)
{
    // The object has to carry a widget: without one this is a null-reference failure.
    Skarrow_UIWidget_set_color(NullCheck(NullCheck(self)->mWidget), self->color, nullptr);
}

extern "C" void Skarrow_WidgetColorDriver_OnEnable(Skarrow_WidgetColorDriver_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetColorDriver_OnEnable);
    // A missing widget is not tolerated here as it is in the alpha and size drivers: the push on
    // the next line raises.
    NullCheck(self)->mWidget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, QORV_CLASS("Skarrow.UIWidget"));
    Skarrow_WidgetColorDriver_LateUpdate(self, nullptr);
}

// --- WidgetSizeDriver -------------------------------------------------------------------------------------

extern "C" void Skarrow_WidgetSizeDriver_ctor(Skarrow_WidgetSizeDriver_t* self, const QorvMethod*)
{
    // With both fields left at 1, the first push asks the widget for a size of 1 by 1.
    NullCheck(self)->width = 1.0f;
    self->height = 1.0f;
}

// The fields are floats so that they can hold values between whole sizes, while the widget takes
// integers. A width of 99.6 is sent as 100 and one of 100.4 also as 100. Without a live widget
// nothing happens.
extern "C" void Skarrow_WidgetSizeDriver_LateUpdate(Skarrow_WidgetSizeDriver_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!Alive(self->mWidget))
        return;
    Skarrow_UIWidget_set_width(self->mWidget, VexelEngine_Mathf_RoundToInt(self->width, nullptr), nullptr);
    Skarrow_UIWidget_set_height(self->mWidget, VexelEngine_Mathf_RoundToInt(self->height, nullptr), nullptr);
}

extern "C" void Skarrow_WidgetSizeDriver_OnEnable(Skarrow_WidgetSizeDriver_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetSizeDriver_OnEnable);
    NullCheck(self)->mWidget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, QORV_CLASS("Skarrow.UIWidget"));
    Skarrow_WidgetSizeDriver_LateUpdate(self, nullptr);
}
