// The toolkit's callback lists in the running engine (Skarrow.EventDelegate,
// Managed/Skarrow/UI/EventDelegate.cpp): resolution by name, list runs that the callbacks change,
// one-shot entries, destroyed targets, parameters and out values.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Logging/LogAssert.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/DelegateTarget.h"

namespace
{
using Entry = Skarrow_EventDelegate_t;
using List = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;
using Target = SkarrowTests_DelegateTarget_t;
using Behaviour = VexelEngine_CilBehaviour_t;

// Cuts each UTF-16 unit down to one char, so the result is right for ASCII only. The method and
// type names compared here are ASCII.
std::string Utf8(QorvString* text)
{
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

// Makes a managed string from a C++ literal for the calls that take names, labels or values.
QorvString* Text(const char* utf8)
{
    return qorv::vm::String::New(utf8);
}

// Results are read from the shared call record, to which DelegateTarget's methods append a short
// mark: A gives "A;", RemoveSelf "R;", DestroySelf "D;", Throw "throw;", the inherited method
// "base;". The order of the marks is the order of the calls, so one string comparison checks which
// entries ran, how often and in what sequence.
class EventDelegates : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // Emptied after the base set-up, because the record is shared and the tests compare its
        // whole content.
        SkarrowTestRecord::Calls().clear();
    }
    // The target is a script on a new object of the given name, so it has a native side that can
    // be destroyed while the managed object is still held.
    Target* NewTarget(const char* name = "target")
    {
        return reinterpret_cast<Target*>(NewObjectWith(name, TestClass("DelegateTarget")));
    }
    // Only the pointer's type changes. It holds because DelegateTarget is a behaviour script in
    // the managed code.
    static Behaviour* AsBehaviour(Target* t) { return reinterpret_cast<Behaviour*>(t); }
    // Builds an entry from target and method name. A name that matches no usable method is
    // accepted here as well; it shows later, when Execute returns false.
    static Entry* NewEntry(Target* t, const char* name)
    {
        return SkarrowTests_DelegateTarget_NewEntry(AsBehaviour(t), Text(name), nullptr);
    }
    static List* NewList() { return SkarrowTests_DelegateTarget_NewList(nullptr); }
    // Reads the list's own size field. The item array behind a managed list can be longer than
    // this, so its length would be the wrong number.
    static int32_t Count(List* list) { return list->_size; }
    // Walks the whole list once, as a control does when its event fires. A null list is allowed.
    static void Run(List* list)
    {
        Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(list, nullptr);
    }
    // Returns the entry that stands for the callback in the list: a new one, the existing one if
    // the callback is already there, or null for a null list.
    static Entry* AddCallback(List* list, Skarrow_EventDelegate_Callback_t* callback, bool oneShot = false)
    {
        return Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
            list, callback, oneShot, nullptr);
    }
    // Adds a prepared entry. Tests that need the list's entry afterwards read it from the list and
    // do not rely on the one passed in.
    static void AddEntry(List* list, Entry* entry, bool oneShot)
    {
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Boolean(
            list, entry, oneShot, nullptr);
    }
    static bool IsValid(Entry* e) { return Skarrow_EventDelegate_get_isValid(e, nullptr); }
};

TEST_F(EventDelegates, AddingTheSameBehaviourMethodTwiceKeepsOneAndRemoveEmptiesTheList)
{
    Target* t = NewTarget();
    List* list = NewList();
    Entry* first = AddCallback(list, SkarrowTests_DelegateTarget_CallbackA(t, nullptr));
    // The second add asks for a one-shot entry but finds the method already listed. The existing
    // entry comes back and keeps its repeating setting.
    Entry* again = AddCallback(list, SkarrowTests_DelegateTarget_CallbackA(t, nullptr), true);
    EXPECT_EQ(first, again);
    EXPECT_FALSE(first->oneShot);
    EXPECT_EQ(Count(list), 1);
    // A behaviour's callback is kept as target and name, not as the delegate.
    EXPECT_EQ(Skarrow_EventDelegate_get_target(first, nullptr), AsBehaviour(t));
    // The name is taken from the delegate that was passed in; the test gives no text here.
    EXPECT_EQ(Utf8(Skarrow_EventDelegate_get_methodName(first, nullptr)), "A");
    AddCallback(list, SkarrowTests_DelegateTarget_CallbackB(t, nullptr));
    EXPECT_EQ(Count(list), 2);
    // Since the entry holds target and name, removal has to match on those two and not on a stored
    // delegate.
    EXPECT_TRUE(Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        list, SkarrowTests_DelegateTarget_CallbackA(t, nullptr), nullptr));
    EXPECT_TRUE(Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        list, SkarrowTests_DelegateTarget_CallbackB(t, nullptr), nullptr));
    // B is already gone, so a second removal reports false and changes nothing.
    EXPECT_FALSE(Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        list, SkarrowTests_DelegateTarget_CallbackB(t, nullptr), nullptr));
    EXPECT_EQ(Count(list), 0);
    // Null lists are accepted everywhere.
    EXPECT_EQ(AddCallback(nullptr, SkarrowTests_DelegateTarget_CallbackA(t, nullptr)), nullptr);
    // Nothing can be compared here; the call only has to return.
    Run(nullptr);
    EXPECT_FALSE(Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(nullptr, nullptr));
}

TEST_F(EventDelegates, OneShotEntriesRunOnceAndSelfRemovalSkipsNothing)
{
    Target* t = NewTarget();
    List* list = NewList();
    AddEntry(list, NewEntry(t, "A"), true);
    AddEntry(list, NewEntry(t, "B"), false);
    Run(list);
    Run(list);
    // The first walk records "A;B;" and drops the one-shot A, the second finds only B, which gives
    // "A;B;B;".
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;B;B;");
    EXPECT_EQ(Count(list), 1);

    // The first entry removes itself while running: the entry after it still runs in that walk.
    SkarrowTestRecord::Calls().clear();
    List* running = NewList();
    AddEntry(running, NewEntry(t, "RemoveSelf"), false);
    AddEntry(running, NewEntry(t, "A"), false);
    AddEntry(running, NewEntry(t, "B"), false);
    Run(running);
    // When RemoveSelf leaves index 0, A moves down into its place. A walk that simply went on to
    // index 1 would miss A and record "R;B;".
    EXPECT_EQ(SkarrowTestRecord::Calls(), "R;A;B;");
    // Three entries minus the one that removed itself; A and B are repeating and stay.
    EXPECT_EQ(Count(running), 2);
}

TEST_F(EventDelegates, StaticCallbacksAreKeptRawAndAThrowingEntryDoesNotStopTheWalk)
{
    Target* t = NewTarget();
    List* list = NewList();
    Entry* raw = AddCallback(list, SkarrowTests_DelegateTarget_StaticCallback(nullptr));
    // A static method has no behaviour behind it, so there is no target to report. The entry is
    // valid all the same, because validity does not depend on a target here.
    EXPECT_EQ(Skarrow_EventDelegate_get_target(raw, nullptr), nullptr);
    EXPECT_TRUE(IsValid(raw));
    // Adding the static callback again finds the first entry, so the rule against doubles covers
    // raw callbacks too.
    EXPECT_EQ(AddCallback(list, SkarrowTests_DelegateTarget_StaticCallback(nullptr)), raw);
    AddEntry(list, NewEntry(t, "Throw"), false);
    AddEntry(list, NewEntry(t, "A"), false);
    Run(list);
    // Throw leaves its mark before it throws, and A after it is still reached.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "static;throw;A;");
    // The exception ends up in the log with its message and does not reach the caller of the walk.
    EXPECT_TRUE(m_Log.Contains("thrown on purpose"));
    // Throwing does not remove an entry: the raw callback, Throw and A are all still listed.
    EXPECT_EQ(Count(list), 3);
}

TEST_F(EventDelegates, ADestroyedTargetIsInvalidRunsNothingAndEqualsNone)
{
    Target* t = NewTarget();
    Entry* entry = NewEntry(t, "A");
    EXPECT_TRUE(IsValid(entry));
    // Run directly, outside a list; this call is the first "A;" in the record compared at the end.
    EXPECT_TRUE(Skarrow_EventDelegate_Execute(entry, nullptr));
    // A live entry is not equal to null. The opposite answer is expected below, once the target
    // has been destroyed.
    EXPECT_FALSE(Skarrow_EventDelegate_Equals(entry, nullptr, nullptr));

    // The callback destroys its own object; the next entry of the walk is still run.
    List* list = NewList();
    Target* doomed = NewTarget("doomed");
    AddEntry(list, NewEntry(doomed, "DestroySelf"), false);
    AddEntry(list, NewEntry(t, "B"), false);
    Run(list);
    // Checked right after the walk without running a frame. The managed object is still held here,
    // but its native side is gone.
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(doomed)), nullptr);
    // Read from the list itself: the walk leaves the entry of the destroyed target at index 0 and
    // does not remove it.
    Entry* dead = qorv::codegen::ArrayElement<Entry*>(list->_items, 0);
    EXPECT_FALSE(IsValid(dead));
    EXPECT_FALSE(Skarrow_EventDelegate_Execute(dead, nullptr));
    // An entry with a destroyed target compares equal to null, in the way the engine's destroyed
    // objects do.
    EXPECT_TRUE(Skarrow_EventDelegate_Equals(dead, nullptr, nullptr));
    Run(list);
    // "A;" comes from the direct call, "D;B;" from the first walk and the last "B;" from the
    // second, which passes over the dead entry.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;D;B;B;");
}

TEST_F(EventDelegates, AMissingOrNonVoidMethodLogsOnceUntilTheNameIsSetAgain)
{
    Target* t = NewTarget();
    // One name that does not exist and one method that exists but returns a value; both are
    // refused in the same way.
    const char* const kBad[] = {"NoSuchMethod", "NotVoid"};
    for (const char* name : kBad)
    {
        SCOPED_TRACE(name);
        // Counted anew for each name, since the errors of the first name are still in the log when
        // the second is tried.
        const size_t before = m_Log.Count(kLogTypeError);
        Entry* entry = NewEntry(t, name);
        EXPECT_FALSE(Skarrow_EventDelegate_Execute(entry, nullptr));
        EXPECT_FALSE(Skarrow_EventDelegate_Execute(entry, nullptr));
        // Two failed calls add one error: the failure is remembered, so an event firing again and
        // again does not fill the log.
        EXPECT_EQ(m_Log.Count(kLogTypeError), before + 1);
        // Setting the name, even to the same text, forgets the earlier failure. The next call
        // looks the method up again and logs a second error.
        Skarrow_EventDelegate_set_methodName(entry, Text(name), nullptr);
        EXPECT_FALSE(Skarrow_EventDelegate_Execute(entry, nullptr));
        EXPECT_EQ(m_Log.Count(kLogTypeError), before + 2);
    }
    EXPECT_TRUE(m_Log.Contains("NoSuchMethod"));
    // NotVoid must not have run either, though the method itself exists.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    // A method of a base type is found from the derived target.
    EXPECT_TRUE(Skarrow_EventDelegate_Execute(NewEntry(t, "Inherited"), nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "base;");
}

TEST_F(EventDelegates, ParametersReadValuesFieldsAndPropertiesAndOutValuesComeBack)
{
    Target* t = NewTarget();
    // Traced values: number 21 makes the Doubled property 42, and the method hands back 84 through
    // its out argument.
    t->number = 21;
    t->label = Text("x");
    Entry* entry = NewEntry(t, "Take");
    // Asking for the parameters is enough to resolve the method: three slots are there before the
    // first call, one for each argument of Take.
    QorvArray* parameters = Skarrow_EventDelegate_get_parameters(entry, nullptr);
    ASSERT_NE(parameters, nullptr);
    ASSERT_EQ(qorv::vm::Array::GetLength(parameters), 3);
    auto* obj = reinterpret_cast<VexelEngine_Object_t*>(t);
    // A field and a property of the target supply the first two arguments.
    qorv::codegen::ArrayElement<Skarrow_EventDelegate_Parameter_t*>(parameters, 0) =
        SkarrowTests_DelegateTarget_NewFieldParameter(obj, Text("label"), nullptr);
    // The same kind of parameter serves fields and properties; the name decides which is read.
    // Doubled gives 42 from the number 21.
    qorv::codegen::ArrayElement<Skarrow_EventDelegate_Parameter_t*>(parameters, 1) =
        SkarrowTests_DelegateTarget_NewFieldParameter(obj, Text("Doubled"), nullptr);
    // The third slot is kept as the entry made it, because the out value is written back into it
    // by the call.
    Skarrow_EventDelegate_Parameter_t* out = qorv::codegen::ArrayElement<Skarrow_EventDelegate_Parameter_t*>(parameters, 2);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(Skarrow_EventDelegate_Execute(entry, nullptr));
    // The mark is T, then the label x, then 42, which shows that both values were read from the
    // target when the call was made.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Tx42;");
    QorvObject* back = Skarrow_EventDelegate_Parameter_get_value(out, nullptr);
    ASSERT_NE(back, nullptr);
    // The result comes back as a boxed integer and has to be unboxed before the comparison: 2 x 42
    // = 84.
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(back)), 84);

    // An explicit value wins; a wrong argument type is logged and the call still counts.
    qorv::codegen::ArrayElement<Skarrow_EventDelegate_Parameter_t*>(parameters, 1) =
        SkarrowTests_DelegateTarget_NewValueParameter(reinterpret_cast<QorvObject*>(Text("not a number")), nullptr);
    // True means that the entry had something to call, not that the call went through.
    EXPECT_TRUE(Skarrow_EventDelegate_Execute(entry, nullptr));
    EXPECT_TRUE(m_Log.Contains("Failed to call"));
    // The record still holds only the first call, so the method body was not entered with the
    // wrong argument.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Tx42;");
}

TEST_F(EventDelegates, ToStringAndEquality)
{
    Target* t = NewTarget();
    Entry* entry = NewEntry(t, "A");
    // The text is built from the type of the target and the method name. The object's own name,
    // "target", does not appear in it.
    EXPECT_EQ(Utf8(Skarrow_EventDelegate_ToString(entry, nullptr)), "DelegateTarget/A");
    // Two separate entries are equal when target and method name agree; identity is not needed.
    EXPECT_TRUE(Skarrow_EventDelegate_Equals(entry, reinterpret_cast<QorvObject*>(NewEntry(t, "A")), nullptr));
    EXPECT_FALSE(Skarrow_EventDelegate_Equals(entry, reinterpret_cast<QorvObject*>(NewEntry(t, "B")), nullptr));
    // An entry can also be compared directly with a delegate, which is matched by its target and
    // method.
    EXPECT_TRUE(Skarrow_EventDelegate_Equals(
        entry, reinterpret_cast<QorvObject*>(SkarrowTests_DelegateTarget_CallbackA(t, nullptr)), nullptr));
    // A string is no callback, so it is unequal even though it spells the method's name.
    EXPECT_FALSE(Skarrow_EventDelegate_Equals(entry, reinterpret_cast<QorvObject*>(Text("A")), nullptr));
    // The hash is the same for different methods, so it cannot tell two entries apart; Equals has
    // to decide. Equal entries having equal hashes is kept by this.
    EXPECT_EQ(Skarrow_EventDelegate_GetHashCode(entry, nullptr), Skarrow_EventDelegate_GetHashCode(NewEntry(t, "B"), nullptr));
}
} // namespace
