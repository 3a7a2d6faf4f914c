// Skarrow.HttpHeaders and Skarrow.HttpNameValue (Http.decl).
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpNameValue.h"
#include "Skarrow/HttpHeaders.usages.h"
#include "mscorlib/BinaryReader.h"
#include "mscorlib/BinaryWriter.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Object.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace SkarrowHttpBodies
{
// The length is counted in UTF-16 units and passed along with the pointer, so the view needs no
// terminator, may be a slice of a longer text and may hold embedded zeros.
QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// The length here is the number of UTF-8 bytes, not of characters: an "é" counts as 2. Text that
// is already UTF-16 belongs in the other overload, which takes it without a conversion.
QorvString* NewText(const std::string& utf8)
{
    return qorv::vm::String::NewLen(utf8.data(), uint32_t(utf8.size()));
}

// The view borrows the characters of the managed string, so use it only while that string is alive
// and copy it into a std::u16string to keep it longer. A null string reads as empty text, so
// callers that must tell null from empty have to check before they call this.
std::u16string_view View(QorvString* text)
{
    return text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text);
}

// Null goes through View and so comes out as an empty std::string. The result is a copy that no
// longer depends on the managed string.
std::string Utf8(QorvString* text)
{
    return qorv::utils::StringUtils::Utf16ToUtf8(View(text));
}

// Builds "Namespace.Class: message", for example "System.FormatException: bad text". A class
// without a namespace gets no leading dot, and a null message leaves nothing after the colon. The
// class is read from the object header, so the exception itself must not be null.
std::u16string ExceptionText(System_Exception_t* exception)
{
    QorvClass* klass = exception->object.klass;
    std::string name = klass->namespaceName != nullptr ? klass->namespaceName : "";
    if (!name.empty())
        name += ".";
    name += klass->name != nullptr ? klass->name : "";
    return qorv::utils::StringUtils::Utf8ToUtf16(name) + u": " + std::u16string(View(exception->message));
}

// Being noreturn lets callers use this as a bare guard: the code after the check can rely on the
// pointer being set. The parameter text becomes the argument name in the managed exception, which
// is why header names are reported as "key" throughout.
[[noreturn]] void RaiseArgumentNull(const char* parameter)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameter));
}

// Turns the list kept for one header into the single text that Get, ToString and ToArray give out
// and that GetDate and GetLong parse. An empty list gives empty text, and the separator stands
// only between values: "a" and "b" give "a", the separator, then "b".
std::u16string Joined(HeaderValues* values)
{
    std::u16string joined;
    const int32_t count = ValueListOps::Count(values);
    // A single value needs no separator, so it is copied directly.
    if (count == 1)
        return std::u16string(View(ValueListOps::Get(values, 0)));
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            joined += SkarrowHttp::kListSeparator;
        joined += View(ValueListOps::Get(values, i));
    }
    return joined;
}
} // namespace SkarrowHttpBodies

namespace SkarrowHttpHeaders
{
using namespace SkarrowHttpBodies;

// The shared lookup behind the readers and Add. It returns null for an absent header, while a
// header that is present with no values still returns its empty list. The name is checked before
// self, so a null name raises the argument error first. The list returned is the live one from the
// map, so changes to it change the headers.
HeaderValues* Find(Skarrow_HttpHeaders_t* self, QorvString* name)
{
    if (name == nullptr)
        RaiseArgumentNull("key");
    HeaderValues* values = nullptr;
    return HeaderMapOps::TryGetValue(NullCheck(self)->entries, name, &values) ? values : nullptr;
}

HeaderValues* NewValues(QorvClass* listClass)
{
    return ValueListOps::New(listClass);
}

// Splits one header text into pieces and adds each as a separate list entry, after whatever the
// list already holds. Add and the single-string Set go through here; the array form of Set does
// not, so its texts stay whole.
void Append(HeaderValues* values, std::u16string_view text)
{
    for (const std::u16string& piece : SkarrowHttp::SplitHeaderValues(text))
        ValueListOps::Add(values, NewText(piece));
}

// Parses an optional sign and decimal digits, with outer space trimmed. The whole text must fit
// the pattern: "12x", "" and a lone "-" return false. The output is written only on success, so a
// caller's value survives a failed parse.
bool ParseLong(std::u16string_view text, int64_t& value)
{
    text = SkarrowHttp::Trim(text);
    size_t i = 0;
    bool negative = false;
    // The index moves past either sign, but only a minus sets the flag. A second sign is then met
    // by the digit loop and rejected.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return false;
    uint64_t magnitude = 0;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign: 9223372036854775807 without a minus, 9223372036854775808 with one.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size(); ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        const uint64_t digit = uint64_t(text[i] - u'0');
        // Tests for overflow before multiplying, since afterwards it would be too late to tell.
        // With the positive limit and digit 8, (limit - 8) / 10 is 922337203685477579, so a
        // magnitude of 922337203685477580 is refused; with digit 7 the bound is 922337203685477580
        // and the same magnitude passes.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negating in unsigned arithmetic is well defined even for the magnitude of INT64_MIN, which
    // has no positive int64_t counterpart.
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}
} // namespace SkarrowHttpHeaders

using namespace SkarrowHttpBodies;

// --- HttpNameValue -------------------------------------------------------------------------------

extern "C" void Skarrow_HttpNameValue_ctor(Skarrow_HttpNameValue_t* self, QorvString* name, QorvString* value,
                                           const QorvMethod*)
{
    // Nulls are stored as they come. They are reported later, when the pair is passed to Add,
    // AddAll or SetAll and its name or value is checked there.
    self->Name = name;
    self->Value = value;
}

// --- HttpHeaders ---------------------------------------------------------------------------------

extern "C" void Skarrow_HttpHeaders_ctor(Skarrow_HttpHeaders_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_ctor);
    // The comparer makes lookups ignore letter case, so "content-type" finds an entry stored as
    // "Content-Type". Find, Remove and Set all depend on it. Clear runs this constructor again, so
    // whatever is set up here is also what a cleared object starts with.
    NullCheck(self)->entries = HeaderMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Collections.Generic.List<System.String>>"),
        0,
        reinterpret_cast<QorvObject*>(CallMethod<QorvObject*>(QORV_METHOD("System.StringComparer::get_OrdinalIgnoreCase"))));
}

extern "C" QorvString* Skarrow_HttpHeaders_Get_String_String(Skarrow_HttpHeaders_t* self, QorvString* name,
                                                             QorvString* fallback, const QorvMethod*)
{
    // The fallback stands in only for an absent header. One that is present with an empty list
    // gives empty text, not the fallback. The fallback may be null and is returned as the same
    // object.
    HeaderValues* values = SkarrowHttpHeaders::Find(self, name);
    if (values == nullptr)
        return fallback;
    return NewText(Joined(values));
}

extern "C" QorvString* Skarrow_HttpHeaders_Get_String(Skarrow_HttpHeaders_t* self, QorvString* name,
                                                      const QorvMethod*)
{
    // With the empty string as fallback the result is not null for an absent header, so absent and
    // empty look alike here; use Contains to tell them apart.
    return Skarrow_HttpHeaders_Get_String_String(self, name, qorv::vm::String::Empty(), nullptr);
}

// Gives the values one by one in stored order, where Get joins them. The array is newly made on
// each call, so a caller may change it without touching the headers. An absent header gives an
// array of length 0, not null.
extern "C" QorvArray* Skarrow_HttpHeaders_GetValues(Skarrow_HttpHeaders_t* self, QorvString* name,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_GetValues);
    HeaderValues* values = SkarrowHttpHeaders::Find(self, name);
    const int32_t count = values == nullptr ? 0 : ValueListOps::Count(values);
    QorvArray* copy = qorv::codegen::NewArray(QORV_CLASS("System.String"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvString*>(copy, i) = ValueListOps::Get(values, i);
    return copy;
}

extern "C" bool Skarrow_HttpHeaders_Contains(Skarrow_HttpHeaders_t* self, QorvString* name, const QorvMethod*)
{
    // A header stored with an empty list counts as present.
    return SkarrowHttpHeaders::Find(self, name) != nullptr;
}

extern "C" bool Skarrow_HttpHeaders_Remove(Skarrow_HttpHeaders_t* self, QorvString* name, const QorvMethod*)
{
    if (name == nullptr)
        RaiseArgumentNull("key");
    // Drops the name with its whole list of values, matching without regard to letter case.
    return HeaderMapOps::Remove(NullCheck(self)->entries, name);
}

extern "C" void Skarrow_HttpHeaders_Clear(Skarrow_HttpHeaders_t* self, const QorvMethod*)
{
    // Replaces the map with a new one instead of emptying the old. The cached content type
    // parameters may stay, because ContentTypeParameters compares the header text before it reuses
    // them.
    Skarrow_HttpHeaders_ctor(self, nullptr);
}

// Counts values, not names: one header with three values and another with one give 4. WriteTo and
// ToArray need the number of names and take it from the map's own count instead.
extern "C" int32_t Skarrow_HttpHeaders_get_Count(Skarrow_HttpHeaders_t* self, const QorvMethod*)
{
    int32_t count = 0;
    HeaderMapOps::ForEach(NullCheck(self)->entries,
                          [&](QorvString*, HeaderValues* values) { count += ValueListOps::Count(values); });
    return count;
}

extern "C" QorvString* Skarrow_HttpHeaders_NormalizeName(QorvString* name, const QorvMethod*)
{
    if (name == nullptr)
        RaiseArgumentNull("key");
    const std::u16string normal = SkarrowHttp::NormalizeHeaderName(View(name));
    // Hands back the same string object when the name already has its normal form, which avoids an
    // allocation for it.
    return normal == View(name) ? name : NewText(normal);
}

// Adds to a header and keeps the values it already has, where the Set methods replace them. The
// value may be any object: a boxed DateTime is written as an RFC 1123 date, anything else through
// its own ToString.
extern "C" void Skarrow_HttpHeaders_Add_String_Object(Skarrow_HttpHeaders_t* self, QorvString* name,
                                                      QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_Add_String_Object);
    // The lookup comes first, so a null name is reported before a null value, and both checks are
    // over before the map changes. It has also checked self, which is why the entries are used
    // directly further down.
    HeaderValues* values = SkarrowHttpHeaders::Find(self, name);
    if (value == nullptr)
        RaiseArgumentNull("value");
    std::u16string text;
    QorvClass* dateClass = QORV_CLASS("System.DateTime");
    if (value->klass == dateClass)
    {
        // The HTTP date form is expressed in GMT, so the date is brought to universal time before
        // its ticks are formatted. Formatting the ticks of a local time would shift the header by
        // the zone offset.
        System_DateTime_t date = qorv::codegen::Unbox<System_DateTime_t>(value, dateClass);
        const System_DateTime_t utc = System_DateTime_ToUniversalTime(&date, nullptr);
        text = SkarrowTimeText::FormatRfc1123(utc.ticks);
    }
    else
        text = View(CallVirtual<QorvString*>(value, System_Object_ToString_Slot));
    // The new list goes into the map before it is filled, and the name is normalized only here,
    // when an entry is made. Later additions under another spelling find the same list and leave
    // the stored name alone.
    if (values == nullptr)
    {
        values = SkarrowHttpHeaders::NewValues(QORV_CLASS("System.Collections.Generic.List<System.String>"));
        HeaderMapOps::Set(self->entries, Skarrow_HttpHeaders_NormalizeName(name, nullptr), values);
    }
    SkarrowHttpHeaders::Append(values, text);
}

extern "C" void Skarrow_HttpHeaders_Add_Skarrow_HttpNameValue(Skarrow_HttpHeaders_t* self,
                                                              Skarrow_HttpNameValue_t pair, const QorvMethod*)
{
    // A managed string is itself an object, so it takes the general path; ToString on a string
    // gives the same text.
    Skarrow_HttpHeaders_Add_String_Object(self, pair.Name, reinterpret_cast<QorvObject*>(pair.Value), nullptr);
}

extern "C" void Skarrow_HttpHeaders_AddAll(Skarrow_HttpHeaders_t* self, QorvArray* pairs, const QorvMethod*)
{
    // Checked before the loop so that a null array raises even though nothing would be read from
    // it. Pairs are added in array order, and repeated names gather their values. A pair with a
    // null name or value raises at its turn, with the earlier pairs already added.
    NullCheck(pairs);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(pairs); ++i)
        Skarrow_HttpHeaders_Add_Skarrow_HttpNameValue(
            self, qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(pairs, i), nullptr);
}

extern "C" void Skarrow_HttpHeaders_Set_String_String(Skarrow_HttpHeaders_t* self, QorvString* name,
                                                      QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_Set_String_String);
    if (name == nullptr)
        RaiseArgumentNull("key");
    if (value == nullptr)
        RaiseArgumentNull("value");
    // The list is completed before it is put into the map, so the previous values stay in force
    // until the replacement is ready.
    HeaderValues* values =
        SkarrowHttpHeaders::NewValues(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    SkarrowHttpHeaders::Append(values, View(value));
    // An existing entry keeps its place and the spelling it was made with.
    HeaderMapOps::Set(NullCheck(self)->entries, Skarrow_HttpHeaders_NormalizeName(name, nullptr), values);
}

// Stores each text as exactly one value without splitting it, so "a, b" stays a single entry here.
// An empty array is accepted and leaves the header present with no values.
extern "C" void Skarrow_HttpHeaders_Set_String_StringArray(Skarrow_HttpHeaders_t* self, QorvString* name,
                                                               QorvArray* texts, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_Set_String_StringArray);
    if (name == nullptr)
        RaiseArgumentNull("key");
    NullCheck(texts);
    HeaderValues* values =
        SkarrowHttpHeaders::NewValues(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(texts); ++i)
    {
        QorvString* text = qorv::codegen::ArrayElement<QorvString*>(texts, i);
        // A null element raises while the new list is still separate from the map, so the header
        // keeps its former values.
        if (text == nullptr)
            RaiseArgumentNull("value");
        ValueListOps::Add(values, text);
    }
    HeaderMapOps::Set(NullCheck(self)->entries, Skarrow_HttpHeaders_NormalizeName(name, nullptr), values);
}

// Collects repeated names first and then sets each group once. Setting pair by pair would keep
// only the last value: A=1, B=2, A=3 has to end as A with 1 and 3, and B with 2.
extern "C" void Skarrow_HttpHeaders_SetAll(Skarrow_HttpHeaders_t* self, QorvArray* pairs, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_SetAll);
    NullCheck(pairs);
    // Names that differ only in letter case stay apart, as an ordinal map keeps them. The groups
    // hold indexes into `pairs`, never the strings: native memory is not scanned by the collector,
    // and the strings are read from the managed array while it is in use.
    const auto pairAt = [pairs](int32_t i)
    { return qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(pairs, i); };
    std::vector<std::vector<int32_t>> groups;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(pairs); ++i)
    {
        const Skarrow_HttpNameValue_t pair = pairAt(i);
        if (pair.Name == nullptr)
            RaiseArgumentNull("key");
        auto group = groups.begin();
        // A linear search over the groups, comparing each group's first name exactly. The cost
        // grows with pairs times distinct names, and the groups keep the order in which names
        // first appeared.
        while (group != groups.end() && View(pairAt(group->front()).Name) != View(pair.Name))
            ++group;
        // Inserting may move the vector's storage and invalidate the old iterator, so the one that
        // insert returns is taken for the push below.
        if (group == groups.end())
            group = groups.insert(groups.end(), std::vector<int32_t>());
        group->push_back(i);
    }
    for (const std::vector<int32_t>& members : groups)
    {
        QorvArray* array = qorv::codegen::NewArray(QORV_CLASS("System.String"), int32_t(members.size()));
        for (size_t i = 0; i < members.size(); ++i)
            qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) = pairAt(members[i]).Value;
        // The groups are applied in order to a map that ignores letter case. For X=1 and x=2 there
        // are two groups, and the second replaces the values of the first. A null value raises
        // here, after earlier groups have been stored.
        Skarrow_HttpHeaders_Set_String_StringArray(self, pairAt(members.front()).Name, array, nullptr);
    }
}

// Reads a header as an RFC 1123 date or, if allowSeconds is set, as a delay from now, the two
// forms that Retry-After may take. Absent, unreadable, negative or too large values give the
// fallback unchanged, including its kind.
extern "C" System_DateTime_t Skarrow_HttpHeaders_GetDate(Skarrow_HttpHeaders_t* self, QorvString* name,
                                                         System_DateTime_t fallback, bool allowSeconds,
                                                         const QorvMethod*)
{
    HeaderValues* values = SkarrowHttpHeaders::Find(self, name);
    if (values == nullptr)
        return fallback;
    const std::u16string joined = Joined(values);
    System_DateTime_t date{};
    date.kind = 1; // UTC
    if (const auto ticks = SkarrowTimeText::ParseRfc1123(joined))
    {
        date.ticks = *ticks;
        return date;
    }
    int64_t seconds = 0;
    // The number is tried only after the date form has failed. Zero is accepted and means now.
    if (allowSeconds && SkarrowHttpHeaders::ParseLong(joined, seconds) && seconds >= 0)
    {
        // The clock counts nanoseconds from the epoch, and a tick is 100 ns, hence the division
        // before the epoch's own tick count is added.
        const int64_t now = SkarrowTimeText::kEpochTicks + UtcNowNanoseconds() / 100;
        // The number of whole seconds left before the largest date. Comparing against it first
        // keeps both the multiplication and the sum below in range. A header of "120" then adds
        // 120 times the ticks of one second to now.
        const int64_t room = (SkarrowTimeText::kMaxTicks - now) / SkarrowTimeText::kTicksPerSecond;
        if (seconds > room)
            return fallback;
        date.ticks = now + seconds * SkarrowTimeText::kTicksPerSecond;
        return date;
    }
    return fallback;
}

// An absent header and a text that is no 64-bit integer both give the fallback, so the caller
// cannot tell them apart. The sign is kept: "-5" gives -5.
extern "C" int64_t Skarrow_HttpHeaders_GetLong(Skarrow_HttpHeaders_t* self, QorvString* name, int64_t fallback,
                                               const QorvMethod*)
{
    HeaderValues* values = SkarrowHttpHeaders::Find(self, name);
    int64_t value = 0;
    if (values == nullptr || !SkarrowHttpHeaders::ParseLong(Joined(values), value))
        return fallback;
    return value;
}

// Parses the parameters of the content type once and keeps the map until the header text changes.
// Callers get the cached map itself, so an edit made by one is seen by the next. Without the
// header the text is empty, and that result is cached in the same way.
extern "C" TextMap* Skarrow_HttpHeaders_ContentTypeParameters(Skarrow_HttpHeaders_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_ContentTypeParameters);
    QorvString* raw = Skarrow_HttpHeaders_Get_String(self, QORV_STRING("Content-Type"), nullptr);
    // Compares the text and not the string object, because Get builds a new string on each call
    // when the header is present. This also means that code changing the header need not reset the
    // cache.
    if (self->contentTypeParameters != nullptr && self->parsedContentType != nullptr &&
        View(self->parsedContentType) == View(raw))
        return self->contentTypeParameters;
    const SkarrowHttp::TextPairs pairs = SkarrowHttp::ParseContentTypeParameters(View(raw));
    // The pair count serves as the starting capacity. Parameter names ignore letter case, so
    // "Charset" and "charset" reach the same entry.
    TextMap* map = TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), int32_t(pairs.size()),
        CallMethod<QorvObject*>(QORV_METHOD("System.StringComparer::get_OrdinalIgnoreCase")));
    for (const auto& [key, value] : pairs)
        TextMapOps::Set(map, NewText(key), NewText(value));
    self->parsedContentType = raw;
    self->contentTypeParameters = map;
    return map;
}

// The layout is the number of names, then for each one its name, its number of values and the
// values. One header "A" with "x" and "y" is written as 1, "A", 2, "x", "y". ReadFrom has to match
// this order, so change both together.
extern "C" void Skarrow_HttpHeaders_WriteTo(Skarrow_HttpHeaders_t* self, System_IO_BinaryWriter_t* writer,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_WriteTo);
    NullCheck(writer);
    const QorvMethod* writeInt = QORV_METHOD("System.IO.BinaryWriter::Write(System.Int32)");
    const QorvMethod* writeText = QORV_METHOD("System.IO.BinaryWriter::Write(System.String)");
    auto virtualWrite = [&](const QorvMethod* target, auto value) { CallMethod<void>(target, writer, value); };
    virtualWrite(writeInt, HeaderMapOps::Count(NullCheck(self)->entries));
    HeaderMapOps::ForEach(self->entries,
                          [&](QorvString* name, HeaderValues* values)
                          {
                              virtualWrite(writeText, name);
                              const int32_t count = ValueListOps::Count(values);
                              virtualWrite(writeInt, count);
                              for (int32_t i = 0; i < count; ++i)
                                  virtualWrite(writeText, ValueListOps::Get(values, i));
                          });
}

namespace SkarrowHttpHeaders
{
// The managed binary reader as a header-block source.
struct ManagedBlockSource
{
    System_IO_BinaryReader_t* reader;
    const QorvMethod* readInt;
    const QorvMethod* readText;
    int32_t ReadInt32() { return CallMethod<int32_t>(readInt, reader); }
    QorvString* ReadString() { return CallMethod<QorvString*>(readText, reader); }
};
} // namespace SkarrowHttpHeaders

extern "C" void Skarrow_HttpHeaders_ReadFrom(Skarrow_HttpHeaders_t* self, System_IO_BinaryReader_t* reader,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_ReadFrom);
    NullCheck(reader);
    // The reader is checked before this, so a null one leaves the headers as they were. After this
    // point the old entries are gone, and a read that throws midway leaves those added so far.
    Skarrow_HttpHeaders_Clear(self, nullptr);
    SkarrowHttpHeaders::ManagedBlockSource source{reader, QORV_METHOD("System.IO.BinaryReader::ReadInt32"),
                                                  QORV_METHOD("System.IO.BinaryReader::ReadString")};
    // Each value goes through Add, so it is split and its name normalized as if it had been added
    // by hand. Values that the array form of Set kept whole may therefore come back as several.
    SkarrowHttp::ReadHeaderBlock(source, [&](QorvString* name, QorvString* value)
                                 { Skarrow_HttpHeaders_Add_String_Object(self, name, &value->object, nullptr); });
}

// One line per header, with line breaks only between them, so an empty set gives empty text.
// Credential headers keep their name but show "(hidden)" in place of the value, which keeps
// secrets out of logs that print this text.
extern "C" QorvString* Skarrow_HttpHeaders_ToString(Skarrow_HttpHeaders_t* self, const QorvMethod*)
{
    std::u16string text;
    bool first = true;
    HeaderMapOps::ForEach(NullCheck(self)->entries,
                          [&](QorvString* name, HeaderValues* values)
                          {
                              if (!first)
                                  text += u'\n';
                              first = false;
                              text += View(name);
                              text += SkarrowHttp::kNameSeparator;
                              text += SkarrowHttp::IsCredentialHeader(View(name)) ? std::u16string(u"(hidden)")
                                                                                  : Joined(values);
                          });
    return NewText(text);
}

// Gives one pair per name, with several values joined into one text. The array is sized from the
// map's count and filled by the same walk, so each slot is set. Use GetValues where the separate
// values matter.
extern "C" QorvArray* Skarrow_HttpHeaders_ToArray(Skarrow_HttpHeaders_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpHeaders_ToArray);
    QorvArray* pairs =
        qorv::codegen::NewArray(QORV_CLASS("Skarrow.HttpNameValue"), HeaderMapOps::Count(NullCheck(self)->entries));
    int32_t index = 0;
    HeaderMapOps::ForEach(self->entries,
                          [&](QorvString* name, HeaderValues* values)
                          {
                              Skarrow_HttpNameValue_t& pair =
                                  qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(pairs, index++);
                              pair.Name = name;
                              pair.Value = NewText(Joined(values));
                          });
    return pairs;
}
