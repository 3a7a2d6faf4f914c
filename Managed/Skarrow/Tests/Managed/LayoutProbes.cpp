// The layout tests' script order and reposition callbacks (LayoutProbes.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UITable.h"
#include "SkarrowTests/LayoutProbe.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "SkarrowTests/LayoutProbes.usages.h"

// Supplies layout tests with a custom sort order and with reposition callbacks, both of which
// leave entries in the shared call log. ReverseOrder wraps ReverseByName in the grid's comparison
// delegate, while GridRepositioned and TableRepositioned wrap Repositioned in the delegate types
// of the grid and the table. Each delegate carries the probe as its target, although the methods
// it runs do not use it.
extern "C" int32_t SkarrowTests_LayoutProbe_ReverseByName(SkarrowTests_LayoutProbe_t*, VexelEngine_Transform_t* a,
                                                          VexelEngine_Transform_t* b, const QorvMethod*)
{
    // One entry per comparison shows that the custom order was consulted; how many appear depends
    // on the sort, not only on the number of items.
    SkarrowTestRecord::Calls() += "cmp;";
    // Passing b before a is what reverses the order: for a named "A" and b named "B", comparing
    // "B" with "A" gives a positive result, so a sorts after b. Equal names give zero.
    return System_String_Compare_String_String(
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(b), nullptr),
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(a), nullptr), nullptr);
}

extern "C" Skarrow_UIGrid_Comparison_t* SkarrowTests_LayoutProbe_ReverseOrder(SkarrowTests_LayoutProbe_t* self,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_LayoutProbe_ReverseOrder);
    auto* made = qorv::codegen::New<Skarrow_UIGrid_Comparison_t>(QORV_CLASS("Skarrow.UIGrid/Comparison"));
    // The method is passed as an integer-sized pointer to its descriptor, the form this delegate
    // constructor takes.
    Skarrow_UIGrid_Comparison_ctor(made, reinterpret_cast<QorvObject*>(self),
                                   reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.LayoutProbe::ReverseByName")),
                                   nullptr);
    return made;
}

// Grid and table delegates both end here, so the entry does not tell which layout was
// repositioned.
extern "C" void SkarrowTests_LayoutProbe_Repositioned(SkarrowTests_LayoutProbe_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "repositioned;";
}

extern "C" Skarrow_UIGrid_OnReposition_t* SkarrowTests_LayoutProbe_GridRepositioned(SkarrowTests_LayoutProbe_t* self,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_LayoutProbe_GridRepositioned);
    auto* made = qorv::codegen::New<Skarrow_UIGrid_OnReposition_t>(QORV_CLASS("Skarrow.UIGrid/OnReposition"));
    Skarrow_UIGrid_OnReposition_ctor(made, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.LayoutProbe::Repositioned")),
                                     nullptr);
    return made;
}

extern "C" Skarrow_UITable_OnReposition_t* SkarrowTests_LayoutProbe_TableRepositioned(SkarrowTests_LayoutProbe_t* self,
                                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_LayoutProbe_TableRepositioned);
    // The table declares its own OnReposition type, so a grid delegate cannot stand in even though
    // both run the same method.
    auto* made = qorv::codegen::New<Skarrow_UITable_OnReposition_t>(QORV_CLASS("Skarrow.UITable/OnReposition"));
    Skarrow_UITable_OnReposition_ctor(made, reinterpret_cast<QorvObject*>(self),
                                      reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.LayoutProbe::Repositioned")),
                                      nullptr);
    return made;
}
