// The routine of the coroutine tests (Coroutines.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/Counter.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/WaitHandlers.h"
#include "Skarrow/TimedWait.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/Coroutines.usages.h"

// Supplies the counting routine and the wait callbacks that the coroutine tests run, with
// everything observable going into the text log behind SkarrowTestRecord::Calls(). A counter
// appends its name and step number on each successful MoveNext and yields null every time, so the
// log shows how often and in what order routines were advanced. The wait handlers append fixed
// words instead, and the pause condition compares engine time with WindowStart(), which has to be
// set before the condition is polled. The remaining functions wrap these static handlers in
// delegates with a null target.
extern "C" SkarrowTests_Counter_t* SkarrowTests_Counter_New(QorvString* name, int32_t limit,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Counter_New);
    auto* made = qorv::codegen::New<SkarrowTests_Counter_t>(QORV_CLASS("SkarrowTests.Counter"));
    made->name = name;
    made->limit = limit;
    return made;
}

extern "C" QorvObject* SkarrowTests_Counter_get_Current(SkarrowTests_Counter_t*, const QorvMethod*)
{
    return nullptr;
}

// The limit is tested before the step is counted, so a limit of zero or less ends the routine at
// once with no log entry. With name "a" and limit 2, the calls log "a1;" and "a2;" and return
// true, and the third returns false and logs nothing.
extern "C" bool SkarrowTests_Counter_MoveNext(SkarrowTests_Counter_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->steps >= self->limit)
        return false;
    ++self->steps;
    // A null name counts as empty text, which leaves just the step number in the entry, such as
    // "1;".
    const std::string name =
        self->name != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(self->name->chars, self->name->length)
                              : "";
    SkarrowTestRecord::Calls() += name + std::to_string(self->steps) + ";";
    return true;
}

// Only the step count goes back; name, limit and the entries already logged stay, so a second run
// logs the same numbers again.
extern "C" void SkarrowTests_Counter_Reset(SkarrowTests_Counter_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->steps = 0;
}

namespace SkarrowTestRecord
{
// Returns a reference to a function-local static, so a caller can assign the start time through it
// and InPauseWindow sees the new value. It is zero until then.
float& WindowStart()
{
    static float start = 0.0f;
    return start;
}
} // namespace SkarrowTestRecord

extern "C" bool SkarrowTests_WaitHandlers_InPauseWindow(const QorvMethod*)
{
    const float since = VexelEngine_Time_get_time_Wrapper(nullptr) - SkarrowTestRecord::WindowStart();
    // The window is half open: with a start of 10, the result is true from 10.5 up to but not
    // including 11.5.
    return since >= 0.5f && since < 1.5f;
}

extern "C" void SkarrowTests_WaitHandlers_Done(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "done;";
}

// The wait that is passed in is ignored; the different text alone tells this callback from Done in
// the log.
extern "C" void SkarrowTests_WaitHandlers_DoneWithWait(Skarrow_TimedWait_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "done with wait;";
}

extern "C" System_Func_1_Boolean_t* SkarrowTests_WaitHandlers_PauseWindow(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WaitHandlers_PauseWindow);
    auto* made = qorv::codegen::New<System_Func_1_Boolean_t>(QORV_CLASS("System.Func<System.Boolean>"));
    // InPauseWindow is static, so the delegate has no target object and the method handle travels
    // as an integer.
    System_Func_1_ctor_Boolean(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.WaitHandlers::InPauseWindow")),
        nullptr);
    return made;
}

extern "C" System_Action_t* SkarrowTests_WaitHandlers_DoneHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WaitHandlers_DoneHandler);
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(made, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.WaitHandlers::Done")), nullptr);
    return made;
}

extern "C" System_Action_1_Skarrow_TimedWait_t*
SkarrowTests_WaitHandlers_DoneWithWaitHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WaitHandlers_DoneWithWaitHandler);
    auto* made = qorv::codegen::New<System_Action_1_Skarrow_TimedWait_t>(
        QORV_CLASS("System.Action<Skarrow.TimedWait>"));
    System_Action_1_ctor_Skarrow_TimedWait(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.WaitHandlers::DoneWithWait")),
        nullptr);
    return made;
}
