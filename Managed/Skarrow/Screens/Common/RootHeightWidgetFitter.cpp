// Skarrow.RootHeightWidgetFitter (RootHeightWidgetFitter.decl).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/RootHeightWidgetFitter.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/RootHeightWidgetFitter.usages.h"

namespace SkarrowRootHeightWidgetFitter
{
// The nearest integer, halves to the even neighbour.
int32_t RoundToEven(float value)
{
    // 2.5 gives 2 and 3.5 gives 4, assuming the default rounding mode is in force.
    return int32_t(std::nearbyint(value));
}
} // namespace SkarrowRootHeightWidgetFitter

extern "C" void Skarrow_RootHeightWidgetFitter_ctor(Skarrow_RootHeightWidgetFitter_t*, const QorvMethod*) {}

// Sets the widget's height once from the active height of a UI root. Nothing here follows later
// changes of that height.
extern "C" void Skarrow_RootHeightWidgetFitter_Start(Skarrow_RootHeightWidgetFitter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RootHeightWidgetFitter_Start);
    qorv::codegen::NullCheck(self);
    QorvClass* rootClass = QORV_CLASS("Skarrow.UIRoot");
    Skarrow_UIRoot_t* root = nullptr;
    // The root above the screen controller is preferred. Existence is asked first, so get_Instance
    // is called only when there is an instance to return.
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
            SkarrowUI::Alive(controller))
            root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(controller), rootClass);
    // Without a controller, or with one that has no root above it, the search starts from this
    // object's own parents instead. If that fails too, the widget keeps its size.
    if (!SkarrowUI::Alive(root))
        root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(self), rootClass);
    if (!SkarrowUI::Alive(root) || !SkarrowUI::Alive(self->widget))
        return;
    const float height = float(Skarrow_UIRoot_get_activeHeight(root, nullptr));
    Skarrow_UIWidget_set_width(self->widget, SkarrowRootHeightWidgetFitter::RoundToEven(float(Skarrow_UIWidget_get_width(self->widget, nullptr))),
                               nullptr);
    // The fixed 84 units are taken off the root's height, so an active height of 768 gives a
    // widget height of 684.
    Skarrow_UIWidget_set_height(self->widget, SkarrowRootHeightWidgetFitter::RoundToEven(height - 84.0f), nullptr);
}
