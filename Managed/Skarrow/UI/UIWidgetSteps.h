#pragma once
// The body of PLIXTools.AddWidget<T> (ComponentQueries.decl) over the C++ type R of T's objects and
// T's class.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/CreationSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIWidget.h"

namespace SkarrowWidgetSteps
{
template <class R> R* AddWidget(VexelEngine_GameObject_t* parent, QorvClass* type)
{
    // The depth is taken before the child exists, so the new widget goes in front of the others.
    const int32_t depth = Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject(parent, nullptr);
    R* made = SkarrowCreation::AddChild<R>(parent, false, type);
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(made);
    // Each setter may reach the panel's code: the widget is checked again between them.
    if (!SkarrowUI::Alive(widget))
        return nullptr;
    Skarrow_UIWidget_set_width(widget, 100, nullptr);
    if (!SkarrowUI::Alive(widget))
        return nullptr;
    Skarrow_UIWidget_set_height(widget, 100, nullptr);
    if (!SkarrowUI::Alive(widget))
        return nullptr;
    Skarrow_UIWidget_set_depth(widget, depth, nullptr);
    return SkarrowUI::Alive(widget) ? made : nullptr;
}
} // namespace SkarrowWidgetSteps
