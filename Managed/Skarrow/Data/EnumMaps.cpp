// Skarrow.EnumNames, EnumNameTable, ProfileBinaryReader, ProfileBinaryWriter and the non-generic
// members of the enumeration-keyed maps and enumeration helpers (EnumMaps.decl), with the helpers
// that the closed instances' steps call (EnumMapSteps.h).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Enum.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/EnumMapFormatter.h"
#include "Skarrow/EnumMapParser.h"
#include "Skarrow/EnumMapReader.h"
#include "Skarrow/EnumMapWriter.h"
#include "Skarrow/EnumNameTable.h"
#include "Skarrow/EnumNames.h"
#include "Skarrow/EnumUtil.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/ProfileBinaryReader.h"
#include "Skarrow/ProfileBinaryWriter.h"
#include "Skarrow/EnumMaps.usages.h"

namespace
{
std::string Utf8Of(std::u16string_view text)
{
    return enummaps::ToUtf8(text);
}

// Reads through the type object without a null test, so callers rule out null first. The result is
// null when the type object carries no runtime type, which callers must handle before they use the
// class.
QorvClass* ClassOfType(System_Type_t* type)
{
    const QorvType* raw = reinterpret_cast<QorvReflectionType*>(type)->type;
    return raw != nullptr ? qorv::vm::Class::FromType(raw) : nullptr;
}

System_Type_t* TypeOfClass(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The dot is added only after a non-empty namespace, so a class without one gives its bare name. A
// null namespace or name counts as empty text, because std::string must not be built from a null
// pointer.
std::string NameOfClass(QorvClass* klass)
{
    std::string name = klass->namespaceName != nullptr ? klass->namespaceName : "";
    if (!name.empty())
        name += ".";
    return name + (klass->name != nullptr ? klass->name : "");
}

// The member's value as a 64-bit number: signed underlying types sign-extended, unsigned ones not.
int64_t ReadMemberValue(QorvClass* underlying, const uint8_t* data)
{
    // The branch picks the sign treatment: the byte 0xFF becomes -1 here and 255 in the branch
    // below. The class passed in must be the underlying type, not the enumeration itself, or no
    // branch matches and four bytes are read.
    if (underlying == qorv_defaults.sbyteClass)
        return int8_t(data[0]);
    if (underlying == qorv_defaults.byteClass || underlying == qorv_defaults.booleanClass)
        return data[0];
    if (underlying == qorv_defaults.int16Class)
    {
        int16_t v;
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    if (underlying == qorv_defaults.uint16Class || underlying == qorv_defaults.charClass)
    {
        uint16_t v;
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    if (underlying == qorv_defaults.uint32Class)
    {
        uint32_t v;
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    // Both 64-bit types share their bits, so an unsigned value above INT64_MAX comes out negative:
    // 0xFFFFFFFFFFFFFFFF is -1. Comparisons stay exact as long as both sides went through this
    // function.
    if (underlying == qorv_defaults.int64Class || underlying == qorv_defaults.uint64Class)
    {
        int64_t v;
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    // Reached by int32 and by every underlying class not tested above; four bytes are read and the
    // sign is kept. The copy through memcpy makes no demand on the alignment of the data.
    int32_t v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

// Builds the table for one enumeration: fetches its parallel value and name arrays, widens the
// values to 64 bits, asks for an order and copies both arrays in that order. It does not look for
// an existing table; Skarrow_EnumNameTable_Get does that before calling.
Skarrow_EnumNames_t* NewNames(QorvClass* namesClass, QorvClass* enumClass)
{
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    qorv::vm::Enum::GetEnumValuesAndNames(enumClass, &values, &names);
    const int32_t count = names->maxLength;
    QorvClass* underlying = enumClass->elementClass;
    const uint32_t elementSize = qorv::vm::Array::GetElementSize(values->object.klass);
    std::vector<int64_t> declared(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        declared[size_t(i)] = ReadMemberValue(
            underlying,
            static_cast<const uint8_t*>(qorv::vm::Array::GetElementAddress(values, elementSize, i)));
    const std::vector<int32_t> order =
        enummaps::PlatformOrder(declared, underlying->instanceSize > 0 ? elementSize : 4);
    auto* table = qorv::codegen::New<Skarrow_EnumNames_t>(namesClass);
    table->enumType = TypeOfClass(enumClass);
    table->names = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    table->values = qorv::codegen::NewArray(qorv_defaults.int64Class, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The order holds source indexes: with order {2, 0, 1}, row 0 takes declared member 2.
        // Name and value are fetched with the same index, so row i of one array belongs to row i
        // of the other. TableOf and its callers rely on that pairing.
        const int32_t from = order[size_t(i)];
        qorv::codegen::ArrayElement<QorvString*>(table->names, i) =
            qorv::codegen::ArrayElement<QorvString*>(names, from);
        qorv::codegen::ArrayElement<int64_t>(table->values, i) = declared[size_t(from)];
    }
    return table;
}

// Goes through the type object so that callers holding only a class still share the single cached
// table, and get the same check that the class is an enumeration.
Skarrow_EnumNames_t* NamesOfClass(QorvClass* enumClass)
{
    return Skarrow_EnumNameTable_Get(TypeOfClass(enumClass), nullptr);
}

// Makes a native table from the cached managed one on each call, at a cost that grows with the
// number of members. A caller with many names or values to look up should keep one result instead
// of asking again per item.
enummaps::MemberTable TableOf(Skarrow_EnumNames_t* names)
{
    enummaps::MemberTable table;
    const int32_t count = names->names->maxLength;
    table.names.reserve(size_t(count));
    table.values.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        table.names.push_back(
            qorv::codegen::StringView(qorv::codegen::ArrayElement<QorvString*>(names->names, i)));
        table.values.push_back(qorv::codegen::ArrayElement<int64_t>(names->values, i));
    }
    return table;
}

// Raises a core library exception chosen by name. When the runtime cannot make that exception, an
// argument exception with the same message takes its place, so control never comes back to the
// caller.
[[noreturn]] void RaiseNamed(const char* namespaceName, const char* name, const std::string& message)
{
    QorvException* error =
        qorv::vm::Exception::FromNameAndMessage(qorv_defaults.corlib, namespaceName, name, message.c_str());
    if (error == nullptr)
        error = qorv::vm::Exception::GetArgumentException(nullptr, message.c_str());
    qorv::vm::Exception::Raise(error);
}
} // namespace

// --- Helpers of the steps ---------------------------------------------------------------------------

namespace SkarrowEnumMaps
{
// The null check comes first because the conversion to a type object needs a class. The first call
// for an enumeration builds and caches its table; a class that is no enumeration raises an
// argument exception.
enummaps::MemberTable MembersOf(QorvClass* enumClass)
{
    return TableOf(NamesOfClass(qorv::codegen::NullCheck(enumClass)));
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

void RaiseArgument(const std::string& message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(nullptr, message.c_str()));
}

void RaiseArgumentNull(const char* parameter)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameter));
}

void RaiseIndexOutOfRange()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
}

// One test covers a null class, a class that is no enumeration and an enumeration over another
// underlying type, and all three raise the same invalid cast. Code after this call can treat the
// keys as plain 32-bit integers.
void RequireInt32(QorvClass* enumClass)
{
    if (enumClass == nullptr || !enumClass->enumType || enumClass->elementClass != qorv_defaults.int32Class)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetInvalidCastException("Specified cast is not valid."));
}

// Gives a native cursor over the managed bytes, set to the reader's position. The cursor is
// separate: moving it leaves the reader where it was until Advance stores the new position. The
// sequence is therefore BytesOf, read, test the result, Advance.
enummaps::ByteReader BytesOf(Skarrow_ProfileBinaryReader_t* reader)
{
    QorvArray* data = qorv::codegen::NullCheck(reader)->data;
    const int32_t length = qorv::codegen::ArrayLength(data);
    // An empty array has no element 0 to take the address of, so the cursor gets a null pointer
    // with length 0.
    const uint8_t* bytes = length > 0 ? &qorv::codegen::ArrayElement<uint8_t>(data, 0) : nullptr;
    enummaps::ByteReader cursor(bytes, size_t(length));
    cursor.SetPosition(size_t(reader->position));
    return cursor;
}

void Advance(Skarrow_ProfileBinaryReader_t* reader, const enummaps::ByteReader& bytes)
{
    reader->position = int32_t(bytes.Position());
}

void MarkCorrupt(Skarrow_ProfileBinaryReader_t* reader)
{
    Skarrow_ProfileBinaryReader_MarkCorrupt(reader, nullptr);
}

void LogCorrupt(const char* mapKind, const std::string& reason)
{
    Skarrow_EnumMapReader_LogCorrupt(qorv::codegen::NewString(mapKind),
                                     qorv::codegen::NewString(reason.c_str()), nullptr);
}

// Adds the bytes behind those already written, growing the buffer first when they do not fit. The
// buffer's array length is the capacity and writer->length the part in use; length never exceeds
// capacity, and the bytes between them are unused room.
void Append(Skarrow_ProfileBinaryWriter_t* writer, const std::vector<uint8_t>& bytes)
{
    qorv::codegen::NullCheck(writer);
    const int32_t capacity = writer->buffer != nullptr ? writer->buffer->maxLength : 0;
    const size_t needed = size_t(writer->length) + bytes.size();
    // Lengths are 32-bit in the managed object, so the sum is formed in size_t and refused here,
    // before the buffer or the length has changed.
    if (needed > size_t(INT32_MAX))
        qorv::vm::Exception::RaiseOutOfMemoryException();
    if (needed > size_t(capacity))
    {
        // Doubling keeps the number of copies low over many small writes. From capacity 0, 5 bytes
        // give an array of 16; from capacity 16 with 10 bytes used, adding 30 needs 40, so 32 is
        // tried and then 64 is taken.
        size_t grown = capacity < 16 ? 16 : size_t(capacity) * 2;
        while (grown < needed)
            grown *= 2;
        // Doubling can pass the largest array length although the data fits: 1073741824 doubled is
        // 2147483648, one above INT32_MAX. The exact need, already known to fit, is used then.
        if (grown > size_t(INT32_MAX))
            grown = needed;
        QorvArray* larger = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(grown));
        if (writer->length > 0)
            std::memcpy(&qorv::codegen::ArrayElement<uint8_t>(larger, 0),
                        &qorv::codegen::ArrayElement<uint8_t>(writer->buffer, 0), size_t(writer->length));
        writer->buffer = larger;
    }
    // With nothing to add, writer->length may equal the capacity, and the element at that index
    // would lie past the end of the array; the test avoids asking for its address.
    if (!bytes.empty())
        std::memcpy(&qorv::codegen::ArrayElement<uint8_t>(writer->buffer, writer->length), bytes.data(),
                    bytes.size());
    writer->length = int32_t(needed);
}

void RaiseNotMember(QorvClass* enumClass, std::u16string_view name)
{
    RaiseArgument("Requested value '" + Utf8Of(name) + "' was not found.");
}

// Takes its text from the same function that managed code calls for it, so the wording stays in
// one place. The exception names the parameter "map", since the bad key comes from the map being
// written.
void RaiseUnnamedKey(QorvClass* enumClass, int64_t value)
{
    QorvString* message = Skarrow_EnumMapWriter_UnnamedKeyMessage(TypeOfClass(enumClass), value, nullptr);
    qorv::vm::Exception::Raise(
        qorv::vm::Exception::GetArgumentException("map", Utf8Of(qorv::codegen::StringView(message)).c_str()));
}

// Writes one log line per bad value, so a count of 3 gives three equal lines, and 0 gives none.
void LogBadValues(bool booleans, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        Skarrow_EnumMapParser_LogError(qorv::codegen::NewString(booleans ? "a value is not a boolean"
                                                                         : "a value is not a 32-bit integer"),
                                       nullptr);
}

void LogSkippedName(QorvClass* enumClass, std::u16string_view name)
{
    const std::string text = "EnumMapReader: the profile stream names '" + Utf8Of(name) + "', no member of " +
                             NameOfClass(enumClass) + "; the entry is skipped";
    GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
}

void LogNotMember(QorvClass* enumClass, QorvObject* value)
{
    Skarrow_EnumUtil_LogNotMember(TypeOfClass(enumClass), value, nullptr);
}

// Accepts either a decimal number or member names separated by commas, with white space around the
// whole text and around each name ignored. The out value is written only on success; a false
// result leaves it as the caller set it.
bool ParseEnumText(std::u16string_view text, const enummaps::MemberTable& members, int64_t& value)
{
    auto trim = [](std::u16string_view part)
    {
        while (!part.empty() && (part.front() == u' ' || (part.front() >= 0x09 && part.front() <= 0x0D)))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == u' ' || (part.back() >= 0x09 && part.back() <= 0x0D)))
            part.remove_suffix(1);
        return part;
    };
    const std::u16string_view whole = trim(text);
    if (whole.empty())
        return false;
    // The first character alone decides the form, and no name is tried after that. A number is not
    // checked against the members, so "7" gives 7 even when no member has that value; a caller
    // that needs a member must test for it.
    if ((whole[0] >= u'0' && whole[0] <= u'9') || whole[0] == u'-' || whole[0] == u'+')
    {
        size_t i = whole[0] == u'-' || whole[0] == u'+' ? 1 : 0;
        if (i == whole.size())
            return false;
        uint64_t magnitude = 0;
        for (; i < whole.size(); ++i)
        {
            // The limit is tested before the multiplication, which would otherwise wrap unnoticed.
            // At the largest magnitude let through, 1844674407370955160, a further digit gives at
            // most 18446744073709551609, which still fits 64 bits.
            if (whole[i] < u'0' || whole[i] > u'9' || magnitude > (UINT64_MAX - 9) / 10)
                return false;
            magnitude = magnitude * 10 + uint64_t(whole[i] - u'0');
        }
        value = whole[0] == u'-' ? -int64_t(magnitude) : int64_t(magnitude);
        return true;
    }
    int64_t combined = 0;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = whole.find(u',', start);
        // The last part has no comma behind it, so npos is passed as the count and the rest of the
        // text is taken.
        const std::u16string_view part =
            trim(whole.substr(start, comma == std::u16string_view::npos ? comma : comma - start));
        const int32_t member = members.ExactIndex(part);
        // One unknown name fails the whole text; names already combined are discarded with the
        // local total.
        if (member < 0)
            return false;
        // Values are joined bit by bit, as for flags: members of value 1 and 4 give 5, and naming
        // one of them twice changes nothing.
        combined |= members.values[size_t(member)];
        if (comma == std::u16string_view::npos)
            break;
        start = comma + 1;
    }
    value = combined;
    return true;
}
} // namespace SkarrowEnumMaps

// --- EnumNames and EnumNameTable ----------------------------------------------------------------------

extern "C" System_Type_t* Skarrow_EnumNames_get_EnumType(Skarrow_EnumNames_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->enumType;
}

extern "C" int32_t Skarrow_EnumNames_get_Count(Skarrow_EnumNames_t* self, const QorvMethod*)
{
    return qorv::codegen::ArrayLength(qorv::codegen::NullCheck(self)->names);
}

extern "C" QorvArray* Skarrow_EnumNames_get_Names(Skarrow_EnumNames_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->names;
}

extern "C" QorvArray* Skarrow_EnumNames_get_Values(Skarrow_EnumNames_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->values;
}

// Returns the one table kept for an enumeration, making it on first request. The statics hold the
// tables in an array of which the first tableCount entries are filled. The search is linear and
// nothing here removes an entry, so later calls return the same object.
extern "C" Skarrow_EnumNames_t* Skarrow_EnumNameTable_Get(System_Type_t* enumType, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumNameTable_Get);
    if (enumType == nullptr)
        SkarrowEnumMaps::RaiseArgumentNull("enumType");
    QorvClass* enumClass = ClassOfType(enumType);
    // The underlying class is required as well, because NewNames reads the members' values by it.
    if (enumClass == nullptr || !enumClass->enumType || enumClass->elementClass == nullptr)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("enumType", "Type provided must be an Enum."));
    auto* statics = Skarrow_EnumNameTable_Statics(QORV_CLASS("Skarrow.EnumNameTable"));
    for (int32_t i = 0; i < statics->tableCount; ++i)
    {
        auto* entry = qorv::codegen::ArrayElement<Skarrow_EnumNames_t*>(statics->tables, i);
        // Compares classes rather than type objects, so a match does not depend on being given the
        // same type object again.
        if (ClassOfType(entry->enumType) == enumClass)
            return entry;
    }
    Skarrow_EnumNames_t* made = NewNames(QORV_CLASS("Skarrow.EnumNames"), enumClass);
    const int32_t capacity = statics->tables != nullptr ? statics->tables->maxLength : 0;
    // Also true for the first table, when the array is still null and both numbers are 0. The
    // capacity then becomes 8, later 16, 32 and so on.
    if (statics->tableCount == capacity)
    {
        QorvArray* grown =
            qorv::codegen::NewArray(QORV_CLASS("Skarrow.EnumNames"), capacity == 0 ? 8 : capacity * 2);
        for (int32_t i = 0; i < statics->tableCount; ++i)
            qorv::codegen::ArrayElement<Skarrow_EnumNames_t*>(grown, i) =
                qorv::codegen::ArrayElement<Skarrow_EnumNames_t*>(statics->tables, i);
        statics->tables = grown;
    }
    qorv::codegen::ArrayElement<Skarrow_EnumNames_t*>(statics->tables, statics->tableCount++) = made;
    return made;
}

// Gives null, not an exception, for a value that no member has, so callers must test the result. A
// type that is null or no enumeration still raises, through Skarrow_EnumNameTable_Get.
extern "C" QorvString* Skarrow_EnumNameTable_GetName(System_Type_t* enumType, int64_t value,
                                                     const QorvMethod*)
{
    const enummaps::MemberTable table = TableOf(Skarrow_EnumNameTable_Get(enumType, nullptr));
    const int32_t index = table.IndexOfValue(value);
    return index >= 0 ? SkarrowEnumMaps::NewText(table.names[size_t(index)]) : nullptr;
}

// --- ProfileBinaryReader and ProfileBinaryWriter --------------------------------------------------------

extern "C" void Skarrow_ProfileBinaryReader_ctor(Skarrow_ProfileBinaryReader_t* self, QorvArray* data,
                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (data == nullptr)
        SkarrowEnumMaps::RaiseArgumentNull("data");
    // The array is kept, not copied: changes the caller makes to it afterwards are seen by later
    // reads.
    self->data = data;
    self->position = 0;
    self->corrupt = false;
}

extern "C" int32_t Skarrow_ProfileBinaryReader_get_Position(Skarrow_ProfileBinaryReader_t* self,
                                                            const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->position;
}

extern "C" int32_t Skarrow_ProfileBinaryReader_get_Remaining(Skarrow_ProfileBinaryReader_t* self,
                                                             const QorvMethod*)
{
    return qorv::codegen::ArrayLength(qorv::codegen::NullCheck(self)->data) - self->position;
}

extern "C" bool Skarrow_ProfileBinaryReader_get_Corrupt(Skarrow_ProfileBinaryReader_t* self,
                                                        const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->corrupt;
}

// Moving the position to the end is what stops further reading, since ReadInt32 and ReadString do
// not look at the flag. Remaining is 0 from here on, and the flag tells a damaged stream from one
// that was read to its end.
extern "C" void Skarrow_ProfileBinaryReader_MarkCorrupt(Skarrow_ProfileBinaryReader_t* self,
                                                        const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->corrupt = true;
    self->position = qorv::codegen::ArrayLength(self->data);
}

namespace
{
// Only a bad length prefix becomes a format exception; every other failed result is reported as
// the end of the stream. It must not be called with kOk, which would be reported that way too.
[[noreturn]] void RaiseReadFailure(enummaps::ReadResult result)
{
    if (result == enummaps::ReadResult::kBadFormat)
        RaiseNamed("System", "FormatException",
                   "Too many bytes in what should have been a 7 bit encoded Int32.");
    RaiseNamed("System.IO", "EndOfStreamException", "Unable to read beyond the end of the stream.");
}
} // namespace

extern "C" int32_t Skarrow_ProfileBinaryReader_ReadInt32(Skarrow_ProfileBinaryReader_t* self,
                                                         const QorvMethod*)
{
    enummaps::ByteReader bytes = SkarrowEnumMaps::BytesOf(self);
    int32_t value = 0;
    const enummaps::ReadResult result = bytes.ReadInt32(value);
    if (result != enummaps::ReadResult::kOk)
        RaiseReadFailure(result);
    // Reached only after a successful read, so a read that raises leaves the position where it
    // was.
    SkarrowEnumMaps::Advance(self, bytes);
    return value;
}

extern "C" QorvString* Skarrow_ProfileBinaryReader_ReadString(Skarrow_ProfileBinaryReader_t* self,
                                                              const QorvMethod*)
{
    enummaps::ByteReader bytes = SkarrowEnumMaps::BytesOf(self);
    std::u16string value;
    const enummaps::ReadResult result = bytes.ReadString(value);
    if (result != enummaps::ReadResult::kOk)
        RaiseReadFailure(result);
    SkarrowEnumMaps::Advance(self, bytes);
    return SkarrowEnumMaps::NewText(value);
}

extern "C" void Skarrow_ProfileBinaryWriter_ctor(Skarrow_ProfileBinaryWriter_t* self, const QorvMethod*)
{
    // Starts with an empty array rather than null; the first bytes appended make Append replace it
    // with one of at least 16.
    qorv::codegen::NullCheck(self)->buffer = qorv::codegen::NewArray(qorv_defaults.byteClass, 0);
    self->length = 0;
}

extern "C" int32_t Skarrow_ProfileBinaryWriter_get_Length(Skarrow_ProfileBinaryWriter_t* self,
                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->length;
}

extern "C" void Skarrow_ProfileBinaryWriter_WriteInt32(Skarrow_ProfileBinaryWriter_t* self, int32_t value,
                                                       const QorvMethod*)
{
    std::vector<uint8_t> bytes;
    enummaps::AppendInt32(bytes, value);
    SkarrowEnumMaps::Append(self, bytes);
}

extern "C" void Skarrow_ProfileBinaryWriter_WriteString(Skarrow_ProfileBinaryWriter_t* self, QorvString* text,
                                                        const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Null is refused before anything is encoded, so the writer is unchanged when this raises.
    if (text == nullptr)
        SkarrowEnumMaps::RaiseArgumentNull("value");
    std::vector<uint8_t> bytes;
    enummaps::AppendString(bytes, qorv::codegen::StringView(text));
    SkarrowEnumMaps::Append(self, bytes);
}

// Copies only the bytes in use, not the spare room: after 5 bytes on a new writer the buffer holds
// 16 and the result 5. The copy is independent, so the writer can go on without changing it.
extern "C" QorvArray* Skarrow_ProfileBinaryWriter_ToArray(Skarrow_ProfileBinaryWriter_t* self,
                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    QorvArray* copy = qorv::codegen::NewArray(qorv_defaults.byteClass, self->length);
    if (self->length > 0)
        std::memcpy(&qorv::codegen::ArrayElement<uint8_t>(copy, 0),
                    &qorv::codegen::ArrayElement<uint8_t>(self->buffer, 0), size_t(self->length));
    return copy;
}

// --- Logs and messages ------------------------------------------------------------------------------------

extern "C" void Skarrow_EnumMapReader_LogCorrupt(QorvString* mapKind, QorvString* reason, const QorvMethod*)
{
    const std::string text = "EnumMapReader: the profile stream's " +
                             Utf8Of(qorv::codegen::StringView(mapKind)) + " map is corrupt (" +
                             Utf8Of(qorv::codegen::StringView(reason)) + "); it is read as empty";
    GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
}

extern "C" QorvString* Skarrow_EnumMapWriter_UnnamedKeyMessage(System_Type_t* enumType, int64_t value,
                                                               const QorvMethod*)
{
    // A missing type or class only makes the message less exact: it then says "the enumeration".
    // The number is always given, as it is the only thing that identifies a key without a name.
    QorvClass* klass = enumType != nullptr ? ClassOfType(enumType) : nullptr;
    const std::string text = "EnumMapWriter: the key " + std::to_string(value) + " is no member of " +
                             (klass != nullptr ? NameOfClass(klass) : std::string("the enumeration")) +
                             " and has no name to store";
    return qorv::codegen::NewString(text.c_str());
}

extern "C" void Skarrow_EnumMapParser_LogError(QorvString* message, const QorvMethod*)
{
    const std::string text = "EnumMapParser: " + Utf8Of(qorv::codegen::StringView(message));
    GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
}

extern "C" void Skarrow_EnumUtil_LogNotMember(System_Type_t* enumType, QorvObject* value, const QorvMethod*)
{
    QorvClass* klass = enumType != nullptr ? ClassOfType(enumType) : nullptr;
    std::string shown = "null";
    if (value != nullptr)
    {
        shown = NameOfClass(value->klass);
        // Only enumerations and boxed 32-bit integers get their number shown, for example
        // "System.Int32 7". Other objects are shown by class name alone.
        if (value->klass->enumType || value->klass == qorv_defaults.int32Class)
        {
            const int64_t raw =
                ReadMemberValue(value->klass->enumType ? value->klass->elementClass : value->klass,
                                static_cast<const uint8_t*>(qorv::vm::Object::Unbox(value)));
            shown += " " + std::to_string(raw);
        }
    }
    const std::string text = "EnumUtil.IndexOfValue: " + shown + " is no member of " +
                             (klass != nullptr ? NameOfClass(klass) : std::string("the enumeration"));
    GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
}
