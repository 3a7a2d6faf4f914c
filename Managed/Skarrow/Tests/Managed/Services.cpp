// The tests' record, tracked managers, handlers and shuffle instances of the shared game services
// (Services.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Features/TimedEventSteps.h"
#include "Managed/Skarrow/Framework/HelperSteps.h"
#include "Managed/Skarrow/Framework/RandomSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LoggingRandomGenerator.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/TrackingEvent.h"
#include "SkarrowTests/GenericInstances.h"
#include "Skarrow/KeyedSelection.h"
#include "Skarrow/SingletonRegistry.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/WallClockTimer.h"
#include "SkarrowTests/BoardEvent.h"
#include "SkarrowTests/RunEvent.h"
#include "SkarrowTests/TrackedA.h"
#include "SkarrowTests/SaveRecord.h"
#include "SkarrowTests/TestWallClock.h"
#include "SkarrowTests/ServiceHandlers.h"
#include "SkarrowTests/Services.usages.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"

namespace
{
// Makes a delegate of type D over a static handler. The constructor comes in as an argument
// because each delegate type has its own constructor function; klass, D and construct must all
// belong to the same delegate type, which the compiler cannot check for klass.
template <class D, class Construct>
D* DelegateOver(QorvClass* klass, const QorvMethod* target, Construct construct)
{
    auto* made = qorv::codegen::New<D>(klass);
    // The null second argument is the delegate's target object: the handlers are static and have
    // none. The third is the address of the method's QorvMethod record, not of its C++ function.
    construct(made, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return made;
}

// Turns a managed value into text for the record through its virtual ToString, so a boxed 5 gives
// "5". Null is caught first because there is no object to dispatch on, and becomes "null".
std::string TextOf(QorvObject* value)
{
    if (value == nullptr)
        return "null";
    QorvString* text = qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot);
    std::string ascii;
    // Each UTF-16 unit is cut down to one char, so only ASCII text reaches the record unchanged.
    for (char16_t c : qorv::codegen::StringView(text))
        ascii.push_back(char(c));
    return ascii;
}
} // namespace

extern "C" void SkarrowTests_SaveRecord_ctor(SkarrowTests_SaveRecord_t* self, const QorvMethod* method)
{
    // Bodies here that use QORV_CLASS, QORV_METHOD or QORV_STRING start with this prologue under
    // their own name and name their method parameter; the others leave the parameter unnamed. Keep
    // to this when adding a lookup to a body.
    QORV_METHOD_PROLOGUE(SkarrowTests_SaveRecord_ctor);
    // A new record has recognisable values, 7 coins and the name "fresh", so a test can tell a
    // newly constructed record from one with zeroed or loaded fields.
    qorv::codegen::NullCheck(self)->coins = 7;
    self->name = QORV_STRING("fresh");
}

// Int32 instance of the generic Shuffle. The list is shuffled with the state held in this
// generator, so a null generator fails at the NullCheck before the list is touched.
extern "C" void Skarrow_RandomGenerator_Shuffle__Int32(Skarrow_RandomGenerator_t* self,
                                                       System_Collections_Generic_List_1_Int32_t* list,
                                                       const QorvMethod*)
{
    SkarrowRandom::Shuffle<int32_t>(qorv::codegen::NullCheck(self)->state, list);
}

// Same template and same kind of state as the plain generator's instance; this body itself writes
// no log entry.
extern "C" void Skarrow_LoggingRandomGenerator_Shuffle__Int32(Skarrow_LoggingRandomGenerator_t* self,
                                                              System_Collections_Generic_List_1_Int32_t* list,
                                                              const QorvMethod*)
{
    SkarrowRandom::Shuffle<int32_t>(qorv::codegen::NullCheck(self)->state, list);
}

// Leaves "heard" plus the value's text in the record: a boxed 5 gives "heard5;" and null gives
// "heardnull;". The closing semicolon separates entries, so tests can compare the whole sequence
// of calls as one string.
extern "C" void SkarrowTests_ServiceHandlers_Heard(QorvObject* record, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "heard" + TextOf(record) + ";";
}

// Delegate over Heard for code that takes an Action of Object. A new delegate is made on each
// call, so two results are different objects although they lead to the same handler.
extern "C" System_Action_1_Object_t* SkarrowTests_ServiceHandlers_Hearing(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServiceHandlers_Hearing);
    return DelegateOver<System_Action_1_Object_t>(QORV_CLASS("System.Action<System.Object>"),
                                                  QORV_METHOD("SkarrowTests.ServiceHandlers::Heard"),
                                                  System_Action_1_ctor_Object);
}

// Records the event's kind. A null event fails at the NullCheck, while an event with a null kind
// is accepted and gives "trackednull;".
extern "C" void SkarrowTests_ServiceHandlers_Tracked(Skarrow_TrackingEvent_t* trackingEvent,
                                                     const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        "tracked" + TextOf(reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(trackingEvent)->kind)) +
        ";";
}

extern "C" System_Action_1_Skarrow_TrackingEvent_t*
SkarrowTests_ServiceHandlers_Tracking(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServiceHandlers_Tracking);
    return DelegateOver<System_Action_1_Skarrow_TrackingEvent_t>(
        QORV_CLASS("System.Action<Skarrow.TrackingEvent>"),
        QORV_METHOD("SkarrowTests.ServiceHandlers::Tracked"), System_Action_1_ctor_Skarrow_TrackingEvent);
}

// A constant character source: wherever a Func of Char is expected, Dashes supplies this one,
// which makes the resulting text predictable.
extern "C" char16_t SkarrowTests_ServiceHandlers_Dash(const QorvMethod*)
{
    return u'-';
}

extern "C" System_Func_1_Char_t* SkarrowTests_ServiceHandlers_Dashes(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServiceHandlers_Dashes);
    return DelegateOver<System_Func_1_Char_t>(QORV_CLASS("System.Func<System.Char>"),
                                              QORV_METHOD("SkarrowTests.ServiceHandlers::Dash"),
                                              System_Func_1_ctor_Char);
}

extern "C" void SkarrowTests_ServiceHandlers_Later1(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "later1;";
}

extern "C" void SkarrowTests_ServiceHandlers_Later2(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "later2;";
}

// Picks between two handlers that leave different entries, so a test can see which of two deferred
// actions ran and in what order. 1 selects Later1; every other number, 0 included, selects Later2.
extern "C" System_Action_t* SkarrowTests_ServiceHandlers_Later(int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServiceHandlers_Later);
    return DelegateOver<System_Action_t>(QORV_CLASS("System.Action"),
                                         which == 1 ? QORV_METHOD("SkarrowTests.ServiceHandlers::Later1")
                                                    : QORV_METHOD("SkarrowTests.ServiceHandlers::Later2"),
                                         System_Action_ctor);
}

// Adds nothing to the base timer's construction. The base constructor takes its own type, hence
// the cast of self.
extern "C" void SkarrowTests_TestWallClock_ctor(SkarrowTests_TestWallClock_t* self, float interval,
                                                bool oneShot, const QorvMethod*)
{
    Skarrow_WallClockTimer_ctor_Single_Boolean(reinterpret_cast<Skarrow_WallClockTimer_t*>(self), interval,
                                               oneShot, nullptr);
}

// Replaces the time source with the static nowTicks, so a test moves time by writing that field,
// without waiting. The instance is not used: all clocks of this class share one present moment.
extern "C" System_DateTime_t SkarrowTests_TestWallClock_GetNow(SkarrowTests_TestWallClock_t*,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TestWallClock_GetNow);
    System_DateTime_t now{};
    // Ticks are the DateTime unit of 100 nanoseconds, so moving the clock on by one second means
    // adding 10,000,000.
    now.ticks = SkarrowTests_TestWallClock_Statics(QORV_CLASS("SkarrowTests.TestWallClock"))->nowTicks;
    // In .NET's DateTimeKind, 1 is Utc, so the scripted time is not taken for local time.
    now.kind = 1;
    return now;
}

// --- Closed instances of the helpers and typed lookups -------------------------------------------

namespace
{
// Leads from a runtime class to the System.Type object that managed code would get from typeof.
// The untyped steps called below take the type in this form.
System_Type_t* TypeObject(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

} // namespace

// Int32 instance of the generic RandomIndex; it draws from this generator's own state and returns
// a position in the list, not the element at it.
extern "C" int32_t Skarrow_RandomGenerator_RandomIndex__Int32(Skarrow_RandomGenerator_t* self,
                                                              System_Collections_Generic_List_1_Int32_t* list,
                                                              const QorvMethod*)
{
    return SkarrowHelpers::RandomIndex(qorv::codegen::NullCheck(self)->state, list);
}

// Object instance on the logging generator. It goes through the same helper as the plain
// generator's Int32 instance, so both choose by the same rule.
extern "C" int32_t
Skarrow_LoggingRandomGenerator_RandomIndex__Object(Skarrow_LoggingRandomGenerator_t* self,
                                                   System_Collections_Generic_List_1_Object_t* list,
                                                   const QorvMethod*)
{
    return SkarrowHelpers::RandomIndex(qorv::codegen::NullCheck(self)->state, list);
}

// Int32 to Int32 instance. The template arguments fix how keys and values are laid out in C++, and
// the class argument names the matching managed dictionary type; change one and the other must
// follow.
extern "C" System_Collections_Generic_Dictionary_2_Int32_Int32_t*
Skarrow_CollectionUtil_CopyDictionary__Int32_Int32(
    System_Collections_Generic_Dictionary_2_Int32_Int32_t* source, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionUtil_CopyDictionary__Int32_Int32);
    return SkarrowHelpers::CopyDictionary<int32_t, int32_t>(
        source, QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>"));
}

// Instance for reference types. Keys and values are handled as object pointers, so the copy refers
// to the same key and value objects as the source.
extern "C" System_Collections_Generic_Dictionary_2_Object_Object_t*
Skarrow_CollectionUtil_CopyDictionary__Object_Object(
    System_Collections_Generic_Dictionary_2_Object_Object_t* source, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionUtil_CopyDictionary__Object_Object);
    return SkarrowHelpers::CopyDictionary<QorvObject*, QorvObject*>(
        source, QORV_CLASS("System.Collections.Generic.Dictionary<System.Object,System.Object>"));
}

// The shared Clone works on plain objects, so this instance casts on the way in and out. It passes
// the wanted result class and the ICloneable interface as runtime classes, because the C++ casts
// check nothing.
extern "C" System_Version_t* Skarrow_CollectionUtil_Clone__System_Version(System_Version_t* item,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionUtil_Clone__System_Version);
    return reinterpret_cast<System_Version_t*>(SkarrowHelpers::Clone(
        reinterpret_cast<QorvObject*>(item), QORV_CLASS("System.Version"), QORV_CLASS("System.ICloneable")));
}

// With System.Object as the result class the type asks for nothing more specific: any managed
// object is one. ICloneable is still passed, as in the Version instance.
extern "C" QorvObject* Skarrow_CollectionUtil_Clone__Object(QorvObject* item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionUtil_Clone__Object);
    return SkarrowHelpers::Clone(item, QORV_CLASS("System.Object"), QORV_CLASS("System.ICloneable"));
}

// Forwards the list and index unchanged, including a null list or a negative index; the answer for
// those comes from the shared helper.
extern "C" bool
Skarrow_CollectionUtil_IsValidIndex__Int32(System_Collections_Generic_List_1_Int32_t* collection,
                                           int32_t index, const QorvMethod*)
{
    return SkarrowHelpers::IsValidIndex(collection, index);
}

extern "C" bool Skarrow_CollectionUtil_Contains__Int32(System_Collections_Generic_List_1_Int32_t* collection,
                                                       int32_t item, const QorvMethod*)
{
    return SkarrowHelpers::Contains<int32_t>(collection, item);
}

// The result is the helper's own bool, passed straight back, so a test sees the add's outcome as
// well as its effect on the list.
extern "C" bool
Skarrow_CollectionUtil_AddIfMissing__Int32(System_Collections_Generic_List_1_Int32_t* collection,
                                           int32_t item, const QorvMethod*)
{
    return SkarrowHelpers::AddIfMissing<int32_t>(collection, item);
}

// Both lists must have Int32 elements: collection is the one added to and items the source.
extern "C" bool
Skarrow_CollectionUtil_AddRangeIfMissing__Int32(System_Collections_Generic_List_1_Int32_t* collection,
                                                System_Collections_Generic_List_1_Int32_t* items,
                                                const QorvMethod*)
{
    return SkarrowHelpers::AddRangeIfMissing<int32_t>(collection, items);
}

// The Object instances compare and store elements as QorvObject pointers, where the Int32 ones
// work on the numbers themselves.
extern "C" bool
Skarrow_CollectionUtil_Contains__Object(System_Collections_Generic_List_1_Object_t* collection,
                                        QorvObject* item, const QorvMethod*)
{
    return SkarrowHelpers::Contains<QorvObject*>(collection, item);
}

extern "C" bool
Skarrow_CollectionUtil_AddIfMissing__Object(System_Collections_Generic_List_1_Object_t* collection,
                                            QorvObject* item, const QorvMethod*)
{
    return SkarrowHelpers::AddIfMissing<QorvObject*>(collection, item);
}

extern "C" bool
Skarrow_CollectionUtil_AddRangeIfMissing__Object(System_Collections_Generic_List_1_Object_t* collection,
                                                 System_Collections_Generic_List_1_Object_t* items,
                                                 const QorvMethod*)
{
    return SkarrowHelpers::AddRangeIfMissing<QorvObject*>(collection, items);
}

// QorvArray does not show its element type in C++, so the template argument alone decides how the
// contents are read. Both arrays must be byte arrays here; an array of references would be read
// with the wrong element size.
extern "C" bool Skarrow_ArrayUtil_SequenceEqual__Byte(QorvArray* a, QorvArray* b, const QorvMethod*)
{
    return SkarrowHelpers::SequenceEqual<uint8_t>(a, b);
}

// Counterpart for reference arrays: elements are read as object pointers, so byte or other value
// arrays must not be passed.
extern "C" bool Skarrow_ArrayUtil_SequenceEqual__Object(QorvArray* a, QorvArray* b, const QorvMethod*)
{
    return SkarrowHelpers::SequenceEqual<QorvObject*>(a, b);
}

// The type parameter of the generic method becomes an ordinary argument: the closed instance looks
// up TrackedA and gives its Type object to the untyped step.
extern "C" bool Skarrow_TypeUtil_IsExactly__SkarrowTests_TrackedA(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TypeUtil_IsExactly__SkarrowTests_TrackedA);
    return Skarrow_HelperSteps_IsExactly(value, TypeObject(QORV_CLASS("SkarrowTests.TrackedA")), nullptr);
}

extern "C" bool Skarrow_ComponentUtil_Has__SkarrowTests_TrackedA(VexelEngine_Component_t* receiver,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentUtil_Has__SkarrowTests_TrackedA);
    return Skarrow_HelperSteps_Has(receiver, TypeObject(QORV_CLASS("SkarrowTests.TrackedA")), nullptr);
}

// Typed front of the lookup by System.Type. The final cast is unchecked and relies on the lookup
// having been given TrackedA's own type.
extern "C" SkarrowTests_TrackedA_t*
Skarrow_SingletonRegistry_FindExact__SkarrowTests_TrackedA(Skarrow_SingletonRegistry_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonRegistry_FindExact__SkarrowTests_TrackedA);
    // Purging comes first so that the lookup runs on a registry already purged; the other way
    // round it could return an entry the purge was about to drop.
    Skarrow_SingletonRegistry_Purge(self, nullptr);
    return reinterpret_cast<SkarrowTests_TrackedA_t*>(Skarrow_SingletonRegistry_FindExact_System_Type(
        self, TypeObject(QORV_CLASS("SkarrowTests.TrackedA")), nullptr));
}

// Works in two steps: the selection turns the key into a position, and the helper applies that
// position to the list. The list must therefore be in the order of the selection's keys, since the
// key is never compared with the list's elements.
extern "C" QorvObject*
Skarrow_KeyedSelection_ElementForKey__Object(Skarrow_KeyedSelection_t* self,
                                             System_Collections_Generic_List_1_Object_t* list,
                                             QorvObject* key, const QorvMethod*)
{
    return SkarrowHelpers::ElementForKey<QorvObject*>(Skarrow_KeyedSelection_PositionOf(self, key, nullptr),
                                                      list);
}

// The template argument only types the returned pointer, while the class argument carries the type
// known at run time; both must name the same event. The InvalidCastException class is passed along
// for the helper's use.
extern "C" SkarrowTests_RunEvent_t*
Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_RunEvent(Skarrow_TimedEventManager_t* self,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_RunEvent);
    return SkarrowTimedEvents::ActiveEventAs<SkarrowTests_RunEvent_t>(
        self, QORV_CLASS("SkarrowTests.RunEvent"), QORV_CLASS("System.InvalidCastException"));
}

// Same path as for RunEvent with BoardEvent in both places, so a test can ask one manager for two
// different event types.
extern "C" SkarrowTests_BoardEvent_t*
Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_BoardEvent(Skarrow_TimedEventManager_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_BoardEvent);
    return SkarrowTimedEvents::ActiveEventAs<SkarrowTests_BoardEvent_t>(
        self, QORV_CLASS("SkarrowTests.BoardEvent"), QORV_CLASS("System.InvalidCastException"));
}

// --- Lifecycle handlers --------------------------------------------------------------------------

namespace
{
// Appends the text as it stands, so callers supply the closing semicolon themselves, unlike with
// NoteFlag.
void Note(const char* text)
{
    SkarrowTestRecord::Calls() += text;
}
// Spells the value as .NET's Boolean does, with a capital, and adds the separator: "pause" with
// true gives "pauseTrue;".
void NoteFlag(const char* name, bool value)
{
    SkarrowTestRecord::Calls() += std::string(name) + (value ? "True" : "False") + ";";
}
} // namespace

// The six Noted handlers differ only in their text, because a parameterless Action cannot tell its
// handler which event fired.
extern "C" void SkarrowTests_ServiceHandlers_Noted0(const QorvMethod*)
{
    Note("resumed;");
}
extern "C" void SkarrowTests_ServiceHandlers_Noted1(const QorvMethod*)
{
    Note("paused;");
}
extern "C" void SkarrowTests_ServiceHandlers_Noted2(const QorvMethod*)
{
    Note("focused;");
}
extern "C" void SkarrowTests_ServiceHandlers_Noted3(const QorvMethod*)
{
    Note("unfocused;");
}
extern "C" void SkarrowTests_ServiceHandlers_Noted4(const QorvMethod*)
{
    Note("quitting;");
}
extern "C" void SkarrowTests_ServiceHandlers_Noted5(const QorvMethod*)
{
    Note("quit;");
}

// Gives the Action for one lifecycle event: 0 resumed, 1 paused, 2 focused, 3 unfocused, 4
// quitting, 5 quit. The array order defines these numbers, so 4 leads to Noted4 and the entry
// "quitting;".
extern "C" System_Action_t* SkarrowTests_ServiceHandlers_Note(int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServiceHandlers_Note);
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.ServiceHandlers::Noted0"),
                                   QORV_METHOD("SkarrowTests.ServiceHandlers::Noted1"),
                                   QORV_METHOD("SkarrowTests.ServiceHandlers::Noted2"),
                                   QORV_METHOD("SkarrowTests.ServiceHandlers::Noted3"),
                                   QORV_METHOD("SkarrowTests.ServiceHandlers::Noted4"),
                                   QORV_METHOD("SkarrowTests.ServiceHandlers::Noted5")};
    // which indexes the array directly and must be from 0 to 5.
    return DelegateOver<System_Action_t>(QORV_CLASS("System.Action"), targets[which], System_Action_ctor);
}

extern "C" void SkarrowTests_ServiceHandlers_Paused(bool value, const QorvMethod*)
{
    NoteFlag("pause", value);
}
// FocusA and FocusB record under different names, so two focus subscriptions can be told apart in
// one record.
extern "C" void SkarrowTests_ServiceHandlers_FocusA(bool value, const QorvMethod*)
{
    NoteFlag("focusA", value);
}
extern "C" void SkarrowTests_ServiceHandlers_FocusB(bool value, const QorvMethod*)
{
    NoteFlag("focusB", value);
}

// Counterpart of Note for events that carry a bool: 0 is Paused, 1 FocusA, 2 FocusB, and which
// must stay in that range. With 1, an event raised with false leaves "focusAFalse;".
extern "C" System_Action_1_Boolean_t* SkarrowTests_ServiceHandlers_NoteFlag(int32_t which,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServiceHandlers_NoteFlag);
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.ServiceHandlers::Paused"),
                                   QORV_METHOD("SkarrowTests.ServiceHandlers::FocusA"),
                                   QORV_METHOD("SkarrowTests.ServiceHandlers::FocusB")};
    return DelegateOver<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"),
                                                   targets[which], System_Action_1_ctor_Boolean);
}
