// The handlers of the online service client's tests (OnlineClientHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/FriendRecord.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlinePictureChanged.h"
#include "Skarrow/OnlineSyncFinished.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/OnlineClientHandlers.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/OnlineClientHandlers.usages.h"

// Builds delegates over three static handlers that turn their arguments into short text entries
// ending in a semicolon. The handlers append to one shared string, SkarrowTestRecord::Calls(), so
// both the order of callbacks and what they were given can be read back from it. A delegate is
// made in two steps, allocation and then a constructor call that binds the handler's method
// pointer. Nothing here clears the string, so entries pile up across calls.
extern "C" void SkarrowTests_OnlineClientHandlers_OnSyncFinished(bool fresh, bool done, const QorvMethod*)
{
    // The two flags are written as digits, fresh first: fresh true and done false append
    // "sync10;".
    SkarrowTestRecord::Calls() += std::string("sync") + (fresh ? "1" : "0") + (done ? "1" : "0") + ";";
}

extern "C" Skarrow_OnlineSyncFinished_t* SkarrowTests_OnlineClientHandlers_SyncFinished(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OnlineClientHandlers_SyncFinished);
    auto* handler = qorv::codegen::New<Skarrow_OnlineSyncFinished_t>(QORV_CLASS("Skarrow.OnlineSyncFinished"));
    // New alone leaves the delegate without a method; this constructor call binds it. The target
    // is null because the handler is static and takes no self.
    Skarrow_OnlineSyncFinished_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.OnlineClientHandlers::OnSyncFinished")), nullptr);
    return handler;
}

extern "C" void SkarrowTests_OnlineClientHandlers_OnPictureChanged(Skarrow_FriendRecord_t* record, const QorvMethod*)
{
    // A null record and a record without a playerId both append "picture:;", so the two cases look
    // the same in the record. An id of "42" appends "picture:42;".
    SkarrowTestRecord::Calls() +=
        "picture:" +
        (record == nullptr || record->playerId == nullptr
             ? std::string()
             : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(record->playerId))) +
        ";";
}

extern "C" Skarrow_OnlinePictureChanged_t* SkarrowTests_OnlineClientHandlers_PictureChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OnlineClientHandlers_PictureChanged);
    auto* handler = qorv::codegen::New<Skarrow_OnlinePictureChanged_t>(QORV_CLASS("Skarrow.OnlinePictureChanged"));
    Skarrow_OnlinePictureChanged_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.OnlineClientHandlers::OnPictureChanged")), nullptr);
    return handler;
}

extern "C" void SkarrowTests_OnlineClientHandlers_OnEventDone(bool resession, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += resession ? "event1;" : "event0;";
}

extern "C" System_Action_1_Boolean_t* SkarrowTests_OnlineClientHandlers_EventDone(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OnlineClientHandlers_EventDone);
    auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
    System_Action_1_ctor_Boolean(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.OnlineClientHandlers::OnEventDone")),
        nullptr);
    return handler;
}
