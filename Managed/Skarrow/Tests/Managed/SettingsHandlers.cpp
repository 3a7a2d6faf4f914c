// The callbacks of the online settings and profile progress tests (SettingsHandlers.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/SettingsHandlers.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/SettingsHandlers.usages.h"

// Provides the callbacks for the settings and profile tests and the factories that wrap them in
// delegates. The code under test invokes a delegate, and its static handler appends a short entry
// to the shared record, which the test then compares. The fetch handler notes its flag as 1 or 0,
// and one variant raises an exception after noting its call. Profile events share a single factory
// that selects the handler by number.
extern "C" void SkarrowTests_SettingsHandlers_OnFetched(bool answered, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += answered ? "fetched1;" : "fetched0;";
}

extern "C" System_Action_1_Boolean_t* SkarrowTests_SettingsHandlers_Fetched(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SettingsHandlers_Fetched);
    auto* fetched =
        qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
    System_Action_1_ctor_Boolean(
        fetched, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.SettingsHandlers::OnFetched")),
        nullptr);
    return fetched;
}

// Lets a test see how the caller copes with a throwing callback. The flag is ignored, so it raises
// for true and false alike.
extern "C" void SkarrowTests_SettingsHandlers_OnFetchedRaises(bool, const QorvMethod*)
{
    // Recorded before the raise, which leaves the function; afterwards the entry still proves that
    // the handler was reached.
    SkarrowTestRecord::Calls() += "raised;";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException("handler failed"));
}

// Same delegate type as Fetched, so a test can swap one for the other without changing the call
// under test.
extern "C" System_Action_1_Boolean_t* SkarrowTests_SettingsHandlers_FetchedRaises(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SettingsHandlers_FetchedRaises);
    auto* fetched =
        qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
    System_Action_1_ctor_Boolean(
        fetched, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.SettingsHandlers::OnFetchedRaises")), nullptr);
    return fetched;
}

// Carries no data: two updates appear as "updated;updated;", which lets a test count them.
extern "C" void SkarrowTests_SettingsHandlers_OnUpdated(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "updated;";
}

extern "C" System_Action_t* SkarrowTests_SettingsHandlers_Updated(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SettingsHandlers_Updated);
    auto* updated = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(updated, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.SettingsHandlers::OnUpdated")),
                       nullptr);
    return updated;
}

// This and the next three handlers have the same signature and differ in their entry, so one
// profile change that fires several events shows which fired and in what order.
extern "C" void SkarrowTests_SettingsHandlers_OnProfileChanged(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "changed;";
}

extern "C" void SkarrowTests_SettingsHandlers_OnLetter(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "letter;";
}

extern "C" void SkarrowTests_SettingsHandlers_OnWord(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "word;";
}

extern "C" void SkarrowTests_SettingsHandlers_OnSetChanged(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "set;";
}

// 0 changed, 1 letter, 2 word, 3 set.
extern "C" System_Action_t* SkarrowTests_SettingsHandlers_ProfileAction(int32_t which,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SettingsHandlers_ProfileAction);
    // The order must match the numbers listed above. which is used as the index without a check,
    // so it must be from 0 to 3; 2 takes OnWord and leads to "word;".
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.SettingsHandlers::OnProfileChanged"),
                                   QORV_METHOD("SkarrowTests.SettingsHandlers::OnLetter"),
                                   QORV_METHOD("SkarrowTests.SettingsHandlers::OnWord"),
                                   QORV_METHOD("SkarrowTests.SettingsHandlers::OnSetChanged")};
    auto* action = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // Null target, as the handlers are static; the method record's address is passed as an
    // integer.
    System_Action_ctor(action, nullptr, reinterpret_cast<intptr_t>(targets[which]), nullptr);
    return action;
}
