// Skarrow.WidgetSizer (WidgetSizer.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidgetSizer.h"
#include "Skarrow/WidgetSizer.usages.h"

// Applies a width and then a height to the widget the sizer holds, doing nothing when that widget
// is not alive.
extern "C" void Skarrow_WidgetSizer_ctor(Skarrow_WidgetSizer_t*, const QorvMethod*) {}

extern "C" void Skarrow_WidgetSizer_SetSize(Skarrow_WidgetSizer_t* self, int32_t width, int32_t height,
                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->widget))
        return;
    Skarrow_UIWidget_set_width(self->widget, width, nullptr);
    // Checked again because setting the width calls out of this function, and the widget may not
    // be alive afterwards.
    if (SkarrowUI::Alive(self->widget))
        Skarrow_UIWidget_set_height(self->widget, height, nullptr);
}
