// The listeners of the timed event tests (TimedEventHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/TimedEventManager.h"
#include "SkarrowTests/TimedEventHandlers.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/TimedEventHandlers.usages.h"

// Everything sits in one named namespace, so that its helpers hide those of other files built
// in the same batch.
namespace SkarrowTimedEventHandlers
{
// 2026-01-01 00:00:00 UTC, the tests' base time.
constexpr int64_t kBaseSeconds = 1767225600;

void Record(const char* name)
{
    SkarrowTestRecord::Calls() += std::string(name) + "@" +
                                  std::to_string(UtcNowNanoseconds() / kNanosecondsPerSecond - kBaseSeconds) +
                                  ";";
}

extern "C" void SkarrowTests_TimedEventHandlers_OnStarted(const QorvMethod*)
{
    Record("started");
}

extern "C" void SkarrowTests_TimedEventHandlers_OnEnded(const QorvMethod*)
{
    Record("ended");
}

extern "C" void SkarrowTests_TimedEventHandlers_OnChanged(const QorvMethod*)
{
    Record("changed");
}

extern "C" void SkarrowTests_TimedEventHandlers_OnStartedSetupAgain(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TimedEventHandlers_OnStartedSetupAgain);
    auto* statics = SkarrowTests_TimedEventHandlers_Statics(QORV_CLASS("SkarrowTests.TimedEventHandlers"));
    Record("startedAgain");
    if (!statics->setupAgainOnce)
        return;
    statics->setupAgainOnce = false;
    Skarrow_TimedEventManager_Setup(Skarrow_TimedEventManager_get_Instance(nullptr), nullptr);
}

extern "C" bool SkarrowTests_TimedEventHandlers_get_SetupAgainOnce(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TimedEventHandlers_get_SetupAgainOnce);
    return SkarrowTests_TimedEventHandlers_Statics(QORV_CLASS("SkarrowTests.TimedEventHandlers"))
        ->setupAgainOnce;
}

extern "C" void SkarrowTests_TimedEventHandlers_set_SetupAgainOnce(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TimedEventHandlers_set_SetupAgainOnce);
    SkarrowTests_TimedEventHandlers_Statics(QORV_CLASS("SkarrowTests.TimedEventHandlers"))->setupAgainOnce =
        value;
}

extern "C" System_Action_t* SkarrowTests_TimedEventHandlers_Started(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TimedEventHandlers_Started);
    auto* action = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(action, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TimedEventHandlers::OnStarted")),
                       nullptr);
    return action;
}

extern "C" System_Action_t* SkarrowTests_TimedEventHandlers_Ended(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TimedEventHandlers_Ended);
    auto* action = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(action, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TimedEventHandlers::OnEnded")),
                       nullptr);
    return action;
}

extern "C" System_Action_t* SkarrowTests_TimedEventHandlers_Changed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TimedEventHandlers_Changed);
    auto* action = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(action, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TimedEventHandlers::OnChanged")),
                       nullptr);
    return action;
}

extern "C" System_Action_t* SkarrowTests_TimedEventHandlers_StartedSetupAgain(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TimedEventHandlers_StartedSetupAgain);
    auto* action = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        action, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TimedEventHandlers::OnStartedSetupAgain")),
        nullptr);
    return action;
}
} // namespace SkarrowTimedEventHandlers
