// Skarrow.GoalCatalogue (GoalCatalogue.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/GoalCatalogue.h"
#include "mscorlib/Action.h"
#include "Skarrow/GoalCatalogue.usages.h"

// Keeps one class-wide count of partial resets, which ResetPartialProgress raises by one per call
// and the two accessors read and overwrite; no goal's own progress is touched here.
extern "C" void Skarrow_GoalCatalogue_ResetPartialProgress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCatalogue_ResetPartialProgress);
    ++Skarrow_GoalCatalogue_Statics(QORV_CLASS("Skarrow.GoalCatalogue"))->partialResets;
}

extern "C" int32_t Skarrow_GoalCatalogue_get_PartialResets(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCatalogue_get_PartialResets);
    return Skarrow_GoalCatalogue_Statics(QORV_CLASS("Skarrow.GoalCatalogue"))->partialResets;
}

// Accepts any value, and later resets count on from it: after storing 0, two resets read back as
// 2.
extern "C" void Skarrow_GoalCatalogue_set_PartialResets(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCatalogue_set_PartialResets);
    Skarrow_GoalCatalogue_Statics(QORV_CLASS("Skarrow.GoalCatalogue"))->partialResets = value;
}
