// The closed instances of the list helpers and of the generators' choices that the tests run,
// written with the steps of Managed/Skarrow/Framework/ListHelperSteps.h (ListHelpers.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/ListHelperSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Logger.h"
#include "Skarrow/LoggingRandomGenerator.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RandomUtil.h"
#include "Skarrow/StringUtil.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/ListHelpers.usages.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/IDisposable.h"
#include "mscorlib/IEnumerator.h"

namespace
{
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;

// Closes the generic join, list and pick helpers over int and string so that they can be called as
// managed methods. The algorithms sit in SkarrowListHelpers; the functions here supply the element
// type, the way to reach elements and the source of random numbers. The ListUtil functions draw
// from RandomUtil through ProcessRange, while the generators draw from the state held in their own
// object. Sequences known only by interface also need a table of classes and slots. The plain and
// logging generators part ways in PickOther, which uses a bounded helper for one and a counted,
// logging helper for the other.
int32_t ProcessRange(int32_t min, int32_t max)
{
    return Skarrow_RandomUtil_Range_Int32_Int32(min, max, nullptr);
}

// The Join functions take no separator argument, so both element types share this one. The view
// points at a string literal, which lives for the whole program, so returning it leaves nothing
// dangling.
std::u16string_view JoinSeparator()
{
    return u", ";
}
} // namespace

extern "C" QorvString* Skarrow_StringUtil_Join__Int32(QorvArray* items, const QorvMethod*)
{
    return SkarrowListHelpers::Join<int32_t>(items, JoinSeparator());
}

extern "C" QorvString* Skarrow_StringUtil_Join__String(QorvArray* items, const QorvMethod*)
{
    return SkarrowListHelpers::Join<QorvString*>(items, JoinSeparator());
}

// Here the caller chooses the separator, and it is handed on as it came, null included.
extern "C" QorvString* Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__Int32(
    IntList* items, QorvString* separator, const QorvMethod*)
{
    return SkarrowListHelpers::JoinToString<int32_t>(items, separator);
}

extern "C" QorvString*
Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__String(
    System_Collections_Generic_List_1_String_t* items, QorvString* separator, const QorvMethod*)
{
    return SkarrowListHelpers::JoinToString<QorvString*>(items, separator);
}

extern "C" QorvString*
Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__Int32(
    QorvObject* items, QorvString* separator, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__Int32);
    // Pairs each interface with the slot of the method called through it. The values are matched
    // by position, so their order has to follow the fields of SequenceInterfaces; two swapped
    // slots could still compile and call the wrong method. MoveNext and Dispose are listed under
    // the non-generic interfaces because that is where .NET declares them, not on IEnumerator<T>.
    const SkarrowListHelpers::SequenceInterfaces with{
        QORV_CLASS("System.Collections.Generic.IEnumerable<System.Int32>"),
        System_Collections_Generic_IEnumerable_1_Int32_GetEnumerator_Slot,
        QORV_CLASS("System.Collections.Generic.IEnumerator<System.Int32>"),
        System_Collections_Generic_IEnumerator_1_Int32_get_Current_Slot,
        QORV_CLASS("System.Collections.IEnumerator"),
        System_Collections_IEnumerator_MoveNext_Slot,
        QORV_CLASS("System.IDisposable"),
        System_IDisposable_Dispose_Slot};
    return SkarrowListHelpers::JoinSequence<int32_t>(items, separator, with);
}

extern "C" QorvString*
Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__String(
    QorvObject* items, QorvString* separator, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__String);
    // Only the first two pairs differ from the Int32 table, since the other two interfaces do not
    // depend on the element type.
    const SkarrowListHelpers::SequenceInterfaces with{
        QORV_CLASS("System.Collections.Generic.IEnumerable<System.String>"),
        System_Collections_Generic_IEnumerable_1_String_GetEnumerator_Slot,
        QORV_CLASS("System.Collections.Generic.IEnumerator<System.String>"),
        System_Collections_Generic_IEnumerator_1_String_get_Current_Slot,
        QORV_CLASS("System.Collections.IEnumerator"),
        System_Collections_IEnumerator_MoveNext_Slot,
        QORV_CLASS("System.IDisposable"),
        System_IDisposable_Dispose_Slot};
    return SkarrowListHelpers::JoinSequence<QorvString*>(items, separator, with);
}

extern "C" void Skarrow_ListUtil_AddSorted__Int32(IntList* list, int32_t item, const QorvMethod*)
{
    SkarrowListHelpers::AddSorted<int32_t>(list, item);
}

// ProcessRange is passed as a function, so the shuffle uses RandomUtil's numbers and does not
// disturb the state of any RandomGenerator object.
extern "C" void Skarrow_ListUtil_Shuffle__Int32(IntList* list, const QorvMethod*)
{
    SkarrowListHelpers::Shuffle<int32_t>(list, ProcessRange);
}

extern "C" void Skarrow_ListUtil_Swap__Int32(IntList* list, int32_t a, int32_t b, const QorvMethod*)
{
    SkarrowListHelpers::Swap<int32_t>(list, a, b);
}

// Shares its helper with the generators' list Pick; only the source of random numbers differs.
extern "C" int32_t
Skarrow_ListUtil_RandomElement_System_Collections_Generic_List_1_M0__Int32(IntList* list, const QorvMethod*)
{
    return SkarrowListHelpers::RandomElement<int32_t>(list, ProcessRange);
}

extern "C" int32_t
Skarrow_ListUtil_RandomElement_System_Collections_Generic_IEnumerable_1_M0__Int32(QorvObject* items,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ListUtil_RandomElement_System_Collections_Generic_IEnumerable_1_M0__Int32);
    // Same pairs as in the Int32 JoinToString above; a change to the field order of
    // SequenceInterfaces has to reach all three tables.
    const SkarrowListHelpers::SequenceInterfaces with{
        QORV_CLASS("System.Collections.Generic.IEnumerable<System.Int32>"),
        System_Collections_Generic_IEnumerable_1_Int32_GetEnumerator_Slot,
        QORV_CLASS("System.Collections.Generic.IEnumerator<System.Int32>"),
        System_Collections_Generic_IEnumerator_1_Int32_get_Current_Slot,
        QORV_CLASS("System.Collections.IEnumerator"),
        System_Collections_IEnumerator_MoveNext_Slot,
        QORV_CLASS("System.IDisposable"),
        System_IDisposable_Dispose_Slot};
    // An IEnumerable offers neither a count nor access by index, so the helper is given a new,
    // empty list along with the sequence. The list is made here because the lookup of its closed
    // class is tied to the element type.
    IntList* copy = IntListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    return SkarrowListHelpers::RandomElementOfSequence<int32_t>(items, copy, with, ProcessRange);
}

extern "C" int32_t
Skarrow_RandomGenerator_Pick_System_Collections_Generic_List_1_M0__Int32(Skarrow_RandomGenerator_t* self,
                                                                         IntList* list, const QorvMethod*)
{
    // Bound by reference so that whatever a draw does to the state stays in the generator. With a
    // local copy, the next pick would start from the same state again.
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    // The lambda gives the generator's draw the same (min, max) shape as ProcessRange. Capturing
    // by reference is enough because the helper uses it before this function returns.
    return SkarrowListHelpers::RandomElement<int32_t>(list, [&](int32_t min, int32_t max)
                                                      { return SkarrowRandom::Range(state, min, max); });
}

extern "C" int32_t Skarrow_RandomGenerator_Pick_M0Array__Int32(Skarrow_RandomGenerator_t* self,
                                                               QorvArray* array, const QorvMethod*)
{
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    // The length is passed as the upper bound, so this relies on Range leaving max out: for three
    // elements it is called with 0 and 3 and has to give 0, 1 or 2.
    return qorv::codegen::ArrayElement<int32_t>(
        array, SkarrowRandom::Range(state, 0, qorv::codegen::ArrayLength(array)));
}

// Runs the same steps as RandomGenerator's list Pick, so equal states and equal lists give the
// same element. The logger is not used for a plain pick.
extern "C" int32_t Skarrow_LoggingRandomGenerator_Pick_System_Collections_Generic_List_1_M0__Int32(
    Skarrow_LoggingRandomGenerator_t* self, IntList* list, const QorvMethod*)
{
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    return SkarrowListHelpers::RandomElement<int32_t>(list, [&](int32_t min, int32_t max)
                                                      { return SkarrowRandom::Range(state, min, max); });
}

extern "C" int32_t Skarrow_LoggingRandomGenerator_Pick_M0Array__Int32(Skarrow_LoggingRandomGenerator_t* self,
                                                                      QorvArray* array, const QorvMethod*)
{
    // As in the list version, the draw works on the generator's own state and writes no log
    // message.
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    return qorv::codegen::ArrayElement<int32_t>(
        array, SkarrowRandom::Range(state, 0, qorv::codegen::ArrayLength(array)));
}

extern "C" int32_t Skarrow_RandomGenerator_PickOther_System_Collections_Generic_List_1_M0_M0__Int32(
    Skarrow_RandomGenerator_t* self, IntList* list, int32_t avoid, const QorvMethod*)
{
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    // The helper gets a count and a getter instead of the container, which lets lists and arrays
    // share one algorithm. The count is read once, before the helper starts.
    return SkarrowListHelpers::PickOtherBounded<int32_t>(
        state, IntListOps::Count(list), [&](int32_t i) { return IntListOps::Get(list, i); }, avoid);
}

extern "C" int32_t Skarrow_RandomGenerator_PickOther_M0Array_M0__Int32(Skarrow_RandomGenerator_t* self,
                                                                       QorvArray* array, int32_t avoid,
                                                                       const QorvMethod*)
{
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    // Same helper as the list version, with the array's length and element access put in its
    // place.
    return SkarrowListHelpers::PickOtherBounded<int32_t>(
        state, qorv::codegen::ArrayLength(array),
        [&](int32_t i) { return qorv::codegen::ArrayElement<int32_t>(array, i); }, avoid);
}

namespace
{
// Logs through the generator's logger at level 1; a generator without a logger logs nothing.
auto LoggerOf(Skarrow_LoggingRandomGenerator_t* self)
{
    // Captures the generator, not its logger, so the logger field is read afresh for each message.
    // The returned function must not outlive the generator.
    return [self](const char* text)
    {
        // Tested before the text is converted, so without a logger no managed string is created.
        if (self->logger != nullptr)
            Skarrow_Logger_Log(self->logger, 1, qorv::codegen::NewString(text), nullptr);
    };
}
} // namespace

extern "C" int32_t Skarrow_LoggingRandomGenerator_PickOther_System_Collections_Generic_List_1_M0_M0__Int32(
    Skarrow_LoggingRandomGenerator_t* self, IntList* list, int32_t avoid, const QorvMethod*)
{
    // This null check also covers LoggerOf below, whose lambda uses self without a check.
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    // PickOtherCounted takes a log callback that PickOtherBounded does not, so the two generators
    // need not give the same element even from equal states.
    return SkarrowListHelpers::PickOtherCounted<int32_t>(
        state, IntListOps::Count(list), [&](int32_t i) { return IntListOps::Get(list, i); }, avoid,
        LoggerOf(self));
}

extern "C" int32_t
Skarrow_LoggingRandomGenerator_PickOther_M0Array_M0__Int32(Skarrow_LoggingRandomGenerator_t* self,
                                                           QorvArray* array, int32_t avoid, const QorvMethod*)
{
    uint32_t& state = qorv::codegen::NullCheck(self)->state;
    // Differs from the list version only in how the length and the elements are read; state and
    // logging are handled alike.
    return SkarrowListHelpers::PickOtherCounted<int32_t>(
        state, qorv::codegen::ArrayLength(array),
        [&](int32_t i) { return qorv::codegen::ArrayElement<int32_t>(array, i); }, avoid, LoggerOf(self));
}
