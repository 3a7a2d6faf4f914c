// The handlers of the mission tests (MissionHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/MissionManager.h"
#include "SkarrowTests/MissionHandlers.h"
#include "SkarrowTests/MissionHandlers.usages.h"

// Writes mission callbacks into the shared SkarrowTestRecord::Calls() string and builds the
// delegates that lead to them. Completed and SetCompleted each wrap one On function, so whoever
// invokes the delegates appends entries in the order of the invocations. Both entries end in a
// semicolon, which keeps neighbours apart in the one string.
extern "C" void SkarrowTests_MissionHandlers_OnMissionCompleted(QorvString* message, const QorvMethod*)
{
    std::string text;
    // A null message leaves text empty and gives "completed:;", the same entry as a message of
    // length 0. Units are narrowed to one char each, so ASCII messages are recorded unchanged.
    if (message != nullptr)
        for (int32_t i = 0; i < qorv::vm::String::GetLength(message); ++i)
            text.push_back(char(qorv::vm::String::GetChars(message)[i]));
    SkarrowTestRecord::Calls() += "completed:" + text + ";";
}

extern "C" void SkarrowTests_MissionHandlers_OnSetCompleted(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "set completed;";
}

extern "C" Skarrow_MissionManager_MessageHandler_t*
SkarrowTests_MissionHandlers_Completed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_MissionHandlers_Completed);
    auto* handler = qorv::codegen::New<Skarrow_MissionManager_MessageHandler_t>(
        QORV_CLASS("Skarrow.MissionManager.MessageHandler"));
    // OnMissionCompleted takes no instance, so the target is null.
    Skarrow_MissionManager_MessageHandler_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.MissionHandlers::OnMissionCompleted")), nullptr);
    return handler;
}

extern "C" Skarrow_MissionManager_SetCompletedHandler_t*
SkarrowTests_MissionHandlers_SetCompleted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_MissionHandlers_SetCompleted);
    auto* handler = qorv::codegen::New<Skarrow_MissionManager_SetCompletedHandler_t>(
        QORV_CLASS("Skarrow.MissionManager.SetCompletedHandler"));
    Skarrow_MissionManager_SetCompletedHandler_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.MissionHandlers::OnSetCompleted")), nullptr);
    return handler;
}
