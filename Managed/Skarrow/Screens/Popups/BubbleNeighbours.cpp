// Skarrow.FirstCountryGroup, the stand-in of BubbleNeighbours.decl.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/FirstCountryGroup.h"
#include "Skarrow/BubbleNeighbours.usages.h"

// Reads and clears the static flag inFirstGroup of Skarrow.FirstCountryGroup: one call returns it,
// the other sets it to false, and both reach the same static storage, so a reset affects later
// queries.
extern "C" bool Skarrow_FirstCountryGroup_IsFirstGroup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstCountryGroup_IsFirstGroup);
    return Skarrow_FirstCountryGroup_Statics(QORV_CLASS("Skarrow.FirstCountryGroup"))->inFirstGroup;
}

extern "C" void Skarrow_FirstCountryGroup_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstCountryGroup_Reset);
    Skarrow_FirstCountryGroup_Statics(QORV_CLASS("Skarrow.FirstCountryGroup"))->inFirstGroup = false;
}
