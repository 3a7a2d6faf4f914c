// The closed instances of the game's callbacks that the tests run, written with the steps of
// Managed/Skarrow/Framework/Callbacks.h, and the tests' handlers (Instances.decl).
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/Handlers.h"
#include "SkarrowTests/Instances.usages.h"
#include "Skarrow/CounterChangedHandler.h"
#include "Skarrow/UserSettings.h"

using namespace SkarrowCallbacks;

namespace SkarrowTestRecord
{
// Instantiates the callback helpers for concrete types and supplies static handlers whose effects
// a test can read back. A test takes a delegate from a factory function, gives it to an event, an
// observable value or a SafeInvoke, and then compares the text in Calls or the number in Counted.
// Handlers that change an event or value while it is being raised find it through static fields,
// so NewEvent or NewObserved must have run before them. Calls is shared with the other probes of
// these tests, and neither it nor Counted is reset here.
std::string& Calls()
{
    static std::string calls;
    return calls;
}

// A 64-bit total kept apart from the text record, so that counting calls adds nothing to Calls.
int64_t& Counted()
{
    static int64_t counted = 0;
    return counted;
}
} // namespace SkarrowTestRecord

namespace
{
// Joins name and value with nothing between them and ends the entry with a semicolon, so
// Record("first", "3") appends "first3;". The semicolon is what separates one entry from the next.
void Record(const char* name, const std::string& value)
{
    SkarrowTestRecord::Calls() += name + value + ";";
}
} // namespace

// --- ActionExtensions and FuncExtensions ---------------------------------------------------------

extern "C" void
Skarrow_ActionExtensions_SafeInvoke_System_Action_1_M0_M0__Int32(System_Action_1_Int32_t* action, int32_t arg,
                                                                 const QorvMethod*)
{
    // The explicit template argument is the return type of the call; the delegate and argument
    // types are deduced.
    SafeInvoke<void>(action, arg);
}

extern "C" void
Skarrow_ActionExtensions_SafeInvoke_System_Action_1_M0_M0__String(System_Action_1_String_t* action,
                                                                  QorvString* arg, const QorvMethod*)
{
    // The string is passed on as it is, so a null one reaches the helper as null.
    SafeInvoke<void>(action, arg);
}

extern "C" void Skarrow_ActionExtensions_SafeInvoke_System_Action_2_M0_M1_M0_M1__Int32_Int32(
    System_Action_2_Int32_Int32_t* action, int32_t arg1, int32_t arg2, const QorvMethod*)
{
    SafeInvoke<void>(action, arg1, arg2);
}

extern "C" int32_t Skarrow_FuncExtensions_SafeInvoke__Int32(System_Func_1_Int32_t* func, const QorvMethod*)
{
    // The return type has to be spelled out because no argument of the helper carries it.
    return SafeInvoke<int32_t>(func);
}

extern "C" QorvObject* Skarrow_FuncExtensions_SafeInvoke__Object(System_Func_1_Object_t* func,
                                                                 const QorvMethod*)
{
    // Same helper as for int, but the result is an object reference, so a null result is possible,
    // as with Something below.
    return SafeInvoke<QorvObject*>(func);
}

// --- GameEvent<int> --------------------------------------------------------------------------------

extern "C" void Skarrow_GameEvent_1_Add_Int32(Skarrow_GameEvent_1_Int32_t* self,
                                              System_Action_1_Int32_t* handler, const QorvMethod*)
{
    // Add, Remove, Raise and HasHandlers hand over to shared templates, and handlers such as
    // AddsSecond call those templates directly. A change to them therefore affects both routes.
    AddHandler(self, handler);
}

extern "C" void Skarrow_GameEvent_1_Remove_Int32(Skarrow_GameEvent_1_Int32_t* self,
                                                 System_Action_1_Int32_t* handler, const QorvMethod*)
{
    RemoveHandler(self, handler);
}

extern "C" void Skarrow_GameEvent_1_Raise_Int32(Skarrow_GameEvent_1_Int32_t* self, int32_t arg,
                                                const QorvMethod*)
{
    Raise(self, arg);
}

extern "C" bool Skarrow_GameEvent_1_get_HasHandlers_Int32(Skarrow_GameEvent_1_Int32_t* self,
                                                          const QorvMethod*)
{
    return HasHandlers(self);
}

// --- ObservableValue<int> ------------------------------------------------------------------------

extern "C" void Skarrow_ObservableValue_1_ctor_Int32(Skarrow_ObservableValue_1_Int32_t* self, int32_t value,
                                                     const QorvMethod*)
{
    // Writes the field directly instead of going through SetValue, so constructing a value
    // notifies nobody.
    qorv::codegen::NullCheck(self)->value = value;
}

extern "C" int32_t Skarrow_ObservableValue_1_get_Value_Int32(Skarrow_ObservableValue_1_Int32_t* self,
                                                             const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->value;
}

extern "C" void Skarrow_ObservableValue_1_set_Value_Int32(Skarrow_ObservableValue_1_Int32_t* self,
                                                          int32_t value, const QorvMethod*)
{
    // Setting goes through the shared template, the same one that SetsFive calls from inside a
    // notification.
    SetValue(self, value);
}

extern "C" void Skarrow_ObservableValue_1_Notify_Int32(Skarrow_ObservableValue_1_Int32_t* self,
                                                       const QorvMethod*)
{
    // Notify and RaiseChanged run the same step, and neither of them changes the value first.
    RaiseChanged(self);
}

extern "C" void Skarrow_ObservableValue_1_RaiseChanged_Int32(Skarrow_ObservableValue_1_Int32_t* self,
                                                             const QorvMethod*)
{
    RaiseChanged(self);
}

// --- The handlers ----------------------------------------------------------------------------------

extern "C" void SkarrowTests_Handlers_First(int32_t value, const QorvMethod*)
{
    Record("first", std::to_string(value));
}

extern "C" void SkarrowTests_Handlers_Second(int32_t value, const QorvMethod*)
{
    Record("second", std::to_string(value));
}

extern "C" void SkarrowTests_Handlers_FirstText(QorvString* value, const QorvMethod*)
{
    // Records whether a string arrived, not what it said; the Title handler is the one that
    // records the text.
    Record("text", value == nullptr ? "null" : "set");
}

extern "C" void SkarrowTests_Handlers_Title(QorvString* value, const QorvMethod*)
{
    // The stored length is passed along with the characters, so the conversion does not depend on
    // a terminator. A null title is recorded as "titlenull;".
    Record("title", value == nullptr ? "null"
                                     : qorv::utils::StringUtils::Utf16ToUtf8(value->chars, value->length));
}

extern "C" void SkarrowTests_Handlers_Pair(int32_t a, int32_t b, const QorvMethod*)
{
    Record("pair", std::to_string(a) + "," + std::to_string(b));
}

extern "C" void SkarrowTests_Handlers_Raises(int32_t value, const QorvMethod*)
{
    // Recorded before the exception is raised, because control leaves the handler there. The entry
    // proves that the handler ran even though it failed.
    Record("raises", std::to_string(value));
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException("handler failed"));
}

namespace
{
// Allocates a delegate of type D and runs the given constructor on it with a null target, which
// suits the static handlers here. D cannot be deduced and is named by the caller, while Construct
// is. klass must be the runtime class that matches D, and the target method must have D's
// signature; neither is tested.
template <class D, class Construct>
D* DelegateOver(QorvClass* klass, const QorvMethod* target, Construct construct)
{
    auto* made = qorv::codegen::New<D>(klass);
    construct(made, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return made;
}
} // namespace

// Adds Second to the event from within a handler, which lets a test see whether a handler added
// during a raise already runs in that raise. If it does, "second3;" follows "adds3;" for a raise
// with 3.
extern "C" void SkarrowTests_Handlers_AddsSecond(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_AddsSecond);
    Skarrow_GameEvent_1_Int32_t* raised =
        SkarrowTests_Handlers_Statics(QORV_CLASS("SkarrowTests.Handlers"))->raised;
    // A new delegate is made on every run, so the handler registers Second again each time it is
    // called.
    AddHandler(raised, DelegateOver<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"),
                                                             QORV_METHOD("SkarrowTests.Handlers::Second"),
                                                             System_Action_1_ctor_Int32));
    Record("adds", std::to_string(value));
}

// Removes Second and then itself from the event while the event may still be calling its handlers.
// A test can then tell whether the running raise still reaches Second and whether the next one
// leaves both out.
extern "C" void SkarrowTests_Handlers_RemovesSecond(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_RemovesSecond);
    Skarrow_GameEvent_1_Int32_t* raised =
        SkarrowTests_Handlers_Statics(QORV_CLASS("SkarrowTests.Handlers"))->raised;
    QorvClass* action = QORV_CLASS("System.Action<System.Int32>");
    // The delegate passed in is newly made and is never the registered object itself. Removal can
    // therefore succeed only if delegates are compared by target and method, not by reference.
    RemoveHandler(raised,
                  DelegateOver<System_Action_1_Int32_t>(action, QORV_METHOD("SkarrowTests.Handlers::Second"),
                                                        System_Action_1_ctor_Int32));
    // The handler takes itself off through another new delegate, again matched by its method.
    RemoveHandler(
        raised, DelegateOver<System_Action_1_Int32_t>(
                    action, QORV_METHOD("SkarrowTests.Handlers::RemovesSecond"), System_Action_1_ctor_Int32));
    Record("removes", std::to_string(value));
}

extern "C" void SkarrowTests_Handlers_SetsFive(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_SetsFive);
    Record("sets", std::to_string(value));
    // The guard ends the recursion. With 3 the handler records "sets3;" and sets 5; if that
    // notifies it again, it records "sets5;" and stops, since 5 is not below 5. A value of 9 is
    // recorded and left alone.
    if (value < 5)
        SetValue(SkarrowTests_Handlers_Statics(QORV_CLASS("SkarrowTests.Handlers"))->observed, int32_t(5));
}

extern "C" void SkarrowTests_Handlers_Flag(bool value, const QorvMethod*)
{
    Record("flag", value ? "true" : "false");
}

extern "C" int32_t SkarrowTests_Handlers_Seven(const QorvMethod*)
{
    // Seven and Eight record different names and return different numbers. When both sit in one
    // combined delegate, the record shows which of them ran and the result shows whose return
    // value came out.
    Record("seven", "");
    return 7;
}

extern "C" int32_t SkarrowTests_Handlers_Eight(const QorvMethod*)
{
    Record("eight", "");
    return 8;
}

extern "C" QorvObject* SkarrowTests_Handlers_Something(const QorvMethod*)
{
    // Returns null and records nothing, so it is judged by its result alone.
    return nullptr;
}

extern "C" void SkarrowTests_Handlers_Plain(const QorvMethod*)
{
    Record("plain", "");
}

extern "C" System_Action_1_Int32_t* SkarrowTests_Handlers_IntHandler(int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_IntHandler);
    // Callers choose a handler by its position: 0 First, 1 Second, 2 Raises, 3 AddsSecond, 4
    // RemovesSecond, 5 SetsFive, 6 Count. Keep the order and append new entries at the end, or
    // existing numbers will pick other handlers. The index is used directly, so it must lie
    // between 0 and 6.
    const QorvMethod* targets[] = {
        QORV_METHOD("SkarrowTests.Handlers::First"),         QORV_METHOD("SkarrowTests.Handlers::Second"),
        QORV_METHOD("SkarrowTests.Handlers::Raises"),        QORV_METHOD("SkarrowTests.Handlers::AddsSecond"),
        QORV_METHOD("SkarrowTests.Handlers::RemovesSecond"), QORV_METHOD("SkarrowTests.Handlers::SetsFive"),
        QORV_METHOD("SkarrowTests.Handlers::Count")};
    return DelegateOver<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"), targets[which],
                                                 System_Action_1_ctor_Int32);
}

extern "C" System_Action_1_String_t* SkarrowTests_Handlers_TextHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_TextHandler);
    return DelegateOver<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"),
                                                  QORV_METHOD("SkarrowTests.Handlers::FirstText"),
                                                  System_Action_1_ctor_String);
}

// Has the same delegate type as TextHandler, so the two are interchangeable where a string action
// is wanted; they differ in what gets recorded.
extern "C" System_Action_1_String_t* SkarrowTests_Handlers_TitleHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_TitleHandler);
    return DelegateOver<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"),
                                                  QORV_METHOD("SkarrowTests.Handlers::Title"),
                                                  System_Action_1_ctor_String);
}

extern "C" System_Action_2_Int32_Int32_t* SkarrowTests_Handlers_PairHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_PairHandler);
    return DelegateOver<System_Action_2_Int32_Int32_t>(QORV_CLASS("System.Action<System.Int32,System.Int32>"),
                                                       QORV_METHOD("SkarrowTests.Handlers::Pair"),
                                                       System_Action_2_ctor_Int32_Int32);
}

extern "C" void SkarrowTests_Handlers_ItemCount(int32_t kind, int32_t count, const QorvMethod*)
{
    // The kind is received as an int and recorded as a number, so kind 2 with a count of 5 gives
    // "stock2=5;".
    Record("stock", std::to_string(kind) + "=" + std::to_string(count));
}

extern "C" System_Action_2_Skarrow_ItemKind_Int32_t* SkarrowTests_Handlers_ItemCountHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_ItemCountHandler);
    // The delegate type names the ItemKind enum while the handler takes int32, so the two agree
    // only as long as the enum is passed as a 32-bit integer.
    return DelegateOver<System_Action_2_Skarrow_ItemKind_Int32_t>(
        QORV_CLASS("System.Action<Skarrow.ItemKind,System.Int32>"), QORV_METHOD("SkarrowTests.Handlers::ItemCount"),
        System_Action_2_ctor_Skarrow_ItemKind_Int32);
}

extern "C" System_Action_1_Boolean_t* SkarrowTests_Handlers_FlagHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_FlagHandler);
    return DelegateOver<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"),
                                                   QORV_METHOD("SkarrowTests.Handlers::Flag"),
                                                   System_Action_1_ctor_Boolean);
}

extern "C" System_Action_t* SkarrowTests_Handlers_PlainHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_PlainHandler);
    return DelegateOver<System_Action_t>(QORV_CLASS("System.Action"),
                                         QORV_METHOD("SkarrowTests.Handlers::Plain"), System_Action_ctor);
}

extern "C" System_Func_1_Int32_t* SkarrowTests_Handlers_SevenHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_SevenHandler);
    return DelegateOver<System_Func_1_Int32_t>(QORV_CLASS("System.Func<System.Int32>"),
                                               QORV_METHOD("SkarrowTests.Handlers::Seven"),
                                               System_Func_1_ctor_Int32);
}

extern "C" System_Func_1_Int32_t* SkarrowTests_Handlers_EightHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_EightHandler);
    return DelegateOver<System_Func_1_Int32_t>(QORV_CLASS("System.Func<System.Int32>"),
                                               QORV_METHOD("SkarrowTests.Handlers::Eight"),
                                               System_Func_1_ctor_Int32);
}

extern "C" System_Func_1_Object_t* SkarrowTests_Handlers_SomethingHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_SomethingHandler);
    return DelegateOver<System_Func_1_Object_t>(QORV_CLASS("System.Func<System.Object>"),
                                                QORV_METHOD("SkarrowTests.Handlers::Something"),
                                                System_Func_1_ctor_Object);
}

extern "C" Skarrow_GameEvent_1_Int32_t* SkarrowTests_Handlers_NewEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_NewEvent);
    auto* made =
        qorv::codegen::New<Skarrow_GameEvent_1_Int32_t>(QORV_CLASS("Skarrow.GameEvent<System.Int32>"));
    // Keeps the event where AddsSecond and RemovesSecond look for it. A second call replaces the
    // reference, and from then on both handlers work on the newer event even when an older one is
    // being raised.
    SkarrowTests_Handlers_Statics(QORV_CLASS("SkarrowTests.Handlers"))->raised = made;
    return made;
}

extern "C" Skarrow_ObservableValue_1_Int32_t* SkarrowTests_Handlers_NewObserved(int32_t value,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_NewObserved);
    auto* made = qorv::codegen::New<Skarrow_ObservableValue_1_Int32_t>(
        QORV_CLASS("Skarrow.ObservableValue<System.Int32>"));
    // The constructor is called directly with a null method argument. It stores the starting value
    // without a notification, so the record stays unchanged until a handler is attached and the
    // value changes.
    Skarrow_ObservableValue_1_ctor_Int32(made, value, nullptr);
    // SetsFive writes to this object, so it must be the same one whose change calls the handler;
    // creating another value in between would redirect it.
    SkarrowTests_Handlers_Statics(QORV_CLASS("SkarrowTests.Handlers"))->observed = made;
    return made;
}

extern "C" Skarrow_ObservableValue_1_Boolean_t* SkarrowTests_Handlers_NewFlag(bool value,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_NewFlag);
    auto* made = qorv::codegen::New<Skarrow_ObservableValue_1_Boolean_t>(
        QORV_CLASS("Skarrow.ObservableValue<System.Boolean>"));
    Skarrow_ObservableValue_1_ctor_Boolean(made, value, nullptr);
    // Stored in its own static field, separate from the int value, so that both kinds can exist
    // side by side in one test.
    SkarrowTests_Handlers_Statics(QORV_CLASS("SkarrowTests.Handlers"))->flag = made;
    return made;
}

extern "C" void SkarrowTests_Handlers_Count(int32_t, const QorvMethod*)
{
    // The argument is ignored and no text is written, which keeps the cost of a call small when a
    // handler is run many times.
    ++SkarrowTestRecord::Counted();
}

extern "C" void SkarrowTests_Handlers_CounterA(int32_t id, int32_t value, const QorvMethod*)
{
    // CounterA and CounterB differ only in their prefix, so the record shows which listener was
    // called: id 1 with value 20 gives "counterA1=20;" or "counterB1=20;".
    Record("counterA", std::to_string(id) + "=" + std::to_string(value));
}

extern "C" void SkarrowTests_Handlers_CounterB(int32_t id, int32_t value, const QorvMethod*)
{
    Record("counterB", std::to_string(id) + "=" + std::to_string(value));
}

extern "C" Skarrow_CounterChangedHandler_t* SkarrowTests_Handlers_CounterListener(int32_t which,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_CounterListener);
    // Zero selects CounterA and any other number selects CounterB, so no value of which is out of
    // range here.
    return DelegateOver<Skarrow_CounterChangedHandler_t>(QORV_CLASS("Skarrow.CounterChangedHandler"),
                                                         which == 0
                                                             ? QORV_METHOD("SkarrowTests.Handlers::CounterA")
                                                             : QORV_METHOD("SkarrowTests.Handlers::CounterB"),
                                                         Skarrow_CounterChangedHandler_ctor);
}

extern "C" void SkarrowTests_Handlers_Heard0(const QorvMethod*)
{
    Record("heard0", "");
}

extern "C" void SkarrowTests_Handlers_Heard1(const QorvMethod*)
{
    Record("heard1", "");
}

extern "C" void SkarrowTests_Handlers_ReadsSound(const QorvMethod*)
{
    // The setting is read when the handler runs, not when the delegate is made. The entry
    // therefore shows whether a change to the sound setting was already visible when its listeners
    // were called.
    Record("soundIs", Skarrow_UserSettings_get_SoundEnabled(nullptr) ? "true" : "false");
}

extern "C" System_Action_t* SkarrowTests_Handlers_Hearing(int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Handlers_Hearing);
    // Position 0 is Heard0, 1 is Heard1 and 2 is ReadsSound. As in IntHandler the index is used
    // directly, so it must lie between 0 and 2.
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.Handlers::Heard0"),
                                   QORV_METHOD("SkarrowTests.Handlers::Heard1"),
                                   QORV_METHOD("SkarrowTests.Handlers::ReadsSound")};
    return DelegateOver<System_Action_t>(QORV_CLASS("System.Action"), targets[which], System_Action_ctor);
}
