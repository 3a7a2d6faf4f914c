// The run session tests' handlers (RunSessionHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RideChangedEventArgs.h"
#include "Skarrow/RideChangedHandler.h"
#include "SkarrowTests/RunSessionHandlers.h"
#include "mscorlib/Action.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/RunSessionHandlers.usages.h"

namespace
{
std::string RunSessionRideName(Skarrow_Ride_t* ride)
{
    if (IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(ride)))
        return "null";
    VexelEngine_GameObject_t* owner = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(ride), nullptr);
    return qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(owner), nullptr)));
}
} // namespace

extern "C" void SkarrowTests_RunSessionHandlers_OnRideChanged(QorvObject*,
                                                              Skarrow_RideChangedEventArgs_t* args,
                                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(args);
    SkarrowTestRecord::Calls() +=
        "ride " + RunSessionRideName(args->previous) + " -> " + RunSessionRideName(args->current) + ";";
}

extern "C" Skarrow_RideChangedHandler_t*
SkarrowTests_RunSessionHandlers_RideChangedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_RideChangedRecorder);
    auto* made = qorv::codegen::New<Skarrow_RideChangedHandler_t>(QORV_CLASS("Skarrow.RideChangedHandler"));
    Skarrow_RideChangedHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunSessionHandlers::OnRideChanged")), nullptr);
    return made;
}

extern "C" void SkarrowTests_RunSessionHandlers_OnRunStarted(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "run;";
}

extern "C" System_Action_t* SkarrowTests_RunSessionHandlers_RunStartedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_RunStartedRecorder);
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunSessionHandlers::OnRunStarted")), nullptr);
    return made;
}

void*& SkarrowTestRecord::Doomed()
{
    static void* doomed = nullptr;
    return doomed;
}

extern "C" void SkarrowTests_RunSessionHandlers_DestroyDoomed(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "destroyed;";
    auto* doomed = static_cast<VexelEngine_Object_t*>(SkarrowTestRecord::Doomed());
    SkarrowTestRecord::Doomed() = nullptr;
    if (!IsNullByEngineComparison(doomed))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(doomed, nullptr);
}

extern "C" System_Action_t* SkarrowTests_RunSessionHandlers_DestroyingHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunSessionHandlers_DestroyingHandler);
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunSessionHandlers::DestroyDoomed")), nullptr);
    return made;
}
