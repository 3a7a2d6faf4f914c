// Bodies of the event tests' listener targets (EventScripts.decl).
#include <string>
#include "EngineTests/EventListeners.h"
#include "EngineTests/EventScripts.usages.h"
#include "EngineTests/ListenerBase.h"
#include "EngineTests/ListenerLog.h"
#include "EngineTests/ListenerTarget.h"
#include "EngineTests/PlainListener.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "VexelEngine/EventAction.h"
#include "VexelEngine/ScriptEvent.h"

namespace
{
// The listeners leave their trace in the statics of ListenerLog. Each one appends its own
// character through Append, so the calls string spells out which listeners ran and in what order.
// Those that keep their argument store it in a field that the next such call overwrites.
// AddsSecond also registers a further listener on the event held in the growing field. No code
// here resets the log, so new characters follow whatever is already there.
EngineTests_ListenerLog_StaticFields* Log(QorvClass* klass)
{
    return EngineTests_ListenerLog_Statics(klass);
}

// Replaces the calls string with a longer new one: the old text is copied to a UTF-16 buffer, the
// letter is added, and a managed string is made from the result. A null string counts as empty, so
// the first "I" gives "I" and a following "P" gives "IP".
void Append(QorvClass* log, const char* letter)
{
    EngineTests_ListenerLog_StaticFields* statics = Log(log);
    std::u16string text;
    if (statics->calls != nullptr)
        text = qorv::codegen::StringView(statics->calls);
    // Each char becomes one UTF-16 unit by a plain cast, which is right for the ASCII characters
    // passed here but would not decode UTF-8.
    for (const char* c = letter; *c != '\0'; ++c)
        text += char16_t(*c);
    statics->calls = qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}
} // namespace

extern "C" void EngineTests_ListenerBase_Counted(EngineTests_ListenerBase_t*, int32_t value,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ListenerBase_Counted);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "I");
    // Number writes the same field, so the letter at the end of the log, "I" or "N", tells which
    // of the two set it.
    Log(QORV_CLASS("EngineTests.ListenerLog"))->lastInt = value;
}

extern "C" void EngineTests_ListenerBase_Ping(EngineTests_ListenerBase_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ListenerBase_Ping);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "P");
}

extern "C" void EngineTests_ListenerBase_TakeObject(EngineTests_ListenerBase_t*, VexelEngine_Object_t* value,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ListenerBase_TakeObject);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "O");
    // A null argument is stored like any other, and the counter still goes up, so a call with null
    // can be told from no call at all.
    Log(QORV_CLASS("EngineTests.ListenerLog"))->lastObject = value;
    ++Log(QORV_CLASS("EngineTests.ListenerLog"))->objectCalls;
}

extern "C" void EngineTests_ListenerBase_TakeTransform(EngineTests_ListenerBase_t*,
                                                       VexelEngine_Transform_t* value,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ListenerBase_TakeTransform);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "T");
    // Transforms share lastObject and objectCalls with TakeObject, which is why the pointer is
    // cast to the base type. One call of each leaves the count two higher, with "O" and "T" in the
    // log to tell them apart.
    Log(QORV_CLASS("EngineTests.ListenerLog"))->lastObject = reinterpret_cast<VexelEngine_Object_t*>(value);
    ++Log(QORV_CLASS("EngineTests.ListenerLog"))->objectCalls;
}

extern "C" void EngineTests_ListenerBase_Named(EngineTests_ListenerBase_t*, QorvString* value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ListenerBase_Named);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "S");
    // The reference itself is stored, not a copy of the text, so the log can be checked for the
    // same string object as well as for equal characters.
    Log(QORV_CLASS("EngineTests.ListenerLog"))->lastString = value;
}

// The 64-bit argument is ignored, so the log shows that the call arrived but not with which value.
extern "C" void EngineTests_ListenerTarget_Wide(EngineTests_ListenerTarget_t*, int64_t,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ListenerTarget_Wide);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "L");
}

// A static target: it has no self parameter, and its integer is left out of the log, so lastInt
// keeps its earlier value.
extern "C" void EngineTests_ListenerTarget_Shared(int32_t, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ListenerTarget_Shared);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "X");
}

extern "C" void EngineTests_PlainListener_Quack(EngineTests_PlainListener_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_PlainListener_Quack);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "Q");
}

extern "C" void EngineTests_EventListeners_First(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventListeners_First);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "1");
}

extern "C" void EngineTests_EventListeners_Second(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventListeners_Second);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "2");
}

extern "C" void EngineTests_EventListeners_AddsSecond(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventListeners_AddsSecond);
    // The letter is written before the listener is added, so "A" stands ahead of any "2" that the
    // new listener may log.
    Append(QORV_CLASS("EngineTests.ListenerLog"), "A");
    QorvClass* action = QORV_CLASS("VexelEngine.Events.EventAction");
    // Allocation and construction are separate steps. The constructor gets a null target because
    // Second is static, and the method record travels as an integer.
    auto* second = qorv::codegen::New<VexelEngine_Events_EventAction_t>(action);
    VexelEngine_Events_EventAction_ctor(
        second, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("EngineTests.EventListeners::Second")),
        nullptr);
    // The event is read from the statics at this moment, so growing must be set before this
    // listener runs. Each run passes a fresh delegate over Second.
    VexelEngine_Events_ScriptEvent_AddListener(Log(QORV_CLASS("EngineTests.ListenerLog"))->growing, second,
                                               nullptr);
}

extern "C" void EngineTests_EventListeners_Number(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventListeners_Number);
    Append(QORV_CLASS("EngineTests.ListenerLog"), "N");
    Log(QORV_CLASS("EngineTests.ListenerLog"))->lastInt = value;
}
