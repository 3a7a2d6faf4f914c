// The run statistics tests' handlers (RunStatsHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/RunStatsHandlers.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/RunStatsHandlers.usages.h"

// Lets tests see which run statistics events were raised, and in what order. Each handler appends
// its own word to the shared Calls string. A test picks a parameterless handler by number through
// Recorder, or takes the one with an int argument from UsedPowerupRecorder, and subscribes the
// delegate it gets. Nothing here clears the string, so entries pile up until a test resets it.
extern "C" void SkarrowTests_RunStatsHandlers_OnCoinsChanged(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "coins;";
}

extern "C" void SkarrowTests_RunStatsHandlers_OnCoinsCollected(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "collected;";
}

extern "C" void SkarrowTests_RunStatsHandlers_OnScoreChanged(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "score;";
}

extern "C" void SkarrowTests_RunStatsHandlers_OnJumped(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "jumped;";
}

extern "C" void SkarrowTests_RunStatsHandlers_OnRollsChanged(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "rolls;";
}

extern "C" void SkarrowTests_RunStatsHandlers_OnProfileChanged(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "profile;";
}

extern "C" System_Action_t* SkarrowTests_RunStatsHandlers_Recorder(int32_t kind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunStatsHandlers_Recorder);
    // Tests select by position, from 0 for coins to 5 for profile, so new handlers belong at the
    // end.
    const QorvMethod* targets[] = {
        QORV_METHOD("SkarrowTests.RunStatsHandlers::OnCoinsChanged"),
        QORV_METHOD("SkarrowTests.RunStatsHandlers::OnCoinsCollected"),
        QORV_METHOD("SkarrowTests.RunStatsHandlers::OnScoreChanged"),
        QORV_METHOD("SkarrowTests.RunStatsHandlers::OnJumped"),
        QORV_METHOD("SkarrowTests.RunStatsHandlers::OnRollsChanged"),
        QORV_METHOD("SkarrowTests.RunStatsHandlers::OnProfileChanged"),
    };
    // The bound comes from the array and follows it when it grows. With six entries, kind 6 or -1
    // returns null before any delegate is allocated.
    if (kind < 0 || kind >= int32_t(sizeof targets / sizeof targets[0]))
        return nullptr;
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(made, nullptr, reinterpret_cast<intptr_t>(targets[kind]), nullptr);
    return made;
}

extern "C" void SkarrowTests_RunStatsHandlers_OnUsedPowerup(int32_t kind, const QorvMethod*)
{
    // The kind is written as a plain number: 3 gives "used 3;".
    SkarrowTestRecord::Calls() += "used " + std::to_string(kind) + ";";
}

extern "C" System_Action_1_Int32_t*
SkarrowTests_RunStatsHandlers_UsedPowerupRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RunStatsHandlers_UsedPowerupRecorder);
    auto* made = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
    System_Action_1_ctor_Int32(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RunStatsHandlers::OnUsedPowerup")),
        QORV_METHOD("System.Action<System.Int32>::.ctor"));
    return made;
}
