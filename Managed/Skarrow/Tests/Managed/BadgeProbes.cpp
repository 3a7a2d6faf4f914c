// The badge of the badge tests (BadgeProbes.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/Badge.h"
#include "Skarrow/BadgeChangedHandler.h"
#include "Skarrow/BadgeRequirement.h"
#include "SkarrowTests/ProbeBadge.h"
#include "SkarrowTests/BadgeProbes.usages.h"

// Implements a badge whose requirements are judged against a plain Progress number, and whose goal
// and change callbacks write fixed words to the shared call text. A test sets Progress, lets the
// badge logic query it through the two requirement methods, and reads from the text which
// notifications came and in what order. Construction is left wholly to the base badge, and the
// state text methods carry no data.
extern "C" void SkarrowTests_ProbeBadge_ctor(SkarrowTests_ProbeBadge_t* self, Skarrow_BadgeDefinition_t* definition,
                                             QorvString* stateText, Skarrow_BadgeChangedHandler_t* changeHandler,
                                             const QorvMethod*)
{
    Skarrow_Badge_ctor(reinterpret_cast<Skarrow_Badge_t*>(self), definition, stateText, changeHandler, nullptr);
}

extern "C" bool SkarrowTests_ProbeBadge_IsRequirementMet(SkarrowTests_ProbeBadge_t* self,
                                                         Skarrow_BadgeRequirement_t* requirement, const QorvMethod*)
{
    // The comparison includes the limit: with an Amount of 5, a Progress of 5 is met and 4 is not.
    // A null requirement is never met, and the short circuit means self is not even looked at in
    // that case.
    return requirement != nullptr && qorv::codegen::NullCheck(self)->Progress >= requirement->Amount;
}

extern "C" int32_t SkarrowTests_ProbeBadge_GetRequirementProgress(SkarrowTests_ProbeBadge_t* self,
                                                                  Skarrow_BadgeRequirement_t*, const QorvMethod*)
{
    // The requirement is ignored, so each one reports the same progress, the number that
    // IsRequirementMet compares.
    return qorv::codegen::NullCheck(self)->Progress;
}

extern "C" void SkarrowTests_ProbeBadge_OnGoalStarted(SkarrowTests_ProbeBadge_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "started;";
}

extern "C" void SkarrowTests_ProbeBadge_OnGoalReached(SkarrowTests_ProbeBadge_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "reached;";
}

extern "C" void SkarrowTests_ProbeBadge_OnGoalTierChanged(SkarrowTests_ProbeBadge_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "tier;";
}

extern "C" QorvString* SkarrowTests_ProbeBadge_GetStateText(SkarrowTests_ProbeBadge_t*, const QorvMethod*)
{
    // Offers no state text, and ParseStateText below ignores whatever it gets, so Progress is
    // neither saved nor restored through text.
    return nullptr;
}

extern "C" void SkarrowTests_ProbeBadge_ParseStateText(SkarrowTests_ProbeBadge_t*, QorvString*, const QorvMethod*) {}

extern "C" void SkarrowTests_ProbeBadge_OnChanged(Skarrow_Badge_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "changed;";
}

extern "C" Skarrow_BadgeChangedHandler_t* SkarrowTests_ProbeBadge_ChangedRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ProbeBadge_ChangedRecorder);
    auto* handler =
        qorv::codegen::New<Skarrow_BadgeChangedHandler_t>(QORV_CLASS("Skarrow.BadgeChangedHandler"));
    // OnChanged is static and ignores the badge it is passed, so the entry tells that a change was
    // reported but not by which badge.
    Skarrow_BadgeChangedHandler_ctor(handler, nullptr,
                                     reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ProbeBadge::OnChanged")),
                                     nullptr);
    return handler;
}
