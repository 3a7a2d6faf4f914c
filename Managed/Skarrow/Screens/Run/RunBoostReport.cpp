// Skarrow.RunBoostReport (RunBoostReport.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Skarrow/AnalyticsIntegrationEvents.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/InRunItemButtons.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/RunBoostReport.h"
#include "Skarrow/RunBoostReport.usages.h"

namespace
{
// RunBoostReport.RunSummaryKind; the event and its keys are RunBoostReport's texts.
constexpr int32_t kRunSummaryKind = 0;
} // namespace

// Connects the four static handlers to the run and item events, which then drive the whole report:
// a start clears the counts, each item use stores its number, and a reset sends the totals.
extern "C" void Skarrow_RunBoostReport_Init(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_Init);
    using namespace SkarrowScreenHandlers;
    auto* statics = Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"));
    // Without this guard a second call would add each handler again, and one reset would then log
    // the event twice.
    if (statics->initialised)
        return;
    QorvClass* action = QORV_CLASS("System.Action");
    QorvClass* intAction = QORV_CLASS("System.Action<System.Int32>");
    const QorvMethod* intCtor = QORV_METHOD("System.Action<System.Int32>::.ctor");
    // The target is null because the handlers are static and take no instance. The delegates are
    // kept in the class statics, where the subscriptions below read them.
    statics->runStartedHandler =
        NewAction(action, nullptr, QORV_METHOD("Skarrow.RunBoostReport::OnRunStarted"));
    statics->runResetHandler = NewAction(action, nullptr, QORV_METHOD("Skarrow.RunBoostReport::OnRunReset"));
    statics->headStartHandler =
        NewIntAction(intAction, intCtor, nullptr, QORV_METHOD("Skarrow.RunBoostReport::SetHeadStartUses"));
    statics->scoreBoosterHandler =
        NewIntAction(intAction, intCtor, nullptr, QORV_METHOD("Skarrow.RunBoostReport::SetScoreBoosterUses"));
    Skarrow_GameSession_add_RunStarted(statics->runStartedHandler, nullptr);
    Skarrow_GameSession_add_RunReset(statics->runResetHandler, nullptr);
    Skarrow_InRunItemButtons_add_HeadstartUsed(statics->headStartHandler, nullptr);
    Skarrow_InRunItemButtons_add_BoosterUsed(statics->scoreBoosterHandler, nullptr);
    statics->initialised = true;
}

// The counts are cleared at the start of a run and not at its reset, so OnRunReset and the getters
// still see the finished run's numbers until the next run begins.
extern "C" void Skarrow_RunBoostReport_OnRunStarted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_OnRunStarted);
    auto* statics = Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"));
    statics->headStartUses = 0;
    statics->scoreBoosterUses = 0;
}

// The value replaces the stored count and is not added to it: uses reported as 1, 2 and 3 leave 3,
// not 6.
extern "C" void Skarrow_RunBoostReport_SetHeadStartUses(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_SetHeadStartUses);
    Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"))->headStartUses = value;
}

extern "C" void Skarrow_RunBoostReport_SetScoreBoosterUses(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_SetScoreBoosterUses);
    Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"))->scoreBoosterUses = value;
}

// The request outlives OnRunStarted, which leaves the flag alone; the next OnRunReset uses it up.
extern "C" void Skarrow_RunBoostReport_SkipNextReport(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_SkipNextReport);
    Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"))->skipNextReport = true;
}

extern "C" int32_t Skarrow_RunBoostReport_get_HeadStartUses(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_get_HeadStartUses);
    return Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"))->headStartUses;
}

extern "C" int32_t Skarrow_RunBoostReport_get_ScoreBoosterUses(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_get_ScoreBoosterUses);
    return Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"))->scoreBoosterUses;
}

extern "C" void Skarrow_RunBoostReport_OnRunReset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunBoostReport_OnRunReset);
    auto* statics = Skarrow_RunBoostReport_Statics(QORV_CLASS("Skarrow.RunBoostReport"));
    if (statics->skipNextReport)
    {
        // Clearing the flag here limits the skip to one reset; left set, it would silence every
        // later report too.
        statics->skipNextReport = false;
        return;
    }
    // The values stand in the same order as the key list below, head starts first: 2 head starts
    // and 1 score booster give "2;1". Swapping one list without the other would mislabel the
    // numbers.
    const std::string values =
        std::to_string(statics->headStartUses) + ";" + std::to_string(statics->scoreBoosterUses);
    Skarrow_AnalyticsTracker_LogEventWithDictionary(
        QORV_STRING("RunBoosts"),
        Skarrow_AnalyticsTracker_BuildParameters(QORV_STRING("head_starts;score_boosters"),
                                                 qorv::codegen::NewString(values.c_str()), nullptr),
        nullptr);
    // The run summary follows the logged event and shares its skip: a skipped reset sends neither.
    Skarrow_AnalyticsIntegrationEvents_Send(kRunSummaryKind, false, nullptr, nullptr);
}
