// Skarrow.TimedEventDebugOverrides and Skarrow.EnumNameCache (TimedEventDebugOverrides.decl).
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Clock.h"
#include "Skarrow/EnumNameCache.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/TimedEventDebugOverrides.h"
#include "Skarrow/TimedEventKind.h"
#include "Skarrow/TimedEventVariant.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/TimedEventDebugOverrides.usages.h"

// Everything sits in one named namespace, so that its helpers hide those of other files built
// in the same batch.
namespace SkarrowTimedEventOverrides
{
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using ValueMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ValueMapOps = qorv::corlib::DictionaryOps<ValueMap, QorvString*, QorvObject*>;
using Overrides = Skarrow_TimedEventDebugOverrides_t;

// Keeps debug values for a timed event as text under string keys and converts them to times, enum
// members or strings when they are read. One instance, made on first use and held in a static
// field, owns the entries; SetWindow and Configure write them through Set, and the typed getters
// read them through StoredText, taking a missing or null entry as 0 or empty text. Configure
// raises the static changed event after its last write. The enum name cache is independent of
// this: it builds a table from member name to boxed value once for each enum type.
QorvString* StoredText(Overrides* self, const char* key)
{
    QorvString* value = nullptr;
    if (TextMapOps::TryGetValue(qorv::codegen::NullCheck(self)->entries, qorv::codegen::NewString(key),
                                &value))
        return value;
    return nullptr;
}

// A whole decimal number with an optional sign and white space around it, as Int64.Parse reads it.
int64_t ParseLong(QorvString* text)
{
    const std::u16string_view whole = qorv::codegen::StringView(text);
    size_t begin = 0, end = whole.size();
    // Only spaces and tabs are trimmed; other white space counts as a wrong character and raises
    // the format error below.
    while (begin < end && (whole[begin] == u' ' || whole[begin] == u'\t'))
        ++begin;
    while (end > begin && (whole[end - 1] == u' ' || whole[end - 1] == u'\t'))
        --end;
    bool negative = false;
    if (begin < end && (whole[begin] == u'-' || whole[begin] == u'+'))
        negative = whole[begin++] == u'-';
    // Nothing is left for empty or blank text or for a lone sign such as "-", which is a format
    // error, not 0.
    if (begin == end)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
    // The digits are gathered without a sign, because the magnitude of the smallest Int64 is one
    // more than the largest positive value.
    uint64_t value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        if (whole[i] < u'0' || whole[i] > u'9')
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
        const uint64_t next = value * 10 + uint64_t(whole[i] - u'0');
        // The division catches a product that wrapped around 64 bits, and the second test applies
        // the limit for the sign. So 9223372036854775808 overflows, while the same digits after a
        // minus are accepted.
        if (next / 10 != value || next > (negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX)))
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(
                "Value was either too large or too small for an Int64."));
        value = next;
    }
    // The negation is done on the unsigned value, so that the smallest Int64 needs no positive
    // signed counterpart, which does not exist.
    return negative ? int64_t(0 - value) : int64_t(value);
}

// Only a missing or null entry gives 0. Text that is there but is no number raises ParseLong's
// error.
int64_t TimeOrZero(Overrides* self, const char* key)
{
    QorvString* text = StoredText(self, key);
    return text == nullptr ? 0 : ParseLong(text);
}

[[noreturn]] void RaiseNoMember(QorvString* text, QorvClass* enumClass)
{
    const std::string message = "Requested value '" + enummaps::ToUtf8(qorv::codegen::StringView(text)) +
                                "' was not found in " + enumClass->name + ".";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(nullptr, message.c_str()));
}

// Enum.Parse of a stored member name: the member's value, or System.ArgumentException.
int32_t ParseMember(QorvString* text, QorvClass* enumClass, bool ignoreCase)
{
    // The getters return 0 for null text before they get here, so among these callers only
    // Configure can bring a null.
    if (text == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("value"));
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(enumClass);
    const std::u16string_view name = qorv::codegen::StringView(text);
    const int32_t index = ignoreCase ? members.IgnoreCaseIndex(name) : members.ExactIndex(name);
    // Only member names are matched. Any other text, a number such as "3" included, ends in the
    // exception; RaiseNoMember does not return, so the index below is valid.
    if (index < 0)
        RaiseNoMember(text, enumClass);
    return int32_t(members.values[size_t(index)]);
}

// Writes plain decimal text that ParseLong reads back to the same value.
QorvString* NumberText(int64_t value)
{
    return qorv::codegen::NewString(std::to_string(value).c_str());
}

// --- EnumNameCache --------------------------------------------------------------------------------

extern "C" System_Collections_Generic_Dictionary_2_String_Object_t*
Skarrow_EnumNameCache_GetValuesByName(System_Type_t* enumType, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumNameCache_GetValuesByName);
    auto* statics = Skarrow_EnumNameCache_Statics(QORV_CLASS("Skarrow.EnumNameCache"));
    if (enumType == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("enumType"));
    // Types are compared by reference in a linear scan, and tables[i] belongs to types[i]. A hit
    // returns the cached dictionary itself, so a change made by one caller is seen by all later
    // ones. Before the first entry tableCount is 0, and the arrays, still null, are not touched.
    for (int32_t i = 0; i < statics->tableCount; ++i)
        if (qorv::codegen::ArrayElement<System_Type_t*>(statics->types, i) == enumType)
            return reinterpret_cast<ValueMap*>(qorv::codegen::ArrayElement<QorvObject*>(statics->tables, i));
    QorvClass* enumClass = qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(enumType));
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(enumClass);
    // The table is filled completely before it is put into the cache. If adding a name raises,
    // nothing is cached and the next call starts again.
    ValueMap* table = ValueMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    for (int32_t i = 0; i < members.Count(); ++i)
    {
        // Members with an empty name are left out of the table.
        if (members.names[size_t(i)].empty())
            continue;
        const int64_t value = members.values[size_t(i)];
        // The box copies the enumeration's size from the value's low bytes (little-endian).
        QorvObject* boxed = qorv::codegen::Box(enumClass, value);
        // A repeated name raises the dictionary's duplicate-key error.
        ValueMapOps::Add(table, SkarrowEnumMaps::NewText(members.names[size_t(i)]), boxed);
    }
    // Room is made when there are no arrays yet or both are full: the capacity goes 4, 8, 16 and
    // so on. The fifth type, for example, finds a count of 4 equal to the length 4 and moves
    // everything to arrays of 8.
    if (statics->types == nullptr || statics->tableCount == qorv::codegen::ArrayLength(statics->types))
    {
        const int32_t capacity = statics->types == nullptr ? 4 : statics->tableCount * 2;
        QorvArray* types = qorv::codegen::NewArray(QORV_CLASS("System.Type"), capacity);
        QorvArray* tables = qorv::codegen::NewArray(QORV_CLASS("System.Object"), capacity);
        for (int32_t i = 0; i < statics->tableCount; ++i)
        {
            qorv::codegen::ArrayElement<QorvObject*>(types, i) =
                qorv::codegen::ArrayElement<QorvObject*>(statics->types, i);
            qorv::codegen::ArrayElement<QorvObject*>(tables, i) =
                qorv::codegen::ArrayElement<QorvObject*>(statics->tables, i);
        }
        // Both arrays are replaced only after all pairs are copied, and they always get the same
        // length, so one length check serves both.
        statics->types = types;
        statics->tables = tables;
    }
    qorv::codegen::ArrayElement<System_Type_t*>(statics->types, statics->tableCount) = enumType;
    qorv::codegen::ArrayElement<QorvObject*>(statics->tables, statics->tableCount) =
        reinterpret_cast<QorvObject*>(table);
    // The count goes up last, so it covers only slots in which both the type and its table are
    // written.
    ++statics->tableCount;
    return table;
}

// --- TimedEventDebugOverrides ---------------------------------------------------------------------

extern "C" Skarrow_TimedEventDebugOverrides_t*
Skarrow_TimedEventDebugOverrides_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_get_Instance);
    auto* statics = Skarrow_TimedEventDebugOverrides_Statics(QORV_CLASS("Skarrow.TimedEventDebugOverrides"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Overrides>(QORV_CLASS("Skarrow.TimedEventDebugOverrides"));
        Skarrow_TimedEventDebugOverrides_ctor(made, QORV_METHOD("Skarrow.TimedEventDebugOverrides::.ctor"));
        // The instance is stored only after its constructor returns. If that throws, the field
        // stays null and the next call tries again.
        statics->instance = made;
    }
    return statics->instance;
}

// Asks for the instance without making one, which get_Instance would do.
extern "C" bool Skarrow_TimedEventDebugOverrides_get_HasInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_get_HasInstance);
    return Skarrow_TimedEventDebugOverrides_Statics(QORV_CLASS("Skarrow.TimedEventDebugOverrides"))
               ->instance != nullptr;
}

// Drops the instance with all its entries; the next get_Instance makes a new one with default
// values and a new window. Handlers of the changed event stay, because that event is static and
// not part of the instance.
extern "C" void Skarrow_TimedEventDebugOverrides_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_Discard);
    Skarrow_TimedEventDebugOverrides_Statics(QORV_CLASS("Skarrow.TimedEventDebugOverrides"))->instance =
        nullptr;
}

// The handlers are held in a static field, so subscribing neither needs nor makes an instance.
extern "C" void Skarrow_TimedEventDebugOverrides_add_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_add_Changed);
    SkarrowEvents::Add(
        Skarrow_TimedEventDebugOverrides_Statics(QORV_CLASS("Skarrow.TimedEventDebugOverrides"))->changed,
        value);
}

extern "C" void Skarrow_TimedEventDebugOverrides_remove_Changed(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_remove_Changed);
    SkarrowEvents::Remove(
        Skarrow_TimedEventDebugOverrides_Statics(QORV_CLASS("Skarrow.TimedEventDebugOverrides"))->changed,
        value);
}

// Sets the defaults: a window of 24 hours from now and "None" for both kind and value. The variant
// is not set, so get_Variant gives 0 until something stores one.
extern "C" void Skarrow_TimedEventDebugOverrides_ctor(Overrides* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_ctor);
    // The dictionary must exist before the calls below, since each of them writes into it.
    qorv::codegen::NullCheck(self)->entries = TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    Skarrow_TimedEventDebugOverrides_SetWindow(self, 24, nullptr);
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("feature_variant"), QORV_STRING("None"), nullptr);
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("timed_event_kind"), QORV_STRING("None"), nullptr);
}

// Replaces any earlier value for the key. It does not raise the changed event; only Configure does
// that.
extern "C" void Skarrow_TimedEventDebugOverrides_Set(Overrides* self, QorvString* key, QorvString* value,
                                                     const QorvMethod*)
{
    TextMapOps::Set(qorv::codegen::NullCheck(self)->entries, key, value);
}

// Gives null for a null key, for a missing key and for a stored null, so a caller cannot tell
// these apart.
extern "C" QorvString* Skarrow_TimedEventDebugOverrides_Get(Overrides* self, QorvString* key,
                                                            const QorvMethod*)
{
    QorvString* value = nullptr;
    if (key != nullptr && TextMapOps::TryGetValue(qorv::codegen::NullCheck(self)->entries, key, &value))
        return value;
    return nullptr;
}

// Writes a window that starts now and lasts the given hours, with the expiry equal to the end. A
// start of 1000000 and 24 hours give 1000000 + 86400 = 1086400. Zero or negative hours are stored
// as they come, so the end then does not lie after the start.
extern "C" void Skarrow_TimedEventDebugOverrides_SetWindow(Overrides* self, int32_t hours,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_SetWindow);
    const int64_t start = Skarrow_TimeUtil_ToEpochSeconds(Skarrow_Clock_get_Now(nullptr), nullptr);
    // The hours are widened before the multiplication, because a large Int32 times 3600 does not
    // fit in 32 bits.
    const int64_t end =
        Skarrow_TimeUtil_ToEpochSeconds(Skarrow_Clock_get_Now(nullptr), nullptr) + int64_t(hours) * 3600;
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("timed_event_start"), NumberText(start), nullptr);
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("timed_event_end"), NumberText(end), nullptr);
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("timed_event_expiry"), NumberText(end), nullptr);
}

// Takes the settings as text and writes them all before it raises the changed event. The hours are
// parsed first, so bad hours throw before any entry changes.
extern "C" void Skarrow_TimedEventDebugOverrides_Configure(Overrides* self, QorvString* kindText,
                                                           QorvString* textA, QorvString* textB,
                                                           QorvString* variantText, QorvString* hoursText,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_Configure);
    if (hoursText == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("s"));
    const int64_t hours = ParseLong(hoursText);
    // ParseLong accepts the whole Int64 range, so the narrower limit is checked here: "3000000000"
    // is a valid number but raises the overflow error.
    if (hours < INT32_MIN || hours > INT32_MAX)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(
            "Value was either too large or too small for an Int32."));
    Skarrow_TimedEventDebugOverrides_SetWindow(self, int32_t(hours), nullptr);
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("timed_event_kind"), kindText, nullptr);
    const int32_t kind = ParseMember(kindText, QORV_CLASS("Skarrow.TimedEventKind"), true);
    // The kind decides which text becomes the value: textB for the two board kinds, textA for the
    // two character kinds, the fixed word for Tiers. Any other kind keeps the empty text, and
    // textA and textB are then both ignored.
    QorvString* value = QORV_STRING("");
    if (kind == Skarrow_TimedEventKind_Board || kind == Skarrow_TimedEventKind_LockedBoard)
        value = textB;
    else if (kind == Skarrow_TimedEventKind_Character || kind == Skarrow_TimedEventKind_FeaturedCharacter)
        value = textA;
    else if (kind == Skarrow_TimedEventKind_Tiers)
        value = QORV_STRING("Tiers");
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("feature_variant"), value, nullptr);
    // The variant is stored unchecked. A name that does not exist is noticed only when get_Variant
    // parses it.
    Skarrow_TimedEventDebugOverrides_Set(self, QORV_STRING("timed_event_variant"), variantText, nullptr);
    // Raised last, so handlers that read the overrides find the new window, kind, value and
    // variant together.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(
        Skarrow_TimedEventDebugOverrides_Statics(QORV_CLASS("Skarrow.TimedEventDebugOverrides"))->changed));
}

// The text is parsed again on each read, so a value changed through Set takes effect at once.
extern "C" int64_t Skarrow_TimedEventDebugOverrides_get_StartTime(Overrides* self, const QorvMethod*)
{
    return TimeOrZero(self, "timed_event_start");
}

extern "C" int64_t Skarrow_TimedEventDebugOverrides_get_EndTime(Overrides* self, const QorvMethod*)
{
    return TimeOrZero(self, "timed_event_end");
}

// SetWindow makes this the same as the end time; the two differ only if one of the entries is set
// on its own.
extern "C" int64_t Skarrow_TimedEventDebugOverrides_get_ExpiryTime(Overrides* self, const QorvMethod*)
{
    return TimeOrZero(self, "timed_event_expiry");
}

// Parses the stored name without regard to case, as Configure does, so "board" and "Board" give
// the same member. A missing entry gives 0, an unknown name raises.
extern "C" int32_t Skarrow_TimedEventDebugOverrides_get_Kind(Overrides* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_get_Kind);
    QorvString* text = StoredText(self, "timed_event_kind");
    return text == nullptr ? 0 : ParseMember(text, QORV_CLASS("Skarrow.TimedEventKind"), true);
}

extern "C" QorvString* Skarrow_TimedEventDebugOverrides_get_Value(Overrides* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_get_Value);
    QorvString* text = StoredText(self, "feature_variant");
    // A stored null, which Configure writes if the chosen text was null, also reads as empty text.
    return text == nullptr ? QORV_STRING("") : text;
}

// Unlike the kind, the variant must match a member name in exact case, so a name stored in
// different letter case raises. A missing or null entry gives 0.
extern "C" int32_t Skarrow_TimedEventDebugOverrides_get_Variant(Overrides* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventDebugOverrides_get_Variant);
    QorvString* text = StoredText(self, "timed_event_variant");
    return text == nullptr ? 0 : ParseMember(text, QORV_CLASS("Skarrow.TimedEventVariant"), false);
}
} // namespace SkarrowTimedEventOverrides
