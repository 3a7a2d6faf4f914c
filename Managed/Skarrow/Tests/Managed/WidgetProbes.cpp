// The rows and recorders of the game widget tests (WidgetProbes.decl).
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/UILabel.h"
#include "SkarrowTests/ProbeTableRows.h"
#include "SkarrowTests/WidgetRecorder.h"
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OptionDropdown.h"
#include "Skarrow/TableView.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/WidgetProbes.usages.h"

// Supplies rows for a table view and records what the widgets call back. The row source answers
// count, kind and size from its fields, and GetCell makes or reuses a cell, then fills it unless
// the table is only measuring, counting each case. The recorder's Hook methods attach delegates to
// a table or a dropdown, and its action methods return delegates for the caller to pass on; the
// bound methods count the calls and keep the latest value where there is one.
extern "C" void SkarrowTests_ProbeTableRows_ctor(SkarrowTests_ProbeTableRows_t* self, const QorvMethod*)
{
    // No row counted from 0 matches -1, so nothing is destroyed until a test picks a row.
    qorv::codegen::NullCheck(self)->doomedRow = -1;
}

extern "C" int32_t SkarrowTests_ProbeTableRows_GetCount(SkarrowTests_ProbeTableRows_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->count;
}

extern "C" int32_t SkarrowTests_ProbeTableRows_GetCellKind(SkarrowTests_ProbeTableRows_t* self, int32_t row,
                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The last row of each group of kindEvery rows has kind 1. With kindEvery = 3, rows 2, 5 and 8
    // do, since 2 % 3 is 2; with 1, every row does. The test for a positive value comes first and
    // keeps the remainder from dividing by zero.
    return self->kindEvery > 0 && row % self->kindEvery == self->kindEvery - 1 ? 1 : 0;
}

// All rows share one height, and the width is given as 0.
extern "C" Vector2f SkarrowTests_ProbeTableRows_GetCellSize(SkarrowTests_ProbeTableRows_t* self, int32_t,
                                                            const QorvMethod*)
{
    return Vector2f(0.0f, qorv::codegen::NullCheck(self)->rowHeight);
}

// Returns the cell for a row, reusing the one passed in if there is one. The counters separate
// cells made, measured and filled, so a test can tell reuse from creation.
extern "C" Skarrow_ListCell_t* SkarrowTests_ProbeTableRows_GetCell(SkarrowTests_ProbeTableRows_t* self,
                                                                   Skarrow_ListCell_t* cell, int32_t row,
                                                                   bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ProbeTableRows_GetCell);
    qorv::codegen::NullCheck(self);
    const int32_t kind = SkarrowTests_ProbeTableRows_GetCellKind(self, row, nullptr);
    // A reused cell of another kind is counted but still used; it is not exchanged for a fitting
    // one.
    if (cell != nullptr && cell->kind != kind)
        ++self->wrongKind;
    // Kind 1 takes prefabB and kind 0 takes prefabA. This comes before the measuring branch, so a
    // cell created just to be measured counts as made too.
    if (cell == nullptr)
    {
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, kind == 1 ? self->prefabB : self->prefabA, nullptr);
        ++self->made;
    }
    // Measuring ends here: the row is not counted as filled, its label is not written, and the
    // doomed object is left alone.
    if (measuring)
    {
        ++self->measured;
        return cell;
    }
    ++self->filled;
    // Destroys a chosen object while the table is in the middle of filling this row. The alive
    // test lets the same row be filled again later without a second destruction.
    if (row == self->doomedRow && SkarrowUI::Alive(self->doomed))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->doomed),
                                                               nullptr);
    // Tested after the destruction above, which may have taken the cell's instance with it.
    if (SkarrowUI::Alive(cell->instance))
    {
        // The search starts from the instance's transform because the call takes a component, not
        // a game object. If no label is found, the cell is returned without text.
        auto* label = reinterpret_cast<Skarrow_UILabel_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(VexelEngine_GameObject_get_transform_Wrapper(cell->instance, nullptr)),
            SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")), nullptr));
        if (SkarrowUI::Alive(label))
            Skarrow_UILabel_set_text(label, qorv::codegen::NewString(("Row " + std::to_string(row)).c_str()), nullptr);
    }
    return cell;
}

extern "C" void SkarrowTests_WidgetRecorder_OnRefreshStarted(SkarrowTests_WidgetRecorder_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->refreshStarted;
}

extern "C" void SkarrowTests_WidgetRecorder_OnRefreshFinished(SkarrowTests_WidgetRecorder_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->refreshFinished;
}

// Counts every pull but keeps only the latest distance.
extern "C" void SkarrowTests_WidgetRecorder_OnPull(SkarrowTests_WidgetRecorder_t* self, int32_t distance,
                                                   const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->pulls;
    self->lastPull = distance;
}

extern "C" void SkarrowTests_WidgetRecorder_OnDone(SkarrowTests_WidgetRecorder_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->done;
}

extern "C" void SkarrowTests_WidgetRecorder_OnChanged(SkarrowTests_WidgetRecorder_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->changes;
}

// Keeps the dictionary pointer itself, not a copy of the entries. The separate count tells a close
// that passed null from no close at all.
extern "C" void SkarrowTests_WidgetRecorder_OnClosed(SkarrowTests_WidgetRecorder_t* self,
                                                     System_Collections_Generic_Dictionary_2_String_String_t* chosen,
                                                     const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->closedCount;
    self->closed = chosen;
}

namespace
{
// Binds the target method to this recorder. D, the class handle and the target's parameters have
// to match, as the casts check nothing.
template <class D> D* RecorderDelegate(QorvClass* klass, SkarrowTests_WidgetRecorder_t* self, const QorvMethod* target)
{
    auto* made = qorv::codegen::New<D>(klass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), reinterpret_cast<QorvObject*>(self), target);
    return made;
}
} // namespace

// Assigns the table's three callbacks, replacing those set before. Refresh start and finish use
// actions without arguments; the pull callback carries an integer.
extern "C" void SkarrowTests_WidgetRecorder_Hook(SkarrowTests_WidgetRecorder_t* self, Skarrow_TableView_t* table,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WidgetRecorder_Hook);
    qorv::codegen::NullCheck(table);
    table->refreshStarted = RecorderDelegate<System_Action_t>(
        QORV_CLASS("System.Action"), self, QORV_METHOD("SkarrowTests.WidgetRecorder::OnRefreshStarted"));
    table->refreshFinished = RecorderDelegate<System_Action_t>(
        QORV_CLASS("System.Action"), self, QORV_METHOD("SkarrowTests.WidgetRecorder::OnRefreshFinished"));
    // The delegate type is taken from the field's declaration, but the class is still spelled out
    // by name, so a change to the field's type needs a change here as well.
    table->pullDistance = RecorderDelegate<std::remove_pointer_t<decltype(table->pullDistance)>>(
        QORV_CLASS("System.Action<System.Int32>"), self, QORV_METHOD("SkarrowTests.WidgetRecorder::OnPull"));
}

// Returns a new delegate on each call; all of them raise the same done counter on this recorder.
extern "C" System_Action_t* SkarrowTests_WidgetRecorder_DoneAction(SkarrowTests_WidgetRecorder_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WidgetRecorder_DoneAction);
    return RecorderDelegate<System_Action_t>(QORV_CLASS("System.Action"), self,
                                             QORV_METHOD("SkarrowTests.WidgetRecorder::OnDone"));
}

extern "C" System_Action_1_System_Collections_Generic_Dictionary_2_String_String_t*
SkarrowTests_WidgetRecorder_ClosedAction(SkarrowTests_WidgetRecorder_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WidgetRecorder_ClosedAction);
    return RecorderDelegate<System_Action_1_System_Collections_Generic_Dictionary_2_String_String_t>(
        QORV_CLASS("System.Action<System.Collections.Generic.Dictionary<System.String,System.String>>"), self,
        QORV_METHOD("SkarrowTests.WidgetRecorder::OnClosed"));
}

// Adds the recorder to the dropdown's change list through an event delegate instead of assigning a
// single callback field.
extern "C" void SkarrowTests_WidgetRecorder_HookChange(SkarrowTests_WidgetRecorder_t* self,
                                                       Skarrow_OptionDropdown_t* dropdown, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WidgetRecorder_HookChange);
    auto* change = qorv::codegen::New<Skarrow_EventDelegate_t>(QORV_CLASS("Skarrow.EventDelegate"));
    // The method is given by its name as text, so renaming OnChanged means changing this string
    // too; the compiler will not notice a mismatch.
    Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(
        change, reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), qorv::codegen::NewString("OnChanged"), nullptr);
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
        qorv::codegen::NullCheck(dropdown)->onChange, change, nullptr);
}
