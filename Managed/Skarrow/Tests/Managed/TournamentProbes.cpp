// SkarrowTests.TournamentProbe (TournamentProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/ProbeCalls.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TournamentRequestEventArgs.h"
#include "Skarrow/TournamentRequestHandler.h"
#include "SkarrowTests/TournamentProbe.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/TournamentProbes.usages.h"

namespace
{
using SkarrowProbeCalls::Over;
using SkarrowProbeCalls::Record;

const char* Flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

extern "C" void SkarrowTests_TournamentProbe_Views(QorvObject*, Skarrow_TournamentRequestEventArgs_t* args,
                                                   const QorvMethod*)
{
    if (args == nullptr)
    {
        Record("views(null)");
        return;
    }
    Record(std::string("views(completed=") + Flag(args->completed) + ",changed=" + Flag(args->dataChanged) + ")");
}

extern "C" void SkarrowTests_TournamentProbe_Previous(int32_t number, int32_t tier, const QorvMethod*)
{
    Record("previous(" + std::to_string(number) + "," + std::to_string(tier) + ")");
}

extern "C" void SkarrowTests_TournamentProbe_Purchased(int32_t character, int32_t outfit, const QorvMethod*)
{
    Record("purchased" + std::to_string(character) + "|" + std::to_string(outfit));
}

extern "C" void SkarrowTests_TournamentProbe_Selection(const QorvMethod*)
{
    Record("selection");
}

extern "C" void SkarrowTests_TournamentProbe_PopupClosed(const QorvMethod*)
{
    Record("popupClosed");
}

extern "C" Skarrow_TournamentRequestHandler_t* SkarrowTests_TournamentProbe_ViewsHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TournamentProbe_ViewsHandler);
    return Over<Skarrow_TournamentRequestHandler_t>(QORV_CLASS("Skarrow.TournamentRequestHandler"),
                                                    QORV_METHOD("SkarrowTests.TournamentProbe::Views"));
}

extern "C" System_Action_2_Int32_Int32_t* SkarrowTests_TournamentProbe_PreviousHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TournamentProbe_PreviousHandler);
    return Over<System_Action_2_Int32_Int32_t>(QORV_CLASS("System.Action<System.Int32,System.Int32>"),
                                               QORV_METHOD("SkarrowTests.TournamentProbe::Previous"));
}

extern "C" System_Action_2_Skarrow_CharacterId_Int32_t* SkarrowTests_TournamentProbe_PurchasedHandler(
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TournamentProbe_PurchasedHandler);
    return Over<System_Action_2_Skarrow_CharacterId_Int32_t>(
        QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"), QORV_METHOD("SkarrowTests.TournamentProbe::Purchased"));
}

extern "C" System_Action_t* SkarrowTests_TournamentProbe_SelectionHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TournamentProbe_SelectionHandler);
    return Over<System_Action_t>(QORV_CLASS("System.Action"), QORV_METHOD("SkarrowTests.TournamentProbe::Selection"));
}

extern "C" System_Action_t* SkarrowTests_TournamentProbe_PopupClosedHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TournamentProbe_PopupClosedHandler);
    return Over<System_Action_t>(QORV_CLASS("System.Action"), QORV_METHOD("SkarrowTests.TournamentProbe::PopupClosed"));
}
